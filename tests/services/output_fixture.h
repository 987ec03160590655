// Shared by the output services' tests: the kernel and the graphics started
// as the launcher starts them, a win.ini of the test's own in the
// configuration folder, printers whose PDF files land in a fresh folder,
// drawings with a window, and readers of the PDF files through poppler.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "RkDB32.h"
#include "RkPlatform.h"
#include "RkSrvc32.h"
#include "RkSys32.h"
#include "RkWinTest.h"
#include "pdf_read.h"
#include "rk_test_support.h"
#include "services_fixture.h"

namespace outtest {

namespace fs = std::filesystem;

using rktest::pdfImage;
using rktest::pdfInfo;

class OutputTest : public srvctest::ServicesTest {
 protected:
  void SetUp() override {
    ServicesTest::SetUp();
    rkSinkSetEcho(0);
    ASSERT_EQ(sysGdiGraphicInitialize(frame_), 1);
    port_ = rktest::makeTempDir("printed");
    program_ = rktest::makeTempDir("program");
    rkSetProgramFolder(program_.string().c_str());
  }
  void TearDown() override {
    sysOutTerminate();
    tvsOutSetFileName(nullptr);
    tvsOutSetOutFileName(nullptr);
    sysOutSetPlotMode(0);
    while (DrawingId id = sysDbGetFirstID()) {
      sysWndDestroyDBWindows(id);
      tvsDbDelete(id);
    }
    sysGdiGraphicTerminate();
    rkSetProgramFolder(RK_BIN_DIR);
    ServicesTest::TearDown();
  }
  static void writeWinIni(const std::string& text) {
    std::ofstream(confFolder() / "win.ini", std::ios::binary | std::ios::trunc) << text;
  }
  // One PDF printer "P" (the default) with the section's settings, and the
  // devices set up on it.
  void pdfPrinter(const std::string& section, const std::string& extra = "") {
    writeWinIni("[windows]\ndevice=P,pdf," + port_.string() + "\n[devices]\nP=pdf," + port_.string() + "\n" + extra +
                "[P]\n" + section);
    ASSERT_EQ(sysOutInitialize(), 1);
  }
  // A test printer "T" (recording, or a raster) as the default and only device.
  HDC testPrinter(const rk::wintest::DeviceSetup& setup) {
    HDC reader = rk::wintest::installTestPrinter("T", setup);
    writeWinIni("[windows]\ndevice=T,test,T:\n[devices]\nT=test,T:\n");
    EXPECT_EQ(sysOutInitialize(), 1);
    return reader;
  }
  std::vector<std::string> printedFiles() const {
    std::vector<std::string> files;
    for (const auto& f : fs::directory_iterator(port_)) files.push_back(rk::enginePath(f.path().filename().string()));
    std::sort(files.begin(), files.end());
    return files;
  }
  fs::path firstPrinted() const {
    for (const auto& f : fs::directory_iterator(port_)) return f.path();
    return {};
  }
  // A drawing with a window of its own, active.
  DrawWindowRecord* drawingWindow(DrawingId* idOut = nullptr) {
    DrawingId id = sysDbWorkNewCreate();
    EXPECT_NE(id, 0);
    WndCreateParam placement{0, 0, 0, 0, 200, 150};
    DrawWindowRecord* w = tvsWndCreateWindow(id, "view", &placement);
    EXPECT_NE(w, nullptr);
    EXPECT_EQ(tvsDbRegistWindow(id, reinterpret_cast<HWND>(w)), 1);
    if (idOut) *idOut = id;
    return w;
  }
  static int putSheet(DrawingId id, double width, double height, double scale, Vector at = {0, 0}) {
    ShetParam sheet{};
    sheet.corners[0] = at;
    sheet.corners[1] = {at.x + width, at.y};
    sheet.corners[2] = {at.x + width, at.y + height};
    sheet.corners[3] = {at.x, at.y + height};
    sheet.scale = scale;
    return tvsDbPutShet(id, &sheet, nullptr);
  }
  static int putLine(DrawingId id, Vector a, Vector b) {
    LineParam line{a, b};
    return tvsDbPutLine(id, &line, nullptr);
  }
  static std::vector<int> boxIds() {
    std::vector<int> ids;
    for (const rk::ShownBox& b : rk::shownBoxes()) ids.push_back(static_cast<int>(b.style));
    return ids;
  }
  // The catalogue texts of the boxes shown, in order.
  static std::vector<std::string> boxTexts() {
    std::vector<std::string> texts;
    for (const rk::ShownBox& b : rk::shownBoxes()) texts.push_back(b.text);
    return texts;
  }
  // The catalogue text of a message as a box shows it, with the line end
  // the box puts after it.
  static std::string message(uint16_t id) {
    char buffer[512] = "";
    sysMsgLoadStringResource(id, buffer, sizeof buffer);
    return std::string(buffer) + "\n";
  }
  fs::path port_;
  fs::path program_;
};

}  // namespace outtest
