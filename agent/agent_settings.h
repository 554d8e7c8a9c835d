// The agent's reading of the settings store, which it also creates: every missing value
// is written with the agent's default on each start.
#pragma once

#include "agent_globals.h"

enum class SettingKind { Flag, Number, Text };

struct SettingDef {
  const WCHAR* name;
  SettingKind kind;
  void* var;            // BYTE*, DWORD* or WCHAR* in memory; nullptr for a text only created
  DWORD value;          // the default of a flag or number
  const WCHAR* text;    // the default of a text
  DWORD readBytes;      // texts: the scratch read size
  bool readOnly;        // read but never created
};

// Every value the reader reads, in its order.
extern const SettingDef kAgentSettings[];
extern const size_t kAgentSettingCount;
// The first-run values, in their write order.
extern const WCHAR* const kFirstRunOrder[];
extern const size_t kFirstRunCount;

// The definition of a value by name (ignoring case), or nullptr.
const SettingDef* FindSettingDef(const WCHAR* name);
// The default a value is written with (VibrationLED takes the detected LED).
DWORD SettingDefault(const SettingDef& def);

void LoadAgentSettings();
void WriteDefaultSettings(HKEY key);
void SplashFreeware();
bool HasStylusOutStatus();
void DefaultIncomingText();

// Program lists and paths.
void LoadExceptionEXE();
void InitPixaEXE();
void GetExePaths();
// The music player's own folder: the agent's folder with its last two characters replaced
// by 'P'. False (out untouched) when the folder name is too short to have two characters
// to replace or the result would not fit.
bool MuzoFolderFromAgentFolder(const WCHAR* agentFolder, WCHAR* out, size_t outChars);

// Clamps of the settings that other windows can drive.
constexpr DWORD kMaxVibrateMs = 1000;
inline DWORD ClampVibrateMs(WPARAM ms) { return ms > kMaxVibrateMs ? kMaxVibrateMs : (DWORD)ms; }
