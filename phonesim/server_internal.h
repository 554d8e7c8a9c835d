// What the daemon's core files share: the connected clients, the loop's entry, and the
// calls between the core areas (windows, processes, events, clock).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "server.h"

namespace sim {

struct Client {
  int fd = -1;
  uint64_t serial = 0;  // never reused, unlike the Client's address
  uint32_t pid = 0;     // host pid = device pid; 0 until the hello
  bool ctl = false;
  bool hello = false;
  std::string exe;  // the CE path the program was started as ("" when not started by us)
  std::vector<uint8_t> in;
  std::vector<uint8_t> out;
  size_t outOff = 0;
  bool closing = false;
  unsigned malformed = 0;  // refused requests so far (their log lines are bounded)
};

// Runs the daemon on `root` until stopped; `readyFd` gets one byte once it listens
// (-1: none). Returns the exit code.
int RunDaemon(const std::string& root, int readyFd);
// Ends the loop after the current record (the stop verb).
void RequestStop();
// Every connected client (programs and ctl commands).
std::vector<Client*> AllClients();
bool ClientAlive(const Client* c);
// Sends one record to a client (reply or push).
void SendRecord(Client* to, uint16_t op, uint32_t id, const wire::Writer& payload);

// Windows (windows.cpp): the program that owns a window, with its class and thread
// (null: no such window, or the device's own desktop).
Client* WindowOwner(uint64_t hwnd, std::u16string* cls = nullptr, uint32_t* tid = nullptr);
// Subclasses of other programs (subclass.cpp): a window went away.
void SubclassWindowGone(uint64_t hwnd);

// Clock (clock.cpp)
void InitClock(const std::string& root);
// The device's local wall-clock time, ms since 1970.
int64_t DeviceLocalMs();
// "YYYY-MM-DDTHH:MM:SS" of a time in ms since 1970 (no zone applied).
std::string TimeText(int64_t ms);
// Processes (process.cpp)
void StopAllPrograms();
void ReapChildren();
bool ProcessAlive(uint32_t pid, int* exitCode);  // false when unknown or ended
bool ProcessKnown(uint32_t pid);
// Events and waits (events.cpp): a process ended, so its waiters are released.
void FireProcessWaits(uint32_t pid);
// A named event that a service of the device itself owns (made when missing), and
// whether it has been set since the last look (it is reset by looking).
void CreateDaemonEvent(const std::u16string& name, bool manual);
bool TakeDaemonEvent(const std::u16string& name);
// Sets a named event by its name, making it (manual reset) when no program has.
void SetNamedEvent(const std::u16string& name);

// A device config value of device.conf (written by start).
std::string ConfValue(const std::string& key, const std::string& dflt);

// Text helpers for logs and ctl output.
std::string U8(const std::u16string& s);
std::u16string U16(const std::string& s);
// Quotes a text for events.log: "..." with \\, \", \n, \r, \t escaped.
std::string Quote(const std::u16string& s);

}  // namespace sim
