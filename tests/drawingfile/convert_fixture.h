// Shared by the batch conversion tests: the engine started as the launcher
// starts it (kernel, graphics, clipboard formats, database, browser slots,
// documents), private folders, small DXF sources written inline, and the
// reading back of a converted drawing.
#pragma once

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "../services/services_fixture.h"
#include "RkDB32.h"
#include "RkFile32.h"
#include "RkFlBr32.h"
#include "RkKinds.h"
#include "RkPlatform.h"
#include "RkRtl32.h"
#include "rk_test_support.h"

namespace cnvtest {

inline std::string readText(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline void writeText(const std::filesystem::path& p, const std::string& text) {
  std::ofstream out(p, std::ios::binary | std::ios::trunc);
  out << text;
}

// A DXF text of groups: code and value lines.
inline std::string dxfOf(const std::vector<std::pair<int, std::string>>& groups) {
  std::string text;
  for (const auto& [code, value] : groups) text += std::to_string(code) + "\n" + value + "\n";
  return text;
}

// Lines from (0, 0) to (10 * i, 5 * i), i = 1..count, in an R12 DXF.
inline std::string linesDxf(int count) {
  std::vector<std::pair<int, std::string>> g = {{0, "SECTION"}, {2, "HEADER"}, {9, "$ACADVER"}, {1, "AC1009"},
                                                {0, "ENDSEC"},  {0, "SECTION"}, {2, "ENTITIES"}};
  for (int i = 1; i <= count; ++i) {
    g.insert(g.end(), {{0, "LINE"}, {8, "0"}, {10, "0.0"}, {20, "0.0"}, {30, "0.0"},
                       {11, std::to_string(10 * i)}, {21, std::to_string(5 * i)}, {31, "0.0"}});
  }
  g.insert(g.end(), {{0, "ENDSEC"}, {0, "EOF"}});
  return dxfOf(g);
}

inline std::string emptyDxf() {
  return dxfOf({{0, "SECTION"}, {2, "HEADER"}, {9, "$ACADVER"}, {1, "AC1009"}, {0, "ENDSEC"},
                {0, "SECTION"}, {2, "ENTITIES"}, {0, "ENDSEC"}, {0, "EOF"}});
}

// The id of a process that has ended and was reaped.
inline int deadPid() {
  pid_t child = fork();
  if (child == 0) _exit(0);
  int status = 0;
  waitpid(child, &status, 0);
  return static_cast<int>(child);
}

inline size_t entityCount(DrawingId id, uint8_t kind) {
  DbCtrl* db = sysDbGetCtrlPtr(id);
  size_t n = 0;
  for (EntRecord* e = db && db->entities.lastUsed ? db->entities.first : nullptr; e; e = e->next) {
    if (e->kind == kind && !(e->flags & kEntFlagErased)) ++n;
    if (e == db->entities.lastUsed) break;
  }
  return n;
}

class ConvertTest : public srvctest::DocumentTest {
 protected:
  void SetUp() override {
    DocumentTest::SetUp();
    ASSERT_EQ(sysGdiGraphicInitialize(frame_), 1);
    ASSERT_EQ(sysClipbInit(), 1);
    ASSERT_EQ(sysFilebInitialize(), 1);
    dir_ = rktest::makeTempDir("convert");
    std::filesystem::create_directories(dir_ / "tmp");
    DxfCurPrm = DxfCvPrm{};
    sysFilebSetDefaultDxfCvPrm(&DxfCurPrm);
    ASSERT_EQ(sysFilebWriteDxfCvPrmFile(path("p.prw").c_str()), 1);
    // Lines without a parameter file take the one the settings name.
    setting("DXF", "DefPrmFileName", path("p.prw").c_str());
  }
  void TearDown() override {
    deleteAllDrawings();
    sysGdiGraphicTerminate();
    DocumentTest::TearDown();
  }
  std::string path(const std::string& name) const { return (dir_ / name).string(); }
  std::string tmp() const { return (dir_ / "tmp").string(); }
  std::string log() const { return readText(dir_ / "tmp" / "convert.log"); }
  uint16_t convert(const std::string& from, const std::string& to, int logSwitch = 1) {
    return sysFileConvert(path(from).c_str(), path(to).c_str(), path("p.prw").c_str(), 0, logSwitch, tmp().c_str());
  }
  // The drawing file opened again as a document: its drawing id, 0 when it does not load.
  DrawingId reread(const std::string& name) {
    deleteAllDrawings();
    DocIoInfo info = loadInfo();
    if (!tvsFileLoadPict(path(name).c_str(), &info, 1)) return 0;
    return onlyDrawing();
  }
  std::filesystem::path dir_;
};

}  // namespace cnvtest
