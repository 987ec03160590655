// The document manager without a file reader: untitled, work and
// create-only documents with their windows, the missing-file and memory
// messages, the header read through the caller's lock, failed opens and
// saves, the command lock and the end of every record.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "RkDB32.h"
#include "RkPlatform.h"
#include "RkRtl32.h"
#include "RkWinTest.h"
#include "rk_test_support.h"
#include "services_fixture.h"

namespace {

using srvctest::DocumentTest;

// The file is bound to a document but its contents are not read, so a file holding no drawing
// opens as well.
constexpr uint16_t kModeCreateOnly = 100;
// The header is read through the handle the caller passes in the info's lockHandle, before the
// document's own path is loaded.
constexpr uint16_t kModeHeaderFirst = 101;

// The default bytes are a minimal DXF file, group code 0 with the value EOF. Binary mode keeps the
// line feeds as written, and the temporary stream closes at the end of its statement, so the file
// is complete when the path is returned.
std::string makeFile(const std::filesystem::path& path, const std::string& bytes = "0\nEOF\n") {
  std::ofstream(path, std::ios::binary) << bytes;
  return path.string();
}

// Counts the boxes with this text. Line feeds are removed first, because the message box breaks
// long texts into lines and ends them with a line feed, neither of which is in the expected
// string. Returning a count lets a test demand exactly one.
int boxesWith(const char* utf8) {
  int n = 0;
  for (const rk::ShownBox& b : rk::shownBoxes()) {
    std::string text = b.text;
    std::erase(text, '\n');
    n += text == rkSjis(utf8) ? 1 : 0;
  }
  return n;
}

class Documents : public DocumentTest {};

TEST_F(Documents, WithoutAPathAnUntitledDocumentGetsOneShownWindow) {
  DocIoInfo info = loadInfo();
  ASSERT_EQ(sysOleDocumentCreate(0, "", &info), 1);
  DrawingId id = onlyDrawing();
  ASSERT_NE(id, 0);
  Document* d = documentOf(id);
  ASSERT_NE(d, nullptr);
  // Drawing and document point at each other: the document was found through the drawing's id, and
  // its dbCtrl must lead back to the same drawing.
  EXPECT_EQ(d->dbCtrl, sysDbGetCtrlPtr(id));
  EXPECT_EQ(d->self, d);
  EXPECT_EQ(d->kind, kDocUntitled);
  EXPECT_STREQ(d->path, "");
  EXPECT_EQ(d->docFlags, 0);
  EXPECT_EQ(d->clients.owner, d);
  // -1 means that no file is open, although the stream's method table is already set.
  EXPECT_EQ(d->clients.stream.file, -1);
  EXPECT_NE(d->clients.stream.methods, nullptr);
  EXPECT_EQ(tvsDbGetWindowNum(id), 1);
  DrawWindowRecord* window = firstWindow(id);
  EXPECT_TRUE(shownChild(window));
  EXPECT_EQ(titleOf(window), std::string(rkSjis("図面 - ")) + std::to_string(id));
  // Starts with every bit set, so a clear modified bit below can only come from the call having
  // written the status.
  uint8_t status = 0xFF;
  ASSERT_TRUE(sysDbGetStatus(id, &status));
  EXPECT_FALSE(status & kDbStatusModified);

  ASSERT_EQ(sysOleDocumentCreate(0, nullptr, &info), 1);  // a null path too
  // The second document is reached as the record after the first. The test for null keeps a
  // missing record from being dereferenced.
  EXPECT_EQ(tvsDbGetWindowNum(d->next ? d->next->dbCtrl->id : 0), 1);
}

TEST_F(Documents, HiddenWithoutAPathMakesNothing) {
  DocIoInfo info = loadInfo();
  // Success is reported although no drawing and no window come into being, so a result of 1 does
  // not prove that a document exists.
  EXPECT_EQ(sysOleDocumentCreate(1, "", &info), 1);
  EXPECT_EQ(sysDbGetFirstID(), 0);
  EXPECT_EQ(tvsWndGetWindowCount(), 0);
}

TEST_F(Documents, CreateOnlyModeBindsTheCanonicalPathAndReadsNothing) {
  auto dir = rktest::makeTempDir("create_only");
  // The contents could not be loaded as a drawing; the open succeeds without a message because
  // nothing reads them.
  std::string file = makeFile(dir / "plan.dxf", "not a drawing at all");
  struct Case {
    const char* why;
    std::string given;
  };
  // Windows matches file names without regard to case, so both spellings reach the same file. The
  // document and its drawing must then hold the stored spelling, "plan.dxf", not the one that was
  // given.
  const Case cases[] = {
      {"as stored", file},
      {"the name in capitals finds the stored name", (dir / "PLAN.DXF").string()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    // onlyDrawing below has to find this case's drawing, so the one from the case before is
    // removed first.
    deleteAllDrawings();
    DocIoInfo info = loadInfo(kModeCreateOnly);
    ASSERT_EQ(sysOleDocumentCreate(0, c.given.c_str(), &info), 1);
    DrawingId id = onlyDrawing();
    ASSERT_NE(id, 0);
    Document* d = documentOf(id);
    EXPECT_EQ(d->kind, kDocFile);
    EXPECT_EQ(std::string(d->path), file);
    EXPECT_EQ(std::string(sysDbGetCtrlPtr(id)->fileName), file);
    EXPECT_EQ(d->docFlags & kDocFlagLoading, 0);
    ASSERT_EQ(tvsDbGetWindowNum(id), 1);
    EXPECT_TRUE(shownChild(firstWindow(id)));
    EXPECT_EQ(info.lockHandle, -1);
  }
  EXPECT_TRUE(rk::shownBoxes().empty());
}

TEST_F(Documents, AMissingFileShowsTheMessageAndMakesAnUntitledDocument) {
  auto dir = rktest::makeTempDir("missing");
  std::string missing = (dir / "none.piw").string();
  DocIoInfo info = loadInfo();
  // The hidden open comes first, while no box has been shown yet, so the empty list below proves
  // its silence. The same path opened visibly gives 1 and an untitled document instead.
  EXPECT_EQ(sysOleDocumentCreate(1, missing.c_str(), &info), 0);  // hidden: silent
  EXPECT_TRUE(rk::shownBoxes().empty());
  EXPECT_EQ(sysDbGetFirstID(), 0);

  ASSERT_EQ(sysOleDocumentCreate(0, missing.c_str(), &info), 1);
  EXPECT_EQ(boxesWith("指定されたドキュメントファイルが存在しませんので、新しいドキュメントを作成します。"), 1);
  ASSERT_EQ(rk::shownBoxes().size(), 1u);
  EXPECT_EQ(rk::shownBoxes()[0].caption, rkSjis("T-Vorn Larchet [警告]"));
  DrawingId id = onlyDrawing();
  ASSERT_NE(id, 0);
  EXPECT_EQ(documentOf(id)->kind, kDocUntitled);
  // The missing file's name is not kept: the new document has no path, just like one created
  // without a path.
  EXPECT_STREQ(documentOf(id)->path, "");
}

TEST_F(Documents, PathsThatCannotBeCanonicalFailTheOpen) {
  auto dir = rktest::makeTempDir("long");
  std::string shortFile = makeFile(dir / "a.dxf");
  struct Case {
    const char* why;
    std::string path;
  };
  // The length is spread over a directory and a file name, because a single name may not exceed
  // 255 characters. The two parts alone take 200 + 1 + 84 = 285 bytes, over the limit of 259
  // wherever the temporary directory lies.
  auto deep = dir / std::string(200, 'f');
  std::filesystem::create_directory(deep);
  std::string longFile = makeFile(deep / (std::string(80, 'n') + ".dxf"));
  // These two checks secure the premise: the file is too long and does exist, so the failure below
  // cannot come from a missing file.
  ASSERT_GT(longFile.size(), 259u);
  ASSERT_TRUE(std::filesystem::exists(longFile));
  const Case cases[] = {
      {"a wildcard", (dir / "*.dxf").string()},
      {"a file whose canonical path is over 259 bytes", longFile},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    int32_t lock = OpenFile32(shortFile.c_str(), OF_SHARE_DENY_WRITE);  // the caller's lock skips the test
    ASSERT_NE(lock, -1);
    DocIoInfo info = loadInfo(kModeCreateOnly, lock);
    EXPECT_EQ(sysOleDocumentCreate(0, c.path.c_str(), &info), 0);
    EXPECT_EQ(sysDbGetFirstID(), 0);
    // The handle is kept in 32 bits, so it is widened through intptr_t before it becomes a
    // pointer-sized HANDLE.
    CloseHandle(reinterpret_cast<HANDLE>(static_cast<intptr_t>(lock)));
  }
}

TEST_F(Documents, TheSecondPassReadsTheHeaderThroughTheCallersLockAndLetsItGo) {
  auto dir = rktest::makeTempDir("header");
  std::string source = makeFile(dir / "source.dxf");
  std::string destination = makeFile(dir / "destination.piw", "native");
  // Denies writing to other opens while it is held. Share modes apply to each open, even within
  // one process, so the test can probe the lock itself: a write open fails now and must succeed
  // after the document has been created.
  int32_t lock = OpenFile32(destination.c_str(), OF_SHARE_DENY_WRITE);
  ASSERT_NE(lock, -1);
  EXPECT_EQ(OpenFile32(destination.c_str(), OF_WRITE), -1);  // the lock holds

  DocIoInfo info = loadInfo(kModeHeaderFirst, lock);
  EXPECT_EQ(sysOleDocumentCreate(0, source.c_str(), &info), 1);  // the DXF import reads the source
  EXPECT_EQ(info.lockHandle, -1);                                // the read closed it
  int32_t writer = OpenFile32(destination.c_str(), OF_WRITE);
  EXPECT_NE(writer, -1);
  // Closed only if the open worked; -1 is the failure value and not a handle to close.
  if (writer != -1) CloseHandle(reinterpret_cast<HANDLE>(static_cast<intptr_t>(writer)));

  // The document is bound to the source and no longer loading.
  DrawingId id = onlyDrawing();
  ASSERT_NE(id, 0);
  EXPECT_EQ(documentOf(id)->docFlags & kDocFlagLoading, 0);
  // The path is the source's, not that of the locked destination, which served for the header
  // alone.
  EXPECT_EQ(std::string(documentOf(id)->path), source);
}

TEST_F(Documents, FailedLoadsAndHiddenOpensGiveNothing) {
  auto dir = rktest::makeTempDir("fail");
  std::string piw = makeFile(dir / "plan.piw", "native");
  std::string dxf = makeFile(dir / "plan.dxf");
  struct Case {
    const char* why;
    int hidden;
    std::string path;
    uint16_t mode;
    uint16_t flags;
  };
  // Both cases fail quietly: the caller gets 0 and no box is shown, so telling the user is left to
  // the caller.
  const Case cases[] = {
      {"a native file the reader cannot load", 0, piw, 0, 0x8007},
      {"a hidden open", 1, piw, 0, 6},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    // A failed load can leave its drawing behind, as the safety load test below shows, so each
    // case starts from none.
    deleteAllDrawings();
    DocIoInfo info = loadInfo(c.mode, -1, c.flags);
    EXPECT_EQ(sysOleDocumentCreate(c.hidden, c.path.c_str(), &info), 0);
    EXPECT_TRUE(rk::shownBoxes().empty());
  }
}

TEST_F(Documents, AHiddenOpenGetsAServerObjectOfItsWindowsView) {
  auto dir = rktest::makeTempDir("hidden");
  std::string dxf = makeFile(dir / "plan.dxf");
  DocIoInfo info = loadInfo(kModeCreateOnly, -1, 0);
  ASSERT_EQ(sysOleDocumentCreate(1, dxf.c_str(), &info), 1);
  DrawingId id = onlyDrawing();
  ASSERT_NE(id, 0);
  Document* d = documentOf(id);
  // The hidden open makes exactly one server object, and the owner lookup must lead from it back
  // to this document.
  ASSERT_NE(d->serverObjects, nullptr);
  EXPECT_EQ(d->serverObjects->next, nullptr);
  EXPECT_EQ(sysOleGetOwnerDocFromSrvrObj(d->serverObjects), d);
  DrawWindowRecord* window = firstWindow(id);
  EXPECT_FALSE(shownChild(window)) << "the window stays hidden";
  int32_t width = 0, height = 0;
  double minX = 0, minY = 0, maxX = 0, maxY = 0;
  ASSERT_EQ(tvsWndGetViewDevSize(window, &width, &height), 1);
  ASSERT_EQ(tvsWndGetViewLogSize(window, &minX, &minY, &maxX, &maxY), 1);
  char item[264];
  // Rebuilds the item text from the window's view: minimum and maximum in drawing units with six
  // decimals, then the size in pixels. A view from (0, 0) to (10, 5) shown at 200 x 100 gives
  // "0.000000 0.000000 10.000000 5.000000 200 100". The comparison is exact, so a change of order,
  // precision or spacing breaks it.
  std::snprintf(item, sizeof item, "%.6lf %.6lf %.6lf %.6lf %d %d", minX, minY, maxX, maxY, width, height);
  EXPECT_STREQ(d->serverObjects->nativeText, item);
  EXPECT_EQ(d->serverObjects->header.viewWidth, static_cast<uint32_t>(width));
}

TEST_F(Documents, WorkDocumentsHaveOneHiddenUntitledWindow) {
  DrawingId id = sysOleWorkDocumentCreate();
  ASSERT_NE(id, 0);
  EXPECT_TRUE(sysDbIsWork(id));
  Document* d = documentOf(id);
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(d->kind, kDocUntitled);
  ASSERT_EQ(tvsDbGetWindowNum(id), 1);
  DrawWindowRecord* window = firstWindow(id);
  EXPECT_FALSE(shownChild(window));
  EXPECT_TRUE(window->separate);
  // The title is a single space, not the "図面 - " and id that a shown untitled document gets.
  EXPECT_EQ(titleOf(window), " ");
  ASSERT_TRUE(sysDbSetStatus(id, kDbStatusModified, 1));
  EXPECT_EQ(titleOf(window), " ");  // never titled
}

// A closed work document releases its record; its drawing, deleted next by
// the caller, no longer points at it. A hundred such rounds leave room for
// windowed drawings, and an untitled document's record stays.
TEST_F(Documents, ClosingAWorkDocumentReleasesItsRecord) {
  // A hundred rounds exceed the 64 drawings after which no more can be created, so a round that
  // kept its drawing would make a later create fail.
  for (int i = 0; i < 100; ++i) {
    DrawingId id = sysOleWorkDocumentCreate();
    ASSERT_NE(id, 0) << i;
    DbCtrl* db = sysDbGetCtrlPtr(id);
    ASSERT_NE(db->document, nullptr);
    // The document is closed while its drawing still exists, because closing clears the drawing's
    // pointer to it. The windows go next and the drawing last; db must not be used after that.
    EXPECT_EQ(sysOleDocumentClose(db->document), 1);
    EXPECT_EQ(db->document, nullptr);
    sysWndDestroyDBWindows(id);
    ASSERT_EQ(tvsDbDelete(id), 1);
  }
  EXPECT_EQ(sysDbGetFirstID(), 0);
  DocIoInfo info = loadInfo();
  ASSERT_EQ(sysOleDocumentCreate(0, "", &info), 1);
  DrawingId untitled = onlyDrawing();
  Document* d = documentOf(untitled);
  // Closing answers 1 here as well, so the result does not tell whether the record was released.
  EXPECT_EQ(sysOleDocumentClose(d), 1);
  EXPECT_EQ(documentOf(untitled), d) << "an untitled document stays bound";
}

TEST_F(Documents, NoNewDrawingShowsTheMemoryMessage) {
  // Takes up all 64 places, so that the document's own drawing is the one that cannot be made.
  for (int i = 0; i < 64; ++i) ASSERT_NE(tvsDbNewCreate(), 0);
  DocIoInfo info = loadInfo();
  EXPECT_EQ(sysOleDocumentCreate(0, "", &info), 0);
  EXPECT_EQ(boxesWith("メモリが足りません。"), 1);
}

TEST_F(Documents, WithoutAWindowTheUntitledDocumentFails) {
  stop();  // no frame, no MDI client
  DocIoInfo info = loadInfo();
  EXPECT_EQ(sysOleDocumentCreate(0, "", &info), 0);
  // The failure is not rolled back: the caller gets 0, but the drawing and its document exist
  // without a window.
  DrawingId id = sysDbGetFirstID();
  ASSERT_NE(id, 0);
  EXPECT_EQ(tvsDbGetWindowNum(id), 0);
  EXPECT_NE(documentOf(id), nullptr);  // discarded, still in the list
}

TEST_F(Documents, SafetyLoadNeedsAnOpenableFileAndALoad) {
  auto dir = rktest::makeTempDir("safety");
  std::string sav = makeFile(dir / "sfty1.sav", "native");
  DocIoInfo info = loadInfo(0, -1, 0x0400);
  // A null path, an empty one and a file that cannot be opened are refused before a drawing is
  // made, which the check on the first id confirms.
  EXPECT_EQ(sysOleDocumentSafetyLoad(nullptr, &info), 0);
  EXPECT_EQ(sysOleDocumentSafetyLoad("", &info), 0);
  EXPECT_EQ(sysOleDocumentSafetyLoad((dir / "none.sav").string().c_str(), &info), 0);
  EXPECT_EQ(sysDbGetFirstID(), 0);
  EXPECT_EQ(sysOleDocumentSafetyLoad(sav.c_str(), &info), 0);  // the reader is not there yet
  // This failure comes later, in the load itself, so a drawing remains. Its document is not bound
  // to the .sav file, and its loading flag has been cleared despite the failure.
  DrawingId id = onlyDrawing();
  ASSERT_NE(id, 0);
  EXPECT_STREQ(documentOf(id)->path, "");
  EXPECT_EQ(documentOf(id)->docFlags & kDocFlagLoading, 0);
}

TEST_F(Documents, AFailedSaveChangesNeitherPathNorKindNorTitle) {
  DocIoInfo info = loadInfo();
  ASSERT_EQ(sysOleDocumentCreate(0, "", &info), 1);
  DrawingId id = onlyDrawing();
  Document* d = documentOf(id);
  // Taken before the save, because the title contains the drawing's id and has to be compared with
  // itself.
  std::string title = titleOf(firstWindow(id));
  auto dir = rktest::makeTempDir("save");
  std::string target = (dir / "saved.piw").string();
  DocIoInfo saveInfo{};
  EXPECT_EQ(sysOleDocumentSave(d, target.c_str(), nullptr, &saveInfo), 0);
  EXPECT_EQ(d->kind, kDocUntitled);
  EXPECT_STREQ(d->path, "");
  EXPECT_EQ(titleOf(firstWindow(id)), title);
  // A null document or a null path is refused with 0 as well.
  EXPECT_EQ(sysOleDocumentSave(nullptr, target.c_str(), nullptr, &saveInfo), 0);
  EXPECT_EQ(sysOleDocumentSave(d, nullptr, nullptr, &saveInfo), 0);
}

TEST_F(Documents, TheCommandLockNotesChangesSinceItWasTaken) {
  DocIoInfo info = loadInfo();
  ASSERT_EQ(sysOleDocumentCreate(0, "", &info), 1);
  DrawingId id = onlyDrawing();
  auto* key = reinterpret_cast<DrawWindowRecord*>(tvsDbGetFirstWindow(id));
  DbCtrl* db = sysDbGetCtrlPtr(id);
  // Both bits are set beforehand, so the 0 expected below shows that taking the lock clears the
  // whole copy and not just the modified bit.
  db->statusCopy = kDbStatusModified | kDbStatusWork;
  EXPECT_EQ(sysOleDocumentLockFromWnd(key, 1), 1);
  EXPECT_EQ(db->statusCopy, 0);
  // A status change made under the lock is also entered in the copy. That is how the release can
  // tell that something changed since the lock was taken.
  ASSERT_TRUE(sysDbSetStatus(id, kDbStatusModified, 1));
  EXPECT_EQ(db->statusCopy & kDbStatusModified, kDbStatusModified);
  EXPECT_EQ(sysOleDocumentLockFromWnd(key, 0), 1);  // a change: nobody to tell here, but no failure
  // No window has this address, and reading from it would fault. The 0 shows that the key is
  // looked up among the known windows before it is used.
  EXPECT_EQ(sysOleDocumentLockFromWnd(reinterpret_cast<DrawWindowRecord*>(0x1234), 1), 0);
  EXPECT_EQ(sysOleDocumentLockFromWnd(nullptr, 0), 0);
}

TEST_F(Documents, SmallExportsAnswerAsDocumentsAre) {
  DocIoInfo info = loadInfo();
  ASSERT_EQ(sysOleDocumentCreate(0, "", &info), 1);
  Document* d = documentOf(onlyDrawing());
  EXPECT_EQ(sysOleDocumentClose(d), 1);
  // The record outlives both the close and this call, which is why d can still be used in the
  // lines below.
  EXPECT_EQ(sysOleDocumentTerminate(), 1);
  EXPECT_EQ(sysOleDocumentCheckEmbedding(d), 0);
  // Set by hand to reach the embedded case. The server is kept by the two conditions together:
  // with serverHandle 0 the terminate succeeds, with 7 it is refused.
  d->kind = kDocEmbedded;
  EXPECT_EQ(sysOleDocumentCheckEmbedding(d), 1);
  EXPECT_EQ(sysOleServerTerminate(), 1);  // not registered
  d->serverHandle = 7;
  EXPECT_EQ(sysOleServerTerminate(), 0);  // a registered embedded document keeps the server
  // Both fields are put back, so that the record no longer counts as a registered embedded
  // document when the test is torn down.
  d->serverHandle = 0;
  d->kind = kDocUntitled;
  EXPECT_EQ(sysOleDocumentCheckEmbedding(nullptr), 0);
  // The setter returns the handle it replaces: 0 at first, then the 5 stored here.
  EXPECT_EQ(sysOleSetSkipIdleHdl(5), 0u);
  EXPECT_EQ(sysOleSetSkipIdleHdl(9), 5u);
  // Neither call returns anything to check; the test passes if they accept null without faulting.
  sysOleDocumentChange(nullptr);
  sysOleDocumentSetWindowTitle(nullptr);
}

TEST_F(Documents, RecordsStayInTheListUntilTheEnd) {
  DocIoInfo info = loadInfo();
  ASSERT_EQ(sysOleDocumentCreate(0, "", &info), 1);
  ASSERT_EQ(sysOleDocumentCreate(0, "", &info), 1);
  DrawingId first = sysDbGetFirstID();
  Document* d = documentOf(first);
  ASSERT_NE(d, nullptr);
  // The list runs from the older document to the newer one, and the second record is its end.
  ASSERT_NE(d->next, nullptr);
  EXPECT_EQ(d->next->next, nullptr);
  sysWndDestroyDBWindows(first);
  tvsDbDelete(first);  // the record stays, its drawing pointer now stale
  // Ends the records while one still holds a pointer to a deleted drawing, so this step must not
  // follow dbCtrl. The initialise after it is needed before documents can be created again.
  EXPECT_EQ(sysOleVtablesTerminate(), 1);
  EXPECT_EQ(sysOleInitialize(nullptr), 1);  // a fresh list
  ASSERT_EQ(sysOleDocumentCreate(0, "", &info), 1);
}

}  // namespace
