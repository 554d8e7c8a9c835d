// The lock screen's status bar (status_bar.h). Window thread; changes the signal,
// operator and battery globals and the charging view.
#include "status_bar.h"

#include <algorithm>

#include "lock_globals.h"
#include "lock_media.h"
#include "lock_timers.h"
#include "look_globals.h"
#include "status_icons.h"
#include "text_render.h"

// Paints the lock screen's top strip from shared globals that the update functions fill in.
// UpdateOperator, UpdateBattery and DrawUnreadCount render their texts into surfaces ahead of
// time, so the drawing functions only blit those and fill a few rectangles. OperatorX carries
// state as well as a position: UpdateOperator leaves it at ScaleUnit when there is no operator
// name, and DrawStatusIcons then omits the signal bars. Positions and sizes go through this
// scaling helper unless the global already holds scaled pixels.
static int S(int n) { return ScaleForDisplay(n); }

// A failed load is only logged, so the caller carries on with its layout.
static void LoadGfxFile(Surface& surface, const WCHAR* name) {
  WCHAR path[MAX_PATH];
  swprintf(path, MAX_PATH, u"%s\\gfx\\%s", InstallDir, name);
  if (!LoadSkinImage(surface, path)) DebugLog(u"cannot load %s", path);
}

// Draws system.png's icon n at (x, y).
static void DrawSystemIcon(int n, int x, int y, int alpha) {
  // Icon 0 is the battery frame, which DrawTopBar draws itself, so here 0 stands for no icon. The
  // upper bound keeps the lookups in IconWidth and IconX inside their tables.
  if (n <= 0 || n >= kIconCount) return;
  DrawImage(SystemImg, Display, x, y, S(IconWidth[n]), 0, S(IconX[n]), 0, RopColorKey, alpha);
}

void DrawTopBar(int alpha) {
  if (TopmostCurtain) {
    SelectBrush(Display, &TopBarBrush);
    FillRectangle(Display, 0, 0, sysWidth, S(16), alpha, Display.orientation, 0);
  }
  // With DigitalBattery on, DrawStatusIcons shows the percentage text and no frame is wanted.
  if (!DigitalBattery)
    DrawImage(SystemImg, Display, BatteryIconX, 0, S(IconWidth[0]), 0, S(IconX[0]), 0, RopColorKey, 29);
}

// Multiplies before dividing to keep the precision of the integer arithmetic. With S(7) = 7, 100%
// gives 102 * 7 / 50 = 14 pixels, 50% gives 7, and anything up to 5% gives 0.
int BatteryBarWidth(int percent) { return (percent + 2) * S(7) / 50; }

static void DrawSignalBars() {
  SelectBrush(Display, &SignalBrush);
  const int bottom = S(12);
  for (int i = 0; i < 5; i++) {
    int x = ScaleUnit + i * S(4);
    // Lit bars grow by S(2) each, with tops at 10, 8, 6, 4 and 2 unscaled; an unlit bar stays a
    // stub from 11 to 12. A SignalBars above 5 simply lights all five.
    int top = i < SignalBars ? S(10) - i * S(2) : S(11);
    FillRectangle(Display, x, top, x + S(3), bottom, 29, Display.orientation, 0);
  }
  if (TextShadowFlags[0]) {
    uint16_t black = MakeColor(Display, 0, 0, 0);
    for (int i = 0; i < 5; i++) {
      int x = ScaleUnit + i * S(4);
      DrawLine(Display, x, bottom, x + S(3), bottom, Display.orientation, black, 12);
    }
  }
}

void DrawStatusIcons() {
  DrawImage(OperatorImg, Display, OperatorX, (S(16) - OperatorImg.height) / 2, RopColorKey, kAlphaFull);
  const int dataX = OperatorX + OperatorImg.width + ScaleUnit;
  // The pulse counter is capped here so that it can't pass kAlphaFull as an alpha value.
  const int pulse = std::min<int>(SyncPulse, kAlphaFull);
  // OperatorX still at ScaleUnit means flight mode or no service: no bars, and no cellular data
  // icon either, leaving only StatusIcons[4] beside the operator image.
  if (OperatorX == ScaleUnit) {
    if (StatusIcons[4]) DrawSystemIcon(StatusIcons[4], dataX, 0, pulse);
  } else {
    // A cellular connection takes precedence over StatusIcons[4], as both use the same place.
    // CellDataType counts from 1, so type 3 is cut from the strip at 2 * ConIconW.
    if (CellDataType)
      DrawImage(ConIconImg, Display, dataX, ScaleUnit, ConIconW, 0, (CellDataType - 1) * ConIconW, 0, RopColorKey,
                pulse);
    else if (StatusIcons[4])
      DrawSystemIcon(StatusIcons[4], dataX, 0, pulse);
    DrawSignalBars();
  }
  // A percentage above 100, such as the 255 Windows uses for an unknown level, draws neither bar
  // nor text.
  if (BatteryPercent <= 100) {
    int charge = std::min<int>(ChargePulse, kAlphaFull);
    if (DigitalBattery) {
      DrawImage(BatteryTextImg, Display, sysWidth - BatteryTextImg.width, S(2), RopColorKey, charge);
    } else {
      SelectBrush(Display, &BatteryBrush);
      FillRectangle(Display, BatteryBarX, S(5), BatteryBarX + BatteryBarWidth(BatteryPercent), S(11), charge,
                    Display.orientation, 0);
    }
  }
  // The icons are laid out leftwards from the battery. A skipped entry doesn't move x, so the
  // others close up without a gap; the range check must come before IconWidth is indexed.
  int x = BatteryIconX;
  for (int i = 0; i < 4; i++) {
    int n = StatusIcons[i];
    if (n <= 0 || n >= kIconCount) continue;
    x -= S(IconWidth[n] + ScaleUnit);
    DrawSystemIcon(n, x, 0, 29);
  }
}

void DrawTopBarCentre() {
  if (Slider.SliderDone)
    DrawImage(SmallTimeImg, Display, ScreenCentreX - SmallTimeImg.width / 2, (S(16) - SmallTimeImg.height) / 2,
              RopColorKey, kAlphaFull);
  else
    DrawImage(SystemImg, Display, TopCentreIconX, 0, TopIconW, 0, TopIconX, 0, RopColorKey, 29);
}

void UpdateOperator() {
  // This is the "no operator name" position; only the branch that finds a name moves it to S(22),
  // clear of the last signal bar, which ends at ScaleUnit + S(19).
  OperatorX = ScaleUnit;
  wcscpy_s(OperatorText, u" ");
  bool imageLoaded = false;
  HKEY key = nullptr;
  bool open = RegOpenKeyExW(HKEY_LOCAL_MACHINE, u"System\\State\\Phone", 0, 0, &key) == ERROR_SUCCESS;
  DWORD status = 0;
  if (open) {
    DWORD size = sizeof(status);
    // If the value can't be read, status is zero and the radio counts as on.
    if (RegQueryValueExW(key, u"Status", nullptr, nullptr, (BYTE*)&status, &size) != ERROR_SUCCESS) status = 0;
  }
  WCHAR path[MAX_PATH];
  if (status & 0x10) {
    swprintf(path, MAX_PATH, u"%s\\gfx\\flight.png", InstallDir);
    if (PathExists(path) && LoadSkinImage(OperatorImg, path))
      imageLoaded = true;
    else
      wcscpy_s(OperatorText, Texts.s_FlightMode);
    RadioOn = 0;
  } else {
    RadioOn = 1;
    WCHAR name[260] = {0};
    // The size is in bytes and holds back one character, since a registry string may come without
    // its terminator; the zeroed buffer then supplies it.
    DWORD size = sizeof(name) - sizeof(WCHAR);
    DWORD type = 0;
    if (!open || RegQueryValueExW(key, u"Current Operator Name", nullptr, &type, (BYTE*)name, &size) != ERROR_SUCCESS ||
        type != REG_SZ) {
      wcscpy_s(OperatorText, Texts.s_NoService);
    } else {
      name[259] = 0;
      OperatorX = S(22);
      TrimSpaces(name);
      wcsncpy_s(OperatorText, 30, name, 29);
      // The name comes from the network: it names a logo file only when it cannot leave the
      // operator folder.
      if (IsSafeFileNamePart(OperatorText)) {
        swprintf(path, MAX_PATH, u"%s\\gfx\\operator\\%s.png", InstallDir, OperatorText);
        imageLoaded = PathExists(path) && LoadSkinImage(OperatorImg, path);
      } else {
        DebugLog(u"operator name not used as a file name: %s", OperatorText);
      }
      // The name is shortened only after the logo lookup, so the file is searched for under the
      // longer text, and only when text will be drawn.
      if (!imageLoaded) CutOperatorText(OperatorText, 30, OperatorTextLimit());
    }
  }
  if (open) RegCloseKey(key);
  if (!imageLoaded)
    RenderText(OperatorImg, Display, StatusFontHeight, 400, TextColour, OperatorText,
               {.format = DT_SINGLELINE,
                .background = ShadowColour,
                .shadow = TextShadowFlags[0],
                .shadowOffset = TextShadowFlags[1]});
}

// A failed read counts as strength 0, which lights no bars. The return value keeps just the low
// byte of the raw strength.
BYTE GetSignalStrength() {
  DWORD raw = 0;
  if (FAILED(RegistryGetDWORD(HKEY_LOCAL_MACHINE, u"System\\State\\Phone", u"Signal Strength Raw", &raw))) raw = 0;
  SetSignalBars(raw);
  return (BYTE)raw;
}

// Adding 5 moves the steps to 15, 35, 55, 75 and 95: 14 gives 0 bars, 15 gives 1 and 100 gives 5.
// The modulo wraps 255 to 4, hence 0 bars.
void SetSignalBars(DWORD raw) { SignalBars = (BYTE)(((raw + 5) % 256) / 20); }

void UpdateSignal(BYTE rawStrength) {
  SetSignalBars(rawStrength);
  WakeScreenTimer(0);
}

void LoadBatteryGfx() {
  LoadGfxFile(Battery1Img, u"battery1.png");
  LoadGfxFile(Battery2Img, u"battery2.png");
  LoadGfxFile(Battery3Img, u"battery3.png");
  LoadGfxFile(BatteryGImg, u"batteryg.png");
  LoadGfxFile(BatteryCImg, u"batteryc.png");
  // The images must be loaded first, because the layout comes from their sizes. The three pieces
  // are centred as one strip: widths 10, 100 and 10 on a 240-pixel screen start at 60, 70 and 170.
  BatteryY = (sysHeight - Battery1Img.height) / 2;
  Battery1X = (sysWidth - Battery1Img.width - Battery2Img.width - Battery3Img.width) / 2;
  Battery2X = Battery1X + Battery1Img.width;
  Battery3X = Battery2X + Battery2Img.width;
}

void UnloadBatteryGfx() {
  UnloadSurface(Battery1Img, 1);
  UnloadSurface(Battery2Img, 1);
  UnloadSurface(Battery3Img, 1);
  UnloadSurface(BatteryGImg, 1);
  UnloadSurface(BatteryCImg, 1);
}

void UpdateBattery(BYTE percent, BYTE acOnline) {
  // Compares with the previous power state, so it has to run before ACOnline is overwritten below.
  if (acOnline != ACOnline &&
      (ScreenState == ScreenNormal || ScreenState == ScreenPassword || ScreenState == ScreenEmergency) &&
      LockWnd && GetForegroundWindow() == LockWnd)
    SetOffLCD(OffLCD, ACOffLCD);
  BatteryPercent = percent;
  ACOnline = acOnline;
  int r = 230, g = 230, b = 230;
  // Red at 20% or less, otherwise light grey; external power overrides both with green.
  if (percent <= 20) g = b = 0;
  if (acOnline) {
    r = 0;
    g = 230;
    b = 20;
    ChargePulse = kAlphaFull;
    if (percent >= 100) ACOnline = 2;
    // Further reports during the same charge find ChargingView set and leave the running animation
    // alone.
    if (!ChargingView && ShowBattery) {
      if (ShowBattery == 1) LoadBatteryGfx();
      ChargingView = 1;
      BatteryViewAlpha = 0;
      // Read after LoadBatteryGfx because a full battery starts at the middle image's whole width;
      // otherwise the fill starts empty.
      BatteryFill = percent >= 100 ? Battery2Img.width : 0;
    }
  } else {
    ChargePulse = 29;
    // The view fades out over the next frames and AnimateBattery frees its images once it
    // has gone; freeing them now would show black until the fade has run.
    if (ShowBattery == 1) ChargingView = 0;
  }
  if (!DigitalBattery) {
    SetBrushColor(BatteryBrush, MakeColor(Display, r, g, b));
  } else {
    WCHAR text[8];
    swprintf(text, 8, u"%d%%", (int)percent);
    // "100%" has a fourth character and gets its own font height, S(11).
    RenderText(BatteryTextImg, Display, percent >= 100 ? S(11) : LabelFontHeight, 400, RGB(r, g, b), text,
               {.format = DT_SINGLELINE, .shadow = TextShadowFlags[0], .shadowOffset = TextShadowFlags[1]});
  }
  // No wake here: WM_UpdateBattery wakes with its external-power flag, so a phone on
  // external power does not start the frame timer for a battery change.
}

// Only prepares the badge's image. A count of zero returns early and leaves the previous image in
// place, so whoever draws it has to look at UnreadCount too.
void DrawUnreadCount(int kind) {
  if (kind < 0 || kind >= UnreadKindCount || !UnreadCount[kind]) return;
  WCHAR text[16];
  swprintf(text, 16, u"%d", (int)UnreadCount[kind]);
  RenderText(UnreadCountImg[kind], Display, LabelFontHeight, 600, TextColour, text,
             {.format = DT_SINGLELINE,
              .background = ShadowColour,
              .shadow = TextShadowFlags[0],
              .shadowOffset = TextShadowFlags[1]});
}

