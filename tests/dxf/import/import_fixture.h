// Shared helpers of the DXF import tests: DXF text written to a private
// file and opened as the readers open it, a fresh drawing, the entities of
// a drawing counted by kind, and default conversion parameters.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "RkDB32.h"
#include "RkDB32/access.h"
#include "RkDXF32.h"
#include "RkDXF32/import_steps.h"
#include "RkFlBr32/dxfparam.h"
#include "RkHandles.h"
#include "RkKinds.h"
#include "RkPlatform.h"
#include "RkRtl32.h"
#include "rk_test_support.h"

namespace dxftest {

inline std::string writeTemp(const std::string& name, const std::string& bytes) {
  std::filesystem::path p = rktest::makeTempDir("dxf") / name;
  std::ofstream(p, std::ios::binary) << bytes;
  return p.string();
}

struct OpenFile {
  int32_t handle = -1;
  explicit OpenFile(const std::string& path) { handle = OpenFile32(rk::enginePath(path).c_str(), OF_READ); }
  ~OpenFile() {
    if (handle != -1) CloseHandle(reinterpret_cast<HANDLE>(static_cast<intptr_t>(handle)));
  }
  OpenFile(const OpenFile&) = delete;
  OpenFile& operator=(const OpenFile&) = delete;
};

inline DxfCvPrm defaultParams() {
  DxfCvPrm p{};
  sysFilebSetDefaultDxfCvPrm(&p);
  return p;
}

// The entities of a drawing that are not erased, in list order.
inline std::vector<EntRecord*> entityList(DrawingId id) {
  std::vector<EntRecord*> out;
  FindHndl find{};
  EntityHndl h{};
  for (int ok = tvsEnthGetFirst(id, &find, &h); ok; ok = tvsEnthGetNext(&find, &h)) out.push_back(h.ent);
  return out;
}

inline std::map<int, int> kindCounts(DrawingId id) {
  std::map<int, int> counts;
  FindHndl find{};
  EntityHndl h{};
  for (int ok = tvsEnthGetFirst(id, &find, &h); ok; ok = tvsEnthGetNext(&find, &h)) counts[h.ent->kind]++;
  return counts;
}

// A real as DXF writes it, exactly.
inline std::string num(double v) {
  char text[40];
  std::snprintf(text, sizeof text, "%.17g", v);
  return text;
}

// The parameters of one stored entity, released with it.
struct Param {
  EntParam p{};
  explicit Param(EntRecord* e) { EXPECT_EQ(sysDbGetEntParam(e, &p), 1); }
  ~Param() { sysDbFreeEntParam(&p); }
  Param(const Param&) = delete;
  Param& operator=(const Param&) = delete;
};

// A drawing-holding fixture: every test starts and ends without drawings
// and with the box sink quiet.
class ImportTest : public ::testing::Test {
 protected:
  void SetUp() override {
    while (DrawingId d = sysDbGetFirstID()) tvsDbDelete(d);
    rk::setBoxResponder({});
    rk::clearShownBoxes();
    prm = defaultParams();
    dxfContext()->paperSwitch = -1;
    dxfContext()->textSwitch = -1;
    dxfContext()->prm = &prm;
    id = sysDbWorkNewCreate();
    ASSERT_NE(id, 0);
  }
  void TearDown() override {
    while (DrawingId d = sysDbGetFirstID()) tvsDbDelete(d);
    rk::clearShownBoxes();
  }
  // A new empty drawing in place of all others, and no boxes shown yet.
  void fresh() {
    while (DrawingId d = sysDbGetFirstID()) tvsDbDelete(d);
    id = sysDbWorkNewCreate();
    rk::clearShownBoxes();
  }
  // The drawing's entities of one kind that are not erased, in list order.
  std::vector<EntRecord*> ofKind(int kind) {
    std::vector<EntRecord*> out;
    for (EntRecord* e : entityList(id))
      if (e->kind == kind) out.push_back(e);
    return out;
  }
  // The names of the drawing's symbols, in list order.
  std::vector<std::string> symbolNames() {
    std::vector<std::string> names;
    for (EntRecord* e : ofKind(kEntSymb)) {
      Param p(e);
      names.push_back(p.p.symb.name ? p.p.symb.name : "");
    }
    return names;
  }
  // Reads DXF text into the drawing through dxfReadFile.
  int readText(const std::string& dxf) {
    std::string path = writeTemp("in.dxf", dxf);
    OpenFile f(path);
    return dxfReadFile(id, f.handle, &prm);
  }
  DxfCvPrm prm{};
  DrawingId id = 0;
};

// A minimal AC1009 file around the given TABLES, BLOCKS and ENTITIES contents.
inline std::string r12(const std::string& entities, const std::string& tables = "", const std::string& header = "",
                       const std::string& blocks = "") {
  return "0\nSECTION\n2\nHEADER\n9\n$ACADVER\n1\nAC1009\n" + header + "0\nENDSEC\n0\nSECTION\n2\nTABLES\n" + tables +
         "0\nENDSEC\n0\nSECTION\n2\nBLOCKS\n" + blocks + "0\nENDSEC\n0\nSECTION\n2\nENTITIES\n" + entities +
         "0\nENDSEC\n0\nEOF\n";
}


}  // namespace dxftest
