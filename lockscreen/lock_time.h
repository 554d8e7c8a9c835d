// The lock time: "LastLockTime", the local time of the first lock after the last unlock,
// and the rule that decides whether the PIN pad is due at an unlock.
#pragma once

#include <cstdint>

#include "lock_common.h"

#define LAST_LOCK_TIME_SIZE 8

// Seconds since 1 January 1601 of a local time, taken as if it were a FILETIME.
int64_t SecondsOfLocalTime(const SYSTEMTIME& local);
int64_t GetCurrentSec();
void SaveLastLockTime(int64_t seconds);
int64_t LoadLastLockTime();
// The 8 bytes stored for a time: the signed count, little-endian.
void EncodeLockTime(int64_t seconds, BYTE out[LAST_LOCK_TIME_SIZE]);
int64_t DecodeLockTime(const BYTE in[LAST_LOCK_TIME_SIZE]);

// The pad is due when the password lock is on and more than passwordTime seconds passed
// since the lock. A clock set back before the lock (a negative difference) makes it due
// too: moving the clock must never skip the PIN.
bool PasswordDue(bool passwordLock, int64_t now, int64_t lastLock, int64_t passwordTime);
