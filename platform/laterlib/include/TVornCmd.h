// Our stand-in for the later generation's command library TVornCmd: the
// application, document, view and frame classes and the interactive
// operations, over this engine. The application starts the engine as the
// converter does; its main frame is the engine's frame window, which it
// extends with the new-document, print and about commands; documents are
// the document manager's drawings with their drawing windows as views.
// The interactive operations are recorded and answer what a test scripted
// (0 and no input by default).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "RkAutomation.h"
#include "RkTypes.h"
#include "TVornDB.h"

struct Document;
class CVokDoc;
class CVokApp;

// Command ids of the main frame.
constexpr UINT kVokCmdFileNew = 57600;
constexpr UINT kVokCmdFilePrint = 57608;
constexpr UINT kVokCmdAppAbout = 57664;

// ---------------------------------------------------------------- switches and operation attributes
struct VOK_API _CKMVar {
  static int sm_iPmode;          // point mode, 0-based
  static BOOL smx_bOpenSetDlg;
  static BOOL smx_bLoadEnv;
  static BOOL smx_bLoadDef;
  static BOOL smx_bLoadLayer;
  static BOOL smx_bOnActiveX;    // 1 while a file is opened or saved for an automation client
};

struct VOK_API CKOxDa {
  static uint32_t sm_uAttrMsgX;  // message attribute word
  static uint32_t sm_uAttrOpX;   // operation attribute word
  static tagDVT2D sm_vtsIn;      // input point
  static std::string sm_csMsgPROMPT;
  static std::string sm_csMsgSTEP;
  static std::string sm_csMsgCMD;
  static std::string sm_csMsgSCMD;
};

// True while the engine runs a command that locks out others (a dialog, a drag).
VOK_API BOOL _kIsCmdLocked();
VOK_API void _kSetMainFrameDoc(CVokDoc* document);
VOK_API CVokDoc* _kGetMainFrameDoc();

// ---------------------------------------------------------------- the recorded operations
struct VokOperation {
  std::string name;   // "XOpGetPoint", "XOpSelect", ..., "FilePrint", "AppendWorkDB"
  uint32_t mode;      // the mode word as passed
  double x, y;        // the point passed (or the offset of an append)
  std::string text;   // a path passed
};
VOK_API const std::vector<VokOperation>& vokRecordedOperations();
VOK_API void vokClearRecordedOperations();
// The answer of the next interactive operations and the point they give
// (tests); the default is 0 and no point.
VOK_API void vokScriptOperationAnswer(int answer, double x, double y);

// ---------------------------------------------------------------- views
// A drawing window of a document.
class VOK_API CVokView {
 public:
  CVokView(CVokDoc* document, HWND window);
  ~CVokView();
  CVokView(const CVokView&) = delete;
  CVokView& operator=(const CVokView&) = delete;
  HWND GetSafeHwnd() const { return window_; }
  CVokDoc* GetDocument() const { return document_; }
  // Fits the whole drawing into the view; 1 or 0.
  int kZoomAll(BOOL redraw);
  // Shows the rectangle of the two corners; 1 or 0.
  int cxZoomRect(tagDVT2D corner1, tagDVT2D corner2, BOOL redraw);
  // The print command reached the view.
  void OnFilePrint();

 private:
  CVokDoc* document_;
  HWND window_;
};

// ---------------------------------------------------------------- documents
class VOK_API CVokDocBase : public RkDispatch {
 public:
  // Defined in the library, so that the class's type data lives there and
  // not in every program that derives from it.
  ~CVokDocBase() override;
  // The views learn that the drawing's origin moved by the vector.
  void ckOnChxVkBaseOrgVt(double dx, double dy);
  virtual CVkBase* ckGetVkBase() = 0;
  virtual void ckReDrawViews() = 0;
};

class VOK_API CVokDoc : public CVokDocBase {
 public:
  CVokDoc();
  ~CVokDoc() override;

  // A new untitled drawing, or the file's drawing; false when there is none.
  virtual bool OnNewDocument();
  virtual bool OnOpenDocument(const char* path);
  virtual void OnCloseDocument();

  CVkBase* ckGetVkBase() override { return &drawing_; }
  Document* ckGetDocument() const;  // the document manager's record
  bool ckIsOpen() const;

  // Views, in the order the drawing's windows were made.
  int ckGetViewCn();
  CVokView* ckGetView(int position);
  int ckGetActiveViewPos();  // -1 when no view of this document is active
  bool ckActivateView(int position);

  // The interactive operations (recorded).
  int XOpGetPoint(uint32_t mode, tagDVT2D* point);
  int XOpSelect(uint32_t mode);
  int XOpSelLoop(uint32_t mode);
  int XOpSelOutline(uint32_t mode);
  int XOpExecParam(uint32_t mode);
  int XOpExecPattern(uint32_t mode);

  BOOL ckIsCmdLocked() const;
  // Takes the work drawing: mode 0 adds its entities moved by (x, y).
  void cmdAppendWorkDB(CVkBase* work, int mode, double x, double y, const char* path);
  void ckCmdToolDefault();
  void ckReDrawViews() override;
  void ckReDrawReg(tagDVT2D corner1, tagDVT2D corner2);
  // The save and save-as commands; false when nothing was saved.
  bool OnFileSave();
  bool OnFileSaveAs();
  void SetPathName(const char* path, BOOL addToRecentFiles);
  std::string GetPathName() const;
  void cxQuitDB(BOOL save);
  BOOL ckSavePicEx(const char* path, tagDVT2D base, int selectionOnly, BOOL flag);
  BOOL ckSaveSymbEx(const char* path, tagDVT2D base, BOOL flag);
  void cxUpdateBarScale();
  void cxUpdateOpeByDef();

 protected:
  // A document made for automation closes when only the application's
  // reference is left.
  void OnRelease(ULONG remaining) override;

 private:
  bool bind(DrawingId id);
  void refreshViews();
  int operation(const char* name, uint32_t mode, tagDVT2D* point);

  CVkBase drawing_;
  std::vector<std::unique_ptr<CVokView>> views_;
};

// ---------------------------------------------------------------- the application
// The multi-document template: the resource id and the document class.
struct VOK_API CVokDocTemplate {
  UINT resourceId;
  CVokDoc* (*createDocument)();
};

class VOK_API CVokApp {
 public:
  CVokApp();
  virtual ~CVokApp();
  CVokApp(const CVokApp&) = delete;
  CVokApp& operator=(const CVokApp&) = delete;

  // Starts the engine, makes the main frame and the document template;
  // false when a step fails (what started is stopped again).
  virtual BOOL InitInstance();
  virtual int ExitInstance();
  // The message loop until the main frame has gone; the exit code.
  int Run();
  // Creation hooks the application overrides.
  virtual std::unique_ptr<CVokDocTemplate> CreateDocTemplate(UINT resourceId) = 0;
  virtual HWND CreatePictureWindow(HWND parent) = 0;
  // A command of the main frame that the frame leaves to the application;
  // false when not handled.
  virtual bool OnCommand(UINT id);

  HWND GetMainWnd() const;
  // When the program was started by a user it stays when the last
  // automation object goes; started for automation it ends then.
  void SetUserControl(bool user) { userControl_ = user; }

  int ckGetDocCn();
  CVokDoc* ckGetDocument(int index);  // borrowed; null outside
  int ckGetDocIndex(const CVokDoc* document);  // -1 when not found
  // The document of the active drawing window; null when none is active.
  CVokDoc* ckGetActiveDocument();
  CVokDoc* OpenDocumentFile(const char* path);  // null or empty: a new document; borrowed
  void OnFileNew();
  void ckRemoveRecentFile(const char* path);
  const std::vector<std::string>& ckGetRecentFiles() const { return recent_; }
  void AddToRecentFileList(const char* path);
  HGLOBAL ckGetDevMode();
  HGLOBAL ckGetDevName();
  // The application's message box over the main frame; the button pressed.
  int ckMessageBox(const char* text, UINT style);
  // Drops a closed document from the list (its reference goes).
  void ckForgetDocument(CVokDoc* document);
  bool ckHoldsDocument(const CVokDoc* document) const;
  bool ckIsUserControl() const { return userControl_; }

  static CVokApp* ckGetApp();  // the running application, or null

 private:
  void pruneDocuments();

  std::unique_ptr<CVokDocTemplate> template_;
  std::vector<CVokDoc*> documents_;  // one reference each
  std::vector<std::string> recent_;
  HGLOBAL devMode_ = nullptr;
  HGLOBAL devNames_ = nullptr;
  size_t started_ = 0;  // engine start-up steps taken
  bool userControl_ = false;
};
