// Referenced pictures drawn from real drawing files, each holding a line of
// its own height, so that the lines drawn show which files were loaded: a
// drawing that references itself, and A referencing B referencing A, each
// load once and end; a chain of distinct files stops at its depth limit;
// loads are skipped with the reference-name switch off and for boxes
// outside the view.
#include <filesystem>
#include <map>
#include <string>

#include "RkFile32.h"
#include "render_fixture.h"

namespace {

using namespace rendertest;
using rk::wintest::GdiOp;

class ReferenceNesting : public RenderTest {
 protected:
  void SetUp() override {
    RenderTest::SetUp();
    dir = rktest::makeTempDir("refnesting");
    w = drawingWindow(100, 100, &id);
    ASSERT_EQ(tvsWndGetViewLogSize(w, &view[0], &view[1], &view[2], &view[3]), 1);
    centre = {(view[0] + view[2]) / 2, (view[1] + view[3]) / 2};
    sysDbGetCtrlPtr(id)->environment.display.refNames = 1;
  }
  std::string path(const std::string& name) const { return (dir / name).string(); }
  // A referenced picture of the path placed at the centre of the view (or
  // at another point).
  EntRecord* reference(DrawingId in, const std::string& file, const Vector* at = nullptr) {
    std::string name = file;
    Vector c = at ? *at : centre;
    RsymParam r{static_cast<uint16_t>(name.size() + 1), name.data(), c,
                {c, {c.x + 1, c.y}, {c.x + 1, c.y + 1}, {c.x, c.y + 1}}, 0.0, 1.0};
    DbCtrl* d = nullptr;
    EntRecord* e = nullptr;
    EXPECT_EQ(sysDbPutRpict(in, &r, nullptr, &d, &e), 1);
    d->environment.display.refNames = 1;
    return e;
  }
  // Writes a drawing file holding a short solid line `mark` steps (an
  // eightieth of the view) below its base point, and references to the
  // files named at the base point, so that every nested frame and tag
  // lands where the top one stands, above the lines.
  void writeFile(const std::string& name, int mark, const std::vector<std::string>& refs) {
    DrawingId f = sysDbWorkNewCreate();
    double y = -mark * step();
    LineParam line{{0, y}, {step(), y}};
    Attr a{3, 4, 18, 2, 1, 3, 5, 0, 1, 0, nullptr};
    DbCtrl* d = nullptr;
    EntRecord* e = nullptr;
    ASSERT_EQ(sysDbPutLine(f, &line, &a, &d, &e), 1);
    Vector base{0, 0};
    for (const std::string& r : refs) reference(f, r, &base);
    FilebFileInfo fi{};
    DocIoInfo io{1.0, 0, 0, 0, 0, 0, 0, 0, 0, 0, -1};
    ASSERT_EQ(sysFileSavePicture(f, path(name).c_str(), &fi, &io), 1) << name;
    marks[mark] = name;
    tvsDbDelete(f);
  }
  double step() const { return (view[3] - view[1]) / 80; }
  // Draws the top entity on a recording of the view; how often each file's
  // line was drawn, by file name.
  std::map<std::string, int> drawTop(EntRecord* e, int* result = nullptr) {
    int32_t size[2] = {400, 400};
    EXPECT_EQ(sysVgdiStartGdiCall(kVgdiMetafile, w, view, size, nullptr) & 0xFFFF, kVgdiOpened);
    int r = sysDbOnlyDrawEnt(reinterpret_cast<HWND>(w), sysDbGetCtrlPtr(id), e, nullptr);
    if (result) *result = r;
    std::map<LONG, std::string> rows;  // the recording's row of each file's line
    for (const auto& [mark, name] : marks) {
      Vector at{centre.x, centre.y - mark * step()};
      POINT p{};
      sysVgdiConvCoord(&at, &p);
      rows[p.y] = name;
    }
    std::map<std::string, int> out;
    for (const GdiOp& op : endRecording({GdiOp::Kind::kPolyline})) {
      if (op.points.size() != 2 || op.points[0].y != op.points[1].y) continue;
      auto it = rows.find(op.points[0].y);
      if (it != rows.end()) ++out[it->second];
    }
    return out;
  }
  std::filesystem::path dir;
  std::map<int, std::string> marks;  // line height -> file
  DrawingId id = 0;
  DrawWindowRecord* w = nullptr;
  double view[4] = {};
  Vector centre{0, 0};
};

TEST_F(ReferenceNesting, ASelfReferenceLoadsOnce) {
  writeFile("a.piw", 5, {path("a.piw")});
  std::map<std::string, int> drawn = drawTop(reference(id, path("a.piw")));
  EXPECT_EQ(drawn["a.piw"], 1);
}

TEST_F(ReferenceNesting, AToBToAStopsAtTheSecondA) {
  writeFile("a.piw", 5, {path("b.piw")});
  writeFile("b.piw", 7, {path("a.piw")});
  std::map<std::string, int> drawn = drawTop(reference(id, path("a.piw")));
  EXPECT_EQ(drawn["a.piw"], 1);
  EXPECT_EQ(drawn["b.piw"], 1);
}

TEST_F(ReferenceNesting, AChainOfDistinctFilesEndsAtItsDepthLimit) {
  for (int i = 0; i < 30; ++i) {
    writeFile(std::to_string(i) + ".piw", 5 + i, {path(std::to_string(i + 1) + ".piw")});
  }
  int r = 0;
  std::map<std::string, int> drawn = drawTop(reference(id, path("0.piw")), &r);
  EXPECT_EQ(r, 1);
  EXPECT_EQ(static_cast<int>(drawn.size()), 16);
  for (const auto& [name, times] : drawn) EXPECT_EQ(times, 1) << name;
}

TEST_F(ReferenceNesting, NoLoadWithTheNameSwitchOffOrOutsideTheView) {
  writeFile("a.piw", 5, {});
  EntRecord* e = reference(id, path("a.piw"));
  DbCtrl* db = sysDbGetCtrlPtr(id);
  db->environment.display.refNames = 0;
  EXPECT_TRUE(drawTop(e).empty());
  db->environment.display.refNames = 1;
  Vector outside{view[2] + 10, view[3] + 10};
  EXPECT_TRUE(drawTop(reference(id, path("a.piw"), &outside)).empty());
  EXPECT_EQ(drawTop(e)["a.piw"], 1);
}

}  // namespace
