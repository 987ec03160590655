// Placing a symbol from a native symbol file: every record of the file is
// read into the drawing, moved from the file's base point to the placement
// position (scaled, turned and mirrored as the placement asks), marked as a
// member of the symbol, numbered into the drawing's parametric dimensions
// and drawn. The symbol entity itself takes the placement.
#include <algorithm>
#include <cstring>

#include "RkDB32.h"
#include "RkDB32/entity_file.h"
#include "RkDB32/motion.h"
#include "RkDB32/render.h"
#include "RkEnti32/param.h"
#include "RkFile32.h"
#include "RkKinds.h"
#include "RkRtl32.h"
#include "RkSys32.h"
#include "RkSys32/ribbon.h"
#include "RkSys32/utilities.h"
#include "file_io.h"
#include "file_locks.h"
#include "native_reader.h"

namespace nf {

namespace {

constexpr uint16_t kPlaceMoveFirst = 0x0002;
constexpr uint16_t kPlaceMirrorHorz = 0x0008;
constexpr uint16_t kPlaceMirrorVert = 0x0010;
constexpr uint16_t kPlacePopinCut = 0x0020;
constexpr uint16_t kPlacePopinMark = 0x0040;
constexpr uint16_t kPlaceRibbonLayer = 0x0080;
constexpr uint16_t kPlaceHidden = 0x0100;
constexpr uint16_t kPlaceWatchCancel = 0x0200;
constexpr uint16_t kPlaceNoParams = 0x0400;
constexpr uint16_t kPlaceVirtual = 0x0800;
constexpr uint16_t kCodeSymbolPosition = 603;
constexpr uint16_t kCodeSymbolScale = 532;
constexpr uint16_t kCodeSymbolAngle = 512;
constexpr uint16_t kFlagMemberMarked = 0x8000;
constexpr int kNameRoom = 260;

bool isDimension(uint8_t kind) { return kind >= kEntFirstDimension && kind <= kEntLastDimension; }
bool isParam(uint8_t kind) { return kind == kEntParaml || kind == kEntParamr; }

struct SymbolRead {
  DbCtrl* db = nullptr;
  DocIoInfo io{};
  FileReference ref{};
  const char* name = nullptr;
  char revision[kRevisionBufferSize] = {};
  uint16_t mode = 0;
  ParamCopyBlock* table = nullptr;
  EntRecord* firstWithDists = nullptr;  // the first entity read that carries parameter distances
  bool cancelled = false;
  ~SymbolRead() {
    while (table) {
      ParamCopyBlock* next = table->next;
      sysKrnlGlobalFreePtr(table);
      table = next;
    }
  }
};

// The member byte of the symbol entity by the placement's pop-in options.
uint8_t symbolByte(uint16_t flags) {
  if (flags & kPlaceHidden) return 0;
  if (flags & kPlacePopinCut) return 3;
  if (flags & kPlacePopinMark) return 5;
  return 1;
}

bool mirror(EntityHndl* h, uint16_t flags, const Vector& about) {
  if ((flags & kPlaceMirrorHorz) && !tvsEnthMoveMiHorz(h, &about)) return false;
  if ((flags & kPlaceMirrorVert) && !tvsEnthMoveMiVert(h, &about)) return false;
  return true;
}

// From the file's base point B to the placement position P, scaled and
// turned about the origin O and mirrored about O (or, with the move-first
// option, about B).
bool transform(SymbolRead& s, EntityHndl* h) {
  const Vector b{s.ref.baseX, s.ref.baseY}, o{0, 0}, p{s.io.baseX, s.io.baseY};
  uint16_t flags = s.io.loadFlags;
  if (flags & kPlaceMoveFirst) {
    if (!moveEntity(h, &b, &p, 1.0, 0.0) || !moveEntity(h, &b, &o, 1.0, 0.0)) return false;
  } else if (!moveEntity(h, &b, &o, 1.0, 0.0)) {
    return false;
  }
  if (!moveEntity(h, &o, &o, s.io.scale, s.io.angle)) return false;
  if (!mirror(h, flags, (flags & kPlaceMoveFirst) ? b : o)) return false;
  return moveEntity(h, &o, &p, 1.0, 0.0);
}

void drawPlaced(SymbolRead& s, EntRecord* e) {
  DbCtrl* db = s.db;
  sysDbAddToDisplayList(db, e);
  if (e->kind != kEntSymb) {
    sysDbDrawEnt(db, e);
    return;
  }
  uint8_t saved = db->environment.display.symbRefs;
  db->environment.display.symbRefs = 1;
  sysDbDrawEnt(db, e);
  db->environment.display.symbRefs = saved;
}

// The entity just read, placed, marked and drawn; false fails the read.
bool settle(SymbolRead& s, EntRecord* e, uint32_t storedId) {
  DbCtrl* db = s.db;
  uint16_t flags = s.io.loadFlags;
  if (!sysDbConvertEntity(db, e, s.revision)) return false;
  if (sysDbEntityJudge(db, e) == 0) {
    sysDbGarbageEnt(db, e);
    return true;
  }
  EntityHndl h = enthMakeHandle(db, e);
  if (isDimension(e->kind)) sysEnthResetDimnOffset(&h, 1.0);
  if (e->kind == kEntLtex) sysDbSetLtexRefPoint(db->id, e);
  if (!transform(s, &h)) return false;
  bool noParams = flags & kPlaceNoParams;
  if (!noParams) {
    if (!s.firstWithDists && e->paramDistCount) s.firstWithDists = e;
    if (isParam(e->kind) &&
        !nf::enterParamCopy(&s.table, s.db, e, storedId, (s.mode & (kRkReadNewId | kRkReadMakeVirtual)) != 0))
      return false;
  }
  e->boxValid &= static_cast<uint8_t>(~1u);
  if (tvsEnthGetExtBox(&h, nullptr) != 1 || (noParams && isParam(e->kind))) {
    if (s.firstWithDists == e) s.firstWithDists = nullptr;
    sysDbGarbageEnt(db, e);
    return true;
  }
  if (e->kind == kEntSymb) {
    Vector at{s.io.baseX, s.io.baseY};
    if (!tvsEnthSetVector(&h, kCodeSymbolPosition, &at) || !tvsEnthSetReal(&h, kCodeSymbolScale, &s.io.scale) ||
        !tvsEnthSetReal(&h, kCodeSymbolAngle, &s.io.angle)) {
      return false;
    }
    e->symbol = symbolByte(flags);
  } else {
    e->symbol = 1;
    if (flags & kPlacePopinMark) e->flags |= kFlagMemberMarked;
  }
  if (flags & kPlaceRibbonLayer) {
    int layer = sysKrnlGetRibbonLayerNumber();
    if (layer >= 1 && layer <= static_cast<int>(kRkLayerCount)) e->layer = static_cast<uint16_t>(layer);
  }
  if (!(flags & kPlaceHidden) && !s.cancelled) drawPlaced(s, e);
  return true;
}

// One record after its kind byte; false fails the read.
bool readRecord(int32_t file, SymbolRead& s, uint8_t kind) {
  if (kind >= kFirstSkippedRecord) return skipRecord(file, kind);
  if (kind == kRecordParamDimension5) kind = kEntParamr;
  int64_t recordEnd = -1;
  if (kind == kEntWinObj) {
    int32_t start = xSeek(file, 0);
    uint8_t b[4];
    if (start < 0 || xRead(file, b, 4) != 4 || xxSeek(file, start, 0) != 0) return false;
    recordEnd = static_cast<int64_t>(start) + 4 + getU32(b);
  }
  EntRecord* before = s.db->entities.lastUsed;
  uint32_t storedId = 0;
  int got = readEntity(file, kind, s.mode, s.name, s.db, &storedId);
  if (got == 0) return false;
  EntRecord* e = s.db->entities.lastUsed;
  bool fresh = got == 1 && e && e != before;
  if (recordEnd >= 0) {
    bool ok = fresh ? readObjectBehind(file, s.db, e, recordEnd)
                    : xxSeek(file, static_cast<int32_t>(recordEnd), 0) == 0;
    if (!ok) return false;
  }
  return fresh ? settle(s, e, storedId) : true;
}

bool readRecords(int32_t file, SymbolRead& s) {
  for (;;) {
    if ((s.io.loadFlags & kPlaceWatchCancel) && !s.cancelled && sysKrnlIsCancelKeyDown()) s.cancelled = true;
    uint8_t kind = 0;
    int32_t got = xRead(file, &kind, 1);
    if (got < 0) return false;
    if (got == 0) return true;
    if (!readRecord(file, s, kind)) return false;
  }
}

// The parameter distances of the entities placed, re-keyed to the new IDs
// of the dimensions they name.
void rekeyParams(SymbolRead& s) {
  DbCtrl* db = s.db;
  if (!s.table || !s.firstWithDists) return;
  for (EntRecord* e = s.firstWithDists; e; e = e->next) {
    EntityHndl h = enthMakeHandle(db, e);
    sysParamResetEntEfct(s.table, &h, 1, 0);
    if (e == db->entities.lastUsed) break;
  }
}

int readSymbol(int32_t file, DbCtrl* db, const DocIoInfo& placement, const char* name) {
  SymbolRead s;
  s.db = db;
  s.io = placement;
  s.name = name;
  if (!sysReadRevision(file, s.revision)) return 1;
  if (!nativeRevision(s.revision)) return 0;
  int ref = sysReadReference(file, &s.ref);
  if (ref == -1) return 0;  // reference data cut short: the file is damaged
  if (ref == 0) return 1;
  Section sec;
  bool damaged = false;
  if (!findSection(file, kSecEntities, &sec, &damaged)) return damaged ? 0 : 1;
  if (!db->entities.first) return 0;
  xReadInit(file);
  if (xxSeek(file, static_cast<int32_t>(sec.offset), 0) != 0) return 0;
  uint8_t b[4];
  if (xRead(file, b, 4) != 4) return 0;
  uint32_t base = getU32(b);
  uint16_t flags = s.io.loadFlags;
  if (!(flags & kPlaceHidden)) s.mode |= kRkReadNewId;
  if (flags & kPlaceNoParams) {
    s.mode |= kRkReadNoParamDists;
  } else if (base) {
    // The drawing keeps numbering after the file's base; it never goes back
    // below the numbers its own entities already hold.
    db->status |= kDbStatusAskRenumber;
    db->lastEntityId = std::max(db->lastEntityId, base);
  } else {
    s.mode |= kRkReadFreshIds;
  }
  if (flags & kPlaceVirtual) s.mode |= kRkReadMakeVirtual;
  if (!readRecords(file, s)) return 0;
  rekeyParams(s);
  return 1;
}

}  // namespace

}  // namespace nf

RK_API int sysReadSymbolEntity(int32_t file, DbCtrl* db, DocIoInfo* placement, const char* name) {
  if (file == -1 || !db || !placement) return 0;
  try {
    return nf::readSymbol(file, db, *placement, name);
  } catch (...) {
    return 0;
  }
}

RK_API int sysFileLoadSymbol(DrawingId id, const char* path, DocIoInfo* placement) {
  DbCtrl* db = sysDbGetCtrlPtr(id);
  if (!db || !path) return 0;
  int32_t file = OpenFile32(path, OF_READ | OF_SHARE_DENY_WRITE);
  if (file == -1) return 0;
  char name[nf::kNameRoom] = {};
  int ok = 0;
  if (sysKrnlGetFileBaseName(path, name, sizeof name)) {
    DocIoInfo plain{1.0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    ok = sysReadSymbolEntity(file, db, placement ? placement : &plain, name);
  }
  nf::closeFile(file);
  return ok;
}
