// The extent box of dimensions and leaders against what their drawers
// emit: for the cases of every dimension kind (standards, mark
// orientations, leader modes, value kinds, sloped lines), every stroke
// lies inside the entity's box, and the box of a dimension's flat form is
// the box of the stored entity.
#include <functional>
#include <string>

#include "annotation_fixture.h"

namespace {

using namespace annottest;

// Gathers cases as recipes and runs them one at a time through expectHolds, which sets the
// recipe's dimension mode, has the entity made, records its strokes and holds each of their points
// against the computed box. Making is put off until then, so each entity is built and drawn under
// its own mode. The builders linear, oneSided, angular and radial fill in points, lengths and flag
// bytes for the larger families, while rarer kinds are built in place. The recipes capture loop
// variables by copy, since the loops have ended by the time they run.
struct BoxCase {
  std::string why;
  std::function<EntRecord*()> make;
  EnvDimensionMode mode;
};

class DimensionBox : public AnnotationTest {
 protected:
  // The flat form is compared only when flatToo is set, which the leader cases leave off.
  void expectHolds(const BoxCase& c, bool flatToo) {
    SCOPED_TRACE(c.why);
    db->environment.dimensionMode = c.mode;
    EntRecord* e = c.make();
    ASSERT_NE(e, nullptr);
    std::vector<Stroke> strokes = draw(e);
    // Without strokes the loops below would check nothing and the case would pass empty.
    ASSERT_FALSE(strokes.empty());
    // Marks any box kept so far as out of date, so the one compared is worked out from the values
    // the builder wrote.
    e->boxValid = 0;
    ExtBox box;
    ASSERT_EQ(sysDbGetEntExtBox(db, &box, e), 1);
    for (const Stroke& s : strokes) {
      for (const Vector& p : s.points) {
        // The recorded strokes get the fixture's tolerance, while the two computed boxes further
        // down must agree to 1e-9.
        EXPECT_TRUE(p.x >= box.minX - kNear && p.x <= box.maxX + kNear && p.y >= box.minY - kNear &&
                    p.y <= box.maxY + kNear)
            << (s.text ? "text " : "line ") << p.x << ", " << p.y << " outside " << box.minX << ", " << box.minY
            << " - " << box.maxX << ", " << box.maxY;
      }
    }
    if (!flatToo) return;
    EntParam param{};
    ASSERT_EQ(sysDbGetEntParam(e, &param), 1);
    ExtBox flat;
    EXPECT_EQ(sysDbGetStructExtBox(db, &flat, &param), 1);
    // The flat form is released before the comparisons, which need only the numbers already in
    // flat.
    sysDbFreeEntParam(&param);
    EXPECT_NEAR(flat.minX, box.minX, 1e-9);
    EXPECT_NEAR(flat.minY, box.minY, 1e-9);
    EXPECT_NEAR(flat.maxX, box.maxX, 1e-9);
    EXPECT_NEAR(flat.maxY, box.maxY, 1e-9);
  }

  // Gives the same length of 3 to consecutive reals: from 10 with a count of 3 it fills 10, 11 and
  // 12.
  void marks(EntRecord* e, int firstLengthReal, int count) {
    for (int k = 0; k < count; ++k) real(e, firstLengthReal + k, 3);
  }

  // The dimension line runs from (20, 50) to (120, 50). The last point is the leader's bend, or
  // for modes 4 and 5 a place on the line's own direction, 5 beyond end 2 or end 1.
  EntRecord* linear(uint8_t vk, bool inside, uint8_t leader, bool sloped) {
    EntRecord* e = make(kEntDiml);
    std::vector<Vector> p = {{20, 80}, {120, 80}, {20, 60}, {120, 60}, {20, 50},  {120, 50}, {20, 78},
                             {120, 78}, {20, 48}, {120, 48}, {70, 50}, {120, 50}, leader >= 4 ? Vector{125, 50}
                                                                                           : Vector{80, 65}};
    if (leader == 5) p[12] = {15, 50};
    // Value kinds 3 and 4 get this point on end 2, at (120, 50), instead of the middle of the
    // line.
    if (vk == 3 || vk == 4) p[10] = p[5];
    // Turns by 0.5 radians about the middle of the line, after the changes above so that they turn
    // with the rest. End 2 moves from (120, 50) to about (113.9, 74.0).
    if (sloped) {
      for (Vector& v : p) {
        double dx = v.x - 70, dy = v.y - 50;
        v = {70 + dx * std::cos(0.5) - dy * std::sin(0.5), 50 + dx * std::sin(0.5) + dy * std::cos(0.5)};
      }
    }
    points(e, p);
    marks(e, 10, 3);
    real(e, 15, 5);
    real(e, 16, 5);
    // 0x06 turns on both extension lines and 0x08 puts the marks inside, so the byte is 0x0E or
    // 0x06.
    byte(e, 0, 3, static_cast<uint8_t>(0x06 | (inside ? 0x08 : 0)));
    byte(e, 1, 0, vk);
    byte(e, 1, 3, leader);
    byte(e, 2, 0, kRkMarkArrow);
    byte(e, 2, 1, kRkMarkSlash);
    byte(e, 2, 2, kRkMarkArrow);
    return e;
  }
  // Has a single extension line, hence 0x02 alone. Real 12 is the shaft here, where linear uses it
  // for a third mark length.
  EntRecord* oneSided(bool inside) {
    EntRecord* e = make(kEntDims);
    points(e, {{20, 80}, {70, 80}, {20, 60}, {70, 60}, {70, 50}, {70, 78}, {70, 48}, {20, 50}, {20, 50}});
    real(e, 10, 3);
    real(e, 12, 5);
    byte(e, 0, 3, static_cast<uint8_t>(0x02 | (inside ? 0x08 : 0)));
    byte(e, 2, 0, kRkMarkArrow);
    return e;
  }
  // The arc has radius 30 about (50, 50), from (80, 50) to (50, 80), with the text on it at 45
  // degrees. When coincident, both ends are (80, 50), which makes a full circle, and the text goes
  // to the opposite side at (20, 50).
  EntRecord* angular(uint8_t kind, bool inside, uint8_t leader, bool coincident) {
    EntRecord* e = make(kind);
    Vector end2 = coincident ? Vector{80, 50} : Vector{50, 80};
    Vector text = coincident ? Vector{20, 50} : Vector{71.2, 71.2};
    points(e, {{50, 50}, {100, 50}, {50, 100}, {80, 50}, end2, {98, 50}, {50, 98}, {82, 50}, {50, 82}, text,
               {95, 95}});
    marks(e, 10, 3);
    real(e, 13, 5);
    real(e, 14, 5);
    byte(e, 0, 3, static_cast<uint8_t>(0x06 | (inside ? 0x08 : 0)));
    byte(e, 1, 0, kind == kEntDimk ? 15 : 8);
    byte(e, 1, 3, leader);
    byte(e, 2, 0, kRkMarkArrow);
    byte(e, 2, 1, kRkMarkDisc);
    byte(e, 2, 2, kRkMarkArrow);
    return e;
  }
  // The first two points are 10 apart. The text is about 4.5 from the first of them, or about 26
  // when it is to stand outside.
  EntRecord* radial(uint8_t kind, uint8_t vk, bool inside, uint8_t leader, bool textOutside) {
    EntRecord* e = make(kind);
    points(e, {{50, 50}, {60, 50}, textOutside ? Vector{75, 58} : Vector{54, 52}, {80, 62}});
    real(e, 7, 3);
    real(e, 8, 5);
    byte(e, 0, 3, inside ? 0x08 : 0);
    byte(e, 1, 0, vk);
    byte(e, 1, 3, leader);
    byte(e, 2, 0, kRkMarkArrow);
    return e;
  }
};

TEST_F(DimensionBox, TheBoxOfEveryDimensionHoldsWhatItDraws) {
  std::vector<BoxCase> cases;
  // 7 stands for the standards above 3, which are drawn as 0.
  for (uint8_t standard : {0, 1, 2, 3, 7}) {
    for (bool inside : {true, false}) {
      for (uint8_t leader = 0; leader <= 5; ++leader) {
        cases.push_back({"linear, standard " + std::to_string(standard) + (inside ? " inside" : " outside") +
                             ", leader " + std::to_string(leader),
                         [=, this] { return linear(0, inside, leader, false); }, {standard, 0, 0, 0}});
      }
      cases.push_back({"one-sided, standard " + std::to_string(standard) + (inside ? " inside" : " outside"),
                       [=, this] { return oneSided(inside); }, {standard, 0, 0, 0}});
    }
  }
  // Standard 3 leaves a horizontal line whole but interrupts a sloped one as standard 2 does, so
  // both are tried on the slope. The marks stay outside, which adds the shafts to the extent.
  for (uint8_t standard : {2, 3}) {
    for (uint8_t leader : {0, 2, 4}) {
      cases.push_back({"linear, sloped, standard " + std::to_string(standard) + ", leader " + std::to_string(leader),
                       [=, this] { return linear(0, false, leader, true); }, {standard, 0, 0, 0}});
    }
  }
  for (uint8_t vk : {3, 4}) {
    // The run mode decides how much of the dimension line these value kinds draw, so it is crossed
    // with both mark settings, giving eight cases under standard 1.
    for (uint8_t run : {0, 1}) {
      for (bool inside : {true, false}) {
        cases.push_back({"value kind " + std::to_string(vk) + ", run " + std::to_string(run),
                         [=, this] { return linear(vk, inside, 0, false); }, {1, run, 0, 0}});
      }
    }
  }
  for (uint8_t kind : {uint8_t(kEntDima), uint8_t(kEntDimk)}) {
    for (uint8_t standard : {0, 1, 2, 3}) {
      for (bool inside : {true, false}) {
        for (uint8_t leader : {0, 2}) {
          // The full circle reaches 30 to every side of the centre, where the quarter arc stays in
          // one quadrant.
          for (bool coincident : {false, true}) {
            cases.push_back({"angular " + std::to_string(kind) + ", standard " + std::to_string(standard) +
                                 (inside ? " inside" : " outside") + ", leader " + std::to_string(leader) +
                                 (coincident ? ", full circle" : ""),
                             [=, this] { return angular(kind, inside, leader, coincident); }, {standard, 0, 0, 0}});
          }
        }
      }
    }
  }
  // Kinds and value kinds are paired by hand, because each kind is tried only with its own two
  // values.
  const std::pair<uint8_t, uint8_t> radii[] = {{kEntDimr, 10}, {kEntDimr, 11}, {kEntDimd, 13}, {kEntDimd, 16}};
  for (auto [kind, vk] : radii) {
    for (bool inside : {true, false}) {
      for (uint8_t leader : {0, 2}) {
        for (bool outside : {false, true}) {
          cases.push_back({"radius " + std::to_string(kind) + " of value kind " + std::to_string(vk) +
                               (inside ? " inside" : " outside") + ", leader " + std::to_string(leader) +
                               (outside ? ", text outside" : ""),
                           [=, this] { return radial(kind, vk, inside, leader, outside); }, {0, 0, 0, 0}});
        }
      }
    }
  }
  for (uint8_t leader = 0; leader <= 5; ++leader) {
    cases.push_back({"jogged radius, leader " + std::to_string(leader),
                     [=, this] {
                       EntRecord* e = make(kEntDimb);
                       points(e, {{40, 40}, {50, 50}, {60, 50}, {65, 55}, {75, 55}});
                       real(e, 7, 3);
                       byte(e, 1, 3, leader);
                       byte(e, 2, 0, kRkMarkCircle);
                       return e;
                     },
                     {0, 0, 0, 0}});
  }
  for (uint8_t leader : {0, 2}) {
    cases.push_back({"chamfer, leader " + std::to_string(leader),
                     [=, this] {
                       EntRecord* e = make(kEntDimc);
                       points(e, {{0, 0}, {10, 10}, {50, 50}, {60, 50}, {70, 60}});
                       real(e, 7, 3);
                       byte(e, 1, 3, leader);
                       byte(e, 2, 0, kRkMarkSlash);
                       return e;
                     },
                     {0, 0, 0, 0}});
  }
  // The alignment is part of the environment's mode and not of the entity, so both cases build the
  // same points and differ only in how they are drawn.
  for (uint8_t alignment : {0, 1}) {
    cases.push_back({"mould, alignment " + std::to_string(alignment),
                     [=, this] {
                       EntRecord* e = make(kEntDimo);
                       points(e, {{30, 60}, {0, 0}, {0, 0}, {30, 0}, {30, 58}, {30, 20}, {40, 30}, {30, 10}, {50, 30}});
                       return e;
                     },
                     {0, 0, alignment, 0}});
  }
  // Only here are the entities made, one for each recipe.
  for (const BoxCase& c : cases) expectHolds(c, true);
}

TEST_F(DimensionBox, TheBoxOfEveryLeaderHoldsWhatItDraws) {
  std::vector<BoxCase> cases;
  cases.push_back({"leader line", [this] {
                     EntRecord* e = make(kEntLlin);
                     real(e, 0, 3);
                     byte(e, 0, 2, kRkMarkArrow);
                     return e;
                   },
                   {}});
  // The shelf as the database places it: as long as the first line.
  for (const char* text : {"A", "A\x1c" "nBB\x1c" "nC", "\x1c" "nB"}) {
    // The pointer may be kept for later, since it refers to a string literal. In the second text
    // the line BB is longer than the first line, and in the third the first line is empty, so the
    // text reaches past the shelf.
    cases.push_back({std::string("leader text ") + text, [=, this] {
                       EntRecord* e = make(kEntLtex, text);
                       points(e, {{10, 10}, {30, 40}, {30, 40}});
                       real(e, 7, 3);
                       byte(e, 0, 1, 1);
                       byte(e, 1, 0, kRkMarkArrow);
                       // Comes last because the shelf is placed from the points and text already
                       // set.
                       sysDbSetLtexRefPoint(id, e);
                       return e;
                     },
                     {}});
  }
  // The first tip is 5 from the centre, within the balloon, and the second is about 45 away, well
  // outside it.
  for (Vector tip : {Vector{55, 50}, Vector{90, 70}}) {
    cases.push_back({"balloon", [=, this] {
                       EntRecord* e = make(kEntBaln);
                       points(e, {tip, {50, 50}});
                       real(e, 7, 20);
                       real(e, 8, 3);
                       byte(e, 1, 0, kRkMarkArrow);
                       return e;
                     },
                     {}});
  }
  cases.push_back({"marker", [this] {
                     EntRecord* e = make(kEntMakr);
                     point(e, 1, {50, 50});
                     real(e, 7, 20);
                     return e;
                   },
                   {}});
  for (const BoxCase& c : cases) expectHolds(c, false);
}

}  // namespace
