// The program's log file beside its executable: one UTF-16LE line per message, prefixed
// with the local time (and, for the lock screen and the chooser, the free physical memory).
// Logging never fails loudly: when the file cannot be opened, lines are dropped.
#pragma once

#include <mutex>
#include <string>

#include "cetypes.h"

// Line formats: the long one carries the available physical memory.
#define LOG_FORMAT_LONG u"%02d:%02d:%02d \t%d \t%s\r\n"
#define LOG_FORMAT_SHORT u"%02d:%02d:%02d \t%s\r\n"

class LogFile {
 public:
  // logName replaces the executable's file name in the module path. The known names
  // choose the line format and whether old logs are rotated (lock screen and agent).
  explicit LogFile(const WCHAR* logName);
  ~LogFile();  // LogClose
  LogFile(const LogFile&) = delete;
  LogFile& operator=(const LogFile&) = delete;

  HANDLE file = nullptr;  // null when never opened; the invalid handle when the open failed
  bool longFormat = true;

  // The repetition bound: a line written again and again within one second is counted
  // after the first kLogRepeatsPerSecond, then summed up in one "repeated N times" line.
  std::mutex repeatMu;
  std::u16string lastText;
  DWORD windowStart = 0;
  int sameInWindow = 0;
  int suppressed = 0;
};

constexpr int kLogRepeatsPerSecond = 3;

// Appends one line when the file is open (repeats bounded as above; threads may share it).
void LogWrite(LogFile* logFile, const WCHAR* text);
// Formats a message (at most 255 characters) and writes it to the program's log: the
// LogFile constructed last that is still alive.
void LogPrint(const WCHAR* format, ...);
// Writes "quit", flushes and closes; the destructor calls it.
void LogClose(LogFile* logFile);
LogFile* ProgramLog();

// The program's DebugOn setting, for the library's own conditional lines (FileExists,
// GetScreenAngle). Each program's settings reader sets it; false until then.
extern bool DebugOn;
