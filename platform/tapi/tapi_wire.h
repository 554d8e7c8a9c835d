// Op numbers of telephony, the SIM, wave output (0x0Axx) and the contacts (0x0Bxx).
// Payloads are listed in phonesim/README.md; "->" is the reply.
#pragma once

#include "ipc/wire.h"

namespace wire {

// TAPI lines and calls
constexpr Op OpLineInit = Op(0x0A01);      // text appName -> i32 err, u32 numDevs
constexpr Op OpLineDevCaps = Op(0x0A02);   // u32 dev -> i32 err, u32 media, u32 addresses, u32 maxCalls, text name, text provider
constexpr Op OpLineOpen = Op(0x0A03);      // u32 dev, u32 privileges, u32 media -> i32 err, u32 line
constexpr Op OpLineClose = Op(0x0A04);     // u32 line -> i32 err
constexpr Op OpCallInfo = Op(0x0A05);      // u32 call -> i32 err, u32 dev, u32 media, u32 origin, u32 state,
                                           //   u32 callerFlags, text callerId, text callerName, text calledId,
                                           //   text appName, text displayable
constexpr Op OpMakeCall = Op(0x0A06);      // u32 line, text dialable, text displayable, u32 media -> i32 reqOrErr, u32 call
constexpr Op OpCallAnswer = Op(0x0A07);    // u32 call -> i32 reqOrErr
constexpr Op OpCallDrop = Op(0x0A08);      // u32 call -> i32 reqOrErr
constexpr Op OpCallDealloc = Op(0x0A09);   // u32 call -> i32 err
// SIM phonebook
constexpr Op OpSimStatus = Op(0x0A10);     // u32 location -> i32 hr, u32 used, u32 total
constexpr Op OpSimRead = Op(0x0A11);       // u32 location, u32 index -> i32 hr, text address, text name
constexpr Op OpSimWatch = Op(0x0A12);      // u8 on -> u8 ok
// Wave output
constexpr Op OpWaveOpen = Op(0x0A20);      // u32 tag, u32 channels, u32 rate, u32 usPerQuarter, u32 ticksPerQuarter -> u32 mmr, u32 id
constexpr Op OpWaveWrite = Op(0x0A21);     // u32 id, blob, u32 volume -> u32 mmr, u32 ms, u8 doneComes
constexpr Op OpWaveClose = Op(0x0A22);     // u32 id -> u32 mmr
// The phone application says it is up (its line is open).
constexpr Op OpPhoneAttach = Op(0x0A30);   // -> u8 ok
// `phonesim ctl call|sim ...`
constexpr Op OpCallCtl = Op(0x0A40);       // u32 argc, argc x str8 -> i32 rc, str8 text
constexpr Op OpSimCtl = Op(0x0A41);        // u32 argc, argc x str8 -> i32 rc, str8 text
// The phone device (handset, speaker, headset)
constexpr Op OpPhoneOpen = Op(0x0A50);     // u32 dev, u32 privilege -> i32 err, u32 phone
constexpr Op OpPhoneClose = Op(0x0A51);    // u32 phone -> i32 err
constexpr Op OpPhoneStatus = Op(0x0A52);   // u32 phone -> i32 err, then per device (handset, speaker, headset):
                                           //   u32 mode, u32 volume, u32 gain; u32 owners, u32 monitors
constexpr Op OpPhoneLevel = Op(0x0A53);    // u32 phone, u8 set, u8 gain, u32 hookSwitchDev, u32 value
                                           //   -> i32 err, u32 value
constexpr Op OpPhoneCtl = Op(0x0A54);      // `phonesim ctl phonedev ...`: u32 argc, argc x str8 -> i32 rc, str8 text
// Pushes
constexpr Op OpPushLineEvent = Op(0x0A80); // u32 line, u32 hDevice, u32 msg, u64 p1, u64 p2, u64 p3
constexpr Op OpPushSimNotify = Op(0x0A81); // u32 code, u32 index

// Contacts
constexpr Op OpContactAdd = Op(0x0B01);    // text name, text number, blob picture -> u32 oid
constexpr Op OpContactFind = Op(0x0B02);   // text number -> u8 found, u32 oid, text fileAs, text first, text last,
                                           //   text mobile, u8 hasPicture
constexpr Op OpContactPicture = Op(0x0B03);  // u32 oid -> u8 found, blob

}  // namespace wire
