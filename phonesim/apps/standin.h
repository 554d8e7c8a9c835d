// A program of the device that only stands in for an application the suite starts (the
// messaging program, the phone program, the task list, another mail program, a
// messenger): it records the command line it was started with in events.log ("NAME
// started LINE"), comes to the front in its window (class NAME) and shows its lines, or
// its title, until it is closed. One thread; its globals are in StandIn below. Included by
// each such program's one source file.
#pragma once

#include <string>
#include <vector>

#include "ce.h"
#include "display_engine.h"
#include "ipc/ops_core.h"
#include "surface.h"
#include "text_render.h"

namespace standin {

struct Program {
  std::string name;
  std::u16string title;
  std::vector<std::u16string> lines;  // shown instead of the title, the first one bold
  DisplayEngine display;
  bool displayOpen = false;
};
inline Program StandIn;

inline void Log(const std::string& text) {
  wire::Writer w;
  w.str8(StandIn.name + " " + text);
  std::vector<uint8_t> reply;
  wire::Call(wire::OpCtlLog, w, reply);
}

inline void Paint() {
  Program& p = StandIn;
  if (!p.displayOpen || BeginDraw(p.display) <= 0) return;
  ClearScreen(p.display, 0xFF);
  const std::vector<std::u16string> lines = p.lines.empty() ? std::vector<std::u16string>{p.title} : p.lines;
  int width = GetSystemMetrics(SM_CXSCREEN) - 16, y = 8;
  for (size_t i = 0; i < lines.size(); i++) {
    Surface text;
    if (lines[i].empty() ||
        !RenderText(text, p.display, 24, i == 0 ? 700 : 400, 0x000000, lines[i].c_str(),
                    {.format = DT_WORDBREAK, .width = width, .height = 400, .background = 0xFFFFFF}))
      continue;
    DrawImage(text, p.display, 8, y, SRCCOPY, kAlphaFull);
    y += text.height + 8;
  }
  EndDraw(p.display);
  Flip(p.display);
}

inline LRESULT CALLBACK WindowProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    case WM_ACTIVATE:
      if (LOWORD(wParam) != WA_INACTIVE) Paint();
      return 0;
    case WM_DESTROY:
      PostQuitMessage(0);
      return 0;
  }
  return DefWindowProcW(hwnd, msg, wParam, lParam);
}

// The start: name is the program's window class and events.log prefix.
inline void Start(const char* name) {
  StandIn.name = name;
  Log("started " + Utf16ToUtf8(GetCommandLineW()));
}

// The window (titled title) in front until it is closed; the program's exit code.
inline int RunWindow(const WCHAR* title) {
  Program& p = StandIn;
  p.title = title;
  std::u16string cls(p.name.begin(), p.name.end());
  WNDCLASSW wc{};
  wc.lpfnWndProc = WindowProc;
  wc.lpszClassName = cls.c_str();
  if (!RegisterClassW(&wc)) return 1;
  HWND wnd = CreateWindowExW(0, cls.c_str(), title, WS_VISIBLE | WS_POPUP, 0, 0, GetSystemMetrics(SM_CXSCREEN),
                             GetSystemMetrics(SM_CYSCREEN), nullptr, nullptr, nullptr, nullptr);
  if (!wnd) return 1;
  int mode = 1;
  p.displayOpen = InitDisplay(p.display, wnd, &mode) > 0;
  SetForegroundWindow(wnd);
  Paint();
  MSG m;
  while (GetMessageW(&m, nullptr, 0, 0) > 0) {
    TranslateMessage(&m);
    DispatchMessageW(&m);
  }
  if (p.displayOpen) CloseDisplay(p.display);
  return 0;
}

// The whole program of a stand-in that only shows its title.
inline int Run(const char* name, const WCHAR* title) {
  Start(name);
  return RunWindow(title);
}

}  // namespace standin
