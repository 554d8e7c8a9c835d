// The PIN record (layout in pin_record.h).
#include "pin_record.h"

#include <sodium.h>

#include <cstring>

// Turns four typed digits into a salted Argon2id record and checks later entries against it, while
// still accepting a plain four-digit value. ClassifyPinRecord tells from size and content what a
// value is, and checking and upgrading go by its answer. Making and checking share DigestPin, so
// equal digits and salt give an equal digest.
static_assert(PIN_SALT_SIZE == crypto_pwhash_SALTBYTES, "the salt is libsodium's pwhash salt");
static_assert(PIN_HASH_MEMLIMIT >= crypto_pwhash_MEMLIMIT_MIN, "memlimit below libsodium's minimum");
static_assert(PIN_HASH_OPSLIMIT >= crypto_pwhash_OPSLIMIT_MIN, "opslimit below libsodium's minimum");

// sodium_init is needed once before randombytes_buf; a function-local static makes that
// exactly once and thread-safe.
static bool SodiumReady() {
  // sodium_init returns 1 when the library is already initialised, so only a negative result is a
  // failure.
  static const bool ready = sodium_init() >= 0;
  return ready;
}

static bool AreFourDigits(const BYTE* p) {
  for (int i = 0; i < PIN_DIGITS; i++)
    if (p[i] < '0' || p[i] > '9') return false;
  return true;
}

PinRecordKind ClassifyPinRecord(const BYTE* data, DWORD size) {
  if (data == nullptr) return PinRecordInvalid;
  if (size == PIN_DIGITS) {
    // These are zero bytes, not the character '0' (48): the PIN 0000 is held as 48 48 48 48 and
    // does count as a PIN.
    if (data[0] == 0 && data[1] == 0 && data[2] == 0 && data[3] == 0) return PinRecordNone;
    return AreFourDigits(data) ? PinRecordLegacy : PinRecordInvalid;
  }
  if (size == PIN_RECORD_SIZE && data[0] == PIN_RECORD_VERSION) return PinRecordSalted;
  return PinRecordInvalid;
}

bool PinRecordHoldsPin(const PinRecord& record) {
  PinRecordKind kind = ClassifyPinRecord(record);
  return kind == PinRecordLegacy || kind == PinRecordSalted;
}

void ClearPinRecord(PinRecord* record) {
  sodium_memzero(record->bytes, sizeof record->bytes);
  // Four zero bytes with this size classify as PinRecordNone.
  record->size = PIN_DIGITS;
}

// The limits and the algorithm shape the digest, so changing one here without a new version stops
// stored records from matching.
static bool DigestPin(const BYTE digits[PIN_DIGITS], const BYTE* salt, BYTE out[PIN_DIGEST_SIZE]) {
  if (!SodiumReady()) return false;
  return crypto_pwhash(out, PIN_DIGEST_SIZE, reinterpret_cast<const char*>(digits), PIN_DIGITS, salt,
                       PIN_HASH_OPSLIMIT, PIN_HASH_MEMLIMIT, crypto_pwhash_ALG_ARGON2ID13) == 0;
}

bool MakePinRecord(const BYTE digits[PIN_DIGITS], PinRecord* record) {
  PinRecord made;
  made.bytes[0] = PIN_RECORD_VERSION;
  made.size = PIN_RECORD_SIZE;
  bool ok = digits != nullptr && AreFourDigits(digits) && SodiumReady();
  if (ok) {
    randombytes_buf(made.bytes + 1, PIN_SALT_SIZE);
    ok = DigestPin(digits, made.bytes + 1, made.bytes + 1 + PIN_SALT_SIZE);
  }
  if (ok)
    *record = made;
  else
    ClearPinRecord(record);
  // Wiped on success and failure alike; a plain memset of a dying local could be optimised away.
  sodium_memzero(&made, sizeof made);
  return ok;
}

bool PinMatchesRecord(const BYTE entry[PIN_DIGITS], const PinRecord& record) {
  if (entry == nullptr || !AreFourDigits(entry)) return false;
  switch (ClassifyPinRecord(record)) {
    case PinRecordLegacy:
      // sodium_memcmp takes the same time wherever the first difference lies.
      return sodium_memcmp(entry, record.bytes, PIN_DIGITS) == 0;
    case PinRecordSalted: {
      BYTE digest[PIN_DIGEST_SIZE];
      bool match = DigestPin(entry, record.bytes + 1, digest) &&
                   sodium_memcmp(digest, record.bytes + 1 + PIN_SALT_SIZE, PIN_DIGEST_SIZE) == 0;
      sodium_memzero(digest, sizeof digest);
      return match;
    }
    default:
      return false;
  }
}

bool UpgradeLegacyPinRecord(PinRecord* record) {
  if (ClassifyPinRecord(*record) != PinRecordLegacy) return false;
  BYTE digits[PIN_DIGITS];
  memcpy(digits, record->bytes, PIN_DIGITS);
  PinRecord salted;
  bool ok = MakePinRecord(digits, &salted);
  sodium_memzero(digits, sizeof digits);
  // A digest that cannot be made keeps the legacy value: clearing it would drop the PIN.
  if (ok) *record = salted;
  sodium_memzero(&salted, sizeof salted);
  return ok;
}
