// Shared by the services tests: the kernel started as the launcher starts
// it (a hidden frame, the dialog stack, the library table), the platform's
// message-box sink recording every box, and helpers to read a box while it
// is shown.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "../kernel/kernel_fixture.h"
#include "RkDB32.h"
#include "RkSrvc32.h"

namespace srvctest {

// What a box showed while the sink was asked for its answer.
struct SeenBox {
  HWND dialog = nullptr;
  std::vector<int> buttons;  // ids of the buttons shown, left to right
  int defaultId = 0;
  bool iconShown = false;
  RECT window{};             // screen rectangle of the box
  RECT client{};             // its client rectangle
  RECT text{};               // the text control, client coordinates
  std::vector<RECT> buttonRects;  // client coordinates, left to right
  std::string shownText;     // the text control's text
  std::string caption;
  UINT sinkStyle = 0;
  std::string sinkText;
};

inline RECT childRect(HWND dialog, HWND child) {
  RECT r{};
  GetWindowRect(child, &r);
  MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT*>(&r), 2);
  return r;
}

// The box on top of the kernel's dialog stack, read as the user sees it.
inline SeenBox readBox(const rk::ShownBox& shown) {
  SeenBox seen;
  HWND dialog = sysDlgGetParentWindow();
  seen.dialog = dialog;
  seen.sinkStyle = shown.style;
  seen.sinkText = shown.text;
  for (int id = 1; id <= 8; ++id) {
    HWND button = GetDlgItem(dialog, id);
    if (!button || !IsWindowVisible(button)) continue;
    RECT r = childRect(dialog, button);
    size_t at = 0;
    while (at < seen.buttonRects.size() && seen.buttonRects[at].left < r.left) ++at;
    seen.buttons.insert(seen.buttons.begin() + static_cast<long>(at), id);
    seen.buttonRects.insert(seen.buttonRects.begin() + static_cast<long>(at), r);
  }
  seen.defaultId = LOWORD(SendMessageA(dialog, DM_GETDEFID, 0, 0));
  HWND icon = GetDlgItem(dialog, 0xFFFF);
  seen.iconShown = icon && IsWindowVisible(icon);
  GetWindowRect(dialog, &seen.window);
  GetClientRect(dialog, &seen.client);
  if (HWND text = GetDlgItem(dialog, 101)) seen.text = childRect(dialog, text);
  char buffer[1024] = "";
  GetDlgItemTextA(dialog, 101, buffer, sizeof buffer);
  seen.shownText = buffer;
  GetWindowTextA(dialog, buffer, sizeof buffer);
  seen.caption = buffer;
  return seen;
}

class ServicesTest : public kerneltest::KernelTest {
 protected:
  void SetUp() override {
    KernelTest::SetUp();
    frame_ = start();
    sysMsgSetDiapNoDialog(0);
  }
  void TearDown() override {
    sysMsgSetDiapNoDialog(0);
    KernelTest::TearDown();
  }
  // Answers every box with `answer`, after reading it into `seen`; `during`
  // runs while the box is shown.
  void answerWith(int answer, std::function<void(const SeenBox&)> during = {}) {
    rk::setBoxResponder([this, answer, during](const rk::ShownBox& shown) {
      seen_.push_back(readBox(shown));
      if (during) during(seen_.back());
      return answer;
    });
  }
  HWND frame_ = nullptr;
  std::vector<SeenBox> seen_;
};

// The file record of a client object: kind, option, a spare value and three
// names of 617 bytes each (a name of 617 bytes has no zero).
constexpr size_t kClientNameField = 617;
inline std::string clientRecord(uint32_t kind, uint32_t option, const std::string& cls, const std::string& doc,
                                const std::string& item, uint32_t unused = 0) {
  std::string out;
  for (uint32_t v : {kind, option, unused}) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>(v >> (8 * i)));
  }
  for (const std::string* name : {&cls, &doc, &item}) {
    std::string field = name->substr(0, kClientNameField);
    field.resize(kClientNameField, '\0');
    out += field;
  }
  return out;
}

}  // namespace srvctest

namespace srvctest {

// The document manager started after the kernel; every drawing and
// document record goes again at the end.
class DocumentTest : public ServicesTest {
 protected:
  void SetUp() override {
    ServicesTest::SetUp();
    deleteAllDrawings();
    ASSERT_EQ(sysOleInitialize(nullptr), 1);
    rk::clearShownBoxes();
  }
  void TearDown() override {
    deleteAllDrawings();
    sysOleVtablesTerminate();
    ServicesTest::TearDown();
  }
  static void deleteAllDrawings() {
    while (DrawingId id = sysDbGetFirstID()) {
      sysWndDestroyDBWindows(id);
      tvsDbDelete(id);
    }
  }
  static DocIoInfo loadInfo(uint16_t mode = 0, int32_t lock = -1, uint16_t flags = 0) {
    DocIoInfo info{};
    info.scale = 1.0;
    info.loadFlags = flags;
    info.saveFlags = mode;
    info.lockHandle = lock;
    return info;
  }
  // The one drawing made by the call, or 0.
  static DrawingId onlyDrawing() {
    DrawingId id = sysDbGetFirstID();
    DbCtrl* db = id ? sysDbGetCtrlPtr(id) : nullptr;
    return db && !db->next ? id : 0;
  }
  static Document* documentOf(DrawingId id) {
    DbCtrl* db = sysDbGetCtrlPtr(id);
    return db ? db->document : nullptr;
  }
  static DrawWindowRecord* firstWindow(DrawingId id) {
    return reinterpret_cast<DrawWindowRecord*>(tvsDbGetFirstWindow(id));
  }
  // Shown as an MDI child (the hidden test frame hides it from IsWindowVisible).
  static bool shownChild(DrawWindowRecord* window) {
    return window && !window->separate && (GetWindowLongA(window->window, GWL_STYLE) & WS_VISIBLE);
  }
  static std::string titleOf(DrawWindowRecord* window) {
    char buffer[600] = "";
    tvsWndGetWindowTitle(window, buffer, sizeof buffer);
    return buffer;
  }
};

}  // namespace srvctest
