// The built converter run as a user runs it: the shipped sample and files
// of the shared corpus converted to native drawings that read back with
// their entities and a preview, a list file, the log, a source that imports
// nothing leaving the destination as it was, a pair for the data mixer
// (which does not ship; its stand-in serves other pairs), a stale log, a refused argument, and sources with
// an absurd entity or of one point that convert all the same.
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "../drawingfile/convert_fixture.h"
#include "../drawingfile/native_file_fixture.h"
#include "shell_run.h"

namespace {

namespace fs = std::filesystem;
using namespace cnvtest;

using e2etest::shellQuoted;

// Each test gets its own configuration folder inside the test's folder. Tests call rakfel() and
// then look at what the run left: the exit code, stderr.txt, the log in the temporary folder and
// the drawings.
class RakfelProgram : public ConvertTest {
 protected:
  void SetUp() override {
    // The base set-up comes first because conf_ is built from dir_.
    ConvertTest::SetUp();
    conf_ = dir_ / "conf";
    fs::create_directories(conf_);
    fs::path font = fs::path(RK_BIN_DIR) / "TVORNWIN.TSF";
    // The engine does not start without its default stroke font, which
    // lies in the configuration folder.
    ASSERT_TRUE(fs::exists(font)) << "no default stroke font in " << RK_BIN_DIR;
    fs::copy_file(font, conf_ / "TVORNWIN.TSF");
  }
  // Runs Rakfel in `folder` (the test's folder by default) with its own
  // configuration folder; the exit code, -1 when it did not end normally.
  int rakfel(const std::vector<std::string>& args, const fs::path& folder = {}) {
    // The run goes through a shell, so every path and argument is quoted; a name with blanks or
    // quotation marks then reaches the converter as one argument. The configuration folder is
    // passed in the environment of this one command.
    std::string command = "cd " + shellQuoted((folder.empty() ? dir_ : folder).string()) + " && RAKFEL_CONF_DIR=" +
                          shellQuoted(conf_.string()) + " " + shellQuoted((fs::path(RK_BIN_DIR) / "Rakfel").string());
    for (const std::string& a : args) command += " " + shellQuoted(a);
    // The file is overwritten by each run, so a test that runs the converter twice finds the
    // messages of the last run.
    command += " 2>" + shellQuoted((dir_ / "stderr.txt").string());
    int status = std::system(command.c_str());
    // The tests below expect 1 for a conversion that succeeded, not 0; 0 is a refused argument, 3
    // a destination not written and 4 a pair that is not served.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  std::string sample(const char* name) const { return (fs::path(RK_SOURCE_DIR) / "samples" / name).string(); }
  static fs::path corpus(const std::string& relative) { return rktest::corpusDir() / relative; }
  // True when the file opens and sysReadImage returns 1 for it. The image itself is not looked at.
  static bool hasPreview(const std::string& file) {
    int32_t f = OpenFile32(file.c_str(), OF_READ);
    if (f == -1) return false;
    void* header = nullptr;
    void* bits = nullptr;
    int ok = sysReadImage(f, &header, &bits);
    // OpenFile32 gives a 32-bit integer, which is widened to pointer size before it becomes a
    // HANDLE.
    CloseHandle(reinterpret_cast<HANDLE>(static_cast<intptr_t>(f)));
    // The two blocks belong to the caller and are released whatever the result was; a pointer left
    // null is skipped.
    if (header) sysKrnlGlobalFreePtr(header);
    if (bits) sysKrnlGlobalFreePtr(bits);
    return ok == 1;
  }
  fs::path conf_;
};

TEST_F(RakfelProgram, TheShippedSampleConvertsToADrawingWithItsEntitiesAndAPreview) {
  // The arguments in order: source, destination, parameter file, "0" and the temporary folder.
  ASSERT_EQ(rakfel({sample("sample.dxf"), path("sample.piw"), sample("default.prw"), "0", tmp()}), 1)
      << readText(dir_ / "stderr.txt");
  ASSERT_TRUE(hasPreview(path("sample.piw")));
  DrawingId back = reread("sample.piw");
  ASSERT_NE(back, 0);
  EXPECT_EQ(entityCount(back, kEntLine), 4u);
  EXPECT_EQ(entityCount(back, kEntArc), 1u);
  EXPECT_EQ(entityCount(back, kEntCirc), 2u);
  EXPECT_EQ(entityCount(back, kEntAtex), 1u);
  EXPECT_FALSE(fs::exists(dir_ / "tmp" / "convert.log")) << "no option, no log";
}

TEST_F(RakfelProgram, CorpusDrawingsConvertAndReadBack) {
  if (!fs::exists(rktest::corpusDir())) GTEST_SKIP() << "no corpus at " << rktest::corpusDir();
  struct Row {
    const char* file;
    size_t lines, arcs, texts;  // counted where given (SIZE_MAX: not checked)
  } rows[] = {
      {"ezdxf/integration_tests/data/AC1003_LINE_Example.dxf", 13, 9, 0},
      {"ezdxf/integration_tests/data/Leica_Disto_S910.dxf", 10, 0, 11},
      {"acadsharp/sample_AC1009_ascii.dxf", SIZE_MAX, SIZE_MAX, SIZE_MAX},
      {"acadsharp/sample_AC1015_ascii.dxf", SIZE_MAX, SIZE_MAX, SIZE_MAX},
      {"ezdxf/examples_dxf/text.dxf", SIZE_MAX, SIZE_MAX, SIZE_MAX},
  };
  // Grows by one line per row, because the runs share a temporary folder and the log is appended
  // to: after the second row it must hold two lines, the first unchanged.
  std::string expectedLog;
  for (const Row& row : rows) {
    SCOPED_TRACE(row.file);
    fs::path source = corpus(row.file);
    std::string destination = path(source.stem().string() + ".piw");
    // With -S the run writes its result to the log, which the sample test above, run without it,
    // must not find.
    ASSERT_EQ(rakfel({"-S", source.string(), destination, sample("default.prw"), "0", tmp()}), 1)
        << readText(dir_ / "stderr.txt");
    // The log is compared as bytes, so the message goes through rkSjis first; messages on stderr
    // are compared with the literals as they stand.
    expectedLog += source.filename().string() + " : " + rkSjis("変換は正常終了しました。") + "\n";
    EXPECT_EQ(log(), expectedLog);
    EXPECT_TRUE(hasPreview(destination));
    DrawingId back = reread(fs::path(destination).filename().string());
    ASSERT_NE(back, 0);
    if (row.lines != SIZE_MAX) {
      EXPECT_EQ(entityCount(back, kEntLine), row.lines);
    }
    if (row.arcs != SIZE_MAX) {
      EXPECT_EQ(entityCount(back, kEntArc), row.arcs);
    }
    if (row.texts != SIZE_MAX) {
      EXPECT_EQ(entityCount(back, kEntAtex), row.texts);
    }
    // For the rows without counts this is the one check on what the drawing contains.
    EXPECT_FALSE(nftest::entitiesOf(back).empty());
  }
}

TEST_F(RakfelProgram, AListOfCorpusPairsConvertsEveryPair) {
  if (!fs::exists(rktest::corpusDir())) GTEST_SKIP() << "no corpus at " << rktest::corpusDir();
  // The two lines differ in form: the first has quoted fields parted by blanks and a trailing 1,
  // the second bare fields parted by tabs and no fourth field. Both must be read as a pair.
  std::string line1 = "\"" + corpus("ezdxf/integration_tests/data/AC1003_LINE_Example.dxf").string() + "\" \"" +
                      path("one.piw") + "\" \"" + sample("default.prw") + "\" 1\n";
  std::string line2 = corpus("ezdxf/integration_tests/data/Leica_Disto_S910.dxf").string() + "\t" + path("two.piw") +
                      "\t" + sample("default.prw");  // the last line needs no line feed
  writeText(dir_ / "jobs.CNV", line1 + line2);
  EXPECT_EQ(rakfel({"-P", path("jobs.CNV"), tmp()}), 1) << readText(dir_ / "stderr.txt");
  EXPECT_EQ(entityCount(reread("one.piw"), kEntLine), 13u);
  EXPECT_EQ(entityCount(reread("two.piw"), kEntLine), 10u);
  std::string done = rkSjis("変換は正常終了しました。");
  // One log line per pair, in the order of the list.
  EXPECT_EQ(log(), "AC1003_LINE_Example.dxf : " + done + "\nLeica_Disto_S910.dxf : " + done + "\n");
}

TEST_F(RakfelProgram, ASourceWithoutEntitiesLeavesTheDestinationAsItWas) {
  fs::path source = corpus("ezdxf/examples_dxf/Minimal_DXF_AC1009.dxf");
  if (!fs::exists(source)) {
    // Without the corpus a drawing with no entities is written on the spot, so the test runs
    // either way.
    source = dir_ / "minimal.dxf";
    writeText(source, emptyDxf());
  }
  // The content need not be a drawing: any change to these bytes shows that the failed run touched
  // the destination.
  writeText(dir_ / "kept.piw", "what was there");
  EXPECT_EQ(rakfel({"-S", source.string(), path("kept.piw"), sample("default.prw"), "0", tmp()}), 3);
  EXPECT_EQ(readText(dir_ / "kept.piw"), "what was there");
  EXPECT_EQ(log(), source.filename().string() + " : " + rkSjis("変換先ファイルの書込みに失敗しました。") + "\n");
}

TEST_F(RakfelProgram, AnAbsurdEntityOrADrawingOfOnePointStillConverts) {
  auto entities = [](const std::string& inner) {
    return "0\nSECTION\n2\nENTITIES\n" + inner + "0\nENDSEC\n0\nEOF\n";
  };
  const std::string line = "0\nLINE\n8\n0\n10\n0\n20\n0\n11\n10\n21\n5\n";
  // "absurd" holds two LINEs, the second starting at an x close to the largest double; that one is
  // dropped and 1 is left. "point" has an extent of zero width and height, and still has to get a
  // preview.
  struct Row {
    const char* name;
    std::string dxf;
    size_t lines, points;
  } rows[] = {
      {"absurd", entities(line + "0\nLINE\n8\n0\n10\n1.7976931348623157e308\n20\n0\n11\n10\n21\n5\n"), 1, 0},
      {"point", entities("0\nPOINT\n8\n0\n10\n3\n20\n4\n"), 0, 1},
  };
  std::string list;  // one run converts both
  for (const Row& row : rows) {
    writeText(dir_ / (std::string(row.name) + ".dxf"), row.dxf);
    list += "\"" + path(std::string(row.name) + ".dxf") + "\" \"" + path(std::string(row.name) + ".piw") + "\" \"" +
            sample("default.prw") + "\"\n";
  }
  writeText(dir_ / "jobs.cnv", list);
  ASSERT_EQ(rakfel({"-P", path("jobs.cnv"), tmp()}), 1) << readText(dir_ / "stderr.txt");
  std::string said = readText(dir_ / "stderr.txt");
  const std::string warning = "[RAKFEL] 座標または大きさが範囲を超える要素1個を読み込みませんでした。";
  size_t at = said.find(warning);
  EXPECT_NE(at, std::string::npos) << said;
  // The search goes on one character past the first hit. If there was no hit, npos + 1 wraps to 0
  // and this search finds nothing either, so only the expectation above fails.
  EXPECT_EQ(said.find(warning, at + 1), std::string::npos) << "one warning, for the file that had the entity";
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    std::string destination = std::string(row.name) + ".piw";
    EXPECT_TRUE(hasPreview(path(destination)));
    DrawingId back = reread(destination);
    ASSERT_NE(back, 0);
    EXPECT_EQ(entityCount(back, kEntLine), row.lines);
    EXPECT_EQ(entityCount(back, kEntPont), row.points);
  }
}

TEST_F(RakfelProgram, APairTheMixerStandInDoesNotServeEndsWithFourAndOneLine) {
  writeText(dir_ / "x.tvg", "a later-generation drawing");
  EXPECT_EQ(rakfel({path("x.tvg"), path("y.piw")}), 4);
  EXPECT_FALSE(fs::exists(dir_ / "y.piw"));
  // The whole of stderr is compared, so a second line or a changed path fails the test.
  EXPECT_EQ(readText(dir_ / "stderr.txt"), "Rakfel: " + path("x.tvg") + " -> " + path("y.piw") + ": " +
                                               "指定されたファイルの拡張子が正しくありません。 (no conversion from .tvg to .piw here)\n");
}

TEST_F(RakfelProgram, ANativeDrawingBecomesADxfFileTheCheckerReads) {
  ASSERT_EQ(rakfel({sample("sample.dxf"), path("s.piw"), sample("default.prw"), "0", tmp()}), 1)
      << readText(dir_ / "stderr.txt");
  ASSERT_EQ(rakfel({path("s.piw"), path("s.dxf")}), 1) << readText(dir_ / "stderr.txt");
  // The checker's output and its errors go into one file, which is shown when it fails.
  std::string command = std::string("/usr/bin/python3 ") + RK_SOURCE_DIR + "/tests/dxf/export/ezdxf_check.py " +
                        shellQuoted(path("s.dxf")) + " > " + shellQuoted((dir_ / "check.txt").string()) + " 2>&1";
  EXPECT_EQ(std::system(command.c_str()), 0) << readText(dir_ / "check.txt");
  // The opening brace matters: an empty entity list would not match, so the checker must have read
  // at least one entity.
  EXPECT_NE(readText(dir_ / "check.txt").find("\"entities\": [{"), std::string::npos) << readText(dir_ / "check.txt");
  // In a list the drawing the mixer opened goes with its pair: the next
  // pair converts as well.
  writeText(dir_ / "jobs.cnv", "\"" + path("s.piw") + "\" \"" + path("a.dxf") + "\"\n\"" + path("s.piw") + "\" \"" +
                                   path("b.dxf") + "\"\n");
  ASSERT_EQ(rakfel({path("jobs.cnv")}), 1) << readText(dir_ / "stderr.txt");
  EXPECT_EQ(readText(dir_ / "a.dxf").size(), readText(dir_ / "b.dxf").size());
}

TEST_F(RakfelProgram, WithoutLoggingAStaleLogGoesFromTheTemporaryFolderOnly) {
  writeText(dir_ / "tmp" / "convert.log", "stale");
  // The run starts in a folder with a convert.log of its own, which tells a removal in the
  // temporary folder from one in the current folder.
  fs::path current = dir_ / "current";
  fs::create_directories(current);
  writeText(current / "convert.log", "not ours");
  EXPECT_EQ(rakfel({sample("sample.dxf"), path("s.piw"), sample("default.prw"), "0", tmp()}, current), 1);
  EXPECT_FALSE(fs::exists(dir_ / "tmp" / "convert.log"));
  EXPECT_EQ(readText(current / "convert.log"), "not ours");
}

TEST_F(RakfelProgram, AnArgumentNoFieldCanHoldIsRefused) {
  // A quotation mark delimits fields in a list file, so a name that contains one cannot be a
  // field. The second case below is a name of 300 + 4 = 304 characters.
  EXPECT_EQ(rakfel({sample("sample.dxf"), path("a\"b.piw")}), 0);
  EXPECT_NE(readText(dir_ / "stderr.txt").find("T-Vorn Brisca"), std::string::npos);
  EXPECT_EQ(rakfel({std::string(300, 'a') + ".dxf", path("b.piw")}), 0);
  EXPECT_FALSE(fs::exists(dir_ / "b.piw"));
}

TEST_F(RakfelProgram, EightRunsSharingTheTemporaryFolderEachConvertAndLogAWholeLine) {
  constexpr int kRuns = 8;
  std::string command;
  for (int i = 0; i < kRuns; ++i) {
    // The runs share the temporary folder and its log; configuration folder, destination, stderr
    // and exit code file are separate for each.
    fs::path conf = dir_ / ("conf" + std::to_string(i));
    fs::create_directories(conf);
    fs::copy_file(conf_ / "TVORNWIN.TSF", conf / "TVORNWIN.TSF");
    std::string n = std::to_string(i);
    command += "(cd " + shellQuoted(dir_.string()) + " && RAKFEL_CONF_DIR=" + shellQuoted(conf.string()) + " " +
               shellQuoted((fs::path(RK_BIN_DIR) / "Rakfel").string()) + " -S " + shellQuoted(sample("sample.dxf")) + " " +
               shellQuoted(path("s" + n + ".piw")) + " " + shellQuoted(sample("default.prw")) + " 0 " + shellQuoted(tmp()) +
               " 2>" + shellQuoted((dir_ / ("stderr" + n + ".txt")).string()) + "; echo $? >" +
               shellQuoted((dir_ / ("exit" + n + ".txt")).string()) + ") & ";
  }
  command += "wait";
  // A plain wait returns 0 whatever the background jobs returned, so each run's own code is read
  // from its exit file below.
  ASSERT_EQ(std::system(command.c_str()), 0);
  std::string done = "sample.dxf : " + std::string(rkSjis("変換は正常終了しました。")) + "\n";
  std::string expected;
  for (int i = 0; i < kRuns; ++i) {
    std::string n = std::to_string(i);
    EXPECT_EQ(readText(dir_ / ("exit" + n + ".txt")), "1\n") << readText(dir_ / ("stderr" + n + ".txt"));
    EXPECT_TRUE(hasPreview(path("s" + n + ".piw"))) << "run " << n;
    expected += done;
  }
  // The eight lines are identical, so the order in which the runs finish does not matter, while a
  // lost, torn or interleaved line breaks the equality.
  EXPECT_EQ(readText(dir_ / "tmp" / "convert.log"), expected);
}

}  // namespace
