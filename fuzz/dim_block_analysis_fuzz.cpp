// Fuzzes the analysis of dimension blocks: primitives made from the input
// bytes (lines, polylines, solids, faces, inserts, circles, arcs on a
// coarse grid, so that ends meet, lengths agree and lines coincide often)
// through each shape. Any answer is allowed; a crash, a read past the
// primitives or their vertices, or a recognised result that is not finite
// is not.
#include <cmath>
#include <cstring>
#include <vector>

#include "RkDXF32/import_dims.h"
#include "dxf_fuzz_file.h"

namespace {

using dxffuzz::require;

struct Bytes {
  const uint8_t* data;
  size_t size, at = 0;
  uint8_t next() { return at < size ? data[at++] : 0; }
  // A coordinate on a grid of quarter units, now and then a raw double.
  double coordinate() {
    uint8_t b = next();
    if (b == 0xFF) {
      double d = 0;
      uint8_t raw[sizeof d];
      for (uint8_t& r : raw) r = next();
      std::memcpy(&d, raw, sizeof d);
      return d;
    }
    return (static_cast<int>(b) - 128) / 4.0;
  }
  Vector point() { return {coordinate(), coordinate()}; }
};

bool finite(Vector p) { return std::isfinite(p.x) && std::isfinite(p.y); }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Bytes in{data, size};
  uint8_t shape = in.next() % 3;
  DxfDimension dim{};
  dim.type = in.next();
  if (in.next() & 1) {
    dim.present2 = kDxfDim12 | kDxfDim22;
    dim.points[2] = in.point();
  }
  double overshoot = in.coordinate(), offset = in.coordinate();
  std::vector<DxfDimPrimitive> prims;
  std::vector<Vector> vertices;
  while (in.at < in.size && prims.size() < 64) {
    DxfDimPrimitive p{};
    p.kind = static_cast<uint8_t>(in.next() % 8 + 1);
    p.flags = in.next();
    switch (p.kind) {
      case kDxfPrimPolyline: {
        p.firstVertex = static_cast<uint32_t>(vertices.size());
        p.vertexCount = in.next() % 6;
        for (uint32_t k = 0; k < p.vertexCount; k++) vertices.push_back(in.point());
        break;
      }
      case kDxfPrimCircle: case kDxfPrimArc:
        p.p[0] = in.point();
        p.radius = in.coordinate();
        p.start = in.next() * 15.0;
        p.end = in.next() * 15.0;
        break;
      case kDxfPrimInsert:
        p.p[0] = in.point();
        p.name[0] = static_cast<char>('A' + in.next() % 3);
        break;
      default:
        for (Vector& v : p.p) v = in.point();
        break;
    }
    prims.push_back(p);
  }
  if (prims.empty()) return 0;
  DxfDimAnalysis result{};
  result.termSize[0] = result.termSize[1] = 1.5;
  if (dxfAnalyseDimPrimitives(prims.data(), static_cast<int>(prims.size()), vertices.data(),
                              static_cast<uint32_t>(vertices.size()), &dim, shape, overshoot, offset, &result)) {
    for (int k = 0; k < 2; k++) {
      require(result.termKind[k] >= 1 && result.termKind[k] <= 3, "terminal kind");
      require(finite(result.termPoint[k]) && finite(result.origin[k]) && std::isfinite(result.termSize[k]),
              "finite result");
      require(result.extFound[k] <= 1, "found flag");
      require(std::memchr(result.termBlock[k], 0, sizeof result.termBlock[k]) != nullptr, "terminated name");
    }
  }
  return 0;
}
