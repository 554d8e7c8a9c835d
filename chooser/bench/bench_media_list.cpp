// The sound list of a tree of 10,000 ".wav" files in 100 folders: the time from the
// request to the first drawn list (search, grouping, both sorts, rows, the ring rendered
// and blitted), next to a plain recursive FindFirstFileW walk of the same tree and to the
// sorts alone. The tree is made once in a temporary device root (no daemon is needed for
// the file system); names are made in a shuffled order so the sorts have work to do.
// Built in CI, not run there.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "bench_screen.h"
#include "chooser_globals.h"
#include "list_sort.h"
#include "media_list.h"
#include "path_names.h"
#include "row_ring.h"

namespace {

namespace fs = std::filesystem;

constexpr int kFolders = 100, kFilesPerFolder = 100;

struct Tree {
  std::string root;
  Tree() {
    char tmpl[] = "/tmp/tovi-bench-media-XXXXXX";
    if (!mkdtemp(tmpl)) abort();
    root = tmpl;
    setenv("PHONESIM_ROOT", root.c_str(), 1);
    std::mt19937 rng(27);
    std::vector<int> folders(kFolders), files(kFilesPerFolder);
    for (int i = 0; i < kFolders; i++) folders[(size_t)i] = i;
    for (int i = 0; i < kFilesPerFolder; i++) files[(size_t)i] = i;
    std::shuffle(folders.begin(), folders.end(), rng);
    for (int f : folders) {
      const std::string dir = root + "/fs/Media/Album " + std::to_string(1000 + f);
      fs::create_directories(dir);
      std::shuffle(files.begin(), files.end(), rng);
      for (int n : files) std::ofstream(dir + "/Track " + std::to_string(n) + ".wav");
    }
  }
  ~Tree() { fs::remove_all(root); }
};

Tree& TheTree() {
  static Tree tree;
  return tree;
}

void OpenScreen() {
  if (OpenBenchScreen()) RowsInView = 800 / MediaRowH - 2;
}

int Walk(const std::u16string& folder) {
  int found = 0;
  WIN32_FIND_DATAW data;
  HANDLE h = FindFirstFileW((folder + u"\\*").c_str(), &data);
  if (h == INVALID_HANDLE_VALUE) return 0;
  do {
    if (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
      found += Walk(folder + u"\\" + data.cFileName);
    else
      found += IsWavFile(data.cFileName);
  } while (FindNextFileW(h, &data));
  FindClose(h);
  return found;
}

void BM_PlainFindWalk(benchmark::State& state) {
  TheTree();
  int found = 0;
  // The count is taken outside DoNotOptimize's argument: built with GCC 12 and the
  // sanitizers, an assignment inside it was lost (the walk read as 0 files).
  for (auto _ : state) {
    found = Walk(u"\\Media");
    benchmark::DoNotOptimize(found);
  }
  if (found != kFolders * kFilesPerFolder) state.SkipWithError("the walk missed files");
  state.SetItemsProcessed(state.iterations() * kFolders * kFilesPerFolder);
}
BENCHMARK(BM_PlainFindWalk)->Unit(benchmark::kMillisecond);

void BM_SoundListToFirstDraw(benchmark::State& state) {
  TheTree();
  OpenScreen();
  ThemeMode = 0;
  for (auto _ : state) {
    wcscpy_s(OpenFolder, u"\\Media");
    StartMediaList();
    BeginDraw(Display);
    ClearScreen(Display, 0xFF);
    DrawMediaList(ScrollOffset);
    EndDraw(Display);
  }
  if (MediaCount != kFolders * kFilesPerFolder) state.SkipWithError("the list missed files");
  state.SetItemsProcessed(state.iterations() * kFolders * kFilesPerFolder);
}
BENCHMARK(BM_SoundListToFirstDraw)->Unit(benchmark::kMillisecond);

// The two sorts of the list alone: the folders, then each folder's files.
void BM_SortsAlone(benchmark::State& state) {
  TheTree();
  OpenScreen();
  wcscpy_s(OpenFolder, u"\\Media");
  StartMediaList();
  std::vector<std::u16string> shuffled = MediaFiles;
  std::shuffle(shuffled.begin(), shuffled.end(), std::mt19937(5));
  for (auto _ : state) {
    std::vector<std::u16string> folders = MediaFolders, files = shuffled;
    SortNames(folders);
    SortNames(files);
    benchmark::DoNotOptimize(files.data());
  }
  state.SetItemsProcessed(state.iterations() * kFolders * kFilesPerFolder);
}
BENCHMARK(BM_SortsAlone)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
