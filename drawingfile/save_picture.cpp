// The picture save: the kind of the path picks the writer; native files
// are written section by section into an unnamed file of the destination's
// folder that replaces the destination only when complete, the drawing's
// lock released around the replacement and taken again afterwards (on its
// own file when the replacement failed).
#include <cstring>

#include "RkConsole.h"
#include "RkDB32.h"
#include "RkFile32.h"
#include "RkFlBr32.h"
#include "RkOvFl32.h"
#include "RkRtl32.h"
#include "RkWin.h"
#include "file_locks.h"
#include "native_writer.h"

namespace nf {

namespace {

constexpr uint32_t kCreateExclusive = OF_CREATE | OF_SHARE_EXCLUSIVE | OF_WRITE;
constexpr uint16_t kSaveActiveWindow = 0x01;
constexpr uint16_t kSavePreview = 0x04;

// Picks the revision and its generation; false for an unknown revision.
bool chooseRevision(SaveContext& c, const DbCtrl* revisionSource) {
  FilebFileInfo& fi = *c.fileInfo;
  if (!fi.revision[0]) lstrcpynA(fi.revision, revisionSource->revision, sizeof fi.revision);
  lstrcpynA(c.revision, fi.revision, sizeof c.revision);
  c.generation = generationOf(c.revision);
  return c.generation != 0;
}

// Sections 0 to 3 of a drawing file; false when the save must fail.
bool sysFileWriteSections(FileWriter& w, SaveContext& c, std::vector<DirEntry>& dir) {
  if (c.io->saveFlags & kSaveActiveWindow) {
    c.window = tvsWndGetActiveWindow();
    if (!c.window) return false;
    c.db = sysDbGetCtrlPtr(c.window->drawingId);
    c.infoDb = c.db;
    c.groups = false;
    if (!c.db) return false;
  }
  if (!chooseRevision(c, c.db) || !sysFileWriteRevision(w, c, dir)) return false;
  if (c.io->saveFlags & kSavePreview) {
    uint32_t start = w.position();
    if (sysFileWritePreview(w, c, c.db) < 0) return false;
    dir.push_back({kSecPreview, w.position() - start});
  }
  uint32_t start = w.position();
  if (!sysFileWriteInfoSection(w, c)) return false;
  dir.push_back({kSecInfo, w.position() - start});
  int64_t entities = writeEntitySection(w, c);
  if (entities < 0) return false;  // a failed entity section fails the save
  dir.push_back({kSecEntities, static_cast<uint32_t>(entities)});
  return w.ok();
}

}  // namespace

bool sysFileWriteRevision(FileWriter& w, const SaveContext& c, std::vector<DirEntry>& dir) {
  uint32_t n = static_cast<uint32_t>(std::strlen(c.revision));
  dir.push_back({kSecRevision, n});
  return w.put(c.revision, n);
}

void takeWindows(SaveContext& c) {
  int n = tvsWndGetWindowCount();
  c.windows.assign(n > 0 ? static_cast<size_t>(n) : 0, nullptr);
  int got = n > 0 ? tvsWndEnumWindowHandle(c.windows.data(), n) : 0;
  c.windows.resize(got > 0 ? static_cast<size_t>(got) : 0);
  c.window = nullptr;
  for (DrawWindowRecord* w : c.windows) {
    if (w && w->drawingId == c.infoDb->id) c.window = w;
  }
}

bool writeDirectory(FileWriter& w, const std::vector<DirEntry>& dir) {
  if (!w.seekTo(0) || !w.u16(static_cast<uint16_t>(dir.size()))) return false;
  uint32_t offset = kFirstSectionOffset;
  for (const DirEntry& e : dir) {
    if (!w.u16(e.id) || !w.u32(offset) || !w.u32(e.length)) return false;
    offset += e.length;
  }
  return w.flush();
}

// Writes the file through the writer; false on any failure.
bool writeNativeFile(int32_t file, SaveContext& c, SectionWriter sections) {
  FileWriter w(file);
  uint8_t room[kFirstSectionOffset] = {};
  if (!w.put(room, sizeof room)) return false;
  std::vector<DirEntry> dir;
  if (!sections(w, c, dir) || dir.empty()) return false;
  return writeDirectory(w, dir);
}

bool writeDrawingSections(FileWriter& w, SaveContext& c, std::vector<DirEntry>& dir) {
  return sysFileWriteSections(w, c, dir);
}

bool writeWhole(int32_t file, SaveContext& c, SectionWriter sections) {
  takeWindows(c);
  bool ok = writeNativeFile(file, c, sections);
  c.windows.clear();
  return ok;
}

bool writeDirect(const char* path, SaveContext& c, SectionWriter sections) {
  int32_t file = OpenFile32(path, kCreateExclusive);
  if (file == -1) return false;
  bool ok = writeWhole(file, c, sections);
  ok = CloseHandle(reinterpret_cast<HANDLE>(static_cast<intptr_t>(file))) && ok;
  if (!ok) deleteFile(path);
  return ok;
}

void setReadOnlyWhenAsked(const char* path, const FilebFileInfo& fi) {
  if (!(fi.fileFlags & kRkFileFlagReadOnly)) return;
  DWORD a = GetFileAttributesA(path);
  if (a != INVALID_FILE_ATTRIBUTES) SetFileAttributesA(path, a | FILE_ATTRIBUTE_READONLY);
}

}  // namespace nf

namespace {


int saveNative(DrawingId id, const char* path, FilebFileInfo* fileInfo, DocIoInfo* info) {
  DbCtrl* db = sysDbGetCtrlPtr(id);
  if (!db || !fileInfo || !info || nf::isReadOnlyFile(path)) return 0;
  nf::SaveContext c;
  c.db = c.infoDb = db;
  c.fileInfo = fileInfo;
  c.io = info;
  if (nf::isTemporaryPath(path)) return nf::writeDirect(path, c, nf::writeDrawingSections) ? 1 : 0;
  int32_t file = nf::openReplacement(path);
  if (file == -1) return 0;
  // A cancel by signal that came while the file was written keeps the
  // destination as it was.
  if (!nf::writeWhole(file, c, nf::writeDrawingSections) || rkCancelRequested()) {
    nf::discardReplacement(file);
    return 0;
  }
  db = c.db;  // the active window's drawing with save flag bit 0
  DbCtrl* released = nullptr;
  if (db->fileName[0] && nf::hasLock(db)) {
    released = db;
  } else if (db->fileName[0]) {
    released = nf::unprotectedDrawingOf(db->fileName);
  }
  if (released) nf::releaseLock(released);
  if (!nf::commitReplacement(file, path)) {
    if (released) nf::takeLock(released, released->fileName);
    return 0;
  }
  nf::setReadOnlyWhenAsked(path, *fileInfo);
  if ((db->status & kDbStatusProtected) && lstrcmpiA(db->fileName, path) != 0) {
    sysDbSetStatus(db->id, kDbStatusProtected, 0);
  }
  nf::takeLock(db, path);
  return 1;
}

}  // namespace

RK_API int sysFileSavePicture(DrawingId id, const char* path, FilebFileInfo* fileInfo, DocIoInfo* info) {
  if (!path || !path[0]) return 0;
  try {
    if (!nf::isTemporaryPath(path)) {
      switch (sysFilebCheckFileExt(path)) {
        case kFileKindPi3: return sysPi3SavePicture(id, path, fileInfo, info);
        case kFileKindVu2: return sysVu2SavePicture(id, path, fileInfo, info);
        case kFileKindSh2: return sysVu2SaveSheet(id, path, fileInfo, info);
        case kFileKindDxf: return sysSaveDxfFile(id, path, fileInfo, info);
        default: break;
      }
    }
    return saveNative(id, path, fileInfo, info);
  } catch (...) {
    return 0;
  }
}
