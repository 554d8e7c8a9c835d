// MediaPenUp (the pen-up of the list-only chooser: the sound menu, the Lock / Unlock and
// theme panels, the bottom bar, the media and folder rows) and SoundPopupCommand. Window
// thread; changes the popup and menu state, ChosenRow, the folders and the view, and
// writes LockSound, UnlockSound or LoadTheme.
#include "media_pen.h"

#include "choose_results.h"
#include "chooser_bars.h"
#include "chooser_globals.h"
#include "chooser_layout.h"
#include "chooser_modes.h"
#include "chooser_pen.h"
#include "gesture.h"
#include "list_slides.h"

// The scope of SndStop that stops this process's own sounds.
constexpr int kSndScopeProcess = 1;

static int S(int n) { return ScaleForDisplay(n); }

static const WCHAR* ChosenPath() {
  return ChosenRow >= 0 && ChosenRow < (int)MediaFiles.size() ? MediaFiles[(size_t)ChosenRow].c_str() : nullptr;
}

static void DropChoice() {
  PopupState = PopupNone;
  ChosenRow = -1;
}

void SoundPopupCommand(int row) {
  const WCHAR* path = ChosenPath();
  DebugLog(u"sound menu %d", row);
  switch (row) {
    case 0:
      // The Lock / Unlock panel replaces the menu at once.
      MenuOpen = 0;
      MenuTop = Layout.menuRestTop;
      PopupState = PopupSoundChoice;
      RenderConfirmTitle(Texts.ToviSound);
      break;
    case 1:
      if (!path) break;
      DebugLog(u"Play %s", path);
      sndPlaySoundW(path, SND_ASYNC | SND_NODEFAULT);
      break;
    case 2:
      sndPlaySoundW(nullptr, SND_ASYNC | SND_NODEFAULT);
      break;
    default:
      break;
  }
}

// Lock or Unlock: the chosen sound becomes that value, and the chooser hides.
static void SaveSound(const WCHAR* valueName) {
  const WCHAR* path = ChosenPath();
  HRESULT hr = path ? RegistrySetString(HKEY_CURRENT_USER, RegKey::Tovi, valueName, path) : S_OK;
  DebugLog(u"%s %s 0x%08X", valueName, path ? path : u"", (unsigned)hr);
  DropChoice();
  HideChooser();
  if (FAILED(hr)) ShowNotSaved((DWORD)(hr & 0xFFFF));
}

// A media row tapped: the theme's OK / Cancel panel, or the sound menu with the Lock /
// Unlock captions ready for its first row.
static void ChooseMediaRow(int row) {
  ChosenRow = row;
  DebugLog(u"media row %d %s", row, MediaFiles[(size_t)row].c_str());
  RenderPathCaption(MediaFiles[(size_t)row].c_str());
  if (ThemeMode) {
    PopupState = PopupThemeConfirm;
    RenderConfirmTitle(Texts.LoadThisTheme);
  } else {
    RenderButtonCaptions(Texts.Lock, Texts.Unlock);
    OpenMenu(PopupSoundMenu);
  }
}

static void MenuReleased(int x, int y) {
  const int rows = MenuRows();
  if (PressedItem == PressMenuRow && InRect(MenuRowRect(MenuTop, PressedIndex, rows), x, y)) {
    SoundPopupCommand(PressedIndex);
  } else if (Released(PressMenuCancel, MenuRowRect(MenuTop, rows, rows), x, y)) {
    if (SndStopEntry) SndStopEntry(kSndScopeProcess, nullptr);
    MenuOpen = 0;  // the menu slides out
    ChosenRow = -1;
  }
}

// The panels; true when the release was theirs.
static bool PanelReleased(int x, int y) {
  switch (PopupState) {
    case PopupSoundChoice:
      if (Released(PressConfirmLeft, ConfirmButtonRect(0, 3), x, y))
        SaveSound(RegValue::LockSound);
      else if (Released(PressConfirmMiddle, ConfirmButtonRect(1, 3), x, y))
        SaveSound(RegValue::UnlockSound);
      else if (Released(PressConfirmRight, ConfirmButtonRect(2, 3), x, y))
        DropChoice();
      return true;
    case PopupThemeConfirm:
      if (Released(PressConfirmLeft, ConfirmButtonRect(0, 2), x, y)) {
        if (const WCHAR* path = ChosenPath()) ChooseTheme(path);
        DropChoice();
      } else if (Released(PressConfirmRight, ConfirmButtonRect(1, 2), x, y)) {
        DropChoice();
      }
      return true;
    case PopupNone:
      return false;
    default:
      return true;  // the menu sliding out
  }
}

// A folder row of the list-only chooser: into it, then its media list, or its subfolder
// list from the right when the release was near the right edge.
static void FolderRowReleased(int row, int x) {
  if (!EnterFolderRow(row)) return;
  if (x < sysWidth - S(40))
    BrowserToMediaList(true);
  else
    SlideFolderList(1);
}

void MediaPenUp(int x, int y) {
  const DWORD now = GetTickCount();
  if (y < 20 && x > sysWidth - 20) return CornerBox();
  if (MenuOpen) return MenuReleased(x, y);
  if (PanelReleased(x, y)) return;
  if (BarsShown && y >= Layout.bottomBarY) {
    if (Released(PressBack, Layout.back, x, y)) {
      if (ViewMode == MediaList)
        MediaListToBrowser();
      else if (ViewMode == FolderBrowser)
        BackToFolderList(false);
    } else if (Released(PressClose, Layout.close, x, y)) {
      HideChooser();
    }
    return;
  }
  const bool tap = Dragging && IsNearPenDown(Pen, x, y, S(10)) && PressedOver(Pen, now, 80);
  const int top = ScrollOffset + S(50);
  if (ViewMode == MediaList) {
    if (!tap || y < top) return;
    const int row = (y - top) / MediaRowH;
    if (row < MediaCount) ChooseMediaRow(row);
  } else if (ViewMode == FolderBrowser) {
    if (PressedItem == PressTitleRow && IsNearPenDown(Pen, x, y, S(10))) {
      wcscpy_s(ReturnFolder, BrowseFolder);
      BrowserToMediaList();
    } else if (tap && y >= top) {
      FolderRowReleased((y - top) / FolderRowH, x);
    }
  }
}
