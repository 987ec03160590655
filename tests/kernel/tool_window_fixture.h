// Shared by the tool-window tests: commands whose menu text is their name
// and whose picture is a square of one colour, the icon menu and tool-box
// files of a test, the frame's first showing, and pixels.
#pragma once

#include <fstream>
#include <string>

#include "RkSys32/bars.h"
#include "RkSys32/frame.h"
#include "RkSys32/hooks.h"
#include "RkWinTest.h"
#include "command_fixture.h"

namespace tooltest {

using commandtest::CommandTest;

constexpr int kIconSide = 24;

class ToolWindowTest : public CommandTest {
 protected:
  void SetUp() override {
    CommandTest::SetUp();
    rk::wintest::setSystemMetric(SM_CXSCREEN, 1024);
    rk::wintest::setSystemMetric(SM_CYSCREEN, 768);
  }
  void TearDown() override {
    sysKrnlUninstallHookProc();
    CommandTest::TearDown();
  }
  // A kernel command named and menu-texted `name` with a picture of one colour.
  static CommandRecord* command(const std::string& name, COLORREF colour = RGB(0, 0, 255),
                                std::function<uint32_t(uint32_t, WPARAM, LPARAM)> answer = nullptr) {
    UINT text = commandtest::kernelString(name);
    CommandTableEntry e{text, 0, text, 0, 0, 0, 0, 0, 0, 0, commandtest::scriptedProc};
    CommandRecord* c = tvsCmdRegisterCommand(nullptr, &e);
    if (!c) return nullptr;
    commandtest::scripts()[c] = commandtest::Script{name, std::move(answer)};
    c->bitmap1 = picture(colour);
    return c;
  }
  static HBITMAP picture(COLORREF colour) {
    HDC screen = GetDC(nullptr);
    HBITMAP b = CreateCompatibleBitmap(screen, kIconSide, kIconSide);
    HDC dc = CreateCompatibleDC(screen);
    HGDIOBJ old = SelectObject(dc, b);
    HBRUSH brush = CreateSolidBrush(colour);
    RECT all{0, 0, kIconSide, kIconSide};
    FillRect(dc, &all, brush);
    DeleteObject(brush);
    SelectObject(dc, old);
    DeleteDC(dc);
    ReleaseDC(nullptr, screen);
    return b;
  }
  static void file(const char* name, const std::string& text) {
    std::ofstream(confFolder() / name, std::ios::binary) << text;
  }
  // MENU name letter katakana "explanation" with its items (a "-" is a separator).
  static std::string group(const std::string& name, const std::vector<std::string>& items) {
    std::string text = "MENU " + name + " X x \"" + name + " help\"\nBEGIN\n";
    for (const std::string& i : items) text += i == "-" ? "  SEPARATOR\n" : "  MENUITEM " + i + "\n";
    return text + "END\n";
  }
  // The frame's first showing with the mouse hook installed, as the
  // program that starts the kernel installs it.
  bool show() {
    if (sysKrnlInstallHookProc() != 1) return false;
    bool shown = sysKrnlShowTopWindow(SW_SHOWNORMAL) == 1;
    rk::wintest::setAppActive(true, frame);
    rk::wintest::pumpUntilIdle();
    return shown;
  }
  // The idle refresh of enable states and the zoom image, as the message
  // loop runs it while a message waits.
  void idleRefresh() const {
    PostMessageA(frame, WM_NULL, 0, 0);
    sysKrnlUpdateIcon();
    rk::wintest::pumpUntilIdle();
  }
  static RECT windowRect(HWND window) {
    RECT r{};
    GetWindowRect(window, &r);
    return r;
  }
  static POINT centreOf(HWND window) {
    RECT r = windowRect(window);
    return {(r.left + r.right) / 2, (r.top + r.bottom) / 2};
  }
  static void moveTo(POINT p) {
    rk::wintest::mouseMove(p.x, p.y);
    rk::wintest::pumpUntilIdle();
  }
  static void press(POINT p, bool down) {
    rk::wintest::mouseButton(0, down, p.x, p.y);
    rk::wintest::pumpUntilIdle();
  }
};

}  // namespace tooltest
