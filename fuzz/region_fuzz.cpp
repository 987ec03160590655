// Fuzzes the region engine with outlines built from the input bytes: lines,
// circles, arcs and elliptic arcs with any numbers (NaN, zero radii,
// repeated points), then edge tables, a bounded scan, point tests and the
// in/out split of a line, an arc and a circle across the outline.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "RkEnti32.h"

namespace {

struct Reader {
  const uint8_t* data;
  size_t size;
  size_t at = 0;
  double real() {
    double v = 0;
    if (at + sizeof v <= size) {
      std::memcpy(&v, data + at, sizeof v);
      at += sizeof v;
    } else if (at < size) {
      v = static_cast<int8_t>(data[at++]);
    }
    return v;
  }
  uint8_t byte() { return at < size ? data[at++] : 0; }
};

SubEnt element(Reader& r) {
  SubEnt s{};
  uint8_t pick = r.byte();
  s.kind = static_cast<uint8_t>(pick % 7);
  for (double& v : s.values) v = (pick & 0x80) ? r.real() : static_cast<int8_t>(r.byte());
  if (s.kind == 4 || s.kind == 6) s.arc.direction = (pick & 0x40) ? 1.0 : 0.0;
  return s;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Reader r{data, size};
  std::vector<SubEnt> outline;
  while (r.at < r.size && outline.size() < 2000) outline.push_back(element(r));
  uint16_t n = static_cast<uint16_t>(outline.size());
  Vector origin{r.real(), r.real()};
  double angle = std::fmod(r.real(), 7.0);
  if (!std::isfinite(angle)) angle = 0;

  std::vector<SubYdat> table(n + 1);
  uint16_t count = n;
  sysPopinSetSubData(outline.data(), table.data(), &origin, &count, angle, std::sin(angle), std::cos(angle));
  sysPopinSortSubYdat(n, table.data());
  // A scan of at most 64 lines over the table's height.
  uint16_t start = 0, end = 0;
  std::vector<double> xs(2 * size_t{n} + 2);
  std::vector<uint16_t> idx(2 * size_t{n} + 2);
  double top = n ? table[0].yMax : 0, bottom = top;
  for (uint16_t i = 0; i < n; ++i) bottom = std::fmin(bottom, table[i].yMin);
  double step = (top - bottom) / 64;
  for (int line = 0; n && line < 64 && std::isfinite(step) && step > 0; ++line) {
    double y = top - line * step;
    sysPopinIncEdge(n, &end, y, table.data());
    uint16_t k = sysPopinGetSubCrossIndex(&start, end, table.data(), y, angle, xs.data(), idx.data());
    if (k > 2 * (end - start)) std::abort();
  }
  sysPopinCheckAreaIn(table.data(), n);

  // The split of three entities across the outline.
  SubGeom g[3]{};
  g[0].line = {{r.real(), r.real()}, {r.real(), r.real()}};
  g[1].arc = {{0, 0}, {5, 0}, {-5, 0}, 1.0, 5};
  g[2].arc = {{1, 1}, {4, 1}, {4, 1}, 1.0, 3};
  const uint16_t kinds[3] = {1, 4, 3};
  for (int e = 0; e < 3; ++e) {
    Vector pts[kRkPopPoints];
    uint16_t pc = 0;
    if (kinds[e] != 3) {
      pts[0] = kinds[e] == 1 ? g[e].line.start : g[e].arc.start;
      pts[1] = kinds[e] == 1 ? g[e].line.end : g[e].arc.end;
      pc = 2;
    }
    uint16_t room = kinds[e] == 3 ? kRkPopPoints - 1 : kRkPopPoints;
    for (uint16_t i = 0; i < n && pc < room; ++i) {
      Vector found[4];
      uint16_t k = sysPopinGetCrossPnt(kinds[e], &outline[i], &g[e], found);
      if (k > 4) std::abort();
      for (uint16_t j = 0; j < k && pc < room; ++j) pts[pc++] = found[j];
    }
    uint8_t flags[kRkPopPieces];
    sysPopinPopInOut(kinds[e], &pc, pts, &g[e], n, outline.data(), flags, static_cast<uint8_t>(r.byte() % 4));
    if (pc > kRkPopPoints) std::abort();
  }
  return 0;
}
