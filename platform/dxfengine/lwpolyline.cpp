// LWPOLYLINE to POLYLINE. Of the LWPOLYLINE's groups: 8, 6, 62, 420, 67,
// 370 and 39 go to the POLYLINE, 38 is the z of every vertex, 43 the
// default widths, 70 bits 1 (closed) and 128 (line-type generation) the
// POLYLINE's flags, 10/20/40/41/42 the vertices, 210/220/230 the extrusion,
// extended data (1000 on) stays with the POLYLINE; handles and subclass
// markers are not carried over.
#include "lwpolyline.h"

#include <cstdlib>

#include "dxf_output.h"
#include "number_text.h"

namespace rk::dxf {

namespace {

// Gathers the groups of one LWPOLYLINE and writes them out as a POLYLINE with its VERTEX entities
// and a closing SEQEND. add() copies each value it keeps into one shared string and remembers
// where it lies; emit() reads them back once all groups are in. Because add() only accumulates,
// reset() has to come between two polylines.
constexpr long kClosedFlag = 1;
constexpr long kLinetypeGenerationFlag = 128;

}  // namespace

void LwPolyline::reset() {
  store_.clear();
  attributes_.clear();
  extrusion_.clear();
  xdata_.clear();
  vertices_.clear();
  // A zero length stands for "not given", and old positions would point into the emptied store.
  layer_ = elevation_ = constantWidth_ = Text();
  hasLayer_ = false;
  flags_ = 0;
}

// Position and length are kept rather than a view, because the store may move as it grows and the
// reader's value lasts only until its next group.
LwPolyline::Text LwPolyline::keep(std::string_view value) {
  Text t{static_cast<uint32_t>(store_.size()), static_cast<uint32_t>(value.size())};
  store_.append(value);
  return t;
}

void LwPolyline::add(int code, std::string_view value) {
  Vertex* last = vertices_.empty() ? nullptr : &vertices_.back();
  switch (code) {
    case 8:
      layer_ = keep(value);
      // Kept apart from the length, so a layer given as an empty text is still written.
      hasLayer_ = true;
      return;
    case 6:
    case 62:
    case 420:
    case 67:
    case 370:
    case 39: attributes_.push_back({code, keep(value)}); return;
    case 38: elevation_ = keep(value); return;
    case 43: constantWidth_ = keep(value); return;
    case 70: {
      int64_t v = 0;
      // An unreadable value counts as no flags, leaving the polyline open.
      flags_ = parseInteger(value, v) ? static_cast<long>(v) : 0;
      return;
    }
    case 210:
    case 220:
    case 230: extrusion_.push_back({code, keep(value)}); return;
    // Each 10 opens a vertex, and the 20, 40, 41 and 42 that follow belong to it; those before the
    // first 10 are dropped.
    case 10:
      vertices_.emplace_back();
      vertices_.back().x = keep(value);
      return;
    case 20:
      if (last) last->y = keep(value);
      return;
    case 40:
      if (last) last->startWidth = keep(value);
      return;
    case 41:
      if (last) last->endWidth = keep(value);
      return;
    case 42:
      if (last) last->bulge = keep(value);
      return;
    default:
      if (code >= 1000) xdata_.push_back({code, keep(value)});
      return;
  }
}

void LwPolyline::emitVertex(TextBuffer& out, const Vertex& v) const {
  std::string_view z = elevation_.length ? text(elevation_) : "0";
  appendGroup(out, 0, "VERTEX");
  if (hasLayer_) appendGroup(out, 8, text(layer_));
  appendGroup(out, 10, text(v.x));
  appendGroup(out, 20, v.y.length ? text(v.y) : "0");
  appendGroup(out, 30, z);
  // Written only when given, so that a vertex without its own widths takes the POLYLINE's
  // defaults.
  if (v.startWidth.length) appendGroup(out, 40, text(v.startWidth));
  if (v.endWidth.length) appendGroup(out, 41, text(v.endWidth));
  if (v.bulge.length) appendGroup(out, 42, text(v.bulge));
}

bool LwPolyline::emit(TextBuffer& out) const {
  // Nothing has been written yet at this point, so a false leaves the output untouched.
  if (vertices_.empty()) return false;
  char flags[kNumberTextSize];
  // Other bits are masked off: 131 (128 + 2 + 1) comes out as 129.
  std::string_view flagText(flags, formatInteger(flags_ & (kClosedFlag | kLinetypeGenerationFlag), flags));
  appendGroup(out, 0, "POLYLINE");
  if (hasLayer_) appendGroup(out, 8, text(layer_));
  for (const Pair& a : attributes_) appendGroup(out, a.code, text(a.value));
  appendGroup(out, 66, "1");
  // A POLYLINE's own point is a dummy with x and y zero; only its z, the elevation, carries
  // meaning.
  appendGroup(out, 10, "0");
  appendGroup(out, 20, "0");
  appendGroup(out, 30, elevation_.length ? text(elevation_) : "0");
  appendGroup(out, 70, flagText);
  if (constantWidth_.length) {
    appendGroup(out, 40, text(constantWidth_));
    appendGroup(out, 41, text(constantWidth_));
  }
  for (const Pair& e : extrusion_) appendGroup(out, e.code, text(e.value));
  // Extended data closes an entity, so it follows the ordinary groups and precedes the first
  // VERTEX.
  for (const Pair& x : xdata_) appendGroup(out, x.code, text(x.value));
  for (const Vertex& v : vertices_) emitVertex(out, v);
  appendGroup(out, 0, "SEQEND");
  if (hasLayer_) appendGroup(out, 8, text(layer_));
  return true;
}

}  // namespace rk::dxf
