// The records of the font lookup: the registered font entries, the fonts
// loaded into named memory blocks with their pieces, and the glyphs decoded
// from them. One process-wide state, made when the library is loaded and
// released (blocks unmapped and closed) when it is unloaded.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "RkWin.h"
#include "TvFont.h"

namespace tvfont {

constexpr size_t kIndexEntries = 7896;              // glyph index entries of a stroke-font file
constexpr size_t kIndexBytes = kIndexEntries * 4;    // 31584: the index at the file's start
constexpr size_t kIndexBlockBytes = 126336;          // the named block that holds the index
constexpr size_t kChunkBytes = 33000;                // one piece of the glyph data
constexpr int kLastCharIndex = 7895;
constexpr size_t kPatternSize = MAX_PATH;            // the search pattern's buffer
constexpr const char* kFontFileName = "TvornWin.tsf";  // the default stroke font's fixed name

// The record of one piece, kept in a named block of its own so that every
// user of the font finds it (16 bytes with 32-bit pointers).
struct FontChunk {
  int32_t number;         // 1 for the first piece
  uint8_t* data;          // view of the piece's data block
  HANDLE recordMapping;   // the block of this record
  HANDLE dataMapping;     // the block of the data
};

// This user's hold on one piece: its own handles and views, which it alone
// releases (the shared record names whichever user wrote it last).
struct ChunkHold {
  FontChunk* record = nullptr;
  HANDLE recordMapping = nullptr;
  HANDLE dataMapping = nullptr;
  uint8_t* data = nullptr;
};

// One decoded glyph; the three arrays are what TvGetFont hands out.
struct GlyphRecord {
  uint32_t code = 0;                              // the double-byte code it was decoded for
  int32_t polylines = 0;
  std::vector<int32_t> counts;                    // points of each polyline
  std::vector<std::vector<TvFontPoint>> points;   // each polyline's points
  std::vector<TvFontPoint*> pointers;             // points[k].data()
};

// A font file loaded into named blocks; releases them when destroyed.
struct LoadedFont {
  LoadedFont() = default;
  ~LoadedFont();
  LoadedFont(const LoadedFont&) = delete;
  LoadedFont& operator=(const LoadedFont&) = delete;

  int32_t id = 0;
  std::string path;
  HANDLE indexMapping = nullptr;
  uint8_t* indexView = nullptr;
  uint64_t dataBytes = 0;          // the glyph data's length in the file
  std::vector<ChunkHold> chunks;   // in file order
  std::unordered_map<uint32_t, std::unique_ptr<GlyphRecord>> cache;
};

struct FontEntry {
  int32_t id = 0;
  std::string folder;              // the folder the file was found in
  std::string name;                // the file's name without folder
  int loaded = 0;                  // 1 once `font` holds the loaded file
  LoadedFont* font = nullptr;      // owned by State::loaded
};

struct State {
  std::vector<FontEntry> entries;  // in registration order
  std::vector<std::unique_ptr<LoadedFont>> loaded;  // in load order
};

State& state();

// The folder and the name joined with one backslash where one is needed.
std::string joinPath(const std::string& folder, const std::string& name);
// What the exports answer (see TvFont.h).
int registerFolder(const char* folder);
int fontIdOf(const char* path);
int fontPathOf(int id, char* buffer);
int fontNameOf(int id, char* buffer);
// The first entry with the id, or null.
FontEntry* entryOf(int id);
// Loads the entry's font file; false leaves nothing behind.
bool loadFont(FontEntry& entry);
// The glyph of a double-byte code, decoded once; null when there is none.
const GlyphRecord* glyphOf(LoadedFont& font, uint32_t code);

}  // namespace tvfont
