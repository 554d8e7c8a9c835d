// The main menu's and the bars' texts and their text images. Runs once on the window
// thread at start; fills PageTitles, SettingsTitleText and the bar text surfaces.
#include "menu_texts.h"

#include <cstdio>

#include "lang_file.h"
#include "settings_globals.h"
#include "text_render.h"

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

constexpr COLORREF kWhite = 0xFFFFFF;
constexpr COLORREF kNearBlack = 0x050505;
constexpr COLORREF kKeyGrey = 0xC8C8C8;  // the flat background every text image is keyed on

// One line in Tahoma S(15) bold at its own size.
static void RenderBarText(Surface& image, const WCHAR* text, COLORREF colour, bool shadow) {
  RenderText(image, Display, ScaleForDisplay(15), 700, colour, text, 0, 0, 0, 0, kKeyGrey,
             shadow ? TextShadowFlags[0] : 0, shadow ? TextShadowFlags[1] : 0);
}

void LoadMenuTexts() {
  swprintf(PathBuffer, MAX_PATH, u"%s\\lang.ini", ProgramFolder);
  FILE* file = _wfopen(PathBuffer, u"rb");
  for (int i = 0; i < kPageCount; i++) {
    if (kPageTitleKeys[i]) ReadLangKey(file, kPageTitleKeys[i], PageTitles[i], kDefaultPageTitles[i], 50);
    else swprintf(PageTitles[i], 50, u"%s", kDefaultPageTitles[i]);
  }
  ReadLangKey(file, u"s_Settings=", SettingsTitleText, u"Settings", 50);
  WCHAR ok[10], yes[10], no[10], save[10], cancel[10], byDefault[50];
  ReadLangKey(file, u"s_OK=", ok, u"OK", 10);
  ReadLangKey(file, u"s_No=", no, u"No", 10);
  ReadLangKey(file, u"s_Yes=", yes, u"Yes", 10);
  ReadLangKey(file, u"s_Save=", save, u"Save", 10);
  ReadLangKey(file, u"s_Default=", byDefault, u"Default", 50);
  ReadLangKey(file, u"s_Cancel=", cancel, u"Cancel", 10);
  if (file) fclose(file);

  WCHAR suffix[16];
  swprintf(suffix, 16, u", %s?", ok);
  RenderBarText(ConfirmSuffixImg, suffix, kWhite, true);
  RenderBarText(NoTextImg, no, kNearBlack, false);
  RenderBarText(YesTextImg, yes, kNearBlack, false);
  RenderBarText(SaveTextImg, save, kWhite, true);
  RenderBarText(DefaultTextImg, byDefault, kWhite, true);
  RenderBarText(CancelTextImg, cancel, kWhite, true);
}
