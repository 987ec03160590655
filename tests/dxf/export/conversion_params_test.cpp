// A native drawing exported to DXF by the batch conversion: the pair's
// parameter file reaches the export through the data mixer's stand-in, the
// shipped parameter file writes exactly what the built-in parameters write,
// and a pair whose parameter file cannot be read is refused with result 5.
#include "export_fixture.h"

namespace {

namespace fs = std::filesystem;
using cnvtest::readText;

using RkDataVokCall = uint16_t (*)(const char*, const char*, int, const char*);

class ConversionParams : public dxfexporttest::ExportTest {
 protected:
  void SetUp() override {
    ExportTest::SetUp();
    line({0, 0}, {100, 50});
    text({10, 10}, "AB", 5.0);
    sysDbGetCtrlPtr(id)->defaults.dimension.offset = 2.5;  // the overshoot, $DIMEXE or $DIMDLE
    FilebFileInfo info{};
    DocIoInfo io = loadInfo();
    ASSERT_EQ(sysFileSavePicture(id, path("s.piw").c_str(), &info, &io), 1);
  }
  uint16_t exportPair(const std::string& to, const std::string& prm) {
    return sysFileConvert(path("s.piw").c_str(), path(to).c_str(), prm.c_str(), 0, 0, tmp().c_str());
  }
  template <class Edit>
  std::string params(const std::string& name, Edit edit) {
    DxfCurPrm = DxfCvPrm{};
    sysFilebSetDefaultDxfCvPrm(&DxfCurPrm);
    edit(DxfCurPrm);
    EXPECT_EQ(sysFilebWriteDxfCvPrmFile(path(name).c_str()), 1);
    return path(name);
  }
};

TEST_F(ConversionParams, TheShippedParameterFileWritesWhatTheBuiltInParametersWrite) {
  ASSERT_EQ(exportPair("shipped.dxf", std::string(RK_SOURCE_DIR) + "/samples/default.prw"), kConvertDone);
  // The mixer called without parameters writes with the built-in ones.
  HMODULE mixer = LoadLibraryA("TVornRk.Dll");
  ASSERT_NE(mixer, nullptr);
  auto call = reinterpret_cast<RkDataVokCall>(reinterpret_cast<void (*)()>(GetProcAddress(mixer, "RkDataVok")));
  ASSERT_NE(call, nullptr);
  EXPECT_EQ(call(path("s.piw").c_str(), path("builtin.dxf").c_str(), 1, ""), 1);
  FreeLibrary(mixer);
  std::string shipped = readText(dir_ / "shipped.dxf");
  EXPECT_EQ(shipped, readText(dir_ / "builtin.dxf"));
  // The overshoot goes to $DIMEXE, as the built-in parameters say, though
  // the reader does not examine the file's $DXFOUTOVERSHOOTSW.
  EXPECT_NE(shipped.find("$DIMEXE\r\n 40\r\n2.5000000000\r\n  9\r\n$DIMDLE\r\n 40\r\n0.0000000000\r\n"),
            std::string::npos);
}

TEST_F(ConversionParams, TheExportKeysOfThePairsFileSteerTheExport) {
  struct Row {
    const char* why;
    void (*edit)(DxfCvPrm&);
    const char* written;
  } rows[] = {
      {"output version", [](DxfCvPrm& p) { p.outVersion = 2; }, "$ACADVER\r\n  1\r\nAC1012\r\n"},
      {"user line types",
       [](DxfCvPrm& p) {
         p.outLineKindSwitch = 1;
         std::strcpy(p.outLineTypeNames[0], "RAIL");
       },
       "  0\r\nLTYPE\r\n  2\r\nRAIL\r\n"},
      {"user colours",
       [](DxfCvPrm& p) {
         p.outColorMode = 2;
         p.outColorNumbers[1] = 42;  // native colour 2, the line's
       },
       "  0\r\nLINE\r\n  8\r\n1\r\n  6\r\nCONTINUOUS\r\n 62\r\n42\r\n"},
      {"fit mode off", [](DxfCvPrm& p) { p.outStrWidthSwitch = 1; }, " 51\r\n0.000000\r\n 7\r\nSTANDARD\r\n"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.why);
    std::string prm = params("p.prw", row.edit);
    ASSERT_EQ(exportPair("out.dxf", prm), kConvertDone);
    EXPECT_NE(readText(dir_ / "out.dxf").find(row.written), std::string::npos);
  }
}

TEST_F(ConversionParams, APairWhoseParameterFileCannotBeReadIsRefusedWithFive) {
  cnvtest::writeText(dir_ / "bad.prw", "not a parameter file");
  EXPECT_EQ(exportPair("none.dxf", path("bad.prw")), kConvertParamFailed);
  EXPECT_EQ(exportPair("none.dxf", path("missing.prw")), kConvertParamFailed);
  EXPECT_FALSE(fs::exists(dir_ / "none.dxf"));
}

}  // namespace
