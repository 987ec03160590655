// Shared by the kernel tests: a clean window system, settings store and
// virtual clock per test, helpers to start the kernel as the launcher does
// and to stop it again, so that each test starts from nothing.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "RkPlatform.h"
#include "RkSys32.h"
#include "RkWinTest.h"

namespace kerneltest {

constexpr int64_t kClockStart = 1700000000000;

class KernelTest : public ::testing::Test {
 protected:
  void SetUp() override {
    rk::wintest::reset();
    rkClockSetVirtual(kClockStart);
    clearSettings();
    rk::clearShownBoxes();
    installDefinitionFiles();
  }
  void TearDown() override {
    stop();
    rk::setBoxResponder(nullptr);
    rkClockUseReal();
  }
  static void clearSettings() {
    char path[4096];
    if (rkGetSettingsFile(path, sizeof path)) std::filesystem::remove(rk::nativePath(path));
  }
  // The shipped menu and accelerator files in the configuration folder.
  static void installDefinitionFiles() {
    for (const auto& f : std::filesystem::directory_iterator(std::filesystem::path(RK_SOURCE_DIR) / "data")) {
      if (!f.is_regular_file()) continue;
      std::filesystem::copy_file(f.path(), confFolder() / f.path().filename(),
                                 std::filesystem::copy_options::overwrite_existing);
    }
  }
  static std::filesystem::path confFolder() {
    char folder[4096] = "";
    rkGetConfFolder(folder, sizeof folder);
    return rk::nativePath(folder);
  }
  static void setting(const char* section, const char* key, const char* value) {
    ASSERT_TRUE(sysKrnlWriteProfileString(section, key, value));
  }
  static std::string settingOf(const char* section, const char* key) {
    char buffer[256] = "";
    sysKrnlGetProfileString(section, key, "", buffer, sizeof buffer);
    return buffer;
  }
  // Start-up up to the library table, as the launcher does it.
  HWND start() {
    EXPECT_EQ(sysKrnlInitSystemLibrary(nullptr), 1);
    HWND frame = sysKrnlCreateFrameWindow(0);
    EXPECT_NE(frame, nullptr);
    EXPECT_EQ(sysKrnlInitLibraryTable(), 1);
    return frame;
  }
  // Shut-down, then a window system without the kernel's classes.
  static void stop() {
    if (HWND frame = sysKrnlGetTopWindow()) DestroyWindow(frame);
    sysKrnlTermLibraryTable();
    sysKrnlTermSystemLibrary();
    rk::wintest::reset();
  }
};

}  // namespace kerneltest
