// The import's entries: the runner's argument vector and the space filter
// it implies, a missing, silent or hung runner, the space-check messages,
// the paper scale the set-up derives and the read-only load of a new
// document. A small shell script stands in for the runner.
#include <unistd.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "RkFile32.h"
#include "RkKinds.h"
#include "RkSrvc32.h"
#include "RkSys32.h"
#include "../../services/services_fixture.h"
#include "import_fixture.h"

namespace {

namespace fs = std::filesystem;
using dxftest::r12;

// The boxes hold converted text, so this goes through rkSjis before it is compared with one.
constexpr const char* kInvalidDxf = "不正なDXFを読み込もうとしているため開くことが出来ません。";

// Installs a fake runner named vantrel in a fresh program folder; the
// script's body sees the source as $1 and the work file (with "/") as $work.
class EntryTest : public dxftest::ImportTest {
 protected:
  // The program folder and the registry value live outside the fixture, so a test that changed
  // them would otherwise hand its fake runner or its 300 ms limit to the next one.
  void TearDown() override {
    rkSetProgramFolder(RK_BIN_DIR);
    RegSetIntValue("DxfImport", "RunnerTimeoutMs", 0);
    dxftest::ImportTest::TearDown();
  }
  // The script writes its own path and each argument, every one followed by a bar, to args.txt
  // beside itself, then runs the body. Backslashes in the work path become slashes so that shell
  // tools can open it. Call this before load(), which starts the runner.
  void fakeRunner(const std::string& body) {
    folder = rktest::makeTempDir("runner");
    fs::path script = folder / "vantrel";
    std::ofstream(script) << "#!/bin/sh\n"
                          << "printf '%s|' \"$0\" \"$@\" > \"$(dirname \"$0\")/args.txt\"\n"
                          << "work=$(printf '%s' \"$2\" | tr '\\\\' '/')\n"
                          << body << "\n";
    // A newly written file has no execute permission, and without it the script could not be
    // started.
    fs::permissions(script, fs::perms::owner_all);
    rkSetProgramFolder(rk::enginePath(folder.string()).c_str());
  }
  std::string runnerArgs() {
    std::ifstream in(folder / "args.txt");
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  int load(const std::string& dxf) {
    source = dxftest::writeTemp("source.dxf", dxf);
    DocIoInfo info{};
    info.lockHandle = -1;
    return sysLoadDxfFile(id, rk::enginePath(source).c_str(), &info);
  }
  // Also false when no work path can be formed, so a test that needs the path asserts
  // dxfWorkFilePath itself.
  bool workFileLeft() {
    char work[MAX_PATH + 16];
    return dxfWorkFilePath(work, sizeof work) && fs::exists(rk::nativePath(work));
  }
  fs::path folder;
  std::string source;
};

// One LINE in model space and one CIRCLE in paper space.
std::string bothSpaces() {
  // Group 67 with value 1 puts the circle in paper space. The kinds differ so that kindCounts
  // shows which space was read.
  return r12("0\nLINE\n8\n0\n10\n0\n20\n0\n11\n1\n21\n1\n0\nCIRCLE\n8\n0\n67\n1\n10\n0\n20\n0\n40\n2\n");
}

TEST_F(EntryTest, PaperMarkerChoosesTheRunnerModeAndTheSpace) {
  // The marker counts even in the middle of the comment: "drawing |PA here" gives mode 101 and the
  // circle, while a comment without it gives mode 1 and the line.
  struct Row {
    const char* comment;
    const char* mode;
    int kind;
  } rows[] = {{"drawing |PA here", "101", kEntCirc}, {"drawing", "1", kEntLine}, {"", "1", kEntLine}};
  for (const Row& r : rows) {
    SCOPED_TRACE(r.comment);
    while (DrawingId d = sysDbGetFirstID()) tvsDbDelete(d);
    id = sysDbWorkNewCreate();
    std::strcpy(prm.comment, r.comment);
    // The context outlives a row, so the switch goes back to -1 lest the space chosen for the row
    // before decides this one.
    dxfContext()->paperSwitch = -1;
    rk::clearShownBoxes();
    // The copy hands the reader both spaces unfiltered, so the single entity expected below shows
    // that the import itself does the filtering.
    fakeRunner("cp \"$1\" \"$work\"");
    ASSERT_EQ(load(bothSpaces()), 1);
    char work[MAX_PATH + 16];
    ASSERT_TRUE(dxfWorkFilePath(work, sizeof work));
    std::string expected = rk::enginePath((folder / "vantrel").string()) + "|" + rk::enginePath(source) + "|" + work +
                           "|0|0|" + r.mode + "|";
    EXPECT_EQ(runnerArgs(), expected);
    EXPECT_EQ(dxftest::kindCounts(id), (std::map<int, int>{{r.kind, 1}}));
    EXPECT_TRUE(rk::shownBoxes().empty());
    EXPECT_FALSE(workFileLeft());
  }
}

// Each failure must return 0, show exactly one box, remove the work file and leave the drawing
// empty. Only a runner that cannot start has its own text. The hung runner leaves half a file
// behind, and its exec replaces the shell with sleep, so ending that one process leaves no child
// running.
TEST_F(EntryTest, RunnerFailuresGiveZeroAndOneBox) {
  struct Row {
    const char* name;
    const char* body;  // null: no runner at all
    const char* text;
  } rows[] = {
      {"missing", nullptr, "子プロセスの起動に失敗しました。作業を中止します。"},
      {"no work file", "exit 0", kInvalidDxf},
      {"hung", "printf '0\\nSECTION\\n' > \"$work\"; exec sleep 60", kInvalidDxf},
      {"broken work file", "printf '0\\nSECTION\\n2\\nNONSENSE\\n' > \"$work\"", kInvalidDxf},
  };
  RegSetIntValue("DxfImport", "RunnerTimeoutMs", 300);
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    rk::clearShownBoxes();
    if (r.body) {
      fakeRunner(r.body);
    } else {
      rkSetProgramFolder(rk::enginePath(rktest::makeTempDir("empty").string()).c_str());
    }
    EXPECT_EQ(load(bothSpaces()), 0);
    ASSERT_EQ(rk::shownBoxes().size(), 1u);
    EXPECT_EQ(rk::shownBoxes()[0].text, rkSjis(r.text));
    EXPECT_STREQ(rk::shownBoxes()[0].caption.c_str(), "RAKFEL");
    EXPECT_FALSE(workFileLeft());
    EXPECT_TRUE(dxftest::kindCounts(id).empty());
  }
}

// The runner is installed only to show that it is not started: args.txt would exist if it had
// been. The failure is silent, with and without the read-only flag 0x0100.
TEST_F(EntryTest, AnUnopenableSourceReadsNothing) {
  fakeRunner("cp \"$1\" \"$work\"");
  DocIoInfo info{};
  info.lockHandle = -1;
  std::string missing = rk::enginePath((folder / "none.dxf").string());
  EXPECT_EQ(sysLoadDxfFile(id, missing.c_str(), &info), 0);
  info.loadFlags = 0x0100;
  EXPECT_EQ(sysLoadDxfFile(id, missing.c_str(), &info), 0);
  EXPECT_FALSE(fs::exists(folder / "args.txt"));
  EXPECT_TRUE(rk::shownBoxes().empty());
}

// A wrong or empty space is only a warning, so load() still returns 1. The drawing is not renewed
// between rows, so the two rows that create a line come last and the drawing is still empty for
// the four that expect a box.
TEST_F(EntryTest, SpaceCheckNamesWhatIsMissing) {
  std::string lineModel = "0\nLINE\n8\n0\n10\n0\n20\n0\n11\n1\n21\n1\n";
  std::string linePaper = "0\nLINE\n8\n0\n67\n1\n10\n0\n20\n0\n11\n1\n21\n1\n";
  struct Row {
    const char* comment;
    std::string entities;
    const char* text;  // null: no box
  } rows[] = {
      {"", linePaper, "ペーパー空間に要素が存在します。\nコメント欄に|PAを入力し変換し直して下さい。"},
      {"", "", "図面内要素数が0個のため開くことが出来ません。"},
      {"|PA", lineModel, "モデル空間に要素が存在します。\nコメント欄の|PAをはずして変換し直して下さい。"},
      {"|PA", "", "図面内要素数が0個のため開くことが出来ません。"},
      {"|PA", linePaper, nullptr},
      {"", lineModel, nullptr},
  };
  fakeRunner("cp \"$1\" \"$work\"");
  for (const Row& r : rows) {
    SCOPED_TRACE(std::string(r.comment) + r.entities);
    std::strcpy(prm.comment, r.comment);
    dxfContext()->paperSwitch = -1;
    rk::clearShownBoxes();
    EXPECT_EQ(load(r12(r.entities)), 1);
    if (!r.text) {
      EXPECT_TRUE(rk::shownBoxes().empty());
      continue;
    }
    ASSERT_EQ(rk::shownBoxes().size(), 1u);
    EXPECT_EQ(rk::shownBoxes()[0].text, rkSjis(r.text));
  }
}

// With inAnnotPropSwitch 1 and inScaleSource 2 the factor is the reciprocal of inScale: 0.01 gives
// 100 and "1/100". A scale above 1 goes in the numerator, so 2 gives 0.5 and "2/1". If either
// switch is 0 the scale is ignored for 1/1 with index 0; the same drawing held index 6 before
// that, so the set-up must overwrite it.
TEST_F(EntryTest, SetUpDerivesThePaperScale) {
  struct Row {
    uint16_t annot, source;
    double scale;
    int preset;
    double factor;
    const char* text;
  } rows[] = {
      {1, 2, 0.01, 6, 100, "1/100"}, {1, 2, 2, 6, 0.5, "2/1"},   {1, 2, 0.4, 6, 2.5, "1/2.5"},
      {1, 2, 1, 6, 1, "1/1"},        {1, 0, 0.01, 0, 1, "1/1"},  {0, 2, 0.01, 0, 1, "1/1"},
  };
  DbCtrl* db = sysDbGetCtrlPtr(id);
  for (const Row& r : rows) {
    SCOPED_TRACE(r.text);
    prm.inAnnotPropSwitch = r.annot;
    prm.inScaleSource = r.source;
    prm.inScale = r.scale;
    ASSERT_EQ(dxfSetUpImport(db, &prm), 1);
    EXPECT_EQ(db->environment.pScale.index, r.preset);
    EXPECT_NEAR(db->environment.pScale.factor, r.factor, 1e-12);
    EXPECT_STREQ(db->environment.pScale.text, r.text);
    EXPECT_NEAR(dxfContext()->scaleDivisor, r.factor, 1e-12);
  }
}

TEST(DxfDecimals, SmallestDecimalsThatKeepTheValue) {
  struct Row {
    double v;
    int decimals;
  } rows[] = {{100, 0}, {2.5, 1}, {0.4, 1}, {0.01, 0}, {1.0 / 3, 5}, {0.125, 3}};
  for (const Row& r : rows) {
    SCOPED_TRACE(r.v);
    EXPECT_EQ(dxfDecimalsOf(r.v), r.decimals);
  }
}

// Opens a DXF path as a new document holding only its empty drawing,
// with the kernel and the document manager started.
class NewDocument : public srvctest::DocumentTest {
 protected:
  int open(uint16_t flags, DocIoInfo& info) {
    prm = dxftest::defaultParams();
    path = rk::enginePath(dxftest::writeTemp("plan.dxf", r12("")));
    info.lockHandle = -1;
    info.loadFlags = flags;
    return tvsLoadDxfFile(path.c_str(), &info, 100, &prm);
  }
  // The new document's drawing (a read-only one no longer carries the path).
  DbCtrl* drawing() {
    DrawingId doc = onlyDrawing();
    return doc ? sysDbGetCtrlPtr(doc) : nullptr;
  }
  DxfCvPrm prm{};
  std::string path;
};

TEST_F(NewDocument, ReadOnlyLoadKeepsNoLockAndProtects) {
  DocIoInfo info{};
  ASSERT_EQ(open(0x0100, info), 1);
  DbCtrl* db = drawing();
  ASSERT_NE(db, nullptr);
  EXPECT_EQ(db->lockHandle, 0xFFFFFFFFu);
  EXPECT_STREQ(db->fileName, "");
  EXPECT_NE(db->status & kDbStatusProtected, 0);
}

TEST_F(NewDocument, PlainLoadLocksTheSource) {
  DocIoInfo info{};
  ASSERT_EQ(open(0, info), 1);
  DbCtrl* db = drawing();
  ASSERT_NE(db, nullptr);
  // Both values are ruled out because a field left at zero would pass the first check alone.
  EXPECT_NE(db->lockHandle, 0xFFFFFFFFu);
  EXPECT_NE(db->lockHandle, 0u);
  EXPECT_STREQ(db->fileName, path.c_str());
  EXPECT_EQ(db->status & kDbStatusProtected, 0);
  EXPECT_TRUE(rk::shownBoxes().empty());
}

// The second pass of a conversion hands the native file's handle over;
// whatever the import's end, the caller learns whether it is still open.
TEST_F(NewDocument, AFailedSecondPassTellsTheCallerTheHandleIsClosed) {
  // Saving an empty drawing gives a native file whose header can be read. The drawing is deleted
  // before the load, and the file is reopened for the handle to pass on.
  DrawingId first = tvsDbNewCreate();
  std::filesystem::path written = dxftest::writeTemp("head.PIW", "");
  std::string native = rk::enginePath(written.string());
  FilebFileInfo fi{};
  DocIoInfo save{};
  save.scale = 1.0;
  save.lockHandle = -1;
  ASSERT_EQ(sysFileSavePicture(first, native.c_str(), &fi, &save), 1);
  tvsDbDelete(first);
  int32_t handle = OpenFile32(native.c_str(), OF_READ);
  ASSERT_NE(handle, -1);
  prm = dxftest::defaultParams();
  DocIoInfo info{};
  info.scale = 1.0;
  info.lockHandle = handle;
  std::filesystem::path folder = written.parent_path();
  std::string missing = rk::enginePath((folder / "gone.dxf").string());
  EXPECT_EQ(tvsLoadDxfFile(missing.c_str(), &info, 101, &prm), 0);
  EXPECT_EQ(info.lockHandle, handle) << "a source that cannot be found never reaches the header read";
  // Seeking to offset 0 from the start returns 0 on an open handle and -1 on a closed one. It also
  // leaves the handle at the start for the second load.
  EXPECT_EQ(_llseek32(handle, 0, 0), 0) << "so the handle is still the caller's to close";

  std::ofstream(folder / "broken.dxf", std::ios::binary) << "  0\nSECTION\n  2\nENTITIES\n  0\nLINE\n 10\nnot a number\n";
  std::string broken = rk::enginePath((folder / "broken.dxf").string());
  rk::setBoxResponder({});
  EXPECT_EQ(tvsLoadDxfFile(broken.c_str(), &info, 101, &prm), 0);
  EXPECT_EQ(info.lockHandle, -1) << "the header read closed the handle before the import failed";
  // Checks the handle itself, since the field alone could be -1 with the file still open.
  EXPECT_EQ(_llseek32(handle, 0, 0), -1);
}

// A sysAppendDxfFile that cannot open its file reads nothing and fails.
class Append : public dxftest::ImportTest {};

TEST_F(Append, ReadsAPlainFileAndFailsOnAMissingOne) {
  std::string path = rk::enginePath(dxftest::writeTemp("more.dxf", r12("0\nPOINT\n8\n0\n10\n1\n20\n2\n")));
  EXPECT_EQ(sysAppendDxfFile(id, path.c_str(), 0, 0, &prm), 1);
  EXPECT_EQ(dxftest::kindCounts(id), (std::map<int, int>{{kEntPont, 1}}));
  std::string missing = path + ".none";
  EXPECT_EQ(sysAppendDxfFile(id, missing.c_str(), 0, 0, &prm), 0);
  ASSERT_EQ(rk::shownBoxes().size(), 1u);
  std::string text = rk::shownBoxes()[0].text;
  // The box text may be broken over lines, so only the wording is compared.
  std::erase(text, '\n');
  EXPECT_EQ(text, rkSjis("ファイルのオープンに失敗しました。"));
  // The failed append must leave the point from the first one in place.
  EXPECT_EQ(dxftest::kindCounts(id), (std::map<int, int>{{kEntPont, 1}}));
}

}  // namespace
