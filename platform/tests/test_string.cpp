// The UTF-16 text helpers: formatting rules of the device, bounded output, folding,
// number reading and the UTF-8 bridge.
#include <cwchar>  // the host's wchar_t functions must not get in the way of ours

#include <cerrno>
#include <climits>
#include <cstdint>
#include <string>

#include <gtest/gtest.h>

#include "cestring.h"

namespace {

// Comparisons made through this helper print readable text when they fail. Utf16ToUtf8 turns an
// unpaired surrogate into U+FFFD, so two such strings could look equal here; the surrogate pair
// test therefore compares the UTF-16 itself.
std::string U8(const std::u16string& s) { return Utf16ToUtf8(s); }

// One row of the conversion table. got is filled by a FormatWide call while the array is being
// built, so the whole table is formatted before the first expectation runs; name tells which row
// failed.
struct FormatCase {
  const char* name;
  std::u16string got;
  std::u16string want;
};

TEST(Format, TableOfConversions) {
  // An int32_t rather than -1L, because %ld reads 32 bits here while long is 64 bits wide on many
  // 64-bit hosts.
  int32_t minusOne = -1;
  // The argument types matter, since a variadic call converts nothing to suit the format: the
  // casts give %lu and %lx 32 bits and %lld and the I64 forms 64. The h rows keep the low 16 bits,
  // so 70000 - 65536 prints 4464 and 65537 prints 1. In the star row 2.25 is an exact tie at one
  // decimal and goes to the even digit, 2.2, then is padded to 7 units.
  FormatCase cases[] = {
      {"plain", FormatWide(u"abc"), u"abc"},
      {"percent", FormatWide(u"100%%"), u"100%"},
      {"d", FormatWide(u"%d", -42), u"-42"},
      {"i", FormatWide(u"%i", 7), u"7"},
      {"d int min", FormatWide(u"%d", INT32_MIN), u"-2147483648"},
      {"u", FormatWide(u"%u", 4000000000u), u"4000000000"},
      {"x", FormatWide(u"%x", 0xBEEFu), u"beef"},
      {"X", FormatWide(u"%X", 0xBEEFu), u"BEEF"},
      {"o", FormatWide(u"%o", 8u), u"10"},
      {"alt x", FormatWide(u"%#x", 255u), u"0xff"},
      {"alt X", FormatWide(u"%#X", 255u), u"0XFF"},
      {"alt x zero", FormatWide(u"%#x", 0u), u"0"},
      {"alt o", FormatWide(u"%#o", 8u), u"010"},
      {"width", FormatWide(u"[%5d]", 42), u"[   42]"},
      {"left", FormatWide(u"[%-5d]", 42), u"[42   ]"},
      {"zero pad", FormatWide(u"[%05d]", -42), u"[-0042]"},
      {"zero pad x", FormatWide(u"%08X", 0x1234u), u"00001234"},
      {"zero pad alt x", FormatWide(u"%#06x", 0x1fu), u"0x001f"},
      {"plus", FormatWide(u"%+d %+d", 5, -5), u"+5 -5"},
      {"space", FormatWide(u"% d", 5), u" 5"},
      {"precision int", FormatWide(u"%.3d", 7), u"007"},
      {"precision zero value zero", FormatWide(u"[%.0d]", 0), u"[]"},
      {"precision beats zero flag", FormatWide(u"[%06.3d]", 7), u"[   007]"},
      {"star width", FormatWide(u"[%*d]", 4, 1), u"[   1]"},
      {"negative star width is left", FormatWide(u"[%*d]", -4, 1), u"[1   ]"},
      {"star precision", FormatWide(u"[%.*s]", 2, u"abcdef"), u"[ab]"},
      {"h", FormatWide(u"%hd", 70000), u"4464"},
      {"hu", FormatWide(u"%hu", 65537u), u"1"},
      {"ld is 32 bit", FormatWide(u"%ld", minusOne), u"-1"},
      {"lu is 32 bit", FormatWide(u"%lu", (uint32_t)0xFFFFFFFFu), u"4294967295"},
      {"lx", FormatWide(u"%lx", (uint32_t)0xDEADBEEFu), u"deadbeef"},
      {"ll", FormatWide(u"%lld", (long long)-9000000000LL), u"-9000000000"},
      {"I64d", FormatWide(u"%I64d", (long long)INT64_MIN), u"-9223372036854775808"},
      {"I64u", FormatWide(u"%I64u", (unsigned long long)UINT64_MAX), u"18446744073709551615"},
      {"I64x", FormatWide(u"%I64x", (unsigned long long)0x123456789ABCULL), u"123456789abc"},
      {"s is wide", FormatWide(u"<%s>", u"wide"), u"<wide>"},
      {"S is narrow", FormatWide(u"<%S>", "narrow"), u"<narrow>"},
      {"hs is narrow", FormatWide(u"<%hs>", "narrow"), u"<narrow>"},
      {"ls is wide", FormatWide(u"<%ls>", u"wide"), u"<wide>"},
      {"ws is wide", FormatWide(u"<%ws>", u"wide"), u"<wide>"},
      {"S narrow utf8", FormatWide(u"%S", "caf\xC3\xA9"), u"caf\u00E9"},
      {"s width left", FormatWide(u"[%-6s]", u"ab"), u"[ab    ]"},
      {"s width", FormatWide(u"[%6s]", u"ab"), u"[    ab]"},
      {"s precision", FormatWide(u"%.3s", u"abcdef"), u"abc"},
      {"S precision", FormatWide(u"%.3S", "abcdef"), u"abc"},
      {"s null", FormatWide(u"%s", (const WCHAR*)nullptr), u"(null)"},
      {"s outside BMP", FormatWide(u"%s", u"\U0001F600"), u"\U0001F600"},
      {"c is wide", FormatWide(u"%c", (int)u'\u00E9'), u"\u00E9"},
      {"c wide beyond Latin-1", FormatWide(u"%c", (int)u'\u20AC'), u"\u20AC"},
      {"C is narrow", FormatWide(u"%C", 'A'), u"A"},
      {"hc is narrow", FormatWide(u"%hc", 'z'), u"z"},
      // A byte above 0x7F (a signed char promotes to a negative int) is the same
      // character either way, and so is an int with bits above the byte.
      {"hc high byte", FormatWide(u"%hc", (char)0xE9), u"\u00E9"},
      {"hhc high byte", FormatWide(u"%hhc", (char)0xE9), u"\u00E9"},
      {"hhc takes the byte", FormatWide(u"%hhc", 0x141), u"A"},
      {"c width", FormatWide(u"[%3c]", (int)u'x'), u"[  x]"},
      {"f", FormatWide(u"%f", 1.5), u"1.500000"},
      {"f precision", FormatWide(u"%.2f", 3.14159), u"3.14"},
      {"f width zero", FormatWide(u"%08.3f", -3.5), u"-003.500"},
      {"e", FormatWide(u"%e", 12345.678), u"1.234568e+04"},
      {"E", FormatWide(u"%.2E", 0.000123), u"1.23E-04"},
      {"g", FormatWide(u"%g", 0.0001), u"0.0001"},
      {"g big", FormatWide(u"%g", 1e20), u"1e+20"},
      {"f star", FormatWide(u"%*.*f", 7, 1, 2.25), u"    2.2"},
      {"p", FormatWide(u"%p", (void*)0x1234), sizeof(void*) == 8 ? u"0000000000001234" : u"00001234"},
      {"mixed", FormatWide(u"%s=%d (%S)", u"key", 12, "n"), u"key=12 (n)"},
      {"unknown conversion prints itself", FormatWide(u"%y"), u"y"},
      {"lone percent at end", FormatWide(u"abc%"), u"abc"},
  };
  for (const auto& c : cases) EXPECT_EQ(U8(c.got), U8(c.want)) << c.name;
}

// The device's wsprintfW knows no floating point: the conversion prints its letter and
// takes no argument, so the conversions after it still get theirs.
TEST(Format, WsprintfHasNoFloatingPoint) {
  WCHAR buf[64];
  // The return value counts the units written without the NUL: two brackets, two bars and three
  // letters make 7. The precision in %.2e leaves no trace.
  EXPECT_EQ(wsprintfW(buf, u"[%f|%.2e|%G]", 1.5, 2.5, 3.5), 7);
  EXPECT_EQ(std::u16string(buf), u"[f|e|G]");
  // The width goes too: a single f stands where swprintf below pads 2.5 to five units.
  wsprintfW(buf, u"%d %5.1f %s", 7, 2.5, u"end");
  EXPECT_EQ(std::u16string(buf), u"7 f end");
  // swprintf keeps it.
  swprintf(buf, 64, u"%d %5.1f %s", 7, 2.5, u"end");
  EXPECT_EQ(std::u16string(buf), u"7   2.5 end");
}

// In standard C, %n stores the number of characters written so far through its pointer. Here it
// must leave the target alone, add no text, and let the rest of the format carry on.
TEST(Format, PercentNWritesNothing) {
  int target = 1234;
  EXPECT_EQ(FormatWide(u"ab%ncd", &target), u"abcd");
  EXPECT_EQ(target, 1234);
}

TEST(Format, SwprintfFitsExactlyAndTerminates) {
  // Exactly five units of text and the NUL. With one unit less the same call is a truncation,
  // which the next test covers.
  WCHAR buf[6];
  EXPECT_EQ(swprintf(buf, 6, u"%s", u"abcde"), 5);
  EXPECT_EQ(std::u16string(buf), u"abcde");
}

// Every bounded formatter cuts at the buffer's end, terminates, and never writes past
// count; a sentinel after the given count shows no overflow.
TEST(Format, TruncationAtBufferEnd) {
  // Captureless lambdas convert to plain function pointers, which lets variadic formatters with
  // different names share one signature and one loop.
  struct Case {
    const char* name;
    int (*call)(WCHAR*, size_t);
    int wantReturn;
    std::u16string wantText;
  } cases[] = {
      {"swprintf", [](WCHAR* b, size_t n) { return swprintf(b, n, u"%s-%d", u"abcdef", 12345); }, -1, u"abcd"},
      {"_snwprintf", [](WCHAR* b, size_t n) { return _snwprintf(b, n, u"%s-%d", u"abcdef", 12345); }, -1, u"abcd"},
      {"swprintf_s empties", [](WCHAR* b, size_t n) { return swprintf_s(b, n, u"%s-%d", u"abcdef", 12345); }, -1, u""},
      {"swprintf exact length is cut", [](WCHAR* b, size_t n) { return swprintf(b, n, u"%s", u"abcde"); }, -1, u"abcd"},
      {"swprintf padding cut", [](WCHAR* b, size_t n) { return swprintf(b, n, u"%10d", 1); }, -1, u"    "},
      {"swprintf float cut", [](WCHAR* b, size_t n) { return swprintf(b, n, u"%f", 3.25); }, -1, u"3.25"},
  };
  for (const auto& c : cases) {
    // The buffer holds 8 units but the call is told 5, so the text may fill indexes 0 to 3 and the
    // NUL index 4. The # marks from index 5 on must survive.
    WCHAR buf[8];
    for (auto& w : buf) w = u'#';
    // A cut is reported as -1, not as the length needed. "abcde" is cut as well, because its five
    // units leave no place for the NUL.
    EXPECT_EQ(c.call(buf, 5), c.wantReturn) << c.name;
    // The conversion from buf reads up to the first NUL, so this line also depends on the
    // formatter having terminated its output.
    EXPECT_EQ(U8(buf), U8(c.wantText)) << c.name;
    EXPECT_EQ(buf[5], u'#') << c.name;
    EXPECT_EQ(buf[7], u'#') << c.name;
  }
}

TEST(Format, CutNeverSplitsASurrogatePair) {
  WCHAR buf[4];
  // Count 4 leaves three units for text. After "ab" only the high half of the pair would fit, so
  // it is dropped and the text ends one unit early.
  EXPECT_EQ(swprintf(buf, 4, u"ab%s", u"\U0001F600"), -1);  // room for "ab" and one half
  EXPECT_EQ(std::u16string(buf), u"ab");
  EXPECT_EQ(swprintf(buf, 4, u"a%s", u"\U0001F600"), 3);  // the pair fits whole
  EXPECT_EQ(std::u16string(buf), u"a\U0001F600");
  // 1022 units plus a pair make 1024, one more than the 1023 text units wsprintfW can store. Only
  // index 1022 is free for the pair, so the whole pair is dropped, the NUL goes there, and the
  // result is 1022.
  std::u16string text(1022, u'x');
  text += u"\U0001F600";
  std::u16string big(1100, u'#');
  EXPECT_EQ(wsprintfW(big.data(), u"%s", text.c_str()), 1022);
  EXPECT_EQ(big[1022], 0);
}

// With a count of zero there is no room even for the NUL, so the buffer stays unterminated and -1
// is the only sign of failure. A null buffer gives -1 too, even with a nonzero count.
TEST(Format, ZeroCountWritesNothing) {
  WCHAR buf[2] = {u'#', u'#'};
  EXPECT_EQ(swprintf(buf, 0, u"x"), -1);
  EXPECT_EQ(buf[0], u'#');
  EXPECT_EQ(swprintf(nullptr, 4, u"x"), -1);
}

TEST(Format, SwprintfSArrayFormTakesItsSize) {
  // The array form takes 4 from the type of buf, so it needs a real array and not a pointer. "123"
  // and its NUL fit; "1234" needs five units, and the buffer is then emptied rather than left
  // holding "123".
  WCHAR buf[4];
  EXPECT_EQ(swprintf_s(buf, u"%d", 123), 3);
  EXPECT_EQ(std::u16string(buf), u"123");
  EXPECT_EQ(swprintf_s(buf, u"%d", 1234), -1);
  EXPECT_EQ(buf[0], 0);
}

// The device's wsprintfW stores at most 1024 units, the NUL included.
TEST(Format, WsprintfStopsAt1024Units) {
  std::u16string longText(2000, u'a');
  // Longer than 1024 so that index 1024, the first unit past the limit, can be checked inside the
  // string's own storage.
  std::u16string buf(1100, u'#');
  int n = wsprintfW(buf.data(), u"%s", longText.c_str());
  // Unlike swprintf, wsprintfW reports a cut as the number of units stored, not as -1.
  EXPECT_EQ(n, 1023);
  EXPECT_EQ(buf[1022], u'a');
  EXPECT_EQ(buf[1023], 0);
  EXPECT_EQ(buf[1024], u'#');
  EXPECT_EQ(wsprintfW(buf.data(), u"%d-%s", 5, u"x"), 3);
  // c_str() makes the copy stop at the NUL; buf itself is still 1100 units long and holds the
  // earlier text behind it.
  EXPECT_EQ(std::u16string(buf.c_str()), u"5-x");
}

// vswprintf takes a va_list, which only a variadic function can build, hence this wrapper. va_end
// has to run in the same function as va_start, so the result is kept in r until after it.
int CallVswprintf(WCHAR* buf, size_t n, const WCHAR* fmt, ...) {
  va_list args;
  va_start(args, fmt);
  int r = vswprintf(buf, n, fmt, args);
  va_end(args);
  return r;
}

TEST(Format, VswprintfPassesArguments) {
  WCHAR buf[32];
  // 2 to the 40th is 1099511627776, 13 digits; with two single letters and two spaces that makes
  // 17. The 64-bit value sits between two smaller arguments, so reading it at the wrong width
  // could also spoil %c.
  EXPECT_EQ(CallVswprintf(buf, 32, u"%s %I64u %c", u"a", (unsigned long long)1ULL << 40, (int)u'z'), 17);
  EXPECT_EQ(std::u16string(buf), u"a 1099511627776 z");
}

TEST(Compare, CaseInsensitiveTable) {
  struct Case {
    const WCHAR* a;
    const WCHAR* b;
    int sign;
  } cases[] = {
      {u"Hello", u"hELLO", 0},
      {u"\u00C9t\u00C9", u"\u00E9t\u00E9", 0},
      {u"\u00DE", u"\u00FE", 0},
      {u"\u00D7", u"\u00F7", -1},  // multiplication and division signs are not a pair
      {u"abc", u"abd", -1},
      {u"abd", u"ABC", 1},
      {u"ab", u"abc", -1},
      {u"", u"", 0},
      {u"[", u"a", -1},  // folding lowers, so '[' (0x5B) sorts before 'a' but after 'A'
      {u"\u0100", u"\u0101", -1},  // outside Latin-1 nothing folds
  };
  for (const auto& c : cases) {
    // Only the sign of the result is checked here; the size of the difference is left open.
    int r = _wcsicmp(c.a, c.b);
    EXPECT_EQ((r > 0) - (r < 0), c.sign) << U8(c.a) << " vs " << U8(c.b);
  }
}

TEST(Compare, CaseInsensitivePrefix) {
  // "/autostart" is 10 units long, so the comparison ends before " now". In the next line the
  // shorter text ends inside the limit, and its NUL counts as a difference.
  EXPECT_EQ(_wcsnicmp(u"/AUTOSTART now", u"/autostart", 10), 0);
  EXPECT_NE(_wcsnicmp(u"/AUTO", u"/autostart", 10), 0);
  EXPECT_EQ(_wcsnicmp(u"x", u"y", 0), 0);
  // This one fixes the exact value: the first two units are equal after folding, and the third
  // gives 'c' - 'd', which is -1.
  EXPECT_EQ(_wcsnicmp(u"\u00C0BC", u"\u00E0bd", 3), -1 * (u'd' - u'c'));
}

TEST(Compare, CaseSensitiveUnsigned) {
  EXPECT_EQ(wcscmp(u"abc", u"abc"), 0);
  EXPECT_LT(wcscmp(u"ABC", u"abc"), 0);
  EXPECT_GT(wcscmp(u"\uFFFF", u"a"), 0);  // units compare unsigned
  EXPECT_LT(wcscmp(u"ab", u"abc"), 0);
  EXPECT_EQ(wcsncmp(u"abcx", u"abcy", 3), 0);
  EXPECT_LT(wcsncmp(u"abcx", u"abcy", 4), 0);
}

TEST(Case, UpperLowerInPlace) {
  // An array, because both functions change the text in place. U+00FF keeps its form since its
  // capital, U+0178, lies outside Latin-1, and U+0101 is outside it already.
  WCHAR s[] = u"Caf\u00E9 \u00FF\u00F7z\u0101";
  EXPECT_EQ(std::u16string(_wcsupr(s)), u"CAF\u00C9 \u00FF\u00F7Z\u0101");
  EXPECT_EQ(std::u16string(_wcslwr(s)), u"caf\u00E9 \u00FF\u00F7z\u0101");
  // The Latin-1 cases lie 0x20 apart, but not every unit in those ranges has a partner: shifting
  // U+00D7 would give the division sign, and shifting U+00DF an inverted question mark.
  EXPECT_EQ(WcharToLower(u'\u00D7'), u'\u00D7');
  EXPECT_EQ(WcharToUpper(u'\u00DF'), u'\u00DF');
}

TEST(Copy, BasicCopiesAndConcatenation) {
  WCHAR buf[16];
  EXPECT_EQ(wcslen(wcscpy(buf, u"abc")), 3u);
  wcscat(buf, u"de");
  EXPECT_EQ(std::u16string(buf), u"abcde");
  // The count limits the units taken from the source, not the size of the buffer; the NUL is added
  // on top of the two units.
  wcsncat(buf, u"fghij", 2);
  EXPECT_EQ(std::u16string(buf), u"abcdefg");
  WCHAR pad[6];
  for (auto& w : pad) w = u'#';
  // A source shorter than the count is padded with NULs up to it, so indexes 2 to 4 become 0 and
  // index 5 is untouched.
  wcsncpy(pad, u"ab", 5);
  EXPECT_EQ(pad[2], 0);
  EXPECT_EQ(pad[4], 0);
  EXPECT_EQ(pad[5], u'#');
  wcsncpy(pad, u"abcdefg", 3);
  EXPECT_EQ(pad[2], u'c');
  EXPECT_EQ(pad[3], 0);  // left from before: wcsncpy does not terminate a cut copy
}

TEST(Copy, BoundedCopies) {
  WCHAR buf[4];
  EXPECT_EQ(wcscpy_s(buf, u"abc"), 0);
  EXPECT_EQ(std::u16string(buf), u"abc");
  // "abcd" needs five units. The bounded forms fail with ERANGE and empty the destination instead
  // of keeping a cut copy.
  EXPECT_EQ(wcscpy_s(buf, u"abcd"), ERANGE);
  EXPECT_EQ(buf[0], 0);
  EXPECT_EQ(wcscpy_s(buf, 4, nullptr), EINVAL);
  // _TRUNCATE asks for the cut: the text that fits is kept and terminated, and STRUNCATE reports
  // the loss. An explicit count that fits, 2 below, is a plain success, while 4 leaves no room for
  // the NUL and fails.
  EXPECT_EQ(wcsncpy_s(buf, 4, u"abcdef", _TRUNCATE), STRUNCATE);
  EXPECT_EQ(std::u16string(buf), u"abc");
  EXPECT_EQ(wcsncpy_s(buf, 4, u"abcdef", 2), 0);
  EXPECT_EQ(std::u16string(buf), u"ab");
  EXPECT_EQ(wcsncpy_s(buf, 4, u"abcdef", 4), ERANGE);
  EXPECT_EQ(wcscpy_s(buf, u"ab"), 0);
  EXPECT_EQ(wcscat_s(buf, u"c"), 0);
  EXPECT_EQ(std::u16string(buf), u"abc");
  // A failed append also loses the text that was there before: buf held "abc" and is now empty.
  EXPECT_EQ(wcscat_s(buf, u"d"), ERANGE);
  EXPECT_EQ(buf[0], 0);
}

TEST(Search, ChrRchrStr) {
  const WCHAR* s = u"a;b;c";
  EXPECT_EQ(wcschr(s, u';'), s + 1);
  EXPECT_EQ(wcsrchr(s, u';'), s + 3);
  EXPECT_EQ(wcschr(s, u'x'), nullptr);
  // The terminating NUL counts as part of the string, so searching for 0 gives the end, not null.
  EXPECT_EQ(wcschr(s, 0), s + 5);
  EXPECT_EQ(wcsstr(s, u"b;c"), s + 2);
  EXPECT_EQ(wcsstr(s, u"c;"), nullptr);
  EXPECT_EQ(wcsstr(s, u""), s);
  EXPECT_EQ(wcsstr(u"aaab", u"aab") - u"aaab", 1);  // a partial match must not skip ahead
  // Writable text, so the pointer wcschr returns can be used to change it in place.
  WCHAR m[] = u"x=1";
  *wcschr(m, u'=') = u':';
  EXPECT_EQ(std::u16string(m), u"x:1");
}

TEST(Numbers, WtoiEdgeCases) {
  // Reading stops at the first unit that is not a digit, so "0x1F" gives 0. A sign must touch its
  // digits, and values out of range stick at INT_MAX or INT_MIN instead of wrapping.
  struct Case {
    const WCHAR* text;
    int want;
  } cases[] = {
      {u"42", 42},          {u"  -17xyz", -17}, {u"+8", 8},
      {u"", 0},             {u"abc", 0},        {u"0x1F", 0},  // no prefixes for _wtoi
      {u"2147483647", INT_MAX}, {u"2147483648", INT_MAX}, {u"-2147483648", INT_MIN},
      {u"-99999999999999999999999", INT_MIN}, {u"\t\n 5", 5}, {u"- 5", 0},
      {u"\u00A0""42", 42}, {u" \u00A0-3", -3}, {u"\u2007""5", 0},  // no-break space is white space; figure space is not
  };
  for (const auto& c : cases) EXPECT_EQ(_wtoi(c.text), c.want) << U8(c.text);
  EXPECT_EQ(_wtoi(nullptr), 0);
  EXPECT_EQ(_wtol(u"-2147483649"), INT32_MIN);
  EXPECT_EQ(_wtoi64(u"9000000000"), 9000000000LL);
  EXPECT_EQ(_wtol(u"\u00A0""12"), 12);
  EXPECT_EQ(_wtoi64(u"\u00A0""9000000000"), 9000000000LL);
}

TEST(Numbers, WcstolBasesAndEnd) {
  struct Case {
    const WCHAR* text;
    int base;
    LONG want;
    // Counts from the start of the text, with white space, sign and prefix included: "  -0x10"
    // uses 2 + 1 + 4 = 7. If no number is read it is 0, even when a sign was seen, and an
    // overflowing number still uses all its digits.
    size_t used;  // units consumed
  } cases[] = {
      {u"123abc", 10, 123, 3},
      {u"0x1A", 16, 26, 4},
      {u"1A", 16, 26, 2},
      {u"0x1A", 0, 26, 4},
      {u"017", 0, 15, 3},
      {u"017", 10, 17, 3},
      {u"0", 0, 0, 1},
      {u"0xZ", 16, 0, 1},  // "0x" without a hex digit: the number is the "0"
      {u"0xZ", 0, 0, 1},
      {u"  -0x10", 0, -16, 7},
      {u"\u00A0\u00A0""7", 10, 7, 3},
      {u"z", 36, 35, 1},
      {u"101", 2, 5, 3},
      {u"xyz", 10, 0, 0},
      {u"", 10, 0, 0},
      {u"-", 10, 0, 0},
      {u"12", 1, 0, 0},  // invalid base
      {u"2147483648", 10, INT32_MAX, 10},
      {u"-2147483648", 10, INT32_MIN, 11},
      {u"-2147483649", 10, INT32_MIN, 11},
      {u"ffffffffffffffffffffff", 16, INT32_MAX, 22},
  };
  for (const auto& c : cases) {
    WCHAR* end = nullptr;
    EXPECT_EQ(wcstol(c.text, &end, c.base), c.want) << U8(c.text) << " base " << c.base;
    EXPECT_EQ((size_t)(end - c.text), c.used) << U8(c.text) << " base " << c.base;
  }
  // Cleared first, because the check below must see an ERANGE set by this call and not one left
  // from earlier. The null end pointer is allowed.
  errno = 0;
  wcstol(u"99999999999", nullptr, 10);
  EXPECT_EQ(errno, ERANGE);
}

TEST(Numbers, Wcstoul) {
  WCHAR* end = nullptr;
  EXPECT_EQ(wcstoul(u"4294967295", &end, 10), 4294967295u);
  EXPECT_EQ(*end, 0);
  // One above the 32-bit maximum sticks at that maximum. The -1 in the next line arrives at the
  // same value by wrapping, 2^32 - 1.
  EXPECT_EQ(wcstoul(u"4294967296", nullptr, 10), 4294967295u);
  EXPECT_EQ(wcstoul(u"-1", nullptr, 10), 4294967295u);  // the CRT negates
  EXPECT_EQ(wcstoul(u"0xFFFFFFFF", nullptr, 0), 4294967295u);
  EXPECT_EQ(wcstoul(u"FF", nullptr, 16), 255u);
}

TEST(Scan, IntegersAndFields) {
  int a = -1, b = -1;
  EXPECT_EQ(swscanf(u"123", u"%d", &a), 1);
  EXPECT_EQ(a, 123);
  EXPECT_EQ(swscanf(u"  -45 trailing", u"%d", &a), 1);
  EXPECT_EQ(a, -45);
  // A known value, to show that a failed match leaves its target unchanged.
  a = 7;
  EXPECT_EQ(swscanf(u"abc", u"%d", &a), 0);
  EXPECT_EQ(a, 7);
  // Input that ends before the first conversion gives -1, while input that does not match gives 0.
  // Callers can tell the two apart.
  EXPECT_EQ(swscanf(u"", u"%d", &a), -1);
  EXPECT_EQ(swscanf(u"   ", u"%d", &a), -1);
  EXPECT_EQ(swscanf(u"10,20", u"%d,%d", &a, &b), 2);
  EXPECT_EQ(b, 20);
  // The comma in the format does not match the semicolon, so scanning stops there and the one
  // field already stored is counted.
  EXPECT_EQ(swscanf(u"10;20", u"%d,%d", &a, &b), 1);
  EXPECT_EQ(swscanf(u"12345", u"%2d%d", &a, &b), 2);
  EXPECT_EQ(a, 12);
  EXPECT_EQ(b, 345);
  unsigned x = 0;
  EXPECT_EQ(swscanf(u"ff", u"%x", &x), 1);
  EXPECT_EQ(x, 255u);
  // The star reads the 5 and throws it away: it takes no pointer and is not counted in the result.
  EXPECT_EQ(swscanf(u"5 6", u"%*d %d", &a), 1);
  EXPECT_EQ(a, 6);
  long long big = 0;
  EXPECT_EQ(swscanf(u"9000000000", u"%I64d", &big), 1);
  EXPECT_EQ(big, 9000000000LL);
}

TEST(Scan, FloatsAndText) {
  float f = 0;
  double d = 0;
  // Scanning needs the exact pointer type, %f for a float and %lf for a double, unlike printing,
  // where a float argument arrives as a double.
  EXPECT_EQ(swscanf(u"21.5", u"%f", &f), 1);
  EXPECT_FLOAT_EQ(f, 21.5f);
  EXPECT_EQ(swscanf(u"-3e2x", u"%lf", &d), 1);
  EXPECT_DOUBLE_EQ(d, -300.0);
  EXPECT_EQ(swscanf(u"1e", u"%lf", &d), 1);  // an exponent with no digit is not part of it
  EXPECT_DOUBLE_EQ(d, 1.0);
  EXPECT_EQ(swscanf(u".", u"%f", &f), 0);
  WCHAR word[8];
  WCHAR c[2] = {0, 0};
  // %7s leaves the eighth unit of word for the NUL. It stops at the space, and %c, which skips no
  // white space, then takes that space.
  EXPECT_EQ(swscanf(u"  hello world", u"%7s%c", word, c), 2);
  EXPECT_EQ(std::u16string(word), u"hello");
  EXPECT_EQ(c[0], u' ');
  EXPECT_EQ(swscanf(u"abcdefghij", u"%3s", word), 1);
  EXPECT_EQ(std::u16string(word), u"abc");
  int n = -1;
  // When scanning, %n does store: the units consumed so far, here "12" and the space, so 3
  // replaces the 12 just read into n. It does not add to the returned count.
  EXPECT_EQ(swscanf(u"12 ab", u"%d %n", &n, &n), 1);
  EXPECT_EQ(n, 3);
}

TEST(Utf, RoundTripIncludingOutsideBmp) {
  const std::u16string texts[] = {
      u"",
      u"plain ASCII",
      u"Caf\u00E9 \u00DF \u20AC \uFFFD",
      u"\U0001F600 smile \U00010000 \U0010FFFF",
      u"\\Program Files\\Tovi\\tovi.exe",
  };
  // Converts each text to UTF-8 and back. Only well-formed UTF-16 can survive this, since unpaired
  // surrogates are replaced on the way.
  for (const auto& t : texts) EXPECT_EQ(Utf8ToUtf16(Utf16ToUtf8(t)), t) << U8(t);
  EXPECT_EQ(Utf16ToUtf8(u"\U0001F600"), "\xF0\x9F\x98\x80");
  EXPECT_EQ(Utf16ToUtf8(u"\u00E9"), "\xC3\xA9");
  EXPECT_EQ(Utf8ToUtf16("\xE2\x82\xAC"), u"\u20AC");
  EXPECT_EQ(Utf16ToUtf8((const WCHAR*)nullptr), "");
  EXPECT_EQ(Utf8ToUtf16((const char*)nullptr), u"");
}

TEST(Utf, InvalidSequencesBecomeReplacement) {
  // The number of replacements follows one rule: a valid start that is cut short becomes a single
  // U+FFFD, so E2 82 gives one, but a byte that can't continue the sequence is judged afresh.
  // After E0 the byte 80 is not allowed, so E0 80 AF gives three. The ASCII letter after a cut
  // sequence is kept.
  struct Case {
    const char* name;
    std::string in;
    std::u16string want;
  } cases[] = {
      {"lone continuation", "a\x80z", u"a\uFFFDz"},
      {"bad lead", "\xFFz", u"\uFFFDz"},
      {"overlong slash", "\xC0\xAF", u"\uFFFD\uFFFD"},
      {"overlong three byte", "\xE0\x80\xAF", u"\uFFFD\uFFFD\uFFFD"},
      {"encoded surrogate", "\xED\xA0\x80", u"\uFFFD\uFFFD\uFFFD"},
      {"above U+10FFFF", "\xF4\x90\x80\x80", u"\uFFFD\uFFFD\uFFFD\uFFFD"},
      {"cut at end", "ab\xE2\x82", u"ab\uFFFD"},
      {"cut before ASCII", "\xF0\x9F\x98z", u"\uFFFDz"},
  };
  for (const auto& c : cases) EXPECT_EQ(U8(Utf8ToUtf16(c.in)), U8(c.want)) << c.name;
  // Unpaired surrogates in UTF-16 also become U+FFFD.
  const WCHAR loneHigh[] = {u'a', 0xD83D, u'b', 0};
  const WCHAR loneLow[] = {0xDE00, 0};
  const WCHAR highAtEnd[] = {0xD83D, 0};
  // The literal is split because b is a hex digit and would otherwise be read as part of the \xBD
  // escape.
  EXPECT_EQ(Utf16ToUtf8(loneHigh), "a\xEF\xBF\xBD" "b");
  EXPECT_EQ(Utf16ToUtf8(loneLow), "\xEF\xBF\xBD");
  EXPECT_EQ(Utf16ToUtf8(highAtEnd), "\xEF\xBF\xBD");
}

}  // namespace
