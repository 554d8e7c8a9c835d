// The whole CE-shaped API of the suite. Programs include this one header; each area has
// its own header beside it, added as the area is built.
#pragma once

#include "cetypes.h"

#if __has_include("cestring.h")
#include "cestring.h"
#endif
#if __has_include("cekernel.h")
#include "cekernel.h"
#endif
#if __has_include("ceuser.h")
#include "ceuser.h"
#endif
#if __has_include("ceregistry.h")
#include "ceregistry.h"
#endif
#if __has_include("cefile.h")
#include "cefile.h"
#endif
#if __has_include("cesys.h")
#include "cesys.h"
#endif
#if __has_include("cedisplay.h")
#include "cedisplay.h"
#endif
#if __has_include("cegdi.h")
#include "cegdi.h"
#endif
#if __has_include("ceimaging.h")
#include "ceimaging.h"
#endif
#if __has_include("ceddraw.h")
#include "ceddraw.h"
#endif
#if __has_include("cepower.h")
#include "cepower.h"
#endif
#if __has_include("cesound.h")
#include "cesound.h"
#endif
#if __has_include("ceshell.h")
#include "ceshell.h"
#endif
#if __has_include("cetapi.h")
#include "cetapi.h"
#endif
#if __has_include("cepim.h")
#include "cepim.h"
#endif
#if __has_include("cenls.h")
#include "cenls.h"
#endif
#if __has_include("cemapi.h")
#include "cemapi.h"
#endif
#if __has_include("cedb.h")
#include "cedb.h"
#endif
#if __has_include("cenotify.h")
#include "cenotify.h"
#endif
#if __has_include("ceradio.h")
#include "ceradio.h"
#endif
