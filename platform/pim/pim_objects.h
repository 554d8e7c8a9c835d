// Shared by the PIM objects' sources: reference counting, texts handed out as BSTRs, and
// the folders the application object opens. Objects run on the caller's thread; their
// reference counts are atomic because the agent hands one application object to two.
#pragma once

#include <atomic>
#include <string>

#include "ce.h"

namespace pim {

// An interface implementation whose last Release deletes it.
template <class Interface>
class RefCounted : public Interface {
 public:
  ULONG AddRef() override { return ++refs_; }
  ULONG Release() override {
    ULONG n = --refs_;
    if (!n) delete this;
    return n;
  }

 protected:
  virtual ~RefCounted() = default;
  // QueryInterface's part for the object's own interface (and IUnknown).
  HRESULT Own(REFIID iid, REFIID own, void** out) {
    if (!out) return E_POINTER;
    *out = nullptr;
    if (!(iid == own || iid == IID_IUnknown)) return E_NOINTERFACE;
    AddRef();
    *out = static_cast<Interface*>(this);
    return S_OK;
  }

 private:
  std::atomic<ULONG> refs_{1};
};

inline HRESULT Hand(const std::u16string& s, BSTR* out) {
  if (!out) return E_POINTER;
  *out = SysAllocString(s.c_str());
  return *out ? S_OK : E_OUTOFMEMORY;
}

// The calendar or the tasks folder of a logged-on application object; notifications
// chosen on it go to logonWindow.
HRESULT NewFolder(int folder, intptr_t logonWindow, IFolder** out);
// Ends every folder notification of the window (Logoff).
void EndFolderNotifications(intptr_t logonWindow);

}  // namespace pim

// CoCreateInstance of CLSID_Application: a new application object's interface iid.
HRESULT PimCreateInstance(REFIID iid, void** out);
