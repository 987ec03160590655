// A light-weight polyline (LWPOLYLINE) rewritten as the POLYLINE, VERTEX and
// SEQEND entities the import reads: closed flag, widths and bulges kept, the
// elevation as z, attributes and extended data on the POLYLINE.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "text_buffer.h"

namespace rk::dxf {

class LwPolyline {
 public:
  // Forgets the last polyline (keeping the storage for the next).
  void reset();
  // One group of the entity (values already in their written form).
  void add(int code, std::string_view value);
  // Appends the POLYLINE form; false (nothing appended) without vertices.
  bool emit(TextBuffer& out) const;

 private:
  // A value kept in the store: offset and length (length 0: none).
  struct Text {
    uint32_t offset = 0;
    uint32_t length = 0;
  };
  struct Pair {
    int code;
    Text value;
  };
  struct Vertex {
    Text x, y, startWidth, endWidth, bulge;
  };
  Text keep(std::string_view value);
  std::string_view text(Text t) const { return std::string_view(store_).substr(t.offset, t.length); }
  void emitVertex(TextBuffer& out, const Vertex& v) const;

  std::string store_;
  std::vector<Pair> attributes_;  // line type, colours, space, weight, thickness
  std::vector<Pair> extrusion_;
  std::vector<Pair> xdata_;
  std::vector<Vertex> vertices_;
  Text layer_;
  bool hasLayer_ = false;
  Text elevation_;
  Text constantWidth_;
  long flags_ = 0;
};

}  // namespace rk::dxf
