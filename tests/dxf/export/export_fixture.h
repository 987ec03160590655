// Shared by the DXF export tests: a document with a drawing window to put
// entities into, the export into memory and through the runner, the
// independent checker (Debian's ezdxf) and the import reading a result back.
#pragma once

#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <map>
#include <string>

#include "../../drawingfile/convert_fixture.h"
#include "RkDB32/put.h"
#include "RkDXF32.h"
#include "RkFlBr32/dxfparam.h"
#include "RkStore.h"
#include "RkSys32.h"
#include "RkWin.h"

namespace dxfexporttest {

// Builds a small drawing through the sysDbPut calls and exports it to a string or to a file, which
// an external Python script can then read and report on. SetUp comes first: it loads the default
// parameters into `prm`, creates the document behind `id` and fills `attr`, and the figure helpers
// put their entities with the last two. Both exports read the same `prm`, so a test sets its
// switches there beforehand; the version is passed as an argument and overwrites the one in `prm`.
struct Run {
  int status = -1;
  std::string out;
};

// The checker on a file: its exit status and its JSON summary.
inline Run checker(const std::string& file) {
  std::string command = std::string("/usr/bin/python3 ") + RK_SOURCE_DIR + "/tests/dxf/export/ezdxf_check.py '" +
                        rk::nativePath(file) + "' 2>&1";
  Run run;
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return run;
  char buffer[4096];
  size_t n;
  while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0) run.out.append(buffer, n);
  int status = pclose(pipe);
  // pclose gives a wait status, not an exit code, so it is unpacked here; a process ended by a
  // signal counts as -1, the value status also keeps when popen fails.
  run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return run;
}

// Counts matches that do not overlap: "aa" is found twice in "aaaa". `what` must not be empty, as
// the search moves on by its length.
inline size_t countOf(const std::string& text, const std::string& what) {
  size_t n = 0;
  for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + what.size())) n++;
  return n;
}

class ExportTest : public cnvtest::ConvertTest {
 protected:
  void SetUp() override {
    ConvertTest::SetUp();
    prm = DxfCvPrm{};
    sysFilebSetDefaultDxfCvPrm(&prm);
    freshDocument();
    ASSERT_NE(id, 0);
    attr.color1 = 2, attr.color2 = 2, attr.layer = 1, attr.lineType = 1, attr.pen1 = 1, attr.pen2 = 1;
    attr.realVirtual = 1;
  }
  // A new untitled document in place of every drawing.
  void freshDocument() {
    deleteAllDrawings();
    DocIoInfo info = loadInfo();
    id = sysOleDocumentCreate(0, "", &info) ? onlyDrawing() : 0;
  }
  EntRecord* line(Vector a, Vector b) {
    LineParam p{a, b};
    return put([&](DbCtrl** db, EntRecord** e) { return sysDbPutLine(id, &p, &attr, db, e); });
  }
  EntRecord* circle(Vector c, double r) {
    CircParam p{c, r};
    return put([&](DbCtrl** db, EntRecord** e) { return sysDbPutCirc(id, &p, &attr, db, e); });
  }
  EntRecord* arc(Vector c, double r, double from, double to, uint8_t direction) {
    // The end points follow from the angles in radians: centre (50, 50), radius 20 and 0 to pi/2
    // give (70, 50) and (50, 70). `direction` then decides which way round they are joined.
    ArcParam p{c, {c.x + r * std::cos(from), c.y + r * std::sin(from)}, {c.x + r * std::cos(to), c.y + r * std::sin(to)},
               r, direction};
    return put([&](DbCtrl** db, EntRecord** e) { return sysDbPutArc(id, &p, &attr, db, e); });
  }
  EntRecord* oval(Vector c, double a, double b, double angle) {
    OvalParam p{c, a, b, angle};
    return put([&](DbCtrl** db, EntRecord** e) { return sysDbPutOval(id, &p, &attr, db, e); });
  }
  // An elliptic arc from parameter `from` to `to` (radians, in its own axes).
  EntRecord* earc(Vector c, double a, double b, double angle, double from, double to, uint8_t direction) {
    // `t` is the ellipse's parameter, not the angle seen from the centre: with a = 30, b = 10 and
    // t = pi/4 the point (21.2, 7.1) lies at about 18 degrees.
    auto at = [&](double t) {
      double x = a * std::cos(t), y = b * std::sin(t);
      return Vector{c.x + x * std::cos(angle) - y * std::sin(angle), c.y + x * std::sin(angle) + y * std::cos(angle)};
    };
    EarcParam p{c, at(from), at(to), a, b, angle, direction};
    return put([&](DbCtrl** db, EntRecord** e) { return sysDbPutEarc(id, &p, &attr, db, e); });
  }
  EntRecord* text(Vector at, const std::string& sjis, double height = 5.0, uint8_t ref = 1, double slant = M_PI / 2) {
    AtexParam p{};
    p.refPoint = at;
    p.text.font = 0;
    p.text.direction = {1, 0};
    p.text.height = height;
    p.text.width = height;
    p.text.lineSpacing = 1.0;
    p.text.charSpacing = 0.5;
    p.text.slant = slant;
    p.text.refPosition = ref;
    p.text.bold = p.text.italic = p.text.clip = 1;
    std::string copy = sjis;
    p.text.text = copy.data();
    // The length counts the terminating zero, so "AB" gives 3.
    p.text.textLength = static_cast<uint16_t>(copy.size() + 1);
    return put([&](DbCtrl** db, EntRecord** e) { return sysDbPutAtex(id, &p, &attr, db, e); });
  }
  // A symbol entity at `at`, followed by `members` lines marked as its members.
  void symbol(Vector at, int members) {
    LineParam one{{at.x, at.y}, {at.x + 1, at.y}};
    // The symbol's own record holds this single line of length 1, whatever `members` is; the lines
    // put after it are entities of their own.
    BoundaryElement element{kEntLine, &one};
    std::string name = "PART";
    SymbParam p{};
    p.nameLength = static_cast<uint16_t>(name.size() + 1);
    p.name = name.data();
    p.refPoint = at;
    p.scale = 1;
    p.memberCount = 1;
    p.members = &element;
    put([&](DbCtrl** db, EntRecord** e) { return sysDbPutSymb(id, &p, &attr, db, e); });
    for (int i = 0; i < members; i++) line({at.x + i, at.y}, {at.x + i, at.y + 10})->symbol = 1;
  }
  template <class F>
  EntRecord* put(F&& f) {
    DbCtrl* db = nullptr;
    EntRecord* e = nullptr;
    // A failed put is reported but not fatal, because ASSERT cannot be used in a function that
    // returns a value; `e` stays null unless the call sets it.
    EXPECT_EQ(f(&db, &e), 1);
    return e;
  }
  std::string memory(uint16_t version = 1) {
    prm.outVersion = version;
    DocIoInfo info = loadInfo();
    size_t length = 0;
    const char* text = dxfExportToMemory(id, &info, &fileInfo, &prm, &length);
    // A null result becomes an empty string, so a test sees a failed export as "".
    return text ? std::string(text, length) : std::string();
  }
  int save(const std::string& file, uint16_t version = 1) {
    prm.outVersion = version;
    DocIoInfo info = loadInfo();
    return tvsSaveDxfFile(file.c_str(), &info, &fileInfo, 0, &prm, nullptr);
  }
  DxfCvPrm prm{};
  FilebFileInfo fileInfo{};
  Attr attr{};
  DrawingId id = 0;
};

}  // namespace dxfexporttest
