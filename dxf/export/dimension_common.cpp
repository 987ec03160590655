// The DIMENSION writers' common part: the dispatcher of kinds 12 to 20
// (measured value, parameter record, export transform, text-position
// reset), the export mode and block frame, the DIMENSION entity with its
// R13 style override, the terminal marks, the value text and its leader,
// and the number and override helpers.
#include <cstring>
#include <vector>

#include "RkDB32/access.h"
#include "RkDB32/calc.h"
#include "RkDB32/value_text.h"
#include "RkDXF32/import_dims.h"
#include "RkDXF32/import_steps.h"
#include "RkEnti32/vector.h"
#include "RkKinds.h"
#include "RkPlatform.h"
#include "RkWin.h"
#include "dimension_writers.h"
#include "text_pieces.h"

namespace rk::dxfexport {

namespace {

constexpr size_t kTemplateMax = 254;  // what the value-text rebuild takes of a text
constexpr size_t kFormatRoom = 1 + 309 + 1 + 255 + 1;  // sign, digits of the largest double, point, decimals, zero

// Turns a vector counter-clockwise by a radians, so (1, 0) turned by a quarter turn gives (0, 1).
// dxfWriteArrowhead builds its marks along the x axis and turns them with this.
Vector rotateBy(Vector v, double a) {
  double c = std::cos(a), s = std::sin(a);
  return {v.x * c - v.y * s, v.x * s + v.y * c};
}

// The export rotation the writers add to directions.
double exportRotation() { return state().xf.angle; }

// Hands out the point array inside the record itself, so a caller that writes through it changes
// the record. Kinds that share a layout share a case: kEntDimk reads dima, kEntDimd reads dimr.
// The count bounds the loops over the array and must match the layout; another kind gives null and
// 0, which makes such a loop do nothing.
Vector* recordPoints(EntParam& p, int* count) {
  switch (p.kind) {
    case kEntDiml: *count = 13; return p.diml.points;
    case kEntDima:
    case kEntDimk: *count = 11; return p.dima.points;
    case kEntDimo: *count = 9; return p.dimo.points;
    case kEntDims: *count = 9; return p.dims.points;
    case kEntDimb: *count = 5; return p.dimb.points;
    case kEntDimc: *count = 5; return p.dimc.points;
    case kEntDimr:
    case kEntDimd: *count = 4; return p.dimr.points;
    default: *count = 0; return nullptr;
  }
}

// The default case reads dimr, so ask this for a kind that recordPoints knows; dxfMeasureDimension
// does so by testing the points first.
uint8_t valueKindOf(const EntParam& p) {
  switch (p.kind) {
    case kEntDiml: return p.diml.valueKind;
    case kEntDima:
    case kEntDimk: return p.dima.valueKind;
    case kEntDimo: return p.dimo.valueKind;
    case kEntDims: return p.dims.valueKind;
    case kEntDimb: return p.dimb.valueKind;
    case kEntDimc: return p.dimc.valueKind;
    default: return p.dimr.valueKind;
  }
}

// The value the dimension measures, from the record's points as stored
// (before the export transform); 0 for a kind without points.
double dxfMeasureDimension(EntParam& p) {
  int n = 0;
  Vector* pts = recordPoints(p, &n);
  double measured = 0;
  if (pts) sysCalcDimnAutoValue(valueKindOf(p), pts, &measured);
  return measured;
}

// Changes the record in place: first the points, then the lengths the kind's writer uses later.
// Lengths go through dxfScaleLength because they carry no position. The dispatcher does not send
// kEntDimo here, as dxfWriteDimo transforms its own points after computing them.
void dxfTransformDimension(DbCtrl* db, EntParam& p) {
  int n = 0;
  Vector* pts = recordPoints(p, &n);
  for (int i = 0; i < n; i++) pts[i] = dxfTransformPoint(pts[i]);
  switch (p.kind) {
    case kEntDiml: {
      DimlParam& d = p.diml;
      for (double* v : {&d.dimInterval, &d.overshoot, &d.termLength1, &d.brokenValue, &d.shaftLength1, &d.shaftLength2})
        *v = dxfScaleLength(*v);
      // For value kinds other than 2 the four line ends are built anew from the measured points,
      // the interval and the overshoot with the paper scale. Value kind 2 keeps its transformed
      // points.
      if (d.valueKind != 2) {
        double k = db->environment.pScale.factor;
        Vector* q = d.points;
        // The order matters: points 4 and 5 are taken from the old 8 and 9, and then 8 and 9 are
        // replaced using the new 4 and 5. With the pairs swapped, the dimension line would be set
        // back from ends that have already moved.
        q[4] = dxfPointBeyondEnd(q[8], q[2], -d.dimInterval * k);
        q[5] = dxfPointBeyondEnd(q[9], q[3], -d.dimInterval * k);
        q[8] = dxfPointBeyondEnd(q[0], q[4], d.overshoot * k);
        q[9] = dxfPointBeyondEnd(q[1], q[5], d.overshoot * k);
      }
      break;
    }
    case kEntDima:
    case kEntDimk:
      for (double* v : {&p.dima.overshoot, &p.dima.termLength1, &p.dima.shaftLength1, &p.dima.shaftLength2})
        *v = dxfScaleLength(*v);
      break;
    case kEntDims:
      for (double* v : {&p.dims.dimInterval, &p.dims.overshoot, &p.dims.termLength, &p.dims.shaftLength})
        *v = dxfScaleLength(*v);
      break;
    case kEntDimr:
    case kEntDimd:
      p.dimr.termLength = dxfScaleLength(p.dimr.termLength);
      p.dimr.shaftLength = dxfScaleLength(p.dimr.shaftLength);
      break;
    case kEntDimb:
      p.dimb.termLength = dxfScaleLength(p.dimb.termLength);
      p.dimb.shaftLength = dxfScaleLength(p.dimb.shaftLength);
      break;
    case kEntDimc: p.dimc.termLength = dxfScaleLength(p.dimc.termLength); break;
    default: break;
  }
}

// A text position put back to its default when the entity asks for it.
void resetTextPoint(EntParam& p) {
  // Works on points that are already transformed, so the default fits the exported geometry. A
  // kind without a case keeps its stored text point.
  switch (p.kind) {
    case kEntDiml: p.diml.points[10] = vmid(p.diml.points[4], p.diml.points[5]); break;
    case kEntDima:
    case kEntDimk: {
      Vector* q = p.dima.points;
      double sweep = tvsVclcAngle3P(&q[0], &q[3], &q[4]);
      // A sweep that is NaN or infinite leaves the stored text point alone, since half of it would
      // spoil point 9 for the writer.
      if (!std::isfinite(sweep)) break;
      q[9] = tvsVclcTransVec(&q[3], &q[0], &q[0], 1.0, sweep / 2);
      break;
    }
    case kEntDimr:
    case kEntDimd: p.dimr.points[2] = p.dimr.points[3]; break;
    case kEntDimc: p.dimc.points[3] = p.dimc.points[4]; break;
    default: break;
  }
}

// Leaves *out untouched when the trail byte is not in the table; dxfToHalfWidth relies on this,
// having set its character to 0 beforehand.
bool isHalfWidthPunct(uint8_t b, char* out) {
  // The ASCII punctuation of the 0x81 row in its full-width form.
  static const struct {
    uint8_t trail;
    char ascii;
  } table[] = {{0x40, ' '}, {0x43, ','}, {0x44, '.'}, {0x46, ':'}, {0x47, ';'}, {0x48, '?'}, {0x49, '!'},
               {0x4F, '^'}, {0x51, '_'}, {0x5E, '/'}, {0x5F, '\\'}, {0x62, '|'}, {0x69, '('}, {0x6A, ')'},
               {0x6D, '['}, {0x6E, ']'}, {0x6F, '{'}, {0x70, '}'}, {0x7B, '+'}, {0x7C, '-'}, {0x81, '='},
               {0x83, '<'}, {0x84, '>'}, {0x8F, '\\'}, {0x90, '$'}, {0x93, '%'}, {0x94, '#'}, {0x95, '&'},
               {0x96, '*'}, {0x97, '@'}, {0x4D, '`'}, {0x60, '~'}};
  for (const auto& r : table) {
    if (r.trail == b) {
      *out = r.ascii;
      return true;
    }
  }
  return false;
}

// Full-width digits, letters, space and punctuation as ASCII; the pair
// 0x85 0x65 as a space; control pairs and other characters kept.
std::string dxfToHalfWidth(const std::string& in) {
  std::string out;
  for (size_t i = 0; i < in.size();) {
    uint8_t c = static_cast<uint8_t>(in[i]);
    // A control pair is copied whole, so its second byte is not looked at as a character. A 0x1C
    // that ends the text has no partner and is copied as a single byte further down.
    if (c == 0x1C && i + 1 < in.size()) {
      out.append(in, i, 2);
      i += 2;
      continue;
    }
    if (leadByte(c) && i + 1 < in.size()) {
      uint8_t t = static_cast<uint8_t>(in[i + 1]);
      char ascii = 0;
      // The offset within the run gives the ASCII character: 0x82 0x54 is 0x54 - 0x4F = 5, thus
      // '5', and 0x82 0x61 is one past 'A', thus 'B'.
      if (c == 0x82 && t >= 0x4F && t <= 0x58) ascii = static_cast<char>('0' + (t - 0x4F));
      else if (c == 0x82 && t >= 0x60 && t <= 0x79) ascii = static_cast<char>('A' + (t - 0x60));
      else if (c == 0x82 && t >= 0x81 && t <= 0x9A) ascii = static_cast<char>('a' + (t - 0x81));
      else if (c == 0x85 && t == 0x65) ascii = ' ';
      else if (c == 0x81) isHalfWidthPunct(t, &ascii);
      // Zero means that no rule matched, and the double-byte character is kept as it was.
      if (ascii) out += ascii;
      else out.append(in, i, 2);
      i += 2;
      continue;
    }
    out += static_cast<char>(c);
    i++;
  }
  return out;
}

// Accepts digits and points alone: a sign, a space or a unit refuses the text, and so does an
// empty one.
bool dxfIsNumericText(const std::string& t) {
  if (t.empty()) return false;
  for (char c : t)
    if (!((c >= '0' && c <= '9') || c == '.')) return false;
  return true;
}

// The angle of the value text by value kind and text position mode.
double dxfValueTextAngle(const StrAttr& t, uint8_t valueKind, uint8_t mode, const ValueTextGeometry& g) {
  double dir = std::atan2(t.direction.y, t.direction.x);
  // The stored text direction serves unless the value kind takes its angle from the geometry: the
  // chord between the two arc points for 8 and 9 in modes 0 and 1, the line from the centre to the
  // arc point for 12.
  switch (valueKind) {
    case 7: return dir + exportRotation();
    case 8:
    case 9:
      if (mode == 0 || mode == 1) return vangle(g.arc1, g.arc2);
      return dir;
    case 12: {
      double a = vangle(g.centre, g.arcPoint);
      int cls = dxfAngleClass(a);
      // Taking off a full turn changes the number but not the direction: 30 degrees becomes -330.
      if (cls == 1 || cls == 3) a -= kTwoPi;
      return dxfRemoveRotation(a);
    }
    default: return dir;
  }
}

// Turned to read from the left (or from below); the unit normal goes out.
double dxfReadableTextNormal(double a, Vector* normal) {
  // Angles that would read upside down get half a turn: 120 degrees becomes 300 and 200 becomes
  // 20. On the axes the angle is set to exactly 0 or 90 degrees, which drops the small deviation
  // dxfAngleClass tolerates. The normal is taken after the turn, so a vertical text has (-1, 0),
  // to its left.
  switch (dxfAngleClass(a)) {
    case 2: a += kPi; break;
    case 3: a -= kPi; break;
    case 10:
    case 30: a = 0; break;
    case 20:
    case 40: a = kPi / 2; break;
    default: break;
  }
  *normal = {-std::sin(a), std::cos(a)};
  return a;
}

double dxfValueTextSide(double a, uint8_t valueKind, uint8_t mode, Vector first, Vector origin) {
  // Here the angle passed in is not used: the text stands across the line from the first point to
  // its origin. With that line at 90 degrees the result is 0, at 180 it is 90, and at 270 it is
  // 360, so the text stays readable on both sides.
  if ((valueKind == 8 || valueKind == 9 || valueKind == 15) && mode == 0) {
    double x = vangle(first, origin);
    if (x < 0) x += kTwoPi;
    return (x >= 1e-6 && x <= kPi) || x > kTwoPi ? x - kPi / 2 : x + kPi / 2;
  }
  // Kind 7 is returned as it is because dxfValueTextAngle has already added the export rotation;
  // adding it here would turn the text twice.
  switch (valueKind) {
    case 7: return a;
    case 8:
    case 9: return a;
    case 14: return mode == 0 ? a + exportRotation() : a;
    case 15: return a + exportRotation();
    default: return a + exportRotation();
  }
}

}  // namespace

// One state for the whole process, shared by the writers. The counter numbers the blocks and lives
// on from dimension to dimension; pulled, extended and pullOut pass the text placement on to the
// leader, and dxfWriteDimension clears the two flags for each entity.
DimensionState& dimensionState() {
  static DimensionState s;
  return s;
}
// Starts the block numbers over as well, so calling it between two dimensions of one drawing would
// repeat block names.
void resetDimensionState() { dimensionState() = DimensionState{}; }

// ---------------------------------------------------------------- numbers and texts
std::string dxfFormatReal(double value, int decimals) {
  // The decimals come from a byte of the record (a file may set 255): the
  // buffer holds the longest result of any byte and any finite double.
  char out[kFormatRoom];
  // The buffer size depends on this clamp: -3 is formatted with 0 decimals and 300 with 255.
  int places = decimals < 0 ? 0 : decimals > 255 ? 255 : decimals;
  // A nudge away from zero makes halves round outwards in spite of binary storage: 2.675 is held
  // slightly below its decimal value and would print as 2.67 with two decimals, but with the nudge
  // it prints as 2.68.
  value += value >= 0 ? 1e-10 : -1e-10;
  int n = std::snprintf(out, sizeof out, "%.*f", places, value);
  // snprintf returns the length it needed, so a result as large as the buffer means the text was
  // cut; that and an encoding error give an empty string.
  if (n < 0 || static_cast<size_t>(n) >= sizeof out) return std::string();
  std::string text(out, static_cast<size_t>(n));
  // Drops the sign of a rounded zero: -0.001 with two decimals prints as "-0.00" and becomes
  // "0.00", while "-0.10" keeps its sign because of the 1.
  if (!text.empty() && text[0] == '-' && text.find_first_not_of("0.", 1) == std::string::npos) text.erase(0, 1);
  return text;
}

bool dxfHasFixedTextFlag(const DxfCvPrm* prm) {
  // The comment field may fill its array without a closing zero, hence the bounded length.
  return std::string(prm->comment, strnlen(prm->comment, sizeof prm->comment)).find("|FX") != std::string::npos;
}

// Decides whether the DIMENSION entity carries a text of its own. False means that it does not;
// true gives either "<>", when the text is just the measured value, or the converted text. The
// native text is read as stored, so call this before the value text is rebuilt.
bool dxfDimensionTextOverride(const DxfCvPrm* prm, std::string* out, const std::string& formatted, const char* native,
                              size_t length) {
  out->clear();
  if (!native || prm->outTextDimSwitch == 1) return false;
  std::string text(native, strnlen(native, length));
  if (text.empty()) return false;
  // A text made of the value mark alone says nothing beyond the measured value, so there is
  // nothing to override.
  if (text.size() == 2 && text[0] == 0x1C && text[1] == 'v') return false;
  for (size_t i = 0; i + 1 < text.size(); i++) {
    uint8_t c = static_cast<uint8_t>(text[i]);
    if (c == 0x1C) {
      // These control codes have no counterpart in the override, so one of them gives up the whole
      // text. The text was cut at its first zero byte, which matters because strchr would also
      // match a zero at the end of the list.
      if (std::strchr("cdelnopstu", text[i + 1])) return false;
      i++;
      continue;
    }
    // Steps over the second byte of a double-byte character, so that it is not tested as a control
    // byte.
    if (leadByte(c)) i++;
  }
  std::string half = dxfToHalfWidth(text);
  std::string joined;
  int lines = 1;
  // The value mark turns into "<>", which DXF readers replace by the measured value: "M", the mark
  // and "x2" give "M<>x2". Other control pairs are carried over unchanged.
  for (size_t i = 0; i < half.size();) {
    if (half[i] == 0x1C && i + 1 < half.size()) {
      if (half[i + 1] == 'n') lines++;
      else if (half[i + 1] == 'v') joined += "<>";
      else joined.append(half, i, 2);
      i += 2;
      continue;
    }
    joined += half[i++];
  }
  if (lines == 1) {
    // The number is looked for in the whole text and after one or two leading bytes, so "R25" with
    // a formatted value of "25.00" is recognised by its second candidate. The comparison is by
    // value, hence the differing decimals do not matter.
    const std::string candidates[] = {joined, joined.size() > 1 ? joined.substr(1) : std::string(),
                                      joined.size() > 2 ? joined.substr(2) : std::string()};
    for (const std::string& c : candidates) {
      if (dxfIsNumericText(c) && std::fabs(std::atof(c.c_str()) - std::atof(formatted.c_str())) <= 1e-6) {
        *out = "<>";
        return true;
      }
    }
  }
  *out = joined;
  return true;
}

// Sorts a direction given in radians: 1 to 4 for the inside of the quadrants, and 10, 20, 30 and
// 40 for the axes at 0, 90, 180 and 270 degrees. Minus 90 degrees is first brought to 270 and
// gives 40.
int dxfAngleClass(double a) {
  double d = std::fmod(a * kRadToDeg, 360.0);
  if (d < 0) d += 360.0;
  // Both ends of the turn are tested, since an angle a hair below 0 has just become one a hair
  // below 360. The axis tests must come before the quadrants, which would otherwise claim such
  // near values.
  if (std::fabs(d) <= 1e-6 || std::fabs(d - 360) <= 1e-6) return 10;
  if (std::fabs(d - 90) <= 1e-6) return 20;
  if (std::fabs(d - 180) <= 1e-6) return 30;
  if (std::fabs(d - 270) <= 1e-6) return 40;
  return d < 90 ? 1 : d < 180 ? 2 : d < 270 ? 3 : 4;
}

// Readable directions run from just above 270 degrees through 0 up to and including 90; 270 itself
// is not one of them.
bool dxfIsReadableAngle(double a) {
  int c = dxfAngleClass(a);
  return c == 1 || c == 4 || c == 10 || c == 20;
}

Vector dxfDimensionTextMidpoint(Vector p1, Vector p2, double textHeight, double scale) {
  Vector d = vsub(p2, p1);
  double len = vlen(d);
  Vector u = len > 0 ? vmul(d, 1 / len) : Vector{1, 0};  // a line of no length: along x
  // Points the line to the right, or upwards when it is vertical, so the normal lies above the
  // line or to its left whichever end comes first. From (0, 0) to (10, 0) with height 3 and scale
  // 1 the result is (5, 2.5), in both orders.
  if (u.x < 0 || (std::fabs(u.x) <= 1e-6 && u.y < 0)) u = vmul(u, -1);
  Vector n{-u.y, u.x};
  return vadd(vmid(p1, p2), vmul(n, (textHeight / 2 + 1) * scale));
}

// Replaces the text by one made from its template and the value. Returns the length with the
// closing zero, so 1 stands for an empty text and 0 for one that could not be stored; the callers
// treat both as nothing to draw by testing for less than 2.
uint16_t dxfRebuildValueText(DbCtrl* db, uint8_t valueKind, double value, const uint8_t* format,
                             const DimnBreakAttr* broken, StrAttr* text) {
  // The template is taken up to the rebuild's own bound, on a character
  // boundary, whatever the length of the text that came with the record.
  char work[kRkValueTextSize + 1] = {};
  if (text->text) {
    size_t n = strnlen(text->text, text->textLength), cut = 0;
    for (size_t i = 0; i < n && i < kTemplateMax;) {
      size_t step = leadByte(static_cast<uint8_t>(text->text[i])) ? 2 : 1;
      // A double-byte character that would cross the bound is left out whole: one starting at byte
      // 253 would end at 255, past 254, so the cut stays at 253.
      if (i + step > kTemplateMax || i + step > n) break;
      i += step;
      cut = i;
    }
    std::memcpy(work, text->text, cut);
  }
  sysCalcDimnDataToText(db, valueKind, work, value, format, broken, 1.0);
  work[kRkValueTextSize - 1] = '\0';
  if (!dxfSetTextString(text, work)) return 0;
  return static_cast<uint16_t>(std::strlen(work) + 1);
}

void dxfMeasureText(const DimContext& c, const StrAttr& text, double* height, double* width) {
  double head = 0;
  *height = *width = 0;
  sysCalcTextVolume(c.db->id, height, width, &head, &text, 1, 1, 1);
}

// Changes the reference position while keeping the text in place. The offsets are multiplied by
// the scale to get the start in drawing units, and the moved result is divided by it again. When
// the move fails the offsets become 0; with a scale of 0 they stay as they are, but the reference
// position changes in either case.
void dxfReanchorText(const DimContext& c, StrAttr* text, Vector origin, uint8_t from, uint8_t to) {
  double h = 0, w = 0;
  dxfMeasureText(c, *text, &h, &w);
  Vector start = vadd(origin, vmul({text->hOffset, text->vOffset}, c.scale));
  Vector moved = origin;
  if (!dxfMoveTextOrigin(start, &moved, h, w, &text->direction.x, from, to, 0)) moved = origin;
  if (c.scale != 0) {
    text->hOffset = (moved.x - origin.x) / c.scale;
    text->vOffset = (moved.y - origin.y) / c.scale;
  }
  text->refPosition = to;
}

// ---------------------------------------------------------------- entities
int dxfWriteDimLine(Vector p1, Vector p2, const DxfEntityStyle& s, uint8_t t) {
  return put<"  0\r\nLINE\r\n  8\r\n%s\r\n  6\r\nBYBLOCK\r\n 62\r\n%d\r\n">(t, s.layerName, s.colour) &&
         put<" 10\r\n%.10f\r\n 20\r\n%.10f\r\n 11\r\n%.10f\r\n 21\r\n%.10f\r\n">(t, p1.x, p1.y, p2.x, p2.y);
}

int dxfWriteDefPoint(Vector p, int colour, uint8_t t) {
  // DEFPOINTS is the layer on which AutoCAD keeps definition points and which it does not plot.
  return put<"  0\r\nPOINT\r\n  8\r\nDEFPOINTS\r\n  6\r\nBYBLOCK\r\n 62\r\n%d\r\n">(t, colour) &&
         put<" 10\r\n%.10f\r\n 20\r\n%.10f\r\n">(t, p.x, p.y);
}

int dxfWriteDimArc(Vector centre, double radius, double start, double end, const DxfEntityStyle& s, uint8_t t) {
  // The angles come in radians and DXF wants degrees. A DXF ARC runs counter-clockwise from group
  // 50 to group 51, so exchanging start and end would draw the rest of the circle.
  return put<"  0\r\nARC\r\n  8\r\n%s\r\n  6\r\nBYBLOCK\r\n 62\r\n%d\r\n10\r\n%.10f\r\n 20\r\n%.10f\r\n">(
             t, s.layerName, s.colour, centre.x, centre.y) &&
         put<" 40\r\n%.10f\r\n 50\r\n%.10f\r\n 51\r\n%.10f\r\n">(t, radius, start * kRadToDeg, end * kRadToDeg);
}

// The mark is placed with its tip or centre at the given point, and the angle is the direction in
// which an arrow's wings lie, seen from the tip. A code without a case draws nothing and counts as
// success.
int dxfWriteArrowhead(int code, const DxfCvPrm* prm, const DxfEntityStyle& s, Vector at, double angle, double length,
                      bool primitive, uint8_t t) {
  auto solid = [&](Vector a, Vector b, Vector c, Vector d) {
    return put<"  0\r\nSOLID\r\n  8\r\n%s\r\n  6\r\n%s\r\n 62\r\n%d\r\n">(t, s.layerName, s.lineType, s.colour) &&
           put<" 10\r\n%.10f\r\n 20\r\n%.10f\r\n 11\r\n%.10f\r\n 21\r\n%.10f\r\n">(t, a.x, a.y, b.x, b.y) &&
           put<" 12\r\n%.10f\r\n 22\r\n%.10f\r\n 13\r\n%.10f\r\n 23\r\n%.10f\r\n">(t, c.x, c.y, d.x, d.y);
  };
  bool filled = prm->outBlockSwitch == 3 && prm->outFillPictSwitch == 0;
  switch (code) {
    case 1: {
      // The wings stand 10 degrees to either side and are length long themselves: length 3 at
      // angle 0 gives (2.954, 0.521) and (2.954, -0.521) from the tip.
      double k = 10 * kPi / 180;
      Vector b1 = vadd(at, rotateBy({length * std::cos(k), length * std::sin(k)}, angle));
      Vector b2 = vadd(at, rotateBy({length * std::cos(-k), length * std::sin(-k)}, angle));
      // SOLID takes four corners, so the tip is given twice to make a triangle. While a block is
      // open, the arrow is drawn as two lines instead.
      if (!state().blockOpen && primitive && filled) return solid(b1, b2, at, at);
      return dxfWriteDimLine(b1, at, s, t) && dxfWriteDimLine(b2, at, s, t);
    }
    case 2: {
      // The stroke reaches length to both sides of the point at 45 degrees to the given angle, so
      // length 3 gives a stroke of 6.
      double k = kPi / 4;
      Vector e1 = vadd(at, rotateBy({length * std::cos(k), length * std::sin(k)}, angle));
      Vector e2 = vsub(at, rotateBy({length * std::cos(k), length * std::sin(k)}, angle));
      bool asSolid = primitive ? filled : prm->outBlockSwitch != 1;
      if (asSolid) return solid(at, e1, e2, at);
      return dxfWriteDimLine(e1, e2, s, t);
    }
    case 3:
    case 4:
      if (primitive) {
        return put<"  0\r\nCIRCLE\r\n  8\r\n%s\r\n  6\r\nBYBLOCK\r\n 62\r\n%d\r\n">(t, s.layerName, s.colour) &&
               put<" 10\r\n%.10f\r\n 20\r\n%.10f\r\n 40\r\n%.10f\r\n">(t, at.x, at.y, length / 6);
      }
      // The insert scales the block _SMALL by the mark's length and needs a block of that name in
      // the drawing. The primitive form above needs none and draws a circle with a sixth of the
      // length as radius.
      return put<"  0\r\nINSERT\r\n  8\r\n%s\r\n  6\r\n%s\r\n 62\r\n%d\r\n  2\r\n_SMALL\r\n">(t, s.layerName,
                 s.lineType, s.colour) &&
             put<" 10\r\n%.10f\r\n 20\r\n%.10f\r\n 41\r\n%.10f\r\n 42\r\n%.10f\r\n">(t, at.x, at.y, length, length);
    default: return 1;
  }
}

// The caller's masks choose the groups. In mask, point i owns bits 2i and 2i + 1, so 0xFF covers
// points 0 to 3; in reals, bit 0 stands for group 40 and bits 1 to 3 for 50 to 52. Point 0 is
// written whatever the mask says.
int dxfWriteDimensionEntity(const DimEntity& d, const DxfCvPrm* prm, const DxfEntityStyle& s, uint8_t t, double scale) {
  DimensionState& ds = dimensionState();
  static const int pointCodes[6] = {10, 11, 13, 14, 15, 16};  // the x codes; y is 10 above
  auto putPoint = [&](int i) {
    return put<" %d\r\n%.10f\r\n %d\r\n%.10f\r\n">(t, pointCodes[i], d.pts[i].x, pointCodes[i] + 10, d.pts[i].y);
  };
  // The counter still holds the number of the *D block written just before, since
  // dxfEndDimensionBlock does not advance it in mode 0. It moves on here, which ties the entity to
  // its block and frees the next number.
  if (!put<"  0\r\nDIMENSION\r\n  8\r\n%s\r\n  6\r\n%s\r\n 62\r\n%d\r\n">(t, s.layerName, s.lineType, s.colour) ||
      !put<"  2\r\n*D%u\r\n 10\r\n%.10f\r\n 20\r\n%.10f\r\n">(t, ds.counter++, d.pts[0].x, d.pts[0].y)) {
    return 0;
  }
  if ((d.reals & 1) && !put<" 40\r\n%f\r\n">(t, d.values[0])) return 0;
  if ((d.mask & 0x0C) && !putPoint(1)) return 0;
  if (!put<"  70\r\n%d\r\n">(t, d.type)) return 0;
  std::string keep;
  // Leaving out group 1 has the same meaning as "<>": the reader shows the measured value.
  if (d.text && std::strcmp(d.text, "<>") != 0 && !put<"  1\r\n%s\r\n">(t, textValue(d.text, keep))) return 0;
  for (int i = 2; i < 6; i++) {
    if ((d.mask & (0x3u << (2 * i))) && !putPoint(i)) return 0;
  }
  for (int i = 1; i < 4; i++) {  // groups 50, 51 and 52
    if ((d.reals & (1u << i)) && !put<" %d\r\n%f\r\n">(t, 49 + i, d.values[i])) return 0;
  }
  if (!putText(t, " 3\r\nSTANDARD\r\n")) return 0;
  if (prm->outVersion != 2) return 1;
  // The override is a list in extended data: a 1070 gives the number of a dimension style variable
  // and the next group its value, here 140 for the text height and 40 for the overall scale. The
  // braces must balance, so the closing one comes after the optional entries.
  if (!put<"1001\r\nACAD\r\n1000\r\nDSTYLE\r\n1002\r\n{\r\n1070\r\n  340\r\n1005\r\nE84\r\n1070\r\n  140\r\n"
           "1040\r\n%.10f\r\n1070\r\n   40\r\n1040\r\n%.10f\r\n">(t, d.textHeight, scale)) {
    return 0;
  }
  if (d.arrowSize > 0 && !put<"1070\r\n   41\r\n1040\r\n%.10f\r\n">(t, d.arrowSize)) return 0;
  // Variable 173 switches on separate marks for the two ends; 6 and 7 then name the block of the
  // first and the second end.
  if ((d.mark1 == 3 || d.mark2 == 3) && !putText(t, "1070\r\n   173\r\n1070\r\n   1\r\n")) return 0;
  if (d.mark1 == 3 && !putText(t, "1070\r\n   6\r\n1000\r\nSMALL\r\n")) return 0;
  if (d.mark2 == 3 && !putText(t, "1070\r\n   7\r\n1000\r\nSMALL\r\n")) return 0;
  return putText(t, "1002\r\n}\r\n");
}

// The modes are 2 for loose entities, 1 for a named block with its INSERT and 0 for a *D block
// with a DIMENSION entity. A block switch above 2 leaves the choice to the kind's own switch,
// whose values above 2 count as 2.
int dxfDimensionMode(uint16_t blockSwitch, uint16_t kindSwitch) {
  switch (blockSwitch) {
    case 0: return 2;
    case 1: return 1;
    case 2: return 0;
    default: return kindSwitch <= 2 ? kindSwitch : 2;
  }
}

int dxfBeginDimensionBlock(const DimContext& c, Vector base, const char* name, int mode, DimFrame* f) {
  f->mode = mode;
  f->base = base;
  f->name = name ? name : "";
  f->inside = false;
  // Within a block that is already open, or a reference symbol, the dimension opens no block of
  // its own: its parts join what is being written, and inside tells the writers to stop after
  // them.
  if (state().blockOpen) {
    f->inside = true;
    f->parts = c.a;
    return 1;
  }
  if (state().refSymbol) {
    f->inside = true;
    f->parts = c.b;
    return 1;
  }
  f->parts = mode == 2 ? c.b : c.a;
  // The number is read but not advanced, because the INSERT or the DIMENSION entity written later
  // must name the same block.
  uint32_t n = dimensionState().counter;
  if (mode == 1) return dxfWriteBlockHead(c.prm, f->name.c_str(), n, base, c.style->layerName, 64, c.a);
  if (mode == 0) return dxfWriteBlockHead(c.prm, "*D", n, {0, 0}, "0", 1, c.a);
  return 1;
}

// Closes what dxfBeginDimensionBlock opened. In mode 1 the insert goes to the block's own base
// point, so the parts land where they were computed, and the counter moves on; in mode 0 that is
// left to dxfWriteDimensionEntity.
int dxfEndDimensionBlock(const DimContext& c, const DimFrame& f) {
  if (f.inside || f.mode == 2) return 1;
  if (!dxfWriteBlockEnd(c.a, "0")) return 0;
  if (f.mode == 1) {
    if (!dxfWriteInsert(*c.style, f.name.c_str(), dimensionState().counter, f.base, c.b)) return 0;
    dimensionState().counter++;
  }
  return 1;
}

void dxfValueBaseline(Vector* start, Vector* end, bool exchange) {
  firstPieceBaseline(start, end);
  if (exchange) std::swap(*start, *end);
}

// Call this after the value text, whose placement sets the flags and the pull-out point. A pulled
// text gets the mark, a line to the baseline and the baseline itself; an extended one gets a
// single line to the baseline's far end; otherwise nothing is drawn.
int dxfWriteDimensionLeader(const DimContext& c, int mark, double length, bool primitive, uint8_t t, bool exchange) {
  DimensionState& ds = dimensionState();
  Vector start, end;
  dxfValueBaseline(&start, &end, exchange);
  if (ds.pulled) {
    return dxfWriteArrowhead(mark, c.prm, *c.style, ds.pullOut, vangle(ds.pullOut, start), length * c.scale,
                             primitive, t) &&
           dxfWriteDimLine(ds.pullOut, start, *c.style, t) && dxfWriteDimLine(start, end, *c.style, t);
  }
  if (ds.extended) return dxfWriteDimLine(ds.pullOut, end, *c.style, t);
  return 1;
}

double dxfWriteValueText(const DimContext& c, Vector textPoint, const StrAttr& text, uint8_t mode, uint8_t valueKind,
                         const ValueTextGeometry& g, uint8_t t) {
  // Works on a copy, so the record keeps its paper sizes, which the writers still need for the
  // DIMENSION entity. Returns the text width, or -1 on failure.
  StrAttr a = text;
  double k = c.scale;
  for (double* v : {&a.height, &a.width, &a.lineSpacing, &a.charSpacing, &a.vOffset, &a.hOffset}) *v = dxfScaleLength(*v * k);
  Vector normal;
  // The steps depend on one another: the readable angle yields the normal, the normal shifts the
  // origin by one unit off the text point, and the final angle may be taken from that origin.
  double angle = dxfReadableTextNormal(dxfValueTextAngle(a, valueKind, mode, g), &normal);
  Vector origin = vadd(vadd(textPoint, normal), dxfTransformVector({a.hOffset, a.vOffset}));
  angle = dxfValueTextSide(angle, valueKind, mode, g.first, origin);
  dxfClearLineModes();
  TextPieces& table = dxfAllocTextPieces();
  uint8_t lines = 1;
  double width = dxfWriteText(c.db->id, &a, origin, angle, true, true, &lines, table, true);
  double totalHeight = 0, w = 0, head = 0;
  sysCalcTextVolume(c.db->id, &totalHeight, &w, &head, &a, 1, 1, 1);
  // For several lines the baseline is raised by the height beyond one line: with offset 1, scale
  // 1, text height 3 and total height 8 it is 1 - 3 + 8 = 6.
  double baseline = k * c.db->environment.annotate.offset - a.height + totalHeight;
  // The result is kept until the table has been freed, so the pieces are released on failure too.
  int ok = dxfWriteTextPieces(12, origin, a, *c.style, c.prm, angle, k, t, baseline);
  dxfFreeTextPieces(table);
  return ok ? width : -1.0;
}

// ---------------------------------------------------------------- dispatcher
int dxfWriteDimension(DbCtrl* db, EntRecord* e, const DxfCvPrm* prm, uint8_t a, uint8_t b) {
  DxfEntityStyle s;
  if (!dxfEntityStyle(e, prm, &s)) return 0;
  EntParam p{};
  // A record whose chains are shorter than its kind's is refused here,
  // before anything of it is read or written.
  if (!sysDbGetEntParam(e, &p)) return 0;
  // Frees the record's strings on the returns below. It is set up after the record has been read,
  // so a failed read does not reach it.
  struct Release {
    EntParam& p;
    ~Release() { sysDbFreeStrData(&p); }
  } release{p};
  IntNode* flags = sysDbGetEntInt(e, 3);
  if (!flags) return 0;
  // Measured ahead of the transform, or an export that doubles lengths would show 100 for a line
  // of 50.
  double measured = dxfMeasureDimension(p);
  // The ordinate's points are computed from the untransformed record in dxfWriteDimo, which
  // transforms them afterwards.
  if (p.kind != kEntDimo) dxfTransformDimension(db, p);
  if (rkIntByte(flags, 1) & 1) resetTextPoint(p);
  DimContext c{db, &p, prm, &s, measured, a, b, db->environment.pScale.factor};
  // Without this, a dimension whose writer sets no flags would draw the leader of the one before
  // it.
  dimensionState().pulled = dimensionState().extended = false;
  switch (p.kind) {
    case kEntDiml: return dxfWriteDiml(c);
    case kEntDima: return dxfWriteDima(c);
    case kEntDimo: return dxfWriteDimo(c);
    case kEntDimr: return dxfWriteDimr(c);
    case kEntDimb: return dxfWriteDimb(c);
    case kEntDimd: return dxfWriteDimd(c);
    case kEntDimc: return dxfWriteDimc(c);
    case kEntDimk: return dxfWriteDimk(c);
    case kEntDims: return dxfWriteDims(c);
    default: return 1;
  }
}

}  // namespace rk::dxfexport
