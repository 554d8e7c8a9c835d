// The CE database interface of the CE-shaped API, as far as the suite reads the phone's
// call log: mount the PIM volume, open its "clog.db" sorted by one property, read the
// records one after the other. The records live in phonesim (`phonesim ctl calllog
// add`, and every voice call of the simulated line). Reading only: the suite never
// writes the call log.
#pragma once

#include "cetypes.h"

typedef DWORD CEOID;
typedef DWORD CEPROPID;
typedef CEOID* PCEOID;
typedef WORD* LPWORD;

// A mounted volume.
struct CEGUID {
  DWORD Data1;
  DWORD Data2;
  DWORD Data3;
  DWORD Data4;
};
typedef CEGUID* PCEGUID;

// Property value types (the low word of a CEPROPID).
#define CEVT_I2 2
#define CEVT_I4 3
#define CEVT_R8 5
#define CEVT_BOOL 11
#define CEVT_UI2 18
#define CEVT_UI4 19
#define CEVT_LPWSTR 31
#define CEVT_FILETIME 64
#define CEVT_BLOB 65
#define TypeFromPropID(propid) LOWORD(propid)

struct CEBLOB {
  DWORD dwCount;
  LPBYTE lpb;
};

union CEVALUNION {
  short iVal;
  WORD uiVal;
  LONG lVal;
  ULONG ulVal;
  FILETIME filetime;
  LPWSTR lpwstr;
  CEBLOB blob;
  BOOL boolVal;
  double dblVal;
};

// wFlags of a value.
#define CEDB_PROPNOTFOUND 0x0100
#define CEDB_PROPDELETE 0x0200

struct CEPROPVAL {
  CEPROPID propid;
  WORD wLenData;
  WORD wFlags;
  CEVALUNION val;
};
typedef CEPROPVAL* PCEPROPVAL;

// Sort orders: up to four keys; the first one orders the records here.
#define CEDB_SORT_DESCENDING 0x00000001
#define CEDB_SORT_CASEINSENSITIVE 0x00000002
#define CEDB_SORT_UNKNOWNFIRST 0x00000004
#define CEDB_MAXSORTPROP 4
#define SORTORDERSPECEX_VERSION 1
struct SORTORDERSPECEX {
  WORD wVersion;
  WORD wNumProps;
  WORD wKeyFlags;
  WORD wReserved;
  CEPROPID rgPropID[CEDB_MAXSORTPROP];
  DWORD rgdwFlags[CEDB_MAXSORTPROP];
};

struct CEVOLUMEOPTIONS;
struct CENOTIFYREQUEST;

// CeReadRecordPropsEx flags.
#define CEDB_ALLOWREALLOC 0x00000001
#ifndef OPEN_EXISTING
#define OPEN_EXISTING 3
#endif

// Mounts a database volume by its name ("pim.vol", with or without a leading "\"); the
// volume's id is written to *guid. Only OPEN_EXISTING is supported: there is nothing to
// create. FALSE with ERROR_FILE_NOT_FOUND for a volume the device does not have.
BOOL CeMountDBVolEx(PCEGUID guid, LPCWSTR volume, CEVOLUMEOPTIONS* options, DWORD flags);
BOOL CeUnmountDBVol(PCEGUID guid);
// Opens a database of a mounted volume by name (*oid 0) with the records in the order of
// sort's first key; the handle is closed with CloseHandle. INVALID_HANDLE_VALUE with
// ERROR_INVALID_PARAMETER for a volume that is not mounted, ERROR_FILE_NOT_FOUND for a
// name the volume does not hold.
HANDLE CeOpenDatabaseEx2(PCEGUID guid, PCEOID oid, LPCWSTR name, SORTORDERSPECEX* sort, DWORD flags,
                         CENOTIFYREQUEST* request);
// Reads the next record. props NULL reads every property the record has; *count is the
// number of values. The values go to *buffer (CEPROPVAL array, then their texts), which
// with CEDB_ALLOWREALLOC is made or grown with LocalAlloc when it is NULL or too small
// (*size in bytes; the caller frees it with LocalFree). Returns the record's oid, or 0
// with ERROR_NO_MORE_ITEMS after the last record (ERROR_INSUFFICIENT_BUFFER when the
// buffer is too small and may not grow).
CEOID CeReadRecordPropsEx(HANDLE db, DWORD flags, LPWORD count, CEPROPID* props, LPBYTE* buffer, LPDWORD size,
                          HANDLE heap);
