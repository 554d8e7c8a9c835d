// The controls of the call screens: the button strips and their captions, the pen and the
// hardware keys on them, and the phone keys they post to the agent.
#include "caller_globals.h"
#include "caller_screen.h"
#include "frame_render.h"
#include "lock_draw.h"
#include "lock_globals.h"
#include "lock_media.h"
#include "lock_timers.h"
#include "look_globals.h"
#include "slider.h"
#include "text_render.h"
#include "unlock_flow.h"
#include "vigil_link.h"

// Prepares the button images of a call once and then turns pen and key input into actions. A press
// sets ButtonPressed1, ButtonPressed2, BoxPressed or MuteKeyPressed, and the release acts if the
// flag is still set, ending in AnswerCall, MuteRing or a key posted to the agent. Pen, keys and
// drawing share the button flags, and the drawing picks the pressed frame from them. CallerState
// has to be right before the images are loaded, because it decides which strips are used and where
// the pen finds them.
static int S(int n) { return ScaleForDisplay(n); }

// "%s\gfx\<name>" into surface; a missing file is logged and leaves the surface empty.
static void LoadCallGfx(Surface& surface, const WCHAR* name) {
  swprintf(PathBuf, MAX_PATH, u"%s\\gfx\\%s", InstallDir, name);
  if (!LoadSkinImage(surface, PathBuf)) {
    LogPrint(u"cannot load %s", PathBuf);
    UnloadSurface(surface, 0);
  }
}

// The strip holds two frames side by side, normal then pressed, so a 200-pixel image gives a
// BoxFrameW of 100.
void LoadButtonGfx(const WCHAR* fileName) {
  LoadCallGfx(BoxImg, fileName);
  BoxFrameW = BoxImg.width / 2;
}

void LoadDialingButton() { LoadButtonGfx(u"buttonD.png"); }

// A button caption in the caption colours with the plain renderer's one-pixel shadow.
static void RenderButtonCaption(Surface& target, HFONT font, const WCHAR* text) {
  RenderTextWithFont(target, Display, font, TextColour, text,
                     {.background = ShadowColour, .shadow = TextShadowFlags[0], .shadowOffset = TextShadowFlags[1]});
}

void LoadCallButtons() {
  Slider.KnobX = Slider.SliderStartX;
  ButtonPressed1 = ButtonPressed2 = 0;
  // A single call needs one strip of four frames: answer normal and pressed, then end normal and
  // pressed. A waiting call uses two-frame strips with the captions rendered separately below.
  if (CallerState != CallerWaiting) {
    LoadCallGfx(ButtonImg, u"buttons.png");
    ButtonFrameW = ButtonImg.width / 4;
    // A slider that can also end the call rests at its centre instead of its start, and its knob
    // image replaces the one in ArrowsImg until EndCaller loads the usual knob again.
    if (IsSlideToAnswer() && Slide2End) {
      Slider.KnobX = Slider.SliderCentreX;
      LoadCallGfx(ArrowsImg, u"endaarrows.png");
    }
    return;
  }
  LoadButtonGfx(u"buttonR.png");
  LoadCallGfx(ButtonImg, u"buttonL.png");
  ButtonFrameW = ButtonImg.width / 2;
  HFONT font = CreateTahomaFont(ButtonFontHeight, 700);
  // The strips are loaded by now, so a missing font costs the captions and not the buttons.
  if (!font) return;
  WCHAR text[64];
  RenderButtonCaption(ButtonTextImg, font, Texts.s_Ignore);
  swprintf(text, 64, u"%s + %s", Texts.s_HoldCall, Texts.s_Answer);
  RenderButtonCaption(ActionButtonImg, font, text);
  swprintf(text, 64, u"%s + %s", Texts.s_EndCall, Texts.s_Answer);
  RenderButtonCaption(ActionTextImg, font, text);
  DeleteObject(font);
}

void SendPhoneKey(UINT vk) {
  KillAllTimer(0);
  PostToVigil(WM_PhoneKey, vk, 0);
  // Leaves a note for EndCaller, which opens the busy-SMS prompt once the call screen closes. An
  // unknown caller has no number to write to, so no note is left.
  if (SendBusySMS && !CallerUnknown) BusySmsPending = 1;
}

// ---- pen ------------------------------------------------------------------------------------

static bool Inside(int x, int y, int w, int h) { return PenX >= x && PenX < x + w && PenY >= y && PenY < y + h; }

// The three call-waiting buttons stand upwards from the slider row; the two of a single
// call side by side on it.
static bool OverBox() { return Inside(SliderTrackX, SliderY, BoxFrameW, BoxImg.height); }
// With S(50) equal to 50 and SliderY at 260, the waiting-call rows start at 260, 210 and 160.
// These offsets must match the ones in DrawCallScreen, or the pen would hit beside the drawn
// button.
static bool OverFirst() {
  int y = CallerState == CallerWaiting ? SliderY - S(50) : SliderY;
  return Inside(SliderTrackX, y, ButtonFrameW, ButtonImg.height);
}
static bool OverSecond() {
  if (CallerState == CallerWaiting) return Inside(SliderTrackX, SliderY - S(100), ButtonFrameW, ButtonImg.height);
  // Mirrors the first button at the right edge: a 240-pixel screen, a margin of 10 and a 100-pixel
  // frame put it at x 130.
  return Inside(sysWidth - SliderTrackX - ButtonFrameW, SliderY, ButtonFrameW, ButtonImg.height);
}

void TouchCallButtons() {
  if (NoSoftKey) return;
  // Clearing the flags first means at most one button is pressed after the tests below; a miss
  // leaves none pressed and redraws nothing.
  ButtonPressed1 = ButtonPressed2 = BoxPressed = 0;
  bool hit = true;
  if (CallerState == CallerWaiting && OverBox())
    BoxPressed = 1;
  else if (OverFirst())
    ButtonPressed1 = 1;
  else if (OverSecond())
    ButtonPressed2 = 1;
  else
    hit = false;
  if (hit) RedrawWithHaptic();
}

void TouchDialingButton() {
  if (NoSoftKey) return;
  BoxPressed = OverBox() ? 1 : 0;
  if (BoxPressed) RedrawWithHaptic();
}

// Ends the current call and answers the waiting one; the toast shows the caller kept.
static void EndAndAnswer() {
  KillAllTimer(0);
  CopySurface(LastCallNameImg, CallerNameImg);
  PostToVigil(WM_PhoneKey, VK_TEND, 0);
}

// A release counts when the pen is still over the button it went down on, so sliding off before
// lifting cancels the press. A cancelled press just restarts the screen timer through
// WakeScreenTimer.
void CallButtonsReleased() {
  if (ScreenState == ScreenDialing) {
    if (BoxPressed) {
      BoxPressed = 0;
      if (OverBox()) PostToVigil(WM_PressDialogKey, VK_TEND, 0);
      WakeScreenTimer(0);
    }
    return;
  }
  if (ScreenState != ScreenCaller) return;
  if (CallerState == CallerWaiting && BoxPressed && OverBox())
    EndAndAnswer();
  else if (ButtonPressed1 && OverFirst())
    AnswerCall();
  else if (ButtonPressed2 && OverSecond())
    SendPhoneKey(VK_TSOFT2);
  else
    WakeScreenTimer(0);
  // Cleared last, because the tests above still read the flags.
  ButtonPressed1 = ButtonPressed2 = BoxPressed = 0;
}

// ---- keys -----------------------------------------------------------------------------------

static bool IsMuteKey(UINT vk) { return vk == VK_F6 || vk == VK_F7 || (DpadOn && (vk == VK_UP || vk == VK_DOWN)); }

// Records the press and leaves the action to CallerKeyUp. With slide to answer, AnsaAnsKey and
// AnsaEndKey decide whether the hardware keys count; a refused key sets no flag, so its release
// does nothing. NoSoftKey is not consulted, so the keys work even when the buttons are hidden.
void CallerKeyDown(UINT vk) {
  if (ScreenState == ScreenDialing) {
    if (vk == VK_TSOFT2 || vk == VK_TEND) BoxPressed = 1;
    return;
  }
  if (ScreenState != ScreenCaller) return;
  const bool slide = IsSlideToAnswer();
  if (vk == VK_TSOFT1 || vk == VK_TTALK) {
    if (!slide || AnsaAnsKey) ButtonPressed1 = 1;
  } else if (vk == VK_TSOFT2) {
    if (!slide || AnsaEndKey) ButtonPressed2 = 1;
  } else if (vk == VK_TEND) {
    if (!slide || AnsaEndKey) {
      // During a waiting call the end key stands for the bottom button, end and answer; otherwise
      // it is the second button.
      if (CallerState == CallerWaiting)
        BoxPressed = 1;
      else
        ButtonPressed2 = 1;
    }
  } else if (IsMuteKey(vk)) {
    MuteKeyPressed = 1;
  } else if (vk == VK_RIGHT && DpadOn && !Slider.SliderDone && slide && !Slide2End) {
    // The arrow key starts a slide to the right, which fits a slider that can do nothing but
    // answer.
    StartKeySlide();
  }
}

void CallerKeyUp(UINT vk) {
  if (ScreenState == ScreenDialing) {
    if ((vk == VK_TSOFT2 || vk == VK_TEND) && BoxPressed) {
      BoxPressed = 0;
      // Passes on the key that was released, whereas the pen posts VK_TEND for the same button.
      PostToVigil(WM_PressDialogKey, vk, 0);
    }
    return;
  }
  if (ScreenState != ScreenCaller) return;
  if ((vk == VK_TSOFT1 || vk == VK_TTALK) && ButtonPressed1) {
    ButtonPressed1 = 0;
    AnswerCall();
  } else if (vk == VK_TSOFT2 && ButtonPressed2) {
    ButtonPressed2 = 0;
    SendPhoneKey(VK_TSOFT2);
  } else if (vk == VK_TEND) {
    if (CallerState == CallerWaiting && BoxPressed) {
      BoxPressed = 0;
      EndAndAnswer();
    } else if (ButtonPressed2) {
      ButtonPressed2 = 0;
      SendPhoneKey(VK_TEND);
    }
  } else if ((vk == VK_UP || vk == VK_DOWN || vk == VK_F6 || vk == VK_F7) && MuteKeyPressed) {
    // DpadOn was already checked on the way down, so here the flag alone decides.
    MuteKeyPressed = 0;
    MuteRing();
  }
}

// ---- captions -------------------------------------------------------------------------------

void RenderCallCaptions(const WCHAR* answerText, const WCHAR* endAnswerText, const WCHAR* endIgnoreText) {
  // These captions belong to the slider; without caller ID or slide to answer there is nothing to
  // prepare.
  if (!CallerID || !Slide2Answer) return;
  HFONT font = CreateTahomaFont(S(19), 500);
  if (!font) return;
  const COLORREF grey = 0x969696, white = 0xFFFFFF;
  auto render = [&](Surface& target, const WCHAR* text, COLORREF colour) {
    RenderTextWithFont(target, Display, font, colour, text ? text : u"", {.background = ShadowColour});
  };
  // Frame 0 of each sweep is the caption in white; the sweep frames are cut from it.
  if (Slide2End) {
    render(IgnoreCaptionImg, endIgnoreText, grey);
    render(IgnoreHighlightFrames[0], endIgnoreText, white);
    BuildSweepFrames(IgnoreHighlightFrames, false);
    render(AnswerCaptionImg, endAnswerText, grey);
    render(AnswerHighlightFrames[0], endAnswerText, white);
    BuildSweepFrames(AnswerHighlightFrames, true);
  } else {
    render(AnswerCaptionImg, answerText, grey);
    render(AnswerHighlightFrames[0], answerText, white);
    BuildSweepFrames(AnswerHighlightFrames, false);
  }
  DeleteObject(font);
}
