// The frame decoder: walks the frames of an animated GIF (or the one frame of any other
// picture) and pushes each, fully composited, into a sink.
#include <cstring>

#include "imaging/imaging_objects.h"

namespace imaging {
namespace {

// Decodes a picture from a stream into a caller's sink. InitDecoder either fills gif_ and sets
// isGif_, or sets single_ for other pictures, and the later calls branch on which one is there. A
// decode runs BeginDecode, then Decode for the frame chosen through SelectActiveFrame, then
// EndDecode, with sink_ held from the first to the last. Decode does not advance the frame itself.
// The object is reference counted, and NewDecoder hands it out already initialised.
class Decoder final : public IImageDecoder {
 public:
  HRESULT QueryInterface(REFIID iid, void** out) override {
    if (!out) return E_POINTER;
    *out = nullptr;
    if (!(iid == IID_IUnknown || iid == IID_IImageDecoder)) return E_NOINTERFACE;
    *out = static_cast<IImageDecoder*>(this);
    AddRef();
    return S_OK;
  }
  ULONG AddRef() override { return ++refs_; }
  ULONG Release() override {
    ULONG n = --refs_;
    if (!n) delete this;
    // The local copy is returned because refs_ is gone once the object has deleted itself.
    return n;
  }

  HRESULT InitDecoder(IStream* stream, DecoderInitFlag) override {
    if (!stream) return E_POINTER;
    Bytes bytes;
    if (!ReadWholeStream(stream, &bytes)) return E_FAIL;
    std::string error;
    if (Sniff(bytes.data(), bytes.size()) == Kind::Gif) {
      if (!ReadGif(bytes.data(), bytes.size(), &gif_, &error)) {
        LogRefusal("GIF", error);
        return E_FAIL;
      }
      isGif_ = true;
      return S_OK;
    }
    IImage* image = nullptr;
    HRESULT hr = ImageFromBytes(std::make_shared<const Bytes>(std::move(bytes)), &image);
    if (FAILED(hr)) return hr;
    // The reference that came with image is now held by single_ and given back in
    // TerminateDecoder.
    single_ = AsObject(image);
    return S_OK;
  }

  // canvas_ is reset together with gif_, since it remembers how many frames of that GIF are
  // already painted. The destructor runs this too, so it has to cope with an object that loaded
  // nothing.
  HRESULT TerminateDecoder() override {
    if (single_) single_->Release();
    single_ = nullptr;
    gif_ = GifFile();
    canvas_ = GifCanvas();
    isGif_ = false;
    return S_OK;
  }

  HRESULT BeginDecode(IImageSink* sink, IPropertySetStorage*) override {
    if (!sink) return E_POINTER;
    if (sink_) return E_FAIL;
    ImageInfo info;
    GetImageInfo(&info);
    HRESULT hr = sink->BeginSink(&info, nullptr);
    if (FAILED(hr)) return hr;
    // Kept only once BeginSink has agreed, so a refusal leaves no sink behind and BeginDecode can
    // be tried again.
    sink->AddRef();
    sink_ = sink;
    return S_OK;
  }

  HRESULT Decode() override {
    if (!sink_) return E_FAIL;
    Pixels frame;
    const Pixels* p = &frame;
    if (isGif_) {
      // canvas_ carries over between calls: after frame 3, asking for 5 paints just 4 and 5,
      // asking for 3 again paints nothing, and asking for 2 starts over from frame 0.
      CompositeGifFrame(gif_, int(active_), &canvas_);
      p = &canvas_.canvas;
    } else if (!single_ || !single_->Render(single_->Width(), single_->Height(), InterpolationHintDefault, &frame)) {
      return E_FAIL;
    }
    RECT r{0, 0, LONG(p->width), LONG(p->height)};
    // The sink gets a pointer to the decoder's own pixels, not a copy. For a single picture they
    // vanish when Decode returns, and for a GIF a later Decode may paint over them.
    BitmapData data{p->width, p->height, LONG(p->width * 4), PixelFormat32bppARGB,
                    const_cast<uint32_t*>(p->argb.data()), 0};
    return sink_->PushPixelData(&r, &data, TRUE);
  }

  HRESULT EndDecode(HRESULT status) override {
    if (!sink_) return E_FAIL;
    HRESULT hr = sink_->EndSink(status);
    // Dropped whatever EndSink answered, so a new BeginDecode is possible even after a failure.
    sink_->Release();
    sink_ = nullptr;
    return hr;
  }

  HRESULT GetFrameDimensionsCount(UINT* count) override {
    if (!count) return E_POINTER;
    *count = 1;
    return S_OK;
  }
  HRESULT GetFrameDimensionsList(GUID* dimensions, UINT count) override {
    if (!dimensions || count < 1) return E_INVALIDARG;
    dimensions[0] = FrameDimensionTime;
    return S_OK;
  }
  HRESULT GetFrameCount(const GUID* dimension, UINT* count) override {
    if (!dimension || !count) return E_POINTER;
    if (!(*dimension == FrameDimensionTime)) return E_INVALIDARG;
    *count = isGif_ ? UINT(gif_.frames.size()) : 1;
    return S_OK;
  }
  HRESULT SelectActiveFrame(const GUID* dimension, UINT frame) override {
    if (!dimension) return E_POINTER;
    UINT n = 0;
    HRESULT hr = GetFrameCount(dimension, &n);
    if (FAILED(hr)) return hr;
    if (frame >= n) return E_INVALIDARG;
    active_ = frame;
    return S_OK;
  }
  HRESULT GetImageInfo(ImageInfo* info) override {
    if (!info) return E_POINTER;
    if (single_) return single_->GetImageInfo(info);
    memset(info, 0, sizeof *info);
    if (!isGif_) return E_FAIL;
    info->RawDataFormat = ImageFormatGIF;
    info->PixelFormat = PixelFormat8bppIndexed;
    info->Width = gif_.width;
    info->Height = gif_.height;
    info->TileWidth = gif_.width;
    info->TileHeight = 1;
    info->Xdpi = info->Ydpi = 96.0;
    info->Flags = ImageFlagsColorSpaceRGB;
    return S_OK;
  }
  HRESULT GetThumbnail(UINT, UINT, IImage**) override { return E_NOTIMPL; }

  HRESULT GetPropertyCount(UINT* count) override {
    if (!count) return E_POINTER;
    *count = HasDelays() ? 1 : 0;
    return S_OK;
  }
  HRESULT GetPropertyIdList(UINT count, PROPID* list) override {
    if (!list) return E_POINTER;
    if (count != (HasDelays() ? 1u : 0u)) return E_INVALIDARG;
    if (count) list[0] = PropertyTagFrameDelay;
    return S_OK;
  }
  HRESULT GetPropertyItemSize(PROPID id, UINT* size) override {
    if (!size) return E_POINTER;
    *size = 0;
    if (id != PropertyTagFrameDelay || !HasDelays()) return E_FAIL;
    *size = UINT(sizeof(PropertyItem) + gif_.frames.size() * 4);
    return S_OK;
  }
  HRESULT GetPropertyItem(PROPID id, UINT size, PropertyItem* item) override {
    if (!item) return E_POINTER;
    UINT need = 0;
    if (FAILED(GetPropertyItemSize(id, &need))) return E_FAIL;
    if (size < need) return E_INVALIDARG;
    // The delays sit right behind the struct in the caller's block and item->value points at them,
    // so the item is valid only while that block stays in place.
    uint8_t* values = reinterpret_cast<uint8_t*>(item) + sizeof(PropertyItem);
    item->id = id;
    item->length = ULONG(gif_.frames.size() * 4);
    item->type = PropertyTagTypeLong;
    item->value = values;
    for (size_t i = 0; i < gif_.frames.size(); i++) {
      uint32_t d = gif_.frames[i].delay;
      memcpy(values + i * 4, &d, 4);
    }
    return S_OK;
  }

 private:
  ~Decoder() override {
    // A sink is still set here when EndDecode was not called; it is released without EndSink.
    if (sink_) sink_->Release();
    TerminateDecoder();
  }
  bool HasDelays() const { return isGif_ && gif_.hasDelays; }

  std::atomic<ULONG> refs_{1};
  bool isGif_ = false;
  GifFile gif_;
  GifCanvas canvas_;
  ImageObject* single_ = nullptr;
  UINT active_ = 0;
  IImageSink* sink_ = nullptr;
};

}  // namespace

HRESULT NewDecoder(IStream* stream, DecoderInitFlag flags, IImageDecoder** decoder) {
  if (!decoder) return E_POINTER;
  *decoder = nullptr;
  Decoder* d = new Decoder();
  HRESULT hr = d->InitDecoder(stream, flags);
  if (FAILED(hr)) {
    // Drops the initial reference, which deletes the decoder and whatever it had loaded.
    d->Release();
    return hr;
  }
  *decoder = d;
  return S_OK;
}

}  // namespace imaging
