// LoadChooserGfx: the skin images and what is cut from them, the brushes, the signal bars,
// the registration with the agent and the blank surfaces of the viewer and the worker.
// Window thread (at start); changes the skin surfaces, ProgramFolder and SignalBars.
#include "chooser_gfx.h"

#include "chooser_globals.h"
#include "image_load.h"
#include "transforms.h"

// "%s\gfx\<name>" into surface; a missing or broken image leaves it empty (logged).
static bool LoadGfx(Surface& surface, const WCHAR* name) {
  WCHAR path[MAX_PATH];
  swprintf(path, MAX_PATH, u"%s\\gfx\\%s", ProgramFolder, name);
  if (LoadSurface(surface, Display, path, FitNone, 0, 0, 0)) return true;
  LogPrint(u"cannot load %s", path);
  return false;
}

BYTE SignalBarsOf(DWORD raw) { return (BYTE)(((raw + 5) & 0xFF) / 20); }

void LoadChooserGfx() {
  DebugLog(u"Start loading gfx");
  DWORD n = GetModuleFileNameW(nullptr, ProgramFolder, MAX_PATH);
  if (n >= MAX_PATH) n = MAX_PATH - 1;
  ProgramFolder[n] = 0;
  if (WCHAR* slash = wcsrchr(ProgramFolder, u'\\')) *slash = 0;

  Surface topBar;
  if (LoadGfx(topBar, u"sttopbar.png")) ScaleSurface(BarImg, Display, topBar, 1, ScaleForDisplay(40), 0, 0);
  LoadGfx(ButtonImg, u"stbutton.png");
  ButtonW = ButtonImg.width / 3;
  LoadGfx(SubButtonImg, u"subbutton.png");
  LoadGfx(MenuRowImg, u"stbuttonL.png");
  MenuRowW = MenuRowImg.width / 2;
  LoadGfx(SystemImg, u"stsystem.png");
  LoadGfx(FolderIconImg, u"iconfolder.png");
  LoadGfx(ConIconImg, u"stconicon.png");
  ConIconW = ConIconImg.width / 7;
  LoadGfx(ChargeImg, u"stcharge.png");
  ChargeW = ChargeImg.width / 2;
  LoadGfx(ZoomImg, u"zoominout.png");
  ZoomW = ZoomImg.width / 2;
  LoadGfx(ArrowsImg, u"sarrows.png");
  ArrowW = ArrowsImg.width / 2;
  LoadGfx(PressedImg, u"ppressed.png");
  LoadGfx(BackImg, u"sback.png");
  LoadGfx(MenuImg, u"smenu.png");

  SetBrushColor(StatusBrush, MakeColor(Display, 240, 240, 240));
  SetBrushColor(SelectionBrush, MakeColor(Display, 82, 112, 246));

  DWORD raw = 0;
  SignalBars = SUCCEEDED(RegistryGetDWORD(HKEY_LOCAL_MACHINE, RegKey::StatePhone, StateValue::SignalStrengthRaw, &raw))
                   ? SignalBarsOf(raw)
                   : 0;

  if (HWND agent = FindWindowW(kVigil2Class, kVigil2Title)) {
    PostMessageW(agent, WM_RequestBattery, (WPARAM)ChooserWnd, 0);
    PostMessageW(agent, WM_AddClient, (WPARAM)ChooserWnd, 0);
  }

  if (SurfaceHasPixels(topBar)) {
    const int menuH = 7 * (MenuRowImg.height + ScaleForDisplay(4)) + ScaleForDisplay(15);
    ScaleSurface(MenuBandImg, Display, topBar, 1, menuH, 0, 0);
  }
  for (Surface& slot : SlotImg) CreateBlank(slot, Display, sysWidth, sysHeight, 0, 1, 32);
  if (ThumbSize > 0) CreateBlank(ThumbWorkImg, Display, ThumbSize, ThumbSize, 0, 1, 32);
  DebugLog(u"gfx loaded (z=%d)", ZoomFactor);
}
