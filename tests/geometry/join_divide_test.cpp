// Joining two figures into one and dividing a figure at a point or where
// another crosses it. Division pieces must chain end to start, cover the
// figure exactly, never run between equal points, and stay within the five
// records the caller gives room for.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "RkEnti32.h"
#include "figures.h"

namespace {

using geotest::arcFig;
using geotest::circleFig;
using geotest::dist;
using geotest::ellipseFig;
using geotest::lineFig;

using geotest::expectPoint;

// Exercises tvsFgclcJoin2Fig, tvsFgclcDivPnt and tvsFgclcDivFig with figures whose results can be
// worked out by hand. Each test builds its inputs with the geotest builders, passes its own output
// records to the kernel, and checks the return value before it trusts those records. The tables
// pin down edge cases, while the random test only asks whether the pieces make up the figure
// again. Both cutter tests rely on expectCover for that, so its idea of piece order,
// counter-clockwise whatever the stored direction, is the contract the kernel is held to.
FigRec earcFig(Vector c, double a, double b, double angle, double t0, double t1, uint8_t dir = 1) {
  return geotest::earcFig(geotest::earcOf(c, a, b, angle, t0, t1, dir));
}

// ---------------------------------------------------------------- join
TEST(Join, LinesArcsAndEllipses) {
  // Two ranges on one circle join when they overlap or touch, and become a closed figure once they
  // go all the way round. For example, the arcs 0 to 4 and 3.5 to 0.5 run on to 2 pi + 0.5 = 6.78,
  // past the full turn of 6.28, so a circle is expected rather than an arc.
  struct Case {
    std::string why;
    FigRec a, b;
    // The exact return value expected. With 0 the kind below is not compared, so those rows simply
    // carry 0 there.
    int result;
    int kind;  // of the joined figure
  } cases[] = {
      {"overlapping lines", lineFig({0, 0}, {10, 0}), lineFig({5, 0}, {15, 0}), 1, kEntLine},
      {"lines with a gap", lineFig({0, 0}, {10, 0}), lineFig({12, 0}, {20, 0}), 0, 0},
      {"parallel lines", lineFig({0, 0}, {10, 0}), lineFig({5, 1}, {15, 1}), 0, 0},
      {"touching lines", lineFig({0, 0}, {10, 0}), lineFig({10, 0}, {20, 0}), 1, kEntLine},
      {"arcs covering the full turn", arcFig({0, 0}, 2, 0, 4), arcFig({0, 0}, 2, 3.5, 0.5), 1, kEntCirc},
      {"arcs that do not overlap", arcFig({0, 0}, 2, 0, 1), arcFig({0, 0}, 2, 2, 3), 0, 0},
      {"arcs of radii 1e-11 apart", arcFig({0, 0}, 2, 0, 1), arcFig({0, 0}, 2 + 1e-11, 0.5, 2), 0, 0},
      {"overlapping arcs", arcFig({0, 0}, 2, 0, 1), arcFig({0, 0}, 2, 0.5, 2), 1, kEntArc},
      {"a circle and an arc on it", arcFig({0, 0}, 2, 0, 1), circleFig({0, 0}, 2), 1, kEntCirc},
      {"two circles", circleFig({1, 1}, 2), circleFig({1, 1}, 2), 1, kEntCirc},
      {"an ellipse turned half round", ellipseFig({0, 0}, 4, 2, 0), ellipseFig({0, 0}, 4, 2, M_PI), 1, kEntOval},
      {"radii exchanged and a quarter turn", ellipseFig({0, 0}, 4, 2, 0), ellipseFig({0, 0}, 2, 4, M_PI / 2), 0, 0},
      {"an elliptic arc on an ellipse", earcFig({0, 0}, 4, 2, 0.3, 0, 1), ellipseFig({0, 0}, 4, 2, 0.3), 1,
       kEntOval},
      {"elliptic arcs covering the ellipse", earcFig({0, 0}, 4, 2, 0.3, 0, 4), earcFig({0, 0}, 4, 2, 0.3, 3.5, 0.5),
       1, kEntOval},
      {"a line and a circle", lineFig({0, 0}, {1, 0}), circleFig({0, 0}, 2), 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    FigRec out{};
    // A marker set before the call: a refused join has to leave it in place, which a record still
    // holding zeros could not show as clearly.
    out.kind = 77;
    ASSERT_EQ(tvsFgclcJoin2Fig(&c.a, &c.b, &out), c.result);
    if (c.result) {
      EXPECT_EQ(out.kind, c.kind);
    } else {
      EXPECT_EQ(out.kind, 77) << "nothing written";
    }
  }
}

TEST(Join, TheJoinedGeometry) {
  FigRec out;
  // Line c contains a completely, so joining them must move both of a's ends and not just extend
  // one: -3 to 12 instead of 0 to 10.
  FigRec a = lineFig({0, 0}, {10, 0}), b = lineFig({5, 0}, {15, 0}), c = lineFig({-3, 0}, {12, 0});
  ASSERT_EQ(tvsFgclcJoin2Fig(&a, &b, &out), 1);
  expectPoint(out.line.start, 0, 0);
  expectPoint(out.line.end, 15, 0);
  ASSERT_EQ(tvsFgclcJoin2Fig(&a, &c, &out), 1) << "b spans a";
  expectPoint(out.line.start, -3, 0);
  expectPoint(out.line.end, 12, 0);
  // Arcs: the union of the counter-clockwise ranges, in a's direction.
  FigRec cw = arcFig({0, 0}, 2, 1, 0, 0), other = arcFig({0, 0}, 2, 0.5, 2);
  // The clockwise arc from 1 to 0 covers the counter-clockwise range 0 to 1, and the other covers
  // 0.5 to 2, so the union is 0 to 2. Written clockwise it starts at angle 2 and ends at angle 0,
  // which is the point (2, 0).
  ASSERT_EQ(tvsFgclcJoin2Fig(&cw, &other, &out), 1);
  EXPECT_EQ(out.arc.direction, 0);
  expectPoint(out.arc.start, 2 * std::cos(2.0), 2 * std::sin(2.0));
  expectPoint(out.arc.end, 2, 0);
  FigRec e1 = earcFig({0, 0}, 4, 2, 0.3, 0, 1), e2 = earcFig({0, 0}, 4, 2, 0.3, 0.5, 2);
  ASSERT_EQ(tvsFgclcJoin2Fig(&e1, &e2, &out), 1);
  ASSERT_EQ(out.kind, kEntEarc);
  // Both arcs run counter-clockwise, over the parameters 0 to 1 and 0.5 to 2, so the union takes
  // its start from e1 and its end from e2 unchanged.
  expectPoint(out.earc.start, e1.earc.start.x, e1.earc.start.y);
  expectPoint(out.earc.end, e2.earc.end.x, e2.earc.end.y);
}

// ---------------------------------------------------------------- division at a point
TEST(DivideAtAPoint, CirclesLinesAndArcs) {
  FigRec first, second;
  FigRec c = circleFig({1, 1}, 2);
  // The point need not lie on the circle, as only its direction from the centre counts. From (1,
  // 1) the point (5, 1) lies along +x, so the cuts fall at (3, 1) and, because a closed figure
  // needs two, at the opposite point (-1, 1).
  Vector p{5, 1};
  ASSERT_EQ(tvsFgclcDivPnt(&c, &p, &first, &second), 1);
  ASSERT_EQ(first.kind, kEntArc);
  expectPoint(first.arc.start, 3, 1);
  expectPoint(first.arc.end, -1, 1);
  expectPoint(second.arc.start, -1, 1);
  expectPoint(second.arc.end, 3, 1);

  FigRec l = lineFig({0, 0}, {10, 0});
  // The cut is the foot of the perpendicular, here (4, 0). A foot on an end would leave an empty
  // half, and one outside the segment has nothing to cut, so both of those are refused below.
  Vector q{4, 2};
  ASSERT_EQ(tvsFgclcDivPnt(&l, &q, &first, &second), 1);
  expectPoint(first.line.end, 4, 0);
  expectPoint(second.line.start, 4, 0);
  Vector atEnd{10, 0}, beyond{12, 1};
  EXPECT_EQ(tvsFgclcDivPnt(&l, &atEnd, &first, &second), 0);
  EXPECT_EQ(tvsFgclcDivPnt(&l, &beyond, &first, &second), 0);

  FigRec arc = arcFig({0, 0}, 2, 0, kRkHalfPi);
  // The arc covers 0 to 90 degrees. The direction of (-3, -3) is 225 degrees, which misses it, but
  // the opposite direction, 45 degrees, hits it at (sqrt 2, sqrt 2). The centre has no direction
  // at all and is refused.
  Vector behind{-3, -3}, arcEnd = arc.arc.end, centre{0, 0};
  ASSERT_EQ(tvsFgclcDivPnt(&arc, &behind, &first, &second), 1) << "the point opposite lies on the arc";
  expectPoint(first.arc.end, std::sqrt(2.0), std::sqrt(2.0));
  EXPECT_EQ(tvsFgclcDivPnt(&arc, &arcEnd, &first, &second), 0);
  EXPECT_EQ(tvsFgclcDivPnt(&arc, &centre, &first, &second), 0);
  // This direction is 135 degrees and its opposite is 315, both outside 0 to 90.
  Vector off{-3, 3};
  EXPECT_EQ(tvsFgclcDivPnt(&arc, &off, &first, &second), 0) << "neither the point nor its opposite on the arc";

  // A clockwise elliptic arc keeps its direction in both halves.
  FigRec e = earcFig({0, 0}, 4, 2, 0, 2, 0.5, 0);
  Vector mid = geotest::onEllipse({0, 0}, 4, 2, 0, 1.2);
  ASSERT_EQ(tvsFgclcDivPnt(&e, &mid, &first, &second), 1);
  EXPECT_EQ(first.earc.direction, 0);
  EXPECT_EQ(second.earc.direction, 0);
  // The halves are ordered by the counter-clockwise run even when the arc is stored clockwise. The
  // run goes from parameter 0.5 to 2, so the first half covers 0.5 to 1.2, and stored clockwise it
  // starts at mid and ends at the arc's own end.
  expectPoint(first.earc.start, mid.x, mid.y, 1e-6);
  expectPoint(first.earc.end, e.earc.end.x, e.earc.end.y);
  expectPoint(second.earc.start, e.earc.start.x, e.earc.start.y);
}

// ---------------------------------------------------------------- division by a cutter
// Pieces chain end to start over the figure's counter-clockwise run (a
// closed figure back to its first point), none between equal points, and
// their sweeps (lengths for lines) add up to the whole.
void expectCover(const FigRec& fig, const FigRec* pieces, int n) {
  // These bounds come first because the code below indexes pieces up to n - 1. A failed ASSERT
  // leaves only this helper, and the calling test carries on.
  ASSERT_GE(n, 2);
  ASSERT_LE(n, kRkDivFigMaxPieces);
  // Gives the ends in counter-clockwise order, swapping them for a clockwise record, so that the
  // chaining checks need not care about direction.
  auto ends = [](const FigRec& f, Vector* s, Vector* e) {
    if (f.kind == kEntLine) {
      *s = f.line.start, *e = f.line.end;
    } else if (f.kind == kEntArc) {
      *s = f.arc.direction == 1 ? f.arc.start : f.arc.end;
      *e = f.arc.direction == 1 ? f.arc.end : f.arc.start;
    } else {
      *s = f.earc.direction == 1 ? f.earc.start : f.earc.end;
      *e = f.earc.direction == 1 ? f.earc.end : f.earc.start;
    }
  };
  // Anything that is not an arc is read as an elliptic arc, so lines, circles and full ellipses
  // must not be passed here or to sweep.
  auto centre = [](const FigRec& f) { return f.kind == kEntArc ? f.arc.centre : f.earc.centre; };
  auto sweep = [&](const FigRec& f) {
    Vector s, e, c = centre(f);
    ends(f, &s, &e);
    // The difference of two atan2 values can be as low as -2 pi, so 4 pi is added to keep fmod's
    // argument positive. From 3 to -3 radians: -6 + 12.566 = 6.566, which leaves 0.283. Coinciding
    // directions count as a full turn, not as nothing.
    double a = std::fmod(std::atan2(e.y - c.y, e.x - c.x) - std::atan2(s.y - c.y, s.x - c.x) + 4 * M_PI, 2 * M_PI);
    return a < 1e-9 ? 2 * M_PI : a;
  };
  double total = 0;
  for (int i = 0; i < n; ++i) {
    Vector s, e, ns, ne;
    ends(pieces[i], &s, &e);
    EXPECT_GT(dist(s, e), 1e-5) << "piece " << i << " has length";
    if (i + 1 < n) {
      ends(pieces[i + 1], &ns, &ne);
      EXPECT_LT(dist(e, ns), 1e-9) << "piece " << i << " ends where the next starts";
    }
    // For elliptic arcs this is the angle seen from the centre, not the ellipse parameter. It
    // still adds up exactly along a chain of pieces, so the total can be compared with the whole.
    total += pieces[i].kind == kEntLine ? dist(s, e) : sweep(pieces[i]);
  }
  Vector fs, fe, ps, pe, ls, le;
  ends(pieces[0], &ps, &pe);
  ends(pieces[n - 1], &ls, &le);
  if (fig.kind == kEntLine) {
    expectPoint(ps, fig.line.start.x, fig.line.start.y);
    expectPoint(le, fig.line.end.x, fig.line.end.y);
    EXPECT_NEAR(total, dist(fig.line.start, fig.line.end), 1e-9);
  } else if (fig.kind == kEntCirc || fig.kind == kEntOval) {
    // A closed figure has no start of its own, so the first cut may fall anywhere; only the return
    // to that point and the full turn are checked.
    EXPECT_LT(dist(le, ps), 1e-9) << "closed: back to the first point";
    EXPECT_NEAR(total, 2 * M_PI, 1e-9);
  } else {
    ends(fig, &fs, &fe);
    expectPoint(ps, fs.x, fs.y);
    expectPoint(le, fe.x, fe.y);
    EXPECT_NEAR(total, sweep(fig), 1e-9);
  }
}

// One division and the number of pieces it must give. An open figure with n inner cuts yields n +
// 1 pieces, a closed one yields n, which is why the same four crossings give four pieces of an
// ellipse but five of an elliptic arc.
struct DivCase {
  std::string why;
  FigRec fig, cutter;
  int pieces;  // 0: refused
};

TEST(DivideByACutter, EdgeCases) {
  DivCase cases[] = {
      {"a line crossing a line", lineFig({0, 0}, {10, 0}), lineFig({4, -2}, {4, 2}), 2},
      {"a line cut at its start: no empty first piece", lineFig({0, 0}, {10, 0}), lineFig({0, -2}, {0, 2}), 0},
      {"a line through a circle", lineFig({-10, 0}, {10, 0}), circleFig({0, 0}, 3), 3},
      {"a circle by a segment ending inside it", circleFig({0, 0}, 3), lineFig({-5, 0}, {0, 0}), 2},
      {"a circle by a segment staying outside", circleFig({0, 0}, 3), lineFig({-8, 0}, {-5, 0}), 0},
      {"a circle by an arc whose range stays away", circleFig({0, 0}, 3), arcFig({4, 0}, 2, -0.5, 0.5), 2},
      {"a circle by an elliptic arc whose range stays away", circleFig({0, 0}, 3),
       earcFig({5, 0}, 4, 1.5, 0, -0.3, 0.3), 0},
      {"a circle touched once by an elliptic arc: the opposite point completes it", circleFig({0, 0}, 3),
       earcFig({6, 0}, 3, 1, 0, 2.0, 4.0), 2},
      {"an ellipse crossed four times by an ellipse", ellipseFig({0, 0}, 5, 2, 0), ellipseFig({0, 0}, 2, 5, 0), 4},
      {"an elliptic arc crossed four times: five pieces", earcFig({0, 0}, 5, 2, 0, 0.3, 0.1),
       ellipseFig({0, 0}, 2, 5, 0), 5},
      {"an arc cut twice", arcFig({0, 0}, 3, 0, 3), lineFig({-5, 1}, {5, 1}), 3},
      {"a point is no cutter", lineFig({0, 0}, {10, 0}), FigRec{kEntPont, {}}, 0},
  };
  for (const DivCase& c : cases) {
    SCOPED_TRACE(c.why);
    // One record more than the kernel may use. Filled with 0xAB like the canary, it reveals a
    // write past the last permitted piece.
    FigRec pieces[kRkDivFigMaxPieces + 1];
    std::memset(pieces, 0xAB, sizeof pieces);
    uint16_t n = 0;
    int r = tvsFgclcDivFig(&c.fig, &c.cutter, &n, pieces);
    unsigned char canary[sizeof(FigRec)];
    std::memset(canary, 0xAB, sizeof canary);
    EXPECT_EQ(std::memcmp(&pieces[kRkDivFigMaxPieces], canary, sizeof canary), 0) << "room for five only";
    if (c.pieces == 0) {
      // Two outcomes count as undivided: a return of 0, or a single piece that is the figure
      // itself.
      EXPECT_TRUE(r == 0 || n == 1) << "refused or a single piece";
      // The row is recognised by its description, so the word "start" in that text is part of the
      // test and rewording it would drop the checks below.
      if (c.why.find("start") != std::string::npos) {
        EXPECT_EQ(n, 1);
        EXPECT_GT(dist(pieces[0].line.start, pieces[0].line.end), 1) << "the piece is the whole line";
      }
      continue;
    }
    ASSERT_EQ(r, 1);
    EXPECT_EQ(n, c.pieces);
    expectCover(c.fig, pieces, n);
  }
}

TEST(DivideByACutter, RandomPairsCoverTheFigure) {
  geotest::Random rnd;
  int divided = 0;
  for (int i = 0; i < 400; ++i) {
    // Every draw advances the shared generator, including the centre drawn for a line that does
    // not use it. Adding, removing or moving a draw therefore changes the figures that follow.
    auto figure = [&](int kind) {
      Vector c = rnd.point(4);
      switch (kind) {
        case 0: return lineFig(rnd.point(8), rnd.point(8));
        case 1: return circleFig(c, rnd.uniform(1, 5));
        case 2: return arcFig(c, rnd.uniform(1, 5), rnd.uniform(0, 6), rnd.uniform(0, 6), rnd.uniform(0, 1) < 0.5);
        case 3: return ellipseFig(c, rnd.uniform(2, 6), rnd.uniform(0.5, 2), rnd.uniform(0, 3));
        default:
          return earcFig(c, rnd.uniform(2, 6), rnd.uniform(0.5, 2), rnd.uniform(0, 3), rnd.uniform(0, 6),
                         rnd.uniform(0, 6), rnd.uniform(0, 1) < 0.5);
      }
    };
    FigRec fig = figure(static_cast<int>(rnd.uniform(0, 5))), cutter = figure(static_cast<int>(rnd.uniform(0, 5)));
    FigRec pieces[kRkDivFigMaxPieces];
    uint16_t n = 0;
    if (!tvsFgclcDivFig(&fig, &cutter, &n, pieces)) {
      // n was set to 0 before the call, so a refusal may leave it alone or report one undivided
      // piece, but not several.
      EXPECT_LE(n, 1);
      continue;
    }
    ++divided;
    SCOPED_TRACE(i);
    expectCover(fig, pieces, n);
  }
  // Without this the loop would also pass if every pair were refused.
  EXPECT_GT(divided, 100);
}

TEST(DivideByACutter, BadNumbersAreRefused) {
  // A centre that is not a number and a radius of zero; the first is tried both as cutter and as
  // figure.
  FigRec l = lineFig({0, 0}, {10, 0}), bad = circleFig({NAN, 0}, 3), zero = circleFig({0, 0}, 0);
  FigRec pieces[kRkDivFigMaxPieces];
  uint16_t n = 0;
  EXPECT_EQ(tvsFgclcDivFig(&l, &bad, &n, pieces), 0);
  EXPECT_EQ(tvsFgclcDivFig(&bad, &l, &n, pieces), 0);
  EXPECT_EQ(tvsFgclcDivFig(&zero, &l, &n, pieces), 0);
  Vector p{1, 1};
  FigRec a, b;
  EXPECT_EQ(tvsFgclcDivPnt(&bad, &p, &a, &b), 0);
  EXPECT_EQ(tvsFgclcJoin2Fig(&bad, &bad, &a), 0);
}

}  // namespace
