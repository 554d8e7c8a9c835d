// The PIM store's application object and its contacts, as far as the suite names a
// caller: log on, find the contact that has a phone number, read its names and open its
// picture. On the device these are COM interfaces; here they are plain C++ classes with
// the same method names and results, reference counted like the imaging objects (a new
// object handed out carries one reference for the caller). The contacts live in phonesim
// (`phonesim ctl contact add`).
#pragma once

#include "cetypes.h"
#include "ceimaging.h"

typedef DWORD CEOID;
typedef DWORD CEPROPID;
typedef WCHAR* BSTR;

// A text handed out by the PIM objects; the caller frees it with SysFreeString.
BSTR SysAllocString(const WCHAR* text);
void SysFreeString(BSTR text);

extern const IID IID_IPOutlookApp;
extern const IID IID_IItem;
extern const IID IID_IContact;

// Remote-change notifications of the PIM folders (posted to the window given at logon).
#ifndef PIM_ITEM_CREATED_REMOTE
#define PIM_ITEM_CREATED_REMOTE 0x8105
#endif
#ifndef PIM_ITEM_DELETED_REMOTE
#define PIM_ITEM_DELETED_REMOTE 0x8106
#endif
#ifndef PIM_ITEM_CHANGED_REMOTE
#define PIM_ITEM_CHANGED_REMOTE 0x8107
#endif

// FindMatchingContact flags.
#define FMCF_FINDPHONE 0x00000001
#define FMCF_FINDEMAIL 0x00000002
#define FMCF_FINDFILEAS 0x00000004

// Item properties for OpenProperty.
#define PIMPR_PICTURE 0x00C00041u
#ifndef GENERIC_READ
#define GENERIC_READ 0x80000000u
#endif

struct IPOutlookApp : public IUnknown {
 public:
  // hwnd: the window that receives the PIM notifications (0: none).
  virtual HRESULT Logon(intptr_t hwnd) = 0;
  virtual HRESULT Logoff() = 0;
};

// One item of the store. For a contact, QueryInterface(IID_IContact) gives its contact
// interface.
struct IItem : public IUnknown {
 public:
  virtual HRESULT get_Oid(CEOID* oid) = 0;
  // PIMPR_PICTURE: a stream over the contact's picture (an image file's bytes);
  // E_FAIL when the contact has none.
  virtual HRESULT OpenProperty(CEPROPID prop, DWORD access, IStream** stream) = 0;
};

struct IContact : public IUnknown {
 public:
  virtual HRESULT get_Oid(LONG* oid) = 0;
  // The display name ("Last, First" as filed, or the name as entered).
  virtual HRESULT get_FileAs(BSTR* text) = 0;
  virtual HRESULT get_FirstName(BSTR* text) = 0;
  virtual HRESULT get_LastName(BSTR* text) = 0;
  virtual HRESULT get_MobileTelephoneNumber(BSTR* text) = 0;
};

// Makes the application object (what CoCreateInstance of the PIM application gives on
// the device); Logon before use.
HRESULT PimCreateApplication(IPOutlookApp** app);

// With FMCF_FINDPHONE: the contact one of whose phone numbers is `address` (compared by
// its digits, formatting and a leading country prefix ignored). S_OK with *item and
// *oid set when one matches; S_FALSE with *item NULL when none does. E_FAIL before
// Logon, E_INVALIDARG without FMCF_FINDPHONE.
HRESULT FindMatchingContact(IPOutlookApp* app, LPCWSTR address, DWORD flags, IItem** item, CEOID* oid);
