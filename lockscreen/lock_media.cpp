// The media services of the graphics library the shell calls (lock_media.h). Window
// thread; no globals.
#include "lock_media.h"

#include "image_load.h"
#include "lang_file.h"
#include "lock_globals.h"
#include "text_render.h"

bool PathExists(const WCHAR* path) { return FileExists(path); }

bool CheckSkinFiles(WCHAR* buffer, int size) { return CheckGfxFiles(buffer, (size_t)size); }

bool LoadSkinImage(Surface& surface, const WCHAR* path) { return LoadSurface(surface, Display, path, 0, 0, 0, 0); }

bool RenderLine(Surface& surface, int fontHeight, int weight, COLORREF colour, const WCHAR* text) {
  return RenderText(surface, Display, fontHeight, weight, colour, text,
                    {.shadow = TextShadowFlags[0], .shadowOffset = TextShadowFlags[1]});
}
