// The default styles of a drawing: a get and set pair per style. A setter
// checks every field of its record before it stores any and refuses a
// protected drawing; getters copy the stored values out.
#include <cstring>

#include "RkDB32/default_styles.h"
#include "RkDB32/settings.h"
#include "settings_access.h"

using rkset::changeableDefaultsOf;
using rkset::copyOut;
using rkset::defaultsOf;
using rkset::inRange;
using rkset::isOneOrTwo;
using rkset::isSwitch;

namespace {

constexpr uint8_t kDefaultRefPosition = 5;  // the middle of the 3 by 3 text box

bool validColor(uint8_t c) { return inRange(c, 1, 16); }
bool validLineType(uint8_t t) { return inRange(t, 1, 16); }
bool validPen(uint8_t p) { return inRange(p, 1, 8); }
bool validRefPosition(uint8_t r) { return inRange(r, 1, 9); }
bool validTermType(uint8_t t) { return t <= 4; }

// All four fields are tested, so one value out of range refuses the whole record.
bool validAttr(const DefAttr& a) {
  return validColor(a.color) && validLineType(a.lineType) && validPen(a.pen) && isOneOrTwo(a.realVirtual);
}

bool validDimension(const DefDimension& d) {
  // Leader types 0, 1, 3 and 4 are accepted; 2 is refused although it lies inside the range.
  bool leader = d.leaderType <= 4 && d.leaderType != 2;
  // The text limit is one less than the field, which leaves a byte for the terminator. Lengths,
  // the scale, the slant angle and the numbers of places are not tested and are stored as given.
  return validColor(d.color) && validPen(d.pen) && d.prod <= 2 && isSwitch(d.dalen) && isSwitch(d.termDirection) &&
         isSwitch(d.zeroOmit) && validTermType(d.termType) && leader &&
         rkset::textFits(d.scaleText, sizeof d.scaleText, sizeof d.scaleText - 1);
}

bool validDimnText(const DefDimnText& t) {
  return validColor(t.color) && validPen(t.pen) && isOneOrTwo(t.bold) && isOneOrTwo(t.clip);
}

// The reference position is not tested here because tvsDbSetDefText has already brought it into
// 1..9.
bool validText(const DefText& t) { return isOneOrTwo(t.bold) && isOneOrTwo(t.italic) && isOneOrTwo(t.clip); }

// Here a reference position outside 1..9 refuses the record, while tvsDbSetDefText replaces it.
bool validSymbText(const DefSymbText& t) { return validRefPosition(t.refPosition) && isOneOrTwo(t.clip); }

bool validPointer(const DefPointer& p) {
  return validColor(p.color) && validColor(p.textColor) && validPen(p.pen) && validPen(p.textPen) &&
         validTermType(p.termType) && isOneOrTwo(p.bold) && isOneOrTwo(p.italic);
}

bool validHole(const DefHole& h) { return validPen(h.pen) && validColor(h.color); }

// For styles without a rule of their own: they still go through store and so keep its checks of
// the drawing and the pointer.
bool anything(const auto&) { return true; }

// Stores a record into its field of the defaults after the check.
template <class T>
int store(DrawingId id, T DbDefaults::*field, const T* in, bool (*valid)(const T&)) {
  // The pointer is tested before valid reads through it, and the record is assigned whole only
  // after the check, so a refused call leaves the old style complete.
  DbDefaults* d = changeableDefaultsOf(id);
  if (!d || !in || !valid(*in)) return 0;
  d->*field = *in;
  return 1;
}

template <class T>
int fetch(DrawingId id, T DbDefaults::*field, T* out) {
  DbDefaults* d = defaultsOf(id);
  return d ? copyOut(&(d->*field), out) : 0;
}

// N is deduced from the array member, so the copied size follows the declaration of the field. The
// caller's array must hold at least N reals; their values are not checked.
template <size_t N>
int storeReals(DrawingId id, double (DbDefaults::*field)[N], const double* in) {
  DbDefaults* d = changeableDefaultsOf(id);
  if (!d || !in) return 0;
  std::memcpy(d->*field, in, sizeof(double) * N);
  return 1;
}

template <size_t N>
int fetchReals(DrawingId id, double (DbDefaults::*field)[N], double* out) {
  DbDefaults* d = defaultsOf(id);
  if (!d || !out) return 0;
  std::memcpy(out, d->*field, sizeof(double) * N);
  return 1;
}

// Used when a text style is stored and when a text or symbol text style is read: 7 stays 7, while
// 0 or 12 becomes 5.
uint8_t reportedRefPosition(uint8_t r) { return validRefPosition(r) ? r : kDefaultRefPosition; }

}  // namespace

// ---------------------------------------------------------------- styles with a record
RK_API int tvsDbSetDefAttr(DrawingId id, const DefAttr* in) { return store(id, &DbDefaults::attr, in, validAttr); }
RK_API int tvsDbGetDefAttr(DrawingId id, DefAttr* out) { return fetch(id, &DbDefaults::attr, out); }

RK_API int tvsDbSetDefDimension(DrawingId id, const DefDimension* in) {
  return store(id, &DbDefaults::dimension, in, validDimension);
}
RK_API int tvsDbGetDefDimension(DrawingId id, DefDimension* out) { return fetch(id, &DbDefaults::dimension, out); }

RK_API int tvsDbSetDefDimnText(DrawingId id, const DefDimnText* in) {
  return store(id, &DbDefaults::dimnText, in, validDimnText);
}
RK_API int tvsDbGetDefDimnText(DrawingId id, DefDimnText* out) { return fetch(id, &DbDefaults::dimnText, out); }

// A reference point outside 1..9 is corrected, not refused.
RK_API int tvsDbSetDefText(DrawingId id, const DefText* in) {
  if (!in) return 0;
  // The correction is made on a copy, so the caller's record keeps the position it came with.
  DefText text = *in;
  text.refPosition = reportedRefPosition(text.refPosition);
  return store(id, &DbDefaults::text, &text, validText);
}
RK_API int tvsDbGetDefText(DrawingId id, DefText* out) {
  if (!fetch(id, &DbDefaults::text, out)) return 0;
  // The stored value is corrected again on the way out, because a defaults file fills the record
  // through its field table and not through tvsDbSetDefText. Only the caller's copy changes.
  out->refPosition = reportedRefPosition(out->refPosition);
  return 1;
}

RK_API int tvsDbSetDefSymbText(DrawingId id, const DefSymbText* in) {
  return store(id, &DbDefaults::symbText, in, validSymbText);
}
RK_API int tvsDbGetDefSymbText(DrawingId id, DefSymbText* out) {
  if (!fetch(id, &DbDefaults::symbText, out)) return 0;
  // The setter refuses a bad position, but a defaults file is read into the record without
  // validSymbText, so the getter still has to guarantee 1..9.
  out->refPosition = reportedRefPosition(out->refPosition);
  return 1;
}

RK_API int tvsDbSetDefPointer(DrawingId id, const DefPointer* in) {
  return store(id, &DbDefaults::pointer, in, validPointer);
}
RK_API int tvsDbGetDefPointer(DrawingId id, DefPointer* out) { return fetch(id, &DbDefaults::pointer, out); }

RK_API int tvsDbSetDefHole(DrawingId id, const DefHole* in) { return store(id, &DbDefaults::hole, in, validHole); }
RK_API int tvsDbGetDefHole(DrawingId id, DefHole* out) { return fetch(id, &DbDefaults::hole, out); }

RK_API int tvsDbSetDefCline(DrawingId id, const DefCline* in) {
  return store<DefCline>(id, &DbDefaults::cline, in, anything);
}
RK_API int tvsDbGetDefCline(DrawingId id, DefCline* out) { return fetch(id, &DbDefaults::cline, out); }

// The drawing does not keep the value block's sixth real: it stays 0.
RK_API int tvsDbSetDefPartsList(DrawingId id, const DefPartsList* in) {
  if (!in) return 0;
  // The zero is written to a copy, since the caller's record is const. A caller who reads the
  // style back gets 0 in this field, whatever was passed in.
  DefPartsList kept = *in;
  kept.valueUnused = 0.0;
  return store<DefPartsList>(id, &DbDefaults::partsList, &kept, anything);
}
RK_API int tvsDbGetDefPartsList(DrawingId id, DefPartsList* out) { return fetch(id, &DbDefaults::partsList, out); }

// ---------------------------------------------------------------- single values
RK_API int tvsDbSetDefPoint(DrawingId id, uint8_t shape) {
  // Shapes 0 to 4 are accepted. The type is named because T cannot be deduced from a lambda; once
  // it is fixed, the lambda converts to the function pointer that store expects.
  return store<uint8_t>(id, &DbDefaults::pointShape, &shape, [](const uint8_t& s) { return s <= 4; });
}
RK_API int tvsDbGetDefPoint(DrawingId id, uint8_t* shape) { return fetch(id, &DbDefaults::pointShape, shape); }

// The value comes by pointer, unlike the point shape, so a null is possible here and store refuses
// it. Any byte value is accepted.
RK_API int tvsDbSetDefWinObj(DrawingId id, const uint8_t* in) {
  return store<uint8_t>(id, &DbDefaults::winObj, in, anything);
}
RK_API int tvsDbGetDefWinObj(DrawingId id, uint8_t* out) { return fetch(id, &DbDefaults::winObj, out); }

RK_API int tvsDbSetDefTechnicalIllustration(DrawingId id, const double angles[2]) {
  return storeReals(id, &DbDefaults::techIllAngles, angles);
}
RK_API int tvsDbGetDefTechnicalIllustration(DrawingId id, double angles[2]) {
  return fetchReals(id, &DbDefaults::techIllAngles, angles);
}

RK_API int tvsDbSetDefCdiff(DrawingId id, const double values[3]) { return storeReals(id, &DbDefaults::cdiff, values); }
RK_API int tvsDbGetDefCdiff(DrawingId id, double values[3]) { return fetchReals(id, &DbDefaults::cdiff, values); }

// Each of the five texts must end within its field (at most 8 bytes).
RK_API int tvsDbSetDefEntryText(DrawingId id, const char texts[kRkEntryTextCount][kRkEntryTextSize]) {
  DbDefaults* d = changeableDefaultsOf(id);
  if (!d || !texts) return 0;
  // All five texts are checked before the copy below, so one text that is too long leaves the
  // stored five as they were.
  for (size_t i = 0; i < kRkEntryTextCount; ++i) {
    if (!rkset::textFits(texts[i], kRkEntryTextSize, kRkEntryTextSize - 1)) return 0;
  }
  // The fields are copied at full size, including any bytes behind a terminator.
  std::memcpy(d->entryTexts, texts, sizeof d->entryTexts);
  return 1;
}
RK_API int tvsDbGetDefEntryText(DrawingId id, char texts[kRkEntryTextCount][kRkEntryTextSize]) {
  DbDefaults* d = defaultsOf(id);
  if (!d || !texts) return 0;
  std::memcpy(texts, d->entryTexts, sizeof d->entryTexts);
  return 1;
}
