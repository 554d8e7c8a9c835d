// The settings program's texts and their text images. Runs once on the window thread at
// start; fills UiText, the page titles of OptionTable and the text surfaces of the bars,
// the switches, the choice captions and the Donate button.
#include "settings_texts.h"

#include <cstdio>

#include "lang_file.h"
#include "settings_globals.h"
#include "text_render.h"

// The index is the page number: LoadUiTexts uses one i for this list, kPageTitleKeys and
// OptionTable.pages, so a page added or moved in one must be added or moved in all three.
const WCHAR* const kDefaultPageTitles[kPageCount] = {
    u"General", u"Power",  u"Information", u"Appointment", u"Phone",    u"Wallpaper", u"Appearance",
    u"Muzo",    u"Feedback", u"Theme",     u"Others",      u"Advanced", u"About",
};

// The language keys of the page titles; page 7 has none.
static const WCHAR* const kPageTitleKeys[kPageCount] = {
    u"m_General=",  u"m_Power=",  u"m_Information=", u"m_Appointment=", u"m_Phone=",
    u"m_Wallpaper=", u"m_Appearance=", nullptr,      u"m_Feedback=",    u"m_Theme=",
    u"m_Others=",   u"m_Advanced=", u"m_About=",
};

// One row ties a language key to its fallback text and its destination. The destination points
// straight into UiText, so LoadUiTexts can fill the members in a loop without naming them.
struct TextKey {
  const WCHAR* key;
  const WCHAR* text;
  WCHAR* out;
  // In characters, terminator included, not in bytes.
  size_t cap;
};

// The capacity comes from sizeof, so the member must be a true array; with a pointer member it
// would be worked out from the size of the pointer. A WCHAR[32] member gives 32.
#define TEXT(key, text, member) {key, text, UiText.member, sizeof(UiText.member) / sizeof(WCHAR)}
static const TextKey kTextKeys[] = {
    TEXT(u"s_OK=", u"OK", OK),
    TEXT(u"s_No=", u"No", No),
    TEXT(u"s_Yes=", u"Yes", Yes),
    TEXT(u"s_Save=", u"Save", Save),
    TEXT(u"s_Default=", u"Default", Default),
    TEXT(u"s_Cancel=", u"Cancel", Cancel),
    TEXT(u"s_Left=", u"Left", Left),
    TEXT(u"s_Center=", u"Center", Center),
    TEXT(u"s_Right=", u"Right", Right),
    TEXT(u"s_EnterNewPw=", u"Enter a new Password", EnterNewPw),
    TEXT(u"s_ReenterPw=", u"Re-enter the new Password", ReenterPw),
    TEXT(u"s_EnterOldPw=", u"Enter the Password to turn it off", EnterOldPw),
    TEXT(u"s_EnterWrongPw=", u"Wrong Password, please re-enter", EnterWrongPw),
    TEXT(u"s_SleepMuzo=", u"Sleep Muzo", SleepMuzo),
    TEXT(u"s_Start=", u"Start", Start),
    TEXT(u"s_In=", u"in", In),
    TEXT(u"s_Hour=", u"hour", Hour),
    TEXT(u"s_Hours=", u"hours", Hours),
    TEXT(u"s_Min=", u"min", Min),
    TEXT(u"s_Mins=", u"mins", Mins),
    TEXT(u"s_On=", u"On", On),
    TEXT(u"s_Off=", u"Off", Off),
    TEXT(u"s_Option=", u"option", Option),
    TEXT(u"s_Settings=", u"Settings", Settings),
    TEXT(u"s_NoService=", u"No Service", NoService),
    TEXT(u"s_FlightMode=", u"Flight Mode", FlightMode),
    TEXT(u"s_FullScreen=", u"Full Screen", FullScreen),
    TEXT(u"s_Thumbnail=", u"Thumbnail", Thumbnail),
    TEXT(u"s_Framed=", u"Framed", Framed),
    TEXT(u"s_Lock=", u"Lock", Lock),
    TEXT(u"s_Unlock=", u"Unlock", Unlock),
    TEXT(u"s_Normal=", u"Normal", Normal),
    TEXT(u"s_Glow=", u"Glow", Glow),
    TEXT(u"s_Charging=", u"Charging", Charging),
    TEXT(u"s_Always=", u"Always", Always),
    TEXT(u"s_MuzoBT=", u"Muzo & BT", MuzoBT),
    TEXT(u"s_OnlyLocked=", u"Only Locked", OnlyLocked),
    TEXT(u"s_Donate=", u"Donate", Donate),
    TEXT(u"s_SaveTheme=", u"Save Theme", SaveTheme),
    TEXT(u"s_LoadTheme=", u"Load Theme", LoadTheme),
    TEXT(u"s_SavingTheme=", u"Saving the current theme to...", SavingTheme),
    TEXT(u"s_LoadingTheme=", u"Loading theme...", LoadingTheme),
    TEXT(u"s_InvalidTheme=", u"Invalid theme, missed file", InvalidTheme),
    TEXT(u"s_CheckingTheme=", u"Checking theme...", CheckingTheme),
    TEXT(u"s_BrokenTheme=", u"Invalid theme, broken file", BrokenTheme),
    TEXT(u"s_LargeTheme=", u"Invalid theme, too large", LargeTheme),
    TEXT(u"s_ThemeNotInstalled=", u"Theme not loaded, cannot write", ThemeNotInstalled),
    TEXT(u"s_ThemeNotSaved=", u"Theme not saved, cannot write", ThemeNotSaved),
};
#undef TEXT


// Overwrites the shared PathBuffer, so a path the caller still needs must not be kept there. The
// caller closes the returned file.
FILE* OpenLangFile() {
  swprintf(PathBuffer, MAX_PATH, u"%s\\lang.ini", ProgramFolder);
  return _wfopen(PathBuffer, u"rb");
}

// One line at its own size, with or without the text-shadow switch.
static void RenderLine(Surface& image, int size, int weight, COLORREF colour, COLORREF background, const WCHAR* text,
                       bool shadow) {
  // Passing shadow as true only permits a shadow: TextShadowFlags still decides, so those flags
  // must hold their final values before the images are rendered. With false, both shadow fields
  // are 0 whatever the flags say.
  RenderText(image, Display, ScaleForDisplay(size), weight, colour, text,
             {.format = DT_SINGLELINE,
              .background = background,
              .shadow = shadow ? TextShadowFlags[0] : 0,
              .shadowOffset = shadow ? TextShadowFlags[1] : 0});
}

// The images keep the words as they were at this call. A later change to UiText or to the shadow
// flags shows only after rendering again.
static void RenderTextImages() {
  WCHAR suffix[16];
  // The comma, space, question mark and terminator take 4 of the 16 characters, leaving 12 for the
  // OK word. The default gives ", OK?".
  swprintf(suffix, 16, u", %s?", UiText.OK);
  RenderLine(ConfirmSuffixImg, 15, 700, kWhite, kKeyGrey, suffix, true);
  RenderLine(NoTextImg, 15, 700, kNearBlack, kKeyGrey, UiText.No, false);
  RenderLine(YesTextImg, 15, 700, kNearBlack, kKeyGrey, UiText.Yes, false);
  RenderLine(SaveTextImg, 15, 700, kWhite, kKeyGrey, UiText.Save, true);
  RenderLine(DefaultTextImg, 15, 700, kWhite, kKeyGrey, UiText.Default, true);
  RenderLine(CancelTextImg, 15, 700, kWhite, kKeyGrey, UiText.Cancel, true);
  RenderLine(OnTextImg, 15, 700, kSwitchBlue, kWhite, UiText.On, false);
  RenderLine(OffTextImg, 15, 700, kSwitchBlue, kWhite, UiText.Off, false);
  for (int i = 0; i < kOptionCaptionCount; i++) {
    WCHAR caption[24];
    // Captions count from 1 while the images count from 0: OptionImg[0] reads "option 1" with the
    // default word.
    swprintf(caption, 24, u"%s %d", UiText.Option, i + 1);
    RenderLine(OptionImg[i], 13, 700, kWhite, kCaptionBlue, caption, true);
  }
  // The position here is the index into ChoiceImg, so the order must match the code that picks an
  // image: 0 is Full Screen, 8 is Muzo, 11 is Always. Muzo is a literal because it has no language
  // key.
  const WCHAR* const choices[kChoiceCount] = {
      UiText.FullScreen, UiText.Thumbnail, UiText.Framed, UiText.Lock, UiText.Unlock,     UiText.Normal,
      UiText.Glow,       UiText.Charging,  u"Muzo",       UiText.MuzoBT, UiText.OnlyLocked, UiText.Always,
  };
  for (int i = 0; i < kChoiceCount; i++) RenderLine(ChoiceImg[i], 13, 400, kWhite, kCaptionBlue, choices[i], true);
  RenderLine(DonateTextImg, 18, 700, kNearBlack, kKeyGrey, UiText.Donate, false);
}

// One open file serves all the reads. Without lang.ini the handle is null and is still handed to
// ReadLangKey, together with the fallback text.
void LoadUiTexts() {
  FILE* file = OpenLangFile();
  for (const TextKey& t : kTextKeys) ReadLangKey(file, t.key, t.out, t.text, t.cap);
  for (int i = 0; i < kPageCount; i++) {
    WCHAR* title = OptionTable.pages[i].title;
    // Only index 7 has a null key, so its title is copied from the defaults.
    if (kPageTitleKeys[i]) ReadLangKey(file, kPageTitleKeys[i], title, kDefaultPageTitles[i], kLabelCap);
    else swprintf(title, kLabelCap, u"%s", kDefaultPageTitles[i]);
  }
  // fclose must not be given a null pointer.
  if (file) fclose(file);
  // Comes last because the captions are built from the UiText members filled above.
  RenderTextImages();
}
