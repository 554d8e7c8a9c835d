// `phonesim ctl music play TITLE [ARTIST] [--cover CE-PATH] | music stop`: a person using
// the music player (muzo.exe, apps/muzo). play starts the player in the background when it
// does not run and plays TITLE, with CE-PATH as its cover picture; stop stops it. Each
// returns once the player's state in the registry says so. Runs in the ctl process.
#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "ce.h"
#include "server.h"
#include "tovi_protocol.h"

namespace sim {
namespace {

const char kMuzoPath[] = "\\Program Files\\Tovi\\muzo.exe";

std::u16string PlayerText(const WCHAR* value) {
  WCHAR text[MAX_PATH] = {0};
  if (FAILED(RegistryGetString(HKEY_CURRENT_USER, RegKey::Muzo, value, text, MAX_PATH))) return u"";
  return text;
}

bool WaitForPlayer(const std::u16string& title, const std::u16string& cover) {
  auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (std::chrono::steady_clock::now() < end) {
    if (PlayerText(RegValue::CurrentTitle) == title && PlayerText(RegValue::CurrentAlbum) == cover) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return false;
}

const char kUsage[] = "usage: music play TITLE [ARTIST] [--cover CE-PATH] | music stop\n";

int CtlMusic(int argc, char** argv) {
  std::vector<std::string> words(argv + 1, argv + argc);
  std::string cover;
  for (size_t i = 0; i < words.size(); i++)
    if (words[i] == "--cover") {
      if (i + 2 != words.size() || words[i + 1].empty() || words[i + 1].size() >= MAX_PATH) {
        fputs(kUsage, stderr);
        return 2;
      }
      cover = words[i + 1];
      words.resize(i);
    }
  bool play = words.size() >= 2 && words.size() <= 3 && words[0] == "play" && !words[1].empty();
  bool stop = words.size() == 1 && words[0] == "stop" && cover.empty();
  if (!play && !stop) {
    fputs(kUsage, stderr);
    return 2;
  }
  if (stop && !FindWindowW(kMuzoClass, kMuzoTitle)) return 0;  // nothing plays
  std::vector<std::string> args = words;
  args[0] = "-" + args[0];
  if (!cover.empty()) {
    args.push_back("-cover");
    args.push_back(cover);
  }
  if (!CtlSpawn("music", kMuzoPath, args, SW_SHOWMINNOACTIVE)) return 1;
  std::u16string title;
  if (play) title = words.size() == 3 && !words[2].empty() ? Utf8ToUtf16(words[2]) + u" - " + Utf8ToUtf16(words[1]) : Utf8ToUtf16(words[1]);
  if (!WaitForPlayer(title, Utf8ToUtf16(cover))) {
    fprintf(stderr, "music: the player did not %s\n", play ? "play" : "stop");
    return 1;
  }
  return 0;
}

CtlCommand g_verb("music", "music play TITLE [ARTIST] [--cover CE-PATH] | music stop   (the music player)", CtlMusic);

}  // namespace
}  // namespace sim
