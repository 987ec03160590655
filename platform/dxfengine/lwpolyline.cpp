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

constexpr long kClosedFlag = 1;
constexpr long kLinetypeGenerationFlag = 128;

}  // namespace

void LwPolyline::reset() { *this = LwPolyline(); }

void LwPolyline::add(int code, std::string_view value) {
  Vertex* last = vertices_.empty() ? nullptr : &vertices_.back();
  switch (code) {
    case 8:
      layer_.assign(value);
      hasLayer_ = true;
      return;
    case 6:
    case 62:
    case 420:
    case 67:
    case 370:
    case 39: attributes_.emplace_back(code, std::string(value)); return;
    case 38: elevation_.assign(value); return;
    case 43: constantWidth_.assign(value); return;
    case 70: flags_ = std::strtol(std::string(value).c_str(), nullptr, 10); return;
    case 210:
    case 220:
    case 230: extrusion_.emplace_back(code, std::string(value)); return;
    case 10:
      vertices_.emplace_back();
      vertices_.back().x.assign(value);
      return;
    case 20:
      if (last) last->y.assign(value);
      return;
    case 40:
      if (last) last->startWidth.assign(value);
      return;
    case 41:
      if (last) last->endWidth.assign(value);
      return;
    case 42:
      if (last) last->bulge.assign(value);
      return;
    default:
      if (code >= 1000) xdata_.emplace_back(code, std::string(value));
      return;
  }
}

bool LwPolyline::emit(std::string& out) const {
  if (vertices_.empty()) return false;
  char flags[kNumberTextSize];
  std::string_view flagText(flags, formatInteger(flags_ & (kClosedFlag | kLinetypeGenerationFlag), flags));
  appendGroup(out, 0, "POLYLINE");
  if (hasLayer_) appendGroup(out, 8, layer_);
  for (const Pair& a : attributes_) appendGroup(out, a.first, a.second);
  appendGroup(out, 66, "1");
  appendGroup(out, 10, "0");
  appendGroup(out, 20, "0");
  appendGroup(out, 30, elevation_);
  appendGroup(out, 70, flagText);
  if (!constantWidth_.empty()) {
    appendGroup(out, 40, constantWidth_);
    appendGroup(out, 41, constantWidth_);
  }
  for (const Pair& e : extrusion_) appendGroup(out, e.first, e.second);
  for (const Pair& x : xdata_) appendGroup(out, x.first, x.second);
  for (const Vertex& v : vertices_) {
    appendGroup(out, 0, "VERTEX");
    if (hasLayer_) appendGroup(out, 8, layer_);
    appendGroup(out, 10, v.x);
    appendGroup(out, 20, v.y);
    appendGroup(out, 30, elevation_);
    if (!v.startWidth.empty()) appendGroup(out, 40, v.startWidth);
    if (!v.endWidth.empty()) appendGroup(out, 41, v.endWidth);
    if (!v.bulge.empty()) appendGroup(out, 42, v.bulge);
  }
  appendGroup(out, 0, "SEQEND");
  if (hasLayer_) appendGroup(out, 8, layer_);
  return true;
}

}  // namespace rk::dxf
