// The imaging factory (one per process, never freed) and the COM entry points that make it
// and the PIM application object.
#include <fstream>

#include "file/cepath.h"
#include "imaging/imaging_objects.h"
#include "pim/pim_objects.h"

// {327ABDA8-072B-11D3-9D7B-0000F81EF32E} and its interface {327ABDA7-...}.
const CLSID CLSID_ImagingFactory = {0x327ABDA8, 0x072B, 0x11D3, {0x9D, 0x7B, 0x00, 0x00, 0xF8, 0x1E, 0xF3, 0x2E}};
const IID IID_IImagingFactory = {0x327ABDA7, 0x072B, 0x11D3, {0x9D, 0x7B, 0x00, 0x00, 0xF8, 0x1E, 0xF3, 0x2E}};
const IID IID_IUnknown = {0x00000000, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};
const IID IID_IStream = {0x0000000C, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};
const IID IID_IImage = {0x327ABDA9, 0x072B, 0x11D3, {0x9D, 0x7B, 0x00, 0x00, 0xF8, 0x1E, 0xF3, 0x2E}};
const IID IID_IImageDecoder = {0x327ABDAD, 0x072B, 0x11D3, {0x9D, 0x7B, 0x00, 0x00, 0xF8, 0x1E, 0xF3, 0x2E}};
const IID IID_IImageSink = {0x327ABDAE, 0x072B, 0x11D3, {0x9D, 0x7B, 0x00, 0x00, 0xF8, 0x1E, 0xF3, 0x2E}};
const IID IID_IBitmapImage = {0x327ABDAF, 0x072B, 0x11D3, {0x9D, 0x7B, 0x00, 0x00, 0xF8, 0x1E, 0xF3, 0x2E}};

// CreateNewBitmap and CreateBitmapFromImage tag what they build with ImageFormatMemoryBMP, so
// GetImageInfo tells such a bitmap from a picture decoded out of a file.
const GUID ImageFormatMemoryBMP = {0xB96B3CAA, 0x0728, 0x11D3, {0x9D, 0x7B, 0x00, 0x00, 0xF8, 0x1E, 0xF3, 0x2E}};
const GUID ImageFormatBMP = {0xB96B3CAB, 0x0728, 0x11D3, {0x9D, 0x7B, 0x00, 0x00, 0xF8, 0x1E, 0xF3, 0x2E}};
const GUID ImageFormatJPEG = {0xB96B3CAE, 0x0728, 0x11D3, {0x9D, 0x7B, 0x00, 0x00, 0xF8, 0x1E, 0xF3, 0x2E}};
const GUID ImageFormatPNG = {0xB96B3CAF, 0x0728, 0x11D3, {0x9D, 0x7B, 0x00, 0x00, 0xF8, 0x1E, 0xF3, 0x2E}};
const GUID ImageFormatGIF = {0xB96B3CB0, 0x0728, 0x11D3, {0x9D, 0x7B, 0x00, 0x00, 0xF8, 0x1E, 0xF3, 0x2E}};
const GUID FrameDimensionTime = {0x6AEDBD6D, 0x3FB5, 0x418A, {0x83, 0xA6, 0x7F, 0x45, 0x22, 0x9D, 0xC8, 0x72}};

namespace imaging {
namespace {

// Opening at the end makes tellg() return the file's size, so the buffer is sized once before the
// seek back to the start.
bool ReadHostFile(const std::string& path, Bytes* out) {
  std::ifstream f(path, std::ios::binary | std::ios::ate);
  if (!f) return false;
  std::streamoff n = f.tellg();
  // tellg() gives -1 on failure. A file of exactly 268,435,456 bytes (256 MiB) still passes and
  // one byte more is refused, before any memory is taken.
  if (n < 0 || uint64_t(n) > (256ull << 20)) return false;
  out->resize(size_t(n));
  f.seekg(0);
  // An empty file counts as read, since data() may be null then; Sniff turns it down later as an
  // unknown format. A short read sets the stream's fail bit and gives false.
  return n == 0 || bool(f.read(reinterpret_cast<char*>(out->data()), n));
}

// Holds no state of its own, so its methods need no lock.
class Factory final : public IImagingFactory {
 public:
  HRESULT QueryInterface(REFIID iid, void** out) override {
    if (!out) return E_POINTER;
    *out = nullptr;
    // No AddRef follows a match because the count is fixed.
    if (!(iid == IID_IUnknown || iid == IID_IImagingFactory)) return E_NOINTERFACE;
    *out = static_cast<IImagingFactory*>(this);
    return S_OK;
  }
  // The factory lives as long as the process.
  ULONG AddRef() override { return 2; }
  ULONG Release() override { return 1; }

  HRESULT CreateImageFromStream(IStream* stream, IImage** image) override {
    if (!image) return E_POINTER;
    *image = nullptr;
    auto bytes = std::make_shared<Bytes>();
    if (!ReadWholeStream(stream, bytes.get())) return E_FAIL;
    // The image keeps at most these bytes, never the stream. The buffer is shared because a JPEG
    // image holds on to it until its pixels are wanted.
    return ImageFromBytes(std::move(bytes), image);
  }

  HRESULT CreateImageFromFile(LPCWSTR path, IImage** image) override {
    if (!image) return E_POINTER;
    *image = nullptr;
    if (!path || !*path) return E_INVALIDARG;
    std::string host;
    bool exists = false;
    DWORD err = cefs::CePathToHost(path, host, &exists);
    // Wraps a Win32 error code as an HRESULT: ERROR_FILE_NOT_FOUND, which is 2, becomes
    // 0x80070002.
    if (err != ERROR_SUCCESS) return HRESULT(0x80070000u | err);
    if (!exists) return HRESULT(0x80070000u | ERROR_FILE_NOT_FOUND);
    auto bytes = std::make_shared<Bytes>();
    if (!ReadHostFile(host, bytes.get())) return E_FAIL;
    return ImageFromBytes(std::move(bytes), image);
  }

  HRESULT CreateImageFromBuffer(const void* buffer, UINT size, UINT, IImage** image) override {
    if (!image) return E_POINTER;
    *image = nullptr;
    if (!buffer) return E_INVALIDARG;
    const uint8_t* b = static_cast<const uint8_t*>(buffer);
    // The bytes are copied because a JPEG is decoded after this call has returned, when the
    // caller's buffer may be gone. A size of 0 ends as E_FAIL from ImageFromBytes.
    return ImageFromBytes(std::make_shared<Bytes>(b, b + size), image);
  }

  HRESULT CreateNewBitmap(UINT width, UINT height, PixelFormatID format, IBitmapImage** bitmap) override {
    if (!bitmap) return E_POINTER;
    *bitmap = nullptr;
    if (!SizeAllowed(width, height)) return E_INVALIDARG;
    Pixels p;
    p.width = width;
    p.height = height;
    // Starts as transparent black. assign is needed here, since resize on an ArgbBlock leaves new
    // pixels unset. The block is ARGB whatever the format asked for, which is only recorded.
    p.argb.assign(size_t(width) * height, 0);
    *bitmap = new ImageObject(ImageFormatMemoryBMP, format, std::move(p), true);
    return S_OK;
  }

  HRESULT CreateBitmapFromImage(IImage* image, UINT width, UINT height, PixelFormatID format, InterpolationHint hint,
                                IBitmapImage** bitmap) override {
    if (!bitmap) return E_POINTER;
    *bitmap = nullptr;
    // Null for a null image and for an IImage that is not an ImageObject; both are refused.
    ImageObject* src = AsObject(image);
    if (!src) return E_INVALIDARG;
    // Each zero side is filled in separately, without keeping proportions: a 320 x 240 source
    // asked for at 160 x 0 gives 160 x 240.
    if (!width) width = src->Width();
    if (!height) height = src->Height();
    if (!SizeAllowed(width, height)) return E_INVALIDARG;
    Pixels p;
    // Render hands out a copy, so later writes to the bitmap leave the source as it was.
    if (!src->Render(width, height, hint, &p)) return E_FAIL;
    if (format == PixelFormatDontCare) format = src->PixelFormatOf();
    *bitmap = new ImageObject(ImageFormatMemoryBMP, format, std::move(p), true);
    return S_OK;
  }

  HRESULT CreateImageDecoder(IStream* stream, DecoderInitFlag flags, IImageDecoder** decoder) override {
    return NewDecoder(stream, flags, decoder);
  }
};

Factory* TheFactory() {
  // A local static is built once even when several threads arrive together.
  static Factory* factory = new Factory();
  return factory;
}

}  // namespace
}  // namespace imaging

// CoCreateInstance does not depend on this having been called, so there is nothing to set up or
// count.
HRESULT CoInitializeEx(LPVOID, DWORD) { return S_OK; }

void CoUninitialize() {}

HRESULT CoCreateInstance(REFCLSID clsid, void*, DWORD, REFIID iid, void** out) {
  if (!out) return E_POINTER;
  *out = nullptr;
  if (clsid == CLSID_Application) return PimCreateInstance(iid, out);
  if (!(clsid == CLSID_ImagingFactory)) return REGDB_E_CLASSNOTREG;
  // An interface the factory lacks comes back as E_NOINTERFACE with *out null.
  return imaging::TheFactory()->QueryInterface(iid, out);
}
