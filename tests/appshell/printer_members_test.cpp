// The application's printer through the automation members, on test
// printers of the test's own win.ini: the device names and settings block
// made from the default printer, a printer chosen by name rewriting the
// device names in place or rebuilding them, an unknown printer leaving
// them, the paper size and orientation written into the settings block,
// and the paper and printable region the printer reports for the block.
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "RkWinPrint.h"
#include "RkWinTest.h"
#include "shell_fixture.h"

namespace {

using shelltest::call;
using shelltest::Doubles;
using shelltest::i2;
using shelltest::Texts;

std::vector<uint8_t> blockBytes(HGLOBAL block) {
  const auto* p = static_cast<const uint8_t*>(GlobalLock(block));
  std::vector<uint8_t> out(p, p + GlobalSize(block));
  GlobalUnlock(block);
  return out;
}

// A device-names record: the header words, then the texts at their offsets.
std::vector<uint8_t> namesBytes(uint16_t isDefault, const std::vector<std::string>& texts) {
  std::vector<uint8_t> b(8, 0);
  for (size_t i = 0; i < texts.size(); ++i) {
    size_t at = b.size();
    b[2 * i] = static_cast<uint8_t>(at);
    b[2 * i + 1] = static_cast<uint8_t>(at >> 8);
    b.insert(b.end(), texts[i].begin(), texts[i].end());
    b.push_back(0);
  }
  b[6] = static_cast<uint8_t>(isDefault);
  return b;
}

DEVMODEA settingsOf(HGLOBAL block) {
  DEVMODEA m{};
  std::memcpy(&m, GlobalLock(block), sizeof m);
  GlobalUnlock(block);
  return m;
}

class PrinterMembers : public shelltest::ShellTest {
 protected:
  void SetUp() override {
    ShellTest::SetUp();
    for (const char* name : {"Printer A", "Printer B", "Colour Printer"})
      ASSERT_NE(rk::wintest::installTestPrinter(name, {}), nullptr);
  }
  static void writeWinIni(const std::string& text) {
    std::ofstream(confFolder() / "win.ini", std::ios::binary | std::ios::trunc) << text;
  }
  // Three test printers, "Printer A" on LPT1: the default.
  void testPrinters() {
    writeWinIni(
        "[windows]\ndevice=Printer A,test,LPT1:\n[devices]\nPrinter A=test,LPT1:\nPrinter B=test,LPT2:\n"
        "Colour Printer=test,FILE:\n");
    startApp();
  }
};

TEST_F(PrinterMembers, TheDefaultPrinterGivesTheDeviceNamesAndSettings) {
  testPrinters();
  HGLOBAL names = app_->ckGetDevName();
  ASSERT_NE(names, nullptr);
  EXPECT_EQ(blockBytes(names), namesBytes(1, {"test", "Printer A", "LPT1:"}));
  EXPECT_EQ(app_->ckGetDevName(), names) << "made once, kept";
  HGLOBAL mode = app_->ckGetDevMode();
  ASSERT_NE(mode, nullptr);
  DEVMODEA m = settingsOf(mode);
  EXPECT_STREQ(reinterpret_cast<const char*>(m.dmDeviceName), "Printer A");
  EXPECT_EQ(m.dmPaperSize, DMPAPER_A4);
  EXPECT_EQ(m.dmOrientation, DMORIENT_PORTRAIT);
}

TEST_F(PrinterMembers, APrinterByNameRewritesOrRebuildsTheDeviceNames) {
  testPrinters();
  Texts t;
  HGLOBAL names = app_->ckGetDevName();
  ASSERT_NE(names, nullptr);

  // "Printer B" and "LPT2:" are as long as the old texts: rewritten in place, the default flag kept.
  EXPECT_EQ(call(appObject(), "SetPrintDeviceName", {t("Printer B")}).boolVal, VARIANT_TRUE);
  EXPECT_EQ(blockBytes(names), namesBytes(1, {"test", "Printer B", "LPT2:"}));

  // A longer name: rebuilt at the new size, the driver kept, no longer the default.
  EXPECT_EQ(call(appObject(), "SetPrintDeviceName", {t("Colour Printer")}).boolVal, VARIANT_TRUE);
  EXPECT_EQ(app_->ckGetDevName(), names) << "the same handle";
  std::vector<uint8_t> rebuilt = namesBytes(0, {"test", "Colour Printer", "FILE:"});
  EXPECT_EQ(blockBytes(names), rebuilt);

  for (const char* unknown : {"No Such Printer", ""}) {
    SCOPED_TRACE(unknown);
    EXPECT_EQ(call(appObject(), "SetPrintDeviceName", {t(unknown)}).boolVal, VARIANT_FALSE);
    EXPECT_EQ(blockBytes(names), rebuilt);
  }
}

TEST_F(PrinterMembers, PaperSizeAndOrientationAreWrittenIntoTheSettings) {
  testPrinters();
  HGLOBAL mode = app_->ckGetDevMode();
  ASSERT_NE(mode, nullptr);
  std::vector<uint8_t> before = blockBytes(mode);
  EXPECT_EQ(call(appObject(), "SetPrintPaperSize", {i2(DMPAPER_A3)}).boolVal, VARIANT_TRUE);
  EXPECT_EQ(call(appObject(), "SetPrintPaperOrient", {i2(DMORIENT_LANDSCAPE)}).boolVal, VARIANT_TRUE);
  DEVMODEA m = settingsOf(mode);
  EXPECT_EQ(m.dmPaperSize, DMPAPER_A3);
  EXPECT_EQ(m.dmOrientation, DMORIENT_LANDSCAPE);
  EXPECT_EQ(m.dmFields & (DM_PAPERSIZE | DM_ORIENTATION), DWORD{DM_PAPERSIZE | DM_ORIENTATION});
  // Nothing else of the block changes.
  std::vector<uint8_t> after = blockBytes(mode);
  ASSERT_EQ(after.size(), before.size());
  size_t paper = offsetof(DEVMODEA, dmPaperSize), orient = offsetof(DEVMODEA, dmOrientation);
  for (size_t i = 0; i < after.size(); ++i) {
    if (i == paper || i == paper + 1 || i == orient || i == orient + 1) continue;
    EXPECT_EQ(after[i], before[i]) << "byte " << i;
  }
}

TEST_F(PrinterMembers, WithoutADefaultPrinterThereAreNoSettings) {
  writeWinIni("[devices]\nPrinter A=test,LPT1:\n");
  startApp();
  Texts t;
  EXPECT_EQ(app_->ckGetDevMode(), nullptr);
  EXPECT_EQ(app_->ckGetDevName(), nullptr);
  EXPECT_EQ(call(appObject(), "SetPrintDeviceName", {t("Printer A")}).boolVal, VARIANT_FALSE)
      << "a known printer, but no device names to write it to";
  // A default printer configured later is taken on the next request.
  writeWinIni("[windows]\ndevice=Printer A,test,LPT1:\n[devices]\nPrinter A=test,LPT1:\n");
  EXPECT_NE(app_->ckGetDevName(), nullptr);
}

// The paper as the settings give it and the printable area the printer reports.
TEST_F(PrinterMembers, ThePaperAndPrintableRegionFollowTheSettings) {
  writeWinIni("[windows]\ndevice=Plans,pdf,out\n[devices]\nPlans=pdf,out\n[Plans]\npaper=A4\ndpi=254\nmargin=5\n");
  RkDispatch* d = startWithDocument();
  ASSERT_NE(d, nullptr);
  struct Case {
    const char* why;
    int16_t paper, orientation;
    double width, height;
  };
  const Case cases[] = {
      {"A4 upright", DMPAPER_A4, DMORIENT_PORTRAIT, 210, 297},
      {"A3 turned", DMPAPER_A3, DMORIENT_LANDSCAPE, 420, 297},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    call(appObject(), "SetPrintPaperSize", {i2(c.paper)});
    call(appObject(), "SetPrintPaperOrient", {i2(c.orientation)});
    Doubles size({0, 0}), region({0, 0, 0, 0});
    ASSERT_EQ(call(d, "GetPrintPaperSize", {size.arg(), region.arg()}).boolVal, VARIANT_TRUE);
    EXPECT_EQ(size[0], c.width);
    EXPECT_EQ(size[1], c.height);
    // At 254 dots per inch a dot is a tenth of a millimetre.
    EXPECT_NEAR(region[0], 5, 1e-9);
    EXPECT_NEAR(region[1], 5, 1e-9);
    EXPECT_NEAR(region[2], c.width - 5, 1e-9);
    EXPECT_NEAR(region[3], c.height - 5, 1e-9);
  }
  // A paper the printer does not know: no paper and the arrays untouched.
  call(appObject(), "SetPrintPaperSize", {i2(77)});
  Doubles size({1, 2}), region({3, 4, 5, 6});
  EXPECT_EQ(call(d, "GetPrintPaperSize", {size.arg(), region.arg()}).boolVal, VARIANT_FALSE);
  EXPECT_EQ(size[0], 1);
  EXPECT_EQ(region[3], 6);
}

}  // namespace
