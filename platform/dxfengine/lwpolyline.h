// A light-weight polyline (LWPOLYLINE) rewritten as the POLYLINE, VERTEX and
// SEQEND entities the import reads: closed flag, widths and bulges kept, the
// elevation as z, attributes and extended data on the POLYLINE.
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace rk::dxf {

class LwPolyline {
 public:
  void reset();
  // One group of the entity (values already in their written form).
  void add(int code, std::string_view value);
  // Appends the POLYLINE form; false (nothing appended) without vertices.
  bool emit(std::string& out) const;

 private:
  struct Vertex {
    std::string x, y = "0", startWidth, endWidth, bulge;
  };
  using Pair = std::pair<int, std::string>;
  std::vector<Pair> attributes_;  // layer, line type, colours, space, weight, thickness
  std::vector<Pair> extrusion_;
  std::vector<Pair> xdata_;
  std::string layer_;
  bool hasLayer_ = false;
  std::string elevation_ = "0";
  std::string constantWidth_;
  long flags_ = 0;
  std::vector<Vertex> vertices_;
};

}  // namespace rk::dxf
