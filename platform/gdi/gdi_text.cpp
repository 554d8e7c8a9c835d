// Fonts and text with FreeType, rendered in monochrome (see cegdi.h). As the rest of GDI,
// a refused call answers NULL or FALSE and sets no code.
#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_TRUETYPE_TABLES_H
#include FT_OUTLINE_H

#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <sys/stat.h>

#include "cestring.h"
#include "gdi/gdi_objects.h"

namespace gdi {

// Finds a font file for a family and weight, loads it with FreeType and draws text as one-bit
// glyphs into the bitmap selected in a DC. ResolveFont turns a LOGFONT into a face, a pixel size
// and line metrics; DrawTextW splits text into lines, measures them and hands each to DrawRun.
// Measuring and drawing both go through GetGlyph, so their widths agree. Faces and rendered glyphs
// stay cached for the life of the process, and these caches rely on gdi::Lock() for protection.
struct Glyph {
  int advance = 0;
  int left = 0, top = 0, width = 0, height = 0, pitch = 0;
  std::vector<uint8_t> bits;  // 1 bit per pixel, rows of pitch bytes
};

// Shared by the fonts that ask for the same family and weight, at any size. That is why the glyph
// key carries ppem and GetGlyph sets the size again before each load.
struct FaceData {
  FT_Face face = nullptr;
  bool embolden = false;  // a bold weight drawn from outlines that are not bold
  std::map<std::pair<int, uint32_t>, Glyph> glyphs;  // (ppem, code point)
};

namespace {

// Initialised once. A failure is remembered as null and not retried, and LoadFace then opens no
// file.
FT_Library Library() {
  static FT_Library lib = [] {
    FT_Library l = nullptr;
    if (FT_Init_FreeType(&l)) l = nullptr;
    return l;
  }();
  return lib;
}

bool IsFile(const std::string& p) {
  struct stat st;
  return !p.empty() && stat(p.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

std::string Lower(std::string s) {
  for (char& c : s) c = char(tolower(static_cast<unsigned char>(c)));
  return s;
}

// The file fontconfig gives for family (bold or not), or "" when its best match is
// another family.
// A configuration is loaded per lookup and destroyed again: lookups happen once per face
// (the faces are cached), and a configuration kept for the process leaks inside
// fontconfig.
std::string FontconfigFile(const std::string& family, bool bold) {
  FcConfig* config = FcInitLoadConfigAndFonts();
  if (!config) return "";
  FcPattern* pat = FcPatternCreate();
  FcPatternAddString(pat, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
  FcPatternAddInteger(pat, FC_WEIGHT, bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
  FcConfigSubstitute(config, pat, FcMatchPattern);
  FcDefaultSubstitute(pat);
  FcResult result;
  FcPattern* match = FcFontMatch(config, pat, &result);
  std::string file;
  // Fontconfig answers with its nearest font even when the family is not installed, so the names
  // are compared, ignoring case, before the file is accepted. The strings belong to match and must
  // be copied out before it is destroyed.
  if (match) {
    FcChar8* fam = nullptr;
    FcChar8* path = nullptr;
    if (FcPatternGetString(match, FC_FAMILY, 0, &fam) == FcResultMatch &&
        FcPatternGetString(match, FC_FILE, 0, &path) == FcResultMatch &&
        Lower(reinterpret_cast<const char*>(fam)) == Lower(family))
      file = reinterpret_cast<const char*>(path);
    FcPatternDestroy(match);
  }
  FcPatternDestroy(pat);
  FcConfigDestroy(config);
  return file;
}

// The package folders are tried before fontconfig: fonts-wine keeps its faces outside
// fontconfig's folders, and loading fontconfig's configuration takes tens of
// milliseconds.
std::string FindFontFile(const std::string& family, bool bold) {
  std::vector<std::string> known;
  if (Lower(family) == "tahoma") {
    for (const char* d : {"/usr/share/wine/fonts/", "/usr/share/fonts/truetype/wine/", "/usr/lib/wine/fonts/"})
      known.push_back(std::string(d) + (bold ? "tahomabd.ttf" : "tahoma.ttf"));
  } else if (Lower(family) == "dejavu sans") {
    known.push_back(bold ? "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf"
                         : "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf");
  }
  for (const std::string& p : known)
    if (IsFile(p)) return p;
  // Reached only when no known file exists. A bold request that fails here too repeats the whole
  // search once with bold false, so the recursion is one level deep and an empty result means
  // neither weight was found.
  std::string f = FontconfigFile(family, bold);
  if (IsFile(f)) return f;
  // A family without a bold face is drawn with its regular one.
  return bold ? FindFontFile(family, false) : "";
}

std::shared_ptr<FaceData> LoadFace(const std::string& family, bool bold) {
  // Never destroyed: text may still be drawn by programs' own static objects at exit.
  static auto& faces = *new std::map<std::string, std::shared_ptr<FaceData>>;
  // Family names ignore case: "Tahoma" in bold is kept under "tahoma|b".
  std::string key = Lower(family) + (bold ? "|b" : "|r");
  auto it = faces.find(key);
  if (it != faces.end()) return it->second;
  std::shared_ptr<FaceData> data;
  std::string file = FindFontFile(family, bold);
  if (!file.empty() && Library()) {
    FT_Face face = nullptr;
    if (FT_New_Face(Library(), file.c_str(), 0, &face) == 0) {
      data = std::make_shared<FaceData>();
      data->face = face;
      // The fonts-wine bold Tahoma has bold advances but regular strokes; other faces
      // without a bold style are thickened too. The advances stay the file's.
      data->embolden = bold && (!(face->style_flags & FT_STYLE_FLAG_BOLD) || Lower(family) == "tahoma");
    }
  }
  // The name test keeps the fallback from calling itself without end when DejaVu Sans itself is
  // missing.
  if (!data && Lower(family) != "dejavu sans") {
    fprintf(stderr, "gdi: font \"%s\" not found; using DejaVu Sans\n", family.c_str());
    data = LoadFace("DejaVu Sans", bold);
  }
  // The outcome is stored under the requested name even when it is the fallback face or null, so
  // the search and the message happen once for each family and weight.
  faces[key] = data;
  return data;
}

// The font must have a face. The returned reference stays valid while other glyphs are added,
// because map nodes do not move and nothing is erased from the cache.
const Glyph& GetGlyph(Font* font, uint32_t cp) {
  FaceData* fd = font->face.get();
  auto key = std::make_pair(font->ppem, cp);
  auto it = fd->glyphs.find(key);
  if (it != fd->glyphs.end()) return it->second;
  // If loading or rendering fails, this empty glyph is cached as it is: it draws nothing and has
  // no advance.
  Glyph g;
  FT_Face face = fd->face;
  FT_Set_Pixel_Sizes(face, 0, FT_UInt(font->ppem));
  FT_UInt index = FT_Get_Char_Index(face, cp);
  // Outlines, not the embedded bitmap strikes: those of the bold file are the regular
  // shapes, and outlines keep both weights' advances consistent at every size.
  bool loaded = FT_Load_Glyph(face, index, FT_LOAD_NO_BITMAP | FT_LOAD_TARGET_MONO) == 0;
  // Thickens sideways only, in 64ths of a pixel: one pixel up to 16 ppem, then in proportion, so
  // 32 ppem gives 128, or two pixels. It has to happen before rendering, while the glyph is still
  // an outline.
  if (loaded && fd->embolden && face->glyph->format == FT_GLYPH_FORMAT_OUTLINE)
    FT_Outline_EmboldenXY(&face->glyph->outline, font->ppem < 16 ? 64 : font->ppem * 4, 0);
  if (loaded && FT_Render_Glyph(face->glyph, FT_RENDER_MODE_MONO) == 0) {
    FT_GlyphSlot s = face->glyph;
    // The advance comes in 64ths of a pixel and is rounded to the nearest whole one: 500 gives 532
    // >> 6 = 8.
    g.advance = int((s->advance.x + 32) >> 6);
    g.left = s->bitmap_left;
    g.top = s->bitmap_top;
    g.width = int(s->bitmap.width);
    g.height = int(s->bitmap.rows);
    g.pitch = s->bitmap.pitch < 0 ? -s->bitmap.pitch : s->bitmap.pitch;
    if (s->bitmap.buffer && g.height > 0 && s->bitmap.pixel_mode == FT_PIXEL_MODE_MONO) {
      g.bits.resize(size_t(g.pitch) * g.height);
      for (int r = 0; r < g.height; r++)
        memcpy(&g.bits[size_t(r) * g.pitch], s->bitmap.buffer + ptrdiff_t(r) * s->bitmap.pitch, size_t(g.pitch));
    } else {
      // No usable pixels, as with a space. The advance is kept, and zero sizes keep DrawRun from
      // reading the empty bits.
      g.width = g.height = 0;
    }
  }
  return fd->glyphs.emplace(key, std::move(g)).first->second;
}

// UTF-16 to code points; an unpaired surrogate becomes U+FFFD.
std::vector<uint32_t> CodePoints(const WCHAR* s, size_t n) {
  std::vector<uint32_t> out;
  out.reserve(n);
  for (size_t i = 0; i < n; i++) {
    uint32_t c = s[i];
    if (c >= 0xD800 && c < 0xDC00 && i + 1 < n && s[i + 1] >= 0xDC00 && s[i + 1] < 0xE000) {
      // The pair D83D DE00 gives 0x10000 + 0xF400 + 0x200 = 0x1F600.
      c = 0x10000 + ((c - 0xD800) << 10) + (s[i + 1] - 0xDC00);
      i++;
    } else if (c >= 0xD800 && c < 0xE000) {
      c = 0xFFFD;
    }
    out.push_back(c);
  }
  return out;
}

int Width(Font* f, const std::vector<uint32_t>& t, size_t from, size_t to) {
  int w = 0;
  for (size_t i = from; i < to; i++) w += GetGlyph(f, t[i]).advance;
  return w;
}

// A DC without a font of its own, such as a fresh screen DC, uses the stock one. Null means no
// face could be loaded, and the callers then report failure.
Font* FontOf(DC* dc) {
  Font* f = dc->font ? dc->font : StockFont();
  return f && f->face ? f : nullptr;
}

void DrawRun(DC* dc, Font* f, const std::vector<uint32_t>& t, int x, int y, const RECT* clip) {
  Bitmap* bm = dc->bitmap;
  if (!bm || bm->stock) return;
  // y is the top of the line, while a glyph's top is measured upwards from the baseline. With y =
  // 10, ascent 12 and top 9, the baseline is 22 and the first glyph row lands on 13.
  int baseline = y + f->ascent;
  // The background of the whole run is painted before any glyph, so a glyph that reaches into its
  // neighbour's cell is not wiped out by it.
  if (dc->bkMode == OPAQUE) {
    int w = Width(f, t, 0, t.size());
    for (int yy = y; yy < y + f->ascent + f->descent; yy++)
      for (int xx = x; xx < x + w; xx++)
        if (!clip || (xx >= clip->left && xx < clip->right && yy >= clip->top && yy < clip->bottom))
          PutColour(bm, xx, yy, dc->bkColour);
  }
  for (uint32_t cp : t) {
    const Glyph& g = GetGlyph(f, cp);
    for (int r = 0; r < g.height; r++) {
      int py = baseline - g.top + r;
      if (clip && (py < clip->top || py >= clip->bottom)) continue;
      for (int c = 0; c < g.width; c++) {
        // The leftmost pixel is the highest bit of a byte: column 10 is in byte 1 under mask 0x20.
        if (!(g.bits[size_t(r) * g.pitch + (c >> 3)] & (0x80 >> (c & 7)))) continue;
        int px = x + g.left + c;
        if (clip && (px < clip->left || px >= clip->right)) continue;
        PutColour(bm, px, py, dc->textColour);
      }
    }
    x += g.advance;
  }
}

bool IsBreak(uint32_t c) { return c == '\r' || c == '\n'; }

}  // namespace

bool ResolveFont(Font* font) {
  const LOGFONTW& lf = font->logfont;
  // The length is bounded by LF_FACESIZE, so a name that fills the array without a terminator is
  // not read past its end.
  std::string family = Utf16ToUtf8(lf.lfFaceName, wcsnlen(lf.lfFaceName, LF_FACESIZE));
  if (family.empty()) family = "Tahoma";
  font->face = LoadFace(family, lf.lfWeight >= FW_SEMIBOLD);
  if (!font->face) return false;
  FT_Face face = font->face->face;
  int upem = face->units_per_EM ? face->units_per_EM : 2048;
  int winAscent = face->ascender, winDescent = -face->descender;
  // The OS/2 table's Windows metrics are preferred; the face's own ascender and descender serve
  // when the table is absent or both values are zero.
  if (TT_OS2* os2 = static_cast<TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2))) {
    if (os2->usWinAscent + os2->usWinDescent > 0) {
      winAscent = os2->usWinAscent;
      winDescent = os2->usWinDescent;
    }
  }
  // The sum is a divisor below, so it must be positive.
  if (winAscent + winDescent <= 0) winAscent = upem, winDescent = 0;
  // A height of 0 means -12, and larger ones are held to 2000 either way. For 1000 units per em,
  // ascent 900, descent 300 and height 22, ppem is 22600 / 1200 = 18, the ascent 16 and the
  // descent 5.
  long h = lf.lfHeight;
  if (h == 0) h = -12;
  if (h < -2000) h = -2000;
  if (h > 2000) h = 2000;
  // Negative asks for the em height, positive for ascent + descent.
  font->ppem = h < 0 ? int(-h) : int((int64_t(h) * upem + (winAscent + winDescent) / 2) / (winAscent + winDescent));
  if (font->ppem < 1) font->ppem = 1;
  font->ascent = int((int64_t(winAscent) * font->ppem + upem / 2) / upem);
  font->descent = int((int64_t(winDescent) * font->ppem + upem / 2) / upem);
  // A positive height must be met exactly, and the descent absorbs the rounding: 16 + 5 misses 22
  // by one, so the descent becomes 6.
  if (h > 0 && font->ascent + font->descent != h) font->descent = int(h) - font->ascent;
  return true;
}

Font* StockFont() {
  static Font* f = [] {
    Font* x = new Font();
    x->stock = true;
    x->logfont.lfHeight = -12;
    x->logfont.lfWeight = FW_NORMAL;
    const char16_t* name = u"Tahoma";
    for (int i = 0; name[i]; i++) x->logfont.lfFaceName[i] = name[i];
    // The result is not checked: the font is registered even without a face, and FontOf turns that
    // into a refusal.
    ResolveFont(x);
    Register(x);
    return x;
  }();
  return f;
}

}  // namespace gdi

using namespace gdi;

HFONT CreateFontIndirectW(const LOGFONTW* lf) {
  if (!lf) return nullptr;
  std::lock_guard<std::recursive_mutex> held(Lock());
  Font* f = new Font();
  f->logfont = *lf;
  // Registered only after a face is found, so a failed font was never visible as a handle and can
  // simply be deleted.
  if (!ResolveFont(f)) {
    delete f;
    return nullptr;
  }
  return Register(f);
}

BOOL GetTextExtentExPointW(HDC hdc, LPCWSTR text, int count, int maxExtent, int* fit, int* dx, SIZE* size) {
  std::lock_guard<std::recursive_mutex> held(Lock());
  DC* dc = FindAs<DC>(hdc, Type::DC);
  if (!dc || count < 0 || (count > 0 && !text)) return FALSE;
  Font* f = FontOf(dc);
  if (!f) return FALSE;
  // Extents are per UTF-16 unit, as the callers count them; a surrogate pair's width
  // goes to its second unit.
  int w = 0, fitted = 0;
  // With three letters of width 5 and maxExtent 12, dx becomes 5, 10, 15 and fit becomes 2.
  for (int i = 0; i < count; i++) {
    uint32_t c = text[i];
    if (c >= 0xD800 && c < 0xDC00 && i + 1 < count && text[i + 1] >= 0xDC00 && text[i + 1] < 0xE000) {
      // The first half of a pair reports the width reached before the character.
      if (dx) dx[i] = w;
      if (fit && w <= maxExtent) fitted = i + 1;
      c = 0x10000 + ((c - 0xD800) << 10) + (text[i + 1] - 0xDC00);
      i++;
    } else if (c >= 0xD800 && c < 0xE000) {
      c = 0xFFFD;
    }
    w += GetGlyph(f, c).advance;
    if (dx) dx[i] = w;
    if (fit && w <= maxExtent) fitted = i + 1;
  }
  if (fit) *fit = fitted;
  if (size) {
    // This is the width of the whole text, not just of the part that fits.
    size->cx = w;
    size->cy = f->ascent + f->descent;
  }
  return TRUE;
}

int DrawTextW(HDC hdc, LPCWSTR text, int count, RECT* rect, UINT format) {
  std::lock_guard<std::recursive_mutex> held(Lock());
  DC* dc = FindAs<DC>(hdc, Type::DC);
  if (!dc || !rect || !text) return 0;
  Font* f = FontOf(dc);
  if (!f) return 0;
  // A negative count means the text is zero-terminated.
  size_t n = count < 0 ? wcslen(text) : size_t(count);
  std::vector<uint32_t> all = CodePoints(text, n);
  if (!(format & DT_NOPREFIX)) {
    std::vector<uint32_t> t;
    for (size_t i = 0; i < all.size(); i++) {
      // "&x" shows x (underlined on the device), "&&" one "&"; a final "&" goes.
      if (all[i] == '&') {
        if (++i < all.size()) t.push_back(all[i]);
        continue;
      }
      t.push_back(all[i]);
    }
    all.swap(t);
  }
  const int boxW = rect->right - rect->left;
  const int lineH = f->ascent + f->descent;
  std::vector<std::vector<uint32_t>> lines;
  // Line breaks are removed, not turned into spaces, so the words on either side join up.
  if (format & DT_SINGLELINE) {
    std::vector<uint32_t> t;
    for (uint32_t c : all)
      if (!IsBreak(c)) t.push_back(c);
    lines.push_back(std::move(t));
  } else {
    size_t start = 0;
    // Runs one past the end so that the last paragraph is emitted without a closing break. Empty
    // text therefore still gives one empty line.
    for (size_t i = 0; i <= all.size(); i++) {
      if (i < all.size() && !IsBreak(all[i])) continue;
      std::vector<uint32_t> para(all.begin() + ptrdiff_t(start), all.begin() + ptrdiff_t(i));
      if (!(format & DT_WORDBREAK)) {
        lines.push_back(std::move(para));
      } else {
        // Greedy wrap at spaces; spaces where a line breaks are dropped.
        size_t p = 0;
        // The body runs at least once, so an empty paragraph keeps its line.
        do {
          size_t lineEnd = p, lastSpace = SIZE_MAX;
          int w = 0;
          while (lineEnd < para.size()) {
            int a = GetGlyph(f, para[lineEnd]).advance;
            if (para[lineEnd] == ' ') lastSpace = lineEnd;
            // A space never forces a break, and lineEnd > p lets each line take at least one
            // character. Without that, a box narrower than a glyph would loop forever.
            if (w + a > boxW && para[lineEnd] != ' ' && lineEnd > p) break;
            w += a;
            lineEnd++;
          }
          size_t next = lineEnd;
          // Goes back to the last space: "aaa bbb" with advances of 10 in a box of 50 stops at
          // index 5, returns to the space at 3 and continues from 4. A word with no space before
          // it is cut where the box ends.
          if (lineEnd < para.size() && lastSpace != SIZE_MAX && lastSpace > p) {
            lineEnd = lastSpace;
            next = lastSpace + 1;
          }
          size_t e = lineEnd;
          while (e > p && para[e - 1] == ' ') e--;
          lines.emplace_back(para.begin() + ptrdiff_t(p), para.begin() + ptrdiff_t(e));
          while (next < para.size() && para[next] == ' ') next++;
          p = next;
        } while (p < para.size());
      }
      // A CR LF pair is one break, not two.
      if (i < all.size() && all[i] == '\r' && i + 1 < all.size() && all[i + 1] == '\n') i++;
      start = i + 1;
    }
  }
  if (format & (DT_WORD_ELLIPSIS | DT_END_ELLIPSIS)) {
    // Characters are dropped from the end until the rest and three dots fit. In a box narrower
    // than the dots, only the dots remain.
    const int dots = GetGlyph(f, '.').advance * 3;
    for (auto& l : lines) {
      if (Width(f, l, 0, l.size()) <= boxW) continue;
      while (!l.empty() && Width(f, l, 0, l.size()) + dots > boxW) l.pop_back();
      l.insert(l.end(), {'.', '.', '.'});
    }
  }
  int widest = 0;
  for (auto& l : lines) {
    int w = Width(f, l, 0, l.size());
    if (w > widest) widest = w;
  }
  int total = int(lines.size()) * lineH;
  int top = rect->top;
  if (format & DT_SINGLELINE) {
    if (format & DT_VCENTER) top = rect->top + (rect->bottom - rect->top - lineH) / 2;
    if (format & DT_BOTTOM) top = rect->bottom - lineH;
  }
  // For a single line placed by DT_VCENTER or DT_BOTTOM the result runs from the rectangle's top
  // to the text's bottom: a line of 16 centred in 40 starts at 12 and gives 28.
  int result = (format & DT_SINGLELINE) && (format & (DT_VCENTER | DT_BOTTOM)) ? top - rect->top + total : total;
  // Only measures: the rectangle is resized to the lines as wrapped and shortened above, and
  // nothing is drawn.
  if (format & DT_CALCRECT) {
    rect->right = rect->left + widest;
    rect->bottom = rect->top + total;
    return result;
  }
  const RECT* clip = (format & DT_NOCLIP) ? nullptr : rect;
  int y = top;
  for (auto& l : lines) {
    int w = Width(f, l, 0, l.size());
    int x = rect->left;
    // DT_CENTER wins when both flags are set. A line wider than the box starts left of it: width
    // 80 in a box of 50 begins at -15, and the clip trims both ends unless DT_NOCLIP is given.
    if (format & DT_CENTER)
      x = rect->left + (boxW - w) / 2;
    else if (format & DT_RIGHT)
      x = rect->right - w;
    DrawRun(dc, f, l, x, y, clip);
    y += lineH;
  }
  return result;
}
