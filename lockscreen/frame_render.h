// Every picture of the lock screen: one frame composed into the back buffer from the
// background, the lock-screen widgets, the status bar and the popup layer, each layer with
// its own fade counter; and the shadowed / glowing text renderers the panels share.
#pragma once

#include "lock_common.h"

// Renders and presents one frame of the current screen. Nothing while DrawSuspended.
void DrawScreen(int widgetAlpha, int wallpaperAlpha);
// BeginDraw and the lock-screen layers, without the popup layer, EndDraw or Flip.
void ComposeLockFrame(int widgetAlpha, int wallpaperAlpha);
void DrawBackgroundLayer(int wallpaperAlpha);
void RenderLockScreen(int alpha);
void DrawWallpaper(int alpha);
void DrawAlbumArt(int alpha);
bool IsChargingView();
void DrawAppointments(int alpha);
void DrawClock(int alpha);
// Per-frame bookkeeping: caption highlight, pulses, and whether the frame timer still runs.
void AnimateTick();
void StepPulseCounters();
void StepHighlight();
void UpdateSliderTextAlpha();
void ScrollBanner();
void DrawBanner();
// One frame, and a 35 ms vibration with HapticFeedback.
void RedrawWithHaptic();

// Text with a soft shadow (TextShadow 1) or a glow (any other non-zero TextShadow); the
// arguments after the text are those of RenderText / RenderTextWithFont.
bool DrawShadowText(Surface& target, int fontHeight, int fontWeight, COLORREF colour, const WCHAR* text,
                    UINT dtFormat, int width, int height, int extraWidth, COLORREF bgColour);
bool DrawShadowTextFont(Surface& target, HFONT font, COLORREF colour, const WCHAR* text, UINT dtFormat, int width,
                        int height, int extraWidth, COLORREF bgColour);
// A text line of the lock screen: DrawShadowText with TextShadow, else RenderText on
// ShadowColour.
bool RenderLockText(Surface& target, int fontHeight, int fontWeight, COLORREF colour, const WCHAR* text,
                    UINT dtFormat);

// The 29 sweep frames of a caption: frames[0] holds the caption; frames 1..29 become copies
// whose alpha plane is a band moving across (right to left with reverse). Frames the band
// has left are emptied.
using SweepFrames = Surface[30];
void BuildSweepFrames(SweepFrames& frames, bool reverse);
// The call captions' highlight frames, built by the caller screen from its white captions
// (the answer caption's sweep can run either way).
extern SweepFrames AnswerHighlightFrames, IgnoreHighlightFrames;
