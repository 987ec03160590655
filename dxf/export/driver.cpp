// The DXF export driver: tvsSaveDxfFile (the active drawing through the
// document manager's save), sysSaveDxfFile (the drawing-file library's save
// of a DXF destination), the work files, the order of the sections, the run
// of the DXF engine runner and the judgement of the file it leaves. Work
// files and the runner's result lie in the run folder; the result takes the
// target's place only once it passes, so that a failed export never costs
// the old target and a stopped one leaves nothing beside it.
#include <cerrno>
#include <climits>
#include <cstring>
#include <string>

#include "RkConsole.h"
#include "RkDB32/drawings.h"
#include "RkDB32/entity.h"
#include "RkFlBr32/dxfparam.h"
#include "RkMsgId.h"
#include "RkPlatform.h"
#include "RkRtl32.h"
#include "RkRunFiles.h"
#include "RkSrvc32/document.h"
#include "RkSrvc32/messages.h"
#include "RkTempFiles.h"
#include "RkSys32.h"
#include "RkSys32/windows.h"
#include "export_internal.h"
#include "runner/runner_start.h"

namespace rk::dxfexport {

namespace {

constexpr const char* kBoxCaption = "RAKFEL";
// The work files and the runner's result lie in the run folder.
constexpr const char* kMainWorkName = "WORK.TMP";
constexpr const char* kEntityWorkName = "ENT.TMP";
constexpr const char* kResultName = "RESULT";
constexpr uint32_t kSmallestResult = 1024;
constexpr const char* kTextWriteError = "書き込みエラーが発生しました。";
constexpr const char* kTextCheckSpace = "\n作業ディスクの空き容量を確認して下さい。";
constexpr const char* kTextNothingWritten = "変換出力要素数が0個のため、保存できません。";
constexpr const char* kTextChildFailed = "子プロセスの起動に失敗しました。作業を中止します。";

void warn(const char* utf8) { MessageBoxA(nullptr, rkSjis(utf8), kBoxCaption, MB_ICONWARNING); }
void closeFile(int32_t& file) {
  if (file != -1) CloseHandle(reinterpret_cast<HANDLE>(static_cast<intptr_t>(file)));
  file = -1;
}
bool exists(const char* path) { return GetFileAttributesA(path) != INVALID_FILE_ATTRIBUTES; }

bool diskFullError(int error) { return error == ENOSPC || error == EDQUOT; }

// True when the file system of the folder has no room left.
bool noRoomIn(const char* folder) {
  DWORD sectors = 0, bytes = 0, free = 1, total = 0;
  return GetDiskFreeSpaceA(folder, &sectors, &bytes, &free, &total) && free == 0;
}

// The write-error message; it asks to check the free space only when a
// disk is full.
void warnWriteError(bool diskFull) {
  warn((std::string(kTextWriteError) + (diskFull ? kTextCheckSpace : "")).c_str());
}

bool lastWriteFilledDisk() { return diskFullError(rkLastWriteFailure(nullptr, 0)); }

std::string runFolder() {
  char folder[MAX_PATH] = {};
  return rkGetRunFolder(folder, sizeof folder) ? std::string(folder) : std::string();
}

void removeFile(const std::string& path) {
  if (!path.empty() && exists(path.c_str())) DeleteFileA(path.c_str());
}

// The parameters of a save: the caller's, or the built-in ones.
const DxfCvPrm* paramsOrDefaults(const DxfCvPrm* prm) {
  if (prm) return prm;
  static DxfCvPrm defaults = [] {
    DxfCvPrm d{};
    sysFilebSetDefaultDxfCvPrm(&d);
    return d;
  }();
  return &defaults;
}

// The work files of one export in the run folder: the main work file the
// runner reads and, when the main output needs more room once the entity
// walk has begun, the file the entity output was written into (the first
// main work file, renamed); closed and removed on every path.
class WorkFiles {
 public:
  WorkFiles() { current() = this; }
  ~WorkFiles() {
    dxfCloseWorkFiles();
    removeFile(entityPath_);
    removeFile(mainPath_);
    current() = nullptr;
  }
  WorkFiles(const WorkFiles&) = delete;
  WorkFiles& operator=(const WorkFiles&) = delete;
  static WorkFiles*& current() {
    static WorkFiles* open = nullptr;
    return open;
  }
  int dxfOpenWorkFiles(const std::string& folder) {
    mainPath_ = folder + "/" + kMainWorkName;
    entityPath_ = folder + "/" + kEntityWorkName;
    ExportState& st = state();
    st.entities.file = -1;  // placed when the entity walk begins
    st.main.file = OpenFile32(mainPath_.c_str(), OF_CREATE | OF_WRITE | OF_SHARE_EXCLUSIVE);
    return st.main.file != -1;
  }
  // The main output's own work file: the file written so far keeps the
  // entity output under the entity work file's name, and the main output's
  // bytes from before the walk start the new main work file.
  int separateMain() {
    ExportState& st = state();
    st.entitiesBehind = false;
    if (!dxfFlushEntities()) return 0;
    dxfCloseWorkFiles();  // a file held open is not renamed
    if (!MoveFileA(mainPath_.c_str(), entityPath_.c_str())) return 0;
    st.entities.file = OpenFile32(entityPath_.c_str(), OF_WRITE | OF_SHARE_EXCLUSIVE);
    st.entities.seek = true;
    st.main.file = OpenFile32(mainPath_.c_str(), OF_CREATE | OF_WRITE | OF_SHARE_EXCLUSIVE);
    if (st.entities.file == -1) return 0;
    st.main.at = 0;
    st.main.seek = false;
    return st.main.file != -1 && copyRange(entityPath_, 0, st.entitiesFrom - kMainReserve, st.main.file, &st.main.at);
  }
  // The entity output after the main output: already there when the main
  // output filled its reserve exactly, else appended from its own file in
  // pieces of many buffers (the bulk of them written straight from the
  // piece).
  int dxfAppendEntities() {
    ExportState& st = state();
    if (st.entities.file == -1) return 0;  // the entity walk never began
    if (st.entitiesBehind && st.main.fill == kMainReserve) {
      st.entitiesBehind = false;
      return dxfFlushEntities() && dxfFlushMain();
    }
    if (st.entitiesBehind && !separateMain()) return 0;
    if (!dxfFlushEntities()) return 0;
    int64_t end = st.entities.at;
    closeFile(st.entities.file);
    int32_t in = openAt(entityPath_, st.entitiesFrom);
    if (in == -1) return 0;
    int ok = 1;
    for (int64_t left = end - st.entitiesFrom; ok && left > 0;) {
      uint32_t want = static_cast<uint32_t>(left < kPiece ? left : kPiece);
      uint32_t got = _lread32(in, piece().data(), want);
      ok = got == want && dxfPutMain({piece().data(), got});
      left -= got;
    }
    closeFile(in);
    return ok && dxfFlushMain();
  }
  void dxfCloseWorkFiles() {
    ExportState& st = state();
    if (st.entities.file == st.main.file) st.entities.file = -1;
    closeFile(st.main.file);
    closeFile(st.entities.file);
    st.entitiesBehind = false;
  }
  const std::string& mainPath() const { return mainPath_; }

 private:
  static constexpr uint32_t kPiece = 32 * kStreamBuffer;
  // Kept from one export to the next: fresh memory costs a page fault per
  // page on its first touch.
  static std::string& piece() {
    static std::string p(kPiece, '\0');
    return p;
  }
  static int32_t openAt(const std::string& path, int64_t offset) {
    int32_t in = OpenFile32(path.c_str(), OF_READ | OF_SHARE_DENY_NONE);
    if (in != -1 && rkSeekFile64(in, offset, 0) != offset) closeFile(in);
    return in;
  }
  // Copies `length` bytes of the file from `offset` on to the handle,
  // whose offset `at` moves on with them.
  static int copyRange(const std::string& path, int64_t offset, int64_t length, int32_t to, int64_t* at) {
    int32_t in = openAt(path, offset);
    if (in == -1) return 0;
    int ok = 1;
    for (int64_t left = length; ok && left > 0;) {
      uint32_t want = static_cast<uint32_t>(left < kPiece ? left : kPiece);
      uint32_t got = _lread32(in, piece().data(), want);
      ok = got == want && _lwrite32(to, piece().data(), got) == got;
      left -= got;
      *at += got;
    }
    closeFile(in);
    return ok;
  }
  std::string mainPath_, entityPath_;
};

// The runner's result in the run folder, with the target's extension (the
// runner picks DXF or DWG by it), gone with its holder. Only a result that
// passes takes the target's place (renamed there, or copied across file
// systems), so a failed export never costs the old target, and a stopped
// one leaves nothing beside it.
class RunnerResult {
 public:
  RunnerResult(const std::string& folder, const char* target) {
    char ext[MAX_PATH] = {};
    ExtractFileExtName(target, ext, sizeof ext);
    path_ = folder + "/" + kResultName + (ext[0] ? std::string(".") + ext : std::string());
    removeFile(path_);
  }
  ~RunnerResult() { removeFile(path_); }
  RunnerResult(const RunnerResult&) = delete;
  RunnerResult& operator=(const RunnerResult&) = delete;
  const char* path() const { return path_.c_str(); }
  // 1 when the runner's result passes, 0 after a message when it does not.
  int judge(const std::string& folder) const {
    struct find_t found{};
    if (!exists(path_.c_str()) || _dos_findfirst(path_.c_str(), _A_NORMAL, &found) != 0) {
      warnWriteError(noRoomIn(folder.c_str()));
      return 0;
    }
    _dos_findclose(&found);
    HANDLE file = reinterpret_cast<HANDLE>(static_cast<intptr_t>(OpenFile32(path_.c_str(), OF_READ)));
    DWORD high = 0, low = GetFileSize(file, &high);
    CloseHandle(file);
    if (high == 0 && low < kSmallestResult) {
      warnWriteError(noRoomIn(folder.c_str()));
      return 0;
    }
    return 1;
  }
  int placeOver(const char* target) const { return rkReplaceWithFile(path_.c_str(), target); }

 private:
  std::string path_;
};

int dxfWriteDrawing(DrawingId id, const DocIoInfo* info, const FilebFileInfo* fileInfo, const DxfCvPrm* prm) {
  DbCtrl* db = sysDbGetCtrlPtr(id);
  if (!db) return 0;
  dxfCreateMeasureDrawing();
  dxfResetTransform();
  dxfLoadLineTypeNames(prm);
  int ok = dxfBuildLayerNames(db, prm) && dxfWriteHeader(db, info, fileInfo, prm) && dxfWriteTables(db, prm) &&
           dxfWriteBlocksAndEntities(db, state().modeByte, prm);
  dxfDeleteMeasureDrawing();
  return ok;
}

void beginExport(const DxfCvPrm* prm, uint8_t modeByte) {
  ExportState& st = state();
  st.prm = prm;
  st.modeByte = modeByte;
  st.abort = 0;
  st.nonFinite = 0;
  for (Stream* s : {&st.main, &st.entities}) {
    s->fill = 0;
    s->failed = false;
    s->at = 0;
    s->seek = false;
  }
  st.entitiesBehind = false;
  st.entitiesFrom = 0;
}

int runAndPlace(const std::string& folder, const std::string& work, const char* target) {
  RunnerResult result(folder, target);
  int ran = rk::dxfrun::runRunner(work.c_str(), result.path(), "-1");
  if (ran == 0) {
    warn(kTextChildFailed);
    return 0;
  }
  if (ran == rk::dxfrun::kRunnerCancelled) {
    state().abort = 1;  // the user's cancel: nothing to say, the old target stays
    return 0;
  }
  if (ran < 0) {
    warnWriteError(noRoomIn(folder.c_str()));
    return 0;
  }
  if (!result.judge(folder)) return 0;
  if (rkCancelRequested()) {
    state().abort = 1;
    return 0;
  }
  if (!result.placeOver(target)) {
    warnWriteError(lastWriteFilledDisk());
    return 0;
  }
  return 1;
}

int saveDxf(DrawingId id, const char* target, FilebFileInfo* fileInfo, DocIoInfo* info) {
  ExportState& st = state();
  beginExport(paramsOrDefaults(st.prm), static_cast<uint8_t>(info->saveFlags & 0xFF));
  if (exists(target) && (GetFileAttributesA(target) & FILE_ATTRIBUTE_READONLY)) {
    sysMsgIdBoxGetAnswer(kMsgFileWriteProtected, kMsgCaptionWarning, MB_ICONEXCLAMATION);
    return 0;
  }
  std::string folder = runFolder();
  if (folder.empty()) {
    warnWriteError(false);
    return 0;
  }
  WorkFiles work;
  if (!work.dxfOpenWorkFiles(folder)) return 0;
  rkStatusStep("export");
  if (!tvsWndGetActiveWindow() || !dxfWriteDrawing(id, info, fileInfo, st.prm)) {
    warnWriteError(lastWriteFilledDisk());
    return 0;
  }
  int appended = work.dxfAppendEntities();
  if (st.entityCount == 0) {
    warn(kTextNothingWritten);
    return 0;
  }
  work.dxfCloseWorkFiles();
  DbCtrl* db = sysDbGetCtrlPtr(id);
  if (!appended || !db) {
    warnWriteError(lastWriteFilledDisk());
    return 0;
  }
  if ((db->status & kDbStatusProtected) && lstrcmpiA(db->fileName, target) != 0) {
    sysDbSetStatus(id, kDbStatusProtected, 0);
  }
  return runAndPlace(folder, work.mainPath(), target);
}

}  // namespace

int moveMainApart() {
  WorkFiles* work = WorkFiles::current();
  return work ? work->separateMain() : 0;
}

void dxfCreateMeasureDrawing() {
  ExportState& st = state();
  st.measureDrawing = sysDbWorkNewCreate();
  if (st.measureDrawing && !sysDbGetCtrlPtr(st.measureDrawing)) {
    tvsDbDelete(st.measureDrawing);
    st.measureDrawing = 0;
  }
}

void dxfDeleteMeasureDrawing() {
  ExportState& st = state();
  if (!st.measureDrawing) return;
  sysDbClearSelListAllDb();
  tvsDbDelete(st.measureDrawing);
  st.measureDrawing = 0;
}

}  // namespace rk::dxfexport

using namespace rk::dxfexport;

RK_API int sysSaveDxfFile(DrawingId id, const char* path, FilebFileInfo* fileInfo, DocIoInfo* info) {
  if (!path || !path[0] || !info) return 0;
  try {
    return saveDxf(id, path, fileInfo, info);
  } catch (...) {
    warnWriteError(false);
    return 0;
  }
}

RK_API int tvsSaveDxfFile(const char* path, DocIoInfo* info, FilebFileInfo* fileInfo, uint8_t mode, DxfCvPrm* prm,
                          void*) {
  if (!path || !info) return 0;
  DocIoInfo copy = *info;
  DrawWindowRecord* window = tvsWndGetActiveWindow();
  DbCtrl* db = window ? sysDbGetCtrlPtr(window->drawingId) : nullptr;
  if (!db) return 0;
  ExportState& st = state();
  st.prm = paramsOrDefaults(prm);
  copy.saveFlags = mode;
  st.abort = 0;
  UINT previous = SetErrorMode(SEM_FAILCRITICALERRORS);
  // A cancel is no save: the result says whether the file was written.
  int saved = sysOleDocumentSave(db->document, path, fileInfo, &copy) && !st.abort;
  SetErrorMode(previous);
  st.prm = nullptr;  // a later save without parameters takes the built-in ones
  return saved ? 1 : 0;
}

RK_API const char* dxfExportToMemory(DrawingId id, const DocIoInfo* info, const FilebFileInfo* fileInfo,
                                     const DxfCvPrm* prm, size_t* length) {
  // Both texts keep their memory from one call to the next: memory first
  // touched costs a page fault per page, more than the writing itself.
  static std::string text, entities;
  text.clear();
  entities.clear();
  ExportState& st = state();
  const DxfCvPrm* saved = st.prm;
  beginExport(paramsOrDefaults(prm), info ? static_cast<uint8_t>(info->saveFlags & 0xFF) : 0);
  st.main.memory = &text;
  st.entities.memory = &entities;
  DocIoInfo none{};
  int ok = 0;
  try {
    ok = dxfWriteDrawing(id, info ? info : &none, fileInfo, st.prm) && dxfFlushEntities() && dxfFlushMain();
  } catch (...) {
    ok = 0;
  }
  st.main.memory = st.entities.memory = nullptr;
  st.prm = saved;
  if (!ok) return nullptr;
  text += entities;
  entities.clear();
  if (length) *length = text.size();
  return text.c_str();
}
