// GDI's objects and the one lock that guards them.
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

#include "cegdi.h"
#include "gdi/gdi_internal.h"

namespace gdi {

enum class Type { Bitmap, Brush, Font, DC };

struct Object {
  explicit Object(Type t) : type(t) {}
  virtual ~Object() = default;
  Type type;
  bool stock = false;
  int selections = 0;  // DCs it is selected into
};

struct Bitmap : Object {
  Bitmap() : Object(Type::Bitmap) {}
  int width = 0, height = 0, bpp = 16;
  bool rgb565 = true;
  bool bottomUp = false;
  long stride = 0;  // bytes per stored row, positive
  std::vector<uint8_t> bits;
  BitmapView View() {
    BitmapView v;
    v.width = width;
    v.height = height;
    v.bpp = bpp;
    v.rgb565 = rgb565;
    v.stride = bottomUp ? -stride : stride;
    v.bits = bits.empty() ? nullptr : bottomUp ? bits.data() + size_t(stride) * (height - 1) : bits.data();
    return v;
  }
};

struct Brush : Object {
  Brush() : Object(Type::Brush) {}
  COLORREF colour = 0;
  bool hollow = false;
};

struct FaceData;  // gdi_text.cpp

struct Font : Object {
  Font() : Object(Type::Font) {}
  LOGFONTW logfont{};
  std::shared_ptr<FaceData> face;
  int ppem = 0;
  int ascent = 0, descent = 0;  // pixels
};

struct DC : Object {
  DC() : Object(Type::DC) {}
  bool screen = false;
  Bitmap* bitmap = nullptr;
  Brush* brush = nullptr;
  Font* font = nullptr;
  COLORREF textColour = 0;
  COLORREF bkColour = 0xFFFFFF;
  int bkMode = OPAQUE;
};

// Every GDI call holds this while it touches objects.
std::recursive_mutex& Lock();
// The object behind a handle when it is live and of the type, else null.
Object* Find(HANDLE h);
template <typename T>
T* FindAs(HANDLE h, Type t) {
  Object* o = Find(h);
  return o && o->type == t ? static_cast<T*>(o) : nullptr;
}
HANDLE Register(Object* o);
Font* StockFont();
// Fills the font's face and metrics from its LOGFONT; false when no face can be loaded.
bool ResolveFont(Font* font);

// Pixel access of a bitmap in COLORREF terms.
void PutColour(Bitmap* b, int x, int y, COLORREF c);

}  // namespace gdi
