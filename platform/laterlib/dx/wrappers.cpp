// The automation wrappers of the later generation over drawing records,
// figures and property lists. Each object holds the application lock for
// its lifetime, as every automation object of the program does.
#include "RkKinds.h"
#include "TvornDX.h"

namespace {

constexpr rk::automation::Table kNoMembers{nullptr, 0};

bool isFigureKind(int32_t kind) {
  switch (kind) {
    case kEntLine:
    case kEntCirc:
    case kEntArc:
    case kEntOval:
    case kEntEarc: return true;
    default: return false;
  }
}

}  // namespace

// ---------------------------------------------------------------- drawings
CTvBaseX::CTvBaseX() { rkAppLock(); }

CTvBaseX::~CTvBaseX() {
  drop();
  rkAppUnlock();
}

rk::automation::Table CTvBaseX::dispatchTable() const { return kNoMembers; }

void CTvBaseX::drop() {
  if (owned_) delete drawing_;
  drawing_ = nullptr;
  owned_ = false;
}

void CTvBaseX::Init(CVkBase* drawing, bool owned) {
  if (drawing != drawing_) drop();
  drawing_ = drawing;
  owned_ = owned && drawing;
}

CVkBase* CTvBaseX::SetVkBase(CVkBase* drawing) {
  CVkBase* previous = drawing_;
  drawing_ = drawing;
  owned_ = false;
  return previous;
}

// ---------------------------------------------------------------- entities
CxEntity::CxEntity(const FigRec& figure) : entity_{figure} { rkAppLock(); }

CxEntity::~CxEntity() { rkAppUnlock(); }

rk::automation::Table CxEntity::dispatchTable() const { return kNoMembers; }

bool CxEntity::_ckIsEntSafe() const { return isFigureKind(entity_.fig.kind); }

bool CxEntity::ckGetNearPoint(tagDVT2D near, tagDVT2D* out) const {
  return _ckIsEntSafe() && _kGetNearPointOnEnt(&entity_, near, out) == 1;
}

// ---------------------------------------------------------------- property lists
CxPropAr::CxPropAr() { rkAppLock(); }

CxPropAr::~CxPropAr() { rkAppUnlock(); }

rk::automation::Table CxPropAr::dispatchTable() const { return kNoMembers; }
