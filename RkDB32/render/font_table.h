// The font table inside the renderer: the entries read from rakfel.fnt (one
// per key, in the file's order) that the stroke-font files and the text
// drawers look up by index, and the default-file folder they live in.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "RkWin.h"

namespace rkfont {

// One font of the table.
struct FontTableEntry {
  uint8_t index;        // the index texts store, 0 to 254
  uint8_t type;         // kRkFontStroke or kRkFontWindows
  char name[MAX_PATH];  // file name with extension (stroke) or face name (Windows)
  char base[MAX_PATH];  // the name without folder and extension, made once when read
};

// Reads the table (creating the default file when missing) unless it is
// loaded; false when the default-file folder is unknown.
bool ensureFontTable();
void freeFontTable();
const std::vector<FontTableEntry>& fontTable();
// The entry of a font index, or null.
const FontTableEntry* fontEntryOf(uint8_t index);
// What sysFontGetType answers for a font index, without the name: the
// index found (0 when none) and the type (stroke when there is no table).
// The drawers ask it for every text.
int fontTypeOf(uint8_t font, uint8_t* type);
// The default-file folder (engine path), empty when unknown.
std::string defaultFileFolder();
// The name without folder and extension.
std::string baseNameOf(const char* fileName);

}  // namespace rkfont
