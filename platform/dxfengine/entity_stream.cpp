// Entity records of the work file. Records are written straight into the
// section's text; a record that turns out unusable (a POLYLINE without
// vertices, a SPLINE without points) is cut off again at its start, so
// the stream tells the text where the earliest such cut may still come.
#include "entity_stream.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>

#include "dxf_output.h"

namespace rk::dxf {

namespace {

// The kinds the import's entity dispatch reads; the others are dropped.
constexpr std::string_view kPlainKinds[] = {"LINE",  "3DLINE", "CIRCLE",  "ARC",   "POINT", "3DFACE",
                                            "SOLID", "TRACE",  "TEXT",    "MTEXT", "ELLIPSE", "XLINE",
                                            "RAY",   "MLINE",  "LEADER",  "DIMENSION"};

bool isPlainKind(std::string_view name) {
  for (std::string_view k : kPlainKinds)
    if (k == name) return true;
  return false;
}

long integerOf(std::string_view value) { return std::strtol(std::string(value).c_str(), nullptr, 10); }

}  // namespace

void EntityStream::startRecord(std::string_view name, Mode mode) {
  mode_ = mode;
  recordStart_ = out_.size();
  layer_.clear();
  hasLayer_ = false;
  announcesAttribs_ = false;
  controlPoints_ = 0;
  fitPoints_ = 0;
  if (mode == Mode::kLwPolyline) {
    lw_.reset();
    return;
  }
  appendGroup(out_, 0, name);
}

void EntityStream::addGroup(int code, std::string_view value) {
  if (mode_ == Mode::kDrop) return;
  if (mode_ == Mode::kLwPolyline) {
    lw_.add(code, value);
    return;
  }
  switch (code) {
    case 8:
      layer_.assign(value);
      hasLayer_ = true;
      break;
    case 66: announcesAttribs_ = true; break;
    case 73: controlPoints_ = integerOf(value); break;
    case 74: fitPoints_ = integerOf(value); break;
    default: break;
  }
  appendGroup(out_, code, value);
}

void EntityStream::appendEnd(std::string_view name, const std::string& layer, bool hasLayer) {
  appendGroup(out_, 0, name);
  if (hasLayer) appendGroup(out_, 8, layer);
}

void EntityStream::finishRecord() {
  switch (mode_) {
    case Mode::kSpline:
      // The import fails on a SPLINE that declares neither control nor fit points.
      if (controlPoints_ <= 0 && fitPoints_ <= 0) out_.truncate(recordStart_);
      break;
    case Mode::kLwPolyline: lw_.emit(out_); break;
    case Mode::kPolyline:
      chain_ = Chain::kPolyline;
      chainStart_ = recordStart_;
      vertices_ = 0;
      chainLayer_ = layer_;
      chainHasLayer_ = hasLayer_;
      break;
    case Mode::kInsert:
      // The import reads ATTRIBs up to a SEQEND after any INSERT with a group 66.
      if (announcesAttribs_) {
        chain_ = Chain::kAttribs;
        chainLayer_ = layer_;
        chainHasLayer_ = hasLayer_;
      }
      break;
    case Mode::kBlock:
      blockLayer_ = layer_;
      blockHasLayer_ = hasLayer_;
      break;
    case Mode::kDrop:
    case Mode::kKeep: break;
  }
  mode_ = Mode::kDrop;
}

// Whether `name` belongs to the open POLYLINE or attribute chain (and was
// started as such); a name that does not closes the chain first.
bool EntityStream::continueChain(std::string_view name) {
  switch (chain_) {
    case Chain::kNone: return false;
    case Chain::kPolyline:
      if (name == "VERTEX") {
        ++vertices_;
        startRecord(name, Mode::kKeep);
        return true;
      }
      if (name == "SEQEND") {
        chain_ = Chain::kNone;
        if (vertices_ == 0) {
          out_.truncate(chainStart_);
          mode_ = Mode::kDrop;
        } else {
          startRecord(name, Mode::kKeep);
        }
        return true;
      }
      break;
    case Chain::kAttribs:
      if (name == "ATTRIB") {
        startRecord(name, Mode::kKeep);
        return true;
      }
      if (name == "SEQEND") {
        chain_ = Chain::kNone;
        startRecord(name, Mode::kKeep);
        return true;
      }
      break;
  }
  closeChain();
  return false;
}

void EntityStream::closeChain() {
  if (chain_ == Chain::kPolyline && vertices_ == 0)
    out_.truncate(chainStart_);
  else if (chain_ != Chain::kNone)
    appendEnd("SEQEND", chainLayer_, chainHasLayer_);
  chain_ = Chain::kNone;
}

void EntityStream::beginRecord(std::string_view name) {
  finishRecord();
  openRecord(name);
  markCutPoint();
}

// Where the text may still be cut back: the start of an open POLYLINE chain
// (dropped without vertices) or of a SPLINE or POLYLINE record. The text
// before it is final.
void EntityStream::markCutPoint() {
  size_t cut = SIZE_MAX;
  if (mode_ == Mode::kSpline || mode_ == Mode::kPolyline) cut = recordStart_;
  if (chain_ == Chain::kPolyline) cut = std::min(cut, chainStart_);
  out_.keepFrom(cut);
}

void EntityStream::openRecord(std::string_view name) {
  if (continueChain(name)) return;
  if (blocks_) {
    if (name == "BLOCK") {
      if (blockOpen_) appendEnd("ENDBLK", blockLayer_, blockHasLayer_);
      blockOpen_ = true;
      startRecord(name, Mode::kBlock);
      return;
    }
    if (name == "ENDBLK") {
      if (blockOpen_) startRecord(name, Mode::kKeep);
      blockOpen_ = false;
      return;
    }
    if (!blockOpen_) return;
  }
  if (isPlainKind(name))
    startRecord(name, Mode::kKeep);
  else if (name == "POLYLINE")
    startRecord(name, Mode::kPolyline);
  else if (name == "INSERT")
    startRecord(name, Mode::kInsert);
  else if (name == "SPLINE")
    startRecord(name, Mode::kSpline);
  else if (name == "LWPOLYLINE")
    startRecord(name, Mode::kLwPolyline);
}

void EntityStream::end() {
  finishRecord();
  closeChain();
  if (blockOpen_) appendEnd("ENDBLK", blockLayer_, blockHasLayer_);
  blockOpen_ = false;
  markCutPoint();
}

}  // namespace rk::dxf
