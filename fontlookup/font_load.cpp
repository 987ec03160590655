// Loading a font file into named memory blocks: the glyph index in one
// block, the glyph data in pieces of 33000 bytes, each piece in a data
// block with a record block beside it. The names carry the file's path and
// the application's main window, so every user of the same file within one
// application finds the blocks its first user filled and reads nothing.
#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>

#include "RkAutomation.h"
#include "RkRtl32.h"
#include "RkWin.h"
#include "font_state.h"

namespace tvfont {
namespace {

constexpr int kIndexKind = 2;
constexpr int kRecordKind = 3;
constexpr int kDataKind = 4;

// Closes an OpenFile32 handle when it goes.
class FontFile {
 public:
  explicit FontFile(const std::string& path) : file_(OpenFile32(path.c_str(), OF_READ | OF_SHARE_DENY_NONE)) {}
  ~FontFile() {
    if (file_ != HFILE_ERROR) CloseHandle(reinterpret_cast<HANDLE>(static_cast<intptr_t>(file_)));
  }
  FontFile(const FontFile&) = delete;
  FontFile& operator=(const FontFile&) = delete;
  bool open() const { return file_ != HFILE_ERROR; }
  int64_t size() const { return _llseek32(file_, 0, 2); }
  // Reads `count` bytes at `offset`; the count read (short at the end), -1 on failure.
  int64_t readAt(int64_t offset, void* out, uint32_t count) const {
    if (_llseek32(file_, static_cast<int32_t>(offset), 0) != offset) return -1;
    uint32_t got = _lread32(file_, out, count);
    return got == static_cast<uint32_t>(-1) ? -1 : static_cast<int64_t>(got);
  }

 private:
  int32_t file_;
};

// "%s_%s_%d%d": the path with its backslashes as "-", the main window, the kind and the sequence.
std::string blockName(const std::string& path, HWND mainWindow, int kind, size_t sequence) {
  std::string name = path;
  for (char& c : name)
    if (c == '\\') c = '-';
  char tail[64];
  std::snprintf(tail, sizeof tail, "_%lx_%d%zu", static_cast<unsigned long>(reinterpret_cast<uintptr_t>(mainWindow)),
                kind, sequence);
  return name + tail;
}

// Creates or opens a named block and maps it; false when either fails.
bool mapBlock(const std::string& name, size_t size, HANDLE* mapping, uint8_t** view, bool* existed) {
  *mapping = CreateFileMappingA(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, static_cast<DWORD>(size),
                                name.c_str());
  if (!*mapping) return false;
  *existed = GetLastError() == ERROR_ALREADY_EXISTS;
  *view = static_cast<uint8_t*>(MapViewOfFile(*mapping, FILE_MAP_ALL_ACCESS, 0, 0, 0));
  return *view != nullptr;
}

bool loadIndex(LoadedFont& font, const FontFile& file, HWND mainWindow) {
  bool existed = false;
  if (!mapBlock(blockName(font.path, mainWindow, kIndexKind, 0), kIndexBlockBytes, &font.indexMapping,
                &font.indexView, &existed))
    return false;
  return existed || file.readAt(0, font.indexView, kIndexBytes) == static_cast<int64_t>(kIndexBytes);
}

bool loadPiece(LoadedFont& font, const FontFile& file, HWND mainWindow, size_t piece) {
  font.chunks.emplace_back();
  ChunkHold& hold = font.chunks.back();
  uint8_t* recordView = nullptr;
  bool recordExisted = false, dataExisted = false;
  if (!mapBlock(blockName(font.path, mainWindow, kRecordKind, piece), sizeof(FontChunk), &hold.recordMapping,
                &recordView, &recordExisted))
    return false;
  hold.record = reinterpret_cast<FontChunk*>(recordView);
  if (!mapBlock(blockName(font.path, mainWindow, kDataKind, piece), kChunkBytes, &hold.dataMapping, &hold.data,
                &dataExisted))
    return false;
  if (!dataExisted) {
    uint64_t start = piece * kChunkBytes;
    uint64_t want = std::min<uint64_t>(kChunkBytes, font.dataBytes - start);
    if (file.readAt(static_cast<int64_t>(kIndexBytes + start), hold.data, static_cast<uint32_t>(want)) !=
        static_cast<int64_t>(want))
      return false;
  }
  *hold.record = FontChunk{static_cast<int32_t>(piece + 1), hold.data, hold.recordMapping, hold.dataMapping};
  return true;
}

}  // namespace

LoadedFont::~LoadedFont() {
  for (ChunkHold& hold : chunks) {
    if (hold.data) UnmapViewOfFile(hold.data);
    if (hold.dataMapping) CloseHandle(hold.dataMapping);
    if (hold.record) UnmapViewOfFile(hold.record);
    if (hold.recordMapping) CloseHandle(hold.recordMapping);
  }
  if (indexView) UnmapViewOfFile(indexView);
  if (indexMapping) CloseHandle(indexMapping);
}

bool loadFont(FontEntry& entry) {
  HWND mainWindow = rkGetAppMainWindow();
  if (!mainWindow) return false;  // the blocks cannot be named
  auto font = std::make_unique<LoadedFont>();
  font->id = entry.id;
  font->path = joinPath(entry.folder, entry.name);
  FontFile file(font->path);
  if (!file.open()) return false;
  int64_t size = file.size();
  // A file shorter than its index holds no font, whoever filled the blocks.
  if (size < static_cast<int64_t>(kIndexBytes)) return false;
  font->dataBytes = static_cast<uint64_t>(size) - kIndexBytes;
  if (!loadIndex(*font, file, mainWindow)) return false;
  size_t pieces = (font->dataBytes + kChunkBytes - 1) / kChunkBytes;
  for (size_t i = 0; i < pieces; ++i)
    if (!loadPiece(*font, file, mainWindow, i)) return false;
  entry.font = font.get();
  entry.loaded = 1;
  state().loaded.push_back(std::move(font));
  return true;
}

}  // namespace tvfont
