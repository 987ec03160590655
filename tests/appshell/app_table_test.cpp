// The application object's members: the main window's place, title and
// state, the command lock under a dialog, the boxes and status texts, the
// file switches and properties, and the geometry constructions with their
// refusals of missing points and entities and radii out of range.
#include <cmath>
#include <string>

#include "RkKinds.h"
#include "RkPlatform.h"
#include "RkSys32.h"
#include "shell_fixture.h"

namespace {

using shelltest::boolean;
using shelltest::call;
using shelltest::Doubles;
using shelltest::get;
using shelltest::i2;
using shelltest::i4;
using shelltest::object;
using shelltest::objectOf;
using shelltest::put;
using shelltest::r8;
using shelltest::r8Ref;
using shelltest::Ref;
using shelltest::Texts;

class AppTable : public shelltest::ShellTest {
 protected:
  // The base class sets up first, as the application is started on top of it; each test thus
  // begins with its own running application.
  void SetUp() override {
    ShellTest::SetUp();
    startApp();
  }
  RECT mainRect() const {
    RECT r{};
    GetWindowRect(rkGetAppMainWindow(), &r);
    return r;
  }
};

TEST_F(AppTable, EdgesAndSizesMoveOnlyWhatTheyName) {
  struct Case {
    const char* member;
    int16_t value;
    RECT expected;
  };
  // From the rectangle (50, 60, 450, 360), Left and Top move one edge and keep the opposite one,
  // so Left = 100 narrows the window from 400 to 350. Width = 200 puts the right edge at 50 + 200
  // = 250. A size of 0 or below is ignored.
  const Case cases[] = {
      {"Left", 100, {100, 60, 450, 360}},  {"Left", 20, {20, 60, 450, 360}},
      {"Top", 80, {50, 80, 450, 360}},     {"Width", 200, {50, 60, 250, 360}},
      {"Width", 0, {50, 60, 450, 360}},    {"Width", -5, {50, 60, 450, 360}},
      {"Height", 100, {50, 60, 450, 160}}, {"Height", 0, {50, 60, 450, 360}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.member) + " " + std::to_string(c.value));
    // Each case starts from the same rectangle, or the expected edges would depend on the case
    // before.
    SetWindowPos(rkGetAppMainWindow(), nullptr, 50, 60, 400, 300, SWP_NOZORDER);
    put(appObject(), c.member, i2(c.value));
    RECT r = mainRect();
    EXPECT_EQ(r.left, c.expected.left);
    EXPECT_EQ(r.top, c.expected.top);
    EXPECT_EQ(r.right, c.expected.right);
    EXPECT_EQ(r.bottom, c.expected.bottom);
    // The properties must agree with the window as it now is, also after a refused size, and not
    // echo the value that was put.
    EXPECT_EQ(get(appObject(), "Left").iVal, r.left);
    EXPECT_EQ(get(appObject(), "Top").iVal, r.top);
    EXPECT_EQ(get(appObject(), "Width").iVal, r.right - r.left);
    EXPECT_EQ(get(appObject(), "Height").iVal, r.bottom - r.top);
  }
}

TEST_F(AppTable, CaptionEnableAndVisibleReachTheMainWindow) {
  Texts t;
  put(appObject(), "Caption", t(rkSjis("作図")));
  VARIANT caption = get(appObject(), "Caption");
  ASSERT_EQ(caption.vt, VT_BSTR);
  EXPECT_STREQ(caption.bstrVal, rkSjis("作図"));
  // The text returned in the variant belongs to the caller, who has to free it.
  VariantClear(&caption);

  RkDispatch* doc = objectOf(get(appObject(), "ActiveDocument")).get();
  ASSERT_NE(doc, nullptr);
  // Gives the main frame a document, so that the null seen after Enable is set really comes from
  // the clearing. Document 0 has to exist by now, which the check above makes sure of.
  _kSetMainFrameDoc(app_->ckGetDocument(0));
  put(appObject(), "Enable", boolean(false));
  EXPECT_FALSE(IsWindowEnabled(rkGetAppMainWindow()));
  EXPECT_EQ(get(appObject(), "Enable").boolVal, VARIANT_FALSE);
  EXPECT_EQ(_kGetMainFrameDoc(), nullptr) << "setting clears the main frame's document";
  put(appObject(), "Enable", boolean(true));
  EXPECT_TRUE(IsWindowEnabled(rkGetAppMainWindow()));

  put(appObject(), "Visible", boolean(true));
  EXPECT_TRUE(IsWindowVisible(rkGetAppMainWindow()));
  EXPECT_EQ(get(appObject(), "Visible").boolVal, VARIANT_TRUE);
  put(appObject(), "Visible", boolean(false));
  EXPECT_FALSE(IsWindowVisible(rkGetAppMainWindow()));
}

TEST_F(AppTable, CommandsAreDisabledUnderADialogAndWhileTheEngineIsBusy) {
  EXPECT_EQ(get(appObject(), "cmdEnable").boolVal, VARIANT_TRUE);
  // Starts as true, so that the test fails if the responder is never run.
  VARIANT_BOOL underAbout = VARIANT_TRUE;
  // Runs while the dialog is up, the only moment at which the lock under a modal dialog can be
  // read.
  rk::wintest::setModalResponder([&](HWND, int) {
    underAbout = get(appObject(), "cmdEnable").boolVal;
    return false;
  });
  // Sent and not posted: the call returns only when the command has been handled and the dialog is
  // gone, so the checks can follow at once.
  SendMessageA(rkGetAppMainWindow(), WM_COMMAND, kVokCmdAppAbout, 0);
  EXPECT_EQ(rk::wintest::modalDialogsRun(), 1);
  EXPECT_EQ(underAbout, VARIANT_FALSE);
  EXPECT_EQ(get(appObject(), "cmdEnable").boolVal, VARIANT_TRUE);

  HWND busy = CreateWindowExA(0, "Static", "", WS_CHILD, 0, 0, 1, 1, rkGetAppMainWindow(), nullptr, nullptr, nullptr);
  // A window handle on this stack is enough to disable the commands, without any dialog running.
  // It is popped before the window is destroyed, so no dead handle stays on the stack.
  sysDlgPushWindowHandle(busy);
  EXPECT_EQ(get(appObject(), "cmdEnable").boolVal, VARIANT_FALSE);
  sysDlgPopWindowHandle();
  DestroyWindow(busy);
}

TEST_F(AppTable, BoxesShowTheirTextsOverTheMainWindow) {
  // Only the second box is answered with No, so the value that MsgBox returns must come from its
  // own box.
  rk::setBoxResponder([](const rk::ShownBox& b) { return b.text == "second" ? IDNO : IDOK; });
  Texts t;
  // The caption comes first here and the text second, while MsgBox takes the text and then the
  // style.
  call(appObject(), "errorMess", {t("Caption"), t("first")});
  VARIANT pressed = call(appObject(), "MsgBox", {t("second"), i4(MB_YESNO)});
  call(appObject(), "PrintBox", {t("third")});
  EXPECT_EQ(pressed.vt, VT_I4);
  EXPECT_EQ(pressed.lVal, IDNO);
  const auto& boxes = rk::shownBoxes();
  // Ends the test on a wrong count, because the loop below reads three entries.
  ASSERT_EQ(boxes.size(), 3u);
  struct Seen {
    const char* text;
    const char* caption;
    UINT style;
  };
  const Seen expected[] = {{"first", "Caption", MB_OK}, {"second", "TVornWin", MB_YESNO}, {"third", "TVornWin", MB_OK}};
  for (size_t i = 0; i < 3; ++i) {
    SCOPED_TRACE(expected[i].text);
    EXPECT_EQ(boxes[i].text, expected[i].text);
    EXPECT_EQ(boxes[i].caption, expected[i].caption);
    EXPECT_EQ(boxes[i].style, expected[i].style);
    EXPECT_EQ(boxes[i].owner, rkGetAppMainWindow());
  }
}

TEST_F(AppTable, StatusPromptAndCommandNamesSetAndClearTheirBits) {
  Texts t;
  // The bits are shared static state, so unrelated ones are set first to show that every call
  // changes only its own.
  CKOxDa::sm_uAttrMsgX = 0x5;  // bits of others stay
  call(appObject(), "SetStatLine", {t("step")});
  // The shift binds tighter than the or, so this is bit 24 added to 0x5.
  EXPECT_EQ(CKOxDa::sm_uAttrMsgX, 0x5u | 1u << 24);
  EXPECT_EQ(CKOxDa::sm_csMsgSTEP, "step");
  call(appObject(), "SetPrompt", {t("prompt")});
  EXPECT_EQ(CKOxDa::sm_csMsgPROMPT, "prompt");
  call(appObject(), "SetCmdName", {t("cmd"), t("sub")});
  EXPECT_EQ(CKOxDa::sm_csMsgCMD, "cmd");
  EXPECT_EQ(CKOxDa::sm_csMsgSCMD, "sub");
  EXPECT_EQ(CKOxDa::sm_uAttrMsgX, 0x5u | 0xFu << 24);
  call(appObject(), "ResetStatLine");
  EXPECT_EQ(CKOxDa::sm_uAttrMsgX, 0x5u | 0xEu << 24);
  call(appObject(), "ResetCmdName");
  // Both command bits go in one call, 0xE to 0x2, which leaves the prompt's bit for the last
  // reset.
  EXPECT_EQ(CKOxDa::sm_uAttrMsgX, 0x5u | 0x2u << 24);
  call(appObject(), "ResetPrompt");
  EXPECT_EQ(CKOxDa::sm_uAttrMsgX, 0x5u);
}

TEST_F(AppTable, FileSwitchesAreReadAndWritten) {
  struct Case {
    const char* member;
    BOOL* value;
  };
  // Each member is paired with the static variable behind it, so a property wired to the wrong
  // switch fails even if it reads back what was put.
  const Case cases[] = {{"OpenInitDlg", &_CKMVar::smx_bOpenSetDlg},
                        {"LoadEnv", &_CKMVar::smx_bLoadEnv},
                        {"LoadDef", &_CKMVar::smx_bLoadDef},
                        {"LoadLayer", &_CKMVar::smx_bLoadLayer}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.member);
    put(appObject(), c.member, boolean(true));
    EXPECT_TRUE(*c.value);
    EXPECT_EQ(get(appObject(), c.member).boolVal, VARIANT_TRUE);
    put(appObject(), c.member, boolean(false));
    EXPECT_FALSE(*c.value);
  }
}

TEST_F(AppTable, QuitClosesTheMainWindow) {
  // Kept from before the quit, since the window has to be tested by its handle once it is gone.
  HWND main = rkGetAppMainWindow();
  call(appObject(), "Quit");
  // The window is gone only after the waiting messages have been handled.
  pump();
  EXPECT_FALSE(IsWindow(main));
  EXPECT_EQ(call(appObject(), "Left").iVal, 0) << "without a main window";
}

TEST_F(AppTable, OpeningRefusesEmptyAndMissingFiles) {
  Texts t;
  EXPECT_EQ(call(appObject(), "OpenFile", {t("")}).boolVal, VARIANT_FALSE);
  EXPECT_EQ(call(appObject(), "OpenFile", {t("C:\\no\\such.piw")}).boolVal, VARIANT_FALSE);
  // A failed opening must leave no document behind, and the flag checked next must be off again
  // too.
  EXPECT_EQ(call(appObject(), "DocCount").iVal, 0);
  EXPECT_FALSE(_CKMVar::smx_bOnActiveX);
}

TEST_F(AppTable, PrinterSettingsFailWithoutAPrinter) {
  Texts t;
  EXPECT_EQ(call(appObject(), "SetPrintDeviceName", {t("No Such Printer")}).boolVal, VARIANT_FALSE);
  EXPECT_EQ(call(appObject(), "SetPrintPaperSize", {i2(9)}).boolVal, VARIANT_FALSE);
  EXPECT_EQ(call(appObject(), "SetPrintPaperOrient", {i2(2)}).boolVal, VARIANT_FALSE);
}

TEST_F(AppTable, PropertyListsOfFiles) {
  Texts t;
  // Set to 7 before each call so that the 0 checked afterwards is known to be written by the call.
  int16_t loaded = 7;
  Ref list = objectOf(call(appObject(), "GetFilePropArray", {t(""), shelltest::i2Ref(&loaded)}));
  // The type is asserted first, since the static cast further down is valid only for this class.
  ASSERT_NE(dynamic_cast<CxPropAr*>(list.get()), nullptr);
  EXPECT_EQ(loaded, 0);
  EXPECT_TRUE(static_cast<CxPropAr*>(list.get())->ckGetList().empty());
  loaded = 7;
  Ref missing = objectOf(call(appObject(), "GetFilePropArray", {t("C:\\no\\such.piw"), shelltest::i2Ref(&loaded)}));
  EXPECT_EQ(loaded, 0);
  Ref fresh = objectOf(call(appObject(), "NewPropArray"));
  ASSERT_NE(dynamic_cast<CxPropAr*>(fresh.get()), nullptr);
  // Writing needs a path and a property list.
  EXPECT_EQ(call(appObject(), "SetFilePropArray", {t(""), object(fresh.get())}).iVal, 0);
  // The path is given but the object is the application and no property list; the next call has a
  // proper list but a file that does not exist. Each of the three calls answers 0.
  EXPECT_EQ(call(appObject(), "SetFilePropArray", {t("C:\\x.piw"), object(appObject())}).iVal, 0);
  EXPECT_EQ(call(appObject(), "SetFilePropArray", {t("C:\\no\\such.piw"), object(fresh.get())}).iVal, 0);
}

// ---------------------------------------------------------------- geometry
FigRec circleFigure(double x, double y, double r) {
  FigRec f{};
  // The kind tells which part of the record holds the figure, so it has to match the part filled
  // in below; the rest stays zero.
  f.kind = kEntCirc;
  f.circ.centre = {x, y};
  f.circ.radius = r;
  return f;
}

FigRec lineFigure(double x1, double y1, double x2, double y2) {
  FigRec f{};
  f.kind = kEntLine;
  f.line.start = {x1, y1};
  f.line.end = {x2, y2};
  return f;
}

TEST_F(AppTable, ConstructionsAnswerTheGeometryKernelsResults) {
  Doubles a({0, 0}), b({2, 0}), c({0, 2}), d({2, 2}), out({9, 9});
  double radius = 0;
  // The triangle has its right angle at the origin, so the centre is the middle of the opposite
  // side from (2, 0) to (0, 2), which is (1, 1), and the radius half its length, √8 / 2 = √2.
  EXPECT_EQ(call(appObject(), "CalCirc3P", {a.arg(), b.arg(), c.arg(), out.arg(), r8Ref(&radius)}).iVal, 1);
  EXPECT_NEAR(out[0], 1, 1e-12);
  EXPECT_NEAR(out[1], 1, 1e-12);
  EXPECT_NEAR(radius, std::sqrt(2.0), 1e-12);

  // The points are taken in pairs: the line from (0, 0) to (2, 2) meets the one from (2, 0) to (0,
  // 2) in (1, 1).
  EXPECT_EQ(call(appObject(), "CalCsPoint2L", {a.arg(), d.arg(), b.arg(), c.arg(), out.arg()}).iVal, 1);
  EXPECT_NEAR(out[0], 1, 1e-12);
  EXPECT_NEAR(out[1], 1, 1e-12);

  // The first point is the vertex. At either of the other two the angle would be 45 degrees.
  VARIANT angle = call(appObject(), "CalAngle3P", {a.arg(), b.arg(), c.arg()});
  EXPECT_EQ(angle.vt, VT_R8);
  EXPECT_NEAR(angle.dblVal, 90, 1e-9);

  Doubles far({0, 10});
  // The points are 2 apart, exactly the diameter, so the two possible centres fall together in (1,
  // 0) and no choice between them is tested.
  EXPECT_EQ(call(appObject(), "CalCirc2PR", {a.arg(), b.arg(), r8(1), out.arg()}).iVal, 1);
  EXPECT_NEAR(out[0], 1, 1e-9);
  EXPECT_NEAR(out[1], 0, 1e-9);

  // Tangents from (10, 0) to the circle of radius 5 round the origin.
  Ref circle(new CxEntity(circleFigure(0, 0, 5)));
  // The touching points have x = 5² / 10 = 2.5 and y = ±√(25 - 6.25), about ±4.33. The pick lies
  // next to the upper one and selects it.
  Doubles from({10, 0}), pick({2.5, 4.3}), touch({0, 0});
  EXPECT_EQ(call(appObject(), "CalLineTP", {from.arg(), pick.arg(), object(circle.get()), touch.arg()}).iVal, 1);
  EXPECT_NEAR(touch[0], 2.5, 1e-9);
  EXPECT_NEAR(touch[1], std::sqrt(18.75), 1e-9);

  // The circle round (20, 0) touching the circle from outside has radius 15.
  Doubles centre({20, 0}), near({5, 0});
  radius = 0;
  // The centres are 20 apart, so the radius is 20 - 5 = 15 for the near side of the circle and 25
  // for the far side. The point (5, 0) picks the near side.
  EXPECT_EQ(call(appObject(), "CalCircTCp", {centre.arg(), near.arg(), object(circle.get()), r8Ref(&radius)}).iVal, 1);
  EXPECT_NEAR(radius, 15, 1e-9);
}

TEST_F(AppTable, ConstructionsRefuseMissingPointsEntitiesAndRadii) {
  Ref circle(new CxEntity(circleFigure(0, 0, 5)));
  FigRec notAFigure{};
  notAFigure.kind = kEntPont;
  Ref point(new CxEntity(notAFigure));
  Ref line(new CxEntity(lineFigure(0, -10, 0, 10)));
  // The 9 in the result point and the -1 in the radius are values the calls must leave as they
  // are.
  Doubles a({0, 0}), b({2, 0}), c({0, 2}), out({9, 9}), shortArray({1});
  double radius = -1;
  struct Case {
    const char* why;
    const char* member;
    std::vector<VARIANT> args;
  };
  // Every case has one bad argument among good ones, so the refusal can be traced to it. The radii
  // 1e-7 and 1e16 lie beyond the two ends of the accepted range.
  const Case cases[] = {
      {"a plain double as a point", "CalCirc3P", {r8(0), b.arg(), c.arg(), out.arg(), r8Ref(&radius)}},
      {"a too short array as a point", "CalCirc3P", {a.arg(), shortArray.arg(), c.arg(), out.arg(), r8Ref(&radius)}},
      {"no result point", "CalCirc3P", {a.arg(), b.arg(), c.arg(), i4(0), r8Ref(&radius)}},
      {"a radius of 1e-7", "CalCirc2PR", {a.arg(), b.arg(), r8(1e-7), out.arg()}},
      {"a radius of 1e16", "CalCirc2PR", {a.arg(), b.arg(), r8(1e16), out.arg()}},
      {"a number as an entity", "CalLineTP", {b.arg(), a.arg(), i4(3), out.arg()}},
      {"a point entity", "CalLineTP", {b.arg(), a.arg(), object(point.get()), out.arg()}},
      {"the application as an entity", "CalLineTP", {b.arg(), a.arg(), object(appObject()), out.arg()}},
      {"a radius out of range with entities", "CalCirc2TR",
       {a.arg(), object(circle.get()), b.arg(), object(line.get()), r8(0), out.arg()}},
      {"an empty entity", "CalCircTPR", {a.arg(), b.arg(), VARIANT{}, r8(1), out.arg()}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.why);
    VARIANT answer = call(appObject(), k.member, k.args);
    // A refusal is an ordinary answer of 0 in a 16-bit integer, the same type that carries the 1
    // of a success.
    EXPECT_EQ(answer.vt, VT_I2);
    EXPECT_EQ(answer.iVal, 0);
    EXPECT_EQ(out[0], 9) << "nothing written";
  }
  // This member answers the angle itself, so a refusal cannot be told from a real angle of 0.
  EXPECT_EQ(call(appObject(), "CalAngle3P", {a.arg(), r8(1), c.arg()}).dblVal, 0);
  EXPECT_EQ(radius, -1);
}

}  // namespace
