// The command a user types, on the built programs: command lines with
// their exit codes and exactly the lines they write on standard error (the
// revision on standard output), a native symbol that becomes DXF, the
// stand-in face warning once per run, the runner's usage; and under a
// pseudo-terminal a conversion of about 10 MB whose drawing asks for a face
// no machine has, where every message starts a line of its own and every
// step shows, and a message of the runner, which comes through Rakfel.
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "RkDB32.h"
#include "RkFile32.h"
#include "rakfel_runs.h"
#include "shell_run.h"

namespace {

namespace fs = std::filesystem;
using namespace cnvtest;
using e2e::Outcome;

constexpr const char* kMissingFace = "RkNoSuchFace9T";  // a face no machine has

// What a terminal showed: the status lines drawn ("\r" text "\x1b[K", an
// empty one erases), the message lines, and the message lines that began
// where a status line still stood.
struct Screen {
  std::vector<std::string> draws;
  std::vector<std::string> messages;
  std::vector<std::string> glued;
};

Screen screenOf(const std::string& sent) {
  Screen s;
  std::string standing;  // what the terminal's last line shows
  for (size_t at = 0; at < sent.size();) {
    size_t erase = sent.find("\x1b[K", at);
    if (sent[at] == '\r' && erase != std::string::npos &&
        sent.find_first_of("\r\n", at + 1) >= erase) {
      standing = sent.substr(at + 1, erase - at - 1);
      s.draws.push_back(standing);
      at = erase + 3;
      continue;
    }
    size_t end = sent.find("\r\n", at);
    std::string text = sent.substr(at, end == std::string::npos ? std::string::npos : end - at);
    (standing.empty() ? s.messages : s.glued).push_back(standing + text);
    standing.clear();
    at = end == std::string::npos ? sent.size() : end + 2;
  }
  return s;
}

// Groups of a DXF as text lines.
struct Groups {
  std::string text;
  void g(int code, const std::string& value) { text += std::to_string(code) + "\n" + value + "\n"; }
};

// A drawing whose texts ask for kMissingFace: its text style in the header
// and on an MTEXT every 50 rounds of LINE, CIRCLE, ARC and TEXT.
std::string drawingAskingForAFace(int rounds) {
  Groups w;
  w.text.reserve(static_cast<size_t>(rounds) * 250);
  w.g(0, "SECTION"), w.g(2, "HEADER"), w.g(9, "$ACADVER"), w.g(1, "AC1009"), w.g(9, "$TEXTSTYLE"), w.g(7, "FACE");
  w.g(0, "ENDSEC"), w.g(0, "SECTION"), w.g(2, "TABLES"), w.g(0, "TABLE"), w.g(2, "STYLE"), w.g(70, "1");
  w.g(0, "STYLE"), w.g(2, "FACE"), w.g(70, "0"), w.g(40, "0.0"), w.g(41, "1.0"), w.g(50, "0.0"), w.g(71, "0");
  w.g(42, "2.5"), w.g(3, std::string(kMissingFace) + ".ttf"), w.g(4, "");
  w.g(0, "ENDTAB"), w.g(0, "ENDSEC"), w.g(0, "SECTION"), w.g(2, "ENTITIES");
  for (int n = 0; n < rounds; ++n) {
    std::string x = std::to_string(n % 1000), y = std::to_string(n / 1000 % 1000);
    w.g(0, "LINE"), w.g(8, "0"), w.g(10, x), w.g(20, y), w.g(11, x + ".5"), w.g(21, y + ".3");
    w.g(0, "CIRCLE"), w.g(8, "0"), w.g(10, x), w.g(20, y), w.g(40, "2.5");
    w.g(0, "ARC"), w.g(8, "0"), w.g(10, x), w.g(20, y), w.g(40, "4.0"), w.g(50, "10.0"), w.g(51, "170.0");
    w.g(0, "TEXT"), w.g(8, "0"), w.g(10, x), w.g(20, y), w.g(40, "3.5"), w.g(1, "DRAWING TEXT 123");
    if (n % 50 == 0) {
      w.g(0, "MTEXT"), w.g(8, "0"), w.g(10, x), w.g(20, y), w.g(40, "20.0"), w.g(41, "100.0"), w.g(71, "1");
      w.g(1, "MTEXT " + std::to_string(n)), w.g(7, "FACE");
    }
  }
  w.g(0, "ENDSEC"), w.g(0, "EOF");
  return w.text;
}

class Command : public e2e::RakfelRuns {
 protected:
  // Runs with standard output caught as well: the exit code, standard
  // error and standard output.
  Outcome runCatchingOut(const std::vector<std::string>& args, std::string* out) const {
    fs::path outFile = dir_ / "stdout.txt", errFile = dir_ / "stderr.txt";
    int outFd = open(outFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    int errFd = open(errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    pid_t pid = startWith({program(), args, environment({}), dir_, {}}, errFd, outFd);
    close(outFd);
    close(errFd);
    Outcome o = ended(pid, "");
    o.err = readText(errFile);
    *out = readText(outFile);
    return o;
  }
  // A native symbol file of one line, saved beside the drawing `drawing`
  // opened as the active document (a symbol takes its revision from it).
  void writeSymbol(const std::string& name, const std::string& drawing) {
    ASSERT_NE(reread(drawing), 0);
    DrawingId id = tvsDbNewCreate();
    LineParam line{{10, 0}, {20, 5}};
    Attr attr{};
    attr.color1 = attr.color2 = 2, attr.layer = 1, attr.lineType = 1, attr.pen1 = attr.pen2 = 1;
    attr.realVirtual = 1;
    DbCtrl* db = nullptr;
    EntRecord* e = nullptr;
    ASSERT_EQ(sysDbPutLine(id, &line, &attr, &db, &e), 1);
    FilebFileInfo info{};
    DocIoInfo io{1.0, 0, 10, 0, 0, 0, 0, 0, 0, 0x04, -1};
    ASSERT_EQ(sysFileSaveSymbol(id, path(name).c_str(), &info, &io), 1);
    tvsDbDelete(id);
  }
  // What ezdxf makes of a DXF file (exit 0 when it reads it).
  std::string checked(const std::string& name, int* status) const {
    std::string command = std::string("/usr/bin/python3 ") + RK_SOURCE_DIR + "/tests/dxf/export/ezdxf_check.py " +
                          e2etest::shellQuoted(path(name)) + " > " +
                          e2etest::shellQuoted((dir_ / "check.txt").string()) + " 2>&1";
    *status = std::system(command.c_str());
    return readText(dir_ / "check.txt");
  }
};

TEST_F(Command, EachCommandLineEndsWithItsCodeAndSaysExactlyItsLines) {
  writeText(dir_ / "a.dxf", linesDxf(3));
  writeText(dir_ / "empty.dxf", emptyDxf());
  writeText(dir_ / "paper.dxf", dxfOf({{0, "SECTION"}, {2, "ENTITIES"}, {0, "LINE"}, {8, "0"}, {67, "1"}, {10, "0"},
                                        {20, "0"}, {11, "5"}, {21, "5"}, {0, "ENDSEC"}, {0, "EOF"}}));
  writeText(dir_ / "a.txt", readText(fs::path(RK_BIN_DIR) / "default.prw"));
  std::string out;
  ASSERT_EQ(runCatchingOut({"a.dxf", "b.piw"}, &out).code, 1);
  writeSymbol("s.syw", "b.piw");
  Outcome help = runCatchingOut({"--help"}, &out);
  ASSERT_EQ(help.code, 4);
  const std::string usage = help.err;
  ASSERT_EQ(usage.rfind("usage: Rakfel [-S] source destination [parameter-file [number [temporary-folder]]]\n", 0), 0u)
      << usage;
  for (const char* named : {"Rakfel [-S] list.cnv [temporary-folder]", "Rakfel --version", "(DXF -> .piw)",
                            "(.piw/.syw -> DXF)"})
    EXPECT_NE(usage.find(named), std::string::npos) << named << " in " << usage;
  const std::string wrongKinds = "指定されたファイルの拡張子が正しくありません。";
  const std::string noParams = "変換パラメータファイルの読込みに失敗しました。";
  struct Row {
    const char* what;
    std::vector<std::string> args;
    int code;
    std::string err;
    std::string out;
  } rows[] = {
      {"an unknown option", {"-X", "a.dxf", "b.piw"}, 4, "Rakfel: unknown option -X\n" + usage, ""},
      {"the revision", {"--version"}, 0, "", "Rakfel 4.3/W\n"},
      {"-v", {"-v"}, 4, "Rakfel: unknown option -v\n" + usage, ""},
      {"-x", {"-x"}, 4, "Rakfel: unknown option -x\n" + usage, ""},
      {"an option alone", {"-S"}, 4, "Rakfel: no source named\n" + usage, ""},
      {"a source alone", {"foo.dxf"}, 4, "Rakfel: foo.dxf: no destination named\n" + usage, ""},
      {"a missing parameter file", {"a.dxf", "b.piw", "missing.prw"}, 5,
       "Rakfel: missing.prw: " + noParams + " (No such file or directory)\n", ""},
      {"a parameter file of another extension", {"a.dxf", "b.piw", "a.txt"}, 5,
       "Rakfel: a.txt: " + noParams + " (a parameter file's name ends in .prw or .prx)\n", ""},
      {"a DXF source", {"a.dxf", "c.piw"}, 1, "", ""},
      {"a native drawing to DXF", {"b.piw", "b.dxf"}, 1, "", ""},
      {"a native symbol to DXF", {"s.syw", "s.dxf"}, 1, "", ""},
      {"a pair the mixer's stand-in does not convert", {"b.piw", "y.tvg"}, 4,
       "Rakfel: b.piw -> y.tvg: " + wrongKinds + " (no conversion from .piw to .tvg here)\n", ""},
      {"a pair no road takes", {"a.dxf", "b.sym"}, 4,
       "Rakfel: a.dxf -> b.sym: " + wrongKinds + " (no conversion from .dxf to .sym)\n", ""},
      {"a drawing without entities", {"empty.dxf", "e.piw"}, 3,
       "[RAKFEL] 図面内要素数が0個のため開くことが出来ません。\nRakfel: e.piw: 変換先ファイルの書込みに失敗しました。 "
       "(the drawing holds no entities to save)\n",
       ""},
      {"a drawing of paper space only", {"paper.dxf", "p.piw"}, 3,
       "[RAKFEL] ペーパー空間に要素が存在します。 コメント欄に|PAを入力し変換し直して下さい。\nRakfel: p.piw: "
       "変換先ファイルの書込みに失敗しました。 (the drawing holds no entities to save)\n",
       ""},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    Outcome o = runCatchingOut(row.args, &out);
    EXPECT_EQ(o.code, row.code) << o.err;
    EXPECT_EQ(o.err, row.err);
    EXPECT_EQ(out, row.out);
  }
  EXPECT_FALSE(fs::exists(dir_ / "y.tvg"));
  EXPECT_FALSE(fs::exists(dir_ / "e.piw"));
  int status = 0;
  std::string symbol = checked("s.dxf", &status);
  EXPECT_EQ(status, 0) << symbol;
  EXPECT_NE(symbol.find("\"LINE\""), std::string::npos) << symbol;
}

TEST_F(Command, TheStandInFaceIsSaidOncePerRunAsAWarningOfRakfel) {
  std::string list;
  for (const char* name : {"one", "two"}) {
    writeText(dir_ / (std::string(name) + ".dxf"), drawingAskingForAFace(2));
    list += std::string(name) + ".dxf " + name + ".piw\n";
  }
  writeText(dir_ / "jobs.cnv", list);
  Outcome o = run({"jobs.cnv"});
  EXPECT_EQ(o.code, 1) << o.err;
  std::string warning = "Rakfel: warning: TrueType face \"" + std::string(kMissingFace) + "\" is not installed";
  EXPECT_EQ(o.err.rfind(warning, 0), 0u) << o.err;
  EXPECT_EQ(std::count(o.err.begin(), o.err.end(), '\n'), 1) << "one line for both drawings: " << o.err;
}

TEST_F(Command, TheRunnerGivesItsUsageOnAWrongCommandLine) {
  Outcome o = runWith({(fs::path(RK_BIN_DIR) / "vantrel").string(), {"a.dxf", "b.dxf"}, environment({}), dir_, {}});
  EXPECT_EQ(o.code, 0) << "the runner's exit code is always 0";
  EXPECT_EQ(o.err.rfind("usage: vantrel SOURCE DESTINATION ADJUSTMENT LOGSWITCH MODE\n", 0), 0u) << o.err;
  EXPECT_FALSE(fs::exists(dir_ / "b.dxf"));
}

TEST_F(Command, OnATerminalEveryMessageStartsItsLineAndEveryStepShows) {
  writeText(dir_ / "big.dxf", drawingAskingForAFace(60000));
  ASSERT_GT(fs::file_size(dir_ / "big.dxf"), 9'500'000u);
  Outcome o = runOnTerminal({"big.dxf", "big.piw"});
  EXPECT_EQ(o.code, 1) << o.err;
  Screen seen = screenOf(o.err);
  EXPECT_EQ(seen.glued, std::vector<std::string>{}) << o.err;
  ASSERT_EQ(seen.messages.size(), 1u) << o.err;
  EXPECT_EQ(seen.messages[0].rfind("Rakfel: warning: TrueType face \"" + std::string(kMissingFace) + "\"", 0), 0u);
  ASSERT_FALSE(seen.draws.empty());
  EXPECT_EQ(seen.draws.back(), "") << "erased at the end";
  // Each step from its start, in order; the import with its percentage.
  size_t last = 0;
  for (const char* step : {"first pass", "engine", "import", "save"}) {
    auto at = std::find(seen.draws.begin(), seen.draws.end(), std::string("big.dxf  ") + step);
    ASSERT_NE(at, seen.draws.end()) << step << " never shows: " << o.err;
    EXPECT_GE(static_cast<size_t>(at - seen.draws.begin()), last) << step;
    last = static_cast<size_t>(at - seen.draws.begin());
  }
  EXPECT_TRUE(std::any_of(seen.draws.begin(), seen.draws.end(), [](const std::string& d) {
    return d.rfind("big.dxf  import ", 0) == 0 && d.back() == '%';
  })) << o.err;
}

TEST_F(Command, OnATerminalARunnersMessageComesThroughOnItsOwnLine) {
  writeText(dir_ / "a.dxf", linesDxf(3));
  Outcome o = runOnTerminal({"a.dxf", "a.piw"}, {"RK_TEST_PAUSE=runner:1"});
  EXPECT_EQ(o.code, 1) << o.err;
  Screen seen = screenOf(o.err);
  EXPECT_EQ(seen.glued, std::vector<std::string>{}) << o.err;
  EXPECT_EQ(seen.messages, std::vector<std::string>{"paused at runner"}) << o.err;
  // The status line stands again behind the message.
  EXPECT_NE(o.err.find("paused at runner\r\n\ra.dxf  engine\x1b[K"), std::string::npos) << o.err;
}

}  // namespace
