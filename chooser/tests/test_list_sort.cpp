// The order of the lists: names compared after the device's case folding (so case makes
// no difference, accented capitals meet their small letters, and digits and accents sort
// by their code), prefixes first, descending as the exact reverse with ties kept in the
// order found; pictures by time or by name in either direction; and the path helpers.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "chooser_globals.h"
#include "list_sort.h"
#include "path_names.h"

namespace {

class ListSort : public ::testing::Test {
 protected:
  void SetUp() override { FolderSortAscending = FileSortAscending = 1, SortByTime = 0; }
  void TearDown() override { SetUp(); }
};

std::vector<std::u16string> Sorted(std::vector<std::u16string> names) {
  SortNames(names);
  return names;
}

TEST_F(ListSort, NameOrderTable) {
  const struct {
    std::vector<std::u16string> in, out;
  } cases[] = {
      // Case makes no difference: equal names keep the order they were found in.
      {{u"beta", u"Alpha", u"ALPHA", u"alpha"}, {u"Alpha", u"ALPHA", u"alpha", u"beta"}},
      // Numbers compare character by character, not by value.
      {{u"img9.wav", u"img10.wav", u"img1.wav", u"img100.wav"},
       {u"img1.wav", u"img10.wav", u"img100.wav", u"img9.wav"}},
      // A prefix comes before what it starts.
      {{u"\\Sounds\\Alarms", u"\\Sounds", u"\\Sound"}, {u"\\Sound", u"\\Sounds", u"\\Sounds\\Alarms"}},
      // Accented letters after the plain alphabet; É and é are the same letter.
      {{u"\u00e9t\u00e9", u"zebra", u"\u00c9T\u00c9", u"eta"}, {u"eta", u"zebra", u"\u00e9t\u00e9", u"\u00c9T\u00c9"}},
      // Letters outside Latin-1 are not folded: they sort by their code.
      {{u"\u0431", u"\u0411", u"a"}, {u"a", u"\u0411", u"\u0431"}},
      // Punctuation by its code: space and "_" around the letters.
      {{u"b", u"_a", u" c", u"a"}, {u" c", u"_a", u"a", u"b"}},
      {{}, {}},
  };
  for (const auto& c : cases) EXPECT_EQ(Sorted(c.in), c.out);
}

TEST_F(ListSort, DescendingIsTheReverseWithTiesInTheirOrder) {
  FolderSortAscending = 0;
  EXPECT_EQ(Sorted({u"b", u"A", u"c", u"a", u"B"}), (std::vector<std::u16string>{u"c", u"b", u"B", u"A", u"a"}));
  // Equal names are never less than each other, whichever the direction.
  EXPECT_FALSE(FolderNameLess(u"x", u"X"));
  EXPECT_FALSE(FolderNameLess(u"X", u"x"));
  EXPECT_TRUE(FolderNameLess(u"b", u"a"));
}

TEST_F(ListSort, PicturesByTimeOrByNameInEitherDirection) {
  const std::vector<FileEntry> found = {
      {u"\\P\\c.jpg", 3.5}, {u"\\P\\A.jpg", 9.0}, {u"\\P\\b.jpg", 1.25}, {u"\\P\\a.png", 3.5}};
  auto order = [&](BYTE byTime, BYTE ascending) {
    SortByTime = byTime;
    FileSortAscending = ascending;
    std::vector<FileEntry> e = found;
    SortFileEntries(e);
    std::vector<std::u16string> names;
    for (const FileEntry& f : e) names.push_back(f.path);
    return names;
  };
  using V = std::vector<std::u16string>;
  EXPECT_EQ(order(0, 1), (V{u"\\P\\A.jpg", u"\\P\\a.png", u"\\P\\b.jpg", u"\\P\\c.jpg"}));
  EXPECT_EQ(order(0, 0), (V{u"\\P\\c.jpg", u"\\P\\b.jpg", u"\\P\\a.png", u"\\P\\A.jpg"}));
  // The same time keeps the order found (c before a), newest last or first.
  EXPECT_EQ(order(1, 1), (V{u"\\P\\b.jpg", u"\\P\\c.jpg", u"\\P\\a.png", u"\\P\\A.jpg"}));
  EXPECT_EQ(order(1, 0), (V{u"\\P\\A.jpg", u"\\P\\c.jpg", u"\\P\\a.png", u"\\P\\b.jpg"}));
}

TEST(PathNames, FileNameAndFolderName) {
  const struct {
    const WCHAR* path;
    const WCHAR* name;
  } names[] = {
      {u"\\a\\b.wav", u"b.wav"}, {u"\\a\\", u""}, {u"\\b.wav", u"b.wav"}, {u"", u""},
  };
  for (const auto& c : names) {
    WCHAR out[MAX_PATH] = u"junk";
    ExtractFileName(c.path, out);
    EXPECT_EQ(std::u16string(out), c.name) << Utf16ToUtf8(c.path);
  }
  WCHAR out[MAX_PATH] = u"junk";
  CopyAfterFirst(u"\\Sounds", out);
  EXPECT_EQ(std::u16string(out), u"Sounds");
  CopyAfterFirst(u"", out);
  EXPECT_EQ(std::u16string(out), u"");
}

}  // namespace
