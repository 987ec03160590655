// The drawing record of the later generation over this engine's drawing
// database: a document's drawing (borrowed) or a work drawing the record
// owns, with its environment, defaults, origin, selection and the print
// set-up the application keeps for it.
#include <algorithm>
#include <cstdio>
#include <cstring>

#include "RkDB32.h"
#include "RkHandles.h"
#include "RkKinds.h"
#include "RkSettings.h"
#include "RkStore.h"
#include "TVornDB.h"

namespace {

// Zero doubles as "no scale": ckGetPScale answers it when the environment cannot be read, and
// ckGetPrintScale refuses to hand it out.
constexpr double kNoScale = 0.0;

// Calls `visit` for every live entity of the drawing.
template <typename Visit>
void forEachEntity(DrawingId id, Visit visit) {
  // The visitor gets the record itself, not a copy, and cannot end the walk early, so each caller
  // collects its result in a captured variable.
  FindHndl walk;
  EntityHndl h;
  for (int more = tvsEnthGetFirst(id, &walk, &h); more; more = tvsEnthGetNext(&walk, &h)) visit(*h.ent);
}

// The first box replaces whatever the caller's region held, so the region needs no initial value
// and stale numbers cannot widen the result.
void growBox(CKDReg2D& box, const ExtBox& b, bool first) {
  if (first) {
    box = {{b.minX, b.minY}, {b.maxX, b.maxY}};
    return;
  }
  box.min = {std::min(box.min.x, b.minX), std::min(box.min.y, b.minY)};
  box.max = {std::max(box.max.x, b.maxX), std::max(box.max.y, b.maxY)};
}

}  // namespace

// ---------------------------------------------------------------- environment and defaults
int CVkEnv::ckSetPScaleEx(double factor) {
  // The scale is read before it is changed so that its other fields survive the write back. The
  // text follows the factor with six significant digits: 50 gives "1/50" and 2.5 gives "1/2.5".
  EnvPScale scale{};
  if (!tvsDbGetEnvPScale(id_, &scale)) return 0;
  scale.factor = factor;
  std::snprintf(scale.text, sizeof scale.text, "1/%.6g", factor);
  return tvsDbSetEnvPScale(id_, &scale);
}

double CVkEnv::ckGetPScale() const {
  EnvPScale scale{};
  return tvsDbGetEnvPScale(id_, &scale) ? scale.factor : kNoScale;
}

int CVkEnv::ckCopyFrom(const CVkEnv& other) {
  DbCtrl* to = sysDbGetCtrlPtr(id_);
  const DbCtrl* from = sysDbGetCtrlPtr(other.id_);
  if (!id_ || !other.id_ || !to || !from) return 0;
  // The whole environment is assigned at once, and only when both drawings have an id and a
  // control record. On a 0 answer the target is unchanged.
  to->environment = from->environment;
  return 1;
}

int CVkDef::ckCopyFrom(const CVkDef& other) {
  DbCtrl* to = sysDbGetCtrlPtr(id_);
  const DbCtrl* from = sysDbGetCtrlPtr(other.id_);
  if (!id_ || !other.id_ || !to || !from) return 0;
  // Same rule as for the environment: all the defaults are replaced together or none are.
  to->defaults = from->defaults;
  return 1;
}

// ---------------------------------------------------------------- selection
_CTvBase::~_CTvBase() = default;

int _CTvBase::ckGetSelCn() const {
  int n = 0;
  if (id_) forEachEntity(id_, [&n](const EntRecord& e) { n += (e.flags & kEntFlagSelected) ? 1 : 0; });
  return n;
}

// ---------------------------------------------------------------- the drawing record
CVkBase::CVkBase(DrawingId id) { id_ = id; }

CVkBase::~CVkBase() { release(); }

// Deletes the drawing only when this record created it; a borrowed one is merely forgotten. Both
// fields are reset, so a repeated call, such as the destructor's, does nothing.
void CVkBase::release() {
  if (owned_ && id_) tvsDbDelete(id_);
  owned_ = false;
  id_ = 0;
}

void CVkBase::ckAttach(DrawingId id) {
  release();
  // The record only borrows this drawing, because release() has just left owned_ false.
  id_ = id;
}

int CVkBase::ckSetWorkDB(int work) {
  // Zero asks for no work drawing and leaves the current one in place.
  if (!work) return 0;
  release();
  DrawingId id = sysDbWorkNewCreate();
  // The previous drawing is already released here, so a failed creation leaves the record empty
  // rather than back on its old drawing.
  if (!id) return 0;
  id_ = id;
  owned_ = true;
  return 1;
}

// A nonzero id is not enough: the engine must also have a control record for it.
bool CVkBase::ckIsValid() const { return id_ && sysDbGetCtrlPtr(id_); }

int CVkBase::ckGetEntCn() const {
  int n = 0;
  if (ckIsValid()) forEachEntity(id_, [&n](const EntRecord&) { ++n; });
  return n;
}

int CVkBase::ckGetParamCn() const {
  int n = 0;
  if (ckIsValid())
    forEachEntity(id_, [&n](const EntRecord& e) { n += e.kind == kEntParaml || e.kind == kEntParamr ? 1 : 0; });
  return n;
}

int CVkBase::ckChxVkBaseOrgVt(double dx, double dy) {
  Vector offset{dx, dy};
  return ckIsValid() ? sysDbSetOrgPntBuffer(id_, &offset) : 0;
}

int CVkBase::ckGetPrintScale(double* out) const {
  // An unset scale answers 0 and leaves the caller's value alone. The angle below has no such
  // unset value, so it depends on a valid drawing instead.
  if (!out || printScale_ == kNoScale) return 0;
  *out = printScale_;
  return 1;
}

int CVkBase::ckGetPrintAngle(double* out) const {
  if (!out || !ckIsValid()) return 0;
  *out = printAngle_;
  return 1;
}

// One sheet entity anywhere in the drawing is enough for the answer 1.
int CVkBase::ckIsPrnSheetEnableDisp() const {
  int sheets = 0;
  if (ckIsValid()) forEachEntity(id_, [&sheets](const EntRecord& e) { sheets += e.kind == kEntShet ? 1 : 0; });
  return sheets > 0 ? 1 : 0;
}

int CVkBase::ckIsSelPrintAble() const { return ckGetSelCn() > 0 ? 1 : 0; }

// Unites the boxes of the selected entities. Boxes (0,0)-(10,5) and (8,-2)-(20,4) give
// (0,-2)-(20,5).
int CVkBase::ckGetSelReg2D_Print(CKDReg2D* out) const {
  if (!out || !ckIsValid()) return 0;
  DbCtrl* db = sysDbGetCtrlPtr(id_);
  bool first = true;
  forEachEntity(id_, [&](EntRecord& e) {
    if (!(e.flags & kEntFlagSelected)) return;
    ExtBox box{};
    // An entity without a box is passed over and does not fail the whole request.
    if (!sysDbGetEntExtBox(db, &box, &e)) return;
    growBox(*out, box, first);
    first = false;
  });
  // Still true when nothing was selected or no selected entity had a box; the region is then
  // untouched and the answer is 0.
  return first ? 0 : 1;
}

// Takes the extent of the whole drawing from the engine, whatever is selected, and writes the
// region only on success.
int CVkBase::ckGetReg2D_Print(CKDReg2D* out) const {
  if (!out || !ckIsValid()) return 0;
  Vector min{}, max{};
  if (!tvsDbGetAreaMinMax(id_, 0, 0, 0, &min, &max)) return 0;
  *out = {{min.x, min.y}, {max.x, max.y}};
  return 1;
}
