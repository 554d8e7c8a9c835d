// The daemon's side of the wire: how an area of the simulated phone plugs in.
//
// The daemon runs one event loop thread; every op handler runs on it, so the device's
// state needs no locks. An area registers its ops, its start-up and its `phonesim ctl`
// verbs with static registrar objects in its own source file, so adding an area touches
// no other file.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

#include "ipc/wire.h"

namespace sim {

struct Client;  // one connected program (or a `phonesim ctl` command)

// The fields of an operation's request, in the order its handler reads them with
// wire::Reader. Each operation declares them where it is registered, and the dispatcher
// checks every request against them before the handler runs: a request that runs short or
// carries more is refused (an error record instead of the reply, a line in events.log)
// and its handler never sees it.
enum class Field : uint8_t {
  U8,
  U16,
  U32,
  I32,
  U64,
  I64,
  Text,   // u32 count of UTF-16 units (0xFFFFFFFF: no text), then the units
  Str8,   // u32 byte count, then the bytes
  Blob,   // u32 byte count, then the bytes
  Words,  // u32 count, then that many Str8: a ctl verb's command line (ReadCtlArgs)
};

// Handles one request that has the fields its registration declares; the handler may stop
// reading early (a refusal), but never reads past them. Whatever it writes to `reply` is
// sent back under the request's id when it returns, unless it called DeferReply (the
// answer comes later through SendReply, as for a SendMessage that waits for its receiver).
typedef void (*OpHandler)(Client& from, uint32_t id, wire::Reader& req, wire::Writer& reply);
// Returns false, keeping the handler already there, when `op` is taken or out of range,
// or `handler` is null.
bool RegisterOp(wire::Op op, OpHandler handler, std::initializer_list<Field> request);
void DeferReply(Client& from);
void SendReply(Client* to, uint32_t id, const wire::Writer& reply);
// Sends an unsolicited one-way record (id 0) under `op` to a connected program: a
// notification for it (power notifications, sounds for the desktop window).
void PushToClient(Client* to, wire::Op op, const wire::Writer& payload);

// The process id on the device of a connected program (0 for a ctl command).
uint32_t ClientPid(const Client& c);

// Posts a window message to a window of any program, from the daemon itself (registry
// notifications, power, input) or, with its process id, from a program. Returns false
// when the window does not exist.
bool PostToWindow(uint64_t hwnd, uint32_t msg, uint64_t wparam, int64_t lparam, uint32_t senderPid = 0);

// The window table, for areas that deliver input or broadcasts.
uint64_t ForegroundWindow();  // 0 when none
// The front-most visible top-level window of a program (0 when it shows none).
uint64_t FrontWindowOf(const Client* c);
// The window the stylus goes to: the capture window while it belongs to the foreground
// window's thread; else a visible top-most window that covers the screen in front of the
// foreground window (a pen down then activates it); else the foreground window (0 when
// none). x and y, screen pixels on entry, become that window's client coordinates.
uint64_t StylusTarget(int32_t& x, int32_t& y, bool down);
// Posts to every visible top-level window (WM_SETTINGCHANGE on a rotation, ...).
void BroadcastToTopLevel(uint32_t msg, uint64_t wparam, int64_t lparam);
// Posts to every top-level window, hidden ones included (as HWND_BROADCAST).
void BroadcastToAllTopLevel(uint32_t msg, uint64_t wparam, int64_t lparam);

// Starts a program of the device by its CE path (as CreateProcess does); returns its
// device process id, or 0 when it cannot be started.
uint32_t SpawnProgram(const std::u16string& cePath, const std::u16string& args);

// Runs `fn` when a client's connection ends, before its Client is freed, so an area can
// drop what it keeps for that program (registry watches, power registrations). The
// server calls RunClientGoneHooks once per closed connection (phonesim/client_gone.cpp).
typedef void (*ClientGoneHook)(Client& c);
struct ClientGone {
  explicit ClientGone(ClientGoneHook fn);
};
void RunClientGoneHooks(Client& c);

// Runs `fn` on the daemon's loop at least every 50 ms (idle timer, pending work).
typedef void (*LoopHook)();
struct LoopTask {
  explicit LoopTask(LoopHook fn);
};

// Appends one line to events.log: the device tick count, a tab, then the text.
void LogEvent(const char* fmt, ...) __attribute__((format(printf, 1, 2)));

// The device clock, as every program sees it.
uint32_t DeviceTick();
// The device's UTC as a FILETIME (100 ns since 1601), and its time-zone bias in minutes
// (UTC = local + bias).
uint64_t DeviceUtcFileTime();
int32_t DeviceTzBias();
// The device root folder (absolute, no trailing slash).
const std::string& DeviceRoot();

// Start-up of an area, after the root exists and before the first client is served.
typedef void (*ModuleInit)(const std::string& root);
struct Module {
  Module(const char* name, ModuleInit init);
};

// A `phonesim ctl VERB ...` command. It runs in the ctl process (a client of the daemon
// through wire::Call); argv[0] is the verb. Prints its result to stdout, errors to
// stderr, and returns the exit code.
typedef int (*CtlVerb)(int argc, char** argv);
// For a verb carried out by the daemon: sends `req` under `op`, prints the reply (an i32
// exit code, then a text: stdout when 0, else stderr) and returns the code.
int RunCtlOnDevice(wire::Op op, const wire::Writer& req, const char* verb);
// The same with the verb's whole command line as the request (u32 count, then each word).
int ForwardCtlArgs(wire::Op op, int argc, char** argv);
// The daemon's side of ForwardCtlArgs: every word of a Field::Words request.
std::vector<std::string> ReadCtlArgs(wire::Reader& req);
// Starts a program of the device from a ctl verb (as `ctl run` does); its pid, or 0 after
// printing why not.
uint32_t CtlSpawn(const char* verb, const std::string& cePath, const std::vector<std::string>& args, int nShow);
struct CtlCommand {
  CtlCommand(const char* verb, const char* usage, CtlVerb run);
};

}  // namespace sim
