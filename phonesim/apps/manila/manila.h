// What the home screen "Manila" (manila.exe) is known by: its window class, where it is
// installed, and the message that makes it restart its window.
#pragma once

#include "ce.h"

inline constexpr WCHAR kManilaClass[] = u"Manila";
inline constexpr WCHAR kManilaPath[] = u"\\Windows\\manila.exe";
constexpr UINT WM_MANILA_RESTART = WM_APP + 1;
