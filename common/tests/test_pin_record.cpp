// The PIN record shared by the lock screen's and the settings program's pads.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "pin_record.h"

namespace {

// The PIN functions take the digits as characters, '0' to '9', not as the numbers 0 to 9. The
// pointer refers to the caller's text and is valid no longer than that.
const BYTE* Digits(const char* s) { return reinterpret_cast<const BYTE*>(s); }

// Builds a record as it might be found in storage. The size is passed in, because the data may
// contain zero bytes; it must not exceed the room in bytes.
PinRecord Raw(const void* data, DWORD size) {
  PinRecord r{};
  memcpy(r.bytes, data, size);
  r.size = size;
  return r;
}

PinRecord Salted(const char* pin) {
  PinRecord r{};
  // An ASSERT cannot be used in a function that returns a value, so a failure is noted here and
  // the test goes on.
  EXPECT_TRUE(MakePinRecord(Digits(pin), &r));
  return r;
}

// The string is built with its length, since a zero byte in the salt or digest would otherwise end
// the search early.
bool Contains(const PinRecord& r, const char* text) {
  std::string bytes(reinterpret_cast<const char*>(r.bytes), r.size);
  return bytes.find(text) != std::string::npos;
}

TEST(PinRecord, SaltedRecordAcceptsItsPinOnly) {
  PinRecord r = Salted("1234");
  EXPECT_EQ(r.size, (DWORD)PIN_RECORD_SIZE);
  EXPECT_EQ(r.bytes[0], PIN_RECORD_VERSION);
  EXPECT_EQ(ClassifyPinRecord(r), PinRecordSalted);
  EXPECT_TRUE(PinRecordHoldsPin(r));
  EXPECT_FALSE(Contains(r, "1234"));

  // The wrong entries include a changed first or last digit, the right digits in another order,
  // and entries whose last byte is no digit.
  struct Case {
    const char* entry;
    bool match;
  } cases[] = {
      {"1234", true},  {"1235", false}, {"4321", false}, {"0234", false}, {"1243", false},
      {"0000", false}, {"123\x77", false}, {"123\x78", false},
  };
  for (const Case& c : cases) EXPECT_EQ(PinMatchesRecord(Digits(c.entry), r), c.match) << c.entry;
  const BYTE empty[4] = {0, 0, 0, 0};
  EXPECT_FALSE(PinMatchesRecord(empty, r));
}

// A record is one version byte, then the salt, then the digest. The comparisons start at byte 1,
// because the version is the same in both. Equal PINs therefore cannot be recognised by comparing
// stored records.
TEST(PinRecord, TwoRecordsOfOnePinDifferInSaltAndDigest) {
  PinRecord a = Salted("0000");
  PinRecord b = Salted("0000");
  ASSERT_EQ(a.size, b.size);
  EXPECT_NE(memcmp(a.bytes + 1, b.bytes + 1, PIN_SALT_SIZE), 0);
  EXPECT_NE(memcmp(a.bytes + 1 + PIN_SALT_SIZE, b.bytes + 1 + PIN_SALT_SIZE, PIN_DIGEST_SIZE), 0);
  EXPECT_TRUE(PinMatchesRecord(Digits("0000"), a));
  EXPECT_TRUE(PinMatchesRecord(Digits("0000"), b));
}

TEST(PinRecord, ChangedSaltOrDigestNoLongerMatches) {
  PinRecord r = Salted("5678");
  PinRecord salt = r;
  // Byte 1 is the first of the salt, and PIN_RECORD_SIZE - 1 is the last of the digest. Flipping
  // one bit is certain to change the byte, which writing a fixed value would not be.
  salt.bytes[1] ^= 1;
  PinRecord digest = r;
  digest.bytes[PIN_RECORD_SIZE - 1] ^= 0x80;
  EXPECT_FALSE(PinMatchesRecord(Digits("5678"), salt));
  EXPECT_FALSE(PinMatchesRecord(Digits("5678"), digest));
}

// The old form is the four digit characters themselves, with no version byte.
TEST(PinRecord, LegacyFourDigitsAreComparedDigitByDigit) {
  PinRecord r = Raw("2580", 4);
  EXPECT_EQ(ClassifyPinRecord(r), PinRecordLegacy);
  EXPECT_TRUE(PinRecordHoldsPin(r));
  EXPECT_TRUE(PinMatchesRecord(Digits("2580"), r));
  EXPECT_FALSE(PinMatchesRecord(Digits("2581"), r));
  EXPECT_FALSE(PinMatchesRecord(Digits("0852"), r));
}

TEST(PinRecord, FourZeroBytesMeanNoPin) {
  PinRecord r;
  // Filled with other bytes first, so the zeros and the size found below must come from
  // ClearPinRecord.
  memset(&r, 0xAB, sizeof r);
  ClearPinRecord(&r);
  EXPECT_EQ(r.size, 4u);
  EXPECT_EQ(memcmp(r.bytes, "\0\0\0\0", 4), 0);
  EXPECT_EQ(ClassifyPinRecord(r), PinRecordNone);
  EXPECT_FALSE(PinRecordHoldsPin(r));
  const BYTE zeros[4] = {0, 0, 0, 0};
  EXPECT_FALSE(PinMatchesRecord(zeros, r));
  // The PIN "0000" is four '0' characters, not four zero bytes, and neither entry opens a record
  // without a PIN.
  EXPECT_FALSE(PinMatchesRecord(Digits("0000"), r));
}

TEST(PinRecord, MalformedValuesHoldNoPin) {
  PinRecord good = Salted("1111");
  PinRecord unknownVersion = good;
  unknownVersion.bytes[0] = PIN_RECORD_VERSION + 1;
  PinRecord shortRecord = good;
  shortRecord.size = PIN_RECORD_SIZE - 1;
  // In "12\0" "4" the literal is split so that the 4 is not read as part of the octal escape.
  struct Case {
    const char* what;
    PinRecord record;
  } cases[] = {
      {"three digits", Raw("123", 3)},
      {"a letter among four bytes", Raw("123a", 4)},
      {"five digits", Raw("12345", 5)},
      {"a zero among digits", Raw("12\0" "4", 4)},
      {"empty", Raw("", 0)},
      {"unknown version", unknownVersion},
      {"record one byte short", shortRecord},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ClassifyPinRecord(c.record), PinRecordInvalid) << c.what;
    EXPECT_FALSE(PinRecordHoldsPin(c.record)) << c.what;
    EXPECT_FALSE(PinMatchesRecord(Digits("1234"), c.record)) << c.what;
    // 1111 is the PIN the last two records were made from: their digest still belongs to it, but a
    // wrong version or size refuses the record before that can count.
    EXPECT_FALSE(PinMatchesRecord(Digits("1111"), c.record)) << c.what;
  }
}

TEST(PinRecord, MakeRefusesAnythingButFourDigits) {
  // The split after \x77 keeps the digits that follow out of the hex escape.
  const char* bad[] = {"12a4", "12 4", "\x77" "123"};
  for (const char* digits : bad) {
    // Starts from a record that holds a PIN, to show that a refusal clears it and does not leave
    // the old PIN in force.
    PinRecord r = Raw("9999", 4);
    EXPECT_FALSE(MakePinRecord(Digits(digits), &r)) << digits;
    EXPECT_EQ(ClassifyPinRecord(r), PinRecordNone) << digits;
  }
}

TEST(PinRecord, LegacyValueIsUpgradedToASaltedRecordOfTheSamePin) {
  PinRecord r = Raw("4096", 4);
  ASSERT_TRUE(UpgradeLegacyPinRecord(&r));
  EXPECT_EQ(ClassifyPinRecord(r), PinRecordSalted);
  EXPECT_FALSE(Contains(r, "4096"));
  EXPECT_TRUE(PinMatchesRecord(Digits("4096"), r));
  EXPECT_FALSE(PinMatchesRecord(Digits("4097"), r));

  PinRecord salted = r;
  // A second upgrade returns false and keeps the bytes, salt included, so it can be called on a
  // record of either form.
  EXPECT_FALSE(UpgradeLegacyPinRecord(&r));
  EXPECT_EQ(memcmp(r.bytes, salted.bytes, PIN_RECORD_SIZE), 0);
  PinRecord none;
  ClearPinRecord(&none);
  // A record without a PIN stays that way; upgrading it must not produce a salted one.
  EXPECT_FALSE(UpgradeLegacyPinRecord(&none));
  EXPECT_EQ(ClassifyPinRecord(none), PinRecordNone);
}

}  // namespace
