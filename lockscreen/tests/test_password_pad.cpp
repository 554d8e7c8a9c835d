// The password pad's pure parts: the key grid's hit test on every edge, the key sequence
// (digits, back, cancel, the fourth digit checked, wrong then right), the hardware key
// mapping and the pad's metrics.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "ce.h"
#include "pad_globals.h"
#include "password_pad.h"
#include "pin_record.h"

namespace {

// A grid like the default skin's at 192 dpi on a 480 x 800 screen: keys of 160 x 88,
// left edge 0, bottom row at 712, so the grid spans x 0..479 and y 448..799.
constexpr int kLeft = 0, kPadKeyY = 712, kW = 160, kH = 88;
constexpr int kTop = kPadKeyY - 3 * kH;

int Hit(int x, int y) { return PadKeyIndexAt(x, y, kLeft, kPadKeyY, kW, kH); }

TEST(PadKeyGrid, EveryKeysCornersHitThatKey) {
  for (int index = 0; index < kPadKeyCount; index++) {
    int col = index % 3;
    int rowFromBottom = index / 3;
    int x0 = kLeft + col * kW, y0 = kPadKeyY - rowFromBottom * kH;
    int x1 = x0 + kW - 1, y1 = y0 + kH - 1;  // the last pixels inside
    SCOPED_TRACE(index);
    EXPECT_EQ(Hit(x0, y0), index);
    EXPECT_EQ(Hit(x1, y0), index);
    EXPECT_EQ(Hit(x0, y1), index);
    EXPECT_EQ(Hit(x1, y1), index);
  }
}

TEST(PadKeyGrid, KeyValuesFollowTheLayout) {
  // Top row 1 2 3, then 4 5 6, 7 8 9, bottom row emergency 0 cancel.
  const BYTE expected[kPadKeyCount] = {10, 0, 11, 7, 8, 9, 4, 5, 6, 1, 2, 3};
  EXPECT_EQ(memcmp(PadKeyValues, expected, sizeof expected), 0);
  EXPECT_EQ(PadKeyValues[Hit(kLeft + 1, kTop + 1)], 1);
  EXPECT_EQ(PadKeyValues[Hit(kLeft + 3 * kW - 1, kTop)], 3);
  EXPECT_EQ(PadKeyValues[Hit(kLeft + kW, kPadKeyY + kH - 1)], 0);
}

TEST(PadKeyGrid, RightAndBottomEdgesAreOutside) {
  // The literal test (x <= left + 3 kw, y <= bottom) would give index 12 or one row below
  // the grid here: one past the end of the 12-entry tables.
  for (int y : {kTop, kTop + kH, kPadKeyY, kPadKeyY + kH - 1}) EXPECT_EQ(Hit(kLeft + 3 * kW, y), -1) << y;
  for (int x : {kLeft, kLeft + kW, kLeft + 3 * kW - 1}) EXPECT_EQ(Hit(x, kPadKeyY + kH), -1) << x;
  EXPECT_EQ(Hit(kLeft + 3 * kW, kPadKeyY + kH), -1);
}

TEST(PadKeyGrid, OutsideTheGrid) {
  const struct {
    int x, y;
  } outside[] = {{kLeft - 1, kTop + 10}, {kLeft + 10, kTop - 1}, {-1000, -1000},   {kLeft + 3 * kW + 500, kTop},
                 {kLeft + 10, 10000},    {kLeft - 1, kTop - 1},  {kLeft + 10, 0}, {kLeft + kW, kTop - kH}};
  for (auto p : outside) EXPECT_EQ(Hit(p.x, p.y), -1) << p.x << "," << p.y;
}

TEST(PadKeyGrid, CentredGridAndUnloadedKeys) {
  // A grid narrower than the screen starts at its left edge, not at 0.
  EXPECT_EQ(PadKeyIndexAt(59, 500, 60, 712, 120, 88), -1);
  EXPECT_EQ(PadKeyIndexAt(60, 712 - 3 * 88, 60, 712, 120, 88), 9);
  EXPECT_EQ(PadKeyIndexAt(60 + 360 - 1, 799, 60, 712, 120, 88), 2);
  EXPECT_EQ(PadKeyIndexAt(60 + 360, 799, 60, 712, 120, 88), -1);
  // Without the key image there is no grid to hit.
  EXPECT_EQ(PadKeyIndexAt(0, 0, 0, 0, 0, 0), -1);
  EXPECT_EQ(PadKeyIndexAt(0, 0, 0, 100, 0, 44), -1);
}

// ---- key sequence ----------------------------------------------------------------------------

class PadSequence : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    const BYTE pin[PIN_DIGITS] = {'1', '2', '3', '4'};
    ASSERT_TRUE(MakePinRecord(pin, &salted_));
  }
  PadKeyResult Key(BYTE k, bool longPress = false) { return PadKeyStep(entry_, k, longPress, salted_); }
  std::string Entry() const {
    std::string s;
    for (BYTE b : entry_) s += b ? (char)b : '_';
    return s;
  }
  BYTE entry_[PIN_DIGITS] = {0};
  static PinRecord salted_;
};
PinRecord PadSequence::salted_;

TEST_F(PadSequence, DigitsFillTheSlotsInOrder) {
  EXPECT_EQ(Key(1), PadKeyTyped);
  EXPECT_EQ(Entry(), "1___");
  EXPECT_EQ(Key(0), PadKeyTyped);
  EXPECT_EQ(Key(9), PadKeyTyped);
  EXPECT_EQ(Entry(), "109_");
}

TEST_F(PadSequence, BackRemovesTheLastDigitAndALongBackClearsAll) {
  Key(1), Key(2), Key(3);
  EXPECT_EQ(Key(kPadKeyBack), PadKeyTyped);
  EXPECT_EQ(Entry(), "12__");
  Key(7);
  EXPECT_EQ(Entry(), "127_");
  EXPECT_EQ(Key(kPadKeyBack, true), PadKeyTyped);
  EXPECT_EQ(Entry(), "____");
  // Back on an empty entry changes nothing.
  EXPECT_EQ(Key(kPadKeyBack), PadKeyTyped);
  EXPECT_EQ(Entry(), "____");
}

TEST_F(PadSequence, CancelAndEmergencyLeaveTheEntryAlone) {
  Key(5);
  EXPECT_EQ(Key(kPadKeyCancel), PadKeyLeave);
  EXPECT_EQ(Key(kPadKeyEmergency), PadKeyEmergency);
  EXPECT_EQ(Entry(), "5___");
}

TEST_F(PadSequence, TheFourthDigitIsChecked) {
  EXPECT_EQ(Key(1), PadKeyTyped);
  EXPECT_EQ(Key(2), PadKeyTyped);
  EXPECT_EQ(Key(3), PadKeyTyped);
  EXPECT_EQ(Key(4), PadKeyRight);
  EXPECT_EQ(Entry(), "1234");
}

TEST_F(PadSequence, WrongThenRight) {
  Key(1), Key(2), Key(3);
  EXPECT_EQ(Key(5), PadKeyWrong);
  // A full entry takes no more digits until the wrong attempt has been cleared.
  EXPECT_EQ(Key(4), PadKeyNothing);
  EXPECT_EQ(Entry(), "1235");
  memset(entry_, 0, sizeof entry_);
  Key(1), Key(2), Key(3);
  EXPECT_EQ(Key(4), PadKeyRight);
}

TEST_F(PadSequence, BackThenTheRightDigitUnlocks) {
  Key(1), Key(2), Key(9);
  Key(kPadKeyBack);
  Key(3);
  EXPECT_EQ(Key(4), PadKeyRight);
}

TEST_F(PadSequence, StarAndPoundNeverMatch) {
  // The phone's star and pound keys store a character that is no digit.
  Key(1), Key(2), Key(3);
  EXPECT_EQ(Key((BYTE)VK_TSTAR), PadKeyWrong);
  memset(entry_, 0, sizeof entry_);
  Key(1), Key(2), Key(3);
  EXPECT_EQ(Key((BYTE)VK_TPOUND), PadKeyWrong);
}

TEST_F(PadSequence, LegacyAndEmptyRecords) {
  PinRecord legacy = {{'1', '2', '3', '4'}, 4};
  PinRecord none;
  ClearPinRecord(&none);
  const BYTE typed[] = {1, 2, 3, 4};
  BYTE entry[PIN_DIGITS] = {0};
  for (int i = 0; i < 3; i++) PadKeyStep(entry, typed[i], false, legacy);
  EXPECT_EQ(PadKeyStep(entry, typed[3], false, legacy), PadKeyRight);
  memset(entry, 0, sizeof entry);
  for (int i = 0; i < 3; i++) PadKeyStep(entry, typed[i], false, legacy);
  EXPECT_EQ(PadKeyStep(entry, 5, false, legacy), PadKeyWrong);
  // A record without a PIN opens nothing, not even "0000".
  memset(entry, 0, sizeof entry);
  for (int i = 0; i < 3; i++) PadKeyStep(entry, 0, false, none);
  EXPECT_EQ(PadKeyStep(entry, 0, false, none), PadKeyWrong);
}

// ---- hardware keys ---------------------------------------------------------------------------

TEST(PadHardwareKeys, ReleasedKeys) {
  const struct {
    UINT vk;
    int value;
  } cases[] = {
      {'0', 0},          {'5', 5},          {'9', 9},         {VK_NUMPAD0, 0},   {VK_NUMPAD7, 7}, {VK_NUMPAD9, 9},
      {VK_CANCEL, 11},   {VK_BACK, 11},     {VK_CLEAR, 11},   {VK_TSTAR, 0x77},  {VK_TPOUND, 0x78},
      {VK_TEND, -1},     {VK_TTALK, -1},    {VK_RETURN, -1},  {'A', -1},         {'/', -1},       {':', -1},
      {VK_NUMPAD9 + 1, -1}, {VK_LEFT, -1},
  };
  for (auto c : cases) EXPECT_EQ(PadReleasedKeyValue(c.vk), c.value) << std::hex << c.vk;
}

TEST(PadHardwareKeys, PhoneKeys) {
  EXPECT_EQ(PadPhoneKeyValue(VK_TEND, 11), 11);  // nothing typed: End cancels
  EXPECT_EQ(PadPhoneKeyValue(VK_TEND, 13), 13);  // digits typed: End deletes
  EXPECT_EQ(PadPhoneKeyValue(VK_TTALK, 11), 10);
  EXPECT_EQ(PadPhoneKeyValue('1', 11), -1);
  EXPECT_EQ(PadPhoneKeyValue(VK_TSOFT1, 11), -1);
}

// ---- metrics -------------------------------------------------------------------------------

TEST(PadMetricsTest, FontsInPortraitAndLandscape) {
  ScaleShift = 1;
  // 480 x 800, keys 160 x 88, box 80 x 72: room 296; title 48 > key font 45.
  PadFonts p = ComputePadFonts(800, 160, 88, 72);
  EXPECT_EQ(p.keyFontSize, 45);
  EXPECT_EQ(p.titleSize, 48);
  EXPECT_EQ(p.gap, 16);
  // 800 x 480: no room for a title (480 - 352 - 72 - 80 < 0): the key font's size, and
  // never a wrapped-round byte.
  PadFonts l = ComputePadFonts(480, 160, 88, 72);
  EXPECT_EQ(l.keyFontSize, 45);
  EXPECT_EQ(l.titleSize, 45);
  EXPECT_EQ(l.gap, 8);
  ScaleShift = 0;
  // 240 x 320 at 96 dpi, keys 80 x 44, box 40 x 36: room 68, title 24 > 22.
  PadFonts s = ComputePadFonts(320, 80, 44, 36);
  EXPECT_EQ(s.keyFontSize, 22);
  EXPECT_EQ(s.titleSize, 24);
  EXPECT_EQ(s.gap, 8);
}

// The default skin's pad on both densities in both orientations: title, boxes and the four
// key rows are stacked without overlap, the rows keep the key image's height wherever the
// screen has room for it, and the grid still reaches the bottom edge.
TEST(PadMetricsTest, TitleBoxesAndKeysNeverOverlap) {
  const struct {
    int shift, height;
    bool roomForFullKeys;
  } screens[] = {{1, 800, true}, {1, 480, false}, {0, 400, true}, {0, 240, false}};
  for (const auto& sc : screens) {
    ScaleShift = (BYTE)sc.shift;
    const int keyH = 44 << sc.shift, boxH = 36 << sc.shift, topBar = 16 << sc.shift;
    PadFonts f = ComputePadFonts(sc.height, 80 << sc.shift, keyH, boxH);
    const int titleH = f.titleSize * 6 / 5;  // a line of text is a little taller than its font
    PadMetrics m = ComputePadMetrics(sc.height, topBar, f.gap, titleH, boxH, keyH);
    SCOPED_TRACE(sc.height);
    EXPECT_EQ(m.titleY, topBar + f.gap);
    EXPECT_GE(m.boxY, m.titleY + titleH) << "boxes below the title";
    const int gridTop = m.padKeyY - 3 * m.keyH;
    EXPECT_GE(gridTop, m.boxY + boxH) << "keys below the boxes";
    EXPECT_EQ(m.padKeyY + m.keyH, sc.height) << "the bottom row ends at the screen's edge";
    EXPECT_LE(m.keyH, keyH);
    if (sc.roomForFullKeys) {
      EXPECT_EQ(m.keyH, keyH);
      EXPECT_EQ(m.padKeyY, sc.height - keyH);
    } else {
      EXPECT_GT(m.keyH, keyH * 3 / 4) << "lower rows, still large enough to hit";
      EXPECT_LT(gridTop - (m.boxY + boxH), f.gap + 4) << "no more shrinking than the gap needs";
    }
  }
  ScaleShift = 0;
}

TEST(PadMetricsTest, AScreenWithNoRoomAtAllKeepsOnePixelRows) {
  PadMetrics m = ComputePadMetrics(100, 32, 8, 60, 72, 88);
  EXPECT_EQ(m.keyH, 1);
  EXPECT_EQ(m.padKeyY, 99);
}

}  // namespace
