#include "lock_media.h"

#if __has_include("lang_file.h")
#include "lang_file.h"
#define LOCK_HAVE_LANG_FILE 1
#endif
#if __has_include("image_load.h")
#include "image_load.h"
#define LOCK_HAVE_IMAGE_LOAD 1
#endif
#if __has_include("text_render.h")
#include "text_render.h"
#define LOCK_HAVE_TEXT_RENDER 1
#endif

#include "lock_globals.h"

bool PathExists(const WCHAR* path) {
#ifdef LOCK_HAVE_LANG_FILE
  return FileExists(path);
#else
  bool found = path && *path && GetFileAttributesW(path) != INVALID_FILE_ATTRIBUTES;
  DebugLog(u"%s (%d)", path ? path : u"", found ? 1 : 0);
  return found;
#endif
}

bool CheckSkinFiles(WCHAR* buffer, int size) {
#ifdef LOCK_HAVE_LANG_FILE
  return CheckGfxFiles(buffer, size);
#else
  // Without the library's list only the folder itself can be checked.
  swprintf(buffer, size, u"%s\\gfx", InstallDir);
  return PathExists(buffer);
#endif
}

bool LoadSkinImage(Surface& surface, const WCHAR* path) {
#ifdef LOCK_HAVE_IMAGE_LOAD
  return LoadSurface(surface, Display, path, 0, 0, 0, 0);
#else
  (void)surface;
  DebugLog(u"no image loader for %s", path);
  return false;
#endif
}

bool RenderLine(Surface& surface, int fontHeight, int weight, COLORREF colour, const WCHAR* text) {
#ifdef LOCK_HAVE_TEXT_RENDER
  return RenderText(surface, Display, fontHeight, weight, colour, text, 0, 0, 0, 0, 0,
                    TextShadowFlags[0], TextShadowFlags[1]);
#else
  (void)surface;
  (void)fontHeight;
  (void)weight;
  (void)colour;
  (void)text;
  return false;
#endif
}
