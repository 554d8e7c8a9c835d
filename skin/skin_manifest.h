// The default skin's image list: every file the programs load from "gfx\", with the
// geometry their code divides it by. Lengths are at 96 dpi; the 192-dpi skin doubles
// every one of them, because the layouts double their metrics there (ScaleForDisplay).
//
// The generator draws exactly these files and checks its output against this table;
// the skin tests check the generated folders against it. Keep it the one place where
// a size or a frame count is written down.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

namespace skin {

enum class Kind { Png, Jpeg };

struct SkinImage {
  std::string path;   // relative to gfx/, '/' between folders
  int width;          // whole image, 96 dpi
  int height;
  int frames;         // frames side by side; the code divides the width by this
  int rows;           // rows stacked; the code divides the height by this
  bool required;      // one of the 43 images of the start-up skin check
  Kind kind;
  // Which drawing routine makes it and with what argument (a glyph letter, a hand
  // position, an icon number). Not geometry; the generator dispatches on it.
  std::string painter;
  int arg;
};

// The start-up skin check tests these, in this order; the first one missing is the
// one its message box names.
inline const std::vector<std::string>& RequiredImages() {
  static const std::vector<std::string> names = {
      "topbar.png",   "system.png",     "arrows.png",     "vcbutton.png",  "vcbar.png",
      "buttonB.png",  "buttonR.png",    "buttonL.png",    "buttons.png",   "endaarrows.png",
      "ecasterik.png", "stbg.png",      "starrow.png",    "sttopbar.png",  "stonoff.png",
      "stlrL.png",    "stlrs.png",      "stbutton.png",   "stsystem.png",  "stbox.png",
      "stfirstbox.png", "stlastbox.png", "sback.png",     "exit.png",      "ppressed.png",
      "ptbox.png",    "ptbutton.png",   "pwbox.png",      "pwkey.png",     "pwasterik.png",
      "pwback.png",   "buttonG.png",    "buttonLG.png",   "tbaron.png",    "tbaroff.png",
      "srroll.png",   "srcover.png",    "subbutton.png",  "stbuttonL.png", "iconfolder.png",
      "zoominout.png", "sarrows.png",   "smenu.png"};
  return names;
}

// Status-bar icon table shared by system.png (lock screen) and stsystem.png (settings
// and chooser): icon n is IconWidth[n] wide at source x IconX[n].
constexpr int kStatusIconCount = 10;
constexpr int kStatusIconX[kStatusIconCount] = {0, 23, 45, 66, 89, 110, 152, 170, 188, 206};
constexpr int kStatusIconW[kStatusIconCount] = {21, 18, 18, 18, 13, 21, 17, 18, 17, 17};
// Pieces that only system.png holds: the top-bar centre piece and the alarm icon.
constexpr int kTopIconX = 132, kTopIconW = 8;
constexpr int kAlarmIconX = 140, kAlarmIconW = 11;
// Only stsystem.png: the battery level strip, 8 high, normal row at y 0 and low row at
// y 8; the code cuts at most (100 + 2) * 8 / 50 = 16 pixels of it.
constexpr int kLevelStripX = 132, kLevelStripW = 16, kLevelStripH = 8;
// Where the lock screen's battery outline (icon 0) keeps its inner level bar: the bar
// is drawn from x 3 of the icon, y 5 to 11, up to (100 + 2) * 7 / 50 = 14 pixels.
constexpr int kStatusBarHeight = 16;

// The 96-dpi screen the default wallpapers are made for (480 x 800 at 192 dpi).
constexpr int kScreenW = 240, kScreenH = 400;

// The slider: the knob runs from the track's left edge + 1 to 152 pixels further, so a
// knob frame of 48 ends flush with the 202-pixel track's right edge - 1. The lock screen
// centres the track in the bottom 60 pixels and puts the credit banner and the owner line
// (13 pixels of text) on the bottom rows, so a track of 32 ends one pixel above them; the
// knob is lower than the track so it stays inside it.
constexpr int kTrackW = 202, kTrackH = 32, kKnobW = 48, kKnobH = 28;

// Clock folders inside gfx/ (ClockPath values carry a trailing backslash). Digital
// glyph widths are chosen so the time presets fit a 240-pixel-wide screen with the
// code's 3-pixel gaps: "12:59 PM" in every digital folder, "12:59:59 PM" in clockS.
struct ClockFolder {
  const char* name;   // folder name
  bool analog;
  bool background;    // digital on bg.png with a.png / p.png AM/PM marks
  bool seconds;       // analog with a second hand (cs0..cs14)
  // Digital glyphs: height, digit, colon ("C", "D"), other character ("S"), and the
  // letters of AM / PM.
  int glyphH, digitW, colonW, spaceW, letterAW, letterPW, letterMW;
};
inline const std::vector<ClockFolder>& ClockFolders() {
  static const std::vector<ClockFolder> folders = {
      {"clock", false, false, false, 60, 38, 14, 8, 18, 16, 22},  // the default "clock\"
      {"clockD", false, true, false, 56, 34, 12, 8, 0, 0, 0},
      {"clockS", false, false, false, 36, 22, 9, 5, 12, 11, 15},
      {"clockA", true, false, false, 0, 0, 0, 0, 0, 0, 0},
      {"clockH", true, false, true, 0, 0, 0, 0, 0, 0, 0},
  };
  return folders;
}

// Weather icon sets: the 31-frame strip, the numbered icons (MapWeatherCode results and
// custom numbers 0..47) and the home-screen codes HH_WEATHER_01..44.
constexpr int kWeatherFrames = 31;
constexpr int kWeatherIcon = 36;
constexpr int kNumberedWeatherIcons = 48;
constexpr int kHomeWeatherCodes = 44;

inline std::vector<SkinImage> BuildManifest() {
  std::vector<SkinImage> m;
  auto add = [&](const std::string& path, int w, int h, int frames = 1, int rows = 1,
                 const std::string& painter = "", int arg = 0) {
    bool req = false;
    for (const auto& r : RequiredImages()) req = req || r == path;
    bool jpg = path.size() > 4 && path.compare(path.size() - 4, 4, ".jpg") == 0;
    m.push_back({path, w, h, frames, rows, req, jpg ? Kind::Jpeg : Kind::Png,
                 painter.empty() ? path : painter, arg});
  };

  // Lock screen: status bar, curtains, unread row, slider.
  add("topbar.png", 8, 64);
  add("system.png", 224, kStatusBarHeight);
  add("notice.png", 9 * 28, 30, 9);
  add("RedCircle.png", 2 * 20, 16, 2);
  add("triangle.png", 11, 6);
  add("conicon.png", 7 * 14, 14, 7);
  add("flight.png", 18, 14);
  add("sliden.png", kTrackW, kTrackH);
  add("arrows.png", 2 * kKnobW, kKnobH, 2);
  add("endaarrows.png", 2 * kKnobW, kKnobH, 2);
  add("arrowR.png", kKnobW, kKnobH);
  add("ppressed.png", 44, 44);
  // Music panel.
  add("pplay.png", 36, 36);
  add("ppause.png", 36, 36);
  add("pforward.png", 36, 36);
  add("pbackward.png", 36, 36);
  add("pbaron.png", 160, 8);
  add("pbaroff.png", 160, 8);
  add("pbarbutton.png", 16, 16);
  // Charging view: ends, body, fill (normal half, low half) and plug.
  add("battery1.png", 10, 56);
  add("battery2.png", 120, 56);
  add("battery3.png", 14, 56);
  add("batteryg.png", 2 * 120, 56, 2);
  add("batteryc.png", 40, 56);
  // Volume overlay: bars of four stacked segment rows, a two-frame button.
  add("vcbar.png", 40, 4 * 10, 1, 4);
  add("vcibar.png", 40, 4 * 10, 1, 4);
  add("vcbutton.png", 2 * 150, 32, 2);
  add("vcbg.png", kScreenW, kScreenH);
  // Call screens and pads.
  add("buttons.png", 4 * 96, 40, 4);
  add("buttonL.png", 2 * kTrackW, 40, 2);
  add("buttonR.png", 2 * kTrackW, 40, 2);
  add("buttonD.png", 2 * kTrackW, 40, 2);
  add("buttonB.png", 2 * 96, 40, 2);
  add("buttonG.png", 2 * kTrackW, 40, 2);
  add("buttonLG.png", 2 * 160, 44, 2);
  add("nopic.png", 160, 160);
  add("unknown.png", 160, 160);
  add("fnopic.png", 112, 112);
  add("funknown.png", 112, 112);
  add("pwbox.png", 40, 36);
  add("pwkey.png", 80, 44);
  add("pwasterik.png", 14, 14);
  add("pwback.png", 30, 20);
  add("ecasterik.png", 20, 20);
  add("ptbox.png", 220, 120);
  add("ptbutton.png", 2 * 90, 32, 2);
  add("ptbuttonL.png", 2 * 120, 32, 2);
  // Settings program.
  add("stbg.png", kScreenW, kScreenH);
  add("sttopbar.png", 8, 40);
  add("starrow.png", 10, 14);
  add("stonoff.png", 2 * 60, 28, 2);
  add("stlrL.png", 2 * 96, 28, 2);
  add("stlrs.png", 2 * 28, 28, 2);
  add("stbutton.png", 3 * 80, 32, 3);
  add("stsystem.png", 224, kStatusBarHeight);
  add("stconicon.png", 7 * 14, 14, 7);
  add("stcharge.png", 2 * 12, 8, 2);
  add("stflight.png", 18, 14);
  add("sback.png", 44, 30);
  add("exit.png", 44, 30);
  add("stbox.png", 20, 45);
  add("stfirstbox.png", 20, 45);
  add("stlastbox.png", 20, 45);
  add("srroll.png", 220, 180);
  add("srcover.png", 220, 34);
  add("tbaron.png", 180, 14);
  add("tbaroff.png", 180, 14);
  // Chooser.
  add("smenu.png", 44, 30);
  add("subbutton.png", 10, 14);
  add("stbuttonL.png", 2 * 200, 34, 2);
  add("iconfolder.png", 24, 20);
  add("zoominout.png", 2 * 40, 30, 2);
  add("sarrows.png", 2 * 40, 30, 2);
  add("pbg.png", kScreenW, kScreenH);
  add("null.png", 240, 240);
  // Default wallpapers.
  add("wallpaper.jpg", kScreenW, kScreenH);
  add("wallpaperL.jpg", kScreenH, kScreenW);

  // Clock folders.
  for (const auto& f : ClockFolders()) {
    std::string d = std::string(f.name) + "/";
    if (f.analog) {
      const int face = 150;
      add(d + "cc.png", face, face, 1, 1, "clock.face", 0);
      for (int i = 0; i < 15; ++i) {
        add(d + "ch" + std::to_string(i) + ".png", face, face, 1, 1, "clock.hour", i);
        add(d + "cm" + std::to_string(i) + ".png", face, face, 1, 1, "clock.minute", i);
        if (f.seconds)
          add(d + "cs" + std::to_string(i) + ".png", face, face, 1, 1, "clock.second", i);
      }
      add(d + "ca.png", 30, 12, 1, 1, "clock.ampm", 'a');
      add(d + "cp.png", 30, 12, 1, 1, "clock.ampm", 'p');
      continue;
    }
    // Digital: one glyph per character. Names are unique without regard to case, as the
    // device's file system compares them: "b" is the blank glyph the code asks for as "B".
    const int h = f.glyphH;
    for (char c = '0'; c <= '9'; ++c)
      add(d + std::string(1, c) + ".png", f.digitW, h, 1, 1, "clock.glyph", c);
    add(d + "C.png", f.colonW, h, 1, 1, "clock.glyph", 'C');
    add(d + "S.png", f.spaceW, h, 1, 1, "clock.glyph", 'S');
    add(d + "b.png", f.digitW, h, 1, 1, "clock.glyph", 'b');
    if (f.background) {
      add(d + "D.png", f.colonW, h, 1, 1, "clock.glyph", 'D');
      add(d + "bg.png", 226, 84, 1, 1, "clock.bg", 0);
      add(d + "a.png", 26, 12, 1, 1, "clock.ampm", 'a');
      add(d + "p.png", 26, 12, 1, 1, "clock.ampm", 'p');
    } else {
      add(d + "A.png", f.letterAW, h, 1, 1, "clock.glyph", 'A');
      add(d + "P.png", f.letterPW, h, 1, 1, "clock.glyph", 'P');
      add(d + "M.png", f.letterMW, h, 1, 1, "clock.glyph", 'M');
    }
  }

  // Weather.
  add("weather/weather.png", kWeatherFrames * kWeatherIcon, kWeatherIcon, kWeatherFrames, 1,
      "weather.strip", 0);
  for (int i = 0; i < kNumberedWeatherIcons; ++i)
    add("weather/" + std::to_string(i) + ".png", kWeatherIcon, kWeatherIcon, 1, 1,
        "weather.numbered", i);
  for (int i = 1; i <= kHomeWeatherCodes; ++i) {
    char name[40];
    snprintf(name, sizeof name, "weather/HH_WEATHER_%02d.png", i);
    add(name, kWeatherIcon, kWeatherIcon, 1, 1, "weather.home", i);
  }
  return m;
}

inline const std::vector<SkinImage>& Manifest() {
  static const std::vector<SkinImage> m = BuildManifest();
  return m;
}

// Folders the skin has without any file of the default skin in them.
inline const std::vector<std::string>& EmptyFolders() {
  static const std::vector<std::string> f = {"operator"};
  return f;
}

}  // namespace skin
