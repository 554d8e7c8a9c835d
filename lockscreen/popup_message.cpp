// The message popup: the newest unread message of a store as the agent exported it
// (HKCU Software\Kelo\Tovi\SMS, MMS or Message), its sender, date and text; and what its
// dismissal does: the agent marks it read, or the shell's notification of its store is
// taken away. The text is only ever drawn. The lock window's thread; sets the popup's
// globals.
#include <string>

#include "lock_globals.h"
#include "popup.h"
#include "popup_box.h"
#include "vigil_link.h"

static int S(int n) { return ScaleForDisplay(n); }

// The sender is read into 130 characters (the agent exports at most 254: the rest is cut).
constexpr size_t kSenderChars = 130;

// The shell's notification classes of the three stores, by MsgType.
static const WCHAR* const kMessageNotifyClass[3] = {
    u"{A877D65B-239C-47a7-9304-0D347F580408}",  // SMS
    u"{C3465585-39EF-4c9b-B2A3-5558BF27BFB0}",  // MMS
    u"{A877D65A-239C-47a7-9304-0D347F580408}",  // e-mail
};
static const WCHAR kNotificationsKey[] = u"System\\State\\Shell\\Notifications";

// MsgType as an index of the three stores (anything else is taken as SMS).
static int StoreIndex() { return MsgType <= MsgEmail ? (int)MsgType : (int)MsgSms; }

// "date time" of a UTC FILETIME in the local time: DateFormat and AppointmentTimeFormat
// (the time in lower case).
static std::u16string DeliveryLine(const FILETIME& utc) {
  FILETIME local;
  SYSTEMTIME st;
  if (!FileTimeToLocalFileTime(&utc, &local) || !FileTimeToSystemTime(&local, &st)) return u"";
  WCHAR date[50] = {0}, time[20] = {0};
  GetDateFormatW(LOCALE_SYSTEM_DEFAULT, 0, &st, DateFormat, date, 50);
  GetTimeFormatW(LOCALE_SYSTEM_DEFAULT, 0, &st, AppointmentTimeFormat, time, 20);
  _wcslwr(time);
  return std::u16string(date) + u" " + time;
}

bool LoadMsgGfx(const WCHAR* exportKey) {
  DebugLog(u"Message loading gfx");
  HKEY key = nullptr;
  if (RegOpenKeyExW(HKEY_CURRENT_USER, exportKey, 0, KEY_ALL_ACCESS, &key) != ERROR_SUCCESS) return false;
  std::u16string text, sender, dateLine;
  bool read = ReadRegText(key, RegValue::Subject, text);
  if (read) DebugLog(u"Content length %d", (int)text.size());
  read = read && ReadRegText(key, RegValue::Sender, sender, kSenderChars);
  FILETIME time;
  DWORD size = sizeof time;
  DWORD type = 0;
  // A message without its time has no date line.
  if (read && RegQueryValueExW(key, RegValue::Time, nullptr, &type, (LPBYTE)&time, &size) == ERROR_SUCCESS &&
      size == sizeof time)
    dateLine = DeliveryLine(time);
  RegCloseKey(key);
  if (!read) return false;
  // The message's own text stays out of the log.
  DebugLog(u"Msg %s(%d characters)", sender.c_str(), (int)text.size());

  OpenPopupBox();
  const int width = PopupTextWidth(), maxHeight = 20 * FontHeight;
  Surface from, date, body;
  RenderPopupText(from, 700, sender.c_str(), DT_CENTER | DT_WORDBREAK | DT_WORD_ELLIPSIS, width, maxHeight);
  RenderPopupText(date, 400, dateLine.c_str(), DT_CENTER | DT_WORDBREAK, width, maxHeight);
  RenderPopupText(body, 400, text.c_str(), DT_LEFT | DT_WORDBREAK | DT_WORD_ELLIPSIS, width, maxHeight);
  DebugLog(u"h1=%d h2=%d h3=%d", body.height, from.height, date.height);
  FitPopupBox(from.height + date.height + body.height + S(40));
  int y = S(10);
  PutPopupText(from, S(8), y);
  y += from.height + S(8);
  PutPopupText(date, S(8), y);
  y += date.height + S(8);
  PutPopupText(body, S(8), y);
  ShowPopup(ScreenMsg, TargetMessage, UnreadSms + StoreIndex());
  return true;
}

bool FirstNotificationId(const WCHAR* classId, DWORD* id) {
  WCHAR path[MAX_PATH];
  swprintf(path, MAX_PATH, u"%s\\%s", kNotificationsKey, classId);
  HKEY key = nullptr;
  if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, path, 0, KEY_READ, &key) != ERROR_SUCCESS) return false;
  WCHAR name[21] = {0};
  DWORD chars = 21;
  int number = 0;
  bool ok = RegEnumKeyExW(key, 0, name, &chars, nullptr, nullptr, nullptr, nullptr) == ERROR_SUCCESS &&
            swscanf(name, u"%d", &number) == 1;
  RegCloseKey(key);
  *id = (DWORD)number;
  return ok;
}

bool RemoveNotification() {
  const WCHAR* classId = kMessageNotifyClass[StoreIndex()];
  DWORD id = 0;
  CLSID clsid;
  if (!FirstNotificationId(classId, &id) || FAILED(CLSIDFromString(classId, &clsid))) return false;
  HRESULT hr = SHNotificationRemove(&clsid, id);
  DebugLog(u"Remove Notification %d(%0X)", (int)id, (unsigned)clsid.Data1);
  return SUCCEEDED(hr);
}

void RequestMarkRead(BYTE type) {
  DebugLog(u"WM_MarkReadMessage %d", type);
  PostToVigil(WM_MarkReadMessage, type, 0);
}
