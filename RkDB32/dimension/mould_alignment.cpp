// Aligning a family of mould dimensions: every mould dimension sharing the
// chosen one's two base points and direction is rebuilt with the chosen
// one's interval and shift line, placed one after the other across the
// direction so that the value texts do not overlap. The user confirms
// first; the rebuild is one undo step, withdrawn whole on a failure.
// The family is found by a walk over the drawing's mould dimensions and is
// shown selected while the user decides.
#include <cmath>
#include <cstring>
#include <initializer_list>
#include <utility>

#include "ENTH/attr_code.h"
#include "RkDB32/attributes.h"
#include "RkDB32/dimension.h"
#include "RkDB32/drawings.h"
#include "RkDB32/entity.h"
#include "RkDB32/environment.h"
#include "RkDB32/extbox.h"
#include "RkDB32/handles.h"
#include "RkDB32/render.h"
#include "RkDB32/undo.h"
#include "RkEnti32/dimension_geometry.h"
#include "RkEnti32/vector.h"
#include "RkFind32/find.h"
#include "RkFind32/select.h"
#include "RkKinds.h"
#include "RkMsgId.h"
#include "RkSrvc32/messages.h"
#include "RkSys32.h"
#include "dimension/blocks.h"
#include "dimension/rebuild.h"

namespace {

constexpr double kPi = 3.141592653589793;
constexpr double kQuarterTurn = kPi / 2.0;
// Lengths below this count as zero when a point is stepped along the direction.
constexpr double kTol = 1e-6;
constexpr uint32_t kAllocFlags = 66;  // movable, zeroed
// The largest value the 16-bit counters hold. Sizes are computed as count + 1u in wider
// arithmetic, so even 65535 members give 65536 places and no wrap.
constexpr uint16_t kMaxFamily = 65535;
constexpr uint16_t kStyleOkCancelQuestion = 33;
constexpr uint16_t kStyleOkExclamation = 48;
constexpr int kAnswerCancel = 2;
constexpr uint16_t kMouldPoints = 9;
constexpr uint8_t kCopyReplace = 3;

// Point codes run from 607 for point 1, so a point's number is its code minus 606: 611 is point 5,
// and the order point 608 is point 2.
enum : uint16_t {
  kCodeLeaderMode = 115,
  kCodeInterval = 521,
  kCodeShiftLength = 530,
  kCodeShiftHeight = 531,
  kCodeVOffset = 506,
  kCodeHOffset = 507,
  kCodeBase1 = 607,
  kCodeOrder = 608,
  kCodeBase2 = 609,
  kCodePoint5 = 611,
  kCodePoint7 = 613,
  kCodePoint9 = 615,
};

// ---------------------------------------------------------------- records
// Memory of the run, from the shared allocator, freed before it returns.
template <class T>
T* allocate(size_t n) {
  // The block arrives zeroed, so handles and distances start out empty.
  return static_cast<T*>(sysKrnlGlobalAllocPtr(kAllocFlags, n * sizeof(T)));
}
// Null is accepted, which lets a half-filled pair of groups be released without further tests.
void release(void* p) {
  if (p) sysKrnlGlobalFreePtr(p);
}

// Filled in two passes: the first sets count while members is still null, the second fills members
// once the caller has allocated it. The chosen dimension is itself one of the members.
struct Family {
  uint16_t count;
  EntityHndl chosen;
  EntityHndl* members;  // count + 1
};

// A turned coordinate system in which the chosen direction points along +y, so that x alone
// measures the distance across it. The interval and shift are kept unscaled, as the attributes
// give them.
struct Frame {
  double angle;     // the chosen direction minus a quarter turn
  double interval;  // the chosen dimension's interval
  double shift;     // its shift-line length
  Vector unit;      // from its point 7 to its point 9
};

// The members on one side of the chosen dimension, which is itself in neither group. Both arrays
// share one index, so any reordering must move them together.
struct DimoGroup {
  uint16_t count;
  double* distances;     // count + 1
  EntityHndl* members;   // count + 1
  Frame frame;
};

Vector intoFrame(const Frame& f, const Vector& p) { return tvsVclcRotVec(-f.angle, &p); }
Vector outOfFrame(const Frame& f, const Vector& p) { return tvsVclcRotVec(f.angle, &p); }

bool point(const EntityHndl& h, uint16_t code, Vector* out) { return tvsEnthGetVector(&h, code, out) == 1; }
bool real(const EntityHndl& h, uint16_t code, double* out) { return tvsEnthGetReal(&h, code, out) == 1; }

// ---------------------------------------------------------------- the walk
// Selecting and deselecting one entity as the selection commands do.
bool selectOn(const EntityHndl& h) { return tvsSelOnEnti(&h) == 1; }
void selectOff(const EntityHndl& h) { tvsSelOffEnti(&h); }

// Calls `visit` for every live mould dimension of the drawing in list
// order; false when a visit says stop.
template <class Visit>
bool eachMould(DrawingId id, Visit visit) {
  FindHndl find{};
  EntityHndl h{};
  for (int ok = tvsFindEntFirst(&find, &h, id, nullptr, kEntDimo); ok; ok = tvsFindEntNext(&find, &h)) {
    // A stop from the visitor ends the walk at once and is passed on as false, which the collector
    // takes as failure.
    if (!visit(h)) return false;
  }
  return true;
}

Vector unitBetween(const Vector& a, const Vector& b) {
  Vector d = tvsVclcSubVec(&b, &a);
  return tvsVclcUnitVec(&d);
}

bool dimoParallel(const EntityHndl& chosen, const EntityHndl& other) {
  Vector c7{}, c9{}, o7{}, o9{};
  if (!point(chosen, kCodePoint7, &c7) || !point(chosen, kCodePoint9, &c9) || !point(other, kCodePoint7, &o7) ||
      !point(other, kCodePoint9, &o9))
    return false;
  // The direction may run either way: with the chosen one pointing to (0,1), a member pointing to
  // (0,-1) still matches through the backward vector.
  Vector u = unitBetween(o7, o9), forward = unitBetween(c7, c9), backward = unitBetween(c9, c7);
  return sysVclcCheckEquPnt(&u, &forward) || sysVclcCheckEquPnt(&u, &backward);
}

bool dimoSharesBase(const EntityHndl& chosen, const EntityHndl& other) {
  Vector a1{}, a2{}, b1{}, b2{};
  if (!point(chosen, kCodeBase1, &a1) || !point(chosen, kCodeBase2, &a2) || !point(other, kCodeBase1, &b1) ||
      !point(other, kCodeBase2, &b2))
    return false;
  // The base points are compared in order, first with first and second with second; a dimension
  // with the two swapped is not family.
  return sysVclcCheckEquPnt(&a1, &b1) && sysVclcCheckEquPnt(&a2, &b2) && dimoParallel(chosen, other);
}

// Mode 1 selects and counts the family, mode 2 stores it; 1 when it has
// at least two members.
int dimoCollectAligned(DrawingId id, Family* f, int mode) {
  uint16_t count = 0;
  bool ok = eachMould(id, [&](const EntityHndl& h) {
    // The chosen dimension is recognised by its record and joins without the geometric test.
    if (h.ent != f->chosen.ent && !dimoSharesBase(f->chosen, h)) return true;
    if (mode == 1) {
      if (count == kMaxFamily || !selectOn(h)) return false;
    } else {
      // The array was sized from the first pass, so a member beyond that count fails the run and
      // nothing is written past the room reserved.
      if (count >= f->count) return false;
      f->members[count] = h;
    }
    ++count;
    return true;
  });
  if (mode == 1) f->count = count;
  // The chosen dimension counts too, so two means at least one other to align with it.
  return ok && count >= 2 ? 1 : 0;
}

// ---------------------------------------------------------------- partition
bool dimoReferenceFrame(const EntityHndl& chosen, Frame* f) {
  Vector p7{}, p9{};
  if (!point(chosen, kCodePoint7, &p7) || !point(chosen, kCodePoint9, &p9) ||
      !real(chosen, kCodeInterval, &f->interval) || !real(chosen, kCodeShiftLength, &f->shift))
    return false;
  f->unit = unitBetween(p7, p9);
  Vector ahead = tvsVclcAddVec(&p7, &f->unit);
  // The quarter turn is taken off so that turning by -angle brings the direction upright. A
  // direction already pointing up has angle 90 - 90 = 0 degrees and its points stay as they are.
  f->angle = tvsVclcAngle2P(&p7, &ahead) - kQuarterTurn;
  return true;
}

// Does not check for room: each group has places for the whole family, and a member goes into one
// group at most.
void put(DimoGroup* g, const EntityHndl& h, double distance) {
  g->members[g->count] = h;
  g->distances[g->count] = distance;
  ++g->count;
}

// Nearest first; equal distances keep their order.
void dimoSortGroup(DimoGroup* g) {
  // Exchange sort: pass i brings the smallest remaining distance to place i, so 5, 2, 9 becomes 2,
  // 5, 9 in the first pass. With no or one member the loop does not run.
  for (uint16_t i = 0; i + 1 < g->count; ++i) {
    for (uint16_t j = i + 1; j < g->count; ++j) {
      if (g->distances[j] < g->distances[i]) {
        std::swap(g->distances[i], g->distances[j]);
        std::swap(g->members[i], g->members[j]);
      }
    }
  }
}

// How far a member's order point lies across the direction from the
// chosen one's, both turned into the frame.
double dimoAcrossDistance(const Vector& R, const Vector& V) { return std::fabs(V.x - R.x); }

bool dimoPartition(const Family& f, DimoGroup* A, DimoGroup* B) {
  Frame frame{};
  if (!dimoReferenceFrame(f.chosen, &frame)) return false;
  A->frame = B->frame = frame;
  Vector r{};
  if (!point(f.chosen, kCodeOrder, &r)) return false;
  Vector R = intoFrame(frame, r);
  for (uint16_t i = 0; i < f.count; ++i) {
    const EntityHndl& m = f.members[i];
    Vector v{};
    if (!point(m, kCodeOrder, &v)) return false;
    Vector V = intoFrame(frame, v);
    // Larger x goes to A, smaller x to B: with the chosen one at 10, a member at 25 joins A with
    // distance 15 and one at 4 joins B with distance 6. Another member at exactly 10 joins B with
    // distance 0, so it is placed first on that side.
    if (R.x < V.x) {
      put(A, m, dimoAcrossDistance(R, V));
    } else if (R.x > V.x) {
      put(B, m, dimoAcrossDistance(R, V));
    } else if (m.ent != f.chosen.ent) {
      put(B, m, 0.0);
    } else {
      continue;
    }
    selectOff(m);
  }
  dimoSortGroup(A);
  dimoSortGroup(B);
  selectOff(f.chosen);
  return true;
}

// ---------------------------------------------------------------- placing
// The text offsets the standard layout (leader mode 0) gives the dimension.
bool dimoStandardTextOffsets(const EntityHndl& h, double* vOffset, double* hOffset) {
  // The layout works on local copies of the points and blocks; the results come back through the
  // text record, and the caller decides whether to store them.
  Vector p[rkdimn::kMaxWorkPoints] = {};
  DimnTextAttr format{};
  DimnPointAttr spacing{};
  DimnBreakAttr broken{};
  if (tvsEnthGetEnumPoints(&h, p, kMouldPoints) < kMouldPoints || !rkdimn::readTextBlock(h.ent, &format) ||
      !rkdimn::readPointBlock(h.ent, &spacing) || !rkdimn::readBreakBlock(h.ent, &broken))
    return false;
  StrAttr text{};
  int ok = sysDbGetStrAttr(h.ent, &text);
  if (ok) ok = sysFgclcDimoPoint(h.db->id, p, &format, &spacing, &text, 0);
  // The text buffer belongs to this function and is freed whether or not the layout succeeded. The
  // offsets lie in the record itself and outlive it.
  if (text.text) sysKrnlGlobalFreePtr(text.text);
  *vOffset = text.vOffset;
  *hOffset = text.hOffset;
  return ok != 0;
}

double textHeight(const EntityHndl& h) {
  StrAttr s{};
  int ok = sysDbGetStrAttr(h.ent, &s);
  if (s.text) sysKrnlGlobalFreePtr(s.text);
  // An unreadable height counts as zero, which shrinks the band instead of stopping the alignment.
  return ok ? s.height : 0.0;
}

struct Band {
  double low, high;
};

// The stretch of x the value text takes up around P. With height 3.5, scale 2 and g = 1 the width
// is 7: at P.x = 100 mode 0 gives 92 to 100, lying wholly on the low side, and other modes give
// 96.5 to 103.5, centred.
Band dimoTextBand(const EntityHndl& h, const Vector& P, double f, uint8_t ordd, double g) {
  double w = textHeight(h) * f;
  if (ordd == 0) return {P.x - w - g, P.x};
  return {P.x - w / 2.0, P.x + w / 2.0};
}

bool dimoPreviousTextBand(const EntityHndl& previous, const Frame& frame, double f, uint8_t ordd, double g,
                          Band* out) {
  Vector p9{};
  if (!point(previous, kCodePoint9, &p9)) return false;
  *out = dimoTextBand(previous, intoFrame(frame, p9), f, ordd, g);
  return true;
}

// Moves points 7 and 9 (in the frame) across when the value texts would
// crowd; the shift-line height that takes up the move.
bool dimoSeparateText(const EntityHndl& previous, const EntityHndl& M, Vector* p7, Vector* p9, double* h,
                      const Frame& frame, double f, int side) {
  DrawingId id = M.db->id;
  // The smallest gap allowed between two texts, brought to drawing size by the scale like the text
  // heights.
  double g = rkdimn::annotationOffset(id) * f;
  EnvDimensionMode mode{};
  uint8_t ordd = tvsDbGetEnvDimensionMode(id, &mode) ? mode.ordd : 0;
  Band prev{};
  if (!dimoPreviousTextBand(previous, frame, f, ordd, g, &prev)) return false;
  Band own = dimoTextBand(M, *p9, f, ordd, g);
  // Side 0 grows towards larger x and side 1 towards smaller x, so the gap is measured from the
  // neighbour outward. A negative gap means the bands overlap.
  double gap = side == 0 ? own.low - prev.high : prev.low - own.high;
  *h = 0.0;
  if (g <= gap) return true;
  // Moves by just what is missing. With the previous band 92 to 100, an own band 95 to 103 and g =
  // 1 on side 0, the gap is -5, so both points move by 6 and the gap becomes 1. At scale 2 the
  // stored height is 3.
  double delta = g - gap;
  double across = side == 0 ? delta : -delta;
  p7->x += across;
  p9->x += across;
  *h = across / f;
  // The height's sign depends on which way the member runs, as the same move across lies on the
  // other hand of a line drawn downward.
  if (p7->y > p9->y) *h = -*h;
  return true;
}

Vector dimoStepAlong(const Vector& P, double length, const Vector& V) {
  // Negative lengths end here too, and V is not normalised when no step is taken.
  if (length < kTol) return P;
  Vector u = tvsVclcUnitVec(&V);
  Vector step = tvsVclcMulVec(length, &u);
  return tvsVclcAddVec(&P, &step);
}

bool dimoPointsRightward(const Vector& p7, const Vector& p9) {
  double a = tvsVclcAngle2P(&p7, &p9);
  // Covers 0 up to but not including 90 degrees, and 270 to 360 inclusive: straight up is not
  // rightward, straight down is.
  return (a >= 0 && a < kQuarterTurn) || (a >= 3 * kQuarterTurn && a <= 2 * kPi);
}

// The copy's last steps: offsets for leader mode 1, extent box, display lists.
bool finishCopy(const EntityHndl& copy, uint8_t leaderMode, bool rebuild) {
  // The offsets are computed from the copy's points, so callers must have stored the moved points
  // before coming here.
  if (leaderMode == 1) {
    double v = 0, hz = 0;
    if (!dimoStandardTextOffsets(copy, &v, &hz) || !tvsEnthSetReal(&copy, kCodeVOffset, &v) ||
        !tvsEnthSetReal(&copy, kCodeHOffset, &hz))
      return false;
  }
  if (rebuild && !tvsEnthResetDimnData(&copy)) return false;
  // The mark came over with the duplicate; it is cleared before the box is requested, because the
  // points have changed since.
  copy.ent->boxValid &= static_cast<uint8_t>(~1u);
  ExtBox box{};
  return tvsEnthGetExtBox(&copy, &box) == 1 && rkdimn::listCopy(copy);
}

bool dimoPlaceReference(const EntityHndl& chosen, const Frame& frame, EntityHndl* out) {
  double h = 0;
  uint8_t L = tvsEnthGetByte(&chosen, kCodeLeaderMode);
  Vector p5{}, p7{}, p9{};
  if (!real(chosen, kCodeShiftHeight, &h) || L == kRkAttrByteFailed || !point(chosen, kCodePoint5, &p5) ||
      !point(chosen, kCodePoint7, &p7) || !point(chosen, kCodePoint9, &p9))
    return false;
  Vector q5 = intoFrame(frame, p5), q7 = intoFrame(frame, p7), q9 = intoFrame(frame, p9);
  // Points 7 and 9 are brought in line with point 5 across the direction, while their places along
  // it stay.
  q7.x = q9.x = q5.x;
  p7 = outOfFrame(frame, q7);
  p9 = outOfFrame(frame, q9);
  if (!tvsEnthDupHndl(&chosen, 0, out, kCopyReplace)) return false;
  if (tvsEnthSetReal(out, kCodeShiftHeight, &h) && tvsEnthSetVector(out, kCodePoint7, &p7) &&
      tvsEnthSetVector(out, kCodePoint9, &p9) && finishCopy(*out, L, false))
    return true;
  // The caller counts a result only on success, so a copy that could not be completed must be
  // erased here.
  sysEnthErase(out);
  return false;
}

bool dimoPlaceMember(const EntityHndl& previous, const EntityHndl& M, const Frame& frame, int side,
                     EntityHndl* out) {
  double f = rkdimn::paperScale(M.db->id);
  uint8_t L = tvsEnthGetByte(&M, kCodeLeaderMode);
  Vector p[kMouldPoints] = {};
  if (L == kRkAttrByteFailed || tvsEnthGetEnumPoints(&M, p, kMouldPoints) < kMouldPoints) return false;
  Vector &P4 = p[3], &P5 = p[4], &P7 = p[6], &P9 = p[8];
  Vector d79 = tvsVclcSubVec(&P9, &P7);
  // Measured before any point moves, so the stretch from point 7 to point 9 keeps its length.
  double d = tvsVclcVecLeng(&d79);
  for (Vector& q : p) q = intoFrame(frame, q);
  P7.x = P9.x = P5.x;
  // With both x values equal, V runs purely along the direction, and its sign keeps a member that
  // points the opposite way pointing that way.
  Vector V = tvsVclcSubVec(&P9, &P7);
  // Each point is built on the one before it, 4 to 5 to 7 to 9, so the order matters. With scale
  // 2, interval 10, shift 5, d = 12 and point 4 at y = 0 pointing up, they land at 20, 30 and 42.
  P5 = dimoStepAlong(P4, f * frame.interval, V);
  P7 = dimoStepAlong(P5, f * frame.shift, V);
  P9 = dimoStepAlong(P7, d, V);
  double h = 0;
  if (!dimoSeparateText(previous, M, &P7, &P9, &h, frame, f, side)) return false;
  for (Vector& q : p) q = outOfFrame(frame, q);
  // The direction is judged in drawing coordinates, so this has to follow the turn back out of the
  // frame.
  if (dimoPointsRightward(P7, P9)) h = -h;
  // The copy is made after all the calculations, so a failure up to here leaves nothing to erase.
  if (!tvsEnthDupHndl(&M, 0, out, kCopyReplace)) return false;
  // Stored without the paper scale, which was applied above only to place the points.
  double interval = frame.interval, shift = frame.shift;
  if (tvsEnthSetReal(out, kCodeInterval, &interval) && tvsEnthSetReal(out, kCodeShiftLength, &shift) &&
      tvsEnthSetReal(out, kCodeShiftHeight, &h) && tvsEnthSetVector(out, kCodePoint5, &P5) &&
      tvsEnthSetVector(out, kCodePoint7, &P7) && tvsEnthSetVector(out, kCodePoint9, &P9) && finishCopy(*out, L, true))
    return true;
  sysEnthErase(out);
  return false;
}

// Places the chosen dimension, then each side outward from it; all or nothing.
int dimoApplyAlignment(DrawingId id, const Family& f, const DimoGroup& A, const DimoGroup& B) {
  // One result for each family member, the chosen one first, then A's, then B's.
  EntityHndl* result = allocate<EntityHndl>(f.count + 1u);
  if (!result) return 0;
  if (!sysDbUndoStart(id)) {
    release(result);
    return 0;
  }
  uint16_t made = 0;
  bool ok = dimoPlaceReference(f.chosen, A.frame, &result[0]);
  if (ok) ++made;
  for (uint16_t j = 0; ok && j < A.count; ++j) {
    // Each member is kept clear of the one placed just before it, which is why the groups must be
    // sorted nearest first.
    ok = dimoPlaceMember(result[made - 1], A.members[j], A.frame, 0, &result[made]);
    if (ok) ++made;
  }
  for (uint16_t k = 0; ok && k < B.count; ++k) {
    // Side B starts again from the chosen dimension. With two members in A, results 1 and 2 are
    // theirs; B's first is measured against result 0 and its second against result 3.
    const EntityHndl& previous = k == 0 ? result[0] : result[made - 1];
    ok = dimoPlaceMember(previous, B.members[k], B.frame, 1, &result[made]);
    if (ok) ++made;
  }
  if (ok) {
    // The originals are deleted only once all the copies stand, so a failure while placing still
    // finds them in the drawing.
    tvsEnthDel(&f.chosen);
    for (uint16_t j = 0; j < A.count; ++j) tvsEnthDel(&A.members[j]);
    for (uint16_t k = 0; k < B.count; ++k) tvsEnthDel(&B.members[k]);
    for (uint16_t i = 0; i < made; ++i) sysDbDrawEnt(result[i].db, result[i].ent);
  } else {
    // The finished copies are erased before the undo step is withdrawn; the one that failed has
    // already erased itself.
    for (uint16_t i = 0; i < made; ++i) sysEnthErase(&result[i]);
    sysDbUndoRestore(id);
  }
  release(result);
  return ok ? 1 : 0;
}

void dimoFreeGroups(DimoGroup* A, DimoGroup* B) {
  for (DimoGroup* g : {A, B}) {
    release(g->distances);
    release(g->members);
    // Cleared pointers make a second call harmless.
    g->distances = nullptr;
    g->members = nullptr;
  }
}

// Room for count + 1 members in each group, A first; when an allocation
// fails what was taken is freed.
bool dimoAllocGroups(DimoGroup* A, DimoGroup* B, uint16_t count) {
  for (DimoGroup* g : {A, B}) {
    g->distances = allocate<double>(count + 1u);
    g->members = allocate<EntityHndl>(count + 1u);
    if (!g->distances || !g->members) {
      // Both groups must come in zeroed: if A fails, B's pointers are still null and are passed
      // over.
      dimoFreeGroups(A, B);
      return false;
    }
  }
  return true;
}

int dimoAlignAll(DrawingId id, Family* f) {
  // The family is walked again to store the handles, now that the array exists.
  if (!dimoCollectAligned(id, f, 2)) return 0;
  DimoGroup A{}, B{};
  if (!dimoAllocGroups(&A, &B, f->count)) return 0;
  int r = dimoPartition(*f, &A, &B) ? dimoApplyAlignment(id, *f, A, B) : 0;
  dimoFreeGroups(&A, &B);
  return r;
}

}  // namespace

// Answers 0 for a handle that is not a single mould dimension of this drawing and for a failed
// run, 1 when the family was aligned and also when there was nothing to align or the user
// declined.
RK_API int sysDbDimoSort(DrawingId id, const EntityHndl* chosen) {
  if (!chosen || !chosen->db || !chosen->ent || (chosen->flags & kHndlSetBit) || chosen->db->id != id ||
      chosen->ent->kind != kEntDimo)
    return 0;
  Family f{0, *chosen, nullptr};
  // The first pass also selects the members, so it has to come before the question for the user to
  // see what would change.
  if (!dimoCollectAligned(id, &f, 1)) {
    sysMsgIdBoxGetAnswer(kMsgNoMouldToAlign, kMsgCaptionWarning, kStyleOkExclamation);
    return 1;
  }
  if (sysMsgIdBoxGetAnswer(kMsgAskAlignMould, kMsgCaptionPlain, kStyleOkCancelQuestion) == kAnswerCancel) return 1;
  f.members = allocate<EntityHndl>(f.count + 1u);
  if (!f.members) return 0;
  int r = dimoAlignAll(id, &f);
  release(f.members);
  return r;
}
