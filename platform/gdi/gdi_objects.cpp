// GDI's objects (DCs, bitmaps, brushes) and the calls that make, select and blit them;
// any thread, each call under gdi::Lock(). A refused call answers NULL or FALSE and sets
// no code, as GDI reports its failures by the result alone.
#include "gdi/gdi_objects.h"

#include <cstring>
#include <unordered_set>

#include "display/display_internal.h"
#include "imaging/imaging_internal.h"

namespace gdi {
namespace {

// Holds the live GDI objects in one set of pointers; a handle is the object's own address, looked
// up in that set before it is used. Creating calls build an object and Register it, SelectObject
// attaches it to a DC and keeps the selections count, and DeleteObject refuses to free what is
// still selected. Fills and blits reach the pixels through PixelAt and leave the conversion
// between depths to the imaging functions. Stock objects are made on first use and are never freed
// here.
std::unordered_set<Object*>& Live() {
  static auto* live = new std::unordered_set<Object*>();
  return *live;
}

// One shared DC stands for the screen. It has no bitmap and SelectObject refuses to give it one,
// so FillRect on it succeeds without drawing and BitBlt to it answers FALSE.
DC* ScreenDC() {
  static DC* dc = [] {
    DC* d = new DC();
    d->screen = true;
    d->stock = true;
    Register(d);
    return d;
  }();
  return dc;
}

// The placeholder a new memory DC starts with. Its stock flag tells FillRect, SelectedBitmap and
// DrawRun that there is nothing to draw on, and lets many DCs hold it at once. The single 16-bit
// pixel takes 2 bytes, padded to a 4-byte row.
Bitmap* StockBitmap() {
  static Bitmap* b = [] {
    Bitmap* x = new Bitmap();
    x->stock = true;
    x->width = x->height = 1;
    x->stride = 4;
    x->bits.assign(4, 0);
    Register(x);
    return x;
  }();
  return b;
}

// Brushes are made on demand and kept by index. The colour table has five entries, so NULL_BRUSH
// must be caught before the lookup; it gets the hollow flag instead, which makes FillRect skip it.
Brush* StockBrush(int which) {
  static Brush* brushes[6] = {};
  if (which < 0 || which > 5) return nullptr;
  if (!brushes[which]) {
    static const COLORREF colours[5] = {0xFFFFFF, 0xC0C0C0, 0x808080, 0x404040, 0x000000};
    Brush* b = new Brush();
    b->stock = true;
    if (which == NULL_BRUSH)
      b->hollow = true;
    else
      b->colour = colours[which];
    Register(b);
    brushes[which] = b;
  }
  return brushes[which];
}

PixelFormatID FormatOf(const Bitmap* b) {
  switch (b->bpp) {
    case 16: return b->rgb565 ? PixelFormat16bppRGB565 : PixelFormat16bppRGB555;
    case 24: return PixelFormat24bppRGB;
    default: return PixelFormat32bppRGB;
  }
}

// Nothing is checked here: callers must have clipped x and y already. y counts from the top
// whatever the storage order, so in a bottom-up bitmap 10 rows high y = 0 is stored row 9.
uint8_t* PixelAt(Bitmap* b, int x, int y) {
  int row = b->bottomUp ? b->height - 1 - y : y;
  return b->bits.data() + size_t(b->stride) * row + size_t(x) * (b->bpp / 8);
}

// How a bitmap's pixels are laid out beside their depth: 5-6-5 or 5-5-5 at 16 bits, and
// whether the rows run from the bottom up (a DIB with a positive height).
struct PixelLayout {
  bool rgb565 = false;
  bool bottomUp = false;
};

Bitmap* NewBitmap(int w, int h, int bpp, PixelLayout layout) {
  if (w <= 0 || h <= 0 || (bpp != 16 && bpp != 24 && bpp != 32)) return nullptr;
  // At most 16777216 pixels. The product is taken in 64 bits so that large sides cannot wrap round
  // and pass the test.
  if (uint64_t(w) * uint64_t(h) > 4096ull * 4096ull) return nullptr;
  Bitmap* b = new Bitmap();
  b->width = w;
  b->height = h;
  b->bpp = bpp;
  b->rgb565 = layout.rgb565;
  b->bottomUp = layout.bottomUp;
  // Rows are padded to 32 bits: 3 pixels at 24 bpp are 72 bits, which round up to 3 words, a
  // stride of 12 bytes.
  b->stride = long(((uint64_t(w) * bpp + 31) / 32) * 4);
  b->bits.assign(size_t(b->stride) * h, 0);
  return b;
}

}  // namespace

// Recursive, so a thread that already holds it may make further GDI calls. It is never destroyed
// and stays usable while static objects are torn down at exit.
std::recursive_mutex& Lock() {
  static auto* m = new std::recursive_mutex();
  return *m;
}

// The pointer is not dereferenced until the set confirms it, so a stale or made-up handle gives
// null rather than a bad read. The set has no lock of its own; the caller holds Lock().
Object* Find(HANDLE h) {
  if (!h) return nullptr;
  Object* o = static_cast<Object*>(h);
  return Live().count(o) ? o : nullptr;
}

HANDLE Register(Object* o) {
  Live().insert(o);
  return o;
}

// Points outside the bitmap are dropped, so drawing loops may run past its edges. COLORREF keeps
// red in the low byte and StorePixel gets it in bits 16 to 23: 0x0000FF becomes 0xFFFF0000.
void PutColour(Bitmap* b, int x, int y, COLORREF c) {
  if (x < 0 || y < 0 || x >= b->width || y >= b->height) return;
  uint32_t argb = 0xFF000000u | uint32_t(GetRValue(c)) << 16 | uint32_t(GetGValue(c)) << 8 | GetBValue(c);
  imaging::StorePixel(argb, FormatOf(b), PixelAt(b, x, y));
}

// The view points straight into the bitmap's pixels, and this function's hold on the lock ends on
// return. A caller must keep the bitmap from being deleted for as long as it uses the view.
bool SelectedBitmap(HDC hdc, BitmapView* view) {
  std::lock_guard<std::recursive_mutex> held(Lock());
  DC* dc = FindAs<DC>(hdc, Type::DC);
  if (!dc || !dc->bitmap || dc->bitmap->stock) return false;
  *view = dc->bitmap->View();
  return true;
}

}  // namespace gdi

using namespace gdi;

HDC GetDC(HWND) {
  std::lock_guard<std::recursive_mutex> held(Lock());
  return ScreenDC();
}

// The screen DC is shared, so there is nothing to release; the result only tells whether the
// handle was that DC.
int ReleaseDC(HWND, HDC hdc) {
  std::lock_guard<std::recursive_mutex> held(Lock());
  DC* dc = FindAs<DC>(hdc, Type::DC);
  return dc && dc->screen ? 1 : 0;
}

int GetDeviceCaps(HDC hdc, int index) {
  {
    // Only the handle check needs the lock, which is dropped before the display is queried.
    std::lock_guard<std::recursive_mutex> held(Lock());
    if (!FindAs<DC>(hdc, Type::DC)) return 0;
  }
  // Orientations 1 and 4 swap the panel's sides: a 240 by 320 panel then reports HORZRES 320 and
  // VERTRES 240.
  auto turned = [] {
    int o = platform::DeviceOrientation();
    return o == 1 || o == 4;
  };
  switch (index) {
    case LOGPIXELSX:
    case LOGPIXELSY: return platform::DeviceDpi();
    case HORZRES: return turned() ? platform::DevicePanelHeight() : platform::DevicePanelWidth();
    case VERTRES: return turned() ? platform::DevicePanelWidth() : platform::DevicePanelHeight();
    case BITSPIXEL: return 16;
    case PLANES: return 1;
    default: return 0;
  }
}

HDC CreateCompatibleDC(HDC hdc) {
  std::lock_guard<std::recursive_mutex> held(Lock());
  // The source DC is only validated, and NULL is accepted; nothing is copied from it.
  if (hdc && !FindAs<DC>(hdc, Type::DC)) return nullptr;
  DC* dc = new DC();
  dc->bitmap = StockBitmap();
  dc->brush = StockBrush(WHITE_BRUSH);
  dc->font = StockFont();
  return Register(dc);
}

BOOL DeleteDC(HDC hdc) {
  std::lock_guard<std::recursive_mutex> held(Lock());
  DC* dc = FindAs<DC>(hdc, Type::DC);
  if (!dc || dc->screen) return FALSE;
  // Giving up the selections is what lets DeleteObject free these objects once the DC is gone. The
  // counts matter only for objects that are not stock, as SelectObject and DeleteObject also test
  // the stock flag.
  if (dc->bitmap) dc->bitmap->selections--;
  if (dc->brush) dc->brush->selections--;
  if (dc->font) dc->font->selections--;
  Live().erase(dc);
  delete dc;
  return TRUE;
}

HBITMAP CreateBitmap(int width, int height, UINT planes, UINT bitsPerPixel, const void* bits) {
  if (planes != 1) return nullptr;
  std::lock_guard<std::recursive_mutex> held(Lock());
  Bitmap* b = NewBitmap(width, height, int(bitsPerPixel), {.rgb565 = true});
  if (!b) return nullptr;
  if (bits) {
    // Device bitmap rows are word aligned, ours are padded to four bytes.
    size_t rowBytes = ((size_t(width) * bitsPerPixel + 15) / 16) * 2;
    // Three pixels at 24 bpp: source rows lie 10 bytes apart, stored rows 12, and 9 bytes of each
    // are copied. Without bits the bitmap stays zeroed.
    for (int y = 0; y < height; y++)
      memcpy(b->bits.data() + size_t(b->stride) * y, static_cast<const uint8_t*>(bits) + rowBytes * y,
             size_t(width) * bitsPerPixel / 8);
  }
  return Register(b);
}

HBITMAP CreateDIBSection(HDC, const BITMAPINFO* info, UINT usage, void** bits, HANDLE section, DWORD) {
  // Cleared before any check, so each refusal leaves the caller with a null pointer.
  if (bits) *bits = nullptr;
  if (!info || usage != DIB_RGB_COLORS || section) return nullptr;
  const BITMAPINFOHEADER& h = info->bmiHeader;
  if (h.biSize < sizeof(BITMAPINFOHEADER) || h.biPlanes != 1 || h.biHeight == 0) return nullptr;
  bool rgb565 = false;
  // The three masks sit where a colour table would start. Accepted are 5-6-5 and 5-5-5 at 16 bits
  // and 8-8-8 at 32 bits.
  if (h.biCompression == BI_BITFIELDS) {
    DWORD masks[3];
    memcpy(masks, info->bmiColors, sizeof masks);
    if (h.biBitCount == 16 && masks[0] == 0xF800 && masks[1] == 0x07E0 && masks[2] == 0x001F)
      rgb565 = true;
    else if (!(h.biBitCount == 16 && masks[0] == 0x7C00 && masks[1] == 0x03E0 && masks[2] == 0x001F) &&
             !(h.biBitCount == 32 && masks[0] == 0xFF0000 && masks[1] == 0xFF00 && masks[2] == 0xFF))
      return nullptr;
  } else if (h.biCompression != BI_RGB) {
    return nullptr;
  }
  // Negated in 64 bits because -2147483648 has no positive 32-bit counterpart; it becomes
  // 2147483648 and the next line refuses it.
  int64_t height = h.biHeight < 0 ? -int64_t(h.biHeight) : h.biHeight;
  if (height > 0x7FFFFFFF) return nullptr;
  std::lock_guard<std::recursive_mutex> held(Lock());
  Bitmap* b = NewBitmap(h.biWidth, int(height), h.biBitCount, {.rgb565 = rgb565, .bottomUp = h.biHeight > 0});
  if (!b) return nullptr;
  // The caller draws directly into the bitmap's own vector, so that vector must not be resized
  // while the bitmap lives. The pointer dies with the bitmap in DeleteObject.
  if (bits) *bits = b->bits.data();
  return Register(b);
}

HGDIOBJ GetStockObject(int object) {
  std::lock_guard<std::recursive_mutex> held(Lock());
  if (object == SYSTEM_FONT) return StockFont();
  return StockBrush(object);
}

HGDIOBJ SelectObject(HDC hdc, HGDIOBJ object) {
  std::lock_guard<std::recursive_mutex> held(Lock());
  DC* dc = FindAs<DC>(hdc, Type::DC);
  Object* o = Find(object);
  if (!dc || !o) return nullptr;
  Object* previous = nullptr;
  switch (o->type) {
    case Type::Bitmap: {
      Bitmap* b = static_cast<Bitmap*>(o);
      if (dc->screen) return nullptr;
      // A bitmap can be selected into one DC at a time.
      if (b->selections > 0 && dc->bitmap != b && !b->stock) return nullptr;
      previous = dc->bitmap;
      dc->bitmap = b;
      break;
    }
    case Type::Brush:
      previous = dc->brush;
      dc->brush = static_cast<Brush*>(o);
      break;
    case Type::Font:
      previous = dc->font;
      dc->font = static_cast<Font*>(o);
      break;
    default: return nullptr;
  }
  // Selecting the object that is already current takes one off its count and puts it back, so the
  // count stays right.
  if (previous) previous->selections--;
  o->selections++;
  return previous;
}

BOOL DeleteObject(HGDIOBJ object) {
  std::lock_guard<std::recursive_mutex> held(Lock());
  Object* o = Find(object);
  if (!o || o->type == Type::DC) return FALSE;
  // Deleting a stock object reports success and leaves it in place, since other DCs may hold it.
  if (o->stock) return TRUE;
  if (o->selections > 0) return FALSE;
  Live().erase(o);
  delete o;
  return TRUE;
}

HBRUSH CreateSolidBrush(COLORREF colour) {
  std::lock_guard<std::recursive_mutex> held(Lock());
  Brush* b = new Brush();
  b->colour = colour & 0xFFFFFF;
  return Register(b);
}

int FillRect(HDC hdc, const RECT* rect, HBRUSH brush) {
  std::lock_guard<std::recursive_mutex> held(Lock());
  DC* dc = FindAs<DC>(hdc, Type::DC);
  Brush* b = FindAs<Brush>(brush, Type::Brush);
  if (!dc || !b || !rect) return 0;
  // A hollow brush or a DC without a real bitmap counts as success with nothing drawn.
  if (b->hollow || !dc->bitmap || dc->bitmap->stock) return 1;
  Bitmap* bm = dc->bitmap;
  // The rectangle is cut to the bitmap first, so a huge one costs no extra loops. Right and bottom
  // are exclusive.
  int x0 = rect->left < 0 ? 0 : rect->left, y0 = rect->top < 0 ? 0 : rect->top;
  int x1 = rect->right > bm->width ? bm->width : rect->right;
  int y1 = rect->bottom > bm->height ? bm->height : rect->bottom;
  for (int y = y0; y < y1; y++)
    for (int x = x0; x < x1; x++) PutColour(bm, x, y, b->colour);
  return 1;
}

BOOL BitBlt(HDC dst, int x, int y, int w, int h, HDC src, int srcX, int srcY, DWORD rop) {
  std::lock_guard<std::recursive_mutex> held(Lock());
  DC* d = FindAs<DC>(dst, Type::DC);
  if (!d || !d->bitmap) return FALSE;
  Bitmap* db = d->bitmap;
  // These two need no source, so they are handled before src is looked at and src may be NULL.
  if (rop == BLACKNESS || rop == WHITENESS) {
    COLORREF c = rop == WHITENESS ? 0xFFFFFF : 0;
    for (int j = 0; j < h; j++)
      for (int i = 0; i < w; i++) PutColour(db, x + i, y + j, c);
    return TRUE;
  }
  if (rop != SRCCOPY) return FALSE;
  DC* s = FindAs<DC>(src, Type::DC);
  if (!s || !s->bitmap) return FALSE;
  Bitmap* sb = s->bitmap;
  PixelFormatID sf = FormatOf(sb), df = FormatOf(db);
  // Each pixel is converted on its own, so the two bitmaps may differ in depth and row order.
  // Pixels outside either bitmap are skipped, leaving the destination as it was there.
  for (int j = 0; j < h; j++) {
    int sy = srcY + j, dy = y + j;
    if (sy < 0 || sy >= sb->height || dy < 0 || dy >= db->height) continue;
    for (int i = 0; i < w; i++) {
      int sx = srcX + i, dx = x + i;
      if (sx < 0 || sx >= sb->width || dx < 0 || dx >= db->width) continue;
      imaging::StorePixel(imaging::LoadPixel(PixelAt(sb, sx, sy), sf), df, PixelAt(db, dx, dy));
    }
  }
  return TRUE;
}

COLORREF SetTextColor(HDC hdc, COLORREF colour) {
  std::lock_guard<std::recursive_mutex> held(Lock());
  DC* dc = FindAs<DC>(hdc, Type::DC);
  if (!dc) return CLR_INVALID;
  COLORREF old = dc->textColour;
  dc->textColour = colour & 0xFFFFFF;
  return old;
}

COLORREF SetBkColor(HDC hdc, COLORREF colour) {
  std::lock_guard<std::recursive_mutex> held(Lock());
  DC* dc = FindAs<DC>(hdc, Type::DC);
  if (!dc) return CLR_INVALID;
  COLORREF old = dc->bkColour;
  dc->bkColour = colour & 0xFFFFFF;
  return old;
}

int SetBkMode(HDC hdc, int mode) {
  std::lock_guard<std::recursive_mutex> held(Lock());
  DC* dc = FindAs<DC>(hdc, Type::DC);
  // 0 is the failure answer, and a refused mode leaves the DC's current one in place.
  if (!dc || (mode != TRANSPARENT && mode != OPAQUE)) return 0;
  int old = dc->bkMode;
  dc->bkMode = mode;
  return old;
}
