// Shared by the browser's dialog tests: the kernel started with its frame
// window (the owner of every browser dialog), a private folder per test,
// a scripted user for modal dialogs and message boxes, and the message
// boxes shown, by the catalogue texts they carry.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "../kernel/kernel_fixture.h"
#include "RkDB32.h"
#include "RkDocIo.h"
#include "RkFile32.h"
#include "RkFlBr32.h"
#include "RkPlatform.h"
#include "RkSys32/windows.h"
#include "RkSrvc32/messages.h"
#include "RkWinTest.h"
#include "RkWinTestModal.h"
#include "rk_test_support.h"

namespace browsertest {

inline std::string engine(const std::filesystem::path& p) { return rk::enginePath(p.string()); }

// A text without its line feeds: message boxes break long texts into
// lines of their own.
inline std::string unbroken(std::string text) {
  text.erase(std::remove(text.begin(), text.end(), '\n'), text.end());
  return text;
}

// The catalogue text of a message, its first %s replaced by `text`
// (without line feeds).
inline std::string messageText(uint16_t id, const std::string& text = "") {
  char format[1024] = "";
  sysMsgLoadStringResource(id, format, sizeof format);
  std::string out(format);
  size_t at = out.find("%s");
  if (at != std::string::npos) out.replace(at, 2, text);
  return unbroken(out);
}

// A user's steps in a modal dialog: each idle round runs the step for the
// dialog whose caption is met (an empty caption: any dialog); a step
// answers false to leave the dialog to the loop (Cancel).
using Step = std::function<bool(HWND dialog, int round)>;

class BrowserTest : public kerneltest::KernelTest {
 protected:
  void SetUp() override {
    KernelTest::SetUp();
    frame_ = start();
    dir_ = rktest::makeTempDir(::testing::UnitTest::GetInstance()->current_test_info()->name());
    rk::clearShownBoxes();
  }
  void TearDown() override {
    rk::wintest::setModalResponder({});
    rk::setBoxResponder(nullptr);
    KernelTest::TearDown();
  }
  // A file of the private folder with the given bytes; its engine path.
  std::string file(const std::string& name, const std::string& bytes = "x") const {
    std::ofstream(dir_ / name, std::ios::binary) << bytes;
    return engine(dir_ / name);
  }
  std::string folder() const { return engine(dir_); }
  // A native drawing of one line saved with the information (flag 4 with
  // a preview); the save's result.
  static int saveDrawing(const std::string& path, FilebFileInfo info, uint16_t saveFlags = 0) {
    DrawingId id = tvsDbNewCreate();
    LineParam line{{0, 0}, {100, 50}};
    Attr a{};
    a.color1 = 3, a.color2 = 4, a.virtualColor = 18, a.layer = 2, a.lineType = 2, a.pen1 = 3, a.pen2 = 5;
    a.realVirtual = 1;
    DbCtrl* db = nullptr;
    EntRecord* e = nullptr;
    sysDbPutLine(id, &line, &a, &db, &e);
    DocIoInfo io{1.0, 0, 0, 0, 0, 0, 0, 0, 0, saveFlags, -1};
    // A preview is drawn through a window that shows the drawing.
    DrawWindowRecord* window = (saveFlags & 4) ? tvsWndCreateWindow(id, "preview", nullptr) : nullptr;
    int r = sysFileSavePicture(id, path.c_str(), &info, &io);
    if (window) tvsWndDestroyWindow(window);
    tvsDbDelete(id);
    return r;
  }
  static FilebFileInfo dated(uint32_t created, uint32_t updated) {
    FilebFileInfo info{};
    info.created = created;
    info.updated = updated;
    return info;
  }
  std::string inFolder(const std::string& name) const { return engine(dir_ / name); }
  // The texts of the boxes shown since the last clear.
  // (Without line feeds, as messageText.)
  static std::vector<std::string> boxes() {
    std::vector<std::string> out;
    for (const rk::ShownBox& b : rk::shownBoxes()) out.push_back(unbroken(b.text));
    return out;
  }

  static std::vector<std::string> texts(const std::vector<uint16_t>& ids) {
    std::vector<std::string> out;
    for (uint16_t id : ids) out.push_back(messageText(id));
    return out;
  }
  // The user: `steps` in turn, one per idle round of whichever dialog is
  // open (a step that answers false ends the script there); after the
  // last step every dialog is left to the loop.
  static void user(std::vector<Step> steps) {
    auto script = std::make_shared<std::vector<Step>>(std::move(steps));
    auto next = std::make_shared<size_t>(0);
    rk::wintest::setModalResponder([script, next](HWND dialog, int round) {
      if (*next >= script->size()) return false;
      return (*script)[(*next)++](dialog, round);
    });
  }
  static std::string text(HWND dialog, int id) { return rk::wintest::windowText(GetDlgItem(dialog, id)); }
  static void setText(HWND dialog, int id, const std::string& t) { SetDlgItemTextA(dialog, id, t.c_str()); }
  static void press(HWND dialog, int id) {
    SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(dialog, id)));
  }
  static int listCount(HWND dialog, int id) {
    return static_cast<int>(SendDlgItemMessageA(dialog, id, LB_GETCOUNT, 0, 0));
  }
  static std::vector<std::string> listTexts(HWND dialog, int id) {
    std::vector<std::string> out;
    for (int i = 0; i < listCount(dialog, id); ++i) {
      char line[1024] = "";
      SendDlgItemMessageA(dialog, id, LB_GETTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(line));
      out.push_back(line);
    }
    return out;
  }
  HWND frame_ = nullptr;
  std::filesystem::path dir_;
};

}  // namespace browsertest
