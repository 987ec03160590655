// Symbol files and partial saves: the native symbol writer (sections of
// the symbol drawing with the source drawing's picture information), the
// symbol save and load operations, and the save of a drawing's selected
// entities through a work drawing.
#include <cstring>
#include <string>
#include <unordered_set>

#include "RkDB32.h"
#include "RkEnti32/param.h"
#include "RkFile32.h"
#include "RkFlBr32.h"
#include "RkKinds.h"
#include "RkMsgId.h"
#include "RkOvFl32.h"
#include "RkRtl32.h"
#include "RkSrvc32/document.h"
#include "RkSrvc32/messages.h"
#include "RkSys32/windows.h"
#include "drawing_file_state.h"
#include "file_locks.h"
#include "native_writer.h"

namespace nf {

namespace {

constexpr uint16_t kSavePreview = 0x04;
constexpr uint8_t kDupAll = 15;
constexpr uint8_t kJoinCopy = 1;  // chain repair of a copy made into another drawing

bool writeSymbolSections(FileWriter& w, SaveContext& c, std::vector<DirEntry>& dir) {
  if (!sysFileWriteRevision(w, c, dir)) return false;
  if (!(c.io->saveFlags & kSavePreview)) return false;  // a symbol file needs its sections
  uint32_t start = w.position();
  if (sysFileWritePreview(w, c, c.db) >= 0) {
    dir.push_back({kSecPreview, w.position() - start});
  } else if (!w.ok() || !w.seekTo(start)) {
    return false;  // a failed preview is left out
  }
  start = w.position();
  if (!sysFileWriteInfoSection(w, c)) return false;
  dir.push_back({kSecInfo, w.position() - start});
  int64_t entities = writeEntitySection(w, c);
  if (entities < 0) return false;
  dir.push_back({kSecEntities, static_cast<uint32_t>(entities)});
  return w.ok();
}

void copyWorkSettings(const DbCtrl* from, DbCtrl* to) {
  to->environment.pScale = from->environment.pScale;
  to->environment.unit = from->environment.unit;
  std::memcpy(to->environment.textRatio, from->environment.textRatio, sizeof to->environment.textRatio);
  to->environment.dimensionMode = from->environment.dimensionMode;
  to->environment.antDosCv = from->environment.antDosCv;
}

void closeWork(DrawingId work) {
  DbCtrl* db = sysDbGetCtrlPtr(work);
  if (db && db->document) sysOleDocumentClose(db->document);
  sysWndDestroyDBWindows(work);
  tvsDbDelete(work);
}

// Kinds a symbol cannot hold: symbols, both reference kinds, sheets and
// embedded objects.
bool keptOutOfSymbols(uint8_t kind) { return (kind >= kEntSymb && kind <= kEntShet) || kind == kEntWinObj; }

// Recomputes the extent box of every live entity of the drawing.
void refreshBoxes(DbCtrl* db) {
  for (EntRecord* e = db->entities.lastUsed ? db->entities.first : nullptr; e; e = e->next) {
    if (!(e->flags & kEntFlagErased)) {
      EntityHndl h = enthMakeHandle(db, e);
      tvsEnthGeoUpdate(&h);
    }
    if (e == db->entities.lastUsed) break;
  }
}

// Copies the selected entities into the work drawing (for a symbol, only
// the kinds a symbol holds), keeps chained dimensions chained as far as
// their neighbours come along, and numbers their parametric dimensions;
// false on failure.
bool duplicateSelection(DbCtrl* db, DbCtrl* work, bool forSymbol = false) {
  bool symbolSelected = false;
  for (EntRecord* e = db->entities.lastUsed ? db->entities.first : nullptr; e; e = e->next) {
    if (e->kind == kEntSymb) symbolSelected = (e->flags & kEntFlagSelected) != 0;
    bool wanted = !forSymbol || !keptOutOfSymbols(e->kind);
    if (wanted && (e->flags & kEntFlagSelected) && !(e->flags & kEntFlagErased)) {
      EntityHndl from = enthMakeHandle(db, e);
      EntityHndl out{};
      if (!tvsEnthDupHndl(&from, work->id, &out, kDupAll) || !out.ent) return false;
      EntRecord* copy = out.ent;
      copy->groupSet = 0;
      if (copy->symbol && copy->kind != kEntSymb && !symbolSelected) {
        copy->symbol = 0;
        copy->flags = static_cast<uint16_t>(copy->flags & ~kEntFlagPoppedIn);
      }
      copy->id = e->id;
      if (e->id > work->lastEntityId) work->lastEntityId = e->id;
      // A chain member keeps its chain with the members copied along.
      if (tvsEnthCheckDimn(&from) == 2 && !sysEnthSetDimnJointFlag(&from, &out, kJoinCopy)) return false;
    }
    if (e == db->entities.lastUsed) break;
  }
  // The copies' parametric dimensions are numbered 1, 2, 3 ... afresh.
  sysParamResetPrmAllNum(work);
  if (forSymbol) refreshBoxes(work);  // new numbers change their labels
  return true;
}

// The symbol's name: the path's base name without its extension, cut to
// what a name holds.
std::string symbolNameOf(const char* path) {
  const char* base = path;
  for (const char* p = path; *p; p = CharNextA(p)) {
    if (*p == '\\' || *p == '/' || *p == ':') base = p + 1;
  }
  std::string name(base);
  size_t dot = name.rfind('.');
  if (dot != std::string::npos && dot > 0) name.resize(dot);
  return name;
}

// Puts one symbol entity over every entity of the work drawing, at the base
// point, with the symbol's default attributes; the copies become its members.
bool coverWithSymbol(DbCtrl* work, const char* path, const DocIoInfo& info) {
  EntRecord* first = work->entities.lastUsed ? work->entities.first : nullptr;
  if (!first) return false;
  Attr attr{};
  if (!tvsDbGetDefEntAttr(work->id, kEntSymb, &attr)) return false;
  std::string name = symbolNameOf(path);
  SymbParam p{};
  p.nameLength = static_cast<uint16_t>(name.size() + 1);
  p.name = name.data();
  p.refPoint = {info.baseX, info.baseY};
  p.scale = 1.0;
  DbCtrl* db = nullptr;
  EntRecord* symbol = nullptr;
  if (sysDbPutSymb(work->id, &p, &attr, &db, &symbol) != 1 || !symbol) return false;
  for (EntRecord* e = first; e && e != symbol; e = e->next) {
    if (!(e->flags & kEntFlagErased)) e->symbol = 1;
  }
  return sysDbInsEntData(work, first, symbol) == 1;
}

}  // namespace

}  // namespace nf

RK_API int sysFileSaveSymbol(DrawingId symbolId, const char* path, FilebFileInfo* fileInfo, DocIoInfo* info) {
  DbCtrl* symbol = sysDbGetCtrlPtr(symbolId);
  if (!symbol || !path || !fileInfo || !info) return 0;
  if (nf::isReadOnlyFile(path)) {
    sysMsgIdBoxGetAnswer(kMsgFileWriteProtected, kMsgCaptionNotice, MB_ICONEXCLAMATION);
    return 0;
  }
  try {
    DrawWindowRecord* active = tvsWndGetActiveWindow();
    DbCtrl* source = active ? sysDbGetCtrlPtr(active->drawingId) : nullptr;
    if (!source) return 0;
    nf::SaveContext c;
    c.db = symbol;
    c.infoDb = source;
    c.fileInfo = fileInfo;
    c.io = info;
    c.symbol = true;
    symbol->environment.annotate = source->environment.annotate;
    if (!fileInfo->revision[0]) lstrcpynA(fileInfo->revision, source->revision, sizeof fileInfo->revision);
    lstrcpynA(c.revision, fileInfo->revision, sizeof c.revision);
    c.generation = nf::generationOf(c.revision);
    if (!c.generation) return 0;
    if (nf::isTemporaryPath(path)) {
      if (!nf::writeDirect(path, c, nf::writeSymbolSections)) return 0;
    } else {
      int32_t file = nf::openReplacement(path);
      if (file == -1) return 0;
      if (!nf::writeWhole(file, c, nf::writeSymbolSections)) {
        nf::discardReplacement(file);
        return 0;
      }
      if (!nf::commitReplacement(file, path)) return 0;
    }
    nf::setReadOnlyWhenAsked(path, *fileInfo);
    return 1;
  } catch (...) {
    return 0;
  }
}

RK_API int tvsFileSavePartPict(DrawingId id, const char* path, FilebFileInfo* fileInfo, DocIoInfo* info) {
  DbCtrl* db = sysDbGetCtrlPtr(id);
  if (!db) return 0;
  DrawingId work = sysOleWorkDocumentCreate();
  DbCtrl* workDb = work ? sysDbGetCtrlPtr(work) : nullptr;
  if (!workDb) return 0;
  nf::copyWorkSettings(db, workDb);
  sysFileSetParrentDb(id);
  if (!nf::duplicateSelection(db, workDb)) {
    sysFileSetParrentDb(0);
    nf::closeWork(work);
    return 0;
  }
  SetErrorMode(1);
  int ok = sysFileSavePicture(work, path, fileInfo, info);
  SetErrorMode(0);
  nf::closeWork(work);
  sysFileSetParrentDb(0);
  return ok ? 1 : 0;
}

RK_API int tvsFileSaveSymbol(DrawingId id, const char* path, FilebFileInfo* fileInfo, DocIoInfo* info) {
  DbCtrl* db = sysDbGetCtrlPtr(id);
  if (!db || !path || !info) return 0;
  FileKind kind = sysFilebCheckFileExt(path);
  if (kind == kFileKindSy3) return sysPi3SaveSymbol(id, path, fileInfo, info);
  if (kind != kFileKindSyw) return 0;
  if (!sysDbGetSelCtrlPtr(id)) return 0;
  DrawingId work = sysOleWorkDocumentCreate();
  DbCtrl* workDb = work ? sysDbGetCtrlPtr(work) : nullptr;
  if (!workDb) return 0;
  nf::copyWorkSettings(db, workDb);
  workDb->environment.annotate = db->environment.annotate;
  int ok = 0;
  if (nf::duplicateSelection(db, workDb, true)) {
    Vector mn{}, mx{};
    if (tvsDbGetAreaMinMax(work, 0, 1, 1, &mn, &mx) || tvsDbGetAreaMinMax(work, 1, 0, 1, &mn, &mx)) {
      info->minX = mn.x, info->minY = mn.y, info->maxX = mx.x, info->maxY = mx.y;
    }
    if (nf::coverWithSymbol(workDb, path, *info)) ok = sysFileSaveSymbol(work, path, fileInfo, info);
  }
  nf::closeWork(work);
  return ok ? 1 : 0;
}

RK_API int tvsFileLoadSymbol(DrawingId id, const char* path, HWND window, void* placement) {
  DbCtrl* db = sysDbGetCtrlPtr(id);
  if (!db || !path) {
    nf::resetAppendMode();
    return 0;
  }
  EntRecord* last = db->entities.lastUsed;
  int ok = 0;
  switch (sysFilebCheckFileExt(path)) {
    case kFileKindSyw:
      ok = sysFileLoadSymbol(id, path, static_cast<DocIoInfo*>(placement));
      if (ok) sysDbSetStatus(id, kDbStatusModified, 1);
      break;
    case kFileKindSy3: ok = sysPi3SymbolLoad(id, path, window, placement); break;
    default: break;  // .SY2 has no loader: nothing placed is no success
  }
  if (!ok) {
    nf::resetAppendMode();
    return 0;
  }
  nf::applyAppendMode(db, last);
  nf::resetAppendMode();
  return 1;
}
