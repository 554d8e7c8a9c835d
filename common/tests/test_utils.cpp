// Small utilities: scaling, turning keys and points, temperatures, fields, times,
// weather codes and trimming.

#include <gtest/gtest.h>

#include "ce.h"
#include "utils.h"

namespace {

// Checks the shared utility routines against fixed expected results, calling them directly with no
// simulated device. The conversions, field readers, weather table and trimming depend on their
// arguments alone, while scaling reads the global ScaleShift and the turning routines read
// StartAngle, CurAngle, sysWidth and sysHeight. The tests set those globals before they call, and
// put the shift and the angles back to 0 so that a later test in the same process does not inherit
// them.
TEST(Utils, ScaleForDisplay) {
  ScaleShift = 1;
  EXPECT_EQ(ScaleForDisplay(12), 24);
  ScaleShift = 0;
  EXPECT_EQ(ScaleForDisplay(12), 12);
}

TEST(Utils, RotateArrowKeyAndPoint) {
  struct Case {
    int layout, current;
    UINT left, up, right, down;  // what each key becomes
    int px, py;                  // what (10, 20) becomes on a 640 x 480 screen
  } cases[] = {
      {0, 0, VK_LEFT, VK_UP, VK_RIGHT, VK_DOWN, 10, 20},
      {0, 1, VK_UP, VK_RIGHT, VK_DOWN, VK_LEFT, 620, 10},
      {2, 0, VK_RIGHT, VK_DOWN, VK_LEFT, VK_UP, 630, 460},
      {0, 4, VK_DOWN, VK_LEFT, VK_UP, VK_RIGHT, 20, 470},
      {4, 1, VK_RIGHT, VK_DOWN, VK_LEFT, VK_UP, 630, 460},  // 270 -> 90 is two quarter turns
      {1, 0, VK_DOWN, VK_LEFT, VK_UP, VK_RIGHT, 20, 470},
      {2, 2, VK_LEFT, VK_UP, VK_RIGHT, VK_DOWN, 10, 20},
  };
  // The point formulas subtract from these sizes: one turn gives (640 - 20, 10) = (620, 10), two
  // give (630, 460) and three give (20, 480 - 10) = (20, 470).
  sysWidth = 640;
  sysHeight = 480;
  for (const Case& c : cases) {
    StartAngle = c.layout;
    CurAngle = c.current;
    // 'A' lies outside the arrow range and has to come through each turn unchanged.
    UINT keys[] = {VK_LEFT, VK_UP, VK_RIGHT, VK_DOWN, 'A'};
    for (UINT& k : keys) RotateArrowKey(&k);
    EXPECT_EQ(keys[0], c.left) << c.layout << "->" << c.current;
    EXPECT_EQ(keys[1], c.up) << c.layout << "->" << c.current;
    EXPECT_EQ(keys[2], c.right) << c.layout << "->" << c.current;
    EXPECT_EQ(keys[3], c.down) << c.layout << "->" << c.current;
    EXPECT_EQ(keys[4], (UINT)'A');
    int x = 10, y = 20;
    RotatePoint(&x, &y);
    EXPECT_EQ(x, c.px) << c.layout << "->" << c.current;
    EXPECT_EQ(y, c.py) << c.layout << "->" << c.current;
  }
  StartAngle = CurAngle = 0;
}

TEST(Utils, TemperaturesRoundHalfAwayFromZero) {
  // -17.5 * 1.8 + 32 is 0.5, a half that goes up to 1.
  EXPECT_EQ(CelsiusToFahrenheit(-17.5), 1);
  EXPECT_EQ(CelsiusToFahrenheit(20), 68);
  // The sum is a tiny distance from 0, so adding the half must not push it to 1.
  EXPECT_EQ(CelsiusToFahrenheit(-17.7777777777777), 0);
  EXPECT_EQ(CelsiusToFahrenheit(-40), -40);
  // -32 / 1.8 is about -17.78, so the nearest whole degree is -18.
  EXPECT_EQ(FahrenheitToCelsius(0), -18);
  EXPECT_EQ(FahrenheitToCelsius(32), 0);
  EXPECT_EQ(FahrenheitToCelsius(33), 1);   // 0.56
  EXPECT_EQ(FahrenheitToCelsius(31), -1);  // -0.56
}

TEST(Utils, Fields) {
  // The last field has an empty value and no closing semicolon, so its end is the end of the text.
  const WCHAR* text = u"thi=25;tlo=12;name=Some place;x=";
  EXPECT_EQ(FindIntField(text, u"tlo="), 12);
  EXPECT_EQ(FindIntField(text, u"thi="), 25);
  // A missing key and a value that is no number both give 0; the result alone cannot tell them
  // from a real 0.
  EXPECT_EQ(FindIntField(text, u"sc="), 0);
  EXPECT_EQ(FindIntField(text, u"name="), 0);  // no number
  WCHAR out[31];
  FindTextField(text, u"name=", out);
  EXPECT_EQ(std::u16string(out), u"Some place");
  FindTextField(text, u"x=", out);
  EXPECT_EQ(std::u16string(out), u"");
  FindTextField(text, u"missing=", out);
  EXPECT_EQ(out[0], 0);
  FindTextField(text, u"THI=", out);  // case matters
  EXPECT_EQ(out[0], 0);
  // Values are cut to 30 characters, also before the number is read.
  const std::u16string digits = u"v=" + std::u16string(28, u'0') + u"42" + u"9999999999";
  // The 28 zeros and "42" fill the 30 characters exactly, so the nines that would overflow an int
  // are not parsed.
  EXPECT_EQ(FindIntField(digits.c_str(), u"v="), 42);
  FindTextField((u"t=" + std::u16string(40, u'a')).c_str(), u"t=", out);
  EXPECT_EQ(std::u16string(out), std::u16string(30, u'a'));
}

TEST(Utils, TimeConversionsRoundTrip) {
  FILETIME ft = {}, back = {};
  // 2026-03-04 05:06:07 as an OLE date.
  SYSTEMTIME st = {2026, 3, 0, 4, 5, 6, 7, 0};
  DATE date = 0;
  ASSERT_TRUE(SystemTimeToVariantTime(&st, &date));
  ASSERT_TRUE(VariantTimeToFileTime(date, &ft));
  FILETIME direct;
  // This conversion skips the OLE date, which makes it the reference for the two-step result in
  // ft.
  ASSERT_TRUE(SystemTimeToFileTime(&st, &direct));
  EXPECT_EQ(ft.dwLowDateTime, direct.dwLowDateTime);  // no time-zone change
  EXPECT_EQ(ft.dwHighDateTime, direct.dwHighDateTime);
  EXPECT_DOUBLE_EQ(FileTimeToVariantTime(&ft), date);
  CopyFileTime(&ft, &back);
  EXPECT_EQ(back.dwLowDateTime, ft.dwLowDateTime);
  EXPECT_EQ(back.dwHighDateTime, ft.dwHighDateTime);
}

TEST(Utils, MapWeatherCode) {
  // Each row is a code and its expected result. 20 and 0 pass through unchanged, and 48, 200 and
  // -1 lie outside 0..47 and count as 0.
  const int table[][2] = {{2, 1},   {4, 3},   {24, 23}, {38, 37}, {17, 3},  {35, 3},  {47, 3},
                          {18, 6},  {27, 28}, {29, 30}, {31, 32}, {33, 34}, {39, 12}, {40, 12},
                          {41, 16}, {42, 16}, {44, 30}, {45, 11}, {46, 14}, {20, 20}, {0, 0},
                          {48, 0},  {200, 0}, {-1, 0}};
  for (const auto& row : table) EXPECT_EQ(MapWeatherCode(row[0]), row[1]) << row[0];
}

TEST(Utils, TrimSpaces) {
  // Writable arrays are needed because the trimming edits the text in place.
  WCHAR text[] = u"\tsome text  ";
  EXPECT_EQ(TrimSpaces(text), text);  // the same buffer
  EXPECT_EQ(std::u16string(text), u"some text");
  WCHAR white[] = u" \r\n\v\f\t";
  EXPECT_EQ(std::u16string(TrimSpaces(white)), u"");
  WCHAR empty[] = u"";
  EXPECT_EQ(std::u16string(TrimSpaces(empty)), u"");
  WCHAR inner[] = u"a b";
  EXPECT_EQ(std::u16string(TrimSpaces(inner)), u"a b");
  EXPECT_EQ(TrimSpaces(nullptr), nullptr);
}

}  // namespace
