// The platform's own extras on the client side of the wire (not for programs).
#pragma once

#include <cstdint>
#include <mutex>
#include <vector>

#include "ipc/wire.h"

namespace wire {

// What this process says it is in its hello record: a program of the device (the
// default) or a `phonesim ctl` command, which owns no windows and is not listed.
enum ClientKind : uint8_t { KindProgram = 0, KindCtl = 1 };
void SetClientKind(ClientKind kind);

// A request whose reply is collected later, so the calling thread can keep doing other
// work meanwhile (a thread in SendMessage handles messages sent to it). Begin returns the
// request id, 0 without a device. With ce::WaitLock held, TakeReply returns true once the
// reply is in (`ok` false when the connection was lost first); whichever thread reads the
// reply calls ce::WakeAll.
uint32_t Begin(Op op, const Writer& req);
bool TakeReply(uint32_t id, std::vector<uint8_t>& reply, bool& ok);
// Forgets a request begun but no longer wanted.
void Abandon(uint32_t id);

// One step of a kernel wait (ce::WaitStep, WaitLock held through lk), at most ms long:
// when no other thread reads the device connection, the calling thread reads it itself,
// polling the socket and the wake of WakeDeviceWaiter with the lock released, and hands
// over what arrives; otherwise it sleeps on ce::WaitCv. False, without waiting, when the
// program has no device connection.
bool WaitOnDevice(std::unique_lock<std::mutex>& lk, int ms);
// Wakes the thread waiting in WaitOnDevice's poll, unless it is the calling one (ce::WakeAll).
void WakeDeviceWaiter();

// Called, once, on the thread that finds the connection to the daemon lost (each area
// drops what belonged to that device: windows, timers, remote waits).
typedef void (*LostHandler)();
void AddLostHandler(LostHandler handler);
// True once the connection of a program the device started was lost (not by Reset): the
// device powered off. The program then ends within a second; its message loops get WM_QUIT.
bool PoweredOff();

// The socket of a device root.
std::string SocketPath(const std::string& root);
// Frames a record: u32 length, u16 op, u32 id, payload.
std::vector<uint8_t> Frame(uint16_t op, uint32_t id, const uint8_t* payload, size_t n);

}  // namespace wire
