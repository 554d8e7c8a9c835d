// SnapshotScreen, SlideFolderList, BrowserToMediaList and MediaListToBrowser. Window
// thread; changes ViewMode, OpenFolder, BrowseFolder, the lists, ScrollOffset, the pen's
// sums, BarsShown, PopupState, ScrollFade and the slide pictures.
#include "list_slides.h"

#include "chooser_frame.h"
#include "chooser_globals.h"
#include "folder_list.h"
#include "gesture.h"
#include "media_list.h"
#include "row_ring.h"
#include "slide_screen.h"

constexpr DWORD kSlideStepMs = 15;

static void SnapshotInto(Surface& target) {
  BeginDraw(Display);
  DrawViewContent();
  LogicalSnapshot(target);
  EndDraw(Display);
}

void SnapshotScreen() { SnapshotInto(SlideOutImg); }

// The incoming picture is the view as it is now; the pictures are freed after the slide.
static void SlideIn(int direction) {
  SnapshotInto(SlideInImg);
  if (direction == 1)
    SlideScreen(SlideOutImg, SlideInImg, 1, kSlideStepMs, false);
  else
    SlideScreen(SlideInImg, SlideOutImg, 2, kSlideStepMs, false);
  UnloadSurface(SlideOutImg, 1);
  UnloadSurface(SlideInImg, 1);
  ClearSwipe(Pen);
  // A press made while the slide ran is no tap; from here on one is.
  DebugLog(u"list slid %s", direction == 1 ? u"in" : u"back");
}

void SlideFolderList(int direction) { SlideIn(direction); }

void BrowserToMediaList(bool snapshotTaken) {
  if (!snapshotTaken) SnapshotScreen();
  wcscpy_s(OpenFolder, BrowseFolder);
  ViewMode = MediaList;
  StartMediaList();
  ScrollOffset = 0;
  SlideIn(1);
}

void MediaListToBrowser() {
  ClearSwipe(Pen);
  Overscroll = 0;
  SnapshotScreen();
  ViewMode = FolderBrowser;
  wcscpy_s(BrowseFolder, ReturnFolder);
  LoadFolder();
  ScrollOffset = 0;
  SlideIn(2);
  BarsShown = 1;
  PopupState = PopupNone;
  ScrollFade = 0;
}
