// GIF through giflib's record reader (not DGifSlurp), so that every frame's size is
// checked against the limits before anything is allocated for it. Frames are kept as
// indices and composited on demand.
#include <algorithm>
#include <cstring>

#include <gif_lib.h>

#include "imaging/imaging_internal.h"

namespace imaging {
namespace {

struct Source {
  const uint8_t* data;
  size_t size;
  size_t pos;
};

int ReadFromMemory(GifFileType* gif, GifByteType* buf, int n) {
  Source* s = static_cast<Source*>(gif->UserData);
  size_t left = s->size - s->pos;
  size_t take = n < 0 ? 0 : size_t(n) < left ? size_t(n) : left;
  memcpy(buf, s->data + s->pos, take);
  s->pos += take;
  return int(take);
}

void FillPalette(const ColorMapObject* map, std::vector<uint32_t>* palette) {
  palette->assign(256, 0xFF000000u);
  if (!map || !map->Colors) return;
  int n = map->ColorCount < 256 ? map->ColorCount : 256;
  for (int i = 0; i < n; i++) {
    const GifColorType& c = map->Colors[i];
    (*palette)[i] = 0xFF000000u | uint32_t(c.Red) << 16 | uint32_t(c.Green) << 8 | c.Blue;
  }
}

// One row of a frame onto the canvas: palette colours, except where the index is the
// transparent one (a select, so the loop has no branch).
IMAGING_CLONES void PaintRow(const uint8_t* __restrict idx, uint64_t n, const uint32_t* __restrict palette,
                             int transparent, uint32_t* __restrict dst) {
  if (transparent < 0 || transparent > 255) {
    for (uint64_t x = 0; x < n; x++) dst[x] = palette[idx[x]];
    return;
  }
  for (uint64_t x = 0; x < n; x++) dst[x] = idx[x] == transparent ? dst[x] : palette[idx[x]];
}

// All the frames' index data together stays below this, whatever the file claims.
const uint64_t kMaxIndexBytes = 64ull << 20;
const size_t kMaxFrames = 4096;

}  // namespace

bool ReadGif(const uint8_t* data, size_t size, GifFile* out, std::string* error) {
  Source src{data, size, 0};
  int code = 0;
  GifFileType* gif = DGifOpen(&src, ReadFromMemory, &code);
  if (!gif) {
    *error = GifErrorString(code) ? GifErrorString(code) : "not a GIF file";
    return false;
  }
  bool ok = true;
  auto fail = [&](const char* why) {
    if (ok) *error = why;
    ok = false;
  };
  if (!SizeAllowed(uint32_t(gif->SWidth), uint32_t(gif->SHeight)) || gif->SWidth <= 0 || gif->SHeight <= 0) {
    fail("bad or too large GIF screen");
  }
  out->width = uint32_t(gif->SWidth);
  out->height = uint32_t(gif->SHeight);
  GraphicsControlBlock gcb{DISPOSAL_UNSPECIFIED, false, 0, NO_TRANSPARENT_COLOR};
  bool haveGcb = false;
  uint64_t indexBytes = 0;
  GifRecordType type;
  while (ok) {
    if (DGifGetRecordType(gif, &type) == GIF_ERROR) {
      // A file cut after at least one whole frame still shows what it has.
      if (out->frames.empty()) fail("corrupt GIF");
      break;
    }
    if (type == TERMINATE_RECORD_TYPE) break;
    if (type == EXTENSION_RECORD_TYPE) {
      int func = 0;
      GifByteType* ext = nullptr;
      if (DGifGetExtension(gif, &func, &ext) == GIF_ERROR) {
        fail("corrupt GIF extension");
        break;
      }
      if (func == GRAPHICS_EXT_FUNC_CODE && ext && ext[0] >= 4) {
        if (DGifExtensionToGCB(ext[0], ext + 1, &gcb) == GIF_OK) haveGcb = true;
      }
      while (ext) {
        if (DGifGetExtensionNext(gif, &ext) == GIF_ERROR) {
          fail("corrupt GIF extension");
          break;
        }
      }
      continue;
    }
    if (type != IMAGE_DESC_RECORD_TYPE) continue;
    if (DGifGetImageDesc(gif) == GIF_ERROR) {
      if (out->frames.empty()) fail("corrupt GIF frame");
      break;
    }
    const GifImageDesc& d = gif->Image;
    uint64_t w = uint32_t(d.Width), h = uint32_t(d.Height);
    if (d.Width <= 0 || d.Height <= 0 || !SizeAllowed(w, h) || indexBytes + w * h > kMaxIndexBytes ||
        out->frames.size() >= kMaxFrames) {
      fail("GIF frame too large");
      break;
    }
    indexBytes += w * h;
    GifFile::Frame f;
    f.left = uint32_t(d.Left);
    f.top = uint32_t(d.Top);
    f.width = uint32_t(w);
    f.height = uint32_t(h);
    f.indices.assign(w * h, 0);
    FillPalette(d.ColorMap ? d.ColorMap : gif->SColorMap, &f.palette);
    if (haveGcb) {
      f.transparent = gcb.TransparentColor;
      f.disposal = gcb.DisposalMode;
      f.delay = uint32_t(gcb.DelayTime);
      out->hasDelays = true;
    }
    bool frameOk = true;
    if (d.Interlace) {
      static const int start[4] = {0, 4, 2, 1}, step[4] = {8, 8, 4, 2};
      for (int pass = 0; pass < 4 && frameOk; pass++)
        for (uint64_t y = start[pass]; y < h && frameOk; y += step[pass])
          frameOk = DGifGetLine(gif, f.indices.data() + y * w, int(w)) == GIF_OK;
    } else {
      for (uint64_t y = 0; y < h && frameOk; y++)
        frameOk = DGifGetLine(gif, f.indices.data() + y * w, int(w)) == GIF_OK;
    }
    // The control block applies to the one image that follows it.
    haveGcb = false;
    gcb = GraphicsControlBlock{DISPOSAL_UNSPECIFIED, false, 0, NO_TRANSPARENT_COLOR};
    if (!frameOk) {
      // A truncated last frame keeps the rows it has (the rest stay index 0).
      out->frames.push_back(std::move(f));
      break;
    }
    out->frames.push_back(std::move(f));
  }
  int closeErr = 0;
  DGifCloseFile(gif, &closeErr);
  if (ok && out->frames.empty()) fail("GIF without frames");
  return ok;
}

void CompositeGifFrame(const GifFile& gif, int k, GifCanvas* state) {
  Pixels& c = state->canvas;
  if (k < state->next - 1 || c.argb.empty()) {
    c.width = gif.width;
    c.height = gif.height;
    c.argb.assign(size_t(gif.width) * gif.height, 0);
    state->next = 0;
  }
  if (k == state->next - 1) return;  // already showing k
  for (; state->next <= k; state->next++) {
    int i = state->next;
    // Dispose of the previous frame first.
    if (i > 0) {
      const GifFile::Frame& p = gif.frames[i - 1];
      if (p.disposal == DISPOSE_BACKGROUND) {
        for (uint32_t y = p.top; y < p.top + p.height && y < c.height; y++)
          for (uint32_t x = p.left; x < p.left + p.width && x < c.width; x++) c.argb[size_t(y) * c.width + x] = 0;
      } else if (p.disposal == DISPOSE_PREVIOUS && state->saved.size() == c.argb.size()) {
        c.argb = state->saved;
      }
    }
    const GifFile::Frame& f = gif.frames[i];
    if (f.disposal == DISPOSE_PREVIOUS) state->saved = c.argb;
    // The part of the frame on the canvas, row by row.
    const uint64_t w = f.left < c.width ? std::min<uint64_t>(f.width, c.width - f.left) : 0;
    for (uint32_t y = 0; y < f.height && w; y++) {
      uint64_t cy = uint64_t(f.top) + y;
      if (cy >= c.height) break;
      PaintRow(f.indices.data() + size_t(y) * f.width, w, f.palette.data(), f.transparent,
               c.argb.data() + size_t(cy) * c.width + f.left);
    }
  }
}

}  // namespace imaging
