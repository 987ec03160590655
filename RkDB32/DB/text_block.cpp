// The text block of text-bearing entities: a StrAttr lives in point 0
// (direction), reals 0..6 (sizes, spacings, slant, offsets), integer 0
// (font, reference position, style bits) and the text chain. Writing and
// reading it, the text copied or read where it is stored; a text copy never
// reads past the stored record.
#include <array>
#include <cstring>

#include "DB/store.h"
#include "RkDB32/access.h"
#include "RkDB32/put.h"
#include "RkSys32.h"

namespace {

using rkdb::chainAt;

constexpr int kTextBlockReals = 7;
constexpr uint8_t kStyleBold = 0x01;
constexpr uint8_t kStyleItalic = 0x02;
constexpr uint8_t kStyleClip = 0x04;
constexpr uint8_t kSwitchOn = 2;
constexpr uint8_t kSwitchOff = 1;

// The block's reals in their stored order.
std::array<double*, kTextBlockReals> realFields(StrAttr& s) {
  return {&s.height, &s.width, &s.lineSpacing, &s.charSpacing, &s.slant, &s.vOffset, &s.hOffset};
}

uint8_t styleBits(const StrAttr& s) {
  uint8_t bits = 0;
  if (s.bold == kSwitchOn) bits |= kStyleBold;
  if (s.italic == kSwitchOn) bits |= kStyleItalic;
  if (s.clip == kSwitchOn) bits |= kStyleClip;
  return bits;
}

uint8_t switchOf(uint8_t bits, uint8_t bit) { return (bits & bit) ? kSwitchOn : kSwitchOff; }

// Copies a text of `length` bytes (its zero included) into a record, never
// reading past the source's zero or writing past the record.
void writeText(StrRecord* r, uint16_t length, const char* text) {
  char* to = rkStrText(r);
  size_t n = text ? strnlen(text, length - 1u) : 0;
  std::memcpy(to, text ? text : "", n);
  std::memset(to + n, 0, length - n);
}

}  // namespace

RK_API int sysDbSetStrAttr(EntRecord* ent, const StrAttr* s) {
  if (!ent || !s) return 0;
  PointNode* direction = chainAt(ent->points, ent->pointCount, 0);
  IntNode* i0 = chainAt(ent->ints, ent->intCount, 0);
  RealNode* r = chainAt(ent->reals, ent->realCount, 0);
  if (!direction || !i0 || !chainAt(ent->reals, ent->realCount, kTextBlockReals - 1)) return 0;
  direction->x = s->direction.x;
  direction->y = s->direction.y;
  StrAttr copy = *s;
  std::array<double*, kTextBlockReals> fields = realFields(copy);
  for (int k = 0; k < kTextBlockReals; ++k, r = r->next) r->value = *fields[k];
  i0->value = 0;
  rkSetIntByte(i0, 0, s->font);
  rkSetIntByte(i0, 1, s->refPosition);
  rkSetIntByte(i0, 2, styleBits(*s));
  if (ent->text && ent->textLength > 0 && s->textLength == ent->textLength) {
    writeText(ent->text, ent->textLength, s->text);
  }
  return 1;
}

namespace {

// Everything of the text block but the text; the stored text and its length
// (without the zero) when the block is whole, else null.
const char* readBlock(EntRecord* ent, StrAttr* out, size_t* length) {
  out->text = nullptr;
  IntNode* i0 = chainAt(ent->ints, ent->intCount, 0);
  PointNode* direction = chainAt(ent->points, ent->pointCount, 0);
  if (!i0) return nullptr;
  out->font = rkIntByte(i0, 0);
  if (!direction) return nullptr;
  out->direction = {direction->x, direction->y};
  std::array<double*, kTextBlockReals> fields = realFields(*out);
  RealNode* r = ent->reals;
  for (int k = 0; k < kTextBlockReals; ++k, r = r->next) {
    if (k >= ent->realCount || !r) return nullptr;
    *fields[k] = r->value;
  }
  out->refPosition = rkIntByte(i0, 1);
  uint8_t bits = rkIntByte(i0, 2);
  out->bold = switchOf(bits, kStyleBold);
  out->italic = switchOf(bits, kStyleItalic);
  out->clip = switchOf(bits, kStyleClip);
  if (!ent->text || ent->textLength == 0) return nullptr;
  const char* stored = rkStrText(ent->text);
  *length = strnlen(stored, ent->textLength - 1u);
  out->textLength = static_cast<uint16_t>(*length + 1);
  return stored;
}

}  // namespace

RK_API int sysDbGetStrAttr(EntRecord* ent, StrAttr* out) {
  if (!ent || !out) return 0;
  size_t n = 0;
  const char* stored = readBlock(ent, out, &n);
  if (!stored) return 0;
  auto* copy = static_cast<char*>(sysKrnlGlobalAllocPtr(2, n + 1));
  if (!copy) return 0;
  std::memcpy(copy, stored, n);
  copy[n] = '\0';
  out->text = copy;
  return 1;
}

RK_API int dbViewStrAttr(EntRecord* ent, StrAttr* out, bool* copied) {
  *copied = false;
  if (!ent || !out) return 0;
  size_t n = 0;
  const char* stored = readBlock(ent, out, &n);
  if (!stored) return 0;
  if (stored[n] != '\0') {
    // The record's last byte is no zero: the text ends in a copy.
    *copied = true;
    out->text = nullptr;
    return sysDbGetStrAttr(ent, out);
  }
  out->text = const_cast<char*>(stored);
  return 1;
}
