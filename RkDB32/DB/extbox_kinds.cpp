// The extent box of every kind that has one, from the stored chains of an
// entity or from its flat record: curves, texts and the annotation kinds
// with their marks, fills and paints by their boundaries, parts lists,
// references, sheets and embedded objects; dimensions through the
// renderer's dimension geometry.
#include <cmath>
#include <cstring>

#include "DB/extbox.h"
#include "DB/store.h"
#include "RkDB32/access.h"
#include "RkDB32/calc.h"
#include "RkDB32/font_type.h"
#include "RkEnti32/vector.h"
#include "RkKinds.h"
#include "RkLimits.h"
#include "RkSys32.h"
#include "render/dimension_box.h"

namespace rkdb {

namespace {

// Codes as justificationOffset reads them: 1 gives column 0, row 0, so the reference point is the
// text's left bottom corner; 7 gives column 2, row 0, so the box starts a full width to the left
// of it.
constexpr uint8_t kJustifyLeftBottom = 1;
constexpr uint8_t kJustifyRightBottom = 7;

// entityBox and structBox ask this before their switches, which is why neither switch has a case
// for a dimension. It holds only while the dimension kinds form one unbroken range.
bool isDimension(uint8_t kind) { return kind >= kEntFirstDimension && kind <= kEntLastDimension; }

Vector pointOf(const PointNode* p) { return {p->x, p->y}; }

// The text block of a stored entity, its text read where it is stored (a
// copy, released on leaving, only when the record does not end it).
struct OwnedText {
  // s and copied must stay declared before ok: members are initialised in declaration order, and
  // the call that sets ok writes into both. With ok first, their own initialisers would wipe the
  // result afterwards.
  StrAttr s{};
  bool copied = false;
  bool ok;
  explicit OwnedText(EntRecord* e) : ok(dbViewStrAttr(e, &s, &copied) != 0) {}
  ~OwnedText() {
    // copied starts as false, so a text still lying in the record is never handed to the free
    // call.
    if (copied && s.text) sysKrnlGlobalFreePtr(s.text);
  }
  // Two owners of one copied text would free it twice, so copying is ruled out.
  OwnedText(const OwnedText&) = delete;
  OwnedText& operator=(const OwnedText&) = delete;
};

// The text block of a flat record; an absent text measures as empty.
StrAttr flatText(const StrAttr& s) {
  // Static, because the returned block keeps pointing at it after the function has ended.
  static const char kEmpty[] = "";
  // A shallow copy: the caller's record stays as it is, and a text that is present is still the
  // caller's, so nothing here is released.
  StrAttr t = s;
  if (!t.text || t.textLength == 0) {
    t.text = const_cast<char*>(kEmpty);
    // The length counts the terminating zero, so even an empty text has length 1.
    t.textLength = 1;
  }
  return t;
}

void uniteSquare(ExtBox& b, const Vector& c, double half) {
  unitePoint(b, c.x - half, c.y - half);
  unitePoint(b, c.x + half, c.y + half);
}

bool isWindowsFont(uint8_t font) {
  char name[kRkPathSize];
  uint8_t type = 0;
  // A font whose type cannot be read counts as a stroke font. The name is fetched only because the
  // call takes a buffer for it.
  return sysFontGetType(font, name, &type) != 0 && type == kRkFontWindows;
}

// The pitch of the lines of a leader text: by arithmetic for stroke fonts,
// from the measured height of the whole text otherwise.
double ltexLinePitch(const DbCtrl* db, const StrAttr& s, uint16_t breaks, double f, bool measured) {
  // Both ways give the distance from one line to the next, paper factor included: height 5 and
  // spacing 2 at factor 1 make 7.
  if (!measured) return (s.height + s.lineSpacing) * f;
  double total = 0.0;
  sysCalcTextVolume(db ? db->id : 0, &total, nullptr, nullptr, &s, 0, 1, 0);
  // The gaps are taken out of the total, the rest is shared among the breaks + 1 lines, and one
  // gap is added back. With 2 breaks, spacing 2, factor 1 and a total of 19: (19 - 4) / 3 + 2 = 7.
  return (total - breaks * f * s.lineSpacing) / (breaks + 1) + f * s.lineSpacing;
}

// Where the text of a stored leader text stands: the offset f above the
// shelf start along the text's normal, lowered by the lines below the first.
Vector ltexTextPoint(const DbCtrl* db, const StrAttr& s, const Vector& shelf) {
  // An empty text stays at the shelf start without the offset. The scan is bounded by textLength,
  // so it does not depend on a terminating zero.
  if (strnlen(s.text, s.textLength) == 0) return shelf;
  double f = std::fabs(paperFactor(db)), offset = annotationOffset(db);
  Vector n = tvsVclcRotVec(kRkHalfPi, &s.direction);
  uint16_t k = lineBreaksOf(s.text, s.textLength);
  // The result is negative for most texts of several lines: factor 1, offset 1, two breaks and a
  // pitch of 7 give 1 - 14 = -13, a point below the shelf. Without breaks the pitch is not
  // computed at all, which saves measuring a Windows font.
  double up = f * offset - (k ? k * ltexLinePitch(db, s, k, f, isWindowsFont(s.font)) : 0.0);
  return {shelf.x + up * n.x, shelf.y + up * n.y};
}

// ---------------------------------------------------------------- parts lists
struct PlstShape {
  // storedPlstBox and flatPlstBox fill this struct by position, so a field moved here must be
  // moved in both of them too.
  uint16_t rows;
  double firstRow;  // real 14
  double pitch;     // real 15
  double width;     // the sum of the column widths
  Vector direction;
  Vector base;
  uint8_t corner;   // int 2 d0
};

ExtBox plstBox(const DbCtrl* db, const PlstShape& s) {
  double f = paperFactor(db);
  // The first row has its own height and the other rows share the pitch: 4 rows, a first row of 10
  // and a pitch of 8 at factor 1 make 3 * 8 + 10 = 34.
  double height = ((s.rows - 1.0) * s.pitch + s.firstRow) * f, width = s.width * f;
  Vector corners[4] = {};
  sysCalcTextBox(corners, height, width, sysVclcCalcAtan(&s.direction), s.corner);
  ExtBox b = kRkEmptyExtBox;
  // The corners come relative to the origin, already turned to the list's direction, so the base
  // is added here. All four are needed, since any of them can be the outermost once the list is
  // turned.
  for (const Vector& c : corners) unitePoint(b, s.base.x + c.x, s.base.y + c.y);
  return b;
}

// ---------------------------------------------------------------- stored form
struct Chains {
  // Borrowed from the caller. The getters hand out the entity's own nodes, and their callers test
  // these for null before use.
  EntRecord* e;
  PointNode* point(uint32_t k) const { return chainAt(e->points, e->pointCount, k); }
  RealNode* real(uint32_t k) const { return chainAt(e->reals, e->realCount, k); }
  IntNode* integer(uint32_t k) const { return chainAt(e->ints, e->intCount, k); }
};

// Unites points [from, to] of a chain; false when one is missing.
bool unitePoints(ExtBox& b, PointNode* chain, uint16_t count, uint32_t from, uint32_t to) {
  // The start is looked up once and the rest follows the links, so a long chain is walked a single
  // time.
  PointNode* p = chainAt(chain, count, from);
  for (uint32_t i = from; i <= to; ++i, p = p ? p->next : nullptr) {
    // Both ends of the range are included. The count is checked as well as the link, so nodes
    // beyond the recorded count are not used. On false the box may already have grown, which is
    // why callers pass a local one and drop it.
    if (!p || i >= count) return false;
    unitePoint(b, pointOf(p));
  }
  return true;
}

BoxResult pointsResult(PointNode* chain, uint16_t count, uint32_t from, uint32_t to, ExtBox* out) {
  // Built in a local box so that a missing point leaves the caller's box untouched.
  ExtBox b = kRkEmptyExtBox;
  if (!unitePoints(b, chain, count, from, to)) return BoxResult::kFailed;
  *out = b;
  return BoxResult::kDone;
}

// The box of one curve given by its chains (an entity's or a sub-entity's).
BoxResult curveBox(uint8_t kind, PointNode* pts, uint16_t np, RealNode* reals, uint16_t nr, IntNode* ints,
                   uint16_t ni, ExtBox* out) {
  if (kind == kEntLine) return pointsResult(pts, np, 0, 1, out);  // the most common kind walks no other chain
  // These lookups may come back null without harm: each case below tests just the nodes its own
  // kind needs, so a circle does not fail for lack of a third point.
  PointNode* p0 = chainAt(pts, np, 0);
  PointNode* p1 = chainAt(pts, np, 1);
  PointNode* p2 = chainAt(pts, np, 2);
  RealNode* r0 = chainAt(reals, nr, 0);
  RealNode* r1 = chainAt(reals, nr, 1);
  RealNode* r2 = chainAt(reals, nr, 2);
  IntNode* i0 = chainAt(ints, ni, 0);
  switch (kind) {
    case kEntCirc:
    case kEntHole:
      if (!p0 || !r0) return BoxResult::kFailed;
      *out = circBox(pointOf(p0), r0->value);
      return BoxResult::kDone;
    case kEntArc:
      if (!p0 || !p1 || !p2 || !r0 || !i0) return BoxResult::kFailed;
      *out = arcBox(pointOf(p0), pointOf(p1), pointOf(p2), r0->value, rkIntByte(i0, 0));
      return BoxResult::kDone;
    case kEntOval:
      if (!p0 || !r0 || !r1 || !r2) return BoxResult::kFailed;
      *out = ovalBox(pointOf(p0), r0->value, r1->value, r2->value);
      return BoxResult::kDone;
    case kEntEarc:
      if (!p0 || !p1 || !p2 || !r0 || !r1 || !r2 || !i0) return BoxResult::kFailed;
      *out = earcBox(pointOf(p0), pointOf(p1), pointOf(p2), r0->value, r1->value, r2->value, rkIntByte(i0, 0));
      return BoxResult::kDone;
    // Not a failure: subEntsBox passes over such a sub-entity and goes on with the next.
    default: return BoxResult::kUnavailable;
  }
}

// Fills and paints: the union of their curve sub-entities (others add nothing).
BoxResult subEntsBox(EntRecord* e, ExtBox* out) {
  if (!e->subs) return BoxResult::kFailed;
  ExtBox b = kRkEmptyExtBox;
  SubEntNode* s = e->subs;
  for (uint16_t i = 0; i < e->subCount; ++i, s = s->next) {
    // Tested before the loop steps to s->next, so a chain shorter than subCount ends in kFailed
    // and not in a null read.
    if (!s) return BoxResult::kFailed;
    ExtBox part;
    BoxResult r = curveBox(s->kind, s->points, s->pointCount, s->reals, s->realCount, s->ints, s->intCount, &part);
    // One curve with missing data fails the whole boundary, since a box without it would be too
    // small.
    if (r == BoxResult::kFailed) return r;
    if (r == BoxResult::kDone) uniteBox(b, part);
  }
  *out = b;
  return BoxResult::kDone;
}

// Spline and leader line: the first n points, n from int 0, the walk ending with the chain.
bool uniteCountedPoints(ExtBox& b, EntRecord* e) {
  IntNode* i0 = chainAt(e->ints, e->intCount, 0);
  if (!i0 || !e->points) return false;
  // The smaller of the two counts: if int 0 says 8 and the chain has 5 points, 5 are united.
  uint16_t n = rkIntLow(i0) < e->pointCount ? rkIntLow(i0) : e->pointCount;
  // Must come before n - 1u, which would wrap to the largest unsigned value for zero.
  if (n == 0) return false;
  return unitePoints(b, e->points, e->pointCount, 0, n - 1u);
}

// The box encloses the stored points; the curve between them is not evaluated.
BoxResult splineBox(EntRecord* e, ExtBox* out) {
  ExtBox b = kRkEmptyExtBox;
  if (!uniteCountedPoints(b, e)) return BoxResult::kFailed;
  *out = b;
  return BoxResult::kDone;
}

BoxResult leaderLineBox(DbCtrl* db, EntRecord* e, ExtBox* out) {
  Chains c{e};
  PointNode* p0 = c.point(0);
  RealNode* r0 = c.real(0);
  ExtBox b = kRkEmptyExtBox;
  if (!p0 || !r0 || !uniteCountedPoints(b, e)) return BoxResult::kFailed;
  PointNode* p1 = c.point(1);
  Vector tip = pointOf(p0);
  // int 0 needs no null test here because uniteCountedPoints has already refused an entity without
  // it. It holds the point count in its low part and the mark type in byte 2. A leader of one
  // point passes its tip as both ends.
  uniteTermMark(b, tip, p1 ? pointOf(p1) : tip, rkIntByte(c.integer(0), 2), std::fabs(paperFactor(db)) * r0->value);
  *out = b;
  return BoxResult::kDone;
}

BoxResult textBox(DbCtrl* db, EntRecord* e, ExtBox* out) {
  OwnedText t(e);
  // The Chains object is a temporary, but the node belongs to the entity and stays valid after it.
  PointNode* ref = Chains{e}.point(1);
  if (!t.ok || !ref) return BoxResult::kFailed;
  ExtBox b = kRkEmptyExtBox;
  uniteTextBox(b, db, t.s, pointOf(ref), false);
  *out = b;
  return BoxResult::kDone;
}

BoxResult leaderTextBox(DbCtrl* db, EntRecord* e, ExtBox* out) {
  Chains c{e};
  // Created before the checks, so its destructor releases a copied text on the failing return as
  // well.
  OwnedText t(e);
  PointNode *p1 = c.point(1), *p2 = c.point(2);
  RealNode* r7 = c.real(7);
  IntNode* i1 = c.integer(1);
  if (!t.ok || !p1 || !p2 || !r7 || !i1) return BoxResult::kFailed;
  ExtBox b = kRkEmptyExtBox;
  // The mark's tip is point 1 and the shelf starts at point 2. The text stands off the shelf, so
  // both points are united separately below.
  uniteTextBox(b, db, t.s, ltexTextPoint(db, t.s, pointOf(p2)), false);
  unitePoint(b, pointOf(p1));
  unitePoint(b, pointOf(p2));
  uniteTermMark(b, pointOf(p1), pointOf(p2), rkIntByte(i1, 0), std::fabs(paperFactor(db)) * r7->value);
  *out = b;
  return BoxResult::kDone;
}

BoxResult balloonBox(DbCtrl* db, EntRecord* e, ExtBox* out) {
  Chains c{e};
  OwnedText t(e);
  PointNode *p1 = c.point(1), *p2 = c.point(2);
  RealNode *r7 = c.real(7), *r8 = c.real(8);
  IntNode* i1 = c.integer(1);
  if (!t.ok || !p1 || !p2 || !r7 || !r8 || !i1) return BoxResult::kFailed;
  double f = std::fabs(paperFactor(db));
  ExtBox b = kRkEmptyExtBox;
  uniteTextBox(b, db, t.s, pointOf(p2), false);
  // Point 2 is both the text's reference and the centre of the square. Real 7 is the full size,
  // hence the half: size 10 at factor 2 reaches 10 to each side.
  uniteSquare(b, pointOf(p2), f * r7->value / 2);
  unitePoint(b, pointOf(p1));
  uniteTermMark(b, pointOf(p1), pointOf(p2), rkIntByte(i1, 0), f * r8->value);
  *out = b;
  return BoxResult::kDone;
}

BoxResult markerBox(DbCtrl* db, EntRecord* e, ExtBox* out) {
  Chains c{e};
  OwnedText t(e);
  PointNode* p1 = c.point(1);
  RealNode* r7 = c.real(7);
  if (!t.ok || !p1 || !r7) return BoxResult::kFailed;
  ExtBox b = kRkEmptyExtBox;
  uniteTextBox(b, db, t.s, pointOf(p1), false);
  // As for a balloon, but around point 1 and with no leader or mark to add.
  uniteSquare(b, pointOf(p1), std::fabs(paperFactor(db)) * r7->value / 2);
  *out = b;
  return BoxResult::kDone;
}

BoxResult storedPlstBox(DbCtrl* db, EntRecord* e, ExtBox* out) {
  Chains c{e};
  IntNode *i0 = c.integer(0), *i2 = c.integer(2);
  RealNode *r14 = c.real(14), *r15 = c.real(15);
  PointNode *p0 = c.point(0), *p1 = c.point(1);
  if (!i0 || !i2 || !r14 || !r15 || !p0 || !p1) return BoxResult::kFailed;
  double width = 0.0;
  // The column widths follow real 15 directly, starting at real 16.
  RealNode* w = r15->next;
  for (uint32_t i = 0; i < rkIntHigh(i0); ++i, w = w ? w->next : nullptr) {
    // Three columns need reals 16 to 18, so realCount must be at least 19. A missing width fails
    // the list, as a partial sum would give too narrow a box.
    if (16u + i >= e->realCount || !w) return BoxResult::kFailed;
    width += w->value;
  }
  // int 0 carries the rows in its low part and the columns in its high part. Point 0 is used as a
  // direction, not a position; the list stands at point 1.
  PlstShape s{rkIntLow(i0), r14->value, r15->value, width, pointOf(p0), pointOf(p1), rkIntByte(i2, 0)};
  *out = plstBox(db, s);
  return BoxResult::kDone;
}

BoxResult winObjBox(EntRecord* e, ExtBox* out) {
  Chains c{e};
  PointNode* p0 = c.point(0);
  // Real 0 is the extent in x and real 1 the extent in y: point (10, 20) with reals 30 and 40
  // gives a box from (10, 20) to (40, 60).
  RealNode *r0 = c.real(0), *r1 = c.real(1);
  if (!p0 || !r0 || !r1) return BoxResult::kFailed;
  *out = {p0->x, p0->y, p0->x + r0->value, p0->y + r1->value};
  return BoxResult::kDone;
}

BoxResult dimensionBox(DbCtrl* db, EntRecord* e, const EntParam* p, ExtBox* out) {
  ExtBox b;
  // One of e and p is null: entityBox passes the stored entity, structBox the flat record. A
  // refusal is reported as kUnavailable, not kFailed; the box exports return 0 for either.
  if (!dbGetDimnExtBox(db, e, p, &b)) return BoxResult::kUnavailable;
  *out = b;
  return BoxResult::kDone;
}

// ---------------------------------------------------------------- flat form
BoxResult elementBox(const BoundaryElement& el, ExtBox* out) {
  // Tested before the kind, so an element without values fails the boundary even if its kind would
  // have added nothing.
  if (!el.values) return BoxResult::kFailed;
  switch (el.kind) {
    case kEntLine: {
      // start is read below as an array of two points, which relies on the end point following it
      // directly in LineParam.
      const auto* l = static_cast<const LineParam*>(el.values);
      *out = pointsBox(&l->start, 2);
      return BoxResult::kDone;
    }
    case kEntCirc: {
      const auto* c = static_cast<const CircParam*>(el.values);
      *out = circBox(c->centre, c->radius);
      return BoxResult::kDone;
    }
    case kEntArc: {
      const auto* a = static_cast<const ArcParam*>(el.values);
      *out = arcBox(a->centre, a->start, a->end, a->radius, a->direction);
      return BoxResult::kDone;
    }
    case kEntOval: {
      const auto* o = static_cast<const OvalParam*>(el.values);
      *out = ovalBox(o->centre, o->longRadius, o->shortRadius, o->axisAngle);
      return BoxResult::kDone;
    }
    case kEntEarc: {
      const auto* ea = static_cast<const EarcParam*>(el.values);
      *out = earcBox(ea->centre, ea->start, ea->end, ea->longRadius, ea->shortRadius, ea->axisAngle, ea->direction);
      return BoxResult::kDone;
    }
    default: return BoxResult::kUnavailable;  // adds nothing
  }
}

BoxResult elementsBox(const BoundaryElement* els, uint16_t n, ExtBox* out) {
  // A null array is accepted when the count is zero; the box then stays kRkEmptyExtBox and the
  // result is kDone.
  if (n && !els) return BoxResult::kFailed;
  ExtBox b = kRkEmptyExtBox;
  for (uint16_t i = 0; i < n; ++i) {
    ExtBox part;
    BoxResult r = elementBox(els[i], &part);
    if (r == BoxResult::kFailed) return r;
    if (r == BoxResult::kDone) uniteBox(b, part);
  }
  *out = b;
  return BoxResult::kDone;
}

BoxResult flatLeaderLineBox(DbCtrl* db, const LlinParam& l, ExtBox* out) {
  // points[0] is read below without a further test, so an empty leader has to stop here.
  if (!l.points || l.count == 0) return BoxResult::kFailed;
  ExtBox b = pointsBox(l.points, l.count);
  const Vector& toward = l.count > 1 ? l.points[1] : l.points[0];
  uniteTermMark(b, l.points[0], toward, l.mark, std::fabs(paperFactor(db)) * l.markLength);
  *out = b;
  return BoxResult::kDone;
}

// A leader text in flat form: its shelf taken as horizontal and the text
// justified to the side the shelf runs to.
BoxResult flatLeaderTextBox(DbCtrl* db, const LtexParam& l, ExtBox* out) {
  // Works on a copy, because the direction and justification are overwritten next and the caller's
  // record is const.
  StrAttr s = flatText(l.text);
  s.direction = {1.0, 0.0};
  // With leader1.x = 50 and leader2.x = 20 the shelf runs left, so code 7 makes the text end at x
  // = 50 and extend left from there.
  s.refPosition = l.leader2.x < l.leader1.x ? kJustifyRightBottom : kJustifyLeftBottom;
  double f = std::fabs(paperFactor(db));
  uint16_t k = lineBreaksOf(s.text, s.textLength);
  // Unlike ltexTextPoint, this lifts the text by the factor alone, without the drawing's
  // annotation offset, and measures the pitch for every font.
  double up = k ? f - k * ltexLinePitch(db, s, k, f, true) : f;
  ExtBox b = kRkEmptyExtBox;
  // The lift goes straight into y because the direction was forced to horizontal above.
  uniteTextBox(b, db, s, {l.leader1.x, l.leader1.y + up}, false);
  unitePoint(b, l.textPoint);
  unitePoint(b, l.leader1);
  uniteTermMark(b, l.textPoint, l.leader1, l.mark, f * l.markLength);
  *out = b;
  return BoxResult::kDone;
}

BoxResult flatBalloonBox(DbCtrl* db, const BalnParam& p, ExtBox* out) {
  double f = std::fabs(paperFactor(db));
  ExtBox b = kRkEmptyExtBox;
  uniteTextBox(b, db, flatText(p.text), p.point2, false);
  uniteSquare(b, p.point2, f * p.markerSize / 2);
  unitePoint(b, p.point1);
  uniteTermMark(b, p.point1, p.point2, p.mark, f * p.markLength);
  *out = b;
  return BoxResult::kDone;
}

BoxResult flatMarkerBox(DbCtrl* db, const MakrParam& p, ExtBox* out) {
  ExtBox b = kRkEmptyExtBox;
  uniteTextBox(b, db, flatText(p.text), p.point, false);
  uniteSquare(b, p.point, std::fabs(paperFactor(db)) * p.markerSize / 2);
  *out = b;
  return BoxResult::kDone;
}

BoxResult flatTextBox(DbCtrl* db, const AtexParam& p, ExtBox* out) {
  ExtBox b = kRkEmptyExtBox;
  uniteTextBox(b, db, flatText(p.text), p.refPoint, false);
  *out = b;
  return BoxResult::kDone;
}

BoxResult flatPlstBox(DbCtrl* db, const PlstParam& p, ExtBox* out) {
  // A list without columns may have a null array; its width is then zero.
  if (p.columnCount && !p.columns) return BoxResult::kFailed;
  double width = 0.0;
  for (uint16_t i = 0; i < p.columnCount; ++i) width += p.columns[i].width;
  // The flat counterparts of int 0, reals 14 and 15, points 0 and 1 and int 2 of the stored form,
  // in the field order of PlstShape.
  PlstShape s{p.tableWord, p.tableValue1, p.tableValue2, width, p.firstStyle.direction, p.base, p.lineFormats[0]};
  *out = plstBox(db, s);
  return BoxResult::kDone;
}

}  // namespace

BoxResult entityBox(DbCtrl* db, EntRecord* e, ExtBox* out) {
  // e is used without a null test; sysDbGetEntExtBox makes that test before calling.
  if (isDimension(e->kind)) return dimensionBox(db, e, nullptr, out);
  switch (e->kind) {
    case kEntLine: return pointsResult(e->points, e->pointCount, 0, 1, out);
    case kEntCirc:
    case kEntHole:
    case kEntArc:
    case kEntOval:
    case kEntEarc:
      return curveBox(e->kind, e->points, e->pointCount, e->reals, e->realCount, e->ints, e->intCount, out);
    case kEntPont:
    case kEntSymb: return pointsResult(e->points, e->pointCount, 0, 0, out);
    case kEntSpln: return splineBox(e, out);
    case kEntAtex:
    case kEntSytx: return textBox(db, e, out);
    case kEntLlin: return leaderLineBox(db, e, out);
    case kEntLtex: return leaderTextBox(db, e, out);
    case kEntBaln: return balloonBox(db, e, out);
    case kEntMakr: return markerBox(db, e, out);
    case kEntFill:
    case kEntPaint: return subEntsBox(e, out);
    case kEntRsym:
    // The ranges in these cases include both ends: 1 to 4 unites four points and leaves out point
    // 0.
    case kEntRpict: return pointsResult(e->points, e->pointCount, 1, 4, out);
    case kEntShet: return pointsResult(e->points, e->pointCount, 0, 3, out);
    case kEntParaml: return pointsResult(e->points, e->pointCount, 2, 5, out);
    case kEntParamr: return pointsResult(e->points, e->pointCount, 1, 3, out);
    case kEntPlst: return storedPlstBox(db, e, out);
    case kEntWinObj: return winObjBox(e, out);
    default: return BoxResult::kUnavailable;
  }
}

BoxResult structBox(DbCtrl* db, const EntParam* p, ExtBox* out) {
  // Only the low byte of the kind takes part in the choice below.
  uint8_t kind = static_cast<uint8_t>(p->kind);
  if (isDimension(kind)) return dimensionBox(db, nullptr, p, out);
  switch (kind) {
    case kEntLine: *out = pointsBox(&p->line.start, 2); return BoxResult::kDone;
    case kEntPont: *out = pointsBox(&p->pont.point, 1); return BoxResult::kDone;
    case kEntCirc: *out = circBox(p->circ.centre, p->circ.radius); return BoxResult::kDone;
    case kEntHole: *out = circBox(p->hole.centre, p->hole.radius); return BoxResult::kDone;
    case kEntArc:
      *out = arcBox(p->arc.centre, p->arc.start, p->arc.end, p->arc.radius, p->arc.direction);
      return BoxResult::kDone;
    case kEntOval:
      *out = ovalBox(p->oval.centre, p->oval.longRadius, p->oval.shortRadius, p->oval.axisAngle);
      return BoxResult::kDone;
    case kEntEarc:
      *out = earcBox(p->earc.centre, p->earc.start, p->earc.end, p->earc.longRadius, p->earc.shortRadius,
                     p->earc.axisAngle, p->earc.direction);
      return BoxResult::kDone;
    case kEntSpln:
      if (!p->spln.points || p->spln.count == 0) return BoxResult::kFailed;
      *out = pointsBox(p->spln.points, p->spln.count);
      return BoxResult::kDone;
    case kEntAtex:
    // Both kinds are read through the atex member, so their flat records must share its layout.
    case kEntSytx: return flatTextBox(db, p->atex, out);
    case kEntLlin: return flatLeaderLineBox(db, p->llin, out);
    case kEntLtex: return flatLeaderTextBox(db, p->ltex, out);
    case kEntBaln: return flatBalloonBox(db, p->baln, out);
    case kEntMakr: return flatMarkerBox(db, p->makr, out);
    case kEntFill: return elementsBox(p->fill.boundary, p->fill.boundaryCount, out);
    case kEntPaint: return elementsBox(p->paint.boundary, p->paint.boundaryCount, out);
    case kEntSymb: *out = pointsBox(&p->symb.refPoint, 1); return BoxResult::kDone;
    case kEntRsym:
    // Here too one member, rsym, serves two kinds, and its four frame points must lie at the same
    // place for both.
    case kEntRpict: *out = pointsBox(p->rsym.frame, 4); return BoxResult::kDone;
    case kEntShet: *out = pointsBox(p->shet.corners, 4); return BoxResult::kDone;
    case kEntPlst: return flatPlstBox(db, p->plst, out);
    // The parametric dimensions and embedded objects that entityBox handles have no case here and
    // end up in this branch.
    default: return BoxResult::kUnavailable;
  }
}

}  // namespace rkdb
