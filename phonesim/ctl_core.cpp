// The core `phonesim ctl` verbs: programs, windows, the event log, message boxes.
// Output is one record a line, fields separated by tabs, stable for scripts.
#include <strings.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fstream>
#include <iostream>
#include <sstream>

#include "ce.h"
#include "ipc/client.h"
#include "ipc/ops_core.h"
#include "server_internal.h"

namespace sim {
namespace {

// Implements the command-line side of the core verbs: handlers check their words, ask the device
// through CallOrFail, decode the reply field by field and print the result. The events verb
// differs in that it copies a log file from the root directory. Windows decodes the window list
// for the three verbs that need it, and CtlSpawn holds the program start that CtlRun uses.
// Handlers return 0 for success, 1 when the request fails or its condition isn't met, and 2 for
// bad arguments. CallOrFail and CtlSpawn print their own errors, so callers just pass the failure
// on.
bool CallOrFail(wire::Op op, const wire::Writer& w, std::vector<uint8_t>& reply, const char* verb) {
  if (wire::Call(op, w, reply)) return true;
  fprintf(stderr, "%s: the device did not answer\n", verb);
  return false;
}

int CtlRun(int argc, char** argv) {
  if (argc < 2) {
    fprintf(stderr, "usage: run 'CE-PATH' [ARGS...]\n");
    return 2;
  }
  // argv[0] is the verb and argv[1] the program's path. With no further words the range is empty
  // and the program gets an empty command line.
  std::vector<std::string> args(argv + 2, argv + argc);
  uint32_t pid = CtlSpawn("run", argv[1], args, SW_SHOWNORMAL);
  if (!pid) return 1;
  printf("%u\n", pid);
  return 0;
}

struct Row {
  uint64_t hwnd;
  std::string cls, title;
  bool visible, fg;
  uint32_t pid;
};

// Appends to rows without clearing it, so callers pass an empty vector. On false the error has
// already been printed.
bool Windows(std::vector<Row>& rows) {
  std::vector<uint8_t> reply;
  if (!CallOrFail(wire::OpWinList, wire::Writer(), reply, "windows")) return false;
  wire::Reader r(reply);
  uint32_t n = r.u32();
  // The count comes from the reply itself; the failed() test ends the loop if the data runs out
  // before that many rows.
  for (uint32_t i = 0; i < n && !r.failed(); i++) {
    Row row;
    row.hwnd = r.u64();
    row.cls = U8(r.text());
    row.title = U8(r.text());
    row.visible = r.u8();
    row.fg = r.u8();
    row.pid = r.u32();
    rows.push_back(row);
  }
  return true;
}

int CtlWindows(int, char**) {
  std::vector<Row> rows;
  if (!Windows(rows)) return 1;
  for (const Row& w : rows)
    printf("0x%08llx\t%s\t%s\t%d\t%d\t%u\n", (unsigned long long)w.hwnd, w.cls.c_str(), w.title.c_str(), w.visible,
           w.fg, w.pid);
  return 0;
}

int CtlForeground(int, char**) {
  std::vector<Row> rows;
  if (!Windows(rows)) return 1;
  for (const Row& w : rows) {
    if (w.fg) {
      printf("%s\n", w.cls.c_str());
      return 0;
    }
  }
  fprintf(stderr, "foreground: no window is in front\n");
  return 1;
}

// Polls the window list until a window of the class, compared without regard to case, is in front.
// The list is checked before the time, so even 0 seconds gives one look. Text that atof cannot
// read counts as 0.
int CtlWaitForeground(int argc, char** argv) {
  if (argc < 2) {
    fprintf(stderr, "usage: wait-foreground CLASS [SECONDS]\n");
    return 2;
  }
  double secs = argc >= 3 ? atof(argv[2]) : 10.0;
  timespec start;
  // The monotonic clock keeps the time-out right even if the host's wall clock is moved meanwhile.
  clock_gettime(CLOCK_MONOTONIC, &start);
  for (;;) {
    std::vector<Row> rows;
    if (!Windows(rows)) return 1;
    for (const Row& w : rows)
      if (w.fg && strcasecmp(w.cls.c_str(), argv[1]) == 0) return 0;
    timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    // The nanosecond part may be negative, and the sum still holds: from 5.9 s to 7.1 s it is 2 -
    // 0.8 = 1.2.
    double el = (double)(now.tv_sec - start.tv_sec) + (double)(now.tv_nsec - start.tv_nsec) / 1e9;
    if (el >= secs) {
      fprintf(stderr, "wait-foreground: %s not in front after %g s\n", argv[1], secs);
      return 1;
    }
    usleep(20000);
  }
}

int CtlPs(int, char**) {
  std::vector<uint8_t> reply;
  if (!CallOrFail(wire::OpProcList, wire::Writer(), reply, "ps")) return 1;
  wire::Reader r(reply);
  uint32_t n = r.u32();
  for (uint32_t i = 0; i < n && !r.failed(); i++) {
    uint32_t pid = r.u32();
    // This field isn't printed, but it must be read to bring the reader to the exe name behind it.
    r.u32();
    std::string exe = U8(r.text());
    std::string ce = U8(r.text());
    printf("%u\t%s\t%s\n", pid, exe.c_str(), ce.c_str());
  }
  return 0;
}

int CtlEvents(int, char**) {
  // Reads the file directly, so no running device is needed. PHONESIM_ROOT must be set, as a
  // std::string cannot be made from a null pointer.
  std::ifstream in(std::string(getenv("PHONESIM_ROOT")) + "/events.log", std::ios::binary);
  std::cout << in.rdbuf();
  return 0;
}

int CtlMsgboxAnswer(int argc, char** argv) {
  // Each name's index is the button's Win32 ID, from IDOK = 1 to IDNO = 7. Slot 0 is a filler,
  // which leaves 0 free to mean no match.
  static const char* names[] = {"", "OK", "CANCEL", "ABORT", "RETRY", "IGNORE", "YES", "NO"};
  if (argc < 2) {
    fprintf(stderr, "usage: msgbox-answer OK|CANCEL|ABORT|RETRY|IGNORE|YES|NO\n");
    return 2;
  }
  int answer = 0;
  // The name is accepted in any case, with or without the ID prefix: "yes" and "IDYES" both give
  // 6.
  for (int i = 1; i <= 7; i++)
    if (strcasecmp(argv[1], names[i]) == 0 || (strncasecmp(argv[1], "ID", 2) == 0 && !strcasecmp(argv[1] + 2, names[i])))
      answer = i;
  if (!answer) {
    char* end;
    long v = strtol(argv[1], &end, 10);
    // The whole word must be a number from 1 to 7: "6" is taken, while "6x" stops short of the end
    // and is refused.
    if (*end == 0 && v >= 1 && v <= 7) answer = (int)v;
  }
  if (!answer) {
    fprintf(stderr, "msgbox-answer: unknown button \"%s\"\n", argv[1]);
    return 2;
  }
  wire::Writer w;
  w.i32(answer);
  std::vector<uint8_t> reply;
  if (!CallOrFail(wire::OpMsgBoxAnswer, w, reply, "msgbox-answer")) return 1;
  printf("%s\n", wire::Reader(reply).u8() ? "answered" : "queued");
  return 0;
}

CtlCommand g_run("run", "run 'CE-PATH' [ARGS]        start a program on the device (prints its pid)", CtlRun);
CtlCommand g_windows("windows", "windows                     hwnd class title visible foreground pid, a line a window",
                     CtlWindows);
CtlCommand g_fg("foreground", "foreground                  class of the foreground window", CtlForeground);
CtlCommand g_waitFg("wait-foreground",
                    "wait-foreground CLASS [SECONDS]  exit 0 once CLASS is in front, 1 on time-out (10 s)",
                    CtlWaitForeground);
CtlCommand g_ps("ps", "ps                          running programs: pid exe ce-path", CtlPs);
CtlCommand g_events("events", "events                      events.log so far", CtlEvents);
CtlCommand g_msgbox("msgbox-answer", "msgbox-answer BUTTON        answer the open message box, or the next one",
                    CtlMsgboxAnswer);

}  // namespace

// Returns the new program's pid, or 0 when the device didn't answer or couldn't start it. The
// words are joined into one command line, with quotes around a word that is empty or has a space:
// -window, A B and an empty word become -window "A B" "".
uint32_t CtlSpawn(const char* verb, const std::string& cePath, const std::vector<std::string>& words, int nShow) {
  std::string args;
  for (const std::string& a : words) {
    if (!args.empty()) args += " ";
    // A word with blanks stays one word of the program's command line.
    args += (a.empty() || a.find(' ') != std::string::npos) ? "\"" + a + "\"" : a;
  }
  wire::Writer w;
  w.text(U16(cePath)).text(U16(args)).i32(nShow);
  std::vector<uint8_t> reply;
  if (!CallOrFail(wire::OpProcSpawn, w, reply, verb)) return 0;
  wire::Reader r(reply);
  // The pid and the error code stand in this order in the reply; the code is reported only when
  // the pid is 0.
  uint32_t pid = r.u32();
  uint32_t err = r.u32();
  if (!pid) fprintf(stderr, "%s: cannot start %s (error %u)\n", verb, cePath.c_str(), err);
  return pid;
}

}  // namespace sim
