// The printing stand-in: printers of win.ini and what their settings make
// (page sizes, offsets, refusals), the level-2 record, settings blocks and
// their write-back, paper lists, PDF documents read back with poppler (page
// count, size, the page raster byte for byte), files never overwritten,
// aborted documents leaving nothing, and the font dialog model.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "RkPlatform.h"
#include "RkWin.h"
#include "RkWinPrint.h"
#include "RkWinTest.h"
#include "RkWinTestModal.h"
#include "pdf_read.h"
#include "rk_test_support.h"

namespace {

namespace fs = std::filesystem;

// Drives the printing API against printers described by a win.ini that the tests write themselves,
// so the expected numbers follow from settings shown here. The fixture makes a port folder and
// lists printers that put their output there; a test may replace win.ini before it asks for a DC.
// A document then passes through StartDocA, StartPage, drawing, EndPage and EndDoc, and the tests
// look into the folder or read the PDF back to see what was left. The win.ini helpers work in the
// conf folder of the private root, which must already exist because opening a file makes no
// folder.
void writeWinIni(const std::string& text) {
  std::ofstream(rktest::privateRoot() / "conf" / "win.ini", std::ios::binary | std::ios::trunc) << text;
}

// Gives the bytes as they stand, without translating line ends; a file that cannot be opened reads
// as an empty string.
std::string readWinIni() {
  std::ifstream in(rktest::privateRoot() / "conf" / "win.ini", std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

using rktest::pdfImage;
using rktest::pdfInfo;

// Goes through the rows from the top and through each row from the left, three bytes a pixel in
// the order red, green, blue, so the result can be compared directly with what pdfImage returns. A
// page of 73 x 101 pixels gives 22119 bytes.
std::vector<uint8_t> dcRgb(HDC dc, int width, int height) {
  std::vector<uint8_t> rgb;
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      COLORREF c = rk::wintest::dcPixel(dc, x, y);
      rgb.insert(rgb.end(), {GetRValue(c), GetGValue(c), GetBValue(c)});
    }
  }
  return rgb;
}

// PDF is the default printer, A4 at 600 dpi; Small makes pages tiny enough to read pixel by pixel;
// Other is listed under a different driver.
class Printing : public ::testing::Test {
 protected:
  void SetUp() override {
    rk::wintest::reset();
    // The folder comes before win.ini because its path is written into the device lines.
    port_ = rktest::makeTempDir("port");
    writeWinIni("[windows]\ndevice=PDF,pdf," + port_.string() + "\n[devices]\nPDF=pdf," + port_.string() +
                "\nSmall=pdf," + port_.string() + "\nOther=laser,LPT1:\nBroken=pdf\nA4Fine=pdf,out\n"
                "[PDF]\npaper=A4\ndpi=600\n[Small]\npaper=40x30\ndpi=72\nmargin=2\n"
                "[A4Fine]\npaper=A4\ndpi=600\n");
  }
  void TearDown() override { rk::wintest::reset(); }
  // The 40x30 mm paper stands upright as 30x40. At 72 dpi that is 85 x 113 pixels, and a margin of
  // 2 mm, 6 pixels on each side, leaves 73 x 101 to draw on.
  HDC smallDc() { return CreateDCA("pdf", "Small", port_.string().c_str(), nullptr); }
  // Bare names, sorted because a directory iterator promises no order. Names with a leading dot
  // are included, so a working file left behind would be seen too.
  std::vector<fs::path> portFiles() {
    std::vector<fs::path> files;
    for (const auto& f : fs::directory_iterator(port_)) files.push_back(f.path().filename());
    std::sort(files.begin(), files.end());
    return files;
  }
  fs::path port_;
};

// Each case rewrites the same printer's section and makes a new DC, so the settings must be taken
// afresh each time. Pixels are millimetres / 25.4 * dpi, rounded: 210 mm at 600 dpi is 4960.6,
// hence 4961.
TEST_F(Printing, SettingsMakeThePageOrRefuseThePrinter) {
  struct Case {
    const char* why;
    const char* section;
    bool made;
    // Width and height describe the printable area, in pixels and in millimetres; offset is the
    // distance in pixels from the page's edge to it. A4 at 100 dpi is 827 x 1169 pixels and a 10
    // mm margin is 39, so 749 x 1091 remain, or 190 x 277 mm.
    int width, height, widthMm, heightMm, offset;
  } cases[] = {
      {"A4 at 600 dpi", "paper=A4\ndpi=600\n", true, 4961, 7016, 210, 297, 0},
      {"landscape swaps the sides", "paper=A4\ndpi=600\norientation=landscape\n", true, 7016, 4961, 297, 210, 0},
      {"a user size stands upright", "paper=420x297\ndpi=72\n", true, 842, 1191, 297, 420, 0},
      {"a margin insets the printable area", "paper=A4\ndpi=100\nmargin=10\n", true, 749, 1091, 190, 277, 39},
      {"defaults: A4 at 300 dpi", "", true, 2480, 3508, 210, 297, 0},
      {"an unknown paper", "paper=A9\n", false, 0, 0, 0, 0, 0},
      {"a dpi below 72", "dpi=71\n", false, 0, 0, 0, 0, 0},
      {"a dpi above 1200", "dpi=1201\n", false, 0, 0, 0, 0, 0},
      {"a margin that leaves no area", "paper=A5\nmargin=80\n", false, 0, 0, 0, 0, 0},
      {"an orientation not understood", "orientation=upright\n", false, 0, 0, 0, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    writeWinIni(std::string("[devices]\nP=pdf,") + port_.string() + "\n[P]\n" + c.section);
    HDC dc = CreateDCA("pdf", "P", nullptr, nullptr);
    ASSERT_EQ(dc != nullptr, c.made);
    // The zeros in a refused printer's row are placeholders and are not compared.
    if (!dc) continue;
    EXPECT_EQ(GetDeviceCaps(dc, HORZRES), c.width);
    EXPECT_EQ(GetDeviceCaps(dc, VERTRES), c.height);
    EXPECT_EQ(GetDeviceCaps(dc, HORZSIZE), c.widthMm);
    EXPECT_EQ(GetDeviceCaps(dc, VERTSIZE), c.heightMm);
    // QUERYESCSUPPORT takes the number of the escape in question as its input data, hence the
    // address and size of a variable.
    int asked = GETPRINTINGOFFSET;
    EXPECT_EQ(Escape(dc, QUERYESCSUPPORT, sizeof asked, reinterpret_cast<const char*>(&asked), nullptr), 1);
    POINT offset{}, page{};
    EXPECT_EQ(Escape(dc, GETPRINTINGOFFSET, 0, nullptr, &offset), 1);
    EXPECT_EQ(Escape(dc, GETPHYSPAGESIZE, 0, nullptr, &page), 1);
    EXPECT_EQ(offset.x, c.offset);
    // The physical page is the printable area with the margin added on both sides, 749 + 2 * 39 =
    // 827. The margin is the same all round, so one offset serves for the height as well.
    EXPECT_EQ(page.x, c.width + 2 * c.offset);
    EXPECT_EQ(page.y, c.height + 2 * c.offset);
    EXPECT_EQ(GetDeviceCaps(dc, RASTERCAPS) & RC_BITBLT, RC_BITBLT);
    EXPECT_EQ(GetDeviceCaps(dc, TEXTCAPS) & TC_RA_ABLE, TC_RA_ABLE);
    DeleteDC(dc);
  }
}

// A DC needs an entry in [devices] and the pdf driver: Other has an entry but names laser, and
// Nobody has none.
TEST_F(Printing, OnlyListedPrintersOfThePdfDriverMakeDcs) {
  EXPECT_EQ(CreateDCA("laser", "Other", "LPT1:", nullptr), nullptr) << "another driver";
  EXPECT_EQ(CreateDCA("pdf", "Nobody", nullptr, nullptr), nullptr) << "not listed";
  EXPECT_EQ(CreateDCA("test", "PDF", nullptr, nullptr), nullptr) << "no test printer installed";
  // This one setting takes away both capability bits, which the printers without it report as set.
  writeWinIni("[devices]\nP=pdf,x\n[P]\ntruetype=0\n");
  HDC dc = CreateDCA("pdf", "P", nullptr, nullptr);
  ASSERT_NE(dc, nullptr);
  EXPECT_EQ(GetDeviceCaps(dc, RASTERCAPS) & RC_BITBLT, 0) << "truetype=0";
  EXPECT_EQ(GetDeviceCaps(dc, TEXTCAPS) & TC_RA_ABLE, 0);
  DeleteDC(dc);
}

// The settings block is read out, changed in memory and finally stored with DM_UPDATE; only then
// may a new DC show the change.
TEST_F(Printing, APrinterGivesItsRecordAndSettingsBlock) {
  HANDLE printer = nullptr;
  EXPECT_FALSE(OpenPrinterA("Nobody", &printer, nullptr));
  ASSERT_TRUE(OpenPrinterA("PDF", &printer, nullptr));
  DWORD needed = 0;
  // The first call fails for want of a buffer but leaves the byte count in needed, which sizes the
  // second. The record's pointers lead into the same buffer, so info is good only while buffer
  // lives.
  EXPECT_FALSE(GetPrinterA(printer, 2, nullptr, 0, &needed));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INSUFFICIENT_BUFFER));
  std::vector<BYTE> buffer(needed);
  ASSERT_TRUE(GetPrinterA(printer, 2, buffer.data(), needed, &needed));
  auto* info = reinterpret_cast<PRINTER_INFO_2A*>(buffer.data());
  EXPECT_STREQ(info->pPrinterName, "PDF");
  EXPECT_STREQ(info->pDriverName, "pdf");
  EXPECT_EQ(info->pPortName, port_.string());
  EXPECT_TRUE(info->Attributes & PRINTER_ATTRIBUTE_DEFAULT);
  ASSERT_NE(info->pDevMode, nullptr);
  EXPECT_EQ(info->pDevMode->dmPaperSize, DMPAPER_A4);
  EXPECT_EQ(info->pDevMode->dmYResolution, 600);

  // With mode 0 the call only returns the size of the block. It can exceed DEVMODEA by the
  // driver's own data, so dmSize and dmDriverExtra together must add up to it.
  LONG size = DocumentPropertiesA(nullptr, printer, "PDF", nullptr, nullptr, 0);
  ASSERT_GE(size, static_cast<LONG>(sizeof(DEVMODEA)));
  std::vector<BYTE> block(static_cast<size_t>(size));
  auto* dm = reinterpret_cast<DEVMODEA*>(block.data());
  EXPECT_EQ(DocumentPropertiesA(nullptr, printer, "PDF", dm, nullptr, DM_OUT_BUFFER), IDOK);
  EXPECT_EQ(dm->dmSize + dm->dmDriverExtra, size);
  dm->dmOrientation = DMORIENT_LANDSCAPE;
  // The output gets a block of its own, so the edited dm stays intact as input for the DM_UPDATE
  // call.
  std::vector<BYTE> changed(block);
  EXPECT_EQ(DocumentPropertiesA(nullptr, printer, "PDF", reinterpret_cast<DEVMODEA*>(changed.data()), dm,
                                DM_IN_BUFFER | DM_IN_PROMPT | DM_OUT_BUFFER),
            IDOK)
      << "the prompt answers OK";
  EXPECT_EQ(readWinIni().find("landscape"), std::string::npos) << "nothing written without DM_UPDATE";
  EXPECT_EQ(DocumentPropertiesA(nullptr, printer, "PDF", nullptr, dm, DM_IN_BUFFER | DM_UPDATE), IDOK);
  EXPECT_NE(readWinIni().find("orientation=landscape"), std::string::npos);
  HDC dc = CreateDCA("pdf", "PDF", nullptr, nullptr);
  EXPECT_EQ(GetDeviceCaps(dc, HORZRES), 7016) << "the printer's own settings now";
  DeleteDC(dc);
  // Far below the lowest accepted resolution of 72 dpi.
  dm->dmYResolution = 5;
  EXPECT_LT(DocumentPropertiesA(nullptr, printer, "PDF", nullptr, dm, DM_IN_BUFFER | DM_UPDATE), 0) << "a bad block";
  EXPECT_TRUE(ClosePrinter(printer));
  EXPECT_FALSE(ClosePrinter(printer)) << "closed once";
}

// A call without an output buffer returns the count that sizes both arrays. Codes are 16-bit
// values and names are cells of 64 characters, and one index must mean the same paper in both: the
// place of DMPAPER_A4 among the codes leads to the name "A4".
TEST_F(Printing, PaperListsAnswerInOneOrder) {
  int n = DeviceCapabilitiesA("PDF", nullptr, DC_PAPERS, nullptr, nullptr);
  ASSERT_GT(n, 0);
  std::vector<WORD> codes(static_cast<size_t>(n));
  std::vector<char> names(static_cast<size_t>(n) * 64);
  EXPECT_EQ(DeviceCapabilitiesA("PDF", nullptr, DC_PAPERS, reinterpret_cast<char*>(codes.data()), nullptr), n);
  EXPECT_EQ(DeviceCapabilitiesA("PDF", nullptr, DC_PAPERNAMES, names.data(), nullptr), n);
  auto a4 = std::find(codes.begin(), codes.end(), DMPAPER_A4);
  ASSERT_NE(a4, codes.end());
  EXPECT_STREQ(names.data() + (a4 - codes.begin()) * 64, "A4");
  EXPECT_EQ(DeviceCapabilitiesA("Nobody", nullptr, DC_PAPERS, nullptr, nullptr), -1);
}

TEST_F(Printing, ADocumentBecomesAPdfOfItsPagesRasters) {
  HDC dc = smallDc();
  ASSERT_NE(dc, nullptr);
  int w = GetDeviceCaps(dc, HORZRES), h = GetDeviceCaps(dc, VERTRES);
  EXPECT_EQ(w, 85 - 2 * 6);
  DOCINFOA info{sizeof(DOCINFOA), "plan", nullptr, nullptr, 0};
  ASSERT_GT(StartDocA(dc, &info), 0);
  EXPECT_EQ(StartDocA(dc, &info), SP_ERROR) << "one document at a time";
  std::vector<std::vector<uint8_t>> pages;
  for (int page = 0; page < 2; ++page) {
    ASSERT_GT(StartPage(dc), 0);
    EXPECT_EQ(rk::wintest::dcPixel(dc, 5, 5), RGB(255, 255, 255)) << "a white page";
    // The bar covers columns 3 to 19 on the first page and 13 to 29 on the second, so pages
    // swapped or repeated in the PDF would not match.
    RECT r{3 + page * 10, 4, 20 + page * 10, 15};
    HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
    FillRect(dc, &r, red);
    DeleteObject(red);
    // The last column and row, (72, 100), so a raster one line or column short would be noticed.
    SetPixel(dc, w - 1, h - 1, RGB(0, 0, 255));
    // Copied before EndPage, while the raster can still be read.
    pages.push_back(dcRgb(dc, w, h));
    ASSERT_EQ(EndPage(dc), 1);
    EXPECT_EQ(rk::wintest::dcPixel(dc, 5, 5), CLR_INVALID) << "the page's raster is freed";
  }
  // Names are sorted and a dot comes before letters, so a working file would be the first entry.
  EXPECT_TRUE(portFiles().empty() || portFiles()[0].string()[0] == '.') << "nothing in place before the end";
  ASSERT_EQ(EndDoc(dc), 1);
  DeleteDC(dc);
  ASSERT_EQ(portFiles(), std::vector<fs::path>{"plan.pdf"});
  fs::path pdf = port_ / "plan.pdf";
  EXPECT_EQ(pdfInfo(pdf, "Pages:"), "2");
  // This is the whole paper, margins included: 30 / 25.4 * 72 = 85.0394 points and 40 mm gives
  // 113.386. The 21 characters compared end with "pts".
  EXPECT_EQ(pdfInfo(pdf, "Page size:").substr(0, 21), "85.0394 x 113.386 pts") << "30 x 40 mm, upright";
  for (int page = 0; page < 2; ++page) {
    SCOPED_TRACE(page);
    int iw = 0, ih = 0;
    std::vector<uint8_t> image = pdfImage(pdf, page, &iw, &ih);
    EXPECT_EQ(iw, w);
    EXPECT_EQ(ih, h);
    EXPECT_TRUE(image == pages[static_cast<size_t>(page)]) << "the raster byte for byte";
  }
}

// Without an output name the file is called after the document and goes into the port folder;
// otherwise the given path is used. Both names are taken here, so " (2)" goes in before the
// extension.
TEST_F(Printing, AFileIsNeverOverwritten) {
  std::ofstream(port_ / "plan.pdf") << "kept";
  std::ofstream(port_ / "given.pdf") << "kept too";
  for (const char* output : {static_cast<const char*>(nullptr), "given.pdf"}) {
    HDC dc = smallDc();
    std::string target = output ? (port_ / output).string() : std::string();
    DOCINFOA info{sizeof(DOCINFOA), "plan", output ? target.c_str() : nullptr, nullptr, 0};
    ASSERT_GT(StartDocA(dc, &info), 0);
    ASSERT_GT(StartPage(dc), 0);
    // No EndPage comes first: EndDoc has to finish a document whose page is still open.
    ASSERT_EQ(EndDoc(dc), 1);
    DeleteDC(dc);
  }
  // A space sorts before a dot, which puts "given (2).pdf" ahead of "given.pdf".
  EXPECT_EQ(portFiles(), (std::vector<fs::path>{"given (2).pdf", "given.pdf", "plan (2).pdf", "plan.pdf"}));
  std::ifstream in(port_ / "plan.pdf");
  std::string kept;
  in >> kept;
  EXPECT_EQ(kept, "kept");
}

int g_abortCalls = 0;
// FALSE asks for the printing to stop; the counter shows how often the procedure was asked.
BOOL stopAbort(HDC, int) {
  ++g_abortCalls;
  return FALSE;
}

TEST_F(Printing, AnAbortedDocumentLeavesNoFile) {
  struct Case {
    const char* why;
    int how;  // 0 AbortDoc, 1 DeleteDC inside the document, 2 the abort procedure says stop
  } cases[] = {{"AbortDoc", 0}, {"a DC deleted inside its document", 1}, {"the abort procedure", 2}};
  // The cases share one port folder, which must be empty after each. For the second case nothing
  // happens before DeleteDC, which has to discard the open document by itself.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    HDC dc = smallDc();
    DOCINFOA info{sizeof(DOCINFOA), "gone", nullptr, nullptr, 0};
    ASSERT_GT(StartDocA(dc, &info), 0);
    ASSERT_GT(StartPage(dc), 0);
    if (c.how == 0) {
      EXPECT_EQ(AbortDoc(dc), 1);
      EXPECT_EQ(EndDoc(dc), SP_ERROR);
    }
    if (c.how == 2) {
      g_abortCalls = 0;
      // Set only after StartPage, so EndPage is the first call here that can ask it.
      SetAbortProc(dc, stopAbort);
      EXPECT_EQ(EndPage(dc), SP_APPABORT);
      EXPECT_EQ(g_abortCalls, 1);
      EXPECT_EQ(EndDoc(dc), SP_ERROR);
    }
    DeleteDC(dc);
    EXPECT_TRUE(portFiles().empty());
  }
}

TEST_F(Printing, TheFontDialogGivesTheChosenFaceAndSize) {
  LOGFONTA font{};
  std::strcpy(font.lfFaceName, "Start");
  struct Case {
    const char* why;
    int size;
    int button;
    bool chosen;
  } cases[] = {{"OK with an allowed size", 10, IDOK, true},
               {"Cancel", 10, IDCANCEL, false},
               {"a size beyond the limit keeps the dialog open", 20, IDOK, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    std::string face;
    rk::wintest::setModalResponder([&](HWND dialog, int round) {
      // Only the first round acts as the user. Size 20 is above nSizeMax, so OK leaves the dialog
      // open; the next round returns false and ChooseFontA ends with FALSE.
      if (round > 0) return false;
      HWND faces = GetDlgItem(dialog, CF_FACE_COMBO);
      EXPECT_GT(SendMessageA(faces, CB_GETCOUNT, 0, 0), 0) << "the installed faces";
      char first[LF_FACESIZE] = "";
      SendMessageA(faces, CB_GETLBTEXT, 0, reinterpret_cast<LPARAM>(first));
      face = first;
      SendMessageA(faces, CB_SETCURSEL, 0, 0);
      SetDlgItemTextA(dialog, CF_SIZE_COMBO, std::to_string(c.size).c_str());
      SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(c.button, BN_CLICKED), 0);
      return true;
    });
    CHOOSEFONTA choice{};
    choice.lStructSize = sizeof choice;
    choice.lpLogFont = &font;
    choice.Flags = CF_LIMITSIZE | CF_FORCEFONTEXIST;
    choice.nSizeMin = 4;
    choice.nSizeMax = 12;
    // Counted in tenths of a point: 8 points going in, and 100 coming out once 10 is chosen.
    choice.iPointSize = 80;
    EXPECT_EQ(ChooseFontA(&choice), c.chosen ? TRUE : FALSE);
    if (c.chosen) {
      EXPECT_EQ(face, font.lfFaceName);
      EXPECT_EQ(choice.iPointSize, 100);
      // 10 points at 96 dpi are 13.3 pixels, rounded to 13; the minus sign marks a character
      // height rather than a cell height.
      EXPECT_EQ(font.lfHeight, -MulDiv(10, 96, 72));
    } else {
      EXPECT_STREQ(font.lfFaceName, "Start");
    }
    // The accepted case overwrites the name, and the later ones check that "Start" is still there.
    std::strcpy(font.lfFaceName, "Start");
  }
  // The lambda refers to locals of the loop by reference, so it must not stay installed beyond
  // this test.
  rk::wintest::setModalResponder(nullptr);
}

}  // namespace
