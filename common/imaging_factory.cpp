// The process's imaging factory, made on first use and kept until the process ends.

#include "ce.h"
#include "display_engine.h"

namespace {

struct ImagingFactoryHolder {
  IImagingFactory* factory = nullptr;
  ImagingFactoryHolder() {
    if (FAILED(CoInitializeEx(nullptr, COINIT_MULTITHREADED))) return;  // null for good
    void* made = nullptr;
    if (SUCCEEDED(CoCreateInstance(CLSID_ImagingFactory, nullptr, CLSCTX_INPROC_SERVER, IID_IImagingFactory,
                                   &made)))
      factory = static_cast<IImagingFactory*>(made);
  }
};

}  // namespace

IImagingFactory* GetImagingFactory() {
  static ImagingFactoryHolder holder;  // made once, on the first caller's thread
  return holder.factory;
}
