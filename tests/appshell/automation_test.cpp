// The program's start-up and its automation classes: both factories by
// program id and class id serve the one running program, members answer by
// id and by name, the first document comes with the first request, and the
// program ends when the last object of a client goes.
#include <string>

#include "RkPlatform.h"
#include "shell_fixture.h"

namespace {

using shelltest::call;
using shelltest::get;
using shelltest::objectOf;
using shelltest::Ref;
using shelltest::ShellTest;

// Adds nothing to ShellTest. Each test picks its own start: InitInstance called directly, startApp
// without a document, or startWithDocument.
class Startup : public ShellTest {};

TEST_F(Startup, ASocketFailureShowsTheMessageAndStopsTheStart) {
  // The failure has to be armed before InitInstance runs. The test calls InitInstance itself
  // because this start is meant to return false, leaving one message box and no main window.
  rkWsaStartupFailWith(WSASYSNOTREADY);
  EXPECT_FALSE(app_->InitInstance());
  ASSERT_EQ(rk::shownBoxes().size(), 1u);
  EXPECT_EQ(rk::shownBoxes()[0].text, rkSjis("Windows ｿｹｯﾄの初期化に失敗しました。"));
  EXPECT_EQ(rk::shownBoxes()[0].caption, "TVornWin");
  EXPECT_EQ(rkGetAppMainWindow(), nullptr);
  RkDispatch* o = nullptr;
  // After a refused start the program id must find no class, so a client cannot get an object from
  // a program that never came up.
  EXPECT_EQ(rkCreateObject(shell::kAppProgId, &o), REGDB_E_CLASSNOTREG);
}

TEST_F(Startup, BothClassesAreFoundByProgramIdAndClassIdInAnyCase) {
  startApp();
  EXPECT_NE(rkGetAppMainWindow(), nullptr);
  EXPECT_TRUE(rk::shownBoxes().empty());
  // Two forms of the same class, each in two spellings. The lookup must ignore case for the
  // program id and for the hexadecimal digits of the class id.
  const char* names[] = {"TVornWin.Application", "tvornwin.application", "{6B2E91C4-0D57-4A38-9F1E-52C7A0D4E813}",
                         "{6b2e91c4-0d57-4a38-9f1e-52c7a0d4e813}"};
  for (const char* name : names) {
    SCOPED_TRACE(name);
    RkDispatch* o = nullptr;
    ASSERT_EQ(rkCreateObject(name, &o), S_OK);
    // The Ref takes over the reference from rkCreateObject and releases it at the end of each
    // turn, so no application object is left over from the loop.
    Ref app(o);
    EXPECT_NE(dynamic_cast<CTvornWinAppObj*>(app.get()), nullptr);
  }
  // A document for a client is a new document of the same program.
  RkDispatch* o = nullptr;
  ASSERT_EQ(rkCreateObject("{A7D3F05B-2C64-4E91-B8D2-9E1F6C3A5074}", &o), S_OK);
  Ref document(o);
  ASSERT_NE(dynamic_cast<CTVornWinDoc*>(document.get()), nullptr);
  // A count of 1 and the same pointer at index 0 show that the factory's document joined the
  // running program's own list.
  EXPECT_EQ(call(appObject(), "DocCount").iVal, 1);
  Ref first = objectOf(call(appObject(), "GetDocument", {shelltest::i2(0)}));
  EXPECT_EQ(first.get(), document.get());
  EXPECT_EQ(rkCreateObject("TVornWin.Nothing", &o), REGDB_E_CLASSNOTREG);
}

TEST_F(Startup, MembersAnswerByPositionAndByNameInAnyCase) {
  RkDispatch* doc = startWithDocument();
  // The counts equal the ids of the last members, 44 for SetCmdName and 53 for OpSelCrossEx.
  // Adding or moving a member shifts the ids that clients may call by, so these numbers and the
  // cases below must change together.
  EXPECT_EQ(appObject()->dispatchTable().count, 44u);
  EXPECT_EQ(doc->dispatchTable().count, 53u);
  struct Case {
    RkDispatch* object;
    const char* name;
    DISPID id;
  };
  const Case cases[] = {
      {appObject(), "ActiveDocument", 1}, {appObject(), "activedocument", 1}, {appObject(), "Quit", 16},
      {appObject(), "CALCSPOINT2L", 38},  {appObject(), "SetCmdName", 44},    {doc, "WorkDB", 1},
      {doc, "opselect", 13},              {doc, "SetEnvPscale", 37},       {doc, "OpSelCrossEx", 53},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Starts at 0, which is no case's id, so a lookup that answers S_OK without writing the id
    // still fails the comparison.
    DISPID id = 0;
    ASSERT_EQ(c.object->GetIDsOfNames(c.name, &id), S_OK);
    EXPECT_EQ(id, c.id);
  }
  DISPID id = 0;
  EXPECT_EQ(appObject()->GetIDsOfNames("NoSuchMember", &id), DISP_E_UNKNOWNNAME);
  // By position: DocCount is the eleventh member.
  VARIANT result;
  VariantInit(&result);
  ASSERT_EQ(appObject()->Invoke(11, DISPATCH_PROPERTYGET, nullptr, 0, &result), S_OK);
  EXPECT_EQ(result.vt, VT_I2);
  EXPECT_EQ(result.iVal, 1);
  // Ids run from 1 to 44 here, so 45 is the first one past the end of the table.
  EXPECT_EQ(appObject()->Invoke(45, DISPATCH_METHOD, nullptr, 0, &result), DISP_E_MEMBERNOTFOUND);
  // A read-only property cannot be written.
  VARIANT two = shelltest::i2(2);
  EXPECT_EQ(appObject()->Invoke(11, DISPATCH_PROPERTYPUT, &two, 1, nullptr), DISP_E_MEMBERNOTFOUND);
}

TEST_F(Startup, TheFirstActiveDocumentIsMadeWithTheNewDocumentCommand) {
  startApp();
  // The start itself makes no document, so the one counted below can only come from reading
  // ActiveDocument.
  EXPECT_EQ(call(appObject(), "DocCount").iVal, 0);
  Ref doc = objectOf(get(appObject(), "ActiveDocument"));
  ASSERT_TRUE(doc);
  EXPECT_EQ(call(appObject(), "DocCount").iVal, 1);
  // Asked again, the same document with one more reference.
  Ref again = objectOf(get(appObject(), "ActiveDocument"));
  EXPECT_EQ(again.get(), doc.get());
  EXPECT_EQ(call(appObject(), "DocCount").iVal, 1);
  // NewDocument always makes one.
  Ref fresh = objectOf(get(appObject(), "NewDocument"));
  ASSERT_TRUE(fresh);
  EXPECT_NE(fresh.get(), doc.get());
  EXPECT_EQ(call(appObject(), "DocCount").iVal, 2);
  // Document indexes count from 0 in the order of creation: the new document gets 1 and the first
  // one keeps 0.
  EXPECT_EQ(call(fresh.get(), "GetDocIndex").iVal, 1);
  EXPECT_EQ(call(doc.get(), "GetDocIndex").iVal, 0);
}

TEST_F(Startup, TheProgramEndsWithTheLastObjectOfItsClients) {
  startApp();
  Ref doc = objectOf(get(appObject(), "ActiveDocument"));
  ASSERT_TRUE(doc);
  // The handle is kept now because the window is checked again after the program may have closed
  // it.
  HWND main = rkGetAppMainWindow();
  // The fixture's own application object is a client reference too. Unless it goes first,
  // releasing the document would not be the last release.
  app_object_.reset();
  pump();
  EXPECT_TRUE(IsWindow(main)) << "the document still holds the program";
  doc.reset();  // the client's last reference: the document closes
  // The document count and the lock count must reach 0 within the release itself, before any
  // message is handled. The window is only checked after pump().
  EXPECT_EQ(app_->ckGetDocCn(), 0);
  EXPECT_EQ(rkAppLockCount(), 0);
  pump();
  EXPECT_FALSE(IsWindow(main));
}

TEST_F(Startup, StartedByAUserTheProgramAndItsDocumentsStay) {
  // The argument marks a start by the user. The same releases as in the test above must then leave
  // the window open and the document counted.
  startApp(true);
  Ref doc = objectOf(get(appObject(), "ActiveDocument"));
  HWND main = rkGetAppMainWindow();
  doc.reset();
  app_object_.reset();
  pump();
  EXPECT_TRUE(IsWindow(main));
  EXPECT_EQ(app_->ckGetDocCn(), 1);
}

TEST_F(Startup, AClosedDocumentOutlivesItsClientsReference) {
  RkDispatch* doc = startWithDocument();
  call(doc, "QuitDB", {shelltest::boolean(false)});
  EXPECT_EQ(call(appObject(), "DocCount").iVal, 0);
  // The object is still called after its document has closed, so it must answer without one: -1
  // for its index and 0 views.
  EXPECT_EQ(call(doc, "GetDocIndex").iVal, -1);
  EXPECT_EQ(call(doc, "ViewCount").iVal, 0);
}

}  // namespace
