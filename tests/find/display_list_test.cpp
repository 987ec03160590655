// Display lists of view windows and the find walks over them: a zoom in
// shrinks a list in place, a zoom out rebuilds it, the block size, the
// switch that turns lists off, a walk over a list rebuilt under it, the
// rule that a list must cover the searched box, and lists built or extended
// holding exactly what the find's cross test meets.
#include <algorithm>
#include <fstream>
#include <set>

#include "../RkDB32/render/render_fixture.h"
#include "RkFind32.h"
#include "find_fixture.h"

namespace {

class DisplayList : public rendertest::RenderTest {
 protected:
  void SetUp() override {
    RenderTest::SetUp();
    window = drawingWindow(200, 200, &id);
    ASSERT_NE(window, nullptr);
    db = sysDbGetCtrlPtr(id);
    view(0.1, 0, 0);  // 20 x 20 units about the origin
  }
  void TearDown() override {
    rkHeapFailAfter(nullptr, -1);
    RenderTest::TearDown();
  }
  void view(double ratio, double x, double y) {
    ASSERT_EQ(tvsWndSetViewRatio(window, ratio), 1);
    ASSERT_EQ(tvsWndSetViewLogCenter(window, x, y), 1);
  }
  ViewRecord* record() { return &db->views->slots[0]; }
  HWND hwnd() { return reinterpret_cast<HWND>(window); }
  std::vector<EntRecord*> listed() {
    std::vector<EntRecord*> out;
    ViewRecord* v = record();
    for (DisplayListBlock* b = v->displayList; b; b = b->next) {
      size_t n = b->next ? kRkDisplayListEntries : v->lastEntries;
      out.insert(out.end(), b->entries, b->entries + n);
    }
    return out;
  }
  DrawWindowRecord* window = nullptr;
  DrawingId id = 0;
  DbCtrl* db = nullptr;
};

TEST_F(DisplayList, ZoomInShrinksInPlaceZoomOutRebuilds) {
  EntRecord* centre = findtest::line(id, {-1, -1}, {1, 1});
  EntRecord* edge = findtest::line(id, {8, 8}, {9, 9});
  EntRecord* away = findtest::line(id, {50, 50}, {51, 51});
  ASSERT_EQ(sysDbRemakeDisplayList(db, hwnd(), 1), 1);
  EXPECT_EQ(listed(), (std::vector<EntRecord*>{centre, edge}));
  uint32_t generation = record()->generation;
  view(0.05, 0, 0);
  {
    rkHeapFailAfter(nullptr, 0);  // any allocation fails from here on
    ASSERT_EQ(sysDbRemakeDisplayList(db, hwnd(), 0), 1);
    rkHeapFailAfter(nullptr, -1);
  }
  EXPECT_EQ(listed(), std::vector<EntRecord*>{centre}) << "shrunk without allocating";
  EXPECT_EQ(record()->generation, generation);
  view(1.0, 0, 0);
  ASSERT_EQ(sysDbRemakeDisplayList(db, hwnd(), 0), 1);
  EXPECT_EQ(listed(), (std::vector<EntRecord*>{centre, edge, away}));
  EXPECT_EQ(record()->generation, generation + 1) << "a grown view rebuilds";
  EntRecord* added = findtest::line(id, {2, 2}, {3, 3});
  EXPECT_EQ(listed().back(), added) << "every new entity is added";
}

TEST_F(DisplayList, AViewBuiltAfterTheEntitiesAreStoredListsEveryCrossingOne) {
  EntRecord* centre = findtest::line(id, {-1, -1}, {1, 1});
  findtest::line(id, {50, 50}, {51, 51});
  EntRecord* stale = findtest::line(id, {2, 2}, {3, 3});
  stale->box = ExtBox{60, 60, 61, 61};  // a stale box is not believed: the line's own box crosses
  stale->boxValid = static_cast<uint8_t>(stale->boxValid & ~1);
  EXPECT_TRUE(listed().empty()) << "a view covers nothing until its list is first built";
  ASSERT_EQ(sysDbRemakeDisplayList(db, hwnd(), 1), 1);
  EXPECT_EQ(listed(), (std::vector<EntRecord*>{centre, stale}));
}

// Boxes at the view's edges, stored while its list is open and then listed
// again by a rebuild: the list holds what the find's own cross test meets.
TEST_F(DisplayList, ListedEntitiesAreThoseTheCrossTestMeets) {
  ASSERT_EQ(sysDbRemakeDisplayList(db, hwnd(), 1), 1);
  const ExtBox v = record()->view;
  struct Case {
    Vector a, b;
    bool crosses;
  };
  const Case cases[] = {
      {{v.maxX + 1e-13, 0}, {v.maxX + 1, 1}, true},                            // touches within the tolerance
      {{v.maxX + 1e-9, 0}, {v.maxX + 1, 1}, false},                            // just outside on the right
      {{v.minX - 1, v.minY - 1}, {v.minX - 1e-13, v.minY - 1e-13}, true},      // touches a corner
      {{v.minX - 1, v.minY - 1}, {v.minX - 1e-9, v.maxY}, false},              // just outside on the left
      {{0, v.maxY + 1e-9}, {1, v.maxY + 2}, false},                            // just above
      {{v.minX - 100, v.minY - 100}, {v.maxX + 100, v.maxY + 100}, true},      // spans the whole view
      {{0, 0}, {1, 1}, true},                                                  // inside
  };
  std::vector<EntRecord*> expected;
  for (const Case& c : cases) {
    EntRecord* e = findtest::line(id, c.a, c.b);
    ASSERT_NE(e, nullptr);
    bool met = sysFindChkAreaCross(db, e, {v.minX, v.minY}, {v.maxX, v.maxY}) != 0;
    EXPECT_EQ(met, c.crosses) << c.a.x << "," << c.a.y;
    if (met) expected.push_back(e);
  }
  EXPECT_EQ(listed(), expected) << "added while the view is open";
  ASSERT_EQ(sysDbRemakeDisplayList(db, hwnd(), 1), 1);
  EXPECT_EQ(listed(), expected) << "rebuilt";
}

TEST_F(DisplayList, TheEntryAfterAFullBlockOpensTheNext) {
  for (size_t i = 0; i <= kRkDisplayListEntries; ++i) {
    ASSERT_NE(findtest::line(id, {0, 0}, {1, 1}), nullptr) << i;
  }
  ASSERT_EQ(sysDbRemakeDisplayList(db, hwnd(), 1), 1);
  EXPECT_EQ(record()->blockCount, 2);
  EXPECT_EQ(record()->lastEntries, 1);
  EXPECT_EQ(listed().size(), kRkDisplayListEntries + 1);
}

TEST_F(DisplayList, AWalkOverARebuiltListHandsEachEntityOutOnce) {
  std::vector<EntRecord*> all;
  for (int i = 0; i < 10; ++i) all.push_back(findtest::line(id, {double(i - 5), 0}, {double(i - 4), 1}));
  ASSERT_EQ(sysDbRemakeDisplayList(db, hwnd(), 1), 1);
  FindHndl f{};
  EntityHndl h{};
  std::vector<EntRecord*> seen;
  ASSERT_EQ(tvsFindEntAreaMixFirst(&f, &h, id, nullptr, 0, {-5, -5}, {5, 5}, window, 1, 0, 0), 1);
  EXPECT_TRUE(f.flags & kFindDisplayList);
  seen.push_back(h.ent);
  ASSERT_EQ(tvsFindEntNext(&f, &h), 1);
  seen.push_back(h.ent);
  ASSERT_EQ(sysDbRemakeDisplayList(db, hwnd(), 1), 1);  // rebuilt under the walk
  while (tvsFindEntNext(&f, &h)) seen.push_back(h.ent);
  EXPECT_FALSE(f.flags & kFindDisplayList);
  EXPECT_EQ(seen, all);
}

TEST_F(DisplayList, AListShortOfTheBoxIsNotUsed) {
  findtest::line(id, {0, 0}, {1, 1});
  ASSERT_EQ(sysDbRemakeDisplayList(db, hwnd(), 1), 1);
  ExtBox v = record()->view;
  struct Case {
    double grow;
    bool used;
  };
  for (const Case& c : {Case{0.0, true}, Case{5e-7, true}, Case{2e-6, false}}) {
    SCOPED_TRACE(c.grow);
    FindHndl f{};
    EntityHndl h{};
    ASSERT_EQ(tvsFindEntAreaMixFirst(&f, &h, id, nullptr, 0, {v.minX - c.grow, v.minY}, {v.maxX, v.maxY}, window, 1,
                                     0, 0),
              1);
    EXPECT_EQ((f.flags & kFindDisplayList) != 0, c.used);
  }
}

TEST_F(DisplayList, SwitchOffMakesNone) {
  char folder[512];
  UINT n = GetWindowsDirectoryA(folder, sizeof folder);
  ASSERT_GT(n, 0u);
  std::string path = rk::nativePath(std::string(folder) + "/tvornwin.ini");
  std::ofstream(path) << "[DataBase]\nDisplayList=0\n";
  while (DrawingId d = sysDbGetFirstID()) tvsDbDelete(d);
  ASSERT_EQ(sysDbInitial(), 1);
  window = drawingWindow(200, 200, &id);
  db = sysDbGetCtrlPtr(id);
  findtest::line(id, {0, 0}, {1, 1});
  EXPECT_EQ(sysDbRemakeDisplayList(db, hwnd(), 1), 1);
  EXPECT_EQ(record()->displayList, nullptr) << "no list is ever made";
  FindHndl f{};
  EntityHndl h{};
  EXPECT_EQ(tvsFindEntAreaMixFirst(&f, &h, id, nullptr, 0, {-1, -1}, {1, 1}, window, 1, 0, 0), 1);
  std::remove(path.c_str());
  while (DrawingId d = sysDbGetFirstID()) tvsDbDelete(d);
  ASSERT_EQ(sysDbInitial(), 1);
}

}  // namespace
