// Sound and feedback of the CE-shaped API: playing .wav files, the system volume, the
// beep and the notification LEDs (one of which is the vibrator).
//
// Every request is recorded in events.log with what was asked; with `phonesim start
// --window` the sounds are also played through the host's audio.
#pragma once

#include "cetypes.h"

// ---- playing sounds ----
#define SND_SYNC 0x00000000
#define SND_ASYNC 0x00000001
#define SND_NODEFAULT 0x00000002
#define SND_MEMORY 0x00000004
#define SND_LOOP 0x00000008
#define SND_NOSTOP 0x00000010
#define SND_NOWAIT 0x00002000
#define SND_ALIAS 0x00010000
#define SND_FILENAME 0x00020000

// path is a CE path of a .wav file, or NULL to stop the sound that plays. With SND_NOSTOP
// the call fails (FALSE) while another sound still plays. A file that cannot be played
// fails; without SND_NODEFAULT the default sound is played instead. Without SND_ASYNC
// the call returns once the sound has ended (on the device clock).
BOOL sndPlaySoundW(LPCWSTR path, UINT flags);
// The same with SND_FILENAME (or no type flag): path is a file. module is ignored.
BOOL PlaySoundW(LPCWSTR path, HMODULE module, DWORD flags);
// MessageBeep is declared in ceuser.h: recorded as a beep of its type.

// ---- system volume ----
typedef UINT MMRESULT;
typedef HANDLE HWAVEOUT;
#define MMSYSERR_NOERROR 0
#define MMSYSERR_ERROR 1
#define MMSYSERR_BADDEVICEID 2
#define MMSYSERR_INVALHANDLE 5
#define MMSYSERR_NODRIVER 6
#define MMSYSERR_INVALPARAM 11
#define WAVE_MAPPER ((UINT)-1)

// The device's one output: pass device 0 ((HWAVEOUT)0). Low word left channel, high word
// right channel, 0 .. 0xFFFF each.
MMRESULT waveOutGetVolume(HWAVEOUT device, LPDWORD volume);
MMRESULT waveOutSetVolume(HWAVEOUT device, DWORD volume);

// ---- notification LEDs and the vibrator ----
#define NLED_COUNT_INFO_ID 0
#define NLED_SUPPORTS_INFO_ID 1
#define NLED_SETTINGS_INFO_ID 2

struct NLED_COUNT_INFO {
  UINT cLeds;
};

// lCycleAdjust -1 marks the vibrator.
struct NLED_SUPPORTS_INFO {
  UINT LedNum;
  LONG lCycleAdjust;
  BOOL fAdjustTotalCycleTime;
  BOOL fAdjustOnTime;
  BOOL fAdjustOffTime;
  BOOL fMetaCycleOn;
  BOOL fMetaCycleOff;
};

// OffOnBlink: 0 off, 1 on, 2 blink.
struct NLED_SETTINGS_INFO {
  UINT LedNum;
  INT OffOnBlink;
  LONG TotalCycleTime;
  LONG OnTime;
  LONG OffTime;
  INT MetaCycleOn;
  INT MetaCycleOff;
};

// infoId NLED_COUNT_INFO_ID fills a NLED_COUNT_INFO; NLED_SUPPORTS_INFO_ID and
// NLED_SETTINGS_INFO_ID fill the record of the LED named by its LedNum.
BOOL NLedGetDeviceInfo(UINT infoId, void* output);
// deviceId NLED_SETTINGS_INFO_ID with a NLED_SETTINGS_INFO: turns that LED on, off or
// blinking (the vibrator vibrates while on).
BOOL NLedSetDevice(UINT deviceId, void* input);

// ---- the sound profile ----
// The ring profile of the phone: sound on, vibrate or none. phonesim keeps it as the
// shell's state value HKCU "ControlPanel\Notifications\ShellOverrides" "Mode" (0 ring,
// 1 vibrate, 2 silent), so a change reaches every program that watches the ringer, and
// records each change in events.log; `phonesim ctl sound profile` shows it.
typedef enum { SND_EVENT_ALL = 0, SND_EVENT_CALL = 1 } SND_EVENT;
typedef enum {
  SND_SOUNDTYPE_ON = 0,
  SND_SOUNDTYPE_FILE = 1,
  SND_SOUNDTYPE_VIBRATE = 2,
  SND_SOUNDTYPE_NONE = 3,
} SND_SOUNDTYPE;

struct SNDFILEINFO {
  WCHAR szPathName[MAX_PATH];
  WCHAR szDisplayName[MAX_PATH];
  SND_SOUNDTYPE sstType;
};

// Only SND_EVENT_ALL is kept (E_INVALIDARG for another event or a null record). The
// profile's names are empty; a file type counts as on.
HRESULT SndGetSound(SND_EVENT event, SNDFILEINFO* info);
HRESULT SndSetSound(SND_EVENT event, const SNDFILEINFO* info, BOOL suppressUI);
