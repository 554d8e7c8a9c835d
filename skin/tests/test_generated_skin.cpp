// The generated skin folders against the manifest: every file there, decodable, with the
// size and frame geometry the programs divide it by, at both densities.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <map>
#include <set>

#include "skin_files.h"
#include "skin_manifest.h"

namespace fs = std::filesystem;
using namespace skin;
using skintest::Decoded;

namespace {

// Ties a generated folder to the factor its lengths are drawn at. The parameterised tests take one
// of these, walk the manifest in unscaled units, multiply by `scale` and compare the result with
// what Load decodes from `dir`. Tests that look at the manifest alone need no Density.
struct Density {
  const char* dir;
  int scale;
};
// The order matters: HighDensityDoublesEveryFile takes entry 0 as the low density and entry 1 as
// the high one.
const Density kDensities[] = {{TOVI_GFX96_DIR, 1}, {TOVI_GFX192_DIR, 2}};

// Each file is decoded once per test program.
const Decoded& Load(const Density& d, const std::string& rel) {
  // The key includes the folder, so one relative name at two densities makes two entries. A map
  // never moves its elements, so a reference returned earlier stays valid while later calls add
  // files; the clock tests hold one image across many loads. A failed decode is cached too, with
  // `ok` false, which is how tests check that a file is absent.
  static std::map<std::string, Decoded> cache;
  std::string path = std::string(d.dir) + "/" + rel;
  auto it = cache.find(path);
  if (it == cache.end()) it = cache.emplace(path, skintest::Decode(path)).first;
  return it->second;
}

// Compares the path exactly, case included, and returns null when no entry has it.
const SkinImage* Find(const std::string& path) {
  for (const auto& e : Manifest())
    if (e.path == path) return &e;
  return nullptr;
}

// The cast keeps bytes above 127 from reaching tolower as negative values, for which its behaviour
// is undefined.
std::string Lower(std::string s) {
  for (auto& c : s) c = char(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

// GoogleTest finds this through the namespace of Density, so it must stay beside the type. Failure
// messages then show the folder instead of raw bytes.
void PrintTo(const Density& d, std::ostream* os) { *os << d.dir; }

class SkinAtDensity : public ::testing::TestWithParam<Density> {};

}  // namespace

TEST(SkinManifest, RequiredListIsTheFortyThreeAndAllAreDrawn) {
  const auto& req = RequiredImages();
  EXPECT_EQ(req.size(), 43u);
  // The set drops repeats: 43 names with one listed twice would leave 42 here.
  std::set<std::string> unique(req.begin(), req.end());
  EXPECT_EQ(unique.size(), req.size()) << "a name is listed twice";
  for (const auto& name : req) {
    const SkinImage* e = Find(name);
    // Must be an ASSERT, because the next line dereferences the pointer.
    ASSERT_NE(e, nullptr) << name << " is required but not in the manifest";
    EXPECT_TRUE(e->required) << name;
  }
  // The loop above shows that each listed name is flagged. Equal counts add the other direction:
  // an entry flagged in the manifest but absent from the list would make this number larger.
  size_t flagged = std::count_if(Manifest().begin(), Manifest().end(),
                                 [](const SkinImage& e) { return e.required; });
  EXPECT_EQ(flagged, req.size());
}

// Frames sit side by side and rows one above the other, each cut by integer division. A width of
// 90 with 3 frames gives cells of 30; 91 would leave a pixel column that belongs to no frame.
TEST(SkinManifest, FrameGeometryDividesEvenly) {
  for (const auto& e : Manifest()) {
    EXPECT_GE(e.frames, 1) << e.path;
    EXPECT_EQ(e.width % e.frames, 0) << e.path << ": width not divisible by its frame count";
    EXPECT_EQ(e.height % e.rows, 0) << e.path << ": height not divisible by its row count";
  }
}

// The two strips share the status icons but differ in the rest: system.png adds the centre piece
// and the alarm icon, stsystem.png the battery level strip. Each list is therefore checked on its
// own.
TEST(SkinManifest, IconTablesDoNotOverlap) {
  // Icons in x order, with the pieces that share the strip between icons 5 and 6.
  std::vector<std::pair<int, int>> system, settings;
  for (int n = 0; n < kStatusIconCount; ++n) {
    system.push_back({kStatusIconX[n], kStatusIconW[n]});
    settings.push_back({kStatusIconX[n], kStatusIconW[n]});
  }
  system.push_back({kTopIconX, kTopIconW});
  system.push_back({kAlarmIconX, kAlarmIconW});
  settings.push_back({kLevelStripX, kLevelStripW});
  for (auto* list : {&system, &settings}) {
    // Pairs sort by x first, so comparing neighbours is enough. Touching is allowed: a piece at x
    // 10 of width 5 may be followed by one at 15, but not by one at 14.
    std::sort(list->begin(), list->end());
    for (size_t i = 1; i < list->size(); ++i)
      EXPECT_LE((*list)[i - 1].first + (*list)[i - 1].second, (*list)[i].first)
          << "piece at x " << (*list)[i - 1].first << " runs into the one at x " << (*list)[i].first;
  }
}

TEST_P(SkinAtDensity, EveryImageDecodesAtItsSize) {
  const Density& d = GetParam();
  for (const auto& e : Manifest()) {
    const Decoded& img = Load(d, e.path);
    // Stops here on a failed decode, since its zero sizes would only add misleading mismatches.
    ASSERT_TRUE(img.ok) << d.dir << "/" << e.path << " is missing or does not decode";
    EXPECT_EQ(img.width, e.width * d.scale) << e.path;
    EXPECT_EQ(img.height, e.height * d.scale) << e.path;
    EXPECT_EQ(img.width % e.frames, 0) << e.path;
    EXPECT_EQ(img.height % e.rows, 0) << e.path;
  }
}

TEST_P(SkinAtDensity, RequiredImagesArePresent) {
  const Density& d = GetParam();
  for (const auto& name : RequiredImages())
    EXPECT_TRUE(fs::is_regular_file(fs::path(d.dir) / name)) << name << " missing in " << d.dir;
}

TEST_P(SkinAtDensity, PngsCarryAnAlphaChannel) {
  // A PNG without alpha gets no alpha plane; drawn with the colour key it would then
  // lose every pixel that matches its first one.
  const Density& d = GetParam();
  for (const auto& e : Manifest()) {
    if (e.kind != Kind::Png) continue;
    // The flag records the format stored in the file, taken before the decoder converts the pixels
    // to RGBA, so an opaque RGB file is still caught.
    EXPECT_TRUE(Load(d, e.path).hasAlpha) << e.path;
  }
}

TEST_P(SkinAtDensity, OnlyBlankGlyphsAreEmpty) {
  const Density& d = GetParam();
  for (const auto& e : Manifest()) {
    // JPEGs are decoded for their size only; their `rgba` is empty, so the pixel checks below
    // cannot run on them.
    if (e.kind != Kind::Png) continue;
    const Decoded& img = Load(d, e.path);
    ASSERT_TRUE(img.ok) << e.path;
    // For a name without a folder rfind gives npos, and adding 1 wraps to 0, so the whole name is
    // kept. "clock/b.png" gives "b.png".
    std::string base = e.path.substr(e.path.rfind('/') + 1);
    bool blank = e.painter == "clock.glyph" && (base == "b.png" || base == "S.png");
    // Checks both ways: a blank glyph must have no visible pixel, and any other image must have at
    // least one.
    EXPECT_EQ(img.AnyInk(0, 0, img.width, img.height), !blank) << e.path;
    if (e.frames > 1 && !blank) {
      int fw = img.width / e.frames;
      for (int f = 0; f < e.frames; ++f)
        EXPECT_TRUE(img.AnyInk(f * fw, 0, fw, img.height)) << e.path << " frame " << f << " is empty";
      // Compares each frame with the one before it over the full height; frames further apart may
      // be equal.
      for (int f = 1; f < e.frames; ++f)
        EXPECT_FALSE(img.SameRegion((f - 1) * fw, f * fw, fw))
            << e.path << " frames " << f - 1 << " and " << f << " are identical";
    }
  }
}

TEST_P(SkinAtDensity, StatusStripsHoldEveryIconInItsCell) {
  const Density& d = GetParam();
  const int s = d.scale;
  for (const char* name : {"system.png", "stsystem.png"}) {
    const Decoded& img = Load(d, name);
    ASSERT_TRUE(img.ok) << name;
    EXPECT_EQ(img.height, kStatusBarHeight * s) << name;
    for (int n = 0; n < kStatusIconCount; ++n) {
      // AnyInk does not check bounds: an x beyond the width would read pixels of the next row, or
      // run off the buffer on the last one. The same guard comes before the other cell checks in
      // this test.
      ASSERT_LE((kStatusIconX[n] + kStatusIconW[n]) * s, img.width) << name << " icon " << n;
      EXPECT_TRUE(img.AnyInk(kStatusIconX[n] * s, 0, kStatusIconW[n] * s, img.height))
          << name << " icon " << n << " is blank";
    }
  }
  const Decoded& sys = Load(d, "system.png");
  ASSERT_LE((kAlarmIconX + kAlarmIconW) * s, sys.width);
  EXPECT_TRUE(sys.AnyInk(kTopIconX * s, 0, kTopIconW * s, sys.height)) << "centre piece";
  EXPECT_TRUE(sys.AnyInk(kAlarmIconX * s, 0, kAlarmIconW * s, sys.height)) << "alarm icon";

  // The settings' battery level: both rows fully opaque wherever the code may cut them.
  const Decoded& st = Load(d, "stsystem.png");
  ASSERT_LE((kLevelStripX + kLevelStripW) * s, st.width);
  ASSERT_LE(2 * kLevelStripH * s, st.height);
  // The two rows are stacked from y 0, each kLevelStripH high before scaling. ASSERT ends the test
  // at the first hole instead of reporting each pixel.
  for (int y = 0; y < 2 * kLevelStripH * s; ++y)
    for (int x = kLevelStripX * s; x < (kLevelStripX + kLevelStripW) * s; ++x)
      ASSERT_EQ(st.Alpha(x, y), 255) << "level strip hole at " << x << "," << y;
}

TEST_P(SkinAtDensity, CurtainSourcesAreOpaque) {
  // Curtains and bars are drawn as bands, which use one alpha value per band: a
  // translucent row in the source would make the whole curtain translucent.
  const Density& d = GetParam();
  for (const char* name : {"topbar.png", "sttopbar.png"}) {
    const Decoded& img = Load(d, name);
    ASSERT_TRUE(img.ok) << name;
    // Samples the leftmost pixel of each row, as the rule concerns the alpha of whole rows.
    for (int y = 0; y < img.height; ++y) ASSERT_EQ(img.Alpha(0, y), 255) << name << " row " << y;
  }
}

TEST_P(SkinAtDensity, ClockFoldersAreComplete) {
  const Density& d = GetParam();
  for (const auto& f : ClockFolders()) {
    std::string dir = std::string(f.name) + "/";
    if (f.analog) {
      const Decoded& face = Load(d, dir + "cc.png");
      ASSERT_TRUE(face.ok) << dir << "cc.png";
      // A "0.png" marks a folder as a digital clock, so an analog one must not contain it.
      EXPECT_FALSE(Load(d, dir + "0.png").ok) << dir << " must not look digital";
      std::vector<std::string> hands = {"ch", "cm"};
      if (f.seconds) hands.push_back("cs");
      for (const auto& h : hands)
        for (int i = 0; i < 15; ++i) {
          // Hands turn about the image centre, so they must be the face's size.
          const Decoded& img = Load(d, dir + h + std::to_string(i) + ".png");
          ASSERT_TRUE(img.ok) << dir << h << i;
          EXPECT_EQ(img.width, face.width) << dir << h << i;
          EXPECT_EQ(img.height, face.height) << dir << h << i;
        }
      if (!f.seconds) {
        EXPECT_FALSE(Load(d, dir + "cs0.png").ok) << dir << " has no second hand";
      }
      for (const char* m : {"ca.png", "cp.png"}) EXPECT_TRUE(Load(d, dir + m).ok) << dir << m;
      // Analog folders end here, because the glyph checks below start from "0.png".
      continue;
    }
    const Decoded& zero = Load(d, dir + "0.png");
    ASSERT_TRUE(zero.ok) << dir << "0.png";
    std::vector<std::string> glyphs = {"1", "2", "3", "4", "5", "6", "7", "8", "9", "C", "S", "b"};
    // A clock with a plate has its own "D" glyph and separate a.png and p.png marks, which need
    // not match the digit height. A plain one spells AM and PM from the glyphs A, P and M, which
    // must.
    if (f.background) {
      for (const char* g : {"D"}) glyphs.push_back(g);
      const Decoded& bg = Load(d, dir + "bg.png");
      ASSERT_TRUE(bg.ok) << dir << "bg.png";
      EXPECT_GE(bg.height, zero.height);
      for (const char* m : {"a.png", "p.png"}) EXPECT_TRUE(Load(d, dir + m).ok) << dir << m;
    } else {
      for (const char* g : {"A", "M", "P"}) glyphs.push_back(g);
      EXPECT_FALSE(Load(d, dir + "bg.png").ok) << dir << " is a plain digital clock";
    }
    for (const auto& g : glyphs) {
      const Decoded& img = Load(d, dir + g + ".png");
      ASSERT_TRUE(img.ok) << dir << g;
      EXPECT_EQ(img.height, zero.height) << dir << g << ": glyphs share one height";
    }
    // The blank digit stands in for a leading 0, so it is as wide as the digits.
    EXPECT_EQ(Load(d, dir + "b.png").width, zero.width) << dir;
  }
}

TEST_P(SkinAtDensity, TimePresetsFitThePortraitScreen) {
  // The lock screen lays glyphs side by side with 3 scaled pixels between them and
  // centres the row; wider than the screen, the clock runs off both edges.
  const Density& d = GetParam();
  const int screen = kScreenW * d.scale, gap = 3 * d.scale;
  // Adds a gap after each glyph and takes the last one off again. "12:59" is five images and four
  // gaps, so the gaps come to 12 pixels at scale 1 and 24 at scale 2.
  auto rowWidth = [&](const std::string& dir, const std::string& text) {
    int total = 0;
    for (char ch : text) {
      // Colon and space have letter names on disk: "12:59 PM" loads 1, 2, C, 5, 9, S, P and M.
      std::string g = ch == ':' ? "C" : ch == ' ' ? "S" : std::string(1, ch);
      const Decoded& img = Load(d, dir + g + ".png");
      EXPECT_TRUE(img.ok) << dir << g;
      total += img.width + gap;
    }
    return total - gap;
  };
  struct Case {
    const char* folder;
    const char* text;  // the widest text of a time preset, as GetTimeFormat writes it
  } cases[] = {
      {"clock/", "23:59"},   {"clock/", "12:59 PM"},   {"clockS/", "12:59:59 PM"},
      {"clockS/", "12:59 AM"}, {"clockD/", "12:59"}};
  for (const auto& c : cases)
    EXPECT_LE(rowWidth(c.folder, c.text), screen) << c.folder << " \"" << c.text << "\"";
  // On the background clock the glyphs must also stay on the plate.
  EXPECT_LE(rowWidth("clockD/", "12:59"), Load(d, "clockD/bg.png").width);
}

TEST_P(SkinAtDensity, FolderHoldsExactlyTheManifest) {
  const Density& d = GetParam();
  std::set<std::string> expected;
  for (const auto& e : Manifest()) expected.insert(e.path);
  std::map<std::string, std::string> byLowerName;  // per folder, as the device compares
  std::set<std::string> seen;
  for (const auto& entry : fs::recursive_directory_iterator(d.dir)) {
    std::string rel = fs::relative(entry.path(), d.dir).generic_string();
    // Folders are no manifest entries; those that must exist while empty are checked at the end.
    if (entry.is_directory()) continue;
    seen.insert(rel);
    EXPECT_TRUE(expected.count(rel)) << rel << " is not in the manifest";
    // emplace keeps the first spelling and reports false for a second, so "clock/b.png" beside
    // "clock/B.png" fails here with both names in the message.
    auto [it, fresh] = byLowerName.emplace(Lower(rel), rel);
    EXPECT_TRUE(fresh) << rel << " and " << it->second << " are one file on the device";
  }
  for (const auto& p : expected) EXPECT_TRUE(seen.count(p)) << p << " was not generated";
  for (const auto& f : EmptyFolders()) EXPECT_TRUE(fs::is_directory(fs::path(d.dir) / f)) << f;
}

// GoogleTest accepts only letters, digits and underscores in these names, so a folder path could
// not serve as one.
INSTANTIATE_TEST_SUITE_P(Densities, SkinAtDensity, ::testing::ValuesIn(kDensities),
                         [](const auto& info) { return info.param.scale == 1 ? "dpi96" : "dpi192"; });

TEST(SkinDensities, HighDensityDoublesEveryFile) {
  // Compared folder against folder, independent of the manifest.
  for (const auto& entry : fs::recursive_directory_iterator(TOVI_GFX96_DIR)) {
    // Only the 96-dpi folder is walked; a file present just in the 192-dpi one is caught by
    // FolderHoldsExactlyTheManifest.
    if (entry.is_directory()) continue;
    std::string rel = fs::relative(entry.path(), TOVI_GFX96_DIR).generic_string();
    const Decoded& lo = Load(kDensities[0], rel);
    const Decoded& hi = Load(kDensities[1], rel);
    // Without this, two files that both fail to decode would pass, as 0 equals 2 * 0.
    ASSERT_TRUE(lo.ok && hi.ok) << rel;
    EXPECT_EQ(hi.width, 2 * lo.width) << rel;
    EXPECT_EQ(hi.height, 2 * lo.height) << rel;
  }
}
