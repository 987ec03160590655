// The drawing call: opening, nesting and closing over the device kinds,
// refused openings that leave nothing behind, the own mapping of memory
// bitmaps, the preview image road, metafiles that play back, plot and
// print calls over a scripted job, and length conversions.
#include <cmath>
#include <cstring>
#include <limits>

#include "render/vgdi_context.h"
#include "render_fixture.h"

namespace {

using namespace rendertest;
using rk::wintest::GdiOp;

// The fixture adds nothing to its base. One drawing call is open at a time for the whole process,
// so each test has to close what it opens, or the next opening would be nested or refused.
class VgdiCall : public RenderTest {};

const double kRect[] = {0, 0, 100, 75};
const int32_t kSize[] = {32, 24};

// Opens an outer call of the kind; plot and print need the job of the test.
int openKind(uint16_t kind, DrawWindowRecord* w, HBITMAP* bmp) {
  // A view takes its frame from the window, so it needs neither rectangle nor size.
  if (kind == kVgdiView) return sysVgdiStartGdiCall(kind, w, nullptr, nullptr, nullptr);
  return sysVgdiStartGdiCall(kind, w, kRect, kSize, bmp);
}

void closeKind(uint16_t kind, HBITMAP bmp) {
  // The closing returns 0 on failure. For a metafile the value is its handle, which then belongs
  // to the caller, and for the other kinds it is a plain success value.
  uintptr_t r = sysVgdiEndGdiCall();
  EXPECT_NE(r, 0u);
  if (kind == kVgdiMetafile) sysVgdiDeleteMetaFile(reinterpret_cast<HMETAFILE>(r));
  if (bmp) sysVgdiDeleteBitmap(bmp);
}

TEST_F(VgdiCall, NestingFollowsTheOpenKindAndTheRequestedKind) {
  DrawingId id = 0;
  DrawWindowRecord* w = drawingWindow(64, 48, &id);
  rk::wintest::DeviceSetup printer;
  HDC dc = outputJob(id, printer);
  for (uint16_t outer = 0; outer <= 4; ++outer) {
    // 5 is one above the last valid kind, so the refusal of an unknown kind is tried inside every
    // open one.
    for (uint16_t inner = 0; inner <= 5; ++inner) {
      SCOPED_TRACE(testing::Message() << "outer " << outer << " inner " << inner);
      HBITMAP bmp = nullptr, innerBmp = nullptr;
      ASSERT_EQ(openKind(outer, w, &bmp), kVgdiOpened);
      // A view may be opened inside any kind. The other kinds nest only in their own, and kinds 3
      // and 4 refuse even that.
      int expected = inner > 4                                ? kVgdiFailed
                     : inner == outer                         ? (inner >= 3 ? kVgdiFailed : kVgdiNested)
                     : inner == kVgdiView                     ? kVgdiNested
                                                              : kVgdiFailed;
      EXPECT_EQ(sysVgdiStartGdiCall(inner, w, kRect, kSize, &innerBmp), expected);
      EXPECT_EQ(innerBmp, nullptr);
      EXPECT_EQ(sysVgdiGetDevType(), outer) << "the open call is left as it was";
      closeKind(outer, bmp);
      // A nested opening adds no level of its own: one closing ends the whole call, and a second
      // finds nothing open.
      EXPECT_EQ(sysVgdiEndGdiCall(), 0u) << "closed once";
    }
  }
  DeleteDC(dc);
}

TEST_F(VgdiCall, AViewOpenedInsideABitmapDrawsIntoTheBitmap) {
  DrawWindowRecord* w = drawingWindow(64, 48);
  HBITMAP bmp = openBitmap(0, 0, 16, 16, 16, 16, w);
  ASSERT_EQ(sysVgdiStartGdiCall(kVgdiView, w, nullptr, nullptr, nullptr), kVgdiNested);
  // The points follow the bitmap's mapping and not that of the window: 16 units over 16 pixels, so
  // the line from 1 to 15 inks about 14 pixels.
  Vector a{1, 8}, b{15, 8};
  EXPECT_EQ(sysVgdiDrawLine(&a, &b), 1);
  EXPECT_EQ(sysVgdiEndGdiCall(), 1u);
  EXPECT_GT(inkCount(bmp, 16, 16), 10);
  sysVgdiDeleteBitmap(bmp);
}

TEST_F(VgdiCall, RefusedOpeningsLeaveTheContextClosedAndNothingMade) {
  DrawingId id = 0;
  DrawWindowRecord* w = drawingWindow(64, 48, &id);
  // Counts GDI objects of all types, so a DC, bitmap or pen left behind by a refused opening shows
  // after the row that caused it.
  size_t before = rk::wintest::liveGdiObjects();
  HBITMAP bmp = nullptr;
  // The rectangle has no height, so no scale can be worked out from it.
  double flat[] = {0, 0, 10, 0};
  const int32_t tooWide[] = {40000, 10};
  struct Row {
    const char* what;
    uint16_t kind;
    DrawWindowRecord* window;
    const double* rect;
    const int32_t* size;
    HBITMAP* out;
  } rows[] = {
      {"kind above 4", 5, w, kRect, kSize, &bmp},
      {"kind 200", 200, nullptr, kRect, kSize, &bmp},
      {"bitmap without a place for the handle", kVgdiBitmap, w, kRect, kSize, nullptr},
      {"bitmap without window or rectangle", kVgdiBitmap, nullptr, nullptr, kSize, &bmp},
      {"bitmap without window or size", kVgdiBitmap, nullptr, kRect, nullptr, &bmp},
      {"bitmap of an empty rectangle", kVgdiBitmap, nullptr, flat, kSize, &bmp},
      {"bitmap beyond the device range", kVgdiBitmap, nullptr, kRect, tooWide, &bmp},
      {"metafile without window or size", kVgdiMetafile, nullptr, kRect, nullptr, nullptr},
      {"view without window", kVgdiView, nullptr, nullptr, nullptr, nullptr},
      {"plot without a job", kVgdiPlot, w, nullptr, nullptr, nullptr},
      {"print without a job", kVgdiPrint, w, nullptr, nullptr, nullptr},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    EXPECT_EQ(sysVgdiStartGdiCall(r.kind, r.window, r.rect, r.size, r.out), kVgdiFailed);
    EXPECT_EQ(bmp, nullptr);
    EXPECT_EQ(sysVgdiEndGdiCall(), 0u) << "nothing is open";
    EXPECT_EQ(rk::wintest::liveGdiObjects(), before);
  }
  // A job, but a drawing without a sheet.
  HDC printer = TestPrinterJob::install({});
  // Counted anew, because the printer's DC is itself a live object from here on.
  size_t withPrinter = rk::wintest::liveGdiObjects();
  EXPECT_EQ(sysVgdiStartGdiCall(kVgdiPlot, w, nullptr, nullptr, nullptr), kVgdiFailed);
  EXPECT_EQ(sysVgdiEndGdiCall(), 0u);
  // The two counts are compared with each other, not with a number: whether or not the opening got
  // as far as starting the job, none may stay open.
  EXPECT_EQ(TestPrinterJob::docs().started, TestPrinterJob::docs().ended) << "a started job is ended again";
  EXPECT_EQ(rk::wintest::liveGdiObjects(), withPrinter);
  EXPECT_EQ(sysVgdiStartGdiPlot(kVgdiBitmap, w), 0) << "only plot and print devices open for plotting";
  EXPECT_EQ(sysVgdiEndGdiCall(), 0u);
  DeleteDC(printer);
}

TEST_F(VgdiCall, ABitmapOfASquareIsWidenedToTheDeviceProportions) {
  HBITMAP bmp = openBitmap(0, 0, 10, 10, 200, 100);
  // The height decides the scale: 10 units over 99 steps. The 199 steps across then cover 20.1
  // units, so x runs from about -5.05 to 15.05 instead of 0 to 10.
  double half = 10.0 * 199 / 99 / 2;  // widened about x = 5 to 199 : 99
  struct Row {
    Vector at;
    POINT device;
  } rows[] = {{{5 - half, 10}, {0, 0}}, {{5 + half, 0}, {199, 99}}, {{5 - half, 0}, {0, 99}}};
  for (const Row& r : rows) {
    SCOPED_TRACE(testing::Message() << r.at.x << ", " << r.at.y);
    // Starts at a value that no row expects, so a conversion that writes nothing is noticed.
    POINT p{-7, -7};
    EXPECT_EQ(sysVgdiConvCoord(&r.at, &p), 1);
    EXPECT_EQ(p.x, r.device.x);
    EXPECT_EQ(p.y, r.device.y);
  }
  POINT p;
  Vector far{1e9, 5};
  EXPECT_EQ(sysVgdiConvCoord(&far, &p), 0) << "beyond the 16-bit range";
  Vector below{5, -1e9};
  EXPECT_EQ(sysVgdiConvCoord(&below, &p), 0);
  double perPixel = 10.0 / 99;
  // The sign of a pixel length is dropped: -10 pixels give the same positive length as 10.
  EXPECT_NEAR(sysVgdiConvLogLength(-10, LOGPIXELSX), 10 * perPixel, 1e-12);
  EXPECT_EQ(sysVgdiConvDevLength(10 * perPixel, LOGPIXELSX), 10);
  EXPECT_EQ(sysVgdiConvDevLength(70000 * perPixel, LOGPIXELSX), -1) << "more than 65536 pixels";
  EXPECT_EQ(sysVgdiEndGdiCall(), 1u);
  sysVgdiDeleteBitmap(bmp);
}

// The own mapping's rounding into the 16-bit range gives what rounding
// half away from zero and then asking the range give, at the halves, at
// the sums that round up in the last bit, at the range's ends and beyond.
TEST(OwnMapping, DeviceRoundingMatchesRoundingThenTheRangeTest) {
  const double inf = std::numeric_limits<double>::infinity();
  // 0.49999999999999994 is the largest double below one half. Adding 0.5 to it gives exactly 1.0,
  // so rounding by adding and cutting off would wrongly make it 1.
  const double values[] = {0.0, -0.0, 0.5, -0.5, 0.49999999999999994, -0.49999999999999994, 1.5, -1.5, 2.5,
                           -2.5, 7.4999999999999991, -7.4999999999999991, 32766.5, 32767.49999999999, 32767.5,
                           -32767.5, -32768.49999999999, -32768.5, -32769.0, 65535.9, -65535.9, 65536.0, -65536.0,
                           1e9, -1e9, 1e300, -1e300, inf, -inf, std::nan("")};
  for (double v : values) {
    SCOPED_TRACE(testing::Message() << v);
    double rounded = rkvgdi::roundHalfAway(v);
    bool inRange = rkvgdi::inDeviceRange(rounded);
    LONG out = -7;
    EXPECT_EQ(rkvgdi::deviceRounded(v, &out), inRange);
    // Out of range the output has no agreed value, and casting such a double, an infinity or a NaN
    // to LONG would be undefined, so the number is compared only here.
    if (inRange) {
      EXPECT_EQ(out, static_cast<LONG>(rounded));
    }
  }
}

// The preview image as the drawing-file writer makes it.
std::vector<uint8_t> previewBytes(DrawWindowRecord* w, BITMAPINFOHEADER* header) {
  HBITMAP bmp = nullptr;
  double box[] = {0, 0, 100, 75};
  int32_t size[] = {96, 72};
  EXPECT_EQ(sysVgdiStartGdiCall(kVgdiBitmap, w, box, size, &bmp), kVgdiOpened);
  EXPECT_EQ(sysVgdiSetPen(2, 1), 1);
  Vector a{10, 10}, b{90, 60}, c{50, 37}, corner{0, 75};
  sysVgdiDrawLine(&a, &b);
  sysVgdiDrawCirc(&c, 20);
  sysVgdiDrawPixel(&corner);
  EXPECT_EQ(sysVgdiEndGdiCall(), 1u);
  BITMAPINFO* info = nullptr;
  void* bits = nullptr;
  // The bits are read after the call is closed, since GDI wants a bitmap not to be selected into a
  // DC while its bits are fetched.
  uint32_t bytes = sysVgdiGetDib(w, bmp, 0, &info, &bits);
  // 96 pixels * 3 bytes are 288 bytes a row, already a multiple of 4, so rows need no padding: 288
  // * 72 = 20736.
  EXPECT_EQ(bytes, 20736u);
  dumpIfFailed(bmp, 96, 72, "preview");
  std::vector<uint8_t> out;
  if (info && bits) {
    *header = info->bmiHeader;
    // Copied before the two blocks are freed; header and bits are separate allocations, and both
    // belong to the caller.
    out.assign(static_cast<uint8_t*>(bits), static_cast<uint8_t*>(bits) + bytes);
  }
  sysKrnlGlobalFreePtr(info);
  sysKrnlGlobalFreePtr(bits);
  sysVgdiDeleteBitmap(bmp);
  return out;
}

TEST_F(VgdiCall, ThePreviewRoadGivesAStable24BitImageOnWhite) {
  DrawWindowRecord* w = drawingWindow(200, 150);
  BITMAPINFOHEADER h{};
  std::vector<uint8_t> first = previewBytes(w, &h);
  ASSERT_EQ(first.size(), 20736u);
  EXPECT_EQ(h.biSize, 40u);
  EXPECT_EQ(h.biWidth, 96);
  EXPECT_EQ(h.biHeight, 72);
  EXPECT_EQ(h.biPlanes, 1);
  EXPECT_EQ(h.biBitCount, 24);
  EXPECT_EQ(h.biCompression, 0u);
  EXPECT_EQ(h.biSizeImage, 20736u);
  EXPECT_EQ(h.biXPelsPerMeter, 0);
  EXPECT_EQ(h.biYPelsPerMeter, 0);
  EXPECT_EQ(h.biClrUsed, 0u);
  EXPECT_EQ(h.biClrImportant, 0u);
  const size_t row = 96 * 3;
  // The pixel at the top-left corner of the box is in the last (top) row: red.
  const uint8_t* top = first.data() + 71 * row;
  EXPECT_EQ(top[0], 0);
  EXPECT_EQ(top[1], 0);
  EXPECT_EQ(top[2], 255);
  EXPECT_EQ(first[row - 1], 255) << "the bottom-right corner is white";
  size_t ink = 0;
  for (size_t i = 0; i < first.size(); i += 3) ink += first[i] != 255 || first[i + 1] != 255 || first[i + 2] != 255;
  EXPECT_GT(ink, 100u);
  // The whole road is run again on the same window, so a pen or font kept from the first run would
  // show here as well as unset bytes.
  EXPECT_EQ(previewBytes(w, &h), first) << "byte-identical over runs";
}

TEST_F(VgdiCall, AMetafileCarriesItsCommentAndExtentAndPlaysOntoABitmap) {
  int32_t size[] = {16, 16};
  double rect[] = {0, 0, 15, 15};
  // A metafile needs no window when both rectangle and size are given. 0 to 15 over 16 pixels
  // makes one unit a pixel.
  ASSERT_EQ(sysVgdiStartGdiCall(kVgdiMetafile, nullptr, rect, size, nullptr), kVgdiOpened);
  EXPECT_EQ(sysVgdiStartGdiCall(kVgdiMetafile, nullptr, rect, size, nullptr), kVgdiFailed);
  int caps = -1;
  // A metafile DC only records and cannot answer questions about a device, so this query goes to
  // another DC, and text metrics and character widths have to work here too.
  EXPECT_EQ(sysVgdiGetDeviceCaps(&caps, HORZRES), 1);
  EXPECT_EQ(caps, 1024) << "asked of the frame's DC";
  TEXTMETRIC tm{};
  EXPECT_EQ(sysVgdiGetTextMetrics(&tm), 1);
  ABC abc{};
  EXPECT_EQ(sysVgdiGetCharABCWidth('A', &abc), 1);
  Vector a{1, 8}, b{14, 8};
  ASSERT_EQ(sysVgdiSetPen(5, 1), 1);
  EXPECT_EQ(sysVgdiDrawLine(&a, &b), 1);
  auto metafile = reinterpret_cast<HMETAFILE>(sysVgdiEndGdiCall());
  ASSERT_NE(metafile, nullptr);
  std::vector<GdiOp> ops = rk::wintest::metafileOps(metafile);
  auto find = [&](GdiOp::Kind k) {
    for (const GdiOp& op : ops) {
      if (op.kind == k) return &op;
    }
    // The cast gives both returns of the lambda the same type, which its deduced result needs.
    return static_cast<const GdiOp*>(nullptr);
  };
  const GdiOp* comment = find(GdiOp::Kind::kComment);
  ASSERT_NE(comment, nullptr);
  EXPECT_EQ(comment->data, "Metafile by T-Vorn");
  const GdiOp* ext = find(GdiOp::Kind::kWindowExt);
  ASSERT_NE(ext, nullptr);
  EXPECT_EQ(ext->points[0].x, 16);
  EXPECT_EQ(ext->points[0].y, 16);
  const GdiOp* line = find(GdiOp::Kind::kPolyline);
  ASSERT_NE(line, nullptr);
  EXPECT_EQ(line->pen.lopnColor, RGB(0, 0, 255));
  ASSERT_EQ(line->points.size(), 2u);
  EXPECT_EQ(line->points[0].x, 1);
  // y is turned over: 8 units up from the bottom of 16 rows is row 15 - 8 = 7.
  EXPECT_EQ(line->points[0].y, 7);
  EXPECT_EQ(line->points[1].x, 14);

  // The same frame and size as the metafile's, so the recorded coordinates land on the same
  // pixels.
  HBITMAP bmp = openBitmap(0, 0, 15, 15, 16, 16);
  EXPECT_EQ(sysVgdiPlayMetaFile(metafile), 1);
  EXPECT_EQ(sysVgdiEndGdiCall(), 1u);
  std::vector<std::string> pic = picture(bmp, 16, 16);
  // The line runs from column 1 to 14, but GDI leaves out the end point, so 13 pixels are inked,
  // columns 1 to 13.
  EXPECT_EQ(pic[7], ".bbbbbbbbbbbbb..");
  EXPECT_EQ(pic[6], "................");
  EXPECT_EQ(sysVgdiDeleteMetaFile(metafile), 1);
  sysVgdiDeleteBitmap(bmp);
}

TEST_F(VgdiCall, APrintCallDrawsOnTheJobsDcInPaperMillimetres) {
  DrawingId id = 0;
  DrawWindowRecord* w = drawingWindow(64, 48, &id);
  rk::wintest::DeviceSetup setup;
  setup.width = 100;
  setup.height = 60;
  setup.recording = true;
  setup.dpiX = setup.dpiY = 254;  // 10 pixels per millimetre
  HDC dc = outputJob(id, setup);
  ASSERT_EQ(sysVgdiStartGdiCall(kVgdiPrint, w, nullptr, nullptr, nullptr), kVgdiOpened);
  EXPECT_EQ(TestPrinterJob::docs().started, 1);
  EXPECT_EQ(sysVgdiConvDevLength(2.0, LOGPIXELSY), 20);
  // Lengths are converted for the two resolution indices; another index is answered with -1.
  EXPECT_EQ(sysVgdiConvDevLength(2.0, HORZRES), -1);
  EXPECT_NEAR(sysVgdiConvLogLength(25, LOGPIXELSX), 2.5, 1e-12);
  ASSERT_EQ(sysVgdiSetPen(3, 1), 1);
  Vector a{1, 1}, b{5, 1};
  EXPECT_EQ(sysVgdiDrawLine(&a, &b), 1);
  EXPECT_EQ(sysVgdiEndGdiCall(), 1u);
  EXPECT_EQ(TestPrinterJob::docs().ended, 1);
  std::vector<GdiOp> ops = rk::wintest::recordedOps(dc);
  ASSERT_EQ(ops.size(), 1u);
  EXPECT_EQ(ops[0].pen.lopnColor, RGB(0, 255, 0));
  ASSERT_EQ(ops[0].points.size(), 2u);
  EXPECT_EQ(ops[0].points[0].x, 10);
  // The paper is 60 pixels high and 1 mm is 10 pixels, so the line lies at 60 - 10 = 50.
  EXPECT_EQ(ops[0].points[0].y, 50) << "1 mm up from the paper's bottom edge";
  EXPECT_EQ(ops[0].points[1].x, 50);
  DeleteDC(dc);
}

TEST_F(VgdiCall, AFailingJobEndMakesTheClosingFailButStillClosesIt) {
  DrawingId id = 0;
  DrawWindowRecord* w = drawingWindow(64, 48, &id);
  HDC dc = outputJob(id, {});
  ASSERT_EQ(sysVgdiStartGdiCall(kVgdiPrint, w, nullptr, nullptr, nullptr), kVgdiOpened);
  EXPECT_EQ(tvsOutPlotEndDraw(nullptr), 1);  // the job ends behind the call's back: its end now fails
  // The failure is reported but does not keep the call open; otherwise every later opening would
  // be nested into it or refused.
  EXPECT_EQ(sysVgdiEndGdiCall(), 0u);
  EXPECT_EQ(sysVgdiEndGdiCall(), 0u) << "closed all the same";
  HBITMAP bmp = openBitmap(0, 0, 10, 10, 8, 8);  // a new call opens: it is not nested into the dead one
  EXPECT_EQ(sysVgdiEndGdiCall(), 1u);
  sysVgdiDeleteBitmap(bmp);
  DeleteDC(dc);
}

TEST_F(VgdiCall, AViewCallHoldsTheWindowsDcUntilClosed) {
  DrawWindowRecord* w = drawingWindow(64, 48);
  size_t before = rk::wintest::liveGdiObjects(OBJ_DC);
  ASSERT_EQ(sysVgdiStartGdiCall(kVgdiView, w, nullptr, nullptr, nullptr), kVgdiOpened);
  EXPECT_EQ(rk::wintest::liveGdiObjects(OBJ_DC), before + 1);
  // A DC swapped in for a while does not change what the closing gives back.
  HDC other = CreateCompatibleDC(nullptr);
  // The function returns the DC that is now set, not the one it replaced, so the window's own DC
  // cannot be got back from this value.
  HDC own = sysVgdiSetDeviceContext(other);
  EXPECT_EQ(own, other);
  // The closing gives back the DC taken at the opening, not the one set at the moment. The
  // swapped-in DC stays with the caller, who deletes it below.
  EXPECT_EQ(sysVgdiEndGdiCall(), 1u);
  EXPECT_EQ(rk::wintest::liveGdiObjects(OBJ_DC), before + 1) << "only the swapped-in DC is left";
  EXPECT_EQ(DeleteDC(other), TRUE);
  EXPECT_EQ(rk::wintest::gdiErrors(), 0u);
}

TEST_F(VgdiCall, APlotOpenedWithoutASheetTakesItsFrameFromSetClip) {
  DrawingId id = 0;
  DrawWindowRecord* w = drawingWindow(64, 48, &id);
  rk::wintest::DeviceSetup setup;
  setup.recording = true;
  HDC dc = TestPrinterJob::install(setup, 2.0);
  // No sheet is needed on this road, but there is no frame either until the clip is set, so that
  // has to come before any drawing.
  ASSERT_EQ(sysVgdiStartGdiPlot(kVgdiPlot, w), kVgdiOpened);
  EXPECT_EQ(sysVgdiStartGdiPlot(kVgdiPlot, w), kVgdiNested);
  Vector origin{5, 5};
  EXPECT_EQ(sysVgdiSetClip(w, &origin, 10, 10, 2.0, 0.5), 1);
  Vector setOrigin{};
  double setScale = 0, setAngle = 0;
  ASSERT_EQ(tvsOutPlotGetParam(&setOrigin, &setScale, &setAngle), 1);
  EXPECT_EQ(setOrigin.x, 5);
  EXPECT_EQ(setScale, 2.0);
  EXPECT_EQ(setAngle, -0.5) << "the services take the negated angle";
  Vector zero{0, 0};
  // Replaces the origin, scale and angle that the clip call handed over, so that the coordinates
  // below can be read directly as millimetres; the clip frame itself stays.
  ASSERT_EQ(tvsOutPlotSetParam(&zero, 1.0, 0.0), 1);  // drawing units as paper millimetres
  Vector a{1, 1}, b{20, 1};  // runs out of the 10 x 10 frame
  EXPECT_EQ(sysVgdiDrawLine(&a, &b), 1);
  std::vector<GdiOp> ops = rk::wintest::recordedOps(dc);
  ASSERT_EQ(ops.size(), 1u);
  // This job has 2 pixels a millimetre, so the cut at 10 mm is pixel 20; uncut, the line would end
  // at 40.
  EXPECT_EQ(ops[0].points[1].x, 20) << "cut at x = 10 mm";
  EXPECT_EQ(sysVgdiEndGdiCall(), 1u);
  EXPECT_EQ(TestPrinterJob::docs().ended, 1);
  DeleteDC(dc);
}

TEST_F(VgdiCall, AViewCallDrawsIntoTheWindowThroughTheKernelsView) {
  DrawWindowRecord* w = drawingWindow(64, 48);
  double minX, minY, maxX, maxY;
  // The visible range is asked for first, so that the line through its middle is sure to cross the
  // window whatever the view's scale.
  ASSERT_EQ(tvsWndGetViewLogSize(w, &minX, &minY, &maxX, &maxY), 1);
  ASSERT_EQ(sysVgdiStartGdiCall(kVgdiView, w, nullptr, nullptr, nullptr), kVgdiOpened);
  ASSERT_EQ(sysVgdiSetPen(2, 1), 1);
  Vector a{minX, (minY + maxY) / 2}, b{maxX, (minY + maxY) / 2};
  EXPECT_EQ(sysVgdiDrawLine(&a, &b), 1);
  POINT mid;
  Vector centre{(minX + maxX) / 2, (minY + maxY) / 2};
  // Converted while the call is open, because the pixel is read from the window after the closing,
  // when the mapping is gone.
  ASSERT_EQ(sysVgdiConvCoord(&centre, &mid), 1);
  EXPECT_EQ(sysVgdiEndGdiCall(), 1u);
  EXPECT_EQ(rk::wintest::clientPixel(sysWndConvTvsToWin(w), mid.x, mid.y), RGB(255, 0, 0));
}

TEST_F(VgdiCall, AViewWhoseWindowWentAwayClosesWithAFailureAndReleasesItsDc) {
  DrawWindowRecord* w = drawingWindow(64, 48);
  HWND hwnd = sysWndConvTvsToWin(w);
  size_t before = rk::wintest::liveGdiObjects(OBJ_DC);
  ASSERT_EQ(sysVgdiStartGdiCall(kVgdiView, w, nullptr, nullptr, nullptr), kVgdiOpened);
  // The window goes while the call still holds its DC, so the closing can no longer rely on the
  // window to find what it has to release.
  ASSERT_TRUE(DestroyWindow(hwnd));
  EXPECT_EQ(sysVgdiEndGdiCall(), 0u);
  EXPECT_EQ(rk::wintest::liveGdiObjects(OBJ_DC), before) << "the DC is given back all the same";
  EXPECT_EQ(sysVgdiEndGdiCall(), 0u) << "and the call is closed";
  HBITMAP bmp = openBitmap(0, 0, 10, 10, 8, 8);  // a new call opens instead of nesting into the dead one
  EXPECT_EQ(sysVgdiEndGdiCall(), 1u);
  sysVgdiDeleteBitmap(bmp);
}

}  // namespace
