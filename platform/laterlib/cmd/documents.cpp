// Documents of the command library: each is one drawing of the engine's
// document manager, made new or opened from a file there, with the
// drawing's windows as its views; saving goes through the document
// manager, the picture and symbol saves through the drawing files.
#include <algorithm>
#include <memory>

#include "RkDB32.h"
#include "RkDocument.h"
#include "RkFile32.h"
#include "RkHandles.h"
#include "RkPlatform.h"
#include "RkRtl32.h"
#include "RkSrvc32.h"
#include "RkStore.h"
#include "RkSys32.h"
#include "cmd_internal.h"

namespace {

// The snapshot taken before a document is created; drawingMadeSince compares the engine's list
// against it.
std::vector<DrawingId> drawingIds() {
  std::vector<DrawingId> ids;
  for (DbCtrl* db = sysDbGetCtrlPtr(0); db; db = db->next) ids.push_back(db->id);
  return ids;
}

// The drawing with a document that `before` did not hold, or 0.
DrawingId drawingMadeSince(const std::vector<DrawingId>& before) {
  // Drawings without a document are passed over, so a work drawing is not mistaken for the new
  // one. With 1 and 2 in the snapshot and 1, 2 and 3 now listed, the result is 3 if it has a
  // document.
  for (DbCtrl* db = sysDbGetCtrlPtr(0); db; db = db->next)
    if (db->document && std::find(before.begin(), before.end(), db->id) == before.end()) return db->id;
  return 0;
}

DocIoInfo plainInfo() {
  DocIoInfo info{};
  info.scale = 1.0;
  info.lockHandle = -1;
  return info;
}

// Today's date as the file information counts it.
uint32_t today() {
  SYSTEMTIME t{};
  rkGetJapanTime(&t);
  // Packs years since 1900, month and day into decimal digits: 7 May 2024 gives 124 * 10000 + 5 *
  // 100 + 7 = 1240507.
  return static_cast<uint32_t>((t.wYear - 1900) * 10000 + t.wMonth * 100 + t.wDay);
}

FilebFileInfo newFileInfo() {
  FilebFileInfo info{};
  info.created = info.updated = today();
  return info;
}

// A probe: the file is closed again at once. Because it denies writing to others, it also fails
// while another process has the file open for writing.
bool fileOpens(const char* path) {
  int32_t file = OpenFile32(path, OF_READ | OF_SHARE_DENY_WRITE);
  if (file == HFILE_ERROR) return false;
  CloseHandle(reinterpret_cast<HANDLE>(static_cast<intptr_t>(file)));
  return true;
}

// The engine's registered handle is really a pointer to its window record; the Windows handle is a
// field of that record.
HWND windowOf(HWND registered) {
  auto* record = reinterpret_cast<DrawWindowRecord*>(registered);
  return record ? record->window : nullptr;
}

template <typename Visit>
void forEachEntity(DrawingId id, Visit visit) {
  // The same handle variable is refilled for each entity, so a visitor that wants to keep one must
  // copy it.
  FindHndl walk;
  EntityHndl h;
  for (int more = tvsEnthGetFirst(id, &walk, &h); more; more = tvsEnthGetNext(&walk, &h)) visit(h);
}

// A work drawing holding copies of the drawing's selected entities; 0 when none is selected.
DrawingId selectionCopy(DrawingId id) {
  // The caller owns the work drawing and must delete it with tvsDbDelete. Only successful copies
  // are counted, so the result is also 0 when every duplication fails.
  DrawingId work = sysDbWorkNewCreate();
  if (!work) return 0;
  int copied = 0;
  forEachEntity(id, [&](const EntityHndl& h) {
    EntityHndl copy;
    if ((h.ent->flags & kEntFlagSelected) && tvsEnthDupHndl(&h, work, &copy, 0)) ++copied;
  });
  if (copied == 0) {
    tvsDbDelete(work);
    return 0;
  }
  return work;
}

}  // namespace

CVokDocBase::~CVokDocBase() = default;

void CVokDocBase::ckOnChxVkBaseOrgVt(double, double) { ckReDrawViews(); }

CVokDoc::CVokDoc() = default;

CVokDoc::~CVokDoc() = default;

// One remaining reference is the one the application's list holds, so the last outside holder has
// gone and the document closes itself unless a user is in control. The list check keeps this from
// firing while a document is still being opened or is already being forgotten.
void CVokDoc::OnRelease(ULONG remaining) {
  CVokApp* app = CVokApp::ckGetApp();
  if (remaining == 1 && app && !app->ckIsUserControl() && app->ckHoldsDocument(this)) OnCloseDocument();
}

bool CVokDoc::bind(DrawingId id) {
  if (!id) return false;
  drawing_.ckAttach(id);
  refreshViews();
  return true;
}

bool CVokDoc::OnNewDocument() {
  // sysOleDocumentCreate is used here only for success or failure, so the new drawing is found by
  // comparing the drawings before and after. The snapshot must therefore be taken before the call.
  std::vector<DrawingId> before = drawingIds();
  DocIoInfo info = plainInfo();
  if (!sysOleDocumentCreate(0, "", &info)) return false;
  return bind(drawingMadeSince(before));
}

bool CVokDoc::OnOpenDocument(const char* path) {
  // A file that does not open is no document (the manager would make an untitled one).
  if (!path || !*path || !fileOpens(path)) return false;
  std::vector<DrawingId> before = drawingIds();
  DocIoInfo info = plainInfo();
  if (!sysOleDocumentCreate(0, path, &info)) return false;
  return bind(drawingMadeSince(before));
}

// Closes without saving; cxQuitDB is the path that saves first. The id is read before the drawing
// is detached, and the views go before the windows they refer to are destroyed.
void CVokDoc::OnCloseDocument() {
  DrawingId id = drawing_.ckGetId();
  views_.clear();
  drawing_.ckAttach(0);
  // The id must be tested first, because sysDbGetCtrlPtr(0) yields the first drawing of the list.
  // The lookup skips a drawing the engine has already deleted, as can happen when pruneDocuments
  // calls this.
  if (id && sysDbGetCtrlPtr(id)) {
    sysWndDestroyDBWindows(id);
    tvsDbDelete(id);
  }
  if (_kGetMainFrameDoc() == this) _kSetMainFrameDoc(nullptr);
  if (CVokApp* app = CVokApp::ckGetApp()) app->ckForgetDocument(this);  // may end the object
}

Document* CVokDoc::ckGetDocument() const {
  DbCtrl* db = drawing_.ckIsValid() ? sysDbGetCtrlPtr(drawing_.ckGetId()) : nullptr;
  return db ? db->document : nullptr;
}

bool CVokDoc::ckIsOpen() const { return drawing_.ckIsValid(); }

// ---------------------------------------------------------------- views
void CVokDoc::refreshViews() {
  // Rebuilds the views in the order of the engine's windows but keeps the object of each window
  // still there, so a pointer from ckGetView lasts as long as its window is listed. With views on
  // A and B and windows now B and C, B's object moves over, C gets a new one and A's is destroyed.
  std::vector<std::unique_ptr<CVokView>> now;
  DrawingId id = drawing_.ckIsValid() ? drawing_.ckGetId() : 0;
  for (HWND r = id ? tvsDbGetFirstWindow(id) : nullptr; r; r = tvsDbGetNextWindow(id, r)) {
    HWND window = windowOf(r);
    // Views already moved into the new list leave null pointers behind, hence the test of v.
    auto kept = std::find_if(views_.begin(), views_.end(),
                             [window](const std::unique_ptr<CVokView>& v) { return v && v->GetSafeHwnd() == window; });
    now.push_back(kept != views_.end() ? std::move(*kept) : std::make_unique<CVokView>(this, window));
  }
  views_ = std::move(now);
}

int CVokDoc::ckGetViewCn() {
  refreshViews();
  return static_cast<int>(views_.size());
}

CVokView* CVokDoc::ckGetView(int position) {
  refreshViews();
  return position >= 0 && position < static_cast<int>(views_.size()) ? views_[position].get() : nullptr;
}

int CVokDoc::ckGetActiveViewPos() {
  refreshViews();
  DrawWindowRecord* active = tvsWndGetActiveWindow();
  // The position is that of the refreshed list; -1 means that no window is active or that the
  // active one belongs to another drawing.
  for (size_t i = 0; active && i < views_.size(); ++i)
    if (views_[i]->GetSafeHwnd() == active->window) return static_cast<int>(i);
  return -1;
}

bool CVokDoc::ckActivateView(int position) {
  CVokView* view = ckGetView(position);
  DrawWindowRecord* record = view ? sysWndConvWinToTvs(view->GetSafeHwnd()) : nullptr;
  return record && tvsWndSetActiveWindow(record);
}

// ---------------------------------------------------------------- operations
int CVokDoc::operation(const char* name, uint32_t mode, tagDVT2D* point) {
  return vokRecordOperation(name, mode, point, nullptr);
}

int CVokDoc::XOpGetPoint(uint32_t mode, tagDVT2D* point) { return operation("XOpGetPoint", mode, point); }

int CVokDoc::XOpSelect(uint32_t mode) {
  tagDVT2D picked{0, 0};
  int answer = operation("XOpSelect", mode, &picked);
  // The selection point changes only when the operation gives a nonzero answer; otherwise the
  // drawing keeps its earlier one.
  if (answer) drawing_.ckSetSelPoint(picked);
  return answer;
}

int CVokDoc::XOpSelLoop(uint32_t mode) { return operation("XOpSelLoop", mode, nullptr); }
int CVokDoc::XOpSelOutline(uint32_t mode) { return operation("XOpSelOutline", mode, nullptr); }
int CVokDoc::XOpExecParam(uint32_t mode) { return operation("XOpExecParam", mode, nullptr); }
int CVokDoc::XOpExecPattern(uint32_t mode) { return operation("XOpExecPattern", mode, nullptr); }

BOOL CVokDoc::ckIsCmdLocked() const { return _kIsCmdLocked(); }

void CVokDoc::cmdAppendWorkDB(CVkBase* work, int mode, double x, double y, const char* path) {
  // Takes ownership of work, so it is deleted on every way out, including the early return.
  std::unique_ptr<CVkBase> owned(work);
  tagDVT2D offset{x, y};
  vokRecordOperation("AppendWorkDB", static_cast<uint32_t>(mode), &offset, path);
  // A nonzero mode is recorded and nothing more; entities are copied for mode 0 alone.
  if (mode != 0 || !owned || !owned->ckIsValid() || !drawing_.ckIsValid()) return;
  Vector from{0, 0}, to{x, y};
  forEachEntity(owned->ckGetId(), [&](const EntityHndl& h) {
    EntityHndl copy;
    // Each copy is moved from the origin to (x, y), which shifts it by that offset; an entity that
    // cannot be duplicated is skipped.
    if (tvsEnthDupHndl(&h, drawing_.ckGetId(), &copy, 0)) tvsEnthMoveFree(&copy, &from, &to, 1.0, 0.0);
  });
  ckReDrawViews();
}

void CVokDoc::ckCmdToolDefault() { vokRecordOperation("CmdToolDefault", 0, nullptr, nullptr); }

void CVokDoc::ckReDrawViews() {
  refreshViews();
  for (const auto& v : views_)
    if (DrawWindowRecord* r = sysWndConvWinToTvs(v->GetSafeHwnd())) tvsWndRedrawWindow(r);
}

void CVokDoc::ckReDrawReg(tagDVT2D corner1, tagDVT2D corner2) {
  refreshViews();
  for (const auto& v : views_) {
    DrawWindowRecord* r = sysWndConvWinToTvs(v->GetSafeHwnd());
    Vector a{corner1.x, corner1.y}, b{corner2.x, corner2.y};
    POINT pa{}, pb{};
    // The corners are converted for each view on its own, since every window has its own mapping;
    // a view without a record or a usable conversion is skipped.
    if (!r || !tvsWndConvLogToDev(r, &a, &pa) || !tvsWndConvLogToDev(r, &b, &pb)) continue;
    // The corners may come in any order, and a RECT excludes its right and bottom edges, hence the
    // + 1: device points (40, 90) and (10, 20) give 10, 20, 41, 91.
    RECT rect{std::min(pa.x, pb.x), std::min(pa.y, pb.y), std::max(pa.x, pb.x) + 1, std::max(pa.y, pb.y) + 1};
    InvalidateRect(v->GetSafeHwnd(), &rect, TRUE);
  }
}

// ---------------------------------------------------------------- files
bool CVokDoc::OnFileSave() {
  std::string path = GetPathName();
  // A document without a path goes to OnFileSaveAs, which records the request and returns false.
  if (path.empty()) return OnFileSaveAs();
  Document* d = ckGetDocument();
  FilebFileInfo info = newFileInfo();
  DocIoInfo io = plainInfo();
  return d && sysOleDocumentSave(d, path.c_str(), &info, &io);
}

// Without a file dialog of its own the stand-in has no name to save under.
bool CVokDoc::OnFileSaveAs() {
  vokRecordOperation("FileSaveAs", 0, nullptr, GetPathName().c_str());
  return false;
}

void CVokDoc::SetPathName(const char* path, BOOL addToRecentFiles) {
  Document* d = ckGetDocument();
  if (!d || !path) return;
  // lstrcpynA cuts a path longer than the field and still ends it with a null character.
  lstrcpynA(d->path, path, sizeof d->path);
  // An empty path leaves the kind as it was.
  if (*path) d->kind = kDocFile;
  tvsDbRegistName(drawing_.ckGetId(), path);
  sysOleDocumentSetWindowTitle(d);
  if (addToRecentFiles && *path)
    if (CVokApp* app = CVokApp::ckGetApp()) app->AddToRecentFileList(path);
}

std::string CVokDoc::GetPathName() const {
  Document* d = ckGetDocument();
  return d ? std::string(d->path) : std::string();
}

void CVokDoc::cxQuitDB(BOOL save) {
  uint8_t status = 0;
  // Saves only a drawing marked as modified. The close follows whatever OnFileSave returns, and
  // comes last because it may end the object.
  if (save && sysDbGetStatus(drawing_.ckGetId(), &status) && (status & kDbStatusModified)) OnFileSave();
  OnCloseDocument();
}

BOOL CVokDoc::ckSavePicEx(const char* path, tagDVT2D base, int selectionOnly, BOOL) {
  if (!path || !*path || !drawing_.ckIsValid()) return FALSE;
  // For a selection the picture is saved from a temporary work drawing; an empty selection gives
  // id 0 and the call returns FALSE without writing.
  DrawingId id = selectionOnly ? selectionCopy(drawing_.ckGetId()) : drawing_.ckGetId();
  if (!id) return FALSE;
  FilebFileInfo info = newFileInfo();
  DocIoInfo io = plainInfo();
  io.baseX = base.x;
  io.baseY = base.y;
  int ok = sysFileSavePicture(id, path, &info, &io);
  // Deletes the temporary copy whether or not the save worked; without selectionOnly the id is the
  // document's own drawing and must stay.
  if (selectionOnly) tvsDbDelete(id);
  return ok ? TRUE : FALSE;
}

// Works like ckSavePicEx but saves the whole drawing, with no choice of the selection.
BOOL CVokDoc::ckSaveSymbEx(const char* path, tagDVT2D base, BOOL) {
  if (!path || !*path || !drawing_.ckIsValid()) return FALSE;
  FilebFileInfo info = newFileInfo();
  DocIoInfo io = plainInfo();
  io.baseX = base.x;
  io.baseY = base.y;
  return sysFileSaveSymbol(drawing_.ckGetId(), path, &info, &io) ? TRUE : FALSE;
}

void CVokDoc::cxUpdateBarScale() {
  if (drawing_.ckIsValid()) sysKrnlSetRibbonAttrDB(drawing_.ckGetId());
}

void CVokDoc::cxUpdateOpeByDef() {
  if (drawing_.ckIsValid()) sysKrnlSetRibbonAttrDB(drawing_.ckGetId());
}
