// Rewriting the file information and properties of an existing native
// file: every section is copied into a temporary file but section 2,
// whose items 0 and 2 are made anew from the record and whose other items
// are copied with their ids and lengths; the temporary file then replaces
// the original and the drawing that held it takes its lock again.
#include <algorithm>
#include <vector>

#include "RkFile32.h"
#include "RkFlBr32.h"
#include "RkMsgId.h"
#include "RkRtl32.h"
#include "RkSrvc32/messages.h"
#include "file_io.h"
#include "file_locks.h"
#include "native_writer.h"

namespace nf {

namespace {

// Upper bound of one read in copyBytes: a section of 150000 bytes goes over as 65536, 65536 and
// 18928.
constexpr uint32_t kCopyChunk = 65536;

struct SourceEntry {
  uint16_t id;
  Section at;
};

// Reads from the current position, so the file must still stand at its start. On failure the
// entries read so far stay in out.
bool readDirectory(int32_t file, std::vector<SourceEntry>* out) {
  int64_t size = fileSize(file);
  uint8_t head[2];
  if (size < 0 || !readExact(file, head, 2)) return false;
  uint16_t count = getU16(head);
  if (count > kDirectorySlots) return false;
  for (uint16_t i = 0; i < count; ++i) {
    uint8_t e[kDirectoryEntryBytes];
    if (!readExact(file, e, sizeof e)) return false;
    SourceEntry s{getU16(e), {getU32(e + 2), getU32(e + 6)}};
    // The offset is tested first so that the subtraction cannot go below zero. With a size of 1000
    // and an offset of 900, a length of 100 passes and 101 fails.
    if (s.at.offset > size || s.at.length > size - s.at.offset) return false;
    out->push_back(s);
  }
  return true;
}

// With duplicate ids the first entry wins. The pointer leads into the vector and lasts until the
// vector changes.
const SourceEntry* entryOf(const std::vector<SourceEntry>& dir, uint16_t id) {
  for (const SourceEntry& e : dir) {
    if (e.id == id) return &e;
  }
  return nullptr;
}

// Moves the source's file position. A length of zero writes nothing and succeeds.
bool copyBytes(int32_t from, uint32_t offset, uint32_t length, FileWriter& w) {
  if (!seekTo(from, offset)) return false;
  std::vector<uint8_t> chunk(std::min(length, kCopyChunk));
  while (length > 0) {
    uint32_t n = std::min(length, kCopyChunk);
    if (!readExact(from, chunk.data(), n) || !w.put(chunk.data(), n)) return false;
    length -= n;
  }
  return true;
}

// Copies the item with its head; false when a required item is missing.
bool copyItem(int32_t from, uint16_t id, bool required, FileWriter& w) {
  Section item;
  if (!findItem(from, id, &item)) return !required;
  return w.u16(id) && w.u32(item.length) && copyBytes(from, item.offset, item.length, w);
}

bool writeNewItem(FileWriter& w, uint16_t id, const Bytes& b) {
  return w.u16(id) && w.u32(static_cast<uint32_t>(b.size())) && w.put(b);
}

// Items are looked up in the source by id, so their order there does not matter; they come out in
// the order of the calls below.
bool writeInfo(int32_t from, bool hasInfo, bool drawing, const FilebFileInfo& fi, FileWriter& w) {
  Bytes b;
  buildFileInfo(fi, b);
  if (!writeNewItem(w, kItemFileInfo, b)) return false;
  // Without an information section in the source there is nothing to copy, and the new section
  // ends after its file information.
  if (!hasInfo) return true;
  if (!copyItem(from, kItemPicInfo, true, w)) return false;
  // The builders append, so the file information must be cleared out before the properties are
  // built.
  b.clear();
  // False from buildProperties means that there are no properties: the item is left out and the
  // rewrite goes on.
  if (buildProperties(fi, b) && !writeNewItem(w, kItemProperties, b)) return false;
  if (!copyItem(from, kItemReference, true, w)) return false;
  if (drawing) {
    for (uint16_t id : {kItemEnvironment, kItemDefaults}) {
      if (!copyItem(from, id, true, w)) return false;
    }
    // May be missing without failing the rewrite: a first-generation save writes no additions and
    // no conversion item.
    for (uint16_t id : {kItemPenWidths, kItemEnvAdditions, kItemDefAdditions, kItemConversion}) {
      if (!copyItem(from, id, false, w)) return false;
    }
  }
  return copyItem(from, kItemGridRef, false, w) && copyItem(from, kItemParamCount, false, w);
}

bool rewrite(int32_t from, int32_t to, bool drawing, const FilebFileInfo& fi) {
  std::vector<SourceEntry> dir;
  if (!readDirectory(from, &dir)) return false;
  bool hasInfo = entryOf(dir, kSecInfo) != nullptr;
  // One more slot when the source has no information section, since writeInfo makes one in any
  // case.
  uint16_t count = static_cast<uint16_t>(dir.size() + (hasInfo ? 0 : 1));
  FileWriter w(to);
  // Zeros hold the directory's place, because the lengths are known only after the sections are
  // written.
  std::vector<uint8_t> room(kDirectoryOffset + kDirectoryEntryBytes * count, 0);
  if (!w.put(room.data(), static_cast<uint32_t>(room.size()))) return false;
  std::vector<DirEntry> written;
  for (uint16_t id : {kSecRevision, kSecPreview, kSecInfo, kSecEntities}) {
    const SourceEntry* e = entryOf(dir, id);
    uint32_t start = w.position();
    if (id == kSecInfo) {
      if (!writeInfo(from, hasInfo, drawing, fi, w)) return false;
    } else if (!e) {
      continue;
    } else if (!copyBytes(from, e->at.offset, e->at.length, w)) {
      return false;
    }
    written.push_back({id, w.position() - start});
  }
  if (!w.seekTo(0) || !w.u16(static_cast<uint16_t>(written.size()))) return false;
  uint32_t offset = static_cast<uint32_t>(room.size());
  // Sections lie end to end behind the directory: 50 bytes of room and lengths of 100 and 300 give
  // offsets 50 and 150.
  for (const DirEntry& e : written) {
    if (!w.u16(e.id) || !w.u32(offset) || !w.u32(e.length)) return false;
    offset += e.length;
  }
  return w.flush();
}

}  // namespace

}  // namespace nf

RK_API int sysFileUpdateAttr(const char* path, FilebFileInfo* fileInfo) {
  if (!path || !fileInfo) return 0;
  FileKind kind = sysFilebCheckFileExt(path);
  if (kind != kFileKindPiw && kind != kFileKindSyw) return 0;
  if (nf::isReadOnlyFile(path)) {
    sysMsgIdBoxGetAnswer(kMsgFileWriteProtected, kMsgCaptionNotice, MB_ICONEXCLAMATION);
    return 0;
  }
  try {
    DbCtrl* holder = nf::unprotectedDrawingOf(path);
    // The drawing's own lock would stand in the way of the exclusive open and of the replacement.
    if (holder) nf::releaseLock(holder);
    int32_t to = nf::openReplacement(path);
    int32_t from = to == -1 ? -1 : OpenFile32(path, OF_READ | OF_SHARE_EXCLUSIVE);
    bool ok = from != -1 && nf::rewrite(from, to, kind == kFileKindPiw, *fileInfo);
    // Closed before the commit, which puts the new file under the path that this handle holds
    // exclusively.
    nf::closeFile(from);
    if (ok) {
      ok = nf::commitReplacement(to, path);
    } else if (to != -1) {
      nf::discardReplacement(to);
    }
    if (ok) nf::setReadOnlyWhenAsked(path, *fileInfo);
    // Reached with ok false too, so a failed rewrite still gives the drawing its lock back.
    if (holder) nf::takeLock(holder, path);
    return ok ? 1 : 0;
  } catch (...) {
    return 0;
  }
}
