// The DXF text layout: width classes and the proportional length estimate
// of TEXT and MTEXT strings, the reference position from the
// justifications, and the StrAttr sizes, spacings, slant and direction
// derived from the placement, the style and the block transform chain.
#include <cmath>
#include <cstring>

#include "RkDXF32/font_index.h"
#include "RkDXF32/import_steps.h"
#include "RkEnti32/vector.h"
#include "RkPlatform.h"
#include "RkSys32.h"
#include "../import_internal.h"

namespace {

using rk::dxfimport::kPi;

// Indexed by width class; the estimates multiply the sum by their unit, which the layouts pass as
// height times width factor. Class 37 advances nothing, so codes that print nothing drop out.
const double kAdvance[38] = {0.4, 0.4, 0.833333, 0.4, 0.6, 0.533333, 0.6, 0.6, 1.2, 0.333333, 0.666667, 0.333333,
                             0.5, 0.833333, 0.666666, 1.333332, 0.4, 1.0, 1.0, 0.666667, 0.4, 0.4, 0.4, 0.833333,
                             0.4, 0.6, 0.533333, 0.6, 0.6, 0.333333, 0.666667, 0.333333, 0.5, 0.833333, 0.666666,
                             1.333332, 0.4, 0.0};
// What the last character adds instead of its advance. It runs parallel to kAdvance: a class added
// to one table needs its entry in the other, and clampClass its new upper bound.
const double kEnd[38] = {0.2, 0.133333, 0.499999, 0.266667, 0.333333, 0.400001, 0.266667, 0.4, 0.866668, 0.0,
                         0.333333, 0.166667, 0.166666, 0.499999, 0.500001, 1.000006, 0.0, 0.666669, 0.666669,
                         0.333333, 0.5, 0.2, 0.133333, 0.499999, 0.266667, 0.333333, 0.400001, 0.266667, 0.4, 0.0,
                         0.333333, 0.166667, 0.166666, 0.499999, 0.500001, 1.000006, 0.0, 0.0};

// A byte in one of the sets below, as strchr tells it: the zero byte is in
// every set (strchr finds the terminator).
constexpr bool inSet(const char* set, uint8_t b) {
  for (; *set; ++set)
    if (static_cast<uint8_t>(*set) == b) return true;
  return b == 0;
}

// The tests run in order and the first match wins. The zero byte falls into class 9, because the
// first inSet call accepts it.
constexpr uint8_t byteWidthClass(uint8_t b) {
  if (b == 0x20) return 16;
  if (b < 0x80) {
    if (inSet("!.:i|", b)) return 9;
    if (inSet("\"()1I[]{}", b)) return 10;
    if (inSet(",;", b)) return 11;
    if (inSet("'`l", b)) return 12;
    if (inSet("0>?jn", b)) return 13;
    if (b == '<') return 14;
    if (b == 'V' || b == 'W') return 15;
    return 17;
  }
  switch (b) {
    case 0xAC: return 0;
    case 0x9F: case 0xA2: case 0xDD: return 1;
    case 0xA0: case 0xA1: case 0xA3: return 2;
    case 0xA5: case 0xA6: case 0xA7: case 0xA8: case 0xA9: case 0xAA: case 0xAB: case 0xAD: case 0xDC: return 3;
    case 0xB8: case 0xC9: return 4;
    case 0xC0: return 5;
    case 0xC2: case 0xD6: case 0xD8: return 6;
    default: return 7;
  }
}

// The class of every byte, looked up once per character of an estimate.
struct ByteWidthClasses {
  uint8_t of[256];
  constexpr ByteWidthClasses() : of() {
    for (int b = 0; b < 256; ++b) of[b] = byteWidthClass(static_cast<uint8_t>(b));
  }
  constexpr uint8_t operator[](uint8_t b) const { return of[b]; }
};
constexpr ByteWidthClasses kByteWidthClasses;

int clampClass(int c) { return c < 0 ? 0 : c > 37 ? 37 : c; }

// Bytes 0xA1 to 0xDF land in classes 21 to 28, which stepChar takes as one byte: 0xA1 looks up
// 0x9F, class 1, and gives 22. After 0x85 the second byte decides: 0x40 becomes 0x21, an
// exclamation mark of class 9, and gives 29, a two-byte step.
int highByteClass(const uint8_t* p) {
  uint8_t b = p[0];
  if (b >= 0xA1 && b <= 0xDF) return clampClass(21 + dxfByteWidthClass(static_cast<uint8_t>(b - 2)));
  if (b == 0x85) {
    uint8_t t = p[1];
    if (t >= 0x9F) return dxfByteWidthClass(t);
    return clampClass(20 + dxfByteWidthClass(static_cast<uint8_t>(t <= 0x80 ? t - 0x1F : t - 0x20)));
  }
  return 8;
}

// The state finish needs once the walk stops: the advances summed so far, the class of the last
// character, and whether that character's end value counts twice.
struct Walk {
  double w = 0;
  int cls = 0;
  bool single = true;
};

// One step of the estimate at p with class cls; false when the walk stops.
// A caret is a character of its own: the filter has read the caret pairs.
bool stepChar(const char* p, size_t* i, Walk& wk) {
  const char* q = p + *i;
  bool singleByte = (wk.cls >= 21 && wk.cls <= 28) || (wk.cls >= 9 && wk.cls <= 17);
  if (singleByte) {
    if (!q[1]) return false;
    // A one-byte class counts double after 0.17 is taken off: class 17 adds 2 * (1.0 - 0.17) =
    // 1.66.
    wk.w += 2 * (kAdvance[wk.cls] - 0.17);
    *i += 1;
    return true;
  }
  if (!q[1]) return false;
  // Cleared before the second byte is tested for being the last, so a two-byte character that ends
  // the text adds its end value once.
  wk.single = false;
  if (!q[2]) return false;
  wk.w += kAdvance[wk.cls];
  *i += 2;
  return true;
}

// "AB" with unit 1 gives 1.66 for the A and 2 * 0.666669 for the closing B, 2.993338 in all.
double finish(const Walk& wk, double unit) { return unit * (wk.w + (wk.single ? 2 : 1) * kEnd[wk.cls]); }

template <class Target>
void scaleByChain(Target* attr, const DxfXform* chain) {
  // Walks from the innermost transform out through its parents, multiplying the factors together.
  // Only magnitudes are taken, so a mirroring scale of -1 leaves the sizes positive and unchanged.
  for (const DxfXform* t = chain; t; t = t->parent) {
    if (std::fabs(t->scaleX - 1) > 1e-6 || std::fabs(t->scaleY - 1) > 1e-6) {
      attr->width *= std::fabs(t->scaleX);
      attr->charSpacing *= std::fabs(t->scaleX);
      attr->height *= std::fabs(t->scaleY);
      attr->lineSpacing *= std::fabs(t->scaleY);
    }
  }
}

// The sum is in radians, as it is added to angles in radians. Only the first link's kind is
// tested; a zero there drops the rotations of the whole chain.
double chainRotations(const DxfXform* chain) {
  if (!chain || chain->kind == 0) return 0;
  double r = 0;
  for (const DxfXform* t = chain; t; t = t->parent) r += t->rotation;
  return r;
}

// Only an aligned (3) or fitted (5) text takes its size from the distance
// of its points: any other text needs no distance measured.
bool takesPitch(const DxfTextPlace* place) { return place->hJustify == 3 || place->hJustify == 5; }

// An aligned text gets both height and width from v, a fitted one keeps its height. Both then
// start at the first point, so the distance between the points must be measured before this call.
void alignedOrFit(StrAttr* attr, DxfTextPlace* place, double v) {
  if (place->hJustify == 3) {
    attr->height = attr->width = v;
    attr->charSpacing = v * 0.17;
    place->align = place->first;
  } else if (place->hJustify == 5) {
    attr->width = v;
    attr->charSpacing = v * 0.17;
    place->align = place->first;
  }
}

// A character counted in d takes 1 of width, one in s takes 0.5, each with 0.17 of spacing, less
// the spacing after the last. With d = 3 and s = 0 that is 3.34 units, so a distance of 33.4 and a
// divisor of 1 give a width of 10.
double pitchDistance(const DxfTextPlace* place, uint16_t s, uint16_t d, double divisor) {
  double dist = 0;
  tvsVclcDist(&place->first, &place->align, &dist);
  double units = d * 1.17 + s * 0.67 - 0.17;
  if (units == 0 || divisor == 0) return 0;
  return dist / units / divisor;
}

// Here both counts weigh the same. Two characters make 2.17 units, so an estimate of 29.93 gives
// about 13.79. With no characters the units are negative and the width becomes 0.
double widthFromEstimate(double w, uint16_t s, uint16_t d) {
  double units = (s + d) * 1.17 - 0.17;
  return units > 0 ? w / units : 0;
}

}  // namespace

RK_API int dxfByteWidthClass(uint8_t b) { return kByteWidthClasses[b]; }

// Tests p[2] before strchr, which would otherwise find the terminator and take a closing "%%" for
// a known code. The O and U codes get class 37 and no width; any other code after "%%" counts as
// class 13.
RK_API int dxfTextWidthClass(const char* p) {
  auto u = reinterpret_cast<const uint8_t*>(p);
  if (u[0] >= 0x80) return highByteClass(u);
  if (p[0] == '%' && p[1] == '%') {
    if (p[2] && std::strchr("%CDPcdp", p[2])) return 17;
    if (p[2] && std::strchr("OUou", p[2])) return 37;
    return 13;
  }
  return dxfByteWidthClass(u[0]);
}

// An escaped tilde, brace or backslash prints one character, class 17. Other backslash codes, a
// lone closing backslash and bare braces get class 37.
RK_API int dxfMtextWidthClass(const char* p) {
  auto u = reinterpret_cast<const uint8_t*>(p);
  if (u[0] >= 0x80) return highByteClass(u);
  if (p[0] == '\\') return p[1] && std::strchr("~{}\\", p[1]) ? 17 : 37;
  if (p[0] == '{' || p[0] == '}') return 37;
  return dxfByteWidthClass(u[0]);
}

RK_API double dxfEstimateTextWidth(const char* text, double unit) {
  if (!text || !text[0]) return 0.0;
  Walk wk;
  size_t i = 0;
  for (;;) {
    // An ASCII character other than a percent sign with another after it
    // (most of a text) is a single-byte step of its class: it adds what
    // stepChar adds, in the same order, and the next round sets the class.
    auto b = static_cast<uint8_t>(text[i]);
    if (b < 0x80 && b != '%' && text[i + 1]) {
      wk.w += 2 * (kAdvance[kByteWidthClasses[b]] - 0.17);
      ++i;
      continue;
    }
    wk.cls = dxfTextWidthClass(text + i);
    wk.single = true;
    if (text[i] == '%' && text[i + 1] == '%') {
      wk.single = false;
      char ch[3];
      int len = dxfPercentNumberCode(text + i, ch);
      if (!len) {
        // With fewer than four bytes left the code closes the text. "A%%c" therefore stops here
        // with 1.66 and finish adds 0.666669 once.
        if (strnlen(text + i, 4) < 4) break;
        len = dxfPercentCodeLength(text + i);
      }
      // A code that reaches the terminator is the last character: its advance is left out and
      // finish adds its end value.
      if (!text[i + len]) break;
      wk.w += kAdvance[wk.cls];
      i += static_cast<size_t>(len);
      continue;
    }
    if (!stepChar(text, &i, wk)) break;
  }
  return finish(wk, unit);
}

RK_API double dxfEstimateMtextWidth(const char* text, double unit) {
  if (!text || !text[0]) return 0.0;
  Walk wk;
  size_t i = 0;
  for (;;) {
    const char* q = text + i;
    size_t skip = 0;
    // These codes carry an argument up to a semicolon: for "\H2.5;AB" six bytes are passed.
    // Without a semicolon the rest of the text is passed.
    if (q[0] == '\\' && q[1] && std::strchr("ACFHQTWf", q[1])) {
      const char* semi = std::strchr(q, ';');
      skip = semi ? static_cast<size_t>(semi - q) + 1 : std::strlen(q);
    } else if (q[0] == '\\' && q[1] == 'U') {
      skip = strnlen(q, 7);
    } else if (q[0] == '\\' && q[1] && !std::strchr("~{}\\", q[1])) {
      skip = 2;
    } else if (q[0] == '{' || q[0] == '}' || q[0] == ';') {
      skip = 1;
    } else if (q[0] == '^') {
      skip = strnlen(q, 2);
    }
    if (skip) {
      // Skipped codes at the end still set the class, and a closing brace has end value 0. So in
      // "{AB}" the B is no longer last and adds its full 1.66, making 3.32.
      if (!q[skip]) {
        wk.cls = dxfMtextWidthClass(q);
        break;
      }
      i += skip;
      continue;
    }
    wk.cls = dxfMtextWidthClass(q);
    wk.single = true;
    if (q[0] == '\\') {  // an escaped brace, backslash or blank counts as one character
      // A backslash that ends the text is the last character: nothing follows to read.
      if (!q[1] || !q[2]) break;
      wk.single = false;
      wk.w += kAdvance[wk.cls];
      i += 2;
      continue;
    }
    if (!stepChar(text, &i, wk)) break;
  }
  return finish(wk, unit);
}

// Positions run in columns of three: 1 to 3 left, 4 to 6 centre, 7 to 9 right, each from the
// bottom up, so h = 1 with v = 3 gives 6. Aligned and fitted horizontal texts get 1, matching the
// first point that alignedOrFit sets. Vertical texts ignore v up to h = 4.
RK_API int dxfReferenceFromJustify(const DxfTextPlace* place) {
  unsigned h = place->hJustify, v = place->vJustify;
  if (place->vertical && h <= 4) {
    static const int kVertical[5] = {2, 5, 8, 2, 5};
    return kVertical[h];
  }
  switch (h) {
    case 0: return v == 2 ? 2 : v == 3 ? 3 : 1;
    case 1: return v == 2 ? 5 : v == 3 ? 6 : 4;
    case 2: return v == 2 ? 8 : v == 3 ? 9 : 7;
    case 4: return 5;
    default: return 1;
  }
}

// attr owns the copy, so a text already there must come from the same allocator, not from a
// borrowed buffer. The old text is freed only after copying, so text may point into it. The result
// counts the terminator: an empty string gives 1, and 0 means the allocation failed.
RK_API int dxfSetTextString(StrAttr* attr, const char* text) {
  size_t n = std::strlen(text);
  auto* copy = static_cast<char*>(sysKrnlGlobalAllocPtr(66, n + 1));
  if (!copy) {
    if (attr->text) sysKrnlGlobalFreePtr(attr->text);
    attr->text = nullptr;
    attr->textLength = 0;
    return 0;
  }
  std::memcpy(copy, text, n + 1);
  if (attr->text) sysKrnlGlobalFreePtr(attr->text);
  attr->text = copy;
  attr->textLength = static_cast<uint16_t>(n + 1);
  return attr->textLength;
}

RK_API int dxfLayoutText(StrAttr* attr, DxfTextPlace* place, const DxfXform* chain, DxfCvPrm* prm) {
  if (!attr || !attr->text) return 0;
  place->vertical = 0;
  if (place->styleName[0]) {
    const DxfTextStyle* s = dxfFindTextStyle(place->styleName);
    if (s && s->vertical) {
      place->vertical = 1;
      // Takes the spacing the caller set; charSpacing is worked out anew further down.
      attr->lineSpacing = attr->charSpacing;
      attr->refPosition = 6;
    }
  }
  uint16_t s = 0, d = 0;
  // Rewrites the text in its own buffer, which lets the caller lend one it does not want freed.
  // The counts are needed for the widths below.
  dxfConvertPercentCodes(attr->text, &s, &d);
  if (prm && prm->inStrWidthSwitch == 0) {
    double w = dxfEstimateTextWidth(attr->text, attr->height * place->widthFactor);
    attr->width = widthFromEstimate(w, s, d);
    attr->charSpacing = attr->width * 0.17;
  } else {
    attr->charSpacing = attr->width * 0.28;
  }
  attr->textLength = static_cast<uint16_t>(std::strlen(attr->text) + 1);
  attr->refPosition = static_cast<uint8_t>(dxfReferenceFromJustify(place));
  // A vertical style replaces the text's own angle; the chain's rotation is still added
  // afterwards.
  if (place->vertical) place->rotation = -kPi / 2;
  // Stands before the chain scaling, because the points are still in the entity's own coordinates
  // and the width taken from them must be scaled too.
  if (takesPitch(place)) alignedOrFit(attr, place, pitchDistance(place, s, d, dxfContext()->scaleDivisor));
  scaleByChain(attr, chain);
  attr->direction = rk::dxfimport::cosSin(place->rotation + chainRotations(chain));
  return 1;
}

RK_API int dxfLayoutMtext(StrAttr* attr, DxfTextPlace* place, const DxfXform* chain, DxfCvPrm* prm, double divisor) {
  if (!attr || !attr->text) return 0;
  place->vertical = 0;
  const DxfTextStyle* style = dxfFindTextStyle(place->styleName[0] ? place->styleName : "STANDARD");
  if (style) {
    if (style->vertical) {
      place->vertical = 1;
      attr->lineSpacing = attr->charSpacing;
      attr->refPosition = 6;
    }
    if (style->fontFile[0]) {
      int index = dxfFontIndexOfFile(style->fontFile);
      if (index != 255) {
        attr->font = static_cast<uint8_t>(index);
      } else {
        attr->font = 0;
        if (style->vertical) attr->slant = (style->oblique - 90.0) * kPi / 180;
      }
    }
  }
  uint16_t s = 0, d = 0;
  if (prm && prm->inStrWidthSwitch == 0) {
    // Measured before the conversion, since the estimate itself recognises the formatting codes
    // and passes over them.
    double w = dxfEstimateMtextWidth(attr->text, attr->height * place->widthFactor);
    // Takes the address of the pointer, so attr->text must be read again afterwards, not kept from
    // before.
    dxfConvertMtextCodes(&attr->text, &s, &d);
    attr->width = widthFromEstimate(w, s, d);
    attr->charSpacing = attr->width * 0.17;
  } else {
    dxfConvertMtextCodes(&attr->text, &s, &d);
    attr->charSpacing = attr->width * 0.28;
  }
  attr->textLength = static_cast<uint16_t>(std::strlen(attr->text) + 1);
  if (takesPitch(place)) alignedOrFit(attr, place, place->vertical ? 1.0 : pitchDistance(place, s, d, divisor));
  scaleByChain(attr, chain);
  double extra = chainRotations(chain);
  // The caller has already set the direction, so the chain only turns it further; place->rotation
  // is not used here.
  if (extra != 0) {
    double a = std::atan2(attr->direction.y, attr->direction.x) + extra;
    attr->direction = {std::cos(a), std::sin(a)};
  }
  return 1;
}
