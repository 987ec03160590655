// Shared by the window-system tests: a clean window system and a virtual
// clock per test, and a recording window class that logs the messages its
// windows receive as "text:NAME" lines (then passes them on).
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "RkPlatform.h"
#include "RkResources.h"
#include "RkWinTest.h"

namespace wintest {

// Gives every test a fresh window system, a clock that starts at a fixed moment, and a window
// class whose procedure records what it receives. A message reaching recordingProc is logged if
// nameOf knows it, then offered to the test's handler for that message, and goes to DefWindowProcA
// unless the handler answers it. The log and the handlers are static, because the window system
// calls the procedure without a fixture object, so each test has to start by clearing them.
// Windows are made with makeTop and makeChild after registerRecorder.
constexpr int64_t kClockStart = 1700000000000;

class WindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    rk::wintest::reset();
    rkClockSetVirtual(kClockStart);
    // Cleared after the reset, so that nothing logged while old windows go away shows up in the
    // new test.
    log().clear();
    handlers().clear();
  }
  void TearDown() override {
    rk::wintest::reset();
    // The clock is shared by the whole process, so it is handed back to real time for code that
    // runs outside these tests.
    rkClockUseReal();
    handlers().clear();
  }

 public:
  static std::vector<std::string>& log() {
    static std::vector<std::string> entries;
    return entries;
  }
  // A handler may answer a message itself (true) instead of the default.
  using Handler = std::function<bool(HWND, UINT, WPARAM, LPARAM, LRESULT*)>;
  static std::map<UINT, Handler>& handlers() {
    static std::map<UINT, Handler> h;
    return h;
  }
  // The names of the messages that are logged.
  static const char* nameOf(UINT message) {
    switch (message) {
      case WM_CREATE: return "CREATE";
      case WM_DESTROY: return "DESTROY";
      case WM_NCDESTROY: return "NCDESTROY";
      case WM_ACTIVATE: return "ACTIVATE";
      case WM_NCACTIVATE: return "NCACTIVATE";
      case WM_ACTIVATEAPP: return "ACTIVATEAPP";
      case WM_SETFOCUS: return "SETFOCUS";
      case WM_KILLFOCUS: return "KILLFOCUS";
      case WM_MDIACTIVATE: return "MDIACTIVATE";
      case WM_COMMAND: return "COMMAND";
      case WM_TIMER: return "TIMER";
      case WM_LBUTTONDOWN: return "LBUTTONDOWN";
      case WM_LBUTTONUP: return "LBUTTONUP";
      case WM_LBUTTONDBLCLK: return "LBUTTONDBLCLK";
      case WM_KEYDOWN: return "KEYDOWN";
      case WM_CHAR: return "CHAR";
      case WM_USER: return "USER";
      case WM_USER + 1: return "USER1";
      case WM_USER + 2: return "USER2";
      case WM_SIZE: return "SIZE";
      case WM_MOVE: return "MOVE";
      case WM_GETMINMAXINFO: return "GETMINMAXINFO";
      case WM_WINDOWPOSCHANGING: return "POSCHANGING";
      case WM_WINDOWPOSCHANGED: return "POSCHANGED";
      case WM_SHOWWINDOW: return "SHOWWINDOW";
      case WM_NCCREATE: return "NCCREATE";
      case WM_NCCALCSIZE: return "NCCALCSIZE";
      case WM_DROPFILES: return "DROPFILES";
      case WM_MOUSEACTIVATE: return "MOUSEACTIVATE";
      case WM_CAPTURECHANGED: return "CAPTURECHANGED";
      // A message without a name is not logged, but a handler can still be set for it.
      default: return nullptr;
    }
  }
  static LRESULT recordingProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (const char* name = nameOf(message)) {
      char text[64] = "";
      // WM_NCCREATE carries the creation arguments, so the text is read from them and does not
      // depend on the window having it yet. A window created without a name is logged with an
      // empty text.
      if (message == WM_NCCREATE) {
        const CREATESTRUCTA* cs = reinterpret_cast<const CREATESTRUCTA*>(lParam);
        if (cs->lpszName) lstrcpynA(text, cs->lpszName, sizeof text);
      } else {
        GetWindowTextA(hwnd, text, sizeof text);
      }
      log().push_back(std::string(text) + ":" + name);
    }
    auto it = handlers().find(message);
    LRESULT result = 0;
    // A handler that returns true without setting its result answers 0. That lets WM_CREATE go on
    // but would refuse the window in WM_NCCREATE. Returning false lets a handler watch a message
    // and leave the default behaviour as it is.
    if (it != handlers().end() && it->second(hwnd, message, wParam, lParam, &result)) return result;
    return DefWindowProcA(hwnd, message, wParam, lParam);
  }
  static void registerRecorder(const char* className = "Recorder", UINT style = 0) {
    WNDCLASSA wc{};
    wc.style = style;
    wc.lpfnWndProc = recordingProc;
    // Room for two 4-byte words, at offsets 0 and 4.
    wc.cbWndExtra = 8;
    wc.lpszClassName = className;
    // A system colour is given as its index plus one, so that index 0 is not taken for no brush.
    wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
    ASSERT_NE(RegisterClassA(&wc), 0);
  }
  static HWND makeTop(const char* text, DWORD style = WS_OVERLAPPEDWINDOW, int x = 100, int y = 100, int w = 300,
                      int h = 200) {
    return CreateWindowExA(0, "Recorder", text, style, x, y, w, h, nullptr, nullptr, nullptr, nullptr);
  }
  static HWND makeChild(HWND parent, const char* text, int id, int x = 10, int y = 10, int w = 50, int h = 20,
                        DWORD style = WS_CHILD | WS_VISIBLE) {
    // For a child window the menu argument holds its control id.
    return CreateWindowExA(0, "Recorder", text, style, x, y, w, h, parent,
                           reinterpret_cast<HMENU>(static_cast<intptr_t>(id)), nullptr, nullptr);
  }
  // The log entries of the given names only.
  static std::vector<std::string> logOf(std::initializer_list<const char*> names) {
    std::vector<std::string> out;
    for (const std::string& entry : log()) {
      // The name is what follows the first colon, so window texts used with logOf must not contain
      // one.
      std::string name = entry.substr(entry.find(':') + 1);
      for (const char* n : names) {
        if (name == n) out.push_back(entry);
      }
    }
    return out;
  }
};

}  // namespace wintest
