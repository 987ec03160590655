// One entity record of the native file's entity section, decoded: the
// record layout (little-endian, no padding), a bounded cursor that never
// reads past the record's length, the decoded fields and sections, and the
// reasons a record is refused. Decoding touches no pool; materialising a
// decoded record takes every node at once and commits only when all is done.
#pragma once

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "RkRecords.h"
#include "RkStore.h"

namespace rkdb {

// Section mask bits, in the order the sections follow one another.
constexpr uint8_t kSecProperties = 0x01;
constexpr uint8_t kSecParamDists = 0x02;
constexpr uint8_t kSecPoints = 0x04;
constexpr uint8_t kSecReals = 0x08;
constexpr uint8_t kSecInts = 0x10;
constexpr uint8_t kSecText = 0x20;
constexpr uint8_t kSecSubEnts = 0x40;

constexpr uint32_t kRecordHeadBytes = 17;   // symbol byte and header
constexpr uint32_t kRecordMinLength = 18;   // the head and the section mask
constexpr uint16_t kRecordFlagsWritten = 0x8001;  // virtual and popped-in member
constexpr uint32_t kPropertyBytes = 82;
constexpr uint32_t kParamDistBytes = 8;

enum class Damage {
  kNone,
  kTruncated,       // the file ends inside the record
  kReadError,       // the file could not be read
  kShortLength,     // a length below the head and mask
  kLengthMismatch,  // the sections do not fill the record's length
  kUnterminated,    // a property field or text without its zero
  kTextTooLong,     // a text no string chunk can hold
  kBadKind,         // a kind byte no record has
  kNameTooLong,     // a replacement name no string chunk can hold
};

// Where the record's bytes come from: the buffered reader or plain reads.
struct ByteSource {
  int32_t file;
  bool buffered;
  int32_t read(void* to, uint32_t n) const;  // bytes read, -1 on error
  bool skip(uint32_t n) const;
};

// Reads within the record's remaining length; the first failure is kept.
// Its bytes come from the source field by field, or from the record's
// bytes read at once (`available` of them: fewer than the length when the
// file ended inside the record).
class RecordCursor {
 public:
  RecordCursor(ByteSource src, uint64_t length) : src_(src), remaining_(length) {}
  RecordCursor(const uint8_t* data, uint32_t available, uint64_t length)
      : src_{0, false}, data_(data), available_(available < length ? available : static_cast<uint32_t>(length)),
        remaining_(length) {}
  bool bytes(void* to, uint32_t n) {
    if (const uint8_t* p = view(n)) {
      std::memcpy(to, p, n);
      return true;
    }
    return slowBytes(to, n);
  }
  // The next n bytes where they lie in memory, passed over; null (nothing
  // passed, nothing failed) when the bytes are not at hand, so that the
  // caller reads them field by field and meets the failure where it is.
  // (Without bytes in memory nothing is available; while nothing failed
  // the available bytes never exceed the remaining length.)
  const uint8_t* view(uint64_t n) {
    if (n > available_ || !ok()) return nullptr;
    const uint8_t* p = data_;
    data_ += n;
    available_ -= static_cast<uint32_t>(n);
    remaining_ -= n;
    return p;
  }
  bool skip(uint64_t n);
  bool u8(uint8_t* v) {
    if (const uint8_t* p = view(1)) {
      *v = *p;
      return true;
    }
    return slowBytes(v, 1);
  }
  // Counts and masks come one after another: read in place when at hand.
  bool u16(uint16_t* v) {
    if (const uint8_t* p = view(2)) {
      *v = static_cast<uint16_t>(p[0] | (p[1] << 8));
      return true;
    }
    return slowU16(v);
  }
  bool u32(uint32_t* v);
  bool f64(double* v);
  uint64_t remaining() const { return remaining_; }
  Damage damage() const { return damage_; }
  bool ok() const { return damage_ == Damage::kNone; }
  void fail(Damage d) {
    if (damage_ == Damage::kNone) damage_ = d;
  }

 private:
  bool take(uint64_t n);
  bool slowBytes(void* to, uint32_t n);
  bool slowU16(uint16_t* v);
  ByteSource src_;
  const uint8_t* data_ = nullptr;  // null: read from the source
  uint32_t available_ = 0;
  uint64_t remaining_;
  Damage damage_ = Damage::kNone;
};

struct DecodedSub {
  uint8_t kind = 0;
  std::vector<Vector> points;
  std::vector<double> reals;
  std::vector<uint32_t> ints;
};

struct DecodedParamDist {
  int16_t first;
  int16_t second;
  int32_t entityId;
};

// The head of a record: the fields after the length.
struct RecordHead {
  uint8_t symbol = 0;
  uint16_t flags = 0;
  uint32_t id = 0;
  uint8_t color1 = 0, color2 = 0, virtualColor = 0, lineType = 0, pen1 = 0, pen2 = 0;
  uint16_t groupSet = 0;
  uint16_t layer = 0;
};

struct DecodedRecord {
  RecordHead head;
  uint8_t mask = 0;
  std::vector<PropDataRec> props;
  std::vector<DecodedParamDist> dists;
  std::vector<Vector> points;
  std::vector<double> reals;
  std::vector<uint32_t> ints;
  bool hasText = false;
  std::string text;  // with its terminating zero
  std::vector<DecodedSub> subs;

  // Empties the record for the next one, keeping what its vectors hold.
  void clear() {
    head = RecordHead{};
    mask = 0;
    props.clear();
    dists.clear();
    points.clear();
    reals.clear();
    ints.clear();
    hasText = false;
    text.clear();
    subs.clear();
  }
};

// What the sections reader keeps of the record.
struct SectionRules {
  bool skipProps = false;
  bool skipDists = false;
  bool skipText = false;   // a replacement name stands in for the stored text
  bool tinyToMicro = true; // coordinates and reals below 1e-12 become 1e-6
};

// A record whose sections are only points, reals, integers and a text,
// all of it at hand in memory: where each section's elements lie, so that
// its nodes are filled straight from the bytes (values below 1e-12 read as
// the sections reader reads them).
struct InPlaceRecord {
  RecordHead head;
  uint8_t mask = 0;
  uint16_t pointCount = 0, realCount = 0, intCount = 0;
  uint16_t textLength = 0;  // with its zero; 0 without a text
  const uint8_t* points = nullptr;
  const uint8_t* reals = nullptr;
  const uint8_t* ints = nullptr;
  const char* text = nullptr;
};
// Lays out the `length` bytes after the length field; false when the record
// holds another section or anything the sections reader would refuse, which
// then decodes it (and names its damage).
bool layOutInPlace(const uint8_t* data, uint32_t length, InPlaceRecord* out);

// Little-endian fields of a record's bytes.
inline uint16_t u16At(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }
inline uint32_t u32At(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) | (static_cast<uint32_t>(p[2]) << 16) |
         (static_cast<uint32_t>(p[3]) << 24);
}
inline double f64At(const uint8_t* p) {
  uint64_t bits = 0;
  if constexpr (std::endian::native == std::endian::little) {
    std::memcpy(&bits, p, sizeof bits);  // one load: the byte loop below is not merged into one
  } else {
    for (int i = 7; i >= 0; --i) bits = (bits << 8) | p[i];
  }
  return std::bit_cast<double>(bits);
}

constexpr double kTinyValue = 1e-12;   // a stored value this small but not zero ...
constexpr double kMicroValue = 1e-6;   // ... is read as this, keeping its sign

inline double readable(double v) {
  if (std::fabs(v) < kTinyValue && v != 0.0) return std::signbit(v) ? -kMicroValue : kMicroValue;
  return v;
}

// The k-th element of a section laid out in place, as the sections reader reads it.
inline Vector pointInPlace(const uint8_t* points, uint32_t k) {
  const uint8_t* p = points + static_cast<size_t>(k) * 16;
  return {readable(f64At(p)), readable(f64At(p + 8))};
}
inline double realInPlace(const uint8_t* reals, uint32_t k) { return readable(f64At(reals + static_cast<size_t>(k) * 8)); }
inline uint32_t intInPlace(const uint8_t* ints, uint32_t k) { return u32At(ints + static_cast<size_t>(k) * 4); }

bool readHead(RecordCursor& c, RecordHead* head);
// The sections after the head, mask included.
void readSections(RecordCursor& c, const SectionRules& rules, DecodedRecord* out);
// Only the sub-entity section: the other sections are passed over by their counts.
void readSubSectionOnly(RecordCursor& c, std::vector<DecodedSub>* out);

// The runs taken for the sub-entities of a record: nodes, then their shares.
struct SubRuns {
  SubEntNode* subs = nullptr;
  PointNode* points = nullptr;
  RealNode* reals = nullptr;
  IntNode* ints = nullptr;
};
// Fills taken sub-entity nodes and their runs from decoded sub-entities.
void fillSubEnts(SubEntNode* nodes, const std::vector<DecodedSub>& subs, PointNode* points, RealNode* reals,
                 IntNode* ints);

// Shows the one message of a refused record.
void reportDamage(int64_t offset, Damage d);

}  // namespace rkdb
