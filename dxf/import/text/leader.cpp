// The LEADER reader of the DXF import: a straight leader of at most five
// vertices becomes one native leader line carrying its terminal mark; a
// longer one, or a spline leader, a symbol SLDR0001, ... of lines (or one
// spline) and an arrowhead made of lines or a circle. The arrowhead comes
// from the leader's extended-data overrides, its dimension style or the
// drawing's default dimension settings.
#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

#include "RkDB32/default_styles.h"
#include "RkDB32/drawings.h"
#include "RkDB32/put.h"
#include "RkDXF32/import_blocks.h"
#include "../entity_put.h"
#include "../import_internal.h"

namespace {

using namespace rk::dxfimport;

// Inside the braces of the extended data, codes and values alternate, so the state tells whether
// the next item names a setting or fills one.
enum class Xdata { kOutside, kCode, kValue };

// The fields start at the values that stand when the file omits a group, so readLeader can tell
// "not given" from given: -1 for kindOverride, 0 for size.
struct LeaderRead {
  DxfEntAttr attr{};
  char layer[kDxfValueMax + 1] = {};
  uint16_t lineType = 255, color = 255;
  char dimStyle[kDxfDimStyleNameSize] = {};
  uint8_t arrowFlag = 1;
  uint8_t pathType = 0;           // 0 straight, else a spline
  long declared = -1;             // group 76; no vertex is taken before it
  std::vector<Vector> vertices;   // those given, at most `declared`
  size_t next = 0;                // the vertex the next 10/20 fills
  int32_t kindOverride = -1;
  double size = 0;
  Xdata state = Xdata::kOutside;
  long overrideCode = -1;
};

// Returns the slot being filled, or null before group 76 or once the declared number is reached.
// With 3 declared, a fourth 10/20 pair is ignored. The list grows only as vertices arrive, so a
// large declared count reserves nothing.
Vector* vertexAt(LeaderRead& l) {
  if (l.declared < 0 || l.next >= static_cast<size_t>(l.declared)) return nullptr;
  if (l.vertices.size() <= l.next) l.vertices.resize(l.next + 1, Vector{0, 0});
  return &l.vertices[l.next];
}

// One value of the extended data's dimension-style overrides.
void overrideGroup(LeaderRead& l, const DxfGroup* g, const DbCtrl* db, const DxfCvPrm* prm) {
  // The first item of a pair is the setting's code. One that is not listed becomes -1, yet its
  // value must still be consumed to keep the pairs in step.
  if (l.state == Xdata::kCode) {
    long code = valueInt(g);
    l.overrideCode = code == 5 || code == 6 || code == 7 || code == 41 ? code : -1;
    l.state = Xdata::kValue;
    return;
  }
  if (l.state != Xdata::kValue) return;
  // The length is divided by the drawing's scale factor: 5 at a factor of 10 gives 0.5. A factor
  // of zero or less leaves size at 0, and readLeader then takes the default.
  double factor = db->environment.pScale.factor;
  if (l.overrideCode == 5) l.kindOverride = dxfArrowKind(g->value, prm);
  else if (l.overrideCode == 41 && factor > 0) l.size = valueReal(g) / factor;
  l.state = Xdata::kCode;
}

void leaderGroup(LeaderRead& l, const DxfGroup* g, const DxfXform* chain, const DbCtrl* db, const DxfCvPrm* prm) {
  switch (g->code) {
    case 3: copyCut(l.dimStyle, sizeof l.dimStyle, g->value); break;
    case 6: l.lineType = dxfLineTypeNumber(g->value); break;
    case 8: copyCut(l.layer, sizeof l.layer, g->value); break;
    case 62: l.color = dxfColorMap(g); break;
    case 370: l.attr.lineWeight = static_cast<int32_t>(valueInt(g)); break;
    case 10: if (Vector* v = vertexAt(l)) v->x = valueReal(g); break;
    case 20:
      // The y value completes the vertex, so only here does the index move on; group 10 must come
      // before its 20.
      if (Vector* v = vertexAt(l)) v->y = valueReal(g), l.next++;
      break;
    case 76: {
      long n = valueInt(g);
      // The count is held to 0..65535; a negative one becomes 0, after which no vertex is
      // accepted.
      l.declared = n < 0 ? 0 : n > 0xFFFF ? 0xFFFF : n;
      l.vertices.clear();
      l.next = 0;
      break;
    }
    // Only a chain without a parent takes the space from the entity itself.
    case 67: if (!chain->parent) l.attr.paperSpace = static_cast<uint16_t>(valueInt(g)); break;
    case 71: l.arrowFlag = static_cast<uint8_t>(valueInt(g)); break;
    case 72: l.pathType = static_cast<uint8_t>(valueInt(g)); break;
    case 1002:
      if (std::strcmp(g->value, "{") == 0) l.state = Xdata::kCode;
      else if (std::strcmp(g->value, "}") == 0) l.state = Xdata::kOutside;
      break;
    case 1000: case 1040: case 1070: overrideGroup(l, g, db, prm); break;
    default: break;
  }
}

// The extended-data override wins, then the first arrow of the named dimension style; without
// either, or with an unknown style, kind 1 is used.
uint8_t arrowKindOf(const LeaderRead& l) {
  if (l.kindOverride != -1) return static_cast<uint8_t>(l.kindOverride);
  if (l.dimStyle[0])
    if (const DxfDimStyle* s = dxfFindDimStyle(l.dimStyle)) return s->arrow[0];
  return 1;
}

// A leader drawn as a symbol of its own: the path and the arrowhead as members.
int putLeaderSymbol(DrawingId id, const LeaderRead& l, const DxfXform* chain, DxfCvPrm* prm, uint8_t kind,
                    double size) {
  DxfImportContext* ctx = dxfContext();
  ctx->leaderCount++;
  char name[16];
  std::snprintf(name, sizeof name, "LDR%04u", static_cast<unsigned>(ctx->leaderCount));
  // The flag is raised while the members are put and set back afterwards whether or not that
  // succeeded, so later entities see the caller's state.
  uint8_t inBlock = ctx->inBlock;
  ctx->inBlock = 1;
  // Only this copy is transformed, for placing the symbol. The members get the raw vertices
  // together with the chain, so they are not transformed twice.
  Vector at = l.vertices[0];
  dxfApplyXform(chain, 1, &at, prm->inDimStyleSwitch);
  int ok = unlessOutOfMemory([&] {
    Attr a{};
    int made = dxfPutSymbol(id, &l.attr, at.x, at.y, 0.0, 1.0, name) && dxfMakeAttr(&l.attr, &a, prm);
    if (made && l.pathType != 0) made = dxfPutSpline(id, a, chain, l.vertices, 0);
    // Six vertices give five lines; the first failed put ends the loop and skips the arrowhead.
    for (size_t i = 0; made && l.pathType == 0 && i + 1 < l.vertices.size(); i++)
      made = dxfPutLine(id, a, chain, l.vertices[i], l.vertices[i + 1]);
    return made && dxfPutLeaderArrow(id, &l.attr, chain, prm, l.vertices.data(), kind, size);
  });
  ctx->inBlock = inBlock;
  return ok;
}

// The point at distance size from tip, in the direction angle, in radians.
Vector turned(Vector tip, double size, double angle) {
  return {tip.x + size * std::cos(angle), tip.y + size * std::sin(angle)};
}

int readLeader(int32_t file, DrawingId id, DxfGroup* current, DxfXform* chain, DxfCvPrm* prm, DbCtrl* db);

}  // namespace

// Returns 0 on a missing argument or drawing. The reading runs under the memory guard because the
// vertex list grows as the file dictates.
RK_API int dxfReadLeader(int32_t file, DrawingId id, DxfGroup* current, DxfXform* chain, DxfCvPrm* prm) {
  DbCtrl* db = sysDbGetCtrlPtr(id);
  if (!db || !current || !chain || !prm) return 0;
  return unlessOutOfMemory([&] { return readLeader(file, id, current, chain, prm, db); });
}

namespace {
int readLeader(int32_t file, DrawingId id, DxfGroup* current, DxfXform* chain, DxfCvPrm* prm, DbCtrl* db) {
  LeaderRead l;
  copyCut(l.attr.name, sizeof l.attr.name, current->value);
  l.attr.lineWeight = -3;
  // All groups are collected before anything is resolved or drawn, since the result depends on
  // several of them together.
  if (!readEntityGroups(file, current, [&](const DxfGroup* g) { leaderGroup(l, g, chain, db, prm); })) return 0;
  dxfResolveLayer(&l.attr, l.layer);
  dxfApplyStyle(&l.attr, l.lineType, l.color, l.attr.lineWeight);
  uint8_t kind = arrowKindOf(l);
  // An entity the space filter turns away counts as read, hence 1 and not 0.
  if (!dxfSpaceFilter(prm, &l.attr)) return 1;
  // Fewer than two vertices make no path: nothing is created.
  if (l.vertices.size() < 2) return 1;
  // Group 71 at zero suppresses the arrowhead, whatever the override or style chose.
  if (l.arrowFlag == 0) kind = 0;
  double size = l.size;
  if (size == 0.0) {
    DefDimension def{};
    if (!tvsDbGetDefDimension(id, &def)) return 0;
    size = def.termLength;
  }
  if (l.pathType == 0 && l.vertices.size() <= kDxfLeaderLineMax)
    return dxfPutLeaderLine(id, &l.attr, chain, prm, l.vertices.data(), static_cast<uint16_t>(l.vertices.size()),
                            kind, size);
  return putLeaderSymbol(id, l, chain, prm, kind, size);
}
}  // namespace

RK_API int dxfPutLeaderLine(DrawingId id, const DxfEntAttr* attr, const DxfXform* chain, DxfCvPrm* prm,
                            const Vector* vertices, uint16_t count, uint8_t kind, double size) {
  // The upper bound also protects the fixed arrays below, which hold kDxfLeaderLineMax points.
  if (!attr || !chain || !prm || !vertices || count < 2 || count > kDxfLeaderLineMax) return 0;
  Attr a{};
  if (!dxfMakeAttr(attr, &a, prm)) return 0;
  Vector p[kDxfLeaderLineMax];
  // The transform works in place, so it gets a copy and the caller's vertices stay as they are.
  std::memcpy(p, vertices, count * sizeof(Vector));
  dxfApplyXform(chain, count, p, prm->inDimStyleSwitch);
  return forEachCell(id, chain, p, count, [&](const Vector* q) {
    Vector cell[kDxfLeaderLineMax];
    std::memcpy(cell, q, count * sizeof(Vector));
    LlinParam lp{count, cell, kind, size};
    DbCtrl* db = nullptr;
    EntRecord* ent = nullptr;
    return sysDbPutLlin(id, &lp, &a, &db, &ent) == 1 ? 1 : 0;
  });
}

// Needs two points in segment: the tip and the next vertex, which gives the direction. Both are
// untransformed, as the chain goes along to each put.
RK_API int dxfPutLeaderArrow(DrawingId id, const DxfEntAttr* attr, const DxfXform* chain, DxfCvPrm* prm,
                             const Vector* segment, uint8_t kind, double size) {
  if (!attr || !chain || !segment) return 0;
  Attr a{};
  if (!dxfMakeAttr(attr, &a, prm)) return 0;
  Vector tip = segment[0];
  // The angle runs from the tip back along the path, so the barbs of kind 1 lie on the leader's
  // side. With the tip at (0,0), the next vertex at (10,0) and size 2, they end near (1.93,
  // ±0.52).
  double angle = std::atan2(segment[1].y - tip.y, segment[1].x - tip.x);
  double open = 15 * kPi / 180, oblique = 45 * kPi / 180;
  switch (kind) {
    case 1:
      return dxfPutLine(id, a, chain, tip, turned(tip, size, angle + open)) &&
             dxfPutLine(id, a, chain, tip, turned(tip, size, angle - open));
    case 2: {
      // The offset is applied to both sides of the tip, so the stroke is twice size long and
      // centred on it.
      Vector v = turned(Vector{0, 0}, size, angle + oblique);
      return dxfPutLine(id, a, chain, {tip.x - v.x, tip.y - v.y}, {tip.x + v.x, tip.y + v.y});
    }
    case 3:
    // The circle is centred on the tip with size as its diameter. Kinds not listed, 0 among them,
    // draw nothing and still succeed.
    case 4: return dxfPutCircle(id, a, chain, tip, size / 2);
    default: return 1;
  }
}
