// Glyphs drawn as filled outlines: the native outline of the DC's font read
// record by record, its quadratic splines flattened in integers by forward
// differencing (halving the curve for fine levels), and the polygons filled
// below the cell's top. The point lists grow with the outline, so a glyph
// of any number of points and contours is drawn whole.
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>
#include <vector>

#include "RkDB32/truetype.h"
#include "RkPlatform.h"
#include "RkSys32.h"

namespace {

constexpr int kNativeShift = 10;      // 16.16 to 26.6
constexpr long kStraightBelow = 128;  // d up to this: one halving level
constexpr long kLevelBound = 515;     // d per level above the first
constexpr int kMaxLevel = 8;
constexpr int kSplitLevel = 6;        // from this level the curve is halved first
constexpr uint32_t kAllocFlags = 66;
constexpr size_t kHeaderBytes = 16;
constexpr size_t kRecordBytes = 4;
constexpr size_t kPointBytes = 8;

// The flattening level of a curve from its second difference (26.6).
int levelOf(const POINT* p) {
  long ddx = std::labs(static_cast<long>(p[0].x) + p[2].x - 2L * p[1].x);
  long ddy = std::labs(static_cast<long>(p[0].y) + p[2].y - 2L * p[1].y);
  long d = 2 * std::max(ddx, ddy) + std::min(ddx, ddy);
  int k = 1;
  if (d > kStraightBelow) {
    while (k < kMaxLevel) {
      ++k;
      if (d <= kLevelBound) break;
      d /= 4;
    }
  }
  return k;
}

// n = 2^k points P(i/n), i = 1..n, in whole pixels from 26.6 controls.
void forwardDifference(const POINT* p, int k, POINT* out) {
  int n = 1 << k;
  int shift = 2 * k;
  long long half = shift > 0 ? 1LL << (shift - 1) : 0;
  long long dd[2] = {static_cast<long long>(p[0].x) + p[2].x - 2LL * p[1].x,
                     static_cast<long long>(p[0].y) + p[2].y - 2LL * p[1].y};
  long long v[2] = {static_cast<long long>(p[0].x) << shift, static_cast<long long>(p[0].y) << shift};
  long long first[2] = {(static_cast<long long>(p[1].x - p[0].x) << (k + 1)) + dd[0],
                        (static_cast<long long>(p[1].y - p[0].y) << (k + 1)) + dd[1]};
  for (int i = 0; i < n; ++i) {
    for (int c = 0; c < 2; ++c) {
      v[c] += first[c];
      first[c] += 2 * dd[c];
    }
    out[i] = {static_cast<LONG>((((v[0] + half) >> shift) + 3) >> 6),
              static_cast<LONG>((((v[1] + half) >> shift) + 3) >> 6)};
  }
}

void flatten(const POINT* p, int k, POINT* out) {
  if (k < kSplitLevel) {
    forwardDifference(p, k, out);
    return;
  }
  POINT p01{(p[0].x + p[1].x + 1) >> 1, (p[0].y + p[1].y + 1) >> 1};
  POINT p12{(p[1].x + p[2].x + 1) >> 1, (p[1].y + p[2].y + 1) >> 1};
  POINT m{(p[0].x + 2 * p[1].x + p[2].x + 2) >> 2, (p[0].y + 2 * p[1].y + p[2].y + 2) >> 2};
  POINT left[3] = {p[0], p01, m}, right[3] = {m, p12, p[2]};
  flatten(left, k - 1, out);
  flatten(right, k - 1, out + (1 << (k - 1)));
}

// ---------------------------------------------------------------- reading the native outline
int32_t fixedAt(const uint8_t* b) {
  return static_cast<int32_t>(static_cast<uint32_t>(b[0]) | (static_cast<uint32_t>(b[1]) << 8) |
                              (static_cast<uint32_t>(b[2]) << 16) | (static_cast<uint32_t>(b[3]) << 24));
}
uint32_t dwordAt(const uint8_t* b) { return static_cast<uint32_t>(fixedAt(b)); }
uint16_t wordAt(const uint8_t* b) { return static_cast<uint16_t>(b[0] | (b[1] << 8)); }

// A point of the outline: 16.16 as stored, and its whole pixels.
POINT native(const uint8_t* b) { return {fixedAt(b), fixedAt(b + 4)}; }
POINT pixels(POINT n) { return {n.x >> 16, n.y >> 16}; }
POINT middle(POINT a, POINT b) { return {(a.x >> 1) + (b.x >> 1), (a.y >> 1) + (b.y >> 1)}; }

struct Polygons {
  std::vector<POINT> points;
  std::vector<int> counts;
};

// One spline record's pieces from the current point; false on a bad piece.
bool addSpline(const uint8_t* q, int n, POINT& current, std::vector<POINT>& out) {
  POINT flat[kTtfMaxSplinePoints];
  for (int i = 0; i + 1 < n; ++i) {
    POINT control = native(q + kPointBytes * i);
    POINT next = native(q + kPointBytes * (i + 1));
    POINT end = i + 2 == n ? next : middle(control, next);
    POINT piece[3] = {current, control, end};
    UINT count = 0;
    if (QSpline2Polyline(flat, piece, -1, &count) != 0) return false;
    out.insert(out.end(), flat, flat + count);
    current = end;
  }
  return true;
}

// The polygons of a native outline in pixels (y upwards); false when it is
// not one, or a record runs past its polygon.
bool readPolygons(const uint8_t* b, size_t size, Polygons& out) {
  size_t at = 0;
  while (at < size) {
    if (size - at < kHeaderBytes || dwordAt(b + at + 4) != TT_POLYGON_TYPE) return false;
    size_t cb = dwordAt(b + at);
    if (cb < kHeaderBytes || cb > size - at) return false;
    size_t first = out.points.size();
    POINT start = native(b + at + 8), current = start;
    out.points.push_back(pixels(start));
    for (size_t r = at + kHeaderBytes; r < at + cb;) {
      if (at + cb - r < kRecordBytes) return false;
      uint16_t type = wordAt(b + r);
      int n = wordAt(b + r + 2);
      if ((at + cb - r - kRecordBytes) / kPointBytes < static_cast<size_t>(n)) return false;
      const uint8_t* q = b + r + kRecordBytes;
      if (type == TT_PRIM_QSPLINE) {
        if (!addSpline(q, n, current, out.points)) return false;
      } else {
        for (int i = 0; i < n; ++i) out.points.push_back(pixels(native(q + kPointBytes * i)));
        if (n > 0) current = native(q + kPointBytes * (n - 1));
      }
      r += kRecordBytes + kPointBytes * n;
    }
    out.points.push_back(pixels(start));
    out.counts.push_back(static_cast<int>(out.points.size() - first));
    at += cb;
  }
  return !out.counts.empty();
}

// The outline block of sysTtfGetOutline, freed when it goes.
class OutlineBlock {
 public:
  OutlineBlock(HDC dc, UINT ch) : data_(sysTtfGetOutline(dc, ch, &size_)) {}
  OutlineBlock(const OutlineBlock&) = delete;
  OutlineBlock& operator=(const OutlineBlock&) = delete;
  ~OutlineBlock() {
    if (data_) sysKrnlGlobalFreePtr(data_);
  }
  const uint8_t* data() const { return static_cast<const uint8_t*>(data_); }
  DWORD size() const { return size_; }

 private:
  DWORD size_ = 0;
  void* data_;
};

int fillPolygons(HDC dc, const POINT* at, Polygons& polygons) {
  for (POINT& p : polygons.points) p.y = -p.y;
  TEXTMETRICA tm{};
  GetTextMetricsA(dc, &tm);
  HBRUSH brush = CreateSolidBrush(RGB(0, 0, 0));
  if (!brush) return 0;
  HGDIOBJ oldBrush = SelectObject(dc, brush);
  POINT oldOrigin{0, 0};
  GetViewportOrgEx(dc, &oldOrigin);
  SetViewportOrgEx(dc, oldOrigin.x + at->x, oldOrigin.y + at->y + tm.tmAscent, nullptr);
  BOOL done = PolyPolygon(dc, polygons.points.data(), polygons.counts.data(), static_cast<int>(polygons.counts.size()));
  SetViewportOrgEx(dc, oldOrigin.x, oldOrigin.y, nullptr);
  SelectObject(dc, oldBrush);
  DeleteObject(brush);
  return done ? 1 : 0;
}

}  // namespace

RK_API int QSpline2Polyline(POINT* out, const POINT control[3], int level, UINT* count) {
  if (!out || !control || !count) return 1;
  POINT p[3];
  for (int i = 0; i < 3; ++i) p[i] = level < 0 ? POINT{control[i].x >> kNativeShift, control[i].y >> kNativeShift}
                                               : control[i];
  int k = level < 0 ? levelOf(p) : level;
  if (k > kMaxLevel) return 1;  // more points than one spline may give
  UINT n = 1u << k;
  if (*count + n > static_cast<UINT>(kTtfMaxSplinePoints)) return 1;
  flatten(p, k, out + *count);
  *count += n;
  return 0;
}

RK_API void* sysTtfGetOutline(HDC dc, UINT ch, DWORD* size) {
  if (!dc) return nullptr;
  MAT2 identity{{0, 1}, {0, 0}, {0, 0}, {0, 1}};
  GLYPHMETRICS gm;
  DWORD needed = GetGlyphOutlineA(dc, ch, GGO_NATIVE, &gm, 0, nullptr, &identity);
  if (needed == GDI_ERROR || needed == 0) return nullptr;
  void* block = sysKrnlGlobalAllocPtr(kAllocFlags, needed);
  if (!block) return nullptr;
  if (GetGlyphOutlineA(dc, ch, GGO_NATIVE, &gm, needed, block, &identity) != needed) {
    sysKrnlGlobalFreePtr(block);
    return nullptr;
  }
  if (size) *size = needed;
  return block;
}

RK_API int sysTtfDrawOutline(HDC dc, const POINT* at, UINT ch) {
  if (!dc || !at) return 0;
  OutlineBlock outline(dc, ch);
  if (!outline.data()) return 0;
  try {
    Polygons polygons;
    if (!readPolygons(outline.data(), outline.size(), polygons)) return 0;
    return fillPolygons(dc, at, polygons);
  } catch (const std::bad_alloc&) {
    return 0;
  }
}

RK_API int sysTtfDrawOutlineString(HDC dc, const POINT* at, const char* text) {
  if (!dc || !at || !text) return 0;
  POINT pen = *at;
  size_t n = std::strlen(text);
  for (size_t i = 0; i < n;) {
    auto lead = static_cast<unsigned char>(text[i]);
    UINT ch = lead;
    size_t bytes = 1;
    if (rkIsSjisLead(lead) && i + 1 < n) {
      ch = lead * 256u + static_cast<unsigned char>(text[i + 1]);
      bytes = 2;
    }
    sysTtfDrawOutline(dc, &pen, ch);
    pen.x += sysTtfGetCharWidth(dc, ch);
    i += bytes;
  }
  return 1;
}
