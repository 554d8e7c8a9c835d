// The folder browser's and the media list's contents on a small device tree: visible
// folders only, sorted, with their subfolder flags; sounds and themes in and below a
// folder, grouped by folder; folders never taken for files; links back up and paths too
// long for the device left out; the lists drawn through a ring taller than 16 rows; the
// folder watch; and the wallpaper values as they are written.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "ce.h"
#include "choose_results.h"
#include "chooser_globals.h"
#include "chooser_layout.h"
#include "chooser_unit_support.h"
#include "device_fixture.h"
#include "folder_list.h"
#include "media_list.h"
#include "row_ring.h"
#include "slide_screen.h"
#include "window_thread.h"

namespace {

namespace fs = std::filesystem;
using testsupport::Eventually;

class BrowserLists : public chooserunit::ChooserWindowTest {
 protected:
  void SetUp() override {
    ChooserWindowTest::SetUp();
    if (HasFatalFailure()) return;
    CaptionFontH = ScaleForDisplay(15);
    RowsInView = 800 / MediaRowH - 2;
    ThemeMode = 0;
    FolderSortAscending = 1;
    for (const char* f : {"Media/b.wav", "Media/A.WAV", "Media/notes.txt", "Media/Sub/c.wav", "Media/Sub/d.tovi",
                          "Media/Sub/Deeper/f.wav", "Media/z.wav/e.wav", "Media/folder.jpg", "Windows/x.txt"})
      File(f);
    fs::create_directories(Host("Media/Empty"));
    // A link back up: listed nowhere, searched never.
    fs::create_directory_symlink("..", Host("Media/Sub/loop"));
  }
  void TearDown() override {
    UnwatchFolder();
    ChooserWindowTest::TearDown();
  }
  std::string Host(const std::string& rel) { return dev().root() + "/fs/" + rel; }
  void File(const std::string& rel) {
    fs::create_directories(fs::path(Host(rel)).parent_path());
    std::ofstream(Host(rel)) << rel;
  }
  static std::vector<std::string> Utf8(const std::vector<std::u16string>& v) {
    std::vector<std::string> out;
    for (const auto& s : v) out.push_back(Utf16ToUtf8(s.c_str()));
    return out;
  }
  using V = std::vector<std::string>;
};

TEST_F(BrowserLists, FolderListHoldsTheVisibleFoldersSortedWithTheirFlags) {
  wcscpy_s(BrowseFolder, u"\\Media");
  LoadFolder();
  EXPECT_EQ(Utf8(Folders), (V{"\\Empty", "\\Sub", "\\z.wav"}));
  EXPECT_EQ(FolderCount, 3);
  ASSERT_EQ(Rows.size(), 3u);
  EXPECT_EQ(Rows[0].hasSubfolder, 0);
  EXPECT_EQ(Rows[1].hasSubfolder, 1) << "Sub holds Deeper";
  EXPECT_EQ(Rows[2].hasSubfolder, 0);
  EXPECT_EQ(std::u16string(FolderRowName(1)), u"\\Sub");
  EXPECT_EQ(FolderRowName(3), nullptr);

  // The root lists the root folders; \Windows has subfolders without being searched.
  wcscpy_s(BrowseFolder, u"\\");
  LoadFolder();
  EXPECT_EQ(Utf8(Folders), (V{"\\Media", "\\Windows"}));
  EXPECT_EQ(Rows[1].hasSubfolder, 1);
  EXPECT_TRUE(HasSubfolder(u"\\WINDOWS"));
  EXPECT_FALSE(HasSubfolder(u"\\Media\\Empty"));

  // A folder that cannot be searched gives an empty list.
  wcscpy_s(BrowseFolder, u"\\Nowhere");
  LoadFolder();
  EXPECT_EQ(FolderCount, 0);
  EXPECT_TRUE(Rows.empty());
  EXPECT_EQ(VisibleRows, 0);
}

TEST_F(BrowserLists, MediaListIsGroupedByFolderInNameOrder) {
  EXPECT_EQ(SearchMediaFiles(u"\\Media"), 5);
  EXPECT_EQ(Utf8(MediaFiles), (V{"\\Media\\A.WAV", "\\Media\\b.wav", "\\Media\\Sub\\c.wav",
                                 "\\Media\\Sub\\Deeper\\f.wav", "\\Media\\z.wav\\e.wav"}));
  EXPECT_EQ(Utf8(MediaFolders), (V{"\\Media", "\\Media\\Sub", "\\Media\\Sub\\Deeper", "\\Media\\z.wav"}));

  // Descending: the folders and their files in reverse order.
  FolderSortAscending = 0;
  MediaFiles.clear();
  SearchMediaFiles(u"\\Media");
  EXPECT_EQ(Utf8(MediaFiles), (V{"\\Media\\z.wav\\e.wav", "\\Media\\Sub\\Deeper\\f.wav", "\\Media\\Sub\\c.wav",
                                 "\\Media\\b.wav", "\\Media\\A.WAV"}));
  FolderSortAscending = 1;

  // Themes; from the root every visible folder is searched.
  ThemeMode = 1;
  MediaFiles.clear();
  EXPECT_EQ(SearchMediaFiles(u"\\"), 1);
  EXPECT_EQ(Utf8(MediaFiles), (V{"\\Media\\Sub\\d.tovi"}));
  ThemeMode = 0;

  wcscpy_s(OpenFolder, u"\\Media\\Sub");
  StartMediaList();
  EXPECT_EQ(MediaCount, 2);
  EXPECT_EQ(Rows.size(), 2u);
  wcscpy_s(OpenFolder, u"\\Media\\Empty");
  StartMediaList();
  EXPECT_EQ(MediaCount, 0);
  EXPECT_TRUE(Rows.empty());
}

// Folders whose paths would pass the device's MAX_PATH are neither listed nor searched;
// everything that fits still is.
TEST_F(BrowserLists, PathsLongerThanMaxPathAreSkipped) {
  std::string deep = "Long";
  for (int i = 0; i < 5; i++) deep += "/" + std::string(50, (char)('a' + i));  // 5 + 5 x 51 = 260 characters
  File(deep + "/lost.wav");
  File("Long/found.wav");
  MediaFiles.clear();
  EXPECT_EQ(SearchMediaFiles(u"\\Long"), 1);
  EXPECT_EQ(Utf8(MediaFiles), (V{"\\Long\\found.wav"}));
  std::u16string parent = u"\\Long";
  for (int i = 0; i < 4; i++) parent += u"\\" + std::u16string(50, (char16_t)(u'a' + i));
  wcscpy_s(BrowseFolder, parent.c_str());
  LoadFolder();
  EXPECT_EQ(FolderCount, 0);
}

// The lists drawn at offsets across a long list on a screen with room for more rows than
// the 16 a ring once had (the sanitizer sees any write outside the ring).
TEST_F(BrowserLists, ListsDrawThroughARingSizedFromTheScreen) {
  // Rows of a 96-dpi screen: 800 / 28 - 2 = 26 fit.
  const int rowH = MediaRowH, folderH = FolderRowH;
  MediaRowH = FolderRowH = 28;
  RowsInView = 800 / MediaRowH - 2;
  for (int i = 0; i < 60; i++) fs::create_directories(Host("Many/f" + std::to_string(100 + i)));
  wcscpy_s(BrowseFolder, u"\\Many");
  LoadFolder();
  ASSERT_EQ(FolderCount, 60);
  EXPECT_EQ(VisibleRows, RowsInView);
  EXPECT_GT(VisibleRows, 16);
  for (int offset : {200, 0, -13, -MediaRowH * 3, ScrollMin, ScrollMin - 500, -MediaRowH, 0}) {
    BeginDraw(Display);
    ClearScreen(Display, 0xFF);
    DrawFolderList(offset);
    EndDraw(Display);
    ASSERT_GE(Ring.start, 0);
  }
  MediaFiles.clear();
  for (int i = 0; i < 40; i++) MediaFiles.push_back(u"\\Many\\s" + Utf8ToUtf16(std::to_string(i)) + u".wav");
  MediaCount = 40;
  BuildMediaRows();
  for (int offset : {0, -MediaRowH * 20, -100000}) DrawMediaList(offset);
  EXPECT_EQ(Ring.first, 40 - VisibleRows);
  MediaRowH = rowH;
  FolderRowH = folderH;
}

// The pictures of a slide are in the layout's own orientation: what is drawn at a
// layout corner is at that corner of the snapshot, however the panel is turned.
TEST_F(BrowserLists, SnapshotsAreInTheLayoutOrientation) {
  Surface a, b, c, shot;
  ASSERT_TRUE(CreateBlank(a, Display, 1, 1, 0x11, 0, 0));
  ASSERT_TRUE(CreateBlank(b, Display, 1, 1, 0x22, 0, 0));
  ASSERT_TRUE(CreateBlank(c, Display, 1, 1, 0x33, 0, 0));
  for (int o : {0, 1, 2, 4}) {
    SCOPED_TRACE(o);
    SetOrientation(Display, o);
    const int W = Display.logicalWidth, H = Display.logicalHeight;
    BeginDraw(Display);
    ClearScreen(Display, 0);
    DrawImage(a, Display, 0, 0, 0, 0, 0, 0, SRCCOPY, 32);
    DrawImage(b, Display, W - 1, 0, 0, 0, 0, 0, SRCCOPY, 32);
    DrawImage(c, Display, 0, H - 1, 0, 0, 0, 0, SRCCOPY, 32);
    ASSERT_TRUE(LogicalSnapshot(shot));
    EndDraw(Display);
    ASSERT_EQ(shot.width, W);
    ASSERT_EQ(shot.height, H);
    EXPECT_EQ(shot.pixels[0], 0x1111);
    EXPECT_EQ(shot.pixels[W - 1], 0x2222);
    EXPECT_EQ(shot.pixels[(size_t)(H - 1) * W], 0x3333);
  }
  SetOrientation(Display, 0);
}

// The watch of the open folder: a file that appears in it (written by a program of the
// device or copied in on the host) is told to the window; one below it is not; after the
// watch is dropped nothing more comes.
TEST_F(BrowserLists, WatchedFolderTellsTheWindowOfNewFiles) {
  auto next = [&](double seconds) -> long {
    MSG m;
    bool got = Eventually([&] { return PeekMessageW(&m, ChooserWnd, WM_FILECHANGEINFO, WM_FILECHANGEINFO, PM_REMOVE); },
                          seconds);
    return got ? (long)m.wParam : -1;
  };
  wcscpy_s(OpenFolder, u"\\Media");
  WatchFolder();
  ASSERT_EQ(FolderWatched, 1);
  File("Media/new.wav");
  EXPECT_EQ(next(5), SHCNE_CREATE);
  HANDLE h = CreateFileW(u"\\Media\\made.wav", GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
  ASSERT_NE(h, INVALID_HANDLE_VALUE);
  CloseHandle(h);
  EXPECT_EQ(next(5), SHCNE_CREATE);
  ASSERT_TRUE(DeleteFileW(u"\\Media\\made.wav"));
  EXPECT_EQ(next(5), SHCNE_DELETE);
  File("Media/Sub/below.wav");
  EXPECT_EQ(next(0.5), -1);
  // Watching another folder drops the first watch.
  wcscpy_s(OpenFolder, u"\\Media\\Sub");
  WatchFolder();
  File("Media/again.wav");
  File("Media/Sub/here.wav");
  EXPECT_EQ(next(5), SHCNE_CREATE);
  EXPECT_EQ(next(0.5), -1);
  UnwatchFolder();
  EXPECT_EQ(FolderWatched, 0);
  File("Media/Sub/later.wav");
  EXPECT_EQ(next(0.5), -1);
}

// Watchers of a wallpaper value see the empty text and then the path, even when the path
// is the one already stored; the texts are stored with their terminator.
TEST_F(BrowserLists, WallpaperValuesAndTheirWriteSequence) {
  HKEY key = nullptr;
  ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, RegKey::Tovi, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr),
            ERROR_SUCCESS);
  std::mutex mu;
  std::vector<std::u16string> seen;
  testsupport::WindowThread watcher(u"WallpaperWatcher", u"", [&](HWND, UINT m, WPARAM, LPARAM, LRESULT*) {
    if (m == WM_APP + 1) {
      WCHAR text[MAX_PATH] = {0};
      RegistryGetString(HKEY_CURRENT_USER, RegKey::Tovi, RegValue::Wallpaper, text, MAX_PATH);
      std::lock_guard<std::mutex> lk(mu);
      seen.push_back(text);
    }
    return false;
  });
  HREGNOTIFY notify = nullptr;
  ASSERT_EQ(RegistryNotifyWindow(HKEY_CURRENT_USER, RegKey::Tovi, RegValue::Wallpaper, watcher.hwnd(), WM_APP + 1, 0,
                                 nullptr, &notify),
            S_OK);
  auto count = [&] {
    std::lock_guard<std::mutex> lk(mu);
    return seen.size();
  };
  ASSERT_TRUE(SetWallpaperValue(RegValue::Wallpaper, u"\\Media\\a.jpg"));
  ASSERT_TRUE(Eventually([&] { return count() == 2; }));
  ASSERT_TRUE(SetWallpaperValue(RegValue::Wallpaper, u"\\Media\\a.jpg"));
  ASSERT_TRUE(Eventually([&] { return count() == 4; }));
  {
    std::lock_guard<std::mutex> lk(mu);
    EXPECT_EQ(seen, (std::vector<std::u16string>{u"", u"\\Media\\a.jpg", u"", u"\\Media\\a.jpg"}));
  }
  BYTE data[600];
  DWORD type = 0, size = sizeof data;
  ASSERT_EQ(RegQueryValueExW(key, RegValue::Wallpaper, nullptr, &type, data, &size), ERROR_SUCCESS);
  EXPECT_EQ(type, (DWORD)REG_SZ);
  EXPECT_EQ(size, (wcslen(u"\\Media\\a.jpg") + 1) * 2) << "the terminator is counted";

  // A folder: its path and a "\"; the root gives "\\".
  wcscpy_s(OpenFolder, u"\\Media");
  ASSERT_TRUE(SetWallpaperFolder(RegValue::WallpaperL));
  wcscpy_s(OpenFolder, u"\\");
  ASSERT_TRUE(SetWallpaperFolder(RegValue::Wallpaper));
  WCHAR text[MAX_PATH];
  ASSERT_EQ(RegistryGetString(HKEY_CURRENT_USER, RegKey::Tovi, RegValue::WallpaperL, text, MAX_PATH), S_OK);
  EXPECT_EQ(std::u16string(text), u"\\Media\\");
  ASSERT_EQ(RegistryGetString(HKEY_CURRENT_USER, RegKey::Tovi, RegValue::Wallpaper, text, MAX_PATH), S_OK);
  EXPECT_EQ(std::u16string(text), u"\\\\");
  ASSERT_TRUE(Eventually([&] { return count() == 5; })) << "one write for a folder";
  RegistryCloseNotification(notify);
  RegCloseKey(key);
}

// A write refused half-way (here the key is deleted while the chooser waits between the
// empty text and the path) is reported, never passed off as saved.
TEST_F(BrowserLists, RefusedWallpaperWriteIsReported) {
  HKEY key = nullptr;
  ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, RegKey::Tovi, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr),
            ERROR_SUCCESS);
  RegCloseKey(key);
  testsupport::WindowThread remover(u"KeyRemover", u"", [&](HWND, UINT m, WPARAM, LPARAM, LRESULT*) {
    if (m == WM_APP + 2) RegDeleteKeyW(HKEY_CURRENT_USER, RegKey::Tovi);
    return false;
  });
  HREGNOTIFY notify = nullptr;
  ASSERT_EQ(RegistryNotifyWindow(HKEY_CURRENT_USER, RegKey::Tovi, RegValue::Wallpaper, remover.hwnd(), WM_APP + 2, 0,
                                 nullptr, &notify),
            S_OK);
  EXPECT_FALSE(SetWallpaperValue(RegValue::Wallpaper, u"\\Media\\a.jpg"));
  EXPECT_EQ(GetLastError(), (DWORD)ERROR_KEY_DELETED);
  ShowNotSaved(GetLastError());
  EXPECT_TRUE(dev().WaitForEvent("msgbox title=\"Message\" text=\"Saving Failed - "));
  RegistryCloseNotification(notify);
}

}  // namespace
