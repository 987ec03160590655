// Window titles of documents: the file name alone under title style 2, a
// folder shortened to 39 characters and the name otherwise, the container's
// names of an embedded document, the window's place among several, the
// locked and modified marks, and titles kept in step with the status.
#include <filesystem>
#include <fstream>
#include <string>

#include "RkDB32.h"
#include "RkPlatform.h"
#include "rk_test_support.h"
#include "services_fixture.h"

namespace {

using srvctest::DocumentTest;

// Gives documents a path, container names, further windows or status bits and reads the resulting
// titles from their windows. Paths and container names are written straight into the document
// record, so no file or container is needed, and sysOleDocumentSetWindowTitle must then be called
// to rebuild the titles. Status changes go through sysDbSetStatus, which retitles by itself.
class WindowTitles : public DocumentTest {
 protected:
  // An untitled document; its drawing id.
  DrawingId untitled() {
    DocIoInfo info = loadInfo();
    EXPECT_EQ(sysOleDocumentCreate(0, "", &info), 1);
    // Yields 0 unless exactly one drawing exists, so earlier drawings must be deleted before this
    // is called.
    return onlyDrawing();
  }
  // The titles after the document was given the path.
  std::string titleWithPath(DrawingId id, const std::string& path) {
    Document* d = documentOf(id);
    lstrcpynA(d->path, path.c_str(), sizeof d->path);
    sysOleDocumentSetWindowTitle(d);
    return titleOf(firstWindow(id));
  }
  // The title style is stored under the profile key "MenuHelp". The document manager is restarted
  // around the write so that it starts with the new value.
  void useTitleStyle(int style) {
    sysOleVtablesTerminate();
    ASSERT_TRUE(sysKrnlWriteProfileInt("System Generation", "MenuHelp", style));
    ASSERT_EQ(sysOleInitialize(nullptr), 1);
  }
};

TEST_F(WindowTitles, FolderAndFileOrTheFileAloneByTitleStyle) {
  // This folder has 58 characters (12 + 40 + 6), over the limit of 39; the middle folders give way
  // to "..." while the drive and the last folder stay.
  std::string longFolder = "C:\\projects\\" + std::string(40, 'p') + "\\plans";
  struct Case {
    const char* why;
    int style;
    std::string path;
    std::string title;
  };
  // Folder and name are joined by a backslash unless the folder part ends in a backslash or is a
  // bare drive; hence the slash path comes out with mixed separators.
  const Case cases[] = {
      {"style 0: folder and name", 0, "C:\\work\\plan.piw", "C:\\work\\plan.piw"},
      {"style 2: the name alone", 2, "C:\\work\\plan.piw", "plan.piw"},
      {"any other style shows the folder", 1, "C:\\work\\plan.piw", "C:\\work\\plan.piw"},
      {"a root folder gets no second separator", 0, "C:\\plan.piw", "C:\\plan.piw"},
      {"a drive without folder gets no separator", 0, "C:plan.piw", "C:plan.piw"},
      {"a long folder is shortened to 39 characters", 0, longFolder + "\\plan.piw", "C:\\...\\plans\\plan.piw"},
      {"a slash folder", 0, "/tmp/drawings/plan.piw", "/tmp/drawings\\plan.piw"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    deleteAllDrawings();
    useTitleStyle(c.style);
    DrawingId id = untitled();
    EXPECT_EQ(titleWithPath(id, c.path), c.title);
  }
}

TEST_F(WindowTitles, EmbeddedDocumentsShowTheirContainer) {
  DrawingId id = untitled();
  Document* d = documentOf(id);
  lstrcpynA(d->hostDocName, "Book1", sizeof d->hostDocName);
  sysOleDocumentSetWindowTitle(d);
  // With only the document name known, it stands alone; the "object of" wording needs the
  // application name as well.
  EXPECT_EQ(titleOf(firstWindow(id)), "Book1");
  lstrcpynA(d->hostAppName, "Excel", sizeof d->hostAppName);
  sysOleDocumentSetWindowTitle(d);
  EXPECT_EQ(titleOf(firstWindow(id)), std::string("Book1") + rkSjis(" のオブジェクト(") + "Excel)");
}

TEST_F(WindowTitles, SeveralWindowsAreNumberedInRegistrationOrder) {
  DrawingId id = untitled();
  DrawWindowRecord* second = tvsWndCreateWindow(id, "x", nullptr);
  ASSERT_NE(second, nullptr);
  // Registration is what makes the window count for numbering. The window's record itself is
  // passed as the HWND, and firstWindow casts it back the same way.
  ASSERT_TRUE(tvsDbRegistWindow(id, reinterpret_cast<HWND>(second)));
  sysOleDocumentSetWindowTitle(documentOf(id));
  std::string base = std::string(rkSjis("図面 - ")) + std::to_string(id);
  // The first window gets a number too once there is a second; a lone window's title has none.
  EXPECT_EQ(titleOf(firstWindow(id)), base + " : 1");
  EXPECT_EQ(titleOf(second), base + " : 2");
}

TEST_F(WindowTitles, LockedComesBeforeModifiedAndTheStatusKeepsTitlesInStep) {
  DrawingId id = untitled();
  std::string base = std::string(rkSjis("図面 - ")) + std::to_string(id);
  ASSERT_TRUE(sysDbSetStatus(id, kDbStatusModified, 1));  // the database retitles
  EXPECT_EQ(titleOf(firstWindow(id)), base + rkSjis(" [更新]"));
  ASSERT_TRUE(sysDbSetStatus(id, kDbStatusProtected, 1));
  // Both bits are set now, yet only the locked mark is shown.
  EXPECT_EQ(titleOf(firstWindow(id)), base + rkSjis(" [変更禁止]"));
  // The bit is cleared directly in the record, not through sysDbSetStatus; the call after it
  // rebuilds the title with both bits off.
  sysDbGetCtrlPtr(id)->status &= static_cast<uint8_t>(~kDbStatusProtected);
  ASSERT_TRUE(sysDbSetStatus(id, kDbStatusModified, 0));
  EXPECT_EQ(titleOf(firstWindow(id)), base);
}

}  // namespace
