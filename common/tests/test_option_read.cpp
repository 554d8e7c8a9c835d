// The option readers the lock screen and the agent share, over the forms a value can be
// stored in: type, size and contents. Whatever a user or another program writes, a value
// gives its option, or leaves the default and says why; the phone's call count likewise.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ce.h"
#include "device_fixture.h"
#include "option_read.h"
#include "status_icons.h"
#include "tovi_protocol.h"

namespace {

// One way a value can lie in the registry. With present false nothing is stored, and type and
// bytes are ignored.
struct Form {
  const char* what;
  bool present;
  DWORD type;
  std::vector<BYTE> bytes;
};

// Keeps the suite's key open for the length of a test, so that the cases can rewrite a single
// value, Option, and read it back through the same handle.
class OptionReadTest : public testsupport::DeviceTest {
 protected:
  void SetUp() override {
    // The simulated phone has to be up before a key can be made in its registry; TearDown goes the
    // other way and closes the key first.
    DeviceTest::SetUp();
    ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, RegKey::Tovi, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key_, nullptr),
              ERROR_SUCCESS);
  }
  void TearDown() override {
    RegCloseKey(key_);
    DeviceTest::TearDown();
  }
  void Store(const Form& f) {
    // The value of the previous case goes first, so an absent form really finds nothing. The
    // result is not checked, because before the first case there is nothing to delete.
    RegDeleteValueW(key_, u"Option");
    if (!f.present) return;
    ASSERT_EQ(RegSetValueExW(key_, u"Option", 0, f.type, f.bytes.data(), (DWORD)f.bytes.size()), ERROR_SUCCESS);
  }
  HKEY key_ = nullptr;
};

// Little-endian, as a DWORD is stored: 0x100 becomes 00 01 00 00, and 300 becomes 2C 01 00 00.
std::vector<BYTE> Dword(DWORD v) { return {(BYTE)v, (BYTE)(v >> 8), (BYTE)(v >> 16), (BYTE)(v >> 24)}; }
// The ending zero is stored too, so "1" takes four bytes (31 00 00 00) and "300" takes eight.
std::vector<BYTE> Text(const std::u16string& s) {
  std::vector<BYTE> b;
  for (char16_t c : s + u'\0') {
    b.push_back((BYTE)c);
    b.push_back((BYTE)(c >> 8));
  }
  return b;
}

// The first stored byte is the option, whatever the type or length. That is why DWORD 0x100 reads
// as 0 and the text "1" as the character '1', not the number 1. A value with no bytes is Unusable,
// which differs from Missing, but both leave the default alone.
TEST_F(OptionReadTest, OneByteOptionsWhateverTheirStoredForm) {
  struct Case {
    Form form;
    OptionRead result;
    BYTE value;  // what the option holds afterwards; 0xAA is the caller's default
  } cases[] = {
      {{"absent", false, 0, {}}, OptionRead::Missing, 0xAA},
      {{"empty binary", true, REG_BINARY, {}}, OptionRead::Unusable, 0xAA},
      {{"one byte", true, REG_BINARY, {7}}, OptionRead::Read, 7},
      {{"one byte 0", true, REG_BINARY, {0}}, OptionRead::Read, 0},
      {{"longer binary", true, REG_BINARY, {5, 1, 2}}, OptionRead::Read, 5},
      {{"DWORD 1", true, REG_DWORD, Dword(1)}, OptionRead::Read, 1},
      {{"DWORD 0x100", true, REG_DWORD, Dword(0x100)}, OptionRead::Read, 0},
      {{"DWORD 0xFF", true, REG_DWORD, Dword(0xFF)}, OptionRead::Read, 0xFF},
      {{"text \"1\"", true, REG_SZ, Text(u"1")}, OptionRead::Read, '1'},
      {{"empty text", true, REG_SZ, {}}, OptionRead::Unusable, 0xAA},
  };
  for (const Case& c : cases) {
    Store(c.form);
    // Set again for each case, so a reader that leaves the variable untouched shows up as 0xAA and
    // not as the value of the case before.
    BYTE v = 0xAA;
    EXPECT_EQ(ReadOptionByte(key_, u"Option", &v), c.result) << c.form.what;
    EXPECT_EQ(v, c.value) << c.form.what;
  }
}

// Here the size decides: four bytes are read even when stored as binary, while one or eight are
// refused, not widened or cut. The text "300" has eight bytes with its ending zero.
TEST_F(OptionReadTest, FourByteOptionsNeedFourBytes) {
  struct Case {
    Form form;
    OptionRead result;
    DWORD value;  // 0xAAAAAAAA is the caller's default
  } cases[] = {
      {{"absent", false, 0, {}}, OptionRead::Missing, 0xAAAAAAAA},
      {{"DWORD 300", true, REG_DWORD, Dword(300)}, OptionRead::Read, 300},
      {{"DWORD 0xFFFFFFFF", true, REG_DWORD, Dword(0xFFFFFFFF)}, OptionRead::Read, 0xFFFFFFFF},
      {{"binary of four", true, REG_BINARY, Dword(5000)}, OptionRead::Read, 5000},
      {{"one byte", true, REG_BINARY, {60}}, OptionRead::Unusable, 0xAAAAAAAA},
      {{"empty", true, REG_BINARY, {}}, OptionRead::Unusable, 0xAAAAAAAA},
      {{"eight bytes", true, REG_BINARY, {1, 0, 0, 0, 0, 0, 0, 0}}, OptionRead::Unusable, 0xAAAAAAAA},
      {{"text \"300\"", true, REG_SZ, Text(u"300")}, OptionRead::Unusable, 0xAAAAAAAA},
  };
  for (const Case& c : cases) {
    Store(c.form);
    DWORD v = 0xAAAAAAAA;
    EXPECT_EQ(ReadOptionDword(key_, u"Option", &v), c.result) << c.form.what;
    EXPECT_EQ(v, c.value) << c.form.what;
  }
}

// Modes 0 to 2 pass unchanged and the larger ones tested become 2, the top of the range, so 0xFF
// does not fall back to 0.
TEST_F(OptionReadTest, DisplayModeStaysInItsRange) {
  for (int mode : {0, 1, 2}) EXPECT_EQ(ClampDisplayMode((BYTE)mode), mode);
  for (int mode : {3, 4, 0x7F, 0xFF}) EXPECT_EQ(ClampDisplayMode((BYTE)mode), 2) << mode;
}

// A phone keeps a handful of calls at most: garbage in its state store must not read as a
// call that never ends.
TEST_F(OptionReadTest, ActiveCallCountTakesOnlyASaneDword) {
  // Stricter than ReadOptionDword: the type counts as well. The text "1" and the binary of four
  // both hold four bytes and still give 0. The limit itself is accepted, and one more gives 0
  // instead of being cut down to the limit.
  struct Case {
    Form form;
    DWORD count;
  } cases[] = {
      {{"absent", false, 0, {}}, 0},
      {{"DWORD 1", true, REG_DWORD, Dword(1)}, 1},
      {{"DWORD 16", true, REG_DWORD, Dword(kMaxActiveCalls)}, kMaxActiveCalls},
      {{"DWORD 17", true, REG_DWORD, Dword(kMaxActiveCalls + 1)}, 0},
      {{"DWORD 0xFFFFFFFF", true, REG_DWORD, Dword(0xFFFFFFFF)}, 0},
      {{"text \"1\"", true, REG_SZ, Text(u"1")}, 0},
      {{"one-byte binary", true, REG_BINARY, {1}}, 0},
      {{"binary of four", true, REG_BINARY, Dword(1)}, 0},
  };
  // The call count lies under HKEY_LOCAL_MACHINE, not in the user key that the fixture holds open,
  // so this test opens and closes a key of its own.
  HKEY phone = nullptr;
  ASSERT_EQ(RegCreateKeyExW(HKEY_LOCAL_MACHINE, RegKey::StatePhone, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &phone,
                            nullptr),
            ERROR_SUCCESS);
  for (const Case& c : cases) {
    RegDeleteValueW(phone, StateValue::ActiveCallCount);
    if (c.form.present)
      RegSetValueExW(phone, StateValue::ActiveCallCount, 0, c.form.type, c.form.bytes.data(),
                     (DWORD)c.form.bytes.size());
    EXPECT_EQ(ReadActiveCallCount(), c.count) << c.form.what;
  }
  RegCloseKey(phone);
}

}  // namespace
