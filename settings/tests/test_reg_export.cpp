// "tovi Settings.reg" as the Save button writes it on a simulated phone, byte for byte
// against the golden file, and read back as a registry editor reads the format.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "export_golden.h"
#include "reg_export.h"
#include "store_fixture.h"

using namespace storetest;

namespace {

// With the registry of a simulated phone.
using SettingsExportTest = StoreTest;

TEST_F(SettingsExportTest, SaveWritesTheGoldenFile) {
  GoldenSettings();
  GoldenProgramLists(true, true, true);
  ASSERT_TRUE(WriteAllSettings());
  EXPECT_EQ(ReadHostFile(ExportPath()), Golden());
}

TEST_F(SettingsExportTest, WithoutExceptionsTheFileEndsAfterUnlockRunExe) {
  GoldenSettings();
  GoldenProgramLists(false, true, true);
  ASSERT_TRUE(WriteAllSettings());
  EXPECT_EQ(ReadHostFile(ExportPath()), GoldenThrough(u"\"UnlockRunEXE\""));
}

TEST_F(SettingsExportTest, WithoutUnlockRunExeOrExceptionsTheFileEndsAfterDelayBootUp) {
  GoldenSettings();
  GoldenProgramLists(false, true, false);
  ASSERT_TRUE(WriteAllSettings());
  EXPECT_EQ(ReadHostFile(ExportPath()), GoldenThrough(u"\"DelayBootUpMS\""));
}

TEST_F(SettingsExportTest, ExceptionsAreExportedInSlotOrder) {
  GoldenSettings();
  GoldenProgramLists(true, false, true);
  SetText(u"ExceptionEXE12", u"b.exe", false, RegKey::Exceptions);
  SetText(u"ExceptionEXE03", u"a.exe", true, RegKey::Exceptions);
  SetText(u"ExceptionEXE07", std::u16string(130, u'e'), false, RegKey::Exceptions);  // too long: left out
  ASSERT_TRUE(WriteAllSettings());
  std::string want = GoldenThrough(u"[HKEY_CURRENT_USER\\Software\\Kelo\\Tovi\\Exceptions]") +
                     Utf16Bytes(u"\"ExceptionEXE03\"=\"a.exe\"\r\n\"ExceptionEXE12\"=\"b.exe\"\r\n");
  EXPECT_EQ(ReadHostFile(ExportPath()), want);
}

// One value of a registry-editor file as that format defines it.
struct RegValueLine {
  std::u16string key, name;
  DWORD type = 0;
  std::string bytes;  // REG_BINARY and REG_DWORD data; REG_SZ text as UTF-16 without NUL
};

// Reads a quoted text at `at` (on the opening quote): \\ and \" are the only escapes, and
// the text must end with its own quote. Returns the position after it, or npos.
size_t ReadQuoted(const std::u16string& line, size_t at, std::u16string* out) {
  if (at >= line.size() || line[at] != u'"') return std::u16string::npos;
  out->clear();
  for (size_t i = at + 1; i < line.size(); i++) {
    if (line[i] == u'"') return i + 1;
    if (line[i] == u'\\') {
      if (++i >= line.size() || (line[i] != u'\\' && line[i] != u'"')) return std::u16string::npos;
    }
    out->push_back(line[i]);
  }
  return std::u16string::npos;
}

// The reader of a registry editor: a failure names the line it cannot read.
std::vector<RegValueLine> ReadRegFile(const std::string& raw) {
  std::vector<RegValueLine> values;
  EXPECT_GE(raw.size(), 2u);
  std::u16string text(reinterpret_cast<const char16_t*>(raw.data()), raw.size() / 2);
  EXPECT_EQ(text[0], u'\xFEFF');
  std::vector<std::u16string> lines;
  for (size_t at = 1; at <= text.size();) {
    size_t end = text.find(u"\r\n", at);
    if (end == std::u16string::npos) end = text.size();
    lines.push_back(text.substr(at, end - at));
    at = end + 2;
  }
  EXPECT_EQ(lines[0], u"Windows Registry Editor Version 5.00");
  std::u16string key;
  for (size_t n = 1; n < lines.size(); n++) {
    const std::u16string& line = lines[n];
    if (line.empty()) continue;
    if (line.front() == u'[') {
      EXPECT_EQ(line.back(), u']') << Narrow(line.c_str());
      key = line.substr(1, line.size() - 2);
      continue;
    }
    RegValueLine v;
    v.key = key;
    size_t at = ReadQuoted(line, 0, &v.name);
    if (at == std::u16string::npos || line.compare(at, 1, u"=") != 0) {
      ADD_FAILURE() << "line " << n << " is no value: " << Narrow(line.c_str());
      continue;
    }
    std::u16string data = line.substr(at + 1);
    if (data.rfind(u"hex:", 0) == 0 && data.size() == 6) {
      v.type = REG_BINARY;
      v.bytes.push_back((char)std::stoul(Narrow(data.substr(4).c_str()), nullptr, 16));
    } else if (data.rfind(u"dword:", 0) == 0 && data.size() == 14) {
      v.type = REG_DWORD;
      DWORD d = (DWORD)std::stoul(Narrow(data.substr(6).c_str()), nullptr, 16);
      v.bytes.assign(reinterpret_cast<const char*>(&d), 4);
    } else {
      std::u16string value;
      if (ReadQuoted(data, 0, &value) != data.size()) {
        ADD_FAILURE() << "line " << n << " has a text a registry editor rejects: " << Narrow(line.c_str());
        continue;
      }
      v.type = REG_SZ;
      v.bytes = Utf16Bytes(value);
    }
    values.push_back(v);
  }
  return values;
}

TEST_F(SettingsExportTest, ARegistryEditorReadsBackEveryStoredValue) {
  // Paths whose backslashes look like \n, \r and \t, quotes, and the default "clock\". The
  // chooser writes the pictures and sounds; the settings program reads them at start.
  SetText(RegValue::Wallpaper, u"\\Storage Card\\My Pictures\\a.jpg");
  SetText(RegValue::WallpaperL, u"\\\\server\\share\\", true);
  SetText(RegValue::LockSound, u"\\Windows\\notify.wav");
  SetText(RegValue::UnlockSound, u"\\Windows\\say \"hi\".wav");
  ReadAllSettings();
  GoldenProgramLists(true, true, false);
  SetText(RegValue::UnlockRunEXE, u"\\Windows\\rnaapp.exe");
  SetText(u"ExceptionEXE00", u"\\Windows\\tmail.exe", false, RegKey::Exceptions);
  SetText(u"ExceptionEXE11", u"\"quoted\".exe", true, RegKey::Exceptions);
  SetText(u"1File", u"\\Windows\\pimg.exe", false, RegKey::PixaEXE);
  SetText(u"1Parameters", u"\"\\My Documents\\My Pictures\\\"", false, RegKey::PixaEXE);
  ASSERT_TRUE(WriteAllSettings());

  std::vector<RegValueLine> values = ReadRegFile(ReadHostFile(ExportPath()));
  size_t texts = 0;
  for (const RegValueLine& v : values) {
    SCOPED_TRACE(Narrow(v.name.c_str()));
    const std::u16string prefix = u"HKEY_CURRENT_USER\\";
    ASSERT_EQ(v.key.rfind(prefix, 0), 0u);
    Stored stored = Get(v.name.c_str(), v.key.substr(prefix.size()).c_str());
    ASSERT_TRUE(stored.present);
    if (v.type == REG_SZ) {
      texts++;
      EXPECT_EQ(stored.type, (DWORD)REG_SZ);
      std::string bytes = stored.bytes;
      if (bytes.size() >= 2 && bytes[bytes.size() - 1] == 0 && bytes[bytes.size() - 2] == 0) bytes.resize(bytes.size() - 2);
      EXPECT_EQ(bytes, v.bytes);
    } else {
      EXPECT_EQ(stored.type, v.type);
      EXPECT_EQ(stored.bytes, v.bytes);
    }
  }
  // The settings, UnlockRunEXE, two exceptions and five launcher values; 11 settings are texts.
  EXPECT_EQ(values.size(), ExportOrderCount + 1 + 2 + 5);
  EXPECT_EQ(texts, 11u + 1 + 2 + 5);
}

}  // namespace
