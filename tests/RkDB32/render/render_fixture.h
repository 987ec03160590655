// Shared by the rendering tests: the kernel started as the launcher does it
// (frame, MDI client, library table) with the graphics layer initialised,
// drawings with a view window, ASCII pictures of bitmaps and DCs, and a
// test printer the output services run the plot and print jobs on.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <initializer_list>
#include <fstream>
#include <string>
#include <vector>

#include "RkDB32.h"
#include "RkDB32/system_colours.h"
#include "RkKinds.h"
#include "RkPlatform.h"
#include "RkSrvc32/output.h"
#include "RkSys32.h"
#include "RkSys32/windows.h"
#include "RkWinTest.h"
#include "raster_png.h"
#include "rk_test_support.h"

namespace rendertest {

constexpr int64_t kClockStart = 1700000000000;

// '#' black, '.' white, 'r' red, 'g' green, 'b' blue, '?' any other colour,
// ' ' outside the surface.
inline char cell(COLORREF c) {
  switch (c) {
    case RGB(0, 0, 0): return '#';
    case RGB(255, 255, 255): return '.';
    case RGB(255, 0, 0): return 'r';
    case RGB(0, 255, 0): return 'g';
    case RGB(0, 0, 255): return 'b';
    case CLR_INVALID: return ' ';
    default: return '?';
  }
}

inline std::vector<std::string> picture(HBITMAP bitmap, int width, int height) {
  std::vector<std::string> rows;
  for (int y = 0; y < height; ++y) {
    std::string row;
    for (int x = 0; x < width; ++x) row += cell(rk::wintest::bitmapPixel(bitmap, x, y));
    rows.push_back(row);
  }
  return rows;
}

inline std::vector<std::string> dcPicture(HDC dc, int width, int height) {
  std::vector<std::string> rows;
  for (int y = 0; y < height; ++y) {
    std::string row;
    for (int x = 0; x < width; ++x) row += cell(rk::wintest::dcPixel(dc, x, y));
    rows.push_back(row);
  }
  return rows;
}

// A failing test leaves a PNG picture of the bitmap in the build's test folder.
inline void dumpIfFailed(HBITMAP bitmap, int width, int height, const char* name) {
  rktest::dumpRasterIfFailed(name, width, height,
                             [bitmap](int x, int y) { return rk::wintest::bitmapPixel(bitmap, x, y); });
}

// Pixels of a bitmap that are not white.
inline int inkCount(HBITMAP bitmap, int width, int height) {
  int n = 0;
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) n += rk::wintest::bitmapPixel(bitmap, x, y) != RGB(255, 255, 255) ? 1 : 0;
  }
  return n;
}

// The test printer "T" that every plot and print job of a test runs on: the
// output services set up on it from a win.ini of its own; all its job DCs
// draw onto one surface, read through `dc`.
struct TestPrinterJob {
  static inline HDC dc = nullptr;
  static inline bool servicesStarted = false;

  static rk::wintest::TestPrinterDocs docs() { return rk::wintest::testPrinterDocs("T"); }
  // The paper's pixels per millimetre, as the services convert with them.
  static double pixelsPerMm() {
    double paper[2] = {1, 1};
    int32_t size[2] = {0, 0};
    if (!tvsOutPlotGetPaperSize(paper) || !tvsOutPlotGetDevSize(size)) return 0.0;
    return size[1] / paper[1];
  }
  // The printer of the setup (paper in whole millimetres: perMm pixels each
  // when given) as the plot and the print device; its reading DC.
  static HDC install(rk::wintest::DeviceSetup setup, double perMm = 0.0) {
    // A colour printer unless the test says otherwise: one that reports no
    // colour count (-1) counts as having one colour.
    if (setup.numColors < 0) setup.numColors = 256;
    if (perMm > 0.0) {
      setup.widthMm = static_cast<int>(std::lround(setup.width / perMm));
      setup.heightMm = static_cast<int>(std::lround(setup.height / perMm));
    }
    if (dc && GetObjectType(dc)) DeleteDC(dc);
    dc = rk::wintest::installTestPrinter("T", setup);
    char conf[4096] = "";
    rkGetConfFolder(conf, sizeof conf);
    std::ofstream(rk::nativePath(std::string(conf) + "/win.ini"), std::ios::trunc)
        << "[windows]\ndevice=T,test,T:\n[devices]\nT=test,T:\n";
    if (servicesStarted) {
      sysOutWinIniChange("devices");
    } else {
      // Every test starts from the default output flags, not from those a
      // test before it left stored.
      for (const char* flag : {"PENNO", "White", "Mono"}) sysKrnlWriteProfileInt("Out", flag, 0);
      servicesStarted = sysOutInitialize() == 1;
    }
    return dc;
  }
  static void remove() {
    if (servicesStarted) sysOutTerminate();
    servicesStarted = false;
    if (dc && GetObjectType(dc)) DeleteDC(dc);  // a test may have deleted it
    dc = nullptr;
  }
};

class RenderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    rk::wintest::reset();
    rkClockSetVirtual(kClockStart);
    rk::clearShownBoxes();
    rkSinkSetEcho(0);
    ASSERT_EQ(sysKrnlInitSystemLibrary(nullptr), 1);
    frame = sysKrnlCreateFrameWindow(0);
    ASSERT_NE(frame, nullptr);
    ASSERT_EQ(sysKrnlInitLibraryTable(), 1);
    ASSERT_EQ(sysGdiGraphicInitialize(frame), 1);
    sysGdiSetBGColor();
  }
  void TearDown() override {
    sysVgdiEndGdiCall();  // a call a failing test left open
    for (const std::string& key : settingKeys) sysKrnlWriteProfileString("System Generation", key.c_str(), "");
    TestPrinterJob::remove();
    while (DrawingId id = sysDbGetFirstID()) tvsDbDelete(id);
    sysGdiGraphicTerminate();
    if (HWND f = sysKrnlGetTopWindow()) DestroyWindow(f);
    sysKrnlTermLibraryTable();
    sysKrnlTermSystemLibrary();
    rk::wintest::reset();
    rkClockUseReal();
  }

  // A drawing and a view window on it whose client area is width x height.
  DrawWindowRecord* drawingWindow(int width, int height, DrawingId* idOut = nullptr) {
    DrawingId id = sysDbWorkNewCreate();
    EXPECT_NE(id, 0);
    WndCreateParam placement{0, 0, 0, 0, 0, 1};
    int32_t cx = 0, cy = 0;
    tvsWndCalcWindowSize(width, height, &cx, &cy);
    placement.cx = cx;
    placement.cy = cy;
    DrawWindowRecord* w = tvsWndCreateWindow(id, "view", &placement);
    EXPECT_NE(w, nullptr);
    EXPECT_EQ(tvsDbRegistWindow(id, reinterpret_cast<HWND>(w)), 1);
    if (idOut) *idOut = id;
    return w;
  }

  // The test printer of the setup as the output devices, and a sheet of the
  // paper's size (millimetres) on the drawing, so that plot and print calls
  // open; the DC that reads what the jobs drew (the fixture deletes it).
  HDC outputJob(DrawingId id, const rk::wintest::DeviceSetup& setup, double perMm = 0.0) {
    HDC dc = TestPrinterJob::install(setup, perMm);
    EXPECT_NE(dc, nullptr);
    double paper[2] = {0, 0};
    EXPECT_EQ(tvsOutPlotGetPaperSize(paper), 1);
    ShetParam sheet{};
    sheet.corners[1] = {paper[0], 0.0};
    sheet.corners[2] = {paper[0], paper[1]};
    sheet.corners[3] = {0.0, paper[1]};
    sheet.scale = 1.0;
    EXPECT_EQ(tvsDbPutShet(id, &sheet, nullptr), 1);
    return dc;
  }

  // Points the graphics layer's settings at a file of the text (in a fresh
  // folder) for the key of "System Generation" and returns its path.
  std::string settingsFile(const char* key, const std::string& text) {
    std::string path = (rktest::makeTempDir("render") / (std::string(key) + ".ini")).string();
    std::ofstream(path) << text;
    EXPECT_EQ(sysKrnlWriteProfileString("System Generation", key, path.c_str()), 1);
    settingKeys.push_back(key);
    return path;
  }

  HWND frame = nullptr;
  std::vector<std::string> settingKeys;  // settings a test pointed at its files
};

// A memory-bitmap call over a rectangle at a size; the bitmap is the test's.
inline HBITMAP openBitmap(double xmin, double ymin, double xmax, double ymax, int width, int height,
                          DrawWindowRecord* window = nullptr) {
  double rect[] = {xmin, ymin, xmax, ymax};
  int32_t size[] = {width, height};
  HBITMAP bitmap = nullptr;
  EXPECT_EQ(sysVgdiStartGdiCall(kVgdiBitmap, window, rect, size, &bitmap), kVgdiOpened);
  return bitmap;
}

// Ends the metafile call under way and gives the records of the kinds
// asked for, in order; the metafile is deleted.
inline std::vector<rk::wintest::GdiOp> endRecording(std::initializer_list<rk::wintest::GdiOp::Kind> kinds) {
  auto m = reinterpret_cast<HMETAFILE>(sysVgdiEndGdiCall());
  std::vector<rk::wintest::GdiOp> out;
  for (const rk::wintest::GdiOp& op : rk::wintest::metafileOps(m)) {
    for (rk::wintest::GdiOp::Kind k : kinds)
      if (op.kind == k) out.push_back(op);
  }
  sysVgdiDeleteMetaFile(m);
  return out;
}

// An upright text of the given size: direction along x, spacing 4 and 2,
// reference position 1, no style.
inline StrAttr uprightText(const char* text, double height = 20, double width = 20) {
  StrAttr a{};
  a.direction = {1.0, 0.0};
  a.height = height;
  a.width = width;
  a.lineSpacing = 4;
  a.charSpacing = 2;
  a.slant = M_PI / 2;
  a.refPosition = 1;
  a.bold = a.italic = a.clip = 1;
  a.text = const_cast<char*>(text);
  a.textLength = static_cast<uint16_t>(std::strlen(text) + 1);
  return a;
}

}  // namespace rendertest
