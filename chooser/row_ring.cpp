// The row ring and the drawing of the folder and media lists. Window thread; changes
// Ring, VisibleRows and ListTitleImg, and draws into Display's back buffer.
#include "row_ring.h"

#include "path_names.h"
#include "text_render.h"

static int S(int n) { return ScaleForDisplay(n); }

// Call this whenever Rows is replaced, even by as many rows: the ring holds images, not texts, and
// would go on showing the old ones. Surfaces are added when more slots are needed and are kept
// when fewer are.
void SetVisibleRows(int rows) {
  const int slots = RowsInView > 0 ? RowsInView : 0;
  VisibleRows = rows < slots ? rows : slots;
  if (VisibleRows < 0) VisibleRows = 0;
  while ((int)Ring.slots.size() < slots) Ring.slots.push_back(std::make_unique<Surface>());
  Ring.hasSubfolder.assign((size_t)slots, 0);
  // A negative start makes MoveRing render every slot, whatever ring.first says.
  Ring.start = -1;
  Ring.first = 0;
}

// Between calls, row ring.first + i lies in slot (ring.start + i) % visible. That holds only while
// visible stays the same, so a new count needs start set to -1 first.
void MoveRing(RowRing& ring, int first, int visible, const std::function<void(int row, int slot)>& render) {
  if (visible <= 0) return;
  const int moved = first - ring.first;
  if (ring.start < 0 || moved >= visible || -moved >= visible) {
    for (int i = 0; i < visible; i++) render(first + i, i);
    ring.start = 0;
  } else if (moved > 0) {
    // Rows first + visible - moved .. first + visible - 1 came in below, into the slots
    // of the rows that left above.
    for (int k = 0; k < moved; k++) render(ring.first + visible + k, (ring.start + k) % visible);
    // With visible 5, start 3 and moved 2, the new rows go into slots 3 and 4 and start becomes 0,
    // the slot that already holds the new first row.
    ring.start = (ring.start + moved) % visible;
  } else if (moved < 0) {
    // The remainder of a negative number is negative in C++, hence the added visible: from start 0
    // with 5 slots, k = 1 gives -1, then slot 4.
    for (int k = 1; k <= -moved; k++) render(ring.first - k, ((ring.start - k) % visible + visible) % visible);
    ring.start = ((ring.start + moved) % visible + visible) % visible;
  }
  ring.first = first;
}

static void RenderRow(int slot, const WCHAR* text) {
  RenderText(*Ring.slots[(size_t)slot], Display, ListFontH, 500, 0x0A0A0A, text,
             {.format = DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX,
              .width = sysWidth,
              .height = MediaRowH,
              .background = 0xFFFFFF});
}

void RenderFolderRow(int first) {
  MoveRing(Ring, first, VisibleRows, [](int row, int slot) {
    WCHAR name[MAX_PATH];
    CopyAfterFirst(Rows[(size_t)row].text.c_str(), name);
    RenderRow(slot, name);
    // The flag is stored by slot along with the image, so a later change in Rows shows only once
    // that row is rendered again.
    Ring.hasSubfolder[(size_t)slot] = Rows[(size_t)row].hasSubfolder;
  });
}

void RenderMediaRow(int first) {
  MoveRing(Ring, first, VisibleRows, [](int row, int slot) {
    WCHAR name[MAX_PATH];
    ExtractFileName(Rows[(size_t)row].text.c_str(), name);
    RenderRow(slot, name);
  });
}

void RenderListTitle(const WCHAR* text) {
  RenderText(ListTitleImg, Display, CaptionFontH, 700, 0xFFFFFF, text,
             {.format = DT_SINGLELINE | DT_NOPREFIX, .background = 0x000000});
}

// An image with an alpha plane blended by it, any other keyed on its first pixel.
static void DrawIcon(const Surface& image, int x, int y) {
  DrawImage(image, Display, x, y, SurfaceHasAlpha(image) ? RopPixelAlpha : RopColorKey, kAlphaFull);
}

static void DrawList(int offset, bool folders) {
  const int rows = (int)Rows.size(), V = VisibleRows, R = MediaRowH;
  int r = offset, first = 0;
  // Ten rows of height 56 with V 5 and offset -300 pass the limit of 280: first is 5 and r is -20,
  // so the last rows keep moving up and no row beyond Rows is asked for.
  if (V > 0 && -offset > (rows - V) * R) {
    // Scrolled so far that the ring holds the last rows.
    first = rows - V;
    r = offset + (rows - V) * R;
  } else if (offset <= 0) {
    // Division truncates toward zero: offset -130 with R 56 gives first 2 and r -18, the part of
    // row 2 already scrolled off. A positive offset skips this branch and moves row 0 down by that
    // much.
    first = -offset / R;
    r = offset % R;
  }
  // The ring is brought up to date before the loop, which reads Ring.start to find the slots.
  if (folders)
    RenderFolderRow(first);
  else
    RenderMediaRow(first);
  for (int i = 0; i < V; i++) {
    const int slot = (Ring.start + i) % V;
    const int y = S(48) + r + i * R;
    if (y <= S(32)) continue;  // under the title band
    int x = S(6);
    if (folders) {
      DrawIcon(FolderIconImg, x, y + (R - FolderIconImg.height) / 2);
      x += FolderIconImg.width + S(4);
      if (Ring.hasSubfolder[(size_t)slot])
        DrawImage(SubButtonImg, Display, sysWidth - S(10) - SubButtonImg.width, y + (R - SubButtonImg.height) / 2,
                  RopColorKey, kAlphaFull);
    }
    DrawImage(*Ring.slots[(size_t)slot], Display, x, y, RopColorKey, kAlphaFull);
  }
  // The band and title are drawn last so that they cover rows scrolling beneath them.
  DrawBand(BarImg, Display, 0, StatusBarH, sysWidth, S(32), RopBlend, 24);
  DrawImage(ListTitleImg, Display, (sysWidth - ListTitleImg.width) / 2,
            (FolderRowH / 2 - ListTitleImg.height) / 2 + S(24), RopColorKey, kAlphaFull);
}

void DrawFolderList(int offset) { DrawList(offset, true); }
void DrawMediaList(int offset) { DrawList(offset, false); }
