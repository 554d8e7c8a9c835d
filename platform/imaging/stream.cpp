// Streams over memory blocks of LocalAlloc/GlobalAlloc.
#include <atomic>
#include <cstring>

#include "cefile.h"
#include "imaging/imaging_objects.h"

namespace imaging {
namespace {

// Serves a global memory block as a read-only, seekable stream, and drains any stream into a byte
// buffer. The block stays locked from construction until the last Release, which unlocks it and
// frees it only if the stream owns it. Read and Seek share one position, with no lock around it;
// just the reference count is atomic.
class MemoryStream final : public IStream {
 public:
  MemoryStream(HGLOBAL block, bool owns) : block_(block), owns_(owns) {
    if (block_) {
      data_ = static_cast<uint8_t*>(GlobalLock(block_));
      // A failed lock leaves the size at 0, so Read never touches the null pointer.
      size_ = data_ ? GlobalSize(block_) : 0;
    }
  }
  HRESULT QueryInterface(REFIID iid, void** out) override {
    if (!out) return E_POINTER;
    *out = nullptr;
    if (!(iid == IID_IUnknown || iid == IID_IStream)) return E_NOINTERFACE;
    *out = static_cast<IStream*>(this);
    AddRef();
    return S_OK;
  }
  ULONG AddRef() override { return ++refs_; }
  ULONG Release() override {
    ULONG n = --refs_;
    if (!n) delete this;
    return n;
  }
  HRESULT Read(void* buffer, ULONG cb, ULONG* read) override {
    if (!buffer && cb) return E_POINTER;
    // Seek may park the position past the end; testing first keeps the unsigned subtraction from
    // wrapping. With size 10, position 8 leaves 2 bytes and position 12 leaves 0.
    size_t left = pos_ < size_ ? size_ - pos_ : 0;
    size_t n = cb < left ? cb : left;
    if (n) memcpy(buffer, data_ + pos_, n);
    pos_ += n;
    if (read) *read = ULONG(n);
    return S_OK;
  }
  HRESULT Seek(LARGE_INTEGER move, DWORD origin, ULARGE_INTEGER* newPosition) override {
    int64_t base;
    switch (origin) {
      case STREAM_SEEK_SET: base = 0; break;
      case STREAM_SEEK_CUR: base = int64_t(pos_); break;
      case STREAM_SEEK_END: base = int64_t(size_); break;
      default: return STG_E_INVALIDFUNCTION;
    }
    // The base is never negative, so adding a negative move cannot overflow; a positive one is
    // checked by subtraction instead.
    if ((move.QuadPart < 0 && base + move.QuadPart < 0) || (move.QuadPart > 0 && move.QuadPart > INT64_MAX - base))
      return STG_E_INVALIDFUNCTION;
    pos_ = size_t(base + move.QuadPart);
    if (newPosition) newPosition->QuadPart = pos_;
    return S_OK;
  }
  HGLOBAL Block() const { return block_; }

 private:
  ~MemoryStream() override {
    if (block_) {
      GlobalUnlock(block_);
      if (owns_) GlobalFree(block_);
    }
  }
  std::atomic<ULONG> refs_{1};
  HGLOBAL block_;
  bool owns_;
  uint8_t* data_ = nullptr;
  size_t size_ = 0;
  size_t pos_ = 0;
};

}  // namespace

bool ReadWholeStream(IStream* stream, Bytes* out) {
  LARGE_INTEGER zero{};
  ULARGE_INTEGER end{};
  if (!stream || FAILED(stream->Seek(zero, STREAM_SEEK_END, &end)) || FAILED(stream->Seek(zero, STREAM_SEEK_SET, nullptr)))
    return false;
  // No picture the library accepts comes near this; a bigger stream is refused unread.
  if (end.QuadPart > (256ull << 20)) return false;
  // The cap above also keeps the size within the ULONG that Read takes.
  out->resize(size_t(end.QuadPart));
  ULONG got = 0;
  if (out->empty()) return true;
  return SUCCEEDED(stream->Read(out->data(), ULONG(out->size()), &got)) && got == out->size();
}

}  // namespace imaging

HRESULT CreateStreamOnHGlobal(HGLOBAL block, BOOL deleteOnRelease, IStream** stream) {
  if (!stream) return E_INVALIDARG;
  *stream = new imaging::MemoryStream(block, deleteOnRelease != 0);
  return S_OK;
}

HRESULT GetHGlobalFromStream(IStream* stream, HGLOBAL* block) {
  if (!stream || !block) return E_INVALIDARG;
  // Streams of another class have no block to give. The handle stays the stream's: an owned block
  // dies with the last Release.
  auto* s = dynamic_cast<imaging::MemoryStream*>(stream);
  if (!s) return E_INVALIDARG;
  *block = s->Block();
  return S_OK;
}
