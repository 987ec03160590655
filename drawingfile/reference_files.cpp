// The readers that bring another file's entities into a drawing without
// opening it as a document, for the draw callbacks of referenced pictures
// and referenced symbols: the entities are placed by the load information,
// drawn (or collected for masked output) and, as the draw asks, discarded
// again; and the extent of a symbol file's members. Native files are read
// record by record through the database's buffered entity reader; the
// older generation goes to its own library.
#include <cstring>

#include "RkDB32.h"
#include "RkDB32/entity_file.h"
#include "RkDB32/masking.h"
#include "RkFile32.h"
#include "RkFile32/reference_load.h"
#include "RkFlBr32.h"
#include "RkKinds.h"
#include "RkOvFl32.h"
#include "RkRtl32.h"
#include "file_io.h"
#include "file_locks.h"
#include "native_reader.h"

namespace nf {

bool nativeRevision(const char* text) {
  static constexpr const char* kRevisions[] = {"T-Vorn Larchet V4.0/W", "T-Vorn Larchet V3.0/W"};
  for (const char* r : kRevisions) {
    if (std::strcmp(text, r) == 0) return true;
  }
  return false;
}

namespace {

constexpr uint16_t kLoadKeepBase = 0x0010;
constexpr uint16_t kLoadDiscard = 0x0020;
constexpr uint16_t kLoadKeepBaseToo = 0x0040;
constexpr uint16_t kLoadErased = 0x0080;
constexpr uint16_t kLoadNoParams = 0x0400;
constexpr size_t kRevisionRoom = 300;
constexpr double kExtentStart = 1e200;

enum class Reader { kPicture, kRefSymbol, kExtent };

bool isDimension(uint8_t kind) { return kind >= kEntFirstDimension && kind <= kEntLastDimension; }
bool isParam(uint8_t kind) { return kind == kEntParaml || kind == kEntParamr; }
bool isTextOrDimension(uint8_t kind) { return kind >= kEntAtex && kind <= kEntLastDimension; }

struct RefRead {
  DbCtrl* db = nullptr;
  HWND window = nullptr;
  DocIoInfo io{};
  FileReference ref{};
  Reader reader = Reader::kPicture;
  char revision[kRevisionRoom] = {};
  double annotateOffset = 1.0;
  Vector min{kExtentStart, kExtentStart};
  Vector max{-kExtentStart, -kExtentStart};
};


// The steps every reader takes before the records: 1 go on, 0 fail, 2
// nothing to read (a file without reference data or entity section).
int begin(int32_t file, RefRead& r) {
  bool anyRevision = r.reader != Reader::kPicture;
  if (!sysReadRevision(file, r.revision)) return r.reader == Reader::kExtent ? 2 : 0;
  if (!anyRevision && !nativeRevision(r.revision)) return 0;
  int ref = sysReadReference(file, &r.ref);
  if (ref == -1) return 0;  // reference data cut short: the file is damaged
  if (ref == 0) return 2;
  if (r.reader == Reader::kPicture) r.annotateOffset = fileAnnotateOffset(file);
  Section sec;
  bool damaged = false;
  if (!findSection(file, kSecEntities, &sec, &damaged)) return damaged ? 0 : 2;
  if (!r.db->entities.first) return 0;
  xReadInit(file);
  if (xxSeek(file, static_cast<int32_t>(sec.offset), 0) != 0) return 0;
  uint8_t b[4];
  if (xRead(file, b, 4) != 4) return 0;  // the entity-number base, not used here
  if (!(r.io.loadFlags & (kLoadKeepBase | kLoadKeepBaseToo))) {
    r.io.baseX = r.ref.baseX;
    r.io.baseY = r.ref.baseY;
  }
  return 1;
}

// Moves the entity from the file's base point into place and measures it;
// false when it has no box.
bool place(RefRead& r, EntityHndl* h) {
  Vector from{r.ref.baseX, r.ref.baseY}, to{r.io.baseX, r.io.baseY};
  if (!moveEntity(h, &from, &to, r.io.scale, r.io.angle)) return false;
  h->ent->boxValid &= static_cast<uint8_t>(~1u);
  return tvsEnthGetExtBox(h, nullptr) == 1;
}

// What a redraw asked to be discarded leaves nothing in the drawing.
void discard(RefRead& r, EntRecord* e) { sysDbGarbageEnt(r.db, e); }

void widen(RefRead& r, const EntRecord* e) {
  if (e->box.minX < r.min.x) r.min.x = e->box.minX;
  if (e->box.minY < r.min.y) r.min.y = e->box.minY;
  if (e->box.maxX > r.max.x) r.max.x = e->box.maxX;
  if (e->box.maxY > r.max.y) r.max.y = e->box.maxY;
}

// The entity just read, placed and shown (or measured); false fails the read.
bool settle(RefRead& r, EntRecord* e) {
  DbCtrl* db = r.db;
  uint16_t flags = r.io.loadFlags;
  if (!sysDbConvertEntity(db, e, r.revision)) return false;
  if (r.reader != Reader::kExtent && sysDbEntityJudge(db, e) == 0) {
    sysDbGarbageEnt(db, e);
    return true;
  }
  EntityHndl h = enthMakeHandle(db, e);
  if (isDimension(e->kind) && r.reader != Reader::kExtent) {
    if (r.reader == Reader::kPicture) tvsEnthResetDimnData(&h);  // one that fails keeps its stored text
    sysEnthResetDimnOffset(&h, r.reader == Reader::kPicture ? r.annotateOffset : 1.0);
  }
  bool noParam = r.reader != Reader::kPicture && (flags & kLoadNoParams) && isParam(e->kind);
  if (!place(r, &h) || noParam) {
    if (r.reader == Reader::kPicture && !(flags & kLoadDiscard)) {
      sysEnthDelEnt(&h);
    } else {
      discard(r, e);
    }
    return true;
  }
  if (r.reader == Reader::kExtent && !(e->flags & kEntFlagVirtual)) widen(r, e);
  if (flags & kLoadErased) e->flags |= kEntFlagErased;
  if (r.reader != Reader::kExtent) {
    if (sysDbGetRefEntFlag()) {
      if (isTextOrDimension(e->kind)) sysDbSetClipTextRefEnt(db, e);
    } else if (r.window) {
      sysDbDrawEntWnd(db, r.window, e);
    } else {
      sysDbDrawEnt(db, e);
    }
  }
  if (flags & kLoadDiscard) discard(r, e);
  return true;
}

// One record after its kind byte; false fails the read.
bool readRecord(int32_t file, RefRead& r, uint8_t kind) {
  bool extent = r.reader == Reader::kExtent;
  if (kind == kEntSymb && r.reader != Reader::kPicture) return skipRecord(file, kind);
  if (!extent) {
    if (kind >= kFirstSkippedRecord) return skipRecord(file, kind);
    if (kind == kRecordParamDimension5) kind = kEntParamr;
  }
  int64_t recordEnd = -1;
  if (kind == kEntWinObj) {
    int32_t start = xSeek(file, 0);
    uint8_t b[4];
    if (start < 0 || xRead(file, b, 4) != 4 || xxSeek(file, start, 0) != 0) return false;
    recordEnd = static_cast<int64_t>(start) + 4 + getU32(b);
  }
  uint16_t mode = kRkReadSkipVirtual;
  if (r.reader != Reader::kPicture && (r.io.loadFlags & kLoadNoParams)) mode |= kRkReadNoParamDists;
  EntRecord* before = r.db->entities.lastUsed;
  uint32_t storedId = 0;
  int got = readEntity(file, kind, mode, nullptr, r.db, &storedId);
  if (got == 0) return false;
  EntRecord* e = r.db->entities.lastUsed;
  bool fresh = got == 1 && e && e != before;
  if (recordEnd >= 0) {
    // The embedded object behind the record is drawn with it; the extent
    // only needs the reader back at the record's end.
    bool ok = fresh && !extent ? readObjectBehind(file, r.db, e, recordEnd)
                               : xxSeek(file, static_cast<int32_t>(recordEnd), 0) == 0;
    if (!ok) return false;
  }
  return fresh ? settle(r, e) : true;
}

int readRecords(int32_t file, RefRead& r) {
  for (;;) {
    uint8_t kind = 0;
    int32_t got = xRead(file, &kind, 1);
    if (got < 0) return 0;
    if (got == 0) return 1;
    if (!readRecord(file, r, kind)) return 0;
  }
}

int readWith(int32_t file, DbCtrl* db, HWND window, DocIoInfo* info, Reader reader, RefRead* out = nullptr) {
  if (file == -1 || !db || !info) return 0;
  RefRead local;
  RefRead& r = out ? *out : local;
  r.db = db;
  r.window = window;
  r.io = *info;
  r.reader = reader;
  int b = begin(file, r);
  if (b != 1) return b == 2 ? (reader == Reader::kExtent ? 0 : 1) : 0;
  return readRecords(file, r);
}

// Opens a native file as the readers want it, reads it and closes it.
template <class Read>
int withNativeFile(const char* path, Read read) {
  int32_t file = OpenFile32(path, OF_READ | OF_SHARE_DENY_WRITE);
  if (file == -1) return 0;
  int r = read(file);
  closeFile(file);
  return r;
}

}  // namespace

}  // namespace nf

RK_API int sysReadRefEntity(int32_t file, DbCtrl* db, HWND window, DocIoInfo* info) {
  try {
    return nf::readWith(file, db, window, info, nf::Reader::kPicture);
  } catch (...) {
    return 0;
  }
}

RK_API int sysReadRefSymbolEnt(int32_t file, DbCtrl* db, HWND window, DocIoInfo* info) {
  try {
    return nf::readWith(file, db, window, info, nf::Reader::kRefSymbol);
  } catch (...) {
    return 0;
  }
}

RK_API int sysFileLoadReference(DrawingId id, const char* path, HWND window, DocIoInfo* info) {
  DbCtrl* db = sysDbGetCtrlPtr(id);
  if (!db || !path || !info) return 0;
  FileKind kind = sysFilebCheckFileExt(path);
  if (kind == kFileKindPi3) {
    info->lockHandle = -1;
    return sysPi3FileAppend(id, path, info);
  }
  if (kind != kFileKindPiw) return 0;
  return nf::withNativeFile(path, [&](int32_t file) { return sysReadRefEntity(file, db, window, info); });
}

RK_API int tvsFileLoadReference(DrawingId id, const char* path, HWND window, DocIoInfo* info) {
  return sysFileLoadReference(id, path, window, info);
}

RK_API int sysFileLoadRefSymbol(DrawingId id, const char* path, HWND window, DocIoInfo* info) {
  DbCtrl* db = sysDbGetCtrlPtr(id);
  if (!db || !path || !info) return 0;
  FileKind kind = sysFilebCheckFileExt(path);
  if (kind == kFileKindSy3) {
    info->lockHandle = -1;
    return sysPi3RsymLoad(id, path, info);
  }
  if (kind != kFileKindSyw) return 0;
  return nf::withNativeFile(path, [&](int32_t file) { return sysReadRefSymbolEnt(file, db, window, info); });
}

RK_API int sysFileGetRefSymbExt(DrawingId id, const char* path, DocIoInfo* info, Vector* min, Vector* max) {
  DbCtrl* db = sysDbGetCtrlPtr(id);
  if (!db || !path || !info || !min || !max) return 0;
  try {
    nf::RefRead r;
    int ok = nf::withNativeFile(path, [&](int32_t file) {
      return nf::readWith(file, db, nullptr, info, nf::Reader::kExtent, &r);
    });
    if (!ok) return 0;
    *min = r.min;
    *max = r.max;
    if (r.min.x == nf::kExtentStart && r.min.y == nf::kExtentStart && r.max.x == -nf::kExtentStart &&
        r.max.y == -nf::kExtentStart) {
      return 0;
    }
    return r.min.x != r.max.x || r.min.y != r.max.y ? 1 : 0;
  } catch (...) {
    return 0;
  }
}
