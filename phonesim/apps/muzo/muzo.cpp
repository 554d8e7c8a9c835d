// muzo.exe: the separate music player "Muzo" of the simulated phone, as the suite meets
// it: one full-screen window, class and title "Muzo", and its state in HKCU
// "Software\Kelo\Muzo": CurrentTitle (what plays or is paused, "" while stopped),
// CurrentAlbum (the path of its cover picture, "" when it has none), Status (0 playing, 1 paused or stopped) and
// MusicVolume (0..100). WM_COMMAND 301 plays or pauses, 302 and 303 go to the next and the
// previous title of what it played, 304 sets the volume (lParam), 305 ends a volume
// change. WM_SETFOCUS with wParam 1 brings it to the front. WM_CLOSE stops and ends it.
//
//   muzo.exe [-play TITLE [ARTIST] [-cover CE-PATH]] [-stop]
//
// A second start hands its command line to the running player (the value "Request") and
// ends. What a person would hear is logged in events.log as "muzo ..." lines.
#include <cstdlib>
#include <string>
#include <vector>

#include "../app_screen.h"
#include "ce.h"
#include "tovi_protocol.h"

namespace {

constexpr UINT WM_MUZO_REQUEST = WM_APP + 1;  // a second start left its command line
const WCHAR kRequest[] = u"Request";

// The player's globals.
HWND PlayerWnd = nullptr;
struct Track {
  std::u16string title;  // "ARTIST - TITLE" with an artist
  std::u16string cover;  // a picture on the device, or ""
};
std::vector<Track> Played;  // the tracks of this run, in order
size_t Current = 0;         // index into Played
bool Playing = false;
DWORD Volume = 50;

std::string U8(const std::u16string& s) { return Utf16ToUtf8(s); }

void Log(const std::string& what) { app::LogEvent("muzo " + what); }

const Track& Now() {
  static const Track none;
  return Played.empty() ? none : Played[Current];
}
const std::u16string& Title() { return Now().title; }

void Publish() {
  RegistrySetString(HKEY_CURRENT_USER, RegKey::Muzo, RegValue::CurrentTitle, Title().c_str());
  RegistrySetString(HKEY_CURRENT_USER, RegKey::Muzo, RegValue::CurrentAlbum, Now().cover.c_str());
  RegistrySetDWORD(HKEY_CURRENT_USER, RegKey::Muzo, RegValue::MuzoStatus, Playing ? 0 : 1);
  RegistrySetDWORD(HKEY_CURRENT_USER, RegKey::Muzo, RegValue::MusicVolume, Volume);
}

// The player's own screen: dark, with a band that is lit while it plays.
void Paint() {
  if (GetForegroundWindow() != PlayerWnd) return;
  app::Screen s;
  if (!app::OpenScreen(s)) return;
  app::Fill(s, 0, 0, s.width, s.height, 0x181818);
  int band = app::Scaled(40);
  app::Fill(s, 0, (s.height - band) / 2, s.width, (s.height + band) / 2, Playing ? 0xC850A0 : 0x604050);
}

void Changed() {
  Publish();
  Paint();
}

void Play(const Track& track) {
  Played.push_back(track);
  Current = Played.size() - 1;
  Playing = true;
  Log("play \"" + U8(track.title) + "\"" + (track.cover.empty() ? "" : " cover \"" + U8(track.cover) + "\""));
  Changed();
}

void Stop() {
  if (Played.empty() && !Playing) return;
  Played.clear();
  Current = 0;
  Playing = false;
  Log("stop");
  Changed();
}

void Command(WPARAM id, LPARAM lp) {
  switch (LOWORD(id)) {
    case kMuzoPlayPause:
      if (Played.empty()) return;
      Playing = !Playing;
      Log(Playing ? "play" : "pause");
      break;
    case kMuzoNext:
    case kMuzoPrevious:
      if (Played.empty()) return;
      if (LOWORD(id) == kMuzoNext) Current = (Current + 1) % Played.size();
      else Current = (Current + Played.size() - 1) % Played.size();
      Log(std::string(LOWORD(id) == kMuzoNext ? "next" : "previous") + " \"" + U8(Title()) + "\"");
      break;
    case kMuzoSetVolume:
      Volume = lp < 0 ? 0 : lp > 100 ? 100 : (DWORD)lp;
      break;
    case kMuzoVolumeDone:
      Log("volume " + std::to_string(Volume));
      break;
    default:
      return;
  }
  Changed();
}

// The words of a command line; a word in double quotes may hold blanks.
std::vector<std::u16string> Words(const WCHAR* line) {
  std::vector<std::u16string> words;
  for (const WCHAR* p = line ? line : u""; *p;) {
    while (*p == u' ' || *p == u'\t') p++;
    if (!*p) break;
    std::u16string w;
    bool quoted = *p == u'"';
    if (quoted) p++;
    while (*p && (quoted ? *p != u'"' : (*p != u' ' && *p != u'\t'))) w += *p++;
    if (quoted && *p) p++;
    words.push_back(w);
  }
  return words;
}

void Obey(const std::vector<std::u16string>& words) {
  if (words.size() >= 2 && words[0] == u"-play") {
    Track track{words[1], u""};
    size_t at = 2;
    if (at < words.size() && words[at] != u"-cover") {
      if (!words[at].empty()) track.title = words[at] + u" - " + words[1];
      at++;
    }
    if (at + 1 < words.size() && words[at] == u"-cover") track.cover = words[at + 1].substr(0, MAX_PATH - 1);
    Play(track);
  } else if (!words.empty() && words[0] == u"-stop") {
    Stop();
  }
}

LRESULT CALLBACK PlayerProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    case WM_COMMAND:
      Command(wParam, lParam);
      return 0;
    case WM_ACTIVATE:
      if (LOWORD(wParam) != WA_INACTIVE) Paint();
      return 0;
    case WM_SETFOCUS:
      if (wParam == 1) {
        ShowWindow(hwnd, SW_SHOW);
        SetForegroundWindow(hwnd);
      }
      return 0;
    case WM_MUZO_REQUEST: {
      WCHAR line[MAX_PATH * 2] = {0};
      if (SUCCEEDED(RegistryGetString(HKEY_CURRENT_USER, RegKey::Muzo, kRequest, line, MAX_PATH * 2))) {
        HKEY key;
        if (RegOpenKeyExW(HKEY_CURRENT_USER, RegKey::Muzo, 0, KEY_ALL_ACCESS, &key) == ERROR_SUCCESS) {
          RegDeleteValueW(key, kRequest);
          RegCloseKey(key);
        }
        Obey(Words(line));
      }
      return 0;
    }
    case WM_CLOSE:
      Log("closed");
      Played.clear();
      Playing = false;
      Publish();
      DestroyWindow(hwnd);
      return 0;
    case WM_DESTROY:
      PostQuitMessage(0);
      return 0;
  }
  return DefWindowProcW(hwnd, msg, wParam, lParam);
}

}  // namespace

int main() {
  const WCHAR* line = GetCommandLineW();
  if (HWND running = FindWindowW(kMuzoClass, kMuzoTitle)) {
    if (Words(line).empty()) {
      SetForegroundWindow(running);
    } else {
      RegistrySetString(HKEY_CURRENT_USER, RegKey::Muzo, kRequest, line);
      PostMessageW(running, WM_MUZO_REQUEST, 0, 0);
    }
    return 0;
  }
  WNDCLASSW wc{};
  wc.lpfnWndProc = PlayerProc;
  wc.lpszClassName = kMuzoClass;
  if (!RegisterClassW(&wc)) return 1;
  PlayerWnd = CreateWindowExW(0, kMuzoClass, kMuzoTitle, WS_POPUP, 0, 0, GetSystemMetrics(SM_CXSCREEN),
                              GetSystemMetrics(SM_CYSCREEN), nullptr, nullptr, nullptr, nullptr);
  if (!PlayerWnd) return 1;
  DWORD volume = 0;
  if (SUCCEEDED(RegistryGetDWORD(HKEY_CURRENT_USER, RegKey::Muzo, RegValue::MusicVolume, &volume)) && volume <= 100)
    Volume = volume;
  Publish();
  const char* show = std::getenv("PHONESIM_SHOW");
  ShowWindow(PlayerWnd, show ? std::atoi(show) : SW_SHOWNORMAL);
  Log("started");
  Obey(Words(line));
  MSG m;
  while (GetMessageW(&m, nullptr, 0, 0) > 0) {
    TranslateMessage(&m);
    DispatchMessageW(&m);
  }
  return 0;
}
