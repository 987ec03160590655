// Device-independent bitmaps: GetDIBits at depths 1, 4, 8 and 24 with the
// standard colour tables, CreateDIBitmap from a checked header, and the
// packed form read from files, which is refused when it is shorter than
// its header says.
#include <cstring>
#include <vector>

#include "RkPlatform.h"
#include "gdi_internal.h"

using namespace rk::gdi;

namespace {

// Converts between bitmap rasters and DIB memory in both directions. On the way in, dibLayout
// turns an untrusted header into a checked DibLayout, and makeFromDib relies on that layout to
// find rows and colours without testing them again. CreateDIBitmap takes the table and the pixels
// through separate pointers, while rkCreateDIBitmapPacked finds both behind the header and must
// first prove that the buffer holds them. On the way out, GetDIBits fills in the caller's header,
// writes the table and then the rows, matching pixels against that same table. Both directions
// share strideOf and store the bottom row first.
constexpr DWORD kMinHeaderBytes = 40;
constexpr DWORD kMaxHeaderBytes = 124;
constexpr int kMaxSide = 32767;
constexpr size_t kRgbQuadBytes = 4;

// Where the parts of a DIB lie and how big they are.
struct DibLayout {
  int width = 0;
  int height = 0;
  int depth = 0;
  size_t tableEntries = 0;
  size_t stride = 0;  // bytes per row, a multiple of 4
  size_t imageBytes = 0;
};

bool supportedDepth(int depth) { return depth == 1 || depth == 4 || depth == 8 || depth == 24; }

// Rounds the row up to whole 32-bit words. Width 3 at depth 24 is 72 bits, (72 + 31) / 32 = 3
// words, so 12 bytes; width 33 at depth 1 needs 2 words, so 8 bytes.
size_t strideOf(int width, int depth) { return ((static_cast<size_t>(width) * depth + 31) / 32) * 4; }

// The layout of a DIB whose header obeys the rules for outside input.
bool dibLayout(const BITMAPINFOHEADER& h, DibLayout* out) {
  if (h.biSize < kMinHeaderBytes || h.biSize > kMaxHeaderBytes) return false;
  // Heights below 1 are refused, so a top-down DIB, which has a negative height, does not get
  // through, and makeFromDib can treat row 0 as the bottom one. The upper limits keep stride times
  // height within size_t.
  if (h.biWidth < 1 || h.biWidth > kMaxSide || h.biHeight < 1 || h.biHeight > kMaxSide) return false;
  if (h.biPlanes != 1 || !supportedDepth(h.biBitCount) || h.biCompression != BI_RGB) return false;
  // The depth has passed supportedDepth by now, so the shift is at most 24.
  uint64_t colours = 1ull << h.biBitCount;
  if (h.biClrUsed > colours) return false;
  out->width = h.biWidth;
  out->height = h.biHeight;
  out->depth = h.biBitCount;
  // A zero biClrUsed means a full table up to depth 8 and no table at depth 24. A 24-bit DIB may
  // still state a count; its entries are not used as colours, but they count towards where the
  // pixels of a packed DIB begin.
  out->tableEntries = h.biClrUsed != 0 ? h.biClrUsed : (h.biBitCount <= 8 ? static_cast<size_t>(colours) : 0);
  out->stride = strideOf(out->width, out->depth);
  out->imageBytes = out->stride * static_cast<size_t>(out->height);
  return true;
}

// The top byte is widened before its shift, because 0x80 or more shifted by 24 does not fit a
// signed int.
uint32_t readLe32(const uint8_t* p) { return p[0] | p[1] << 8 | p[2] << 16 | static_cast<uint32_t>(p[3]) << 24; }
uint16_t readLe16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }

// The header of a packed DIB, field by field.
BITMAPINFOHEADER readHeader(const uint8_t* p) {
  BITMAPINFOHEADER h{};
  h.biSize = readLe32(p);
  h.biWidth = static_cast<LONG>(readLe32(p + 4));
  h.biHeight = static_cast<LONG>(readLe32(p + 8));
  h.biPlanes = readLe16(p + 12);
  h.biBitCount = readLe16(p + 14);
  h.biCompression = readLe32(p + 16);
  h.biSizeImage = readLe32(p + 20);
  h.biXPelsPerMeter = static_cast<LONG>(readLe32(p + 24));
  h.biYPelsPerMeter = static_cast<LONG>(readLe32(p + 28));
  h.biClrUsed = readLe32(p + 32);
  h.biClrImportant = readLe32(p + 36);
  return h;
}

// Pixel x of a DIB row: a table colour for depths up to 8 (black past the
// table's end), else the blue, green, red bytes.
COLORREF dibPixel(const DibLayout& l, const uint8_t* table, const uint8_t* row, int x) {
  if (l.depth == 24) return RGB(row[3 * x + 2], row[3 * x + 1], row[3 * x]);
  size_t bit = static_cast<size_t>(x) * l.depth;
  // The leftmost pixel sits in the highest bits of its byte. At depth 4, x = 3 gives bit 12: byte
  // 1, shifted by 8 - 4 - 4 = 0, which is the low nibble; x = 2 gives bit 8 and a shift of 4, the
  // high nibble.
  unsigned index = (row[bit / 8] >> (8 - l.depth - bit % 8)) & ((1u << l.depth) - 1);
  if (index >= l.tableEntries) return RGB(0, 0, 0);
  const uint8_t* q = table + index * kRgbQuadBytes;
  return RGB(q[2], q[1], q[0]);
}

HBITMAP makeFromDib(HDC dc, const DibLayout& l, const uint8_t* table, const uint8_t* bits) {
  HBITMAP bitmap = CreateCompatibleBitmap(dc, l.width, l.height);
  std::shared_ptr<Raster> raster = bitmapRaster(bitmap);
  if (!raster || !bits) return bitmap;
  for (int r = 0; r < l.height; ++r) {
    const uint8_t* row = bits + l.stride * r;
    // DIB rows run from the bottom up and raster rows from the top down, so row 0 lands on raster
    // row height - 1.
    for (int x = 0; x < l.width; ++x) raster->set(x, l.height - 1 - r, dibPixel(l, table, row, x));
  }
  return bitmap;
}

// The colour table GetDIBits writes for a depth: black and white, the 16
// standard colours, or those, a 6 x 6 x 6 colour cube and 24 greys.
std::vector<COLORREF> tableFor(int depth) {
  std::vector<COLORREF> table;
  if (depth == 1) return {RGB(0, 0, 0), RGB(255, 255, 255)};
  table.assign(standardColours(), standardColours() + 16);
  if (depth == 4) return table;
  // Entries 16 to 231 are the cube, where (r, g, b) sits at 16 + 36r + 6g + b and a step of 51
  // takes 5 to 255. With the 24 greys, from 8 to 238, the table has 16 + 216 + 24 = 256 entries,
  // as many as 8 bits can index.
  for (int r = 0; r < 6; ++r) {
    for (int g = 0; g < 6; ++g) {
      for (int b = 0; b < 6; ++b) table.push_back(RGB(r * 51, g * 51, b * 51));
    }
  }
  for (int i = 0; i < 24; ++i) table.push_back(RGB(8 + i * 10, 8 + i * 10, 8 + i * 10));
  return table;
}

// Writes as many entries as the table has, so the caller's BITMAPINFO needs room for 2, 16 or 256
// of them behind its header. An empty table, as at depth 24, writes nothing.
void writeTable(BITMAPINFO* info, const std::vector<COLORREF>& table) {
  for (size_t i = 0; i < table.size(); ++i) {
    info->bmiColors[i] = {GetBValue(table[i]), GetGValue(table[i]), GetRValue(table[i]), 0};
  }
}

void writeRow(const Raster& raster, int y, int depth, const std::vector<COLORREF>& table, uint8_t* out) {
  for (int x = 0; x < raster.width(); ++x) {
    COLORREF c = raster.get(x, y);
    if (depth == 24) {
      out[3 * x] = GetBValue(c);
      out[3 * x + 1] = GetGValue(c);
      out[3 * x + 2] = GetRValue(c);
      continue;
    }
    unsigned index = static_cast<unsigned>(nearestIndex(c, table.data(), static_cast<int>(table.size())));
    size_t bit = static_cast<size_t>(x) * depth;
    // The index is ORed in because several pixels can share a byte, so the row must be zeroed
    // beforehand, as GetDIBits does.
    out[bit / 8] |= static_cast<uint8_t>(index << (8 - depth - bit % 8));
  }
}

}  // namespace

RK_PLAT_API int GetDIBits(HDC dc, HBITMAP bitmap, UINT start, UINT lines, void* bits, BITMAPINFO* info, UINT usage) {
  auto b = lookupAs<Bitmap>(bitmap, Kind::kBitmap);
  if (!dcOf(dc) || !b || b->selections > 0 || !info || usage != DIB_RGB_COLORS) return 0;
  const Raster& raster = *b->raster;
  BITMAPINFOHEADER& h = info->bmiHeader;
  // A zero bit count asks only for the bitmap's format: the header is filled in, no colour table
  // is written, and passing a pixel buffer as well is an error.
  if (h.biBitCount == 0) {
    if (bits) return 0;
    h.biBitCount = raster.mono() ? 1 : 24;
    h.biWidth = raster.width();
    h.biHeight = raster.height();
    h.biPlanes = 1;
    h.biCompression = BI_RGB;
    h.biSizeImage = static_cast<DWORD>(strideOf(raster.width(), h.biBitCount) * raster.height());
    return 1;
  }
  if (!supportedDepth(h.biBitCount)) return 0;
  int depth = h.biBitCount;
  size_t stride = strideOf(raster.width(), depth);
  h.biWidth = raster.width();
  h.biHeight = raster.height();
  h.biPlanes = 1;
  h.biCompression = BI_RGB;
  h.biSizeImage = static_cast<DWORD>(stride * raster.height());
  std::vector<COLORREF> table = depth <= 8 ? tableFor(depth) : std::vector<COLORREF>{};
  writeTable(info, table);
  // Without a buffer the call stops here with success, the header and the colour table already
  // written.
  if (!bits) return 1;
  UINT end = std::min<UINT>(start + lines, static_cast<UINT>(raster.height()));
  uint8_t* out = static_cast<uint8_t*>(bits);
  for (UINT i = start; i < end; ++i) {
    uint8_t* row = out + stride * (i - start);
    std::memset(row, 0, stride);
    writeRow(raster, raster.height() - 1 - static_cast<int>(i), depth, table, row);
  }
  return end > start ? static_cast<int>(end - start) : 0;
}

RK_PLAT_API HBITMAP CreateDIBitmap(HDC dc, const BITMAPINFOHEADER* header, DWORD init, const void* bits,
                                   const BITMAPINFO* info, UINT usage) {
  DibLayout layout;
  if (!dcOf(dc) || !header || !dibLayout(*header, &layout)) return nullptr;
  if (!(init & CBM_INIT)) return CreateCompatibleBitmap(dc, layout.width, layout.height);
  // The layout is filled again from info, so with CBM_INIT the size, depth and table length come
  // from there, though header must still pass its own check.
  if (!bits || !info || usage != DIB_RGB_COLORS || !dibLayout(info->bmiHeader, &layout)) return nullptr;
  // The table begins biSize bytes in, not at bmiColors, because headers of up to 124 bytes are
  // accepted.
  const uint8_t* table = reinterpret_cast<const uint8_t*>(info) + info->bmiHeader.biSize;
  return makeFromDib(dc, layout, table, static_cast<const uint8_t*>(bits));
}

RK_PLAT_API HBITMAP rkCreateDIBitmapPacked(HDC dc, const void* packed, size_t bytes) {
  const uint8_t* p = static_cast<const uint8_t*>(packed);
  DibLayout layout;
  // readHeader reads 40 bytes without a length of its own, so the buffer must be at least that
  // long before it is called.
  if (!dcOf(dc) || !p || bytes < kMinHeaderBytes) return nullptr;
  BITMAPINFOHEADER header = readHeader(p);
  if (!dibLayout(header, &layout)) return nullptr;
  size_t tableBytes = layout.tableEntries * kRgbQuadBytes;
  // Each subtraction is reached only after the test before it has shown that it cannot wrap below
  // zero. A 10 x 3 DIB at depth 1 with a 40-byte header needs 40 + 8 + 12 = 60 bytes: 59 are
  // refused, and extra bytes at the end are ignored.
  if (bytes < header.biSize || bytes - header.biSize < tableBytes ||
      bytes - header.biSize - tableBytes < layout.imageBytes) {
    return nullptr;
  }
  const uint8_t* table = p + header.biSize;
  return makeFromDib(dc, layout, table, table + tableBytes);
}
