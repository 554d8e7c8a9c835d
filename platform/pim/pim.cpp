// The PIM store's application object and contact items, over phonesim's contacts. Runs
// on the caller's thread; no globals.
#include <cstring>
#include <string>
#include <vector>

#include "ce.h"
#include "pim/pim_objects.h"
#include "tapi/tapi_wire.h"

// Creates the application object, finds a contact by phone number and presents it through
// COM-style objects. Logon must succeed before a folder or contact is asked for, and it supplies
// the window that folders use for notifications. A match is read from the wire into ContactData,
// which the item and contact objects copy, so their text getters need no further request. The
// picture alone is fetched when it is opened.
const IID IID_IPOutlookApp = {0x05058F22, 0x20BE, 0x11D2, {0x8F, 0x18, 0x00, 0x00, 0xF8, 0x7A, 0x43, 0x35}};
const IID IID_IItem = {0xFB8998D0, 0x38F0, 0x4D12, {0xAC, 0x56, 0x4E, 0xC8, 0xFC, 0xE9, 0xF3, 0xD5}};
const IID IID_IContact = {0x7F804E40, 0x2010, 0x11D2, {0x8F, 0x18, 0x00, 0x00, 0xF8, 0x7A, 0x43, 0x35}};

// The string is a plain new[] array without the length prefix of a Windows BSTR, so it must be
// released with SysFreeString below and ends at its first NUL.
BSTR SysAllocString(const WCHAR* text) {
  if (!text) return nullptr;
  size_t n = wcslen(text);
  BSTR b = new WCHAR[n + 1];
  std::memcpy(b, text, (n + 1) * sizeof(WCHAR));
  return b;
}

void SysFreeString(BSTR text) { delete[] text; }

namespace {

using pim::Hand;
using pim::RefCounted;

struct ContactData {
  CEOID oid = 0;
  std::u16string fileAs, first, last, mobile;
  bool hasPicture = false;
};

class ItemImpl;

class ContactImpl : public RefCounted<IContact> {
 public:
  explicit ContactImpl(const ContactData& d) : d_(d) {}
  HRESULT QueryInterface(REFIID iid, void** out) override;
  HRESULT get_Oid(LONG* oid) override {
    if (!oid) return E_POINTER;
    *oid = (LONG)d_.oid;
    return S_OK;
  }
  HRESULT get_FileAs(BSTR* t) override { return Hand(d_.fileAs, t); }
  HRESULT get_FirstName(BSTR* t) override { return Hand(d_.first, t); }
  HRESULT get_LastName(BSTR* t) override { return Hand(d_.last, t); }
  HRESULT get_MobileTelephoneNumber(BSTR* t) override { return Hand(d_.mobile, t); }

 private:
  ContactData d_;
};

class ItemImpl : public RefCounted<IItem> {
 public:
  explicit ItemImpl(const ContactData& d) : d_(d) {}
  // Asking for the contact interface builds a separate object with its own copy and reference
  // count, so releasing one does not release the other.
  HRESULT QueryInterface(REFIID iid, void** out) override {
    if (iid == IID_IContact) {
      if (!out) return E_POINTER;
      *out = static_cast<IContact*>(new ContactImpl(d_));
      return S_OK;
    }
    return Own(iid, IID_IItem, out);
  }
  HRESULT get_Oid(CEOID* oid) override {
    if (!oid) return E_POINTER;
    *oid = d_.oid;
    return S_OK;
  }
  HRESULT OpenProperty(CEPROPID prop, DWORD, IStream** stream) override {
    if (!stream) return E_POINTER;
    *stream = nullptr;
    if (prop != PIMPR_PICTURE) return E_INVALIDARG;
    // The flag from the lookup spares a request for a contact known to have no picture.
    if (!d_.hasPicture) return E_FAIL;
    wire::Writer w;
    w.u32(d_.oid);
    std::vector<uint8_t> reply;
    if (!wire::Call(wire::OpContactPicture, w, reply)) return E_FAIL;
    wire::Reader r(reply);
    bool found = r.u8() != 0;
    std::vector<uint8_t> bytes = r.blob();
    if (!found || bytes.empty()) return E_FAIL;
    HGLOBAL block = GlobalAlloc(GMEM_FIXED, bytes.size());
    if (!block) return E_OUTOFMEMORY;
    std::memcpy(GlobalLock(block), bytes.data(), bytes.size());
    GlobalUnlock(block);
    // TRUE makes the stream own the block and free it on its last release. If creation fails,
    // ownership stays here and the block is freed below.
    HRESULT hr = CreateStreamOnHGlobal(block, TRUE, stream);
    if (FAILED(hr)) GlobalFree(block);
    return hr;
  }
  HRESULT SetProps(ULONG, WORD, CEPROPVAL*) override { return E_NOTIMPL; }

 private:
  ContactData d_;
};

// Defined after ItemImpl because creating one needs the complete class.
HRESULT ContactImpl::QueryInterface(REFIID iid, void** out) {
  if (iid == IID_IItem) {
    if (!out) return E_POINTER;
    *out = static_cast<IItem*>(new ItemImpl(d_));
    return S_OK;
  }
  return Own(iid, IID_IContact, out);
}

class AppImpl : public RefCounted<IPOutlookApp2> {
 public:
  HRESULT QueryInterface(REFIID iid, void** out) override {
    if (iid == IID_IPOutlookApp) return Own(iid, IID_IPOutlookApp, out);
    return Own(iid, IID_IPOutlookApp2, out);
  }
  // The window is where the folders' notifications go.
  HRESULT Logon(intptr_t hwnd) override {
    if (!wire::Connected()) return E_FAIL;
    loggedOn = true;
    window_ = hwnd;
    return S_OK;
  }
  HRESULT Logoff() override {
    // Must run before window_ is cleared: with 0 the call returns without sending anything.
    pim::EndFolderNotifications(window_);
    loggedOn = false;
    window_ = 0;
    return S_OK;
  }
  HRESULT GetDefaultFolder(int folder, IFolder** out) override {
    if (!out) return E_POINTER;
    *out = nullptr;
    if (!loggedOn) return E_FAIL;
    return pim::NewFolder(folder, window_, out);
  }
  bool loggedOn = false;

 private:
  intptr_t window_ = 0;
};

}  // namespace

HRESULT PimCreateApplication(IPOutlookApp** app) {
  if (!app) return E_POINTER;
  *app = new AppImpl;
  return S_OK;
}

HRESULT PimCreateInstance(REFIID iid, void** out) {
  if (!out) return E_POINTER;
  *out = nullptr;
  AppImpl* app = new AppImpl;
  // QueryInterface takes the caller's reference and Release drops the creating one, so an
  // unsupported iid leaves no object behind.
  HRESULT hr = app->QueryInterface(iid, out);
  app->Release();
  return hr;
}

HRESULT FindMatchingContact(IPOutlookApp* app, LPCWSTR address, DWORD flags, IItem** item, CEOID* oid) {
  if (!item) return E_POINTER;
  *item = nullptr;
  if (!app || !address) return E_INVALIDARG;
  if (!(flags & FMCF_FINDPHONE)) return E_INVALIDARG;
  // The cast is unchecked, so app must be an object made by one of the two creation functions
  // above.
  if (!static_cast<AppImpl*>(app)->loggedOn) return E_FAIL;
  wire::Writer w;
  w.text(address);
  std::vector<uint8_t> reply;
  if (!wire::Call(wire::OpContactFind, w, reply)) return E_FAIL;
  wire::Reader r(reply);
  // S_FALSE means no match and passes SUCCEEDED, so callers must compare with S_OK or test item
  // for null.
  if (!r.u8()) return S_FALSE;
  ContactData d;
  d.oid = r.u32();
  d.fileAs = r.text();
  d.first = r.text();
  d.last = r.text();
  d.mobile = r.text();
  d.hasPicture = r.u8() != 0;
  // One check covers the reads above, before an item is created from a cut-off reply.
  if (r.failed()) return E_FAIL;
  *item = new ItemImpl(d);
  if (oid) *oid = d.oid;
  return S_OK;
}
