// Caller names and numbers, the SIM phonebook cache and the phone program's title and
// incoming-call window (caller_names.h). Window thread; changes PhoneTitle, SimCount, SimHandle.
#include "caller_names.h"

#include "agent_log.h"
#include "apt_export.h"

// Text before the first colon of the phone program's notification name. It keeps its previous
// value when GetPhoneTitle cannot read the registry.
WCHAR PhoneTitle[MAX_PATH] = {0};
// SimNames and SimNumbers are parallel: row i of both belongs to one SIM entry, and only rows
// below SimCount are valid.
WCHAR SimNames[kSimSlots][kSimTextChars + 1];
WCHAR SimNumbers[kSimSlots][kSimTextChars + 1];
DWORD SimCount = 0;
// Zero means no SIM session is open; LoadSimPhonebook then opens one.
HSIM SimHandle = 0;

// Searched from first to last after the remembered title. The array has a fixed size, so removing
// a title without lowering kIncomingTitleCount would leave a null pointer for the search to pass
// on.
const WCHAR* const IncomingTitles[kIncomingTitleCount] = {
    u"Phone - Incoming...", u"Phone - Incoming", u"電話 - 來電...", u"電話 - 來電", u"電話 - 撥入電話...",
    u"电话 - 拨入...", u"电话 - 拨入", u"Téléphone - Entrant...", u"Téléphone - Appel entrant...",
    u"Téléphone - Appel entrant", u"Telefon - Eingehender Anruf...", u"Telefon - Eingehend...",
    u"Telefon - Eingehender Anruf", u"Eingehender Anruf", u"Telefoon - inkomend...", u"Telefoon - inkomend",
    u"Telefone - A receber...", u"Telefone - A receber", u"Telefon - Příchozí...", u"Telefon - Příchozí",
    u"Τηλέφωνο - Εισερχόμενη...", u"Τηλέφωνο - Εισερχόμενη", u"電話 - 着信中...", u"電話 - 着信中",
    u"전화 - 받는 중...", u"전화 - 받는 중", u"Telefon - Indgående...", u"Telefon - Indgående",
    u"Telefono - In entrata...", u"Telefono - In entrata", u"Telefono - In arrivo...", u"Telefono - In arrivo",
    u"Telefon — przychodzące...", u"Telefon — przychodzące", u"Telefone - Entrada...", u"Telefone - Entrada",
    u"Телефон - входящий звонок...", u"Telefon - inkommande...", u"Telefon - inkommande",
    u"Teléfono: recibiendo...", u"Telefon - innkommende...", u"Telefon - innkommende", u"Telefon - Gelen Arama...",
    u"Telefon - Gelen Arama", u"Teléfono: llamada entrante...", u"Teléfono: llamada entrante",
};

namespace {

constexpr WCHAR kPhoneNotifications[] = u"ControlPanel\\Notifications\\Phone";

HWND FindDialog(const WCHAR* title) { return FindWindowW(u"Dialog", title); }

void RememberIncomingText(WCHAR* incomingText, const WCHAR* title) {
  // The title may be the buffer itself, and wcscpy_s must not copy a buffer onto itself.
  if (title != incomingText) wcscpy_s(incomingText, MAX_PATH, title);
  RegistrySetString(HKEY_CURRENT_USER, RegKey::Tovi, RegValue::IncomingText, incomingText);
  AGENT_DEBUG(u"IncomingTEXT: %s", incomingText);
}

// Copies at most kSimTextChars characters; longer texts are cut.
void CopySimText(WCHAR* slot, const WCHAR* text) { wcsncpy_s(slot, kSimTextChars + 1, text, _TRUNCATE); }

}  // namespace

void GetPhoneTitle() {
  HKEY key = nullptr;
  WCHAR text[260] = {0};
  // Asks for one character less than the buffer holds, which leaves room for the terminator set
  // below.
  DWORD size = sizeof text - sizeof(WCHAR), type = 0;
  bool read = false;
  if (RegOpenKeyExW(HKEY_CURRENT_USER, kPhoneNotifications, 0, KEY_READ, &key) == ERROR_SUCCESS) {
    read = RegQueryValueExW(key, u"Default", nullptr, &type, (LPBYTE)text, &size) == ERROR_SUCCESS;
    RegCloseKey(key);
  }
  if (read) {
    // A registry string may be stored without its NUL, so the text is ended at the size that was
    // returned.
    text[size / sizeof(WCHAR) < 260 ? size / sizeof(WCHAR) : 259] = 0;
    // Only the part before the first colon is kept: "Phone: Calls" becomes "Phone".
    if (WCHAR* colon = wcschr(text, u':')) *colon = 0;
    wcscpy_s(PhoneTitle, MAX_PATH, text);
  }
  AGENT_DEBUG(u"PT (%s)", PhoneTitle);
}

// Tries the remembered title first, then the same title with dots, then the whole table. A hit is
// stored in incomingText, so the next search starts with the title that worked last.
HWND FindIncomingWndWith(DialogFinder find, WCHAR* incomingText) {
  if (incomingText[0]) {
    if (HWND h = find(incomingText)) {
      RememberIncomingText(incomingText, incomingText);
      return h;
    }
    // A remembered "Phone - Incoming" also finds "Phone - Incoming...", and the dotted form is
    // then remembered. The opposite case, dots remembered but not shown, is left to the table.
    WCHAR dotted[MAX_PATH];
    swprintf(dotted, MAX_PATH, u"%s...", incomingText);
    if (HWND h = find(dotted)) {
      RememberIncomingText(incomingText, dotted);
      return h;
    }
  }
  for (const WCHAR* title : IncomingTitles) {
    if (HWND h = find(title)) {
      RememberIncomingText(incomingText, title);
      return h;
    }
  }
  return nullptr;
}

HWND FindIncomingWnd() { return FindIncomingWndWith(FindDialog, agent::IncomingText); }

// Rejects only characters above 126, so letters and punctuation pass as digits do. A null or empty
// number is accepted too.
bool CheckNumeric(const WCHAR* number) {
  for (int i = 0; number && number[i]; i++) {
    if (number[i] > 126) {
      AGENT_DEBUG(u"Non Numeric %d(%d)", i, (int)number[i]);
      return false;
    }
  }
  return true;
}

void SetIncomingName(const WCHAR* name) {
  RegistrySetString(HKEY_CURRENT_USER, RegKey::Tovi, RegValue::IncomingName, name);
}

void SetIncomingNumber(const WCHAR* number) {
  RegistrySetString(HKEY_CURRENT_USER, RegKey::Tovi, RegValue::IncomingNumber, number);
}

// Asks the PIM contacts first and the SIM cache only when no contact matches or there is no PIM
// session. IncomingName is written only when a name is found; otherwise it keeps its old value.
void LookupCallerName(HWND window, const WCHAR* number) {
  PoomLogon(window);
  IPOutlookApp2* app = PimApp;
  IItem* item = nullptr;
  IContact* contact = nullptr;
  CEOID oid = 0;
  HRESULT hr = app ? FindMatchingContact(app, number, FMCF_FINDPHONE, &item, &oid) : E_FAIL;
  if (hr == S_OK && item) {
    if (SUCCEEDED(item->QueryInterface(IID_IContact, (void**)&contact)) && contact) {
      BSTR name = nullptr;
      if (SUCCEEDED(contact->get_FileAs(&name)) && name && name[0]) SetIncomingName(name);
      // SysFreeString accepts null, so this also covers a get_FileAs that delivered no name.
      SysFreeString(name);
    }
  } else {
    SimNameLookup(number);
  }
  // Only the objects obtained here are released; app is borrowed from PimApp, whose session
  // outlives the call.
  if (contact) contact->Release();
  if (item) item->Release();
}

void LoadSimPhonebook() {
  // The session is opened once and reused by later reloads. After a failure the handle is zero
  // again, so the next call retries.
  if (!SimHandle && FAILED(SimInitialize(SIM_INIT_SIMCARD_NOTIFICATIONS, SimCallback, 0, &SimHandle))) {
    SimHandle = 0;
    return;
  }
  DWORD used = 0, total = 0;
  if (FAILED(SimGetPhonebookStatus(SimHandle, SIM_PBSTORAGE_SIM, &used, &total))) return;
  // The filled places may lie anywhere in 1..total: walk them all, skipping the empty
  // ones, until every used entry is in or the cache is full.
  DWORD count = 0, seen = 0;
  // Places count from 1. With 2 used of 250, lying at 3 and 9, the walk ends after place 9 because
  // seen has reached used.
  for (DWORD index = 1; index <= total && count < (DWORD)kSimSlots && seen < used; index++) {
    SIMPHONEBOOKENTRY entry{};
    entry.cbSize = sizeof entry;
    if (FAILED(SimReadPhonebookEntry(SimHandle, SIM_PBSTORAGE_SIM, index, &entry))) continue;
    seen++;
    CopySimText(SimNames[count], entry.lpszText);
    CopySimText(SimNumbers[count], entry.lpszAddress);
    count++;
  }
  SimCount = count;
  AGENT_DEBUG(u"SIM phonebook %d of %d (%d places)", (int)count, (int)used, (int)total);
}

void CALLBACK SimCallback(DWORD code, const void*, DWORD, DWORD) {
  if (code != SIM_NOTIFY_PBE_STORED && code != SIM_NOTIFY_PBE_DELETED) return;
  // Emptied before the reload, so that a reload that fails leaves no outdated names behind.
  SimCount = 0;
  LoadSimPhonebook();
}

bool SimNameLookup(const WCHAR* number) {
  for (DWORD i = 0; i < SimCount; i++) {
    // The match is exact: the same line written with and without its country code does not match.
    // Numbers were cut to kSimTextChars when cached, so a longer one is not found.
    if (wcscmp(SimNumbers[i], number) == 0) {
      SetIncomingName(SimNames[i]);
      return true;
    }
  }
  return false;
}

void CloseSim() {
  if (SimHandle) SimDeinitialize(SimHandle);
  SimHandle = 0;
}

void ResetCallerNames() {
  CloseSim();
  // Resetting the count is enough to empty the cache, since lookups do not read rows at or beyond
  // it.
  SimCount = 0;
  PhoneTitle[0] = 0;
  PoomLogoff();
}
