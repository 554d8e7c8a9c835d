// The SIM manager: the phonebook on the SIM card, kept by phonesim. Notifications of a
// changed phonebook reach the callbacks of every handle opened with
// SIM_INIT_SIMCARD_NOTIFICATIONS, on a thread of the platform.
#include <map>
#include <mutex>
#include <vector>

#include "ce.h"
#include "tapi/callback_thread.h"
#include "tapi/tapi_wire.h"

namespace {

// Hands out SIM handles, answers phonebook reads through the daemon and spreads its change notices
// to the program's callbacks. A handle holds a callback only if it asked for notifications; a null
// one marks a handle that gets none. OnSimNotify copies the handles with a callback under g_mu and
// queues one call for each on the callback thread. SimInitialize and SimDeinitialize tell the
// daemon to start watching with the first such handle and to stop after the last.
struct SimHandle {
  SIMCALLBACK callback = nullptr;
  DWORD param = 0;
};

// Guards Sims and g_next. It is released before requests and callbacks, so a callback can call the
// functions here that take it.
std::mutex g_mu;
// Never destroyed: callbacks may still look handles up while the program exits.
std::map<HSIM, SimHandle>& Sims() {
  static auto* sims = new std::map<HSIM, SimHandle>;
  return *sims;
}
HSIM g_next = 0x5100;

tapi::CallbackThread& Callbacks() {
  static tapi::CallbackThread* t = new tapi::CallbackThread;
  return *t;
}

// Copies are taken so that the map can change while the calls wait. Each queued call owns its code
// and index, so the pointer to the index is valid for as long as the callback runs.
void OnSimNotify(uint16_t, uint32_t, wire::Reader& r) {
  DWORD code = r.u32();
  DWORD index = r.u32();
  if (r.failed()) return;
  std::vector<SimHandle> targets;
  {
    std::lock_guard<std::mutex> lk(g_mu);
    for (auto& [h, s] : Sims())
      if (s.callback) targets.push_back(s);
  }
  for (const SimHandle& s : targets)
    Callbacks().Run([s, code, index] { s.callback(code, &index, sizeof index, s.param); });
}

bool Known(HSIM sim) {
  std::lock_guard<std::mutex> lk(g_mu);
  return Sims().count(sim) != 0;
}

// The reply is not looked at: opening or closing a handle succeeds whether or not the daemon took
// the request.
void Watch(bool on) {
  wire::Writer w;
  w.u8(on ? 1 : 0);
  std::vector<uint8_t> reply;
  wire::Call(wire::OpSimWatch, w, reply);
}

}  // namespace

HRESULT SimInitialize(DWORD flags, SIMCALLBACK callback, DWORD param, LPHSIM sim) {
  if (!sim) return E_POINTER;
  if (!wire::Connected()) return SIM_E_NOSIM;
  static std::once_flag once;
  std::call_once(once, [] { wire::SetPushHandler(wire::OpPushSimNotify, OnSimNotify); });
  // The flag without a callback still gives a usable handle, just one without notifications.
  bool notify = (flags & SIM_INIT_SIMCARD_NOTIFICATIONS) && callback;
  bool first = false;
  {
    std::lock_guard<std::mutex> lk(g_mu);
    HSIM h = g_next++;
    Sims()[h] = SimHandle{notify ? callback : nullptr, param};
    *sim = h;
    if (notify) {
      // Counted after the new handle is stored, so 1 means it is the first with a callback; a
      // second gives 2 and sends nothing.
      int n = 0;
      for (auto& [k, s] : Sims()) n += s.callback != nullptr;
      first = n == 1;
    }
  }
  // Sent after the lock is released, since OnSimNotify needs the same lock while this waits for
  // its reply.
  if (first) Watch(true);
  return S_OK;
}

HRESULT SimDeinitialize(HSIM sim) {
  bool last = false;
  {
    std::lock_guard<std::mutex> lk(g_mu);
    auto it = Sims().find(sim);
    if (it == Sims().end()) return E_INVALIDARG;
    bool had = it->second.callback != nullptr;
    Sims().erase(it);
    // Closing a handle without a callback changes nothing for the daemon. Of two handles with one,
    // closing the first finds the other and keeps the watch on.
    if (had) {
      last = true;
      for (auto& [k, s] : Sims())
        if (s.callback) last = false;
    }
  }
  if (last) Watch(false);
  return S_OK;
}

HRESULT SimGetPhonebookStatus(HSIM sim, DWORD location, LPDWORD used, LPDWORD total) {
  if (!Known(sim)) return E_INVALIDARG;
  if (!used || !total) return E_POINTER;
  wire::Writer w;
  w.u32(location);
  std::vector<uint8_t> reply;
  if (!wire::Call(wire::OpSimStatus, w, reply)) return SIM_E_SIMFAILURE;
  wire::Reader r(reply);
  HRESULT hr = r.i32();
  // Both are read into locals first, so the caller's values change only on success.
  DWORD u = r.u32(), t = r.u32();
  if (FAILED(hr)) return hr;
  *used = u;
  *total = t;
  return S_OK;
}

HRESULT SimReadPhonebookEntry(HSIM sim, DWORD location, DWORD index, LPSIMPHONEBOOKENTRY entry) {
  if (!Known(sim)) return E_INVALIDARG;
  if (!entry) return E_POINTER;
  wire::Writer w;
  w.u32(location).u32(index);
  std::vector<uint8_t> reply;
  if (!wire::Call(wire::OpSimRead, w, reply)) return SIM_E_SIMFAILURE;
  wire::Reader r(reply);
  HRESULT hr = r.i32();
  std::u16string address = r.text(), name = r.text();
  if (FAILED(hr)) return hr;
  entry->cbSize = sizeof *entry;
  entry->dwParams = 0xF;
  entry->dwAddressType = 0;
  entry->dwNumPlan = 0;
  // _TRUNCATE cuts a text that is too long to what fits with its closing zero, instead of treating
  // it as an error.
  wcsncpy_s(entry->lpszAddress, MAX_LENGTH_ADDRESS, address.c_str(), _TRUNCATE);
  wcsncpy_s(entry->lpszText, MAX_LENGTH_PHONEBOOKENTRYTEXT, name.c_str(), _TRUNCATE);
  return S_OK;
}
