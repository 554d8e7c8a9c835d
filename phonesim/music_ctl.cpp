// `phonesim ctl music play TITLE [ARTIST] | music stop`: a person using the music player
// (muzo.exe, apps/muzo). play starts the player in the background when it does not run
// and plays TITLE; stop stops it. Each returns once the player's state in the registry
// says so. Runs in the ctl process.
#include <chrono>
#include <cstdio>
#include <cstring>
#include <thread>

#include "ce.h"
#include "server.h"
#include "tovi_protocol.h"

namespace sim {
namespace {

const char kMuzoPath[] = "\\Program Files\\Tovi\\muzo.exe";

std::u16string PlayerTitle() {
  WCHAR title[MAX_PATH] = {0};
  if (FAILED(RegistryGetString(HKEY_CURRENT_USER, RegKey::Muzo, RegValue::CurrentTitle, title, MAX_PATH))) return u"";
  return title;
}

bool WaitForTitle(const std::u16string& want) {
  auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (std::chrono::steady_clock::now() < end) {
    if (PlayerTitle() == want) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return false;
}

int CtlMusic(int argc, char** argv) {
  bool play = argc >= 3 && argc <= 4 && !strcmp(argv[1], "play") && *argv[2];
  bool stop = argc == 2 && !strcmp(argv[1], "stop");
  if (!play && !stop) {
    fprintf(stderr, "usage: music play TITLE [ARTIST] | music stop\n");
    return 2;
  }
  if (stop && !FindWindowW(kMuzoClass, kMuzoTitle)) return 0;  // nothing plays
  std::vector<std::string> args(argv + 1, argv + argc);
  args[0] = "-" + args[0];
  if (!CtlSpawn("music", kMuzoPath, args, SW_SHOWMINNOACTIVE)) return 1;
  std::u16string want;
  if (play) want = argc == 4 && *argv[3] ? Utf8ToUtf16(argv[3]) + u" - " + Utf8ToUtf16(argv[2]) : Utf8ToUtf16(argv[2]);
  if (!WaitForTitle(want)) {
    fprintf(stderr, "music: the player did not %s\n", play ? "play" : "stop");
    return 1;
  }
  return 0;
}

CtlCommand g_verb("music", "music play TITLE [ARTIST] | music stop   (the music player)", CtlMusic);

}  // namespace
}  // namespace sim
