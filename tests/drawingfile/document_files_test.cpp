// The document manager's file steps over real native files: a saved
// drawing with three windows reopens with three windows titled in order, a
// save under a new path binds the document, the second pass of a
// conversion reads the header through the caller's handle, and drawing
// files open through the drawing-file operation keep their lock.
#include <filesystem>

#include "../services/services_fixture.h"
#include "RkDB32.h"
#include "RkFile32.h"
#include "RkRtl32.h"
#include "rk_test_support.h"

namespace {

class DocumentFiles : public srvctest::DocumentTest {
 protected:
  void SetUp() override {
    DocumentTest::SetUp();
    dir_ = rktest::makeTempDir("documents");
  }
  std::string path(const char* name) const { return (dir_ / name).string(); }
  // An untitled document with a line shown in `windows` windows, saved to the path.
  DrawingId savedDrawing(const std::string& file, int windows) {
    DocIoInfo info = loadInfo();
    EXPECT_EQ(sysOleDocumentCreate(0, "", &info), 1);
    DrawingId id = onlyDrawing();
    for (int i = 1; i < windows; ++i) EXPECT_NE(tvsWndCreateWindow(id, "w", nullptr), nullptr);
    LineParam p{{0, 0}, {10, 5}};
    Attr a{};
    a.color1 = 1, a.layer = 1, a.lineType = 1, a.pen1 = 1, a.realVirtual = 1;
    DbCtrl* db = nullptr;
    EntRecord* e = nullptr;
    EXPECT_EQ(sysDbPutLine(id, &p, &a, &db, &e), 1);
    FilebFileInfo fi{};
    DocIoInfo io = loadInfo();
    EXPECT_EQ(sysOleDocumentSave(documentOf(id), file.c_str(), &fi, &io), 1);
    return id;
  }
  std::filesystem::path dir_;
};

TEST_F(DocumentFiles, SavingUnderANewPathBindsTheDocument) {
  DrawingId id = savedDrawing(path("bound.PIW"), 1);
  Document* d = documentOf(id);
  EXPECT_EQ(d->kind, kDocFile);
  EXPECT_EQ(std::string(d->path), path("bound.PIW"));
  EXPECT_EQ(std::string(sysDbGetCtrlPtr(id)->fileName), path("bound.PIW"));
}

TEST_F(DocumentFiles, ADrawingWithThreeViewsReopensWithThreeWindowsInPlace) {
  DrawingId first = savedDrawing(path("views.PIW"), 3);
  sysWndDestroyDBWindows(first);
  tvsDbDelete(first);
  DocIoInfo info = loadInfo(0, -1, 0x0001);  // load flag 0: the saved views
  ASSERT_EQ(tvsFileLoadPict(path("views.PIW").c_str(), &info, 0), 1);
  DrawingId id = tvsDbGetIdFromFileName(path("views.PIW").c_str());
  ASSERT_NE(id, 0);
  ASSERT_EQ(tvsDbGetWindowNum(id), 3);
  int n = 0;
  for (HWND w = tvsDbGetFirstWindow(id); w; w = tvsDbGetNextWindow(id, w)) {
    std::string title = titleOf(reinterpret_cast<DrawWindowRecord*>(w));
    std::string tail = " : " + std::to_string(++n);
    SCOPED_TRACE(title);
    EXPECT_TRUE(title.size() >= tail.size() && title.compare(title.size() - tail.size(), tail.size(), tail) == 0);
  }
  EXPECT_EQ(OpenFile32(path("views.PIW").c_str(), OF_WRITE), -1) << "the drawing keeps its file locked";
  EXPECT_EQ(sysFileLockCheck(path("views.PIW").c_str()), 1);
}

TEST_F(DocumentFiles, ReadOnlyOpensKeepNoLockAndProtectTheDrawing) {
  DrawingId first = savedDrawing(path("ro.PIW"), 1);
  sysWndDestroyDBWindows(first);
  tvsDbDelete(first);
  DocIoInfo info = loadInfo(0, -1, 6);
  ASSERT_EQ(tvsFileLoadPict(path("ro.PIW").c_str(), &info, 1), 1);
  EXPECT_EQ(info.lockHandle, -1);
  DrawingId id = tvsDbGetIdFromFileName(path("ro.PIW").c_str());
  uint8_t status = 0;
  ASSERT_TRUE(sysDbGetStatus(id, &status));
  EXPECT_TRUE(status & kDbStatusProtected);
  int32_t w = OpenFile32(path("ro.PIW").c_str(), OF_WRITE);
  EXPECT_NE(w, -1) << "nothing holds the file";
  CloseHandle(reinterpret_cast<HANDLE>(static_cast<intptr_t>(w)));
}

TEST_F(DocumentFiles, TheHeaderReadTakesTheCallersHandleAndClosesIt) {
  DrawingId first = savedDrawing(path("head.PIW"), 1);
  sysDbGetCtrlPtr(first)->environment.grid.intervalX = 42.0;
  FilebFileInfo fi{};
  DocIoInfo io = loadInfo();
  ASSERT_EQ(sysFileSavePicture(first, path("head.PIW").c_str(), &fi, &io), 1);
  DrawingId id = tvsDbNewCreate();
  int32_t file = OpenFile32(path("head.PIW").c_str(), OF_READ);
  ASSERT_EQ(sysFileLoadPictureHeader(id, file), 1);
  EXPECT_EQ(sysDbGetCtrlPtr(id)->environment.grid.intervalX, 42.0);
  EXPECT_EQ(_llseek32(file, 0, 0), -1) << "the handle is closed";
}

}  // namespace
