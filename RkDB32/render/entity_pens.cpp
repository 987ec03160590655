// The pen of an entity by its state: colour, pen number and line type for
// one attribute set, for one part of a structure entity and for parameter
// marks. Erased, selected, marked, pop-in and virtual entities each take a
// colour of their own; everything else its attributes or its pen's colour.
#include "RkDB32/colours.h"
#include "RkKinds.h"
#include "render/entity_draw.h"
#include "render/vgdi_caller_options.h"

namespace {

constexpr uint8_t kColorSelected = 25;
constexpr uint8_t kColorMarked = 26;
constexpr uint8_t kColorPopin = 27;
constexpr uint8_t kLineTypeSolid = 1;
constexpr uint8_t kLineTypePopin = 17;
constexpr uint16_t kFlagMarked = 0x0200;
constexpr uint16_t kFlagMarked2 = 0x0400;

bool isParam(uint8_t kind) { return kind == kEntParaml || kind == kEntParamr; }

// Kinds drawn without a pen number of their own.
bool penless(uint8_t kind) {
  switch (kind) {
    case kEntPont: case kEntSymb: case kEntRsym: case kEntRpict: case kEntShet: case kEntParaml: case kEntParamr:
      return true;
    default: return false;
  }
}

bool selectedColour(const DbCtrl* db, const EntRecord* ent) {
  return (ent->flags & kEntFlagSelected) && !dbDrawnForOutput(db);
}

// The colour a pen 1 to 8 has in the drawing's pen table; other pens keep the colour.
uint8_t penTableColour(const DbCtrl* db, uint8_t pen, uint8_t colour) {
  return pen >= 1 && pen <= 8 ? db->environment.penNum.colors[pen - 1] : colour;
}

uint8_t ownColour(const DbCtrl* db, const EntRecord* ent, bool first) {
  uint8_t colour = first ? ent->color1 : ent->color2;
  uint8_t pen = first ? ent->pen1 : ent->pen2;
  if (db->environment.penNum.on) colour = penTableColour(db, pen, colour);
  if (isParam(ent->kind) && !db->environment.display.params) {
    // A label without its second integer counts as 0 and keeps its colour.
    IntNode* second = dbIntAt(ent, 1);
    if (second && second->value != 0) colour = kColorBackground;
  }
  return colour;
}

uint8_t stateColour(const DbCtrl* db, const EntRecord* ent, bool first) {
  uint16_t f = ent->flags;
  if (f & kEntFlagErased) return kColorBackground;
  if (selectedColour(db, ent)) return kColorSelected;
  if ((f & kFlagMarked) && ent->kind != kEntShet) return kColorMarked;
  if (f & kEntFlagPoppedIn) {
    if (!db->environment.display.popin) return kColorBackground;
    return isParam(ent->kind) ? kColorMarked : kColorPopin;
  }
  if (f & kFlagMarked2) return kColorMarked;
  if (f & kEntFlagVirtual) return ent->virtualColor;
  return ownColour(db, ent, first);
}

}  // namespace

void dbSetPlainPen(uint8_t pen, uint8_t colour, uint8_t lineType) {
  sysVgdiSetPenNo(pen);
  sysVgdiSetPen(colour, lineType);
}

void dbSetEntPen(DbCtrl* db, EntRecord* ent, int which) {
  bool first = which == 1;
  uint8_t colour = stateColour(db, ent, first);
  uint8_t pen = first ? ent->pen1 : ent->pen2;
  uint8_t lineType = ent->lineType;
  if ((ent->flags & kEntFlagVirtual) && ent->kind != kEntShet) {
    lineType = db->environment.clineType;
    pen = 0;
  } else if ((ent->flags & kEntFlagPoppedIn) && !isParam(ent->kind)) {
    lineType = kLineTypePopin;
  } else if (penless(ent->kind)) {
    pen = 0;
  }
  dbSetPlainPen(pen, colour, lineType);
}

void dbSetStructPen(DbCtrl* db, EntRecord* ent, uint8_t pen, uint8_t colour, uint8_t lineType) {
  uint16_t f = ent->flags;
  bool isVirtual = (f & kEntFlagVirtual) != 0;
  if (f & kEntFlagErased) {
    colour = kColorBackground;
  } else if (selectedColour(db, ent)) {
    colour = kColorSelected;
    if (isVirtual) pen = 0;
  } else if (f & kEntFlagPoppedIn) {
    colour = db->environment.display.popin ? kColorPopin : kColorBackground;
  } else if (isVirtual) {
    colour = ent->virtualColor;
    pen = 0;
  } else if (db->environment.penNum.on) {
    colour = penTableColour(db, pen, colour);
  }
  if (isVirtual) {
    lineType = db->environment.clineType;
  } else if (f & kEntFlagPoppedIn) {
    lineType = kLineTypePopin;
  }
  dbSetPlainPen(pen, colour, lineType);
}

void dbSetParamPen(EntRecord* ent, int mode) {
  bool shown = mode == 1 && !(ent->flags & kEntFlagErased);
  dbSetPlainPen(0, shown ? kColorMarked : kColorBackground, kLineTypeSolid);
}
