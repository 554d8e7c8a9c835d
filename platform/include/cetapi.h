// Telephony of the CE-shaped API: the TAPI line functions and their callback, the SIM
// manager's phonebook, and wave output for short tone buffers.
//
// phonesim is the phone network and the radio: it owns the line devices and every call,
// and tells each program that opened a line about the calls on it. A program's line
// callback is never called on a thread of the platform: with
// LINEINITIALIZEEXOPTION_USEHIDDENWINDOW, lineInitializeEx makes a hidden window on the
// calling thread and every callback is delivered there through that thread's message
// loop (DispatchMessageW calls it). Handles (HLINEAPP, HLINE, HCALL) are numbers;
// a call handle is the same number in every program.
//
// The SIM callback and the wave-output callback run on a thread of the platform, as on
// the device, so they may call the API again.
#pragma once

#include "cetypes.h"
#include "cesound.h"

// ---- TAPI: handles and the callback ----
typedef DWORD HLINEAPP;
typedef DWORD HLINE;
typedef DWORD HCALL;
typedef HLINEAPP* LPHLINEAPP;
typedef HLINE* LPHLINE;
typedef HCALL* LPHCALL;

// hDevice is the line for line messages and the call for call messages.
typedef void(CALLBACK* LINECALLBACK)(DWORD hDevice, DWORD dwMessage, DWORD_PTR dwInstance, DWORD_PTR dwParam1,
                                     DWORD_PTR dwParam2, DWORD_PTR dwParam3);

// Callback messages.
#define LINE_ADDRESSSTATE 0
#define LINE_CALLINFO 1     // param1: the LINECALLINFOSTATE_ bits that changed
#define LINE_CALLSTATE 2    // param1: the new LINECALLSTATE_, param2: its detail, param3: new privilege
#define LINE_CLOSE 3        // the line was closed by the device
#define LINE_LINEDEVSTATE 8
#define LINE_REPLY 12       // param1: request id, param2: 0 or a LINEERR_ result

// Call states.
#define LINECALLSTATE_IDLE 0x00000001
#define LINECALLSTATE_OFFERING 0x00000002
#define LINECALLSTATE_ACCEPTED 0x00000004
#define LINECALLSTATE_DIALTONE 0x00000008
#define LINECALLSTATE_DIALING 0x00000010
#define LINECALLSTATE_RINGBACK 0x00000020
#define LINECALLSTATE_BUSY 0x00000040
#define LINECALLSTATE_SPECIALINFO 0x00000080
#define LINECALLSTATE_CONNECTED 0x00000100
#define LINECALLSTATE_PROCEEDING 0x00000200
#define LINECALLSTATE_ONHOLD 0x00000400
#define LINECALLSTATE_DISCONNECTED 0x00004000
#define LINECALLSTATE_UNKNOWN 0x00008000

// Detail of DISCONNECTED (param2).
#define LINEDISCONNECTMODE_NORMAL 0x00000001
#define LINEDISCONNECTMODE_UNKNOWN 0x00000002
#define LINEDISCONNECTMODE_REJECT 0x00000004
#define LINEDISCONNECTMODE_BUSY 0x00000010
#define LINEDISCONNECTMODE_NOANSWER 0x00000020

// Which parts of the call information changed (LINE_CALLINFO param1).
#define LINECALLINFOSTATE_MEDIAMODE 0x00000800
#define LINECALLINFOSTATE_CALLERID 0x00008000
#define LINECALLINFOSTATE_CALLEDID 0x00010000

// Media and bearer modes.
#define LINEMEDIAMODE_UNKNOWN 0x00000002
#define LINEMEDIAMODE_INTERACTIVEVOICE 0x00000004
#define LINEMEDIAMODE_AUTOMATEDVOICE 0x00000008
#define LINEMEDIAMODE_DATAMODEM 0x00000010
#define LINEMEDIAMODE_G3FAX 0x00000020
#define LINEBEARERMODE_VOICE 0x00000001
#define LINEBEARERMODE_DATA 0x00000010

// Privileges of lineOpen.
#define LINECALLPRIVILEGE_NONE 0x00000001
#define LINECALLPRIVILEGE_MONITOR 0x00000002
#define LINECALLPRIVILEGE_OWNER 0x00000004

// Caller-ID availability (LINECALLINFO.dwCallerIDFlags).
#define LINECALLPARTYID_BLOCKED 0x00000001
#define LINECALLPARTYID_ADDRESS 0x00000008
#define LINECALLPARTYID_NAME 0x00000010
#define LINECALLPARTYID_UNAVAIL 0x00000040

#define LINECALLPARAMFLAGS_SECURE 0x00000001
#define LINECALLPARAMFLAGS_IDLE 0x00000002
#define LINEADDRESSMODE_ADDRESSID 0x00000001
#define LINEADDRESSMODE_DIALABLEADDR 0x00000002

#define LINEINITIALIZEEXOPTION_USEHIDDENWINDOW 0x00000001
#define LINEINITIALIZEEXOPTION_USEEVENT 0x00000002
#define LINEINITIALIZEEXOPTION_USECOMPLETIONPORT 0x00000003

// Results: 0, a positive request id for the asynchronous functions, or one of these.
#define LINEERR_ALLOCATED ((LONG)0x80000001)
#define LINEERR_BADDEVICEID ((LONG)0x80000002)
#define LINEERR_CALLUNAVAIL ((LONG)0x80000005)
#define LINEERR_INCOMPATIBLEAPIVERSION ((LONG)0x8000000C)
#define LINEERR_INVALADDRESS ((LONG)0x80000015)
#define LINEERR_INVALAPPHANDLE ((LONG)0x80000016)
#define LINEERR_INVALCALLHANDLE ((LONG)0x8000001A)
#define LINEERR_INVALCALLSTATE ((LONG)0x8000001C)
#define LINEERR_INVALLINEHANDLE ((LONG)0x8000002B)
#define LINEERR_INVALMEDIAMODE ((LONG)0x8000002F)
#define LINEERR_INVALPARAM ((LONG)0x80000032)
#define LINEERR_INVALPOINTER ((LONG)0x80000035)
#define LINEERR_INVALPRIVSELECT ((LONG)0x80000036)
#define LINEERR_NODEVICE ((LONG)0x80000046)
#define LINEERR_NODRIVER ((LONG)0x80000047)
#define LINEERR_NOMEM ((LONG)0x80000044)
#define LINEERR_NOTOWNER ((LONG)0x8000004A)
#define LINEERR_OPERATIONFAILED ((LONG)0x80000048)
#define LINEERR_OPERATIONUNAVAIL ((LONG)0x80000051)
#define LINEERR_REINIT ((LONG)0x80000052)
#define LINEERR_STRUCTURETOOSMALL ((LONG)0x8000004D)
#define LINEERR_UNINITIALIZED ((LONG)0x80000058)

// ---- TAPI: records ----
// Variable parts (texts, UTF-16 with their NUL) follow the fixed part; each is given by a
// size in bytes and an offset from the start of the record. A record whose dwTotalSize is
// too small for everything gets its fixed part, dwNeededSize says how much it would take,
// and the call still succeeds (the caller grows the buffer and asks again).

struct LINEINITIALIZEEXPARAMS {
  DWORD dwTotalSize;
  DWORD dwNeededSize;
  DWORD dwUsedSize;
  DWORD dwOptions;
  union {
    HANDLE hEvent;
    HANDLE hCompletionPort;
  } Handles;
  DWORD dwCompletionKey;
};
typedef LINEINITIALIZEEXPARAMS* LPLINEINITIALIZEEXPARAMS;

struct LINEEXTENSIONID {
  DWORD dwExtensionID0;
  DWORD dwExtensionID1;
  DWORD dwExtensionID2;
  DWORD dwExtensionID3;
};
typedef LINEEXTENSIONID* LPLINEEXTENSIONID;

struct LINEDIALPARAMS {
  DWORD dwDialPause;
  DWORD dwDialSpeed;
  DWORD dwDigitDuration;
  DWORD dwWaitForDialtone;
};

struct LINEDEVCAPS {
  DWORD dwTotalSize;
  DWORD dwNeededSize;
  DWORD dwUsedSize;
  DWORD dwProviderInfoSize;
  DWORD dwProviderInfoOffset;
  DWORD dwSwitchInfoSize;
  DWORD dwSwitchInfoOffset;
  DWORD dwPermanentLineID;
  DWORD dwLineNameSize;
  DWORD dwLineNameOffset;
  DWORD dwStringFormat;
  DWORD dwAddressModes;
  DWORD dwNumAddresses;
  DWORD dwBearerModes;
  DWORD dwMaxRate;
  DWORD dwMediaModes;
  DWORD dwDevCapFlags;
  DWORD dwMaxNumActiveCalls;
  DWORD dwAnswerMode;
  DWORD dwLineStates;
  DWORD dwLineFeatures;
};
typedef LINEDEVCAPS* LPLINEDEVCAPS;

struct LINECALLINFO {
  DWORD dwTotalSize;
  DWORD dwNeededSize;
  DWORD dwUsedSize;
  HLINE hLine;
  DWORD dwLineDeviceID;
  DWORD dwAddressID;
  DWORD dwBearerMode;
  DWORD dwRate;
  DWORD dwMediaMode;
  DWORD dwAppSpecific;
  DWORD dwCallID;
  DWORD dwRelatedCallID;
  DWORD dwCallParamFlags;
  DWORD dwCallStates;
  DWORD dwMonitorDigitModes;
  DWORD dwMonitorMediaModes;
  LINEDIALPARAMS DialParams;
  DWORD dwOrigin;  // LINECALLORIGIN_
  DWORD dwReason;
  DWORD dwCompletionID;
  DWORD dwNumOwners;
  DWORD dwNumMonitors;
  DWORD dwCountryCode;
  DWORD dwTrunk;
  DWORD dwCallerIDFlags;
  DWORD dwCallerIDSize;
  DWORD dwCallerIDOffset;
  DWORD dwCallerIDNameSize;
  DWORD dwCallerIDNameOffset;
  DWORD dwCalledIDFlags;
  DWORD dwCalledIDSize;
  DWORD dwCalledIDOffset;
  DWORD dwCalledIDNameSize;
  DWORD dwCalledIDNameOffset;
  DWORD dwAppNameSize;
  DWORD dwAppNameOffset;
  DWORD dwDisplayableAddressSize;
  DWORD dwDisplayableAddressOffset;
};
typedef LINECALLINFO* LPLINECALLINFO;

#define LINECALLORIGIN_OUTBOUND 0x00000001
#define LINECALLORIGIN_INBOUND 0x00000080

// 180 bytes, so that a displayable address placed right behind it is at offset 180.
struct LINECALLPARAMS {
  DWORD dwTotalSize;
  DWORD dwBearerMode;
  DWORD dwMinRate;
  DWORD dwMaxRate;
  DWORD dwMediaMode;
  DWORD dwCallParamFlags;
  DWORD dwAddressMode;
  DWORD dwAddressID;
  LINEDIALPARAMS DialParams;
  DWORD dwOrigAddressSize;
  DWORD dwOrigAddressOffset;
  DWORD dwDisplayableAddressSize;
  DWORD dwDisplayableAddressOffset;
  DWORD dwCalledPartySize;
  DWORD dwCalledPartyOffset;
  DWORD dwCommentSize;
  DWORD dwCommentOffset;
  DWORD dwUserUserInfoSize;
  DWORD dwUserUserInfoOffset;
  DWORD dwReserved[23];
};
typedef LINECALLPARAMS* LPLINECALLPARAMS;
static_assert(sizeof(LINECALLPARAMS) == 180, "the call parameters' fixed part is 180 bytes");

struct LINETRANSLATEOUTPUT {
  DWORD dwTotalSize;
  DWORD dwNeededSize;
  DWORD dwUsedSize;
  DWORD dwDialableStringSize;
  DWORD dwDialableStringOffset;
  DWORD dwDisplayableStringSize;
  DWORD dwDisplayableStringOffset;
  DWORD dwCurrentCountry;
  DWORD dwDestCountry;
  DWORD dwTranslateResults;
};
typedef LINETRANSLATEOUTPUT* LPLINETRANSLATEOUTPUT;
static_assert(sizeof(LINETRANSLATEOUTPUT) == 40, "the translate output's fixed part is 40 bytes");

// ---- TAPI: functions ----
// apiVersion: in, the highest version the caller knows (0x20000 here); out, the one used.
// Without the hidden-window option (or with another option) it fails with
// LINEERR_INVALPARAM: the platform delivers callbacks only that way.
LONG lineInitializeEx(LPHLINEAPP lineApp, HINSTANCE instance, LINECALLBACK callback, LPCWSTR appName,
                      LPDWORD numDevs, LPDWORD apiVersion, LPLINEINITIALIZEEXPARAMS params);
LONG lineShutdown(HLINEAPP lineApp);
LONG lineNegotiateAPIVersion(HLINEAPP lineApp, DWORD deviceId, DWORD lowVersion, DWORD highVersion,
                             LPDWORD apiVersion, LPLINEEXTENSIONID extensionId);
LONG lineGetDevCaps(HLINEAPP lineApp, DWORD deviceId, DWORD apiVersion, DWORD extVersion, LPLINEDEVCAPS caps);
// With MONITOR the line hears of every call on the device; with OWNER it is offered the
// calls of its media modes; with NONE it only dials (and hears of its own calls).
LONG lineOpen(HLINEAPP lineApp, DWORD deviceId, LPHLINE line, DWORD apiVersion, DWORD extVersion,
              DWORD_PTR callbackInstance, DWORD privileges, DWORD mediaModes, const LINECALLPARAMS* params);
LONG lineClose(HLINE line);
LONG lineGetCallInfo(HCALL call, LPLINECALLINFO info);
// The dialable form keeps digits, '+', '*', '#' and 'p'/'w' pauses; the displayable form is
// the address as given.
LONG lineTranslateAddress(HLINEAPP lineApp, DWORD deviceId, DWORD apiVersion, LPCWSTR address, DWORD card,
                          DWORD flags, LPLINETRANSLATEOUTPUT output);
// Asynchronous: a positive request id, completed by LINE_REPLY; *call is valid once the
// reply says 0.
LONG lineMakeCall(HLINE line, LPHCALL call, LPCWSTR destAddress, DWORD countryCode, const LINECALLPARAMS* params);
LONG lineAnswer(HCALL call, LPCSTR userUserInfo, DWORD size);
LONG lineDrop(HCALL call, LPCSTR userUserInfo, DWORD size);
LONG lineDeallocateCall(HCALL call);

// ---- SIM manager ----
typedef DWORD HSIM;
typedef HSIM* LPHSIM;
// Called on a thread of the platform.
typedef void(CALLBACK* SIMCALLBACK)(DWORD dwNotifyCode, const void* pData, DWORD dwDataSize, DWORD dwParam);

#define SIM_INIT_NONE 0x00000000
#define SIM_INIT_SIMCARD_NOTIFICATIONS 0x00000001

#define SIM_PBSTORAGE_EMERGENCY 0x00000001
#define SIM_PBSTORAGE_FIXEDDIALING 0x00000002
#define SIM_PBSTORAGE_LASTDIALING 0x00000004
#define SIM_PBSTORAGE_OWNNUMBERS 0x00000008
#define SIM_PBSTORAGE_SIM 0x00000010

// Phonebook notifications (the index in pData as a DWORD).
#define SIM_NOTIFY_PBE_STORED 260
#define SIM_NOTIFY_PBE_DELETED 261

#define SIM_E_SIMFAILURE ((HRESULT)0x88000001)
#define SIM_E_NOSIM ((HRESULT)0x88000002)
#define SIM_E_NOTFOUND ((HRESULT)0x88000046)
#define SIM_E_INVALIDINDEX ((HRESULT)0x88000047)

#define MAX_LENGTH_ADDRESS 256
#define MAX_LENGTH_PHONEBOOKENTRYTEXT 256

struct SIMPHONEBOOKENTRY {
  DWORD cbSize;
  DWORD dwParams;
  WCHAR lpszAddress[MAX_LENGTH_ADDRESS];
  DWORD dwAddressType;
  DWORD dwNumPlan;
  WCHAR lpszText[MAX_LENGTH_PHONEBOOKENTRYTEXT];
};
typedef SIMPHONEBOOKENTRY* LPSIMPHONEBOOKENTRY;

HRESULT SimInitialize(DWORD flags, SIMCALLBACK callback, DWORD param, LPHSIM sim);
HRESULT SimDeinitialize(HSIM sim);
// *used: the entries that hold something; *total: the number of places (indexes 1..total).
HRESULT SimGetPhonebookStatus(HSIM sim, DWORD location, LPDWORD used, LPDWORD total);
// SIM_E_NOTFOUND for an empty place, SIM_E_INVALIDINDEX outside 1..total.
HRESULT SimReadPhonebookEntry(HSIM sim, DWORD location, DWORD index, LPSIMPHONEBOOKENTRY entry);

// ---- wave output ----
// waveOutGetVolume / waveOutSetVolume and the MMSYSERR_ codes are in cesound.h. The
// device has one output; what is written is recorded in events.log (a MIDI buffer as the
// tones it plays) and WOM_DONE comes once the buffer has played, on the device clock.
#define WAVE_FORMAT_PCM 1
#define WAVE_FORMAT_MIDI 0x3000
#define WAVERR_STILLPLAYING 33
#define WAVERR_UNPREPARED 34

struct WAVEFORMATEX {
  WORD wFormatTag;
  WORD nChannels;
  DWORD nSamplesPerSec;
  DWORD nAvgBytesPerSec;
  WORD nBlockAlign;
  WORD wBitsPerSample;
  WORD cbSize;
};
typedef WAVEFORMATEX* LPWAVEFORMATEX;
typedef const WAVEFORMATEX* LPCWAVEFORMATEX;

// The platform's MIDI format: the tempo follows the common header.
struct WAVEFORMAT_MIDI {
  WAVEFORMATEX wfx;
  DWORD USecPerQuarterNote;
  DWORD TicksPerQuarterNote;
};
// One event of a MIDI buffer: delta ticks, then the message. 0x20vv0000 | Hz turns a tone
// generator on at velocity vv, 0x30vv0000 | Hz turns it off.
struct WAVEFORMAT_MIDI_MESSAGE {
  DWORD dwDeltaTicks;
  DWORD dwMidiMsg;
};
#define MIDI_MESSAGE_FREQGENON 0x20000000u
#define MIDI_MESSAGE_FREQGENOFF 0x30000000u

struct WAVEHDR {
  LPSTR lpData;
  DWORD dwBufferLength;
  DWORD dwBytesRecorded;
  DWORD_PTR dwUser;
  DWORD dwFlags;
  DWORD dwLoops;
  WAVEHDR* lpNext;
  DWORD_PTR reserved;
};
typedef WAVEHDR* LPWAVEHDR;
#define WHDR_DONE 0x00000001
#define WHDR_PREPARED 0x00000002
#define WHDR_INQUEUE 0x00000010

#define CALLBACK_NULL 0x00000000
#define CALLBACK_FUNCTION 0x00030000
#define WOM_OPEN 0x3BB
#define WOM_CLOSE 0x3BC
#define WOM_DONE 0x3BD  // dwParam1: the WAVEHDR*

// Called on a thread of the platform.
typedef void(CALLBACK* WAVEOUTPROC)(HWAVEOUT hwo, UINT uMsg, DWORD_PTR dwInstance, DWORD_PTR dwParam1,
                                    DWORD_PTR dwParam2);

MMRESULT waveOutOpen(HWAVEOUT* hwo, UINT deviceId, LPCWAVEFORMATEX format, DWORD_PTR callback,
                     DWORD_PTR instance, DWORD flags);
MMRESULT waveOutPrepareHeader(HWAVEOUT hwo, LPWAVEHDR header, UINT size);
MMRESULT waveOutWrite(HWAVEOUT hwo, LPWAVEHDR header, UINT size);
MMRESULT waveOutUnprepareHeader(HWAVEOUT hwo, LPWAVEHDR header, UINT size);
MMRESULT waveOutReset(HWAVEOUT hwo);
MMRESULT waveOutClose(HWAVEOUT hwo);

// ---- TAPI: the phone device ----
// Device 0 is the phone's audio: the handset, the speaker and the headset, each with a
// hook-switch mode, a volume and a gain (0 .. 0xFFFF), kept by phonesim and recorded in
// events.log when they change. Nothing is pushed to the program: the event option of
// phoneInitializeEx is accepted and its event is never set.
typedef DWORD HPHONEAPP;
typedef DWORD HPHONE;
typedef HPHONEAPP* LPHPHONEAPP;
typedef HPHONE* LPHPHONE;
typedef void(CALLBACK* PHONECALLBACK)(DWORD hDevice, DWORD dwMessage, DWORD_PTR dwInstance, DWORD_PTR dwParam1,
                                      DWORD_PTR dwParam2, DWORD_PTR dwParam3);

#define PHONEINITIALIZEEXOPTION_USEHIDDENWINDOW 0x00000001
#define PHONEINITIALIZEEXOPTION_USEEVENT 0x00000002
#define PHONEINITIALIZEEXOPTION_USECOMPLETIONPORT 0x00000003

#define PHONEPRIVILEGE_MONITOR 0x00000001
#define PHONEPRIVILEGE_OWNER 0x00000002

#define PHONEHOOKSWITCHDEV_HANDSET 0x00000001
#define PHONEHOOKSWITCHDEV_SPEAKER 0x00000002
#define PHONEHOOKSWITCHDEV_HEADSET 0x00000004

#define PHONEHOOKSWITCHMODE_ONHOOK 0x00000001
#define PHONEHOOKSWITCHMODE_MIC 0x00000002
#define PHONEHOOKSWITCHMODE_SPEAKER 0x00000004
#define PHONEHOOKSWITCHMODE_MICSPEAKER 0x00000008

#define PHONEERR_ALLOCATED ((LONG)0x90000001)
#define PHONEERR_BADDEVICEID ((LONG)0x90000002)
#define PHONEERR_INCOMPATIBLEAPIVERSION ((LONG)0x90000003)
#define PHONEERR_INVALAPPHANDLE ((LONG)0x90000007)
#define PHONEERR_INVALHOOKSWITCHDEV ((LONG)0x9000000F)
#define PHONEERR_INVALPARAM ((LONG)0x90000018)
#define PHONEERR_INVALPHONEHANDLE ((LONG)0x90000019)
#define PHONEERR_INVALPOINTER ((LONG)0x9000001B)
#define PHONEERR_INVALPRIVILEGE ((LONG)0x9000001C)
#define PHONEERR_NODEVICE ((LONG)0x90000020)
#define PHONEERR_NODRIVER ((LONG)0x90000021)
#define PHONEERR_RESOURCEUNAVAIL ((LONG)0x9000002A)
#define PHONEERR_STRUCTURETOOSMALL ((LONG)0x9000002B)

struct PHONEINITIALIZEEXPARAMS {
  DWORD dwTotalSize;
  DWORD dwNeededSize;
  DWORD dwUsedSize;
  DWORD dwOptions;
  union {
    HANDLE hEvent;
    HANDLE hCompletionPort;
  } Handles;
  DWORD dwCompletionKey;
};
typedef PHONEINITIALIZEEXPARAMS* LPPHONEINITIALIZEEXPARAMS;
// The record's size on the device (what its programs pass in dwTotalSize).
#define PHONEINITIALIZEEXPARAMS_DEVICE_SIZE 24

typedef LINEEXTENSIONID PHONEEXTENSIONID;
typedef PHONEEXTENSIONID* LPPHONEEXTENSIONID;

// The fixed part; a caller may pass a larger record (dwTotalSize), the rest is left.
struct PHONESTATUS {
  DWORD dwTotalSize;
  DWORD dwNeededSize;
  DWORD dwUsedSize;
  DWORD dwStatusFlags;
  DWORD dwNumOwners;
  DWORD dwNumMonitors;
  DWORD dwRingMode;
  DWORD dwRingVolume;
  DWORD dwHandsetHookSwitchMode;
  DWORD dwHandsetVolume;
  DWORD dwHandsetGain;
  DWORD dwSpeakerHookSwitchMode;
  DWORD dwSpeakerVolume;
  DWORD dwSpeakerGain;
  DWORD dwHeadsetHookSwitchMode;
  DWORD dwHeadsetVolume;
  DWORD dwHeadsetGain;
  DWORD dwDisplaySize;
  DWORD dwDisplayOffset;
  DWORD dwLampModesSize;
  DWORD dwLampModesOffset;
  DWORD dwOwnerNameSize;
  DWORD dwOwnerNameOffset;
  DWORD dwDevSpecificSize;
  DWORD dwDevSpecificOffset;
  DWORD dwPhoneFeatures;
};
typedef PHONESTATUS* LPPHONESTATUS;

// apiVersion: in, the highest version the caller knows (0x20000 here); out, the one used.
// Only the event option is taken (PHONEERR_INVALPARAM for the others).
LONG phoneInitializeEx(LPHPHONEAPP phoneApp, HINSTANCE instance, PHONECALLBACK callback, LPCWSTR appName,
                       LPDWORD numDevs, LPDWORD apiVersion, LPPHONEINITIALIZEEXPARAMS params);
LONG phoneShutdown(HPHONEAPP phoneApp);
LONG phoneNegotiateAPIVersion(HPHONEAPP phoneApp, DWORD deviceId, DWORD lowVersion, DWORD highVersion,
                              LPDWORD apiVersion, LPPHONEEXTENSIONID extensionId);
// PHONEERR_RESOURCEUNAVAIL while the device refuses to open (`phonesim ctl phonedev fail`).
LONG phoneOpen(HPHONEAPP phoneApp, DWORD deviceId, LPHPHONE phone, DWORD apiVersion, DWORD extVersion,
               DWORD_PTR callbackInstance, DWORD privilege);
LONG phoneClose(HPHONE phone);
LONG phoneGetStatus(HPHONE phone, LPPHONESTATUS status);
// hookSwitchDev is exactly one of PHONEHOOKSWITCHDEV_*.
LONG phoneGetVolume(HPHONE phone, DWORD hookSwitchDev, LPDWORD volume);
LONG phoneSetVolume(HPHONE phone, DWORD hookSwitchDev, DWORD volume);
LONG phoneGetGain(HPHONE phone, DWORD hookSwitchDev, LPDWORD gain);
LONG phoneSetGain(HPHONE phone, DWORD hookSwitchDev, DWORD gain);
