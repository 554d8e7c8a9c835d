// Message boxes on the device: each is logged, and answered by the program itself after
// the device's message-box time unless `phonesim ctl msgbox-answer` answers it first (an
// open box) or in advance (the next box).
#include <cstdlib>
#include <deque>
#include <map>

#include "ce.h"
#include "ipc/ops_core.h"
#include "server_internal.h"

namespace sim {
namespace {

// A box still waiting for its answer. It is stored under its window handle, and the owner pointer
// is the client an answer gets pushed to.
struct OpenBox {
  Client* owner;
  std::u16string title;
  uint64_t order;
};
std::map<uint64_t, OpenBox> g_open;
// Answers given in advance, used first in, first out by whichever client opens the next box: 6
// then 7 queued answers the next two boxes YES, then NO.
std::deque<int32_t> g_queued;
uint64_t g_order = 0;

// The low bits of type choose the buttons and the next four the icon, so 0x24 logs as YESNO here
// and as question in IconName. Unlisted values, plain OK among them, take the default.
const char* ButtonsName(uint32_t type) {
  switch (type & MB_TYPEMASK) {
    case MB_OKCANCEL: return "OKCANCEL";
    case MB_ABORTRETRYIGNORE: return "ABORTRETRYIGNORE";
    case MB_YESNOCANCEL: return "YESNOCANCEL";
    case MB_YESNO: return "YESNO";
    case MB_RETRYCANCEL: return "RETRYCANCEL";
    default: return "OK";
  }
}

const char* IconName(uint32_t type) {
  switch (type & MB_ICONMASK) {
    case MB_ICONHAND: return "error";
    case MB_ICONQUESTION: return "question";
    case MB_ICONEXCLAMATION: return "warning";
    case MB_ICONASTERISK: return "information";
    default: return "none";
  }
}

const char* AnswerName(int a) {
  static const char* names[] = {"0", "OK", "CANCEL", "ABORT", "RETRY", "IGNORE", "YES", "NO"};
  return a >= 0 && a <= 7 ? names[a] : "?";
}

void OnBegin(Client& from, uint32_t, wire::Reader& q, wire::Writer& reply) {
  uint64_t hwnd = q.u64();
  std::u16string title = q.text();
  std::u16string text = q.text();
  uint32_t type = q.u32();
  LogEvent("msgbox title=%s text=%s buttons=%s icon=%s (pid %u)", Quote(title).c_str(), Quote(text).c_str(),
           ButtonsName(type), IconName(type), from.pid);
  // Zero tells the program that no answer was waiting. Only then is the box recorded as open, so a
  // queued answer never leaves an entry behind.
  int32_t answer = 0;
  if (!g_queued.empty()) {
    answer = g_queued.front();
    g_queued.pop_front();
  } else {
    g_open[hwnd] = OpenBox{&from, title, ++g_order};
  }
  reply.i32(answer).i32(std::atoi(ConfValue("msgbox_ms", "1000").c_str()));
}

void OnEnd(Client&, uint32_t, wire::Reader& q, wire::Writer& reply) {
  uint64_t hwnd = q.u64();
  int32_t answer = q.i32();
  std::string how = q.str8();
  std::u16string title;
  auto it = g_open.find(hwnd);
  // A box answered from the queue has no entry, so a missing handle is normal here.
  if (it != g_open.end()) {
    title = it->second.title;
    g_open.erase(it);
  }
  LogEvent("msgbox-closed answer=%s by=%s", AnswerName(answer), how.c_str());
  reply.u8(1);
}

// The newest open box gets the answer; with none open it waits for the next box.
void OnAnswer(Client&, uint32_t, wire::Reader& q, wire::Writer& reply) {
  int32_t answer = q.i32();
  const std::pair<const uint64_t, OpenBox>* newest = nullptr;
  // The map is sorted by handle, which says nothing about age, so the highest order number is
  // searched for.
  for (auto& kv : g_open)
    if (ClientAlive(kv.second.owner) && (!newest || kv.second.order > newest->second.order)) newest = &kv;
  if (newest) {
    wire::Writer p;
    p.u64(newest->first).i32(answer);
    PushToClient(newest->second.owner, wire::OpPushMsgBox, p);
    reply.u8(1);
    return;
  }
  g_queued.push_back(answer);
  reply.u8(0);
}

// Drops the departed client's boxes, so that no entry keeps a pointer to it.
void OnGone(Client& c) {
  for (auto it = g_open.begin(); it != g_open.end();)
    it = it->second.owner == &c ? g_open.erase(it) : std::next(it);
}
ClientGone g_gone(OnGone);

struct Ops {
  Ops() {
    using enum Field;
    // Each field list matches the order in which its handler reads the request.
    RegisterOp(wire::OpMsgBoxBegin, OnBegin, {U64, Text, Text, U32});
    RegisterOp(wire::OpMsgBoxEnd, OnEnd, {U64, I32, Str8});
    RegisterOp(wire::OpMsgBoxAnswer, OnAnswer, {I32});
  }
} g_ops;

}  // namespace
}  // namespace sim
