// The values of the agent's exports. Runs on the exporting thread; no globals.
#include "export_values.h"

#include "utils.h"

int CutExportText(const WCHAR* text, WCHAR out[kExportTextChars], int keep) {
  // Clamped to 0..259 so the terminator always fits: 300 becomes 259 and -3 becomes 0.
  keep = keep < 0 ? 0 : keep > kExportTextChars - 1 ? kExportTextChars - 1 : keep;
  int n = 0;
  if (text)
    while (n < keep && text[n]) n++;
  // A high surrogate whose low half was cut off goes too.
  if (n == keep && n > 0 && text[n] && text[n - 1] >= 0xD800 && text[n - 1] <= 0xDBFF) n--;
  for (int i = 0; i < n; i++) out[i] = text[i];
  out[n] = 0;
  return n;
}

LONG WriteExportText(HKEY key, const WCHAR* name, const WCHAR* text, int keep) {
  WCHAR cut[kExportTextChars];
  int n = CutExportText(text, cut, keep);
  // The size is in bytes and includes the NUL: "abc" is written as 8 bytes.
  return RegSetValueExW(key, name, 0, REG_SZ, (const BYTE*)cut, (DWORD)((n + 1) * sizeof(WCHAR)));
}

LONG WriteExportTime(HKEY key, const WCHAR* name, DATE date) {
  FILETIME ft = {0, 0};
  // Set again after a failure, so nothing the failed conversion may have left in ft is written.
  if (!VariantTimeToFileTime(date, &ft)) ft = FILETIME{0, 0};
  return RegSetValueExW(key, name, 0, REG_BINARY, (const BYTE*)&ft, sizeof ft);
}

// The caller owns the returned key and must close it. An existing subkey is opened with its values
// kept.
HKEY CreateExportSubkey(const WCHAR* exportKey, int index) {
  WCHAR path[MAX_PATH];
  swprintf(path, MAX_PATH, u"%s\\%d", exportKey, index);
  HKEY key = nullptr;
  if (RegCreateKeyExW(HKEY_CURRENT_USER, path, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr) != ERROR_SUCCESS)
    return nullptr;
  return key;
}
