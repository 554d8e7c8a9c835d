// Every word the lock screen shows, from lang.ini (lock_texts.h). Window thread; fills
// Texts and the text surfaces, moves OwnerX/OwnerY.
#include "lock_texts.h"

#include "animations.h"
#include "frame_render.h"
#include "lang_file.h"
#include "later_screens.h"
#include "lock_globals.h"
#include "look_globals.h"
#include "text_render.h"

// Keys that are kept in Texts have a field there; the others (the last-call caption, the
// busy-SMS send button, the call captions and the volume captions) live only as the
// surfaces rendered from them, so their text goes to a scratch buffer.
const LangKeyEntry kLangKeys[] = {
    {u"s_In=", u"in", 10, LangAlways},
    {u"s_Day=", u"day", 10, LangAlways},
    {u"s_Days=", u"days", 10, LangAlways},
    {u"s_Hour=", u"hour", 10, LangAlways},
    {u"s_Hours=", u"hours", 10, LangAlways},
    {u"s_Minute=", u"minute", 10, LangAlways},
    {u"s_Minutes=", u"minutes", 10, LangAlways},
    {u"s_Unknown=", u"unknown", 20, LangAlways},
    {u"s_NoService=", u"No Service", 20, LangAlways},
    {u"s_FlightMode=", u"Flight Mode", 20, LangAlways},
    {u"s_Tomorrow=", u"Tomorrow", 10, LangAlways},
    {u"s_Yesterday=", u"Yesterday", 10, LangAlways},
    {u"s_Cancel=", u"Cancel", 10, LangAlways},
    {u"s_EnterPw=", u"Enter Password", 30, LangAlways},
    {u"s_WrongPw=", u"Wrong Password", 30, LangAlways},
    {u"s_Emergency=", u"Emergency Call", 30, LangAlways},
    {u"s_Busy=", u"busy", 20, LangAlways},
    {u"s_Invalid=", u"invalid", 20, LangAlways},
    {u"s_Calling=", u"calling", 20, LangAlways},
    {u"s_Connected=", u"connected", 20, LangAlways},
    {u"s_GlydText=", u"slide to unlock", 30, LangAlways},
    {u"s_PixaText=", u"slide to view", 30, LangAlways},
    {u"s_OffaText=", u"slide to power off", 30, LangAlways},
    {u"s_LastCall=", u"Last Call", 30, LangCaller},
    {u"s_SendSMS=", u"Send a busy SMS?", 30, LangBusySms},
    {u"s_BusySMSBody=", u"I'm busy right now. I'll call you back later.", 260, LangBusySms},
    {u"s_Send=", u"Send", 10, LangBusySms},
    {u"s_AnsaText=", u"slide to answer", 30, LangCaller},
    {u"s_EndaAnswer=", u"answer", 30, LangCaller},
    {u"s_EndaEnd=", u"ignore", 30, LangCaller},
    {u"s_Ignore=", u"Ignore", 10, LangCaller},
    {u"s_HoldCall=", u"Hold Call", 20, LangCaller},
    {u"s_EndCall=", u"End Call", 20, LangCaller},
    {u"s_Answer=", u"Answer", 20, LangCaller},
    {u"s_Vibrate=", u"Vibrate", 30, LangVolume},
    {u"s_Silent=", u"Silent", 30, LangVolume},
    {u"s_System=", u"System", 30, LangVolume},
    {u"s_Ringtone=", u"Ringtone", 30, LangVolume},
    {u"s_Volume=", u"Volume", 30, LangVolume},
    {u"s_Owner=", u"Owner:", 30, LangAlways},
};
// Taken from the table itself, so a new row is counted by itself. LoadLangTextsFrom, however,
// finds its rows by fixed offsets, so inserting or moving a row means adjusting those offsets as
// well.
const int kLangKeyCount = (int)(sizeof(kLangKeys) / sizeof(kLangKeys[0]));

// Reads key number i into out (which holds kLangKeys[i].size characters).
static void ReadKey(FILE* file, int i, WCHAR* out) {
  // The row supplies key, default and size, and nothing here checks out, so the caller's buffer
  // must hold at least that row's size, for example 260 characters for s_BusySMSBody.
  ReadLangKey(file, kLangKeys[i].key, out, kLangKeys[i].defaultText, (size_t)kLangKeys[i].size);
}

// Renders a caption with a font the caller made: shadowed with TextShadow, else plain.
static void RenderCaptionWithFont(Surface& target, HFONT font, const WCHAR* text) {
  // The font stays the caller's on both paths, which lets one font serve several captions before
  // it is deleted.
  if (TextShadow)
    DrawShadowTextFont(target, font, TextColour, text, 0, 0, 0, 0, ShadowColour);
  else
    RenderTextWithFont(target, Display, font, TextColour, text, {.background = ShadowColour});
}

// The shadow settings travel in the options here, so there is no separate branch on TextShadow as
// in RenderCaptionWithFont.
static void RenderWithFont(Surface& target, HFONT font, COLORREF colour, const WCHAR* text, COLORREF background) {
  RenderTextWithFont(target, Display, font, colour, text,
                     {.background = background, .shadow = TextShadowFlags[0], .shadowOffset = TextShadowFlags[1]});
}

// Rows are read by position: 0 to 22 into Texts, 23 to 33 for calls, 34 to 38 for volume, 39 for
// the owner label. The group column of the table is not consulted; the if statements below decide
// what is read.
void LoadLangTextsFrom(FILE* file) {
  // Must stay in step with the first 23 rows of kLangKeys: fields[i] receives row i, and its array
  // must be as large as that row's size.
  WCHAR* fields[] = {Texts.s_In,        Texts.s_Day,       Texts.s_Days,      Texts.s_Hour,       Texts.s_Hours,
                     Texts.s_Minute,    Texts.s_Minutes,   Texts.s_Unknown,   Texts.s_NoService,  Texts.s_FlightMode,
                     Texts.s_Tomorrow,  Texts.s_Yesterday, Texts.s_Cancel,    Texts.s_EnterPw,    Texts.s_WrongPw,
                     Texts.s_Emergency, Texts.s_Busy,      Texts.s_Invalid,   Texts.s_Calling,    Texts.s_Connected,
                     Texts.s_GlydText,  Texts.s_PixaText,  Texts.s_OffaText};
  const int plain = (int)(sizeof(fields) / sizeof(fields[0]));
  for (int i = 0; i < plain; i++) {
    ReadKey(file, i, fields[i]);
    // Row 20 is s_GlydText. The slider is set up as soon as that text is in place, before
    // s_PixaText and s_OffaText are read.
    if (i == 20) SetUnlockSlider();
  }
  int k = plain;  // s_LastCall
  // 260 characters is the largest size in the table, so any row fits.
  WCHAR scratch[260];
  if (CallerID) {
    ReadKey(file, k, scratch);
    WCHAR caption[40];
    // At most 29 characters of text plus three spaces and the terminator make 33, which fits in
    // 40.
    swprintf(caption, 40, u"  %s ", scratch);
    HFONT font = CreateTahomaFont(FontHeight, 400);
    RenderCaptionWithFont(LastCallCaptionImg, font, caption);
    if (font) DeleteObject(font);
    // Looked at only inside the CallerID branch: with CallerID off, the busy-SMS rows 24 to 26
    // stay unread even when SendBusySMS is on.
    if (SendBusySMS) {
      ReadKey(file, k + 1, Texts.s_SendSMS);
      ReadKey(file, k + 2, Texts.s_BusySMSBody);
      ReadKey(file, k + 3, scratch);
      HFONT bold = CreateTahomaFont(FontHeight, 700);
      RenderWithFont(SendTextImg, bold, TextColour, scratch, ShadowColour);
      // s_Cancel is row 12 and was read in the loop above, so it can be rendered here without
      // another lookup.
      RenderWithFont(CancelTextImg, bold, TextColour, Texts.s_Cancel, ShadowColour);
      if (bold) DeleteObject(bold);
    }
    // Each buffer matches the size of 30 in rows 27 to 29; they live only until RenderCallCaptions
    // returns.
    WCHAR answerSlide[30], answer[30], ignore[30];
    ReadKey(file, k + 4, answerSlide);
    ReadKey(file, k + 5, answer);
    ReadKey(file, k + 6, ignore);
    RenderCallCaptions(answerSlide, answer, ignore);
    ReadKey(file, k + 7, Texts.s_Ignore);
    ReadKey(file, k + 8, Texts.s_HoldCall);
    ReadKey(file, k + 9, Texts.s_EndCall);
    ReadKey(file, k + 10, Texts.s_Answer);
  }
  // Stands outside the branch so that the index moves on even when the call rows were skipped: 23
  // + 11 = 34.
  k += 11;  // s_Vibrate
  if (VolumeControl) {
    // Same order as rows 34 to 38, since images[i] gets the text of row k + i.
    Surface* images[5] = {&VibrateTextImg, &SilentTextImg, &SystemTextImg, &RingtoneTextImg, &VolumeTextImg};
    HFONT bold = CreateTahomaFont(FontHeight, 700);
    for (int i = 0; i < 5; i++) {
      ReadKey(file, k + i, scratch);
      RenderWithFont(*images[i], bold, RGB(0xFF, 0xFF, 0xFF), scratch, 0);
    }
    if (bold) DeleteObject(bold);
  }
  // 34 + 5 = 39, the last row, reached whether or not VolumeControl is on.
  k += 5;  // s_Owner
  ReadKey(file, k, Texts.s_Owner);
  // Has to follow the read of s_Owner, because LoadOwnerInfo puts that label in front of the
  // owner's name.
  LoadOwnerInfo();
}

void LoadLangTexts() {
  WCHAR path[MAX_PATH];
  swprintf(path, MAX_PATH, u"%s\\lang.ini", InstallDir);
  FILE* file = _wfopen(path, u"rb");
  DebugLog(u"lang %s (%d)", path, file ? 1 : 0);
  // Runs even when the open failed; a null file gives the defaults, so only the fclose needs the
  // check.
  LoadLangTextsFrom(file);
  if (file) fclose(file);
}

void LoadOwnerInfo() {
  if (!ShowOwnerInfo) return;
  WCHAR name[50] = {0}, phone[30] = {0}, text[90] = {0};
  // A failed read counts as an empty value, whatever the call may have left in the buffer.
  if (FAILED(RegistryGetString(HKEY_CURRENT_USER, u"ControlPanel\\Owner", u"Name", name, 50))) name[0] = 0;
  if (FAILED(RegistryGetString(HKEY_CURRENT_USER, u"ControlPanel\\Owner", u"Telephone", phone, 30))) phone[0] = 0;
  // The longest result is 49 + 29 characters plus a space and two brackets, 81 in all, so 90 is
  // enough; with the label in front it also fits the 130 of line.
  if (phone[0])
    swprintf(text, 90, u"%s (%s)", name, phone);
  else
    wcscpy_s(text, name);
  if (text[0]) {
    WCHAR line[130];
    swprintf(line, 130, u"%s %s", Texts.s_Owner, text);
    RenderText(OwnerImg, Display, StatusFontHeight, 400, RGB(200, 200, 200), line,
               {.shadow = TextShadowFlags[0], .shadowOffset = TextShadowFlags[1]});
  } else {
    UnloadSurface(OwnerImg, 1);
  }
  // Done after rendering, because the image size decides the place: a 200 by 20 image on a 480 by
  // 800 screen goes to 280, 780, the bottom right corner.
  OwnerX = sysWidth - OwnerImg.width;
  OwnerY = sysHeight - OwnerImg.height;
}

// Skips n - 1 separators, then copies up to the next one. For "a,b,c" and n = 2 it passes one
// comma, stands on b and copies "b". A null text or an n below 1 gives an empty result.
void GetSeparatedField(const WCHAR* text, int n, WCHAR separator, WCHAR* out, size_t outSize) {
  if (!out || outSize == 0) return;
  out[0] = 0;
  if (!text || n < 1) return;
  int passed = 0;
  while (*text && passed < n - 1) {
    if (*text == separator) passed++;
    text++;
  }
  // The text ended before enough separators were passed: "a,b" with n = 3 passes only one, so out
  // stays empty.
  if (passed < n - 1) return;
  size_t i = 0;
  // i + 1 keeps a place for the terminator, so a field that is too long is cut, not overrun.
  while (text[i] && text[i] != separator && i + 1 < outSize) {
    out[i] = text[i];
    i++;
  }
  out[i] = 0;
}

void GetCsvField(const WCHAR* text, int n, WCHAR* out, size_t outSize) { GetSeparatedField(text, n, u',', out, outSize); }

// The built-in English word covers the time before the language file is loaded, when Texts is
// still all zeros, and any entry that ends up empty. The next three work alike.
const WCHAR* GlydText() { return Texts.s_GlydText[0] ? Texts.s_GlydText : u"slide to unlock"; }
const WCHAR* ConnectedText() { return Texts.s_Connected[0] ? Texts.s_Connected : u"connected"; }
const WCHAR* CallingText() { return Texts.s_Calling[0] ? Texts.s_Calling : u"calling"; }
const WCHAR* BusyText() { return Texts.s_Busy[0] ? Texts.s_Busy : u"busy"; }
