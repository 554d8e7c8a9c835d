// The call screen's number rules: what counts as a number, the canonical form and its
// prefixes, the "unknown" caller, and the phone's caller-ID text.
#include <gtest/gtest.h>

#include <string>

#include "caller_screen.h"

namespace {

std::string U8(const WCHAR* s) { return Utf16ToUtf8(s); }

struct FormatCase {
  const char16_t* in;
  DWORD prefix;
  int result;
  const char16_t* out;
};

class FormatCanonical : public ::testing::TestWithParam<FormatCase> {};

TEST_P(FormatCanonical, RewritesInPlace) {
  const FormatCase& c = GetParam();
  WCHAR number[260];
  wcscpy_s(number, 260, c.in);
  EXPECT_EQ(FormatCanonicalNumberWith(number, 260, c.prefix), c.result) << U8(c.in);
  EXPECT_EQ(U8(number), U8(c.out)) << U8(c.in);
}

INSTANTIATE_TEST_SUITE_P(
    Table, FormatCanonical,
    ::testing::Values(
        // ten digits take the prefix, however they were written
        FormatCase{u"2345678901", 1, 1, u"+1 (234) 567-8901"},
        FormatCase{u"234-567 8901", 1, 1, u"+1 (234) 567-8901"},
        FormatCase{u"2345678901", 44, 1, u"+44 (234) 567-8901"},
        FormatCase{u"2345678901", 998, 1, u"+998 (234) 567-8901"},
        FormatCase{u"2345678901", 0, 1, u"+0 (234) 567-8901"},
        // already canonical: unchanged
        FormatCase{u"+1 (234) 567-8901", 1, 1, u"+1 (234) 567-8901"},
        // the prefix's own digits and ten more
        FormatCase{u"12345678901", 1, 1, u"+1 (234) 567-8901"},
        FormatCase{u"+44 2345678901", 44, 1, u"+44 (234) 567-8901"},
        FormatCase{u"9982345678901", 998, 1, u"+998 (234) 567-8901"},
        // another leading prefix of the right length: digits only
        FormatCase{u"22345678901", 1, 0, u"22345678901"},
        FormatCase{u"+45 2345678901", 44, 0, u"452345678901"},
        // another country's twelve digits with blanks: digits only
        FormatCase{u"+44 20 7946 0958", 1, 0, u"442079460958"},
        // too short, too long
        FormatCase{u"555-1234", 1, 0, u"5551234"},
        FormatCase{u"123456789", 1, 0, u"123456789"},
        FormatCase{u"1234567890123", 1, 0, u"1234567890123"},
        FormatCase{u"", 1, 0, u""},
        // a prefix of two digits does not take one digit and ten
        FormatCase{u"42345678901", 44, 0, u"42345678901"}));

TEST(FormatCanonicalNumber, BufferTooSmallKeepsTheDigits) {
  WCHAR number[12];
  wcscpy_s(number, 12, u"2345678901");
  EXPECT_EQ(FormatCanonicalNumberWith(number, 12, 1), 0);
  EXPECT_EQ(U8(number), "2345678901");
}

TEST(FormatCanonicalNumber, UnterminatedBufferIsReadOnlyToItsSize) {
  WCHAR number[10];
  for (WCHAR& c : number) c = u'7';  // no terminator anywhere
  EXPECT_EQ(FormatCanonicalNumberWith(number, 10, 1), 0);
  EXPECT_EQ(number[9], 0);  // terminated within the buffer
}

struct LikeCase {
  const char16_t* text;
  int like;
};

class NumberLike : public ::testing::TestWithParam<LikeCase> {};

TEST_P(NumberLike, Table) { EXPECT_EQ(IsNumberLike(GetParam().text), GetParam().like) << U8(GetParam().text); }

INSTANTIATE_TEST_SUITE_P(Table, NumberLike,
                         ::testing::Values(LikeCase{u"2345678901", 1}, LikeCase{u"+1 (234) 567-8901", 1},
                                           LikeCase{u"123 4", 1}, LikeCase{u"*#06#", 1}, LikeCase{u"1234", 1},
                                           LikeCase{u"123", 0},  // three characters are never formatted
                                           LikeCase{u"", 0}, LikeCase{u"12a45", 0}, LikeCase{u"555@1234", 0},
                                           LikeCase{u"Unknown", 0}, LikeCase{u"555\t1234", 0},
                                           LikeCase{u"5551234\u00e9", 0}));

TEST(NumberLike, NullIsNot) { EXPECT_EQ(IsNumberLike(nullptr), 0); }

TEST(UnknownNumber, FirstSevenLettersInAnyCase) {
  EXPECT_TRUE(IsUnknownNumber(u"unknown"));
  EXPECT_TRUE(IsUnknownNumber(u"UnKnOwN"));
  EXPECT_TRUE(IsUnknownNumber(u"UNKNOWN NUMBER"));
  EXPECT_FALSE(IsUnknownNumber(u"unknow"));
  EXPECT_FALSE(IsUnknownNumber(u" unknown"));
  EXPECT_FALSE(IsUnknownNumber(u"5551234"));
  EXPECT_FALSE(IsUnknownNumber(nullptr));
}

TEST(CallerIdText, SplitsAtTheFirstLineBreak) {
  WCHAR name[260], number[260];
  SplitCallerIdText(u"Ann Lee\r\n+1 555 123 4567", name, number, 260);
  EXPECT_EQ(U8(name), "Ann Lee");
  EXPECT_EQ(U8(number), "+1 555 123 4567");
  SplitCallerIdText(u"A\r\nB\r\nC", name, number, 260);
  EXPECT_EQ(U8(name), "A");
  EXPECT_EQ(U8(number), "B\r\nC");
  SplitCallerIdText(u"\r\n5551234", name, number, 260);
  EXPECT_EQ(U8(name), "");
  EXPECT_EQ(U8(number), "5551234");
  SplitCallerIdText(u"no break", name, number, 260);
  EXPECT_EQ(U8(name), "no break");
  EXPECT_EQ(U8(number), "");
}

TEST(CallerIdText, LongPartsAreCutToTheBuffer) {
  std::u16string longName(300, u'n');
  std::u16string text = longName + u"\r\n" + std::u16string(300, u'5');
  WCHAR name[16], number[16];
  SplitCallerIdText(text.c_str(), name, number, 16);
  EXPECT_EQ(wcslen(name), 15u);
  EXPECT_EQ(wcslen(number), 15u);
}

}  // namespace
