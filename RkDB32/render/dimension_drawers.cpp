// The drawers of the nine dimension kinds, one skeleton for all: the
// entity read by its kind's reader, dragged while the figure cursor is
// shown, its lines drawn with the pen of its first attribute set and its
// value text with the pen of the second, each part only when the blank
// filter shows it and a pen-sorted plot's pass takes it.
#include "RkDB32/entity_draw.h"
#include "RkDB32/text_draw.h"
#include "RkKinds.h"
#include "render/dimension_lines.h"
#include "render/entity_draw.h"
#include "render/text_settings.h"

namespace rkannot {

namespace {

constexpr uint8_t kChainMember = 2;  // the value kind of a chain member
constexpr uint8_t kLeaderBeyondEnd2 = 4;
constexpr uint8_t kLeaderBeyondEnd1 = 5;

// A Diml's pending chain extension point never outlives its draw.
struct ChainScope {
  ChainScope() = default;
  ~ChainScope() { chainExtension().pending = false; }
  ChainScope(const ChainScope&) = delete;
  ChainScope& operator=(const ChainScope&) = delete;
};

// The points a drag moves: every point the reader filled, the leader's
// direction point included.
int dragCount(const Dimension& d) {
  int direction = leaderDirectionSlot(d.kind);
  if (direction >= 0) return direction + 1;
  switch (d.kind) {
    case kEntDimo:
    case kEntDims: return 9;
    default: return 5;  // Dimb
  }
}

// Where the lines routine of a Diml in leader mode 4 or 5 puts the text
// when the lines are not drawn.
void textToLineEnd(Dimension& d) {
  if (d.kind != kEntDiml) return;
  if (d.attr.llin.mode == kLeaderBeyondEnd2) d.p[10] = d.p[5];
  if (d.attr.llin.mode == kLeaderBeyondEnd1) d.p[10] = d.p[4];
}

int drawLinesPart(HWND window, DbCtrl* db, EntRecord* ent, Dimension& d) {
  if (!sysDbCheckBlnk(ent, &db->blank, 1) || !dbInPenPass(ent, 1)) {
    textToLineEnd(d);
    return 1;
  }
  Frame frame;
  if (!readFrame(drawingOf(window), &frame)) return 0;
  Emitter out;
  frame.out = &out;
  frame.chain = ent->kind == kEntDiml;
  return linesOf(frame, d) ? 1 : 0;
}

int drawDimension(HWND window, DbCtrl* db, EntRecord* ent) {
  if (!db || !ent) return 0;
  if (!dbIsEntityVisible(db, ent, 1)) return 1;
  Dimension d;
  if (!readStored(db, ent, &d)) return 0;
  rktext::TextDrawingScope scope(db->id);
  bool dragging = dbDragOn();
  if (dragging) {
    dbDragDimnPoints(d.valueKind, d.p, dragCount(d));
    if (!dragText(drawingOf(window), d)) return 0;
  }
  if (ent->kind == kEntDiml && dbOnOutputDevice() && d.valueKind == kChainMember) dbFindChainExtPoint(ent, d.p);
  if (!drawLinesPart(window, db, ent, d)) return 0;
  if (!sysDbCheckBlnk(ent, &db->blank, 2)) return 1;
  Vector position = d.p[textSlot(d.kind)];
  if (!dragging && !dbDrawFramedText(db, ent, &d.text, &position, 1)) return 1;
  dbSetEntPen(db, ent, 2);
  if (dbInPenPass(ent, 2)) dbDrawTextString(window, &d.text, &position, kRkTextNumber, 1, 0);
  return 1;
}

}  // namespace

}  // namespace rkannot

using rkannot::drawDimension;

RK_API int dbDrawDiml(HWND window, DbCtrl* db, EntRecord* ent) {
  rkannot::ChainScope chain;
  return drawDimension(window, db, ent);
}
RK_API int dbDrawDima(HWND window, DbCtrl* db, EntRecord* ent) { return drawDimension(window, db, ent); }
RK_API int dbDrawDimo(HWND window, DbCtrl* db, EntRecord* ent) { return drawDimension(window, db, ent); }
RK_API int dbDrawDimr(HWND window, DbCtrl* db, EntRecord* ent) { return drawDimension(window, db, ent); }
RK_API int dbDrawDimb(HWND window, DbCtrl* db, EntRecord* ent) { return drawDimension(window, db, ent); }
RK_API int dbDrawDimd(HWND window, DbCtrl* db, EntRecord* ent) { return drawDimension(window, db, ent); }
RK_API int dbDrawDimc(HWND window, DbCtrl* db, EntRecord* ent) { return drawDimension(window, db, ent); }
RK_API int dbDrawDimk(HWND window, DbCtrl* db, EntRecord* ent) { return drawDimension(window, db, ent); }
RK_API int dbDrawDims(HWND window, DbCtrl* db, EntRecord* ent) { return drawDimension(window, db, ent); }
