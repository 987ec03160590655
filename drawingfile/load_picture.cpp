// The picture load into an existing drawing: the older generations and DXF
// are handed on by the path's kind; native files are read item by item
// under the load flags, then the entity section, then the layers are
// shown as the entities ask and the illustration points placed. Also the
// header read of an open native file.
#include <cstring>

#include "RkDB32.h"
#include "RkDXF32/import.h"
#include "RkSys32.h"
#include "RkEnti32/vector.h"
#include "RkFile32.h"
#include "RkFlBr32.h"
#include "RkOvFl32.h"
#include "RkRtl32.h"
#include "file_io.h"
#include "file_locks.h"
#include "native_reader.h"

namespace nf {

void moveIllustrationPoints(DbCtrl* db, const Vector& base, double scale, double angle) {
  Vector origin{0.0, 0.0};
  for (TecIllView& v : db->tecIllViews) {
    Vector p;
    // The point lies in the first bytes of the view's raw words; it is copied out, transformed
    // about the origin and copied back, and the words after it stay as they are.
    std::memcpy(&p, v.words, sizeof p);
    p = tvsVclcTransVec(&p, &origin, &base, scale, angle);
    std::memcpy(v.words, &p, sizeof p);
  }
}

namespace {

constexpr uint16_t kLoadViews = 0x0001;
constexpr uint16_t kLoadEnvironment = 0x0002;
constexpr uint16_t kLoadDefaults = 0x0004;
// Either this flag or kLoadAddKeepLayers makes the load an add: the drawing keeps its own picture
// information and parameter count, and its layers and illustration points are not settled
// afterwards.
constexpr uint16_t kLoadAdd = 0x0010;
constexpr uint16_t kLoadAddKeepLayers = 0x0040;
constexpr uint16_t kLoadUnlocked = 0x0100;
constexpr uint16_t kLoadRecovery = 0x0400;
constexpr uint16_t kLoadKeepLayers = 0x8000;
constexpr uint8_t kNoLayer = 0xFF;

bool readEnvironmentItems(int32_t file, DbCtrl* db) {
  return sysReadEnvironment(file, db) && sysReadEnvironmentV31(file, db) && sysReadEnvironmentV40(file, db) &&
         sysReadEnvironmentV401(file, db);
}

bool readDefaultItems(int32_t file, DbCtrl* db) { return sysReadDefault(file, db) && sysReadDefaultV40(file, db); }

bool readGridRef(int32_t file, DbCtrl* db) {
  std::vector<uint8_t> data;
  bool found = false;
  // A file without the item is accepted and the drawing keeps its grid reference; an item that is
  // there but cannot be read fails the load.
  if (!readItem(file, kItemGridRef, &data, &found)) return !found;
  // Two 8-byte reals are needed.
  if (data.size() < 16) return false;
  db->gridRef = {getF64(data.data()), getF64(data.data() + 8)};
  return true;
}

// Shows the layers that hold entities; the lowest such layer (0-based), or
// kNoLayer. The entities the entity read just added come from its tally, so
// only those the drawing held before are walked.
uint8_t showUsedLayers(DbCtrl* db, bool keepFlags) {
  const ReadLayerTally& tally = readLayerTally();
  // The tally is shared state, so it counts only when it is valid and was made for this very
  // drawing. Otherwise the marks start empty and the whole entity list is walked.
  bool tallied = tally.valid && tally.db == db;
  ReadLayerTally marks = tallied ? tally : ReadLayerTally{};
  const EntRecord* stop = tallied ? tally.lastBefore : db->entities.lastUsed;
  // A null stop means the drawing held nothing before the read, so the tally alone is complete and
  // the walk is skipped.
  for (EntRecord* e = stop ? db->entities.first : nullptr; e; e = e->next) {
    tallyLayer(marks, e);
    if (e == stop || e == db->entities.lastUsed) break;  // walking on too far only repeats marks
  }
  uint8_t lowest = kNoLayer;
  for (size_t i = 0; i < kRkLayerCount && lowest == kNoLayer; ++i) {
    // With the flags kept, a layer the drawing hides cannot become the lowest. If indexes 2 and 6
    // are marked in both tallies and 2 is hidden, the answer is 6; without keepFlags it is 2, and
    // every layer but those two is hidden below.
    bool counts = keepFlags ? marks.usedReal[i] && !db->layers[i].hidden : marks.used[i];
    if (counts) lowest = static_cast<uint8_t>(i);
  }
  if (!keepFlags) {
    for (size_t i = 0; i < kRkLayerCount; ++i) db->layers[i].hidden = marks.used[i] ? 0 : 1;
  }
  return lowest;
}

void settleLayers(DbCtrl* db, uint16_t flags, FileKind kind) {
  // An empty drawing has no used layers; going on would hide all of them.
  if (!db->entities.lastUsed) return;
  uint8_t lowest = showUsedLayers(db, flags & kLoadKeepLayers);
  // A loaded environment has its say over the current layer, which is kept and made visible even
  // if nothing lies on it. In the other cases the current layer moves to the lowest used one, or
  // stays when there is none.
  if ((flags & kLoadEnvironment) && kind != kFileKindVu2) {
    if (db->currentLayer < kRkLayerCount) db->layers[db->currentLayer].hidden = 0;
  } else if (lowest != kNoLayer) {
    db->currentLayer = lowest;
  }
  sysKrnlSetRibbonLayerNumber(static_cast<uint8_t>(db->currentLayer + 1));  // the ribbon counts from 1
}

// The older generations' loaders by kind; -1 for a native or DXF kind.
int olderLoad(FileKind kind, DrawingId id, const char* path, DocIoInfo* info) {
  switch (kind) {
    case kFileKindPi3: tvsDbSetEnvAntDosCv(id, 1); return sysPi3FileLoad(id, path, info);
    case kFileKindVu2: return sysVu2FileLoad(id, path, info);
    case kFileKindSh2: return sysVu2SheetLoad(id, path, info);
    case kFileKindPr3: tvsDbSetEnvAntDosCv(id, 1); return sysPi3ParamLoad(id, path, info);
    case kFileKindPr2: return sysVu2ParamLoad(id, path, info);
    default: return -1;
  }
}

// Steps 5 to 8 of a native load on an open file; false on failure.
bool readNative(int32_t file, DbCtrl* db, bool symbol, int* viewCount, SavedViewRecord** views, DocIoInfo& io) {
  LoadRevision& rev = loadRevision();
  // The revision is read first and left in the shared loadRevision() for the rest of this load;
  // loadNative clears its read mark afterwards.
  if (!sysReadRevision(file, rev.text)) return false;
  rev.read = true;
  lstrcpynA(db->revision, rev.text, sizeof db->revision);
  uint16_t flags = io.loadFlags;
  bool add = flags & (kLoadAdd | kLoadAddKeepLayers);
  // Saved views are read only when asked for, for a picture, and with both outputs given; an add
  // skips the step altogether.
  bool wantViews = (flags & kLoadViews) && !symbol && viewCount && views;
  if (!add && !sysReadPicInfo(file, db, wantViews ? viewCount : nullptr, wantViews ? views : nullptr)) return false;
  if ((flags & kLoadEnvironment) && !symbol && !readEnvironmentItems(file, db)) return false;
  if ((flags & kLoadDefaults) && !symbol && !readDefaultItems(file, db)) return false;
  if (!symbol && !readGridRef(file, db)) return false;
  // The parameters are read for an add too, but only a full load takes over their count and, when
  // it is not 0, sets the ID table status bit.
  int32_t params = sysReadParam(file, db);
  if (!add) {
    db->paramDimCount = static_cast<uint32_t>(params);
    if (params) db->status |= kDbStatusIdTable;
  }
  return sysReadEntity(file, db, &io) != 0;
}

int loadNative(DrawingId id, const char* path, int* viewCount, SavedViewRecord** views, DocIoInfo* info) {
  DbCtrl* db = sysDbGetCtrlPtr(id);
  if (!db) return 0;
  FileKind kind = sysFilebCheckFileExt(path);
  bool symbol = kind == kFileKindSyw;
  // The load works on a copy, so the caller's structure is untouched until the file has been read.
  DocIoInfo io = info ? *info : DocIoInfo{1.0, 0, 0, 0, 0, 0, 0, 0, 0, 0, -1};
  if (symbol) io.baseX = io.baseY = 0;
  // A handle passed in by the caller is used as it is and stays open; one opened here is closed
  // here.
  bool opened = io.lockHandle == -1;
  if (opened) {
    // Unlocked and recovery loads open the file without denying others the right to write it.
    uint32_t mode = (io.loadFlags & (kLoadUnlocked | kLoadRecovery)) ? OF_READ : OF_READ | OF_SHARE_DENY_WRITE;
    io.lockHandle = OpenFile32(path, mode);
    if (io.lockHandle == -1) return 0;
  }
  int32_t file = io.lockHandle;
  bool ok = readNative(file, db, symbol, viewCount, views, io);
  if (opened) {
    closeFile(file);
    io.lockHandle = -1;
  }
  loadRevision().read = false;
  if (info) {
    // The caller gets back all fields as the load left them, on failure too, except the handle,
    // which keeps the value it came in with.
    int32_t keep = info->lockHandle;
    *info = io;
    info->lockHandle = keep;
  }
  if (!ok) {
    // Views may have been allocated before a later item failed; they are freed here so that a
    // failed load hands out no list and a count of 0.
    if (views && *views) sysKrnlGlobalFreePtr(*views), *views = nullptr;
    if (viewCount) *viewCount = 0;
    return 0;
  }
  if (io.loadFlags & (kLoadAdd | kLoadAddKeepLayers)) return 1;
  settleLayers(db, io.loadFlags, kind);
  // This uses the base, scale and angle from after the entity read, which was given the same
  // structure and may have changed them.
  if (!symbol) moveIllustrationPoints(db, {io.baseX, io.baseY}, io.scale, io.angle);
  return 1;
}

}  // namespace

}  // namespace nf

RK_API int sysFileLoadPicture(DrawingId id, const char* path, int* viewCount, SavedViewRecord** views,
                              DocIoInfo* info) {
  // The outputs are cleared before any return, so the caller may look at them whatever the answer,
  // also for the older kinds and DXF, which are not given them.
  if (viewCount) *viewCount = 0;
  if (views) *views = nullptr;
  if (!path || !path[0]) return 0;
  try {
    FileKind kind = sysFilebCheckFileExt(path);
    int older = nf::olderLoad(kind, id, path, info);
    if (older == 0) return 0;
    // The older loaders do not settle the layers through loadNative, so it is done here, with
    // flags 0 when no info was given. An answer of -1 falls through to DXF or the native load.
    if (older == 1) {
      DbCtrl* db = sysDbGetCtrlPtr(id);
      if (db) nf::settleLayers(db, info ? info->loadFlags : 0, kind);
      return 1;
    }
    if (kind == kFileKindDxf) return sysLoadDxfFile(id, path, info);
    return nf::loadNative(id, path, viewCount, views, info);
  } catch (...) {
    // An exception skips the reset in loadNative, and a mark left set would carry this file's
    // revision into later work.
    nf::loadRevision().read = false;
    return 0;
  }
}

RK_API int sysFileLoadPictureHeader(DrawingId id, int32_t file) {
  // From here on the handle belongs to this function, which closes it on success and on failure;
  // the caller must not use it again.
  if (file == -1) return 0;
  DbCtrl* db = sysDbGetCtrlPtr(id);
  // The revision goes through a local buffer, so the drawing's own text changes only once the read
  // has succeeded, and loadRevision() is not touched.
  char revision[nf::kRevisionBufferSize] = {};
  bool ok = db && sysReadRevision(file, revision);
  if (ok) lstrcpynA(db->revision, revision, sizeof db->revision);
  // The chain stops at the first item that fails; what was read before it stays in the drawing.
  ok = ok && sysReadPicInfo(file, db, nullptr, nullptr) && nf::readEnvironmentItems(file, db) &&
       nf::readDefaultItems(file, db) && nf::readGridRef(file, db);
  if (ok) nf::moveIllustrationPoints(db, {0.0, 0.0}, 1.0, 0.0);
  nf::closeFile(file);
  return ok ? 1 : 0;
}
