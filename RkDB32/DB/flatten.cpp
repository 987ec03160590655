// The flat entity record: a stored entity copied into its kind's body of an
// EntParam (the inverse of its creation), a parts list's column table, and
// releasing what a flattening allocated. An entity whose chain counts do
// not fit its kind is not flattened; a failure keeps what was filled.
#include <cstring>

#include "DB/kind_layouts.h"
#include "DB/store.h"
#include "RkDB32/access.h"
#include "RkKinds.h"
#include "RkSys32.h"

using namespace rkdb;

namespace {

// Reads values from an entity's chains; a missing node makes it fail.
struct Reader {
  EntRecord* e;
  // Drops to false at the first missing node and is not set back, so a caller can read many
  // values, with zeros for the missing ones, and test it once at the end.
  bool ok = true;
  Vector point(uint32_t k) {
    PointNode* p = chainAt(e->points, e->pointCount, k);
    if (!p) ok = false;
    return p ? Vector{p->x, p->y} : Vector{0, 0};
  }
  double real(uint32_t k) {
    RealNode* r = chainAt(e->reals, e->realCount, k);
    if (!r) ok = false;
    return r ? r->value : 0.0;
  }
  IntNode* intNode(uint32_t k) {
    IntNode* n = chainAt(e->ints, e->intCount, k);
    if (!n) ok = false;
    return n;
  }
  uint8_t byte(uint32_t k, int b) {
    IntNode* n = intNode(k);
    return n ? rkIntByte(n, b) : 0;
  }
  uint16_t low(uint32_t k) {
    IntNode* n = intNode(k);
    return n ? rkIntLow(n) : 0;
  }
};

// A negative requirement fits whatever is stored; otherwise the match is exact, so a surplus node
// is refused as well as a missing one.
bool countFits(int required, uint16_t actual) { return required < 0 || required == actual; }

bool shapeFits(const EntRecord* e, const ChainCounts& c) {
  return countFits(c.points, e->pointCount) && countFits(c.reals, e->realCount) && countFits(c.ints, e->intCount) &&
         (!c.text || (e->text && e->textLength));
}

// An allocated copy of the entity's text as a name of `length` bytes; at
// most length - 1 bytes are taken and the copy is always terminated.
char* nameCopy(EntRecord* e, uint16_t length) {
  // A length of 0 still gets one byte, which keeps size - 1 from wrapping below zero and leaves
  // room for the terminator.
  size_t size = length ? length : 1;
  auto* copy = static_cast<char*>(sysKrnlGlobalAllocPtr(2, size));
  if (!copy) return nullptr;
  // The stored length bounds the search for a zero byte. With length 5 and seven characters
  // stored, n goes from 7 to 4, so the length given counts the terminator too.
  size_t n = strnlen(rkStrText(e->text), e->textLength);
  if (n > size - 1) n = size - 1;
  std::memcpy(copy, rkStrText(e->text), n);
  copy[n] = '\0';
  return copy;
}

// The count table lets a fill have any number of reals, so the check falls to the reader: pattern
// kind 2 needs four, and with three stored the last value becomes 0.0 and the result is false. The
// array then stays with the record, for sysDbFreeEntParam to release.
bool flattenFill(EntRecord* e, FillParam& f) {
  Reader r{e};
  f.base = r.point(0);
  f.patternKind = r.byte(0, 0);
  f.boundaryCount = e->subCount;
  uint16_t n = patternReals(f.patternKind);
  f.patternValues = nullptr;
  if (n) {
    f.patternValues = static_cast<double*>(sysKrnlGlobalAllocPtr(66, n * sizeof(double)));
    if (!f.patternValues) return false;
    for (uint16_t k = 0; k < n; ++k) f.patternValues[k] = r.real(k);
  }
  return r.ok;
}

// Points are copied in a row to the start of the body, while the fields go where the layout's
// offsets put them.
bool flattenDimension(EntRecord* e, const DimLayout& l, unsigned char* body) {
  Reader r{e};
  for (uint8_t k = 0; k < l.bodyPoints; ++k) {
    // Stored point 0 is left out: with 13 body points the loop reads stored points 1 to 13.
    Vector p = r.point(k + 1u);
    std::memcpy(body + k * sizeof(Vector), &p, sizeof p);
  }
  for (uint8_t i = 0; i < l.fieldCount; ++i) {
    const DimField& f = l.fields[i];
    switch (f.kind) {
      case FieldKind::kReal: {
        double v = r.real(f.index);
        std::memcpy(body + f.offset, &v, sizeof v);
        break;
      }
      case FieldKind::kByte: body[f.offset] = r.byte(f.index, f.byte); break;
      // For a flag, f.byte is a bit number and not a byte number. A flags byte of 0x22 gives 1 for
      // bits 1 and 5 and 0 for the others.
      case FieldKind::kBit: body[f.offset] = (r.byte(0, kDimFlagsByte) >> f.byte) & 1u; break;
    }
  }
  return r.ok;
}

// The field order is the storage order. A parts list calls this with first 0 and 7 and so uses
// reals 0 to 13, which is why its table values follow at 14 and 15.
void styleReals(Reader& r, uint32_t first, StrAttr& s) {
  double* fields[7] = {&s.height, &s.width, &s.lineSpacing, &s.charSpacing, &s.slant, &s.vOffset, &s.hOffset};
  for (uint32_t k = 0; k < 7; ++k) *fields[k] = r.real(first + k);
}

// The result is never 0: a clear bit gives 1 and a set bit 2.
uint8_t styleSwitch(uint8_t bits, uint8_t bit) { return (bits & bit) ? 2 : 1; }

bool flattenPlst(EntRecord* e, PlstParam& p) {
  Reader r{e};
  p.tableWord = r.low(0);
  IntNode* i0 = r.intNode(0);
  p.columnCount = i0 ? rkIntHigh(i0) : 0;
  for (int k = 0; k < 12; ++k) p.lineFormats[k] = r.byte(kPlstLineFormats[k].index, kPlstLineFormats[k].byte);
  p.base = r.point(1);
  Vector direction = r.point(0);
  StrAttr* styles[2] = {&p.firstStyle, &p.secondStyle};
  for (int s = 0; s < 2; ++s) {
    // Integer 1 holds both styles in byte pairs: font and switch bits in bytes 0 and 1 for the
    // first, 2 and 3 for the second.
    styles[s]->font = r.byte(1, 2 * s);
    styles[s]->direction = direction;
    styleReals(r, 7u * s, *styles[s]);
    uint8_t bits = r.byte(1, 2 * s + 1);
    styles[s]->bold = styleSwitch(bits, 0x01);
    styles[s]->italic = styleSwitch(bits, 0x02);
  }
  p.tableValue1 = r.real(14);
  p.tableValue2 = r.real(15);
  return r.ok;
}

// The StrAttr of a text-bearing kind inside the body, or null.
StrAttr* textOf(EntParam* p) {
  uint8_t kind = static_cast<uint8_t>(p->kind);
  switch (kind) {
    case kEntAtex:
    case kEntSytx: return &p->atex.text;
    case kEntLtex: return &p->ltex.text;
    case kEntBaln: return &p->baln.text;
    case kEntMakr: return &p->makr.text;
    default: {
      // For a dimension the place comes from its layout; kinds that have none, such as a line, end
      // with null.
      const DimLayout* l = dimLayout(kind);
      return l ? reinterpret_cast<StrAttr*>(p->raw + l->textOffset) : nullptr;
    }
  }
}

bool flattenBody(EntRecord* e, EntParam* out) {
  Reader r{e};
  switch (e->kind) {
    case kEntLine:
      out->line.start = r.point(0);
      out->line.end = r.point(1);
      break;
    case kEntPont:
      out->pont.point = r.point(0);
      out->pont.shape = r.byte(0, 0);
      break;
    case kEntCirc:
      out->circ.centre = r.point(0);
      out->circ.radius = r.real(0);
      break;
    case kEntArc:
      out->arc.centre = r.point(0);
      out->arc.start = r.point(1);
      out->arc.end = r.point(2);
      out->arc.radius = r.real(0);
      out->arc.direction = r.byte(0, 0);
      break;
    case kEntOval:
      out->oval.centre = r.point(0);
      out->oval.longRadius = r.real(0);
      out->oval.shortRadius = r.real(1);
      out->oval.axisAngle = r.real(2);
      break;
    case kEntEarc:
      out->earc.centre = r.point(0);
      out->earc.start = r.point(1);
      out->earc.end = r.point(2);
      out->earc.longRadius = r.real(0);
      out->earc.shortRadius = r.real(1);
      out->earc.axisAngle = r.real(2);
      out->earc.direction = r.byte(0, 0);
      break;
    case kEntHole:
      out->hole.centre = r.point(0);
      out->hole.radius = r.real(0);
      out->hole.angle = r.real(1);
      break;
    case kEntSpln:
      out->spln.closed = r.byte(0, 2);
      out->spln.count = r.low(0);
      break;
    case kEntAtex:
    case kEntSytx: out->atex.refPoint = r.point(1); break;
    case kEntLlin:
      out->llin.count = r.low(0);
      out->llin.mark = r.byte(0, 2);
      out->llin.markLength = r.real(0);
      break;
    case kEntLtex:
      out->ltex.textPoint = r.point(1);
      out->ltex.leader1 = r.point(2);
      out->ltex.leader2 = r.point(3);
      out->ltex.mark = r.byte(1, 0);
      out->ltex.markLength = r.real(7);
      break;
    case kEntBaln:
      out->baln.point1 = r.point(1);
      out->baln.point2 = r.point(2);
      out->baln.markerSize = r.real(7);
      out->baln.mark = r.byte(1, 0);
      out->baln.markLength = r.real(8);
      break;
    case kEntMakr:
      out->makr.point = r.point(1);
      out->makr.markerSize = r.real(7);
      break;
    case kEntFill: return flattenFill(e, out->fill);
    case kEntPaint: out->paint.boundaryCount = e->subCount; break;
    case kEntSymb:
      out->symb.nameLength = r.low(0);
      out->symb.refPoint = r.point(0);
      out->symb.angle = r.real(0);
      out->symb.scale = r.real(1);
      out->symb.memberCount = e->subCount;
      // Tested before the copy is made, so a failed read leaves no allocation behind.
      if (!r.ok) return false;
      out->symb.name = nameCopy(e, out->symb.nameLength);
      return out->symb.name != nullptr;
    case kEntRsym:
    case kEntRpict:
      out->rsym.nameLength = r.low(0);
      out->rsym.refPoint = r.point(0);
      for (uint32_t k = 0; k < 4; ++k) out->rsym.frame[k] = r.point(k + 1);
      out->rsym.angle = r.real(0);
      out->rsym.scale = r.real(1);
      if (!r.ok) return false;
      out->rsym.fileName = nameCopy(e, out->rsym.nameLength);
      return out->rsym.fileName != nullptr;
    case kEntShet:
      out->shet.frameKind = r.byte(0, 0);
      for (uint32_t k = 0; k < 4; ++k) out->shet.corners[k] = r.point(k);
      out->shet.angle = r.real(0);
      out->shet.scale = r.real(1);
      break;
    case kEntPlst:
      // flattenPlst does not set the styles' text pointers; clearing the body first makes them
      // null.
      std::memset(out->raw, 0, sizeof out->raw);
      return flattenPlst(e, out->plst);
    default: {
      const DimLayout* l = dimLayout(e->kind);
      return l && flattenDimension(e, *l, out->raw);
    }
  }
  return r.ok;
}

}  // namespace

RK_API int sysDbGetEntParam(EntRecord* e, EntParam* out) {
  if (!e || !out) return 0;
  // Must come before textOf, which picks the body's member by this kind.
  out->kind = e->kind;
  ChainCounts counts{};
  // A refusal here leaves the body as the caller passed it, with only the kind written.
  if (!requiredCounts(e->kind, &counts) || !shapeFits(e, counts)) return 0;
  if (StrAttr* text = textOf(out)) {
    if (!sysDbGetStrAttr(e, text)) return 0;
  }
  return flattenBody(e, out) ? 1 : 0;
}

// Writes one entry per column, as many as the high half of integer 0 says, so out needs room for
// the columnCount that flattenPlst reports. Column i comes from integer 6 + i and real 16 + i.
RK_API int sysDbGetEntPlstColInfo(EntRecord* e, PlstColInfo* out) {
  if (!e || !out || e->kind != kEntPlst) return 0;
  IntNode* i5 = chainAt(e->ints, e->intCount, 5);
  RealNode* r15 = chainAt(e->reals, e->realCount, 15);
  IntNode* i0 = chainAt(e->ints, e->intCount, 0);
  if (!i0 || !i5 || !r15) return 0;
  uint16_t columns = rkIntHigh(i0);
  // The walk starts one node before the first column and steps ahead of each read. A list without
  // columns still needs both start nodes.
  IntNode* in = i5;
  RealNode* rn = r15;
  for (uint16_t i = 0; i < columns; ++i) {
    in = 6u + i < e->intCount ? in->next : nullptr;
    // The count, not a null link, ends the chain. Two columns need 18 reals: for i = 1 the test is
    // 17 < 18.
    rn = 16u + i < e->realCount ? rn->next : nullptr;
    if (!in || !rn) return 0;
    out[i] = {rn->value, rkIntByte(in, 0), rkIntByte(in, 1)};
  }
  return 1;
}

// The pointer keeps its old value afterwards, so call this once per flattened record.
RK_API void sysDbFreeStrData(EntParam* p) {
  if (!p) return;
  StrAttr* text = textOf(p);
  if (text && text->text) sysKrnlGlobalFreePtr(text->text);
}

RK_API void sysDbFreeEntParam(EntParam* p) {
  if (!p) return;
  // A fill has no text but owns its array of pattern values, which is null for pattern kinds
  // without reals.
  if (static_cast<uint8_t>(p->kind) == kEntFill) {
    if (p->fill.patternValues) sysKrnlGlobalFreePtr(p->fill.patternValues);
    return;
  }
  sysDbFreeStrData(p);
}
