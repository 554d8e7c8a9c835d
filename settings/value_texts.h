// How the rows' value texts are rendered (plain, as a caption on the box, as a two-line
// preview, as a wrapped path) and the previews of the formats against the current time.
#pragma once

#include "settings_common.h"

// The characters the lock screen formats a time and a date into (terminator included).
constexpr int kTimeTextCap = 20;
constexpr int kDateTextCap = 50;

// A value text: Tahoma S(14), near-black on the key grey, one line. Empty text: no image.
void RenderValueText(Surface& image, const WCHAR* text);
// A caption on the active value box: white on the box blue, with the text shadow.
void RenderCaptionText(Surface& image, const WCHAR* text);
// A preview: the picture above the text it gives, centred across the screen.
void RenderPreviewText(Surface& image, const WCHAR* format, const WCHAR* formatted);
// A path: centred and wrapped, a little narrower than the screen, at most two rows high.
void RenderPathText(Surface& image, const WCHAR* path);

// The preview of the AppointmentTimeFormat and AppointmentDateFormat rows.
void RenderAptTimePreview();
void RenderAptDatePreview();
// The next UpdateClockText renders the time (or second-clock) previews again even when
// the formatted time reads the same.
void ForgetClockText();
void ForgetClock2Text();
