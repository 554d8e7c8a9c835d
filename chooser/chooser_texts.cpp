// The chooser's 22 language texts and the captions rendered from them at start. Window
// thread; changes Texts and the caption surfaces.
#include <iterator>

#include "chooser_globals.h"
#include "chooser_gfx.h"
#include "lang_file.h"
#include "text_render.h"

// Fills the chooser's texts from lang.ini and turns the ones drawn as pictures into caption
// surfaces. The table ties a key and its default to a buffer in Texts and that buffer's size;
// ReadChooserTexts walks it and LoadChooserTexts opens the file around that walk. Captions are
// rendered last, since they take their words from Texts. Display and CaptionFontH are read here
// but not set, so they must hold their values beforehand.
const ChooserLangKey kChooserLangKeys[] = {
    {u"s_OK=", u"OK", Texts.OK, std::size(Texts.OK)},
    {u"s_NoService=", u"No Service", Texts.NoService, std::size(Texts.NoService)},
    {u"s_FlightMode=", u"Flight Mode", Texts.FlightMode, std::size(Texts.FlightMode)},
    {u"s_ToviWallpaperFolder=", u"Set as Tovi Wallpaper Folder", Texts.ToviWallpaperFolder,
     std::size(Texts.ToviWallpaperFolder)},
    {u"s_ToviWallpaper=", u"Set as Tovi Wallpaper", Texts.ToviWallpaper, std::size(Texts.ToviWallpaper)},
    {u"s_Portrait=", u"Portrait", Texts.Portrait, std::size(Texts.Portrait)},
    {u"s_Landscape=", u"Landscape", Texts.Landscape, std::size(Texts.Landscape)},
    {u"s_Cancel=", u"Cancel", Texts.Cancel, std::size(Texts.Cancel)},
    {u"s_Delete=", u"Delete", Texts.Delete, std::size(Texts.Delete)},
    {u"s_SortByTime=", u"Sort by Time", Texts.SortByTime, std::size(Texts.SortByTime)},
    {u"s_SortByName=", u"Sort by Name", Texts.SortByName, std::size(Texts.SortByName)},
    {u"s_Refresh=", u"Refresh", Texts.Refresh, std::size(Texts.Refresh)},
    {u"s_ToviSound=", u"Set as Lock/Unlock Sound", Texts.ToviSound, std::size(Texts.ToviSound)},
    {u"s_Play=", u"Play", Texts.Play, std::size(Texts.Play)},
    {u"s_Stop=", u"Stop", Texts.Stop, std::size(Texts.Stop)},
    {u"s_Lock=", u"Lock", Texts.Lock, std::size(Texts.Lock)},
    {u"s_Unlock=", u"Unlock", Texts.Unlock, std::size(Texts.Unlock)},
    {u"s_LoadThisTheme=", u"Load this Theme", Texts.LoadThisTheme, std::size(Texts.LoadThisTheme)},
    {u"s_NoPicture=", u"no picture here.", Texts.NoPicture, std::size(Texts.NoPicture)},
    {u"s_FileCorrupt=", u"file corrupted.", Texts.FileCorrupt, std::size(Texts.FileCorrupt)},
    {u"s_AscendSymbol=", u"\u25B2", Texts.AscendSymbol, std::size(Texts.AscendSymbol)},
    {u"s_DescendSymbol=", u"\u25BC", Texts.DescendSymbol, std::size(Texts.DescendSymbol)},
};
const int kChooserLangKeyCount = (int)std::size(kChooserLangKeys);

// file is null when lang.ini could not be opened; the walk still runs, so ReadLangKey is handed
// the default text for each row.
void ReadChooserTexts(FILE* file) {
  for (const ChooserLangKey& k : kChooserLangKeys) ReadLangKey(file, k.key, k.out, k.defaultText, k.size);
}

constexpr COLORREF kWhite = 0xFFFFFF;
constexpr COLORREF kDarkText = 0x0A0A0A;
constexpr COLORREF kKeyGrey = 0xC8C8C8;  // keyed out around dark captions
constexpr COLORREF kKeyBlack = 0x000000;  // keyed out around white captions

// background does double duty as the key colour, so it must differ from the text colour: dark
// words go on kKeyGrey, white ones on kKeyBlack.
static void Caption(Surface& s, int weight, COLORREF text, COLORREF background, const WCHAR* words) {
  RenderText(s, Display, CaptionFontH, weight, text, words, {.background = background});
}

void LoadChooserTexts() {
  WCHAR path[MAX_PATH];
  swprintf(path, MAX_PATH, u"%s\\lang.ini", ProgramFolder);
  FILE* file = _wfopen(path, u"rb");
  ReadChooserTexts(file);
  // fclose must not get the null pointer that a failed open leaves.
  if (file) fclose(file);

  Caption(QuestionImg, 700, kWhite, kKeyBlack, u" ?");
  Caption(OkImg, 700, kDarkText, kKeyGrey, Texts.OK);
  Caption(CancelImg, 700, kDarkText, kKeyGrey, Texts.Cancel);
  Caption(CancelWhiteImg, 700, kWhite, kKeyBlack, Texts.Cancel);
  Caption(NoPictureImg, 400, kDarkText, kKeyGrey, Texts.NoPicture);
  RenderFileCorruptCaption();
}

// A ThumbSize of 0 has no cell width to offer, so one font height stands in; with CaptionFontH 20
// the box is then 20 by 80 pixels. Words wrap within four font heights.
void RenderFileCorruptCaption() {
  // As wide as a thumbnail, so it sits in a grid cell.
  RenderText(FileCorruptImg, Display, CaptionFontH, 400, kWhite, Texts.FileCorrupt,
             {.format = DT_CENTER | DT_WORDBREAK,
              .width = ThumbSize > 0 ? ThumbSize : CaptionFontH,
              .height = 4 * CaptionFontH,
              .background = kKeyBlack});
}
