// The constraints of the cursor types on a candidate point, one table of
// types, parameters and points: accepted as is, moved, or refused.
#include "RkDB32.h"
#include "RkSys32/cursor.h"
#include "command_fixture.h"

namespace {

using commandtest::CommandTest;
using commandtest::kDefault;

class CursorTest : public CommandTest {
 protected:
  void SetUp() override {
    CommandTest::SetUp();
    drawing = tvsDbNewCreate();
    ASSERT_NE(drawing, 0);
    window = tvsWndCreateWindow(drawing, "d", nullptr);
    ASSERT_NE(window, nullptr);
    CommandRecord* cmd = add("Cursor", 0, 0, [](uint32_t m, WPARAM, LPARAM) { return m == 3 ? 0x180u : kDefault; });
    ASSERT_EQ(sysKrnlDispatchCommand(cmd, 3, nullptr, 0, 0), 1u);
  }
  void TearDown() override {
    tvsDbDelete(drawing);
    CommandTest::TearDown();
  }
  DrawingId drawing = 0;
  DrawWindowRecord* window = nullptr;
};

struct Params {
  int kind = 0;   // integer 0
  int mode = 0;   // integer 3
  Vector v1{0, 0}, v2{0, 0}, v5{0, 0}, v6{0, 0}, v7{0, 0}, v8{0, 0};
  double r0 = 0, r3 = 0, r4 = 0, r5 = 0;
};

void apply(const Params& p) {
  tvsCmdSetCursorIntParam(0, p.kind);
  tvsCmdSetCursorIntParam(3, p.mode);
  const std::pair<int, Vector> vectors[] = {{20001, p.v1}, {20002, p.v2}, {20005, p.v5},
                                            {20006, p.v6}, {20007, p.v7}, {20008, p.v8}};
  for (const auto& [id, v] : vectors) tvsCmdSetCursorVectParam(id, &v);
  tvsCmdSetCursorRealParam(10000, p.r0);
  tvsCmdSetCursorRealParam(10003, p.r3);
  tvsCmdSetCursorRealParam(10004, p.r4);
  tvsCmdSetCursorRealParam(10005, p.r5);
}

TEST_F(CursorTest, EachTypeMovesAcceptsOrRefusesThePoint) {
  struct Case {
    const char* why;
    uint32_t type;
    Params params;
    Vector in;
    int result;
    Vector out;
  };
  Params ray;
  ray.mode = 12;
  ray.v2 = {10, 0};
  Params line;
  line.kind = 1;
  line.v2 = {10, 0};
  Params circle;
  circle.kind = 3;
  circle.v6 = {5, 0};
  Params arc;  // the upper half, counter-clockwise from (5, 0) to (-5, 0)
  arc.kind = 4;
  arc.v6 = {5, 0};
  arc.v7 = {5, 0};
  arc.v8 = {-5, 0};
  arc.r0 = 1;
  Params minimum;
  minimum.r3 = 10;
  Params beyond;
  beyond.mode = 10;
  beyond.v2 = {10, 0};
  Params normal;
  normal.v2 = {10, 0};
  const Case cases[] = {
      {"plain types are accepted", 1, {}, {3, 4}, 1, {3, 4}},
      {"unknown types are accepted", 92, {}, {3, 4}, 1, {3, 4}},
      {"ray: the foot", 48, ray, {5, 3}, 1, {5, 0}},
      {"ray: beyond its end", 48, ray, {12, 3}, 0, {12, 3}},
      {"ray: behind its base", 48, ray, {-1, 3}, 0, {-1, 3}},
      {"line: past the end, the end", 28, line, {12, 5}, 1, {10, 0}},
      {"line: the foot", 28, line, {5, -2}, 1, {5, 0}},
      {"circle: radially onto it", 28, circle, {0, 10}, 1, {0, 5}},
      {"arc: inside its sweep", 28, arc, {0, 10}, 1, {0, 5}},
      {"arc: past its end", 28, arc, {0, -10}, 1, {-5, 0}},
      {"arc: at the centre", 28, arc, {0, 0}, 0, {0, 0}},
      {"figure kind 2 is left alone", 28, [] { Params p; p.kind = 2; return p; }(), {1, 2}, 1, {1, 2}},
      {"minimum distance: too near", 54, minimum, {5, 0}, 0, {5, 0}},
      {"minimum distance: far enough", 54, minimum, {5.1, 0}, 1, {5.1, 0}},
      {"beyond P2 away from P1", 50, beyond, {12, 4}, 1, {12, 0}},
      {"before P2", 50, beyond, {8, 4}, 0, {8, 4}},
      {"on the line away from the normal", 61, normal, {4, 3}, 1, {4, 0}},
      {"on the normal through P1", 63, normal, {0, 3}, 0, {0, 3}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    apply(c.params);
    Vector p = c.in;
    EXPECT_EQ(tvsCurCalcCursorPoint(window, c.type, &p), c.result);
    EXPECT_NEAR(p.x, c.out.x, 1e-9);
    EXPECT_NEAR(p.y, c.out.y, 1e-9);
  }
  Vector p{1, 1};
  EXPECT_EQ(tvsCurCalcCursorPoint(nullptr, 1, &p), 0);
  EXPECT_EQ(tvsCurCalcCursorPoint(window, 1, nullptr), 0);
}

TEST_F(CursorTest, AWindowProportionFollowsTheClientSize) {
  RECT client;
  GetClientRect(window->window, &client);
  ASSERT_GT(client.bottom, 0);
  const double r = static_cast<double>(client.right) / client.bottom;
  Params p;
  apply(p);
  Vector steep{1, 10};
  EXPECT_EQ(tvsCurCalcCursorPoint(window, 4, &steep), 1);
  EXPECT_NEAR(steep.x, 10 * r, 1e-9);
  Vector flat{100, 1};
  EXPECT_EQ(tvsCurCalcCursorPoint(window, 4, &flat), 1);
  EXPECT_NEAR(flat.y, 100 / r, 1e-9);
  Vector level{5, 0};
  EXPECT_EQ(tvsCurCalcCursorPoint(window, 4, &level), 0) << "no height";
}

TEST_F(CursorTest, ACommandsOwnCursorIsAskedWithMessage27) {
  std::vector<uint32_t> types;
  CommandRecord* own = add("Own", 0, 0, [&](uint32_t m, WPARAM w, LPARAM l) -> uint32_t {
    if (m == 3) return 0x180u;
    if (m == 27) {
      types.push_back(static_cast<uint32_t>(w));
      reinterpret_cast<Vector*>(l)->x = 42;
      return 1;
    }
    return kDefault;
  });
  ASSERT_EQ(sysKrnlDispatchCommand(own, 3, nullptr, 0, 0), 1u);
  Vector p{1, 1};
  EXPECT_EQ(tvsCurCalcCursorPoint(window, 16384, &p), 1);
  EXPECT_EQ(types, (std::vector<uint32_t>{16384}));
  EXPECT_EQ(p.x, 42);
}

}  // namespace
