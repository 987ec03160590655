// Standard Windows metafile records of memory metafiles: the writer turns
// a metafile DC's recorded calls into a header and records (pens and
// brushes as created, selected and deleted objects, 16-bit coordinates);
// the reader turns records back into calls to play, keeping the objects,
// the selection and the modes as playback would; the walk hands each record
// within the bytes. Every read stays inside its record.
#include <algorithm>
#include <cstring>
#include <functional>
#include <optional>

#include "gdi_internal.h"

namespace rk::gdi {

namespace {

using rk::wintest::GdiOp;

// The header is nine 16-bit words; the first record starts right after it, where forEachWmfRecord
// begins to read.
constexpr size_t kHeaderBytes = 18;
constexpr uint16_t kMemoryMetafile = 1;
constexpr uint16_t kDiskMetafile = 2;
constexpr uint16_t kHeaderWords = 9;
constexpr uint16_t kVersion3 = 0x0300;
constexpr uint16_t kVersion1 = 0x0100;
// A record opens with its size as 32 bits, counted in 16-bit words and including these three, then
// its function number. A size below 3 therefore cannot be a record.
constexpr uint32_t kRecordHeaderWords = 3;
constexpr uint16_t kDibHeaderBytes = 40;

// Values are assembled byte by byte, low byte first, so the source needs no alignment and the
// host's byte order does not matter.
uint16_t u16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }
uint32_t u32(const uint8_t* p) { return u16(p) | (static_cast<uint32_t>(u16(p + 2)) << 16); }
void put16(std::vector<uint8_t>& out, uint16_t v) {
  out.push_back(static_cast<uint8_t>(v));
  out.push_back(static_cast<uint8_t>(v >> 8));
}
void put32(std::vector<uint8_t>& out, uint32_t v) {
  put16(out, static_cast<uint16_t>(v));
  put16(out, static_cast<uint16_t>(v >> 16));
}

// A coordinate as a record stores it: 16 bits, held to their range.
uint16_t coordinate(long v) { return static_cast<uint16_t>(static_cast<int16_t>(std::clamp(v, -32768L, 32767L))); }

// ---------------------------------------------------------------- writing
class Writer {
 public:
  void add(const GdiOp& op);
  // Call once, after the last add: it appends the end record to body_ before building the header.
  std::vector<uint8_t> finish();

 private:
  using Words = std::vector<uint16_t>;
  void record(uint16_t function, const Words& params);
  // Must number objects exactly as playback does, by the lowest free slot, because a create record
  // does not carry its own index.
  int newSlot();
  void usePen(const LOGPEN& pen);
  void useBrush(bool brushed, COLORREF colour);
  void useRop2(int rop2);
  void useFillMode(int mode);
  void useBkMode(int mode);
  void useTextColour(COLORREF colour);
  static void addColour(Words& w, COLORREF c) {
    w.push_back(static_cast<uint16_t>(c));
    w.push_back(static_cast<uint16_t>(c >> 16));
  }
  static void addPoints(Words& w, const POINT* p, size_t n) {
    for (size_t i = 0; i < n; ++i) {
      w.push_back(coordinate(p[i].x));
      w.push_back(coordinate(p[i].y));
    }
  }
  void polygons(const GdiOp& op);
  void blit(const GdiOp& op);

  std::vector<uint8_t> body_;
  // Largest record so far in words, for the header; it starts at the size of a record without
  // parameters.
  uint32_t maxRecord_ = kRecordHeaderWords;
  // True marks a slot in use. The list never shrinks, so its size is the largest number of slots
  // needed at once.
  std::vector<bool> slots_;
  int penSlot_ = -1, brushSlot_ = -1;
  // The state last written, so that a repeated pen, brush or mode adds no record. Empty means
  // nothing has been written yet, and the first use then writes it.
  std::optional<LOGPEN> pen_;
  std::optional<std::pair<bool, COLORREF>> brush_;
  std::optional<int> rop2_, fillMode_, bkMode_;
  std::optional<COLORREF> textColour_;
};

void Writer::record(uint16_t function, const Words& params) {
  // A polyline of two points has 1 + 4 parameter words, so its size is written as 8.
  auto words = static_cast<uint32_t>(kRecordHeaderWords + params.size());
  maxRecord_ = std::max(maxRecord_, words);
  put32(body_, words);
  put16(body_, function);
  for (uint16_t w : params) put16(body_, w);
}

// Takes the lowest free slot, or adds one. With slots 0 and 2 in use and 1 free it answers 1, as
// Reader::create would.
int Writer::newSlot() {
  auto free = std::find(slots_.begin(), slots_.end(), false);
  if (free != slots_.end()) {
    *free = true;
    return static_cast<int>(free - slots_.begin());
  }
  slots_.push_back(true);
  return static_cast<int>(slots_.size() - 1);
}

// A new object is created and selected before the one it replaces is
// deleted, as a metafile DC records it.
void Writer::usePen(const LOGPEN& pen) {
  if (pen_ && std::memcmp(&*pen_, &pen, sizeof pen) == 0) return;
  Words w{static_cast<uint16_t>(pen.lopnStyle), coordinate(pen.lopnWidth.x), coordinate(pen.lopnWidth.y)};
  addColour(w, pen.lopnColor);
  record(META_CREATEPENINDIRECT, w);
  // The old pen's slot is still taken here, so the new pen gets another. Pen, brush, second pen
  // take slots 0, 1 and 2; then 0 is freed and a third pen takes it.
  int slot = newSlot();
  record(META_SELECTOBJECT, {static_cast<uint16_t>(slot)});
  if (penSlot_ >= 0) {
    record(META_DELETEOBJECT, {static_cast<uint16_t>(penSlot_)});
    slots_[static_cast<size_t>(penSlot_)] = false;
  }
  penSlot_ = slot;
  pen_ = pen;
}

void Writer::useBrush(bool brushed, COLORREF colour) {
  // Without a brush the colour has no meaning; making it 0 keeps two such requests with different
  // colours equal, so no second brush is created.
  std::pair<bool, COLORREF> wanted{brushed, brushed ? colour : 0};
  if (brush_ && *brush_ == wanted) return;
  Words w{static_cast<uint16_t>(brushed ? BS_SOLID : BS_NULL)};
  addColour(w, wanted.second);
  // The last word is the hatch, which solid and null brushes do not use.
  w.push_back(0);
  record(META_CREATEBRUSHINDIRECT, w);
  int slot = newSlot();
  record(META_SELECTOBJECT, {static_cast<uint16_t>(slot)});
  if (brushSlot_ >= 0) {
    record(META_DELETEOBJECT, {static_cast<uint16_t>(brushSlot_)});
    slots_[static_cast<size_t>(brushSlot_)] = false;
  }
  brushSlot_ = slot;
  brush_ = wanted;
}

void Writer::useRop2(int rop2) {
  // A mode of 0 or less writes nothing and leaves the mode already in force.
  if (rop2 <= 0 || rop2_ == rop2) return;
  record(META_SETROP2, {static_cast<uint16_t>(rop2), 0});
  rop2_ = rop2;
}
void Writer::useFillMode(int mode) {
  if (mode <= 0 || fillMode_ == mode) return;
  record(META_SETPOLYFILLMODE, {static_cast<uint16_t>(mode), 0});
  fillMode_ = mode;
}
void Writer::useBkMode(int mode) {
  if (mode <= 0 || bkMode_ == mode) return;
  record(META_SETBKMODE, {static_cast<uint16_t>(mode), 0});
  bkMode_ = mode;
}
void Writer::useTextColour(COLORREF colour) {
  // Unlike the modes, no value is skipped as unset, since 0 is black.
  if (textColour_ == colour) return;
  Words w;
  addColour(w, colour);
  record(META_SETTEXTCOLOR, w);
  textColour_ = colour;
}

void Writer::polygons(const GdiOp& op) {
  usePen(op.pen);
  useBrush(op.brushed, op.brush);
  useRop2(op.rop2);
  useFillMode(op.fillMode);
  Words w;
  // One count means one polygon, which has its own shorter record. Otherwise the record holds the
  // number of polygons, each one's point count, then all points in a row: two triangles take 1 + 2
  // + 12 parameter words.
  if (op.counts.size() == 1) {
    w.push_back(static_cast<uint16_t>(op.points.size()));
    addPoints(w, op.points.data(), op.points.size());
    record(META_POLYGON, w);
    return;
  }
  w.push_back(static_cast<uint16_t>(op.counts.size()));
  for (int c : op.counts) w.push_back(static_cast<uint16_t>(c));
  addPoints(w, op.points.data(), op.points.size());
  record(META_POLYPOLYGON, w);
}

// The source pixels as a bottom-up 24-bit DIB after the blit's parameters.
void Writer::blit(const GdiOp& op) {
  // The first point is the destination's origin and the second its width and height, not a corner.
  const std::vector<POINT>& p = op.points;
  int width = op.sourceWidth, height = op.sourceHeight;
  Words w;
  w.push_back(static_cast<uint16_t>(op.rop));
  w.push_back(static_cast<uint16_t>(op.rop >> 16));
  // After the two words of the raster operation come source height, width, y and x, then
  // destination height, width, y and x. That makes ten words before the DIB, the offset
  // Reader::stretchBlt counts on.
  for (long v : {static_cast<long>(height), static_cast<long>(width), 0L, 0L, static_cast<long>(p[1].y),
                 static_cast<long>(p[1].x), static_cast<long>(p[0].y), static_cast<long>(p[0].x)}) {
    w.push_back(coordinate(v));
  }
  std::vector<uint8_t> dib;
  // DIB rows are padded to a multiple of four bytes: a width of 5 has 15 bytes of colour and takes
  // 16.
  size_t row = (static_cast<size_t>(width) * 3 + 3) & ~static_cast<size_t>(3);
  put32(dib, kDibHeaderBytes);
  put32(dib, static_cast<uint32_t>(width));
  put32(dib, static_cast<uint32_t>(height));
  put16(dib, 1);
  put16(dib, 24);
  put32(dib, BI_RGB);
  put32(dib, static_cast<uint32_t>(row * static_cast<size_t>(height)));
  // Two resolutions and two colour counts, all zero, complete the 40-byte header.
  for (int i = 0; i < 4; ++i) put32(dib, 0);
  // The last source row goes first, since a positive height in the header means bottom-up.
  for (int y = height - 1; y >= 0; --y) {
    size_t start = dib.size();
    for (int x = 0; x < width; ++x) {
      COLORREF c = op.source[static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)];
      if (c == CLR_INVALID) c = RGB(255, 255, 255);
      dib.push_back(GetBValue(c));
      dib.push_back(GetGValue(c));
      dib.push_back(GetRValue(c));
    }
    dib.resize(start + row, 0);
  }
  // Header and padded rows both have even lengths, so the bytes always pair up into words.
  for (size_t i = 0; i < dib.size(); i += 2) w.push_back(u16(&dib[i]));
  record(META_DIBSTRETCHBLT, w);
}

// Pen, brush and modes are brought up to date before the drawing record, because playback draws
// with whatever is in force at that moment. The op must carry the points its kind uses, as they
// are indexed directly.
void Writer::add(const GdiOp& op) {
  const std::vector<POINT>& p = op.points;
  switch (op.kind) {
    case GdiOp::Kind::kPolyline: {
      usePen(op.pen);
      useRop2(op.rop2);
      Words w{static_cast<uint16_t>(p.size())};
      addPoints(w, p.data(), p.size());
      record(META_POLYLINE, w);
      return;
    }
    case GdiOp::Kind::kPolygon: polygons(op); return;
    case GdiOp::Kind::kRectangle:
      usePen(op.pen);
      useBrush(op.brushed, op.brush);
      useRop2(op.rop2);
      // Parameters are stored in reverse order of the call: bottom, right, top, left.
      record(META_RECTANGLE, {coordinate(p[1].y), coordinate(p[1].x), coordinate(p[0].y), coordinate(p[0].x)});
      return;
    case GdiOp::Kind::kPixel: {
      Words w;
      addColour(w, op.color);
      w.push_back(coordinate(p[0].y));
      w.push_back(coordinate(p[0].x));
      record(META_SETPIXEL, w);
      return;
    }
    case GdiOp::Kind::kText: {
      useTextColour(op.color);
      useBkMode(op.bkMode);
      Words w{static_cast<uint16_t>(op.data.size())};
      std::string text = op.data;
      // The text is padded to whole words while the count keeps its real length: "abc" has count 3
      // and takes two words, so y and x follow at words 3 and 4.
      if (text.size() % 2) text.push_back('\0');
      for (size_t i = 0; i < text.size(); i += 2) w.push_back(u16(reinterpret_cast<const uint8_t*>(&text[i])));
      w.push_back(coordinate(p[0].y));
      w.push_back(coordinate(p[0].x));
      record(META_TEXTOUT, w);
      return;
    }
    case GdiOp::Kind::kFillRect:
    case GdiOp::Kind::kFillRegion:
    case GdiOp::Kind::kPatBlt: {
      // Fills carry two corners, a PatBlt an origin and an extent; both become one PATBLT record.
      // A fill from (10,20) to (110,70) is written with width 100 and height 50, a solid brush and
      // PATCOPY, and reads back as a PatBlt.
      bool fill = op.kind != GdiOp::Kind::kPatBlt;
      useBrush(fill || op.brushed, op.brush);
      DWORD rop = fill ? PATCOPY : op.rop;
      long w = fill ? p[1].x - p[0].x : p[1].x, h = fill ? p[1].y - p[0].y : p[1].y;
      record(META_PATBLT, {static_cast<uint16_t>(rop), static_cast<uint16_t>(rop >> 16), coordinate(h), coordinate(w),
                           coordinate(p[0].y), coordinate(p[0].x)});
      return;
    }
    case GdiOp::Kind::kBitBlt:
    case GdiOp::Kind::kStretchBlt: blit(op); return;
    case GdiOp::Kind::kComment: {
      // A comment is an escape: its number, the byte count without padding, then the data.
      Words w{MFCOMMENT, static_cast<uint16_t>(op.data.size())};
      std::string data = op.data;
      if (data.size() % 2) data.push_back('\0');
      for (size_t i = 0; i < data.size(); i += 2) w.push_back(u16(reinterpret_cast<const uint8_t*>(&data[i])));
      record(META_ESCAPE, w);
      return;
    }
    case GdiOp::Kind::kWindowOrg: record(META_SETWINDOWORG, {coordinate(p[0].y), coordinate(p[0].x)}); return;
    case GdiOp::Kind::kWindowExt: record(META_SETWINDOWEXT, {coordinate(p[0].y), coordinate(p[0].x)}); return;
    // The mapping mode travels in the x of the first point; the reader puts it back there.
    case GdiOp::Kind::kMapMode: record(META_SETMAPMODE, {static_cast<uint16_t>(p[0].x)}); return;
    case GdiOp::Kind::kPalette: return;  // palettes are not carried
  }
}

// Closes the records and puts the header before them. An empty recording gives 24 bytes: a size of
// 12 words, no objects and a largest record of 3 words.
std::vector<uint8_t> Writer::finish() {
  record(META_EOF, {});
  std::vector<uint8_t> out;
  put16(out, kMemoryMetafile);
  put16(out, kHeaderWords);
  put16(out, kVersion3);
  put32(out, static_cast<uint32_t>((kHeaderBytes + body_.size()) / 2));
  // The number of slots a player needs at once, not the number of objects created.
  put16(out, static_cast<uint16_t>(slots_.size()));
  put32(out, maxRecord_);
  put16(out, 0);
  out.insert(out.end(), body_.begin(), body_.end());
  return out;
}

// ---------------------------------------------------------------- reading
// The parameters of one record, read only within it.
class Params {
 public:
  // Borrows the bytes, which must outlive this view; the word count leaves out the record's
  // header.
  Params(const uint8_t* p, size_t words) : p_(p), words_(words) {}
  size_t size() const { return words_; }
  bool has(size_t n) const { return n <= words_; }
  // A word past the end reads as 0, so a count may be read before has() has confirmed the record's
  // length.
  int s(size_t i) const { return i < words_ ? static_cast<int16_t>(u16(p_ + 2 * i)) : 0; }
  uint16_t w(size_t i) const { return i < words_ ? u16(p_ + 2 * i) : 0; }
  uint32_t d(size_t i) const { return w(i) | (static_cast<uint32_t>(w(i + 1)) << 16); }
  // Unlike the word accessors this checks nothing; callers confirm the length with has() first.
  const uint8_t* bytes(size_t i) const { return p_ + 2 * i; }

 private:
  const uint8_t* p_;
  size_t words_;
};

// An object as created by a record. Kinds that are not played are kept as kOther, so that they
// still occupy their slot.
struct PlayObject {
  enum class Type { kPen, kBrush, kOther } type;
  LOGPEN pen{};
  bool brushed = false;
  COLORREF brush = 0;
};

class Reader {
 public:
  void read(uint16_t function, const Params& p);
  Recording ops;

 private:
  void create(PlayObject object);
  GdiOp drawn(GdiOp::Kind kind) const;
  void points(const Params& p, size_t at, size_t count, GdiOp* op) const;
  void polyPolygon(const Params& p);
  void stretchBlt(const Params& p);

  // Indexed by slot number. A deleted object leaves an empty entry, because removing it would
  // shift the numbers of those after it.
  std::vector<std::optional<PlayObject>> objects_;
  // The state a metafile starts with until its records change it, matching a new device context:
  // black pen, white brush, opaque background.
  LOGPEN pen_{PS_SOLID, {0, 0}, RGB(0, 0, 0)};
  bool brushed_ = true;
  COLORREF brush_ = RGB(255, 255, 255);
  int rop2_ = R2_COPYPEN, fillMode_ = ALTERNATE, bkMode_ = OPAQUE;
  COLORREF textColour_ = RGB(0, 0, 0);
  POINT position_{0, 0};
};

// Fills the lowest empty slot, the numbering that select and delete records rely on. At 65535
// slots with none free the object is dropped.
void Reader::create(PlayObject object) {
  auto free = std::find_if(objects_.begin(), objects_.end(), [](const auto& o) { return !o; });
  if (free != objects_.end()) {
    *free = object;
  } else if (objects_.size() < 0xFFFF) {
    objects_.push_back(object);
  }
}

// Copies the state in force into a new op, so later select and mode records do not change what was
// drawn before.
GdiOp Reader::drawn(GdiOp::Kind kind) const {
  GdiOp op;
  op.kind = kind;
  op.pen = pen_;
  op.rop2 = rop2_;
  op.brushed = brushed_;
  op.brush = brushed_ ? brush_ : 0;
  op.fillMode = fillMode_;
  op.bkMode = bkMode_;
  return op;
}

// Takes x, y pairs starting at word `at`. Callers check the length first, as missing words would
// turn into zero coordinates.
void Reader::points(const Params& p, size_t at, size_t count, GdiOp* op) const {
  for (size_t i = 0; i < count; ++i) op->points.push_back({p.s(at + 2 * i), p.s(at + 2 * i + 1)});
}

void Reader::polyPolygon(const Params& p) {
  size_t polygons = p.w(0);
  if (polygons == 0 || !p.has(1 + polygons)) return;
  size_t total = 0;
  GdiOp op = drawn(GdiOp::Kind::kPolygon);
  for (size_t i = 0; i < polygons; ++i) {
    op.counts.push_back(p.w(1 + i));
    total += p.w(1 + i);
  }
  // The points can be checked only once all counts are added up: polygons of 3 and 4 points need 1
  // + 2 + 14 = 17 words.
  if (!p.has(1 + polygons + 2 * total)) return;
  points(p, 1 + polygons, total, &op);
  ops.push_back(std::move(op));
}

void Reader::stretchBlt(const Params& p) {
  constexpr size_t kDibAt = 10;
  // Ten parameter words and a 40-byte DIB header must be present before any header field is read,
  // 30 words in all.
  if (!p.has(kDibAt + kDibHeaderBytes / 2)) return;
  const uint8_t* dib = p.bytes(kDibAt);
  auto width = static_cast<int32_t>(u32(dib + 4)), height = static_cast<int32_t>(u32(dib + 8));
  // Only uncompressed 24-bit, bottom-up pixels are played. The limit of 32767 a side also keeps
  // row size times height below 2^32.
  if (u16(dib + 14) != 24 || u32(dib + 16) != BI_RGB || width <= 0 || height <= 0 || width > 32767 ||
      height > 32767) {
    return;
  }
  size_t row = (static_cast<size_t>(width) * 3 + 3) & ~static_cast<size_t>(3);
  size_t headerBytes = u32(dib);
  // The header may be longer than 40 bytes, as the pixels are found by its stated size. That size
  // is held to the record first, then header and all rows must fit after the parameters.
  if (headerBytes < kDibHeaderBytes || headerBytes > 2 * p.size() ||
      (p.size() - kDibAt) * 2 < headerBytes + row * static_cast<size_t>(height)) {
    return;
  }
  GdiOp op = drawn(GdiOp::Kind::kStretchBlt);
  op.rop = p.d(0);
  // Destination origin, destination extent, then the source as the whole DIB from (0,0).
  op.points = {{p.s(9), p.s(8)}, {p.s(7), p.s(6)}, {0, 0}, {width, height}};
  op.sourceWidth = width;
  op.sourceHeight = height;
  op.source.resize(static_cast<size_t>(width) * static_cast<size_t>(height));
  const uint8_t* bits = dib + headerBytes;
  for (int32_t y = 0; y < height; ++y) {
    // Turns the rows top-down again: with height 3, row 0 comes from the third stored line.
    const uint8_t* line = bits + row * static_cast<size_t>(height - 1 - y);
    for (int32_t x = 0; x < width; ++x) {
      op.source[static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)] =
          RGB(line[3 * x + 2], line[3 * x + 1], line[3 * x]);
    }
  }
  ops.push_back(std::move(op));
}

// Applies one record: state records change the members, drawing records add an op. Records too
// short for their parameters, and functions not listed, are ignored.
void Reader::read(uint16_t function, const Params& p) {
  switch (function) {
    case META_CREATEPENINDIRECT:
      if (p.has(5)) create({PlayObject::Type::kPen, {p.w(0), {p.s(1), p.s(2)}, p.d(3)}, false, 0});
      return;
    case META_CREATEBRUSHINDIRECT:
      if (p.has(3)) create({PlayObject::Type::kBrush, {}, p.w(0) != BS_NULL, p.d(1)});
      return;
    // These objects are not played but take a slot. With a pen in 0 and a font in 1, the next
    // brush must be 2 for later selects to find it.
    case 0x00F7:  // a palette
    case 0x0142:  // a DIB pattern brush
    case 0x01F9:  // a pattern brush
    case 0x02FB:  // a font
    case 0x06FF:  // a region
      create({PlayObject::Type::kOther});
      return;
    case META_SELECTOBJECT: {
      size_t i = p.w(0);
      // Selecting an empty or unknown slot keeps the current pen and brush.
      if (!p.has(1) || i >= objects_.size() || !objects_[i]) return;
      const PlayObject& o = *objects_[i];
      if (o.type == PlayObject::Type::kPen) pen_ = o.pen;
      if (o.type == PlayObject::Type::kBrush) brushed_ = o.brushed, brush_ = o.brush;
      return;
    }
    case META_DELETEOBJECT:
      // The selected pen and brush are copies, so deleting their object does not affect later
      // drawing.
      if (p.has(1) && p.w(0) < objects_.size()) objects_[p.w(0)].reset();
      return;
    case META_SETROP2:
      if (p.has(1)) rop2_ = p.w(0);
      return;
    case META_SETPOLYFILLMODE:
      if (p.has(1)) fillMode_ = p.w(0);
      return;
    case META_SETBKMODE:
      if (p.has(1)) bkMode_ = p.w(0);
      return;
    case META_SETTEXTCOLOR:
      if (p.has(2)) textColour_ = p.d(0);
      return;
    case META_SETMAPMODE:
      if (p.has(1)) ops.push_back({.kind = GdiOp::Kind::kMapMode, .points = {{p.w(0), 0}}});
      return;
    case META_SETWINDOWORG:
      if (p.has(2)) ops.push_back({.kind = GdiOp::Kind::kWindowOrg, .points = {{p.s(1), p.s(0)}}});
      return;
    case META_SETWINDOWEXT:
      if (p.has(2)) ops.push_back({.kind = GdiOp::Kind::kWindowExt, .points = {{p.s(1), p.s(0)}}});
      return;
    case META_MOVETO:
      // Moving draws nothing; the position waits for the next line.
      if (p.has(2)) position_ = {p.s(1), p.s(0)};
      return;
    case META_LINETO: {
      if (!p.has(2)) return;
      GdiOp op = drawn(GdiOp::Kind::kPolyline);
      // Each line becomes a two-point polyline and leaves the position at its end. A move to
      // (10,10) and lines to (50,10) and (50,40) give two ops, the second starting at (50,10).
      op.points = {position_, {p.s(1), p.s(0)}};
      position_ = op.points[1];
      ops.push_back(std::move(op));
      return;
    }
    case META_POLYLINE:
    case META_POLYGON: {
      size_t n = p.w(0);
      // A record without parameters reads a count of 0 and is dropped here too.
      if (!p.has(1 + 2 * n) || n == 0) return;
      GdiOp op = drawn(function == META_POLYLINE ? GdiOp::Kind::kPolyline : GdiOp::Kind::kPolygon);
      points(p, 1, n, &op);
      if (op.kind == GdiOp::Kind::kPolygon) op.counts = {static_cast<int>(n)};
      ops.push_back(std::move(op));
      return;
    }
    case META_POLYPOLYGON: polyPolygon(p); return;
    case META_RECTANGLE: {
      if (!p.has(4)) return;
      GdiOp op = drawn(GdiOp::Kind::kRectangle);
      op.points = {{p.s(3), p.s(2)}, {p.s(1), p.s(0)}};
      ops.push_back(std::move(op));
      return;
    }
    case META_SETPIXEL:
      if (p.has(4)) ops.push_back({.kind = GdiOp::Kind::kPixel, .points = {{p.s(3), p.s(2)}}, .color = p.d(0)});
      return;
    case META_TEXTOUT: {
      // Half words round up for the padding byte: n = 3 gives two words of text, then y and x,
      // five words with the count.
      size_t n = p.w(0), words = (n + 1) / 2;
      if (!p.has(1 + words + 2)) return;
      GdiOp op = drawn(GdiOp::Kind::kText);
      op.data.assign(reinterpret_cast<const char*>(p.bytes(1)), n);
      op.points = {{p.s(1 + words + 1), p.s(1 + words)}};
      op.color = textColour_;
      ops.push_back(std::move(op));
      return;
    }
    case META_PATBLT: {
      if (!p.has(6)) return;
      GdiOp op = drawn(GdiOp::Kind::kPatBlt);
      op.rop = p.d(0);
      op.points = {{p.s(5), p.s(4)}, {p.s(3), p.s(2)}};
      ops.push_back(std::move(op));
      return;
    }
    case META_ESCAPE: {
      size_t n = p.w(1);
      // Other escapes are skipped. The byte count is rounded up to words for the check, and
      // exactly n bytes are kept.
      if (p.w(0) != MFCOMMENT || !p.has(2 + (n + 1) / 2)) return;
      ops.push_back({.kind = GdiOp::Kind::kComment, .data = std::string(reinterpret_cast<const char*>(p.bytes(2)), n)});
      return;
    }
    case META_DIBSTRETCHBLT: stretchBlt(p); return;
    default: return;  // not played here
  }
}

}  // namespace

std::vector<uint8_t> wmfFromOps(const Recording& ops) {
  Writer w;
  for (const GdiOp& op : ops) w.add(op);
  return w.finish();
}

// Looks only at the type, header size and version; the stated sizes and the records are left to
// the walk.
bool wmfHeaderValid(const uint8_t* bytes, size_t size) {
  if (!bytes || size < kHeaderBytes) return false;
  uint16_t type = u16(bytes), header = u16(bytes + 2), version = u16(bytes + 4);
  return (type == kMemoryMetafile || type == kDiskMetafile) && header == kHeaderWords &&
         (version == kVersion3 || version == kVersion1);
}

// The count follows type, header size, version and the 32-bit file size, at byte 10. Bytes shorter
// than a header answer 0.
uint16_t wmfObjectCount(const std::vector<uint8_t>& bits) { return bits.size() >= kHeaderBytes ? u16(&bits[10]) : 0; }

// Hands f each record from its header on, with its full size in words. True means the end record
// was reached or the bytes ran out exactly at a record's end; false means a record did not fit or
// f stopped the walk. Bytes no longer than the header give true without a call.
bool forEachWmfRecord(const std::vector<uint8_t>& bits,
                      const std::function<bool(uint16_t function, const uint8_t* record, size_t words)>& f) {
  size_t at = kHeaderBytes;
  while (at < bits.size()) {
    if (bits.size() - at < kRecordHeaderWords * 2) return false;
    uint32_t words = u32(&bits[at]);
    // A size of 0 would never advance, so anything below a record header ends the walk. Dividing
    // the bytes left, rather than doubling the size, keeps a huge size from overflowing.
    if (words < kRecordHeaderWords || words > (bits.size() - at) / 2) return false;
    uint16_t function = u16(&bits[at + 4]);
    if (!f(function, &bits[at], words)) return false;
    // The end record is handed to f too; bytes after it are not looked at.
    if (function == META_EOF) return true;
    at += static_cast<size_t>(words) * 2;
  }
  return true;
}

// The walk's answer is not used: at a record that does not fit, reading ends and the ops before it
// are returned.
Recording opsFromWmf(const std::vector<uint8_t>& bits) {
  Reader reader;
  forEachWmfRecord(bits, [&](uint16_t function, const uint8_t* record, size_t words) {
    reader.read(function, Params(record + kRecordHeaderWords * 2, words - kRecordHeaderWords));
    return true;
  });
  return std::move(reader.ops);
}

}  // namespace rk::gdi
