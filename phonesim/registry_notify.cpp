// Registry change notifications, daemon side.
#include "registry_notify.h"

#include <cstring>
#include <map>

#include "ceregistry.h"
#include "registry_store.h"
#include "server.h"

namespace sim {

namespace {

struct Watch {
  Client* owner;
  RegWatchSpec spec;
  std::u16string pathFold, nameFold;
  bool present = false;  // what the watch last saw
  RegValue last;
  bool batched = false;
  uint32_t idleMs = 0, maxMs = 0;
  bool pending = false;
  uint32_t firstTick = 0, lastTick = 0;
};

constexpr size_t kMaxWatchesPerProgram = 1024;  // the agent, the biggest watcher, uses 48
std::map<uint32_t, Watch> g_watches;
uint32_t g_nextId = 1;

// The number a notification carries: a text value has none.
uint32_t NumberOf(bool present, const RegValue& v) {
  if (v.type == REG_SZ || v.type == REG_EXPAND_SZ || v.type == REG_MULTI_SZ) return 0;
  return RegDwordOf(present, v.data);
}

bool Differs(const Watch& w, bool present, const RegValue& v) {
  if (w.spec.hasCondition) {
    uint32_t before = NumberOf(w.present, w.last), after = NumberOf(present, v);
    return ((before ^ after) & w.spec.mask) != 0;
  }
  if (present != w.present) return true;
  return present && (v.type != w.last.type || v.data != w.last.data);
}

// Posts the watch's message with the value it holds now; false once the window is gone.
bool Post(const Watch& w) {
  return PostToWindow(w.spec.hwnd, w.spec.msg, NumberOf(w.present, w.last), (int64_t)w.spec.userData);
}

// A path below `top` (or `top` itself), both folded.
bool Within(const std::u16string& path, const std::u16string& top) {
  if (path.size() < top.size() || path.compare(0, top.size(), top) != 0) return false;
  return path.size() == top.size() || top.empty() || path[top.size()] == u'\\';
}

}  // namespace

uint32_t RegDwordOf(bool present, const std::vector<uint8_t>& data) {
  if (!present || data.size() > 4) return 0;
  uint32_t v = 0;
  if (!data.empty()) std::memcpy(&v, data.data(), data.size());  // little-endian: the low bytes first
  return v;
}

HRESULT RegNotifyAdd(Client* owner, const RegWatchSpec& spec, uint32_t* id) {
  if (!RegValidRoot(spec.root)) return HRESULT_FROM_WIN32(ERROR_INVALID_HANDLE);
  if (spec.hasCondition && spec.comparison != REG_CT_ANYCHANGE) return E_INVALIDARG;
  if (!spec.hwnd || !RegValidName(spec.name)) return E_INVALIDARG;
  std::u16string canon;
  if (!RegNormalizePath(spec.path, canon)) return E_INVALIDARG;
  if (!Hive().KeyExists(spec.root, canon)) return HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND);
  // A program that never closes its watches must not grow the daemon without bound.
  size_t mine = 0;
  for (const auto& [n, w] : g_watches) mine += w.owner == owner;
  if (owner && mine >= kMaxWatchesPerProgram) return E_OUTOFMEMORY;
  Watch w;
  w.owner = owner;
  w.spec = spec;
  w.spec.path = canon;
  w.pathFold = RegFold(canon);
  w.nameFold = RegFold(spec.name);
  w.present = Hive().GetValue(spec.root, canon, spec.name, w.last) == ERROR_SUCCESS;
  uint32_t n = g_nextId++;
  if (g_nextId == 0) g_nextId = 1;
  g_watches.emplace(n, std::move(w));
  if (id) *id = n;
  return S_OK;
}

HRESULT RegNotifyBatch(Client* owner, uint32_t id, uint32_t idleMs, uint32_t maxMs) {
  auto it = g_watches.find(id);
  if (it == g_watches.end() || it->second.owner != owner) return E_INVALIDARG;
  Watch& w = it->second;
  w.batched = true;
  w.idleMs = idleMs;
  w.maxMs = maxMs;
  return S_OK;
}

HRESULT RegNotifyClose(Client* owner, uint32_t id) {
  auto it = g_watches.find(id);
  if (it == g_watches.end() || it->second.owner != owner) return E_INVALIDARG;
  g_watches.erase(it);
  return S_OK;
}

void RegNotifyClientGone(Client* owner) {
  for (auto it = g_watches.begin(); it != g_watches.end();)
    it = it->second.owner == owner ? g_watches.erase(it) : std::next(it);
}

void RegNotifyChanged(uint32_t root, const std::u16string& path, const std::u16string* name) {
  std::u16string pathFold = RegFold(path);
  std::u16string nameFold = name ? RegFold(*name) : std::u16string();
  for (auto it = g_watches.begin(); it != g_watches.end();) {
    Watch& w = it->second;
    bool concerned = w.spec.root == root &&
                     (name ? (w.pathFold == pathFold && w.nameFold == nameFold) : Within(w.pathFold, pathFold));
    if (!concerned) {
      ++it;
      continue;
    }
    RegValue now;
    bool present = Hive().GetValue(w.spec.root, w.spec.path, w.spec.name, now) == ERROR_SUCCESS;
    if (!Differs(w, present, now)) {
      // Still remember the latest bytes, so a later masked comparison starts from them.
      w.present = present;
      w.last = std::move(now);
      ++it;
      continue;
    }
    w.present = present;
    w.last = std::move(now);
    if (w.batched) {
      uint32_t t = DeviceTick();
      if (!w.pending) w.firstTick = t;
      w.pending = true;
      w.lastTick = t;
      ++it;
      continue;
    }
    // A watcher whose window is gone will never read another notification.
    it = Post(w) ? std::next(it) : g_watches.erase(it);
  }
}

void RegNotifyPump() {
  if (g_watches.empty()) return;
  uint32_t t = DeviceTick();
  for (auto it = g_watches.begin(); it != g_watches.end();) {
    Watch& w = it->second;
    // Unsigned differences keep working when the tick count wraps.
    if (w.pending && (t - w.lastTick >= w.idleMs || t - w.firstTick >= w.maxMs)) {
      w.pending = false;
      if (!Post(w)) {
        it = g_watches.erase(it);
        continue;
      }
    }
    ++it;
  }
}

size_t RegNotifyCount() { return g_watches.size(); }

}  // namespace sim
