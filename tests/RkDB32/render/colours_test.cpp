// Colours and pens: the colour file's values (missing keys and fields,
// unreadable numbers), the slots that follow the background, the colour
// numbers each device accepts, monochrome substitution, plot pens by pen
// number, and the pens made and deleted by selections.
#include "render_fixture.h"

namespace {

using namespace rendertest;
using rk::wintest::GdiOp;

// Checks which RGB value a colour number ends up as, and which pens are made on the way. Values
// come from the colour file, the background's brightness, the output device or the plot pen table.
// Table values are asked for directly, while drawn colours are read from the pen recorded with a
// line on a recording DC. A line can be drawn only between the start and end of a graphics call,
// and the files, flags and background that decide its colour are set before that.
class Colours : public RenderTest {};

TEST_F(Colours, TheColourFileFillsTheUserSlotsFieldByFieldWithDefaultsForWhatIsMissing) {
  settingsFile("ColFileName",
               "[UserColor]\n"
               "Color1=10 20 30\n"
               "Color2=10 20\n"
               "Color3=abc 20 30\n"
               "Color4=300 5 5\n"
               "Color6=\n"
               "[ClineColor]\n"
               "Color1=1 2 3\n"
               "[ExtentColor]\n"
               "Color3=4 5 6\n");
  // Capturing has to begin before the registration, which reads the file and writes its warnings
  // there and then.
  testing::internal::CaptureStderr();
  sysGdiRegistColor();
  std::string warnings = testing::internal::GetCapturedStderr();
  // ColorN of the user section lands in slot 8 + N, of the virtual lines in 16 + N and of the
  // extents in 24 + N, so the Color5 left out of the file is slot 13. Defaults apply field by
  // field: in "300 5 5" only the red field is replaced, by 0, and both fives stay.
  struct Row {
    int slot;
    COLORREF colour;
    const char* why;
  } rows[] = {
      {9, RGB(10, 20, 30), "as written"},
      {10, RGB(10, 20, 0), "a missing field takes the default's"},
      {11, RGB(191, 20, 30), "no number: the default's"},
      {12, RGB(0, 5, 5), "above 255: the default's"},
      {13, RGB(191, 0, 191), "a missing key: the default"},
      {14, RGB(0, 191, 191), "an empty value: every field the default's"},
      {17, RGB(1, 2, 3), "virtual-line colours"},
      {18, RGB(0, 191, 0), "their defaults"},
      {25, RGB(0, 255, 255), "extent colour defaults"},
      {27, RGB(4, 5, 6), "the third extent colour"},
      {1, RGB(0, 0, 0), "built in"},
      {5, RGB(0, 0, 255), "built in"},
      {28, RGB(0, 0, 0), "always black"},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.why);
    EXPECT_EQ(sysGdiGetSrcRGB(r.slot), r.colour) << "slot " << r.slot;
  }
  // Each warning quotes the text that was rejected.
  EXPECT_NE(warnings.find("abc"), std::string::npos) << warnings;
  EXPECT_NE(warnings.find("300"), std::string::npos) << warnings;
  // Slots run from 1 to 28; numbers on either side answer 0, which is also the value of black.
  EXPECT_EQ(sysGdiGetSrcRGB(0), 0u);
  EXPECT_EQ(sysGdiGetSrcRGB(29), 0u);
}

TEST_F(Colours, TheFirstAndEighthColoursFollowTheBackgroundsBrightness) {
  // The rows stand on both sides of the two limits. A sum of 229 still gives a white first colour
  // and 230 a black one; at 650 the eighth colour is white, and at 651 it turns dark grey so that
  // it shows on a nearly white background.
  struct Row {
    COLORREF background;  // sums of red, green and blue in the name
    int darkFirst;
    COLORREF first, eighth;
  } rows[] = {
      {RGB(229, 0, 0), 0, RGB(255, 255, 255), RGB(192, 192, 192)},
      {RGB(230, 0, 0), 1, RGB(0, 0, 0), RGB(255, 255, 255)},
      {RGB(250, 200, 200), 1, RGB(0, 0, 0), RGB(255, 255, 255)},
      {RGB(251, 200, 200), 1, RGB(0, 0, 0), RGB(85, 85, 85)},
      {RGB(0, 0, 0), 0, RGB(255, 255, 255), RGB(192, 192, 192)},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(testing::Message() << "sum " << GetRValue(r.background) + GetGValue(r.background) +
                                           GetBValue(r.background));
    EXPECT_EQ(sysGdiRebuildSysColors(r.background), 1);
    EXPECT_EQ(sysGdiGetSysFirstColor(), r.darkFirst);
    EXPECT_EQ(sysGdiGetRGB(1), r.first);
    EXPECT_EQ(sysGdiGetRGB(8), r.eighth);
    EXPECT_EQ(sysGdiGetBGColor(1), r.background);
    // Argument 0 asks for the inverse of the background. The mask drops the top byte that the
    // complement sets: 0x0000E5 gives 0xFFFFFF1A, and 0xFFFF1A is left.
    EXPECT_EQ(sysGdiGetBGColor(0), ~r.background & 0xFFFFFFu);
  }
}

// The colour of the pen of the last line drawn on a recording DC.
COLORREF lastLineColour(HDC dc) {
  std::vector<GdiOp> ops = rk::wintest::recordedOps(dc);
  // Clearing after the copy is taken means the next line is judged by its own operations only;
  // with nothing recorded the result is CLR_INVALID.
  rk::wintest::clearRecordedOps(dc);
  return ops.empty() ? CLR_INVALID : ops.back().pen.lopnColor;
}

// Needs an open call that draws on the given DC. A refused colour returns CLR_INVALID before
// anything is drawn, so it can't be mistaken for the colour of an earlier line.
COLORREF lineIn(HDC dc, BYTE colour) {
  if (!sysVgdiSetPen(colour, 1)) return CLR_INVALID;
  Vector a{1, 1}, b{5, 1};
  sysVgdiDrawLine(&a, &b);
  return lastLineColour(dc);
}

TEST_F(Colours, EachDeviceAcceptsItsColourNumbersOnly) {
  DrawingId id = 0;
  DrawWindowRecord* w = drawingWindow(64, 48, &id);
  rk::wintest::DeviceSetup setup;
  setup.recording = true;
  HDC printer = outputJob(id, setup);
  HDC recording = rk::wintest::createDeviceDc(setup);
  // Both devices take the table colours up to 27, and only the printer takes 28. Numbers from 29
  // to 252 are refused at the points tried, while the special numbers 253 and 255 are accepted.
  struct Row {
    uint16_t kind;
    BYTE colour;
    bool accepted;
  } rows[] = {
      {kVgdiBitmap, 27, true},  {kVgdiBitmap, 28, false}, {kVgdiBitmap, 29, false}, {kVgdiBitmap, 252, false},
      {kVgdiPrint, 27, true},   {kVgdiPrint, 28, true},   {kVgdiPrint, 29, false},  {kVgdiPrint, 100, false},
      {kVgdiPrint, 252, false}, {kVgdiBitmap, 253, true}, {kVgdiPrint, 255, true},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(testing::Message() << "kind " << r.kind << " colour " << int(r.colour));
    HBITMAP bmp = nullptr;
    if (r.kind == kVgdiBitmap) {
      bmp = openBitmap(0, 0, 10, 10, 8, 8, w);
      // Sends the bitmap call's drawing to the recording DC; the print call opens on the job's own
      // printer instead.
      sysVgdiSetDeviceContext(recording);
    } else {
      ASSERT_EQ(sysVgdiStartGdiCall(r.kind, w, nullptr, nullptr, nullptr), kVgdiOpened);
    }
    EXPECT_EQ(sysVgdiSetPen(r.colour, 1), r.accepted ? 1 : 0);
    if (r.colour == 28 && r.accepted) {
      // CLR_INVALID keeps all its low 24 bits under the mask, so a line that was never drawn can't
      // pass as black.
      EXPECT_EQ(lineIn(printer, 28) & 0xFFFFFF, 0u) << "the always-black slot";
    }
    EXPECT_EQ(sysVgdiEndGdiCall(), 1u);
    if (bmp) sysVgdiDeleteBitmap(bmp);
  }
  DeleteDC(recording);
  DeleteDC(printer);
}

TEST_F(Colours, OutputDevicesSubstituteOrChooseByPenNumber) {
  DrawingId id = 0;
  DrawWindowRecord* w = drawingWindow(64, 48, &id);
  rk::wintest::DeviceSetup setup;
  setup.recording = true;
  HDC dc = outputJob(id, setup);

  // A monochrome printer prints every entity colour in the first black colour.
  rk::wintest::DeviceSetup mono = setup;
  // A device that reports one colour counts as monochrome. Reinstalling the plain set-up below
  // brings colour 2 back as red.
  mono.numColors = 1;
  dc = TestPrinterJob::install(mono);
  ASSERT_EQ(sysVgdiStartGdiCall(kVgdiPrint, w, nullptr, nullptr, nullptr), kVgdiOpened);
  for (BYTE c : {2, 3, 9, 27}) EXPECT_EQ(lineIn(dc, c), RGB(0, 0, 0)) << int(c);
  EXPECT_EQ(sysVgdiEndGdiCall(), 1u);
  dc = TestPrinterJob::install(setup);
  ASSERT_EQ(sysVgdiStartGdiCall(kVgdiPrint, w, nullptr, nullptr, nullptr), kVgdiOpened);
  EXPECT_EQ(lineIn(dc, 2), RGB(255, 0, 0));
  EXPECT_EQ(sysVgdiEndGdiCall(), 1u);

  // The plot device draws in the pen number's plot colour: pen 3 is blue.
  // The services start with the stored pen colour flag, off by default.
  EXPECT_EQ(sysVgdiSetPenColorFlag(1), 0u);
  ASSERT_EQ(sysVgdiStartGdiCall(kVgdiPlot, w, nullptr, nullptr, nullptr), kVgdiOpened);
  // The pen number now decides and the entity colour no longer matters: colour 2, red elsewhere,
  // comes out as plot pen 3. Blue also tells the two tables apart, as slot 3 of the ordinary one
  // is green.
  EXPECT_EQ(sysVgdiSetPenNo(3), 1);
  EXPECT_EQ(lineIn(dc, 2), RGB(0, 0, 255));
  EXPECT_EQ(sysVgdiGetPenColor(), 3);
  EXPECT_EQ(sysGdiGetRGB(3), RGB(0, 0, 255)) << "the plot table answers while the call is open";
  EXPECT_EQ(sysVgdiEndGdiCall(), 1u);
  EXPECT_EQ(sysGdiGetRGB(3), RGB(0, 255, 0)) << "and no longer after it";

  // Without plot pens, the mono flag makes the plot black.
  EXPECT_EQ(sysVgdiSetPenColorFlag(0), 1u);
  // Both setters return the value they replace, which is why the pen colour flag gives 1 here
  // after giving 0 above.
  EXPECT_EQ(sysVgdiSetMonoPrintFlag(1), 0u);
  ASSERT_EQ(sysVgdiStartGdiCall(kVgdiPlot, w, nullptr, nullptr, nullptr), kVgdiOpened);
  // Colour 4 is yellow in the ordinary table, so black can only come from the mono flag.
  EXPECT_EQ(lineIn(dc, 4), RGB(0, 0, 0));
  EXPECT_EQ(sysVgdiEndGdiCall(), 1u);
  sysVgdiSetMonoPrintFlag(0);
  sysVgdiSetPenColorFlag(1);
  sysVgdiSetPenNo(0);
  DeleteDC(dc);
}

TEST_F(Colours, APlotPenFileReplacesTheDefaultPenColours) {
  std::string folder = rktest::makeTempDir("program").string();
  // The stream is a temporary, closed at the end of this statement, so the file is complete before
  // the call that reads it opens.
  std::ofstream(folder + "/penplot.col") << "[PenColor]\nColor3=10 20 30\nColor4=\n";
  // The pen file is looked for in the program folder, so the folder is switched before the plot
  // call opens and set back at the end.
  rkSetProgramFolder(folder.c_str());
  DrawingId id = 0;
  DrawWindowRecord* w = drawingWindow(64, 48, &id);
  rk::wintest::DeviceSetup setup;
  setup.recording = true;
  HDC dc = outputJob(id, setup);
  sysVgdiSetPenColorFlag(1);  // the plot pens are read only for pen colours
  ASSERT_EQ(sysVgdiStartGdiCall(kVgdiPlot, w, nullptr, nullptr, nullptr), kVgdiOpened);
  EXPECT_EQ(sysGdiGetPlotPenColor(3), RGB(10, 20, 30));
  EXPECT_EQ(sysGdiGetPlotPenColor(4), RGB(0, 255, 0)) << "an empty value keeps the default";
  EXPECT_EQ(sysGdiGetPlotPenColor(9), 0u) << "the plot table has eight entries";
  EXPECT_EQ(sysVgdiEndGdiCall(), 1u);
  rkSetProgramFolder(RK_BIN_DIR);
  DeleteDC(dc);
}

TEST_F(Colours, EveryPenMadeForASelectionIsDeletedOnceAndNoneOutlivesTheGraphics) {
  DrawingId id = 0;
  DrawWindowRecord* w = drawingWindow(64, 48, &id);
  // Pen 1 gets width 12 and pen 2 width 3; the zeros leave the other pens without a width of their
  // own.
  EnvPenDispWidth widths{1, {12, 3, 0, 0, 0, 0, 0, 0}};
  ASSERT_EQ(tvsDbSetEnvPenDispWidth(id, &widths), 1);
  rk::wintest::DeviceSetup setup;
  setup.recording = true;
  HDC recording = rk::wintest::createDeviceDc(setup);
  // The graphics are shut down and started again to count pens without and then with the cache;
  // the difference must be 28 x 9 = 252.
  ASSERT_EQ(sysGdiGraphicTerminate(), 1);
  size_t others = rk::wintest::liveGdiObjects(OBJ_PEN);  // pens of the kernel's own
  ASSERT_EQ(sysGdiGraphicInitialize(frame), 1);
  size_t pens = rk::wintest::liveGdiObjects(OBJ_PEN);
  EXPECT_EQ(pens, others + 28 * 9) << "the cache: 28 slots of 9 widths";
  HBITMAP bmp = openBitmap(0, 0, 10, 10, 8, 8, w);
  sysVgdiSetDeviceContext(recording);
  // The steps build on one another and their order matters. At most one pen exists beyond the
  // cache, because making or choosing the next one deletes it: the background's pen gives way to
  // the inverse's, and the cached red then brings the extra count to 0. In the sixth step the
  // colour stays 3, so the pen of width 3 remains although pen number 0 has no width; only the
  // change to colour 4 returns to width 0.
  struct Step {
    BYTE penNo, colour;
    int width;        // of the pen drawn with
    COLORREF colourIs;
    size_t extraPens; // pens alive beyond the table's afterwards
  } steps[] = {
      {0, 255, 0, RGB(255, 255, 255), 1},  // the background: made
      {0, 254, 0, RGB(0, 0, 0), 1},        // the inverse: made, the last one deleted
      {0, 2, 0, RGB(255, 0, 0), 0},        // from the cache
      {1, 2, 12, RGB(255, 0, 0), 1},       // wider than the cache: made
      {2, 3, 3, RGB(0, 255, 0), 0},        // a cached width
      {0, 3, 3, RGB(0, 255, 0), 0},        // the same colour without a width: the cached pen stays
      {0, 4, 0, RGB(255, 255, 0), 0},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(testing::Message() << "pen " << int(s.penNo) << " colour " << int(s.colour));
    sysVgdiSetPenNo(s.penNo);
    ASSERT_EQ(sysVgdiSetPen(s.colour, 1), 1);
    Vector a{1, 1}, b{5, 1};
    sysVgdiDrawLine(&a, &b);
    std::vector<GdiOp> ops = rk::wintest::recordedOps(recording);
    // Cleared at each step so that the last operation belongs to this step's line.
    rk::wintest::clearRecordedOps(recording);
    ASSERT_FALSE(ops.empty());
    EXPECT_EQ(ops.back().pen.lopnWidth.x, s.width);
    EXPECT_EQ(ops.back().pen.lopnColor, s.colourIs);
    EXPECT_EQ(rk::wintest::liveGdiObjects(OBJ_PEN), pens + s.extraPens);
  }
  sysVgdiSetPenNo(0);
  ASSERT_EQ(sysVgdiSetPen(253, 1), 1);  // the null pen: stock, draws nothing
  Vector a{1, 1}, b{5, 1};
  sysVgdiDrawLine(&a, &b);
  // Holds whether the line is recorded with the null pen or not recorded at all.
  for (const GdiOp& op : rk::wintest::recordedOps(recording)) EXPECT_EQ(op.pen.lopnStyle, PS_NULL);
  EXPECT_EQ(rk::wintest::liveGdiObjects(OBJ_PEN), pens);
  EXPECT_EQ(sysVgdiEndGdiCall(), 1u);
  sysVgdiDeleteBitmap(bmp);
  // The recording DC goes before the graphics do, so that it no longer holds a cached pen when the
  // cache is deleted; GDI doesn't delete a pen that is still selected.
  DeleteDC(recording);
  EXPECT_EQ(sysGdiGraphicTerminate(), 1);
  // Back to the count taken without the graphics, so the 252 cached pens and those made in the
  // steps are all gone.
  EXPECT_EQ(rk::wintest::liveGdiObjects(OBJ_PEN), others);
  EXPECT_EQ(rk::wintest::gdiErrors(), 0u) << "no pen deleted twice or while selected";
  ASSERT_EQ(sysGdiGraphicInitialize(frame), 1);  // for the fixture's own shut-down
}

}  // namespace
