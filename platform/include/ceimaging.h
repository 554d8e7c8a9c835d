// The imaging library: a factory that decodes PNG, JPEG, GIF and BMP into images,
// decoders that walk the frames of an animated GIF, bitmaps that can be locked in a
// chosen pixel format, and streams over memory.
//
// On the device these are COM interfaces; here they are plain C++ classes with the same
// method names and results. Objects are reference counted (AddRef/Release) because the
// callers keep images and bitmaps across calls and release them when done. A new object
// handed out by a Create call carries one reference for the caller.
//
// Every object keeps its pixels as 32-bit ARGB internally, whatever format it reports;
// LockBits converts to the format asked for. Decoding is done with per-call state only,
// so two threads may decode at once through the same factory.
#pragma once

#include "cetypes.h"

// COM start-up. The imaging library needs no apartment; these exist because the callers
// make them, and report success.
#define COINIT_MULTITHREADED 0x0
#define COINIT_APARTMENTTHREADED 0x2
#define CLSCTX_INPROC_SERVER 0x1
HRESULT CoInitializeEx(LPVOID reserved, DWORD coInit);
void CoUninitialize();
// Creates the imaging factory for CLSID_ImagingFactory / IID_IImagingFactory and the PIM
// application object for CLSID_Application (cepim.h); any other class gives
// REGDB_E_CLASSNOTREG.
#define REGDB_E_CLASSNOTREG ((HRESULT)0x80040154)
#define E_NOINTERFACE ((HRESULT)0x80004002)
#define E_UNEXPECTED ((HRESULT)0x8000FFFF)
#define STG_E_INVALIDFUNCTION ((HRESULT)0x80030001)
HRESULT CoCreateInstance(REFCLSID clsid, void* outer, DWORD context, REFIID iid, void** out);

extern const CLSID CLSID_ImagingFactory;  // {327ABDA8-072B-11D3-9D7B-0000F81EF32E}
extern const IID IID_IImagingFactory;     // {327ABDA7-072B-11D3-9D7B-0000F81EF32E}
extern const IID IID_IUnknown;
extern const IID IID_IImage;
extern const IID IID_IBitmapImage;
extern const IID IID_IImageSink;
extern const IID IID_IImageDecoder;
extern const IID IID_IStream;

// Raw data formats reported by GetImageInfo.
extern const GUID ImageFormatMemoryBMP;
extern const GUID ImageFormatBMP;
extern const GUID ImageFormatJPEG;
extern const GUID ImageFormatPNG;
extern const GUID ImageFormatGIF;  // {B96B3CB0-0728-11D3-9D7B-0000F81EF32E}
// Frame dimension of an animated GIF.
extern const GUID FrameDimensionTime;  // {6AEDBD6D-3FB5-418A-83A6-7F45229DC872}

// Pixel formats: bits 8..15 the bits per pixel, flags above, an index in the low byte.
typedef DWORD PixelFormatID;
typedef DWORD PixelFormat;
#define PixelFormatIndexed 0x00010000u
#define PixelFormatGDI 0x00020000u
#define PixelFormatAlpha 0x00040000u
#define PixelFormatPAlpha 0x00080000u
#define PixelFormatExtended 0x00100000u
#define PixelFormatCanonical 0x00200000u
#define PixelFormatUndefined 0u
#define PixelFormatDontCare 0u
#define PixelFormat1bppIndexed 0x00030101u
#define PixelFormat4bppIndexed 0x00030402u
#define PixelFormat8bppIndexed 0x00030803u
#define PixelFormat16bppRGB555 0x00021005u
#define PixelFormat16bppRGB565 0x00021006u
#define PixelFormat16bppARGB1555 0x00061007u
#define PixelFormat24bppRGB 0x00021808u
#define PixelFormat32bppRGB 0x00022009u
#define PixelFormat32bppARGB 0x0026200Au
#define PixelFormat32bppPARGB 0x000E200Bu
#define GetPixelFormatSize(f) (((f) >> 8) & 0xFF)
#define IsAlphaPixelFormat(f) (((f) & PixelFormatAlpha) != 0)

// Image flags (ImageInfo.Flags).
#define ImageFlagsHasAlpha 0x0002u
#define ImageFlagsColorSpaceRGB 0x0010u

struct ImageInfo {
  GUID RawDataFormat;
  PixelFormatID PixelFormat;
  UINT Width;
  UINT Height;
  UINT TileWidth;
  UINT TileHeight;
  double Xdpi;
  double Ydpi;
  UINT Flags;
};

// LockBits flags.
#define ImageLockModeRead 0x0001u
#define ImageLockModeWrite 0x0002u
#define ImageLockModeUserInputBuf 0x0004u

struct BitmapData {
  UINT Width;
  UINT Height;
  LONG Stride;  // bytes from one row to the next; may be negative
  PixelFormatID PixelFormat;
  void* Scan0;
  UINT_PTR Reserved;
};

// Interpolation hints of CreateBitmapFromImage. The averaging hint (3) averages every
// source pixel that a destination pixel covers; the others sample (nearest or bilinear).
enum InterpolationHint {
  InterpolationHintDefault = 0,
  InterpolationHintNearestNeighbor = 1,
  InterpolationHintBilinear = 2,
  InterpolationHintAveraging = 3,
  InterpolationHintBicubic = 4,
};

// CreateImageDecoder flags.
enum DecoderInitFlag {
  DecoderInitFlagNone = 0,
  DecoderInitFlagNoBlock = 1,
  DecoderInitFlagBuiltIn1st = 2,
};

// Property items (GetPropertyItem). The frame-delay property of a GIF is an array of
// 32-bit delays in hundredths of a second, one per frame.
typedef ULONG PROPID;
#define PropertyTagFrameDelay 0x5100u
#define PropertyTagLoopCount 0x5101u
#define PropertyTagTypeLong 4
struct PropertyItem {
  PROPID id;
  ULONG length;  // bytes of value
  WORD type;
  void* value;   // points inside the caller's buffer, after this header
};

// Stream seek origins.
#define STREAM_SEEK_SET 0
#define STREAM_SEEK_CUR 1
#define STREAM_SEEK_END 2

struct IUnknown {
 public:
  virtual HRESULT QueryInterface(REFIID iid, void** out) = 0;
  virtual ULONG AddRef() = 0;
  virtual ULONG Release() = 0;

 protected:
  virtual ~IUnknown() = default;
};

// A byte stream. Seek moves the position (origin STREAM_SEEK_SET/CUR/END); a negative
// result position fails with STG_E_INVALIDFUNCTION. Read copies up to cb bytes and
// reports how many in *read (S_OK, also for a short read at the end).
struct IStream : public IUnknown {
 public:
  virtual HRESULT Read(void* buffer, ULONG cb, ULONG* read) = 0;
  virtual HRESULT Seek(LARGE_INTEGER move, DWORD origin, ULARGE_INTEGER* newPosition) = 0;
};

// A stream over a memory block from LocalAlloc/GlobalAlloc. With deleteOnRelease the
// block is freed when the stream goes; otherwise the caller frees it (GetHGlobalFromStream
// gives the handle back). A null block makes an empty stream that owns nothing.
HRESULT CreateStreamOnHGlobal(HGLOBAL block, BOOL deleteOnRelease, IStream** stream);
HRESULT GetHGlobalFromStream(IStream* stream, HGLOBAL* block);

struct IImage : public IUnknown {
 public:
  virtual HRESULT GetPhysicalDimension(SIZE* size) = 0;  // in 0.01 mm
  virtual HRESULT GetImageInfo(ImageInfo* info) = 0;
  virtual HRESULT SetImageFlags(UINT flags) = 0;
  // Draws the image (its part srcRect, in 0.01 mm as on the device, or all of it when
  // null) scaled into dstRect of the bitmap selected into hdc, compositing transparent
  // pixels over what the bitmap holds.
  virtual HRESULT Draw(HDC hdc, const RECT* dstRect, const RECT* srcRect) = 0;
  // A new image of exactly width x height (0 x 0: a size chosen by the image).
  virtual HRESULT GetThumbnail(UINT width, UINT height, IImage** thumbnail) = 0;
};

struct IBitmapImage : public IUnknown {
 public:
  virtual HRESULT GetSize(SIZE* size) = 0;
  virtual HRESULT GetPixelFormatID(PixelFormatID* format) = 0;
  // rect null = the whole bitmap. Formats: 16bppRGB565, 16bppRGB555, 24bppRGB,
  // 32bppRGB, 32bppARGB, 32bppPARGB. One lock at a time.
  virtual HRESULT LockBits(const RECT* rect, UINT flags, PixelFormatID format, BitmapData* data) = 0;
  virtual HRESULT UnlockBits(const BitmapData* data) = 0;
};

// Receives decoded pixels. A bitmap made by CreateNewBitmap is a sink: BeginSink tells it
// the frame's size; PushPixelData hands it rows of 32-bit ARGB.
struct IImageSink : public IUnknown {
 public:
  virtual HRESULT BeginSink(ImageInfo* info, RECT* subarea) = 0;
  virtual HRESULT EndSink(HRESULT status) = 0;
  virtual HRESULT PushPixelData(const RECT* rect, BitmapData* data, BOOL lastPass) = 0;
};

struct IPropertySetStorage;

struct IImageDecoder : public IUnknown {
 public:
  virtual HRESULT InitDecoder(IStream* stream, DecoderInitFlag flags) = 0;
  virtual HRESULT TerminateDecoder() = 0;
  // BeginDecode/Decode/EndDecode push the active frame, fully composited, into the sink.
  // Decode returns S_OK when the frame is complete (never E_PENDING here).
  virtual HRESULT BeginDecode(IImageSink* sink, IPropertySetStorage* properties) = 0;
  virtual HRESULT Decode() = 0;
  virtual HRESULT EndDecode(HRESULT status) = 0;
  virtual HRESULT GetFrameDimensionsCount(UINT* count) = 0;
  virtual HRESULT GetFrameDimensionsList(GUID* dimensions, UINT count) = 0;
  virtual HRESULT GetFrameCount(const GUID* dimension, UINT* count) = 0;
  virtual HRESULT SelectActiveFrame(const GUID* dimension, UINT frame) = 0;
  virtual HRESULT GetImageInfo(ImageInfo* info) = 0;
  virtual HRESULT GetThumbnail(UINT width, UINT height, IImage** thumbnail) = 0;
  virtual HRESULT GetPropertyCount(UINT* count) = 0;
  virtual HRESULT GetPropertyIdList(UINT count, PROPID* list) = 0;
  // Size in bytes of the property item, header included; E_FAIL when the image has none.
  virtual HRESULT GetPropertyItemSize(PROPID id, UINT* size) = 0;
  virtual HRESULT GetPropertyItem(PROPID id, UINT size, PropertyItem* item) = 0;
};

struct IImagingFactory : public IUnknown {
 public:
  virtual HRESULT CreateImageFromStream(IStream* stream, IImage** image) = 0;
  // path is a device path (mapped below the device's file system).
  virtual HRESULT CreateImageFromFile(LPCWSTR path, IImage** image) = 0;
  virtual HRESULT CreateImageFromBuffer(const void* buffer, UINT size, UINT flags, IImage** image) = 0;
  // A bitmap of w x h, zero-filled, that is also an IImage and an IImageSink.
  virtual HRESULT CreateNewBitmap(UINT width, UINT height, PixelFormatID format, IBitmapImage** bitmap) = 0;
  // The image rendered at exactly width x height.
  virtual HRESULT CreateBitmapFromImage(IImage* image, UINT width, UINT height, PixelFormatID format,
                                        InterpolationHint hint, IBitmapImage** bitmap) = 0;
  virtual HRESULT CreateImageDecoder(IStream* stream, DecoderInitFlag flags, IImageDecoder** decoder) = 0;
};

// Largest picture the decoders accept: each side at most IMAGING_MAX_SIDE and at most
// IMAGING_MAX_PIXELS pixels (64 MB as ARGB). Larger files are refused, not allocated.
#define IMAGING_MAX_SIDE 16384u
#define IMAGING_MAX_PIXELS (4096u * 4096u)
