// The rules of the volume overlays, the emergency pad and the busy-SMS prompt that need no
// device: bar segments, level steps, profile toggles, the hook-switch choice,
// durations, the emergency-list match and the messaging program's parameters.
#include <gtest/gtest.h>

#include <string>

#include "busy_sms.h"
#include "emergency_pad.h"
#include "volume_control.h"

namespace {

// The bottom n rows hold 3, with a two-row edge of 2 then 1 above them. For n = 5 that is eight
// 0s, 1, 2 and five 3s. The edge is clipped at the top: 14 leaves room for the 2 alone. An empty
// bar has no edge, and fills outside 0..15 are clamped.
TEST(VolumeBar, SegmentRowsFromTopForEveryFill) {
  struct Case {
    int n;
    const char* rows;  // one digit a segment, top first
  } cases[] = {
      {0, "000000000000000"},  {1, "000000000000123"},  {5, "000000001233333"}, {12, "012333333333333"},
      {13, "123333333333333"}, {14, "233333333333333"}, {15, "333333333333333"},
      {-3, "000000000000000"}, {99, "333333333333333"},
  };
  for (const Case& c : cases) {
    BYTE rows[kVolumeSegments];
    VolumeBarRows(c.n, rows);
    std::string got;
    for (BYTE r : rows) got += (char)('0' + r);
    EXPECT_EQ(got, c.rows) << c.n;
  }
}

TEST(VolumeBar, StepsStopAtTheEnds) {
  // 61440 + 13107 is 74547, past the 16-bit maximum, so the result is held at 65535.
  EXPECT_EQ(VolumeStepUp(0xF000, kVolumeKeyStep), 0xFFFFu);
  EXPECT_EQ(VolumeStepUp(0x1000, kVolumeKeyStep), 0x1000u + 13107u);
  // 4096 is less than the step; an unsigned subtraction would wrap to a huge level, so the result
  // must stop at 0.
  EXPECT_EQ(VolumeStepDown(0x1000, kVolumeKeyStep), 0u);
  // Fifteen steps of 4369 make 65535, one for each bar segment; a key step of 13107 is three of
  // them.
  EXPECT_EQ(VolumeStepDown(0xFFFF, kVolumeLevelStep), 0xFFFFu - 4369u);
  EXPECT_EQ(VolumeStepDown(kVolumeLevelStep, kVolumeLevelStep), 0u);
}

// Toggling a mode that is already set returns to ON; from the other mode, or from a sound file, it
// goes straight to the mode asked for.
TEST(VolumeProfile, TogglesGoBetweenOnAndTheirMode) {
  struct Case {
    DWORD from, vibrate, silent;
  } cases[] = {
      {SND_SOUNDTYPE_ON, SND_SOUNDTYPE_VIBRATE, SND_SOUNDTYPE_NONE},
      {SND_SOUNDTYPE_VIBRATE, SND_SOUNDTYPE_ON, SND_SOUNDTYPE_NONE},
      {SND_SOUNDTYPE_NONE, SND_SOUNDTYPE_VIBRATE, SND_SOUNDTYPE_ON},
      {SND_SOUNDTYPE_FILE, SND_SOUNDTYPE_VIBRATE, SND_SOUNDTYPE_NONE},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ToggledVibrateType(c.from), c.vibrate) << c.from;
    EXPECT_EQ(ToggledSilentType(c.from), c.silent) << c.from;
  }
}

TEST(VolumeInCall, HookSwitchDeviceFromTheReportedModes) {
  const DWORD on = PHONEHOOKSWITCHMODE_ONHOOK, in = PHONEHOOKSWITCHMODE_MICSPEAKER;
  // The first mode is looked at first: if it has the on-hook bit the speaker is chosen, whatever
  // the second says. Otherwise an on-hook second mode chooses the headset, and the handset is what
  // remains.
  EXPECT_EQ(ChooseHookSwitchDev(on, on), (DWORD)PHONEHOOKSWITCHDEV_SPEAKER);
  EXPECT_EQ(ChooseHookSwitchDev(in, on), (DWORD)PHONEHOOKSWITCHDEV_HEADSET);
  EXPECT_EQ(ChooseHookSwitchDev(in, in), (DWORD)PHONEHOOKSWITCHDEV_HANDSET);
  // The modes are bit masks, so the on-hook bit must count even with another bit set beside it.
  EXPECT_EQ(ChooseHookSwitchDev(on | in, in), (DWORD)PHONEHOOKSWITCHDEV_SPEAKER);
}

// The hours field appears from 3600 seconds on and doesn't roll over into days: 90061 is 25 hours,
// 1 minute and 1 second.
TEST(EmergencyPad, DurationText) {
  struct Case {
    DWORD seconds;
    const char16_t* text;
  } cases[] = {{0, u"00:00"},      {59, u"00:59"},       {61, u"01:01"},       {3599, u"59:59"},
               {3600, u"01:00:00"}, {3725, u"01:02:05"}, {90061, u"25:01:01"}};
  for (const Case& c : cases) {
    WCHAR out[40];
    FormatDuration(c.seconds, out, 40);
    EXPECT_EQ(std::u16string(out), c.text) << c.seconds;
  }
}

TEST(EmergencyPad, OnlyAWholeEntryOfTheListMatches) {
  // Each entry is its own literal because an escape takes following octal digits: "\0" joined to
  // "08" would read as \00 and then 8, losing the entry's leading zero.
  const WCHAR list[] = u"112\0" u"911\0" u"08\0" u"SOS\0";  // and the closing empty entry
  const size_t cch = sizeof list / sizeof list[0];
  struct Case {
    const char16_t* number;
    bool valid;
  } cases[] = {
      {u"112", true},  {u"911", true}, {u"08", true},    {u"sos", true}, {u"11", false},
      {u"1120", false}, {u"8", false},  {u"0112", false}, {u"", false},   {u"5551234", false},
  };
  for (size_t i = 0; i < sizeof cases / sizeof cases[0]; i++)
    EXPECT_EQ(EmergencyListHas(list, cch, cases[i].number), cases[i].valid) << "case " << i;
  // An entry the buffer cuts off (no terminator inside it) never matches, nor what follows.
  const WCHAR cut[] = {u'1', u'1', u'2', 0, u'9', u'1', u'1'};
  EXPECT_TRUE(EmergencyListHas(cut, 7, u"112"));
  EXPECT_FALSE(EmergencyListHas(cut, 7, u"911"));
  EXPECT_FALSE(EmergencyListHas(cut, 7, u"91"));
  const WCHAR empty[] = {0, 0};
  EXPECT_FALSE(EmergencyListHas(empty, 2, u"112"));
}

TEST(EmergencyPad, KeyValuesGiveCharactersAndTones) {
  struct Case {
    UINT key;
    WCHAR ch;
    UINT tone;
  } cases[] = {{0, u'0', '0'},       {9, u'9', '9'},           {10, u'*', VK_TSTAR},
               {11, u'#', VK_TPOUND}, {VK_TSTAR, u'*', VK_TSTAR}, {VK_TPOUND, u'#', VK_TPOUND}};
  for (const Case& c : cases) {
    // Cleared for each case, so a value left by the previous key can't satisfy the checks.
    WCHAR ch = 0;
    UINT tone = 0;
    ASSERT_TRUE(ECKeyChar(c.key, &ch, &tone)) << c.key;
    EXPECT_EQ(ch, c.ch) << c.key;
    EXPECT_EQ(tone, c.tone) << c.key;
  }
  WCHAR ch = 0;
  UINT tone = 0;
  for (UINT key : {12u, 13u, 0x41u}) EXPECT_FALSE(ECKeyChar(key, &ch, &tone)) << key;
}

TEST(BusySms, ValuesQuotedWithoutTheirOwnQuotesAndNeverCut) {
  EXPECT_EQ(BusySmsCommandLine(u"+1 555 0100", u"I'm busy."), u"-service \"SMS\" -to \"+1 555 0100\" -body \"I'm busy.\"");
  // Quotes inside a value are dropped, so the body can't close its argument early and add a second
  // -to.
  EXPECT_EQ(BusySmsCommandLine(u"\"555\"", u"say \"hi\" -to \"666\""),
            u"-service \"SMS\" -to \"555\" -body \"say hi -to 666\"");
  EXPECT_EQ(BusySmsCommandLine(u"", u""), u"-service \"SMS\" -to \"\" -body \"\"");
  // The longest number and body the program keeps: the whole body and its closing quote.
  std::u16string number(259, u'5'), body(259, u'b');
  // The fixed text takes 30 characters, so this line is 30 + 259 + 259 = 548 long.
  std::u16string line = BusySmsCommandLine(number.c_str(), body.c_str());
  EXPECT_EQ(line, u"-service \"SMS\" -to \"" + number + u"\" -body \"" + body + u"\"");
}

}  // namespace
