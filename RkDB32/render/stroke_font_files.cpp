// The stroke-font files (.tsf): up to 50 opened at start-up by font index,
// the default font (TVORNWIN) read whole into 33000-byte chunks, the others
// kept open and read per character; and the strokes of one character.
// A file is a 7896-entry glyph index table (1 + the glyph's offset, 0 for
// none) followed by the glyph area of 3-byte strokes. Relies on the font
// table for which index names which file.
#include <algorithm>
#include <array>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "RkDB32/stroke_fonts.h"
#include "RkPlatform.h"
#include "RkRtl32.h"
#include "RkSys32.h"
#include "RkWin.h"
#include "render/font_table.h"

namespace rkfont {
namespace {

constexpr int kFontSlots = 50;
constexpr int kIndexEntries = 7896;
constexpr uint32_t kIndexBytes = kIndexEntries * 4;  // 31584
constexpr uint32_t kChunkBytes = 33000;
constexpr int kStrokeBytes = 3;
constexpr int kLastCharIndex = 7895;
constexpr const char* kDefaultBaseName = "TVORNWIN";

enum class SlotState { kNone, kOpen, kFailed };

// An open file handle of the run-time library, closed with the slot.
struct FileHandle {
  int32_t h = HFILE_ERROR;
  FileHandle() = default;
  FileHandle(const FileHandle&) = delete;
  FileHandle& operator=(const FileHandle&) = delete;
  ~FileHandle() { close(); }
  void close() {
    if (h != HFILE_ERROR) CloseHandle(reinterpret_cast<HANDLE>(static_cast<intptr_t>(h)));
    h = HFILE_ERROR;
  }
};

struct FontSlot {
  SlotState state = SlotState::kNone;
  std::vector<uint32_t> table;                   // glyph index table
  FileHandle file;                               // non-default fonts: read on demand
  uint32_t areaBytes = 0;                        // size of the glyph area
  std::vector<std::unique_ptr<uint8_t[]>> chunks;  // default font: the glyph area
};

struct Fonts {
  std::array<FontSlot, kFontSlots> slots;
  int defaultSlot = -1;
  std::vector<std::string> fileNames;  // stroke-font files of the default-file folder
};
Fonts& fonts() {
  static Fonts f;
  return f;
}

void closeAll() {
  Fonts& f = fonts();
  for (FontSlot& s : f.slots) {
    s.file.close();
    s.table.clear();
    s.chunks.clear();
    s.areaBytes = 0;
    s.state = SlotState::kNone;
  }
  f.defaultSlot = -1;
  f.fileNames.clear();
}

// Reads exactly `count` bytes; false on a short read.
bool readExactly(int32_t file, void* buffer, uint32_t count) { return _lread32(file, buffer, count) == count; }

bool readIndexTable(int32_t file, std::vector<uint32_t>* table) {
  std::vector<uint8_t> raw(kIndexBytes);
  if (!readExactly(file, raw.data(), kIndexBytes)) return false;
  table->resize(kIndexEntries);
  for (int k = 0; k < kIndexEntries; ++k) {
    const uint8_t* p = &raw[k * 4];
    (*table)[k] = p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<uint32_t>(p[3]) << 24);
  }
  return true;
}

// The glyph area of the default font into zero-filled chunks.
bool readChunks(int32_t file, FontSlot* slot) {
  for (uint32_t done = 0; done < slot->areaBytes; done += kChunkBytes) {
    auto chunk = std::make_unique<uint8_t[]>(kChunkBytes + 1);
    std::memset(chunk.get(), 0, kChunkBytes + 1);
    uint32_t want = std::min(kChunkBytes, slot->areaBytes - done);
    if (!readExactly(file, chunk.get(), want)) return false;
    slot->chunks.push_back(std::move(chunk));
  }
  return true;
}

// Opens one font file into its slot; false when the start must fail.
bool openSlot(int index, const FontTableEntry& e, const std::string& folder) {
  Fonts& f = fonts();
  FontSlot& slot = f.slots[index];
  bool isDefault = lstrcmpiA(baseNameOf(e.name).c_str(), kDefaultBaseName) == 0;
  char file[MAX_PATH] = {}, path[MAX_PATH] = {};
  bool named = MakeFileName(baseNameOf(e.name).c_str(), "tsf", file, sizeof file) &&
               MakeFullPathName(folder.c_str(), file, path, sizeof path);
  slot.file.h = named ? OpenFile32(path, OF_READ) : HFILE_ERROR;
  if (slot.file.h == HFILE_ERROR) {
    slot.state = SlotState::kFailed;
    return !isDefault;
  }
  int32_t size = _llseek32(slot.file.h, 0, 2);
  if (size < static_cast<int32_t>(kIndexBytes) || _llseek32(slot.file.h, 0, 0) != 0 ||
      !readIndexTable(slot.file.h, &slot.table)) {
    slot.file.close();
    slot.state = SlotState::kFailed;
    return false;
  }
  slot.areaBytes = static_cast<uint32_t>(size) - kIndexBytes;
  if (isDefault) {
    if (!readChunks(slot.file.h, &slot)) {
      slot.chunks.clear();
      slot.file.close();
      slot.state = SlotState::kFailed;
      return false;
    }
    slot.file.close();
    f.defaultSlot = index;
  }
  slot.state = SlotState::kOpen;
  return true;
}

// Every *.TSF of the default-file folder gets a table entry.
void listFontFiles(const std::string& folder) {
  char pattern[MAX_PATH] = {};
  if (!MakeFullPathName(folder.c_str(), "*.TSF", pattern, sizeof pattern)) return;
  find_t found{};
  for (unsigned more = _dos_findfirst(pattern, _A_NORMAL, &found); more == 0; more = _dos_findnext(&found)) {
    if (found.attrib & _A_SUBDIR) continue;
    fonts().fileNames.emplace_back(found.name);
  }
  _dos_findclose(&found);
  for (const std::string& name : fonts().fileNames) sysFontGetIndex(name.c_str());
}

bool startFonts() {
  closeAll();
  freeFontTable();
  if (!ensureFontTable()) return false;
  std::string folder = defaultFileFolder();
  listFontFiles(folder);
  for (int i = 0; i < kFontSlots; ++i) {
    const FontTableEntry* e = fontEntryOf(static_cast<uint8_t>(i));
    if (!e || e->type != kRkFontStroke) continue;
    if (!openSlot(i, *e, folder)) return false;
  }
  return fonts().defaultSlot >= 0;
}

// The character index of a double-byte code, -1 when it has none.
int charIndexOf(uint16_t code) {
  int lead = code >> 8, trail = code & 0xFF;
  if (lead < 0x81 || lead > 0xFC || trail < 0x40 || trail > 0xFC || trail == 0x7F) return -1;
  int index = (lead - (lead <= 0x9F ? 0x81 : 0xC1)) * 188 + trail - (trail <= 0x7E ? 0x40 : 0x41);
  return index >= 1 && index <= kLastCharIndex ? index : -1;
}

int endGlyph(StrokePoint* out, int at, int result) {
  out[at] = StrokePoint{kRkStrokeEnd, 0.0, 0.0};
  return result;
}

// The bytes of the glyph at offset g into `bytes`: at most 405 strokes,
// never past the area; their count, a whole number of strokes.
uint32_t glyphBytes(FontSlot& slot, uint32_t g, uint8_t* bytes) {
  uint32_t n = std::min<uint32_t>(kRkGlyphStrokes * kStrokeBytes, slot.areaBytes - g);
  n -= n % kStrokeBytes;
  if (!slot.chunks.empty()) {
    for (uint32_t done = 0; done < n;) {
      uint32_t at = g + done, inChunk = at % kChunkBytes;
      uint32_t take = std::min(n - done, kChunkBytes - inChunk);
      std::memcpy(bytes + done, slot.chunks[at / kChunkBytes].get() + inChunk, take);
      done += take;
    }
    return n;
  }
  if (_llseek32(slot.file.h, static_cast<int32_t>(kIndexBytes + g), 0) < 0) return 0;
  uint32_t got = _lread32(slot.file.h, bytes, n);
  return got == static_cast<uint32_t>(-1) ? 0 : got - got % kStrokeBytes;
}

int copyGlyph(FontSlot& slot, int charIndex, StrokePoint* out) {
  uint32_t entry = slot.table[charIndex];
  if (entry == 0) return endGlyph(out, 0, 1);  // a character without glyph
  uint32_t g = entry - 1;
  if (g >= slot.areaBytes) return endGlyph(out, 0, 0);
  std::array<uint8_t, kRkGlyphStrokes * kStrokeBytes> bytes;
  int strokes = static_cast<int>(glyphBytes(slot, g, bytes.data()) / kStrokeBytes);
  for (int k = 0; k < strokes; ++k) {
    const uint8_t* b = &bytes[k * kStrokeBytes];
    out[k] = StrokePoint{b[0], static_cast<double>(b[1]), static_cast<double>(b[2])};
    if (b[0] == kRkStrokeEnd) return 1;
  }
  return strokes < kRkGlyphStrokes ? endGlyph(out, strokes, 0) : 0;  // no end within the area or the limit
}

// The slot that serves a font index, null when no stroke font can.
FontSlot* slotFor(uint8_t font) {
  Fonts& f = fonts();
  if (font < kFontSlots && f.slots[font].state == SlotState::kOpen) return &f.slots[font];
  return f.defaultSlot >= 0 ? &f.slots[f.defaultSlot] : nullptr;
}

}  // namespace
}  // namespace rkfont

RK_API int sysFontFileStart(void) {
  try {
    if (rkfont::startFonts()) return 1;
  } catch (...) {
  }
  rkfont::closeAll();
  return 0;
}

RK_API int sysFontFileClose(void) {
  rkfont::closeAll();
  rkfont::freeFontTable();
  return 1;
}

RK_API int sysFontGetFileName(char* names) {
  const std::vector<std::string>& found = rkfont::fonts().fileNames;
  if (names)
    for (size_t k = 0; k < found.size(); ++k) lstrcpynA(names + k * MAX_PATH, found[k].c_str(), MAX_PATH);
  return static_cast<int>(found.size());
}

RK_API int sysFontGetData(uint8_t font, uint16_t code, StrokePoint* out) {
  if (!out) return 0;
  try {
    const rkfont::FontTableEntry* e = rkfont::fontEntryOf(font);
    if (e && e->type == kRkFontWindows) return font;
    rkfont::FontSlot* slot = rkfont::slotFor(font);
    if (!slot) return rkfont::endGlyph(out, 0, 0);
    if (code < 0x100) code = rkSjisWidenByte(static_cast<unsigned char>(code));
    if (code == 0) return rkfont::endGlyph(out, 0, 0);
    int index = rkfont::charIndexOf(code);
    if (index < 0) return rkfont::endGlyph(out, 0, 1);
    return rkfont::copyGlyph(*slot, index, out);
  } catch (...) {
    return rkfont::endGlyph(out, 0, 0);
  }
}
