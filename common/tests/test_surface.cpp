// Surface builders, surface-to-surface drawing and FitSize.

#include <gtest/gtest.h>

#include <vector>

#include "display_engine.h"
#include "surface.h"

namespace {

// The 8 x 6 screen is what CreateBlank falls back to when asked for size 0 x 0. The constructor
// uses EXPECT because ASSERT returns from its function, which a constructor does not allow.
struct Engine {
  DisplayEngine display;
  Engine() { EXPECT_EQ(InitDisplayForTests(display, 8, 6, 1, 0, nullptr), 1); }
};

// Leaving alpha out builds a surface without an alpha plane, which is how the tests choose between
// the drawing paths. Calling it again on a used surface resets size, pixels and plane together.
void Set(Surface& s, DisplayEngine& d, int w, int h, std::vector<uint16_t> px, std::vector<uint8_t> alpha = {}) {
  ASSERT_EQ(CreateBlank(s, d, w, h, 0, !alpha.empty(), 0), 1);
  // Checked before the loop, which would otherwise read past the end of a short list.
  ASSERT_EQ(px.size(), (size_t)(w * h));
  for (int i = 0; i < w * h; i++) s.pixels[i] = px[i];
  for (size_t i = 0; i < alpha.size(); i++) s.alpha[i] = alpha[i];
}

// The count comes from width and height, since the pixel buffer can outlive the picture it held.
std::vector<uint16_t> Pixels(const Surface& s) { return {s.pixels, s.pixels + s.width * s.height}; }
std::vector<uint8_t> Alpha(const Surface& s) { return {s.alpha, s.alpha + s.alphaBytes}; }

// In RGB565 these are full red, full green, full blue and black.
constexpr uint16_t A = 0xF800, B = 0x07E0, C = 0x001F, D = 0x0000;

TEST(DrawOnSurface, ColorKeyIsTheTopLeftOfTheDrawnRegion) {
  Engine e;
  Surface src, dst;
  // The source's first pixel is A; the region from (1, 1) starts with B.
  Set(src, e.display, 3, 3, {A, A, A, A, B, A, A, C, B});
  Set(dst, e.display, 2, 2, {D, D, D, D});
  // The region is B A over C B, so B is the key and both B pixels leave D in place. A key taken
  // from the source's own first pixel, A, would have given B D C B.
  EXPECT_EQ(DrawOnSurface(dst, e.display, src, 0, 0, 0, 0, 1, 1, RopColorKey, 32), 1);
  EXPECT_EQ(Pixels(dst), (std::vector<uint16_t>{D, A, C, D}));
}

TEST(DrawOnSurface, ClippingAtNegativeOffsetsAndEdges) {
  Engine e;
  Surface src, dst;
  Set(src, e.display, 3, 2, {1, 2, 3, 4, 5, 6});
  Set(dst, e.display, 3, 3, {0, 0, 0, 0, 0, 0, 0, 0, 0});
  // Source column 0 falls off the left edge and source row 1 below the bottom, so only 2 and 3
  // land, in the last row.
  DrawOnSurface(dst, e.display, src, -1, 2, 0, 0, 0, 0, SRCCOPY, 32);
  EXPECT_EQ(Pixels(dst), (std::vector<uint16_t>{0, 0, 0, 0, 0, 0, 2, 3, 0}));
  // Now source row 0 lies above the top and the 6 passes the right edge. The 2 and 3 from the
  // first draw must survive.
  DrawOnSurface(dst, e.display, src, 1, -1, 0, 0, 0, 0, SRCCOPY, 32);
  EXPECT_EQ(Pixels(dst), (std::vector<uint16_t>{0, 4, 5, 0, 0, 0, 2, 3, 0}));
}

TEST(DrawOnSurface, AlphaPlaneCases) {
  Engine e;
  const unsigned s = e.display.spreadShift;
  const uint32_t m = e.display.spreadMask;
  // Both planes: the source's opacity (times alpha) replaces the destination's.
  {
    Surface src, dst;
    Set(src, e.display, 3, 1, {A, B, C}, {0, 32, 16});
    Set(dst, e.display, 3, 1, {D, D, D}, {7, 7, 7});
    DrawOnSurface(dst, e.display, src, 0, 0, 0, 0, 0, 0, 0 /* rop ignored */, 32);
    // The pixel with source alpha 0 is skipped entirely: its colour stays D and its alpha stays 7
    // instead of becoming 0.
    EXPECT_EQ(Pixels(dst), (std::vector<uint16_t>{D, B, BlendPixel(D, C, 16, s, m)}));
    EXPECT_EQ(Alpha(dst), (std::vector<uint8_t>{7, 32, 16}));
    Set(dst, e.display, 3, 1, {D, D, D}, {7, 7, 7});
    // The global alpha scales each source alpha in 32nds: 32 * 16 / 32 = 16 and 16 * 16 / 32 = 8.
    DrawOnSurface(dst, e.display, src, 0, 0, 0, 0, 0, 0, 0, 16);
    EXPECT_EQ(Pixels(dst), (std::vector<uint16_t>{D, BlendPixel(D, B, 16, s, m), BlendPixel(D, C, 8, s, m)}));
    EXPECT_EQ(Alpha(dst), (std::vector<uint8_t>{7, 16, 8}));
  }
  // Only dst has a plane: key pixels skipped, the rest take the global alpha.
  {
    Surface src, dst;
    Set(src, e.display, 3, 1, {A, B, A});
    Set(dst, e.display, 3, 1, {D, D, D}, {5, 5, 5});
    // The key is A, the first source pixel. It is skipped even with SRCCOPY, which copies every
    // pixel when neither surface has a plane.
    DrawOnSurface(dst, e.display, src, 0, 0, 0, 0, 0, 0, SRCCOPY, 32);
    EXPECT_EQ(Pixels(dst), (std::vector<uint16_t>{D, B, D}));
    EXPECT_EQ(Alpha(dst), (std::vector<uint8_t>{5, 32, 5}));
    DrawOnSurface(dst, e.display, src, 0, 0, 0, 0, 0, 0, SRCCOPY, 0);  // alpha 0: nothing
    EXPECT_EQ(Alpha(dst), (std::vector<uint8_t>{5, 32, 5}));
  }
  // Only src has a plane: per-pixel alpha, no key, whatever the rop.
  {
    Surface src, dst;
    Set(src, e.display, 3, 1, {A, B, A}, {32, 0, 16});
    Set(dst, e.display, 3, 1, {D, D, D});
    // The first pixel equals what would be the colour key and is still drawn, because its own
    // alpha is 32.
    DrawOnSurface(dst, e.display, src, 0, 0, 0, 0, 0, 0, RopPixelAlpha, 32);
    EXPECT_EQ(Pixels(dst), (std::vector<uint16_t>{A, D, BlendPixel(D, A, 16, s, m)}));
    EXPECT_EQ(dst.alphaBytes, 0u);
  }
  // Neither: the rop decides; unknown codes draw nothing; alpha 32 copies exactly.
  {
    Surface src, dst;
    Set(src, e.display, 2, 1, {A, B});
    // The destination is rebuilt for each code so that one result cannot hide the next.
    // RopPixelAlpha finds no plane to read here and leaves C C.
    for (DWORD rop : {RopBlend, RopColorKey, (DWORD)SRCCOPY, (DWORD)RopPixelAlpha}) {
      Set(dst, e.display, 2, 1, {C, C});
      DrawOnSurface(dst, e.display, src, 0, 0, 0, 0, 0, 0, rop, 32);
      std::vector<uint16_t> want = rop == RopBlend || rop == SRCCOPY ? std::vector<uint16_t>{A, B}
                                   : rop == RopColorKey             ? std::vector<uint16_t>{C, B}
                                                                    : std::vector<uint16_t>{C, C};
      EXPECT_EQ(Pixels(dst), want) << rop;
    }
  }
}

TEST(DrawOnSurface, EmptyDestinationReturnsZeroEmptySourceDrawsNothing) {
  Engine e;
  Surface empty, some;
  Set(some, e.display, 1, 1, {A});
  // The return value reports on the destination: 0 when it is empty, but 1 for an empty source,
  // although nothing was drawn.
  EXPECT_EQ(DrawOnSurface(empty, e.display, some, 0, 0, 0, 0, 0, 0, SRCCOPY, 32), 0);
  EXPECT_EQ(DrawOnSurface(some, e.display, empty, 0, 0, 0, 0, 0, 0, SRCCOPY, 32), 1);
  EXPECT_EQ(some.pixels[0], A);
}

TEST(CopyRegion, WholeSurfaceKeepsAlphaAndPlainSourceDropsIt) {
  Engine e;
  Surface src, dst;
  Set(src, e.display, 2, 2, {A, B, C, D}, {1, 2, 3, 4});
  // A size of 0 x 0 asks for the whole source.
  EXPECT_EQ(CopyRegion(dst, src, 0, 0, 0, 0, 0), 1);
  EXPECT_EQ(dst.width, 2);
  EXPECT_EQ(Pixels(dst), Pixels(src));
  EXPECT_EQ(Alpha(dst), (std::vector<uint8_t>{1, 2, 3, 4}));
  Surface plain;
  Set(plain, e.display, 1, 1, {C});
  // dst still carries four alpha bytes from the copy above, so this shows that a source without a
  // plane clears them.
  EXPECT_EQ(CopyRegion(dst, plain, 0, 0, 0, 0, 0), 1);
  EXPECT_EQ(dst.alphaBytes, 0u);
  Surface none;
  EXPECT_EQ(CopyRegion(dst, none, 0, 0, 0, 0, 0), 0);
}

TEST(CopyRegion, RectangleRowsBeyondTheSourceKeepTheFill) {
  Engine e;
  Surface src, dst;
  Set(src, e.display, 3, 3, {1, 2, 3, 4, 5, 6, 7, 8, 9});
  // The 2 x 3 rectangle starts at (1, 1), so source rows 1 and 2 give 5 6 and 8 9. The third row
  // lies below the source and keeps the fill byte 0x11, doubled to 0x1111.
  EXPECT_EQ(CopyRegion(dst, src, 2, 3, 1, 1, 0x11), 1);
  EXPECT_EQ(dst.width, 2);
  EXPECT_EQ(dst.height, 3);
  EXPECT_EQ(Pixels(dst), (std::vector<uint16_t>{5, 6, 8, 9, 0x1111, 0x1111}));
  // A rectangle reaching past the source's right edge copies only what is there.
  EXPECT_EQ(CopyRegion(dst, src, 3, 1, 2, 0, 0x22), 1);
  EXPECT_EQ(Pixels(dst), (std::vector<uint16_t>{3, 0x2222, 0x2222}));
}

TEST(CreateBlank, FillsAndDropsAnOldAlphaPlane) {
  Engine e;
  Surface s;
  // The fill is one byte used for both halves of a pixel, so 0xAB becomes 0xABAB. The last two
  // arguments ask for a plane and set its value.
  EXPECT_EQ(CreateBlank(s, e.display, 3, 2, 0xAB, 1, 20), 1);
  EXPECT_EQ(s.pixels[5], 0xABAB);
  EXPECT_EQ(Alpha(s), std::vector<uint8_t>(6, 20));
  EXPECT_EQ(CreateBlank(s, e.display, 0, 0, 0, 0, 0), 1);  // the screen's size
  EXPECT_EQ(s.width, 8);
  EXPECT_EQ(s.height, 6);
  EXPECT_EQ(s.alphaBytes, 0u);
}

TEST(CreateBlank, SizesThatWouldWrapOrExhaustMemoryFail) {
  Engine e;
  Surface s;
  EXPECT_EQ(CreateBlank(s, e.display, 65536, 65536, 0, 0, 0), 0);  // x 2 wraps 32 bits to 0
  // 46341 * 46341 * 2 is 4294976562, which would wrap to just 9266 bytes, so a wrapped size can
  // look like a plausible small one.
  EXPECT_EQ(CreateBlank(s, e.display, 46341, 46341, 0, 1, 0), 0);  // x 2 passes 2^32
  EXPECT_EQ(CreateBlank(s, e.display, -4, 5, 0, 0, 0), 0);
  // 50,000,000 bytes fits easily in 32 bits, so this refusal does not depend on wrapping.
  EXPECT_EQ(CreateBlank(s, e.display, 5000, 5000, 0, 0, 0), 0);
  EXPECT_FALSE(SurfaceHasPixels(s));
}

TEST(Surface, AlphaFromColorKeyAndUnload) {
  Engine e;
  Surface s;
  Set(s, e.display, 4, 1, {A, B, A, C});
  // The key is the first pixel, A: matching pixels get 0 and the others the given 24.
  EXPECT_EQ(AlphaFromColorKey(s, 24), 1);
  EXPECT_EQ(Alpha(s), (std::vector<uint8_t>{0, 24, 0, 24}));
  // Unloading with 0 resets the sizes and byte counts but keeps the buffer, so a non-null pointer
  // does not mean the surface holds a picture. Only unloading with 1 clears the pointers.
  uint16_t* kept = s.pixels;
  EXPECT_EQ(UnloadSurface(s, 0), 1);
  EXPECT_EQ(s.width, 0);
  EXPECT_EQ(s.pixelBytes, 0u);
  EXPECT_EQ(s.alphaBytes, 0u);
  EXPECT_EQ(s.pixels, kept);  // kept for the next load
  EXPECT_EQ(GetSize(s).cx, 0);
  EXPECT_EQ(UnloadSurface(s, 1), 1);
  EXPECT_EQ(s.pixels, nullptr);
  EXPECT_EQ(s.alpha, nullptr);
}

TEST(FitSize, WorkedNumbers) {
  // The aspect ratio is kept, and small pictures grow too: 100 x 50 is scaled by 4.8 to 480 x 240.
  // For 600 x 1280 the height is the tighter limit, so the factor is 640 / 1280 and the width
  // becomes 300.
  struct Case {
    int maxW, maxH, w, h, wantW, wantH;
  } cases[] = {
      {480, 640, 100, 50, 480, 240},
      {480, 640, 600, 1280, 300, 640},
      {480, 640, 2000, 1500, 480, 360},
      {480, 640, 479, 640, 480, 640},  // a computed 479 becomes 480
      {640, 480, 2000, 1500, 640, 480},
  };
  for (const Case& c : cases) {
    int w = c.w, h = c.h;
    FitSize(c.maxW, c.maxH, &w, &h);
    EXPECT_EQ(w, c.wantW) << c.w << "x" << c.h;
    EXPECT_EQ(h, c.wantH) << c.w << "x" << c.h;
  }
  int w = 10;
  FitSize(100, 100, &w, nullptr);  // a null pointer: nothing
  EXPECT_EQ(w, 10);
}

TEST(Brush, NewBrushAndSetColor) {
  Brush b;
  EXPECT_EQ(b.kind, BrushType);
  EXPECT_EQ(b.colour, 0);
  b.kind = PenType;
  // Setting a colour also turns a pen back into a brush, so the kind is changed first to make that
  // visible.
  EXPECT_EQ(SetBrushColor(b, 0x1234), 1);
  EXPECT_EQ(b.kind, BrushType);
  EXPECT_EQ(b.colour, 0x1234);
}

}  // namespace
