// A phone-book contact's picture fitted into a surface (contact_picture.h). Caller's
// thread; no globals.
#include "contact_picture.h"

#include "image_load.h"
#include "utils.h"

void ContactPictureBox(const DisplayEngine& display, int orientation, int sizeKind, int size, int* w, int* h) {
  bool turned = orientation == 1 || orientation == 4;
  int sw = turned ? display.screenHeight : display.screenWidth;
  int sh = turned ? display.screenWidth : display.screenHeight;
  if (sizeKind == 2) {
    *w = *h = size;
  } else if (sizeKind == 3) {
    *w = sw / 2;
    *h = sh / 2;
  } else {
    *w = sw;
    *h = sh;
  }
}

// The picture of one matched contact into the box; the item stays the caller's.
static bool DecodeContactPicture(Surface& surface, DisplayEngine& display, IItem* item, int boxW, int boxH) {
  IStream* stream = nullptr;
  if (FAILED(item->OpenProperty(PIMPR_PICTURE, GENERIC_READ, &stream)) || !stream) return false;
  DWORD size = 0;
  bool ok = false;
  // A contact without a picture hands out an empty stream: the surface must stay as it was.
  if (GetStreamSize(stream, &size) >= 0 && size != 0) {
    // Decoded into a surface of its own: a picture that fails half-way leaves the
    // caller's surface as it was.
    Surface decoded;
    int w = boxW, h = boxH;
    if (LoadFromStream(decoded, display, stream, &w, &h) >= 0 && SurfaceHasPixels(decoded)) {
      ok = CopyRegion(surface, decoded, 0, 0, 0, 0, 0) != 0;
    }
  }
  stream->Release();
  return ok;
}

bool LoadContactPicture(Surface& surface, DisplayEngine& display, int sizeKind, const WCHAR* phoneNumber, int size) {
  if (!phoneNumber || !phoneNumber[0]) return false;
  int boxW = 0, boxH = 0;
  ContactPictureBox(display, GetDisplayOrientation(), sizeKind, size, &boxW, &boxH);
  if (boxW <= 0 || boxH <= 0) return false;
  // Every successful CoInitializeEx is paired with CoUninitialize, whether or not the
  // application object could be made, so a failing lookup cannot leave COM initialised.
  bool comReady = SUCCEEDED(CoInitializeEx(nullptr, COINIT_MULTITHREADED));
  IPOutlookApp* app = nullptr;
  bool ok = false;
  if (SUCCEEDED(PimCreateApplication(&app)) && app) {
    if (SUCCEEDED(app->Logon(0))) {
      IItem* item = nullptr;
      CEOID oid = 0;
      if (FindMatchingContact(app, phoneNumber, FMCF_FINDPHONE, &item, &oid) == S_OK && item) {
        ok = DecodeContactPicture(surface, display, item, boxW, boxH);
        item->Release();
      }
      app->Logoff();
    }
    app->Release();
  }
  if (comReady) CoUninitialize();
  return ok;
}
