// The head of a DWG as the analysis and dconv judge it: the versions
// LibreDWG reads, older and unknown ones with the reason they are refused,
// the password flag of DWG 2004 and later, and the version code a readable
// DWG's analysis gives.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "RkDxfEngine.h"
#include "rk_test_support.h"

namespace {

namespace fs = std::filesystem;

// A DWG head: the version, then zeros up to 0x80 with the 32-bit security
// flags at 0x18.
std::string head(const std::string& version, uint32_t securityFlags = 0) {
  std::string bytes = version + std::string(0x80 - version.size(), '\0');
  for (int i = 0; i < 4; ++i) bytes[0x18 + i] = static_cast<char>(securityFlags >> (8 * i));
  return bytes;
}

TEST(DwgHead, TellsTheVersionsLibreDwgReadsFromOlderAndUnknownOnes) {
  struct Case {
    std::string bytes;
    bool isDwg, readable;
    const char* release;  // null: a version no DWG has
    const char* refusal;  // part of the reason it is not read ("" when read)
  } cases[] = {
      {head("AC1012"), true, true, "R13", ""},          {head("AC1014"), true, true, "R14", ""},
      {head("AC1015"), true, true, "R2000", ""},        {head("AC1018"), true, true, "R2004", ""},
      {head("AC1021"), true, true, "R2007", ""},        {head("AC1024"), true, true, "R2010", ""},
      {head("AC1027"), true, true, "R2013", ""},        {head("AC1032"), true, true, "R2018", ""},
      {head("AC1009"), true, false, "R11/R12", "before R13"}, {head("AC2.10"), true, false, "R2.10", "before R13"},
      {head("MC0.0"), true, false, "R1.0", "before R13"},     {head("AC1099"), true, false, nullptr, "\"AC1099\""},
      {"AC1", true, false, nullptr, "unknown version"},        {"  0\nSECTION\n", false, false, nullptr, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.bytes.substr(0, 6));
    rk::dxf::DwgHead h = rk::dxf::dwgHeadOf(c.bytes);
    EXPECT_EQ(h.isDwg, c.isDwg);
    if (!c.isDwg) continue;
    EXPECT_EQ(h.readable, c.readable);
    EXPECT_STREQ(h.release ? h.release : "", c.release ? c.release : "");
    std::string refusal = rk::dxf::dwgRefusal(h);
    if (c.readable) {
      EXPECT_EQ(refusal, "");
    } else {
      EXPECT_NE(refusal.find(c.refusal), std::string::npos) << refusal;
    }
    EXPECT_FALSE(h.password);
  }
}

TEST(DwgHead, SeesThePasswordOfDwg2004AndLater) {
  EXPECT_TRUE(rk::dxf::dwgHeadOf(head("AC1018", 1)).password);
  EXPECT_TRUE(rk::dxf::dwgHeadOf(head("AC1032", 3)).password);
  EXPECT_FALSE(rk::dxf::dwgHeadOf(head("AC1032", 2)).password) << "only the properties are encrypted";
  EXPECT_FALSE(rk::dxf::dwgHeadOf(head("AC1015", 1)).password) << "no security flags before 2004";
  EXPECT_FALSE(rk::dxf::dwgHeadOf(head("AC1018", 1).substr(0, 0x1A)).password) << "flags cut off";
}

TEST(DwgHead, AReadableDwgIsAnalysedForDconv) {
  fs::path file = rktest::makeTempDir("dwg_head") / "drawing.dwg";
  std::ofstream(file, std::ios::binary) << head("AC1027");
  ASSERT_EQ(dxfEngineAnalyse(nullptr, file.c_str(), nullptr), kDxfEngineOk);
  unsigned char block[kDxfEngineStatusSize];
  ASSERT_EQ(dxfEngineStatus(block), kDxfEngineOk);
  int32_t version = 0;
  std::memcpy(&version, block + kDxfEngineStatusVersion, sizeof version);  // little-endian, as this machine
  EXPECT_EQ(version, kDxfVersionDwg);
  std::string message(reinterpret_cast<char*>(block + kDxfEngineStatusMessage));
  EXPECT_NE(message.find("DWG AC1027 (R2013)"), std::string::npos) << message;
}

}  // namespace
