// The entity creators of the DXF import: points through the block transform
// chain, every array cell of the innermost INSERT, unequal scales turning
// circles and arcs into ovals and elliptic arcs, the Attr of a new entity
// with its pens, the undo mark taken back after each creation, and the
// refusal of entities whose numbers lie beyond the coordinate bound.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "RkDB32/drawings.h"
#include "RkDB32/handles.h"
#include "RkDB32/put.h"
#include "RkDB32/undo.h"
#include "RkEnti32/vector.h"
#include "RkDXF32/import_blocks.h"
#include "RkKinds.h"
#include "RkSys32.h"
#include "entity_put.h"
#include "import_internal.h"

namespace {

using rk::dxfimport::kPi;
constexpr double kUnit = 1e-6;

bool scaledOrTurned(const DxfXform* t) {
  return std::fabs(t->scaleX - 1) > kUnit || std::fabs(t->scaleY - 1) > kUnit || std::fabs(t->rotation) > kUnit;
}

void scaleAndTurn(const DxfXform* t, Vector& p) {
  double x = t->insert.x + t->scaleX * (p.x - t->insert.x);
  double y = t->insert.y + t->scaleY * (p.y - t->insert.y);
  double dx = x - t->insert.x, dy = y - t->insert.y;
  double d = std::hypot(dx, dy), a = std::atan2(dy, dx) + t->rotation;
  p = {t->insert.x + d * std::cos(a), t->insert.y + d * std::sin(a)};
}

int put(int r) { return r == 1 ? 1 : 0; }

constexpr double kMinRadius = 0.0001;

int dimSwitchOf() { return dxfContext()->prm ? dxfContext()->prm->inDimStyleSwitch : 0; }

// dxfAfterPut takes every entity's undo mark back right after its put; the
// store, told so for that one put, leaves only what the pair would leave
// (each creator below puts exactly one entity).
class MarkTakenBack {
 public:
  explicit MarkTakenBack(DbCtrl* db) : db_(db) {
    if (db_) db_->markTakenBack = 1;
  }
  ~MarkTakenBack() {
    if (db_) db_->markTakenBack = 0;
  }
  MarkTakenBack(const MarkTakenBack&) = delete;
  MarkTakenBack& operator=(const MarkTakenBack&) = delete;

 private:
  DbCtrl* db_;
};

// Not finite (an overflow of the file's numbers or of the transform) or
// beyond the bound: such a number would make the drawing's extent useless.
bool withinBound(double v) { return std::isfinite(v) && std::fabs(v) <= kDxfCoordinateMax; }

}  // namespace

namespace rk::dxfimport {

Vector cellOffset(const DxfXform* t, int column, int row) {
  double x = column * t->columnSpacing, y = row * t->rowSpacing;
  Vector turn = cosSin(t->rotation);  // an unturned transform (nearly every one) needs no call
  return {x * turn.x - y * turn.y, x * turn.y + y * turn.x};
}

const DxfXform& identityXform() {
  static const DxfXform identity = [] {
    DxfXform t{};
    t.scaleX = t.scaleY = 1.0;
    t.columns = t.rows = 1;
    return t;
  }();
  return identity;
}

bool mirroredChain(const DxfXform* t, int dimSwitch) {
  if (!t || t->kind == 0) return false;
  if (t->kind == 1) return t->scaleX * t->scaleY < 0;
  if (t->kind == 2 && dimSwitch == 1 && t->parent && t->parent->kind == 0) return false;
  bool mirrored = false;
  for (; t; t = t->parent)
    if (t->kind != 0 && t->scaleX * t->scaleY < 0) mirrored = !mirrored;
  return mirrored;
}

// A mirroring is no unequal scale: only the sizes of the factors count.
bool unequalRecord(const DxfXform* t) {
  return t->kind != 0 && std::fabs(std::fabs(t->scaleX) - std::fabs(t->scaleY)) > 1e-12;
}

bool unequalScales(const DxfXform* t) {
  for (; t; t = t->parent)
    if (unequalRecord(t)) return true;
  return false;
}

double unequalAxisAngle(const DxfXform* t) {
  double angle = 0;
  for (; t; t = t->parent)
    if (unequalRecord(t)) angle = t->rotation * 180 / kPi - angle;
  return angle * kPi / 180;
}

double chainRotation(const DxfXform* t) {
  double r = 0;
  for (; t; t = t->parent)
    if (t->kind != 0) r += t->rotation;
  return r;
}

bool pointsWithinBound(const Vector* points, size_t n) {
  return std::all_of(points, points + n, [](const Vector& p) { return withinBound(p.x) && withinBound(p.y); });
}

void countRefused() { dxfContext()->refusedCount++; }

void countDegenerate() { dxfContext()->degenerateCount++; }

int forEachCell(DrawingId id, const DxfXform* t, const Vector* points, int n, const CellCreator& create,
                std::initializer_list<double> lengths) {
  int columns = t->columns ? t->columns : 1, rows = t->rows ? t->rows : 1;
  Vector moved[kMaxCellPoints];
  if (n > kMaxCellPoints) n = kMaxCellPoints;
  bool lengthsWithin = std::all_of(lengths.begin(), lengths.end(), withinBound);
  DbCtrl* db = sysDbGetCtrlPtr(id);
  for (int i = 0; i < columns; i++) {
    for (int j = 0; j < rows; j++) {
      Vector off = cellOffset(t, i, j);
      for (int k = 0; k < n; k++) moved[k] = {points[k].x + off.x, points[k].y + off.y};
      if (!lengthsWithin || !pointsWithinBound(moved, static_cast<size_t>(n))) {
        countRefused();
        continue;
      }
      {
        MarkTakenBack unmarked(db);
        if (!create(moved)) return 0;
      }
      if (!dxfAfterPut(id)) return 0;
    }
  }
  return 1;
}

int dxfPutLine(DrawingId id, const Attr& a, const DxfXform* t, Vector p0, Vector p1) {
  Vector p[2] = {p0, p1};
  dxfApplyXform(t, 2, p, dimSwitchOf());
  if (sysVclcCheckEquPnt(&p[0], &p[1])) return 1;
  return forEachCell(id, t, p, 2, [&](const Vector* q) {
    LineParam lp{q[0], q[1]};
    DbCtrl* db = nullptr;
    EntRecord* ent = nullptr;
    return put(sysDbPutLine(id, &lp, &a, &db, &ent));
  });
}

int dxfPutCircle(DrawingId id, const Attr& a, const DxfXform* t, Vector centre, double radius) {
  Vector c = centre;
  dxfApplyXform(t, 1, &c, dimSwitchOf());
  bool oval = unequalScales(t);
  double rx = dxfScaleLength(t, radius, 0), ry = dxfScaleLength(t, radius, 1), axis = unequalAxisAngle(t);
  if (!(std::min(rx, ry) >= kMinRadius)) return 1;  // a zero scale leaves no circle
  return forEachCell(id, t, &c, 1, [&](const Vector* q) {
    DbCtrl* db = nullptr;
    EntRecord* ent = nullptr;
    if (oval) {
      OvalParam op{q[0], rx, ry, axis};
      return put(sysDbPutOval(id, &op, &a, &db, &ent));
    }
    CircParam cp{q[0], rx};
    return put(sysDbPutCirc(id, &cp, &a, &db, &ent));
  }, {rx, ry});
}

int dxfPutArc(DrawingId id, const Attr& a, const DxfXform* t, Vector centre, Vector start, Vector end, double radius,
           uint8_t direction) {
  Vector p[3] = {centre, start, end};
  int dimSwitch = dimSwitchOf();
  dxfApplyXform(t, 3, p, dimSwitch);
  // A mirrored arc runs the other way round: its ends change places.
  if (mirroredChain(t, dimSwitch)) std::swap(p[1], p[2]);
  bool earc = unequalScales(t);
  double rx = dxfScaleLength(t, radius, 0), ry = dxfScaleLength(t, radius, 1), axis = unequalAxisAngle(t);
  if (!(std::min(rx, ry) >= kMinRadius)) return 1;
  return forEachCell(id, t, p, 3, [&](const Vector* q) {
    DbCtrl* db = nullptr;
    EntRecord* ent = nullptr;
    if (earc) {
      EarcParam ep{q[0], q[1], q[2], rx, ry, axis, direction};
      return put(sysDbPutEarc(id, &ep, &a, &db, &ent));
    }
    ArcParam ap{q[0], q[1], q[2], rx, direction};
    return put(sysDbPutArc(id, &ap, &a, &db, &ent));
  }, {rx, ry});
}

int dxfPutSpline(DrawingId id, const Attr& a, const DxfXform* t, std::vector<Vector> points, uint8_t closed) {
  dxfApplyXform(t, static_cast<int>(points.size()), points.data(), dimSwitchOf());
  int columns = t->columns ? t->columns : 1, rows = t->rows ? t->rows : 1;
  std::vector<Vector> moved(points.size());
  DbCtrl* store = sysDbGetCtrlPtr(id);
  for (int i = 0; i < columns; i++) {
    for (int j = 0; j < rows; j++) {
      Vector off = cellOffset(t, i, j);
      for (size_t k = 0; k < points.size(); k++) moved[k] = {points[k].x + off.x, points[k].y + off.y};
      if (!pointsWithinBound(moved.data(), moved.size())) {
        countRefused();
        continue;
      }
      SplnParam sp{closed, static_cast<uint16_t>(moved.size()), moved.data()};
      DbCtrl* db = nullptr;
      EntRecord* ent = nullptr;
      {
        MarkTakenBack unmarked(store);
        if (sysDbPutSpln(id, &sp, &a, &db, &ent) != 1) return 0;
      }
      if (!dxfAfterPut(id)) return 0;
    }
  }
  return 1;
}

}  // namespace rk::dxfimport

namespace {

// Only the entity's mark goes: the step opened for the whole read stays
// current, or the marks of later entities would land on no step at all.
void takeBackMark(DrawingId id, EntityHndl h) {
  DbCtrl* db = h.db ? h.db : sysDbGetCtrlPtr(id);
  h.db = db;
  uint32_t step = db ? db->undoStep : 0;
  uint8_t used = db && step >= 1 && step <= kRkUndoSteps ? db->undoRing[step - 1] : 0;
  if (sysDbClrUndoFlag(&h, 1) && db) {
    db->undoStep = step;
    if (step >= 1 && step <= kRkUndoSteps) db->undoRing[step - 1] = used;
  }
}

}  // namespace

RK_API DxfXform* dxfNewRootXform(void) {
  auto* t = static_cast<DxfXform*>(sysKrnlGlobalAllocPtr(0x42, sizeof(DxfXform)));
  if (!t) return nullptr;
  std::memset(t, 0, sizeof *t);
  t->scaleX = t->scaleY = 1.0;
  t->columns = t->rows = 1;
  return t;
}

RK_API void dxfFreeXformChain(DxfXform* root) {
  while (root) {
    DxfXform* child = root->child;
    sysKrnlGlobalFreePtr(root);
    root = child;
  }
}

RK_API void dxfApplyXform(const DxfXform* t, int n, Vector* points, int dimSwitch) {
  if (!t || t->kind == 0) return;
  if (t->kind == 1) {
    for (int i = 0; i < n; i++)
      points[i] = {points[i].x * t->scaleX + t->insert.x, points[i].y * t->scaleY + t->insert.y};
    return;
  }
  if (t->kind == 2 && dimSwitch == 1 && t->parent && t->parent->kind == 0) return;
  for (int i = 0; i < n; i++) {
    points[i].x += t->translation.x;
    points[i].y += t->translation.y;
    for (const DxfXform* r = t; r; r = r->parent)
      if (r->kind != 0 && scaledOrTurned(r)) scaleAndTurn(r, points[i]);
  }
}

RK_API double dxfScaleLength(const DxfXform* t, double length, int axisY) {
  for (; t; t = t->parent) length *= axisY ? t->scaleY : t->scaleX;
  return std::fabs(length);
}

RK_API int dxfMakeAttr(const DxfEntAttr* e, Attr* out, const DxfCvPrm* prm) {
  if (!e || !out) return 0;
  *out = Attr{};
  uint8_t colour = static_cast<uint8_t>(e->color);
  out->color1 = colour;
  out->color2 = 1;
  out->virtualColor = 18;
  out->layer = e->layer ? e->layer : 1;
  out->lineType = static_cast<uint8_t>(e->lineType);
  out->groupSet = 0;
  out->realVirtual = 1;
  int k = dxfReverseColor(colour);
  if (prm && prm->inPenMode == 1) {
    out->pen1 = out->pen2 = prm->inColorToPen[k & 0xFF];
  } else if (prm && prm->inPenMode == 2) {
    out->pen1 = out->pen2 = prm->inLineWidthToPen[dxfWeightIndex(e->lineWeight)];
  } else {
    out->pen1 = colour == 1 ? 7 : colour >= 2 && colour <= 7 ? static_cast<uint8_t>(colour - 1) : 8;
    out->pen2 = 7;
  }
  return 1;
}

RK_API int dxfAfterPut(DrawingId id) {
  EntityHndl h{};
  if (!tvsEnthGetLast(id, &h) || !h.ent) return 0;
  // An entity put with MarkTakenBack carries no mark to take back.
  if (h.ent->undoCount != 0) takeBackMark(id, h);
  h.ent->symbol = dxfContext()->inBlock;
  // What blocks create is bounded per read (arrays and nesting multiply it).
  if (dxfContext()->inBlock && !dxfSpendExpansion(1)) return 0;
  return 1;
}
