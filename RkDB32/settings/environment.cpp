// The environment settings of a drawing: a get and set pair per setting.
// A setter checks every field before it stores any and refuses a protected
// drawing; getters copy the stored values out.
#include <cstring>

#include "RkDB32/environment.h"
#include "RkDB32/settings.h"
#include "RkSettings.h"
#include "settings_access.h"

using rkset::inRange;
using rkset::isSwitch;

namespace {

// Only sstd is a number with an upper limit; the other three fields must pass isSwitch. One bad
// field refuses the whole struct, because store() copies it only after this returns true.
bool validDimensionMode(const EnvDimensionMode& m) {
  return m.sstd <= 3 && isSwitch(m.run) && isSwitch(m.ordd) && isSwitch(m.step);
}
// Length and angle follow different rules: length is a choice from 0 to 3, angle a plain switch.
bool validUnit(const EnvUnit& u) { return u.length <= 3 && isSwitch(u.angle); }
bool validDisplay(const EnvDisplay& d) {
  // The fields are gathered by hand so that one loop can test them. A switch added to EnvDisplay
  // is checked only once it is listed here too.
  const uint8_t all[] = {d.popin, d.snapPoints, d.refNames, d.symbRefs, d.illust, d.drag, d.dmep, d.params};
  for (uint8_t b : all) {
    if (!isSwitch(b)) return false;
  }
  return true;
}
// The type must be one of four exact values, so 5 or 20 is refused although it lies between
// accepted ones. The extension field is not looked at.
bool validCursor(const EnvCursorType& c) { return c.type == 0 || c.type == 10 || c.type == 15 || c.type == 25; }
// The index is held to a fixed maximum, not to the current length of the ribbon's list. The text
// is measured against both its buffer size and its longest permitted length.
bool validPScale(const EnvPScale& p) {
  return p.index <= kRkPScaleMaxIndex && rkset::textFits(p.text, sizeof p.text, kRkPScaleTextMax);
}
bool validArcDivide(const EnvArcDivide& a) { return isSwitch(a.on); }
bool validPenNum(const EnvPenNum& p) {
  if (!isSwitch(p.on)) return false;
  // Colours are checked even when the switch is off, so a caller turning pens off must still pass
  // acceptable colours.
  for (uint8_t c : p.colors) {
    if (!inRange(c, 1, 16)) return false;
  }
  return true;
}
// Only the two switches are checked; intervals, marks and angle are stored as given.
bool validGrid(const EnvGrid& g) { return isSwitch(g.on) && isSwitch(g.type); }
bool validPenWidth(const EnvPenWidth& w) { return isSwitch(w.on); }
bool validPenDispWidth(const EnvPenDispWidth& w) { return isSwitch(w.on); }
// Stands in for a validator where every value is accepted, so such settings can still go through
// store().
bool anything(const auto&) { return true; }

// The member pointer picks the setting, so one body serves every struct and byte setter.
template <class T>
int store(DrawingId id, T DbEnvironment::*field, const T* in, bool (*valid)(const T&)) {
  DbEnvironment* e = rkset::changeableEnvironmentOf(id);
  // The order matters: the null test must come before valid() dereferences the input. If a pen
  // colour of 17 fails validPenNum, this returns 0 and the previous pens stay whole.
  if (!e || !in || !valid(*in)) return 0;
  e->*field = *in;
  return 1;
}

template <class T>
int fetch(DrawingId id, T DbEnvironment::*field, T* out) {
  // Uses environmentOf, not the changeable lookup of store(), so reading does not depend on
  // permission to change. A null out is left to copyOut.
  DbEnvironment* e = rkset::environmentOf(id);
  return e ? rkset::copyOut(&(e->*field), out) : 0;
}

// N comes from the member's declared size, not from the caller's pointer, so the caller must
// supply at least N elements. For the two doubles of index, 16 bytes are copied. No value is
// checked.
template <class T, size_t N>
int storeArray(DrawingId id, T (DbEnvironment::*field)[N], const T* in) {
  DbEnvironment* e = rkset::changeableEnvironmentOf(id);
  if (!e || !in) return 0;
  std::memcpy(e->*field, in, sizeof(T) * N);
  return 1;
}

// Writes N elements to out, which must have room for them. Unlike fetch(), it tests out itself
// before copying.
template <class T, size_t N>
int fetchArray(DrawingId id, T (DbEnvironment::*field)[N], T* out) {
  DbEnvironment* e = rkset::environmentOf(id);
  if (!e || !out) return 0;
  std::memcpy(out, e->*field, sizeof(T) * N);
  return 1;
}

int storeByte(DrawingId id, uint8_t DbEnvironment::*field, uint8_t value) {
  // The address of the by-value parameter is enough here, since store() copies the byte before
  // returning. Any value from 0 to 255 is accepted.
  return store<uint8_t>(id, field, &value, anything);
}

}  // namespace

RK_API int tvsDbSetEnvDimensionMode(DrawingId id, const EnvDimensionMode* in) {
  return store(id, &DbEnvironment::dimensionMode, in, validDimensionMode);
}
RK_API int tvsDbGetEnvDimensionMode(DrawingId id, EnvDimensionMode* out) {
  return fetch(id, &DbEnvironment::dimensionMode, out);
}

RK_API int tvsDbSetEnvUnit(DrawingId id, const EnvUnit* in) { return store(id, &DbEnvironment::unit, in, validUnit); }
RK_API int tvsDbGetEnvUnit(DrawingId id, EnvUnit* out) { return fetch(id, &DbEnvironment::unit, out); }

RK_API int tvsDbSetEnvDisplay(DrawingId id, const EnvDisplay* in) {
  return store(id, &DbEnvironment::display, in, validDisplay);
}
RK_API int tvsDbGetEnvDisplay(DrawingId id, EnvDisplay* out) { return fetch(id, &DbEnvironment::display, out); }

// Kept apart from EnvDisplay, so setting the display switches leaves this mode unchanged, although
// the environment file puts both in its DISP section.
RK_API int tvsDbSetEnvTextBoxMode(DrawingId id, uint8_t mode) { return storeByte(id, &DbEnvironment::textBoxMode, mode); }
RK_API int tvsDbGetEnvTextBoxMode(DrawingId id, uint8_t* out) { return fetch(id, &DbEnvironment::textBoxMode, out); }

// The [3] in the parameter is only a pointer to the compiler, so a shorter array is not caught.
// Elements 0, 1 and 2 go to the file keys ZOMIT, CDIFF and DECUP.
RK_API int tvsDbSetEnvTextRatio(DrawingId id, const uint8_t ratios[3]) {
  return storeArray(id, &DbEnvironment::textRatio, ratios);
}
RK_API int tvsDbGetEnvTextRatio(DrawingId id, uint8_t ratios[3]) {
  return fetchArray(id, &DbEnvironment::textRatio, ratios);
}

// Element 0 is the file's STANG and element 1 its ADANG, the reverse of the order in which the
// file lists them.
RK_API int tvsDbSetEnvIndex(DrawingId id, const double angles[2]) { return storeArray(id, &DbEnvironment::index, angles); }
RK_API int tvsDbGetEnvIndex(DrawingId id, double angles[2]) { return fetchArray(id, &DbEnvironment::index, angles); }

RK_API int tvsDbSetEnvCursorType(DrawingId id, const EnvCursorType* in) {
  return store(id, &DbEnvironment::cursor, in, validCursor);
}
RK_API int tvsDbGetEnvCursorType(DrawingId id, EnvCursorType* out) { return fetch(id, &DbEnvironment::cursor, out); }

RK_API int tvsDbSetEnvClineType(DrawingId id, uint8_t lineType) {
  return storeByte(id, &DbEnvironment::clineType, lineType);
}
RK_API int tvsDbGetEnvClineType(DrawingId id, uint8_t* out) { return fetch(id, &DbEnvironment::clineType, out); }

// The index decides what the environment file writer uses: with a seven-row list, index 3 takes
// that row's text and factor, while 6 or more takes the ones stored here.
RK_API int tvsDbSetEnvPScale(DrawingId id, const EnvPScale* in) {
  return store(id, &DbEnvironment::pScale, in, validPScale);
}
RK_API int tvsDbGetEnvPScale(DrawingId id, EnvPScale* out) { return fetch(id, &DbEnvironment::pScale, out); }

RK_API int tvsDbSetEnvArcDivide(DrawingId id, const EnvArcDivide* in) {
  return store(id, &DbEnvironment::arcDivide, in, validArcDivide);
}
RK_API int tvsDbGetEnvArcDivide(DrawingId id, EnvArcDivide* out) { return fetch(id, &DbEnvironment::arcDivide, out); }

RK_API int tvsDbSetEnvPenNum(DrawingId id, const EnvPenNum* in) {
  return store(id, &DbEnvironment::penNum, in, validPenNum);
}
RK_API int tvsDbGetEnvPenNum(DrawingId id, EnvPenNum* out) { return fetch(id, &DbEnvironment::penNum, out); }

RK_API int tvsDbSetEnvGrid(DrawingId id, const EnvGrid* in) { return store(id, &DbEnvironment::grid, in, validGrid); }
RK_API int tvsDbGetEnvGrid(DrawingId id, EnvGrid* out) { return fetch(id, &DbEnvironment::grid, out); }

// Element 0 is saved under MOVE and element 1 under ZOOM, so their order must be kept.
RK_API int tvsDbSetEnvPaning(DrawingId id, const double values[2]) {
  return storeArray(id, &DbEnvironment::paning, values);
}
RK_API int tvsDbGetEnvPaning(DrawingId id, double values[2]) { return fetchArray(id, &DbEnvironment::paning, values); }

RK_API int tvsDbSetEnvParamExecFlag(DrawingId id, uint8_t flag) {
  return storeByte(id, &DbEnvironment::paramExec, flag);
}
RK_API int tvsDbGetEnvParamExecFlag(DrawingId id, uint8_t* out) { return fetch(id, &DbEnvironment::paramExec, out); }

RK_API int tvsDbSetEnvPenWidth(DrawingId id, const EnvPenWidth* in) {
  return store(id, &DbEnvironment::penWidth, in, validPenWidth);
}
RK_API int tvsDbGetEnvPenWidth(DrawingId id, EnvPenWidth* out) { return fetch(id, &DbEnvironment::penWidth, out); }

// These widths are 16-bit integers, whereas those of EnvPenWidth are doubles, so the two structs
// are not interchangeable.
RK_API int tvsDbSetEnvPenDispWidth(DrawingId id, const EnvPenDispWidth* in) {
  return store(id, &DbEnvironment::penDispWidth, in, validPenDispWidth);
}
RK_API int tvsDbGetEnvPenDispWidth(DrawingId id, EnvPenDispWidth* out) {
  return fetch(id, &DbEnvironment::penDispWidth, out);
}

// No field is checked, but a null input or a drawing that may not be changed still gives 0.
RK_API int tvsDbSetEnvAnnotate(DrawingId id, const EnvAnnotate* in) {
  return store<EnvAnnotate>(id, &DbEnvironment::annotate, in, anything);
}
RK_API int tvsDbGetEnvAnnotate(DrawingId id, EnvAnnotate* out) { return fetch(id, &DbEnvironment::annotate, out); }

RK_API int tvsDbSetEnvSystemProp(DrawingId id, uint8_t flag) { return storeByte(id, &DbEnvironment::systemProp, flag); }
RK_API int tvsDbGetEnvSystemProp(DrawingId id, uint8_t* out) { return fetch(id, &DbEnvironment::systemProp, out); }

RK_API int tvsDbSetEnvAntDosCv(DrawingId id, uint8_t flag) { return storeByte(id, &DbEnvironment::antDosCv, flag); }
RK_API int tvsDbGetEnvAntDosCv(DrawingId id, uint8_t* out) { return fetch(id, &DbEnvironment::antDosCv, out); }
