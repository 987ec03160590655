// Output jobs and plots end to end: the document names the spooler gets
// (seen as the PDF files' names), one job at a time, the user's Cancel in
// the abort dialog, a job wound back when its abort dialog cannot be made,
// sheet plots of one page and tiled plots of many, their print scale, and
// a redraw that fails.
#include "output_fixture.h"

#include "RkDB32/environment.h"
#include "RkMsgId.h"
#include "RkSys32/dialogs.h"
#include "RkSys32/utilities.h"

namespace {

using outtest::OutputTest;
using outtest::pdfImage;
using outtest::pdfInfo;

// Runs whole output jobs and checks what they leave behind: PDF files in the port's folder, pages
// and lines recorded by a test printer, and the boxes shown. A job goes from a start call that
// yields a device context to the matching end call, and only one can run at a time. While it runs
// the frame window is disabled and an abort dialog is up; ending or cancelling the job gives the
// frame back. The sheet and tiled plots go through a drawing's window and start and end their job
// themselves.
class OutputJobs : public OutputTest {};

TEST_F(OutputJobs, DocumentNamesCarryThePaperWhenTheyFit) {
  // The name is the file part of the document's path followed by paper and orientation. The long
  // name has 30 bytes and " A4縦" would add 5 in Shift_JIS; as that does not fit, the addition is
  // left out as a whole and not cut.
  struct Case {
    const char* why;
    const char* section;
    const char* document;  // null: none set
    const char* file;      // UTF-8
  } cases[] = {
      {"portrait", "paper=A4\n", "C:\\drawings\\plan.piw", "plan.piw A4縦.pdf"},
      {"landscape", "paper=A3\norientation=landscape\n", "plan.piw", "plan.piw A3横.pdf"},
      {"a new drawing", "paper=A4\n", nullptr, "新規 A4縦.pdf"},
      {"too long for the paper", "paper=A4\n", "a-rather-long-drawing-name.piw", "a-rather-long-drawing-name.piw.pdf"},
      {"a user size, no orientation", "paper=297x420\n", "plan.piw", "plan.piw 297x420.pdf"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    pdfPrinter(std::string("dpi=72\n") + c.section);
    // A null name also clears the one set by the case before, which is what makes the document a
    // new drawing.
    tvsOutSetFileName(c.document);
    HDC dc = tvsOutPlotStartDraw();
    ASSERT_NE(dc, nullptr);
    EXPECT_EQ(tvsOutPlotEndDraw(dc), 1);
    EXPECT_EQ(printedFiles(), std::vector<std::string>{rkSjis(c.file)});
    // The folder is emptied after each case because the check compares the complete list of
    // printed files.
    std::filesystem::remove_all(port_);
    std::filesystem::create_directory(port_);
    sysOutTerminate();
  }
}

TEST_F(OutputJobs, ARunningJobRefusesASecondStartAndTheDialogs) {
  pdfPrinter("dpi=72\n");
  drawingWindow();
  HDC dc = tvsOutPlotStartDraw();
  ASSERT_NE(dc, nullptr);
  EXPECT_FALSE(IsWindowEnabled(frame_)) << "only the abort dialog takes input";
  EXPECT_EQ(tvsOutPlotStartDraw(), nullptr);
  EXPECT_EQ(tvsOutPrintStart(), nullptr);
  // Cleared after the two refused starts, so that the check for silence below speaks only of the
  // two dialogs.
  rk::clearShownBoxes();
  EXPECT_EQ(tvsOutDispDialog(1, 0), 0);
  EXPECT_EQ(tvsOutConfirmDialog(1, 0, 0), 0);
  EXPECT_TRUE(rk::shownBoxes().empty()) << "refused without a word";
  EXPECT_EQ(tvsOutPlotEndDraw(dc), 1);
  // The end call works once per job; a second one with the same device context is refused with 0.
  EXPECT_EQ(tvsOutPlotEndDraw(dc), 0) << "no job runs";
  EXPECT_TRUE(IsWindowEnabled(frame_));
  EXPECT_EQ(printedFiles().size(), 1u);
}

TEST_F(OutputJobs, CancelInTheAbortDialogAbortsTheDocument) {
  pdfPrinter("dpi=72\n");
  HDC dc = tvsOutPlotStartDraw();
  ASSERT_NE(dc, nullptr);
  HWND abort = rk::wintest::findWindow(nullptr, "", "T-Vorn Larchet");
  ASSERT_NE(abort, nullptr);
  EXPECT_EQ(sysDlgGetParentWindow(), abort) << "the abort dialog owns what comes next";
  // A result of 1 means go on and 0 means the user cancelled. The 0 is given a single time and
  // then the result is 1 again, so a caller has to act on the first 0 it gets.
  EXPECT_EQ(sysOutUserAbort(), 1);
  rk::wintest::clickCentre(GetDlgItem(abort, IDCANCEL));
  rk::wintest::pumpUntilIdle();
  EXPECT_EQ(sysOutUserAbort(), 0);
  EXPECT_FALSE(IsWindow(abort));
  EXPECT_TRUE(IsWindowEnabled(frame_));
  EXPECT_EQ(sysOutUserAbort(), 1) << "carried out once";
  // A cancelled job still has to be ended, and that succeeds. Only after it can the next job
  // start, as the last check shows.
  EXPECT_EQ(tvsOutPlotEndDraw(dc), 1);
  EXPECT_TRUE(printedFiles().empty()) << "an aborted document leaves no file";
  EXPECT_NE(tvsOutPlotStartDraw(), nullptr) << "the job ended";
}

TEST_F(OutputJobs, AJobWhoseAbortDialogCannotBeMadeIsWoundBack) {
  pdfPrinter("dpi=72\n");
  // The owner of what comes next is a window gone: no dialog can be made for it.
  HWND gone = CreateWindowExA(0, "Static", "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
  ASSERT_NE(gone, nullptr);
  sysDlgPushWindowHandle(gone);
  DestroyWindow(gone);
  // Starting a job changes the redraw flag, the frame and the running state before the dialog is
  // made, so each of them is checked for being put back after the failure.
  int redraw = sysWndGetRedrawFlag();
  rk::clearShownBoxes();
  EXPECT_EQ(tvsOutPlotStartDraw(), nullptr);
  // The dead window is taken off the stack before the second start, which then finds an owner it
  // can use and succeeds.
  sysDlgPopWindowHandle();
  // The "not ready" box that follows has the same gone owner and cannot be made either.
  EXPECT_EQ(boxTexts(), std::vector<std::string>{rkSjis("印刷中止ダイアログ ボックスを作成できません。")});
  EXPECT_TRUE(printedFiles().empty()) << "the started document was dropped";
  EXPECT_TRUE(IsWindowEnabled(frame_));
  EXPECT_EQ(sysWndGetRedrawFlag(), redraw);
  HDC dc = tvsOutPlotStartDraw();
  ASSERT_NE(dc, nullptr) << "no job was left running";
  EXPECT_EQ(tvsOutPlotEndDraw(dc), 1);
  EXPECT_EQ(printedFiles().size(), 1u);
}

TEST_F(OutputJobs, PrintToFileGoesUnderTheProgramFolderOnce) {
  pdfPrinter("dpi=72\n");
  EXPECT_EQ(tvsOutSetOutFileName(""), 0);
  // A relative name is placed under the program folder. It holds for one job only: the first file
  // lands there, the second job goes to the port, and so the port's folder has one file after two
  // jobs.
  EXPECT_EQ(tvsOutSetOutFileName("out.pdf"), 1);
  HDC dc = tvsOutPlotStartDraw();
  ASSERT_NE(dc, nullptr);
  tvsOutPlotEndDraw(dc);
  EXPECT_TRUE(std::filesystem::exists(program_ / "out.pdf"));
  dc = tvsOutPlotStartDraw();
  ASSERT_NE(dc, nullptr);
  tvsOutPlotEndDraw(dc);
  EXPECT_EQ(printedFiles().size(), 1u) << "the next job goes to the port again";
}

class SheetPlots : public OutputTest {
 protected:
  void SetUp() override {
    OutputTest::SetUp();
    // At 72 dpi one pixel is one PDF point, so the A4 page is 595 x 842 pixels and the page size
    // in points can be compared with the image directly.
    pdfPrinter("paper=A4\ndpi=72\n");
    window_ = drawingWindow(&id_);
  }
  DrawWindowRecord* window_ = nullptr;
  DrawingId id_ = 0;
};

// The first call fails as there is no sheet, the second as 100 x 100 at scale 1 is not A4. Each
// shows its own box, and the order of the two is checked.
TEST_F(SheetPlots, ADrawingWithoutAFittingSheetIsNotPlotted) {
  rk::clearShownBoxes();
  EXPECT_EQ(sysOutPlotOut(window_), 0);
  ASSERT_EQ(putSheet(id_, 100, 100, 1.0), 1);
  EXPECT_EQ(sysOutPlotOut(window_), 0);
  ASSERT_EQ(rk::shownBoxes().size(), 2u);
  EXPECT_EQ(rk::shownBoxes()[0].text, message(kMsgNoSheetFrame));
  EXPECT_EQ(rk::shownBoxes()[1].text, message(kMsgSheetSizeMismatch));
  EXPECT_TRUE(printedFiles().empty());
}

TEST_F(SheetPlots, AnA4SheetPlotsOnePageAndKeepsThePrintScale) {
  // At scale 2 the sheet of 105 x 148.5 covers 210 x 297 mm. Its corner lies at (10, 20), not at
  // zero, so the plot must take its origin from the sheet for the diagonal to reach the page's
  // corners.
  ASSERT_EQ(putSheet(id_, 105, 148.5, 2.0, {10, 20}), 1);
  ASSERT_EQ(putLine(id_, {10, 20}, {115, 168.5}), 1);
  EnvPScale before{};
  ASSERT_EQ(tvsDbGetEnvPScale(id_, &before), 1);
  tvsOutSetFileName("sheet.piw");
  EXPECT_EQ(sysOutPlotOut(window_), 1);
  EnvPScale after{};
  ASSERT_EQ(tvsDbGetEnvPScale(id_, &after), 1);
  // The plot must leave the drawing's own print scale as it was, whatever scale the sheet asks
  // for.
  EXPECT_EQ(after.factor, before.factor);
  ASSERT_EQ(printedFiles().size(), 1u);
  std::filesystem::path pdf = firstPrinted();
  EXPECT_EQ(pdfInfo(pdf, "Pages:"), "1");
  EXPECT_EQ(pdfInfo(pdf, "Page size:").substr(0, 16), "595.276 x 841.89");
  // The page is the sheet: its diagonal runs from the page's lower left
  // corner to its upper right one (595 x 842 pixels at 72 dpi).
  int w = 0, h = 0;
  std::vector<uint8_t> image = pdfImage(pdf, 0, &w, &h);
  ASSERT_EQ(w, 595);
  ASSERT_EQ(h, 842);
  // Looks for a pixel that is not white in a square of 5 x 5 around the point, cut off at the
  // image's edges, which allows for rounding and line width. Rows count from the top, so the lower
  // left corner is (0, 841).
  auto inkNear = [&](int x, int y) {
    for (int j = std::max(0, y - 2); j <= std::min(h - 1, y + 2); ++j) {
      for (int i = std::max(0, x - 2); i <= std::min(w - 1, x + 2); ++i) {
        size_t at = (static_cast<size_t>(j) * static_cast<size_t>(w) + static_cast<size_t>(i)) * 3;
        if (image[at] != 255 || image[at + 1] != 255 || image[at + 2] != 255) return true;
      }
    }
    return false;
  };
  EXPECT_TRUE(inkNear(0, 841));
  EXPECT_TRUE(inkNear(297, 421)) << "the middle of the diagonal";
  EXPECT_TRUE(inkNear(594, 0));
  EXPECT_FALSE(inkNear(100, 100)) << "away from the diagonal";
  EXPECT_FALSE(inkNear(500, 700));
}

TEST_F(SheetPlots, AFailingRedrawIsTheResult) {
  ASSERT_EQ(putSheet(id_, 210, 297, 1.0), 1);
  // The sheet fits A4, so the plot gets past the sheet checks and fails only when the document is
  // started.
  tvsOutSetOutFileName("missing-folder/out.pdf");  // the document cannot start
  rk::clearShownBoxes();
  EXPECT_EQ(sysOutPlotOut(window_), 0);
  ASSERT_FALSE(rk::shownBoxes().empty());
  EXPECT_EQ(rk::shownBoxes().back().text, message(kMsgOutputNotReady));
}

TEST_F(SheetPlots, TiledPlotsMakeAPagePerTileWithTheirLines) {
  // The fixture has already set up the PDF printer, so that is ended before the recording printer
  // takes its place.
  sysOutTerminate();
  rk::wintest::DeviceSetup setup;
  // 42 x 59 pixels for 210 x 297 mm make about 5 mm per pixel, which is enough here as only the
  // direction of the lines is checked.
  setup.width = 42;
  setup.height = 59;
  setup.widthMm = 210;
  setup.heightMm = 297;
  setup.recording = true;
  HDC reader = testPrinter(setup);
  ASSERT_EQ(sysOutGetEnable(1), 1);
  SheetGeometry g{};
  g.corners[1] = {210, 0};
  g.corners[2] = {210, 297};
  g.corners[3] = {0, 297};
  g.scale = 1.0;
  // The tile lines are dashed (pen 7): pieces along a row or down a column.
  struct Case {
    const char* why;
    int rows, columns;
    uint8_t lines;
    int pages;
    bool across, down;  // pieces of lines between rows, between columns
  } cases[] = {{"2 x 3 with lines", 2, 3, 1, 6, true, true},
               {"2 x 3 without", 2, 3, 0, 6, false, false},
               {"1 x 1 draws no lines", 1, 1, 1, 1, false, false},
               {"1 x 3: lines between columns only", 1, 3, 1, 3, false, true},
               {"3 x 1: lines between rows only", 3, 1, 1, 3, true, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    rk::wintest::clearRecordedOps(reader);
    // The printer's counts run on from case to case, so pages and documents are taken as
    // differences. The tiles of one plot must come as pages of a single document.
    rk::wintest::TestPrinterDocs before = rk::wintest::testPrinterDocs("T");
    EXPECT_EQ(sysOutPlotOutMulti(window_, &g, static_cast<int16_t>(c.rows), static_cast<int16_t>(c.columns), 0.0,
                                 c.lines),
              1);
    rk::wintest::TestPrinterDocs after = rk::wintest::testPrinterDocs("T");
    EXPECT_EQ(after.pages - before.pages, c.pages);
    EXPECT_EQ(after.ended - before.ended, 1);
    bool across = false, down = false;
    for (const rk::wintest::GdiOp& op : rk::wintest::recordedOps(reader)) {
      // The drawing itself is empty, so the two-point lines recorded are pieces of tile lines.
      // Pieces whose ends fall on the same pixel have no direction and count for neither flag.
      if (op.kind != rk::wintest::GdiOp::Kind::kPolyline || op.points.size() != 2) continue;
      const POINT &a = op.points[0], &b = op.points[1];
      across |= a.y == b.y && a.x != b.x;
      down |= a.x == b.x && a.y != b.y;
    }
    EXPECT_EQ(across, c.across);
    EXPECT_EQ(down, c.down);
  }
  DeleteDC(reader);
}

}  // namespace
