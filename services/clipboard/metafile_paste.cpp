// A metafile picture pasted into a drawing: each drawing record of the
// metafile (moves and lines, polylines, polygons, rectangles, ellipses,
// round rectangles, arcs, pies and chords) becomes lines, ovals and
// elliptic arcs with the drawing's default attributes. Metafile units are
// scaled to pixels by the paste factor, placed from the paste anchor and
// turned into drawing points through the target window.
#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

#include "RkDB32/default_styles.h"
#include "RkDB32/drawings.h"
#include "RkDB32/put.h"
#include "RkSrvc32/clipboard.h"
#include "RkSys32/windows.h"
#include "RkTypes.h"
#include "RkWinGdi.h"
#include "clipboard.h"

namespace clipb {

namespace {

constexpr double kDefaultFactor = 0.315;
constexpr uint8_t kKindLine = 1;
constexpr uint8_t kKindOval = 5;
constexpr uint8_t kKindEarc = 6;
constexpr uint32_t kRecordHeaderWords = 3;

// Each record gets a new RecordPaste, so whatever must last from record to record lives here. The
// anchor and factor have to be set before the enumeration starts; setting them leaves `current`
// alone.
struct PasteState {
  POINT anchor{0, 0};
  double factor = kDefaultFactor;
  Vector current{0.0, 0.0};  // kept from one paste to the next
};

PasteState& state() {
  static PasteState s;
  return s;
}

// Anisotropic units are taken as pixels. The default factor serves isotropic pictures and the
// cases where there is no system window or the conversion fails.
double factorFor(DrawWindowRecord* window, int mode) {
  if (mode == MM_ISOTROPIC) return kDefaultFactor;
  if (mode == MM_ANISOTROPIC) return 1.0;
  HWND system = window ? sysWndConvTvsToWin(window) : nullptr;
  if (!system) return kDefaultFactor;
  // Conversions give whole pixels, so a length of 1000 units keeps three decimals of the factor,
  // and subtracting the converted zero removes any origin offset. If 1000 units span 960 pixels,
  // the factor is 0.96. The horizontal measure serves both axes.
  POINT zero{0, 0}, thousand{1000, 0}, z{}, t{};
  if (!sysClipbConvMMToText(system, mode, &zero, &z) || !sysClipbConvMMToText(system, mode, &thousand, &t)) {
    return kDefaultFactor;
  }
  double dx = t.x - z.x, dy = t.y - z.y;
  return std::sqrt(dx * dx + dy * dy) / 1000.0;
}

// One record's conversion into entities of the window's drawing.
class RecordPaste {
 public:
  // The parameters are borrowed, not copied, so the caller's buffer must outlive this object.
  RecordPaste(DrawWindowRecord* window, DrawingId id, const int16_t* params, size_t count)
      : window_(window), id_(id), p_(params), n_(count) {}

  bool convert(uint16_t function);

 private:
  // An index past the end reads as 0, which is also a valid coordinate; the converters therefore
  // check the count first.
  int16_t at(size_t i) const { return i < n_ ? p_[i] : 0; }

  // The scaled value is cut toward zero before the anchor is added: -7 at factor 0.5 gives -3, and
  // with an anchor of 100 the pixel is 97.
  POINT pixelOf(int16_t x, int16_t y) const {
    const PasteState& s = state();
    return POINT{static_cast<LONG>(std::trunc(x * s.factor)) + s.anchor.x,
                 static_cast<LONG>(std::trunc(y * s.factor)) + s.anchor.y};
  }
  bool toDrawing(POINT pixel, Vector* out) const { return tvsWndConvDevToLog(window_, pixel, out) != 0; }
  bool point(int16_t x, int16_t y, Vector* out) const { return toDrawing(pixelOf(x, y), out); }

  bool attrOf(uint8_t kind, Attr* out) const { return tvsDbGetDefEntAttr(id_, kind, out) != 0; }
  // The put calls are taken as successful only when they return the id of the drawing.
  bool made(int result) const { return result == id_; }

  bool line(const Vector& a, const Vector& b) const {
    Attr attr{};
    if (!attrOf(kKindLine, &attr)) return false;
    LineParam p{a, b};
    return made(tvsDbPutLine(id_, &p, &attr));
  }
  // A line of no length is left out and counts as a success, so repeated points do not stop the
  // paste.
  bool lineUnlessEqual(const Vector& a, const Vector& b) const {
    return (a.x == b.x && a.y == b.y) || line(a, b);
  }

  bool moveTo();
  bool lineTo();
  // The points of a point list beginning at parameter `first`.
  bool pointList(size_t first, size_t count, std::vector<Vector>& out) const;
  bool polyline(size_t first, size_t count, bool closed) const;
  bool polyPolygon() const;
  bool rectangle() const;
  // The centre and radii of the bounding box at parameter `box` (bottom,
  // right, top, left); false when it cannot be converted or a radius is 0.
  bool ellipseOf(size_t box, Vector* centre, double* rx, double* ry) const;
  bool ellipse() const;
  bool roundRectangle() const;
  bool arc(bool pie, bool chord) const;

  DrawWindowRecord* window_;
  DrawingId id_;
  const int16_t* p_;
  size_t n_;
};

bool RecordPaste::moveTo() {
  Vector to{};
  // Metafile records store the arguments of a call in reverse, so y comes before x here; the
  // points of a point list are stored x first.
  if (n_ < 2 || !point(at(1), at(0), &to)) return false;
  state().current = to;
  return true;
}

bool RecordPaste::lineTo() {
  Vector to{};
  if (n_ < 2 || !point(at(1), at(0), &to)) return false;
  // The current point moves only once the line is accepted, and the next line then starts from it.
  if (!lineUnlessEqual(state().current, to)) return false;
  state().current = to;
  return true;
}

bool RecordPaste::pointList(size_t first, size_t count, std::vector<Vector>& out) const {
  // Dividing the remaining words avoids an overflow in twice the count. With 9 parameters and
  // `first` 1, four points fit and five are refused.
  if (first > n_ || count > (n_ - first) / 2) return false;
  out.resize(count);
  for (size_t i = 0; i < count; ++i) {
    if (!point(at(first + 2 * i), at(first + 2 * i + 1), &out[i])) return false;
  }
  return true;
}

// All points are converted before the first line is put, so a bad point list adds nothing. A
// single point succeeds without a line.
bool RecordPaste::polyline(size_t first, size_t count, bool closed) const {
  std::vector<Vector> points;
  if (!pointList(first, count, points)) return false;
  for (size_t i = 1; i < points.size(); ++i) {
    if (!lineUnlessEqual(points[i - 1], points[i])) return false;
  }
  if (closed && points.size() > 1) return lineUnlessEqual(points.back(), points.front());
  return true;
}

bool RecordPaste::polyPolygon() const {
  if (n_ < 1 || at(0) < 0) return false;
  size_t polygons = static_cast<size_t>(at(0));
  // The polygon count is followed by one point count per polygon, then by all the points. For
  // counts 3 and 4 the points begin at parameter 3, and those of the second polygon at 3 + 6 = 9.
  if (polygons > n_ - 1) return false;
  size_t first = 1 + polygons;
  for (size_t k = 0; k < polygons; ++k) {
    if (at(1 + k) < 0) return false;
    size_t count = static_cast<size_t>(at(1 + k));
    if (!polyline(first, count, true)) return false;
    first += 2 * count;
  }
  return true;
}

bool RecordPaste::rectangle() const {
  Vector a{}, b{};
  if (n_ < 4 || !point(at(1), at(0), &a) || !point(at(3), at(2), &b)) return false;
  // `a` is the right bottom corner and `b` the left top one; these are the remaining two. Each
  // side joins one of each pair, so a flat rectangle simply loses its sides of no length.
  Vector ba{b.x, a.y}, ab{a.x, b.y};
  return lineUnlessEqual(a, ba) && lineUnlessEqual(b, ba) && lineUnlessEqual(b, ab) && lineUnlessEqual(a, ab);
}

bool RecordPaste::ellipseOf(size_t box, Vector* centre, double* rx, double* ry) const {
  if (n_ < box + 4) return false;
  POINT corner = pixelOf(at(box + 1), at(box));      // right, bottom
  POINT other = pixelOf(at(box + 3), at(box + 2));   // left, top
  // The middle is cut to a whole pixel: edges at 200 and 101 give 150. The radii are measured from
  // there to the right bottom corner, so this width gives 50 pixels, in drawing units.
  POINT middle{static_cast<LONG>(std::trunc((corner.x + other.x) * 0.5)),
               static_cast<LONG>(std::trunc((corner.y + other.y) * 0.5))};
  Vector c{}, k{};
  if (!toDrawing(middle, &c) || !toDrawing(corner, &k)) return false;
  *centre = c;
  *rx = std::fabs(k.x - c.x);
  *ry = std::fabs(k.y - c.y);
  return *rx != 0.0 && *ry != 0.0;
}

bool RecordPaste::ellipse() const {
  OvalParam oval{};
  // The horizontal radius goes into longRadius and the vertical one into shortRadius, whichever is
  // larger; with axis angle 0 the oval keeps its shape.
  if (!ellipseOf(0, &oval.centre, &oval.longRadius, &oval.shortRadius)) return false;
  oval.axisAngle = 0.0;
  Attr attr{};
  return attrOf(kKindOval, &attr) && made(tvsDbPutOval(id_, &oval, &attr));
}

bool RecordPaste::roundRectangle() const {
  if (n_ < 6) return false;
  double ratio = 0.0;
  if (!tvsWndGetViewRatio(window_, &ratio)) return false;
  double f = state().factor;
  // The record gives the full width and height of the corner ellipse, hence the half. A width of
  // 20 at factor 1 and ratio 0.5 gives a radius of 5 drawing units.
  double rw = at(1) * ratio * f * 0.5;  // corner width, whole or not
  double rh = at(0) * ratio * f * 0.5;
  Vector a{}, b{};
  if (!point(at(3), at(2), &a) || !point(at(5), at(4), &b)) return false;
  struct Segment {
    Vector from, to;
    bool differsInX;
  };
  // `a` is right and bottom, `b` left and top, with y growing upwards in the drawing. Each side is
  // shortened by one radius at both ends to leave room for the corners.
  const Segment lines[] = {
      {{a.x - rw, a.y}, {b.x + rw, a.y}, true},
      {{a.x - rw, b.y}, {b.x + rw, b.y}, true},
      {{a.x, a.y + rh}, {a.x, b.y - rh}, false},
      {{b.x, a.y + rh}, {b.x, b.y - rh}, false},
  };
  for (const Segment& s : lines) {
    // When the corners take up a whole side, nothing is left of it and no line is put.
    bool differs = s.differsInX ? s.from.x != s.to.x : s.from.y != s.to.y;
    if (differs && !line(s.from, s.to)) return false;
  }
  if (rw == 0.0 || rh == 0.0) return false;
  Attr attr{};
  if (!attrOf(kKindEarc, &attr)) return false;
  struct Corner {
    Vector centre, start, end;
  };
  // Each quarter runs clockwise from start to end, matching direction 0; swapping the two points
  // would ask for the other three quarters.
  const Corner corners[] = {
      {{a.x - rw, a.y + rh}, {a.x, a.y + rh}, {a.x - rw, a.y}},
      {{a.x - rw, b.y - rh}, {a.x - rw, b.y}, {a.x, b.y - rh}},
      {{b.x + rw, b.y - rh}, {b.x, b.y - rh}, {b.x + rw, b.y}},
      {{b.x + rw, a.y + rh}, {b.x + rw, a.y}, {b.x, a.y + rh}},
  };
  for (const Corner& c : corners) {
    EarcParam p{c.centre, c.start, c.end, std::fabs(rw), std::fabs(rh), 0.0, 0};
    if (!made(tvsDbPutEarc(id_, &p, &attr))) return false;
  }
  return true;
}

bool RecordPaste::arc(bool pie, bool chord) const {
  if (n_ < 8) return false;
  Vector e{}, s{};
  if (!point(at(1), at(0), &e) || !point(at(3), at(2), &s)) return false;
  EarcParam p{};
  if (!ellipseOf(4, &p.centre, &p.longRadius, &p.shortRadius)) return false;
  // A metafile arc runs counter-clockwise by default, from its start to its end. Here the ends are
  // swapped, since direction 0 goes clockwise, as with the corners of a round rectangle.
  p.start = e;
  p.end = s;
  p.axisAngle = 0.0;
  p.direction = 0;
  Attr attr{};
  if (!attrOf(kKindEarc, &attr) || !made(tvsDbPutEarc(id_, &p, &attr))) return false;
  if (pie) return lineUnlessEqual(e, p.centre) && lineUnlessEqual(s, p.centre);
  if (chord) return lineUnlessEqual(e, s);
  return true;
}

// False ends the whole enumeration, not just this record. Records without a case, such as those
// that choose pens, return true so that the drawing records after them are still converted.
bool RecordPaste::convert(uint16_t function) {
  switch (function) {
    case META_EOF: return true;
    case META_SETMAPMODE:
      // The new factor counts from the next record on; the current point is already in drawing
      // units and stays as it is.
      if (n_ >= 1) state().factor = factorFor(window_, at(0));
      return true;
    case META_MOVETO: return moveTo();
    case META_LINETO: return lineTo();
    // The sign is tested before the cast, because a negative count would turn into a huge unsigned
    // one.
    case META_POLYLINE: return n_ >= 1 && at(0) >= 0 && polyline(1, static_cast<size_t>(at(0)), false);
    case META_POLYGON: return n_ >= 1 && at(0) >= 0 && polyline(1, static_cast<size_t>(at(0)), true);
    case META_POLYPOLYGON: return polyPolygon();
    case META_RECTANGLE: return rectangle();
    case META_ELLIPSE: return ellipse();
    case META_ROUNDRECT: return roundRectangle();
    case META_ARC: return arc(false, false);
    case META_PIE: return arc(true, false);
    case META_CHORD: return arc(false, true);
    default: return true;
  }
}

}  // namespace

void setPasteAnchor(POINT anchor) { state().anchor = anchor; }
void setPasteFactor(DrawWindowRecord* window, int mode) { state().factor = factorFor(window, mode); }
double pasteFactor() { return state().factor; }

int clipbMetaRecordToEntity(HDC, HANDLETABLE*, METARECORD* record, int, LPARAM data) {
  auto* window = reinterpret_cast<DrawWindowRecord*>(data);
  DrawingId id = window ? tvsDbGetIdFromWnd(viewKey(window)) : 0;
  if (!id || !record) return 0;
  // The size counts words and includes the header. A smaller value would wrap around in the
  // subtraction below, so such a record is skipped and the enumeration goes on.
  if (record->rdSize < kRecordHeaderWords) return 1;
  size_t count = record->rdSize - kRecordHeaderWords;
  std::vector<int16_t> params;
  try {
    // The extra element keeps the buffer from being empty for a record without parameters; it is
    // not included in the count given to RecordPaste. A failed allocation skips the record, as no
    // exception may pass through the system's enumeration.
    params.assign(count + 1, 0);
  } catch (...) {
    return 1;
  }
  std::memcpy(params.data(), record->rdParm, count * sizeof(int16_t));
  RecordPaste paste(window, id, params.data(), count);
  return paste.convert(record->rdFunction) ? 1 : 0;
}

}  // namespace clipb
