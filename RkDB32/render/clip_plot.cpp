// The plot's masked-text frames: one list of line edges, four per frame,
// grown in steps of 100 records up to 600 and collected from a drawing's
// entities before a plot (and from the referenced drawings loaded during
// it); the positions of the value texts; the switches of the plotting
// pass. Relies on text measurement for the frames.
#include <algorithm>
#include <cstring>

#include "RkDB32/access.h"
#include "RkDB32/entity_draw.h"
#include "RkDB32/masking.h"
#include "RkDB32/text_draw.h"
#include "RkFind32/hit_tests.h"
#include "RkKinds.h"
#include "RkSys32.h"
#include "render/dimension_lines.h"
#include "render/entity_draw.h"
#include "render/masking_lists.h"
#include "render/text_masking.h"

namespace rkmask {

namespace {

constexpr uint32_t kAllocFlags = 66;
constexpr uint16_t kSkipped = kEntFlagVirtual | kEntFlagErased;
constexpr uint8_t kMaskBit = 0x04;  // of the style byte of integer 0
constexpr int kStyleByte = 2;
constexpr uint8_t kLeaderBeyondEnd2 = 4;  // a Diml's text stands beyond end 2 of its line
constexpr uint8_t kLeaderBeyondEnd1 = 5;
constexpr uint8_t kCentreTextBit = 0x01;  // of the fourth integer's byte 1

struct Switches {
  int plotQuery = 0;
  int refCollect = 0;
};

Switches& switches() {
  static Switches s;
  return s;
}

bool textKind(uint8_t k) { return k == kEntAtex || k == kEntSytx; }
bool dimensionKind(uint8_t k) { return k >= kEntFirstDimension && k <= kEntLastDimension; }

// Grows the list by kGrowth records (a new array, the old one freed).
bool grow(ClipPlot& p) {
  if (p.capacity >= kMaxCapacity) return false;
  uint16_t capacity = static_cast<uint16_t>(p.capacity + kGrowth);
  auto* records = static_cast<SubEnt*>(sysKrnlGlobalAllocPtr(kAllocFlags, sizeof(SubEnt) * capacity));
  if (!records) return false;
  if (p.count) std::memcpy(records, p.records, sizeof(SubEnt) * p.count);
  sysKrnlGlobalFreePtr(p.records);
  p.records = records;
  p.capacity = capacity;
  return true;
}

SubEnt edge(const Vector& a, const Vector& b) {
  SubEnt e{};
  e.kind = kEntLine;
  e.line.start = a;
  e.line.end = b;
  e.flag1 = e.flag2 = 1;
  return e;
}

// The masking bit of a text or dimension.
bool masked(const EntRecord* ent) {
  IntNode* first = dbIntAt(ent, 0);
  return first && (rkIntByte(first, kStyleByte) & kMaskBit);
}

bool takesPart(DbCtrl* db, EntRecord* ent) {
  if (ent->flags & kSkipped) return false;
  if (textKind(ent->kind)) return dbIsEntityVisible(db, ent, 0) != 0;
  if (!dimensionKind(ent->kind)) return false;
  return dbIsEntityVisible(db, ent, 1) && sysDbCheckBlnk(ent, &db->blank, 2);
}

}  // namespace

ClipPlot& clipPlot() {
  static ClipPlot p;
  return p;
}

bool startList() {
  freeList();
  ClipPlot& p = clipPlot();
  p.records = static_cast<SubEnt*>(sysKrnlGlobalAllocPtr(kAllocFlags, sizeof(SubEnt) * kFirstCapacity));
  if (!p.records) return false;
  p.capacity = kFirstCapacity;
  return true;
}

void freeList() {
  ClipPlot& p = clipPlot();
  if (p.records) sysKrnlGlobalFreePtr(p.records);
  p = ClipPlot{};
}

bool appendFrame(const Vector corners[4]) {
  ClipPlot& p = clipPlot();
  if (!p.records) return false;
  if (p.capacity - p.count <= kEdgesPerFrame) grow(p);
  if (p.capacity - p.count <= kEdgesPerFrame) return false;
  for (int i = 0; i < kEdgesPerFrame; ++i) p.records[p.count++] = edge(corners[i], corners[(i + 1) % 4]);
  return true;
}

int frameOfEntity(DbCtrl* db, EntRecord* ent, Vector corners[4]) {
  if (!takesPart(db, ent) || !masked(ent)) return 0;
  StrAttr attr{};
  if (!sysDbGetStrAttr(ent, &attr)) {
    if (attr.text) sysKrnlGlobalFreePtr(attr.text);
    return -1;
  }
  int result = 0;
  Vector position{};
  if (attr.text && attr.text[0] && dbGetDimnTextPos(db, ent, &attr, &position)) {
    result = dbCalcTextFrame(db, &attr, &position, dimensionKind(ent->kind) ? 1 : 0, corners) ? 1 : 0;
  }
  sysKrnlGlobalFreePtr(attr.text);
  return result;
}

ExtBox boxOf(const Vector* points, int n) {
  ExtBox box = kRkEmptyExtBox;
  for (int i = 0; i < n; ++i) {
    box = {std::min(box.minX, points[i].x), std::min(box.minY, points[i].y), std::max(box.maxX, points[i].x),
           std::max(box.maxY, points[i].y)};
  }
  return box;
}

bool touches(const ExtBox& a, const ExtBox& b) {
  return a.minX <= b.maxX + kBoxTolerance && b.minX <= a.maxX + kBoxTolerance && a.minY <= b.maxY + kBoxTolerance &&
         b.minY <= a.maxY + kBoxTolerance;
}

bool insidePolygon(const Vector* polygon, int n, const Vector& p) {
  bool in = false;
  for (int i = 0, j = n - 1; i < n; j = i++) {
    const Vector& a = polygon[i];
    const Vector& b = polygon[j];
    if ((a.y > p.y) != (b.y > p.y) && p.x < (b.x - a.x) * (p.y - a.y) / (b.y - a.y) + a.x) in = !in;
  }
  return in;
}

}  // namespace rkmask

using namespace rkmask;

void dbSetClipTextPlotQuery(int on) { switches().plotQuery = on; }
void dbSetClipTextRefCollect(int on) { switches().refCollect = on; }
int dbClipTextPlotQuery() { return switches().plotQuery; }
RK_API int sysDbGetRefEntFlag(void) { return switches().refCollect ? 1 : 0; }

int dbCollectClipText(DbCtrl* db, const Vector* area) {
  if (!db || !startList()) return 0;
  for (EntRecord* e = db->entities.lastUsed ? db->entities.first : nullptr; e;
       e = e == db->entities.lastUsed ? nullptr : e->next) {
    if (e->kind == 0 || (e->flags & kSkipped)) continue;
    if (area && !sysFindChkAreaCross(db, e, area[0], area[1])) continue;
    Vector corners[4];
    int frame = frameOfEntity(db, e, corners);
    if (frame < 0) {
      freeList();
      return 0;
    }
    if (frame > 0 && !appendFrame(corners)) break;  // full: the rest stays unmasked
  }
  ClipPlot& p = clipPlot();
  if (p.count == 0) freeList();
  p.on = true;
  return 1;
}

void dbClipPlotFree() { freeList(); }

RK_API int sysDbSetClipTextRefEnt(DbCtrl* db, EntRecord* ent) {
  ClipPlot& p = clipPlot();
  if (!switches().plotQuery || p.count > kMaxCapacity - kEdgesPerFrame) return 1;
  if (!db || !ent) return 1;
  Vector corners[4];
  int frame = frameOfEntity(db, ent, corners);
  if (frame < 0) {
    freeList();
    return 0;
  }
  if (frame == 0) return 1;
  if (!p.records && !startList()) return 0;
  p.on = true;
  appendFrame(corners);  // a frame that finds no room stays unmasked
  return 1;
}

RK_API int sysDbCheckClipPlotSw(void) { return clipPlot().on ? 1 : 0; }

RK_API int sysDbClipPlotFree(void) {
  freeList();
  return 1;
}

RK_API int sysDbGetClipSubEntNum(SubEnt** out) {
  const ClipPlot& p = clipPlot();
  if (out) *out = p.count ? p.records : nullptr;
  return p.count;
}

// The position of a value text: for a dimension where its drawer puts it
// (the standard place that the centre-text option gives, the end of the
// dimension line of a Diml whose text stands beyond it), else the stored
// point; a text's own position.
RK_API int dbGetDimnTextPos(DbCtrl* db, EntRecord* ent, StrAttr* attr, Vector* out) {
  if (!db || !ent || !attr || !out) return 0;
  // texts keep their position as point 1 and have no fourth integer
  if (textKind(ent->kind)) return dbReadPoint(ent, 1, out) ? 1 : 0;
  int index = rkannot::textSlot(ent->kind);
  if (index < 0) return 0;
  rkannot::Dimension d;
  if (!rkannot::readStored(db, ent, &d)) return 0;
  if (ent->kind == kEntDiml && (d.attr.llin.mode == kLeaderBeyondEnd2 || d.attr.llin.mode == kLeaderBeyondEnd1)) {
    *out = d.attr.llin.mode == kLeaderBeyondEnd2 ? d.p[5] : d.p[4];
    return 1;
  }
  IntNode* fourth = dbIntAt(ent, 3);
  if (!fourth) return 0;
  if (rkIntByte(fourth, 1) & kCentreTextBit) {
    *out = d.p[index];
    return 1;
  }
  return dbReadPoint(ent, index + 1, out) ? 1 : 0;
}
