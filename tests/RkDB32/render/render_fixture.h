// Shared by the rendering tests: the kernel started as the launcher does it
// (frame, MDI client, library table) with the graphics layer initialised,
// drawings with a view window, ASCII pictures of bitmaps and DCs, and an
// output job scripted over a printer DC of the test's own.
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

// An output job over a test's printer DC: paper of the DC's size at its
// resolution, plot parameters as last set (origin 0, scale 1, angle 0 at
// first), drawing units taken as millimetres on the paper.
struct ScriptedJob {
  static inline HDC dc = nullptr;
  static inline int numColors = 256;
  static inline bool frameFits = true;
  static inline bool trueTypeOk = true;
  static inline bool ratioKnown = true;
  static inline Vector origin{0.0, 0.0};
  static inline double scale = 1.0;
  static inline double angle = 0.0;
  static inline int starts = 0;
  static inline int ends = 0;
  static inline double fixedPixelsPerMm = 0.0;  // 0: from the DC's resolution

  static double pixelsPerMm() {
    return fixedPixelsPerMm > 0.0 ? fixedPixelsPerMm : GetDeviceCaps(dc, LOGPIXELSY) / 25.4;
  }
  static HDC startDraw() {
    ++starts;
    return dc;
  }
  static int endDraw(HDC) {
    ++ends;
    return 1;
  }
  static int checkTrueType() { return trueTypeOk ? 1 : 0; }
  static int checkFrameSize(double, double, double s) { return frameFits && s != 0.0 ? 1 : 0; }
  static int getParam(Vector* o, double* s, double* a) {
    *o = origin;
    *s = scale;
    *a = angle;
    return 1;
  }
  static int setParam(const Vector* o, double s, double a) {
    origin = *o;
    scale = s;
    angle = a;
    return 1;
  }
  // The paper frame's point (after the device's own turn) in pixels, y down.
  static int convCoord(const Vector* v, POINT* out) {
    double k = pixelsPerMm();
    out->x = static_cast<LONG>(std::lround(v->x * k));
    out->y = static_cast<LONG>(std::lround(GetDeviceCaps(dc, VERTRES) - 1 - v->y * k));
    return 1;
  }
  static int getDevSize(int32_t* w, int32_t* h) {
    *w = GetDeviceCaps(dc, HORZRES);
    *h = GetDeviceCaps(dc, VERTRES);
    return 1;
  }
  static int getPaperSize(double out[4]) {
    out[2] = GetDeviceCaps(dc, HORZRES);
    out[3] = GetDeviceCaps(dc, VERTRES);
    out[0] = out[2] / pixelsPerMm();
    out[1] = out[3] / pixelsPerMm();
    return 1;
  }
  static int getRatio(double* out) {
    *out = 1.0 / pixelsPerMm();
    return ratioKnown ? 1 : 0;
  }
  static int getNumColor(int) { return numColors; }

  static void install(HDC printer, double perMm = 0.0) {
    dc = printer;
    fixedPixelsPerMm = perMm;
    numColors = 256;
    frameFits = trueTypeOk = ratioKnown = true;
    origin = {0.0, 0.0};
    scale = 1.0;
    angle = 0.0;
    starts = ends = 0;
    RkOutputJob job{startDraw, endDraw, checkTrueType, checkFrameSize, getParam, setParam,
                    convCoord, convCoord, getDevSize,    getPaperSize,   getRatio, getNumColor};
    rkVgdiSetOutputJob(&job);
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
    rkVgdiSetOutputJob(nullptr);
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

  // A printer DC of the setup under a scripted job, and a sheet of the
  // paper's size (millimetres) on the drawing, so that plot and print calls open.
  HDC outputJob(DrawingId id, const rk::wintest::DeviceSetup& setup, double perMm = 0.0) {
    HDC dc = rk::wintest::createDeviceDc(setup);
    EXPECT_NE(dc, nullptr);
    ScriptedJob::install(dc, perMm);
    double k = ScriptedJob::pixelsPerMm();
    ShetParam sheet{};
    sheet.corners[1] = {setup.width / k, 0.0};
    sheet.corners[2] = {setup.width / k, setup.height / k};
    sheet.corners[3] = {0.0, setup.height / k};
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
