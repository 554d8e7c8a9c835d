// Point-to-point message queues of this program. A queue is a kernel object: waitable
// while it holds a message. Power notifications reach it from the daemon through the
// connection's reader thread (OpPushPower), keyed by the queue's token.
#include <deque>
#include <map>
#include <vector>

#include "ce.h"
#include "display/hw_ops.h"
#include "kernel/kobject.h"
#include "power/power_internal.h"

namespace {

struct MsgQueue : ce::KObject {
  MSGQUEUEOPTIONS options{};
  uint32_t token = 0;
  std::deque<std::vector<uint8_t>> messages;  // guarded by ce::WaitLock
  bool Waitable() const override { return true; }
  bool Signaled() override { return !messages.empty(); }
  ~MsgQueue() override;
};

// Queues by token, for the reader thread; guarded by ce::WaitLock.
std::map<uint32_t, MsgQueue*>& Queues() {
  static auto* queues = new std::map<uint32_t, MsgQueue*>;  // never destroyed: queues may close at exit
  return *queues;
}
uint32_t nextToken = 1;

MsgQueue::~MsgQueue() {
  std::lock_guard<std::mutex> lk(ce::WaitLock());
  Queues().erase(token);
}

// Adds under WaitLock; false when it does not fit.
bool Add(MsgQueue& q, const void* data, size_t n, DWORD& err) {
  if (n > q.options.cbMaxMessage) {
    err = ERROR_INSUFFICIENT_BUFFER;
    return false;
  }
  if (q.options.dwMaxMessages && q.messages.size() >= q.options.dwMaxMessages) {
    err = ERROR_OUTOFMEMORY;
    return false;
  }
  const uint8_t* b = static_cast<const uint8_t*>(data);
  q.messages.emplace_back(b, b + n);
  return true;
}

void OnPowerPush(uint16_t, uint32_t, wire::Reader& r) {
  uint32_t token = r.u32();
  std::vector<uint8_t> msg = r.blob();
  if (r.failed()) return;
  {
    std::lock_guard<std::mutex> lk(ce::WaitLock());
    auto it = Queues().find(token);
    if (it == Queues().end()) return;
    DWORD err;
    // A notification that does not fit the queue is lost, as on the device.
    Add(*it->second, msg.data(), msg.size(), err);
  }
  ce::WakeAll();
}

}  // namespace

namespace platform {

uint32_t MsgQueueToken(HANDLE queue) {
  auto q = ce::HandleAs<MsgQueue>(queue);
  return q ? q->token : 0;
}

}  // namespace platform

HANDLE CreateMsgQueue(LPCWSTR name, LPMSGQUEUEOPTIONS options) {
  if (name) {
    SetLastError(ERROR_NOT_SUPPORTED);
    return nullptr;
  }
  if (!options || options->dwSize != sizeof(MSGQUEUEOPTIONS) || options->cbMaxMessage == 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  static bool handlerSet = false;
  auto q = std::make_shared<MsgQueue>();
  q->options = *options;
  {
    std::lock_guard<std::mutex> lk(ce::WaitLock());
    if (!handlerSet) {
      wire::SetPushHandler(wire::OpPushPower, OnPowerPush);
      handlerSet = true;
    }
    q->token = nextToken++;
    Queues()[q->token] = q.get();
  }
  return ce::NewHandle(q);
}

BOOL ReadMsgQueue(HANDLE queue, LPVOID buffer, DWORD bufferSize, LPDWORD bytesRead, DWORD timeout,
                  DWORD* flags) {
  auto q = ce::HandleAs<MsgQueue>(queue);
  if (!q) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  if (!q->options.bReadAccess || !buffer || !bytesRead) {
    SetLastError(q->options.bReadAccess ? ERROR_INVALID_PARAMETER : ERROR_ACCESS_DENIED);
    return FALSE;
  }
  std::unique_lock<std::mutex> lk(ce::WaitLock());
  if (!ce::WaitUntil(lk, ce::DeadlineAfter(timeout), [&] { return !q->messages.empty(); })) {
    lk.unlock();
    SetLastError(ERROR_TIMEOUT);
    return FALSE;
  }
  std::vector<uint8_t>& m = q->messages.front();
  if (m.size() > bufferSize) {
    *bytesRead = (DWORD)m.size();
    lk.unlock();
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return FALSE;
  }
  memcpy(buffer, m.data(), m.size());
  *bytesRead = (DWORD)m.size();
  q->messages.pop_front();
  if (flags) *flags = 0;
  return TRUE;
}

BOOL WriteMsgQueue(HANDLE queue, LPVOID buffer, DWORD bufferSize, DWORD, DWORD) {
  auto q = ce::HandleAs<MsgQueue>(queue);
  if (!q) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  if (!buffer && bufferSize) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  DWORD err = 0;
  bool ok;
  {
    std::lock_guard<std::mutex> lk(ce::WaitLock());
    ok = Add(*q, buffer, bufferSize, err);
  }
  if (!ok) {
    SetLastError(err);
    return FALSE;
  }
  ce::WakeAll();
  return TRUE;
}

BOOL CloseMsgQueue(HANDLE queue) {
  if (!ce::HandleAs<MsgQueue>(queue) || !ce::DropHandle(queue)) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  return TRUE;
}
