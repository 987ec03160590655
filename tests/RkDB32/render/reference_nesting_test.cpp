// Referenced pictures drawn through a loader of the test's own, which draws
// the entities of another drawing for each path: a drawing that references
// itself, and A referencing B referencing A, each load once and end; a
// chain of distinct files stops at its depth limit; loads are skipped
// with the reference-name switch off and for boxes outside the view.
#include <map>
#include <string>

#include "render_fixture.h"

namespace {

using namespace rendertest;

std::map<std::string, DrawingId> g_files;  // path -> the drawing its load draws
std::map<std::string, int> g_loads;

int drawFile(DrawingId, const char* path, HWND window, DocIoInfo*, int) {
  ++g_loads[path];
  auto it = g_files.find(path);
  if (it == g_files.end()) return 0;
  DbCtrl* db = sysDbGetCtrlPtr(it->second);
  for (EntRecord* e = db->entities.first; e; e = e == db->entities.lastUsed ? nullptr : e->next) {
    sysDbOnlyDrawEnt(window, db, e, nullptr);
  }
  return 1;
}

class ReferenceNesting : public RenderTest {
 protected:
  void SetUp() override {
    RenderTest::SetUp();
    w = drawingWindow(100, 100, &id);
    g_files.clear();
    g_loads.clear();
    rkDbSetReferenceLoader(drawFile);
    double v[4];
    ASSERT_EQ(tvsWndGetViewLogSize(w, &v[0], &v[1], &v[2], &v[3]), 1);
    centre = {(v[0] + v[2]) / 2, (v[1] + v[3]) / 2};
  }
  void TearDown() override {
    rkDbSetReferenceLoader(nullptr);
    RenderTest::TearDown();
  }
  // A referenced picture of the path placed inside the view of the window.
  EntRecord* reference(DrawingId in, const char* path) {
    std::string name = path;
    Vector c = centre;
    RsymParam r{static_cast<uint16_t>(name.size() + 1), name.data(), c,
                {c, {c.x + 1, c.y}, {c.x + 1, c.y + 1}, {c.x, c.y + 1}}, 0.0, 1.0};
    DbCtrl* d = nullptr;
    EntRecord* e = nullptr;
    EXPECT_EQ(sysDbPutRpict(in, &r, nullptr, &d, &e), 1);
    d->environment.display.refNames = 1;
    return e;
  }
  DrawingId file(const char* path) {
    DrawingId f = sysDbWorkNewCreate();
    g_files[path] = f;
    return f;
  }
  int drawTop(EntRecord* e) {
    EXPECT_EQ(sysVgdiStartGdiCall(kVgdiView, w, nullptr, nullptr, nullptr), kVgdiOpened);
    int r = sysDbOnlyDrawEnt(reinterpret_cast<HWND>(w), sysDbGetCtrlPtr(id), e, nullptr);
    sysVgdiEndGdiCall();
    return r;
  }
  DrawingId id = 0;
  DrawWindowRecord* w = nullptr;
  Vector centre{0, 0};
};

TEST_F(ReferenceNesting, ASelfReferenceLoadsOnce) {
  reference(file("a.piw"), "a.piw");
  EXPECT_EQ(drawTop(reference(id, "a.piw")), 1);
  EXPECT_EQ(g_loads["a.piw"], 1);
}

TEST_F(ReferenceNesting, AToBToAStopsAtTheSecondA) {
  reference(file("a.piw"), "B.PIW");
  reference(file("b.piw"), "A.piw");
  EXPECT_EQ(drawTop(reference(id, "a.piw")), 1);
  EXPECT_EQ(g_loads["a.piw"], 1);
  EXPECT_EQ(g_loads["B.PIW"], 1);
  EXPECT_EQ(g_loads.count("A.piw"), 0u) << "the same file in other letters is on the chain";
}

TEST_F(ReferenceNesting, AChainOfDistinctFilesEndsAtItsDepthLimit) {
  for (int i = 0; i < 30; ++i) {
    std::string self = std::to_string(i) + ".piw", next = std::to_string(i + 1) + ".piw";
    g_files[self] = sysDbWorkNewCreate();
    reference(g_files[self], next.c_str());
  }
  EXPECT_EQ(drawTop(reference(id, "0.piw")), 1);
  EXPECT_EQ(static_cast<int>(g_loads.size()), 16);
}

TEST_F(ReferenceNesting, NoLoadWithTheNameSwitchOffOrOutsideTheView) {
  EntRecord* e = reference(id, "a.piw");
  DbCtrl* db = sysDbGetCtrlPtr(id);
  db->environment.display.refNames = 0;
  EXPECT_EQ(drawTop(e), 1);
  EXPECT_TRUE(g_loads.empty());
  db->environment.display.refNames = 1;
  double v[4];
  ASSERT_EQ(tvsWndGetViewLogSize(w, &v[0], &v[1], &v[2], &v[3]), 1);
  e->box = {v[2] + 10, v[3] + 10, v[2] + 20, v[3] + 20};
  e->boxValid = 1;
  EXPECT_EQ(drawTop(e), 1);
  EXPECT_TRUE(g_loads.empty());
  e->boxValid = 0;
  EXPECT_EQ(drawTop(e), 1);
  EXPECT_EQ(g_loads["a.piw"], 1);
}

}  // namespace
