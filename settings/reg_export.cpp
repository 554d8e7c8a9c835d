// Registry-editor text files (format in reg_export.h).
#include "reg_export.h"

#include <cstdarg>
#include <string>

#include "settings_store.h"

// Writes settings as registry-editor text, one line at a time. WriteSettingsExport opens a
// RegExportWriter, then sends first the values held in Settings and after them the program lists
// read from the registry. The value helpers format a line and pass it to RegWriteLine, which drops
// it when the writer is closed, so callers need not check whether the file opened. Order matters,
// because a value line belongs to the last key line written before it.
#define REG_EXPORT_TEXT_READ 260  // bytes read of each exported program-list text

// A name such as "theme.reg" gets the executable's folder put in front: \Apps\pad.exe gives
// \Apps\theme.reg. The length is tested first, so fileName[1] is read only in names of at least 4
// characters.
void RegExportPath(LPCWSTR fileName, WCHAR* out) {
  size_t len = wcslen(fileName);
  if (len < 4 || fileName[1] == u':') {
    wcsncpy_s(out, MAX_PATH, fileName, _TRUNCATE);
    return;
  }
  WCHAR module[MAX_PATH] = {0};
  DWORD n = GetModuleFileNameW(nullptr, module, MAX_PATH);
  // A path that fills the buffer returns MAX_PATH, and the limit keeps the terminator inside the
  // array. A failed call returns 0, which leaves no backslash to find, so the name is used as
  // given.
  if (n >= MAX_PATH) n = MAX_PATH - 1;
  module[n] = 0;
  WCHAR* slash = wcsrchr(module, u'\\');
  if (slash == nullptr) {
    wcsncpy_s(out, MAX_PATH, fileName, _TRUNCATE);
    return;
  }
  slash[1] = 0;
  wcsncpy_s(out, MAX_PATH, module, _TRUNCATE);
  // The count for wcsncat leaves out the terminator, hence the extra 1 taken off.
  wcsncat(out, fileName, MAX_PATH - 1 - wcslen(out));
}

RegExportWriter::RegExportWriter(LPCWSTR fileName) {
  WCHAR path[MAX_PATH];
  RegExportPath(fileName, path);
  HANDLE h = CreateFileW(path, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  // INVALID_HANDLE_VALUE is never stored, so a null test on file is enough everywhere else.
  if (h == INVALID_HANDLE_VALUE) return;
  file = h;
  const WCHAR bom = 0xFEFF;
  DWORD written = 0;
  WriteFile(file, &bom, sizeof bom, &written, nullptr);
}

RegExportWriter::~RegExportWriter() {
  if (file == nullptr) return;
  FlushFileBuffers(file);
  CloseHandle(file);
}

void CloseRegExport(RegExportWriter* writer) {
  if (writer->file == nullptr) return;
  FlushFileBuffers(writer->file);
  CloseHandle(writer->file);
  // Null tells the destructor that the handle is already closed, so it is not closed twice.
  writer->file = nullptr;
}

// Takes a length in characters and writes twice as many bytes; it relies on RegWriteLine having
// checked that the file is open.
static void WriteUnits(RegExportWriter* writer, const WCHAR* text, size_t units) {
  DWORD written = 0;
  WriteFile(writer->file, text, (DWORD)(units * sizeof(WCHAR)), &written, nullptr);
}

void RegWriteLine(RegExportWriter* writer, LPCWSTR text) {
  if (writer->file == nullptr) return;
  WriteUnits(writer, text, wcslen(text));
  WriteUnits(writer, u"\r\n", 2);
}

void RegPrintf(RegExportWriter* writer, LPCWSTR format, ...) {
  WCHAR line[REG_EXPORT_LINE_CAP];
  va_list args;
  va_start(args, format);
  vswprintf(line, REG_EXPORT_LINE_CAP, format, args);
  va_end(args);
  RegWriteLine(writer, line);
}

void RegWriteHex(RegExportWriter* writer, LPCWSTR name, BYTE value) {
  RegPrintf(writer, u"\"%s\"=hex:%02x", name, (unsigned)value);
}

// Zero-padded to eight digits: 900 is written as 00000384.
void RegWriteDword(RegExportWriter* writer, LPCWSTR name, DWORD value) {
  RegPrintf(writer, u"\"%s\"=dword:%08x", name, (unsigned)value);
}

// Built in a growing string because RegPrintf has a fixed line buffer. With escapeTexts set, \a\b
// is written as \\a\\b; the value's name is not escaped.
void RegWriteString(RegExportWriter* writer, LPCWSTR name, LPCWSTR text) {
  std::u16string line = u"\"";
  line += name;
  line += u"\"=\"";
  for (const WCHAR* p = text; *p; p++) {
    if (writer->escapeTexts && (*p == u'\\' || *p == u'"')) line += u'\\';
    line += *p;
  }
  line += u"\"";
  RegWriteLine(writer, line.c_str());
}

void WriteExportValues(RegExportWriter* writer) {
  RegWriteLine(writer, u"Windows Registry Editor Version 5.00");
  RegWriteLine(writer, u"");
  RegPrintf(writer, u"[HKEY_CURRENT_USER\\%s]", RegKey::Tovi);
  for (size_t i = 0; i < ExportOrderCount; i++) {
    const SettingDef* d = FindSetting(ExportOrder[i]);
    if (d == nullptr) continue;
    // The first lookup that returns a pointer decides the line's form. A setting for which all
    // three return null gets no line.
    if (const BYTE* b = SettingByteIn(Settings, *d))
      RegWriteHex(writer, d->name, *b);
    else if (const DWORD* dw = SettingDwordIn(Settings, *d))
      RegWriteDword(writer, d->name, *dw);
    else if (const WCHAR* t = SettingTextIn(Settings, *d))
      RegWriteString(writer, d->name, t);
  }
}

// One text line when the value can be read.
static void ExportText(RegExportWriter* writer, HKEY key, LPCWSTR name) {
  // The read takes its limit both in characters and in bytes: 260 bytes make 130 characters.
  WCHAR text[REG_EXPORT_TEXT_READ / sizeof(WCHAR)];
  if (ReadRegistryText(key, name, text, REG_EXPORT_TEXT_READ / sizeof(WCHAR), REG_EXPORT_TEXT_READ))
    RegWriteString(writer, name, text);
}

void WriteExportProgramLists(RegExportWriter* writer, HKEY settingsKey) {
  // Must directly follow WriteExportValues, whose key line this value still belongs to.
  ExportText(writer, settingsKey, RegValue::UnlockRunEXE);

  // Without the program list the launcher slots are left out too.
  HKEY sub = nullptr;
  if (RegOpenKeyExW(HKEY_CURRENT_USER, RegKey::Exceptions, 0, KEY_ALL_ACCESS, &sub) != ERROR_SUCCESS) return;
  RegWriteLine(writer, u"");
  RegPrintf(writer, u"[HKEY_CURRENT_USER\\%s]", RegKey::Exceptions);
  WCHAR name[32];
  for (int i = 0; i < 20; i++) {
    // Slots 0 to 9 use one name format and 10 to 19 the other.
    swprintf(name, 32, i < 10 ? RegValue::ExceptionEXEFormatLow : RegValue::ExceptionEXEFormat, i);
    ExportText(writer, sub, name);
  }
  RegCloseKey(sub);

  if (RegOpenKeyExW(HKEY_CURRENT_USER, RegKey::PixaEXE, 0, KEY_ALL_ACCESS, &sub) != ERROR_SUCCESS) return;
  RegWriteLine(writer, u"");
  RegPrintf(writer, u"[HKEY_CURRENT_USER\\%s]", RegKey::PixaEXE);
  for (int slot = 0; slot <= 8; slot++) {
    swprintf(name, 32, RegValue::PixaFileFormat, slot);
    ExportText(writer, sub, name);
    swprintf(name, 32, RegValue::PixaParametersFormat, slot);
    ExportText(writer, sub, name);
  }
  RegCloseKey(sub);
}

void WriteSettingsExport(HKEY settingsKey) {
  RegExportWriter writer(SETTINGS_EXPORT_FILE);
  // A registry editor reads this file back, so its texts are escaped as that format
  // wants; a raw "clock\" would swallow its closing quote.
  writer.escapeTexts = true;
  WriteExportValues(&writer);
  WriteExportProgramLists(&writer, settingsKey);
  CloseRegExport(&writer);
}
