// Exports of TvFont, the font lookup library: it registers the default
// stroke-font file of a folder under a font id, answers a font's path and
// name, and serves glyphs as polylines from the font file mapped into named
// memory blocks that every user of the same file in the application shares.
#pragma once

#include <cstdint>

#include "RkExport.h"

// A point of a glyph in the font's 0 to 255 grid.
struct TvFontPoint {
  double x;
  double y;
};
static_assert(sizeof(TvFontPoint) == 16);

constexpr int kTvFontPathSize = 256;  // the buffers of TvGetFontPath and TvGetFontName

// Registers the default stroke-font file of the folder; the number of fonts
// registered by this call (ids from 0), 0 when the folder is empty, too long
// for the search pattern or holds no such file.
RK_API int TvSetFontDirPath(const char* folder);
// The id of the first font whose path equals `path` without regard to case;
// 0 when none does (which is also the first font's id).
RK_API int TvGetFontID(const char* path);
// 1 and the font file's path in `buffer` (kTvFontPathSize bytes, cut and
// always terminated); 0 when no font has the id.
RK_API int TvGetFontPath(int id, char* buffer);
// 1 and the font file's base name (no folder, no extension) in lower case
// in `buffer` (kTvFontPathSize bytes); 0 when no font has the id.
RK_API int TvGetFontName(int id, char* buffer);
// 1 and the glyph of a character: the number of polylines, an array of
// their point counts and an array of pointers to their points, owned by the
// library until it is unloaded. A single-byte character stands for its
// full-width form. 0 when the font cannot be loaded or the character has no
// glyph. The font is loaded on its first query into shared memory named
// after the application's main window, so until the application has
// registered that window (rkSetAppMainWindow, RkAutomation.h) no font
// loads and every code answers 0.
RK_API int TvGetFont(int id, uint32_t code, int32_t* polylines, int32_t** pointCounts, TvFontPoint*** points);
