// The shell's notifications over phonesim (which keeps them and their keys), and the
// class-id text form both sides name them by. Any thread.
#include <cstdio>
#include <vector>

#include "ce.h"
#include "mapi/messages_wire.h"

namespace {

// Converts class ids between their binary form and the 38-character text in braces, and sends the
// daemon requests to remove or update a notification. Such a request names the notification by
// that text and a number, so both calls go through ClassText first, which also rejects a null
// class id.
int HexDigit(WCHAR c) {
  if (c >= u'0' && c <= u'9') return c - u'0';
  if (c >= u'a' && c <= u'f') return c - u'a' + 10;
  if (c >= u'A' && c <= u'F') return c - u'A' + 10;
  return -1;
}

// n hex digits at text[at]; false on anything else.
bool Hex(LPCWSTR text, int at, int n, uint64_t* out) {
  // Each digit shifts in four bits, so "1F" gives 1, then 31. The longest group here has 12
  // digits, 48 bits, and fits.
  uint64_t v = 0;
  for (int i = 0; i < n; i++) {
    int d = HexDigit(text[at + i]);
    if (d < 0) return false;
    v = v << 4 | (uint64_t)d;
  }
  *out = v;
  return true;
}

// The notification's class id as the daemon names it.
bool ClassText(const CLSID* clsid, WCHAR out[39]) { return clsid && StringFromGUID2(*clsid, out, 39) == 39; }

}  // namespace

HRESULT CLSIDFromString(LPCWSTR text, CLSID* clsid) {
  if (!text || !clsid) return E_INVALIDARG;
  // The length is tested first, so the fixed positions read here and below lie inside the text: 2
  // braces, 4 hyphens and 32 digits make 38.
  if (wcslen(text) != 38 || text[0] != u'{' || text[37] != u'}' || text[9] != u'-' || text[14] != u'-' ||
      text[19] != u'-' || text[24] != u'-')
    return CO_E_CLASSSTRING;
  // All groups are parsed into locals first, so a bad digit in the last one leaves the caller's
  // clsid untouched.
  uint64_t a, b, c, d, e;
  if (!Hex(text, 1, 8, &a) || !Hex(text, 10, 4, &b) || !Hex(text, 15, 4, &c) || !Hex(text, 20, 4, &d) ||
      !Hex(text, 25, 12, &e))
    return CO_E_CLASSSTRING;
  clsid->Data1 = (uint32_t)a;
  clsid->Data2 = (uint16_t)b;
  clsid->Data3 = (uint16_t)c;
  clsid->Data4[0] = (uint8_t)(d >> 8);
  clsid->Data4[1] = (uint8_t)d;
  // The highest byte goes first: i = 0 shifts by 40 and i = 5 by 0, so a group ending in 46 puts
  // 0x46 in Data4[7].
  for (int i = 0; i < 6; i++) clsid->Data4[2 + i] = (uint8_t)(e >> (40 - 8 * i));
  return S_OK;
}

int StringFromGUID2(REFGUID g, LPWSTR out, int cch) {
  if (!out || cch < 39) return 0;
  swprintf(out, cch, u"{%08X-%04X-%04X-%02X%02X-%02X%02X%02X%02X%02X%02X}", (unsigned)g.Data1, (unsigned)g.Data2,
           (unsigned)g.Data3, g.Data4[0], g.Data4[1], g.Data4[2], g.Data4[3], g.Data4[4], g.Data4[5], g.Data4[6],
           g.Data4[7]);
  // The count includes the NUL, and ClassText compares against this 39.
  return 39;
}

HRESULT SHNotificationRemove(const CLSID* clsid, DWORD id) {
  WCHAR text[39];
  if (!ClassText(clsid, text)) return E_INVALIDARG;
  wire::Writer w;
  w.text(text).u32(id);
  std::vector<uint8_t> reply;
  if (!wire::Call(wire::OpShellNotifyRemove, w, reply)) return E_FAIL;
  return wire::Reader(reply).u8() ? S_OK : E_FAIL;
}

HRESULT SHNotificationUpdate(DWORD updateMask, SHNOTIFICATIONDATA* data) {
  WCHAR text[39];
  if (!data || !ClassText(&data->clsid, text)) return E_INVALIDARG;
  wire::Writer w;
  w.text(text).u32(data->dwID).u32(updateMask).u32(data->grfFlags);
  std::vector<uint8_t> reply;
  if (!wire::Call(wire::OpShellNotifyUpdate, w, reply)) return E_FAIL;
  return wire::Reader(reply).u8() ? S_OK : E_FAIL;
}
