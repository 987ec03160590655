// The export driver: the runner's argument vector, the judgement of the file
// it leaves (missing, 1023 and 1024 bytes, not started, hung), the old
// target kept whenever a run fails, a read-only target, a drawing of skipped
// kinds only, a cancel, built-in parameters, and no work file left behind:
// the work files and the runner's result lie in the run folder, and nothing
// but the target is ever left beside it.
#include <unistd.h>

#include <fstream>
#include <sstream>

#include "RkRunFiles.h"
#include "RkSys32/dialogs.h"
#include "RkWinTest.h"
#include "export_fixture.h"

namespace {

namespace fs = std::filesystem;
using cnvtest::readText;
using cnvtest::writeText;

// The free disk space is asked about only when a disk is full.
constexpr const char* kWriteError = "書き込みエラーが発生しました。";

class Driver : public dxfexporttest::ExportTest {
 protected:
  void TearDown() override {
    rkSetProgramFolder(RK_BIN_DIR);
    RegSetIntValue("DxfImport", "RunnerTimeoutMs", 0);
    ExportTest::TearDown();
  }
  // A runner script in a program folder of its own: the work file is $1,
  // the runner's target $2 (engine paths, "\" turned into "/").
  void fakeRunner(const std::string& body) {
    folder = rktest::makeTempDir("runner");
    fs::path script = folder / "vantrel";
    std::ofstream(script) << "#!/bin/sh\n"
                          << "printf '%s|' \"$@\" > \"$(dirname \"$0\")/args.txt\"\n"
                          << "work=$(printf '%s' \"$1\" | tr '\\\\' '/')\n"
                          << "target=$(printf '%s' \"$2\" | tr '\\\\' '/')\n"
                          << body << "\n";
    fs::permissions(script, fs::perms::owner_all);
    rkSetProgramFolder(rk::enginePath(folder.string()).c_str());
  }
  std::string runnerArgs() { return readText(folder / "args.txt"); }
  // Files of the export left in the run folder (its marker aside), the
  // configuration folder or the default-file folder.
  bool workFilesLeft() {
    char run[MAX_PATH] = {}, conf[MAX_PATH] = {}, def[MAX_PATH] = {};
    rkGetRunFolder(run, sizeof run);
    GetConfPathName(conf, sizeof conf);
    sysKrnlGetDefFilePathName(def, sizeof def);
    for (const auto& entry : fs::directory_iterator(rk::nativePath(run))) {
      std::string name = entry.path().filename().string();
      if (name.rfind("WORK", 0) == 0 || name.rfind("RESULT", 0) == 0 || name.rfind("ENT", 0) == 0 ||
          name.rfind("ent", 0) == 0) {
        return true;
      }
    }
    for (const auto& entry : fs::directory_iterator(rk::nativePath(conf)))
      if (entry.path().filename().string().rfind("RKEXP", 0) == 0) return true;
    for (const auto& entry : fs::directory_iterator(rk::nativePath(def)))
      if (entry.path().filename().string().rfind("ent", 0) == 0) return true;
    return false;
  }
  // Anything beside the targets but the files the test wrote there.
  bool strayFilesBesideTarget() {
    for (const auto& entry : fs::directory_iterator(dir_)) {
      std::string name = entry.path().filename().string();
      if (name.rfind("dxf", 0) == 0 || name.find(".rk-") != std::string::npos) return true;
    }
    return false;
  }
  fs::path folder;
};

TEST_F(Driver, TheRunnerCopiesTheWorkFileToAFreshNameThatReplacesTheTarget) {
  line({0, 0}, {10, 10});
  fakeRunner("cp \"$work\" \"$target\"");
  writeText(path("t.dxf"), "old target");
  ASSERT_EQ(save(path("t.dxf")), 1);
  std::string args = runnerArgs();
  char run[MAX_PATH] = {};
  ASSERT_TRUE(rkGetRunFolder(run, sizeof run));
  EXPECT_EQ(args.rfind(std::string(run) + "/WORK.TMP|" + run + "/RESULT.dxf|", 0), 0u) << args;
  EXPECT_NE(args.find(".dxf|0|0|-1|"), std::string::npos) << "the target's extension, adjustment 0, no logs, mode -1";
  EXPECT_EQ(args.find(path("t.dxf") + "|"), std::string::npos) << "the target itself is never the runner's";
  std::string out = readText(path("t.dxf"));
  EXPECT_EQ(out.rfind("  0\r\nSECTION\r\n  2\r\nHEADER\r\n", 0), 0u);
  EXPECT_NE(out.find("  0\r\nENDSEC\r\n  0\r\nEOF\r\n"), std::string::npos);
  EXPECT_FALSE(workFilesLeft());
  EXPECT_FALSE(strayFilesBesideTarget());
  EXPECT_TRUE(rk::shownBoxes().empty());
}

TEST_F(Driver, AFailedRunKeepsTheOldTargetAndShowsOneBox) {
  line({0, 0}, {10, 10});
  struct Row {
    const char* name;
    const char* body;  // null: no runner at all
    const char* text;
    int result;
  } rows[] = {
      {"no result", "exit 0", kWriteError, 0},
      {"1023 bytes", "head -c 1023 \"$work\" > \"$target\"", kWriteError, 0},
      {"1024 bytes", "head -c 1024 \"$work\" > \"$target\"", nullptr, 1},
      {"not started", nullptr, "子プロセスの起動に失敗しました。作業を中止します。", 0},
      {"hung", "exec sleep 60", kWriteError, 0},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    // A short deadline only where the run hangs: a loaded machine may take
    // longer than that to start a script.
    RegSetIntValue("DxfImport", "RunnerTimeoutMs", std::strcmp(r.name, "hung") == 0 ? 300 : 0);
    rk::clearShownBoxes();
    writeText(path("t.dxf"), "old target");
    if (r.body) {
      fakeRunner(r.body);
    } else {
      rkSetProgramFolder(rk::enginePath(rktest::makeTempDir("empty").string()).c_str());
    }
    EXPECT_EQ(save(path("t.dxf")), r.result);
    if (r.text) {
      ASSERT_EQ(rk::shownBoxes().size(), 1u);
      EXPECT_EQ(rk::shownBoxes()[0].text, rkSjis(r.text));
      EXPECT_EQ(rk::shownBoxes()[0].caption, "RAKFEL");
      EXPECT_EQ(readText(path("t.dxf")), "old target");
    } else {
      EXPECT_TRUE(rk::shownBoxes().empty());
      EXPECT_EQ(fs::file_size(path("t.dxf")), 1024u);
    }
    EXPECT_FALSE(workFilesLeft());
    EXPECT_FALSE(strayFilesBesideTarget());
  }
}

TEST_F(Driver, AReadOnlyTargetIsRefusedBeforeAnyWork) {
  line({0, 0}, {10, 10});
  fakeRunner("cp \"$work\" \"$target\"");
  writeText(path("ro.dxf"), "kept");
  ASSERT_TRUE(SetFileAttributesA(path("ro.dxf").c_str(), FILE_ATTRIBUTE_READONLY));
  EXPECT_EQ(save(path("ro.dxf")), 0);
  ASSERT_EQ(rk::shownBoxes().size(), 1u);
  EXPECT_EQ(rk::shownBoxes()[0].text.rfind(rkSjis("このファイルは書き込み禁止です。"), 0), 0u);
  EXPECT_FALSE(fs::exists(folder / "args.txt"));
  EXPECT_FALSE(workFilesLeft());
  SetFileAttributesA(path("ro.dxf").c_str(), FILE_ATTRIBUTE_NORMAL);
}

TEST_F(Driver, ADrawingOfSkippedKindsOnlyWritesNothing) {
  // A symbol text has no writer: it is skipped and not counted; an erased
  // line is not written either.
  AtexParam p{};
  p.refPoint = {1, 1};
  p.text.direction = {1, 0};
  p.text.height = p.text.width = 3;
  p.text.refPosition = 1;
  p.text.bold = p.text.italic = p.text.clip = 1;
  char word[] = "A";
  p.text.text = word;
  p.text.textLength = 2;
  put([&](DbCtrl** db, EntRecord** e) { return sysDbPutSytx(id, &p, &attr, db, e); });
  line({0, 0}, {1, 1})->flags |= kEntFlagErased;
  fakeRunner("cp \"$work\" \"$target\"");
  EXPECT_EQ(save(path("none.dxf")), 0);
  ASSERT_EQ(rk::shownBoxes().size(), 1u);
  EXPECT_EQ(rk::shownBoxes()[0].text, rkSjis("変換出力要素数が0個のため、保存できません。"));
  EXPECT_FALSE(fs::exists(path("none.dxf")));
  EXPECT_FALSE(fs::exists(folder / "args.txt"));
  EXPECT_FALSE(workFilesLeft());
}

TEST_F(Driver, ACancelIsNoSave) {
  line({0, 0}, {10, 10});
  fakeRunner("cp \"$work\" \"$target\"");
  HWND dialog = sysAbortCreateDialogBox("Working");
  ASSERT_NE(dialog, nullptr);
  rk::wintest::clickCentre(GetDlgItem(dialog, 101));
  EXPECT_EQ(save(path("c.dxf")), 0);
  sysAbortDestroyDialogBox();
  ASSERT_EQ(rk::shownBoxes().size(), 1u);
  EXPECT_EQ(rk::shownBoxes()[0].text, rkSjis(kWriteError));
  EXPECT_FALSE(fs::exists(path("c.dxf")));
  EXPECT_FALSE(workFilesLeft());
  EXPECT_EQ(save(path("c.dxf")), 1) << "the next export makes its work files again";
}

TEST_F(Driver, ASaveWithoutParametersTakesTheBuiltInOnes) {
  line({0, 0}, {10, 10});
  fakeRunner("cp \"$work\" \"$target\"");
  DocIoInfo info = loadInfo();
  ASSERT_EQ(tvsSaveDxfFile(path("d.dxf").c_str(), &info, &fileInfo, 0, nullptr, nullptr), 1);
  DxfCvPrm defaults{};
  sysFilebSetDefaultDxfCvPrm(&defaults);
  const char* version[] = {"AC1006", "AC1009", "AC1012", "AC1009"};
  EXPECT_NE(readText(path("d.dxf")).find(std::string("$ACADVER\r\n  1\r\n") + version[defaults.outVersion % 4]),
            std::string::npos);
  // A drawing-file save of a DXF destination goes the same way.
  FilebFileInfo fi{};
  DocIoInfo io = loadInfo();
  EXPECT_EQ(sysFileSavePicture(id, path("e.dxf").c_str(), &fi, &io), 1);
  EXPECT_TRUE(fs::exists(path("e.dxf")));
}

// The entity output is written behind the main output in the one work
// file, and the main output moves to a file of its own when blocks come
// during the entity walk: a block in the buffer at the end, or blocks past
// a whole buffer. Whichever way, the target holds the export's text.
TEST_F(Driver, WithTheRealRunnerTheTargetIsTheWorkFileUnchanged) {
  struct Row {
    const char* name;
    int symbolMembers;  // -1: no symbol
    bool symbolLast;    // its block still open when the walk ends
  } rows[] = {{"no block", -1, false},
              {"a small block", 2, false},
              {"a block open at the end", 2, true},
              {"blocks past a buffer", 400, false}};
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    freshDocument();
    line({0, 0}, {10, 10});
    if (r.symbolMembers >= 0 && !r.symbolLast) symbol({20, 20}, r.symbolMembers);
    for (int i = 0; i < 400; i++) circle({5.0 + i, 5}, 2);  // entities past a buffer after the blocks
    if (r.symbolMembers >= 0 && r.symbolLast) symbol({20, 20}, r.symbolMembers);
    ASSERT_EQ(save(path("real.dxf")), 1);
    std::string written = memory();
    ASSERT_FALSE(written.empty());
    EXPECT_EQ(readText(path("real.dxf")), written);
    EXPECT_EQ(written.find("  2\r\nS0\r\n") != std::string::npos, r.symbolMembers >= 0) << "the symbol's block";
    EXPECT_FALSE(workFilesLeft());
  }
}

TEST_F(Driver, ADwgTargetIsAWriteError) {
  line({0, 0}, {10, 10});
  EXPECT_EQ(save(path("x.dwg")), 0);
  ASSERT_EQ(rk::shownBoxes().size(), 1u);
  EXPECT_EQ(rk::shownBoxes()[0].text, rkSjis(kWriteError));
  EXPECT_FALSE(fs::exists(path("x.dwg")));
  EXPECT_FALSE(strayFilesBesideTarget());
}

}  // namespace
