// The state-store helpers (RegistryGetDWORD and family) and change notifications.
#include <cstring>

#include "ceregistry.h"
#include "registry/reg_client.h"
#include "registry/reg_wire.h"

namespace {

// Each call takes a key and value name, or a notification id, sends the daemon one request and
// answers with an HRESULT. The value helpers resolve the key and sub-key into one path, so no
// handle is opened for the sub-key and none has to be closed. They get Win32 codes back, which Hr
// converts. The notification calls get an HRESULT from the daemon in the same variable that
// carries a transport error, so they sort the two apart before returning.
HRESULT Hr(LONG err) { return err ? HRESULT_FROM_WIN32(err) : S_OK; }

}  // namespace

HRESULT RegistryGetDWORD(HKEY hKey, LPCWSTR pszSubKey, LPCWSTR pszValueName, DWORD* pdwData) {
  if (!pdwData) return E_INVALIDARG;
  regc::KeyRef key;
  if (LONG err = regc::ResolveKey(hKey, pszSubKey, key)) return Hr(err);
  uint32_t type = 0;
  std::vector<uint8_t> data;
  LONG err = regc::Query(key, pszValueName, type, data);
  if (err) return Hr(err);
  // Only a DWORD is one: a text, a binary or a DWORD of another size in the state store is
  // garbage (a stuck "Active Call Count" string must not read as a call).
  if (type != REG_DWORD || data.size() != sizeof(DWORD)) return E_INVALIDARG;
  // This is the first write to pdwData, so a default the caller put there survives every failure
  // above.
  std::memcpy(pdwData, data.data(), sizeof(DWORD));
  return S_OK;
}

HRESULT RegistryGetString(HKEY hKey, LPCWSTR pszSubKey, LPCWSTR pszValueName, LPWSTR pszData, UINT cchData) {
  if (!pszData || cchData == 0) return E_INVALIDARG;
  regc::KeyRef key;
  if (LONG err = regc::ResolveKey(hKey, pszSubKey, key)) return Hr(err);
  uint32_t type = 0;
  std::vector<uint8_t> data;
  LONG err = regc::Query(key, pszValueName, type, data);
  if (err) return Hr(err);
  // A REG_MULTI_SZ is accepted too, but the scan below stops at the first NUL, so just its first
  // string is returned.
  if (type != REG_SZ && type != REG_EXPAND_SZ && type != REG_MULTI_SZ) return E_INVALIDARG;
  // The stored text may or may not carry its NUL; it ends at the first one either way.
  size_t units = data.size() / 2;
  size_t len = 0;
  // For the bytes of "Hi" plus a NUL, 6 in all, units is 3 and len stops at 2. Without the NUL,
  // units is 2 and len is again 2. An odd last byte is left out by the division, and with no data
  // p is not read.
  const uint8_t* p = data.data();
  while (len < units && (p[2 * len] | p[2 * len + 1])) len++;
  // The NUL needs room as well: "Hi" needs cchData of 3, and with 2 the caller's buffer is left as
  // it was.
  if (len + 1 > cchData) return Hr(ERROR_MORE_DATA);
  if (len) std::memcpy(pszData, p, len * sizeof(WCHAR));
  pszData[len] = 0;
  return S_OK;
}

HRESULT RegistrySetDWORD(HKEY hKey, LPCWSTR pszSubKey, LPCWSTR pszValueName, DWORD dwData) {
  regc::KeyRef key;
  if (LONG err = regc::ResolveKey(hKey, pszSubKey, key)) return Hr(err);
  // The last argument asks the daemon to create a missing key; RegSetValueExW passes false there.
  return Hr(regc::Set(key, pszValueName, REG_DWORD, &dwData, sizeof dwData, true));
}

HRESULT RegistrySetString(HKEY hKey, LPCWSTR pszSubKey, LPCWSTR pszValueName, LPCWSTR pszData) {
  if (!pszData) return E_INVALIDARG;
  regc::KeyRef key;
  if (LONG err = regc::ResolveKey(hKey, pszSubKey, key)) return Hr(err);
  size_t n = 0;
  while (pszData[n]) n++;
  // The NUL is stored with the text, so an empty string is 2 bytes, not 0. Set refuses more than
  // 1,048,576 bytes, which leaves room for 524,287 characters and the NUL.
  return Hr(regc::Set(key, pszValueName, REG_SZ, pszData, (n + 1) * sizeof(WCHAR), true));
}

HRESULT RegistryNotifyWindow(HKEY hKey, LPCWSTR pszSubKey, LPCWSTR pszValueName, HWND hWnd, UINT msg,
                             DWORD dwUserData, NOTIFICATIONCONDITION* pCondition, HREGNOTIFY* phNotify) {
  if (!phNotify || !hWnd) return E_INVALIDARG;
  regc::KeyRef key;
  if (LONG err = regc::ResolveKey(hKey, pszSubKey, key)) return Hr(err);
  wire::Writer w;
  regc::WriteKey(w, key);
  w.text(pszValueName).u64((uint64_t)(uintptr_t)hWnd).u32(msg).u32(dwUserData);
  // The three condition fields follow even without a condition, as zeros, so the request has one
  // fixed layout and this byte says whether they count.
  w.u8(pCondition ? 1 : 0);
  w.u32(pCondition ? (uint32_t)pCondition->ctComparisonType : 0);
  w.u32(pCondition ? pCondition->dwMask : 0);
  w.u32(pCondition ? pCondition->TargetValue.dw : 0);
  std::vector<uint8_t> buf;
  wire::Reader r;
  LONG hr = regc::Call(wire::OpRegNotify, w, r, buf);
  // These two come from regc::Call as positive Win32 codes. FAILED looks at the sign, so without
  // this test a lost daemon would pass for success and an id would be read from a reply that has
  // none.
  if (hr == ERROR_DEVICE_NOT_CONNECTED || hr == ERROR_INVALID_DATA) return Hr(hr);
  if (FAILED(hr)) return hr;
  uint32_t id = r.u32();
  *phNotify = (HREGNOTIFY)(uintptr_t)id;
  return S_OK;
}

HRESULT RegistryBatchNotification(HREGNOTIFY hNotify, DWORD dwMillisecondsIdle, DWORD dwMillisecondsMax) {
  wire::Writer w;
  w.u32((uint32_t)(uintptr_t)hNotify).u32(dwMillisecondsIdle).u32(dwMillisecondsMax);
  std::vector<uint8_t> buf;
  wire::Reader r;
  LONG hr = regc::Call(wire::OpRegBatch, w, r, buf);
  // A positive transport code returned as it is would look like success to the caller, so it is
  // converted first.
  if (hr == ERROR_DEVICE_NOT_CONNECTED || hr == ERROR_INVALID_DATA) return Hr(hr);
  return hr;
}

HRESULT RegistryCloseNotification(HREGNOTIFY hNotify) {
  wire::Writer w;
  w.u32((uint32_t)(uintptr_t)hNotify);
  std::vector<uint8_t> buf;
  wire::Reader r;
  LONG hr = regc::Call(wire::OpRegCloseNotify, w, r, buf);
  if (hr == ERROR_DEVICE_NOT_CONNECTED || hr == ERROR_INVALID_DATA) return Hr(hr);
  return hr;
}
