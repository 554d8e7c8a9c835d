// Texts into surfaces through GDI (see text_render.h); the calling thread, no globals.
#include "text_render.h"

#include <cstring>

// Draws a text with GDI into an off-screen 16-bit bitmap, copies the result into a DIB section
// whose bits can be read, and converts those rows to the display's pixel format in the surface.
// RenderText wraps RenderTextWithFont with a Tahoma font that it creates and deletes itself. The
// height is known only after the text is drawn, so the DIB and the surface buffer are made after
// that step.
HFONT CreateTahomaFont(int height, int weight) {
  LOGFONTW lf;
  memset(&lf, 0, sizeof lf);
  lf.lfHeight = height;
  lf.lfWeight = weight;
  lf.lfCharSet = 1;
  lf.lfOutPrecision = 6;
  lf.lfQuality = 0;
  lf.lfPitchAndFamily = 0;
  wcscpy_s(lf.lfFaceName, LF_FACESIZE, u"Tahoma");
  return CreateFontIndirectW(&lf);
}

bool RenderTextWithFont(Surface& surface, DisplayEngine& display, HFONT font, COLORREF textColor, const WCHAR* text,
                        const TextBox& box) {
  if (!text) return false;
  // Without prefix handling an ampersand in the text is drawn as it stands instead of underlining
  // the next letter.
  const UINT format = box.format | DT_NOPREFIX;
  const int width = box.width, height = box.height, shadowOffset = box.shadowOffset;
  HDC dc = CreateCompatibleDC(nullptr);
  if (!dc) return false;
  SetBkMode(dc, TRANSPARENT);
  // With a null font the DC keeps its default font and there is nothing to select back at the end.
  HGDIOBJ oldFont = font ? SelectObject(dc, font) : nullptr;
  HBITMAP bitmap = nullptr, dib = nullptr;
  HGDIOBJ oldBitmap = nullptr, oldDib = nullptr;
  HBRUSH brush = nullptr;
  HDC dibDc = nullptr;
  bool ok = false;
  // The loop runs once; a break from any step leads to the shared cleanup below with ok still
  // false.
  do {
    int bw, bh;
    if (width) {
      bw = width + box.extraWidth;
      bh = height;
    } else {
      SIZE extent = {0, 0};
      if (!GetTextExtentExPointW(dc, text, (int)wcslen(text), 0, nullptr, nullptr, &extent)) break;
      // The extra column makes room for the text starting at x = 1, which keeps column 0 in the
      // background colour.
      bw = extent.cx + 1;
      bh = extent.cy + 1;
    }
    // Only the low byte counts, so a value of 0x100 means no shadow.
    const bool withShadow = (box.shadow & 0xFF) != 0;
    if (withShadow) {
      bw += shadowOffset;
      bh += shadowOffset;
    }
    if (!SurfaceSizeOk(bw, bh)) break;
    bitmap = CreateBitmap(bw, bh, 1, 16, nullptr);
    if (!bitmap) break;
    oldBitmap = SelectObject(dc, bitmap);
    brush = CreateSolidBrush(withShadow ? kShadowBackground : box.background);
    RECT all = {0, 0, bw, bh};
    FillRect(dc, &all, brush);
    // The shadow goes first so that the text covers it where they overlap. With an offset of 2 it
    // starts at (3, 2), the text at (1, 0).
    if (withShadow) {
      SetTextColor(dc, kShadowText);
      RECT r = {shadowOffset + 1, shadowOffset, bw, bh};
      DrawTextW(dc, text, -1, &r, format);
    }
    surface.width = bw;
    SetTextColor(dc, textColor);
    RECT r = {1, 0, bw, bh};
    const int th = DrawTextW(dc, text, -1, &r, format) + shadowOffset;
    surface.height = th;
    // The height reported by DrawText can differ from bh, so the size is checked again before
    // memory is made for it.
    if (!SurfaceSizeOk(bw, th)) break;

    dibDc = CreateCompatibleDC(nullptr);
    if (!dibDc) break;
    BITMAPINFO bi;
    memset(&bi, 0, sizeof bi);
    bi.bmiHeader.biSize = 40;
    bi.bmiHeader.biWidth = bw;
    bi.bmiHeader.biHeight = th;  // bottom-up
    bi.bmiHeader.biPlanes = 1;
    bi.bmiHeader.biBitCount = 16;
    bi.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    dib = CreateDIBSection(dibDc, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
    if (!dib || !bits) break;
    oldDib = SelectObject(dibDc, dib);
    BitBlt(dibDc, 0, 0, bw, th, dc, 0, 0, SRCCOPY);

    if (!GrowPixels(surface, bw, th)) break;
    surface.alphaBytes = 0;
    // DIB rows are padded to 4 bytes: 3 pixels take 6 bytes and the stride is 8. The surface's
    // rows have no padding.
    const size_t stride = ((size_t)bw * 2 + 3) & ~(size_t)3;
    const bool rgb565 = display.pixelFormat == kPixelFormat16bppRGB565;
    for (int y = 0; y < th; y++) {
      // The DIB's first row in memory is the bottom one, so row 0 of the surface is read from row
      // th - 1.
      const uint16_t* row = (const uint16_t*)((const uint8_t*)bits + stride * (size_t)(th - 1 - y));
      uint16_t* out = surface.pixels + (size_t)y * bw;
      // White, 0x7FFF, becomes 0xFFDF here. Otherwise the DIB's own 5-5-5 layout is copied as it
      // is.
      if (rgb565) {
        // RGB555 to RGB565: red and green move up a bit, the new low green bit is 0.
        for (int x = 0; x < bw; x++) out[x] = (uint16_t)((row[x] & 0xFFE0) << 1 | (row[x] & 0x1F));
      } else {
        memcpy(out, row, (size_t)bw * 2);
      }
    }
    ok = true;
  } while (false);
  // Bitmaps and the font are selected out before they are deleted, since GDI does not delete a
  // bitmap that is still selected into a DC.
  if (dibDc) {
    if (oldDib) SelectObject(dibDc, oldDib);
    DeleteDC(dibDc);
  }
  if (dib) DeleteObject(dib);
  if (oldBitmap) SelectObject(dc, oldBitmap);
  if (bitmap) DeleteObject(bitmap);
  if (brush) DeleteObject(brush);
  if (oldFont) SelectObject(dc, oldFont);
  DeleteDC(dc);
  return ok;
}

bool RenderText(Surface& surface, DisplayEngine& display, int fontHeight, int fontWeight, COLORREF textColor,
                const WCHAR* text, const TextBox& box) {
  HFONT font = CreateTahomaFont(fontHeight, fontWeight);
  if (!font) return false;
  bool ok = RenderTextWithFont(surface, display, font, textColor, text, box);
  DeleteObject(font);
  return ok;
}
