// `phonesim ctl state`: the phone's states as the device holds them from its start, what
// each kind of name writes, what `state list` shows, and the words it refuses.
#include <gtest/gtest.h>

#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "ce.h"
#include "device_fixture.h"
#include "tovi_protocol.h"

namespace {

using testsupport::DeviceTest;

// Drives the command line and checks it from two sides: Dword reads the registry as a program on
// the phone would, and List reads what the command itself prints. A state written to the wrong key
// could still look right in the list, so the tests use both.
class StateCtlTest : public DeviceTest {
 protected:
  // Returns the exit status only: the tests expect 0 for an accepted word and 2 for a refused one.
  int State(const std::vector<std::string>& args) {
    std::vector<std::string> all = {"state"};
    all.insert(all.end(), args.begin(), args.end());
    return dev().Ctl(all).status;
  }
  // `state list` as NAME -> {KEY, VALUE, DATA}.
  std::map<std::string, std::vector<std::string>> List() {
    std::map<std::string, std::vector<std::string>> rows;
    std::istringstream in(dev().Ctl({"state", "list"}).out);
    std::string line;
    while (std::getline(in, line)) {
      std::vector<std::string> f;
      std::istringstream fields(line);
      std::string x;
      while (std::getline(fields, x, '\t')) f.push_back(x);
      // getline gives no last field when the line ends in a tab. "reminder", key, value name and a
      // closing tab would yield three fields, so the empty fourth is added by hand.
      if (!line.empty() && line.back() == '\t') f.push_back("");  // an empty text
      EXPECT_EQ(f.size(), 4u) << line;
      // A row of another length has already failed the check above; leaving it out keeps f[3]
      // within bounds.
      if (f.size() == 4) rows[f[0]] = {f[1], f[2], f[3]};
    }
    return rows;
  }
  static DWORD Dword(HKEY root, const WCHAR* key, const WCHAR* value) {
    // Starts at a number no test expects, so a read that leaves it untouched cannot pass for a
    // real value. The check below is an EXPECT because gtest's ASSERT macros cannot be used in a
    // function that returns a value.
    DWORD v = 0xDEAD;
    EXPECT_EQ(RegistryGetDWORD(root, key, value, &v), S_OK) << Utf16ToUtf8(key) << " " << Utf16ToUtf8(value);
    return v;
  }
};

TEST_F(StateCtlTest, AFreshPhoneHasItsStatesAndTheirKeys) {
  // A state missing from the list gives an empty row, and at() then throws, so the test fails
  // instead of reading past the end.
  auto rows = List();
  // Nothing unread, radios off, nothing connected; no operator and no alarm yet.
  for (const char* name : {"sms", "mms", "voicemail", "email", "missed-calls", "tasks", "wlm", "connections"})
    EXPECT_EQ(rows[name].at(2), "0") << name;
  EXPECT_EQ(rows["bluetooth"].at(2), "off");
  EXPECT_EQ(rows["wifi"].at(2), "off");
  EXPECT_EQ(rows["ringer"].at(2), "ring");
  // "-" stands for no value at all; a value that holds an empty text is listed as empty instead.
  EXPECT_EQ(rows["operator"].at(2), "-");
  EXPECT_EQ(rows["alarm"].at(2), "-");
  EXPECT_EQ(rows["stylus"].at(2), "-");  // this phone does not sense its stylus
  EXPECT_EQ(rows["sms"].at(0), "HKCU\\System\\State\\Messages\\SMS\\Unread");
  EXPECT_EQ(rows["sms"].at(1), "Count");
  // The keys a watcher needs exist even without values.
  for (const WCHAR* key : {RegKey::StateAlarms, RegKey::StateReminders, RegKey::StateAppointments,
                           RegKey::StateHomeScreenAppointment, RegKey::Owner}) {
    HKEY k = nullptr;
    EXPECT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, key, 0, KEY_READ, &k), ERROR_SUCCESS) << Utf16ToUtf8(key);
    if (k) RegCloseKey(k);
  }
  // A value already there is kept when the phone starts again on the same root.
  RegistrySetDWORD(HKEY_CURRENT_USER, RegKey::StateSmsUnread, StateValue::Count, 4);
  // The start writes its defaults again, and the 0 for unread messages must not replace the 4
  // stored above.
  ASSERT_EQ(dev().Phonesim({"stop"}).status, 0);
  ASSERT_EQ(dev().Phonesim({"start"}).status, 0);
  EXPECT_EQ(List()["sms"].at(2), "4");
}

TEST_F(StateCtlTest, EachKindWritesItsValue) {
  const HKEY LM = HKEY_LOCAL_MACHINE, CU = HKEY_CURRENT_USER;
  ASSERT_EQ(State({"sms", "12"}), 0);
  EXPECT_EQ(Dword(CU, RegKey::StateSmsUnread, StateValue::Count), 12u);
  ASSERT_EQ(State({"signal", "100"}), 0);
  EXPECT_EQ(Dword(LM, RegKey::StatePhone, StateValue::SignalStrengthRaw), 100u);
  // Bits keep the others.
  RegistrySetDWORD(LM, RegKey::StateHardware, StateValue::Bluetooth, 0x8);
  // From 0x8, "on" adds 0x1 and the hands-free state adds 0x10, giving 0x19; "off" then clears
  // only 0x1 and leaves 0x18. The 0x8 belongs to neither word and must survive all three. "ON"
  // shows that capitals are accepted.
  ASSERT_EQ(State({"bluetooth", "on"}), 0);
  ASSERT_EQ(State({"bt-handsfree", "ON"}), 0);
  EXPECT_EQ(Dword(LM, RegKey::StateHardware, StateValue::Bluetooth), 0x19u);
  ASSERT_EQ(State({"bluetooth", "off"}), 0);
  EXPECT_EQ(Dword(LM, RegKey::StateHardware, StateValue::Bluetooth), 0x18u);
  ASSERT_EQ(State({"flight", "on"}), 0);
  EXPECT_EQ(Dword(LM, RegKey::StatePhone, StateValue::PhoneStatus), 0x10u);
  ASSERT_EQ(State({"stylus", "out"}), 0);
  EXPECT_EQ(Dword(CU, RegKey::Keybd, StateValue::StylusOutStatus), 1u);
  ASSERT_EQ(State({"ringer", "silent"}), 0);
  EXPECT_EQ(Dword(CU, RegKey::ShellOverrides, StateValue::RingerMode), 2u);
  ASSERT_EQ(State({"operator", "Kelo Mobile"}), 0);
  WCHAR text[64] = {0};
  ASSERT_EQ(RegistryGetString(LM, RegKey::StatePhone, StateValue::CurrentOperatorName, text, 64), S_OK);
  EXPECT_EQ(std::u16string(text), u"Kelo Mobile");
  ASSERT_EQ(State({"mail", "Work", "6"}), 0);
  // The account name becomes the last part of the registry key.
  EXPECT_EQ(Dword(CU, u"Software\\WebIS\\Mail2\\Storages\\Work", StateValue::TotalUnreadMessages), 6u);

  // The next alarm: an 8-byte FILETIME of the local time, and gone again with none.
  ASSERT_EQ(State({"alarm", "2030-01-02T07:30"}), 0);
  HKEY k = nullptr;
  ASSERT_EQ(RegOpenKeyExW(CU, RegKey::StateAlarms, 0, KEY_READ, &k), ERROR_SUCCESS);
  FILETIME ft = {};
  DWORD type = 0, size = sizeof ft;
  EXPECT_EQ(RegQueryValueExW(k, StateValue::Next, nullptr, &type, (BYTE*)&ft, &size), ERROR_SUCCESS);
  EXPECT_EQ(type, (DWORD)REG_BINARY);
  EXPECT_EQ(size, 8u);
  // FileTimeToSystemTime converts no time zone, so getting 07:30 back shows that the stored bytes
  // hold the local time as typed.
  SYSTEMTIME st = {};
  ASSERT_TRUE(FileTimeToSystemTime(&ft, &st));
  EXPECT_EQ(st.wYear, 2030);
  EXPECT_EQ(st.wDay, 2);
  EXPECT_EQ(st.wHour, 7);
  EXPECT_EQ(st.wMinute, 30);
  ASSERT_EQ(State({"alarm", "none"}), 0);
  // The call above wrote the returned length into `size`, so it is set again before reuse. The key
  // has stayed open throughout and must show the value gone.
  size = sizeof ft;
  EXPECT_EQ(RegQueryValueExW(k, StateValue::Next, nullptr, &type, (BYTE*)&ft, &size), ERROR_FILE_NOT_FOUND);
  RegCloseKey(k);

  // Reminders: a subkey each, the newest active; none takes them all away.
  ASSERT_EQ(State({"reminder", "Call Bo"}), 0);
  // The second reminder takes over the Active text, while the first keeps its own subkey, as the
  // read of "Call Bo" shows.
  ASSERT_EQ(State({"reminder", "Dentist"}), 0);
  ASSERT_EQ(RegistryGetString(CU, RegKey::StateReminders, StateValue::Active, text, 64), S_OK);
  EXPECT_EQ(std::u16string(text), u"Dentist");
  ASSERT_EQ(RegistryGetString(CU, u"System\\State\\Shell\\Reminders\\Call Bo", u"Description", text, 64), S_OK);
  EXPECT_EQ(std::u16string(text), u"Call Bo");
  ASSERT_EQ(State({"reminder", "none"}), 0);
  ASSERT_EQ(RegOpenKeyExW(CU, RegKey::StateReminders, 0, KEY_READ, &k), ERROR_SUCCESS);
  WCHAR name[64];
  DWORD cch = 64;
  // Nothing at index 0 means the key has no subkeys left.
  EXPECT_EQ(RegEnumKeyExW(k, 0, name, &cch, nullptr, nullptr, nullptr, nullptr), ERROR_NO_MORE_ITEMS);
  RegCloseKey(k);

  // The same writes seen through the list, where numbers turn back into words: the 0x18 left above
  // still holds the hands-free bit, so that state reads "on".
  auto rows = List();
  EXPECT_EQ(rows["sms"].at(2), "12");
  EXPECT_EQ(rows["bt-handsfree"].at(2), "on");
  EXPECT_EQ(rows["stylus"].at(2), "out");
  EXPECT_EQ(rows["ringer"].at(2), "silent");
  EXPECT_EQ(rows["operator"].at(2), "Kelo Mobile");
  EXPECT_EQ(rows["mail Work"].at(0), "HKCU\\Software\\WebIS\\Mail2\\Storages\\Work");
  EXPECT_EQ(rows["mail Work"].at(2), "6");
  // Empty rather than "-": after "none" the Active value is still there, with no text in it.
  EXPECT_EQ(rows["reminder"].at(2), "");
}

TEST_F(StateCtlTest, ListShowsAValueOfTheWrongKindAsSuch) {
  ASSERT_EQ(dev().Ctl({"reg", "set", "HKCU\\System\\State\\Tasks", "Active", "sz", "3"}).status, 0);
  // Type 1 is REG_SZ, and "3" with its terminator takes two UTF-16 units, hence 4 bytes. The list
  // must report this instead of reading the text as a number.
  EXPECT_EQ(List()["tasks"].at(2), "?type 1, 4 bytes");
}

TEST_F(StateCtlTest, WordsItRefuses) {
  // Each entry breaks one rule: 101 is just past the 100 accepted above, "on" is no word for the
  // stylus, month 13 does not exist, an account needs its count, and a backslash in its name would
  // split the registry key.
  const std::vector<std::vector<std::string>> refused = {
      {"signal", "101"}, {"sms", "-1"},         {"sms", "three"},       {"bluetooth", "maybe"},
      {"stylus", "on"},  {"ringer", "loud"},    {"alarm", "tomorrow"},  {"alarm", "2030-13-01T07:00"},
      {"mail", "Work"},  {"mail", "a\\b", "1"}, {"no-such-state", "1"}, {"sms"},
  };
  // Status 2 is the refusal; a well-formed command that cannot be done now gives another status.
  for (const auto& args : refused) EXPECT_EQ(State(args), 2) << args[0] << " " << args.back();
  EXPECT_EQ(List()["sms"].at(2), "0");  // nothing was written
}

}  // namespace
