// Entries of the screens built on top of the shell. Each logs once that it is not built;
// the few that own a piece of state the shell relies on (the prompt's closer leaves its
// state, the layout places the slider) keep that state sound in the meantime.
#include "later_screens.h"

#include "caller_screen.h"
#include "lock_globals.h"
#include "password_pad.h"
#include "slider.h"
#include "transforms.h"

#define NOT_BUILT(name)                       \
  do {                                        \
    static bool said = false;                 \
    if (!said) {                              \
      said = true;                            \
      LogPrint(u"%s not built", u"" name);    \
    }                                         \
  } while (0)

bool TouchMusicPanel() {
  NOT_BUILT("TouchMusicPanel");
  return false;
}

void UpdateWeather() { NOT_BUILT("UpdateWeather"); }
void UpdateMusicTitle() { NOT_BUILT("UpdateMusicTitle"); }
void UpdateMusicAlbum() { NOT_BUILT("UpdateMusicAlbum"); }
void MuzoButtonCommand(int) { NOT_BUILT("MuzoButtonCommand"); }
void ScrollInfoArea(int) { NOT_BUILT("ScrollInfoArea"); }

// The frame's layer of the music panel, not built yet.
void DrawMusicPanel(int) { NOT_BUILT("DrawMusicPanel"); }
