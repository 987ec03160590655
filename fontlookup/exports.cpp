// The five exports of TvFont: thin checks around the folder registry and
// the glyph decoder; nothing thrown below leaves the library.
#include "RkPlatform.h"
#include "TvFont.h"
#include "font_state.h"

namespace {

// A code that is no double-byte character stands for the single byte of
// its low half, widened to its full-width form; 0 when there is none.
uint32_t doubleByteCode(uint32_t code) {
  if (code <= 0xFFFF && rkIsSjisLead(static_cast<unsigned char>(code >> 8)) &&
      rkIsSjisTrail(static_cast<unsigned char>(code & 0xFF)))
    return code;
  return rkSjisWidenByte(static_cast<unsigned char>(code & 0xFF));
}

}  // namespace

RK_API int TvSetFontDirPath(const char* folder) {
  try {
    return tvfont::registerFolder(folder);
  } catch (...) {
    return 0;
  }
}

RK_API int TvGetFontID(const char* path) {
  try {
    return tvfont::fontIdOf(path);
  } catch (...) {
    return 0;
  }
}

RK_API int TvGetFontPath(int id, char* buffer) {
  try {
    return tvfont::fontPathOf(id, buffer);
  } catch (...) {
    return 0;
  }
}

RK_API int TvGetFontName(int id, char* buffer) {
  try {
    return tvfont::fontNameOf(id, buffer);
  } catch (...) {
    return 0;
  }
}

RK_API int TvGetFont(int id, uint32_t code, int32_t* polylines, int32_t** pointCounts, TvFontPoint*** points) {
  if (!polylines || !pointCounts || !points) return 0;
  try {
    tvfont::FontEntry* entry = tvfont::entryOf(id);
    if (!entry) return 0;
    if (!entry->loaded && !tvfont::loadFont(*entry)) return 0;
    uint32_t wide = doubleByteCode(code);
    if (wide == 0) return 0;
    const tvfont::GlyphRecord* glyph = tvfont::glyphOf(*entry->font, wide);
    if (!glyph) return 0;
    *polylines = glyph->polylines;
    *pointCounts = const_cast<int32_t*>(glyph->counts.data());
    *points = const_cast<TvFontPoint**>(glyph->pointers.data());
    return 1;
  } catch (...) {
    return 0;
  }
}
