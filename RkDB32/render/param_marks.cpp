// The marks of an entity's parameter points: a cross at every point the
// shown parametric dimension measures, and for circles, holes, ovals and
// the round members of fills and paints four more at their quadrant or
// axis points.
#include "RkDB32.h"
#include "RkEnti32/feet.h"
#include "RkKinds.h"
#include "render/entity_draw.h"
#include "render/vgdi_caller_options.h"

namespace {

constexpr int16_t kFirstPointCode = 601;
constexpr int16_t kLastPointCode = 820;
constexpr uint16_t kFollowNextCode = 161;  // byte attribute: the measured point is the next code's

// Kinds whose measured point 610 (diameter) or 609 (radius) stands one
// code further when their byte attribute 161 is set.
int16_t measuredCode(const EntityHndl& h, uint8_t kind, int16_t code) {
  bool follows = (kind == kEntDimc && code == 610) || (kind == kEntDimr && code == 609);
  if (!follows) return code;
  uint8_t next = tvsEnthGetByte(&h, kFollowNextCode);
  return next != 0 && next != kRkAttrByteFailed ? static_cast<int16_t>(code + 1) : code;
}

bool readPoint(const EntityHndl& h, int16_t member, int16_t code, Vector* out) {
  if (member == 0) return tvsEnthGetVector(&h, static_cast<uint16_t>(code), out) != 0;
  return tvsEnthGetSubVector(&h, static_cast<uint16_t>(member), static_cast<uint16_t>(code), out) != 0;
}

bool crosses(HWND window, const Vector* points, int n) {
  for (int i = 0; i < n; ++i) {
    if (!dbDrawCrossMark(window, &points[i])) return false;
  }
  return true;
}

// The real of a sub-entity, false when it has none there.
bool subReal(SubEntNode* s, uint16_t i, double* out) {
  RealNode* r = s ? sysDbGetSubEntReal(s, i) : nullptr;
  if (!r) return false;
  *out = r->value;
  return true;
}

// The four further marks of a round figure about the point; 0 when a real
// they need is missing, 1 otherwise (also for kinds without them).
int roundMarks(HWND window, EntRecord* ent, int16_t member, const Vector& at) {
  Vector q[5];
  double r = 0, a = 0, b = 0, angle = 0;
  switch (ent->kind) {
    case kEntCirc:
      if (!dbReadReal(ent, 0, &r)) return 0;
      sysVclcCalcCircPnt(q, &at, r, 0.0);
      return crosses(window, q, 4) ? 1 : 0;
    case kEntHole:
      if (!dbReadReal(ent, 0, &r) || !dbReadReal(ent, 1, &angle)) return 0;
      sysVclcCalcCircPnt(q, &at, r, angle);
      return crosses(window, q, 4) ? 1 : 0;
    case kEntOval:
      if (!dbReadReal(ent, 0, &a) || !dbReadReal(ent, 1, &b) || !dbReadReal(ent, 2, &angle)) return 0;
      sysVclcCalcOvalPnt(q, &at, a, b, angle);
      return crosses(window, q + 1, 4) ? 1 : 0;
    case kEntFill:
    case kEntPaint: {
      if (member < 1) return 1;
      SubEntNode* s = sysDbGetEntSubEnt(ent, static_cast<uint16_t>(member - 1));
      if (!s) return 1;
      if (s->kind == kEntCirc) {
        if (!subReal(s, 0, &r)) return 0;
        sysVclcCalcCircPnt(q, &at, r, 0.0);
        return crosses(window, q, 4) ? 1 : 0;
      }
      if (s->kind == kEntOval) {
        if (!subReal(s, 0, &a) || !subReal(s, 1, &b) || !subReal(s, 2, &angle)) return 0;
        sysVclcCalcOvalPnt(q, &at, a, b, angle);
        return crosses(window, q + 1, 4) ? 1 : 0;
      }
      return 1;
    }
    default: return 1;
  }
}

}  // namespace

int dbDrawParamMarks(HWND window, DbCtrl* db, EntRecord* ent) {
  bool parametric = ent->kind == kEntParaml || ent->kind == kEntParamr;
  if (!parametric && !dbIsEntityVisible(db, ent, 0)) return 1;
  EntityHndl h{kHndlOne, db, sysDbGetSelCtrlPtr(db->id), ent, nullptr};
  uint32_t shown = dbShownParamDispNo();
  uint16_t n = 0;
  for (ParamDistNode* d = ent->paramDists; d && n < ent->paramDistCount; d = d->next, ++n) {
    if (static_cast<uint32_t>(d->entityId) != shown) continue;
    if (d->second < kFirstPointCode || d->second > kLastPointCode) continue;
    if (ent->kind == kEntSymb && d->first != 0 && !db->environment.display.symbRefs) continue;
    Vector at;
    if (!readPoint(h, d->first, measuredCode(h, ent->kind, d->second), &at)) return 1;
    if (!dbDrawCrossMark(window, &at)) return 0;
    if (!roundMarks(window, ent, d->first, at)) return 0;
  }
  return 1;
}
