// Files of the device: CE paths below $PHONESIM_ROOT/fs, without case, never outside it.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "ce.h"
#include "file/cepath.h"

namespace {

// Checks the Win32-style file calls against a real folder on the host. Each test gets a fresh
// temporary root, published through PHONESIM_ROOT, whose fs folder plays the device's root
// directory. The Host helpers work on that folder directly while Write, Read and Find go through
// the API, so one side can prepare or verify what the other does. Several expectations need a host
// file system that tells upper from lower case.
class FilesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp replaces the X's in place, so this must be a writable array, not a pointer to a
    // literal.
    char tmpl[] = "/tmp/tovi-files-XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    root_ = tmpl;
    fs_ = root_ + "/fs";
    ASSERT_EQ(mkdir(fs_.c_str(), 0777), 0);
    // Overwrites the value left by the previous test, whose folder is gone by now.
    setenv("PHONESIM_ROOT", root_.c_str(), 1);
  }
  void TearDown() override {
    // Uses root_ rather than the environment, so it also cleans up after a test that unsets
    // PHONESIM_ROOT.
    std::string cmd = "rm -rf '" + root_ + "'";
    ASSERT_EQ(system(cmd.c_str()), 0);
  }
  // A file (and its folders) made directly on the host.
  void HostFile(const std::string& rel, const std::string& content) {
    std::string path = fs_ + "/" + rel;
    // The path is put between shell quotes so that names with spaces work; rel must therefore
    // contain no single quote.
    std::string cmd = "mkdir -p \"$(dirname '" + path + "')\"";
    ASSERT_EQ(system(cmd.c_str()), 0);
    std::ofstream(path, std::ios::binary) << content;
  }
  bool HostExists(const std::string& rel) {
    // lstat looks at the name itself, so a symbolic link counts as present even if its target is
    // missing. The spelling must match exactly, which is how tests see the case stored on the
    // host.
    struct stat st;
    return lstat((fs_ + "/" + rel).c_str(), &st) == 0;
  }
  std::string HostRead(const std::string& rel) {
    // A missing file reads as an empty string, just like an empty one; use HostExists to tell them
    // apart.
    std::ifstream in(fs_ + "/" + rel, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
  }
  // Writes `content` through the API, replacing the file.
  bool Write(const WCHAR* path, const std::string& content) {
    // CREATE_ALWAYS empties an existing file first, so shorter content leaves no old tail. A short
    // write counts as failure.
    HANDLE h = CreateFileW(path, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE) return false;
    DWORD n = 0;
    BOOL ok = WriteFile(h, content.data(), (DWORD)content.size(), &n, nullptr);
    CloseHandle(h);
    return ok && n == content.size();
  }
  std::string Read(const WCHAR* path) {
    // A failed open gives "<fail>", which keeps it distinct from an empty file. One read of at
    // most 4096 bytes is made, so longer files come back cut.
    HANDLE h = CreateFileW(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    if (h == INVALID_HANDLE_VALUE) return "<fail>";
    char buf[4096];
    DWORD n = 0;
    ReadFile(h, buf, sizeof buf, &n, nullptr);
    CloseHandle(h);
    return std::string(buf, n);
  }
  std::vector<std::string> Find(const WCHAR* pattern) {
    // Names stay in the order the search delivers them, and folders get a trailing "/". No match
    // gives an empty list.
    std::vector<std::string> names;
    WIN32_FIND_DATAW fd;
    HANDLE h = FindFirstFileW(pattern, &fd);
    if (h == INVALID_HANDLE_VALUE) return names;
    // FindFirstFileW has already filled fd with the first entry, so it is handled before
    // FindNextFileW is called.
    do {
      std::string n = Utf16ToUtf8(fd.cFileName);
      if (fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) n += "/";
      names.push_back(n);
    } while (FindNextFileW(h, &fd));
    // Read before FindClose, which could change the last error. It shows that the search ended for
    // lack of entries and not through another failure.
    EXPECT_EQ(GetLastError(), (DWORD)ERROR_NO_MORE_FILES);
    EXPECT_TRUE(FindClose(h));
    return names;
  }
  std::string root_, fs_;
};

TEST_F(FilesTest, CePathMapsBelowFs) {
  // Folders are made one level at a time, as CreateDirectoryW does not create missing parents.
  ASSERT_TRUE(CreateDirectoryW(u"\\Program Files", nullptr));
  ASSERT_TRUE(CreateDirectoryW(u"\\Program Files\\Tovi", nullptr));
  ASSERT_TRUE(CreateDirectoryW(u"\\Program Files\\Tovi\\gfx", nullptr));
  ASSERT_TRUE(Write(u"\\Program Files\\Tovi\\gfx\\topbar.png", "PNG"));
  EXPECT_EQ(HostRead("Program Files/Tovi/gfx/topbar.png"), "PNG");
  // No leading backslash: the device has no current folder, so it is the root.
  EXPECT_EQ(Read(u"Program Files\\Tovi\\gfx\\topbar.png"), "PNG");
  // Forward slashes separate as well, and "." / ".." inside the tree are applied.
  EXPECT_EQ(Read(u"\\Program Files/Tovi/./gfx/../gfx\\topbar.png"), "PNG");
  std::string host;
  ASSERT_EQ(cefs::CePathToHost(u"\\Program Files\\Tovi", host), (DWORD)ERROR_SUCCESS);
  std::u16string back;
  ASSERT_TRUE(cefs::HostToCePath(host, back));
  EXPECT_EQ(back, u"\\Program Files\\Tovi");
  ASSERT_TRUE(cefs::HostToCePath(fs_, back));
  EXPECT_EQ(back, u"\\");
  // "fsx" begins with the same letters as "fs" but is a sibling folder. A plain text prefix
  // comparison would wrongly accept it.
  EXPECT_FALSE(cefs::HostToCePath(root_ + "/fsx/a", back));
}

TEST_F(FilesTest, NamesMatchWithoutCaseAndNewNamesKeepTheirs) {
  HostFile("Program Files/Tovi/Lang.INI", "lang");
  EXPECT_EQ(Read(u"\\PROGRAM FILES\\tovi\\lang.ini"), "lang");
  EXPECT_EQ(GetFileAttributesW(u"\\program files\\TOVI\\LANG.ini"), (DWORD)FILE_ATTRIBUTE_NORMAL);
  EXPECT_EQ(GetFileAttributesW(u"\\program files\\tovi"), (DWORD)FILE_ATTRIBUTE_DIRECTORY);
  // A new file in an existing folder named in another case lands in that folder.
  ASSERT_TRUE(Write(u"\\PROGRAM FILES\\tovi\\Vigil2.log", "log"));
  EXPECT_EQ(HostRead("Program Files/Tovi/Vigil2.log"), "log");
  // Had the folder been created under the spelling asked for, the host would now hold two folders
  // that the device cannot tell apart.
  EXPECT_FALSE(HostExists("PROGRAM FILES"));
  // Overwriting by another case replaces the file, it does not add a second one.
  ASSERT_TRUE(Write(u"\\program files\\tovi\\VIGIL2.LOG", "new"));
  EXPECT_EQ(HostRead("Program Files/Tovi/Vigil2.log"), "new");
  // Lang.INI and Vigil2.log; a third entry would mean that the overwrite had made VIGIL2.LOG
  // beside the old file.
  EXPECT_EQ(Find(u"\\Program Files\\Tovi\\*").size(), 2u);
  ASSERT_TRUE(DeleteFileW(u"\\PROGRAM files\\tovi\\vigil2.LOG"));
  EXPECT_FALSE(HostExists("Program Files/Tovi/Vigil2.log"));
}

TEST_F(FilesTest, PathsLeavingTheDeviceAreRefused) {
  HostFile("inside.txt", "in");
  // The file lies next to fs, so a path that escaped would really find it and the calls would
  // succeed instead of reporting a missing file.
  std::ofstream(root_ + "/outside.txt") << "secret";
  // Covers climbing above the root at once or after a step down ("\a\..\.." ends one level too
  // high), a leading forward slash as in host paths, and drive letters with and without a
  // backslash.
  const WCHAR* refused[] = {
      u"\\..\\outside.txt", u"..\\outside.txt", u"\\a\\..\\..\\outside.txt", u"\\..",
      u"/etc/passwd",       u"/tmp",           u"C:\\outside.txt",          u"c:outside.txt",
  };
  for (const WCHAR* p : refused) {
    SCOPED_TRACE(Utf16ToUtf8(p));
    // Clears the last error so that a code left by the previous path cannot satisfy the first
    // check.
    SetLastError(0);
    EXPECT_EQ(CreateFileW(p, GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr), INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), (DWORD)ERROR_ACCESS_DENIED);
    EXPECT_EQ(CreateFileW(p, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr), INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), (DWORD)ERROR_ACCESS_DENIED);
    EXPECT_EQ(GetFileAttributesW(p), INVALID_FILE_ATTRIBUTES);
    EXPECT_EQ(GetLastError(), (DWORD)ERROR_ACCESS_DENIED);
    EXPECT_FALSE(DeleteFileW(p));
    // The source exists, so the refusal can only come from the destination. The same holds for the
    // move below, after which inside.txt must still be there.
    EXPECT_FALSE(CopyFileW(u"\\inside.txt", p, FALSE));
    EXPECT_EQ(GetLastError(), (DWORD)ERROR_ACCESS_DENIED);
    EXPECT_FALSE(MoveFileW(u"\\inside.txt", p));
    EXPECT_FALSE(CreateDirectoryW(p, nullptr));
    WIN32_FIND_DATAW fd;
    EXPECT_EQ(FindFirstFileW((std::u16string(p) + u"\\*").c_str(), &fd), INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), (DWORD)ERROR_ACCESS_DENIED);
    // _wfopen reports through errno instead of the last error, so that is reset and checked
    // separately.
    errno = 0;
    EXPECT_EQ(_wfopen(p, u"rb"), nullptr);
    EXPECT_EQ(errno, EACCES);
  }
  std::string left;
  std::getline(std::ifstream(root_ + "/outside.txt"), left);
  EXPECT_EQ(left, "secret");
  EXPECT_TRUE(HostExists("inside.txt"));
  // ".." that stays inside is an ordinary path.
  EXPECT_EQ(Read(u"\\sub\\..\\inside.txt"), "in");
}

TEST_F(FilesTest, FindFirstFileMatchesPatternsInNameOrder) {
  // Each file contains its own name, so its size is the length of that name.
  for (const char* n : {"b.jpg", "A.jpg", "c.JPG", "d.png", "x.jpeg", "noext", "e.jpg.txt"}) HostFile(std::string("pics/") + n, n);
  ASSERT_EQ(mkdir((fs_ + "/pics/Sub").c_str(), 0777), 0);
  // The expected order ignores case: by character code "Sub" would come before "b.jpg". "*.*" also
  // matches names without a dot, "?" stands for exactly one character, so "*.jp?g" takes x.jpeg
  // but not b.jpg, and "*" may run across a dot.
  struct Case {
    const WCHAR* pattern;
    std::vector<std::string> names;
  } cases[] = {
      {u"\\pics\\*.jpg", {"A.jpg", "b.jpg", "c.JPG"}},
      {u"\\PICS\\*.JPG", {"A.jpg", "b.jpg", "c.JPG"}},
      {u"\\pics\\*.*", {"A.jpg", "b.jpg", "c.JPG", "d.png", "e.jpg.txt", "noext", "Sub/", "x.jpeg"}},
      {u"\\pics\\*", {"A.jpg", "b.jpg", "c.JPG", "d.png", "e.jpg.txt", "noext", "Sub/", "x.jpeg"}},
      {u"\\pics\\?.png", {"d.png"}},
      {u"\\pics\\*.jp?g", {"x.jpeg"}},
      {u"\\pics\\*g", {"A.jpg", "b.jpg", "c.JPG", "d.png", "x.jpeg"}},
      {u"\\pics\\b.jpg", {"b.jpg"}},
      {u"\\pics\\B.JPG", {"b.jpg"}},
      {u"\\*", {"pics/"}},
      {u"*", {"pics/"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(Utf16ToUtf8(c.pattern));
    EXPECT_EQ(Find(c.pattern), c.names);
  }
  WIN32_FIND_DATAW fd;
  SetLastError(0);
  // The folder exists but nothing matches, which is a different error from the missing folder
  // below.
  EXPECT_EQ(FindFirstFileW(u"\\pics\\*.gif", &fd), INVALID_HANDLE_VALUE);
  EXPECT_EQ(GetLastError(), (DWORD)ERROR_FILE_NOT_FOUND);
  EXPECT_EQ(FindFirstFileW(u"\\nothere\\*.jpg", &fd), INVALID_HANDLE_VALUE);
  EXPECT_EQ(GetLastError(), (DWORD)ERROR_PATH_NOT_FOUND);
  // A trailing backslash leaves no name or pattern to search for.
  EXPECT_EQ(FindFirstFileW(u"\\pics\\", &fd), INVALID_HANDLE_VALUE);
  // The entry carries its size and kind.
  HANDLE h = FindFirstFileW(u"\\pics\\x.jpeg", &fd);
  ASSERT_NE(h, INVALID_HANDLE_VALUE);
  EXPECT_EQ(fd.nFileSizeLow, 6u);
  EXPECT_EQ(fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY, 0u);
  // File times count 100 ns steps from 1601, so a present-day time has a nonzero high half.
  EXPECT_NE(fd.ftLastWriteTime.dwHighDateTime, 0u);
  EXPECT_TRUE(FindClose(h));
  // Closing twice, or closing what never was a find handle, only fails.
  EXPECT_FALSE(FindClose(h));
  EXPECT_FALSE(FindNextFileW(h, &fd));
  EXPECT_FALSE(FindClose(INVALID_HANDLE_VALUE));
  EXPECT_FALSE(FindClose(nullptr));
}

// Host links below fs/ that lead back to a folder the search is in are no entries, so a
// walk down the tree ends; other links are entries like the files and folders they name.
TEST_F(FilesTest, FindFirstFileLeavesOutLinksBackUp) {
  HostFile("a/b/x.txt", "x");
  HostFile("c/in.txt", "c");
  HostFile("p/p.txt", "p");
  HostFile("q/q.txt", "q");
  // "up" leads to a and "self" to a/b, both on the way to the folder being listed, so they must
  // vanish. "other" leads to c, which is not, and "file.lnk" names a plain file, so both stay.
  ASSERT_EQ(symlink("..", (fs_ + "/a/b/up").c_str()), 0);
  ASSERT_EQ(symlink(".", (fs_ + "/a/b/self").c_str()), 0);
  ASSERT_EQ(symlink((fs_ + "/c").c_str(), (fs_ + "/a/b/other").c_str()), 0);
  ASSERT_EQ(symlink("x.txt", (fs_ + "/a/b/file.lnk").c_str()), 0);
  ASSERT_EQ(symlink("../q", (fs_ + "/p/toq").c_str()), 0);
  ASSERT_EQ(symlink("../p", (fs_ + "/q/top").c_str()), 0);
  EXPECT_EQ(Find(u"\\a\\b\\*"), (std::vector<std::string>{"file.lnk", "other/", "x.txt"}));
  EXPECT_EQ(Find(u"\\a\\b\\other\\*"), (std::vector<std::string>{"in.txt"}));
  // Two folders linking to each other: each link is an entry until it would lead back.
  EXPECT_EQ(Find(u"\\p\\*"), (std::vector<std::string>{"p.txt", "toq/"}));
  // Reached through p, the folder q also holds "top", which leads back to p. It is left out here,
  // and that ends the cycle.
  EXPECT_EQ(Find(u"\\p\\toq\\*"), (std::vector<std::string>{"q.txt"}));
  // A walk of every folder from the root visits a bounded number of them.
  std::vector<std::u16string> todo = {u""};
  int folders = 0;
  // The cap of 100 stops the loop should links ever lead round in circles, so that such an error
  // fails the check below instead of hanging.
  while (!todo.empty() && folders < 100) {
    std::u16string dir = todo.back();
    todo.pop_back();
    folders++;
    WIN32_FIND_DATAW fd;
    HANDLE h = FindFirstFileW((dir + u"\\*").c_str(), &fd);
    if (h == INVALID_HANDLE_VALUE) continue;
    do {
      if (fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) todo.push_back(dir + u"\\" + fd.cFileName);
    } while (FindNextFileW(h, &fd));
    FindClose(h);
  }
  // By the link rule the walk sees 9 folders: the root, a, a\b, a\b\other, c, p, p\toq, q and
  // q\top.
  EXPECT_LT(folders, 20);
}

TEST_F(FilesTest, ReadWriteSeekAndSize) {
  ASSERT_TRUE(Write(u"\\f.bin", "0123456789"));
  HANDLE h = CreateFileW(u"\\f.bin", GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(h, INVALID_HANDLE_VALUE);
  // Starts nonzero to prove that GetFileSize really writes the high half.
  DWORD high = 7;
  EXPECT_EQ(GetFileSize(h, &high), 10u);
  EXPECT_EQ(high, 0u);
  EXPECT_EQ(SetFilePointer(h, 2, nullptr, FILE_BEGIN), 2u);
  char buf[16];
  DWORD n = 0;
  ASSERT_TRUE(ReadFile(h, buf, 3, &n, nullptr));
  EXPECT_EQ(std::string(buf, n), "234");
  // One before the end of 10 bytes is offset 9. The two bytes written there replace the "9" and
  // add one more, giving 11 bytes and leaving the position at 11, from which -2 leads back to 9.
  EXPECT_EQ(SetFilePointer(h, -1, nullptr, FILE_END), 9u);
  ASSERT_TRUE(WriteFile(h, "XY", 2, &n, nullptr));
  EXPECT_EQ(GetFileSize(h, nullptr), 11u);
  EXPECT_EQ(SetFilePointer(h, -2, nullptr, FILE_CURRENT), 9u);
  // 9 - 100 would lie before the start of the file, so the seek is refused.
  EXPECT_EQ(SetFilePointer(h, -100, nullptr, FILE_CURRENT), INVALID_SET_FILE_POINTER);
  EXPECT_EQ(GetLastError(), (DWORD)ERROR_NEGATIVE_SEEK);
  // At the end a read succeeds with no bytes.
  SetFilePointer(h, 0, nullptr, FILE_END);
  ASSERT_TRUE(ReadFile(h, buf, sizeof buf, &n, nullptr));
  EXPECT_EQ(n, 0u);
  EXPECT_TRUE(FlushFileBuffers(h));
  EXPECT_TRUE(CloseHandle(h));
  // The handle is closed by now; using it must report an invalid handle.
  EXPECT_FALSE(ReadFile(h, buf, 1, &n, nullptr));
  EXPECT_EQ(GetLastError(), (DWORD)ERROR_INVALID_HANDLE);
  EXPECT_EQ(HostRead("f.bin"), "012345678XY");

  // Access rights of the handle hold.
  h = CreateFileW(u"\\f.bin", GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
  EXPECT_FALSE(WriteFile(h, "z", 1, &n, nullptr));
  EXPECT_EQ(GetLastError(), (DWORD)ERROR_ACCESS_DENIED);
  CloseHandle(h);
  h = CreateFileW(u"\\f.bin", GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
  EXPECT_FALSE(ReadFile(h, buf, 1, &n, nullptr));
  CloseHandle(h);
}

TEST_F(FilesTest, CreationDispositions) {
  SetLastError(0);
  EXPECT_EQ(CreateFileW(u"\\none.txt", GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr), INVALID_HANDLE_VALUE);
  EXPECT_EQ(GetLastError(), (DWORD)ERROR_FILE_NOT_FOUND);
  // CREATE_ALWAYS makes the file but not its folder, hence the path error instead of the file
  // error above.
  EXPECT_EQ(CreateFileW(u"\\nodir\\none.txt", GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr),
            INVALID_HANDLE_VALUE);
  EXPECT_EQ(GetLastError(), (DWORD)ERROR_PATH_NOT_FOUND);

  HANDLE h = CreateFileW(u"\\a.txt", GENERIC_WRITE, 0, nullptr, CREATE_NEW, 0, nullptr);
  ASSERT_NE(h, INVALID_HANDLE_VALUE);
  WriteFile(h, "abc", 3, nullptr, nullptr);
  CloseHandle(h);
  // The existing a.txt counts as the same name, so CREATE_NEW must fail rather than make a second
  // file.
  EXPECT_EQ(CreateFileW(u"\\A.TXT", GENERIC_WRITE, 0, nullptr, CREATE_NEW, 0, nullptr), INVALID_HANDLE_VALUE);
  EXPECT_EQ(GetLastError(), (DWORD)ERROR_FILE_EXISTS);

  // The open succeeds, yet the last error says that the file was already there. It has to be read
  // before another call changes it; the 3 bytes are kept.
  h = CreateFileW(u"\\a.txt", GENERIC_WRITE, 0, nullptr, OPEN_ALWAYS, 0, nullptr);
  EXPECT_EQ(GetLastError(), (DWORD)ERROR_ALREADY_EXISTS);
  EXPECT_EQ(GetFileSize(h, nullptr), 3u);
  CloseHandle(h);
  h = CreateFileW(u"\\a.txt", GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
  EXPECT_EQ(GetLastError(), (DWORD)ERROR_ALREADY_EXISTS);
  EXPECT_EQ(GetFileSize(h, nullptr), 0u);  // every start of a log begins empty
  CloseHandle(h);
  h = CreateFileW(u"\\b.txt", GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
  // Creating a new file has to reset the last error, otherwise a caller could not tell this case
  // from the overwrite above.
  EXPECT_EQ(GetLastError(), (DWORD)ERROR_SUCCESS);
  CloseHandle(h);
  // A folder is not a file.
  ASSERT_TRUE(CreateDirectoryW(u"\\dir", nullptr));
  EXPECT_EQ(CreateFileW(u"\\DIR", GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr), INVALID_HANDLE_VALUE);
  EXPECT_EQ(GetLastError(), (DWORD)ERROR_ACCESS_DENIED);
}

TEST_F(FilesTest, NameOperations) {
  ASSERT_TRUE(Write(u"\\src.txt", "data"));
  // Copy: fail-if-exists honoured; overwriting replaces the content.
  ASSERT_TRUE(CopyFileW(u"\\SRC.txt", u"\\copy.txt", TRUE));
  EXPECT_EQ(HostRead("copy.txt"), "data");
  // New content in the source makes the refused and the forced copy distinguishable: copy.txt
  // holds "data" until the second one goes through.
  ASSERT_TRUE(Write(u"\\src.txt", "other"));
  EXPECT_FALSE(CopyFileW(u"\\src.txt", u"\\COPY.TXT", TRUE));
  EXPECT_EQ(GetLastError(), (DWORD)ERROR_FILE_EXISTS);
  ASSERT_TRUE(CopyFileW(u"\\src.txt", u"\\COPY.TXT", FALSE));
  EXPECT_EQ(HostRead("copy.txt"), "other");
  // Overwriting keeps the spelling of the existing name, not the one passed in.
  EXPECT_FALSE(HostExists("COPY.TXT"));
  EXPECT_FALSE(CopyFileW(u"\\missing.txt", u"\\x.txt", FALSE));
  EXPECT_EQ(GetLastError(), (DWORD)ERROR_FILE_NOT_FOUND);

  // Move: never over an existing file; a change of case only renames.
  EXPECT_FALSE(MoveFileW(u"\\src.txt", u"\\copy.txt"));
  EXPECT_EQ(GetLastError(), (DWORD)ERROR_ALREADY_EXISTS);
  ASSERT_TRUE(MoveFileW(u"\\src.txt", u"\\moved.txt"));
  EXPECT_FALSE(HostExists("src.txt"));
  // Ignoring case, the target name is the source itself, so the check against existing files must
  // not refuse this move.
  ASSERT_TRUE(MoveFileW(u"\\moved.txt", u"\\Moved.TXT"));
  EXPECT_TRUE(HostExists("Moved.TXT"));
  EXPECT_FALSE(HostExists("moved.txt"));

  // Folders.
  EXPECT_FALSE(CreateDirectoryW(u"\\a\\b", nullptr));
  EXPECT_EQ(GetLastError(), (DWORD)ERROR_PATH_NOT_FOUND);
  ASSERT_TRUE(CreateDirectoryW(u"\\a", nullptr));
  EXPECT_FALSE(CreateDirectoryW(u"\\A", nullptr));
  EXPECT_EQ(GetLastError(), (DWORD)ERROR_ALREADY_EXISTS);
  ASSERT_TRUE(Write(u"\\a\\f.txt", "x"));
  EXPECT_FALSE(RemoveDirectoryW(u"\\a"));
  EXPECT_EQ(GetLastError(), (DWORD)ERROR_DIR_NOT_EMPTY);
  // Files and folders each have their own call: DeleteFileW refuses a folder, and RemoveDirectoryW
  // below refuses a file.
  EXPECT_FALSE(DeleteFileW(u"\\a"));
  EXPECT_EQ(GetLastError(), (DWORD)ERROR_ACCESS_DENIED);
  EXPECT_FALSE(RemoveDirectoryW(u"\\a\\f.txt"));
  ASSERT_TRUE(DeleteFileW(u"\\A\\F.TXT"));
  ASSERT_TRUE(RemoveDirectoryW(u"\\A"));
  EXPECT_EQ(GetFileAttributesW(u"\\a"), INVALID_FILE_ATTRIBUTES);
  EXPECT_EQ(GetLastError(), (DWORD)ERROR_FILE_NOT_FOUND);
  // The device's root must survive even a direct request to remove it.
  EXPECT_FALSE(RemoveDirectoryW(u"\\"));
  EXPECT_EQ(GetFileAttributesW(u"\\"), (DWORD)FILE_ATTRIBUTE_DIRECTORY);
  // An empty path is an error and does not mean the root, although names without a leading
  // backslash start there.
  EXPECT_EQ(GetFileAttributesW(u""), INVALID_FILE_ATTRIBUTES);
}

TEST_F(FilesTest, MappedViewOutlivesItsHandles) {
  // Marks at both ends show that the view starts at offset 0 and reaches the last byte; 10000
  // bytes also span more than one 4 KiB page.
  std::string content(10000, 'q');
  content[0] = 'P';
  content[9999] = 'Z';
  HostFile("img.png", content);
  HANDLE f = CreateFileW(u"\\IMG.png", GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(f, INVALID_HANDLE_VALUE);
  HANDLE m = CreateFileMappingW(f, nullptr, PAGE_READONLY, 0, 0, nullptr);
  ASSERT_NE(m, nullptr);
  // A length of 0 maps the file from the offset to its end.
  const char* view = (const char*)MapViewOfFile(m, FILE_MAP_READ, 0, 0, 0);
  ASSERT_NE(view, nullptr);
  // Both handles are closed before the view is read, so the view itself must keep the mapped
  // content alive until UnmapViewOfFile.
  EXPECT_TRUE(CloseHandle(m));
  EXPECT_TRUE(CloseHandle(f));
  EXPECT_EQ(std::string(view, 10000), content);
  EXPECT_TRUE(UnmapViewOfFile(view));
  // The address no longer belongs to a view, so the second call must fail.
  EXPECT_FALSE(UnmapViewOfFile(view));

  HostFile("empty.png", "");
  f = CreateFileW(u"\\empty.png", GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
  // There is nothing to map in an empty file. Failure is a null handle here, unlike CreateFileW's
  // INVALID_HANDLE_VALUE.
  EXPECT_EQ(CreateFileMappingW(f, nullptr, PAGE_READONLY, 0, 0, nullptr), nullptr);
  CloseHandle(f);
  EXPECT_EQ(CreateFileMappingW(INVALID_HANDLE_VALUE, nullptr, PAGE_READONLY, 0, 0, nullptr), nullptr);
}

TEST_F(FilesTest, NoDeviceRootFailsCleanly) {
  // Without a root there is no folder to map device paths to, so even "\" has no attributes and
  // nothing may be created elsewhere on the host.
  unsetenv("PHONESIM_ROOT");
  EXPECT_EQ(CreateFileW(u"\\a.txt", GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr), INVALID_HANDLE_VALUE);
  EXPECT_EQ(GetLastError(), (DWORD)ERROR_PATH_NOT_FOUND);
  EXPECT_EQ(GetFileAttributesW(u"\\"), INVALID_FILE_ATTRIBUTES);
}

}  // namespace
