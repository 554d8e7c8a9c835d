// The messaging interface of the CE-shaped API, as far as the suite reads and acts on
// messages: a session, its table of message stores, a store's inbox, the inbox's
// contents table (columns, sort, rows), opening a message, setting its read flag, and
// asking the messaging application to show a message. On the device these are COM
// interfaces; here they are plain C++ classes with the same method names and results,
// reference counted (a new object handed out carries one reference for the caller). The
// stores and their messages live in phonesim (`phonesim ctl sms|mms|mail new`).
//
// A table is a snapshot taken when it is made: rows a program marks read stay as they
// were in a table it already holds.
#pragma once

#include "cetypes.h"
#include "ceimaging.h"  // IUnknown

// Property tags: the property's id in the high word, its type in the low word.
#define PT_LONG 0x0003u
#define PT_ERROR 0x000Au
#define PT_UNICODE 0x001Fu
#define PT_SYSTIME 0x0040u
#define PT_BINARY 0x0102u
#define PROP_TAG(type, id) ((((ULONG)(id)) << 16) | ((ULONG)(type)))
#define PROP_TYPE(tag) ((ULONG)(tag) & 0xFFFFu)
#define PROP_ID(tag) (((ULONG)(tag)) >> 16)
#define CHANGE_PROP_TYPE(tag, type) (((ULONG)(tag) & 0xFFFF0000u) | (ULONG)(type))

#define PR_ENTRYID PROP_TAG(PT_BINARY, 0x0FFF)
#define PR_DISPLAY_NAME PROP_TAG(PT_UNICODE, 0x3001)
#define PR_SUBJECT PROP_TAG(PT_UNICODE, 0x0037)
#define PR_SENDER_NAME PROP_TAG(PT_UNICODE, 0x0C1A)
#define PR_MESSAGE_DELIVERY_TIME PROP_TAG(PT_SYSTIME, 0x0E06)
#define PR_MESSAGE_FLAGS PROP_TAG(PT_LONG, 0x0E07)
#define PR_BODY PROP_TAG(PT_UNICODE, 0x1000)

// PR_MESSAGE_FLAGS bits.
#define MSGFLAG_READ 0x0001u
#define MSGFLAG_UNMODIFIED 0x0002u
#define MSGFLAG_SUBMIT 0x0004u
#define MSGFLAG_UNSENT 0x0008u
#define MSGFLAG_HASATTACH 0x0010u

// Flags and results.
#define MAPI_UNICODE 0x80000000u
#define MAPI_BEST_ACCESS 0x00000010u
#define TABLE_SORT_ASCEND 0x00000000u
#define TABLE_SORT_DESCEND 0x00000001u
#define MAPI_STORE 0x00000001u
#define MAPI_FOLDER 0x00000003u
#define MAPI_MESSAGE 0x00000005u
#ifndef MAPI_E_NOT_FOUND
#define MAPI_E_NOT_FOUND ((HRESULT)0x8004010F)
#endif
#ifndef MAPI_E_INVALID_ENTRYID
#define MAPI_E_INVALID_ENTRYID ((HRESULT)0x80040107)
#endif
#ifndef MAPI_E_NO_SUPPORT
#define MAPI_E_NO_SUPPORT ((HRESULT)0x80040102)
#endif
#ifndef MAPI_E_LOGON_FAILED
#define MAPI_E_LOGON_FAILED ((HRESULT)0x80040111)
#endif

struct ENTRYID {
  BYTE abFlags[4];
  BYTE ab[1];
};
typedef ENTRYID* LPENTRYID;

struct SBinary {
  ULONG cb;
  LPBYTE lpb;
};

union PV {
  LONG l;
  ULONG ul;
  FILETIME ft;
  LPWSTR lpszW;
  SBinary bin;
  LONG err;  // PT_ERROR: why the property is missing (MAPI_E_NOT_FOUND)
};

struct SPropValue {
  ULONG ulPropTag;
  ULONG dwAlignPad;
  PV Value;
};
typedef SPropValue* LPSPropValue;

struct SRow {
  ULONG ulAdrEntryPad;
  ULONG cValues;
  LPSPropValue lpProps;
};

struct SRowSet {
  ULONG cRows;
  SRow aRow[1];
};
typedef SRowSet* LPSRowSet;

struct SPropTagArray {
  ULONG cValues;
  ULONG aulPropTag[1];
};
typedef SPropTagArray* LPSPropTagArray;
#define SizedSPropTagArray(n, name) \
  struct _SPropTagArray_##name {    \
    ULONG cValues;                  \
    ULONG aulPropTag[n];            \
  } name

struct SSortOrder {
  ULONG ulPropTag;
  ULONG ulOrder;
};
struct SSortOrderSet {
  ULONG cSorts;
  ULONG cCategories;
  ULONG cExpanded;
  SSortOrder aSort[1];
};
typedef SSortOrderSet* LPSSortOrderSet;
#define SizedSSortOrderSet(n, name) \
  struct _SSortOrderSet_##name {    \
    ULONG cSorts;                   \
    ULONG cCategories;              \
    ULONG cExpanded;                \
    SSortOrder aSort[n];            \
  } name

struct SPropProblemArray;
typedef SPropProblemArray* LPSPropProblemArray;

// Memory the interface hands out (rows, property arrays, entry ids): one block each,
// freed with MAPIFreeBuffer; a row set with FreeProws (its rows' blocks and itself).
void MAPIFreeBuffer(void* buffer);
void FreeProws(LPSRowSet rows);

// A table: SetColumns chooses the columns (in that order) of the rows QueryRows gives;
// a column the row has no value for comes as PT_ERROR with MAPI_E_NOT_FOUND. SortTable
// sorts by the first sort key. QueryRows gives up to rowCount rows from the cursor on and
// moves it past them; no row left gives S_OK with cRows 0.
struct IMAPITable : public IUnknown {
 public:
  virtual HRESULT SetColumns(LPSPropTagArray columns, ULONG flags) = 0;
  virtual HRESULT SortTable(LPSSortOrderSet sort, ULONG flags) = 0;
  virtual HRESULT QueryRows(LONG rowCount, ULONG flags, LPSRowSet* rows) = 0;
};

// A message: GetProps gives the asked properties (PT_ERROR for a missing one, and then
// MAPI_W_ERRORS_RETURNED); SetProps changes PR_MESSAGE_FLAGS (other tags are refused:
// the stores here keep nothing else a program could change).
#ifndef MAPI_W_ERRORS_RETURNED
#define MAPI_W_ERRORS_RETURNED ((HRESULT)0x00040380)
#endif
struct IMessage : public IUnknown {
 public:
  virtual HRESULT GetProps(LPSPropTagArray tags, ULONG flags, ULONG* count, LPSPropValue* props) = 0;
  virtual HRESULT SetProps(ULONG count, LPSPropValue props, LPSPropProblemArray* problems) = 0;
};

// A folder (the inbox): its contents table has one row per message.
struct IMAPIFolder : public IUnknown {
 public:
  virtual HRESULT GetContentsTable(ULONG flags, IMAPITable** table) = 0;
};

// A message store: GetReceiveFolder gives the inbox's entry id (a block for
// MAPIFreeBuffer; explicitClass may be NULL); OpenEntry opens a folder or a message of
// this store by its entry id (*objType MAPI_FOLDER or MAPI_MESSAGE; the object is an
// IMAPIFolder or an IMessage).
struct IMsgStore : public IUnknown {
 public:
  virtual HRESULT GetReceiveFolder(LPCWSTR messageClass, ULONG flags, ULONG* cbEntryID, LPENTRYID* entryID,
                                   LPWSTR* explicitClass) = 0;
  virtual HRESULT OpenEntry(ULONG cbEntryID, LPENTRYID entryID, const IID* iid, ULONG flags, ULONG* objType,
                            IUnknown** object) = 0;
};

// A session: the table of stores (columns PR_DISPLAY_NAME and PR_ENTRYID) and opening
// one by its entry id.
struct IMAPISession : public IUnknown {
 public:
  virtual HRESULT GetMsgStoresTable(ULONG flags, IMAPITable** table) = 0;
  virtual HRESULT OpenMsgStore(ULONG uiParam, ULONG cbEntryID, LPENTRYID entryID, const IID* iid, ULONG flags,
                               IMsgStore** store) = 0;
  virtual HRESULT Logoff(ULONG uiParam, ULONG flags, ULONG reserved) = 0;
};

// Logs on to the device's messaging (no profile or password on the phone).
// MAPI_E_LOGON_FAILED when there is no device.
HRESULT MAPILogonEx(ULONG uiParam, LPWSTR profileName, LPWSTR password, ULONG flags, IMAPISession** session);

// Asks the messaging application to show the message with this entry id: it is started
// with the message named on its command line. MAPI_E_INVALID_ENTRYID for an entry id
// that names no message of the device.
HRESULT MailDisplayMessage(ULONG cbEntryID, LPENTRYID entryID);
