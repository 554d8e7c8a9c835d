// The settings program's options in memory (see settings_globals.h).
#include "settings_globals.h"

#include "settings_store.h"

static SettingsRecord InitialRecord() {
  SettingsRecord r;
  SetInitialSettings(r);
  return r;
}

SettingsRecord Settings = InitialRecord();
BYTE CallerIdAtStart = 0;
BYTE SavedCallerID = 99;
BYTE TextShadowFlags[2] = {0, 0};
BYTE SizeHairline1 = 1;
