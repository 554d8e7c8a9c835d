// The settings program's own status bar across the top of the screen: operator, signal or
// data icon, clock, battery and the ring, Bluetooth, Wi-Fi and headset icons. Runs on the
// window thread; changes OperatorImage/OperatorX/OperatorText, SignalBars, BatteryPercent, OnAC.
#include "status_bar.h"

#include "lang_file.h"
#include "main_menu.h"
#include "operator_name.h"
#include "settings_globals.h"
#include "status_icons.h"
#include "text_render.h"

// Draws the bar purely from globals that other calls fill in beforehand. RefreshOperator reads the
// phone's registry state and prepares the operator image, SetBatteryStatus and SetSignal store
// levels, and DrawSettingsStatusBar only paints what it finds. OperatorX carries a second meaning
// between them: at SizeHairline1 there is no operator, and the signal bars are left out.
static int S(int n) { return ScaleForDisplay(n); }

// "stsystem.png" by icon number: widths and x offsets in unscaled pixels.
static const int kIconWidth[10] = {21, 18, 18, 18, 13, 21, 17, 18, 17, 17};
static const int kIconX[10] = {0, 23, 45, 66, 89, 110, 152, 170, 188, 206};
constexpr int kBatteryLevelSrcX = 132;
constexpr int kIconAlpha = 28;

// n indexes both tables and must be 0..9. Position and width are scaled separately, while the
// height is the whole sheet's.
static void DrawSystemIcon(int n, int x, int y) {
  DrawImage(SystemIconsImg, Display, x, y, S(kIconWidth[n]), SystemIconsImg.height, S(kIconX[n]), 0, RopColorKey,
            kIconAlpha);
}

// The added 2 rounds the level up a little. With S(8) equal to 8, 100 percent gives 16 pixels, 50
// gives 8, 5 gives 1, and 4 or less gives 0.
int BatteryFillWidth(int percent) { return (percent + 2) * S(8) / 50; }

static void DrawSignalBars() {
  SelectBrush(Display, &BrushBlue);
  for (int i = 0; i < 5; i++) {
    const int x = S(1) + i * S(4);
    // Lit bars rise by S(2) each, while unlit ones stay as a stub from S(11) to S(12). A
    // SignalBars above 5 simply lights all five.
    const int top = i < SignalBars ? S(10) - i * S(2) : S(11);
    FillRectangle(Display, x, top, x + S(3), S(12), kIconAlpha, Display.orientation, 0);
  }
}

static void DrawBattery() {
  // A percent above 100 draws neither the level nor the charge mark.
  if (BatteryPercent > 100) return;
  const int fill = BatteryFillWidth(BatteryPercent);
  if (fill > 0)
    DrawImage(SystemIconsImg, Display, BatteryLevelX, S(4), fill, S(8), S(kBatteryLevelSrcX),
              BatteryPercent < 21 ? S(8) : 0, RopColorKey, kAlphaFull);
  if (OnAC)
    DrawImage(ChargeImg, Display, BatteryLevelX + S(2), S(4), ChargeFrameWidth, ChargeImg.height,
              BatteryPercent == 100 ? ChargeFrameWidth : 0, 0, RopColorKey, kAlphaFull);
}

void DrawSettingsStatusBar() {
  SelectBrush(Display, &BrushLightGrey);
  FillRectangle(Display, 0, 0, ScreenWidth, SizeTitle16, kAlphaFull, Display.orientation, 0);
  DrawLine(Display, 0, SizeTitle16, ScreenWidth, SizeTitle16, Display.orientation, LineGrey, kAlphaFull);
  DrawSystemIcon(0, StatusIconsRight, 0);
  DrawImage(OperatorImage, Display, OperatorX, (SizeTitle16 - OperatorImage.height) / 2, RopColorKey, kAlphaFull);
  const int afterOperator = OperatorX + OperatorImage.width + SizeHairline1;
  // RefreshOperator leaves OperatorX here for flight mode and for no service; both hide the bars
  // and the data icon.
  if (OperatorX == SizeHairline1) {
    if (StatusIcons[4]) DrawSystemIcon(StatusIcons[4], afterOperator, 0);
  } else {
    // Types 1 to 7 choose frames 0 to 6 of the picture; any other type falls back to the system
    // icon.
    if (CellDataType >= 1 && CellDataType <= 7)
      DrawImage(ConIconImg, Display, afterOperator, SizeHairline1, ConIconWidth, ConIconImg.height,
                (CellDataType - 1) * ConIconWidth, 0, SRCCOPY, kAlphaFull);
    else if (StatusIcons[4])
      DrawSystemIcon(StatusIcons[4], afterOperator, 0);
    DrawSignalBars();
  }
  DrawImage(ClockImage, Display, HalfWidth - ClockImage.width / 2, (SizeTitle16 - ClockImage.height) / 2, RopColorKey,
            kAlphaFull);
  DrawBattery();
  // Icons are placed from right to left, each moving x by its own width and a gap. A skipped entry
  // takes no space, so the rest close up.
  int x = StatusIconsRight + SizeHairline1;
  for (int i = 0; i < 4; i++) {
    const int n = StatusIcons[i];
    if (n <= 0 || n >= 10) continue;
    x -= S(kIconWidth[n] + SizeHairline1);
    DrawSystemIcon(n, x, 0);
  }
}

void RefreshOperator() {
  OperatorX = SizeHairline1;
  wcscpy_s(OperatorText, u" ");
  bool loaded = false;
  HKEY key = nullptr;
  const bool open = RegOpenKeyExW(HKEY_LOCAL_MACHINE, RegKey::StatePhone, 0, 0, &key) == ERROR_SUCCESS;
  DWORD status = 0, size = sizeof status;
  // Without a readable status of the right size, status becomes 0 and the operator name is tried.
  if (!open || RegQueryValueExW(key, StateValue::PhoneStatus, nullptr, nullptr, (BYTE*)&status, &size) != ERROR_SUCCESS ||
      size != sizeof status)
    status = 0;
  if (status & 0x10) {
    swprintf(PathBuffer, MAX_PATH, u"%s\\gfx\\stflight.png", ProgramFolder);
    if (FileExists(PathBuffer)) loaded = LoadGfxFile(OperatorImage, u"stflight.png");
    if (!loaded) wcscpy_s(OperatorText, UiText.FlightMode);
  } else {
    WCHAR name[130] = {0};
    DWORD type = 0;
    // Keeps one character back, so the zero-filled buffer stays terminated even when the stored
    // name fills it.
    size = sizeof name - sizeof(WCHAR);
    if (!open || RegQueryValueExW(key, StateValue::CurrentOperatorName, nullptr, &type, (BYTE*)name, &size) !=
                     ERROR_SUCCESS || type != REG_SZ) {
      wcscpy_s(OperatorText, UiText.NoService);
    } else {
      // Makes room for the signal bars: at scale 1 the fifth one ends at 1 + 16 + 3 = 20.
      OperatorX = S(22);
      wcscpy_s(OperatorText, TrimSpaces(name));
      // The name comes from the network: it names a logo only when it stays in its folder.
      if (IsSafeFileNamePart(OperatorText)) {
        swprintf(PathBuffer, MAX_PATH, u"%s\\gfx\\operator\\%s.png", ProgramFolder, OperatorText);
        DebugLog(u"Operator Logo: %s", PathBuffer);
        WCHAR logo[MAX_PATH];
        swprintf(logo, MAX_PATH, u"operator\\%s.png", OperatorText);
        if (FileExists(PathBuffer)) loaded = LoadGfxFile(OperatorImage, logo);
      }
      // Shortened only after the logo lookup, which needs the full name.
      if (!loaded) CutOperatorText(OperatorText, 260, OperatorTextLimit());
    }
  }
  if (open) RegCloseKey(key);
  if (!loaded)
    RenderText(OperatorImage, Display, S(13), 400, kNearBlack, OperatorText,
               {.format = DT_SINGLELINE, .background = kKeyGrey});
}

void SetBatteryStatus(BYTE percent, BYTE onAC) {
  BatteryPercent = percent;
  OnAC = onAC;
}

void SetSignal(BYTE rawStrength) {
  // The sum wraps at 256: 14 gives 0 bars, 15 gives 1, 100 gives 5, and 251 wraps to 0.
  SignalBars = (BYTE)(((rawStrength + 5) & 0xFF) / 20);
  DebugLog(u"Phone Signal: %d(%d)", (int)SignalBars, (int)rawStrength);
}

BYTE ReadSignalStrength() {
  DWORD raw = 0;
  if (FAILED(RegistryGetDWORD(HKEY_LOCAL_MACHINE, RegKey::StatePhone, StateValue::SignalStrengthRaw, &raw))) raw = 0;
  return (BYTE)raw;
}
