// Symbols and references in the export: a symbol becomes a block "S" with
// its members and an INSERT; a referenced symbol's file is opened (through
// the data mixer when it is of another generation) and its entities are
// written into a block "RSYM" with an INSERT, or directly at their placed
// position; a referenced picture becomes the marker text "Xref", alone or
// in a block "RPIC" with an INSERT.
#include "symbols.h"

#include <cstring>
#include <string>

#include "RkConsole.h"
#include "RkDB32/access.h"
#include "RkDB32/entity.h"
#include "RkDB32/entity_file.h"
#include "RkFile32/native_file.h"
#include "RkFile32/picture_files.h"
#include "RkKinds.h"
#include "RkPlatform.h"
#include "RkRtl32.h"
#include "RkRunFiles.h"
#include "RkSys32.h"
#include "RkWinUser.h"

namespace rk::dxfexport {

namespace {

constexpr const char* kCurrentRevision = "T-Vorn Larchet V4.0/W";
constexpr const char* kMixerLibrary = "TVornRk";
constexpr const char* kMixerExport = "RkDataVok";
constexpr const char* kWorkSymbolName = "WORK.SYW";
constexpr uint16_t kEntitySection = 3;
constexpr uint32_t kDirectoryEntryBytes = 10;
constexpr uint16_t kReadSkipVirtual = 4;
constexpr uint8_t kFirstUnknownRecord = 55;  // records the file's own reader passes over by length
constexpr uint8_t kRecordParamDimension5 = 53;  // read as a parametric dimension
constexpr size_t kShortNameMax = 12;
constexpr double kTiny = 1e-6;

struct Numbers {
  uint32_t symbol = 0, rsym = 0, rpic = 0;
} numbers;

using RkDataVokCall = uint16_t (*)(const char* source, const char* destination, int mode, const char* logPath);

// The entity parameters of a reference, released on every path: the file
// name copy is the reader's, as sysDbFreeEntParam leaves it.
struct Params {
  EntParam p{};
  bool read = false;
  ~Params() {
    if (!read) return;
    if (p.kind == kEntRsym || p.kind == kEntRpict) sysKrnlGlobalFreePtr(p.rsym.fileName);
    sysDbFreeEntParam(&p);
  }
};

// The export transform for the duration of one reference.
struct TransformScope {
  Transform saved = state().xf;
  ~TransformScope() { state().xf = saved; }
};

struct FileHandle {
  int32_t h = -1;
  ~FileHandle() { close(); }
  void close() {
    if (h != -1) CloseHandle(reinterpret_cast<HANDLE>(static_cast<intptr_t>(h)));
    h = -1;
  }
};

struct ErrorModeScope {
  UINT saved = SetErrorMode(SEM_FAILCRITICALERRORS);
  ~ErrorModeScope() { SetErrorMode(saved); }
};

struct Library {
  HMODULE m = LoadLibraryA(kMixerLibrary);
  ~Library() {
    if (m) FreeLibrary(m);
  }
};

Vector rotate(Vector v, double a) {
  double c = std::cos(a), s = std::sin(a);
  return {v.x * c - v.y * s, v.x * s + v.y * c};
}

bool blocksDirect(const DxfCvPrm* prm) {
  return prm->outBlockSwitch == 0 || (prm->outBlockSwitch == 3 && prm->outSymbolMode == 1);
}

bool dxfFileExists(const char* path) { return path && *path && OpenFile32(path, OF_EXIST) != HFILE_ERROR; }

// The insertion point relative to the export's base point, turned by the
// export rotation.
Vector placementOffset(Vector insertion) {
  const Transform& x = state().xf;
  Vector d{insertion.x - x.base.x, insertion.y - x.base.y};
  return std::fabs(x.angle) > kTiny ? rotate(d, x.angle) : d;
}

int closeOpenBlock(uint8_t a) {
  if (!state().blockOpen) return 1;
  state().blockOpen = 0;
  return dxfWriteBlockEnd(a, "0");
}

int dxfWriteRefInsert(const char* prefix, uint32_t number, Vector at, const char* layer, double angle, double scale,
                   uint8_t t) {
  const Transform& x = state().xf;
  double s = scale * x.scale;
  return put<"  0\r\nINSERT\r\n  8\r\n%s\r\n">(t, layer) &&
         put<"  2\r\n%s%u\r\n 10\r\n%.10f\r\n 20\r\n%.10f\r\n">(t, prefix, number, at.x, at.y) &&
         put<" 41\r\n%.10f\r\n 42\r\n%.10f\r\n 43\r\n%.10f\r\n 50\r\n%.10f\r\n">(t, s, s, s,
             (angle + x.angle) * kRadToDeg);
}

// Reads exactly n bytes; false at the end of the file or on an error.
bool readExact(int32_t file, void* buffer, uint32_t n) { return _lread32(file, buffer, n) == n; }
uint16_t u16(const uint8_t* b) { return static_cast<uint16_t>(b[0] | (b[1] << 8)); }
uint32_t u32(const uint8_t* b) { return u16(b) | (static_cast<uint32_t>(u16(b + 2)) << 16); }

// The entity section of the file's directory: 1 found (its start and end
// in *start and *end), 0 absent, -1 a directory or section that does not
// lie within the file.
int dxfFindEntitySection(int32_t file, int32_t* start, int64_t* end) {
  int32_t size = _llseek32(file, 0, 2);
  uint8_t b[kDirectoryEntryBytes];
  if (size < 2 || _llseek32(file, 0, 0) != 0 || !readExact(file, b, 2)) return -1;
  uint16_t count = u16(b);
  if (2 + static_cast<int64_t>(count) * kDirectoryEntryBytes > size) return -1;
  for (uint16_t i = 0; i < count; i++) {
    if (!readExact(file, b, kDirectoryEntryBytes)) return -1;
    if (u16(b) != kEntitySection) continue;
    uint32_t offset = u32(b + 2), length = u32(b + 6);
    if (offset > static_cast<uint32_t>(size) || length > static_cast<uint32_t>(size) - offset) return -1;
    *start = static_cast<int32_t>(offset);
    *end = static_cast<int64_t>(offset) + length;
    return 1;
  }
  return 0;
}

// Passes over a record by its length (32 bits for an embedded object, else
// 16), within the section.
bool skipByLength(int32_t file, uint8_t kind, int64_t end) {
  uint8_t b[4] = {};
  int32_t n = kind == kEntWinObj ? 4 : 2;
  if (xRead(file, b, static_cast<uint32_t>(n)) != n) return false;
  uint32_t length = n == 4 ? u32(b) : u16(b);
  int32_t at = xSeek(file, 0);
  return at >= 0 && at + static_cast<int64_t>(length) <= end && length <= INT32_MAX &&
         xSeek(file, static_cast<int32_t>(length)) >= 0;
}

bool hiddenSkipped(const EntRecord* e, const DxfCvPrm* prm) {
  bool fillKind = e->kind == kEntFill || e->kind == kEntPaint || e->kind == kEntFileFill;
  return prm->outHiddenPictSwitch == 0 && (e->flags & kEntFlagPoppedIn) && !fillKind;
}

int dxfWriteRefEntities(int32_t file, DbCtrl* db, const DxfCvPrm* prm, uint8_t a, uint8_t b) {
  int32_t start = 0;
  int64_t end = 0;
  int found = dxfFindEntitySection(file, &start, &end);
  if (found <= 0) return found == 0 ? 1 : 0;
  xReadInit(file);
  if (xxSeek(file, start, 0) != 0 || xSeek(file, 4) < 0) return 0;
  for (;;) {
    int32_t at = xSeek(file, 0);
    if (at < 0) return 0;
    if (at >= end) return 1;
    uint8_t kind = 0;
    int32_t got = xRead(file, &kind, 1);
    if (got < 0) return 0;
    if (got == 0) return 1;
    // Symbols and references inside the file are not nested; embedded
    // objects and records of later kinds are passed over as the file's own
    // reader does.
    if ((kind >= kEntSymb && kind <= kEntRpict) || kind == kEntWinObj || kind >= kFirstUnknownRecord) {
      if (!skipByLength(file, kind, end)) return 0;
      continue;
    }
    if (kind == kRecordParamDimension5) kind = kEntParamr;
    EntRecord* before = db->entities.lastUsed;
    uint32_t storedId = 0;
    int r = readEntity(file, kind, kReadSkipVirtual, nullptr, db, &storedId);
    if (r == 0) return 0;
    EntRecord* e = db->entities.lastUsed;
    if (r == 2 || !e || e == before) continue;
    int ok = 1;
    if (!(e->flags & kEntFlagErased) && !hiddenSkipped(e, prm)) ok = dxfWriteEntity(db, e, prm, a, b);
    sysDbGarbageEnt(db, e);
    if (!ok) return 0;
  }
}

// A name whose extension is SY3, in any case (a point followed by a folder
// separator starts no extension).
bool dxfIsSy3Name(const char* path) {
  if (!path) return false;
  const char* dot = std::strrchr(path, '.');
  if (!dot || std::strchr(dot, '\\') || std::strchr(dot, '/')) return false;
  return lstrcmpiA(dot + 1, "SY3") == 0;
}

// A symbol file of another generation that the data mixer does not turn
// into the work file, named on standard error.
void sayNotConverted(const char* path, const char* work) {
  rkConsoleSay(("DXF export: the data mixer does not convert " + rk::displayPath(path ? path : "") + " to " +
                rk::displayPath(work) + " here")
                   .c_str());
}

// Opens the symbol file (through the data mixer into the work file when it
// is not of the current generation) and writes its entities.
int dxfLoadSymbolFile(DbCtrl* db, const DxfCvPrm* prm, const char* path, uint8_t a, uint8_t b) {
  ErrorModeScope errors;
  FileHandle file;
  file.h = OpenFile32(path, OF_READ | OF_SHARE_DENY_WRITE);
  if (file.h == HFILE_ERROR) return 0;
  char revision[64] = {};
  bool direct = !dxfIsSy3Name(path) && sysReadRevision(file.h, revision) && std::strcmp(revision, kCurrentRevision) == 0;
  if (!direct) {
    file.close();
    char run[MAX_PATH] = {};
    if (!rkGetRunFolder(run, sizeof run)) return 0;
    std::string work = std::string(run) + "/" + kWorkSymbolName;
    Library mixer;
    if (!mixer.m) return 0;
    auto call = reinterpret_cast<RkDataVokCall>(reinterpret_cast<void (*)()>(GetProcAddress(mixer.m, kMixerExport)));
    if (!call) return 0;
    SetLastError(ERROR_SUCCESS);
    if (call(path, work.c_str(), 1, "") == 0) {
      if (GetLastError() == ERROR_NOT_SUPPORTED) sayNotConverted(path, work.c_str());
      return 0;
    }
    file.h = OpenFile32(work.c_str(), OF_READ | OF_SHARE_DENY_WRITE);
    if (file.h == HFILE_ERROR) return 0;
  }
  FileReference ref{};
  int present = sysReadReference(file.h, &ref);
  if (present < 0) return 0;  // a short reference item: the file is damaged
  if (present == 0) return 1;
  Vector saved = state().xf.base;
  state().xf.base = {ref.baseX, ref.baseY};
  int ok = dxfWriteRefEntities(file.h, db, prm, a, b);
  state().xf.base = saved;
  return ok;
}

// A referenced file that is not there is passed over, named on standard
// error so that a batch run shows what is missing.
void sayMissing(const char* path) {
  rkConsoleSay(("DXF export: referenced file not found: " + rk::displayPath(path ? path : "")).c_str());
}

int dxfWriteXrefText(const char* layer, int colour, Vector at, const char* name, uint8_t t) {
  std::string keep;
  return put<"  0\r\nTEXT\r\n  8\r\n%s\r\n 62\r\n%d\r\n">(t, layer, colour) &&
         put<" 10\r\n%.10f\r\n 20\r\n%.10f\r\n 40\r\n3.5\r\n  1\r\nXref \"%s\"\r\n">(t, at.x, at.y,
                                                                               textValue(name, keep)) &&
         putText(t, " 7\r\nSTANDARD\r\n");
}

// The file path's last part without its extension.
std::string pictureName(const char* path) {
  std::string p = path ? path : "";
  size_t slash = p.find_last_of("\\/");
  std::string last = slash == std::string::npos ? p : p.substr(slash + 1);
  size_t dot = last.find_last_of('.');
  return dot == std::string::npos ? last : last.substr(0, dot);
}

// At most the first 12 bytes of the file-name part, on a character boundary.
bool shortName(const char* path, char* out, size_t size) {
  char name[kRkPathSize] = {};
  if (!sysKrnlRemoveFileName(path, name, sizeof name)) return false;
  size_t n = 0;
  while (name[n] && n < kShortNameMax && n + 1 < size) {
    size_t step = leadByte(static_cast<uint8_t>(name[n])) && name[n + 1] ? 2 : 1;
    if (n + step > kShortNameMax || n + step + 1 > size) break;
    n += step;
  }
  std::memcpy(out, name, n);
  out[n] = '\0';
  return true;
}

// The head of the picture's block RPIC<n>: layer, line type and colour,
// name and base (0, 0), then the picture's name and its file's short name.
int dxfWriteRpicBlockHead(const DxfEntityStyle& s, uint32_t n, const char* name, const char* path, uint8_t a) {
  char small[kShortNameMax + 1];
  if (!shortName(path, small, sizeof small)) return 0;
  return put<"  0\r\nBLOCK\r\n  8\r\n%s\r\n  6\r\n%s\r\n 62\r\n%d\r\n">(a, s.layerName, s.lineType, s.colour) &&
         put<"  2\r\nRPIC%u\r\n 70\r\n  100\r\n">(a, n) && put<" 10\r\n%.10f\r\n 20\r\n%.10f\r\n">(a, 0.0, 0.0) &&
         put<"  1\r\n%s\r\n  3\r\n%s\r\n">(a, name, small);
}

}  // namespace

bool dxfSymbolBlockOpen() { return state().blockOpen || state().refSymbol; }

void resetSymbolNumbers() { numbers = Numbers{}; }

int dxfWriteSymbol(EntRecord* e, const DxfCvPrm* prm, uint8_t a, uint8_t b) {
  if (blocksDirect(prm)) return 1;  // the members follow as ordinary entities
  if (!closeOpenBlock(a)) return 0;
  DxfEntityStyle s;
  if (!dxfEntityStyle(e, prm, &s)) return 0;
  PointNode* p = sysDbGetEntVect(e, 0);
  if (!p) return 0;
  Vector at = dxfTransformPoint({p->x, p->y});
  uint32_t n = numbers.symbol;
  if (!dxfWriteBlockHead(prm, "S", n, at, s.layerName, 0, a) || !dxfWriteInsert(s, "S", n, at, b)) return 0;
  state().blockOpen = 1;
  numbers.symbol++;
  return 1;
}

int dxfWriteRefSymbol(DbCtrl* db, EntRecord* e, const DxfCvPrm* prm, uint8_t a, uint8_t b) {
  DxfEntityStyle s;
  if (!dxfEntityStyle(e, prm, &s)) return 0;
  Params params;
  if (!sysDbGetEntParam(e, &params.p) || params.p.kind != kEntRsym) return 0;
  params.read = true;
  const RsymParam& r = params.p.rsym;
  if (!dxfFileExists(r.fileName)) {
    sayMissing(r.fileName);
    return 1;
  }
  ExportState& st = state();
  TransformScope scope;
  Vector offset = placementOffset(r.refPoint);
  st.xf.target = {st.xf.target.x + offset.x, st.xf.target.y + offset.y};
  if (!closeOpenBlock(a)) return 0;
  st.refSymbol = 0;
  bool direct = blocksDirect(prm);
  uint32_t n = numbers.rsym;
  int ok;
  if (direct) {
    st.xf.scale *= r.scale;
    st.xf.angle += r.angle;
    ok = dxfLoadSymbolFile(db, prm, r.fileName, a, b);
  } else {
    if (!dxfWriteBlockHead(prm, "RSYM", n, offset, s.layerName, 0, a)) return 0;
    st.refSymbol = 1;
    // The block takes everything of the file: both targets are its output.
    ok = dxfLoadSymbolFile(db, prm, r.fileName, a, a);
    st.refSymbol = 0;
  }
  st.xf = scope.saved;
  if (!ok || direct) return ok;
  if (!dxfWriteBlockEnd(a, s.layerName) || !dxfWriteRefInsert("RSYM", n, offset, s.layerName, r.angle, r.scale, b)) return 0;
  numbers.rsym++;
  return 1;
}

int dxfWriteRefPicture(EntRecord* e, const DxfCvPrm* prm, uint8_t a, uint8_t b) {
  if (prm->outVersion == 0) return 1;
  DxfEntityStyle s;
  if (!dxfEntityStyle(e, prm, &s)) return 0;
  Params params;
  if (!sysDbGetEntParam(e, &params.p) || params.p.kind != kEntRpict) return 0;
  params.read = true;
  const RsymParam& r = params.p.rsym;
  ExportState& st = state();
  TransformScope scope;
  Vector offset = placementOffset(r.refPoint);
  st.xf.scale *= r.scale;
  st.xf.angle += r.angle;
  std::string name = pictureName(r.fileName);
  if (name.empty()) return 0;
  if (!closeOpenBlock(a)) return 0;
  if (blocksDirect(prm)) return dxfWriteXrefText(s.layerName, s.colour, offset, name.c_str(), b);
  uint32_t n = numbers.rpic;
  if (!dxfWriteRpicBlockHead(s, n, name.c_str(), r.fileName, a) ||
      !dxfWriteXrefText(s.layerName, s.colour, {0, 0}, name.c_str(), a) || !dxfWriteBlockEnd(a, "0") ||
      !dxfWriteRefInsert("RPIC", n, offset, s.layerName, 0, 1.0, b)) {
    return 0;
  }
  numbers.rpic++;
  return 1;
}

}  // namespace rk::dxfexport
