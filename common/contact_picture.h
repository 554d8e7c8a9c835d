// The picture of the phone-book contact that has a given phone number, decoded into a
// surface fitted into a box chosen by size kind.
#pragma once

#include "ce.h"
#include "display_engine.h"
#include "surface.h"

// sizeKind 2: a size x size box; 3: half the screen in the current orientation; any other
// value: the whole screen in the current orientation.
void ContactPictureBox(const DisplayEngine& display, int orientation, int sizeKind, int size, int* w, int* h);

// True when the contact matched by phoneNumber has a picture and it decoded into surface.
// On failure the surface is left as it was. COM and the PIM application object live only
// for the one lookup.
bool LoadContactPicture(Surface& surface, DisplayEngine& display, int sizeKind, const WCHAR* phoneNumber, int size);
