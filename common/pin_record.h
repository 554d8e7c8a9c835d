// The PIN record: how the four-digit unlock PIN is kept in the registry value
// "SavedPassword". The lock screen's pad and the settings program's pad both make and
// check it through this one piece of code, so the two can never disagree on the layout.
//
// Layout of a salted record (PIN_RECORD_SIZE = 49 bytes):
//   offset  0, 1 byte    version, PIN_RECORD_VERSION (1)
//   offset  1, 16 bytes  salt: random bytes made each time a PIN is set
//   offset 17, 32 bytes  digest: Argon2id (crypto_pwhash) of the four ASCII digits with
//                        that salt; version 1 fixes opslimit 2 and memlimit 8 MiB
// A later layout takes a new version byte; readers refuse versions they do not know.
//
// Two older forms are still understood on reading:
//   - exactly 4 bytes '0'..'9': the PIN itself, as older stores kept it; it is compared
//     digit by digit and rewritten as a salted record by the next save of the settings;
//   - 4 zero bytes: no PIN.
//
// The registry value is therefore no longer always 4 bytes long: a reader must read it
// with a buffer of at least PIN_RECORD_SIZE bytes (PinRecord has exactly that room).
//
// The PIN and the typed digits are never logged, exported or shown; a failed check says
// only that it failed.
#pragma once

#include "cetypes.h"

#define PIN_DIGITS 4
#define PIN_RECORD_VERSION 1
#define PIN_SALT_SIZE 16
#define PIN_DIGEST_SIZE 32
#define PIN_RECORD_SIZE (1 + PIN_SALT_SIZE + PIN_DIGEST_SIZE)

// Argon2id limits of version 1: small enough for a phone process (well under its 32 MB
// and well under a second), large enough that each guess costs real work.
#define PIN_HASH_OPSLIMIT 2
#define PIN_HASH_MEMLIMIT (8u * 1024u * 1024u)

// The value as stored or about to be stored: bytes[0..size).
struct PinRecord {
  BYTE bytes[PIN_RECORD_SIZE];
  DWORD size;
};

enum PinRecordKind {
  PinRecordNone,     // 4 zero bytes: no PIN
  PinRecordLegacy,   // exactly 4 ASCII digits
  PinRecordSalted,   // a well-formed record of the current version
  PinRecordInvalid,  // anything else (wrong size, unknown version, a letter among 4 bytes)
};

// What kind of value data[0..size) holds.
PinRecordKind ClassifyPinRecord(const BYTE* data, DWORD size);
inline PinRecordKind ClassifyPinRecord(const PinRecord& r) { return ClassifyPinRecord(r.bytes, r.size); }

// True for a value that holds a PIN (salted or legacy): the password lock may stay on.
bool PinRecordHoldsPin(const PinRecord& record);

// The "no PIN" value: 4 zero bytes. Wipes the rest of the buffer too.
void ClearPinRecord(PinRecord* record);

// Makes a salted record of four ASCII digits with a fresh salt. False (record cleared)
// when the digits are not four '0'..'9' or the digest cannot be computed.
bool MakePinRecord(const BYTE digits[PIN_DIGITS], PinRecord* record);

// True when the four typed characters are the PIN the record holds. Anything that is not
// four '0'..'9' matches nothing, and neither does a record without a PIN.
bool PinMatchesRecord(const BYTE entry[PIN_DIGITS], const PinRecord& record);

// A legacy value rewritten as a salted record of the same PIN; other kinds are left as
// they are. True when the record was rewritten.
bool UpgradeLegacyPinRecord(PinRecord* record);
