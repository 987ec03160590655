// The DXF group tokenizer: group pairs split from the work file, one at a
// time, as lists up to a wanted pair or handed out one by one up to the
// next entity, over one read-ahead buffer that every seek moves; a short
// pair is split off one mask of its control bytes. Owns the buffer and the
// pool of list nodes; relies on RkRtl32's file calls and the abort poll.
#include <cstdlib>
#include <cstring>
#include <vector>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

#include "RkDXF32/import_steps.h"
#include "RkRtl32.h"
#include "RkSys32.h"
#include "RkSys32/dialogs.h"
#include "import_internal.h"

namespace {

// ---------------------------------------------------------------- read-ahead buffer
constexpr uint32_t kBufferSize = 8 * kDxfListWindow;

struct ReadAhead {
  int32_t file = -1;
  std::vector<char> bytes;
  uint32_t start = 0;  // file offset of bytes[0]
  uint32_t length = 0;
  bool eof = false;    // the file ends at start + length
};
// The buffer, the kept bytes and the node pool are looked at for every
// pair: they are made before the program runs (constant-initialised, an
// empty vector and zeros), so that a look needs no first-use check.
constinit ReadAhead gReadAhead;
ReadAhead& readAhead() { return gReadAhead; }

bool refillAt(ReadAhead& r, uint32_t pos) {
  if (r.bytes.size() != kBufferSize) r.bytes.resize(kBufferSize);
  if (_llseek32(r.file, static_cast<int32_t>(pos), 0) != static_cast<int32_t>(pos)) return false;
  r.start = pos;
  r.length = 0;
  r.eof = false;
  return true;
}

bool readMore(ReadAhead& r) {
  uint32_t got = _lread32(r.file, r.bytes.data() + r.length, kBufferSize - r.length);
  if (got == static_cast<uint32_t>(-1)) return false;
  if (got == 0) r.eof = true;
  r.length += got;
  return true;
}

// ---------------------------------------------------------------- kept BLOCKS bytes
// The bytes of the BLOCKS section, kept apart from the read-ahead buffer
// while blocks are expanded: a jump into a block and back to the ENTITIES
// section then re-reads nothing. A section larger than kKeptMax is kept a
// part at a time, from the position sought.
constexpr uint32_t kKeptMax = 64u << 20;

struct KeptBlocks : ReadAhead {
  uint32_t first = 0, last = 0;  // the section's bytes [first, last)
};
constinit KeptBlocks gKeptBlocks;
KeptBlocks& keptBlocks() { return gKeptBlocks; }

void dropKept(KeptBlocks& k) { k = KeptBlocks{}; }

// The kept bytes from `pos` when they hold a whole list window (or run to
// the file's end); null otherwise.
const char* keptWindow(int32_t file, uint32_t pos, uint32_t* avail, bool* atEnd) {
  const KeptBlocks& k = keptBlocks();
  if (k.file != file || pos < k.start || pos >= k.start + k.length) return nullptr;
  uint32_t have = k.start + k.length - pos;
  if (have < kDxfListWindow && !k.eof) return nullptr;
  *avail = have < kDxfListWindow ? have : kDxfListWindow;
  *atEnd = k.eof && *avail == have;
  return k.bytes.data() + (pos - k.start);
}

// Loads the kept bytes so that they hold a list window from `pos`, a
// position inside the section. The file is left where the read-ahead
// buffer expects it. False on a read or seek failure.
bool loadKept(int32_t file, uint32_t pos) {
  KeptBlocks& k = keptBlocks();
  uint64_t whole = uint64_t{k.last} - k.first + kDxfListWindow;
  uint32_t from = whole <= kKeptMax ? k.first : pos;
  uint64_t size = whole <= kKeptMax ? whole : uint64_t{k.last} + kDxfListWindow - pos;
  if (size > kKeptMax) size = kKeptMax;
  k.bytes.resize(size);
  k.length = 0;
  bool ok = _llseek32(file, static_cast<int32_t>(from), 0) == static_cast<int32_t>(from);
  k.start = from;
  k.eof = false;
  while (ok && k.length < size) {
    uint32_t got = _lread32(file, k.bytes.data() + k.length, static_cast<uint32_t>(size - k.length));
    if (got == static_cast<uint32_t>(-1)) ok = false;
    else if (got == 0) k.eof = true;
    else k.length += got;
    if (k.eof) break;
  }
  const ReadAhead& r = readAhead();
  if (r.file == file) {
    int32_t back = static_cast<int32_t>(r.start + r.length);
    if (_llseek32(file, back, 0) != back) ok = false;
  }
  if (!ok) k.length = 0;
  return ok;
}

bool insideKeptSection(int32_t file, uint32_t pos) {
  const KeptBlocks& k = keptBlocks();
  return k.file == file && pos >= k.first && pos < k.last;
}

// Makes the buffer hold up to one list window from `pos` (less only at the
// end of the file). Gives the bytes and whether they run to the file's end;
// null on a read or seek failure.
const char* windowAt(int32_t file, uint32_t pos, uint32_t* avail, bool* atEnd) {
  if (const char* kept = keptWindow(file, pos, avail, atEnd)) return kept;
  ReadAhead& r = readAhead();
  if (r.file != file || pos < r.start || pos > r.start + r.length) {
    r.file = file;
    if (!refillAt(r, pos)) return nullptr;
  }
  while (!r.eof && r.start + r.length - pos < kDxfListWindow) {
    uint32_t offset = pos - r.start;
    if (offset > 0) {
      std::memmove(r.bytes.data(), r.bytes.data() + offset, r.length - offset);
      r.length -= offset;
      r.start = pos;
    }
    if (!readMore(r)) return nullptr;
  }
  uint32_t have = r.start + r.length - pos;
  *avail = have < kDxfListWindow ? have : kDxfListWindow;
  *atEnd = r.eof && *avail == have;
  return r.bytes.data() + (pos - r.start);
}

// ---------------------------------------------------------------- splitting
struct Line {
  uint32_t textEnd;  // end of the line's text (before CR, at a zero byte)
  uint32_t next;     // first byte after the line end
};

// 1 line found, 0 the window ends first, -1 the end-of-file mark met.
// One pass finds the line feed, the first zero byte and any 0x1A. Text
// bytes are passed over eight at a time: a word without any byte below
// 0x1B holds none of the three, and the lowest flagged byte of a word is
// the first such byte exactly (the borrow only runs upwards).
constexpr uint64_t kEveryByte = 0x0101010101010101ull;
constexpr uint64_t kHighBits = 0x8080808080808080ull;
constexpr unsigned char kLastControl = 0x1A;

inline const unsigned char* nextControlByte(const unsigned char* q, const unsigned char* e) {
  while (e - q >= 8) {
    uint64_t word;
    std::memcpy(&word, q, sizeof word);
    uint64_t flagged = (word - kEveryByte * (kLastControl + 1)) & ~word & kHighBits;
    if (flagged) return q + (__builtin_ctzll(flagged) >> 3);
    q += 8;
  }
  while (q < e && *q > kLastControl) ++q;
  return q;
}

// A line with a control byte before its end, or one the window cuts.
[[gnu::noinline]] int scanLineSlow(const char* w, uint32_t count, uint32_t from, bool endIsLineEnd, Line* line,
                                   const unsigned char* q) {
  const auto* p = reinterpret_cast<const unsigned char*>(w) + from;
  const auto* e = reinterpret_cast<const unsigned char*>(w) + count;
  const unsigned char* zero = nullptr;
  for (; (q = nextControlByte(q, e)) < e; ++q) {
    unsigned char c = *q;
    if (c == '\n') break;
    if (c == kLastControl) return -1;
    if (c == 0 && !zero) zero = q;
  }
  bool lf = q < e;
  uint32_t span = static_cast<uint32_t>(q - p);
  if (!lf && (!endIsLineEnd || span == 0)) return 0;
  uint32_t end = from + span;
  if (lf && span > 0 && p[span - 1] == '\r') end--;
  line->textEnd = zero ? static_cast<uint32_t>(zero - reinterpret_cast<const unsigned char*>(w)) : end;
  line->next = lf ? from + span + 1 : count;
  return 1;
}

inline int scanLine(const char* w, uint32_t count, uint32_t from, bool endIsLineEnd, Line* line) {
  const auto* base = reinterpret_cast<const unsigned char*>(w);
  const auto* e = base + count;
  const unsigned char* q = nextControlByte(base + from, e);
  // Most lines hold no control byte before their line end.
  if (q < e && (*q == '\n' || (*q == '\r' && q + 1 < e && q[1] == '\n'))) {
    line->textEnd = static_cast<uint32_t>(q - base);
    line->next = static_cast<uint32_t>(q - base) + (*q == '\n' ? 1 : 2);
    return 1;
  }
  return scanLineSlow(w, count, from, endIsLineEnd, line, q);
}

uint16_t codeOf(const char* p, const char* end) {
  // Blank, or one of \t \n \v \f \r (9 to 13).
  while (p < end && (*p == ' ' || static_cast<unsigned char>(*p - '\t') <= '\r' - '\t')) p++;
  bool negative = false;
  if (p < end && (*p == '+' || *p == '-')) negative = *p++ == '-';
  uint32_t v = 0;
  while (p < end && *p >= '0' && *p <= '9') v = (v * 10 + static_cast<uint32_t>(*p++ - '0')) & 0xFFFFFu;
  return static_cast<uint16_t>(negative ? 0u - v : v);
}

// Copies a value of `length` bytes that has `readable` bytes of the window
// from its start. Short values, the common case, go as one fixed-size move
// (the bytes past the value are overwritten by the terminator or unused).
constexpr uint32_t kShortValue = 16;
static_assert(kShortValue <= kDxfValueMax + 1);
inline void copyValue(char* dest, const char* src, uint32_t length, uint32_t readable) {
  if (length <= kShortValue && readable >= kShortValue) std::memcpy(dest, src, kShortValue);
  else std::memcpy(dest, src, length);
}

#ifdef __SSE2__
// Most pairs end within their first 32 bytes, each line at its first
// control byte (a line feed, or a CR right before one): one mask of the
// control bytes there then finds both lines. Any other pair, or a window
// of fewer bytes, is left to the line scan (false).
constexpr uint32_t kShortPair = 32;

inline uint32_t controlBytes16(const char* p) {
  const __m128i last = _mm_set1_epi8(static_cast<char>(kLastControl));
  __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
  return static_cast<uint32_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(_mm_min_epu8(v, last), v)));
}

// The line that ends at the lowest control byte of `controls`; false when
// that byte ends no line there.
inline bool lineAtMask(const char* w, uint32_t controls, Line* line) {
  if (!controls) return false;
  uint32_t at = static_cast<uint32_t>(__builtin_ctz(controls));
  if (w[at] == '\n') {
    *line = {at, at + 1};
    return true;
  }
  if (w[at] != '\r' || at + 1 >= kShortPair || w[at + 1] != '\n') return false;
  *line = {at, at + 2};
  return true;
}

// A code line of three bytes, right-aligned digits as writers pad codes
// below 1000, read without the general loop: the same number codeOf gives;
// -1 for any other spelling.
inline int paddedCode(const char* p) {
  unsigned a = static_cast<unsigned char>(p[0]) - '0', b = static_cast<unsigned char>(p[1]) - '0',
           c = static_cast<unsigned char>(p[2]) - '0';
  constexpr unsigned kBlank = static_cast<unsigned>(' ' - '0');  // wraps, as a and b do for a blank
  if (c >= 10) return -1;
  if (b < 10) {
    if (a < 10) return static_cast<int>(a * 100 + b * 10 + c);
    return a == kBlank ? static_cast<int>(b * 10 + c) : -1;
  }
  return a == kBlank && b == kBlank ? static_cast<int>(c) : -1;
}

inline bool splitShortPair(const char* w, uint32_t count, Line* code, Line* value) {
  if (count < kShortPair) return false;
  uint32_t controls = controlBytes16(w) | controlBytes16(w + 16) << 16;
  if ((controls & 1) || !lineAtMask(w, controls, code) || code->next >= kShortPair) return false;
  return lineAtMask(w, controls & (~0u << code->next), value);
}
#endif

// Bytes of one pair, 0 when it does not end within the window, -1 at the
// end-of-file mark. A value line that ends the file (atEnd) is complete.
int splitPair(DxfGroup* out, const char* w, uint32_t count, bool atEnd) {
  Line code{};
#ifdef __SSE2__
  if (Line value{}; splitShortPair(w, count, &code, &value)) {
    int padded = code.textEnd == 3 ? paddedCode(w) : -1;
    out->code = padded >= 0 ? static_cast<uint16_t>(padded) : codeOf(w, w + code.textEnd);
    uint32_t length = value.textEnd - code.next;
    copyValue(out->value, w + code.next, length, count - code.next);
    out->value[length] = 0;
    out->next = nullptr;
    return static_cast<int>(value.next);
  }
#endif
  int r = scanLine(w, count, 0, false, &code);
  if (r <= 0) return r;
  uint32_t codeStart = 0;
  if (code.next == 2 && w[0] == '\r') {  // one blank line in front is absorbed
    r = scanLine(w, count, code.next, false, &code);
    if (r <= 0) return r;
  }
  Line value{};
  r = scanLine(w, count, code.next, atEnd, &value);
  if (r <= 0) return r;
  out->code = codeOf(w + codeStart, w + code.textEnd);
  uint32_t length = value.textEnd - code.next;
  if (length > kDxfValueMax) length = kDxfValueMax;
  copyValue(out->value, w + code.next, length, count - code.next);
  out->value[length] = 0;
  out->next = nullptr;
  return static_cast<int>(value.next);
}

bool emptyValueAllowed(uint16_t c) {
  return c <= 9 || (c >= 100 && c <= 102) || (c >= 300 && c <= 309) || (c >= 999 && c <= 1003) || c == 1005;
}

bool cancelled() {
  if (sysAbortDispatchMessage() != 0) return false;
  dxfContext()->abort = 1;
  return true;
}

// ---------------------------------------------------------------- node pool
constexpr size_t kPoolChunkNodes = 512;
struct PoolChunk {
  PoolChunk* next;
  DxfGroup nodes[kPoolChunkNodes];
};
struct GroupPool {
  PoolChunk* chunks = nullptr;
  DxfGroup* free = nullptr;
  size_t live = 0;
};
constinit GroupPool gPool;
GroupPool& pool() { return gPool; }

DxfGroup* newGroup() {
  GroupPool& p = pool();
  if (!p.free) {
    auto* c = static_cast<PoolChunk*>(sysKrnlGlobalAllocPtr(0, sizeof(PoolChunk)));
    if (!c) return nullptr;
    c->next = p.chunks;
    p.chunks = c;
    for (size_t i = kPoolChunkNodes; i-- > 0;) {
      c->nodes[i].next = p.free;
      p.free = &c->nodes[i];
    }
  }
  DxfGroup* g = p.free;
  p.free = g->next;
  p.live++;
  g->code = 0;
  g->value[0] = 0;
  g->next = nullptr;
  return g;
}

void freeGroups(DxfGroup* list) {
  GroupPool& p = pool();
  while (list) {
    DxfGroup* next = list->next;
    list->next = p.free;
    p.free = list;
    p.live--;
    list = next;
  }
}

bool groupIs(const DxfGroup* g, uint16_t code, const char* wanted) {
  if (!g || g->code != code) return false;
  return !wanted || !wanted[0] || std::strcmp(g->value, wanted) == 0;
}

// ---------------------------------------------------------------- pair reader
enum class Split { Pair, End, Mark, Broken };

// The pairs from the read position on, for one call of the tokenizer: a
// window of the read-ahead buffer is split pair after pair, and a new one
// is taken only where a pair does not end within what is left of it, so
// every pair still gets a whole window from its first byte. A pair is
// split by peek and taken by consume, which moves the read position.
class PairReader {
 public:
  explicit PairReader(int32_t file) : file_(file), ctx_(dxfContext()) {}

  Split peek(DxfGroup* out) {
    for (bool fresh = false;; fresh = false) {
      if (!window_ || used_ == avail_) {
        window_ = windowAt(file_, ctx_->readPos, &avail_, &atEnd_);
        used_ = 0;
        fresh = true;
        if (!window_) return Split::Broken;
        if (avail_ == 0) return Split::End;
      }
      int r = splitPair(out, window_ + used_, avail_ - used_, atEnd_);
      if (r > 0) {
        pending_ = static_cast<uint32_t>(r);
        return Split::Pair;
      }
      if (r < 0) return Split::Mark;
      if (fresh) return Split::Broken;
      window_ = nullptr;
    }
  }
  void consume() {
    used_ += pending_;
    ctx_->readPos += pending_;
    pending_ = 0;
  }

 private:
  int32_t file_;
  DxfImportContext* ctx_;
  const char* window_ = nullptr;
  uint32_t avail_ = 0, used_ = 0, pending_ = 0;
  bool atEnd_ = false;
};

}  // namespace

namespace rk::dxfimport {
void releaseGroupPool() {
  GroupPool& p = pool();
  if (p.live != 0) return;
  while (PoolChunk* c = p.chunks) {
    p.chunks = c->next;
    sysKrnlGlobalFreePtr(c);
  }
  p.free = nullptr;
}
}  // namespace rk::dxfimport

RK_API DxfGroup* dxfNewGroup(void) { return newGroup(); }

RK_API void dxfFreeGroups(DxfGroup* list) { freeGroups(list); }

RK_API size_t dxfLiveGroups(void) { return pool().live; }

RK_API void dxfBeginRead(int32_t file) {
  dropKept(keptBlocks());
  ReadAhead& r = readAhead();
  r.file = -1;
  r.length = 0;
  r.start = 0;
  r.eof = false;
  dxfContext()->readPos = 0;
  dxfSeekTo(file, 0);
}

RK_API void dxfKeepBlockBytes(int32_t file, uint32_t first, uint32_t last) {
  KeptBlocks& k = keptBlocks();
  dropKept(k);
  if (last <= first) return;
  k.file = file;
  k.first = first;
  k.last = last;
}

RK_API int dxfSeekTo(int32_t file, uint32_t position) {
  if (insideKeptSection(file, position)) {
    uint32_t avail = 0;
    bool atEnd = false;
    if (!keptWindow(file, position, &avail, &atEnd) && !loadKept(file, position)) return 0;
    dxfContext()->readPos = position;
    return 1;
  }
  ReadAhead& r = readAhead();
  if (r.file != file || position < r.start || position > r.start + r.length) {
    r.file = file;
    if (!refillAt(r, position)) {
      r.file = -1;
      return 0;
    }
  }
  dxfContext()->readPos = position;
  return 1;
}

RK_API uint32_t dxfFilePosition(int32_t file) {
  const ReadAhead& r = readAhead();
  if (r.file != file) {
    int32_t pos = _llseek32(file, 0, 1);
    return static_cast<uint32_t>(pos);
  }
  return dxfContext()->readPos;
}

RK_API int dxfSplitGroupLines(DxfGroup* out, const char* window, uint32_t count) {
  if (!out || !window) return 0;
  int r = splitPair(out, window, count, false);
  if (r > 0) dxfContext()->readPos += static_cast<uint32_t>(r);
  return r;
}

RK_API int dxfGroupIs(const DxfGroup* g, uint16_t code, const char* wanted) { return groupIs(g, code, wanted) ? 1 : 0; }

RK_API int dxfReadGroup(int32_t file, DxfGroup* out) {
  if (cancelled()) return 0;
  PairReader reader(file);
  for (;;) {
    Split s = reader.peek(out);
    if (s == Split::Mark) return -1;
    if (s != Split::Pair) return 0;
    if (!out->value[0] && !emptyValueAllowed(out->code)) return 0;
    reader.consume();
    if (out->code < 999) return 1;
  }
}

RK_API DxfGroup* dxfReadGroupsUntil(int32_t file, uint16_t code, const char* wanted) {
  if (cancelled()) return nullptr;
  PairReader reader(file);
  DxfGroup* head = nullptr;
  DxfGroup** tail = &head;
  for (;;) {
    DxfGroup* node = newGroup();
    if (!node) break;
    Split s = reader.peek(node);
    if (s != Split::Pair) {
      freeGroups(node);
      if (s == Split::End) return head;
      break;
    }
    reader.consume();
    *tail = node;
    tail = &node->next;
    if (groupIs(node, code, wanted)) return head;
  }
  freeGroups(head);
  return nullptr;
}

int rk::dxfimport::readToNextEntity(int32_t file, DxfGroup* current, PairSink onPair, void* sink) {
  if (cancelled()) return 0;
  PairReader reader(file);
  DxfGroup g;
  for (;;) {
    if (reader.peek(&g) != Split::Pair) return 0;
    reader.consume();
    if (g.code == 0) {
      rk::dxfimport::takeAsCurrent(current, &g);
      return 1;
    }
    onPair(sink, &g);
  }
}

RK_API int dxfSkipUntil(int32_t file, uint16_t code, const char* wanted, DxfGroup* current) {
  if (!current || cancelled()) return 0;
  PairReader reader(file);
  for (;;) {
    if (reader.peek(current) != Split::Pair) return 0;
    reader.consume();
    if (groupIs(current, code, wanted)) return 1;
  }
}

RK_API int dxfReadSectionName(int32_t file) {
  static const char* const kNames[] = {"HEADER", "TABLES", "BLOCKS", "ENTITIES", "OBJECTS", "CLASSES"};
  DxfGroup g{};
  if (dxfReadGroup(file, &g) != 1) return -1;
  if (dxfGroupIs(&g, 0, "EOF")) return 6;
  if (dxfReadGroup(file, &g) != 1 || g.code != 2) return -1;
  for (int i = 0; i < 6; i++)
    if (std::strcmp(g.value, kNames[i]) == 0) return i;
  return -1;
}
