// The application automation object: the main window's place, title and
// state, the open documents, the switches of the file commands, the
// message boxes and status texts, file properties, and the geometry
// constructions over the drawing library. Members that need the main
// window do nothing (or answer 0) when there is none; geometry members
// refuse missing points and entities and radii out of range before they
// call anything.
#include <algorithm>

#include "automation_values.h"
#include "dispatch_members.h"
#include "printer_members.h"
#include "tvornwin.h"

namespace {

using rk::automation::Call;
using rk::automation::Member;

constexpr VARTYPE kPt = VT_VARIANT;   // a point (see automation_values.h)
constexpr VARTYPE kEnt = VT_VARIANT;  // an entity object
// By-reference types let a member write a number back into the caller's variable.
constexpr VARTYPE kR8Ref = VT_BYREF | VT_R8;
constexpr VARTYPE kI2Ref = VT_BYREF | VT_I2;
constexpr double kDegreesPerRadian = 57.29577951308232;
constexpr double kMinRadius = 1e-6;
constexpr double kMaxRadius = 1e15;

HWND mainWindow() { return rkGetAppMainWindow(); }

CVokApp* app() { return CVokApp::ckGetApp(); }

// Lets the messages the new-document command left be handled (a quit is put back).
void pumpPending() {
  MSG msg{};
  while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
    if (msg.message == WM_QUIT) {
      // PeekMessageA has already taken the quit off the queue. Posting it again with the same exit
      // code lets the outer message loop see it and end.
      PostQuitMessage(static_cast<int>(msg.wParam));
      return;
    }
    TranslateMessage(&msg);
    DispatchMessageA(&msg);
  }
}

void sendNewDocument() {
  if (HWND main = mainWindow()) {
    // SendMessageA returns only after the command was handled, so the pump that follows deals with
    // what the command left in the queue.
    SendMessageA(main, WM_COMMAND, kVokCmdFileNew, 0);
    pumpPending();
  }
}

// The caller of a member receives a reference of its own, while the application's document pointer
// brings none, so one is added here. Null passes through.
RkDispatch* withReference(CVokDoc* document) {
  if (document) document->AddRef();
  return document;
}

// Reading the active document can create one: with none open, the new-document command is sent and
// the application is asked again. The answer is still null if that produced no document.
RkDispatch* activeDocument() {
  CVokApp* a = app();
  if (!a) return nullptr;
  if (CVokDoc* d = a->ckGetActiveDocument()) return withReference(d);
  sendNewDocument();
  return withReference(a->ckGetActiveDocument());
}

// ---------------------------------------------------------------- the window
RECT windowRect() {
  // Stays all zero without a main window, so the place and size properties then read 0.
  RECT r{};
  if (HWND main = mainWindow()) GetWindowRect(main, &r);
  return r;
}

void placeWindow(const RECT& r) {
  if (HWND main = mainWindow())
    SetWindowPos(main, nullptr, r.left, r.top, r.right - r.left, r.bottom - r.top, SWP_NOZORDER | SWP_NOACTIVATE);
}

void putLeft(RkDispatch&, Call& c) {
  RECT r = windowRect();
  r.left = c.i2(0);
  placeWindow(r);
}
void putTop(RkDispatch&, Call& c) {
  RECT r = windowRect();
  r.top = c.i2(0);
  placeWindow(r);
}
void putWidth(RkDispatch&, Call& c) {
  // A width that is zero or negative is ignored. Otherwise the left edge stays: with left at 100,
  // a width of 300 puts right at 400.
  if (c.i2(0) <= 0) return;
  RECT r = windowRect();
  r.right = r.left + c.i2(0);
  placeWindow(r);
}
void putHeight(RkDispatch&, Call& c) {
  if (c.i2(0) <= 0) return;
  RECT r = windowRect();
  r.bottom = r.top + c.i2(0);
  placeWindow(r);
}

// False while a dialog (a pop-up that is no frame window) is the main
// window's last active pop-up, or while a command holds the user.
bool commandsEnabled() {
  HWND main = mainWindow();
  if (!main) return false;
  // GetLastActivePopup gives back the main window itself when it has no active pop-up, hence the
  // comparison before the classes are looked at.
  HWND popup = GetLastActivePopup(main);
  if (popup && popup != main) {
    char mainClass[64] = {}, popupClass[64] = {};
    GetClassNameA(main, mainClass, sizeof mainClass);
    GetClassNameA(popup, popupClass, sizeof popupClass);
    // A pop-up of the main window's own class counts as another frame and does not disable the
    // commands.
    if (lstrcmpiA(mainClass, popupClass) != 0) return false;
  }
  return !_kIsCmdLocked();
}

BSTR caption() {
  HWND main = mainWindow();
  if (!main) return nullptr;
  // One extra byte makes room for the terminating zero, and the string is then cut to the count
  // really copied. A title of 5 bytes gets a buffer of 6 and ends as 5.
  std::string text(static_cast<size_t>(GetWindowTextLengthA(main)) + 1, '\0');
  text.resize(static_cast<size_t>(GetWindowTextA(main, text.data(), static_cast<int>(text.size()))));
  return shell::newText(text);
}

// ---------------------------------------------------------------- texts and boxes
void setMsgBits(uint32_t bits) { CKOxDa::sm_uAttrMsgX |= bits; }
// Clears only the given bits; the text stored beside them stays until the next set call replaces
// it.
void clearMsgBits(uint32_t bits) { CKOxDa::sm_uAttrMsgX &= ~bits; }

int appBox(const char* text, UINT style) {
  CVokApp* a = app();
  return a ? a->ckMessageBox(text, style) : 0;
}

// ---------------------------------------------------------------- file properties
// Automation objects are counted: the one reference of a new object passes to the caller.
void getFilePropArray(RkDispatch&, Call& c) {
  // The list is created and returned in any case. With an empty file name or a failed load the
  // caller still gets an object, and the flag in the second argument is 0.
  auto* list = new CxPropAr();
  int16_t loaded = 0;
  if (*c.text(0)) loaded = _kLoadVkFileAtt(c.text(0), &list->ckGetList()) == 1 ? 1 : 0;
  *c.i2Ref(1) = loaded;
  c.returnObject(list);
}

void setFilePropArray(RkDispatch&, Call& c) {
  // An object of another class gives null here, and the call then answers 0 without saving. The
  // tests run left to right, so the list is used only once it is known to exist.
  auto* list = dynamic_cast<CxPropAr*>(c.object(1));
  c.returnI2(*c.text(0) && list && _kSaveVkFileAtt(c.text(0), list->ckGetList()) == 1 ? 1 : 0);
}

void openFile(RkDispatch&, Call& c) {
  CVokApp* a = app();
  if (!*c.text(0) || !a) return c.returnBool(false);
  // Set around the opening alone and cleared again whether or not a document came back.
  _CKMVar::smx_bOnActiveX = TRUE;
  CVokDoc* opened = a->OpenDocumentFile(c.text(0));
  // A file opened through automation is taken off the recent files, but only after it really
  // opened.
  if (opened) a->ckRemoveRecentFile(c.text(0));
  _CKMVar::smx_bOnActiveX = FALSE;
  c.returnBool(opened != nullptr);
}

// ---------------------------------------------------------------- geometry
// The points and entities of a geometry member, read before any call.
struct GeometryArgs {
  // A member reads all its arguments through these methods and tests ok once, before it calls the
  // library. The readers only ever clear ok, so one bad argument is enough to refuse the call,
  // whatever is read after it.
  Call& c;
  bool ok = true;

  tagDVT2D point(UINT n) {
    tagDVT2D p{0, 0};
    if (!shell::pointOf(c.variant(n), &p)) ok = false;
    return p;
  }
  // A result point must be there to be written.
  UINT result(UINT n) {
    // Reads the point only to learn whether the argument is one, then returns the index so that
    // answer() can write to it later.
    tagDVT2D unused;
    if (!shell::pointOf(c.variant(n), &unused)) ok = false;
    return n;
  }
  const CxEntity* entityObject(UINT n) {
    const VARIANT& v = c.variant(n);
    // Only a plain VT_DISPATCH variant is accepted; anything else counts as a missing entity.
    const CxEntity* e = v.vt == VT_DISPATCH ? shell::entityOf(v.pdispVal) : nullptr;
    if (!e) ok = false;
    return e;
  }
  const CVkEnt* entity(UINT n) {
    const CxEntity* e = entityObject(n);
    // Points into the entity object the caller passed, so it is good only for the length of the
    // call.
    return e ? &e->ckGetVkEnt() : nullptr;
  }
  double radius(UINT n) {
    double r = c.r8(n);
    // Written as a negated range so that a NaN, for which both comparisons are false, is refused
    // too. Both limits are allowed: 1e-6 passes, 5e-7 does not.
    if (!(r >= kMinRadius && r <= kMaxRadius)) ok = false;
    return r;
  }
  // Answers the call's result and, when it succeeded, writes its points.
  void answer(int result, std::initializer_list<std::pair<UINT, const tagDVT2D*>> points) {
    // Only a result of 1 writes points; with other results the caller's points stay untouched and
    // the number itself is passed back.
    if (result == 1)
      for (const auto& [n, p] : points) shell::writePoint(c.variant(n), *p);
    c.returnI2(static_cast<int16_t>(result));
  }
};

void calAngle3P(RkDispatch&, Call& c) {
  GeometryArgs g{c};
  tagDVT2D a = g.point(0), b = g.point(1), d = g.point(2);
  // The library's angle is turned into degrees, so 1.5707963 comes out as about 90. A missing
  // point answers 0, which a caller cannot tell from a true angle of 0.
  c.returnR8(g.ok ? _kGet2dAngleOf3P(a, b, d) * kDegreesPerRadian : 0);
}

void calCirc2PR(RkDispatch&, Call& c) {
  GeometryArgs g{c};
  tagDVT2D p1 = g.point(0), p2 = g.point(1), centre{};
  double r = g.radius(2);
  UINT out = g.result(3);
  if (!g.ok) return c.returnI2(0);
  // The centre goes to a local first and reaches the caller's variant only through answer(), after
  // the library reported success. The constructions below follow the same pattern.
  g.answer(kCalCirc2PR(p1, p2, r, &centre), {{out, &centre}});
}

void calCirc2TP(RkDispatch&, Call& c) {
  GeometryArgs g{c};
  // Each pick point stands just before its entity in the argument list, so the second pick is
  // argument 3, between the entities at 2 and 4.
  tagDVT2D through = g.point(0), pick1 = g.point(1), pick2 = g.point(3), centre{};
  const CVkEnt* e1 = g.entity(2);
  const CVkEnt* e2 = g.entity(4);
  UINT out = g.result(5);
  if (!g.ok) return c.returnI2(0);
  // Unlike the centre, the real at index 6 is handed to the library as the caller's own variable,
  // so answer() has no say in whether it is written.
  g.answer(_kCalcTangentCirc2TP(through, pick1, e1, pick2, e2, &centre, c.r8Ref(6)), {{out, &centre}});
}

void calCirc2TR(RkDispatch&, Call& c) {
  GeometryArgs g{c};
  tagDVT2D pick1 = g.point(0), pick2 = g.point(2), centre{};
  const CVkEnt* e1 = g.entity(1);
  const CVkEnt* e2 = g.entity(3);
  double r = g.radius(4);
  UINT out = g.result(5);
  if (!g.ok) return c.returnI2(0);
  g.answer(_kCalcTangentCircR2T(pick1, e1, pick2, e2, r, &centre), {{out, &centre}});
}

void calCirc3P(RkDispatch&, Call& c) {
  GeometryArgs g{c};
  tagDVT2D p1 = g.point(0), p2 = g.point(1), p3 = g.point(2), centre{};
  UINT out = g.result(3);
  if (!g.ok) return c.returnI2(0);
  g.answer(kCalCirc3P(p1, p2, p3, &centre, c.r8Ref(4)), {{out, &centre}});
}

void calCirc3T(RkDispatch&, Call& c) {
  GeometryArgs g{c};
  tagDVT2D pick1 = g.point(0), pick2 = g.point(2), pick3 = g.point(4), centre{};
  const CVkEnt* e1 = g.entity(1);
  const CVkEnt* e2 = g.entity(3);
  const CVkEnt* e3 = g.entity(5);
  UINT out = g.result(6);
  if (!g.ok) return c.returnI2(0);
  g.answer(_kCalcTangentCirc3T(pick1, e1, pick2, e2, pick3, e3, &centre, c.r8Ref(7)), {{out, &centre}});
}

void calCircTCp(RkDispatch&, Call& c) {
  GeometryArgs g{c};
  tagDVT2D centre = g.point(0), pick = g.point(1);
  const CVkEnt* e = g.entity(2);
  if (!g.ok) return c.returnI2(0);
  // The centre is an input here, so there is no point to write back and the list is empty; the
  // result goes out through the real at index 3.
  g.answer(_kCalcTangentCircCT(centre, pick, e, c.r8Ref(3)), {});
}

void calCircTPR(RkDispatch&, Call& c) {
  GeometryArgs g{c};
  tagDVT2D through = g.point(0), pick = g.point(1), centre{}, onEntity{};
  // The automation object is kept rather than its inner entity, because the nearest point is asked
  // of the object. A null one has cleared ok, and the test below checks ok before it uses the
  // pointer.
  const CxEntity* e = g.entityObject(2);
  double r = g.radius(3);
  UINT out = g.result(4);
  // The point of the entity nearest to the pick goes along with it.
  if (!g.ok || !e->ckGetNearPoint(pick, &onEntity)) return c.returnI2(0);
  g.answer(_kCalcTangentCircRTP(through, pick, &e->ckGetVkEnt(), onEntity, r, &centre), {{out, &centre}});
}

void calLine2T(RkDispatch&, Call& c) {
  GeometryArgs g{c};
  tagDVT2D pick1 = g.point(0), pick2 = g.point(2), touch1{}, touch2{};
  const CVkEnt* e1 = g.entity(1);
  const CVkEnt* e2 = g.entity(3);
  // Both touch points must be writable before the library is called, so a success never fills just
  // one of them.
  UINT out1 = g.result(4), out2 = g.result(5);
  if (!g.ok) return c.returnI2(0);
  g.answer(_kCalcTangentLineTT(pick1, e1, pick2, e2, &touch1, &touch2), {{out1, &touch1}, {out2, &touch2}});
}

void calLineTP(RkDispatch&, Call& c) {
  GeometryArgs g{c};
  tagDVT2D through = g.point(0), pick = g.point(1), touch{};
  const CVkEnt* e = g.entity(2);
  UINT out = g.result(3);
  if (!g.ok) return c.returnI2(0);
  g.answer(_kCalcTangentLinePT(through, pick, e, &touch), {{out, &touch}});
}

void calCsPoint2L(RkDispatch&, Call& c) {
  GeometryArgs g{c};
  tagDVT2D a1 = g.point(0), a2 = g.point(1), b1 = g.point(2), b2 = g.point(3), cross{};
  UINT out = g.result(4);
  if (!g.ok) return c.returnI2(0);
  // Arguments 0 and 1 give the first line and 2 and 3 the second; the crossing is written to
  // argument 4.
  g.answer(kVecCalcCross2Lin(a1, a2, b1, b2, &cross), {{out, &cross}});
}

// ---------------------------------------------------------------- the table
using shell::method;
using shell::property;
using shell::readOnly;

// A property over one of the file commands' switches.
template <BOOL* Switch>
constexpr Member switchProperty(const char* name) {
  // The switch's address is a template argument, so the two lambdas need no capture and each
  // instance works on its own variable.
  return property(
      name, VT_BOOL, [](RkDispatch&, Call& c) { c.returnBool(*Switch != FALSE); },
      [](RkDispatch&, Call& c) { *Switch = c.boolean(0) ? TRUE : FALSE; });
}

// Each row joins a name and a result type to a handler, followed by the types of its arguments.
// Handlers fetch arguments by position, so the type list and the indexes used in the handler must
// be changed together.
const Member kMembers[] = {
    readOnly("ActiveDocument", VT_DISPATCH, [](RkDispatch&, Call& c) { c.returnObject(activeDocument()); }),
    readOnly("NewDocument", VT_DISPATCH,
             [](RkDispatch&, Call& c) {
               if (!app()) return c.returnObject(nullptr);
               sendNewDocument();
               // If the command left no active document, this sends it once more before giving up
               // with null.
               c.returnObject(activeDocument());
             }),
    readOnly("cmdEnable", VT_BOOL, [](RkDispatch&, Call& c) { c.returnBool(commandsEnabled()); }),
    property(
        "Caption", VT_BSTR, [](RkDispatch&, Call& c) { c.returnText(caption()); },
        [](RkDispatch&, Call& c) {
          if (HWND main = mainWindow()) SetWindowTextA(main, c.text(0));
        }),
    property("Left", VT_I2, [](RkDispatch&, Call& c) { c.returnI2(static_cast<int16_t>(windowRect().left)); }, putLeft),
    property("Top", VT_I2, [](RkDispatch&, Call& c) { c.returnI2(static_cast<int16_t>(windowRect().top)); }, putTop),
    property(
        "Width", VT_I2,
        [](RkDispatch&, Call& c) {
          RECT r = windowRect();
          c.returnI2(static_cast<int16_t>(r.right - r.left));
        },
        putWidth),
    property(
        "Height", VT_I2,
        [](RkDispatch&, Call& c) {
          RECT r = windowRect();
          c.returnI2(static_cast<int16_t>(r.bottom - r.top));
        },
        putHeight),
    property(
        "Enable", VT_BOOL, [](RkDispatch&, Call& c) { c.returnBool(mainWindow() && IsWindowEnabled(mainWindow())); },
        [](RkDispatch&, Call& c) {
          _kSetMainFrameDoc(nullptr);
          if (HWND main = mainWindow()) EnableWindow(main, c.boolean(0) ? TRUE : FALSE);
        }),
    property(
        "Visible", VT_BOOL, [](RkDispatch&, Call& c) { c.returnBool(mainWindow() && IsWindowVisible(mainWindow())); },
        [](RkDispatch&, Call& c) {
          if (HWND main = mainWindow()) ShowWindow(main, c.boolean(0) ? SW_SHOW : SW_HIDE);
        }),
    readOnly("DocCount", VT_I2,
             [](RkDispatch&, Call& c) { c.returnI2(static_cast<int16_t>(app() ? app()->ckGetDocCn() : 0)); }),
    switchProperty<&_CKMVar::smx_bOpenSetDlg>("OpenInitDlg"),
    switchProperty<&_CKMVar::smx_bLoadEnv>("LoadEnv"),
    switchProperty<&_CKMVar::smx_bLoadDef>("LoadDef"),
    switchProperty<&_CKMVar::smx_bLoadLayer>("LoadLayer"),
    method("Quit", VT_EMPTY,
           [](RkDispatch&, Call&) {
             // Posted and not sent, so the member returns to its caller before the window starts
             // to close.
             if (HWND main = mainWindow()) PostMessageA(main, WM_CLOSE, 0, 0);
           }),
    method(
        "errorMess", VT_EMPTY,
        [](RkDispatch&, Call& c) {
          // The title is the first argument and the text the second, the reverse of the order
          // MessageBoxA takes them in.
          if (HWND main = mainWindow()) MessageBoxA(main, c.text(1), c.text(0), MB_OK);
        },
        VT_BSTR, VT_BSTR),
    method(
        "MsgBox", VT_I4, [](RkDispatch&, Call& c) { c.returnI4(appBox(c.text(0), static_cast<UINT>(c.i4(1)))); },
        VT_BSTR, VT_I4),
    method("PrintBox", VT_EMPTY, [](RkDispatch&, Call& c) { appBox(c.text(0), MB_OK); }, VT_BSTR),
    method(
        "SetStatLine", VT_EMPTY,
        [](RkDispatch&, Call& c) {
          // The text is stored before its bit is set, so the bit never announces an old text.
          CKOxDa::sm_csMsgSTEP = c.text(0);
          setMsgBits(shell::kMsgStatusLine);
        },
        VT_BSTR),
    method("ResetCmdName", VT_EMPTY, [](RkDispatch&, Call&) { clearMsgBits(shell::kMsgCommandNames); }),
    method("ResetStatLine", VT_EMPTY, [](RkDispatch&, Call&) { clearMsgBits(shell::kMsgStatusLine); }),
    method(
        "GetDocument", VT_DISPATCH,
        [](RkDispatch&, Call& c) { c.returnObject(app() ? withReference(app()->ckGetDocument(c.i2(0))) : nullptr); },
        VT_I2),
    method("GetFilePropArray", VT_DISPATCH, getFilePropArray, VT_BSTR, kI2Ref),
    method("SetFilePropArray", VT_I2, setFilePropArray, VT_BSTR, VT_DISPATCH),
    method("OpenFile", VT_BOOL, openFile, VT_BSTR),
    method("NewPropArray", VT_DISPATCH, [](RkDispatch&, Call& c) { c.returnObject(new CxPropAr()); }),
    method("CalAngle3P", VT_R8, calAngle3P, kPt, kPt, kPt),
    method("CalCirc2PR", VT_I2, calCirc2PR, kPt, kPt, VT_R8, kPt),
    method("CalCirc2TP", VT_I2, calCirc2TP, kPt, kPt, kEnt, kPt, kEnt, kPt, kR8Ref),
    method("CalCirc2TR", VT_I2, calCirc2TR, kPt, kEnt, kPt, kEnt, VT_R8, kPt),
    method("CalCirc3P", VT_I2, calCirc3P, kPt, kPt, kPt, kPt, kR8Ref),
    method("CalCirc3T", VT_I2, calCirc3T, kPt, kEnt, kPt, kEnt, kPt, kEnt, kPt, kR8Ref),
    method("CalCircTCp", VT_I2, calCircTCp, kPt, kPt, kEnt, kR8Ref),
    method("CalCircTPR", VT_I2, calCircTPR, kPt, kPt, kEnt, VT_R8, kPt),
    method("CalLine2T", VT_I2, calLine2T, kPt, kEnt, kPt, kEnt, kPt, kPt),
    method("CalLineTP", VT_I2, calLineTP, kPt, kPt, kEnt, kPt),
    method("CalCsPoint2L", VT_I2, calCsPoint2L, kPt, kPt, kPt, kPt, kPt),
    method(
        "SetPrintPaperSize", VT_BOOL, [](RkDispatch&, Call& c) { c.returnBool(shell::setPrintPaperSize(c.i2(0))); },
        VT_I2),
    method(
        "SetPrintPaperOrient", VT_BOOL,
        [](RkDispatch&, Call& c) { c.returnBool(shell::setPrintPaperOrient(c.i2(0))); }, VT_I2),
    method(
        "SetPrintDeviceName", VT_BOOL,
        [](RkDispatch&, Call& c) { c.returnBool(shell::setPrintDeviceName(c.text(0))); }, VT_BSTR),
    method(
        "SetPrompt", VT_EMPTY,
        [](RkDispatch&, Call& c) {
          CKOxDa::sm_csMsgPROMPT = c.text(0);
          setMsgBits(shell::kMsgPrompt);
        },
        VT_BSTR),
    method("ResetPrompt", VT_EMPTY, [](RkDispatch&, Call&) { clearMsgBits(shell::kMsgPrompt); }),
    method(
        "SetCmdName", VT_EMPTY,
        [](RkDispatch&, Call& c) {
          CKOxDa::sm_csMsgCMD = c.text(0);
          // One bit covers both names, so they are set together here and ResetCmdName drops both.
          CKOxDa::sm_csMsgSCMD = c.text(1);
          setMsgBits(shell::kMsgCommandNames);
        },
        VT_BSTR, VT_BSTR),
};

}  // namespace

// Holds the application lock for as long as this object lives; the destructor gives it back, so
// the calls stay paired.
CTvornWinAppObj::CTvornWinAppObj() { rkAppLock(); }

CTvornWinAppObj::~CTvornWinAppObj() { rkAppUnlock(); }

rk::automation::Table CTvornWinAppObj::dispatchTable() const {
  // The count is worked out from the array, so a new row needs no change here.
  return {kMembers, sizeof kMembers / sizeof kMembers[0]};
}
