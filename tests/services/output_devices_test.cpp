// The output devices and the plot parameters: the device list, configured
// devices kept or replaced by the default printer, the shipped printer,
// sizes and landscape, and the conversions of drawing points onto an A4
// page of 4,961 x 7,016 pixels with their rounding, clamping and frames.
#include <cmath>
#include <cstdint>
#include <numbers>

#include "output_fixture.h"

#include "RkMsgId.h"

namespace {

using outtest::OutputTest;

// Checks the device set-up and the conversion of drawing points into device pixels, each time
// starting from a win.ini written or copied for the case. Text goes in through win.ini and the
// stored settings, sysOutInitialize reads it, and the getters then show which device and paper
// were taken up. The conversions also depend on the origin, scale and angle that
// tvsOutPlotSetParam leaves behind, so a case sets these before it converts. Cases that try
// several printers call sysOutTerminate before the next sysOutInitialize, so that each set-up
// begins afresh.
class OutputDevices : public OutputTest {};

TEST_F(OutputDevices, NoPrinterAtAllReadsNotConfiguredAndRefusesTheDialogs) {
  writeWinIni("[devices]\n");
  ASSERT_EQ(sysOutInitialize(), 1);
  // The call with null asks only for the size of the list and the one with a buffer fills it. With
  // an empty [devices] section both give 0.
  EXPECT_EQ(tvsOutGetDrvList(nullptr), 0);
  char list[4096] = "";
  EXPECT_EQ(tvsOutGetDrvList(list), 0);
  EXPECT_EQ(sysOutGetEnable(1), 0);
  EXPECT_EQ(sysOutGetEnable(2), 0);
  // Boxes from the set-up are dropped here, so the two counted below are one for each refused
  // dialog.
  rk::clearShownBoxes();
  EXPECT_EQ(tvsOutDispDialog(1, 0), 0);
  EXPECT_EQ(tvsOutConfirmDialog(2, 0, 1), 0);
  ASSERT_EQ(rk::shownBoxes().size(), 2u);
  for (const rk::ShownBox& b : rk::shownBoxes()) EXPECT_EQ(b.text, message(kMsgNoPrinterDriver));
}

TEST_F(OutputDevices, TheShippedProfileHasOnePdfPrinterAsTheDefault) {
  std::filesystem::copy_file(std::filesystem::path(RK_SOURCE_DIR) / "data" / "win.ini", confFolder() / "win.ini",
                             std::filesystem::copy_options::overwrite_existing);
  ASSERT_EQ(sysOutInitialize(), 1);
  EXPECT_EQ(sysOutGetEnable(1), 1);
  EXPECT_EQ(sysOutGetEnable(2), 1);
  // The stored text has the form name,driver,port. The driver name shown to the user is built from
  // the same device as "driver on port".
  EXPECT_EQ(settingOf(rkSjis("印刷"), rkSjis("出図デバイス")), "PDF,pdf,PDF") << "the default printer is stored";
  char name[600] = "";
  EXPECT_EQ(tvsOutGetDriverName(name, 1), 1);
  EXPECT_STREQ(name, "pdf on PDF");
  double paper[2];
  ASSERT_EQ(tvsOutPlotGetPaperSize(paper), 1);
  EXPECT_EQ(paper[0], 210.0);
  EXPECT_EQ(paper[1], 297.0);
}

// The name before the first comma must equal a listed name as a whole. "Plot" and "Plotters" both
// fail against "Plotter" and fall back to the default printer, so neither a prefix match nor a
// match cut to the shorter length would pass.
TEST_F(OutputDevices, AConfiguredDeviceStaysOnlyWhenTheListNamesItExactly) {
  struct Case {
    const char* why;
    const char* configured;
    const char* stored;
  } cases[] = {
      {"a listed name", "Plotter,pdf,X", "Plotter,pdf,X"},
      {"only the beginning of a listed name", "Plot,pdf,X", "Dflt,pdf,D"},
      {"longer than a listed name", "Plotters,pdf,X", "Dflt,pdf,D"},
      {"not configured", nullptr, "Dflt,pdf,D"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    writeWinIni("[windows]\ndevice=Dflt,pdf,D\n[devices]\nPlotter=pdf,X\nDflt=pdf,D\n");
    setting(rkSjis("印刷"), rkSjis("出図デバイス"), c.configured ? c.configured : rkSjis("未設定"));
    ASSERT_EQ(sysOutInitialize(), 1);
    EXPECT_EQ(settingOf(rkSjis("印刷"), rkSjis("出図デバイス")), c.stored);
    char name[600] = "";
    tvsOutGetDriverName(name, 1);
    // The two printers share the driver "pdf" and differ only in their port, so the last letter of
    // the stored text, X or D, tells which port the driver name must show.
    EXPECT_EQ(std::string(name), std::string("pdf on ") + (std::string(c.stored).back() == 'X' ? "X" : "D"));
    sysOutTerminate();
  }
}

// sysOutInitialize still returns 1 for a printer that cannot be used; only sysOutGetEnable and the
// paper size tell that it failed. The margin of 200 mm fails because two of them exceed the 210 mm
// width of A4.
TEST_F(OutputDevices, BadPrinterSettingsLeaveTheDeviceNotEnabled) {
  const char* sections[] = {"paper=A9\n", "dpi=40\n", "dpi=1300\n", "margin=200\n"};
  for (const char* s : sections) {
    SCOPED_TRACE(s);
    pdfPrinter(s);
    EXPECT_EQ(sysOutGetEnable(1), 0);
    double paper[2];
    EXPECT_EQ(tvsOutPlotGetPaperSize(paper), 0);
    sysOutTerminate();
  }
  writeWinIni("[windows]\ndevice=P,pdf\n[devices]\nP=pdf\n");
  ASSERT_EQ(sysOutInitialize(), 1);
  EXPECT_EQ(sysOutGetEnable(1), 0) << "no port";
  sysOutTerminate();
  writeWinIni("[windows]\ndevice=P\n[devices]\nP=pdf,x\n");
  ASSERT_EQ(sysOutInitialize(), 1);
  EXPECT_EQ(sysOutGetEnable(1), 0) << "a default printer text of fewer than 5 characters";
}

TEST_F(OutputDevices, LandscapeSwapsThePaperSides) {
  pdfPrinter("paper=A4\norientation=landscape\ndpi=72\n");
  double paper[2];
  int32_t size[2];
  ASSERT_EQ(tvsOutPlotGetPaperSize(paper), 1);
  ASSERT_EQ(tvsOutPlotGetDevSize(size), 1);
  EXPECT_EQ(paper[0], 297.0);
  EXPECT_EQ(paper[1], 210.0);
  // The swapped sides are turned into pixels at 72 dpi: 297 / 25.4 * 72 = 841.9 gives 842, and 210
  // / 25.4 * 72 = 595.3 gives 595.
  EXPECT_EQ(size[0], 842);
  EXPECT_EQ(size[1], 595);
}

TEST_F(OutputDevices, DeviceNamesCarryTheirPort) {
  // Q has text after its port and R has no port. The name is cut at the blank, giving "LPT2:",
  // while a missing port still leaves the " on " in place.
  pdfPrinter("dpi=72\n", "Q=pdf,LPT2: extra\nR=pdf\n");
  char out[700] = "";
  EXPECT_EQ(tvsOutMakeDevName("Q", out), 1);
  EXPECT_STREQ(out, "Q on LPT2:");
  EXPECT_EQ(tvsOutMakeDevName("R", out), 1);
  EXPECT_STREQ(out, "R on ") << "no port";
  EXPECT_EQ(tvsOutMakeDevName(nullptr, out), 0);
  char list[4096] = "";
  // Three names of one letter, each with its own terminating zero, make 6 bytes. With a buffer the
  // same function returns 0, so the size has to come from the call with null.
  ASSERT_EQ(tvsOutGetDrvList(nullptr), 6);
  EXPECT_EQ(tvsOutGetDrvList(list), 0);
  // Both strings are built with an explicit length of 6, as the zeros between the names would
  // otherwise end the comparison after "P".
  EXPECT_EQ(std::string(list, 6), std::string("P\0Q\0R\0", 6));
}

class PlotConversions : public OutputTest {
 protected:
  void SetUp() override {
    OutputTest::SetUp();
    pdfPrinter("paper=A4\ndpi=600\n");
    ASSERT_EQ(sysOutGetEnable(1), 1);
  }
  // Runs one of the conversions, which share a signature, and demands that it succeeds. The start
  // value lies outside the results expected in these cases, so a conversion that returns 1 without
  // writing the point is noticed.
  static POINT conv(int (*f)(const Vector*, POINT*), Vector v) {
    POINT p{-99999, -99999};
    EXPECT_EQ(f(&v, &p), 1);
    return p;
  }
};

// The y axis is turned over: row = 7016 - y * 7016 / 297. The origin therefore gives row 7016, one
// past the last row, and only tvsOutPlotConvCoord pulls it back to 7015. For y = 100 the row is
// 7016 - 2362.3 = 4653.7, rounded to 4654.
TEST_F(PlotConversions, TheOriginLandsOnTheLastRowOrOnePastIt) {
  int32_t size[2];
  ASSERT_EQ(tvsOutPlotGetDevSize(size), 1);
  ASSERT_EQ(size[0], 4961);
  ASSERT_EQ(size[1], 7016);
  Vector origin{0, 0};
  ASSERT_EQ(tvsOutPlotSetParam(&origin, 1.0, 0.0), 1);
  struct Case {
    const char* why;
    Vector at;
    POINT clamped, ttf, free;
  } cases[] = {
      {"the origin", {0, 0}, {0, 7015}, {0, 7016}, {0, 7016}},
      {"the right edge", {210, 100}, {4960, 4654}, {4961, 4654}, {4961, 4654}},
      {"left of the page", {-1, 100}, {0, 4654}, {-23, 4654}, {-23, 4654}},
      {"above the page", {10, 300}, {236, 0}, {236, -70}, {236, -70}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    POINT a = conv(tvsOutPlotConvCoord, c.at), t = conv(tvsOutPlotTtfConvCoord, c.at);
    POINT w = conv(tvsOutPlotWobjConvCoord, c.at), n = conv(tvsOutPlotConvCoordNoAdjust, c.at);
    EXPECT_EQ(a.x, c.clamped.x);
    EXPECT_EQ(a.y, c.clamped.y);
    EXPECT_EQ(t.x, c.ttf.x);
    EXPECT_EQ(t.y, c.ttf.y);
    EXPECT_EQ(w.x, c.free.x);
    EXPECT_EQ(w.y, c.free.y);
    EXPECT_EQ(n.x, c.free.x);
    EXPECT_EQ(n.y, c.free.y);
  }
}

// A half is added and the fraction is then cut off toward zero, which is not the same as rounding
// down for negative values: -1.6 + 0.5 = -1.1 becomes -1, and -0.6 + 0.5 = -0.1 becomes 0.
TEST_F(PlotConversions, PixelsRoundHalfUpAndCutTowardZero) {
  Vector origin{0, 0};
  ASSERT_EQ(tvsOutPlotSetParam(&origin, 1.0, 0.0), 1);
  double perMm = 4961.0 / 210.0;
  struct Case {
    double pixel;
    LONG x;
  } cases[] = {{-0.4, 0}, {-0.6, 0}, {-1.6, -1}, {0.4, 0}, {0.5, 1}, {2.49, 2}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pixel);
    EXPECT_EQ(conv(tvsOutPlotWobjConvCoord, {c.pixel / perMm, 0}).x, c.x);
  }
}

// Values beyond the range of a 32-bit pixel must saturate instead of wrapping, or a point far to
// the right would appear on the left. Up is the negative row direction, so y = 1e300 ends at
// INT32_MIN. A NaN becomes 0 on both axes.
TEST_F(PlotConversions, APointFarOffThePageStaysOnItsSide) {
  Vector origin{0, 0};
  ASSERT_EQ(tvsOutPlotSetParam(&origin, 1.0, 0.0), 1);
  struct Case {
    const char* why;
    Vector at;
    POINT clamped, free;
  } cases[] = {
      {"far right and up", {1e300, 1e300}, {4960, 0}, {INT32_MAX, INT32_MIN}},
      {"far left and down", {-1e300, -1e300}, {0, 7015}, {INT32_MIN, INT32_MAX}},
      {"no number", {std::nan(""), std::nan("")}, {0, 0}, {0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    POINT a = conv(tvsOutPlotConvCoord, c.at), w = conv(tvsOutPlotWobjConvCoord, c.at);
    EXPECT_EQ(a.x, c.clamped.x);
    EXPECT_EQ(a.y, c.clamped.y);
    EXPECT_EQ(w.x, c.free.x);
    EXPECT_EQ(w.y, c.free.y);
  }
  EXPECT_EQ(tvsOutPlotConvDevLength(nullptr, 1e300, 1), INT32_MAX);
}

TEST_F(PlotConversions, TheOriginScaleAndAngleMoveTheDrawing) {
  Vector origin{100, 50};
  ASSERT_EQ(tvsOutPlotSetParam(&origin, 2.0, std::numbers::pi / 2), 1);
  POINT p = conv(tvsOutPlotWobjConvCoord, {100, 60});  // 10 units up, turned to the left: u = -20 mm
  // The point is taken relative to the origin, turned and scaled: (0, 10) becomes (-10, 0), then
  // -20 mm. That is -20 * 4961 / 210 = -472.5 pixels; adding a half and cutting toward zero gives
  // -471.
  EXPECT_EQ(p.x, -471);
  EXPECT_EQ(p.y, 7016);
  // Lengths take the scale but no turn or origin: 10 * 2 * 23.62 = 472.5, just below the half, so
  // 472 on both axes.
  EXPECT_EQ(tvsOutPlotConvDevLength(nullptr, 10.0, 1), 472);
  EXPECT_EQ(tvsOutPlotConvDevLength(nullptr, 10.0, 0), 472);
  Vector o{};
  double scale = 0, angle = 0;
  ASSERT_EQ(tvsOutPlotGetParam(&o, &scale, &angle), 1);
  EXPECT_EQ(o.x, 100);
  EXPECT_EQ(scale, 2.0);
  EXPECT_EQ(angle, std::numbers::pi / 2);
}

TEST_F(PlotConversions, AScaleOfZeroOrLessIsRefusedAndTheParametersStay) {
  Vector origin{5, 5};
  ASSERT_EQ(tvsOutPlotSetParam(&origin, 4.0, 0.0), 1);
  Vector other{9, 9};
  EXPECT_EQ(tvsOutPlotSetParam(&other, 0.0, 0.0), 0);
  EXPECT_EQ(tvsOutPlotSetParam(&other, -1.0, 0.0), 0);
  double frame[4];
  ASSERT_EQ(tvsOutPlotGetFrame(frame), 1);
  // The frame still starts at 5 and spans the paper divided by the scale of 4, so to 57.5 and
  // 79.25. Had a refused call stored its origin before checking the scale, the frame would start
  // at 9.
  EXPECT_EQ(frame[0], 5);
  EXPECT_EQ(frame[2], 5 + 210 / 4.0);
  EXPECT_EQ(frame[3], 5 + 297 / 4.0);
}

// Width and height times the scale must match the paper within a small tolerance: 105 x 148.5 at 2
// fits A4, an excess of 0.0000005 passes and one of 0.000002 does not. The sides are not exchanged
// to make a sheet fit.
TEST_F(PlotConversions, TheFrameCheckAcceptsOnlyThePaperAtTheScale) {
  struct Case {
    double width, height, scale;
    int fits;
  } cases[] = {{210, 297, 1, 1},   {105, 148.5, 2, 1}, {210.0000005, 297, 1, 1}, {210.000002, 297, 1, 0},
               {210, 296.9, 1, 0}, {0, 0, 0, 0},       {297, 210, 1, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.width << " x " << c.height << " at " << c.scale);
    EXPECT_EQ(sysOutCheckFrameSize(c.width, c.height, c.scale), c.fits);
  }
}

TEST_F(PlotConversions, WithoutPhysicalPageQueriesTheUserIsNotAskedAndNothingIsTouched) {
  sysOutTerminate();
  writeWinIni("[devices]\n");
  ASSERT_EQ(sysOutInitialize(), 1);
  rk::clearShownBoxes();
  Vector v{1, 1};
  POINT p{7, 7};
  double d[4] = {7, 7, 7, 7};
  int32_t size[2] = {7, 7};
  EXPECT_EQ(tvsOutPlotConvCoord(&v, &p), 0);
  EXPECT_EQ(tvsOutPlotTtfConvCoord(&v, &p), 0);
  EXPECT_EQ(tvsOutPlotWobjConvCoord(&v, &p), 0);
  EXPECT_EQ(tvsOutPlotSetParam(&v, 1.0, 0.0), 0);
  EXPECT_EQ(tvsOutPlotGetFrame(d), 0);
  EXPECT_EQ(tvsOutPlotGetPaperSize(d), 0);
  EXPECT_EQ(tvsOutPlotGetDevSize(size), 0);
  EXPECT_EQ(tvsOutPlotGetRatio(d), 0);
  EXPECT_EQ(tvsOutPlotConvDevLength(nullptr, 1.0, 1), -1);
  EXPECT_EQ(sysOutCheckFrameSize(210, 297, 1), 0);
  EXPECT_TRUE(rk::shownBoxes().empty()) << "only the unadjusted conversion tells the user";
  // This call comes last because it is the one that shows a box; made earlier, it would spoil the
  // check that the others stay silent.
  EXPECT_EQ(tvsOutPlotConvCoordNoAdjust(&v, &p), 0);
  ASSERT_EQ(rk::shownBoxes().size(), 1u);
  EXPECT_EQ(rk::shownBoxes()[0].text, message(kMsgOutputSetupInvalid));
  EXPECT_EQ(p.x, 7);
  EXPECT_EQ(d[0], 7);
  EXPECT_EQ(size[0], 7);
}

TEST_F(PlotConversions, ThePhysicalFrameTakesTheMarginInDrawingUnits) {
  sysOutTerminate();
  pdfPrinter("paper=A4\ndpi=600\nmargin=10\n");
  Vector origin{0, 0};
  ASSERT_EQ(tvsOutPlotSetParam(&origin, 2.0, 0.0), 1);
  double offset[2], phys[2], frame[4];
  ASSERT_EQ(tvsOutPlotGetDeviceOffset(offset), 1);
  ASSERT_EQ(tvsOutPlotGetPhysPaperSize(phys), 1);
  ASSERT_EQ(tvsOutPlotGetPhysFrame(frame), 1);
  EXPECT_NEAR(offset[0], 10.0, 0.05) << "millimetres on the paper";
  EXPECT_NEAR(phys[0], 210.0, 0.05);
  EXPECT_NEAR(phys[1], 297.0, 0.05);
  // Offset and paper size are in millimetres on the paper, the frame in drawing units. At scale 2
  // a margin of about 10 mm puts the frame's corner near -5, and its sides measure half the
  // paper's.
  EXPECT_DOUBLE_EQ(frame[0], -offset[0] / 2.0) << "the offset divided by the scale";
  EXPECT_DOUBLE_EQ(frame[1], -offset[1] / 2.0);
  EXPECT_DOUBLE_EQ(frame[2] - frame[0], phys[0] / 2.0);
  EXPECT_DOUBLE_EQ(frame[3] - frame[1], phys[1] / 2.0);
}

}  // namespace
