// The DXF import's three entries: a source opened as a new document, a
// source rewritten by the DXF engine runner into the work file and read
// into a drawing, and a plain DXF file appended to a drawing; the read of
// one open DXF file, the work file and the view fit after a safety load.
// Relies on the document manager, RkRtl32's files and the process helper.
#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>

#include "RkConsole.h"
#include "RkDB32/drawings.h"
#include "RkDB32/extbox.h"
#include "RkDXF32/import.h"
#include "RkDXF32/import_steps.h"
#include "RkFlBr32/dxfparam.h"
#include "RkMsgId.h"
#include "RkPlatform.h"
#include "RkRtl32.h"
#include "RkRunFiles.h"
#include "RkSrvc32/document.h"
#include "RkSrvc32/messages.h"
#include "RkSys32.h"
#include "RkSys32/windows.h"
#include "import_internal.h"
#include "runner/runner_start.h"

namespace {

constexpr uint16_t kLoadSafety = 0x0400;
constexpr uint16_t kLoadReadOnly = 0x0100;
// The work file lies in the run folder: no user's name is ever taken for
// it (though it may be a second name of the source), and two imports at
// once never share one.
constexpr const char* kWorkFileName = "WORK.DXF";
constexpr const char* kBoxCaption = "RAKFEL";
constexpr const char* kTimeoutSection = "DxfImport";
constexpr const char* kTimeoutKey = "RunnerTimeoutMs";
constexpr int64_t kDefaultRunnerTimeoutMs = 10 * 60 * 1000;
constexpr double kViewMargin = 1.15;
constexpr uint32_t kNoLock = 0xFFFFFFFFu;
constexpr uint16_t kBoxStop = 16;     // MB_ICONSTOP
constexpr uint16_t kBoxNotice = 48;   // MB_ICONEXCLAMATION

constexpr const char* kTextChildFailed = "子プロセスの起動に失敗しました。作業を中止します。";
constexpr const char* kTextInvalidDxf = "不正なDXFを読み込もうとしているため開くことが出来ません。";
constexpr const char* kTextSourceIsWork = "変換の作業用ファイルは読み込めません。";
constexpr const char* kTextRefusedFormat = "座標または大きさが範囲を超える要素%u個を読み込みませんでした。";
constexpr const char* kTextDegenerateFormat = "形状をなさない要素%u個を読み込みませんでした。";
constexpr const char* kTextTiltedFormat = "押し出し方向が(0,0,1)でも(0,0,-1)でもない要素%u個を、(0,0,1)として読み込みました。";

void warn(const std::string& utf8) { MessageBoxA(nullptr, rkSjis(utf8.c_str()), kBoxCaption, MB_ICONWARNING); }

void closeFile(int32_t file) {
  if (file != -1) CloseHandle(reinterpret_cast<HANDLE>(static_cast<intptr_t>(file)));
}

bool fileExists(const char* path) { return OpenFile32(path, OF_EXIST) != HFILE_ERROR; }

void closeLock(DbCtrl* db) {
  if (db->lockHandle != kNoLock && db->lockHandle != 0) closeFile(static_cast<int32_t>(db->lockHandle));
  db->lockHandle = kNoLock;
}

// The parameter record of a read: the caller's, or the built-in defaults.
DxfCvPrm* paramsOrDefaults(DxfCvPrm* prm) {
  if (prm) return prm;
  static DxfCvPrm defaults = [] {
    DxfCvPrm d{};
    sysFilebSetDefaultDxfCvPrm(&d);
    return d;
  }();
  return &defaults;
}

void dxfCopyLineTypeNames(const DxfCvPrm* prm) {
  DxfImportContext* ctx = dxfContext();
  for (size_t i = 0; i < kDxfLineTypeCount; i++) {
    if (!prm->inLineTypeNames[i][0]) continue;
    std::memcpy(ctx->lineTypeNames[i], prm->inLineTypeNames[i], kDxfLineTypeNameSize);
    ctx->lineTypeNames[i][kDxfLineTypeNameSize - 1] = 0;
  }
}

// One warning line per kind of trouble, with the number of entities it hit.
void countedWarning(const char* format, uint32_t count) {
  if (!count) return;
  char text[200];
  std::snprintf(text, sizeof text, format, static_cast<unsigned>(count));
  warn(text);
}

// The warnings of one file for the entities the read refused, could not
// make or read in another plane than their own.
void refusedCheck() {
  const DxfImportContext* ctx = dxfContext();
  countedWarning(kTextRefusedFormat, ctx->refusedCount);
  countedWarning(kTextDegenerateFormat, ctx->degenerateCount);
  countedWarning(kTextTiltedFormat, ctx->tiltedCount);
}

// A drawing without entities in either space says only that: the line
// naming the other space is for entities that lie there.
void spaceCheck(int paper) {
  const DxfImportContext* ctx = dxfContext();
  bool wantedEmpty = paper == 1 ? ctx->paperCount == 0 : ctx->modelCount == 0;
  if (!wantedEmpty) return;
  if ((paper == 1 ? ctx->modelCount : ctx->paperCount) == 0) {
    warn("図面内要素数が0個のため開くことが出来ません。");
  } else if (paper == 1) {
    warn("モデル空間に要素が存在します。\nコメント欄の|PAをはずして変換し直して下さい。");
  } else {
    warn("ペーパー空間に要素が存在します。\nコメント欄に|PAを入力し変換し直して下さい。");
  }
}

}  // namespace

RK_API int64_t dxfRunnerTimeoutMs(void) {
  int ms = RegQueryIntValue(kTimeoutSection, kTimeoutKey, 0);
  return ms > 0 ? ms : kDefaultRunnerTimeoutMs;
}

RK_API int dxfWorkFilePath(char* out, size_t size) {
  char folder[MAX_PATH] = {};
  if (!rkGetRunFolder(folder, sizeof folder)) return 0;
  int n = std::snprintf(out, size, "%s/%s", folder, kWorkFileName);
  return n > 0 && static_cast<size_t>(n) < size ? 1 : 0;
}

RK_API int dxfDeleteWorkFile(void) {
  char work[MAX_PATH + 16];
  // The runner may leave the work file as a second name of the source
  // itself: only that name goes, whatever the source's attributes and
  // share locks say.
  if (dxfWorkFilePath(work, sizeof work)) rkRemoveRunFile(work);
  return 1;
}

RK_API int dxfSkipToEof(int32_t file) {
  for (;;) {
    int section = dxfReadSectionName(file);
    if (section == 6) return 1;
    if (section != 5) return 0;
    DxfGroup current{};
    if (dxfSkipUntil(file, 0, "ENDSEC", &current) != 1) return 0;
  }
}

RK_API int dxfReadFile(DrawingId id, int32_t file, DxfCvPrm* prm) {
  prm = paramsOrDefaults(prm);
  dxfCopyLineTypeNames(prm);
  DbCtrl* db = sysDbGetCtrlPtr(id);
  if (!db || (db->status & kDbStatusProtected)) return 0;
  dxfBeginRead(file);
  dxfSetUpImport(db, prm);
  int sections = dxfReadSections(db, file, prm);
  int ok = sections == 2 || (sections == 1 && dxfSkipToEof(file) == 1);
  dxfFreeDimStyles();
  dxfFreeTextStyles();
  rk::dxfimport::releaseGroupPool();
  return ok || dxfContext()->abort ? 1 : 0;
}

RK_API int dxfFitViewToExtents(void) {
  DrawWindowRecord* window = tvsWndGetActiveWindow();
  if (!window) return 0;
  DrawingId id = tvsDbGetIdFromWnd(reinterpret_cast<HWND>(window));
  double minX, minY, maxX, maxY;
  if (!id || !tvsWndGetViewLogSize(window, &minX, &minY, &maxX, &maxY)) return 0;
  Vector lo{1e200, 1e200}, hi{-1e200, -1e200};
  if (tvsDbGetAreaMinMax(id, 0, 1, 1, &lo, &hi)) {
    double sx = (maxX - minX) / (kViewMargin * (hi.x - lo.x));
    double sy = (maxY - minY) / (kViewMargin * (hi.y - lo.y));
    double scale = hi.x - lo.x <= 0 ? sy : hi.y - lo.y <= 0 ? sx : (sx < sy ? sx : sy);
    tvsWndSetViewScale(window, scale);
  } else if (lo.x == 1e200 && lo.y == 1e200) {
    tvsWndRedrawWindow(window);
    return 1;
  }
  tvsWndSetViewLogCenter(window, (lo.x + hi.x) / 2, (lo.y + hi.y) / 2);
  tvsWndRedrawWindow(window);
  return 1;
}

RK_API int sysLoadDxfFile(DrawingId id, const char* path, DocIoInfo* info) {
  if (!path || !info) return 0;
  DxfImportContext* ctx = dxfContext();
  bool readOnly = (info->loadFlags & kLoadReadOnly) != 0;
  uint32_t openMode = readOnly ? OF_READ : OF_SHARE_DENY_WRITE;
  char work[MAX_PATH + 16];
  if (!dxfWorkFilePath(work, sizeof work)) return 0;
  // The work file is deleted before and after the read: a source that is
  // that very file is refused, never lost.
  if (rkSamePath(path, work)) {
    warn(kTextSourceIsWork);
    return 0;
  }
  int32_t probe = OpenFile32(path, openMode);
  if (probe == HFILE_ERROR) return 0;
  dxfDeleteWorkFile();
  closeFile(probe);
  int paper = dxfPaperSwitch(ctx->prm);
  rkStatusStep("engine");
  int ran = rk::dxfrun::runRunner(path, work, paper == 1 ? "101" : "1");
  if (ran == rk::dxfrun::kRunnerCancelled) {
    dxfDeleteWorkFile();  // what the stopped runner left
    ctx->abort = 1;
    return 0;
  }
  if (ran == 0) {
    warn(kTextChildFailed);
    return 0;
  }
  if (ran < 0 || !fileExists(work)) {
    dxfDeleteWorkFile();  // what a killed runner left
    warn(kTextInvalidDxf);
    return 0;
  }
  int32_t file = OpenFile32(work, openMode);
  if (file == HFILE_ERROR) {
    dxfDeleteWorkFile();
    return 0;
  }
  rkStatusStep("import");
  rkStatusTrackFile(file);
  int read = dxfReadFile(id, file, ctx->prm);
  rkStatusTrackFile(-1);
  closeFile(file);
  dxfDeleteWorkFile();
  // A cancel by signal keeps nothing of a half-read drawing.
  if (rkCancelRequested()) {
    ctx->abort = 1;
    return 0;
  }
  if (!read) {
    warn(kTextInvalidDxf);
    return 0;
  }
  DbCtrl* db = sysDbGetCtrlPtr(id);
  if (!db) return 1;
  closeLock(db);
  info->baseX = db->originOffset.x;
  info->baseY = db->originOffset.y;
  refusedCheck();
  spaceCheck(paper);
  return 1;
}

RK_API int sysAppendDxfFile(DrawingId id, const char* path, double, double, DxfCvPrm* prm) {
  if (!path) return 0;
  dxfContext()->prm = prm;
  int32_t file = OpenFile32(path, OF_SHARE_DENY_WRITE);
  if (file == HFILE_ERROR) {
    sysMsgIdBoxGetAnswer(fileExists(path) ? kMsgFileInUse : kMsgFileOpenFailed, kMsgCaptionWarning, kBoxNotice);
    return 0;
  }
  int read = dxfReadFile(id, file, prm);
  closeFile(file);
  if (!read) return 0;
  refusedCheck();
  if (DbCtrl* db = sysDbGetCtrlPtr(id)) closeLock(db);
  return 1;
}

RK_API int tvsLoadDxfFile(const char* path, DocIoInfo* info, uint8_t mode, DxfCvPrm* prm) {
  if (!path || !info) return 0;
  DocIoInfo copy = *info;
  copy.saveFlags = mode;
  DxfImportContext* ctx = dxfContext();
  ctx->prm = prm;
  ctx->abort = 0;
  ctx->paperSwitch = -1;
  ctx->textSwitch = -1;
  if (info->loadFlags & kLoadSafety) {
    closeFile(info->lockHandle);
    info->lockHandle = -1;
    if (!sysOleDocumentSafetyLoad(path, info)) return 0;
    dxfFitViewToExtents();
    return 1;
  }
  int created = sysOleDocumentCreate(0, path, &copy);
  // The lock handle comes back whatever happened, so that the caller can
  // close one the header read never reached.
  info->baseX = copy.baseX;
  info->baseY = copy.baseY;
  info->lockHandle = copy.lockHandle;
  if (!created) return ctx->abort ? 1 : 0;
  DrawingId id = tvsDbGetIdFromFileName(path);
  DbCtrl* db = id ? sysDbGetCtrlPtr(id) : nullptr;
  if (!db) return 0;
  if (info->loadFlags & kLoadReadOnly) {
    db->lockHandle = kNoLock;
    db->fileName[0] = 0;
    return sysDbSetStatus(id, kDbStatusProtected, 1);
  }
  int32_t lock = OpenFile32(path, OF_SHARE_DENY_WRITE);
  if (lock == HFILE_ERROR) {
    db->lockHandle = kNoLock;
    db->fileName[0] = 0;
    sysMsgIdBoxGetAnswer(kMsgLockFailed, kMsgCaptionFatal, kBoxStop);
    return 1;
  }
  db->lockHandle = static_cast<uint32_t>(lock);
  rk::dxfimport::copyCut(db->fileName, sizeof db->fileName, path);
  return 1;
}
