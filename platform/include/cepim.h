// The PIM store: its application object, the contacts (find the one that has a phone
// number, read its names, open its picture), the calendar and the tasks (folders, item
// collections that sort, restrict and expand recurrences, appointments and tasks) and the
// folders' remote-change notifications. On the device these are COM interfaces; here they
// are plain C++ classes with the same method names and results, reference counted like
// the imaging objects (a new object handed out carries one reference for the caller).
// The store lives in phonesim (`phonesim ctl contact add`, `phonesim ctl pim ...`).
#pragma once

#include "cetypes.h"
// CEOID, CEPROPID and the CEPROPVAL that SetProps takes.
#include "cedb.h"
#include "ceimaging.h"
#include "cekernel.h"
typedef WCHAR* BSTR;

// A text handed out by the PIM objects; the caller frees it with SysFreeString.
BSTR SysAllocString(const WCHAR* text);
void SysFreeString(BSTR text);

typedef short VARIANT_BOOL;
#define VARIANT_TRUE ((VARIANT_BOOL)-1)
#define VARIANT_FALSE ((VARIANT_BOOL)0)

// The application object's class: CoCreateInstance(CLSID_Application, NULL,
// CLSCTX_INPROC_SERVER, IID_IPOutlookApp2, &app) makes one (as PimCreateApplication does).
extern const CLSID CLSID_Application;  // {05058F23-20BE-11D2-8F18-0000F87A4335}
extern const IID IID_IPOutlookApp;
extern const IID IID_IPOutlookApp2;    // {AF7D0DC7-3D35-424B-AA60-27A38B8B629E}
extern const IID IID_IItem;            // {FB8998D0-38F0-4D12-AC56-4EC8FCE9F3D5}
extern const IID IID_IContact;
extern const IID IID_IFolder;
extern const IID IID_IAppointment;     // {5B43F691-202C-11D2-8F18-0000F87A4335}
extern const IID IID_ITask;            // {37C78CE0-202C-11D2-8F18-0000F87A4335}
extern const IID IID_IRecurrencePattern;
extern const IID IID_IDispatch;

// Default folders (GetDefaultFolder).
#define olFolderCalendar 9
#define olFolderContacts 10
#define olFolderTasks 13

// Recurrence types (IRecurrencePattern::get_RecurrenceType); the store keeps weekly and
// yearly patterns. An appointment that does not recur reports olRecursOnce.
#define olRecursOnce (-1)
#define olRecursWeekly 1
#define olRecursYearly 5

// Importance of a task.
#define olImportanceLow 0
#define olImportanceNormal 1
#define olImportanceHigh 2

// The date a task without a due date reports: 4501-01-01 as an OLE date.
#define PIM_DATE_NONE 949998.0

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

// Folder property for SetProps: which changes the folder reports to the logon window
// (a CEVT_UI4 value of PIMFOLDERNOTIFICATION_* bits; 0 ends them).
#define PIMPR_FOLDERNOTIFICATIONS 0x10010013u
#define PIMFOLDERNOTIFICATION_REMOTE 0x1  // changes made by other programs
#define PIMFOLDERNOTIFICATION_LOCAL 0x2   // changes made through this program's objects
#define PIMFOLDERNOTIFICATION_ALL 0x3

struct IFolder;

struct IPOutlookApp : public IUnknown {
 public:
  // hwnd: the window that receives the PIM notifications (0: none).
  virtual HRESULT Logon(intptr_t hwnd) = 0;
  virtual HRESULT Logoff() = 0;
  // olFolderCalendar or olFolderTasks; E_FAIL before Logon, E_INVALIDARG for any other.
  virtual HRESULT GetDefaultFolder(int folder, IFolder** out) = 0;
};
struct IPOutlookApp2 : public IPOutlookApp {};

// One item of the store. For a contact, QueryInterface(IID_IContact) gives its contact
// interface. A folder is an item too: SetProps(PIMPR_FOLDERNOTIFICATIONS) on it chooses
// the notifications the logon window gets for that folder.
struct IItem : public IUnknown {
 public:
  virtual HRESULT get_Oid(CEOID* oid) = 0;
  // PIMPR_PICTURE: a stream over the contact's picture (an image file's bytes);
  // E_FAIL when the contact has none.
  virtual HRESULT OpenProperty(CEPROPID prop, DWORD access, IStream** stream) = 0;
  // Folders only (E_NOTIMPL on other items): PIMPR_FOLDERNOTIFICATIONS.
  virtual HRESULT SetProps(ULONG flags, WORD count, CEPROPVAL* props) = 0;
};

// What Item() hands out; QueryInterface gives IAppointment or ITask.
struct IDispatch : public IUnknown {};

// The items of a folder, or a restricted part of them.
// - Sort("[Start]" | "[End]" | "[DueDate]" | "[Subject]", descending): orders this
//   collection (stable); a collection made by Restrict keeps the order of its source.
// - put_IncludeRecurrences(TRUE): Restrict then lists every occurrence of a recurring
//   appointment that matches (each with its own start and end) instead of the series.
//   Occurrences are listed within two years of the restriction's date.
// - Restrict(text): the items that match one comparison "[Field] op value" (op one of
//   = <> < <= > >=): "[Start]" / "[End]" (appointments) and "[DueDate]" (tasks) against an
//   OLE date written as a number, optionally opened with "<" (e.g. "[End] > <45000 "),
//   "[Complete]" (tasks) against TRUE or FALSE. Anything else is E_INVALIDARG.
// - Item(i): i from 1 to Count.
struct IPOutlookItemCollection : public IUnknown {
 public:
  virtual HRESULT get_Count(int* count) = 0;
  virtual HRESULT Item(int index, IDispatch** item) = 0;
  virtual HRESULT Sort(LPCWSTR property, VARIANT_BOOL descending) = 0;
  virtual HRESULT Restrict(LPCWSTR restriction, IPOutlookItemCollection** out) = 0;
  virtual HRESULT get_IncludeRecurrences(VARIANT_BOOL* on) = 0;
  virtual HRESULT put_IncludeRecurrences(VARIANT_BOOL on) = 0;
};

struct IFolder : public IUnknown {
 public:
  // A snapshot of the folder's items as the store holds them now.
  virtual HRESULT get_Items(IPOutlookItemCollection** items) = 0;
  virtual HRESULT get_DefaultItemType(int* folder) = 0;
};

struct IRecurrencePattern : public IUnknown {
 public:
  virtual HRESULT get_RecurrenceType(LONG* type) = 0;
  // The day the series starts (its first occurrence, at 00:00).
  virtual HRESULT get_PatternStartDate(DATE* date) = 0;
};

// Times are OLE dates of the local wall-clock time.
struct IAppointment : public IUnknown {
 public:
  virtual HRESULT get_Oid(LONG* oid) = 0;
  virtual HRESULT get_Start(DATE* start) = 0;
  virtual HRESULT get_End(DATE* end) = 0;
  virtual HRESULT get_AllDayEvent(VARIANT_BOOL* allDay) = 0;
  virtual HRESULT get_IsRecurring(VARIANT_BOOL* recurring) = 0;
  virtual HRESULT get_Subject(BSTR* text) = 0;
  virtual HRESULT get_Location(BSTR* text) = 0;
  virtual HRESULT GetRecurrencePattern(IRecurrencePattern** pattern) = 0;
};

struct ITask : public IUnknown {
 public:
  virtual HRESULT get_Oid(LONG* oid) = 0;
  // PIM_DATE_NONE when the task has no due date.
  virtual HRESULT get_DueDate(DATE* due) = 0;
  virtual HRESULT get_Complete(VARIANT_BOOL* complete) = 0;
  virtual HRESULT get_Importance(LONG* importance) = 0;
  virtual HRESULT get_Subject(BSTR* text) = 0;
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
