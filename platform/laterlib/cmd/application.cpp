// The application of the command library: it starts the engine's libraries
// in the converter's order (and stops what started, in reverse, when a step
// fails or the application ends), takes the engine's frame window as its
// main frame and extends it with the new-document, print and about
// commands, keeps the open documents and the recent files, and ends when
// its last lock goes unless a user started it.
#include <algorithm>
#include <array>

#include "RkDB32.h"
#include "RkFlBr32.h"
#include "RkSrvc32.h"
#include "RkSys32.h"
#include "cmd_internal.h"

namespace {

constexpr UINT kDocTemplateId = 129;      // the document template's resources
constexpr size_t kRecentFileCount = 4;
constexpr const char* kAppTitle = "TVornWin";
// Window property under which extendFrame leaves the frame's earlier procedure for frameProc to
// find.
constexpr const char* kOldFrameProc = "VokFrameProc";

// Set by the CVokApp constructor; frameProc and the release handler test it for null because
// either may run while no application object exists.
CVokApp* g_app = nullptr;

// start returns nonzero on success. The stops run in array order, and a null entry is skipped.
struct Step {
  int (*start)(HINSTANCE);
  void (*stops[2])();
};

// The order matters: the graphics step takes the top window, so it has to follow the step that
// creates the frame. The frame step has no stop of its own; ExitInstance destroys the main window
// before it runs the stops.
const std::array<Step, 10> kSteps = {{
    {[](HINSTANCE i) { return (sysKrnlInitSystemLibrary(i), 1); }, {[] { sysKrnlTermSystemLibrary(); }, nullptr}},
    {[](HINSTANCE) { return sysKrnlCreateFrameWindow(0) ? 1 : 0; }, {nullptr, nullptr}},
    {[](HINSTANCE) { return sysKrnlInitLibraryTable(); }, {[] { sysKrnlTermLibraryTable(); }, nullptr}},
    {[](HINSTANCE) { return sysGdiGraphicInitialize(sysKrnlGetTopWindow()); },
     {[] { sysGdiGraphicTerminate(); }, nullptr}},
    {[](HINSTANCE) { return sysClipbInit(); }, {[] { sysClipbTerm(); }, nullptr}},
    {[](HINSTANCE) { return sysDbInitial(); }, {[] { sysDbTerm(); }, nullptr}},
    {[](HINSTANCE) { return sysFontFileStart(); }, {[] { sysFontFileClose(); }, [] { sysOutTerminate(); }}},
    {[](HINSTANCE) { return sysFilebInitialize(); }, {[] { sysFilebTerminate(); }, nullptr}},
    {[](HINSTANCE i) { return sysOleInitialize(i); }, {[] { sysOleVtablesTerminate(); }, nullptr}},
    {[](HINSTANCE) { return sysKrnlInstallHookProc(); }, {[] { sysKrnlUninstallHookProc(); }, nullptr}},
}};

// Undoes the first steps of the table, last one first: stopSteps(3) runs the stops of entries 2, 1
// and 0.
void stopSteps(size_t reached) {
  for (size_t i = reached; i-- > 0;)
    for (void (*stop)() : kSteps[i].stops)
      if (stop) stop();
}

// The active view of the active document, or null.
HWND activeViewWindow() {
  DrawWindowRecord* active = tvsWndGetActiveWindow();
  return active ? active->window : nullptr;
}

LRESULT frameProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  // Read before anything else, because the WM_NCDESTROY branch removes the property while the
  // final call still needs the procedure.
  auto old = reinterpret_cast<WNDPROC>(GetPropA(window, kOldFrameProc));
  if (message == WM_COMMAND && g_app) {
    UINT id = LOWORD(wParam);
    if (id == kVokCmdFileNew) {
      g_app->OnFileNew();
      return 0;
    }
    if (id == kVokCmdFilePrint) {
      // With no active view the command is still consumed and does not reach the earlier
      // procedure.
      if (HWND view = activeViewWindow()) SendMessageA(view, WM_COMMAND, wParam, lParam);
      return 0;
    }
    if (g_app->OnCommand(id)) return 0;
  }
  if (message == WM_NCDESTROY) {
    RemovePropA(window, kOldFrameProc);
    if (old) SetWindowLongPtrA(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(old));
  }
  return old ? CallWindowProcA(old, window, message, wParam, lParam) : DefWindowProcA(window, message, wParam, lParam);
}

void extendFrame(HWND frame) {
  LONG_PTR old = SetWindowLongPtrA(frame, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&frameProc));
  SetPropA(frame, kOldFrameProc, reinterpret_cast<HANDLE>(old));
}

}  // namespace

CVokApp::CVokApp() { g_app = this; }

CVokApp::~CVokApp() {
  if (g_app == this) g_app = nullptr;
}

CVokApp* CVokApp::ckGetApp() { return g_app; }

BOOL CVokApp::InitInstance() {
  HINSTANCE instance = GetModuleHandleA(nullptr);
  // started_ is both the loop index and the count of started steps; after a full run it is 10,
  // which ExitInstance later hands to stopSteps.
  for (started_ = 0; started_ < kSteps.size(); ++started_) {
    if (!kSteps[started_].start(instance)) {
      // The step that failed is included: if entry 3 fails, stopSteps(4) runs the stops of entries
      // 3, 2, 1 and 0, so a stop has to cope with its own start having failed.
      stopSteps(started_ + 1);
      started_ = 0;
      return FALSE;
    }
  }
  HWND frame = sysKrnlGetTopWindow();
  extendFrame(frame);
  rkSetAppMainWindow(frame);
  template_ = CreateDocTemplate(kDocTemplateId);
  // The handler reaches the application through g_app, so it does nothing once the object is gone.
  // Posting WM_CLOSE lets the code that gave up the last lock return before the frame starts to
  // close.
  rkSetAppReleasedHandler([] {
    if (g_app && !g_app->userControl_)
      if (HWND main = g_app->GetMainWnd()) PostMessageA(main, WM_CLOSE, 0, 0);
  });
  return TRUE;
}

// The loop ends because each OnCloseDocument takes its document off the list through
// ckForgetDocument. Documents and frame go before stopSteps, since closing them still calls into
// the engine's libraries. The handler is cleared before the frame is destroyed, so a lock released
// from then on posts no WM_CLOSE.
int CVokApp::ExitInstance() {
  while (!documents_.empty()) documents_.back()->OnCloseDocument();
  rkSetAppReleasedHandler(nullptr);
  if (HWND main = GetMainWnd()) DestroyWindow(main);
  rkSetAppMainWindow(nullptr);
  stopSteps(started_);
  started_ = 0;
  return 0;
}

int CVokApp::Run() {
  MSG msg{};
  // GetMessageA returns 0 for WM_QUIT and -1 on an error; comparing with > 0 ends the loop for
  // both.
  while (GetMessageA(&msg, nullptr, 0, 0) > 0) {
    TranslateMessage(&msg);
    DispatchMessageA(&msg);
  }
  return msg.message == WM_QUIT ? static_cast<int>(msg.wParam) : 0;
}

bool CVokApp::OnCommand(UINT) { return false; }

HWND CVokApp::GetMainWnd() const { return rkGetAppMainWindow(); }

// ---------------------------------------------------------------- documents
void CVokApp::pruneDocuments() {
  // Closing a document erases its entry from documents_, so the walk runs from the end: the
  // positions still to be visited do not shift.
  for (size_t i = documents_.size(); i-- > 0;)
    if (!documents_[i]->ckIsOpen()) documents_[i]->OnCloseDocument();
}

int CVokApp::ckGetDocCn() {
  pruneDocuments();
  return static_cast<int>(documents_.size());
}

// Pruning comes first, so an index may name another document than it did before a drawing went
// away. The pointer is returned without a reference added for the caller.
CVokDoc* CVokApp::ckGetDocument(int index) {
  pruneDocuments();
  return index >= 0 && index < static_cast<int>(documents_.size()) ? documents_[index] : nullptr;
}

int CVokApp::ckGetDocIndex(const CVokDoc* document) {
  pruneDocuments();
  auto it = std::find(documents_.begin(), documents_.end(), document);
  return it == documents_.end() ? -1 : static_cast<int>(it - documents_.begin());
}

CVokDoc* CVokApp::ckGetActiveDocument() {
  pruneDocuments();
  DrawWindowRecord* active = tvsWndGetActiveWindow();
  if (!active) return nullptr;
  // Null also when the active window shows a drawing that none of the listed documents holds.
  auto it = std::find_if(documents_.begin(), documents_.end(),
                         [active](CVokDoc* d) { return d->ckGetVkBase()->ckGetId() == active->drawingId; });
  return it == documents_.end() ? nullptr : *it;
}

// A null or empty path makes a new document. The document joins the list only once it has opened,
// and the list then keeps the reference that createDocument gave; on failure that reference is
// released here.
CVokDoc* CVokApp::OpenDocumentFile(const char* path) {
  if (!template_ || !template_->createDocument) return nullptr;
  CVokDoc* doc = template_->createDocument();
  if (!doc) return nullptr;
  bool opened = path && *path ? doc->OnOpenDocument(path) : doc->OnNewDocument();
  if (!opened) {
    doc->Release();
    return nullptr;
  }
  documents_.push_back(doc);
  if (path && *path) AddToRecentFileList(doc->GetPathName().c_str());
  return doc;
}

void CVokApp::OnFileNew() { OpenDocumentFile(nullptr); }

void CVokApp::ckForgetDocument(CVokDoc* document) {
  auto it = std::find(documents_.begin(), documents_.end(), document);
  if (it == documents_.end()) return;
  // Erased before the release, so that ckHoldsDocument is already false if OnRelease runs and the
  // close is not entered a second time. A document not on the list is left alone, so a repeated
  // call releases nothing.
  documents_.erase(it);
  document->Release();
}

bool CVokApp::ckHoldsDocument(const CVokDoc* document) const {
  return std::find(documents_.begin(), documents_.end(), document) != documents_.end();
}

// ---------------------------------------------------------------- recent files and boxes
void CVokApp::AddToRecentFileList(const char* path) {
  if (!path || !*path) return;
  // Removing the path first moves a known file to the front instead of listing it twice: with a,
  // b, c, d in the list, adding C gives C, a, b, d.
  ckRemoveRecentFile(path);
  recent_.insert(recent_.begin(), path);
  if (recent_.size() > kRecentFileCount) recent_.resize(kRecentFileCount);
}

void CVokApp::ckRemoveRecentFile(const char* path) {
  if (!path) return;
  // The comparison ignores case, so spellings that differ only in case count as one file.
  std::erase_if(recent_, [path](const std::string& p) { return lstrcmpiA(p.c_str(), path) == 0; });
}

int CVokApp::ckMessageBox(const char* text, UINT style) {
  return MessageBoxA(GetMainWnd(), text ? text : "", kAppTitle, style);
}
