// Glyphs of a TrueType font: code page 932 characters to Unicode and to
// the face's glyphs, the face made current at a font's size and transform,
// glyph loading without hinting (the same outline on every run) with the
// obliquing and emboldening a style asks of its face, and advances.

#include <cmath>
#include <unordered_map>

#include "RkPlatform.h"
#include "truetype.h"

namespace rk::gdi {

namespace {

constexpr FT_Int32 kLoadFlags = FT_LOAD_NO_HINTING | FT_LOAD_NO_BITMAP;
constexpr FT_Fixed kOne = 0x10000;

// The Unicode character of a code page 932 code, 0 when it has none.
FT_ULong unicodeOf(UINT code) {
  static std::unordered_map<UINT, FT_ULong> known;
  auto found = known.find(code);
  if (found != known.end()) return found->second;
  char bytes[2];
  size_t n = 0;
  if (code > 0xFF) bytes[n++] = static_cast<char>(code >> 8);
  bytes[n++] = static_cast<char>(code & 0xFF);
  bool ok = true;
  std::string utf8 = rk::sjisToUtf8(std::string_view(bytes, n), &ok);
  FT_ULong u = 0;
  const auto* p = reinterpret_cast<const unsigned char*>(utf8.data());
  if (ok && !utf8.empty()) {
    int follow = p[0] < 0x80 ? 0 : p[0] < 0xE0 ? 1 : p[0] < 0xF0 ? 2 : 3;
    u = follow == 0 ? p[0] : p[0] & (0x3F >> follow);
    for (int i = 1; i <= follow && i < static_cast<int>(utf8.size()); ++i) u = (u << 6) | (p[i] & 0x3F);
  }
  known.emplace(code, u);
  return u;
}

FT_Matrix multiply(const FT_Matrix& a, const FT_Matrix& b) {
  FT_Matrix m = b;
  FT_Matrix_Multiply(&a, &m);  // m = a x b
  return m;
}

}  // namespace

FT_UInt glyphOf(const TrueTypeFont& font, UINT code) {
  FT_ULong u = unicodeOf(code);
  return u ? FT_Get_Char_Index(font.face, u) : 0;
}

std::vector<TextChar> splitText(const TrueTypeFont& font, const char* text, int length) {
  std::vector<TextChar> chars;
  if (!text) return chars;
  for (int i = 0; i < length;) {
    auto lead = static_cast<unsigned char>(text[i]);
    TextChar c;
    c.offset = i;
    if (rkIsSjisLead(lead) && i + 1 < length) {
      c.bytes = 2;
      c.code = lead * 256u + static_cast<unsigned char>(text[i + 1]);
    } else {
      c.code = lead;
    }
    c.glyph = glyphOf(font, c.code);
    chars.push_back(c);
    i += c.bytes;
  }
  return chars;
}

void useFont(const TrueTypeFont& font, bool withEscapement, FT_Vector pen) {
  FT_Set_Char_Size(font.face, font.sizeX, font.sizeY, 72, 72);
  FT_Matrix m{kOne, 0, 0, kOne};
  if (font.obliqued) m.xy = static_cast<FT_Fixed>(0.2 * kOne);
  if (withEscapement && font.escapement != 0.0) {
    auto c = static_cast<FT_Fixed>(std::lround(std::cos(font.escapement) * kOne));
    auto s = static_cast<FT_Fixed>(std::lround(std::sin(font.escapement) * kOne));
    m = multiply(FT_Matrix{c, -s, s, c}, m);
  }
  FT_Set_Transform(font.face, &m, &pen);
}

bool loadGlyph(const TrueTypeFont& font, FT_UInt glyph) {
  if (FT_Load_Glyph(font.face, glyph, kLoadFlags) != 0) return false;
  FT_GlyphSlot slot = font.face->glyph;
  if (slot->format != FT_GLYPH_FORMAT_OUTLINE) return false;
  if (font.emboldening > 0) FT_Outline_EmboldenXY(&slot->outline, font.emboldening, 0);
  return true;
}

int advanceOf(const TrueTypeFont& font, FT_UInt glyph) {
  FT_Set_Char_Size(font.face, font.sizeX, font.sizeY, 72, 72);
  FT_Set_Transform(font.face, nullptr, nullptr);
  FT_Fixed advance = 0;
  if (FT_Get_Advance(font.face, glyph, kLoadFlags, &advance) != 0) return 0;
  return static_cast<int>((advance + 0x8000) >> 16);  // 16.16 with FT_LOAD_NO_HINTING
}

int textWidth(const TrueTypeFont& font, const std::vector<TextChar>& chars) {
  int width = 0;
  for (const TextChar& c : chars) width += advanceOf(font, c.glyph);
  return width;
}

}  // namespace rk::gdi
