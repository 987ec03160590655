// The entity section of a load: records read one by one through the
// database's buffered reader and entity reader, converted from the file's
// generation, placed by the load information, measured, entered into the
// parametric copy table, and embedded objects read behind their record
// within the record's 32-bit length.
#include <cmath>
#include <cstring>
#include <vector>

#include "RkDB32.h"
#include "RkDB32/entity_file.h"
#include "RkEnti32/param.h"
#include "RkFile32.h"
#include "RkKinds.h"
#include "RkRtl32.h"
#include "RkSrvc32/client_objects.h"
#include "RkSrvc32/output.h"
#include "RkSys32.h"
#include "RkSys32/dialogs.h"
#include "RkSys32/utilities.h"
#include "file_io.h"
#include "native_reader.h"

namespace nf {

constexpr uint32_t kObjectRecordBytes = 1863;  // an embedded object's record behind its entity

// The file's annotation offset (item 9), 1.0 when absent.
double fileAnnotateOffset(int32_t file) {
  std::vector<uint8_t> data;
  if (readItem(file, kItemEnvAdditions, &data) && data.size() >= 12) return getF64(data.data() + 4);
  return 1.0;
}

// Passes over a record by its length field.
bool skipRecord(int32_t file, uint8_t kind) {
  uint8_t b[4] = {};
  uint32_t n = kind == kEntWinObj ? 4 : 2;
  if (xRead(file, b, n) != static_cast<int32_t>(n)) return false;
  uint32_t length = n == 4 ? getU32(b) : getU16(b);
  return xSeek(file, static_cast<int32_t>(length)) >= 0;
}

// The entity's own fields end where the reader stopped; an object record
// is read only when the length leaves room for one, and the reader always
// continues at the record's end.
bool readObjectBehind(int32_t file, DbCtrl* db, EntRecord* e, int64_t recordEnd) {
  int32_t ownEnd = xSeek(file, 0);
  if (ownEnd < 0 || ownEnd > recordEnd) return false;
  if (recordEnd - ownEnd >= kObjectRecordBytes && _llseek32(file, ownEnd, 0) == ownEnd) {
    ClntObj* object = sysOleLoadClientObject(db, file);
    IntNode* key = sysDbGetEntInt(e, 0);
    if (key) key->value = sysOleGetClientObjectKey(object);
  }
  return xxSeek(file, static_cast<int32_t>(recordEnd), 0) == 0;
}

namespace {

constexpr uint16_t kLoadPump = 0x0008;
constexpr uint16_t kLoadAdd = 0x0010;
constexpr uint16_t kLoadDiscard = 0x0020;
constexpr uint16_t kLoadAddKeepLayers = 0x0040;
constexpr uint16_t kLoadUnlocked = 0x0100;
constexpr uint16_t kLoadRecomputeDimensions = 0x0800;
constexpr uint16_t kLoadWatchCancel = 0x0200;
constexpr uint16_t kLoadNoSymbols = 0x1000;
constexpr uint16_t kLoadStored = 0x2000;
constexpr uint16_t kLoadNoObjects = 0x4000;
constexpr uint16_t kModeBaseTaken = 0x01;
constexpr double kAnnotateDefault = 1.0;
constexpr uint16_t kParamNumberInt = 1;  // a parametric dimension's number

bool isDimension(uint8_t kind) { return kind >= kEntFirstDimension && kind <= kEntLastDimension; }
bool isParam(uint8_t kind) { return kind == kEntParaml || kind == kEntParamr; }

struct LoadState {
  DbCtrl* db;
  DocIoInfo io;
  FileReference ref{};
  double annotateOffset = kAnnotateDefault;
  bool hadSheet = false;
  uint16_t mode = 0;
  ParamCopyBlock* table = nullptr;
  bool revisionKnown = false;  // the conversion accepted the file's revision once
  bool moves = false;          // placesElsewhere, fixed once the placement is known
  ReadLayerTally* tally = &readLayerTally();  // the layers of the entities read
};

void freeTable(ParamCopyBlock* table) {
  while (table) {
    ParamCopyBlock* next = table->next;
    sysKrnlGlobalFreePtr(table);
    table = next;
  }
}

void readAnnotation(int32_t file, LoadState& s) { s.annotateOffset = fileAnnotateOffset(file); }

bool hasSheet(DbCtrl* db) {
  for (EntRecord* e = db->entities.lastUsed ? db->entities.first : nullptr; e; e = e->next) {
    if (e->kind == kEntShet && !(e->flags & kEntFlagErased)) return true;
    if (e == db->entities.lastUsed) break;
  }
  return false;
}

// True when the load places entities elsewhere than the file has them.
bool placesElsewhere(const LoadState& s) {
  return s.ref.baseX != s.io.baseX || s.ref.baseY != s.io.baseY || s.io.scale != 1.0 || s.io.angle != 0.0;
}

bool moveIntoPlace(LoadState& s, EntRecord* e) {
  if (!s.moves) return true;
  Vector from{s.ref.baseX, s.ref.baseY}, to{s.io.baseX, s.io.baseY};
  EntityHndl h = enthMakeHandle(s.db, e);
  return moveEntity(&h, &from, &to, s.io.scale, s.io.angle);
}

constexpr double kSheetFitTolerance = 1e-6;

// A sheet whose sides differ from the plot paper at its scale becomes the
// paper's rectangle at its first corner, turned by its angle. Without a
// plot device (every batch conversion) there is no paper to fit, and the
// sheet stays as stored.
void fitSheet(EntRecord* e) {
  double paper[2];
  if (!tvsOutPlotGetPaperSize(paper)) return;
  PointNode* c[4];
  for (uint16_t i = 0; i < 4; ++i) {
    c[i] = sysDbGetEntVect(e, i);
    if (!c[i]) return;
  }
  RealNode* angleNode = sysDbGetEntReal(e, 0);
  RealNode* scaleNode = sysDbGetEntReal(e, 1);
  if (!angleNode || !scaleNode || !(scaleNode->value > 0.0)) return;
  double angle = angleNode->value, scale = scaleNode->value;
  double dx = c[2]->x - c[0]->x, dy = c[2]->y - c[0]->y;
  double cosA = std::cos(angle), sinA = std::sin(angle);
  double width = std::fabs(dx * cosA + dy * sinA), height = std::fabs(-dx * sinA + dy * cosA);
  double w = paper[0] / scale, h = paper[1] / scale;
  if (std::fabs(width - w) < kSheetFitTolerance && std::fabs(height - h) < kSheetFitTolerance) return;
  auto place = [&](PointNode* p, double x, double y) {
    p->x = c[0]->x + x * cosA - y * sinA;
    p->y = c[0]->y + x * sinA + y * cosA;
  };
  place(c[1], w, 0);
  place(c[2], w, h);
  place(c[3], 0, h);
}

// The kinds the conversion after reading changes: file kind codes and fills.
bool mayConvert(uint8_t kind) { return kind == kEntFileSytx || kind == kEntFill || kind == kEntFileFill; }

// Converts the entity from the file's generation. Any other kind only has
// the revision checked, which gives the same answer for the whole load.
bool convert(LoadState& s, EntRecord* e) {
  if (s.revisionKnown && !mayConvert(e->kind)) return true;
  if (!sysDbConvertEntity(s.db, e, loadRevision().text)) return false;
  s.revisionKnown = true;
  return true;
}

// What follows the read of one entity; false fails the load.
bool settle(LoadState& s, EntRecord* e, uint32_t storedId, bool cancelled) {
  DbCtrl* db = s.db;
  if (!convert(s, e)) return false;
  if (sysDbEntityJudge(db, e) == 0) {
    sysDbGarbageEnt(db, e);
    return true;
  }
  EntityHndl h = enthMakeHandle(db, e);
  if (isDimension(e->kind)) {
    sysEnthResetDimnOffset(&h, s.annotateOffset);
    if (s.io.loadFlags & kLoadRecomputeDimensions) tvsEnthResetDimnData(&h);  // one that fails keeps its stored text
  }
  if (s.io.loadFlags & kLoadNoSymbols) e->symbol = 0;
  if (e->kind == kEntLtex) sysDbSetLtexRefPoint(db->id, e);
  if (e->kind == kEntShet) fitSheet(e);
  bool stored = s.io.loadFlags & kLoadStored;
  if (!stored && !moveIntoPlace(s, e)) return false;
  if (isParam(e->kind) &&
      !enterParamCopy(&s.table, s.db, e, storedId, (s.io.loadFlags & (kLoadAdd | kLoadAddKeepLayers)) != 0))
    return false;
  if (stored) {
    e->boxValid = 0;
  } else {
    if (!tvsEnthGetExtBox(&h, nullptr)) {  // measured and kept with the entity
      sysEnthDelEnt(&h);
      return true;
    }
  }
  bool keep = (s.io.loadFlags & (kLoadPump | kLoadUnlocked | kLoadStored)) || cancelled;
  if ((s.io.loadFlags & kLoadDiscard) && !keep) sysEnthDelEnt(&h);
  tallyLayer(*s.tally, e);
  return true;
}

// Reads one record after its kind byte; false fails the load.
bool readRecord(int32_t file, LoadState& s, uint8_t kind, bool cancelled) {
  uint16_t flags = s.io.loadFlags;
  if (kind >= kFirstSkippedRecord) return skipRecord(file, kind);
  if (kind == kRecordParamDimension5) kind = kEntParamr;
  if ((kind == kEntSymb && (flags & kLoadNoSymbols)) || (kind == kEntShet && (flags & kLoadAdd) && s.hadSheet) ||
      (kind == kEntWinObj && (flags & kLoadNoObjects))) {
    return skipRecord(file, kind);
  }
  int64_t recordEnd = -1;
  if (kind == kEntWinObj) {
    int32_t start = xSeek(file, 0);
    uint8_t b[4];
    if (start < 0 || xRead(file, b, 4) != 4 || xxSeek(file, start, 0) != 0) return false;
    recordEnd = static_cast<int64_t>(start) + 4 + getU32(b);
  }
  EntRecord* before = s.db->entities.lastUsed;
  uint32_t storedId = 0;
  int r = readEntity(file, kind, s.mode, nullptr, s.db, &storedId);
  if (r == 0) return false;
  EntRecord* e = s.db->entities.lastUsed;
  if (r == 2 || !e || e == before) return recordEnd < 0 || xxSeek(file, static_cast<int32_t>(recordEnd), 0) == 0;
  if (recordEnd >= 0 && !readObjectBehind(file, s.db, e, recordEnd)) return false;
  return settle(s, e, storedId, cancelled);
}

bool readRecords(int32_t file, LoadState& s) {
  for (;;) {
    bool cancelled = false;
    if ((s.io.loadFlags & kLoadPump) && !sysAbortDispatchMessage()) return true;
    if ((s.io.loadFlags & kLoadWatchCancel) && sysKrnlIsCancelKeyDown()) cancelled = true;
    uint8_t kind = 0;
    int32_t got = xRead(file, &kind, 1);
    if (got < 0) return false;
    if (got == 0) return true;
    if (!readRecord(file, s, kind, cancelled)) return false;
  }
}

// Re-keys the parameter distances of every entity this load added, wherever
// it stands against the dimensions it names (distances usually come before
// their dimension in the list).
void renumberParams(LoadState& s, EntRecord* lastBefore) {
  DbCtrl* db = s.db;
  if (!s.table || db->entities.lastUsed == lastBefore) return;
  for (EntRecord* e = lastBefore ? lastBefore->next : db->entities.first; e; e = e->next) {
    if (e->paramDistCount) {
      EntityHndl h = enthMakeHandle(db, e);
      sysParamResetEntEfct(s.table, &h, 0, 0);
    }
    if (e == db->entities.lastUsed) break;
  }
}

}  // namespace

bool enterParamCopy(ParamCopyBlock** table, DbCtrl* db, EntRecord* e, uint32_t storedId, bool renumber) {
  if (renumber) {
    IntNode* number = sysDbGetEntInt(e, kParamNumberInt);
    if (number && number->value != 0) number->value = ++db->paramDimCount;
  }
  if (!*table) {
    *table = static_cast<ParamCopyBlock*>(sysKrnlGlobalAllocPtr(0, sizeof(ParamCopyBlock)));
    if (!*table) return false;
    std::memset(*table, 0, sizeof(ParamCopyBlock));
  }
  return sysParamSetCopyTableIdNum(*table, storedId, e->id, 0) == 1;
}

}  // namespace nf

RK_API int sysReadEntity(int32_t file, DbCtrl* db, DocIoInfo* info) {
  nf::readLayerTally().valid = false;
  if (file == -1 || !db) return 0;
  try {
    nf::LoadRevision& rev = nf::loadRevision();
    if (!rev.read) {
      if (!sysReadRevision(file, rev.text)) return 0;  // a missing revision fails the load
      rev.read = true;
    }
    DocIoInfo fallback{1.0, 0, 0, 0, 0, 0, 0, 0, 0, 0, -1};
    nf::LoadState s{db, info ? *info : fallback};
    int ref = sysReadReference(file, &s.ref);
    if (ref == -1) return 0;  // a short reference item fails the load
    if (ref == 0) return 1;
    nf::readAnnotation(file, s);
    nf::Section sec;
    bool damaged = false;
    if (!nf::findSection(file, nf::kSecEntities, &sec, &damaged)) return damaged ? 0 : 1;
    if (!db->entities.first) return 0;
    xReadInit(file);
    if (xxSeek(file, static_cast<int32_t>(sec.offset), 0) != 0) return 0;
    uint8_t b[4];
    if (xRead(file, b, 4) != 4) return 0;
    uint32_t base = nf::getU32(b);
    uint16_t flags = s.io.loadFlags;
    bool addMode = flags & (nf::kLoadAdd | nf::kLoadAddKeepLayers);
    if (!addMode) {
      if (base) {
        db->status |= kDbStatusAskRenumber;
        db->lastEntityId = base;
      }
      s.io.baseX = s.ref.baseX;
      s.io.baseY = s.ref.baseY;
      if (info) info->baseX = s.ref.baseX, info->baseY = s.ref.baseY;
      s.mode |= nf::kModeBaseTaken;
    } else {
      s.hadSheet = nf::hasSheet(db);
    }
    if (flags & nf::kLoadAdd) s.mode |= kRkReadNewId;
    if (flags & nf::kLoadAddKeepLayers) s.mode |= kRkReadMakeVirtual;
    if (base == 0) s.mode |= kRkReadFreshIds;
    s.moves = nf::placesElsewhere(s);
    EntRecord* lastBefore = db->entities.lastUsed;
    nf::ReadLayerTally& tally = nf::readLayerTally();
    tally = nf::ReadLayerTally{};
    tally.db = db;
    tally.lastBefore = lastBefore;
    bool ok = nf::readRecords(file, s);
    if (ok) nf::renumberParams(s, lastBefore);
    tally.valid = ok;
    nf::freeTable(s.table);
    return ok ? 1 : 0;
  } catch (...) {
    return 0;
  }
}
