// The program's log file (log_file.h). Any thread, each line written under the log's
// lock; sets g_programLog and DebugOn.
#include "log_file.h"

#include <cstdarg>

#include "ce.h"
#include "lang_file.h"
#include "option_read.h"

bool DebugOn = false;

namespace {

// The program's log for LogPrint: set by the constructor so that library code (which does
// not know which program it runs in) writes to the right file.
LogFile* g_programLog = nullptr;

struct LogVariant {
  const WCHAR* name;
  bool longFormat;
  bool rotate;
};

// The four programs' logs. The settings program and the chooser never rotate; the agent
// and the settings program write the short format.
const LogVariant kVariants[] = {
    {u"tovi.log", true, true},
    {u"tovic.log", true, false},
    {u"tovi Settings.log", false, false},
    {u"Vigil2.log", false, true},
};

// Keeps up to nine older logs: .8 over .9, ..., .1 over .2, then the log over .1.
void RotateLogs(const WCHAR* path) {
  WCHAR from[MAX_PATH];
  WCHAR to[MAX_PATH];
  for (int n = 8; n >= 1; n--) {
    swprintf(from, MAX_PATH, u"%s.%d", path, n);
    if (!FileExistsNoLog(from)) continue;
    swprintf(to, MAX_PATH, u"%s.%d", path, n + 1);
    CopyFileW(from, to, FALSE);
  }
  if (FileExistsNoLog(path)) {
    swprintf(to, MAX_PATH, u"%s.1", path);
    CopyFileW(path, to, FALSE);
  }
}

bool IsOpen(const LogFile* log) {
  return log && log->file != nullptr && log->file != INVALID_HANDLE_VALUE;
}

}  // namespace

LogFile::LogFile(const WCHAR* logName) {
  bool rotate = false;
  for (const LogVariant& v : kVariants) {
    if (_wcsicmp(logName, v.name) == 0) {
      longFormat = v.longFormat;
      rotate = v.rotate;
      break;
    }
  }

  WCHAR path[MAX_PATH] = {0};
  DWORD len = GetModuleFileNameW(nullptr, path, MAX_PATH);
  if (len >= MAX_PATH) len = MAX_PATH - 1;
  path[len] = 0;
  WCHAR* slash = wcsrchr(path, u'\\');
  WCHAR* name = slash ? slash + 1 : path;
  size_t room = MAX_PATH - (size_t)(name - path);
  wcsncpy_s(name, room, logName, _TRUNCATE);

  if (rotate) {
    // DebugOn by the rule both programs read it by, whether stored as a byte or a DWORD.
    BYTE debugOn = 0;
    HKEY key = nullptr;
    if (RegOpenKeyExW(HKEY_CURRENT_USER, u"Software\\Kelo\\Tovi", 0, KEY_ALL_ACCESS, &key) == ERROR_SUCCESS) {
      ReadOptionByte(key, u"DebugOn", &debugOn);
      RegCloseKey(key);
    }
    if (debugOn != 0) RotateLogs(path);
  }

  file = CreateFileW(path, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  g_programLog = this;
}

LogFile::~LogFile() {
  LogClose(this);
  if (g_programLog == this) g_programLog = nullptr;
}

LogFile* ProgramLog() { return g_programLog; }

namespace {

void WriteLine(LogFile* logFile, const WCHAR* text) {
  SYSTEMTIME st;
  GetLocalTime(&st);
  WCHAR line[MAX_PATH];
  // A line that does not fit is cut to 259 characters (the formatter cuts, never empties).
  if (logFile->longFormat) {
    MEMORYSTATUS ms = {};
    ms.dwLength = sizeof(ms);
    GlobalMemoryStatus(&ms);
    swprintf(line, MAX_PATH, LOG_FORMAT_LONG, st.wHour, st.wMinute, st.wSecond, (int)ms.dwAvailPhys,
             text);
  } else {
    swprintf(line, MAX_PATH, LOG_FORMAT_SHORT, st.wHour, st.wMinute, st.wSecond, text);
  }
  DWORD written = 0;
  WriteFile(logFile->file, line, (DWORD)(wcslen(line) * sizeof(WCHAR)), &written, nullptr);
}

// True when the line is to be written; counts it otherwise. Writes the count of the lines
// left out before the next line that is written. repeatMu held.
bool PassRepeatBound(LogFile* logFile, const WCHAR* text) {
  DWORD now = GetTickCount();
  if (logFile->lastText == text && now - logFile->windowStart < 1000) {
    if (logFile->sameInWindow >= kLogRepeatsPerSecond) {
      logFile->suppressed++;
      return false;
    }
    logFile->sameInWindow++;
  } else {
    logFile->lastText = text;
    logFile->windowStart = now;
    logFile->sameInWindow = 1;
  }
  if (logFile->suppressed) {
    WCHAR count[64];
    swprintf(count, 64, u"repeated %d times", logFile->suppressed);
    logFile->suppressed = 0;
    WriteLine(logFile, count);
  }
  return true;
}

}  // namespace

void LogWrite(LogFile* logFile, const WCHAR* text) {
  if (!IsOpen(logFile) || !text) return;
  std::lock_guard<std::mutex> lk(logFile->repeatMu);
  if (PassRepeatBound(logFile, text)) WriteLine(logFile, text);
}

void LogPrint(const WCHAR* format, ...) {
  WCHAR message[256];
  va_list args;
  va_start(args, format);
  vswprintf(message, 256, format, args);
  va_end(args);
  LogWrite(g_programLog, message);
}

void LogClose(LogFile* logFile) {
  if (!IsOpen(logFile)) return;
  LogWrite(logFile, u"quit");
  FlushFileBuffers(logFile->file);
  CloseHandle(logFile->file);
  logFile->file = nullptr;
}
