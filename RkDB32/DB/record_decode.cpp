// Decoding one entity record field by field (little-endian) within its
// length: the head, then the sections its mask names. A property field or
// a text without its zero, a text no chunk could hold and a record shorter
// than its sections are damage; the message names the record's offset.
#include <bit>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include "DB/entity_record.h"
#include "DB/string_heap.h"
#include "RkDB32/entity_file.h"
#include "RkPlatform.h"
#include "RkRtl32.h"
#include "RkWin.h"

namespace rkdb {

namespace {

// Turns the bytes of one record into values. A RecordCursor charges every read against the
// record's remaining length, then takes the bytes from memory or from a ByteSource; its first
// damage stops all later reads. readHead comes first, since readSections starts at the mask byte,
// and both leave their outcome in the cursor. layOutInPlace is a separate path that copies no
// section and only points into the caller's buffer. readSubSectionOnly walks past the other
// sections for the sub-entities alone, and fillSubEnts moves those into chains of nodes.
bool terminated(const char* field, size_t size) { return std::memchr(field, 0, size) != nullptr; }

// The elements a counted section decodes at once when its bytes are at
// hand: their size and their value.
template <class T>
struct Element {
  static constexpr uint32_t kBytes = 0;  // none: field by field only
};
template <>
struct Element<Vector> {
  static constexpr uint32_t kBytes = 16;
  static Vector at(const uint8_t* p) { return {f64At(p), f64At(p + 8)}; }
};
template <>
struct Element<double> {
  static constexpr uint32_t kBytes = 8;
  static double at(const uint8_t* p) { return f64At(p); }
};
template <>
struct Element<uint32_t> {
  static constexpr uint32_t kBytes = 4;
  static uint32_t at(const uint8_t* p) { return u32At(p); }
};
template <>
struct Element<DecodedParamDist> {
  static constexpr uint32_t kBytes = 8;
  static DecodedParamDist at(const uint8_t* p) {
    // The file's unsigned words are reinterpreted as signed, so 0xFFFF becomes -1. Field order and
    // sizes must match readParamDist, which decodes the same 8 bytes one field at a time.
    return {static_cast<int16_t>(u16At(p)), static_cast<int16_t>(u16At(p + 2)), static_cast<int32_t>(u32At(p + 4))};
  }
};

// Elements are appended, so `out` must start empty to hold just this section. Where no view of the
// whole section is to be had, `one` reads each element through the cursor.
template <class T>
bool readCounted(RecordCursor& c, std::vector<T>* out, bool (*one)(RecordCursor&, T*)) {
  uint16_t n = 0;
  if (!c.u16(&n)) return false;
  if constexpr (Element<T>::kBytes != 0) {
    if (const uint8_t* p = c.view(static_cast<uint64_t>(n) * Element<T>::kBytes)) {
      for (uint16_t i = 0; i < n; ++i) out->push_back(Element<T>::at(p + static_cast<size_t>(i) * Element<T>::kBytes));
      return true;
    }
  }
  for (uint16_t i = 0; i < n; ++i) {
    T v{};
    // Elements read before the failure stay in `out`; the caller has to go by the result, not by
    // the size of the list.
    if (!one(c, &v)) return false;
    out->push_back(v);
  }
  return true;
}

bool readPoint(RecordCursor& c, Vector* v) { return c.f64(&v->x) && c.f64(&v->y); }
bool readReal(RecordCursor& c, double* v) { return c.f64(v); }
bool readInt(RecordCursor& c, uint32_t* v) { return c.u32(v); }

bool readProperty(RecordCursor& c, PropDataRec* p) {
  if (!c.bytes(p->name, sizeof p->name) || !c.bytes(p->value, sizeof p->value)) return false;
  // The zero may stand anywhere in its field. Both fields have been consumed by now, so the cursor
  // has met no damage of its own and it must be recorded here.
  if (terminated(p->name, sizeof p->name) && terminated(p->value, sizeof p->value)) return true;
  c.fail(Damage::kUnterminated);
  return false;
}

bool readParamDist(RecordCursor& c, DecodedParamDist* d) {
  uint16_t first = 0, second = 0;
  uint32_t id = 0;
  if (!c.u16(&first) || !c.u16(&second) || !c.u32(&id)) return false;
  *d = {static_cast<int16_t>(first), static_cast<int16_t>(second), static_cast<int32_t>(id)};
  return true;
}

// Reads a section's count and passes over its elements.
bool skipCounted(RecordCursor& c, uint32_t elementBytes) {
  uint16_t n = 0;
  return c.u16(&n) && c.skip(static_cast<uint64_t>(n) * elementBytes);
}

// The stored length counts the closing zero: a text of two bytes has length 3, and `out->text`
// keeps that zero as its last element.
bool readText(RecordCursor& c, bool skip, DecodedRecord* out) {
  uint16_t length = 0;
  if (!c.u16(&length)) return false;
  // A skipped text is only measured against the record; neither its length limit nor its closing
  // zero is tested.
  if (skip) return c.skip(length);
  if (length == 0) return true;  // an empty section holds no text
  if (length > kStrMaxLength) {
    c.fail(Damage::kTextTooLong);
    return false;
  }
  out->text.resize(length);
  if (!c.bytes(out->text.data(), length)) return false;
  if (out->text.back() != '\0') {
    c.fail(Damage::kUnterminated);
    return false;
  }
  out->hasText = true;
  return true;
}

// A sub-entity has no mask: its three counts are present even when zero, so the smallest one takes
// 1 + 2 + 2 + 2 = 7 bytes.
bool readSub(RecordCursor& c, DecodedSub* s) {
  return c.u8(&s->kind) && readCounted(c, &s->points, readPoint) && readCounted(c, &s->reals, readReal) &&
         readCounted(c, &s->ints, readInt);
}

bool readSubs(RecordCursor& c, std::vector<DecodedSub>* out) {
  uint16_t n = 0;
  if (!c.u16(&n)) return false;
  for (uint16_t i = 0; i < n; ++i) {
    DecodedSub s;
    if (!readSub(c, &s)) return false;
    out->push_back(std::move(s));
  }
  return true;
}

// Changes the record's own points and reals only; the values inside `subs` stay as read.
void microValues(DecodedRecord* r) {
  for (Vector& p : r->points) p = {readable(p.x), readable(p.y)};
  for (double& v : r->reals) v = readable(v);
}

const char* damageText(Damage d) {
  switch (d) {
    case Damage::kTruncated: return "データが途中で終わっています。";
    case Damage::kReadError: return "ファイルを読み込めません。";
    case Damage::kShortLength: return "レコード長が短すぎます。";
    case Damage::kLengthMismatch: return "レコード長が内容と一致しません。";
    case Damage::kUnterminated: return "終端のない文字列があります。";
    case Damage::kTextTooLong: return "文字列が長すぎます。";
    case Damage::kBadKind: return "要素の種類が正しくありません。";
    case Damage::kNameTooLong: return "シンボル名が長すぎます。";
    case Damage::kNone: break;
  }
  return "";
}

}  // namespace

// Both readers report failure as a negative result, which lets slowBytes tell a read error from a
// short read.
int32_t ByteSource::read(void* to, uint32_t n) const {
  if (buffered) return xRead(file, to, n);
  uint32_t got = _lread32(file, to, n);
  return got == static_cast<uint32_t>(-1) ? -1 : static_cast<int32_t>(got);
}

bool ByteSource::skip(uint32_t n) const {
  if (buffered) return xSeek(file, static_cast<int32_t>(n)) >= 0;
  // Seeks from the current position (1) and from the end (2) measure the file, because a seek
  // beyond the end would not fail by itself.
  int32_t here = _llseek32(file, 0, 1);
  int32_t end = _llseek32(file, 0, 2);
  // The sum is made in 64 bits so it cannot overflow. Landing exactly on the end is allowed: at
  // 100 of 120 bytes, 20 passes and 21 does not.
  if (here < 0 || end < 0 || static_cast<int64_t>(here) + n > end) {
    // Measuring left the position at the end of the file, so a refused skip puts it back.
    if (here >= 0) _llseek32(file, here, 0);
    return false;
  }
  return _llseek32(file, here + static_cast<int32_t>(n), 0) >= 0;
}

// Charges n bytes to the record before they are touched. A refused request leaves `remaining_` as
// it was, and nothing is granted once damage is recorded.
bool RecordCursor::take(uint64_t n) {
  if (!ok()) return false;
  if (n > remaining_) {
    fail(Damage::kLengthMismatch);
    return false;
  }
  remaining_ -= n;
  return true;
}

bool RecordCursor::slowBytes(void* to, uint32_t n) {
  if (!take(n)) return false;
  if (data_) {
    // `remaining_` follows the record's stated length, `available_` the bytes really in memory.
    // Passing the first is a length mismatch; passing only the second means the data was cut off.
    if (n > available_) {
      fail(Damage::kTruncated);
      return false;
    }
    std::memcpy(to, data_, n);
    data_ += n;
    available_ -= n;
    return true;
  }
  int32_t got = src_.read(to, n);
  if (got < 0) fail(Damage::kReadError);
  if (got >= 0 && static_cast<uint32_t>(got) < n) fail(Damage::kTruncated);
  return ok();
}

bool RecordCursor::skip(uint64_t n) {
  constexpr uint64_t kStep = 0x40000000;  // one skip of the reader never passes 2^31
  if (!take(n)) return false;
  if (data_) {
    if (n > available_) {
      fail(Damage::kTruncated);
      return false;
    }
    data_ += n;
    available_ -= static_cast<uint32_t>(n);
    return true;
  }
  for (uint64_t left = n; left > 0;) {
    // The whole length was charged once above, so the steps only move the reader: 0x90000000 goes
    // as 0x40000000, 0x40000000 and 0x10000000.
    uint64_t step = left < kStep ? left : kStep;
    if (!src_.skip(static_cast<uint32_t>(step))) {
      fail(Damage::kTruncated);
      return false;
    }
    left -= step;
  }
  return true;
}

// The bytes go through a local buffer, so `*v` keeps its old value when the read fails.
bool RecordCursor::slowU16(uint16_t* v) {
  uint8_t b[2];
  if (!slowBytes(b, 2)) return false;
  *v = u16At(b);
  return true;
}

bool RecordCursor::u32(uint32_t* v) {
  uint8_t b[4];
  if (!bytes(b, 4)) return false;
  *v = u32At(b);
  return true;
}

bool RecordCursor::f64(double* v) {
  uint8_t b[8];
  if (!bytes(b, 8)) return false;
  *v = f64At(b);
  return true;
}

namespace {

// Reads 17 bytes at fixed offsets, unaligned fields included. The layout must stay in step with
// the field order in readHead.
RecordHead headAt(const uint8_t* p) {
  return {p[0], u16At(p + 1), u32At(p + 3), p[7], p[8], p[9], p[10], p[11], p[12], u16At(p + 13), u16At(p + 15)};
}

// A counted section of fixed-size elements within [*at, end): its count
// and first element, the position passed over; false when it overruns.
bool layOutCounted(const uint8_t*& at, const uint8_t* end, uint32_t elementBytes, uint16_t* count,
                   const uint8_t** elements) {
  if (end - at < 2) return false;
  *count = u16At(at);
  at += 2;
  // Compares sizes instead of advancing `at` first, so the pointer never passes `end`. A count of
  // 3 with 16-byte elements needs 48 bytes left.
  if (static_cast<uint64_t>(end - at) < static_cast<uint64_t>(*count) * elementBytes) return false;
  *elements = at;
  at += static_cast<size_t>(*count) * elementBytes;
  return true;
}

}  // namespace

// On false, `out` may be partly filled and must not be used. On true, its pointers are valid only
// while `data` lives, and members of absent sections keep what the caller put there.
bool layOutInPlace(const uint8_t* data, uint32_t length, InPlaceRecord* out) {
  constexpr uint8_t kInPlaceSections = kSecPoints | kSecReals | kSecInts | kSecText;
  if (length < kRecordMinLength) return false;
  const uint8_t* at = data;
  const uint8_t* end = data + length;
  out->head = headAt(at);
  at += kRecordHeadBytes;
  uint8_t m = out->mask = *at++;
  // A record with properties, parameter distances or sub-entities is turned down here, though it
  // may be sound; false therefore does not mean damage.
  if (m & ~kInPlaceSections) return false;
  if ((m & kSecPoints) && !layOutCounted(at, end, 16, &out->pointCount, &out->points)) return false;
  if ((m & kSecReals) && !layOutCounted(at, end, 8, &out->realCount, &out->reals)) return false;
  if ((m & kSecInts) && !layOutCounted(at, end, 4, &out->intCount, &out->ints)) return false;
  if (m & kSecText) {
    const uint8_t* text = nullptr;
    uint16_t n = 0;
    if (!layOutCounted(at, end, 1, &n, &text)) return false;
    if (n > kStrMaxLength || (n && text[n - 1] != 0)) return false;
    out->textLength = n;
    out->text = reinterpret_cast<const char*>(text);
  }
  // Bytes left over after the last section also turn the record down.
  return at == end;
}

bool readHead(RecordCursor& c, RecordHead* h) {
  if (const uint8_t* p = c.view(kRecordHeadBytes)) {
    *h = headAt(p);
    return true;
  }
  // The chain of && reads in file order and stops at the first failure, leaving the later fields
  // unset.
  return c.u8(&h->symbol) && c.u16(&h->flags) && c.u32(&h->id) && c.u8(&h->color1) && c.u8(&h->color2) &&
         c.u8(&h->virtualColor) && c.u8(&h->lineType) && c.u8(&h->pen1) && c.u8(&h->pen2) &&
         c.u16(&h->groupSet) && c.u16(&h->layer);
}

// Sections carry no offsets, so they must be read in exactly this order, and after one fails the
// position means nothing to the next. Sections read before a failure remain in `out`.
void readSections(RecordCursor& c, const SectionRules& rules, DecodedRecord* out) {
  if (!c.u8(&out->mask)) return;
  uint8_t m = out->mask;
  bool ok = true;
  if (ok && (m & kSecProperties)) {
    // Skipped properties are not tested for their closing zeros.
    ok = rules.skipProps ? skipCounted(c, kPropertyBytes) : readCounted(c, &out->props, readProperty);
  }
  if (ok && (m & kSecParamDists)) {
    ok = rules.skipDists ? skipCounted(c, kParamDistBytes) : readCounted(c, &out->dists, readParamDist);
  }
  if (ok && (m & kSecPoints)) ok = readCounted(c, &out->points, readPoint);
  if (ok && (m & kSecReals)) ok = readCounted(c, &out->reals, readReal);
  if (ok && (m & kSecInts)) ok = readCounted(c, &out->ints, readInt);
  if (ok && (m & kSecText)) ok = readText(c, rules.skipText, out);
  if (ok && (m & kSecSubEnts)) ok = readSubs(c, &out->subs);
  if (ok && rules.tinyToMicro) microValues(out);
}

void readSubSectionOnly(RecordCursor& c, std::vector<DecodedSub>* out) {
  uint8_t m = 0;
  if (!c.u8(&m)) return;
  bool ok = true;
  if (ok && (m & kSecProperties)) ok = skipCounted(c, kPropertyBytes);
  if (ok && (m & kSecParamDists)) ok = skipCounted(c, kParamDistBytes);
  if (ok && (m & kSecPoints)) ok = skipCounted(c, sizeof(double) * 2);
  if (ok && (m & kSecReals)) ok = skipCounted(c, sizeof(double));
  if (ok && (m & kSecInts)) ok = skipCounted(c, sizeof(uint32_t));
  if (ok && (m & kSecText)) ok = skipCounted(c, 1);
  if (ok && (m & kSecSubEnts)) readSubs(c, out);
}

// The chains must already hold a node for each sub-entity and each value, as no link is tested.
// The shares follow one another: with 3 and 2 points, the first node starts at point 1 and the
// second at point 4.
void fillSubEnts(SubEntNode* node, const std::vector<DecodedSub>& subs, PointNode* points, RealNode* reals,
                 IntNode* ints) {
  for (const DecodedSub& s : subs) {
    node->kind = s.kind;
    node->pointCount = static_cast<uint16_t>(s.points.size());
    // An empty share gets null, since `points` already stands at the node where the next
    // sub-entity's share begins.
    node->points = s.points.empty() ? nullptr : points;
    for (const Vector& p : s.points) points->x = p.x, points->y = p.y, points = points->next;
    node->realCount = static_cast<uint16_t>(s.reals.size());
    node->reals = s.reals.empty() ? nullptr : reals;
    for (double v : s.reals) reals->value = v, reals = reals->next;
    node->intCount = static_cast<uint16_t>(s.ints.size());
    node->ints = s.ints.empty() ? nullptr : ints;
    for (uint32_t v : s.ints) ints->value = v, ints = ints->next;
    node = node->next;
  }
}

// Only shows the message; stopping the load is left to the caller. The offset is printed in
// decimal.
void reportDamage(int64_t offset, Damage d) {
  std::string text = rkSjis("図形データが壊れているため、読み込みを中止しました。");
  char where[64];
  std::snprintf(where, sizeof where, "\n%s %lld: ", rkSjis("位置"), static_cast<long long>(offset));
  text += where;
  text += rkSjis(damageText(d));
  MessageBoxA(nullptr, text.c_str(), rkSjis("図形データ"), MB_OK | MB_ICONEXCLAMATION);
}

}  // namespace rkdb
