// The section and item readers of the native file: revision, preview
// image, file information, properties, picture information and reference
// data. Every item is read whole (its length bounded by its section, the
// section by the file) and parsed within its bytes; a record or drawing is
// changed only when the whole item parsed.
#include <cstring>
#include <vector>

#include "RkDB32.h"
#include "RkFile32.h"
#include "RkSys32.h"
#include "file_io.h"
#include "file_locks.h"
#include "native_reader.h"

namespace nf {

LoadRevision& loadRevision() {
  static LoadRevision r;
  return r;
}

ReadLayerTally& readLayerTally() {
  static ReadLayerTally t;
  return t;
}

namespace {

// Reads the item; 1 parsed into place, 0 damaged, -1 absent.
template <class Parse>
int withItem(int32_t file, uint16_t id, Parse parse) {
  std::vector<uint8_t> data;
  bool found = false;
  if (!readItem(file, id, &data, &found)) return found ? 0 : -1;
  Span s(data.data(), data.size());
  // The final ok() test lets a parser read a run of fields without testing each one. Bytes left
  // over after the parser is done are not an error.
  return parse(s) && s.ok() ? 1 : 0;
}

// Staging copy between parsePicInfo and applyPicInfo. mask tells which blocks the item held; the
// members of an absent block keep their defaults and are not applied.
struct PicInfo {
  uint32_t mask = 0;
  std::vector<SavedViewRecord> views;
  uint8_t shown[kLayerFlagBytes] = {};
  struct Named {
    uint16_t index;
    char name[sizeof(LayerInfo::name)];
  };
  std::vector<Named> names;
  uint8_t currentLayer = 0;
  uint16_t groupMask = 0;
  char groupNames[kGroupSlots][sizeof(GroupInfo::name)] = {};
  uint8_t tecIllSwitches = 0;
  TecIllView tecIll[4] = {};
};

bool parseViews(Span& s, PicInfo& p) {
  uint16_t n = s.u16();
  // The count is checked against the bytes left before the resize, so a damaged count cannot ask
  // for more records than the item can hold.
  if (!s.ok() || static_cast<size_t>(n) * kViewRecordBytes > s.left()) return false;
  p.views.resize(n);
  for (SavedViewRecord& v : p.views) {
    v.x = static_cast<int16_t>(s.u16());
    v.y = static_cast<int16_t>(s.u16());
    v.height = static_cast<int32_t>(s.u32());
    v.width = static_cast<int32_t>(s.u32());
    v.state = static_cast<int16_t>(s.u16());
    v.centreX = s.f64();
    v.centreY = s.f64();
    v.ratio = s.f64();
  }
  return s.ok();
}

bool parseLayers(Span& s, PicInfo& p) {
  if (!s.take(p.shown, kLayerFlagBytes)) return false;
  uint16_t n = s.u16();
  if (!s.ok() || n > kRkLayerCount) return false;
  p.names.resize(n);
  for (PicInfo::Named& named : p.names) {
    named.index = s.u16();
    // applyPicInfo uses this index on the layer table without another test, so an index out of
    // range has to fail the item here.
    if (!s.ok() || named.index > kMaxLayerIndex) return false;
    if (!s.text16(named.name, sizeof named.name, kMaxStoredNameBytes)) return false;
  }
  p.currentLayer = s.u8();
  return s.ok();
}

// A name is stored only for a slot whose bit is set, in rising slot order: a mask of 0x0005 is
// followed by two names, for slots 0 and 2.
bool parseGroups(Span& s, PicInfo& p) {
  p.groupMask = s.u16();
  for (uint32_t g = 0; s.ok() && g < kGroupSlots; ++g) {
    if ((p.groupMask & (1u << g)) && !s.text16(p.groupNames[g], sizeof p.groupNames[g], kMaxStoredNameBytes)) {
      return false;
    }
  }
  return s.ok();
}

// The blocks follow each other without lengths or offsets, so the order is fixed and each one
// present must be consumed in full to reach the next.
bool parsePicInfo(Span& s, PicInfo& p) {
  p.mask = s.u32();
  if ((p.mask & kPicViews) && !parseViews(s, p)) return false;
  if ((p.mask & kPicLayers) && !parseLayers(s, p)) return false;
  if ((p.mask & kPicGroups) && !parseGroups(s, p)) return false;
  if (p.mask & kPicTecIll) {
    p.tecIllSwitches = s.u8();
    for (TecIllView& v : p.tecIll) {
      for (uint32_t& w : v.words) w = s.u32();
    }
  }
  if (p.mask & kPicEntityCount) s.u32();
  return s.ok();
}

// Copies the blocks named in mask and leaves other settings alone. The saved views are not handled
// here; sysReadPicInfo gives them to its caller.
void applyPicInfo(const PicInfo& p, DbCtrl* db) {
  if (p.mask & kPicLayers) {
    for (size_t i = 0; i < kRkLayerCount; ++i) db->layers[i].hidden = p.shown[i] ? 0 : 1;
    for (const PicInfo::Named& n : p.names) lstrcpynA(db->layers[n.index].name, n.name, sizeof db->layers[0].name);
    // parseLayers does not limit the current layer, so one out of range falls back to layer 0 here
    // instead of failing the item.
    db->currentLayer = p.currentLayer < kRkLayerCount ? p.currentLayer : 0;
  }
  if (p.mask & kPicGroups) {
    for (uint32_t g = 0; g < kGroupSlots; ++g) {
      if (!(p.groupMask & (1u << g))) continue;
      db->groups[g].used = 1;
      lstrcpynA(db->groups[g].name, p.groupNames[g], sizeof db->groups[g].name);
    }
  }
  if (p.mask & kPicTecIll) {
    db->tecIllSwitches = p.tecIllSwitches;
    std::memcpy(db->tecIllViews, p.tecIll, sizeof p.tecIll);
  }
}

bool parseFileInfo(Span& s, FilebFileInfo& fi) {
  uint16_t bits = s.u16();
  fi.fileFlags = s.u8();
  char* texts[4] = {fi.projectName, fi.drawingName, fi.comment, fi.password};
  for (int i = 0; i < 4; ++i) {
    // A text whose bit is clear takes no bytes in the item and keeps what fi held, which
    // sysReadFileInfo has blanked beforehand.
    if ((bits & (kInfoProject << i)) && !s.text16(texts[i], kRkFileInfoTextSize, kFileInfoTextMax)) return false;
  }
  fi.created = s.u32();
  fi.updated = s.u32();
  return s.ok();
}

// The colour entries that follow an image header.
uint32_t colourCount(uint32_t headerSize, uint16_t bits, uint32_t used) {
  // An explicit count in the header wins. Otherwise the depth decides: 8 bits give 256 entries, 4
  // bits give 16, and more than 8 bits give none.
  if (headerSize >= kImageHeaderMinForUsed && used) return used;
  if (bits == 24 || bits > 8) return 0;
  return 1u << bits;
}

}  // namespace

}  // namespace nf

using nf::Span;

RK_API int32_t sysFileSeekSection(int32_t file, uint16_t section) {
  nf::Section s;
  return file != -1 && nf::findSection(file, section, &s) ? static_cast<int32_t>(s.length) : 0;
}

RK_API int32_t sysFileSeekInfoItem(int32_t file, uint16_t item) {
  nf::Section s;
  return file != -1 && nf::findItem(file, item, &s) ? static_cast<int32_t>(s.length) : 0;
}

// buffer must have room for kRevisionMax + 1 characters; it is written only after the whole text
// was read.
RK_API int sysReadRevision(int32_t file, char* buffer) {
  nf::Section s;
  if (!buffer || file == -1 || !nf::findSection(file, nf::kSecRevision, &s) || s.length == 0) return 0;
  if (s.length > nf::kRevisionMax) return 0;
  char text[nf::kRevisionMax + 1] = {};
  if (!nf::readExact(file, text, s.length)) return 0;
  std::memcpy(buffer, text, s.length + 1);
  return 1;
}

// On success the caller owns both blocks, which come from sysKrnlGlobalAllocPtr; on a failure past
// the argument check both pointers are null.
RK_API int sysReadImage(int32_t file, void** header, void** bits) {
  if (!header || !bits || file == -1) return 0;
  *header = *bits = nullptr;
  nf::Section s;
  uint8_t h[40];
  if (!nf::findSection(file, nf::kSecPreview, &s) || s.length < sizeof h || !nf::readExact(file, h, sizeof h)) return 0;
  uint32_t size = nf::getU32(h);
  int32_t width = static_cast<int32_t>(nf::getU32(h + 4)), height = static_cast<int32_t>(nf::getU32(h + 8));
  uint16_t bitCount = nf::getU16(h + 14);
  uint32_t image = nf::getU32(h + 20), used = nf::getU32(h + 32);
  uint32_t colours = nf::colourCount(size, bitCount, used);
  if (size < sizeof h || size > nf::kImageHeaderRoom || colours > nf::kImageMaxColours || width < 0) return 0;
  // Header plus 4 bytes a colour: 40 + 4 * 256 = 1064 for an 8-bit image with a full table. The
  // sum is 64 bits wide so that it cannot wrap before the tests.
  uint64_t headBytes = size + 4ull * colours;
  if (headBytes > nf::kImageHeaderRoom || headBytes > s.length) return 0;
  // Rows are padded to 4 bytes: 10 pixels of 24 bits are 240 bits, (240 + 31) / 32 = 8 words, so
  // 32 bytes.
  uint64_t row = ((static_cast<uint64_t>(bitCount) * static_cast<uint64_t>(width) + 31) / 32) * 4;
  // A stored image size is preferred to the computed one. A negative height, which marks a
  // top-down bitmap, is widened before negation because the lowest 32-bit value has no positive
  // counterpart.
  uint64_t bitBytes = image ? image : row * static_cast<uint64_t>(height < 0 ? -static_cast<int64_t>(height) : height);
  if (bitBytes == 0 || bitBytes > s.length - headBytes) return 0;  // pixel bits beyond the section
  void* hb = sysKrnlGlobalAllocPtr(0, nf::kImageHeaderRoom);
  void* bb = sysKrnlGlobalAllocPtr(0, static_cast<size_t>(bitBytes));
  bool ok = hb && bb;
  if (ok) {
    std::memset(hb, 0, nf::kImageHeaderRoom);
    std::memcpy(hb, h, sizeof h);
    ok = nf::readExact(file, static_cast<uint8_t*>(hb) + sizeof h, static_cast<uint32_t>(headBytes - sizeof h)) &&
         nf::readExact(file, bb, static_cast<uint32_t>(bitBytes));
  }
  if (!ok) {
    if (hb) sysKrnlGlobalFreePtr(hb);
    if (bb) sysKrnlGlobalFreePtr(bb);
    return 0;
  }
  *header = hb;
  *bits = bb;
  return 1;
}

RK_API int sysReadFileInfo(int32_t file, FilebFileInfo* fileInfo) {
  if (!fileInfo || file == -1) return 0;
  FilebFileInfo fi = *fileInfo;
  fi.projectName[0] = fi.drawingName[0] = fi.comment[0] = fi.password[0] = 0;
  int r = nf::withItem(file, nf::kItemFileInfo, [&](Span& s) { return nf::parseFileInfo(s, fi); });
  // An absent item (-1) passes as success: the caller gets blank texts and keeps its own flags and
  // dates. A damaged one leaves the structure untouched.
  if (r == 0) return 0;
  *fileInfo = fi;
  return 1;
}

RK_API int sysReadPicInfo(int32_t file, DbCtrl* db, int* viewCount, SavedViewRecord** views) {
  if (viewCount) *viewCount = 0;
  if (views) *views = nullptr;
  if (file == -1) return 0;
  nf::PicInfo p;
  if (nf::withItem(file, nf::kItemPicInfo, [&](Span& s) { return nf::parsePicInfo(s, p); }) != 1) return 0;
  if (views && viewCount && !p.views.empty()) {
    size_t bytes = p.views.size() * sizeof(SavedViewRecord);
    auto* block = static_cast<SavedViewRecord*>(sysKrnlGlobalAllocPtr(0, bytes));
    // The views block is allocated before applyPicInfo runs, so a failed allocation leaves the
    // drawing unchanged. The caller owns the block.
    if (!block) return 0;
    std::memcpy(block, p.views.data(), bytes);
    *views = block;
    *viewCount = static_cast<int>(p.views.size());
  }
  if (db) nf::applyPicInfo(p, db);
  return 1;
}

RK_API int sysReadProperty(int32_t file, FilebFileInfo* fileInfo) {
  if (!fileInfo || file == -1) return 0;
  fileInfo->propCount = 0;
  fileInfo->props = nullptr;
  std::vector<PropDataRec> props;
  int r = nf::withItem(file, nf::kItemProperties, [&](Span& s) {
    uint8_t n = s.u8();
    // One blank record more than the count, so the table ends with an empty entry even for n = 0;
    // propCount leaves it out again.
    props.assign(n + 1u, PropDataRec{});
    for (uint8_t i = 0; i < n && s.ok(); ++i) {
      if (!s.text16(props[i].name, sizeof props[i].name, nf::kPropNameMax)) return false;
      if (!s.text16(props[i].value, sizeof props[i].value, nf::kPropValueMax)) return false;
    }
    return s.ok();
  });
  if (r == -1) return 1;
  if (r == 0) return 0;
  size_t bytes = props.size() * sizeof(PropDataRec);
  auto* table = static_cast<PropDataRec*>(sysKrnlGlobalAllocPtr(0, bytes));
  if (!table) return 0;
  std::memcpy(table, props.data(), bytes);
  fileInfo->props = table;
  fileInfo->propCount = static_cast<uint16_t>(props.size() - 1);
  return 1;
}

RK_API int sysReadReference(int32_t file, FileReference* out) {
  if (!out || file == -1) return 0;
  FileReference ref{};
  int r = nf::withItem(file, nf::kItemReference, [&](Span& s) {
    for (double* v : {&ref.baseX, &ref.baseY, &ref.minX, &ref.minY, &ref.maxX, &ref.maxY}) *v = s.f64();
    return s.ok();
  });
  // The codes are swapped against withItem: here 0 means absent (or bad arguments) and -1 damaged,
  // which lets callers pass over a file without reference data.
  if (r == -1) return 0;
  if (r == 0) return -1;
  *out = ref;
  return 1;
}
