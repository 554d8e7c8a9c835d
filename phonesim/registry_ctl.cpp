// `phonesim ctl reg get|set|del|list`: the registry from a shell, through the same API
// the programs use (this runs in the ctl process, a client of the daemon). Fields are
// separated by tabs, as in the other verbs.
//
//   reg get KEY VALUE        -> "TYPE<TAB>DATA": dword 5 | sz TEXT | binary 01ff | multi_sz A<TAB>B | N HEX (other types by number)
//   reg set KEY VALUE dword|sz|binary DATA   (dword: decimal, 0x hex or negative; binary: hex digits)
//   reg del KEY [VALUE]      (without VALUE: the key and everything below it)
//   reg list KEY             -> "key<TAB>NAME" a line per subkey, then "value<TAB>NAME<TAB>TYPE<TAB>DATA"
//
// KEY is ROOT\path with ROOT one of HKCU HKLM HKCR HKU or their long names. An empty
// VALUE ("") is the key's default value (an empty NAME field in a listing).
#include <strings.h>

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "ce.h"
#include "server.h"

namespace {

// Pairs the two accepted spellings of a root with its predefined handle. ParseKey is the reader of
// this table, so another root needs just a new row in kRoots, plus its name in the error text
// there.
struct RootName {
  const char* shortName;
  const char* longName;
  HKEY key;
};

const RootName kRoots[] = {
    {"HKCU", "HKEY_CURRENT_USER", HKEY_CURRENT_USER},
    {"HKLM", "HKEY_LOCAL_MACHINE", HKEY_LOCAL_MACHINE},
    {"HKCR", "HKEY_CLASSES_ROOT", HKEY_CLASSES_ROOT},
    {"HKU", "HKEY_USERS", HKEY_USERS},
};

// Splits at the first backslash: "HKLM\System\State" gives HKEY_LOCAL_MACHINE and "System\State",
// while a bare "HKLM" gives an empty path, meaning the root itself. Root names match without case.
// On failure the message is already printed and root and path are untouched, so callers just
// return 2.
bool ParseKey(const std::string& text, HKEY& root, std::u16string& path) {
  size_t cut = text.find('\\');
  std::string head = text.substr(0, cut);
  for (const auto& r : kRoots) {
    if (strcasecmp(head.c_str(), r.shortName) == 0 || strcasecmp(head.c_str(), r.longName) == 0) {
      root = r.key;
      path = cut == std::string::npos ? std::u16string() : Utf8ToUtf16(text.substr(cut + 1));
      return true;
    }
  }
  fprintf(stderr, "reg: %s: the key must start with HKCU, HKLM, HKCR or HKU\n", text.c_str());
  return false;
}

std::string Hex(const std::vector<BYTE>& data) {
  static const char kDigits[] = "0123456789abcdef";
  std::string s;
  for (BYTE b : data) {
    s += kDigits[b >> 4];
    s += kDigits[b & 15];
  }
  return s;
}

// The inverse of Hex: "01ff" becomes the bytes 1 and 255, and an empty string is valid and gives
// no bytes. An odd digit count is refused at once; a bad digit later on leaves the earlier bytes
// in out, so out counts only when the result is true.
bool ParseHex(const char* text, std::vector<BYTE>& out) {
  out.clear();
  size_t n = strlen(text);
  if (n % 2) return false;
  for (size_t i = 0; i < n; i += 2) {
    char pair[3] = {text[i], text[i + 1], 0};
    char* end = nullptr;
    // strtoul alone would also take a sign or a leading space, such as "+f", so both characters
    // are checked first. The cast keeps bytes above 127 from reaching isxdigit as negative
    // numbers.
    if (!isxdigit((unsigned char)pair[0]) || !isxdigit((unsigned char)pair[1])) return false;
    out.push_back((BYTE)strtoul(pair, &end, 16));
  }
  return true;
}

// Reads little-endian UTF-16 from byte offset from until a NUL or the end of the data, so a
// missing terminator is tolerated and an odd last byte is ignored. next receives the offset after
// the NUL: for 41 00 00 00 42 00 the text is "A" and next is 4, where the following string starts.
std::u16string TextOf(const std::vector<BYTE>& data, size_t from, size_t* next) {
  std::u16string s;
  size_t i = from;
  for (; i + 1 < data.size(); i += 2) {
    char16_t c = (char16_t)(data[i] | (data[i + 1] << 8));
    if (!c) {
      i += 2;
      break;
    }
    s += c;
  }
  if (next) *next = i;
  return s;
}

// Gives the "TYPE<TAB>DATA" text that get and list share. A dword whose data is not four bytes
// long leaves the switch and is printed by type number and hex, so malformed data is shown rather
// than misread.
std::string Describe(DWORD type, const std::vector<BYTE>& data) {
  char buf[64];
  switch (type) {
    case REG_DWORD:
      if (data.size() == 4) {
        DWORD v;
        memcpy(&v, data.data(), 4);
        snprintf(buf, sizeof buf, "dword\t%u", v);
        return buf;
      }
      break;
    case REG_SZ:
    case REG_EXPAND_SZ: return "sz\t" + Utf16ToUtf8(TextOf(data, 0, nullptr));
    case REG_MULTI_SZ: {
      std::string s = "multi_sz";
      size_t at = 0;
      while (at + 1 < data.size()) {
        std::u16string part = TextOf(data, at, &at);
        // An empty string ends the list, so A NUL B NUL NUL prints A and B and stops at the last
        // NUL. The loop condition also ends a list that lacks this final NUL.
        if (part.empty()) break;
        s += "\t" + Utf16ToUtf8(part);
      }
      return s;
    }
    case REG_BINARY: return "binary\t" + Hex(data);
    default: break;
  }
  snprintf(buf, sizeof buf, "%u\t", type);  // a type without a name: its number
  return buf + Hex(data);
}

// Returns 1, the exit status for a registry call that failed; mistakes in the arguments return 2
// instead, so a script can tell them apart.
int Failed(const char* what, const std::string& key, LONG err) {
  if (err == ERROR_FILE_NOT_FOUND)
    fprintf(stderr, "reg %s: %s: not found\n", what, key.c_str());
  else
    fprintf(stderr, "reg %s: %s: error %ld\n", what, key.c_str(), (long)err);
  return 1;
}

int Get(const std::string& keyText, const char* valueName) {
  HKEY root;
  std::u16string path;
  if (!ParseKey(keyText, root, path)) return 2;
  HKEY key;
  LONG err = RegOpenKeyExW(root, path.c_str(), 0, KEY_READ, &key);
  if (err) return Failed("get", keyText, err);
  std::u16string name = Utf8ToUtf16(valueName);
  DWORD type = 0, size = 0;
  // The first query passes no buffer and learns the size; the second fills a buffer of that size.
  err = RegQueryValueExW(key, name.c_str(), nullptr, &type, nullptr, &size);
  std::vector<BYTE> data(size);
  if (!err) err = RegQueryValueExW(key, name.c_str(), nullptr, &type, data.data(), &size);
  RegCloseKey(key);
  if (err) return Failed("get", keyText + "\\" + valueName, err);
  // The second query stores the byte count it delivered in size, and Describe must see just those
  // bytes.
  data.resize(size);
  printf("%s\n", Describe(type, data).c_str());
  return 0;
}

// The data is parsed completely before the key is opened or created, so a bad argument returns 2
// without leaving a new key behind.
int Set(const std::string& keyText, const char* valueName, const char* typeText, const char* dataText) {
  HKEY root;
  std::u16string path;
  if (!ParseKey(keyText, root, path)) return 2;
  DWORD type;
  std::vector<BYTE> data;
  if (strcmp(typeText, "dword") == 0) {
    // strtoll reports overflow through errno and does not clear it on success, so an old error
    // would otherwise reject a good number.
    errno = 0;
    char* end = nullptr;
    long long v = strtoll(dataText, &end, 0);
    // Accepts both signed and unsigned 32-bit values, from -2147483648 to 4294967295. "-1" is
    // stored as 0xFFFFFFFF, which get prints as 4294967295. Empty text and trailing characters
    // such as "5x" are refused.
    if (!*dataText || *end || errno || v < -2147483648LL || v > 0xFFFFFFFFLL) {
      fprintf(stderr, "reg set: %s: not a 32-bit number\n", dataText);
      return 2;
    }
    DWORD d = (DWORD)v;
    type = REG_DWORD;
    data.assign((BYTE*)&d, (BYTE*)&d + 4);
  } else if (strcmp(typeText, "sz") == 0) {
    std::u16string s = Utf8ToUtf16(dataText);
    type = REG_SZ;
    // The terminating NUL is part of the stored data: "ab" takes three units, six bytes.
    data.assign((const BYTE*)s.c_str(), (const BYTE*)(s.c_str() + s.size() + 1));
  } else if (strcmp(typeText, "binary") == 0) {
    if (!ParseHex(dataText, data)) {
      fprintf(stderr, "reg set: %s: not hex bytes\n", dataText);
      return 2;
    }
    type = REG_BINARY;
  } else {
    fprintf(stderr, "reg set: %s: the type is dword, sz or binary\n", typeText);
    return 2;
  }
  HKEY key;
  LONG err = RegCreateKeyExW(root, path.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS, nullptr, &key,
                             nullptr);
  if (err) return Failed("set", keyText, err);
  std::u16string name = Utf8ToUtf16(valueName);
  err = RegSetValueExW(key, name.c_str(), 0, type, data.data(), (DWORD)data.size());
  RegCloseKey(key);
  if (err) return Failed("set", keyText + "\\" + valueName, err);
  return 0;
}

// A null valueName deletes the key, while an empty one deletes the key's default value, so the two
// must stay distinct on the way here from RunReg.
int Del(const std::string& keyText, const char* valueName) {
  HKEY root;
  std::u16string path;
  if (!ParseKey(keyText, root, path)) return 2;
  if (!valueName) {
    if (path.empty()) {
      fprintf(stderr, "reg del: %s: a root cannot be deleted\n", keyText.c_str());
      return 2;
    }
    LONG err = RegDeleteKeyW(root, path.c_str());
    return err ? Failed("del", keyText, err) : 0;
  }
  HKEY key;
  LONG err = RegOpenKeyExW(root, path.c_str(), 0, KEY_ALL_ACCESS, &key);
  if (err) return Failed("del", keyText, err);
  std::u16string name = Utf8ToUtf16(valueName);
  err = RegDeleteValueW(key, name.c_str());
  RegCloseKey(key);
  return err ? Failed("del", keyText + "\\" + valueName, err) : 0;
}

int List(const std::string& keyText) {
  HKEY root;
  std::u16string path;
  if (!ParseKey(keyText, root, path)) return 2;
  HKEY key;
  LONG err = RegOpenKeyExW(root, path.c_str(), 0, KEY_READ, &key);
  if (err) return Failed("list", keyText, err);
  for (DWORD i = 0;; i++) {
    WCHAR name[REG_MAX_NAME + 1];
    // Goes in as the buffer's capacity with the NUL and comes back as the name's length, so it has
    // to be set again before each call.
    DWORD cch = REG_MAX_NAME + 1;
    err = RegEnumKeyExW(key, i, name, &cch, nullptr, nullptr, nullptr, nullptr);
    if (err) break;
    printf("key\t%s\n", Utf16ToUtf8(name).c_str());
  }
  // Entered when the subkey loop ended normally, with ERROR_NO_MORE_ITEMS; another error skips the
  // values and is reported below. During the loop err is ERROR_SUCCESS, since each failure breaks
  // out.
  for (DWORD i = 0; err == ERROR_NO_MORE_ITEMS || err == ERROR_SUCCESS; i++) {
    WCHAR name[REG_MAX_NAME + 1];
    DWORD cch = REG_MAX_NAME + 1, type = 0, size = 0;
    err = RegEnumValueW(key, i, name, &cch, nullptr, &type, nullptr, &size);
    if (err) break;
    std::vector<BYTE> data(size);
    cch = REG_MAX_NAME + 1;
    err = RegEnumValueW(key, i, name, &cch, nullptr, &type, data.data(), &size);
    if (err) break;
    data.resize(size);
    printf("value\t%s\t%s\n", Utf16ToUtf8(name).c_str(), Describe(type, data).c_str());
  }
  RegCloseKey(key);
  if (err != ERROR_NO_MORE_ITEMS) return Failed("list", keyText, err);
  return 0;
}

// argv[1] is the action and its operands follow, so "reg get KEY VALUE" has argc 4. The counts
// must match exactly; an unquoted space in a key therefore ends in the usage text and status 2.
int RunReg(int argc, char** argv) {
  std::string verb = argc > 1 ? argv[1] : "";
  if (verb == "get" && argc == 4) return Get(argv[2], argv[3]);
  if (verb == "set" && argc == 6) return Set(argv[2], argv[3], argv[4], argv[5]);
  if (verb == "del" && (argc == 3 || argc == 4)) return Del(argv[2], argc == 4 ? argv[3] : nullptr);
  if (verb == "list" && argc == 3) return List(argv[2]);
  fprintf(stderr,
          "usage: reg get KEY VALUE | reg set KEY VALUE dword|sz|binary DATA | reg del KEY [VALUE] | reg list KEY\n");
  return 2;
}

sim::CtlCommand g_reg("reg", "reg get KEY VALUE | reg set KEY VALUE dword|sz|binary DATA | reg del KEY [VALUE] | reg list KEY",
                      RunReg);

}  // namespace
