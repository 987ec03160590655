// A drawing's default styles, environment and blank filter as the database
// itself uses them until the settings are built: each setter copies its
// record into the drawing, each getter copies it out (0 only when there is
// no such drawing). No range checks yet; the settings files read nothing
// and every entity passes the blank test.
#include <cstring>

#include "DB/drawing_list.h"
#include "RkDB32/settings.h"

using rkdb::findDrawing;

namespace {

// Copies a record into the drawing's field; 0 without such a drawing.
template <class T>
int storeInto(DrawingId id, T DbCtrl::*block, const auto& field, const auto* in) {
  // The member pointer block picks the settings block inside the drawing and field picks the
  // record inside that block, so one body serves setters of both defaults and environment. With
  // &DbCtrl::defaults and &DbDefaults::cline the assignment below writes db->defaults.cline. A
  // missing drawing or a null record answers 0 before anything is written.
  DbCtrl* db = findDrawing(id);
  if (!db || !in) return 0;
  (db->*block).*field = *in;
  return 1;
}

// Copies a plain array of reals. N comes from the destination field and not from the pointer, so
// the caller's array must hold at least that many reals; a field of 2 doubles takes 16 bytes.
template <size_t N>
int storeValues(double (&to)[N], const double* in) {
  if (!in) return 0;
  std::memcpy(to, in, sizeof to);
  return 1;
}

// Returns a pointer into the drawing itself, not a copy: a write through it changes the drawing at
// once, and it must not be kept beyond the drawing's life. Null stands for a missing drawing,
// which the callers turn into 0.
DbDefaults* defaultsOf(DrawingId id) {
  DbCtrl* db = findDrawing(id);
  return db ? &db->defaults : nullptr;
}

DbEnvironment* environmentOf(DrawingId id) {
  DbCtrl* db = findDrawing(id);
  return db ? &db->environment : nullptr;
}

DbBlank* blankOf(DrawingId id) {
  DbCtrl* db = findDrawing(id);
  return db ? &db->blank : nullptr;
}

// Here slot turns the fill block and a type into the address of the first real to overwrite, and n
// is the number of reals to copy there. The two must agree, because memcpy sees only the address
// and the count.
int fillSlot(DrawingId id, uint8_t type, const double* values, double* (*slot)(DefFill&, uint8_t), size_t n) {
  DbDefaults* d = defaultsOf(id);
  if (!d || !values) return 0;
  // A nonzero type counts as 1, so type 7 writes the same slot as type 1 and the lambdas that
  // index by type only see 0 or 1.
  std::memcpy(slot(d->fill, type > 0 ? 1 : 0), values, n * sizeof(double));
  return 1;
}

}  // namespace

// ---------------------------------------------------------------- default styles
RK_API int tvsDbSetDefCline(DrawingId id, const DefCline* in) { return storeInto(id, &DbCtrl::defaults, &DbDefaults::cline, in); }
RK_API int tvsDbSetDefDimension(DrawingId id, const DefDimension* in) {
  return storeInto(id, &DbCtrl::defaults, &DbDefaults::dimension, in);
}
RK_API int tvsDbSetDefDimnText(DrawingId id, const DefDimnText* in) {
  return storeInto(id, &DbCtrl::defaults, &DbDefaults::dimnText, in);
}
RK_API int tvsDbSetDefText(DrawingId id, const DefText* in) { return storeInto(id, &DbCtrl::defaults, &DbDefaults::text, in); }
RK_API int tvsDbSetDefHole(DrawingId id, const DefHole* in) { return storeInto(id, &DbCtrl::defaults, &DbDefaults::hole, in); }
RK_API int tvsDbSetDefSymbText(DrawingId id, const DefSymbText* in) {
  return storeInto(id, &DbCtrl::defaults, &DbDefaults::symbText, in);
}
RK_API int tvsDbSetDefPointer(DrawingId id, const DefPointer* in) {
  return storeInto(id, &DbCtrl::defaults, &DbDefaults::pointer, in);
}
RK_API int tvsDbSetDefAttr(DrawingId id, const DefAttr* in) { return storeInto(id, &DbCtrl::defaults, &DbDefaults::attr, in); }
// The record is a single byte here, so just *in is copied, however long the caller's buffer is.
RK_API int tvsDbSetDefWinObj(DrawingId id, const uint8_t* in) {
  return storeInto(id, &DbCtrl::defaults, &DbDefaults::winObj, in);
}

// The shape comes by value and its address stays good until storeInto returns. The null test there
// cannot fail, so 0 means only that the drawing is missing.
RK_API int tvsDbSetDefPoint(DrawingId id, uint8_t shape) {
  return storeInto(id, &DbCtrl::defaults, &DbDefaults::pointShape, &shape);
}

RK_API int tvsDbSetDefPartsList(DrawingId id, const DefPartsList* in) {
  DbDefaults* d = defaultsOf(id);
  if (!d || !in) return 0;
  // Must be read before the whole-record assignment, which overwrites it; putting it back
  // afterwards leaves every other member of the caller's record in place.
  double kept = d->partsList.valueUnused;  // the drawing does not keep the value block's sixth real
  d->partsList = *in;
  d->partsList.valueUnused = kept;
  return 1;
}

// An array parameter is only a pointer, so the byte count is taken from the drawing's field. The
// caller has to supply the whole table, since all texts are replaced in one copy.
RK_API int tvsDbSetDefEntryText(DrawingId id, const char texts[kRkEntryTextCount][kRkEntryTextSize]) {
  DbDefaults* d = defaultsOf(id);
  if (!d || !texts) return 0;
  std::memcpy(d->entryTexts, texts, sizeof d->entryTexts);
  return 1;
}

// The drawing is looked up first because storeValues needs a reference to the real field; the null
// test of values is left to storeValues.
RK_API int tvsDbSetDefCdiff(DrawingId id, const double values[3]) {
  DbDefaults* d = defaultsOf(id);
  return d ? storeValues(d->cdiff, values) : 0;
}

RK_API int tvsDbSetDefTechnicalIllustration(DrawingId id, const double angles[2]) {
  DbDefaults* d = defaultsOf(id);
  return d ? storeValues(d->techIllAngles, angles) : 0;
}

// The lambda captures nothing and so converts to the plain function pointer that fillSlot takes.
// Type 0 writes the 2 reals of single[0], a higher type those of single[1].
RK_API int tvsDbSetDefFillSingle(DrawingId id, uint8_t type, const double* values) {
  return fillSlot(id, type, values, [](DefFill& f, uint8_t t) { return f.single[t]; }, 2);
}
RK_API int tvsDbSetDefFillCross(DrawingId id, uint8_t type, const double* values) {
  return fillSlot(id, type, values, [](DefFill& f, uint8_t t) { return f.cross[t]; }, 4);
}
// One set of reals serves both types: the lambda ignores its type argument, so the last call wins
// whichever type it named. The fill setters below work the same way with their own counts.
RK_API int tvsDbSetDefFillDouble(DrawingId id, uint8_t type, const double* values) {
  return fillSlot(id, type, values, [](DefFill& f, uint8_t) { return f.dbl; }, 3);
}
RK_API int tvsDbSetDefFillEarth(DrawingId id, uint8_t type, const double* values) {
  return fillSlot(id, type, values, [](DefFill& f, uint8_t) { return f.earth; }, 2);
}
RK_API int tvsDbSetDefFillCylinder(DrawingId id, uint8_t type, const double* values) {
  return fillSlot(id, type, values, [](DefFill& f, uint8_t) { return f.cylinder; }, 3);
}
RK_API int tvsDbSetDefFillStkBrick(DrawingId id, uint8_t type, const double* values) {
  return fillSlot(id, type, values, [](DefFill& f, uint8_t) { return f.stackBrick; }, 5);
}
RK_API int tvsDbSetDefFillRunBrick(DrawingId id, uint8_t type, const double* values) {
  return fillSlot(id, type, values, [](DefFill& f, uint8_t) { return f.runBrick; }, 5);
}

// Copies the record out, so the caller holds no pointer into the drawing. When the answer is 0,
// the caller's record is left as it was.
RK_API int tvsDbGetDefAttr(DrawingId id, DefAttr* out) {
  DbDefaults* d = defaultsOf(id);
  if (!d || !out) return 0;
  *out = d->attr;
  return 1;
}

// ---------------------------------------------------------------- environment
RK_API int tvsDbSetEnvPenNum(DrawingId id, const EnvPenNum* in) {
  return storeInto(id, &DbCtrl::environment, &DbEnvironment::penNum, in);
}
RK_API int tvsDbSetEnvPScale(DrawingId id, const EnvPScale* in) {
  return storeInto(id, &DbCtrl::environment, &DbEnvironment::pScale, in);
}
RK_API int tvsDbSetEnvGrid(DrawingId id, const EnvGrid* in) { return storeInto(id, &DbCtrl::environment, &DbEnvironment::grid, in); }
RK_API int tvsDbSetEnvDimensionMode(DrawingId id, const EnvDimensionMode* in) {
  return storeInto(id, &DbCtrl::environment, &DbEnvironment::dimensionMode, in);
}
RK_API int tvsDbSetEnvUnit(DrawingId id, const EnvUnit* in) { return storeInto(id, &DbCtrl::environment, &DbEnvironment::unit, in); }
RK_API int tvsDbSetEnvArcDivide(DrawingId id, const EnvArcDivide* in) {
  return storeInto(id, &DbCtrl::environment, &DbEnvironment::arcDivide, in);
}
RK_API int tvsDbSetEnvDisplay(DrawingId id, const EnvDisplay* in) {
  return storeInto(id, &DbCtrl::environment, &DbEnvironment::display, in);
}
RK_API int tvsDbSetEnvCursorType(DrawingId id, const EnvCursorType* in) {
  return storeInto(id, &DbCtrl::environment, &DbEnvironment::cursor, in);
}
RK_API int tvsDbSetEnvPenWidth(DrawingId id, const EnvPenWidth* in) {
  return storeInto(id, &DbCtrl::environment, &DbEnvironment::penWidth, in);
}
RK_API int tvsDbSetEnvPenDispWidth(DrawingId id, const EnvPenDispWidth* in) {
  return storeInto(id, &DbCtrl::environment, &DbEnvironment::penDispWidth, in);
}
RK_API int tvsDbSetEnvAnnotate(DrawingId id, const EnvAnnotate* in) {
  return storeInto(id, &DbCtrl::environment, &DbEnvironment::annotate, in);
}
// The byte settings from here to tvsDbSetEnvAntDosCv come by value and pass their own address on,
// as the point shape does. The byte is stored as given.
RK_API int tvsDbSetEnvClineType(DrawingId id, uint8_t lineType) {
  return storeInto(id, &DbCtrl::environment, &DbEnvironment::clineType, &lineType);
}
RK_API int tvsDbSetEnvTextBoxMode(DrawingId id, uint8_t mode) {
  return storeInto(id, &DbCtrl::environment, &DbEnvironment::textBoxMode, &mode);
}
RK_API int tvsDbSetEnvParamExecFlag(DrawingId id, uint8_t flag) {
  return storeInto(id, &DbCtrl::environment, &DbEnvironment::paramExec, &flag);
}
RK_API int tvsDbSetEnvSystemProp(DrawingId id, uint8_t flag) {
  return storeInto(id, &DbCtrl::environment, &DbEnvironment::systemProp, &flag);
}
RK_API int tvsDbSetEnvAntDosCv(DrawingId id, uint8_t flag) {
  return storeInto(id, &DbCtrl::environment, &DbEnvironment::antDosCv, &flag);
}

RK_API int tvsDbSetEnvTextRatio(DrawingId id, const uint8_t ratios[3]) {
  DbEnvironment* e = environmentOf(id);
  if (!e || !ratios) return 0;
  std::memcpy(e->textRatio, ratios, sizeof e->textRatio);
  return 1;
}

// The angles are stored exactly as they come, with no change of unit on the way.
RK_API int tvsDbSetEnvIndex(DrawingId id, const double angles[2]) {
  DbEnvironment* e = environmentOf(id);
  return e ? storeValues(e->index, angles) : 0;
}

RK_API int tvsDbSetEnvPaning(DrawingId id, const double values[2]) {
  DbEnvironment* e = environmentOf(id);
  return e ? storeValues(e->paning, values) : 0;
}

RK_API int tvsDbGetEnvDisplay(DrawingId id, EnvDisplay* out) {
  DbEnvironment* e = environmentOf(id);
  if (!e || !out) return 0;
  *out = e->display;
  return 1;
}

RK_API int tvsDbGetEnvUnit(DrawingId id, EnvUnit* out) {
  DbEnvironment* e = environmentOf(id);
  if (!e || !out) return 0;
  *out = e->unit;
  return 1;
}

RK_API int tvsDbGetEnvAnnotate(DrawingId id, EnvAnnotate* out) {
  DbEnvironment* e = environmentOf(id);
  if (!e || !out) return 0;
  *out = e->annotate;
  return 1;
}

// ---------------------------------------------------------------- blank filter
RK_API int tvsDbSetBlankEntity(DrawingId id, const uint8_t* switches) {
  DbBlank* b = blankOf(id);
  if (!b || !switches) return 0;
  // The switches form one run of bytes: the kind groups first, then point, spare and winObj, so
  // the caller must supply kRkBlankKindGroups + 3 bytes. With 10 groups, say, point would be byte
  // 10 and winObj byte 12. The run does not carry virtualShown, which tvsDbSetBlankConst sets.
  std::memcpy(b->kinds, switches, kRkBlankKindGroups);
  b->point = switches[kRkBlankKindGroups];
  b->spare = switches[kRkBlankKindGroups + 1];
  b->winObj = switches[kRkBlankKindGroups + 2];
  return 1;
}

// The length is that of the drawing's own field, so the caller's array must be at least as long.
// The colour and line type setters below keep the same rule.
RK_API int tvsDbSetBlankPenNum(DrawingId id, const uint8_t* switches) {
  DbBlank* b = blankOf(id);
  if (!b || !switches) return 0;
  std::memcpy(b->pens, switches, sizeof b->pens);
  return 1;
}

RK_API int tvsDbSetBlankColor(DrawingId id, const uint8_t* switches) {
  DbBlank* b = blankOf(id);
  if (!b || !switches) return 0;
  std::memcpy(b->colors, switches, sizeof b->colors);
  return 1;
}

RK_API int tvsDbSetBlankLineType(DrawingId id, const uint8_t* switches) {
  DbBlank* b = blankOf(id);
  if (!b || !switches) return 0;
  std::memcpy(b->lineTypes, switches, sizeof b->lineTypes);
  return 1;
}

RK_API int tvsDbSetBlankConst(DrawingId id, uint8_t shown) {
  DbBlank* b = blankOf(id);
  if (!b) return 0;
  b->virtualShown = shown;
  return 1;
}

RK_API int tvsDbGetBlank(DrawingId id, BlankFilter* out) {
  DbBlank* b = blankOf(id);
  if (!b || !out) return 0;
  // Gathers what the five blank setters stored into one record. The lengths come from the caller's
  // BlankFilter, so its arrays must not be longer than the matching ones in DbBlank.
  std::memcpy(out->colors, b->colors, sizeof out->colors);
  std::memcpy(out->pens, b->pens, sizeof out->pens);
  std::memcpy(out->lineTypes, b->lineTypes, sizeof out->lineTypes);
  std::memcpy(out->kinds, b->kinds, sizeof out->kinds);
  out->point = b->point;
  out->spare = b->spare;
  out->winObj = b->winObj;
  out->virtualShown = b->virtualShown;
  return 1;
}

// Every entity is shown until the blank filter is built.
RK_API int tvsDbCheckBlank(const EntityHndl*, const BlankFilter*) { return 1; }

// ---------------------------------------------------------------- settings files
// Neither file is read until the settings files are built: 0, nothing changed.
RK_API int tvsDbReadDefFile(DrawingId, const char*) { return 0; }
RK_API int tvsDbReadEnvFile(DrawingId, const char*) { return 0; }
