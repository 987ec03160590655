// A test encoder of native-file entity records: builds the bytes of one
// record field by field (little-endian) from plain values, or from a stored
// entity's chains, so that tests can feed readEntity and compare what it
// stored with what the file held.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "RkStore.h"

namespace rktest {

// In the encoded record a sub-entity has no mask byte: its three lists are written each time, an
// empty one as a zero count. The sections of the record itself are left out when empty.
struct RecSub {
  uint8_t kind = 1;
  std::vector<Vector> points;
  std::vector<double> reals;
  std::vector<uint32_t> ints;
};

struct RecDist {
  int16_t first;
  int16_t second;
  int32_t id;
};

// A section's presence is not stored here but follows from its list being non-empty. Text needs
// hasText, because an empty text can still be present and then takes a length of 1 and its zero.
struct RecordImage {
  uint8_t kind = 1;
  uint8_t symbol = 0;
  uint16_t flags = 0;
  uint32_t id = 7;
  uint8_t color1 = 3, color2 = 4, virtualColor = 18, lineType = 2, pen1 = 3, pen2 = 5;
  uint16_t groupSet = 0;
  uint16_t layer = 2;
  std::vector<PropDataRec> props;
  std::vector<RecDist> dists;
  std::vector<Vector> points;
  std::vector<double> reals;
  std::vector<uint32_t> ints;
  bool hasText = false;
  std::string text;  // without its zero; the zero is written
  std::vector<RecSub> subs;
  std::string objectData;  // kind 48: the bytes after the sections
};

// The byte order comes from shifts, low part first, so the integers come out little-endian
// whatever the host's order.
class Bytes {
 public:
  void u8(uint8_t v) { out_.push_back(static_cast<char>(v)); }
  void u16(uint16_t v) { u8(static_cast<uint8_t>(v)), u8(static_cast<uint8_t>(v >> 8)); }
  void u32(uint32_t v) { u16(static_cast<uint16_t>(v)), u16(static_cast<uint16_t>(v >> 16)); }
  // Copying into an integer gives the bit pattern without breaking the aliasing rules; the low
  // half is then written first.
  void f64(double v) {
    uint64_t bits;
    std::memcpy(&bits, &v, 8);
    u32(static_cast<uint32_t>(bits)), u32(static_cast<uint32_t>(bits >> 32));
  }
  void raw(const void* p, size_t n) { out_.append(static_cast<const char*>(p), n); }
  std::string& str() { return out_; }

 private:
  std::string out_;
};

// The count has 16 bits while every point is written, so a list may hold at most 65535 entries; a
// longer one would give a count that does not match the data. The same holds for the other counted
// lists.
inline void writePoints(Bytes& b, const std::vector<Vector>& v) {
  b.u16(static_cast<uint16_t>(v.size()));
  for (const Vector& p : v) b.f64(p.x), b.f64(p.y);
}
inline void writeReals(Bytes& b, const std::vector<double>& v) {
  b.u16(static_cast<uint16_t>(v.size()));
  for (double x : v) b.f64(x);
}
inline void writeInts(Bytes& b, const std::vector<uint32_t>& v) {
  b.u16(static_cast<uint16_t>(v.size()));
  for (uint32_t x : v) b.u32(x);
}

// The record's bytes from its kind byte on; the length is computed.
inline std::string encodeRecord(const RecordImage& r) {
  // One bit per section, in the order in which the sections are written below. A record with only
  // points and a text gets 0x04 | 0x20 = 0x24.
  uint8_t mask = (r.props.empty() ? 0 : 0x01) | (r.dists.empty() ? 0 : 0x02) | (r.points.empty() ? 0 : 0x04) |
                 (r.reals.empty() ? 0 : 0x08) | (r.ints.empty() ? 0 : 0x10) | (r.hasText ? 0x20 : 0) |
                 (r.subs.empty() ? 0 : 0x40);
  // The body is built apart, because its length has to stand in front of it.
  Bytes body;
  body.u8(r.symbol);
  body.u16(r.flags);
  body.u32(r.id);
  for (uint8_t v : {r.color1, r.color2, r.virtualColor, r.lineType, r.pen1, r.pen2}) body.u8(v);
  body.u16(r.groupSet);
  body.u16(r.layer);
  body.u8(mask);
  if (!r.props.empty()) {
    body.u16(static_cast<uint16_t>(r.props.size()));
    // Both fields go out at their full fixed size, bytes behind the terminating zero included, so
    // a record to be compared byte by byte needs those filled too, as property() does.
    for (const PropDataRec& p : r.props) body.raw(p.name, sizeof p.name), body.raw(p.value, sizeof p.value);
  }
  if (!r.dists.empty()) {
    body.u16(static_cast<uint16_t>(r.dists.size()));
    for (const RecDist& d : r.dists) {
      // The casts keep the bits of negative numbers: -1 is written as FF FF.
      body.u16(static_cast<uint16_t>(d.first)), body.u16(static_cast<uint16_t>(d.second));
      body.u32(static_cast<uint32_t>(d.id));
    }
  }
  if (!r.points.empty()) writePoints(body, r.points);
  if (!r.reals.empty()) writeReals(body, r.reals);
  if (!r.ints.empty()) writeInts(body, r.ints);
  if (r.hasText) {
    // The length counts the zero: "abc" gives 4 and then four bytes.
    body.u16(static_cast<uint16_t>(r.text.size() + 1));
    body.raw(r.text.c_str(), r.text.size() + 1);
  }
  if (!r.subs.empty()) {
    body.u16(static_cast<uint16_t>(r.subs.size()));
    for (const RecSub& s : r.subs) {
      body.u8(s.kind);
      writePoints(body, s.points);
      writeReals(body, s.reals);
      writeInts(body, s.ints);
    }
  }
  body.raw(r.objectData.data(), r.objectData.size());
  Bytes rec;
  rec.u8(r.kind);
  // Kind 48 has a 32-bit length, the other kinds a 16-bit one, so their body must stay within
  // 65535 bytes. The length counts neither the kind byte nor itself: an image with no sections has
  // a body of 18 bytes, so the record is 1 + 2 + 18 = 21 bytes long.
  if (r.kind == 48) {
    rec.u32(static_cast<uint32_t>(body.str().size()));
  } else {
    rec.u16(static_cast<uint16_t>(body.str().size()));
  }
  rec.raw(body.str().data(), body.str().size());
  return rec.str();
}

// The image of a stored entity under the file kind given.
inline RecordImage imageOf(const EntRecord* e, uint8_t kind) {
  // objectData is not filled from the entity; a caller that wants those bytes for kind 48 must set
  // them.
  RecordImage r;
  r.kind = kind;
  r.symbol = e->symbol;
  // Only the lowest and the highest flag bit are carried over; the others are cleared in the
  // image.
  r.flags = e->flags & 0x8001;
  r.id = e->id;
  r.color1 = e->color1, r.color2 = e->color2, r.virtualColor = e->virtualColor, r.lineType = e->lineType;
  r.pen1 = e->pen1, r.pen2 = e->pen2;
  r.groupSet = e->groupSet;
  r.layer = e->layer;
  const PropertyNode* p = e->props;
  // The count ends this walk and those below, not a null link, so a chain must hold at least as
  // many nodes as its count says.
  for (uint16_t i = 0; i < e->propCount; ++i, p = p->next) r.props.push_back(p->prop);
  const ParamDistNode* d = e->paramDists;
  for (uint16_t i = 0; i < e->paramDistCount; ++i, d = d->next) r.dists.push_back({d->first, d->second, d->entityId});
  const PointNode* pt = e->points;
  for (uint16_t i = 0; i < e->pointCount; ++i, pt = pt->next) r.points.push_back({pt->x, pt->y});
  const RealNode* rl = e->reals;
  for (uint16_t i = 0; i < e->realCount; ++i, rl = rl->next) r.reals.push_back(rl->value);
  const IntNode* in = e->ints;
  for (uint16_t i = 0; i < e->intCount; ++i, in = in->next) r.ints.push_back(in->value);
  // A stored empty text still sets hasText, which keeps it apart from an entity with no text.
  if (e->text) {
    r.hasText = true;
    r.text = rkStrText(e->text);
  }
  const SubEntNode* s = e->subs;
  for (uint16_t i = 0; i < e->subCount; ++i, s = s->next) {
    RecSub sub;
    sub.kind = s->kind;
    const PointNode* sp = s->points;
    for (uint16_t k = 0; k < s->pointCount; ++k, sp = sp->next) sub.points.push_back({sp->x, sp->y});
    const RealNode* sr = s->reals;
    for (uint16_t k = 0; k < s->realCount; ++k, sr = sr->next) sub.reals.push_back(sr->value);
    const IntNode* si = s->ints;
    for (uint16_t k = 0; k < s->intCount; ++k, si = si->next) sub.ints.push_back(si->value);
    r.subs.push_back(sub);
  }
  return r;
}

// The node starts zeroed and at most size - 1 characters are copied, so both fields end in a zero
// and longer strings are cut without notice.
inline PropDataRec property(const char* name, const char* value) {
  PropDataRec p{};
  std::strncpy(p.name, name, sizeof p.name - 1);
  std::strncpy(p.value, value, sizeof p.value - 1);
  return p;
}

}  // namespace rktest
