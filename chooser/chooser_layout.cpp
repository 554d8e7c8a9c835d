// LayoutChooser, LayoutGrid and the hit tests of the chooser's bars, menu and panels.
// Window thread; changes Layout, sysWidth, sysHeight and the grid metrics.
#include "chooser_layout.h"

#include "chooser_globals.h"

// Turns the screen size, display scale and image sizes into the positions kept in Layout, and
// works out menu row and confirmation button rectangles from them. LayoutChooser reads the bar,
// zoom and arrow images, so InitChooser calls it after LoadChooserGfx. It may swap sysWidth and
// sysHeight, which LayoutGrid and MenuOpenTop read, so after a turn it has to run before them.
ChooserLayout Layout;

// The right and bottom edges are outside, so two rectangles that share an edge never both claim a
// point.
bool InRect(const RECT& r, int x, int y) { return x >= r.left && x < r.right && y >= r.top && y < r.bottom; }

static RECT At(int x, int y, int w, int h) { return RECT{x, y, x + w, y + h}; }

// A button of w x h centred in the given third (0, 1, 2) of a bar that starts at barY.
static RECT InThird(int third, int w, int h, int barY) {
  const int W = sysWidth;
  // With W 480 and w 60, x is 50, 210 or 370.
  int x = third == 0 ? (W / 3 - w) / 2 : third == 1 ? (W - w) / 2 : W - W / 3 + (W / 3 - w) / 2;
  return At(x, barY + (Layout.barH - h) / 2, w, h);
}

void LayoutChooser() {
  const bool sideways = StartAngle == 1 || StartAngle == 4;
  // Swaps only when the orientation differs from the last layout, so a repeated call leaves the
  // sizes alone.
  if (sideways != Layout.sideways) {
    int t = sysWidth;
    sysWidth = sysHeight;
    sysHeight = t;
    Layout.sideways = sideways;
  }
  const int W = sysWidth, H = sysHeight;
  Layout.barH = ScaleForDisplay(40);
  Layout.listBottom = H - ScaleForDisplay(50);
  Layout.bottomBarY = H - Layout.barH;

  const int closeW = CancelWhiteImg.width, closeH = CancelWhiteImg.height;
  Layout.back = InThird(0, BackImg.width, BackImg.height, Layout.bottomBarY);
  Layout.menu = InThird(1, MenuImg.width, MenuImg.height, Layout.bottomBarY);
  Layout.close = InThird(2, closeW, closeH, Layout.bottomBarY);
  Layout.topBack = InThird(0, BackImg.width, BackImg.height, StatusBarH);
  Layout.topMenu = InThird(1, MenuImg.width, MenuImg.height, StatusBarH);
  Layout.topClose = InThird(2, closeW, closeH, StatusBarH);

  // Four slots of width R start at x = -10. With W 480 and buttons 45 wide, R is 125 and the
  // buttons start at 30, 155, 280 and 405.
  const int R = (W + 20) / 4;
  const int z = ZoomW, a = ArrowW;
  const int zh = ZoomImg.height, ah = ArrowsImg.height;
  const int zy = Layout.bottomBarY + (Layout.barH - zh) / 2, ay = Layout.bottomBarY + (Layout.barH - ah) / 2;
  const int s = (R - a) / 2 + R - 10;
  Layout.zoomOut = At((R - z) / 2 - 10, zy, z, zh);
  Layout.prev = At(s, ay, a, ah);
  Layout.next = At(s + R, ay, a, ah);
  Layout.zoomIn = At(W - R + 20 + (R - z) / 2 - 10, zy, z, zh);

  Layout.menuX = (W - MenuRowW) / 2;
  Layout.menuRestTop = H - ScaleForDisplay(50);
  Layout.confirmBandY = H - ScaleForDisplay(70);
  Layout.confirmButtonY = H - ScaleForDisplay(44);
  Layout.confirmTitleY = H - ScaleForDisplay(65);
  const int b = ButtonW;
  Layout.confirm3X[0] = ScaleForDisplay(10);
  Layout.confirm3X[1] = (W - b) / 2;
  Layout.confirm3X[2] = W - b - ScaleForDisplay(10);
  Layout.confirm2X[0] = ScaleForDisplay(30);
  Layout.confirm2X[1] = W - ScaleForDisplay(30) - b;
}

void LayoutGrid() {
  const int W = sysWidth, H = sysHeight;
  Columns = W / ScaleForDisplay(60);
  if (Columns < 1) Columns = 1;
  // The remainder stays free at the right edge: 490 in 4 columns gives cells of 122 and leaves 2
  // pixels.
  CellSize = W / Columns;
  ThumbSize = CellSize - ScaleForDisplay(2);
  TapThirdRight = W - W / 3;
  TapThirdLeft = W / 3;
  // Uses the longer side, so the count is the same upright and sideways.
  RowsInView = (W > H ? W : H) / MediaRowH - 2;
}

int MenuRows() {
  switch (PopupState) {
    case PopupPictureMenu: return 2;
    case PopupGridMenu: return 4;
    case PopupSoundMenu: return 3;
    default: return 0;
  }
}

int MenuOpenTop(int rows) {
  // The added row is Cancel, which MenuRows leaves out.
  return sysHeight - ScaleForDisplay(15) - (rows + 1) * (MenuRowImg.height + ScaleForDisplay(4));
}

RECT MenuRowRect(int top, int row, int rows) {
  const int pitch = MenuRowImg.height + ScaleForDisplay(4);
  int y = top + row * pitch + (row == rows ? ScaleForDisplay(6) : 0);
  return At(Layout.menuX, y, MenuRowW, MenuRowImg.height);
}

RECT ConfirmButtonRect(int i, int count) {
  // i must be below count, since the two-button array has no third entry.
  int x = count == 3 ? Layout.confirm3X[i] : Layout.confirm2X[i];
  return At(x, Layout.confirmButtonY, ButtonW, ButtonImg.height);
}
