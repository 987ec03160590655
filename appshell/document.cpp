// The program's document: a drawing of the command library with the
// document automation table. It holds the application lock for its
// lifetime and owns two drawing objects made on first use: the work
// drawing's and the document drawing's. Interactive operations pass
// their own mode ORed with both attribute words.
#include <memory>

#include "automation_values.h"
#include "dispatch_members.h"
#include "tvornwin.h"

namespace {

using rk::automation::Call;
using rk::automation::Member;

// Points and regions come as plain variants, so the table cannot check their shape; each handler
// does so through pointOf, regionOf or writePoint.
constexpr VARTYPE kPt = VT_VARIANT;
constexpr VARTYPE kR8Ref = VT_BYREF | VT_R8;
constexpr VARTYPE kTextRef = VT_BYREF | VT_BSTR;
constexpr double kDegreesPerRadian = 57.29577951308232;
constexpr double kRadiansPerDegree = 0.017453292519943295;
// Bounds for SetEnvPscale, which passes on the reciprocal; the lower one also keeps zero out of
// the division.
constexpr double kMinScale = 1e-6;
constexpr double kMaxScale = 1e15;
// Clients count point modes 1 to 8, while sm_iPmode holds 0 to 7.
constexpr int kPointModes = 8;
constexpr uint32_t kModeSelectSingle = 9;
constexpr uint32_t kModeSelectCross = 10;
// Answer of the members that start no operation, and of OpExecParam when the drawing has no
// parameters.
constexpr int16_t kNotOffered = -1;

// The selection mode of each index of OpSelect.
constexpr uint32_t kSelectModes[] = {0, 1, 2, 5, 6, 3, 4, 7, 8, 0, 10, 11};

// The cast is unchecked: it relies on these handlers being reached only through the table that
// CTVornWinDoc hands out.
CTVornWinDoc& doc(RkDispatch& self) { return static_cast<CTVornWinDoc&>(self); }

int16_t i2(int value) { return static_cast<int16_t>(value); }

// A mode within [0, last]; others are 0.
uint32_t modeUpTo(int16_t mode, int16_t last) { return mode >= 0 && mode <= last ? static_cast<uint32_t>(mode) : 0; }

// Runs a point operation from (x0, y0) and writes the point got; its answer.
int16_t pointFrom(CTVornWinDoc& d, uint32_t mode, double x0, double y0, tagDVT2D* got) {
  // The input point is static, shared by all documents, so it has to be set right before the
  // operation that uses it.
  CKOxDa::sm_vtsIn = {x0, y0};
  *got = {x0, y0};
  return i2(d.XOpGetPoint(CTVornWinDoc::modeWord(mode), got));
}

// xArg is the index of the by-reference x, and y must be the next argument. Both are read as the
// starting point and then overwritten with the result.
void pointOperation(CTVornWinDoc& d, Call& c, uint32_t mode, UINT xArg) {
  c.returnI2(d.OpGetPointAs(mode, c.r8Ref(xArg), c.r8Ref(xArg + 1)));
}

// A point operation from the input point given as arguments 0 and 1; the point in 2 and 3.
void pointFromInput(CTVornWinDoc& d, Call& c, uint32_t mode) {
  // Only the input point comes from arguments 0 and 1; the operation's starting point is still
  // whatever the client left in arguments 2 and 3.
  CKOxDa::sm_vtsIn = {c.r8(0), c.r8(1)};
  pointOperation(d, c, mode, 2);
}

// Runs `zoom` on the view at the position, or on every view for -1; 1 when one zoomed.
template <typename Zoom>
int16_t onViews(CTVornWinDoc& d, int16_t position, Zoom zoom) {
  // Stays 0 when no view matches: with three views, positions 3 or -2 touch none, and only -1
  // means every view.
  int16_t zoomed = 0;
  int count = d.ckGetViewCn();
  for (int i = 0; i < count; ++i) {
    if (position != -1 && i != position) continue;
    // A null view is skipped, and the loop goes on after a success, so -1 reaches the remaining
    // views too.
    if (CVokView* v = d.ckGetView(i); v && zoom(*v) == 1) zoomed = 1;
  }
  return zoomed;
}

// The file commands tell the library that an automation client asked.
template <typename Command>
void forClient(Command command) {
  // The flag is static and is up only while the command runs; it is put back to FALSE, not to an
  // earlier value, so these calls must not be nested.
  _CKMVar::smx_bOnActiveX = TRUE;
  command();
  _CKMVar::smx_bOnActiveX = FALSE;
}

void getPathName(RkDispatch& self, Call& c) {
  std::string path = doc(self).GetPathName();
  BSTR* out = c.textRef(0);
  // The by-reference string belongs to the client and is about to be replaced, so the old one is
  // freed first; SysFreeString accepts null. An empty path leaves null there and answers false.
  SysFreeString(*out);
  *out = shell::newText(path);
  c.returnBool(!path.empty());
}

// Shared by SavePic and SavePicSel, which differ only in selectionOnly (0 or 1). An empty file
// name or a missing base point answers false before the library is called.
void savePicture(RkDispatch& self, Call& c, int selectionOnly) {
  tagDVT2D base{};
  bool ok = *c.text(0) && shell::pointOf(c.variant(1), &base) &&
            doc(self).ckSavePicEx(c.text(0), base, selectionOnly, c.boolean(2) ? TRUE : FALSE);
  c.returnBool(ok);
}

void getPrintPaperSize(RkDispatch&, Call& c) {
  tagDVT2D size{};
  CKDReg2D printable{};
  CVokApp* app = CVokApp::ckGetApp();
  // Reading the arrays also proves they are long enough to be written later: two doubles for the
  // size, four for the region.
  if (!shell::pointOf(c.variant(0), &size) || !shell::regionOf(c.variant(1), &printable) || !app)
    return c.returnBool(false);
  if (_kGetPrintPaperSize(app->ckGetDevMode(), &size, &printable) != 1) return c.returnBool(false);
  // Reached only after the library answered 1, so a failed call leaves both client arrays as they
  // were.
  shell::writePoint(c.variant(0), size);
  shell::writeRegion(c.variant(1), printable);
  c.returnBool(true);
}

void getPrintDataReg(RkDispatch& self, Call& c) {
  CVkBase* drawing = doc(self).ckGetVkBase();
  CKDReg2D region{};
  if (!shell::regionOf(c.variant(0), &region)) return c.returnBool(false);
  // The selection's region is used when the drawing says the selection can be printed, otherwise
  // the region of the whole drawing; the array is written only on success.
  int ok = drawing->ckIsSelPrintAble() ? drawing->ckGetSelReg2D_Print(&region) : drawing->ckGetReg2D_Print(&region);
  if (ok) shell::writeRegion(c.variant(0), region);
  c.returnBool(ok != 0);
}

void printDocument(RkDispatch& self) {
  CTVornWinDoc& d = doc(self);
  // SendMessageA returns once the view's window has handled the print command. Without an active
  // view nothing is sent.
  if (CVokView* view = d.ckGetView(d.ckGetActiveViewPos()))
    SendMessageA(view->GetSafeHwnd(), WM_COMMAND, kVokCmdFilePrint, 0);
}

// ---------------------------------------------------------------- the table
using shell::method;
using shell::property;
using shell::readOnly;

// The types at the end of each entry fix the argument indexes its handler reads: in
// cmdAppendWorkDB, c.i4(0) is the VT_I4 and c.text(3) the VT_BSTR. Reordering the types means
// changing the indexes too. A property's put reads the new value as argument 0.
const Member kMembers[] = {
    readOnly("WorkDB", VT_DISPATCH, [](RkDispatch& s, Call& c) { c.returnObject(doc(s).WorkDB()); }),
    readOnly("DB", VT_DISPATCH, [](RkDispatch& s, Call& c) { c.returnObject(doc(s).DB()); }),
    readOnly("ViewCount", VT_I2, [](RkDispatch& s, Call& c) { c.returnI2(i2(doc(s).ckGetViewCn())); }),
    property(
        "ActiveView", VT_I2, [](RkDispatch& s, Call& c) { c.returnI2(i2(doc(s).ckGetActiveViewPos())); },
        [](RkDispatch& s, Call& c) {
          // Negative positions are ignored without an error.
          if (c.i2(0) >= 0) doc(s).ckActivateView(c.i2(0));
        }),
    method(
        "cmdAppendWorkDB", VT_I4,
        [](RkDispatch& s, Call& c) { c.returnI4(doc(s).cmdAppendWorkDB(c.i4(0), c.r8(1), c.r8(2), c.text(3))); },
        VT_I4, VT_R8, VT_R8, VT_BSTR),
    method("OpGetPoint", VT_I2, [](RkDispatch& s, Call& c) { pointOperation(doc(s), c, 0, 0); }, kR8Ref, kR8Ref),
    method("OpGetFreePoint", VT_I2, [](RkDispatch& s, Call& c) { pointOperation(doc(s), c, 1, 0); }, kR8Ref, kR8Ref),
    method(
        "OpGetAutoPoint", VT_I2,
        [](RkDispatch& s, Call& c) {
          // The setting outlasts the operation: GetPointMode answers 2 afterwards, until
          // SetPointMode or another writer changes it.
          _CKMVar::sm_iPmode = 1;
          pointOperation(doc(s), c, 2, 0);
        },
        kR8Ref, kR8Ref),
    method("OpGetCorner", VT_I2, [](RkDispatch& s, Call& c) { pointFromInput(doc(s), c, 3); }, VT_R8, VT_R8, kR8Ref,
           kR8Ref),
    method("OpGetRubber", VT_I2, [](RkDispatch& s, Call& c) { pointFromInput(doc(s), c, 4); }, VT_R8, VT_R8, kR8Ref,
           kR8Ref),
    method(
        "OpGetAngle", VT_I2,
        [](RkDispatch& s, Call& c) {
          tagDVT2D got{};
          // The given point serves both as the input point and as the start. The client's angle is
          // written only for answer 1, in degrees: 1.5708 radians become about 90.
          int16_t answer = pointFrom(doc(s), 4, c.r8(0), c.r8(1), &got);
          if (answer == 1) *c.r8Ref(2) = _kGetAngleLine2P({c.r8(0), c.r8(1)}, got) * kDegreesPerRadian;
          c.returnI2(answer);
        },
        VT_R8, VT_R8, kR8Ref),
    method(
        "OpGetDist", VT_I2,
        [](RkDispatch& s, Call& c) {
          tagDVT2D got{};
          // Same operation and mode as OpGetAngle; only the value worked out from the two points
          // differs.
          int16_t answer = pointFrom(doc(s), 4, c.r8(0), c.r8(1), &got);
          if (answer == 1) *c.r8Ref(2) = kDistance2D({c.r8(0), c.r8(1)}, got);
          c.returnI2(answer);
        },
        VT_R8, VT_R8, kR8Ref),
    method(
        "OpSelect", VT_I2,
        [](RkDispatch& s, Call& c) {
          // The table reorders the client's indexes: 3 gives mode 5 and 5 gives mode 3. Index 9
          // gives 0, as does anything outside 0 to 11, since modeUpTo turns it into index 0.
          uint32_t mode = kSelectModes[modeUpTo(c.i2(0), 11)];
          c.returnI2(i2(doc(s).XOpSelect(CTVornWinDoc::modeWord(mode))));
        },
        VT_I2),
    method("OpSelSingle", VT_I2,
           [](RkDispatch& s, Call& c) { c.returnI2(i2(doc(s).XOpSelect(CTVornWinDoc::modeWord(kModeSelectSingle)))); }),
    method(
        "OpSelLoop", VT_I2,
        [](RkDispatch& s, Call& c) {
          c.returnI2(i2(doc(s).XOpSelLoop(CTVornWinDoc::modeWord(modeUpTo(c.i2(0), 5)))));
        },
        VT_I2),
    method(
        "OpSelOutline", VT_I2,
        [](RkDispatch& s, Call& c) {
          c.returnI2(i2(doc(s).XOpSelOutline(CTVornWinDoc::modeWord(modeUpTo(c.i2(0), 4)))));
        },
        VT_I2),
    method("OpSelSymb", VT_I2, [](RkDispatch&, Call& c) { c.returnI2(kNotOffered); }, VT_I2),
    method("OpSelForGroup", VT_I2, [](RkDispatch&, Call& c) { c.returnI2(kNotOffered); }, VT_I2),
    method("OpToDefault", VT_EMPTY, [](RkDispatch& s, Call&) { doc(s).ckCmdToolDefault(); }),
    method("ReDrawAll", VT_EMPTY, [](RkDispatch& s, Call&) { doc(s).ckReDrawViews(); }),
    method(
        "ReDrawRect", VT_EMPTY,
        [](RkDispatch& s, Call& c) {
          tagDVT2D a{}, b{};
          // Both corners must be readable, otherwise nothing is redrawn.
          if (shell::pointOf(c.variant(0), &a) && shell::pointOf(c.variant(1), &b)) doc(s).ckReDrawReg(a, b);
        },
        kPt, kPt),
    method("Save", VT_EMPTY, [](RkDispatch& s, Call&) { forClient([&] { doc(s).OnFileSave(); }); }),
    method("SaveAs", VT_EMPTY, [](RkDispatch& s, Call&) { forClient([&] { doc(s).OnFileSaveAs(); }); }),
    method(
        "SetPathName", VT_EMPTY, [](RkDispatch& s, Call& c) { doc(s).SetPathName(c.text(0), c.boolean(1)); },
        VT_BSTR, VT_BOOL),
    method("GetPathName", VT_BOOL, getPathName, kTextRef),
    method("QuitDB", VT_EMPTY, [](RkDispatch& s, Call& c) { doc(s).cxQuitDB(c.boolean(0)); }, VT_BOOL),
    method(
        "ViewZoomAll", VT_I2, [](RkDispatch& s, Call& c) { c.returnI2(doc(s).ViewZoomAll(c.i2(0), c.boolean(1))); },
        VT_I2, VT_BOOL),
    method(
        "SetOrigin", VT_I2,
        [](RkDispatch& s, Call& c) {
          tagDVT2D p{};
          if (!shell::pointOf(c.variant(0), &p)) return c.returnI2(0);
          // The shift is the negated point: choosing (10, 5) passes (-10, -5), which brings that
          // point to the origin. The drawing is changed first, then the document is told of the
          // same shift.
          doc(s).ckGetVkBase()->ckChxVkBaseOrgVt(-p.x, -p.y);
          doc(s).ckOnChxVkBaseOrgVt(-p.x, -p.y);
          c.returnI2(1);
        },
        kPt),
    method("GetPointMode", VT_I2, [](RkDispatch&, Call& c) { c.returnI2(i2(_CKMVar::sm_iPmode + 1)); }),
    method(
        "SetPointMode", VT_I2, [](RkDispatch& s, Call& c) { c.returnI2(doc(s).SetPointMode(c.i2(0))); }, VT_I2),
    method("GetDocIndex", VT_I2,
           [](RkDispatch& s, Call& c) {
             CVokApp* app = CVokApp::ckGetApp();
             // Answers -1 when there is no application object.
             c.returnI2(i2(app ? app->ckGetDocIndex(&doc(s)) : -1));
           }),
    method("SavePic", VT_BOOL, [](RkDispatch& s, Call& c) { savePicture(s, c, 0); }, VT_BSTR, kPt, VT_BOOL),
    method("SavePicSel", VT_BOOL, [](RkDispatch& s, Call& c) { savePicture(s, c, 1); }, VT_BSTR, kPt, VT_BOOL),
    method(
        "SaveSymb", VT_BOOL,
        [](RkDispatch& s, Call& c) {
          tagDVT2D base{};
          c.returnBool(*c.text(0) && shell::pointOf(c.variant(1), &base) &&
                       doc(s).ckSaveSymbEx(c.text(0), base, c.boolean(2) ? TRUE : FALSE));
        },
        VT_BSTR, kPt, VT_BOOL),
    method("OpExecParam", VT_I2,
           [](RkDispatch& s, Call& c) {
             CTVornWinDoc& d = doc(s);
             // The operation starts only when the drawing has at least one parameter.
             c.returnI2(d.ckGetVkBase()->ckGetParamCn() > 0 ? i2(d.XOpExecParam(CTVornWinDoc::modeWord(0)))
                                                             : kNotOffered);
           }),
    method(
        "ViewZoomRect", VT_I2,
        [](RkDispatch& s, Call& c) {
          tagDVT2D a{}, b{};
          // Answers 0 before any view is touched when either corner is missing.
          if (!shell::pointOf(c.variant(1), &a) || !shell::pointOf(c.variant(2), &b)) return c.returnI2(0);
          c.returnI2(doc(s).ViewZoomRect(c.i2(0), a, b, c.boolean(3)));
        },
        VT_I2, kPt, kPt, VT_BOOL),
    method("SetEnvPscale", VT_I2, [](RkDispatch& s, Call& c) { c.returnI2(doc(s).SetEnvPscale(c.r8(0))); }, VT_R8),
    method("UpdateBarPscale", VT_EMPTY, [](RkDispatch& s, Call&) { doc(s).cxUpdateBarScale(); }),
    method("GetPrintBaseType", VT_I2,
           [](RkDispatch& s, Call& c) { c.returnI2(i2(doc(s).ckGetVkBase()->ckGetPrintBaseType())); }),
    method(
        "SetPrintBaseType", VT_EMPTY,
        [](RkDispatch& s, Call& c) { doc(s).ckGetVkBase()->ckSetPrintBaseType(c.i2(0) != 0 ? 1 : 0); }, VT_I2),
    method(
        "SetPrintOrgVt", VT_EMPTY,
        [](RkDispatch& s, Call& c) {
          CVkBase* drawing = doc(s).ckGetVkBase();
          drawing->ckSetPrintOrgVt(c.r8(0), c.r8(1));
          double scale = 0;
          // Setting an origin also makes sure a usable scale exists: a missing or zero scale
          // becomes 1, and an existing one is kept.
          if (!drawing->ckGetPrintScale(&scale) || scale == 0) drawing->ckSetPrintScale(1);
        },
        VT_R8, VT_R8),
    method(
        "SetPrintScale", VT_BOOL,
        [](RkDispatch& s, Call& c) {
          doc(s).ckGetVkBase()->ckSetPrintScale(c.r8(0));
          c.returnBool(true);
        },
        VT_R8),
    method("PrintDoc", VT_EMPTY, [](RkDispatch& s, Call&) { printDocument(s); }),
    method(
        "GetPrintOrgVt", VT_BOOL,
        [](RkDispatch& s, Call& c) { c.returnBool(shell::writePoint(c.variant(0), doc(s).ckGetVkBase()->ckGetPrintOrgVt())); },
        kPt),
    method("GetPrintScale", VT_R8,
           [](RkDispatch& s, Call& c) {
             double scale = 0;
             // With no scale set the client gets 1, the same value SetPrintOrgVt fills in.
             c.returnR8(doc(s).ckGetVkBase()->ckGetPrintScale(&scale) ? scale : 1.0);
           }),
    method("GetPrintPaperSize", VT_BOOL, getPrintPaperSize, kPt, kPt),
    method("GetPrintDataReg", VT_BOOL, getPrintDataReg, kPt),
    method("IsSheetInfoValid", VT_BOOL,
           [](RkDispatch& s, Call& c) { c.returnBool(doc(s).ckGetVkBase()->ckIsPrnSheetEnableDisp() != 0); }),
    method("GetPrintAngle", VT_R8,
           [](RkDispatch& s, Call& c) {
             double radians = 0;
             // The drawing keeps radians and clients see degrees; no stored angle reads as 0.
             c.returnR8(doc(s).ckGetVkBase()->ckGetPrintAngle(&radians) ? radians * kDegreesPerRadian : 0);
           }),
    method(
        "SetPrintAngle", VT_BOOL,
        [](RkDispatch& s, Call& c) {
          doc(s).ckGetVkBase()->ckSetPrintAngle(c.r8(0) * kRadiansPerDegree);
          c.returnBool(true);
        },
        VT_R8),
    method("UpdateOpeByDef", VT_EMPTY, [](RkDispatch& s, Call&) { doc(s).cxUpdateOpeByDef(); }),
    method("OpExecPattern", VT_I2,
           [](RkDispatch& s, Call& c) { c.returnI2(i2(doc(s).XOpExecPattern(CTVornWinDoc::modeWord(0)))); }),
    method(
        "OpSelCrossEx", VT_I2,
        [](RkDispatch& s, Call& c) { c.returnI2(doc(s).OpSelCrossEx(c.i2(0), c.r8Ref(1), c.r8Ref(2))); }, VT_I2,
        kR8Ref, kR8Ref),
};

}  // namespace

// Paired with the unlock in the destructor, so the application stays locked as long as any
// document exists.
CTVornWinDoc::CTVornWinDoc() { rkAppLock(); }

CTVornWinDoc::~CTVornWinDoc() {
  // Gives up only the document's own references; a client that still holds one from WorkDB or DB
  // keeps the object alive.
  if (workObject_) workObject_->Release();
  if (drawingObject_) drawingObject_->Release();
  rkAppUnlock();
}

rk::automation::Table CTVornWinDoc::dispatchTable() const { return {kMembers, sizeof kMembers / sizeof kMembers[0]}; }

// The attribute words are static and read at each call, so a change to them takes effect with the
// next operation.
uint32_t CTVornWinDoc::modeWord(uint32_t own) { return own | CKOxDa::sm_uAttrMsgX | CKOxDa::sm_uAttrOpX; }

// Each read gives the object a new work drawing; the one it held before
// goes with the hand-over unless an append took it already.
RkDispatch* CTVornWinDoc::WorkDB() {
  // One wrapper object serves all reads, so a client's earlier reference sees the new drawing as
  // well.
  if (!workObject_) workObject_ = new CTvBaseX();
  auto work = std::make_unique<CVkBase>();
  // If the drawing cannot become a work drawing, unique_ptr deletes it and the wrapper keeps what
  // it held. Otherwise it takes over the document's environment and defaults before the hand-over.
  if (work->ckSetWorkDB(1)) {
    work->ckGetEnv().ckCopyFrom(ckGetVkBase()->ckGetEnv());
    work->ckGetDef().ckCopyFrom(ckGetVkBase()->ckGetDef());
    workObject_->Init(work.release(), true);
  }
  // This reference is for the caller; the document keeps its own until it is destroyed.
  workObject_->AddRef();
  return workObject_;
}

RkDispatch* CTVornWinDoc::DB() {
  if (!drawingObject_) drawingObject_ = new CTvBaseX();
  // Passes false where WorkDB passes true, because this drawing remains the document's. It is set
  // again at each read so the wrapper follows the current drawing.
  drawingObject_->Init(ckGetVkBase(), false);
  drawingObject_->AddRef();
  return drawingObject_;
}

int32_t CTVornWinDoc::cmdAppendWorkDB(int32_t mode, double x, double y, const char* path) {
  // The checks run in this order and the first failure decides the code: -1 commands locked, -2
  // WorkDB not read yet, -3 no valid drawing or an empty one, -4 unknown mode, -5 mode 1 without a
  // path.
  if (ckIsCmdLocked()) return -1;
  if (!workObject_) return -2;
  CVkBase* work = workObject_->GetVkBase();
  if (!work || !work->ckIsValid() || work->ckGetEntCn() == 0) return -3;
  if (mode != 0 && mode != 1) return -4;
  if (mode == 1 && (!path || !*path)) return -5;
  if (HWND main = rkGetAppMainWindow()) EnableWindow(main, TRUE);
  // Taking the drawing out of the wrapper comes last, so a refused call leaves it there for
  // another try. After an append the client must read WorkDB again to get a new drawing.
  CVokDoc::cmdAppendWorkDB(workObject_->SetVkBase(nullptr), mode, x, y, path);
  return 0;
}

int16_t CTVornWinDoc::OpSelCrossEx(int16_t mode, double* x, double* y) {
  // Modes 0 and 1 become selection modes 10 and 11; any other value counts as 0.
  uint32_t own = kModeSelectCross + (mode == 0 || mode == 1 ? static_cast<uint32_t>(mode) : 0);
  // On a 0 answer the client's x and y stay untouched.
  if (XOpSelect(modeWord(own)) == 0) return -1;
  tagDVT2D p = ckGetVkBase()->ckGetSelPoint();
  *x = p.x;
  *y = p.y;
  return i2(ckGetVkBase()->ckGetSelCn());
}

int16_t CTVornWinDoc::SetPointMode(int16_t mode) {
  // 0 marks a refused mode and cannot be confused with a previous mode, which counts from 1. With
  // 0 stored, SetPointMode(3) stores 2 and returns 1.
  if (mode < 1 || mode > kPointModes) return 0;
  int16_t previous = i2(_CKMVar::sm_iPmode + 1);
  _CKMVar::sm_iPmode = mode - 1;
  return previous;
}

int16_t CTVornWinDoc::ViewZoomAll(int16_t view, BOOL redraw) {
  return onViews(*this, view, [redraw](CVokView& v) { return v.kZoomAll(redraw); });
}

int16_t CTVornWinDoc::ViewZoomRect(int16_t view, const tagDVT2D& c1, const tagDVT2D& c2, BOOL redraw) {
  return onViews(*this, view, [&](CVokView& v) { return v.cxZoomRect(c1, c2, redraw); });
}

int16_t CTVornWinDoc::SetEnvPscale(double scale) {
  // Written as a negated range test so that NaN, which fails every comparison, is refused too.
  if (!(scale >= kMinScale && scale <= kMaxScale)) return 0;
  // The environment takes the reciprocal: a client scale of 50 is passed as 0.02. The bar is
  // updated only after the library accepts it.
  if (ckGetVkBase()->ckGetEnv().ckSetPScaleEx(1 / scale) != 1) return 0;
  cxUpdateBarScale();
  return 1;
}

int16_t CTVornWinDoc::OpGetPointAs(uint32_t mode, double* x, double* y) {
  // The client's values go in as the starting point, and the point is written back whatever the
  // answer, so callers must check the answer before using it.
  tagDVT2D p{*x, *y};
  int16_t answer = i2(XOpGetPoint(modeWord(mode), &p));
  *x = p.x;
  *y = p.y;
  return answer;
}
