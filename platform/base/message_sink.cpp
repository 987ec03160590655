// The message-box sink: the one place every message box of every library
// ends. Nothing may block a batch run, so without a test's responder a box
// takes its default button at once and is echoed to standard error, one
// line per box.
#include <cstdio>
#include <mutex>
#include <string>
#include <vector>

#include "RkConsole.h"
#include "RkPlatform.h"
#include "RkWinTestInput.h"

namespace {

struct SinkState {
  std::mutex mutex;
  rk::BoxResponder responder;
  std::vector<rk::ShownBox> shown;
  std::vector<UINT> beeps;
  bool echo = true;
};

SinkState& sink() {
  static SinkState s;
  return s;
}

// The buttons of a style word, in the order the box shows them.
std::vector<int> buttonsOf(UINT style) {
  switch (style & MB_TYPEMASK) {
    case MB_OKCANCEL: return {IDOK, IDCANCEL};
    case MB_ABORTRETRYIGNORE: return {IDABORT, IDRETRY, IDIGNORE};
    case MB_YESNOCANCEL: return {IDYES, IDNO, IDCANCEL};
    case MB_YESNO: return {IDYES, IDNO};
    case MB_RETRYCANCEL: return {IDRETRY, IDCANCEL};
    default: return {IDOK};
  }
}

}  // namespace

namespace rk {

int defaultBoxAnswer(UINT style) {
  std::vector<int> buttons = buttonsOf(style);
  size_t index = (style & MB_DEFMASK) >> 8;
  if (index >= buttons.size()) index = 0;
  return buttons[index];
}

void setBoxResponder(BoxResponder responder) {
  std::lock_guard<std::mutex> lock(sink().mutex);
  sink().responder = std::move(responder);
}

const std::vector<ShownBox>& shownBoxes() { return sink().shown; }

void clearShownBoxes() {
  std::lock_guard<std::mutex> lock(sink().mutex);
  sink().shown.clear();
  sink().beeps.clear();
}


}  // namespace rk

namespace rk::wintest {

std::vector<UINT> beeps() {
  std::lock_guard<std::mutex> lock(sink().mutex);
  return sink().beeps;
}

}  // namespace rk::wintest

RK_PLAT_API void rkSinkSetEcho(int on) {
  std::lock_guard<std::mutex> lock(sink().mutex);
  sink().echo = on != 0;
}

RK_PLAT_API int MessageBoxA(HWND owner, const char* text, const char* caption, UINT style) {
  rk::ShownBox box{owner, text ? text : "", caption ? caption : "", style, 0};
  rk::BoxResponder responder;
  bool echo;
  {
    std::lock_guard<std::mutex> lock(sink().mutex);
    responder = sink().responder;
    echo = sink().echo;
  }
  if (responder) {
    box.answer = responder(box);
  } else {
    box.answer = rk::defaultBoxAnswer(style);
    if (echo) {
      // One line per box: its line breaks become blanks.
      std::string line = "[" + rk::sjisToUtf8(box.caption) + "] " + rk::sjisToUtf8(box.text);
      for (char& c : line) {
        if (c == '\n' || c == '\r') c = ' ';
      }
      rkConsoleSay(line.c_str());
    }
  }
  std::lock_guard<std::mutex> lock(sink().mutex);
  sink().shown.push_back(box);
  return box.answer;
}

RK_PLAT_API BOOL MessageBeep(UINT type) {
  std::lock_guard<std::mutex> lock(sink().mutex);
  sink().beeps.push_back(type);
  return TRUE;
}
