// The marks of effect points in a view: a search that records an item
// shows a mark at its point, one that removes it erases the mark again, and
// the searches among parametric dimensions leave no marks behind.
#include "../RkDB32/db_test_util.h"
#include "../RkDB32/render/render_fixture.h"
#include "RkEnti32/param.h"

namespace {

using namespace rendertest;

class ParamMarks : public RenderTest {
 protected:
  void SetUp() override {
    RenderTest::SetUp();
    w = drawingWindow(64, 48, &id);
    dc = GetDC(sysWndConvTvsToWin(w));
    ASSERT_NE(dc, nullptr);
    double v[4];
    ASSERT_EQ(tvsWndGetViewLogSize(w, &v[0], &v[1], &v[2], &v[3]), 1);
    // All positions in the test derive from the view's own centre and width, so they hold whatever
    // scale the window opens with.
    centre = {(v[0] + v[2]) / 2, (v[1] + v[3]) / 2};
    size = std::fabs(v[2] - v[0]);
  }
  void TearDown() override {
    // The device context is released while its window still exists, before the base fixture is
    // torn down. It is null if SetUp stopped early.
    if (dc) ReleaseDC(sysWndConvTvsToWin(w), dc);
    RenderTest::TearDown();
  }
  template <class Param, class Put>
  EntRecord* put(Put f, const Param& p) {
    DbCtrl* out = nullptr;
    EntRecord* e = nullptr;
    Attr a = dbtest::plainAttr();
    // Any result but 1 becomes null, which the test checks once for both entities.
    return f(id, &p, &a, &out, &e) == 1 ? e : nullptr;
  }
  std::vector<std::string> shown() { return dcPicture(dc, 64, 48); }

  DrawWindowRecord* w = nullptr;
  DrawingId id = 0;
  HDC dc = nullptr;
  Vector centre{};
  double size = 0;
};

TEST_F(ParamMarks, ARecordedItemIsMarkedAndARemovedOneErased) {
  // A length parameter far off the view, a point in its middle.
  ParamlParam q{};
  // The parameter lies ten to eleven view widths to the right, so nothing it draws gets into the
  // compared pictures.
  q.points[0] = {centre.x + 10 * size, centre.y};
  q.points[1] = {centre.x + 10 * size, centre.y + 1};
  q.points[2] = {centre.x + 11 * size, centre.y + 1};
  q.points[3] = {centre.x + 10 * size, centre.y};
  q.points[4] = {centre.x + 11 * size, centre.y};
  q.points[5] = {centre.x + 11 * size, centre.y + 1};
  q.key = 1;
  q.text = uprightText("1");
  EntRecord* p = put(sysDbPutParaml, q);
  PontParam pt{centre, 1};
  EntRecord* e = put(sysDbPutPont, pt);
  ASSERT_TRUE(p && e);
  EntityHndl hp = dbtest::handleOf(id, p), he = dbtest::handleOf(id, e);
  // The area is a closed square reaching an eighth of the view width to each side of the point,
  // which leaves the point well inside it.
  double d = size / 8;
  std::vector<Vector> area = {{centre.x - d, centre.y - d}, {centre.x + d, centre.y - d}, {centre.x + d, centre.y + d},
                              {centre.x - d, centre.y + d}, {centre.x - d, centre.y - d}};
  // Taken after both entities are put, so the point's own drawing is already in it and a later
  // difference can come only from the mark.
  std::vector<std::string> before = shown();
  ASSERT_EQ(sysParamAreaSearch(&he, &hp, area.data(), 5, 1, 0), 1);
  ASSERT_EQ(e->paramDistCount, 1u);
  std::vector<std::string> marked = shown();
  EXPECT_NE(marked, before) << "the recorded point is marked";
  // The same area in mode 0 finds the recorded item again and takes it off the entity.
  ASSERT_EQ(sysParamAreaSearch(&he, &hp, area.data(), 5, 0, 0), 1);
  EXPECT_EQ(e->paramDistCount, 0u);
  EXPECT_EQ(shown(), before) << "the removed item's mark is erased";

  // This square starts two steps from the centre and so misses the point. The search still returns
  // 1: finding nothing is not a failure, and only the item count tells.
  std::vector<Vector> elsewhere = {{centre.x + 2 * d, centre.y + 2 * d}, {centre.x + 3 * d, centre.y + 2 * d},
                                   {centre.x + 3 * d, centre.y + 3 * d}, {centre.x + 2 * d, centre.y + 3 * d},
                                   {centre.x + 2 * d, centre.y + 2 * d}};
  ASSERT_EQ(sysParamAreaSearch(&he, &hp, elsewhere.data(), 5, 1, 0), 1);
  EXPECT_EQ(e->paramDistCount, 0u);
  EXPECT_EQ(shown(), before) << "nothing recorded, nothing marked";

  // Recording the item again must give the very same picture as the first time, so the erasing in
  // between left nothing over.
  ASSERT_EQ(sysParamAreaSearch(&he, &hp, area.data(), 5, 1, 0), 1);
  EXPECT_EQ(shown(), marked);
  // From here the mark and the item part ways: the picture returns to the unmarked state while the
  // entity keeps its item, so a missing mark does not mean a missing item.
  ASSERT_EQ(sysParamAreaSearchParamEnt(&hp), 1);
  EXPECT_EQ(e->paramDistCount, 1u) << "the item stays";
  EXPECT_EQ(shown(), before) << "the searches among parametric dimensions erase its marks";
}

}  // namespace
