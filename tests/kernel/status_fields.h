// Shared by the kernel tests that read the status bar's fields back. The
// bar has no text getter for them and the test device paints no glyphs of
// the bar's fixed-metrics font, so the texts are read as the bar hands
// them to the kernel's text-box helper while it repaints: one call per
// shown field, from the message field rightwards.
#pragma once

#include <dlfcn.h>

#include <string>
#include <vector>

#include "RkSys32.h"
#include "RkWinTest.h"

namespace statustest {

struct TextBoxRecorder {
  bool on = false;
  std::vector<std::string> texts;
};

inline TextBoxRecorder& recorder() {
  static TextBoxRecorder r;
  return r;
}

inline HWND statusBar() { return GetDlgItem(sysKrnlGetTopWindow(), 1120); }

// The texts of the shown fields, left to right, as a full repaint draws them.
inline std::vector<std::string> fieldTexts() {
  HWND bar = statusBar();
  rk::wintest::pumpUntilIdle();
  InvalidateRect(bar, nullptr, TRUE);
  recorder().texts.clear();
  recorder().on = true;
  UpdateWindow(bar);
  recorder().on = false;
  return recorder().texts;
}

}  // namespace statustest

// The kernel's text-box helper: noted while a test reads the fields, then
// drawn by the kernel as always.
extern "C" __attribute__((weak, visibility("default"))) void sysKrnlDrawTextBox(HDC dc, const RECT* rect,
                                                                                const char* text, COLORREF textColour,
                                                                                COLORREF backColour, UINT format,
                                                                                int barFont) {
  using Draw = void (*)(HDC, const RECT*, const char*, COLORREF, COLORREF, UINT, int);
  static Draw kernelDraw = reinterpret_cast<Draw>(dlsym(RTLD_NEXT, "sysKrnlDrawTextBox"));
  if (statustest::recorder().on) statustest::recorder().texts.push_back(text ? text : "");
  if (kernelDraw) kernelDraw(dc, rect, text, textColour, backColour, format, barFont);
}
