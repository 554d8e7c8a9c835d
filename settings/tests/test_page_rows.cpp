// How a page's rows are laid out and greyed, on small scripted pages: the box image of
// each line (groups between headers form one panel), the page's height in rows, and the
// greyed rows of a chain of two switches. No device.
#include <gtest/gtest.h>

#include "page_build.h"
#include "page_draw.h"
#include "settings_globals.h"

namespace {

constexpr int kPage = 2;

void MakePage(std::initializer_list<BYTE> kinds) {
  int r = 0;
  for (BYTE kind : kinds) OptionTable.rows[kPage][r++] = OptionRow{{}, kind, 0, 0, 0};
  OptionTable.pages[kPage].rowCount = (BYTE)r;
}

TEST(PageRows, GroupsBetweenHeadersFormOnePanel) {
  // A header, a single line, a two-line chooser, a switch; a header, a switch, a two-line
  // chooser last.
  MakePage({OPT_HEADER, OPT_SWITCH, OPT_DATEFMT, OPT_SWITCH, OPT_HEADER, OPT_SWITCH, OPT_TIMEFMT});
  struct Case {
    int row, part;
    RowBoxKind box;
  } cases[] = {
      {1, 0, BoxFirst},  {2, 1, BoxMiddle}, {2, 2, BoxMiddle}, {3, 0, BoxLast},
      {5, 0, BoxFirst},  {6, 1, BoxMiddle}, {6, 2, BoxLast},
  };
  for (const Case& c : cases) EXPECT_EQ(PageRowBoxKind(kPage, c.row, c.part), c.box) << c.row << "/" << c.part;

  // The first row of a page: its first line is the panel's top, its second line never.
  MakePage({OPT_CLOCKPATH, OPT_SWITCH, OPT_WALLPAPER});
  EXPECT_EQ(PageRowBoxKind(kPage, 0, 1), BoxFirst);
  EXPECT_EQ(PageRowBoxKind(kPage, 0, 2), BoxMiddle);
  EXPECT_EQ(PageRowBoxKind(kPage, 2, 1), BoxMiddle);
  EXPECT_EQ(PageRowBoxKind(kPage, 2, 2), BoxLast);
}

TEST(PageRows, TwoLineRowsAndThePasswordRowCountTwice) {
  MakePage({OPT_SWITCH, OPT_PASSWORD, OPT_PWTIME, OPT_HEADER, OPT_SECONDS, OPT_LOCKSOUND});
  EXPECT_EQ(PageContentUnits(kPage), 1 + 2 + 2 + 1 + 1 + 2);
}

TEST(PageRows, ARowOnAChainOfTwoSwitchesIsGreyedWhenEitherIsOff) {
  // Caller ID, slide to answer (on caller ID), slide to end (on slide to answer).
  MakePage({OPT_CALLERID, OPT_ANSWER, OPT_SWITCH, OPT_SWITCH});
  OptionRow* rows = OptionTable.rows[kPage];
  rows[1].dependency = 1;
  rows[2].dependency = 2;
  rows[3].dependency = kDepGreyed;
  struct Case {
    int callerId, answer;
    bool answerGreyed, endGreyed;
  } cases[] = {{0, 0, true, true}, {0, 2, true, true}, {1, 0, false, true}, {3, 1, false, false}};
  for (const Case& c : cases) {
    rows[0].value = c.callerId;
    rows[1].value = c.answer;
    EXPECT_FALSE(IsPageRowGreyed(kPage, 0));
    EXPECT_EQ(IsPageRowGreyed(kPage, 1), c.answerGreyed) << c.callerId << " " << c.answer;
    EXPECT_EQ(IsPageRowGreyed(kPage, 2), c.endGreyed) << c.callerId << " " << c.answer;
    EXPECT_TRUE(IsPageRowGreyed(kPage, 3));
  }
}

}  // namespace
