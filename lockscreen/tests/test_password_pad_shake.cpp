// The wrong-PIN shake on an in-memory display: ten presented frames in which the title and
// digit boxes slide out to the left and back in from the right, while the key grid stays
// where it is, and the red tint comes in over the upper part once the entry is cleared.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "lock_globals.h"
#include "look_globals.h"
#include "pad_globals.h"
#include "password_pad.h"

namespace {

constexpr int kW = 480, kH = 800;
constexpr int kBoxW = 40, kBoxH = 36, kKeyW = 80, kKeyH = 44;
constexpr uint16_t kBoxColour = 0xFFFF;

struct Frame {
  std::vector<uint16_t> boxRow, keyRow, tintRow;
  BYTE entryFilled;
};

std::vector<uint16_t> frameBuffer(kW* kH);
std::vector<Frame> frames;

std::vector<uint16_t> Row(int y) {
  return std::vector<uint16_t>(frameBuffer.begin() + (size_t)y * kW, frameBuffer.begin() + (size_t)(y + 1) * kW);
}

void OnPresent(DisplayEngine&, void*) {
  // Where DrawPasswordPad puts the boxes with the title it has now.
  int boxY = TopBarHeight + PadGap + PadTitleImg.height + PadGap;
  Frame f;
  f.boxRow = Row(boxY + kBoxH / 2);
  f.keyRow = Row(PadKeyY + kKeyH / 2);
  f.tintRow = Row(boxY - 1);  // between the title and the boxes: only the curtain and the tint
  f.entryFilled = PasswordEntry[0];
  frames.push_back(std::move(f));
}

// The columns the four boxes cover when they are shifted by dx.
std::vector<bool> BoxColumns(int dx) {
  std::vector<bool> cols(kW, false);
  const int g = (kW - 4 * kBoxW) / 7;
  for (int i = 0; i < 4; i++) {
    int x0 = dx + 2 * g + i * (kBoxW + g);
    for (int x = x0; x < x0 + kBoxW; x++)
      if (x >= 0 && x < kW) cols[x] = true;
  }
  return cols;
}

TEST(PasswordPadShake, BoxesSlideKeysStayTintComesIn) {
  ASSERT_EQ(InitDisplayForTests(Display, kW, kH, 1, 0, (uint8_t*)frameBuffer.data()), 1);
  Display.onPresent = OnPresent;
  sysWidth = kW;
  sysHeight = kH;
  SetBrushColor(RedBrush, MakeColor(Display, 255, 0, 0));
  SetBrushColor(BlueBrush, MakeColor(Display, 0, 50, 240));
  ASSERT_EQ(CreateBlank(PwBoxImg, Display, kBoxW, kBoxH, 0xFF, 0, 0), 1);
  ASSERT_EQ(CreateBlank(PwKeyImg, Display, kKeyW, kKeyH, 0x84, 0, 0), 1);
  // A black curtain as tall as the upper part: the tint covers it.
  ASSERT_EQ(CreateBlank(PadCurtainImg, Display, 1, 100, 0, 0, 0), 1);
  PadGap = 8;
  PadTitleSize = 24;
  PadKeyY = kH - kKeyH;
  PadLabelAlpha = 32;
  WrongShown = 0;
  ScreenState = ScreenPassword;
  memcpy(PasswordEntry, "1235", 4);

  WrongPassword(u"Wrong Password");

  ASSERT_EQ(frames.size(), 10u);
  const int g = (kW - 4 * kBoxW) / 7, step = (kW - 2 * g) / 5;
  const int offsets[10] = {0, -step, -2 * step, -3 * step, -4 * step, 5 * step, 4 * step, 3 * step, 2 * step, step};
  const int keyLeft = (kW - 3 * kKeyW) / 2;
  for (int i = 0; i < 10; i++) {
    SCOPED_TRACE(i);
    const Frame& f = frames[i];
    std::vector<bool> expected = BoxColumns(offsets[i]);
    for (int x = 0; x < kW; x++) {
      ASSERT_EQ(f.boxRow[x] == kBoxColour, (bool)expected[x]) << "x " << x;
      ASSERT_EQ(f.keyRow[x] != 0, x >= keyLeft && x < keyLeft + 3 * kKeyW) << "x " << x;
    }
    // The old entry slides out; the cleared one slides back in under the red tint, which
    // grows from nothing by two steps a frame.
    EXPECT_EQ(f.entryFilled != 0, i < 5);
    const uint16_t tint = f.tintRow[2];
    if (i <= 5) {
      EXPECT_EQ(tint, 0);
    } else {
      EXPECT_NE(tint & 0xF800, 0);
      EXPECT_EQ(tint & 0x07FF, 0);
    }
  }
  EXPECT_LT(frames[6].tintRow[2], frames[9].tintRow[2]);
  EXPECT_EQ(WrongShown, 1);
  EXPECT_EQ(PadKeyValues[kPadBottomRightKey], kPadKeyCancel);
}

}  // namespace
