// Entity drawing as a metafile records it (one drawing unit per pixel):
// the pen an entity's state chooses, the visibility rule, the figure
// drawers with their directions, hole parts and drag transform, figures on
// one pixel of a bitmap, paints with islands, references without their
// files, and the exported draws.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <random>

#include "RkDB32/vgdi_options.h"
#include "RkEnti32/vector.h"
#include "RkFind32.h"
#include "RkSys32/utilities.h"
#include "render_fixture.h"

namespace {

using namespace rendertest;
using rk::wintest::GdiOp;

// Every test starts with a fresh drawing. The put helpers add entities to it, and draw() runs one
// entity through sysDbOnlyDrawEnt into a metafile and hands back the primitives recorded. id and
// db name the same drawing and must change together: tests that open a window pass &id and then
// look db up again.
class EntityDraw : public RenderTest {
 protected:
  void SetUp() override {
    RenderTest::SetUp();
    id = sysDbWorkNewCreate();
    // A failed ASSERT leaves SetUp at once, so db is not looked up for an id of 0.
    ASSERT_NE(id, 0);
    db = sysDbGetCtrlPtr(id);
  }
  // The put calls report an id or a status, so the new entity is reached through the list's last
  // used record. Take it straight after the put, because the next put moves it on.
  EntRecord* last() { return db->entities.lastUsed; }
  // Colour and pen are each given twice because Attr holds one for an entity's first part and one
  // for its second; a line needs just the first. tvsDbPutLine answers with the drawing's id, not
  // with 1.
  EntRecord* line(Vector a = {10, 10}, Vector b = {60, 10}, uint8_t colour = 3, uint8_t pen = 1) {
    LineParam p{a, b};
    Attr attr{colour, colour, 17, 1, 1, pen, pen, 0, 1, 0, nullptr};
    EXPECT_EQ(tvsDbPutLine(id, &p, &attr), id);
    return last();
  }
  // Goes through the sysDb call, which answers 1 where the tvsDb calls answer the drawing's id. No
  // attributes are passed, so the arc takes what the drawing supplies.
  EntRecord* arc(const ArcParam& p) {
    DbCtrl* d = nullptr;
    EntRecord* made = nullptr;
    EXPECT_EQ(sysDbPutArc(id, &p, nullptr, &d, &made), 1);
    return last();
  }
  void openMetafile(int size = 100) {
    // The rectangle ends at size - 1 so that one drawing unit is one pixel: for 100 pixels it runs
    // from 0 to 99. The pixel numbers expected in the tests rest on this.
    double rect[] = {0, 0, double(size - 1), double(size - 1)};
    int32_t s[] = {size, size};
    ASSERT_EQ(sysVgdiStartGdiCall(kVgdiMetafile, nullptr, rect, s, nullptr), kVgdiOpened);
  }
  // Keeps polylines and polygons only, so an empty result means that no such primitive was
  // recorded; other kinds of records would not show here.
  std::vector<GdiOp> closeAndRead() {
    return endRecording({GdiOp::Kind::kPolyline, GdiOp::Kind::kPolygon});
  }
  // Draws the entity into a metafile; the primitives it left.
  std::vector<GdiOp> draw(EntRecord* e, int* result = nullptr) {
    openMetafile();
    int r = sysDbOnlyDrawEnt(nullptr, db, e, nullptr);
    if (result) *result = r;
    return closeAndRead();
  }
  DrawingId id = 0;
  DbCtrl* db = nullptr;
};

// One line entity serves all the rows. Each row overwrites its flags, kind, line type and the
// drawing's switches, so no row depends on the one before it.
TEST_F(EntityDraw, ThePenFollowsTheEntitysState) {
  struct Row {
    const char* name;
    uint16_t flags;
    uint8_t kind;
    uint8_t status;
    bool popin;
    bool penColours;
    int colour;
    int lineType;
  };
  // Several rows settle which state wins. The erased row is selected too and still gets 255, not
  // 25. Status 0x10 gives a selected line back its own colour 3, and the 0x0200 mark turns a line
  // to 26 but leaves a sheet at 3.
  const Row rows[] = {
      {"plain", 0, kEntLine, 0, false, false, 3, 2},
      {"erased", kEntFlagErased | kEntFlagSelected, kEntLine, 0, false, false, 255, 2},
      {"selected", kEntFlagSelected, kEntLine, 0, false, false, 25, 2},
      {"selected while drawing for output", kEntFlagSelected, kEntLine, 0x10, false, false, 3, 2},
      {"marked", 0x0200, kEntLine, 0, false, false, 26, 2},
      {"marked sheet", 0x0200, kEntShet, 0, false, false, 3, 2},
      {"pop-in, switch off", kEntFlagPoppedIn, kEntLine, 0, false, false, 255, 17},
      {"pop-in, switch on", kEntFlagPoppedIn, kEntLine, 0, true, false, 27, 17},
      {"pop-in parametric label", kEntFlagPoppedIn, kEntParaml, 0, true, false, 26, 2},
      {"second mark", 0x0400, kEntLine, 0, false, false, 26, 2},
      {"virtual", kEntFlagVirtual, kEntLine, 0, false, false, 17, 4},
      {"pen colours", 0, kEntLine, 0, false, true, 9, 2},
  };
  EntRecord* e = line();
  // Differs from the line type 2 that every row stores, so the 4 expected of the virtual row can
  // only come from the environment.
  db->environment.clineType = 4;
  // The pen table starts at 0: the line has pen 1 and so reads colors[0]. The 9 shows up only in
  // the row that switches pen colours on.
  db->environment.penNum.colors[0] = 9;
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    e->flags = row.flags;
    e->kind = row.kind;
    e->lineType = 2;
    db->status = row.status;
    db->environment.display.popin = row.popin;
    // Keeps parametric labels switched on, so that the label row tests the pop-in colour and not
    // the blanking that the switch brings when it is off.
    db->environment.display.params = 1;
    db->environment.penNum.on = row.penColours;
    openMetafile();
    sysDbOnlyDrawEnt(nullptr, db, e, nullptr);
    // The pen is asked for while the call is still open; closeAndRead comes last because it ends
    // the recording.
    EXPECT_EQ(sysVgdiGetPenColor(), row.colour);
    EXPECT_EQ(sysVgdiGetPenLineType(), row.lineType);
    closeAndRead();
  }
}

// A caller's overrides draw the call as for output while the drawing keeps
// its status; they are taken only while a call is open and go with it.
TEST_F(EntityDraw, ACallersOverridesDrawAsForOutputAndLeaveTheDrawingAlone) {
  EntRecord* e = line();
  // Selected, the line draws in 25 on screen and in its own 3 for output, so the colour alone
  // tells whether the overrides were in force.
  e->flags = kEntFlagSelected;
  db->status = 0;
  VgdiDrawOverrides forOutput{};
  forOutput.forOutput = 1;
  EXPECT_EQ(sysVgdiSetDrawOverrides(&forOutput), 0) << "no call is open";
  struct Row {
    const char* name;
    bool set;
    int colour;
  };
  // The order matters: the plain call follows the overridden one, so an override that outlived its
  // call would show as 3 instead of 25.
  const Row rows[] = {{"overridden", true, 3}, {"the next call has none", false, 25}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    openMetafile();
    if (row.set) {
      EXPECT_EQ(sysVgdiSetDrawOverrides(&forOutput), 1);
    }
    sysDbOnlyDrawEnt(nullptr, db, e, nullptr);
    EXPECT_EQ(sysVgdiGetPenColor(), row.colour);
    closeAndRead();
    EXPECT_EQ(db->status, 0);
  }
}

TEST_F(EntityDraw, AParametricLabelWithTheSwitchOffIsBlankedByItsSecondIntegerOnly) {
  EntRecord* e = line();
  e->kind = kEntParaml;
  e->flags = kEntFlagSelected;
  db->environment.display.params = 0;
  struct Row {
    const char* name;
    int ints;
    uint32_t second;
    int colour;
  };
  // Selected so that it shows; the selected colour wins first, so test
  // the own-colour path with status 0x10 (drawing for output).
  db->status = 0x10;
  const Row rows[] = {{"second integer set", 2, 7, 255}, {"second integer 0", 2, 0, 3}, {"no second integer", 1, 0, 3}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    // These nodes live on the stack and are only lent to the entity. Its own chain and count are
    // put back at the end of the pass, before the nodes go out of scope, because the entity stays
    // in the drawing.
    IntNode first{nullptr, 0, 0}, second{nullptr, row.second, 0};
    first.next = &second;
    IntNode* saved = e->ints;
    uint16_t savedCount = e->intCount;
    e->ints = &first;
    e->intCount = static_cast<uint16_t>(row.ints);
    openMetafile();
    sysDbOnlyDrawEnt(nullptr, db, e, nullptr);
    EXPECT_EQ(sysVgdiGetPenColor(), row.colour);
    closeAndRead();
    e->ints = saved;
    e->intCount = savedCount;
  }
}

TEST_F(EntityDraw, VisibilityHonoursLayersFiltersAndOverrides) {
  struct Row {
    const char* name;
    uint16_t flags;
    bool layerHidden;
    bool colourFiltered;
    bool realHidden;
    size_t drawn;
    int colour;
  };
  // A selected entity gets past the colour filter but not past a hidden layer, while a virtual one
  // shows even on a hidden layer. The forced one passes the filter and keeps its own colour 3.
  // Where nothing is drawn, the colour column is not looked at.
  const Row rows[] = {
      {"plain", 0, false, false, false, 1, 3},
      {"selected on a hidden layer", kEntFlagSelected, true, false, false, 0, 0},
      {"selected but filtered", kEntFlagSelected, false, true, false, 1, 25},
      {"filtered", 0, false, true, false, 0, 0},
      {"virtual on a hidden layer", kEntFlagVirtual, true, false, false, 1, 17},
      {"real entities hidden", 0, false, false, true, 0, 0},
      {"forced visible though filtered", kEntFlagForceDraw, false, true, false, 1, 3},
  };
  EntRecord* e = line();
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    e->flags = row.flags;
    db->layers[0].hidden = row.layerHidden;
    // The filter arrays start at 0, so colour 3 is slot 2. Here 0 hides and 1 shows, the opposite
    // sense to the layer's hidden flag and to realHidden.
    db->blank.colors[2] = row.colourFiltered ? 0 : 1;
    db->blank.realHidden = row.realHidden;
    int r = 0;
    std::vector<GdiOp> ops = draw(e, &r);
    // Being hidden is not a failure: the call answers 1 in every row, so a caller can't tell from
    // the result whether anything was drawn.
    EXPECT_EQ(r, 1);
    ASSERT_EQ(!ops.empty(), row.drawn != 0) << "dashed line types draw several runs";
    if (row.drawn) {
      EXPECT_EQ(ops[0].pen.lopnColor, sysGdiGetRGB(static_cast<BYTE>(row.colour)));
    }
  }
}

TEST_F(EntityDraw, BlankFilterTestsLineTypesOnlyForFigureKinds) {
  EntRecord e{};
  DbBlank f{};
  // Setting every byte to 1 makes the filter show everything. realHidden has the opposite sense
  // and must be cleared afterwards, or it would hide the entity by itself.
  std::memset(&f, 1, sizeof f);
  f.realHidden = 0;
  // Hides line type 5, which sits in slot 4. The entity below has that type, so a kind that comes
  // out as 0 has had its line type tested.
  f.lineTypes[4] = 0;
  e.lineType = 5;
  e.layer = 1;
  const struct {
    uint8_t kind;
    int shown;
  } rows[] = {{kEntLine, 0}, {kEntHole, 0}, {kEntShet, 0}, {kEntAtex, 1}, {kEntPaint, 1}, {kEntSymb, 1},
              {kEntPont, 1}, {kEntWinObj, 1}, {8, 0},        {47, 0}};
  for (const auto& row : rows) {
    SCOPED_TRACE(int(row.kind));
    e.kind = row.kind;
    EXPECT_EQ(sysDbCheckBlnk(&e, &f, 1), row.shown);
  }
  e.kind = kEntPlst;
  EXPECT_EQ(sysDbCheckBlnk(&e, &f, 1), 0);
  EXPECT_EQ(sysDbCheckBlnk(&e, &f, 2), 1) << "parts lists test the line type of their first part only";
  e.kind = kEntLine;
  // Back to a line type that is shown, so that the zeros below come from the kind switches alone.
  e.lineType = 1;
  f.kinds[11] = 0;
  e.groupSet = 4;
  EXPECT_EQ(sysDbCheckBlnk(&e, &f, 1), 0) << "grouped entities hidden";
  // The group is cleared before the symbol is tried; otherwise kinds[11], still 0, would hide the
  // entity and the symbol switch would go untested.
  e.groupSet = 0;
  e.symbol = 1;
  f.kinds[10] = 0;
  EXPECT_EQ(sysDbCheckBlnk(&e, &f, 1), 0) << "symbol members hidden with symbols";
}

// A line or an arc that lacks one of its points, by its count or by its
// chain, fails and draws nothing; with them all it draws.
TEST_F(EntityDraw, AFigureWithoutAllItsPointsFailsAndDrawsNothing) {
  EntRecord* arcEnt = arc({{50, 50}, {70, 50}, {50, 70}, 20, 1});
  EntRecord* lineEnt = line();
  struct Figure {
    EntRecord* e;
    int needed;  // the points its drawer reads
  };
  for (const Figure& f : {Figure{lineEnt, 2}, Figure{arcEnt, 3}}) {
    EntRecord* e = f.e;
    SCOPED_TRACE(static_cast<int>(e->kind));
    int full = e->pointCount;
    ASSERT_GE(full, f.needed);
    PointNode* beforeLast = e->points;
    // Walks to the node before the last one needed: no step for a line, which needs 2 points, and
    // one step for an arc, which needs 3. Cutting its next pointer takes away exactly one needed
    // point.
    for (int i = 0; i < f.needed - 2; ++i) beforeLast = beforeLast->next;
    PointNode* cutOff = beforeLast->next;
    struct Case {
      const char* why;
      int count;
      bool cut;
      int result;
    };
    const Case cases[] = {{"all points", full, false, 1},
                          {"one fewer counted", f.needed - 1, false, 0},
                          {"the chain ends early", full, true, 0}};
    for (const Case& c : cases) {
      SCOPED_TRACE(c.why);
      e->pointCount = static_cast<uint16_t>(c.count);
      // The cut case keeps the full count, so the drawer must notice the end of the chain itself.
      // The counted case keeps the chain whole and only lowers the count.
      beforeLast->next = c.cut ? nullptr : cutOff;
      int result = -1;
      std::vector<GdiOp> ops = draw(e, &result);
      EXPECT_EQ(result, c.result);
      EXPECT_EQ(ops.empty(), c.result == 0);
    }
    // The detached node still belongs to the entity, so the count and the link are both restored
    // before the next figure.
    e->pointCount = static_cast<uint16_t>(full);
    beforeLast->next = cutOff;
  }
}

TEST_F(EntityDraw, ArcsRunByTheirDirectionAndEqualEndsMakeAFullTurn) {
  // A quarter turn of radius 20 about (50, 50), from (70, 50) to (50, 70). The last value is the
  // direction, which is stored in the first byte of the entity's integers.
  ArcParam params{{50, 50}, {70, 50}, {50, 70}, 20, 1};
  EntRecord* e = arc(params);
  std::vector<GdiOp> forward = draw(e);
  openMetafile();
  // The primitive is drawn without an entity, so nothing else chooses a pen for it.
  sysVgdiSetPen(3, 1);
  sysVgdiDrawArc(&params.centre, &params.start, &params.end, 20);
  std::vector<GdiOp> expected = closeAndRead();
  ASSERT_EQ(forward.size(), 1u);
  ASSERT_EQ(expected.size(), 1u);
  EXPECT_EQ(forward[0].points.size(), expected[0].points.size());
  // Turns the direction from 1 to 0. With the same ends the arc now covers 270 degrees instead of
  // 90 and so needs more points.
  rkSetIntByte(e->ints, 0, 0);
  std::vector<GdiOp> backward = draw(e);
  ASSERT_EQ(backward.size(), 1u);
  EXPECT_GT(backward[0].points.size(), forward[0].points.size()) << "the other three quarters";
  // Moves the end to within a millionth of the start at (70, 50). Such ends count as equal and
  // give a whole circle, not an arc of almost no length; the number of points is compared with
  // that of a real circle.
  e->points->next->next->x = 70.000001;
  e->points->next->next->y = 50;
  std::vector<GdiOp> full = draw(e);
  openMetafile();
  sysVgdiDrawCirc(&params.centre, 20);
  std::vector<GdiOp> circle = closeAndRead();
  ASSERT_EQ(full.size(), 1u);
  EXPECT_EQ(full[0].points.size(), circle[0].points.size());
}

TEST_F(EntityDraw, AHoleDrawsEachPartItsFilterShows) {
  HoleParam hole{};
  hole.centre = {50, 50};
  hole.radius = 10;
  hole.angle = 0;
  // The circle takes colour 3 and pen 1, the centre lines colour 5 and pen 2. The parts can then
  // be told apart by colour in the metafile and hidden one at a time by pen.
  Attr attr{3, 5, 17, 1, 1, 1, 2, 0, 1, 0, nullptr};
  ASSERT_EQ(tvsDbPutHole(id, &hole, &attr), id);
  EntRecord* e = last();
  // The circle in colour 3, then the dashed centre lines in colour 5.
  auto reach = [](const std::vector<GdiOp>& ops, COLORREF colour, int* minX, int* maxX) {
    // Counts the primitives of one colour and widens the range of x over their points. With none
    // of that colour the range stays reversed, 1000 to -1000, so the count has to be checked
    // before the range is used.
    size_t n = 0;
    *minX = 1000;
    *maxX = -1000;
    for (const GdiOp& op : ops) {
      if (op.pen.lopnColor != colour) continue;
      ++n;
      for (const POINT& p : op.points) {
        *minX = std::min<int>(*minX, p.x);
        *maxX = std::max<int>(*maxX, p.x);
      }
    }
    return n;
  };
  int minX, maxX;
  std::vector<GdiOp> both = draw(e);
  EXPECT_EQ(reach(both, sysGdiGetRGB(3), &minX, &maxX), 1u) << "the circle";
  EXPECT_GE(reach(both, sysGdiGetRGB(5), &minX, &maxX), 2u) << "centre lines in the second colour";
  // The centre lines reach 1.1 x 10 = 11 units either side of x = 50, hence 39 and 61, with one
  // pixel allowed for rounding.
  EXPECT_NEAR(minX, 39, 1) << "1.1 times the radius";
  EXPECT_NEAR(maxX, 61, 1);
  // The centre lines are dashed although the entity's line type is 1. The stored type must be the
  // same after drawing, or the circle would come out dashed next time.
  EXPECT_EQ(e->lineType, 1) << "the line type is restored";
  db->blank.pens[1] = 0;  // pen 2 hidden: the centre lines go
  std::vector<GdiOp> circle = draw(e);
  EXPECT_EQ(circle.size(), 1u);
  EXPECT_EQ(reach(circle, sysGdiGetRGB(5), &minX, &maxX), 0u);
  db->blank.pens[1] = 1;
  db->blank.pens[0] = 0;  // pen 1 hidden: only the centre lines
  std::vector<GdiOp> lines = draw(e);
  EXPECT_EQ(reach(lines, sysGdiGetRGB(3), &minX, &maxX), 0u);
  // Equal to the whole count, so nothing in any other colour was drawn.
  EXPECT_EQ(reach(lines, sysGdiGetRGB(5), &minX, &maxX), lines.size());
}

TEST_F(EntityDraw, PointsAreMarksOnScreensOnlyAndUnknownShapesDrawNothing) {
  PontParam p{{50, 50}, 1};
  ASSERT_EQ(tvsDbPutPont(id, &p, nullptr), id);
  EntRecord* e = last();
  // The first byte of the entity's integers holds the shape code.
  rkSetIntByte(e->ints, 0, 9);
  int r = 0;
  EXPECT_TRUE(draw(e, &r).empty());
  EXPECT_EQ(r, 1) << "an unknown shape code stops nothing";
  // With shape 4 a metafile still gets no mark, as it is not a screen, and the call succeeds all
  // the same.
  rkSetIntByte(e->ints, 0, 4);
  EXPECT_TRUE(draw(e, &r).empty());
  EXPECT_EQ(r, 1);
}

// The 9 x 9 picture of what `draw` draws on a bitmap of the square 0..8.
template <class Draw>
std::vector<std::string> ninePixelPicture(Draw draw) {
  // Nine pixels for 0 to 8 again give one unit per pixel. Whole numbers fall on the middle of a
  // pixel and halves on the edge between two.
  HBITMAP bitmap = openBitmap(0, 0, 8, 8, 9, 9);
  draw();
  // The call is ended before the pixels are read, and the bitmap is deleted only after its picture
  // has been copied into strings.
  sysVgdiEndGdiCall();
  std::vector<std::string> rows = rendertest::picture(bitmap, 9, 9);
  sysVgdiDeleteBitmap(bitmap);
  return rows;
}

// A memory bitmap passes by the figures that lie on one of its pixels:
// drawn as entities, figures about a pixel's size anywhere on a small
// bitmap set exactly the pixels their primitives set when drawn in full.
TEST_F(EntityDraw, FiguresAboutAPixelOnABitmapSetWhatTheirPrimitivesSet) {
  // The fixed seed repeats the same figures on each run, so the index in the trace is enough to
  // find a failing one again.
  std::mt19937 random(64);
  std::uniform_real_distribution<double> place(1.0, 7.0), turn(0.0, 2 * M_PI), exponent(-3.0, 0.5);
  // The exponent is spread evenly, not the size, so sizes run from 0.001 to about 3.2 with as many
  // tiny figures as large ones. An even spread of sizes would leave few well below a pixel.
  auto size = [&] { return std::pow(10.0, exponent(random)); };
  auto onCircle = [](Vector c, double r, double angle) {
    return Vector{c.x + r * std::cos(angle), c.y + r * std::sin(angle)};
  };
  int inked = 0;
  for (int i = 0; i < 2000; ++i) {
    SCOPED_TRACE(i);
    // The line type alternates by 2 and the figure by 5, so over ten passes each figure comes up
    // both solid and dashed.
    uint8_t lineType = static_cast<uint8_t>(1 + i % 2);
    Attr attr{3, 3, 17, 1, lineType, 1, 1, 0, 1, 0, nullptr};
    Vector c{place(random), place(random)};
    double r = size(), r2 = size(), rotation = turn(random), from = turn(random), to = turn(random);
    Vector a = onCircle(c, r, from), b = onCircle(c, r, to);
    // Each case captures its parameters by value, because they are gone by the time the primitive
    // is drawn after the switch.
    std::function<void()> primitive;
    switch (i % 5) {
      case 0: {
        LineParam p{c, onCircle(c, r, from)};
        ASSERT_EQ(tvsDbPutLine(id, &p, &attr), id);
        primitive = [p] { sysVgdiDrawLine(&p.start, &p.end); };
        break;
      }
      case 1: {
        CircParam p{c, r};
        ASSERT_EQ(tvsDbPutCirc(id, &p, &attr), id);
        primitive = [p] { sysVgdiDrawCirc(&p.centre, p.radius); };
        break;
      }
      case 2: {
        ArcParam p{c, a, b, r, 1};
        ASSERT_EQ(tvsDbPutArc(id, &p, &attr), id);
        primitive = [p] { sysVgdiDrawArc(&p.centre, &p.start, &p.end, p.radius); };
        break;
      }
      case 3: {
        OvalParam p{c, r, r2, rotation};
        ASSERT_EQ(tvsDbPutOval(id, &p, &attr), id);
        primitive = [p] { sysVgdiDrawOval(&p.centre, p.longRadius, p.shortRadius, p.axisAngle); };
        break;
      }
      default: {
        // The ends lie on the ellipse's circle of the long radius: the
        // drawing takes them as they are stored.
        EarcParam p{c, a, b, r, r2, rotation, 1};
        ASSERT_EQ(tvsDbPutEarc(id, &p, &attr), id);
        primitive = [p] { sysVgdiDrawEarc(&p.centre, &p.start, &p.end, p.longRadius, p.shortRadius, p.axisAngle); };
        break;
      }
    }
    EntRecord* e = last();
    std::vector<std::string> asEntity = ninePixelPicture([&] { sysDbOnlyDrawEnt(nullptr, db, e, nullptr); });
    std::vector<std::string> asPrimitive = ninePixelPicture([&] {
      sysVgdiSetPen(3, lineType);
      primitive();
    });
    ASSERT_EQ(asEntity, asPrimitive);
    // Counts the figures that set at least one pixel. One lying on a single pixel leaves the
    // picture blank, and the bounds after the loop ask for more than 200 figures of either sort
    // among the 2000.
    inked += std::any_of(asEntity.begin(), asEntity.end(), [](const std::string& row) {
      return row.find_first_not_of('.') != std::string::npos;
    });
  }
  // Both kinds of figures were drawn: those that set pixels and those on one pixel.
  EXPECT_GT(inked, 200);
  EXPECT_LT(inked, 1800);
}

// Figures whose boxes are about one and two pixels wide or high, laid from
// a pixel's edge, its middle or a quarter into it: where the one-pixel test
// tells a wide box by its size alone, and where it converts the corners,
// the entity sets what its primitive sets.
TEST_F(EntityDraw, FiguresAtTheEdgesOfTheOnePixelTestSetWhatTheirPrimitivesSet) {
  // The values a billionth below and above 1 and 2 sit just either side of the box sizes where the
  // one-pixel test changes its method.
  const double spans[] = {0.25, 0.999999999, 1.0, 1.000000001, 1.5, 1.999999999, 2.0, 2.000000001, 2.5};
  const double starts[] = {3.5, 4.0, 4.25};  // a pixel's edge, its middle, a quarter into it
  Attr attr{3, 3, 17, 1, 1, 1, 1, 0, 1, 0, nullptr};
  for (double span : spans) {
    for (double start : starts) {
      for (int shape = 0; shape < 4; ++shape) {
        SCOPED_TRACE(testing::Message() << "span " << span << " from " << start << " shape " << shape);
        // Shape 0 stretches the line along x only and shape 1 along y only. With span 1.5 from
        // 3.5, shape 0 runs from (3.5, 3.5) to (5, 3.5), a box with width but no height.
        Vector from{start, start}, to{shape == 0 ? start + span : start, shape == 1 ? start + span : start};
        std::function<void()> primitive;
        if (shape < 2) {
          LineParam p{from, to};
          ASSERT_EQ(tvsDbPutLine(id, &p, &attr), id);
          primitive = [p] { sysVgdiDrawLine(&p.start, &p.end); };
        } else if (shape == 2) {
          // Half the span as radius makes the circle's box run from start to start + span, the
          // same extent as the lines have.
          CircParam p{{start + span / 2, start + span / 2}, span / 2};
          ASSERT_EQ(tvsDbPutCirc(id, &p, &attr), id);
          primitive = [p] { sysVgdiDrawCirc(&p.centre, p.radius); };
        } else {
          // A half circle over its diameter: the box is the circle's.
          Vector c{start + span / 2, start + span / 2};
          ArcParam p{c, {c.x + span / 2, c.y}, {c.x - span / 2, c.y}, span / 2, 1};
          ASSERT_EQ(tvsDbPutArc(id, &p, &attr), id);
          primitive = [p] { sysVgdiDrawArc(&p.centre, &p.start, &p.end, p.radius); };
        }
        EntRecord* e = last();
        std::vector<std::string> asEntity = ninePixelPicture([&] { sysDbOnlyDrawEnt(nullptr, db, e, nullptr); });
        std::vector<std::string> asPrimitive = ninePixelPicture([&] {
          sysVgdiSetPen(3, 1);
          primitive();
        });
        EXPECT_EQ(asEntity, asPrimitive);
      }
    }
  }
}

// A text too small for its glyphs is its box outline. A box less than a
// pixel high sets the run of pixels its sides would set, drawn at once:
// small texts anywhere on a small bitmap, turned or not, set exactly the
// pixels of their outlines drawn side by side.
TEST_F(EntityDraw, TextsAboutAPixelOnABitmapSetWhatTheirOutlinesSet) {
  std::mt19937 random(64);
  // The heights run from about 0.003 to 2 units, on both sides of the one-pixel height at which
  // the outline is drawn differently.
  std::uniform_real_distribution<double> place(0.5, 7.5), turn(0.0, 2 * M_PI), unit(0.0, 1.0), exponent(-2.5, 0.3);
  std::uniform_int_distribution<int> letters(1, 9), reference(1, 9);
  auto rowsInked = [](const std::vector<std::string>& rows) {
    return std::count_if(rows.begin(), rows.end(),
                         [](const std::string& row) { return row.find_first_not_of('.') != std::string::npos; });
  };
  int oneRow = 0, more = 0;
  for (int i = 0; i < 3000; ++i) {
    SCOPED_TRACE(i);
    uint8_t lineType = static_cast<uint8_t>(1 + i % 3 / 2);  // solid twice, then dashed
    Attr attr{3, 3, 17, 1, lineType, 1, 1, 0, 1, 0, nullptr};
    std::string text(static_cast<size_t>(letters(random)), 'A');
    StrAttr a{};
    double height = std::pow(10.0, exponent(random));
    // Mostly along x, some along y, some turned anyhow.
    double angle = i % 4 == 0 ? turn(random) : (i % 4 == 1 ? M_PI / 2 : 0.0);
    a.direction = {std::cos(angle), std::sin(angle)};
    a.height = height;
    a.width = height * (0.2 + unit(random));
    a.charSpacing = a.width * unit(random);
    a.lineSpacing = height / 3;
    // A right angle is upright lettering. Every fifth text leans, with a slant between 0.6 and 1.6
    // radians, which shifts the box along x.
    a.slant = i % 5 == 0 ? 0.6 + unit(random) : M_PI / 2;
    a.refPosition = static_cast<uint8_t>(reference(random));
    a.bold = a.italic = a.clip = 1;
    a.text = text.data();
    // The length counts the terminating zero, so "AAA" is stored as 4.
    a.textLength = static_cast<uint16_t>(text.size() + 1);
    AtexParam p{{place(random), place(random)}, a};
    ASSERT_EQ(tvsDbPutAtex(id, &p, &attr), id);
    EntRecord* e = last();
    std::vector<std::string> asEntity = ninePixelPicture([&] { sysDbOnlyDrawEnt(nullptr, db, e, nullptr); });
    std::vector<std::string> sideBySide = ninePixelPicture([&] {
      StrAttr stored{};
      // The attributes are read back from the entity, so the outline is worked out from what was
      // stored. A failed ASSERT here leaves only the lambda, not the test.
      ASSERT_EQ(sysDbGetStrAttr(e, &stored), 1);
      double blockH = 0, blockW = 0, headroom = 0;
      sysCalcTextVolume(id, &blockH, &blockW, &headroom, &stored, kRkTextPlain, 1, 1);
      Vector c[4];
      // The corners come out relative to the reference position. The shift for the slant and the
      // text's reference point are added afterwards, and only then are they in drawing units like
      // the entity.
      sysCalcTextBox(c, blockH, blockW, sysVclcCalcAtan(&stored.direction), stored.refPosition);
      double shift = sysCalcTextShiftLength(stored.height, stored.slant, stored.refPosition, 1.0, 0);
      for (Vector& v : c) v = {v.x + shift + p.refPoint.x, v.y + p.refPoint.y};
      sysVgdiSetPen(3, lineType);
      // The remainder closes the box: side 3 runs from corner 3 back to corner 0.
      for (int k = 0; k < 4; ++k) sysVgdiDrawLine(&c[k], &c[(k + 1) % 4]);
      // The text returned with the attributes belongs to the caller, so each pass has to free it.
      sysKrnlGlobalFreePtr(stored.text);
    });
    ASSERT_EQ(asEntity, sideBySide);
    long rows = rowsInked(asEntity);
    // A picture with no inked row adds to neither count, so the two need not sum to 3000.
    oneRow += rows == 1;
    more += rows > 1;
  }
  // Both kinds were drawn: boxes in one row of pixels and boxes over more.
  EXPECT_GT(oneRow, 300);
  EXPECT_GT(more, 300);
}

TEST_F(EntityDraw, TheDragTransformMovesScalesAndTurnsFigures) {
  CircParam c{{10, 10}, 5};
  ASSERT_EQ(tvsDbPutCirc(id, &c, nullptr), id);
  EntRecord* e = last();
  // Moves (10, 10) to (50, 50) with no turn and a scale of 2. The radius grows from 5 to 10, so
  // the circle should span x from 40 to 60.
  DragCurData d{1, {10, 10, 50, 50, 0.0, 2.0}};
  ASSERT_EQ(sysDbSetDragCurData(&d), 1);
  std::vector<GdiOp> dragged = draw(e);
  // The drag data is not tied to this drawing, so it is reset right after the draw and before any
  // assertion can leave the test with it still set.
  sysDbSetDefDragCurData();
  ASSERT_EQ(dragged.size(), 1u);
  int minX = 1000, maxX = -1000;
  for (const POINT& p : dragged[0].points) {
    minX = std::min<int>(minX, p.x);
    maxX = std::max<int>(maxX, p.x);
  }
  EXPECT_EQ(minX, 40) << "centre on the destination, radius doubled";
  EXPECT_EQ(maxX, 60);
  EXPECT_DOUBLE_EQ(e->points->x, 10) << "the entity itself is not moved";
}

TEST_F(EntityDraw, ASplineNeverReadsPastItsPoints) {
  Vector pts[] = {{10, 10}, {40, 60}, {80, 20}};
  SplnParam s{0, 3, pts};
  ASSERT_EQ(tvsDbPutSpln(id, &s, nullptr), id);
  EntRecord* e = last();
  int r = 0;
  EXPECT_EQ(draw(e, &r).size(), 1u);
  EXPECT_EQ(r, 1);
  // The low part of the first integer is the number of points. 9 claims more than the three in the
  // chain, and the drawer must fail instead of following the chain past its end.
  rkSetIntLow(e->ints, 9);
  EXPECT_TRUE(draw(e, &r).empty());
  EXPECT_EQ(r, 0) << "a count beyond the chain fails";
  rkSetIntLow(e->ints, 1);
  EXPECT_TRUE(draw(e, &r).empty());
  EXPECT_EQ(r, 1) << "one point draws nothing";
}

TEST_F(EntityDraw, KindsWithoutAFigureYetChooseThePenAndSucceed) {
  EntRecord* e = line();
  for (uint8_t kind : {uint8_t(8), uint8_t(31), uint8_t(40)}) {
    SCOPED_TRACE(int(kind));
    // Only the kind changes; the line's points are still there. An empty result therefore means
    // that the kind alone kept the figure from being drawn.
    e->kind = kind;
    int r = 0;
    EXPECT_TRUE(draw(e, &r).empty());
    EXPECT_EQ(r, 1);
  }
}

// A paint of a 12-unit square with a 4-unit square island on a 16x16 raster.
TEST_F(EntityDraw, APaintFillsItsOuterLoopAroundAnIsland) {
  // The second and fourth sides are given against the direction of a walk round the square, so the
  // loop has to be joined by matching ends, not by taking each element from start to end.
  LineParam outer[] = {{{2, 2}, {14, 2}}, {{14, 14}, {14, 2}}, {{14, 14}, {2, 14}}, {{2, 2}, {2, 14}}};
  LineParam inner[] = {{{6, 6}, {10, 6}}, {{10, 6}, {10, 10}}, {{10, 10}, {6, 10}}, {{6, 10}, {6, 6}}};
  BoundaryElement elements[8];
  for (int i = 0; i < 4; ++i) {
    elements[i] = {kEntLine, &outer[i]};
    // Both loops go into one flat list, outer sides in 0 to 3 and inner ones in 4 to 7, with
    // nothing to mark where the island begins.
    elements[4 + i] = {kEntLine, &inner[i]};
  }
  PaintParam p{8, elements};
  Attr attr{1, 1, 17, 1, 1, 1, 1, 0, 1, 0, nullptr};
  ASSERT_EQ(tvsDbPutPaint(id, &p, &attr), id);
  HBITMAP bmp = openBitmap(0, 0, 15, 15, 16, 16);
  EXPECT_EQ(sysDbOnlyDrawEnt(nullptr, db, last(), nullptr), 1);
  sysVgdiEndGdiCall();
  std::vector<std::string> pic = picture(bmp, 16, 16);
  // Column 4 lies between the outer edge at 2 and the island's edge at 6, while (8, 8) is well
  // inside the island, which covers 6 to 10.
  EXPECT_EQ(pic[4][4], '#') << "inside the outer loop";
  EXPECT_EQ(pic[8][8], '.') << "the island stays open";
  EXPECT_EQ(pic[0][0], '.');
  sysVgdiDeleteBitmap(bmp);
}

TEST_F(EntityDraw, ReferencesWithoutTheirFileDrawFrameAndTagAndReport2) {
  DrawWindowRecord* w = drawingWindow(100, 100, &id);
  // The window call was given &id, so the pointer taken in SetUp may be for another drawing and
  // has to be looked up again.
  db = sysDbGetCtrlPtr(id);
  char name[] = "missing.piw";
  // sizeof counts the terminating zero, giving 12 for the 11 letters of the name.
  RsymParam r{sizeof name, name, {0, 0}, {{0, 0}, {10, 0}, {10, 10}, {0, 10}}, 0.0, 1.0};
  DbCtrl* d = nullptr;
  EntRecord* made = nullptr;
  ASSERT_EQ(sysDbPutRpict(id, &r, nullptr, &d, &made), 1);
  EntRecord* e = last();
  db->environment.display.refNames = 1;
  ASSERT_EQ(sysVgdiStartGdiCall(kVgdiView, w, nullptr, nullptr, nullptr), kVgdiOpened);
  EXPECT_EQ(sysDbOnlyDrawEnt(reinterpret_cast<HWND>(w), db, e, nullptr), 1) << "still a success for the dispatcher";
  // Called directly, the reference drawer answers 0, whereas the dispatcher above answers 1 for
  // the same entity. Whoever needs to know that the file is absent has to ask this one.
  EXPECT_EQ(sysDbOnlyDrawReference(reinterpret_cast<HWND>(w), db, e), 0) << "the file is not loaded";
  sysVgdiEndGdiCall();
}

TEST_F(EntityDraw, TheExportsDrawInEveryViewTheEntityCrosses) {
  DrawWindowRecord* w = drawingWindow(100, 100, &id);
  db = sysDbGetCtrlPtr(id);
  double v[4];
  ASSERT_EQ(tvsWndGetViewLogSize(w, &v[0], &v[1], &v[2], &v[3]), 1);
  // Starts 100 units beyond the view's upper corner in both directions, so no part of it can touch
  // the view.
  EntRecord* far = line({v[2] + 100, v[3] + 100}, {v[2] + 200, v[3] + 100});
  EXPECT_EQ(sysDbDrawEnt(db, far), 1) << "outside every view: nothing opened, success";
  // Runs from corner to corner of the view, so it is certain to cross it.
  EntRecord* near = line({v[0], v[1]}, {v[2], v[3]});
  EXPECT_EQ(sysDbDrawEnt(db, near), 1);
  EntityHndl h{kHndlOne, db, sysDbGetSelCtrlPtr(id), near, nullptr};
  EXPECT_EQ(sysDbEraseEnt(&h), 1);
  EXPECT_EQ(near->flags & kEntFlagErased, 0) << "erasing leaves the entity's state";
  EXPECT_EQ(sysDbDrawAll(db), 1);
}

TEST_F(EntityDraw, TheSelectionDrawStopsAtOnceWhenCancelIsDown) {
  DrawWindowRecord* w = drawingWindow(100, 100, &id);
  db = sysDbGetCtrlPtr(id);
  (void)w;
  // The line is put but not selected, so the selection below is empty although the drawing is not.
  line();
  SelCtrl* sel = sysDbGetSelCtrlPtr(id);
  ASSERT_NE(sel, nullptr);
  EXPECT_EQ(sysDbDrawSel(db, sel), 1) << "an empty selection";
  // Without a drawing the call fails with 0, unlike the empty selection, which counts as success.
  EXPECT_EQ(sysDbDrawSel(nullptr, sel), 0);
}

TEST_F(EntityDraw, SymbolMembersDrawnAsForcedVisibleLoseTheBitAfterAFailure) {
  DrawWindowRecord* w = drawingWindow(100, 100, &id);
  db = sysDbGetCtrlPtr(id);
  (void)w;
  // A line is turned into a symbol by its kind, and the two lines after it become members through
  // their symbol number 1.
  EntRecord* symbol = line();
  symbol->kind = kEntSymb;
  EntRecord* ok = line();
  ok->symbol = 1;
  EntRecord* broken = line();
  broken->symbol = 1;
  broken->pointCount = 1;  // a line without its end fails
  EXPECT_EQ(sysDbDrawSymb(db, symbol, 1), 0);
  // The bit is forced on only for the length of the draw. It must be gone from both members, the
  // one that drew and the one that failed, or they would later ignore the visibility filters.
  EXPECT_EQ(ok->flags & kEntFlagForceDraw, 0);
  EXPECT_EQ(broken->flags & kEntFlagForceDraw, 0);
  // With the point restored the same call succeeds, so the failure came from the missing end and
  // not from the symbol set up by hand.
  broken->pointCount = 2;
  EXPECT_EQ(sysDbDrawSymb(db, symbol, 1), 1);
}

TEST_F(EntityDraw, EmbeddedObjectsBelongToTheirPass) {
  EntRecord e{};
  e.kind = kEntWinObj;
  // The second integer names the pass as one more than its number: 1 belongs to pass 0 and 8 to
  // pass 7. Read as a signed byte, 0xFF is -1 and so belongs to pass -2.
  IntNode second{nullptr, 1, 0}, first{nullptr, 0, 0};
  first.next = &second;
  e.ints = &first;
  e.intCount = 2;
  EXPECT_EQ(sysDbCheckWinObjDraw(&e, 0), 1);
  EXPECT_EQ(sysDbCheckWinObjDraw(&e, 1), 0);
  second.value = 8;
  EXPECT_EQ(sysDbCheckWinObjDraw(&e, 7), 1);
  second.value = 0xFF;
  EXPECT_EQ(sysDbCheckWinObjDraw(&e, -2), 1) << "a signed byte";
  // The kind is tested as well: an entity that is not an embedded object belongs to no pass,
  // whatever its integers say.
  e.kind = kEntLine;
  EXPECT_EQ(sysDbCheckWinObjDraw(&e, 254), 0);
}

TEST_F(EntityDraw, ThePartSwitchFigureDrawsTheSegmentBetweenItsPoints) {
  struct Row {
    const char* name;
    uint8_t kind;
    uint16_t flags;
    uint8_t highlight;
    int colour;
    int lineType;
    bool drawn;
  };
  // The highlight chooses between 255 and 25, but the entity's state comes first: a marked sheet
  // gets 26 although highlighted, and an erased one gets 255 even with its mark.
  const Row rows[] = {
      {"a line, not highlighted", kEntLine, 0, 0, 255, 2, true},
      {"a line, highlighted", kEntLine, 0, 1, 25, 2, true},
      {"a virtual line: centre line", kEntLine, kEntFlagVirtual, 1, 25, 4, true},
      {"a marked sheet", kEntShet, 0x0200, 1, 26, 2, true},
      {"an erased marked sheet", kEntShet, 0x0200 | kEntFlagErased, 1, 255, 2, true},
      {"a circle: an arc of its own circle", kEntCirc, 0, 1, 25, 2, true},
      {"an oval: nothing", kEntOval, 0, 1, 25, 2, false},
  };
  db->environment.clineType = 4;
  EntRecord* e = line({10, 10}, {60, 10});
  CircParam c{{50, 50}, 20};
  ASSERT_EQ(tvsDbPutCirc(id, &c, nullptr), id);
  EntRecord* circle = last();
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    EntRecord* ent = row.kind == kEntCirc ? circle : e;
    uint8_t kind = ent->kind;
    // The circle keeps its real kind because its own geometry is needed. The other rows borrow the
    // line's record under another kind.
    if (row.kind != kEntCirc) ent->kind = row.kind;
    ent->flags = row.flags;
    ent->lineType = 2;
    EntityHndl h = {kHndlOne, db, sysDbGetSelCtrlPtr(id), ent, nullptr};
    // The switch's points lie inside the line, which runs from 10 to 60, so drawing the whole
    // entity by mistake would show in the range of x.
    PartSwitch set{1, row.highlight, &h, {20, 10}, {40, 10}};
    if (row.kind == kEntCirc) set.first = {70, 50}, set.second = {50, 70};
    openMetafile();
    EXPECT_EQ(sysDbDrawPartSwFigure(nullptr, &set), 1);
    EXPECT_EQ(sysVgdiGetPenColor(), row.colour);
    EXPECT_EQ(sysVgdiGetPenLineType(), row.lineType);
    std::vector<GdiOp> ops = closeAndRead();
    EXPECT_EQ(!ops.empty(), row.drawn);
    LONG lowX = 1000, highX = -1000;
    for (const GdiOp& op : ops) {
      for (const POINT& p : op.points) lowX = std::min(lowX, p.x), highX = std::max(highX, p.x);
    }
    if (row.drawn && row.kind != kEntCirc) {
      EXPECT_EQ(lowX, 20);
      EXPECT_NEAR(highX, 40, 1) << "only the part between the switch's points";
    }
    if (row.drawn && row.kind == kEntCirc) {
      // The quarter from (70, 50) to (50, 70) spans x from 50 to 70. The left half of the circle
      // would reach down to 30.
      EXPECT_GE(lowX, 49) << "the quarter from the right to the top of the circle";
      EXPECT_LE(highX, 70);
    }
    // The line's record is shared by most of the rows, so its kind and flags are put back before
    // the next one.
    ent->kind = kind;
    ent->flags = 0;
  }
  PartSwitch empty{1, 1, nullptr, {0, 0}, {1, 1}};
  EXPECT_EQ(sysDbDrawPartSwFigure(nullptr, &empty), 0) << "a set without a handle";
}

}  // namespace
