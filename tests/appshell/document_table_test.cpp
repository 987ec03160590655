// The document object's members: the interactive operations with their
// mode words, the point mode, the work drawing and its append with every
// refusal, the paper scale, views, paths, saves and the print set-up.
#include <cmath>
#include <string>

#include "RkDB32.h"
#include "RkSys32.h"
#include "shell_fixture.h"

namespace {

using shelltest::boolean;
using shelltest::call;
using shelltest::Doubles;
using shelltest::get;
using shelltest::i2;
using shelltest::i4;
using shelltest::objectOf;
using shelltest::put;
using shelltest::r8;
using shelltest::r8Ref;
using shelltest::Ref;
using shelltest::Texts;

// Every test begins with a running program and one open document, whose dispatch pointer is d_.
// Calls go through the automation members, and their effect is read from the library's recorded
// operations, its static variables or the drawing itself.
class DocTable : public shelltest::ShellTest {
 protected:
  // The base set-up must come first, since startWithDocument works on the program it prepares. A
  // fatal failure here keeps the test body from running with a null d_.
  void SetUp() override {
    ShellTest::SetUp();
    d_ = startWithDocument();
    ASSERT_NE(d_, nullptr);
  }
  // The list must not be empty, as back() on an empty vector is undefined. Tests that cannot be
  // sure of a record check the list first.
  const VokOperation& lastOperation() const { return vokRecordedOperations().back(); }
  static int drawingCount() {
    int n = 0;
    // Id 0 gives the head of the linked list of drawings. The count takes in the document's own
    // drawing, so tests compare it with an earlier count instead of a fixed number.
    for (DbCtrl* db = sysDbGetCtrlPtr(0); db; db = db->next) ++n;
    return n;
  }
  // Puts a line straight into the drawing with this id, without going through the automation
  // members, so no operation is recorded. Only a result of 1 counts as success, and the two
  // pointers handed back are not needed.
  static bool putLine(DrawingId id, double x1, double y1, double x2, double y2) {
    LineParam p{{x1, y1}, {x2, y2}};
    Attr a{};
    a.color1 = 3;
    a.layer = 1;
    a.lineType = 1;
    DbCtrl* db = nullptr;
    EntRecord* e = nullptr;
    return sysDbPutLine(id, &p, &a, &db, &e) == 1;
  }
  RkDispatch* d_ = nullptr;
};

TEST_F(DocTable, SelectionIndexesMapToTheirModes) {
  // The two arrays are paired by position. Indexes 3 and 4 give modes 5 and 6, while 5 and 6 give
  // 3 and 4. Index 9 and values out of range, such as 12, -1 and 300, fall back to mode 0.
  const int16_t indexes[] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, -1, 300};
  const uint32_t modes[] = {0, 1, 2, 5, 6, 3, 4, 7, 8, 0, 10, 11, 0, 0, 0};
  for (size_t i = 0; i < std::size(indexes); ++i) {
    SCOPED_TRACE(indexes[i]);
    call(d_, "OpSelect", {i2(indexes[i])});
    EXPECT_EQ(lastOperation().name, "XOpSelect");
    EXPECT_EQ(lastOperation().mode, modes[i]);
  }
}

TEST_F(DocTable, OperationsPassTheirModeWithBothAttributeWords) {
  // Both words are static and are added to the mode of every operation that follows. Their bits
  // lie above the modes used here, so mode 11 is recorded as 0x0100010B and no part hides another.
  CKOxDa::sm_uAttrMsgX = 1u << 24;
  CKOxDa::sm_uAttrOpX = 0x100;
  const uint32_t attrs = (1u << 24) | 0x100;
  double x = 0, y = 0;
  struct Case {
    const char* member;
    std::vector<VARIANT> args;
    const char* operation;
    uint32_t mode;
  };
  // Rubber, angle and distance share mode 4, as the last two are worked out from the point that
  // comes back. OpSelLoop keeps 5 but turns 6 into 0, and OpSelOutline keeps 4 but turns 5 into 0.
  // OpSelCrossEx maps 1 to 11 and 2 to 10.
  const Case cases[] = {
      {"OpGetPoint", {r8Ref(&x), r8Ref(&y)}, "XOpGetPoint", 0},
      {"OpGetFreePoint", {r8Ref(&x), r8Ref(&y)}, "XOpGetPoint", 1},
      {"OpGetAutoPoint", {r8Ref(&x), r8Ref(&y)}, "XOpGetPoint", 2},
      {"OpGetCorner", {r8(1), r8(2), r8Ref(&x), r8Ref(&y)}, "XOpGetPoint", 3},
      {"OpGetRubber", {r8(1), r8(2), r8Ref(&x), r8Ref(&y)}, "XOpGetPoint", 4},
      {"OpGetAngle", {r8(1), r8(2), r8Ref(&x)}, "XOpGetPoint", 4},
      {"OpGetDist", {r8(1), r8(2), r8Ref(&x)}, "XOpGetPoint", 4},
      {"OpSelSingle", {}, "XOpSelect", 9},
      {"OpSelLoop", {i2(5)}, "XOpSelLoop", 5},
      {"OpSelLoop", {i2(6)}, "XOpSelLoop", 0},
      {"OpSelOutline", {i2(4)}, "XOpSelOutline", 4},
      {"OpSelOutline", {i2(5)}, "XOpSelOutline", 0},
      {"OpExecPattern", {}, "XOpExecPattern", 0},
      {"OpSelCrossEx", {i2(1), r8Ref(&x), r8Ref(&y)}, "XOpSelect", 11},
      {"OpSelCrossEx", {i2(2), r8Ref(&x), r8Ref(&y)}, "XOpSelect", 10},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.member);
    // Clearing before each call lets the size check show that one member call records exactly one
    // operation.
    vokClearRecordedOperations();
    call(d_, c.member, c.args);
    ASSERT_EQ(vokRecordedOperations().size(), 1u);
    EXPECT_EQ(lastOperation().name, c.operation);
    EXPECT_EQ(lastOperation().mode, c.mode | attrs);
  }
  EXPECT_EQ(_CKMVar::sm_iPmode, 1) << "the automatic point sets its point mode";
  // The base point (1, 2) given to the corner, rubber, angle and distance cases is still in the
  // static input point, because the later cases pass none.
  EXPECT_EQ(CKOxDa::sm_vtsIn.x, 1);
  EXPECT_EQ(CKOxDa::sm_vtsIn.y, 2);
}

TEST_F(DocTable, PointOperationsGiveThePointAngleAndDistance) {
  double x = 0, y = 0, value = -1;
  EXPECT_EQ(call(d_, "OpGetPoint", {r8Ref(&x), r8Ref(&y)}).iVal, 0) << "no input by default";
  EXPECT_EQ(call(d_, "OpGetAngle", {r8(0), r8(0), r8Ref(&value)}).iVal, 0);
  // Without input the output argument is left alone, so the -1 it started with is still there.
  EXPECT_EQ(value, -1);
  // The scripted answer serves the next three calls. Seen from (0, 0), the point (3, 3) lies at 45
  // degrees and at a distance of sqrt(9 + 9).
  vokScriptOperationAnswer(1, 3, 3);
  EXPECT_EQ(call(d_, "OpGetPoint", {r8Ref(&x), r8Ref(&y)}).iVal, 1);
  EXPECT_EQ(x, 3);
  EXPECT_EQ(y, 3);
  EXPECT_EQ(call(d_, "OpGetAngle", {r8(0), r8(0), r8Ref(&value)}).iVal, 1);
  EXPECT_NEAR(value, 45, 1e-9);
  EXPECT_EQ(call(d_, "OpGetDist", {r8(0), r8(0), r8Ref(&value)}).iVal, 1);
  EXPECT_NEAR(value, std::sqrt(18.0), 1e-12);
  // The crossing selection gives the point it kept and the selected count.
  vokScriptOperationAnswer(0, 0, 0);
  EXPECT_EQ(call(d_, "OpSelCrossEx", {i2(0), r8Ref(&x), r8Ref(&y)}).iVal, -1);
  // Here 0 is a success: the point was accepted and nothing is selected in the empty drawing.
  // Having no input is told apart from it by -1.
  vokScriptOperationAnswer(1, 7, 8);
  EXPECT_EQ(call(d_, "OpSelCrossEx", {i2(0), r8Ref(&x), r8Ref(&y)}).iVal, 0);
  EXPECT_EQ(x, 7);
  EXPECT_EQ(y, 8);
}

TEST_F(DocTable, OperationsTheProgramDoesNotOfferAnswerMinusOne) {
  EXPECT_EQ(call(d_, "OpSelSymb", {i2(0)}).iVal, -1);
  EXPECT_EQ(call(d_, "OpSelForGroup", {i2(0)}).iVal, -1);
  EXPECT_EQ(call(d_, "OpExecParam").iVal, -1) << "the drawing has no parametric dimension";
  // The members answer by themselves, so none of the three calls may reach the library.
  EXPECT_TRUE(vokRecordedOperations().empty());
}

TEST_F(DocTable, PointModesOneToEight) {
  EXPECT_EQ(call(d_, "GetPointMode").iVal, 1);
  // SetPointMode answers the previous mode, or 0 when it refuses. Modes 9 and 0 lie just outside
  // the range and leave mode 1 in force.
  EXPECT_EQ(call(d_, "SetPointMode", {i2(9)}).iVal, 0);
  EXPECT_EQ(call(d_, "SetPointMode", {i2(0)}).iVal, 0);
  EXPECT_EQ(call(d_, "GetPointMode").iVal, 1);
  EXPECT_EQ(call(d_, "SetPointMode", {i2(3)}).iVal, 1);
  EXPECT_EQ(call(d_, "GetPointMode").iVal, 3);
  // The library's variable counts from 0, so mode 3 is stored as 2.
  EXPECT_EQ(_CKMVar::sm_iPmode, 2);
  EXPECT_EQ(call(d_, "SetPointMode", {i2(8)}).iVal, 3);
}

TEST_F(DocTable, AppendingTheWorkDrawingRefusesWhatItCannotTake) {
  Texts t;
  // The refusals are provoked one after another, and each step removes the cause of the one
  // before, so the order of the calls matters.
  EXPECT_EQ(call(d_, "cmdAppendWorkDB", {i4(0), r8(0), r8(0), t("")}).lVal, -2) << "no work drawing yet";
  Ref work = objectOf(get(d_, "WorkDB"));
  auto* base = dynamic_cast<CTvBaseX*>(work.get());
  ASSERT_NE(base, nullptr);
  ASSERT_NE(base->GetVkBase(), nullptr);
  EXPECT_TRUE(base->GetVkBase()->ckIsWorkDB());
  EXPECT_EQ(call(d_, "cmdAppendWorkDB", {i4(0), r8(0), r8(0), t("")}).lVal, -3) << "no entity";
  // One line gets the call past the check for an empty work drawing, so that the first argument is
  // looked at next.
  ASSERT_TRUE(putLine(base->GetVkBase()->ckGetId(), 0, 0, 10, 0));
  EXPECT_EQ(call(d_, "cmdAppendWorkDB", {i4(2), r8(0), r8(0), t("")}).lVal, -4);
  EXPECT_EQ(call(d_, "cmdAppendWorkDB", {i4(-1), r8(0), r8(0), t("")}).lVal, -4);
  // The first argument is refused with -4 when it is 2 or -1, but 1 has a code of its own, -5,
  // with the same empty text.
  EXPECT_EQ(call(d_, "cmdAppendWorkDB", {i4(1), r8(0), r8(0), t("")}).lVal, -5);
  HWND busy = CreateWindowExA(0, "Static", "", WS_CHILD, 0, 0, 1, 1, rkGetAppMainWindow(), nullptr, nullptr, nullptr);
  // The arguments below are ones that are accepted later, so -1 can only come from the pushed
  // window. It must be popped again, or the append that should succeed would be refused too.
  sysDlgPushWindowHandle(busy);
  EXPECT_EQ(call(d_, "cmdAppendWorkDB", {i4(0), r8(0), r8(0), t("")}).lVal, -1);
  sysDlgPopWindowHandle();
  DestroyWindow(busy);
  EXPECT_TRUE(vokRecordedOperations().empty());

  // Taken: its line lands moved in the document's drawing, and the work
  // drawing has left the object.
  EnableWindow(rkGetAppMainWindow(), FALSE);
  // The id is read before the append, because afterwards the object has no drawing left to ask.
  DrawingId workId = base->GetVkBase()->ckGetId();
  EXPECT_EQ(call(d_, "cmdAppendWorkDB", {i4(0), r8(5), r8(7), t("")}).lVal, 0);
  // The window was disabled just before the append, so it is the append that enabled it again.
  EXPECT_TRUE(IsWindowEnabled(rkGetAppMainWindow()));
  EXPECT_EQ(base->GetVkBase(), nullptr);
  EXPECT_EQ(sysDbGetCtrlPtr(workId), nullptr) << "the document dropped the work drawing after taking it";
  CVkBase* drawing = doc()->ckGetVkBase();
  EXPECT_EQ(drawing->ckGetEntCn(), 1);
  ASSERT_EQ(vokRecordedOperations().size(), 1u);
  EXPECT_EQ(lastOperation().name, "AppendWorkDB");
  EXPECT_EQ(lastOperation().x, 5);
  EXPECT_EQ(lastOperation().y, 7);
  // The answer is -3 and not -2, since the work-drawing object still exists and only its drawing
  // is gone.
  EXPECT_EQ(call(d_, "cmdAppendWorkDB", {i4(0), r8(0), r8(0), t("")}).lVal, -3) << "nothing left to take";
}

TEST_F(DocTable, EachWorkDrawingReadReplacesTheLastWithoutLeavingIt) {
  int before = drawingCount();
  Ref first = objectOf(get(d_, "WorkDB"));
  EXPECT_EQ(drawingCount(), before + 1);
  // The id, not a pointer, is kept to identify the first drawing, since the next read of WorkDB
  // destroys it.
  DrawingId firstId = static_cast<CTvBaseX*>(first.get())->GetVkBase()->ckGetId();
  Ref second = objectOf(get(d_, "WorkDB"));
  // Both reads hand out the same object and only the drawing inside it changes. A client holding
  // the first reference therefore sees the new drawing.
  EXPECT_EQ(second.get(), first.get()) << "one work-drawing object";
  EXPECT_EQ(drawingCount(), before + 1) << "the previous work drawing went";
  EXPECT_EQ(sysDbGetCtrlPtr(firstId), nullptr);
  // The document's own drawing object borrows the drawing.
  Ref db = objectOf(get(d_, "DB"));
  EXPECT_EQ(static_cast<CTvBaseX*>(db.get())->GetVkBase(), doc()->ckGetVkBase());
  first.reset();
  second.reset();
  db.reset();
  // Releasing the client's references must free neither the work drawing nor the borrowed one, so
  // the count stays as it was.
  EXPECT_EQ(drawingCount(), before + 1) << "the document still holds its objects";
}

TEST_F(DocTable, PaperScaleIsTheInverseOfTheScaleGiven) {
  // The environment is fetched once but shows every later change, so it must refer to the
  // drawing's settings and not hold a copy of them.
  CVkEnv env = doc()->ckGetVkBase()->ckGetEnv();
  EXPECT_EQ(call(d_, "SetEnvPscale", {r8(4)}).iVal, 1);
  // A scale of 4 is stored as 1 / 4 = 0.25, the value that each refused call below must leave in
  // place.
  EXPECT_DOUBLE_EQ(env.ckGetPScale(), 0.25);
  const double refused[] = {0, 1e-7, -4, 1e16};
  for (double s : refused) {
    SCOPED_TRACE(s);
    EXPECT_EQ(call(d_, "SetEnvPscale", {r8(s)}).iVal, 0);
    EXPECT_DOUBLE_EQ(env.ckGetPScale(), 0.25);
  }
  // 1e-6 is still accepted and stored as 1e6, while 1e-7 above is refused, so the lower limit lies
  // between them.
  EXPECT_EQ(call(d_, "SetEnvPscale", {r8(1e-6)}).iVal, 1);
  EXPECT_DOUBLE_EQ(env.ckGetPScale(), 1e6);
}

TEST_F(DocTable, ViewsZoomAndActivate) {
  EXPECT_EQ(call(d_, "ViewCount").iVal, 1);
  EXPECT_EQ(get(d_, "ActiveView").iVal, 0);
  // Activating view -1 changes nothing, whereas the zoom calls below accept -1 as a view.
  put(d_, "ActiveView", i2(-1));
  EXPECT_EQ(get(d_, "ActiveView").iVal, 0);
  // The line gives the drawing an extent for the zoom to fit.
  ASSERT_TRUE(putLine(doc()->ckGetVkBase()->ckGetId(), 0, 0, 100, 50));
  EXPECT_EQ(call(d_, "ViewZoomAll", {i2(-1), boolean(true)}).iVal, 1);
  EXPECT_EQ(call(d_, "ViewZoomAll", {i2(0), boolean(false)}).iVal, 1);
  // The document has one view, so index 3 names none and the call answers 0.
  EXPECT_EQ(call(d_, "ViewZoomAll", {i2(3), boolean(false)}).iVal, 0);
  Doubles a({0, 0}), b({10, 10});
  EXPECT_EQ(call(d_, "ViewZoomRect", {i2(-1), a.arg(), b.arg(), boolean(true)}).iVal, 1);
  // A plain number where an array of coordinates is expected makes the member answer 0. SetOrigin
  // below does the same.
  EXPECT_EQ(call(d_, "ViewZoomRect", {i2(-1), r8(0), b.arg(), boolean(true)}).iVal, 0);
  EXPECT_EQ(call(d_, "SetOrigin", {r8(1)}).iVal, 0);
  EXPECT_EQ(call(d_, "SetOrigin", {b.arg()}).iVal, 1);
  // The print command reaches the active view.
  call(d_, "PrintDoc");
  ASSERT_FALSE(vokRecordedOperations().empty());
  EXPECT_EQ(lastOperation().name, "FilePrint");
}

TEST_F(DocTable, PathsOfUntitledAndNamedDocuments) {
  // The argument starts with a real string because the member must free what it finds there before
  // writing its answer, which is null for an untitled document.
  BSTR path = SysAllocString("stale");
  EXPECT_EQ(call(d_, "GetPathName", {shelltest::textRef(&path)}).boolVal, VARIANT_FALSE);
  EXPECT_EQ(path, nullptr) << "the old string was freed";
  Texts t;
  call(d_, "SetPathName", {t("C:\\work\\plan.piw"), boolean(true)});
  EXPECT_EQ(call(d_, "GetPathName", {shelltest::textRef(&path)}).boolVal, VARIANT_TRUE);
  EXPECT_STREQ(path, "C:\\work\\plan.piw");
  // The string handed back belongs to the caller, who has to free it.
  SysFreeString(path);
  // Setting the path with true also puts it at the front of the recent files.
  ASSERT_FALSE(app_->ckGetRecentFiles().empty());
  EXPECT_EQ(app_->ckGetRecentFiles()[0], "C:\\work\\plan.piw");
}

TEST_F(DocTable, SavesRefuseEmptyPathsAndMissingPoints) {
  Texts t;
  Doubles base({0, 0});
  const char* members[] = {"SavePic", "SavePicSel", "SaveSymb"};
  for (const char* m : members) {
    SCOPED_TRACE(m);
    // Each member is refused twice, first for the empty path with a valid point, then for a plain
    // number in place of the point with a valid path. Each check is thus seen alone.
    EXPECT_EQ(call(d_, m, {t(""), base.arg(), boolean(false)}).boolVal, VARIANT_FALSE);
    EXPECT_EQ(call(d_, m, {t("C:\\out.piw"), r8(0), boolean(false)}).boolVal, VARIANT_FALSE);
  }
  // Save as has no file dialog here: it saves nothing and tells the library who asked.
  call(d_, "SaveAs");
  EXPECT_EQ(lastOperation().name, "FileSaveAs");
  EXPECT_FALSE(_CKMVar::smx_bOnActiveX);
}

TEST_F(DocTable, PrintSetUp) {
  EXPECT_EQ(call(d_, "GetPrintScale").dblVal, 1.0) << "no scale yet";
  call(d_, "SetPrintOrgVt", {r8(3), r8(4)});
  EXPECT_EQ(call(d_, "GetPrintScale").dblVal, 1.0) << "the origin sets a missing scale to 1";
  Doubles origin({0, 0});
  EXPECT_EQ(call(d_, "GetPrintOrgVt", {origin.arg()}).boolVal, VARIANT_TRUE);
  EXPECT_EQ(origin[0], 3);
  EXPECT_EQ(origin[1], 4);
  EXPECT_EQ(call(d_, "SetPrintScale", {r8(2.5)}).boolVal, VARIANT_TRUE);
  // Moving the origin sets the scale only when there is none, so the 2.5 just given has to
  // survive.
  call(d_, "SetPrintOrgVt", {r8(0), r8(0)});
  EXPECT_EQ(call(d_, "GetPrintScale").dblVal, 2.5);
  EXPECT_EQ(call(d_, "SetPrintAngle", {r8(90)}).boolVal, VARIANT_TRUE);
  EXPECT_NEAR(call(d_, "GetPrintAngle").dblVal, 90, 1e-12);
  call(d_, "SetPrintBaseType", {i2(5)});
  // The base type reads back as 0 or 1 here: the 5 given above comes back as 1.
  EXPECT_EQ(call(d_, "GetPrintBaseType").iVal, 1);
  call(d_, "SetPrintBaseType", {i2(0)});
  EXPECT_EQ(call(d_, "GetPrintBaseType").iVal, 0);
  Doubles size({0, 0}), region({0, 0, 0, 0});
  // Both output arrays are checked: first the size is a plain number, then the region has two
  // elements where four are needed.
  EXPECT_EQ(call(d_, "GetPrintPaperSize", {r8(0), region.arg()}).boolVal, VARIANT_FALSE);
  EXPECT_EQ(call(d_, "GetPrintPaperSize", {size.arg(), size.arg()}).boolVal, VARIANT_FALSE) << "a point is no region";
  // The printed region of the whole drawing.
  ASSERT_TRUE(putLine(doc()->ckGetVkBase()->ckGetId(), 1, 2, 30, 40));
  EXPECT_EQ(call(d_, "GetPrintDataReg", {region.arg()}).boolVal, VARIANT_TRUE);
  // The region is written as the lower corner followed by the upper one, which here are the two
  // ends of the only line.
  EXPECT_EQ(region[0], 1);
  EXPECT_EQ(region[1], 2);
  EXPECT_EQ(region[2], 30);
  EXPECT_EQ(region[3], 40);
}

}  // namespace
