// Registry-editor text files: "tovi Settings.reg", written by every Save so that a user
// can keep or move a configuration, and the theme package's "theme.reg".
//
// Format: UTF-16LE starting with the byte-order mark FF FE, CR LF line ends, the line
// "Windows Registry Editor Version 5.00", an empty line, a key line in brackets and one
// line per value:
//   "Name"=hex:0f          a byte (REG_BINARY of 1 byte), two lower-case hex digits
//   "Name"=dword:00000384  a number (REG_DWORD), eight lower-case hex digits
//   "Name"="text"          a text. In "tovi Settings.reg" a backslash is written \\ and a
//                          quote \", as a registry editor reads them; theme.reg keeps its
//                          texts raw, because the suite reads it back in exactly that
//                          form and existing theme packages depend on it.
#pragma once

#include "ce.h"

#define REG_EXPORT_LINE_CAP 256  // formatted lines: 255 characters and the terminator
#define SETTINGS_EXPORT_FILE u"tovi Settings.reg"

struct RegExportWriter {
  // A short name (4 characters or more, no drive) goes beside the running executable.
  // A file that cannot be created leaves the writer closed: every write then does nothing.
  explicit RegExportWriter(LPCWSTR fileName);
  ~RegExportWriter();  // flushes and closes when still open
  RegExportWriter(const RegExportWriter&) = delete;
  RegExportWriter& operator=(const RegExportWriter&) = delete;

  HANDLE file = nullptr;  // null when closed
  bool escapeTexts = false;  // text values with \\ and \" (the settings export)
};

// Where the writer puts fileName (out holds MAX_PATH characters).
void RegExportPath(LPCWSTR fileName, WCHAR* out);

// Formats one line (cut to 255 characters) and writes it.
void RegPrintf(RegExportWriter* writer, LPCWSTR format, ...);
// Writes text and CR LF, without the terminator.
void RegWriteLine(RegExportWriter* writer, LPCWSTR text);
void RegWriteHex(RegExportWriter* writer, LPCWSTR name, BYTE value);
void RegWriteDword(RegExportWriter* writer, LPCWSTR name, DWORD value);
// Written whole however long, so that a long path is never exported cut; escaped when
// the writer escapes its texts.
void RegWriteString(RegExportWriter* writer, LPCWSTR name, LPCWSTR text);
void CloseRegExport(RegExportWriter* writer);

// "tovi Settings.reg": the values of Settings as the Save just wrote them, then
// UnlockRunEXE and the Exceptions and PixaEXE sections read through the open settings key.
void WriteSettingsExport(HKEY settingsKey);
// Its two parts: the header and the value lines, then what the agent keeps.
void WriteExportValues(RegExportWriter* writer);
void WriteExportProgramLists(RegExportWriter* writer, HKEY settingsKey);
