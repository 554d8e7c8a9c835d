// The launchers of the unlock targets: the program the user put in a slot of the launcher
// list (HKCU Software\Kelo\Tovi\PixaEXE "%dFile", "%dParameters") first, else the
// built-in one (the call log, the phone, the messaging program's inbox, the agent opening
// the newest unread message, the mail and messenger programs, the task list, the shell's
// reminder bubble shown again). The lock window's thread; no globals of its own.
#include <string>

#include "launchers.h"
#include "lock_globals.h"
#include "popup.h"
#include "vigil_link.h"

namespace {

const WCHAR kReminderNotifyClass[] = u"{15F11F90-8A5F-454C-89FC-BA9B7AAB0CAD}";
// Where the other mail and messenger programs say they are installed (HKLM).
const WCHAR kFlexMailKey[] = u"Software\\Apps\\WebIS FlexMail 4";
const WCHAR kFlexMailFolder[] = u"InstallDir";
const WCHAR kWindowsLiveKey[] = u"Services\\Windows Live\\Paths";
const WCHAR kWindowsLiveLauncher[] = u"AppLauncher";

void StartProgram(const WCHAR* file, const WCHAR* parameters) {
  SHELLEXECUTEINFO info = {};
  info.cbSize = SHELLEXECUTEINFO_DEVICE_SIZE;
  info.fMask = SEE_MASK_NOCLOSEPROCESS;
  info.lpFile = file;
  info.lpParameters = parameters && parameters[0] ? parameters : nullptr;
  info.nShow = SW_SHOWNORMAL;
  ShellExecuteExW(&info);
  if (info.hProcess) CloseHandle(info.hProcess);
}

// The messaging program on an account's inbox. The account is one quoted argument: a
// quote in its name would end it, so quotes are left out.
void OpenInbox(const WCHAR* account) {
  std::u16string service;
  for (const WCHAR* c = account; *c; c++)
    if (*c != u'"') service += *c;
  std::u16string parameters = u"-service \"" + service + u"\" -open \"inbox\"";
  StartProgram(u"tmail.exe", parameters.c_str());
}

}  // namespace

bool LaunchCustom(int slot) {
  WCHAR name[20], file[MAX_PATH] = {0}, parameters[MAX_PATH] = {0};
  swprintf(name, 20, RegValue::PixaFileFormat, slot);
  if (FAILED(RegistryGetString(HKEY_CURRENT_USER, RegKey::PixaEXE, name, file, MAX_PATH)) || !file[0]) return false;
  swprintf(name, 20, RegValue::PixaParametersFormat, slot);
  if (FAILED(RegistryGetString(HKEY_CURRENT_USER, RegKey::PixaEXE, name, parameters, MAX_PATH))) parameters[0] = 0;
  StartProgram(file, parameters);
  return true;
}

void OpenSmsInbox() {
  if (!LaunchCustom(2)) OpenInbox(u"SMS");
}

void OpenMailInbox(int type) {
  if (LaunchCustom(type)) return;
  WCHAR account[MAX_PATH] = {0};
  HRESULT read = S_OK;
  if (LockNotification)
    read = RegistryGetString(HKEY_CURRENT_USER, RegKey::Message, RegValue::Account, account, MAX_PATH);
  else if (type == 3)
    wcscpy_s(account, u"MMS");
  else
    read = RegistryGetString(HKEY_CURRENT_USER, RegKey::StateMessages, StateValue::LastReceivedAccount, account,
                             MAX_PATH);
  if (SUCCEEDED(read)) OpenInbox(account);
}

void OpenMessaging(int type) {
  if (LaunchCustom(type)) return;
  if (LockNotification)
    PostToVigil(WM_OpenMessage, type, 0);  // the agent opens the newest unread message
  else if (type == 2)
    OpenSmsInbox();
  else
    OpenMailInbox(type);
}

void RefreshNotification() {
  if (LaunchCustom(7)) return;
  DWORD id = 0;
  bool found = FirstNotificationId(kReminderNotifyClass, &id);
  DebugLog(u"Refresh Notification a=%d", (int)id);
  CLSID clsid;
  if (!found || id == 0 || FAILED(CLSIDFromString(kReminderNotifyClass, &clsid))) return;
  SHNOTIFICATIONDATA data = {};
  data.cbStruct = SHNOTIFICATIONDATA_DEVICE_SIZE;
  data.dwID = id;
  data.clsid = clsid;
  data.grfFlags = SHNF_FORCEMESSAGE | SHNF_DISPLAYON | SHNF_SILENT;
  SHNotificationUpdate(SHNUM_FLAGS, &data);
  DebugLog(u"Refresh Notification %d(%0X) o=%0X", (int)id, (unsigned)clsid.Data1, (unsigned)clsid.Data2);
}

void OpenCallLog() {
  if (LaunchCustom(0)) return;
  HWND phone = FindWindowW(kPhoneAppClass, nullptr);
  if (phone) PostMessageW(phone, WM_CPROG_CALLLOG, 0, 0);
}

void OpenPhone() {
  if (!LaunchCustom(1)) StartProgram(u"cprog.exe", nullptr);
}

void OpenTasks() {
  if (!LaunchCustom(8)) StartProgram(u"tasks.exe", nullptr);
}

void OpenFlexMail() {
  if (LaunchCustom(5)) return;
  WCHAR folder[MAX_PATH] = {0};
  if (FAILED(RegistryGetString(HKEY_LOCAL_MACHINE, kFlexMailKey, kFlexMailFolder, folder, MAX_PATH))) return;
  std::u16string program = std::u16string(folder) + u"\\flexmail.exe";
  if (program.size() < MAX_PATH) StartProgram(program.c_str(), nullptr);  // a longer path names no file
}

void OpenWindowsLive() {
  if (LaunchCustom(6)) return;
  WCHAR program[MAX_PATH] = {0};
  if (SUCCEEDED(RegistryGetString(HKEY_LOCAL_MACHINE, kWindowsLiveKey, kWindowsLiveLauncher, program, MAX_PATH)) &&
      program[0])
    StartProgram(program, nullptr);
}
