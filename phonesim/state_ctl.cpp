// `phonesim ctl state NAME VALUE` and `ctl state list`: the phone's state values under
// names a person can remember (state_values.cpp), written through the registry as any
// program of the device writes them, so their watchers hear of each change. Runs in the
// ctl process.
//
//   state list                -> "NAME<TAB>ROOT\KEY<TAB>VALUE<TAB>DATA" a line per name ("-": absent)
//   state sms 3 | signal 80 | operator "Kelo Mobile" | bluetooth on | stylus out
//   state alarm 2024-05-01T07:30 | alarm none | ringer vibrate | reminder NAME | reminder none
//   state mail ACCOUNT 4
#include <strings.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "server.h"
#include "state_values.h"

namespace sim {

namespace {

// Maps names to registry values through the table kStateNames, whose entries carry a root, a key,
// a value name and a kind. RunState finds the entry by name and Set parses the argument as its
// kind asks, then writes it; List goes the other way, reading the entries with Read and turning
// the bytes into words with Describe. The two must agree on the format of a kind, or a value that
// was set would not list as it was typed. Parse errors end in Usage and exit code 2, registry
// errors in code 1.
const char* const kRingerWords[] = {"ring", "vibrate", "silent"};

// A value as the registry holds it, not yet checked against a kind. A missing key and a missing
// value both leave present false.
struct Raw {
  bool present = false;
  DWORD type = REG_NONE;
  std::vector<BYTE> data;
};

Raw Read(HKEY root, const std::u16string& key, const WCHAR* value) {
  Raw r;
  HKEY k = nullptr;
  if (RegOpenKeyExW(root, key.c_str(), 0, KEY_READ, &k) != ERROR_SUCCESS) return r;
  DWORD size = 0;
  // The first query has no buffer and just asks for the size.
  if (RegQueryValueExW(k, value, nullptr, &r.type, nullptr, &size) == ERROR_SUCCESS) {
    r.data.resize(size);
    r.present = RegQueryValueExW(k, value, nullptr, &r.type, r.data.data(), &size) == ERROR_SUCCESS;
    // The value may have changed between the two queries: a shorter one is cut to its real size
    // here, and one that no longer fits makes the second query fail, so it counts as absent.
    r.data.resize(size);
  }
  RegCloseKey(k);
  return r;
}

// Leaves v alone on failure, so callers set their default first.
bool DwordOf(const Raw& r, DWORD& v) {
  if (!r.present || r.type != REG_DWORD || r.data.size() != 4) return false;
  memcpy(&v, r.data.data(), 4);
  return true;
}

// Reads little-endian pairs up to the first null: 41 00 42 00 00 00 gives "AB". Data without a
// terminator ends at its last whole pair.
std::string TextOf(const Raw& r) {
  std::u16string s;
  for (size_t i = 0; i + 1 < r.data.size(); i += 2) {
    char16_t c = (char16_t)(r.data[i] | (r.data[i + 1] << 8));
    if (!c) break;
    s += c;
  }
  return Utf16ToUtf8(s);
}

// Creates the key when it is missing, so a state can be set before anything else has made its key.
// Returns the registry's error, 0 for success.
LONG Write(HKEY root, const std::u16string& key, const WCHAR* value, DWORD type, const void* data, size_t size) {
  HKEY k = nullptr;
  LONG err =
      RegCreateKeyExW(root, key.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS, nullptr, &k, nullptr);
  if (err) return err;
  err = RegSetValueExW(k, value, 0, type, (const BYTE*)data, (DWORD)size);
  RegCloseKey(k);
  return err;
}

LONG WriteDword(HKEY root, const std::u16string& key, const WCHAR* value, DWORD v) {
  return Write(root, key, value, REG_DWORD, &v, 4);
}

LONG WriteText(HKEY root, const std::u16string& key, const WCHAR* value, const std::string& text) {
  std::u16string t = Utf8ToUtf16(text);
  // The size is in bytes and includes the terminating null: "Kelo" is stored as 10 bytes.
  return Write(root, key, value, REG_SZ, t.c_str(), (t.size() + 1) * sizeof(WCHAR));
}

// A key or value that is already missing counts as success, so clearing twice is no error.
LONG DeleteValue(HKEY root, const std::u16string& key, const WCHAR* value) {
  HKEY k = nullptr;
  LONG err = RegOpenKeyExW(root, key.c_str(), 0, KEY_ALL_ACCESS, &k);
  if (err) return err == ERROR_FILE_NOT_FOUND ? ERROR_SUCCESS : err;
  err = RegDeleteValueW(k, value);
  RegCloseKey(k);
  return err == ERROR_FILE_NOT_FOUND ? ERROR_SUCCESS : err;
}

// Base 0 takes hex and octal too: "0x10" is 16 and "010" is 8. A limit of 0 means no limit but the
// 32 bits of a DWORD. v is written only on success.
bool ParseNumber(const char* text, DWORD limit, DWORD& v) {
  // strtoll reports overflow through errno but does not clear it on success, so an old error would
  // reject a good number.
  errno = 0;
  char* end = nullptr;
  long long n = strtoll(text, &end, 0);
  if (!*text || *end || errno || n < 0 || n > 0xFFFFFFFFLL || (limit && n > limit)) return false;
  v = (DWORD)n;
  return true;
}

// 0 or 1 from the entry's two words.
int OnOff(const StateName& s, const char* text) {
  if (strcasecmp(text, s.on) == 0) return 1;
  if (strcasecmp(text, s.off) == 0) return 0;
  return -1;
}

// Takes the digits as they are, with no time zone conversion, and Describe prints them back the
// same way.
bool ParseLocalTime(const char* text, FILETIME& ft) {
  SYSTEMTIME st = {};
  int y, mo, d, h, mi, sec = 0;
  char tail = 0;
  // The count tells the forms apart: 5 without seconds, where sec stays 0, and 6 with them. The
  // last %c makes it 7 when text follows the seconds, which is refused.
  int n = sscanf(text, "%d-%d-%dT%d:%d:%d%c", &y, &mo, &d, &h, &mi, &sec, &tail);
  if (n != 5 && n != 6) return false;
  // Checked while still int, before the casts to WORD could wrap a negative number into range. Day
  // 31 passes for any month here; the conversion below has the last word.
  if (mo < 1 || mo > 12 || d < 1 || d > 31 || h < 0 || h > 23 || mi < 0 || mi > 59 || sec < 0 || sec > 59) return false;
  st.wYear = (WORD)y, st.wMonth = (WORD)mo, st.wDay = (WORD)d;
  st.wHour = (WORD)h, st.wMinute = (WORD)mi, st.wSecond = (WORD)sec;
  return SystemTimeToFileTime(&st, &ft) != 0;
}

std::string Key(const StateName& s, const std::u16string& key) {
  return std::string(RootName(s.root)) + "\\" + Utf16ToUtf8(key);
}

// The value's data as `state NAME` takes it; "-" when absent, "?" and the raw type when
// the value is there but not of its kind.
std::string Describe(const StateName& s, const Raw& r) {
  if (!r.present) return "-";
  char buf[64];
  DWORD v = 0;
  switch (s.kind) {
    case StateKind::Count:
    case StateKind::Mail:
      // Data of the wrong type or size leaves the switch for the "?type" text at the end, as in
      // the other kinds.
      if (!DwordOf(r, v)) break;
      return std::to_string(v);
    case StateKind::Bit:
      if (!DwordOf(r, v)) break;
      return (v & s.bit) ? s.on : s.off;
    case StateKind::Flag:
      if (!DwordOf(r, v)) break;
      return v ? s.on : s.off;
    case StateKind::Ringer:
      if (!DwordOf(r, v)) break;
      // The stored number is the index into the words; one above 2 is printed as a number rather
      // than read past the array.
      return v < 3 ? kRingerWords[v] : std::to_string(v);
    case StateKind::Text:
    case StateKind::Reminder:
      if (r.type != REG_SZ) break;
      return TextOf(r);
    case StateKind::Time: {
      if (r.data.size() != 8) break;
      FILETIME ft;
      SYSTEMTIME st;
      memcpy(&ft, r.data.data(), 8);
      if (!FileTimeToSystemTime(&ft, &st)) break;
      snprintf(buf, sizeof buf, "%04u-%02u-%02uT%02u:%02u:%02u", st.wYear, st.wMonth, st.wDay, st.wHour, st.wMinute,
               st.wSecond);
      return buf;
    }
  }
  // A REG_SZ of 10 bytes under a number's name shows as "?type 1, 10 bytes".
  snprintf(buf, sizeof buf, "?type %u, %zu bytes", (unsigned)r.type, r.data.size());
  return buf;
}

// The mail accounts: the subkeys of the storages key.
std::vector<std::u16string> MailAccounts(const StateName& s) {
  std::vector<std::u16string> names;
  HKEY k = nullptr;
  // No storages key simply means no accounts.
  if (RegOpenKeyExW(s.root, s.key, 0, KEY_READ, &k) != ERROR_SUCCESS) return names;
  for (DWORD i = 0;; i++) {
    WCHAR name[REG_MAX_NAME + 1];
    // The call overwrites cch with the length of the name, so it must be set to the full buffer
    // again for the next one.
    DWORD cch = REG_MAX_NAME + 1;
    if (RegEnumKeyExW(k, i, name, &cch, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS) break;
    names.push_back(name);
  }
  RegCloseKey(k);
  return names;
}

std::u16string AccountKey(const StateName& s, const std::u16string& account) {
  return std::u16string(s.key) + u"\\" + account;
}

int List() {
  for (size_t i = 0; i < kStateNameCount; i++) {
    const StateName& s = kStateNames[i];
    if (s.kind == StateKind::Mail) {
      std::vector<std::u16string> accounts = MailAccounts(s);
      // Without accounts one line with the word ACCOUNT still shows where the value would be.
      if (accounts.empty())
        printf("%s\t%s\\ACCOUNT\t%s\t-\n", s.name, Key(s, s.key).c_str(), Utf16ToUtf8(s.value).c_str());
      for (const std::u16string& a : accounts) {
        std::u16string key = AccountKey(s, a);
        printf("%s %s\t%s\t%s\t%s\n", s.name, Utf16ToUtf8(a).c_str(), Key(s, key).c_str(), Utf16ToUtf8(s.value).c_str(),
               Describe(s, Read(s.root, key, s.value)).c_str());
      }
      continue;
    }
    printf("%s\t%s\t%s\t%s\n", s.name, Key(s, s.key).c_str(), Utf16ToUtf8(s.value).c_str(),
           Describe(s, Read(s.root, s.key, s.value)).c_str());
  }
  return 0;
}

// Every reminder subkey goes, and nothing is active.
LONG ClearReminders(const StateName& s) {
  HKEY k = nullptr;
  LONG err = RegCreateKeyExW(s.root, s.key, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &k, nullptr);
  if (err) return err;
  for (;;) {
    WCHAR name[REG_MAX_NAME + 1];
    DWORD cch = REG_MAX_NAME + 1;
    // Index 0 every time, because deleting a subkey moves the rest up; a growing index would skip
    // some.
    if (RegEnumKeyExW(k, 0, name, &cch, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS) break;
    // Must stop on a failed delete, or the same subkey would come up at index 0 forever.
    if ((err = RegDeleteKeyW(k, name)) != ERROR_SUCCESS) break;
  }
  RegCloseKey(k);
  // The active name becomes an empty text rather than a deleted value, and is left untouched if a
  // subkey could not be deleted.
  return err ? err : WriteText(s.root, s.key, s.value, "");
}

// A reminder that comes due: its subkey with its texts, then it is the active one.
LONG AddReminder(const StateName& s, const char* name) {
  std::u16string sub = std::u16string(s.key) + u"\\" + Utf8ToUtf16(name);
  // The name serves as the description as well. The first failing write skips the rest.
  LONG err = WriteText(s.root, sub, u"Description", name);
  if (!err) err = WriteText(s.root, sub, u"Time", "");
  if (!err) err = WriteText(s.root, sub, u"Location", "");
  // Written last, so a program woken by the active name finds the reminder's texts in place.
  return err ? err : WriteText(s.root, s.key, s.value, name);
}

int Usage(const StateName& s) {
  switch (s.kind) {
    case StateKind::Count:
      if (s.limit)
        fprintf(stderr, "state %s: a number from 0 to %u\n", s.name, (unsigned)s.limit);
      else
        fprintf(stderr, "state %s: a number\n", s.name);
      break;
    case StateKind::Bit:
    case StateKind::Flag: fprintf(stderr, "state %s: %s or %s\n", s.name, s.on, s.off); break;
    case StateKind::Text: fprintf(stderr, "state %s: a text\n", s.name); break;
    case StateKind::Time: fprintf(stderr, "state %s: YYYY-MM-DDTHH:MM[:SS] (local time) or none\n", s.name); break;
    case StateKind::Ringer: fprintf(stderr, "state %s: ring, vibrate or silent\n", s.name); break;
    case StateKind::Reminder: fprintf(stderr, "state %s: a reminder's name, or none\n", s.name); break;
    case StateKind::Mail: fprintf(stderr, "state %s: ACCOUNT COUNT\n", s.name); break;
  }
  return 2;
}

// Returns the exit code: 0 when written, 1 for a registry error, 2 for bad arguments.
int Set(const StateName& s, int argc, char** argv) {
  // argc counts the verb itself: "state sms 3" is 3, "state mail ACCOUNT 4" is 4.
  if (argc != (s.kind == StateKind::Mail ? 4 : 3)) return Usage(s);
  const char* arg = argv[2];
  DWORD v = 0;
  LONG err = ERROR_SUCCESS;
  switch (s.kind) {
    case StateKind::Count:
      if (!ParseNumber(arg, s.limit, v)) return Usage(s);
      err = WriteDword(s.root, s.key, s.value, v);
      break;
    case StateKind::Mail:
      // A backslash would name a deeper subkey and an empty account the storages key itself.
      if (!*arg || strchr(arg, '\\') || !ParseNumber(argv[3], 0, v)) return Usage(s);
      err = WriteDword(s.root, AccountKey(s, Utf8ToUtf16(arg)), s.value, v);
      break;
    case StateKind::Bit: {
      int on = OnOff(s, arg);
      if (on < 0) return Usage(s);
      // Stays 0 when the value is missing or no DWORD, so the write starts from no bits. The other
      // bits of the value are kept: with 0x05 stored and bit 0x02, on writes 0x07 and off writes
      // 0x05.
      DWORD bits = 0;
      DwordOf(Read(s.root, s.key, s.value), bits);
      err = WriteDword(s.root, s.key, s.value, on ? (bits | s.bit) : (bits & ~s.bit));
      break;
    }
    case StateKind::Flag: {
      int on = OnOff(s, arg);
      if (on < 0) return Usage(s);
      err = WriteDword(s.root, s.key, s.value, (DWORD)on);
      break;
    }
    case StateKind::Ringer: {
      int mode = -1;
      for (int i = 0; i < 3; i++)
        if (strcasecmp(arg, kRingerWords[i]) == 0) mode = i;
      if (mode < 0) return Usage(s);
      // The word's index is the stored value, so "vibrate" writes 1.
      err = WriteDword(s.root, s.key, s.value, (DWORD)mode);
      break;
    }
    case StateKind::Text: err = WriteText(s.root, s.key, s.value, arg); break;
    case StateKind::Time: {
      FILETIME ft;
      // Absence is how "no time" is stored; the list then shows "-".
      if (strcasecmp(arg, "none") == 0) {
        err = DeleteValue(s.root, s.key, s.value);
      } else if (ParseLocalTime(arg, ft)) {
        // The raw 8 bytes of the FILETIME, the size Describe checks for.
        err = Write(s.root, s.key, s.value, REG_BINARY, &ft, sizeof ft);
      } else {
        return Usage(s);
      }
      break;
    }
    case StateKind::Reminder:
      // The name becomes a subkey, so the rule for mail accounts holds here too.
      if (!*arg || strchr(arg, '\\')) return Usage(s);
      // "none" in any case clears the reminders, so no reminder can be added under that name.
      err = strcasecmp(arg, "none") == 0 ? ClearReminders(s) : AddReminder(s, arg);
      break;
  }
  if (err) {
    fprintf(stderr, "state %s: registry error %ld\n", s.name, (long)err);
    return 1;
  }
  return 0;
}

int RunState(int argc, char** argv) {
  // Taken only without further arguments; with more, "list" is looked up as a state name.
  if (argc == 2 && strcmp(argv[1], "list") == 0) return List();
  if (argc >= 3) {
    for (size_t i = 0; i < kStateNameCount; i++)
      if (strcasecmp(argv[1], kStateNames[i].name) == 0) return Set(kStateNames[i], argc, argv);
    fprintf(stderr, "state: %s: no such state (see `state list`)\n", argv[1]);
    return 2;
  }
  fprintf(stderr, "usage: state NAME VALUE | state mail ACCOUNT COUNT | state list\n");
  return 2;
}

CtlCommand stateVerb("state", "state NAME VALUE | state mail ACCOUNT COUNT | state list", RunState);

}  // namespace

}  // namespace sim
