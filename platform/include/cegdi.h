// GDI: device contexts, bitmaps, brushes and text, as much of it as the suite draws with.
//
// DCs: GetDC(NULL) and GetDC(hwnd) give the screen's DC, which answers GetDeviceCaps and
// serves as the model for CreateCompatibleDC; nothing is drawn into it. Drawing happens in
// memory DCs into the bitmap selected there: device bitmaps (CreateBitmap, 16 bpp in the
// panel's RGB565) or DIB sections (16 bpp RGB555, or RGB565 with BI_BITFIELDS; 24 and 32
// bpp; bottom-up for a positive height, rows padded to 4 bytes, zero-filled).
//
// Text is drawn with FreeType from the font file that matches the face name: "Tahoma" is
// the metric-compatible Tahoma of the fonts-wine package (found through fontconfig or
// its package folders); when it is missing a line says so on stderr and DejaVu Sans is
// used. Glyphs are rendered without anti-aliasing, as on a device without font
// smoothing: every text pixel is the text colour, so a text image keyed on its
// background colour leaves no fringe of blended pixels.
//
// All calls may be made from any thread.
#pragma once

#include "cetypes.h"

// GetDeviceCaps indexes.
#define HORZRES 8
#define VERTRES 10
#define BITSPIXEL 12
#define PLANES 14
#define LOGPIXELSX 88
#define LOGPIXELSY 90

HDC GetDC(HWND hwnd);
int ReleaseDC(HWND hwnd, HDC hdc);
// 0 for a null or unknown DC.
int GetDeviceCaps(HDC hdc, int index);

HDC CreateCompatibleDC(HDC hdc);
BOOL DeleteDC(HDC hdc);

// Bitmaps. CreateBitmap makes a device bitmap; planes must be 1 and bits 16, 24 or 32
// (16 is the panel's RGB565). bits (optional) gives the initial rows, each padded to an
// even number of bytes.
HBITMAP CreateBitmap(int width, int height, UINT planes, UINT bitsPerPixel, const void* bits);

#define BI_RGB 0
#define BI_BITFIELDS 3
#define DIB_RGB_COLORS 0

struct BITMAPINFOHEADER {
  DWORD biSize;
  LONG biWidth;
  LONG biHeight;  // > 0 bottom-up, < 0 top-down
  WORD biPlanes;
  WORD biBitCount;
  DWORD biCompression;
  DWORD biSizeImage;
  LONG biXPelsPerMeter;
  LONG biYPelsPerMeter;
  DWORD biClrUsed;
  DWORD biClrImportant;
};
static_assert(sizeof(BITMAPINFOHEADER) == 40, "the DIB header is 40 bytes");
typedef BITMAPINFOHEADER* LPBITMAPINFOHEADER;

struct RGBQUAD {
  BYTE rgbBlue;
  BYTE rgbGreen;
  BYTE rgbRed;
  BYTE rgbReserved;
};

// With BI_BITFIELDS, bmiColors holds three DWORD masks (red, green, blue).
struct BITMAPINFO {
  BITMAPINFOHEADER bmiHeader;
  RGBQUAD bmiColors[3];
};
typedef BITMAPINFO* LPBITMAPINFO;

// Sections (hSection/offset) are not supported: pass NULL and 0.
HBITMAP CreateDIBSection(HDC hdc, const BITMAPINFO* info, UINT usage, void** bits, HANDLE section, DWORD offset);

// Objects. SelectObject returns the object of the same kind that was selected before
// (NULL on failure); DeleteObject of an object still selected into a DC fails, as does
// deleting a stock object (which is harmless).
#define WHITE_BRUSH 0
#define LTGRAY_BRUSH 1
#define GRAY_BRUSH 2
#define DKGRAY_BRUSH 3
#define BLACK_BRUSH 4
#define NULL_BRUSH 5
#define HOLLOW_BRUSH NULL_BRUSH
#define SYSTEM_FONT 13
HGDIOBJ GetStockObject(int object);
HGDIOBJ SelectObject(HDC hdc, HGDIOBJ object);
BOOL DeleteObject(HGDIOBJ object);

HBRUSH CreateSolidBrush(COLORREF colour);
int FillRect(HDC hdc, const RECT* rect, HBRUSH brush);

// Copies w x h pixels, converting between the two bitmaps' formats. Only SRCCOPY,
// BLACKNESS and WHITENESS.
#define SRCCOPY 0x00CC0020u
#define BLACKNESS 0x00000042u
#define WHITENESS 0x00FF0062u
BOOL BitBlt(HDC dst, int x, int y, int w, int h, HDC src, int srcX, int srcY, DWORD rop);

// Fonts.
#define LF_FACESIZE 32
#define FW_DONTCARE 0
#define FW_NORMAL 400
#define FW_MEDIUM 500
#define FW_SEMIBOLD 600
#define FW_BOLD 700
#define ANSI_CHARSET 0
#define DEFAULT_CHARSET 1
#define OUT_DEFAULT_PRECIS 0
#define OUT_OUTLINE_PRECIS 8
#define DEFAULT_QUALITY 0
#define NONANTIALIASED_QUALITY 3
#define ANTIALIASED_QUALITY 4
#define CLEARTYPE_QUALITY 5

struct LOGFONTW {
  LONG lfHeight;  // < 0: character height (em) in pixels; > 0: cell height; 0: 12-pixel em
  LONG lfWidth;
  LONG lfEscapement;
  LONG lfOrientation;
  LONG lfWeight;  // 600 and above use the bold face
  BYTE lfItalic;
  BYTE lfUnderline;
  BYTE lfStrikeOut;
  BYTE lfCharSet;
  BYTE lfOutPrecision;
  BYTE lfClipPrecision;
  BYTE lfQuality;
  BYTE lfPitchAndFamily;
  WCHAR lfFaceName[LF_FACESIZE];
};
typedef LOGFONTW LOGFONT;
typedef LOGFONTW* LPLOGFONTW;
HFONT CreateFontIndirectW(const LOGFONTW* font);
#define CreateFontIndirect CreateFontIndirectW

// Text state of a DC. The previous value is returned (CLR_INVALID / 0 for a bad DC).
#define TRANSPARENT 1
#define OPAQUE 2
#define CLR_INVALID 0xFFFFFFFFu
COLORREF SetTextColor(HDC hdc, COLORREF colour);
COLORREF SetBkColor(HDC hdc, COLORREF colour);
int SetBkMode(HDC hdc, int mode);

// Extent of the first count characters on one line: size gets the width and the font's
// height. With fit, *fit gets how many characters fit in maxExtent; with dx, dx[i] gets
// the extent of the first i + 1 characters.
BOOL GetTextExtentExPointW(HDC hdc, LPCWSTR text, int count, int maxExtent, int* fit, int* dx, SIZE* size);
#define GetTextExtentExPoint GetTextExtentExPointW

// DrawText formats.
#define DT_TOP 0x00000000
#define DT_LEFT 0x00000000
#define DT_CENTER 0x00000001
#define DT_RIGHT 0x00000002
#define DT_VCENTER 0x00000004
#define DT_BOTTOM 0x00000008
#define DT_WORDBREAK 0x00000010
#define DT_SINGLELINE 0x00000020
#define DT_NOCLIP 0x00000100
#define DT_CALCRECT 0x00000400
#define DT_NOPREFIX 0x00000800
#define DT_END_ELLIPSIS 0x00008000
#define DT_WORD_ELLIPSIS 0x00040000
// Draws text (count -1: up to the NUL) into rect, clipped to it (unless DT_NOCLIP).
// Lines break at CR, LF or CR LF unless DT_SINGLELINE; DT_WORDBREAK also wraps at spaces
// to the rectangle's width (a word wider than the line is cut between characters). Each
// line that does not fit with DT_WORD_ELLIPSIS or DT_END_ELLIPSIS ends in "...". Without
// DT_NOPREFIX "&x" shows as "x" and "&&" as "&". DT_VCENTER and DT_BOTTOM apply to
// DT_SINGLELINE. DT_CALCRECT draws nothing and sets rect's right and bottom to bound the
// text. Returns the height of the text (number of lines x the font's height; with
// DT_VCENTER or DT_BOTTOM the offset from rect's top to the text's bottom), 0 on failure.
int DrawTextW(HDC hdc, LPCWSTR text, int count, RECT* rect, UINT format);
#define DrawText DrawTextW
