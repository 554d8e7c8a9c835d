// Texts into surfaces: each text is drawn once with Tahoma into an off-screen bitmap on a
// flat background and turned into a surface of the display's format (no alpha plane; the
// first pixel is the background, which RopColorKey keys on).
#pragma once

#include "ce.h"
#include "display_engine.h"
#include "surface.h"

// The shadow pass's fixed colours: grey 90 background, near-black text.
constexpr COLORREF kShadowBackground = 0x5A5A5A;
constexpr COLORREF kShadowText = 0x0A0A0A;

// A Tahoma font (height < 0: character height, > 0: cell height); the caller deletes it.
HFONT CreateTahomaFont(int height, int weight);
// How a text is laid into its surface. width 0 measures the text (one line): the surface
// is the extent plus one pixel each way; otherwise it is width + extraWidth by height.
// With shadow (low byte) the box grows by shadowOffset and the text gets a shadow
// shadowOffset pixels right and down. The height is what DrawText reports plus
// shadowOffset.
struct TextBox {
  UINT format = 0;  // DrawText flags (DT_NOPREFIX is always added)
  int width = 0, height = 0, extraWidth = 0;
  COLORREF background = 0;
  int shadow = 0, shadowOffset = 0;
};
// False when a DC, bitmap or the buffer cannot be made.
bool RenderText(Surface& surface, DisplayEngine& display, int fontHeight, int fontWeight, COLORREF textColor,
                const WCHAR* text, const TextBox& box = {});
// The same with the caller's font, which stays the caller's.
bool RenderTextWithFont(Surface& surface, DisplayEngine& display, HFONT font, COLORREF textColor, const WCHAR* text,
                        const TextBox& box = {});
