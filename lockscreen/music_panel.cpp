// The music mode of the lock screen: the player's title, cover and control panel, and the
// commands to the player. Lock window's thread; changes MusicMode, MusicPanelShown,
// MusicPanelAlpha, MusicGfxLoaded, MuzoStatus, AlbumArtShown, DateImg, WallpaperImg, the
// panel's images and positions, ApptShownCount and ApptAlpha.
#include "music_panel.h"

#include <algorithm>

#include "animations.h"
#include "clock_date.h"
#include "frame_render.h"
#include "image_load.h"
#include "layout.h"
#include "lock_globals.h"
#include "lock_media.h"
#include "lock_settings.h"
#include "lock_timers.h"
#include "look_globals.h"
#include "transforms.h"
#include "vigil_link.h"
#include "wallpaper.h"

// The player's registry values drive this code: a non-empty title turns music mode on, loads the
// panel's images and takes the place of the date, and an empty one undoes this. The cover is
// handled separately and is composed once into the wallpaper image. UpdateMusicTitle decides
// whether the panel is wanted, and DrawMusicPanel then fades it in or out frame by frame. All of
// it works on the shared globals, and the button positions hold once the images are loaded.
bool IsMusicMode() { return MusicMode != 0; }

// A text value of the player; "" when it is missing or does not fit.
static void ReadPlayerText(const WCHAR* name, WCHAR (&out)[MAX_PATH]) {
  if (FAILED(RegistryGetString(HKEY_CURRENT_USER, RegKey::Muzo, name, out, MAX_PATH))) out[0] = 0;
}

// The result of the read is not checked, so status starts at 0, which DrawMusicPanel shows as the
// pause image.
static BYTE ReadPlayerStatus() {
  DWORD status = 0;
  RegistryGetDWORD(HKEY_CURRENT_USER, RegKey::Muzo, RegValue::MuzoStatus, &status);
  return (BYTE)status;
}

void ShowWMPControl() {
  BYTE stored = 0;
  if (RegReadByte(HKEY_CURRENT_USER, RegKey::Tovi, RegValue::LastMuzoControl, &stored)) {
    // Exactly 1 shows the panel; any other stored byte, such as 2, hides it.
    MusicPanelShown = stored == 1;
    DebugLog(u"ShowWMPControl %d(%d)", MusicPanelShown, stored);
  } else {
    MusicPanelShown = 1;
  }
  // Comes last so that it overrides both branches; the stored choice itself is left as it was.
  if (!MuzoControl) MusicPanelShown = 0;
}

static void LoadPanelImage(Surface& surface, const WCHAR* name) {
  swprintf(PathBuf, MAX_PATH, u"%s\\gfx\\%s", InstallDir, name);
  if (!LoadSkinImage(surface, PathBuf)) LogPrint(u"cannot load %s", PathBuf);
}

void LoadMusicGfx() {
  if (MusicGfxLoaded) return;
  // Set before the images load, so one that fails is not tried again at each new title, but after
  // the next unload.
  MusicGfxLoaded = 1;
  LoadPanelImage(PPlayImg, u"pplay.png");
  LoadPanelImage(PPauseImg, u"ppause.png");
  LoadPanelImage(PForwardImg, u"pforward.png");
  LoadPanelImage(PBackwardImg, u"pbackward.png");
  LoadPanelImage(PBarButtonImg, u"pbarbutton.png");
  LoadPanelImage(PBarOnImg, u"pbaron.png");
  LoadPanelImage(PBarOffImg, u"pbaroff.png");
  MuzoStatus = ReadPlayerStatus();
  PlayX = (sysWidth - PPlayImg.width) / 2;
  // The factors give equal margins when both images are equally wide: with sysWidth 480 and width
  // 60, ForwardX is 330 and ends at 390, and BackwardX is 90.
  ForwardX = sysWidth - (int)(PForwardImg.width * 2.5);
  BackwardX = (int)(PBackwardImg.width * 1.5);
  BarX = (sysWidth - PBarOnImg.width) / 2;
}

void UnloadMusicGfx() {
  for (Surface* s : {&PPlayImg, &PPauseImg, &PForwardImg, &PBackwardImg, &PBarButtonImg, &PBarOnImg, &PBarOffImg})
    UnloadSurface(*s, 1);
  MusicGfxLoaded = 0;
}

void UpdateMusicTitle() {
  WCHAR title[MAX_PATH];
  ReadPlayerText(RegValue::CurrentTitle, title);
  if (title[0]) {
    LoadMusicGfx();
    MusicMode = 1;
    // The title overwrites the date's own image, which is why the other branch has to call
    // DrawDate.
    RenderLockText(DateImg, FontHeight, 500, TextColour, title, DT_SINGLELINE);
    DateX = (sysWidth - DateImg.width) / 2;
    ShowWMPControl();
    if (MusicPanelShown) ApptShownCount = 0;
  } else {
    bool wasMusic = MusicMode != 0;
    UnloadMusicGfx();
    MusicMode = 0;
    DrawDate();
    // Only leaving music mode records the user's choice: an empty title while nothing
    // played must not overwrite it.
    if (wasMusic) RegWriteByte(HKEY_CURRENT_USER, RegKey::Tovi, RegValue::LastMuzoControl, MusicPanelShown);
    // Must follow the registry write above, or the stored choice would be 0 each time the music
    // stops.
    MusicPanelShown = 0;
    if (MuzoControl) {
      ApptShownCount = ShowAppointment;
      // The appointments fade in again from nothing.
      ApptAlpha = 0;
    }
  }
  LayoutInfoArea();
  DebugLog(u"UpdateMusicTitle");
  if (MusicPanelShown)
    DebugLog(u"Music panel %d %d %d at %d %dx%d, knob %d,%d %dx%d", BackwardX, PlayX, ForwardX, MusicButtonsY,
             PPlayImg.width, PPlayImg.height, MusicBarButtonX(), MusicBarButtonY, PBarButtonImg.width,
             PBarButtonImg.height);
  WakeScreenTimer(0);
}

void UpdateMusicAlbum() {
  WCHAR album[MAX_PATH];
  ReadPlayerText(RegValue::CurrentAlbum, album);
  if (album[0]) {
    // The shorter side bounds the cover, so the box is the same in both orientations: 480 for
    // 480x800 and for 800x480.
    int side = std::min(sysWidth, sysHeight);
    UnloadSurface(WallpaperImg, 1);
    GifFrames = 0;
    // A cover that does not load leaves the black screen.
    if (!LoadSurface(WallpaperImg, Display, album, FitAlways, side, side, 0)) LogPrint(u"cannot load album %s", album);
    Surface reflection;
    // Needs the bare cover, so it comes before WallpaperImg is replaced below.
    MakeReflection(reflection, WallpaperImg, 0);
    int x = (sysWidth - WallpaperImg.width) / 2;
    // The cover stands on the bottom curtain and its reflection starts there: 700 - 480 gives 220.
    // A cover taller than that space starts at 0 instead.
    int y = std::max(0, BottomCurtainY - WallpaperImg.height);
    BeginDraw(Display);
    ClearScreen(Display, 0);
    DrawImage(WallpaperImg, Display, x, y, SRCCOPY, kAlphaFull);
    DrawImage(reflection, Display, x, y + WallpaperImg.height, SRCCOPY, kAlphaFull);
    // WallpaperImg now takes the composed picture, cover and reflection over black, so later
    // frames have a single background to draw.
    LoadSurface(WallpaperImg, Display, nullptr, 0, 0, 0, 0);
    EndDraw(Display);
    // ReloadLockBackground tests this flag to choose between the cover and the wallpaper.
    AlbumArtShown = 1;
  } else {
    LoadWallpaper();
    AlbumArtShown = 0;
  }
  DebugLog(u"UpdateMusicAlbum");
  WakeScreenTimer(0);
}

int MusicBarButtonX() {
  // Multiplies before dividing to keep the fraction: volume 50 of a 200 pixel bar gives 100. With
  // BarX 140 and a knob 40 wide, the left edge is 220, which centres the knob on the bar's lit
  // end.
  int on = std::clamp(MuzoVolume, 0, 100) * PBarOnImg.width / 100;
  return BarX + on - PBarButtonImg.width / 2;
}

static void DrawHeld(BYTE held, const Surface& button, int x, int alpha) {
  if (!held) return;
  DrawImage(PPressedImg, Display, x + (button.width - PPressedImg.width) / 2,
            MusicButtonsY + (button.height - PPressedImg.height) / 2, RopBlend, alpha);
}

void DrawMusicPanel(int alpha) {
  // A hidden panel is still drawn until its fade has run down to 0.
  if (!MusicPanelShown && MusicPanelAlpha == 0) return;
  int c = std::min(alpha, (int)MusicPanelAlpha);
  if (TopCurtain) {
    // The curtain goes on behind the buttons.
    int top = TopBarHeight + TopCurtainImg.height;
    Brush* previous = SelectBrush(Display, &TopBarBrush);
    FillRectangle(Display, 0, top, sysWidth, top + PPressedImg.height, std::min((int)CurtainAlpha, c),
                  Display.orientation, 0);
    if (previous) SelectBrush(Display, previous);
  }
  const Surface& play = MuzoStatus ? PPlayImg : PPauseImg;
  DrawImage(PForwardImg, Display, ForwardX, MusicButtonsY, RopBlend, c);
  DrawImage(PBackwardImg, Display, BackwardX, MusicButtonsY, RopBlend, c);
  DrawImage(play, Display, PlayX, MusicButtonsY, RopBlend, c);
  DrawHeld(PlayPressed, play, PlayX, c);
  DrawHeld(ForwardPressed, PForwardImg, ForwardX, c);
  DrawHeld(BackwardPressed, PBackwardImg, BackwardX, c);
  // The whole unlit bar goes first and the lit part covers its left end; the caps of 20 and 30
  // keep both fainter than the knob.
  DrawImage(PBarOffImg, Display, BarX, MusicBarY, RopColorKey, std::min(c, 20));
  int on = std::clamp(MuzoVolume, 0, 100) * PBarOnImg.width / 100;
  if (on > 0) DrawImage(PBarOnImg, Display, BarX, MusicBarY, on, 0, 0, 0, RopColorKey, std::min(c, 30));
  BarButtonX = MusicBarButtonX();
  DrawImage(PBarButtonImg, Display, BarButtonX, MusicBarButtonY, RopColorKey, c);
  if (MusicPanelShown)
    MusicPanelAlpha = (BYTE)std::min(kAlphaFull, MusicPanelAlpha + 4);
  else
    MusicPanelAlpha = (BYTE)std::max(0, MusicPanelAlpha - 8);
}

void MuzoButtonCommand(int id) {
  PostToMuzo(WM_COMMAND, id, 0);
  SetOffLCD(OffLCD, ACOffLCD);
  PressX = PressY = 0;
}

void ScrollInfoArea(int dy) {
  for (int i = 0; i < 3; i++) {
    DWORD t0 = GetTickCount();
    // The shift stays after the loop: dy 10 moves the area 30 pixels in all, and a call with -10
    // brings it back.
    InfoTopY += dy;
    LayoutInfoArea();
    DrawScreen(kAlphaFull, kAlphaFull);
    PaceFrame(t0);
  }
}
