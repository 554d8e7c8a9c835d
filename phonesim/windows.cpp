// The device's window table: class, title, owner, visibility, rectangle, z-order,
// top-most band, foreground, focus and the stylus capture; and the delivery of posted
// and sent messages to the programs that own the windows.
#include <algorithm>
#include <map>

#include "ce.h"
#include "hardware.h"
#include "ipc/ops_core.h"
#include "server_internal.h"
#include "state_page.h"

namespace sim {
namespace {

struct Window {
  uint64_t hwnd = 0;
  Client* owner = nullptr;  // null for the device's own desktop window
  uint32_t pid = 0, tid = 0;
  std::u16string cls, title;
  uint32_t style = 0, exstyle = 0;
  bool visible = false, enabled = true, minimized = false;
  int32_t x = 0, y = 0, w = 0, h = 0;
  uint64_t parent = 0;
};

constexpr uint64_t kDesktop = 0x10010;

std::map<uint64_t, Window> g_win;
std::vector<uint64_t> g_z;  // top-level windows, front first
uint64_t g_fg = 0, g_focus = 0;
uint64_t g_capture = 0;  // the window holding the stylus capture
uint64_t g_nextHwnd = wire::kFirstWindow;  // every 4th from there (the state page has a bit each)

struct PendingSend {
  Client* from;
  uint64_t fromSerial;
  uint32_t reqId;
  Client* to;
};
std::map<uint32_t, PendingSend> g_sends;
uint32_t g_nextSend = 1;

std::map<std::u16string, uint32_t> g_regMsgs;

// The request being handled, so notifications for the caller's own thread can run
// inside its call (WM_ACTIVATE within SetForegroundWindow, as on the device).
struct InlineCtx {
  Client* from = nullptr;
  uint32_t tid = 0;
  std::vector<std::tuple<uint64_t, uint32_t, uint64_t, int64_t>> notes;
};
InlineCtx* g_ctx = nullptr;

struct InlineScope {
  InlineCtx ctx;
  InlineCtx* prev;
  InlineScope(Client& from, uint32_t tid) : prev(g_ctx) {
    ctx.from = &from;
    ctx.tid = tid;
    g_ctx = &ctx;
  }
  ~InlineScope() { g_ctx = prev; }
  // The reply: the notifications, then the op's own fields.
  void Finish(wire::Writer& reply, const wire::Writer& fields) {
    reply.u32((uint32_t)ctx.notes.size());
    for (auto& [h, m, wp, lp] : ctx.notes) reply.u64(h).u32(m).u64(wp).i64(lp);
    reply.raw(fields.bytes().data(), fields.size());
  }
};

Window* Find(uint64_t hwnd) {
  auto it = g_win.find(hwnd);
  return it == g_win.end() ? nullptr : &it->second;
}

bool TopLevel(const Window& w) { return w.parent == 0; }
bool Topmost(const Window& w) { return (w.exstyle & WS_EX_TOPMOST) != 0; }

// Where messages for a window go: its owner, whose procedure calls run through any
// subclass of another program from there (subclass.cpp), so that messages the owner
// makes for itself pass the subclass too.
Client* RouteTarget(const Window& w) { return w.owner; }

// A message the device sends to a window without waiting (activation, focus, paint).
void Notify(uint64_t hwnd, uint32_t msg, uint64_t wp, int64_t lp) {
  Window* w = Find(hwnd);
  if (!w || !w->owner) return;
  if (g_ctx && g_ctx->from == w->owner && g_ctx->tid == w->tid) {
    g_ctx->notes.emplace_back(hwnd, msg, wp, lp);
    return;
  }
  wire::Writer p;
  p.u64(hwnd).u32(msg).u64(wp).i64(lp);
  SendRecord(RouteTarget(*w), wire::OpPushSend, 0, p);
}

void ZRemove(uint64_t hwnd) { g_z.erase(std::remove(g_z.begin(), g_z.end(), hwnd), g_z.end()); }

// Puts a top-level window at the front of its band (top-most windows stay in front).
void ZRaise(uint64_t hwnd) {
  Window* w = Find(hwnd);
  if (!w || !TopLevel(*w)) return;
  ZRemove(hwnd);
  size_t pos = 0;
  if (!Topmost(*w))
    while (pos < g_z.size() && Topmost(*Find(g_z[pos]))) pos++;
  g_z.insert(g_z.begin() + (long)pos, hwnd);
}

void ZLower(uint64_t hwnd) {
  Window* w = Find(hwnd);
  if (!w || !TopLevel(*w)) return;
  ZRemove(hwnd);
  if (Topmost(*w)) {
    size_t pos = 0;
    while (pos < g_z.size() && Topmost(*Find(g_z[pos]))) pos++;
    g_z.insert(g_z.begin() + (long)pos, hwnd);
  } else {
    g_z.push_back(hwnd);
  }
}

// Focus and activation messages name the other window only when it belongs to the same
// thread, as on the device: across threads that handle is 0. The suite relies on it: a
// lock screen brought to the front from another program sees WM_SETFOCUS with wParam 0.
uint64_t SameThreadOrZero(uint64_t self, uint64_t other) {
  Window* a = Find(self);
  Window* b = Find(other);
  if (!a || !b || a->pid != b->pid || a->tid != b->tid) return 0;
  return other;
}

void SetFocusTo(uint64_t hwnd) {
  if (hwnd == g_focus) return;
  uint64_t old = g_focus;
  g_focus = hwnd;
  if (old && Find(old)) Notify(old, WM_KILLFOCUS, SameThreadOrZero(old, hwnd), 0);
  if (hwnd) Notify(hwnd, WM_SETFOCUS, SameThreadOrZero(hwnd, old), 0);
}

uint64_t TopOf(uint64_t hwnd) {
  Window* w = Find(hwnd);
  while (w && w->parent && Find(w->parent)) w = Find(w->parent);
  return w ? w->hwnd : 0;
}

bool SameThread(const Window* a, const Window* b) { return a && b && a->owner == b->owner && a->tid == b->tid; }

// Gives the capture to `to` (0: nobody); the window that loses it hears of it.
void MoveCapture(uint64_t to) {
  uint64_t old = g_capture;
  g_capture = to;
  if (old && old != to && Find(old)) Notify(old, WM_CAPTURECHANGED, 0, (int64_t)to);
}

void Activate(uint64_t hwnd) {
  hwnd = TopOf(hwnd);
  if (hwnd) ZRaise(hwnd);
  if (hwnd == g_fg) {
    if (hwnd && TopOf(g_focus) != hwnd) SetFocusTo(hwnd);
    return;
  }
  uint64_t old = g_fg;
  g_fg = hwnd;
  // A window in front on another thread ends the capture: the stylus then goes to the
  // window in front (a lock screen brought up over a drag gets the rest of it).
  if (g_capture && !SameThread(Find(g_capture), Find(hwnd))) MoveCapture(0);
  if (old && Find(old)) Notify(old, WM_ACTIVATE, WA_INACTIVE, (int64_t)SameThreadOrZero(old, hwnd));
  if (hwnd) Notify(hwnd, WM_ACTIVATE, WA_ACTIVE, (int64_t)SameThreadOrZero(hwnd, old));
  SetFocusTo(hwnd);
}

// The foreground went away: the front-most visible window takes it. Tool windows are
// never chosen, and top-most ones (the shell's bars, overlays) only when nothing else is
// shown: on the phone, closing a program brings the one below it or the home screen.
void ActivateNext(uint64_t except) {
  for (int pass = 0; pass < 2; pass++) {
    for (uint64_t h : g_z) {
      Window* w = Find(h);
      if (h == except || !w || !w->visible || !w->owner || !w->enabled) continue;
      if (w->exstyle & WS_EX_TOOLWINDOW) continue;
      if (pass == 0 && Topmost(*w)) continue;
      Activate(h);
      return;
    }
  }
  Activate(0);
}

void Invalidate(uint64_t hwnd) { Notify(hwnd, WM_PAINT, 0, 0); }

// A visible top-most window that covers the whole screen in front of the foreground
// window, or 0. Activating a window that is not top-most does not bring it in front of
// such a window (it stays behind the top-most band), so the cover is what the screen
// shows and what the stylus touches.
uint64_t CoveringWindow() {
  int sw = 0, sh = 0;
  ScreenSize(sw, sh);
  for (uint64_t h : g_z) {
    if (h == g_fg) return 0;
    Window* w = Find(h);
    if (!w || !w->owner || !w->visible || !Topmost(*w)) continue;
    if (w->x <= 0 && w->y <= 0 && (int64_t)w->x + w->w >= sw && (int64_t)w->y + w->h >= sh) return h;
  }
  return 0;
}

void RemoveWindow(uint64_t hwnd) {
  Window* w = Find(hwnd);
  if (!w) return;
  std::vector<uint64_t> kids;
  for (auto& [h, k] : g_win)
    if (k.parent == hwnd) kids.push_back(h);
  for (uint64_t k : kids) RemoveWindow(k);
  bool wasFg = g_fg == hwnd;
  if (g_focus == hwnd || TopOf(g_focus) == hwnd) g_focus = 0;
  if (g_capture == hwnd) g_capture = 0;
  ZRemove(hwnd);
  g_win.erase(hwnd);
  MarkWindow(hwnd, false);
  SubclassWindowGone(hwnd);
  if (wasFg) {
    g_fg = 0;
    ActivateNext(0);
  }
}

// Whether a window is shown, and whether a top-level one shown comes to the front as the
// active window.
enum class Showing { Hidden, Shown, ShownActive };

// Shows or hides a window.

void SetVisible(Window& w, Showing how) {
  bool was = w.visible;
  w.visible = how != Showing::Hidden;
  if (w.visible) {
    w.minimized = false;
    if (!was) Invalidate(w.hwnd);
    if (how == Showing::ShownActive && TopLevel(w)) Activate(w.hwnd);
  } else if (was || g_fg == w.hwnd) {
    if (g_fg == w.hwnd) ActivateNext(w.hwnd);
    if (TopOf(g_focus) == w.hwnd && g_fg != w.hwnd) g_focus = g_fg;
  }
}

// The far edge of a side at `from` of length `size`, kept inside the 32-bit range a
// program may have asked for at either end of it.
int32_t EdgeOf(int32_t from, int32_t size) {
  int64_t edge = (int64_t)from + size;
  return (int32_t)std::clamp<int64_t>(edge, INT32_MIN, INT32_MAX);
}

void WriteInfo(wire::Writer& r, const Window* w) {
  if (!w) {
    r.u8(0);
    return;
  }
  uint32_t style = w->style | (w->visible ? (uint32_t)WS_VISIBLE : 0) | (w->enabled ? 0 : (uint32_t)WS_DISABLED);
  r.u8(1).u32(w->pid).u32(w->tid).text(w->cls).text(w->title).u32(style).u32(w->exstyle);
  r.u8(w->visible).u8(w->enabled).i32(w->x).i32(w->y).i32(EdgeOf(w->x, w->w)).i32(EdgeOf(w->y, w->h)).u64(w->parent);
}

bool SameClass(const std::u16string& a, const std::u16string& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); i++)
    if (WcharToLower(a[i]) != WcharToLower(b[i])) return false;
  return true;
}

// ---- ops ----

void OnCreate(Client& from, uint32_t, wire::Reader& q, wire::Writer& reply) {
  Window w;
  w.tid = q.u32();
  w.cls = q.text();
  w.title = q.text();
  uint32_t style = q.u32();
  w.style = style & ~(uint32_t)(WS_VISIBLE | WS_DISABLED);
  w.enabled = !(style & WS_DISABLED);
  w.exstyle = q.u32();
  w.x = q.i32();
  w.y = q.i32();
  w.w = q.i32();
  w.h = q.i32();
  w.parent = q.u64();
  if (q.failed() || w.cls.empty() || (w.parent && !Find(w.parent))) {
    reply.u64(0);
    return;
  }
  w.owner = &from;
  w.pid = from.pid;
  w.hwnd = g_nextHwnd;
  g_nextHwnd += 4;
  g_win[w.hwnd] = w;
  MarkWindow(w.hwnd, true);
  reply.u64(w.hwnd);
  if (!w.parent) ZRaise(w.hwnd);
}

void OnDestroy(Client& from, uint32_t, wire::Reader& q, wire::Writer& reply) {
  uint32_t tid = q.u32();
  uint64_t hwnd = q.u64();
  InlineScope scope(from, tid);
  wire::Writer f;
  Window* w = Find(hwnd);
  bool ok = w && w->owner == &from;
  if (ok) RemoveWindow(hwnd);
  f.u8(ok);
  scope.Finish(reply, f);
}

void OnFind(Client&, uint32_t, wire::Reader& q, wire::Writer& reply) {
  std::u16string cls, title;
  bool anyCls = !q.text(cls);
  bool anyTitle = !q.text(title);
  for (uint64_t h : g_z) {
    Window* w = Find(h);
    if (!w || !w->owner) continue;
    if (!anyCls && !SameClass(w->cls, cls)) continue;
    if (!anyTitle && w->title != title) continue;
    reply.u64(h);
    return;
  }
  reply.u64(0);
}

void OnInfo(Client&, uint32_t, wire::Reader& q, wire::Writer& reply) { WriteInfo(reply, Find(q.u64())); }

// GetWindow: children and their siblings in creation order (handle order); top-level
// windows in z-order, front first.
void OnRelative(Client&, uint32_t, wire::Reader& q, wire::Writer& reply) {
  uint64_t hwnd = q.u64();
  uint32_t cmd = q.u32();
  Window* w = Find(hwnd);
  if (!w || q.failed()) {
    reply.u64(0);
    return;
  }
  if (cmd == 4) {  // GW_OWNER
    reply.u64(w->parent);
    return;
  }
  std::vector<uint64_t> row;
  uint64_t parent = cmd == 5 ? hwnd : w->parent;
  if (parent) {
    for (auto& [h, k] : g_win)
      if (k.parent == parent) row.push_back(h);
  } else {
    for (uint64_t h : g_z)
      if (Find(h)) row.push_back(h);
  }
  uint64_t result = 0;
  if (!row.empty()) {
    size_t at = 0;
    while (at < row.size() && row[at] != hwnd) at++;
    switch (cmd) {
      case 0: result = row.front(); break;
      case 1: result = row.back(); break;
      case 2: result = at + 1 < row.size() ? row[at + 1] : 0; break;
      case 3: result = at < row.size() && at > 0 ? row[at - 1] : 0; break;
      case 5: result = row.front(); break;
      default: break;
    }
  }
  reply.u64(result);
}

void OnShow(Client& from, uint32_t, wire::Reader& q, wire::Writer& reply) {
  uint32_t tid = q.u32();
  uint64_t hwnd = q.u64();
  int cmd = q.i32();
  InlineScope scope(from, tid);
  wire::Writer f;
  Window* w = Find(hwnd);
  if (!w || !w->owner) {
    f.u8(0).u8(0);
    scope.Finish(reply, f);
    return;
  }
  bool was = w->visible;
  switch (cmd) {
    case SW_HIDE:
      SetVisible(*w, Showing::Hidden);
      break;
    case SW_MINIMIZE:
    case SW_SHOWMINIMIZED:
    case SW_SHOWMINNOACTIVE:
      // A phone shows no minimized windows: it goes to the back, out of sight.
      SetVisible(*w, Showing::Hidden);
      w->minimized = true;
      ZLower(hwnd);
      break;
    case SW_SHOWNA:
    case SW_SHOWNOACTIVATE:
      SetVisible(*w, Showing::Shown);
      break;
    default:  // SW_SHOW, SW_SHOWNORMAL, SW_RESTORE, SW_SHOWMAXIMIZED, SW_SHOWDEFAULT
      SetVisible(*w, Showing::ShownActive);
      break;
  }
  f.u8(1).u8(was);
  scope.Finish(reply, f);
}

void OnEnable(Client&, uint32_t, wire::Reader& q, wire::Writer& reply) {
  uint64_t hwnd = q.u64();
  bool en = q.u8();
  Window* w = Find(hwnd);
  if (!w) {
    reply.u8(0).u8(0);
    return;
  }
  bool wasDisabled = !w->enabled;
  w->enabled = en;
  reply.u8(1).u8(wasDisabled);
}

void OnSetText(Client&, uint32_t, wire::Reader& q, wire::Writer& reply) {
  Window* w = Find(q.u64());
  if (w) w->title = q.text();
  reply.u8(w != nullptr);
}

void OnSetPos(Client& from, uint32_t, wire::Reader& q, wire::Writer& reply) {
  uint32_t tid = q.u32();
  uint64_t hwnd = q.u64();
  int64_t after = q.i64();
  int32_t x = q.i32(), y = q.i32(), cx = q.i32(), cy = q.i32();
  uint32_t flags = q.u32();
  InlineScope scope(from, tid);
  wire::Writer f;
  Window* w = Find(hwnd);
  if (!w || !w->owner) {
    f.u8(0);
    scope.Finish(reply, f);
    return;
  }
  if (!(flags & SWP_NOMOVE)) {
    w->x = x;
    w->y = y;
  }
  if (!(flags & SWP_NOSIZE)) {
    w->w = cx;
    w->h = cy;
  }
  if (!(flags & SWP_NOZORDER) && TopLevel(*w)) {
    if (after == -1) {  // HWND_TOPMOST
      w->exstyle |= WS_EX_TOPMOST;
      ZRaise(hwnd);
    } else if (after == -2) {  // HWND_NOTOPMOST
      w->exstyle &= ~(uint32_t)WS_EX_TOPMOST;
      ZRaise(hwnd);
    } else if (after == 0) {  // HWND_TOP
      ZRaise(hwnd);
    } else if (after == 1) {  // HWND_BOTTOM
      w->exstyle &= ~(uint32_t)WS_EX_TOPMOST;
      ZLower(hwnd);
    } else if (Find((uint64_t)after) && (uint64_t)after != hwnd) {
      ZRemove(hwnd);
      auto it = std::find(g_z.begin(), g_z.end(), (uint64_t)after);
      g_z.insert(it == g_z.end() ? g_z.end() : it + 1, hwnd);
      // Placed after a window of the other band, it stays in its own: a window that is not
      // top-most never comes in front of a top-most one.
      std::stable_partition(g_z.begin(), g_z.end(), [](uint64_t h) { return Find(h) && Topmost(*Find(h)); });
    }
  }
  if (flags & SWP_HIDEWINDOW) SetVisible(*w, Showing::Hidden);
  if (flags & SWP_SHOWWINDOW) SetVisible(*w, flags & SWP_NOACTIVATE ? Showing::Shown : Showing::ShownActive);
  if (!(flags & (SWP_NOREDRAW | SWP_HIDEWINDOW)) && w->visible && !((flags & SWP_NOMOVE) && (flags & SWP_NOSIZE)))
    Invalidate(hwnd);
  f.u8(1);
  scope.Finish(reply, f);
}

void OnSetLong(Client& from, uint32_t, wire::Reader& q, wire::Writer& reply) {
  uint32_t tid = q.u32();
  uint64_t hwnd = q.u64();
  int index = q.i32();
  uint32_t value = q.u32();
  InlineScope scope(from, tid);
  wire::Writer f;
  Window* w = Find(hwnd);
  if (!w || !w->owner) {
    f.u8(0).u32(0);
    scope.Finish(reply, f);
    return;
  }
  uint32_t old;
  if (index == GWL_STYLE) {
    old = w->style | (w->visible ? (uint32_t)WS_VISIBLE : 0) | (w->enabled ? 0 : (uint32_t)WS_DISABLED);
    w->style = value & ~(uint32_t)(WS_VISIBLE | WS_DISABLED);
    w->enabled = !(value & WS_DISABLED);
    if ((value & WS_VISIBLE) && !w->visible) SetVisible(*w, Showing::Shown);
    if (!(value & WS_VISIBLE) && w->visible) SetVisible(*w, Showing::Hidden);
  } else {
    old = w->exstyle;
    bool wasTop = Topmost(*w);
    w->exstyle = value;
    // Joining or leaving the top-most band moves the window to the front of its band.
    if (wasTop != Topmost(*w)) ZRaise(hwnd);
  }
  f.u8(1).u32(old);
  scope.Finish(reply, f);
}

void OnForeground(Client&, uint32_t, wire::Reader&, wire::Writer& reply) { reply.u64(g_fg); }

void OnSetForeground(Client& from, uint32_t, wire::Reader& q, wire::Writer& reply) {
  uint32_t tid = q.u32();
  uint64_t hwnd = q.u64();
  InlineScope scope(from, tid);
  wire::Writer f;
  Window* w = Find(hwnd);
  bool ok = w && w->owner;
  if (ok) {
    if (!w->visible && TopLevel(*w)) {
      // The device brings a hidden window forward without showing it; it stays hidden.
    }
    Activate(hwnd);
  }
  f.u8(ok);
  scope.Finish(reply, f);
}

void OnFocus(Client&, uint32_t, wire::Reader&, wire::Writer& reply) { reply.u64(g_focus); }

void OnSetFocus(Client& from, uint32_t, wire::Reader& q, wire::Writer& reply) {
  uint32_t tid = q.u32();
  uint64_t hwnd = q.u64();
  InlineScope scope(from, tid);
  wire::Writer f;
  uint64_t old = g_focus;
  Window* w = Find(hwnd);
  bool ok = hwnd == 0 || (w && w->owner);
  if (ok) {
    uint64_t top = TopOf(hwnd);
    if (hwnd && top != g_fg) Activate(top);
    SetFocusTo(hwnd);
  }
  f.u8(ok).u64(old);
  scope.Finish(reply, f);
}

void OnEnum(Client&, uint32_t, wire::Reader&, wire::Writer& reply) {
  std::vector<uint64_t> list;
  for (uint64_t h : g_z)
    if (Find(h) && Find(h)->owner) list.push_back(h);
  reply.u32((uint32_t)list.size());
  for (uint64_t h : list) reply.u64(h);
}

void OnList(Client&, uint32_t, wire::Reader&, wire::Writer& reply) {
  std::vector<Window*> list;
  for (uint64_t h : g_z)
    if (Window* w = Find(h); w && w->owner) list.push_back(w);
  reply.u32((uint32_t)list.size());
  for (Window* w : list) reply.u64(w->hwnd).text(w->cls).text(w->title).u8(w->visible).u8(g_fg == w->hwnd).u32(w->pid);
}

void OnDesktop(Client&, uint32_t, wire::Reader&, wire::Writer& reply) {
  // The shell's desktop window when the shell runs; else the device's own.
  for (uint64_t h : g_z) {
    Window* w = Find(h);
    if (w && w->owner && w->cls == u"DesktopExplorerWindow") {
      reply.u64(h);
      return;
    }
  }
  reply.u64(kDesktop);
}

void OnPost(Client& from, uint32_t, wire::Reader& q, wire::Writer& reply) {
  uint64_t hwnd = q.u64();
  uint32_t msg = q.u32();
  uint64_t wp = q.u64();
  int64_t lp = q.i64();
  reply.u8(PostToWindow(hwnd, msg, wp, lp, from.pid));
}

void OnSend(Client& from, uint32_t id, wire::Reader& q, wire::Writer& reply) {
  uint64_t hwnd = q.u64();
  uint32_t msg = q.u32();
  uint64_t wp = q.u64();
  int64_t lp = q.i64();
  Window* w = Find(hwnd);
  if (!w) {
    reply.u8(0).i64(0);
    return;
  }
  Client* to = RouteTarget(*w);
  if (!to || !ClientAlive(to)) {
    reply.u8(1).i64(0);
    return;
  }
  uint32_t sid = g_nextSend++;
  if (g_nextSend == 0) g_nextSend = 1;
  g_sends[sid] = PendingSend{&from, from.serial, id, to};
  DeferReply(from);
  wire::Writer p;
  p.u64(hwnd).u32(msg).u64(wp).i64(lp).u32(from.pid);
  SendRecord(to, wire::OpPushSend, sid, p);
}

void OnSendDone(Client& from, uint32_t, wire::Reader& q, wire::Writer&) {
  uint32_t sid = q.u32();
  int64_t result = q.i64();
  auto it = g_sends.find(sid);
  if (it == g_sends.end() || it->second.to != &from) return;
  PendingSend p = it->second;
  g_sends.erase(it);
  if (ClientAlive(p.from) && p.from->serial == p.fromSerial) {
    wire::Writer r;
    r.u8(1).i64(result);
    SendReply(p.from, p.reqId, r);
  }
}

void OnInvalidate(Client&, uint32_t, wire::Reader& q, wire::Writer& reply) {
  uint64_t hwnd = q.u64();
  bool ok = Find(hwnd) != nullptr;
  if (ok) Invalidate(hwnd);
  reply.u8(ok);
}

void OnRegisterMsg(Client&, uint32_t, wire::Reader& q, wire::Writer& reply) {
  std::u16string name = q.text();
  for (auto& c : name) c = WcharToLower(c);
  auto it = g_regMsgs.find(name);
  if (it == g_regMsgs.end()) {
    uint32_t n = 0xC000 + (uint32_t)g_regMsgs.size();
    if (n > 0xFFFF) {
      reply.u32(0);
      return;
    }
    it = g_regMsgs.emplace(name, n).first;
  }
  reply.u32(it->second);
}

// action 0: GetCapture, 1: SetCapture(hwnd), 2: ReleaseCapture. The reply names the
// capture window only when it is the calling thread's.
void OnCapture(Client& from, uint32_t, wire::Reader& q, wire::Writer& reply) {
  uint32_t tid = q.u32();
  uint8_t action = q.u8();
  uint64_t hwnd = q.u64();
  InlineScope scope(from, tid);
  wire::Writer f;
  Window* held = Find(g_capture);
  bool callers = held && held->owner == &from && held->tid == tid;
  f.u64(callers ? g_capture : 0);
  Window* w = Find(hwnd);
  bool ok = !q.failed();
  if (ok && action == 1 && w && w->owner == &from && w->tid == tid)
    MoveCapture(hwnd);
  else if (ok && action == 2 && callers)
    MoveCapture(0);
  scope.Finish(reply, f);
}

void OnClientGone(Client& c) {
  // Senders waiting on this program get 0; its own waits are dropped.
  for (auto it = g_sends.begin(); it != g_sends.end();) {
    if (it->second.to == &c) {
      if (ClientAlive(it->second.from) && it->second.from != &c && it->second.from->serial == it->second.fromSerial) {
        wire::Writer r;
        r.u8(1).i64(0);
        SendReply(it->second.from, it->second.reqId, r);
      }
      it = g_sends.erase(it);
    } else if (it->second.from == &c) {
      it = g_sends.erase(it);
    } else {
      ++it;
    }
  }
  std::vector<uint64_t> mine;
  for (auto& [h, w] : g_win)
    if (w.owner == &c) mine.push_back(h);
  for (uint64_t h : mine) RemoveWindow(h);
}

ClientGone g_gone(OnClientGone);

struct Ops {
  Ops() {
    using enum Field;
    RegisterOp(wire::OpWinCreate, OnCreate, {U32, Text, Text, U32, U32, I32, I32, I32, I32, U64});
    RegisterOp(wire::OpWinDestroy, OnDestroy, {U32, U64});
    RegisterOp(wire::OpWinFind, OnFind, {Text, Text});
    RegisterOp(wire::OpWinInfo, OnInfo, {U64});
    RegisterOp(wire::OpWinRelative, OnRelative, {U64, U32});
    RegisterOp(wire::OpWinShow, OnShow, {U32, U64, I32});
    RegisterOp(wire::OpWinEnable, OnEnable, {U64, U8});
    RegisterOp(wire::OpWinSetText, OnSetText, {U64, Text});
    RegisterOp(wire::OpWinSetPos, OnSetPos, {U32, U64, I64, I32, I32, I32, I32, U32});
    RegisterOp(wire::OpWinSetLong, OnSetLong, {U32, U64, I32, U32});
    RegisterOp(wire::OpWinForeground, OnForeground, {});
    RegisterOp(wire::OpWinSetForeground, OnSetForeground, {U32, U64});
    RegisterOp(wire::OpWinFocus, OnFocus, {});
    RegisterOp(wire::OpWinSetFocus, OnSetFocus, {U32, U64});
    RegisterOp(wire::OpWinEnum, OnEnum, {});
    RegisterOp(wire::OpWinList, OnList, {});
    RegisterOp(wire::OpWinDesktop, OnDesktop, {});
    RegisterOp(wire::OpWinPost, OnPost, {U64, U32, U64, I64});
    RegisterOp(wire::OpWinSend, OnSend, {U64, U32, U64, I64});
    RegisterOp(wire::OpWinSendDone, OnSendDone, {U32, I64});
    RegisterOp(wire::OpWinInvalidate, OnInvalidate, {U64});
    RegisterOp(wire::OpWinRegisterMsg, OnRegisterMsg, {Text});
    RegisterOp(wire::OpWinCapture, OnCapture, {U32, U8, U64});
  }
} g_ops;

}  // namespace

bool PostToWindow(uint64_t hwnd, uint32_t msg, uint64_t wparam, int64_t lparam, uint32_t senderPid) {
  Window* w = Find(hwnd);
  if (!w) return hwnd == kDesktop;
  if (!w->owner) return true;
  wire::Writer p;
  p.u64(hwnd).u32(msg).u64(wparam).i64(lparam).u32(senderPid);
  SendRecord(RouteTarget(*w), wire::OpPushPost, 0, p);
  return true;
}

uint64_t ForegroundWindow() { return g_fg; }

uint64_t FrontWindowOf(const Client* c) {
  for (uint64_t h : g_z)
    if (Window* w = Find(h); w && w->owner == c && w->visible) return h;
  return 0;
}

Client* WindowOwner(uint64_t hwnd, std::u16string* cls, uint32_t* tid) {
  Window* w = Find(hwnd);
  if (!w || !w->owner) return nullptr;
  if (cls) *cls = w->cls;
  if (tid) *tid = w->tid;
  return w->owner;
}

uint64_t StylusTarget(int32_t& x, int32_t& y, bool down) {
  uint64_t target = g_fg;
  if (SameThread(Find(g_capture), Find(g_fg))) {
    target = g_capture;
  } else if (uint64_t cover = CoveringWindow()) {
    if (down) Activate(cover);  // a tap activates the window it lands on
    target = cover;
  }
  for (Window* w = Find(target); w; w = w->parent ? Find(w->parent) : nullptr) {
    x -= w->x;
    y -= w->y;
  }
  return target;
}

void BroadcastToTopLevel(uint32_t msg, uint64_t wparam, int64_t lparam) {
  std::vector<uint64_t> list;
  for (uint64_t h : g_z)
    if (Window* w = Find(h); w && w->owner && w->visible) list.push_back(h);
  for (uint64_t h : list) PostToWindow(h, msg, wparam, lparam);
}

// As HWND_BROADCAST does on the device: hidden top-level windows too (the agent's window,
// a lock screen started hidden), as after a rotation.
void BroadcastToAllTopLevel(uint32_t msg, uint64_t wparam, int64_t lparam) {
  std::vector<uint64_t> list;
  for (uint64_t h : g_z)
    if (Window* w = Find(h); w && w->owner) list.push_back(h);
  for (uint64_t h : list) PostToWindow(h, msg, wparam, lparam);
}

}  // namespace sim
