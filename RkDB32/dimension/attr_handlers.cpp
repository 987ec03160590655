// The attribute readers and writers of the nine dimension kinds: which
// codes each kind serves, the slot behind each code, and per code and kind
// what a write does (store, flag, refuse, rebuild before or after, anchor
// reset, the extension-line and direction checks, text and scale writes).
// Codes a kind does not serve go on to the text-style and common steps.
#include <cstring>

#include "ENTH/attr_code.h"
#include "RkDB32/entity.h"
#include "RkKinds.h"
#include "dimension/dimension_handlers.h"
#include "dimension/rebuild.h"

namespace {

using namespace rkattr;

// Kind bits, in kind order from kEntDiml.
enum : uint16_t {
  DL = 1u << 0,  // Diml
  DA = 1u << 1,  // Dima
  DO = 1u << 2,  // Dimo
  DR = 1u << 3,  // Dimr
  DB = 1u << 4,  // Dimb
  DD = 1u << 5,  // Dimd
  DC = 1u << 6,  // Dimc
  DK = 1u << 7,  // Dimk
  DS = 1u << 8,  // Dims
  kAll = 0x1FF,
};
uint16_t bitOf(uint8_t kind) { return static_cast<uint16_t>(1u << (kind - kEntFirstDimension)); }

constexpr int kFlagsByte = 3;  // int 0 byte 3: the flag bits
constexpr uint8_t kFlagOn = 1;
constexpr int kValueChangedBit = 6;
constexpr uint8_t kValueKindNoDirection = 11;
constexpr size_t kMaxTextBytes = kRkValueTextSize - 1;

// ---------------------------------------------------------------- slots
struct ByteSlot {
  uint16_t code;
  uint8_t n;     // integer index
  uint8_t b;     // byte, or the flag bit when `flag`
  bool flag;
  uint16_t readers;  // kinds that serve the code
};

constexpr ByteSlot kByteSlots[] = {
    {112, 1, 0, false, kAll},     {113, 1, 1, false, kAll},
    {114, 0, 0, true, kAll},      {115, 1, 3, false, kAll},
    {116, 1, 2, false, DL | DA | DO | DS},
    {117, 0, 1, true, DL | DA | DK | DS},
    {118, 0, 2, true, DL | DA | DK},
    {119, 0, 3, true, kAll & ~DO},
    {120, 2, 0, false, kAll & ~DO},
    {121, 2, 1, false, DL | DA | DK},
    {122, 2, 2, false, DL | DA | DK},
    {123, 0, 5, true, DL | DO | DS},
    {124, 2, 3, false, DL | DO | DS},
    {125, 2, 0, false, DO},
    {129, 3, 0, false, kAll},     {130, 0, 6, true, kAll},
    {132, 0, 4, true, DK},        {161, 3, 1, false, kAll},
};

const ByteSlot* byteSlot(uint8_t kind, uint16_t code) {
  for (const ByteSlot& s : kByteSlots) {
    if (s.code == code) return (s.readers & bitOf(kind)) ? &s : nullptr;
  }
  return nullptr;
}

// The real behind a real code for the kind (-1 none), and the second real
// a terminal or shaft length write also fills (-1 none).
int realSlot(uint8_t kind, uint16_t code, int* second) {
  uint16_t k = bitOf(kind);
  bool pairKind = k & (DL | DA | DK);
  bool radius = k & (DR | DB | DD | DC);
  *second = -1;
  switch (code) {
    case 520: return k & (DL | DA | DK | DO | DS) ? 7 : -1;
    case 521: return k & (DL | DO | DS) ? 8 : -1;
    case 522: return k & (DL | DA | DK | DO | DS) ? 9 : -1;
    case 523:
      if (pairKind) *second = 11;
      return pairKind || (k & DS) ? 10 : radius ? 7 : -1;
    case 524: return pairKind ? 11 : -1;
    case 525: return pairKind ? 12 : -1;
    case 526: return k & DL ? 13 : -1;
    case 527: return k & DL ? 14 : k & DO ? 12 : k & DS ? 11 : -1;
    case 528:
      if (k & DL) *second = 16;
      if (k & (DA | DK)) *second = 14;
      return k & DL ? 15 : k & (DA | DK) ? 13 : k & DS ? 12 : k & (DR | DB | DD) ? 8 : -1;
    case 529: return k & DL ? 16 : k & (DA | DK) ? 14 : -1;
    case 530: return k & DO ? 10 : -1;
    case 531: return k & DO ? 11 : -1;
    default: return -1;
  }
}

uint8_t flagOf(EntRecord* e, int bit) {
  IntNode* i0 = sysDbGetEntInt(e, 0);
  return i0 ? static_cast<uint8_t>((rkIntByte(i0, kFlagsByte) >> bit) & 1u) : 0;
}

bool valueKindOf(EntRecord* e, uint8_t* out) {
  IntNode* i1 = sysDbGetEntInt(e, 1);
  if (!i1) return false;
  *out = rkIntByte(i1, 0);
  return true;
}

AttrResult readByte(EntRecord* e, const ByteSlot& s, void* out) {
  IntNode* i = sysDbGetEntInt(e, s.n);
  if (!i) return kAttrFailed;
  uint8_t v = s.flag ? static_cast<uint8_t>((rkIntByte(i, kFlagsByte) >> s.b) & 1u) : rkIntByte(i, s.b);
  put(out, v);
  return kAttrDone;
}

AttrResult writeByte(EntRecord* e, const ByteSlot& s, const void* in) {
  IntNode* i = sysDbGetEntInt(e, s.n);
  if (!i) return kAttrFailed;
  uint8_t v = take<uint8_t>(in);
  if (!s.flag) {
    rkSetIntByte(i, s.b, v);
    return kAttrDone;
  }
  uint8_t bits = rkIntByte(i, kFlagsByte);
  uint8_t bit = static_cast<uint8_t>(1u << s.b);
  rkSetIntByte(i, kFlagsByte, static_cast<uint8_t>(v == kFlagOn ? bits | bit : bits & ~bit));
  return kAttrDone;
}

AttrResult writeReal(EntRecord* e, uint16_t code, const void* in) {
  int second = -1;
  int first = realSlot(e->kind, code, &second);
  RealNode* a = first >= 0 ? sysDbGetEntReal(e, static_cast<uint16_t>(first)) : nullptr;
  RealNode* b = second >= 0 ? sysDbGetEntReal(e, static_cast<uint16_t>(second)) : nullptr;
  if (!a || (second >= 0 && !b)) return kAttrFailed;
  a->value = take<double>(in);
  if (b) b->value = a->value;
  return kAttrDone;
}

// ---------------------------------------------------------------- writes
enum : uint16_t {
  kStore = 1u << 0,         // the byte, real or point into its slot
  kRebuild = 1u << 1,       // the rebuild runs after the store
  kBox = 1u << 2,           // the extent box is cleared
  kAnchor = 1u << 3,        // the anchor reset runs before the store
  kExtCheck = 1u << 4,      // the extension-line check
  kNoKind11 = 1u << 5,      // refused for value kind 11
  kRebuildFirst = 1u << 6,  // the rebuild runs with the new value, then the store
  kRebuildOnly = 1u << 7,   // the rebuild stores the new point with the geometry
  kText = 1u << 8,          // text write
  kScale = 1u << 9,         // scale write
  kAccept = 1u << 10,       // accepted, no effect
  kRefuse = 1u << 11,
};
constexpr uint16_t S = kStore, SR = kStore | kRebuild, SRB = kStore | kRebuild | kBox, SB = kStore | kBox;
constexpr uint16_t ASRB = kAnchor | SRB, ESB = kExtCheck | SB, DSB = kNoKind11 | SB;
constexpr uint16_t RF = kRebuildFirst, RP = kRebuildOnly, P = kStore | kBox, T = kText, SC = kScale;
constexpr uint16_t OK = kAccept, NO = kRefuse, PS = 0;  // PS: passed on

// Per code the act of each kind, in kind order: Diml, Dima, Dimo, Dimr,
// Dimb, Dimd, Dimc, Dimk, Dims.
struct WriteRow {
  uint16_t first, last;
  uint16_t act[9];
};

constexpr WriteRow kWrites[] = {
    {112, 112, {S, S, S, S, S, S, S, S, S}},
    {113, 113, {SRB, SRB, SRB, SRB, SRB, SRB, SRB, SRB, SRB}},
    {114, 114, {SRB, SRB, SRB, SRB, SRB, SRB, SRB, SRB, SRB}},
    {115, 115, {ASRB, ASRB, SRB, ASRB, SRB, ASRB, ASRB, ASRB, SRB}},
    {116, 116, {S, S, S, PS, PS, PS, PS, PS, S}},
    {117, 117, {ESB, SB, PS, PS, PS, PS, PS, SB, SB}},
    {118, 118, {ESB, SB, PS, PS, PS, PS, PS, SB, PS}},
    {119, 119, {SB, SRB, PS, DSB, SB, SB, SB, SRB, SB}},
    {120, 120, {S, S, PS, S, S, S, S, S, S}},
    {121, 122, {S, S, PS, PS, PS, PS, PS, S, PS}},
    {123, 123, {SR, PS, SR, PS, PS, PS, PS, PS, SR}},
    {124, 124, {S, PS, S, PS, PS, PS, PS, PS, S}},
    {125, 125, {PS, PS, SR, PS, PS, PS, PS, PS, PS}},
    {129, 129, {SRB, SRB, SRB, SRB, SRB, SRB, SRB, SRB, SRB}},
    {130, 130, {S, S, S, S, S, S, S, S, S}},
    {132, 132, {PS, PS, PS, PS, PS, PS, PS, SRB, PS}},
    {161, 161, {SR, SR, PS, SR, PS, SR, SR, SR, PS}},
    {202, 202, {NO, NO, NO, NO, NO, NO, NO, NO, NO}},
    {401, 401, {T, T, T, T, T, T, T, T, T}},
    {517, 517, {SC, OK, SC, SC, SC, SC, SC, SC, SC}},
    {520, 520, {RF, RF, NO, PS, PS, PS, PS, RF, RF}},
    {521, 521, {RF, PS, S, PS, PS, PS, PS, PS, RF}},
    {522, 522, {RF, RF, S, PS, PS, PS, PS, RF, RF}},
    {523, 523, {S, S, PS, S, S, S, S, S, S}},
    {524, 525, {S, S, PS, PS, PS, PS, PS, S, PS}},
    {526, 526, {RF, PS, PS, PS, PS, PS, PS, PS, PS}},
    {527, 527, {SR, PS, S, PS, PS, PS, PS, PS, SR}},
    {528, 528, {S, S, PS, S, S, S, PS, S, S}},
    {529, 529, {S, S, PS, PS, PS, PS, PS, S, PS}},
    {530, 531, {PS, PS, S, PS, PS, PS, PS, PS, PS}},
    {601, 601, {P, PS, P, P, PS, P, P, PS, P}},
    {607, 607, {RP, PS, P, RP, P, P, P, PS, RP}},
    {608, 608, {RP, RP, P, RP, P, P, P, RP, RP}},
    {609, 610, {PS, RP, P, P, P, P, P, RP, PS}},
    {611, 611, {RP, RP, P, PS, P, PS, P, RP, RP}},
    {612, 612, {RP, PS, P, PS, PS, PS, PS, PS, PS}},
    {613, 615, {PS, PS, P, PS, PS, PS, PS, PS, PS}},
    {616, 616, {PS, P, PS, PS, PS, PS, PS, P, PS}},
    {617, 617, {P, P, PS, PS, PS, PS, PS, P, PS}},
    {619, 619, {P, PS, PS, PS, PS, PS, PS, PS, PS}},
};

uint16_t writeAct(uint8_t kind, uint16_t code) {
  for (const WriteRow& r : kWrites) {
    if (code >= r.first && code <= r.last) return r.act[kind - kEntFirstDimension];
  }
  return PS;
}

uint16_t rebuild(DbCtrl* db, EntRecord* e, uint16_t code, const void* value) {
  switch (e->kind) {
    case kEntDiml: return dimnRebuildDiml(db, e, code, value);
    case kEntDima: return dimnRebuildDima(db, e, code, value);
    case kEntDimo: return dimnRebuildDimo(db, e, code, value);
    case kEntDimk: return dimnRebuildDimk(db, e, code, value);
    case kEntDims: return dimnRebuildDims(db, e, code, value);
    default: return dimnRebuildDimr(db, e, code, value);
  }
}

// A rebuild that had nothing to do leaves the write done.
AttrResult rebuilt(uint16_t r) { return r == rkdimn::kRebuildFailed ? kAttrFailed : kAttrDone; }

AttrResult store(EntRecord* e, uint16_t code, const void* in) {
  uint16_t n;
  if (code == 601) return setPoint(e, 0, in, false);
  if (pointCode(code, rkdimn::storedPoints(e->kind), &n)) return setPoint(e, static_cast<uint16_t>(n + 1), in, false);
  if (const ByteSlot* s = byteSlot(e->kind, code)) return writeByte(e, *s, in);
  return writeReal(e, code, in);
}

// Value kind 3 keeps both extension lines, value kind 4 only the second.
bool extensionAllowed(EntRecord* e, uint16_t code, const void* in) {
  uint8_t k = 0;
  if (!valueKindOf(e, &k)) return false;
  bool on = take<uint8_t>(in) == kFlagOn;
  if (k == 3) return on;
  if (k == 4) return code == 117 ? !on : on;
  return true;
}

// A leader mode that holds no free text puts a freely placed anchor back.
bool resetAnchor(EntRecord* e, uint8_t mode) {
  if (mode == 2 || mode == 3) return true;
  IntNode* i3 = sysDbGetEntInt(e, 3);
  if (!i3) return false;
  if (rkIntByte(i3, 1) == 0) return true;
  rkSetIntByte(i3, 1, 0);
  Vector p[rkdimn::kMaxWorkPoints] = {};
  uint16_t n = e->pointCount > 1 ? static_cast<uint16_t>(e->pointCount - 1) : 0;
  if (n > rkdimn::kMaxWorkPoints) n = rkdimn::kMaxWorkPoints;
  for (uint16_t k = 0; k < n; ++k) {
    PointNode* q = sysDbGetEntVect(e, static_cast<uint16_t>(k + 1));
    p[k] = {q->x, q->y};
  }
  uint16_t anchor = 0;
  Vector at{};
  if (!rkdimn::standardAnchor(e->kind, p, n, &anchor, &at)) return true;
  PointNode* a = sysDbGetEntVect(e, anchor);
  if (!a) return false;
  a->x = at.x;
  a->y = at.y;
  return true;
}

// A value text is edited only while it is a template.
AttrResult writeText(DbCtrl* db, EntRecord* e, const void* in) {
  if (!flagOf(e, kValueChangedBit)) return kAttrNotHere;
  const char* text = static_cast<const char*>(in);
  if (strnlen(text, kMaxTextBytes + 1) > kMaxTextBytes) return kAttrFailed;
  if (!sysDbSetEntString(db, e, text)) return kAttrFailed;
  clearBox(e);
  return rebuilt(rebuild(db, e, rkdimn::kCodeText, in));
}

AttrResult writeScale(DbCtrl* db, EntRecord* e, const void* in) {
  clearBox(e);
  if (rebuild(db, e, rkdimn::kCodeScale, in) == rkdimn::kRebuildFailed) return kAttrFailed;
  IntNode* i0 = sysDbGetEntInt(e, 0);
  if (!i0) return kAttrFailed;
  rkSetIntByte(i0, kFlagsByte, static_cast<uint8_t>(rkIntByte(i0, kFlagsByte) | (1u << kValueChangedBit)));
  return kAttrDone;
}

AttrResult setDimension(DbCtrl* db, EntRecord* e, uint16_t code, const void* in) {
  uint16_t act = writeAct(e->kind, code);
  if (act == PS) return setRest(db, e, code, in, true);
  if (act & kRefuse) return kAttrFailed;
  if (act & kAccept) return kAttrDone;
  if (act & kText) return writeText(db, e, in);
  if (act & kScale) return writeScale(db, e, in);
  uint8_t k = 0;
  if ((act & kNoKind11) && (!valueKindOf(e, &k) || k == kValueKindNoDirection)) return kAttrFailed;
  if ((act & kExtCheck) && !extensionAllowed(e, code, in)) return kAttrFailed;
  if (code == 112 && !rkdimn::valueKindFits(e, take<uint8_t>(in))) return kAttrFailed;
  if ((act & kAnchor) && !resetAnchor(e, take<uint8_t>(in))) return kAttrFailed;
  if (act & (kRebuildOnly | kRebuildFirst)) {
    clearBox(e);
    AttrResult r = rebuilt(rebuild(db, e, code, in));
    if (act & kRebuildOnly) return r;
    AttrResult s = store(e, code, in);
    return s == kAttrDone ? r : s;
  }
  AttrResult s = store(e, code, in);
  if (s != kAttrDone) return s;
  if (act & (kBox | kRebuild)) clearBox(e);
  return (act & kRebuild) ? rebuilt(rebuild(db, e, code, in)) : kAttrDone;
}

// ---------------------------------------------------------------- reads
AttrResult getDimension(DbCtrl* db, EntRecord* e, uint16_t code, void* out) {
  uint16_t n;
  int second;
  if (code == 202) return putWord(out, e->pointCount ? e->pointCount - 1u : 0u);
  if (code == 601 && e->kind == kEntDimo) return getPoint(e, 0, out);
  if (pointCode(code, rkdimn::storedPoints(e->kind), &n)) return getPoint(e, static_cast<uint16_t>(n + 1), out);
  if (const ByteSlot* s = byteSlot(e->kind, code)) return readByte(e, *s, out);
  int r = realSlot(e->kind, code, &second);
  if (r >= 0) return getReal(e, static_cast<uint16_t>(r), out);
  return getRest(db, e, code, out, true);
}

}  // namespace

#define RK_DIMN_DEFINE(K)                                                              \
  uint16_t dimnGetAttr##K(DbCtrl* db, EntRecord* ent, uint16_t code, void* out) {      \
    return getDimension(db, ent, code, out);                                           \
  }                                                                                    \
  uint16_t dimnSetAttr##K(DbCtrl* db, EntRecord* ent, uint16_t code, const void* in) { \
    return setDimension(db, ent, code, in);                                            \
  }
RK_DIMN_KINDS(RK_DIMN_DEFINE)
#undef RK_DIMN_DEFINE

uint16_t dimnStoreAttr(EntRecord* ent, uint16_t code, const void* in) {
  if (!ent || ent->kind < kEntFirstDimension || ent->kind > kEntLastDimension) return kAttrFailed;
  return store(ent, code, in);
}
