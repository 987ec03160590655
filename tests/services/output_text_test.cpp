// Text printing on a recording test printer: lines in bands of the line
// height from the second band, a new page when the page is full, text files
// up to 65,534 bytes, long lines in 128-byte pieces cut between characters,
// the last line with or without its CR LF, and a printer without TrueType.
#include "output_fixture.h"

#include "RkMsgId.h"

namespace {

using outtest::OutputTest;

// Prints through the engine onto a simulated printer and checks what reached the device. SetUp
// installs a recording printer and keeps reader_, a device context separate from the job's,
// through which the recorded operations are read back. Tests print either step by step (start,
// text or paper feed, end) or as a whole file, then compare the recorded texts and their
// positions, or the document counters of printer "T". The record grows from job to job until it is
// cleared.
class TextPrinting : public OutputTest {
 protected:
  void SetUp() override {
    OutputTest::SetUp();
    rk::wintest::DeviceSetup setup;
    setup.width = 200;
    setup.height = 7016;
    setup.dpiX = setup.dpiY = 600;
    setup.recording = true;
    reader_ = testPrinter(setup);
    // A fatal failure here skips the test body but not TearDown, so reader_ is still deleted.
    ASSERT_EQ(sysOutGetTTCaps(2), 1);
  }
  void TearDown() override {
    DeleteDC(reader_);
    OutputTest::TearDown();
  }
  std::vector<rk::wintest::GdiOp> texts() const {
    std::vector<rk::wintest::GdiOp> out;
    for (const rk::wintest::GdiOp& op : rk::wintest::recordedOps(reader_))
      if (op.kind == rk::wintest::GdiOp::Kind::kText) out.push_back(op);
    return out;
  }
  std::vector<std::string> printed() const {
    std::vector<std::string> lines;
    for (const rk::wintest::GdiOp& op : texts()) lines.push_back(op.data);
    return lines;
  }
  // The texts drawn with the band each stands in (1 is the first line's,
  // which stands one line height down).
  std::vector<std::pair<int, std::string>> banded() const {
    std::vector<rk::wintest::GdiOp> ops = texts();
    std::vector<std::pair<int, std::string>> out;
    // The first text's y serves as the line height, so the first line printed must not be empty.
    // With a first y of 100, a text at 300 is in band 3; a height of 0 gives band -1 instead of a
    // division by zero.
    int height = ops.empty() ? 1 : ops[0].points[0].y;
    for (const rk::wintest::GdiOp& op : ops) out.push_back({height > 0 ? op.points[0].y / height : -1, op.data});
    return out;
  }
  std::string file(const std::string& bytes) const {
    std::filesystem::path p = rktest::makeTempDir("text") / "t.txt";
    // Binary mode keeps CR, LF and lone CRs as given. The unnamed stream closes at the end of this
    // statement, so the bytes are on disk before the path is returned.
    std::ofstream(p, std::ios::binary) << bytes;
    return rk::enginePath(p.string());
  }
  HDC reader_ = nullptr;
};

TEST_F(TextPrinting, APageHoldsItsHeightInLinesLessOne) {
  HDC job = tvsOutPrintStart();
  ASSERT_NE(job, nullptr);
  TEXTMETRICA m{};
  ASSERT_TRUE(GetTextMetricsA(job, &m));
  int lineHeight = m.tmHeight + m.tmExternalLeading;
  // The empty top band costs one line: at a line height of 100 the 7016 dots hold 70 bands, so 69
  // lines, the last at y 6900.
  int perPage = 7016 / lineHeight - 1;
  ASSERT_GT(perPage, 2);
  for (int i = 0; i < perPage + 1; ++i) ASSERT_EQ(tvsOutPrintText(job, ("line " + std::to_string(i)).c_str()), 1);
  // The count rises when a page ends: the extra line already stands on page two, which is counted
  // only once the job ends.
  EXPECT_EQ(rk::wintest::testPrinterDocs("T").pages, 1) << "the full page went out";
  EXPECT_EQ(tvsOutPrintEnd(job), 1);
  EXPECT_EQ(tvsOutPrintEnd(job), 0);
  std::vector<rk::wintest::GdiOp> ops = texts();
  ASSERT_EQ(ops.size(), static_cast<size_t>(perPage + 1));
  EXPECT_EQ(ops[0].points[0].y, lineHeight) << "the top band stays empty";
  EXPECT_EQ(ops[static_cast<size_t>(perPage) - 1].points[0].y, perPage * lineHeight);
  EXPECT_EQ(ops[static_cast<size_t>(perPage)].points[0].y, lineHeight) << "the next page";
  rk::wintest::TestPrinterDocs docs = rk::wintest::testPrinterDocs("T");
  EXPECT_EQ(docs.pages, 2);
  EXPECT_EQ(docs.ended, 1);
}

TEST_F(TextPrinting, EveryLineOfAFileIsPrintedLongOnesInPieces) {
  std::string longLine(199, 'a');
  std::string kanji = rkSjis("漢");
  // The kanji takes two bytes in Shift_JIS, at offsets 127 and 128, so a cut at 128 would separate
  // them. The first piece stops at 127 bytes and the second carries the remaining 3.
  std::string cut = std::string(127, 'b') + kanji + "c";  // the character at 127 does not fit the first piece
  struct Case {
    const char* why;
    std::string bytes;
    // An empty line draws no text and so has no entry here; it shows only as a gap in the band
    // numbers, as from 1 to 3.
    std::vector<std::pair<int, std::string>> lines;  // band, text
  } cases[] = {
      {"lines ending in CR LF", "one\r\ntwo\r\n", {{1, "one"}, {2, "two"}}},
      {"a last line without CR LF", "one\r\ntwo", {{1, "one"}, {2, "two"}}},
      {"no CR LF at all", "only", {{1, "only"}}},
      {"a 200-byte line as 128 and 72", longLine + "z\r\nlast\r\n",
       {{1, std::string(128, 'a')}, {2, std::string(71, 'a') + "z"}, {3, "last"}}},
      {"a piece never splits a character", cut + "\r\n", {{1, std::string(127, 'b')}, {2, kanji + "c"}}},
      {"an empty line keeps its band", "a\r\n\r\nb\r\n", {{1, "a"}, {3, "b"}}},
      // A lone CR ends no print line, so "c" takes the second band; the
      // device breaks the text at the CR, below the band that cuts it.
      {"a lone CR stays in its line", "a\rb\r\nc", {{1, "a"}, {2, "b"}, {2, "c"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    // Without this, texts of earlier cases would be compared too, and the line height would come
    // from an old job.
    rk::wintest::clearRecordedOps(reader_);
    EXPECT_EQ(tvsOutPrintFile(file(c.bytes).c_str()), 1);
    EXPECT_EQ(banded(), c.lines);
  }
}

TEST_F(TextPrinting, FilesUpTo65534BytesAreRead) {
  std::string fits(65534, 'x');
  EXPECT_EQ(tvsOutPrintFile(file(fits).c_str()), 1);
  // Emptied so that the single box expected below can only come from the file one byte over the
  // limit.
  rk::clearShownBoxes();
  EXPECT_EQ(tvsOutPrintFile(file(fits + "x").c_str()), 0);
  ASSERT_EQ(rk::shownBoxes().size(), 1u);
  EXPECT_EQ(rk::shownBoxes()[0].text, message(kMsgTextFileTooLarge));
  EXPECT_EQ(tvsOutPrintFile("/no/such/file.txt"), 0);
  EXPECT_EQ(tvsOutPrintFile(file("").c_str()), 0) << "nothing to print";
  EXPECT_EQ(rk::wintest::testPrinterDocs("T").started, 1) << "refused files start no job";
}

TEST_F(TextPrinting, TabsAreExpandedByTheDevice) {
  HDC job = tvsOutPrintStart();
  ASSERT_NE(job, nullptr);
  EXPECT_EQ(tvsOutPrintText(job, "a\tb"), 1);
  EXPECT_EQ(tvsOutPrintEnd(job), 1);
  std::vector<std::string> lines = printed();
  ASSERT_FALSE(lines.empty());
  // Only the absence of a tab is checked, not how many spaces or pieces replace it.
  EXPECT_EQ(lines[0].find('\t'), std::string::npos) << "no tab reaches the device";
}

TEST_F(TextPrinting, APrinterWithoutTrueTypePrintsNothing) {
  // SetUp has already opened output on a TrueType printer, so that is closed before the other
  // printer is put in place.
  sysOutTerminate();
  rk::wintest::DeviceSetup setup;
  setup.recording = true;
  setup.trueType = false;
  HDC reader = testPrinter(setup);
  rk::clearShownBoxes();
  EXPECT_EQ(tvsOutPrintStart(), nullptr);
  EXPECT_EQ(tvsOutPrintFile(file("a\r\n").c_str()), 0);
  // Each of the two refused calls shows its own box.
  ASSERT_EQ(rk::shownBoxes().size(), 2u);
  EXPECT_EQ(rk::shownBoxes()[0].text, message(kMsgPrinterNoTrueType));
  DeleteDC(reader);
}

TEST_F(TextPrinting, CancelStopsTheJobAtTheNextPage) {
  HDC job = tvsOutPrintStart();
  ASSERT_NE(job, nullptr);
  HWND abort = rk::wintest::findWindow(nullptr, "", "T-Vorn Larchet");
  ASSERT_NE(abort, nullptr);
  // SendMessageA returns after the window has handled the Cancel, so the request is already noted
  // when the next line is printed.
  SendMessageA(abort, WM_COMMAND, IDCANCEL, 0);
  EXPECT_EQ(tvsOutPrintText(job, "line"), 1) << "the Cancel waits for the page change";
  // The page change is where the Cancel takes effect: the page is ended and counted, then the
  // document is aborted, the Cancel window destroyed and the frame enabled again.
  EXPECT_EQ(tvsOutPrintPaperFeed(job), 0);
  EXPECT_FALSE(IsWindow(abort));
  EXPECT_TRUE(IsWindowEnabled(frame_));
  // The aborted job must still be closed by its caller; the end succeeds without touching the
  // document, and a new job can then start.
  EXPECT_EQ(tvsOutPrintEnd(job), 1);
  rk::wintest::TestPrinterDocs docs = rk::wintest::testPrinterDocs("T");
  EXPECT_EQ(docs.aborted, 1);
  EXPECT_EQ(docs.ended, 0) << "the end neither ends the page nor the document";
  EXPECT_EQ(docs.pages, 1);
  job = tvsOutPrintStart();
  EXPECT_NE(job, nullptr) << "the job is over";
  EXPECT_EQ(tvsOutPrintEnd(job), 1);
}

}  // namespace
