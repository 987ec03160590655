// The find iteration's filters over one drawing: attributes with zero
// fields as "any", properties, real or virtual, kinds and kind groups,
// erased entities, point, include and cross regions with the exceptions of
// arcs, fills and leader texts, and symbol names.
#include <string>

#include "find_fixture.h"

namespace {

using namespace findtest;

// Checks which entities a find walk hands out under each sort of filter. The tests store a few
// entities, run a first-call function through FindTest's walk and compare the record pointers in
// storage order. The symbol test drives its own first and next calls instead, because those also
// report a position. Some tests write kind, groupSet or box straight into a stored record, to
// reach states the creators do not give.
class FindWalk : public FindTest {};

PropDataRec prop(const char* name, const char* value) {
  PropDataRec p{};
  // p starts zeroed and the last byte is never written, so name and value stay terminated even
  // when the source is cut.
  std::strncpy(p.name, name, sizeof p.name - 1);
  std::strncpy(p.value, value, sizeof p.value - 1);
  return p;
}

TEST_F(FindWalk, WholeDrawingWalkVisitsLiveEntitiesInListOrder) {
  EntRecord* a = line(id, {0, 0}, {1, 0});
  EntRecord* b = circle(id, {5, 5}, 1);
  EntRecord* gone = line(id, {2, 0}, {3, 0});
  EntRecord* c = line(id, {4, 0}, {5, 0});
  // Erasing does not free the record: the ordinary walks pass over it, while the deleted-only walk
  // below still returns this same pointer.
  sysDbDeleteEnt(db, gone);
  auto all = walk([&](FindHndl* f, EntityHndl* h) { return tvsFindEntFirst(f, h, id, nullptr, 0); });
  EXPECT_EQ(all, (std::vector<EntRecord*>{a, b, c}));
  Attr zero{};
  auto zeroAttr = walk([&](FindHndl* f, EntityHndl* h) { return tvsFindEntFirst(f, h, id, &zero, 0); });
  EXPECT_EQ(zeroAttr, all) << "a zero Attr with no properties accepts every entity";
  auto erased = walk([&](FindHndl* f, EntityHndl* h) {
    // The final 1 asks for erased entities. The area holds all four entities, so it is not the
    // region that keeps a, b and c out.
    return tvsFindEntAreaMixFirst(f, h, id, nullptr, 0, {-100, -100}, {100, 100}, nullptr, 0, 0, 1);
  });
  EXPECT_EQ(erased, std::vector<EntRecord*>{gone}) << "deleted-only walks find erased entities and none other";
  FindHndl f{};
  EntityHndl h{};
  EXPECT_EQ(tvsFindEntFirst(&f, &h, 99, nullptr, 0), 0) << "no such drawing";
}

TEST_F(FindWalk, AttributeFieldsAndProperties) {
  EntRecord* red = line(id, {0, 0}, {1, 0}, attr(1, 5));
  EntRecord* blue = line(id, {0, 1}, {1, 1}, attr(2, 5));
  EntRecord* virt = line(id, {0, 2}, {1, 2}, attr(2, 6, 2));
  // attr leaves groupSet at zero, so the sets are written into the records. 0x0005 and 0x0002
  // share no bit, and the filter 0x0004 meets only the first.
  red->groupSet = 0x0005;
  blue->groupSet = 0x0002;
  PropDataRec props[2] = {prop("MAT", "STEEL"), prop("NO", "7")};
  Attr withProps = attr(1, 5);
  withProps.propCount = 2;
  withProps.props = props;
  EntRecord* tagged = line(id, {0, 3}, {1, 3}, withProps);
  ASSERT_TRUE(red && blue && virt && tagged);

  // The Attr copies in the case table hold only pointers to these arrays, so both must outlive the
  // loop over the cases.
  PropDataRec twice[2] = {prop("MAT", "STEEL"), prop("MAT", "STEEL")};
  PropDataRec wrongValue[1] = {prop("MAT", "IRON")};
  struct Case {
    const char* why;
    Attr a;
    std::vector<EntRecord*> want;
  };
  // Starts from an all-zero Attr, which filters nothing, and sets just the fields under test, so
  // each row checks one rule.
  auto only = [](auto set) {
    Attr a{};
    set(a);
    return a;
  };
  const Case cases[] = {
      {"colour 1", only([](Attr& a) { a.color1 = 2; }), {blue, virt}},
      {"layer", only([](Attr& a) { a.layer = 5; }), {red, blue, tagged}},
      {"group sets share a bit", only([](Attr& a) { a.groupSet = 0x0004; }), {red}},
      {"real only", only([](Attr& a) { a.realVirtual = 1; }), {red, blue, tagged}},
      {"virtual only", only([](Attr& a) { a.realVirtual = 2; }), {virt}},
      {"virtual-line colour is not compared", only([](Attr& a) { a.virtualColor = 99; }), {red, blue, virt, tagged}},
      {"a property listed twice needs it once", only([&](Attr& a) {
         a.propCount = 2;
         a.props = twice;
       }),
       {tagged}},
      {"a property value must match", only([&](Attr& a) {
         a.propCount = 1;
         a.props = wrongValue;
       }),
       {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    EXPECT_EQ(walk([&](FindHndl* f, EntityHndl* h) { return tvsFindEntFirst(f, h, id, &c.a, 0); }), c.want);
  }
}

TEST_F(FindWalk, KindGroups) {
  EntRecord* l = line(id, {0, 0}, {1, 0});
  EntRecord* c = circle(id, {5, 5}, 1);
  EntRecord* a = arc(id, {0, 0}, {1, 0}, {0, 1}, 1);
  EntRecord* o = oval(id, {9, 9}, 2, 1);
  EntRecord* p44 = line(id, {0, 5}, {1, 5});
  EntRecord* p47 = line(id, {0, 6}, {1, 6});
  // Only the kind changes; the rest of both records is still that of a line, yet the kEntLine walk
  // must no longer return them. p47 carries the group code itself, so the group filter has to
  // match its own code as well as kEntParaml.
  p44->kind = kEntParaml;
  p47->kind = kEntGroupParam;
  struct Case {
    uint32_t kind;
    std::vector<EntRecord*> want;
  };
  const Case cases[] = {
      {kEntGroupCircArc, {c, a}},         {kEntGroupCurve, {l, c, a, o}}, {kEntGroupLineArc, {l, a}},
      {kEntGroupCircArcOvalEarc, {c, a, o}}, {kEntGroupParam, {p44, p47}},  {kEntParaml, {p44}},
      {kEntLine, {l}},                    {kEntGroupText, {}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.kind);
    EXPECT_EQ(walk([&](FindHndl* f, EntityHndl* h) { return tvsFindEntFirst(f, h, id, nullptr, k.kind); }), k.want);
  }
}

TEST_F(FindWalk, RegionsAndTheirExceptions) {
  EntRecord* inside = line(id, {1, 1}, {2, 2});
  EntRecord* across = line(id, {-5, 1}, {5, 1});
  EntRecord* pt = point(id, {3, 3});
  // A quarter arc about (20, 0) whose box misses the area but whose first
  // stored point (its centre) lies on the area's edge.
  EntRecord* a = arc(id, {10, 0}, {11, 0}, {10, 1}, 1);
  ASSERT_TRUE(inside && across && pt && a);
  Vector lo{0, -1}, hi{10, 5};
  // The area is x 0 to 10, y -1 to 5. The line across starts at x -5 and the arc reaches x 11, so
  // neither is wholly included.
  EXPECT_EQ(walk([&](FindHndl* f, EntityHndl* h) {
              return tvsFindEntAreaIncludeFirst(f, h, id, nullptr, 0, hi, lo, nullptr, 0);
            }),
            (std::vector<EntRecord*>{inside, pt})) << "corners in any order";
  // The mixed walk also takes entities that only cross the area. The line across passes through it
  // at y 1, while the others begin at x 1 or beyond, right of its edge at 0.5.
  EXPECT_EQ(walk([&](FindHndl* f, EntityHndl* h) {
              return tvsFindEntAreaMixFirst(f, h, id, nullptr, 0, {-1, -1}, {0.5, 4}, nullptr, 0, 0, 0);
            }),
            (std::vector<EntRecord*>{across}));
  // The arc's box is (10..11, 0..1); move the area so that only its centre is on the edge.
  EXPECT_EQ(walk([&](FindHndl* f, EntityHndl* h) {
              return tvsFindEntAreaMixFirst(f, h, id, nullptr, kEntArc, {9, -2}, {10, -0.5}, nullptr, 0, 0, 0);
            }),
            std::vector<EntRecord*>{}) << "neither box nor first point";
  a->box = {10.5, 0.5, 11, 1};  // a box that misses the area below
  // The area ends at x 10 and y 0, short of the box that starts at (10.5, 0.5). The arc's centre
  // (10, 0) is exactly the area's corner, so only the first-point exception can find it; with the
  // top at y -0.5, as before, the centre lay outside.
  EXPECT_EQ(walk([&](FindHndl* f, EntityHndl* h) {
              return tvsFindEntAreaMixFirst(f, h, id, nullptr, kEntArc, {9, -1}, {10, 0}, nullptr, 0, 0, 0);
            }),
            std::vector<EntRecord*>{a}) << "an arc is found by its first point on the box edge";
  EXPECT_EQ(walk([&](FindHndl* f, EntityHndl* h) {
              return tvsFindEntPointFirst(f, h, id, nullptr, 0, {3, 3}, nullptr, 0);
            }),
            (std::vector<EntRecord*>{pt})) << "a point entity only at its own position";
  EXPECT_EQ(walk([&](FindHndl* f, EntityHndl* h) {
              return tvsFindEntPointFirst(f, h, id, nullptr, kEntPont, {2.5, 2.5}, nullptr, 0);
            }),
            std::vector<EntRecord*>{});
}

TEST_F(FindWalk, SymbolsByName) {
  EntRecord* valve = symbol(id, "VALVE", {1, 2});
  line(id, {0, 0}, {1, 1});
  EntRecord* pump = symbol(id, "PUMP", {3, 4});
  ASSERT_TRUE(valve && pump);
  FindHndl f{};
  EntityHndl h{};
  Vector at{};
  ASSERT_EQ(tvsFindSymbFirst(&f, &h, id, "PUMP", &at), 1);
  EXPECT_EQ(h.ent, pump);
  EXPECT_EQ(at.x, 3);
  EXPECT_EQ(at.y, 4);
  // Next goes on with the name held in f, so VALVE is not handed out and the walk ends.
  EXPECT_EQ(tvsFindSymbNext(&f, &h, &at), 0);
  std::vector<EntRecord*> any;
  // f and h are used again uncleared, so the first call has to start the walk afresh. The line
  // stored between the two symbols must be passed over.
  for (int r = tvsFindSymbFirst(&f, &h, id, "", &at); r; r = tvsFindSymbNext(&f, &h, &at)) any.push_back(h.ent);
  EXPECT_EQ(any, (std::vector<EntRecord*>{valve, pump}));
  std::string longName(400, 'X');
  EXPECT_EQ(tvsFindSymbFirst(&f, &h, id, longName.c_str(), &at), 0) << "a long name is cut, never overrun";
  EXPECT_EQ(f.name[kRkFindNameSize - 1], 0);
}

}  // namespace
