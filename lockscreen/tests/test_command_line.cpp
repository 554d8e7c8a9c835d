// What a second start asks of the running lock screen.
#include <gtest/gtest.h>

#include "lock_main.h"

namespace {

TEST(CommandLine, FlagsArePrefixesOfTheWholeLineIgnoringCase) {
  struct Case {
    const WCHAR* line;
    SecondStart asks;
    bool hidden;
  } cases[] = {
      {u"-vc", SecondStartVolume, false},
      {u"-VCxyz", SecondStartVolume, false},
      {u"-po", SecondStartPowerOff, false},
      {u"-Po now", SecondStartPowerOff, false},
      {u"", SecondStartActivate, false},
      {nullptr, SecondStartActivate, false},
      {u"-hide", SecondStartActivate, true},
      {u"-HIDEandmore", SecondStartActivate, true},
      {u" -hide", SecondStartActivate, false},  // a leading blank is not the flag
      {u" -vc", SecondStartActivate, false},
      {u"-v", SecondStartActivate, false},
      {u"-hid", SecondStartActivate, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ClassifySecondStart(c.line), c.asks);
    EXPECT_EQ(StartsHidden(c.line), c.hidden);
  }
}

}  // namespace
