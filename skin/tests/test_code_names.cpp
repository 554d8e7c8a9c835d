// Every skin file name written in the programs' code must be one the skin has. The
// names are taken from the sources themselves (string literals naming a .png or .jpg),
// so a program that starts loading a new image fails here until the skin draws it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <vector>

#include "skin_manifest.h"

namespace fs = std::filesystem;

namespace {

std::string Lower(std::string s) {
  for (auto& c : s) c = char(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

// "…gfx\\weather\\weather.png" names weather/weather.png; a bare "topbar.png" names
// itself; anything formatted ("%s0.png") is not one fixed file and is skipped.
std::string SkinPathOf(const std::string& literal) {
  if (literal.find('%') != std::string::npos) return "";
  std::string s = literal;
  std::replace(s.begin(), s.end(), '\\', '/');
  while (s.find("//") != std::string::npos) s.replace(s.find("//"), 2, "/");
  auto g = Lower(s).rfind("gfx/");
  if (g != std::string::npos) return s.substr(g + 4);
  if (s.find('/') != std::string::npos) return "";  // some other folder
  return s.size() > 4 ? s : "";
}

// The contents of every double-quoted literal in a source text (escapes kept as
// written). A hand-written scan: std::regex recurses per character and overflows the
// stack on long files.
std::vector<std::string> Literals(const std::string& text) {
  std::vector<std::string> out;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\'') {  // skip a character literal such as '"'
      size_t j = i + 1;
      while (j < text.size() && text[j] != '\'' && text[j] != '\n') j += text[j] == '\\' ? 2 : 1;
      i = j;
      continue;
    }
    if (text[i] == '/' && i + 1 < text.size() && text[i + 1] == '/') {  // line comment
      while (i < text.size() && text[i] != '\n') ++i;
      continue;
    }
    if (text[i] != '"') continue;
    size_t j = i + 1;
    std::string lit;
    while (j < text.size() && text[j] != '"' && text[j] != '\n') {
      if (text[j] == '\\' && j + 1 < text.size()) lit += text[j++];
      lit += text[j++];
    }
    out.push_back(lit);
    i = j;
  }
  return out;
}

bool NamesImage(const std::string& lit) {
  if (lit.size() < 4) return false;
  // A search pattern such as "*.jpg" names no file of its own.
  if (lit.find_first_of("*?") != std::string::npos) return false;
  std::string ext = Lower(lit.substr(lit.size() - 4));
  return ext == ".png" || ext == ".jpg";
}

}  // namespace

TEST(SkinLiterals, FindsQuotedTextsOutsideCommentsAndCharacters) {
  auto lits = Literals("a = u\"x.png\"; // \"commented.png\"\nc = '\"'; d = L\"e\\\"f.jpg\";");
  ASSERT_EQ(lits.size(), 2u);
  EXPECT_EQ(lits[0], "x.png");
  EXPECT_EQ(lits[1], "e\\\"f.jpg");
}

TEST(SkinPathOf, ReadsTheSkinRelativeName) {
  struct Case {
    const char* literal;
    const char* path;
  } cases[] = {
      {"topbar.png", "topbar.png"},
      {"%s\\\\gfx\\\\topbar.png", ""},
      {"\\\\gfx\\\\weather\\\\weather.png", "weather/weather.png"},
      {"gfx\\\\null.png", "null.png"},
      {".png", ""},
      {"\\\\My Pictures\\\\a.jpg", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(SkinPathOf(c.literal), c.path) << c.literal;
}

TEST(SkinCodeNames, EveryNamedImageIsInTheSkin) {
  std::set<std::string> skin;
  for (const auto& e : skin::Manifest()) skin.insert(Lower(e.path));

  int named = 0;
  for (const char* folder : {"common", "lockscreen", "settings", "chooser", "agent"}) {
    fs::path root = fs::path(TOVI_SOURCE_DIR) / folder;
    if (!fs::is_directory(root)) continue;
    for (const auto& entry : fs::recursive_directory_iterator(root)) {
      const auto& p = entry.path();
      if (!entry.is_regular_file()) continue;
      if (p.extension() != ".cpp" && p.extension() != ".h") continue;
      if (p.generic_string().find("/tests/") != std::string::npos) continue;
      if (p.generic_string().find("/bench/") != std::string::npos) continue;
      if (p.generic_string().find("/fuzz/") != std::string::npos) continue;  // fixtures of their own
      std::ifstream in(p);
      std::stringstream buf;
      buf << in.rdbuf();
      std::string text = buf.str();
      for (const auto& lit : Literals(text)) {
        if (!NamesImage(lit)) continue;
        std::string rel = SkinPathOf(lit);
        if (rel.empty()) continue;
        ++named;
        EXPECT_TRUE(skin.count(Lower(rel)))
            << p.lexically_relative(TOVI_SOURCE_DIR).generic_string() << " names \"" << rel
            << "\", which the default skin does not have";
      }
    }
  }
  RecordProperty("names_in_code", named);
}
