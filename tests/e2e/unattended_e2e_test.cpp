// The built converter run unattended, as scripts run it: every result
// other than 1 says why on standard error, the usage, the status line on a
// terminal (and nothing extra on a pipe), SIGINT, SIGTERM and SIGHUP as the
// user's cancel at each step with no file left behind and the destination
// kept, a killed Rakfel taking its runner along, and the parameter file
// found in the program folder.
#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

#include "rakfel_runs.h"

namespace {

namespace fs = std::filesystem;
using namespace cnvtest;
using namespace std::chrono_literals;

using e2e::Outcome;

// Adds to the shared run helpers a way to list what a conversion left on disk and a source path
// that marks this test's processes. Paths built from `dir_` and `conf_` are where each test puts
// its inputs and looks for results.
class Unattended : public e2e::RakfelRuns {
 protected:
  // Files of `folder` whose names match a pattern (a prefix and a suffix,
  // case ignored).
  static std::vector<std::string> leftovers(const fs::path& folder, const std::string& prefix,
                                            const std::string& suffix) {
    // A missing folder gives an empty list rather than the exception `directory_iterator` would
    // throw.
    std::vector<std::string> found;
    if (!fs::exists(folder)) return found;
    // The cast to unsigned char is needed because `tolower` is undefined for negative values,
    // which bytes above 0x7F become where char is signed.
    auto lower = [](std::string s) {
      for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
      return s;
    };
    for (const auto& entry : fs::directory_iterator(folder)) {
      std::string name = lower(entry.path().filename().string());
      // The length test comes first: it keeps the subtraction for the suffix from wrapping and
      // stops prefix and suffix from sharing characters. With an empty prefix and ".TMP", "a1.tmp"
      // has 6 characters, so the last 4, from position 2, are compared.
      if (name.size() >= prefix.size() + suffix.size() && name.rfind(lower(prefix), 0) == 0 &&
          name.compare(name.size() - suffix.size(), suffix.size(), lower(suffix)) == 0)
        found.push_back(entry.path().string());
    }
    return found;
  }

  // Every file a conversion makes besides its destination and the log,
  // wherever it makes it: what the configuration folder gained (its font
  // table aside), what the temporary folder holds, what lies beside the
  // destination.
  std::vector<std::string> allLeftovers() const {
    // Callers want this list empty, so a file that meets two of the searches may appear twice
    // without harm. None of the searches goes down into subfolders.
    std::vector<std::string> all;
    for (const auto& entry : fs::directory_iterator(conf_)) {
      std::string name = entry.path().filename().string();
      if (name != "TVORNWIN.TSF" && name != "rakfel.fnt") all.push_back(entry.path().string());
    }
    for (const auto& entry : fs::directory_iterator(dir_ / "tmp"))
      if (entry.path().filename() != "convert.log") all.push_back(entry.path().string());
    // An empty prefix matches every name, so the suffix alone decides here, in either case.
    for (const std::string& f : leftovers(dir_, "", ".TMP")) all.push_back(f);
    for (const auto& entry : fs::directory_iterator(dir_))
      if (entry.path().filename().string().find(".rk-") != std::string::npos) all.push_back(entry.path().string());
    return all;
  }

  // A source of this test alone, so that its runner is told from others.
  std::string ownSource() {
    fs::path source = dir_ / "own.dxf";
    // The copy is made once per folder, since `copy_file` fails when the target is already there.
    if (!fs::exists(source)) fs::copy_file(sample("sample.dxf"), source);
    return source.string();
  }
};

// All rows run in one folder that is set up once, and most name the same a.piw, so a single check
// at the end shows that no refused run wrote it.
TEST_F(Unattended, EveryRefusalSaysWhyOnStandardError) {
  writeText(dir_ / "plan.dxf", linesDxf(3));
  writeText(dir_ / "empty.dxf", emptyDxf());
  writeText(dir_ / "plain", linesDxf(3));
  // The length is given because the bytes are not text; 20 takes in the 19 written bytes and the
  // closing zero.
  writeText(dir_ / "junk.prw", std::string("\x01\xfe\x37 random bytes \x80\x81", 20));
  writeText(dir_ / "drawing.dwg", "AC1015 not a drawing we read");
  // The two directories differ in one point: folder.dxf passes the extension check and is refused
  // as a directory with 0, while folder is refused earlier for having no extension, with 4.
  fs::create_directories(dir_ / "folder.dxf");
  fs::create_directories(dir_ / "folder");
  fs::create_directories(dir_ / "out.piw");
  // No process ever writes to this FIFO, so a program that simply opened it for reading would wait
  // instead of refusing.
  ASSERT_EQ(mkfifo((dir_ / "fifo.dxf").c_str(), 0644), 0);
  // A symlink may be made before its target exists, which lets the two links point at each other
  // and never reach a file.
  fs::create_symlink(dir_ / "loop2.dxf", dir_ / "loop1.dxf");
  fs::create_symlink(dir_ / "loop1.dxf", dir_ / "loop2.dxf");
  writeText(dir_ / "locked.piw", "kept");
  fs::permissions(dir_ / "locked.piw", fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
  // The copies have to be made before readonly loses its write permission below, or the one into
  // it would fail.
  for (const char* folder : {"a*b", "q?r", "b\\s", "readonly"}) {
    fs::create_directories(dir_ / folder);
    fs::copy_file(dir_ / "plan.dxf", dir_ / folder / "s.dxf");
  }
  fs::permissions(dir_ / "readonly", fs::perms::owner_read | fs::perms::owner_exec);
  std::string plan = path("plan.dxf"), prm = sample("default.prw");
  // Paths of a given length in bytes, in the test's folder.
  auto ofLength = [&](size_t bytes) {
    // The 4 is the length of ".dxf". If the folder part takes 40 bytes, a path of 259 gets 215
    // letters n: 40 + 215 + 4. The folder part must be at least 4 bytes shorter than the wanted
    // length, or the subtraction wraps.
    std::string head = path("");
    return head + std::string(bytes - head.size() - 4, 'n') + ".dxf";
  };
  // Says that the command line is not correct. The overlong paths and the arguments with a line
  // break or a double quote are all expected to give this same text.
  const std::string refusedUtf8 = "コマンドラインの指定が正しくありません。";
  // Unlike failures share an exit code, 0 for a missing source as well as for an overlong path, so
  // the pieces of the message are what tell the rows apart.
  struct Row {
    const char* name;
    std::vector<std::string> args;
    int code;
    std::vector<std::string> said;  // each must appear in the message
  } rows[] = {
      {"missing source",
       {path("none.dxf"), path("a.piw"), prm},
       0,
       {"Rakfel: ", "none.dxf", "No such file or directory"}},
      {"source is a directory", {path("folder.dxf"), path("a.piw"), prm}, 0, {"folder.dxf", "is a directory"}},
      {"source is a FIFO", {path("fifo.dxf"), path("a.piw"), prm}, 0, {"fifo.dxf", "is a FIFO"}},
      {"source is a symlink loop", {path("loop1.dxf"), path("a.piw"), prm}, 0, {"loop1.dxf", "symbolic links"}},
      {"destination folder missing", {plan, path("gone/a.piw"), prm}, 3, {"gone", "No such file or directory"}},
      {"destination read-only", {plan, path("locked.piw"), prm}, 3, {"locked.piw", "read-only"}},
      {"destination is a directory", {plan, path("out.piw"), prm}, 3, {"out.piw", "is a directory"}},
      {"parameter file of random bytes", {plan, path("a.piw"), path("junk.prw")}, 5, {"junk.prw"}},
      {"source without an extension", {path("plain"), path("a.piw"), prm}, 4, {"plain", "no extension"}},
      {"source /dev/null", {"/dev/null", path("a.piw"), prm}, 4, {"/dev/null", "no extension"}},
      {"source a directory without extension", {path("folder"), path("a.piw"), prm}, 4, {"folder", "no extension"}},
      {"drawing left with no entities", {path("empty.dxf"), path("e.piw"), prm}, 3, {"e.piw", "no entities"}},
      {"DWG source", {path("drawing.dwg"), path("d.piw"), prm}, 2, {"drawing.dwg", "DWG"}},
      {"source path of 259 bytes", {ofLength(259), path("a.piw"), prm}, 0, {"No such file or directory"}},
      {"source path of 260 bytes", {ofLength(260), path("a.piw"), prm}, 0, {refusedUtf8}},
      {"source path of 1000 bytes", {ofLength(1000), path("a.piw"), prm}, 0, {refusedUtf8}},
      {"argument with a line break", {plan, path("a\nb.piw"), prm}, 0, {refusedUtf8}},
      {"argument with a double quote", {plan, path("a\"b.piw"), prm}, 0, {refusedUtf8}},
      {"source folder holding *", {path("a*b/s.dxf"), path("a.piw"), prm}, 2, {"a*b/s.dxf", "pattern"}},
      {"source folder holding ?", {path("q?r/s.dxf"), path("a.piw"), prm}, 2, {"q?r/s.dxf", "pattern"}},
      {"source folder holding a backslash", {path("b\\s/s.dxf"), path("a.piw"), prm}, 0, {"separates folders"}},
      {"destination folder read-only", {plan, path("readonly/a.piw"), prm}, 3, {"readonly", "Permission denied"}},
  };
  // The checks in the loop are EXPECT, not ASSERT: a failing row must neither hide the later ones
  // nor leave the function before readonly gets its permissions back.
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    // Root writes into a folder without write permission.
    if (std::string(row.name) == "destination folder read-only" && geteuid() == 0) continue;
    Outcome o = run(row.args);
    EXPECT_EQ(o.code, row.code) << o.err;
    for (const std::string& part : row.said) EXPECT_NE(o.err.find(part), std::string::npos) << o.err;
    // Said once: no line twice.
    std::vector<std::string> lines;
    // Only text closed by a line break counts as a line. "a\nb\n" gives "a" from 0 to 1 and "b"
    // from 2 to 3, then the search from 4 finds nothing and ends the loop.
    for (size_t at = 0, end; (end = o.err.find('\n', at)) != std::string::npos; at = end + 1)
      lines.push_back(o.err.substr(at, end - at));
    // `adjacent_find` sees only equal neighbours, so sorting is what brings repeated lines
    // together.
    std::sort(lines.begin(), lines.end());
    EXPECT_EQ(std::adjacent_find(lines.begin(), lines.end()), lines.end()) << o.err;
  }
  fs::permissions(dir_ / "readonly", fs::perms::owner_all);  // so that the folder can be removed
  EXPECT_EQ(readText(dir_ / "locked.piw"), "kept");
  EXPECT_FALSE(fs::exists(dir_ / "a.piw"));
}

TEST_F(Unattended, AnEngineThatCannotStartSaysWhichFolderOrFileIsMissing) {
  Outcome missing = run({sample("sample.dxf"), path("a.piw")}, {"RAKFEL_CONF_DIR=" + path("no-conf")});
  EXPECT_EQ(missing.code, 0);
  EXPECT_NE(missing.err.find("no-conf"), std::string::npos) << missing.err;
  EXPECT_NE(missing.err.find("No such file or directory"), std::string::npos) << missing.err;
  // The folder itself stays, so this run gets past the failure of the first one and has to name
  // both the folder and the file it lacks.
  fs::remove(conf_ / "TVORNWIN.TSF");
  Outcome noFont = run({sample("sample.dxf"), path("a.piw")});
  EXPECT_EQ(noFont.code, 0);
  EXPECT_NE(noFont.err.find(conf_.string()), std::string::npos) << noFont.err;
  EXPECT_NE(noFont.err.find("TVORNWIN.TSF"), std::string::npos) << noFont.err;
  EXPECT_FALSE(fs::exists(dir_ / "a.piw"));
}

TEST_F(Unattended, ASecondRakfelOnTheSameConfigurationFolderIsRefusedAloud) {
  int err = open((dir_ / "first.txt").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  // The pause holds the first run at a known step, and its error output goes to a file so that the
  // test can watch for that step while the process is still running.
  pid_t first = start({sample("sample.dxf"), path("first.piw")}, err, {"RK_TEST_PAUSE=first pass:120000"});
  close(err);
  // The first one holds the configuration folder while its engine runs.
  ASSERT_TRUE(waitForText(dir_ / "first.txt", "paused at first pass"));
  Outcome second = run({sample("sample.dxf"), path("second.piw")});
  // The first run is ended only after the second has returned, which makes sure that the two
  // overlapped.
  kill(first, SIGTERM);
  ended(first, "");
  EXPECT_EQ(second.code, 0);
  EXPECT_NE(second.err.find("another Rakfel"), std::string::npos) << second.err;
  EXPECT_NE(second.err.find(conf_.string()), std::string::npos) << second.err;
  EXPECT_FALSE(fs::exists(dir_ / "second.piw"));
}

TEST_F(Unattended, NoArgumentsOrHelpPrintTheUsage) {
  // Asking for help ends with the same code 4 as giving no arguments, and the usage goes to
  // standard error in each case.
  for (const std::vector<std::string>& args : {std::vector<std::string>{}, {"-h"}, {"--help"}}) {
    SCOPED_TRACE(args.empty() ? "no arguments" : args[0]);
    Outcome o = run(args);
    EXPECT_EQ(o.code, 4);
    EXPECT_NE(o.err.find("usage: Rakfel [-S] source destination [parameter-file [number [temporary-folder]]]"),
              std::string::npos)
        << o.err;
    EXPECT_NE(o.err.find("Rakfel [-S] list.cnv [temporary-folder]"), std::string::npos) << o.err;
  }
}

TEST_F(Unattended, ATerminalShowsOneStatusLineThatIsErasedAtTheEnd) {
  Outcome shown = runOnTerminal({sample("sample.dxf"), path("t.piw"), sample("default.prw")});
  EXPECT_EQ(shown.code, 1) << shown.err;
  EXPECT_NE(shown.err.find("\rsample.dxf"), std::string::npos) << shown.err;
  // Stops the test on shorter output, where the subtraction below would wrap and `substr` would
  // throw.
  ASSERT_GE(shown.err.size(), 4u);
  // Four bytes: a carriage return, then the three of the terminal sequence that clears to the end
  // of the line.
  EXPECT_EQ(shown.err.substr(shown.err.size() - 4), "\r\x1b[K") << "the line erased last";
  EXPECT_EQ(shown.err.find('\n'), std::string::npos) << "nothing but the status line: " << shown.err;

  // One job per line, each with a quoted source, destination and parameter file; two jobs make the
  // counter in the status line run from "1 of 2" to "2 of 2".
  writeText(dir_ / "jobs.cnv", "\"" + sample("sample.dxf") + "\" \"" + path("j1.piw") + "\" \"" +
                                   sample("default.prw") + "\"\n\"" + sample("sample.dxf") + "\" \"" + path("j2.piw") +
                                   "\" \"" + sample("default.prw") + "\"\n");
  Outcome list = runOnTerminal({path("jobs.cnv")});
  EXPECT_EQ(list.code, 1) << list.err;
  EXPECT_NE(list.err.find("1 of 2  sample.dxf"), std::string::npos) << list.err;
  EXPECT_NE(list.err.find("2 of 2  sample.dxf"), std::string::npos) << list.err;

  Outcome piped = run({sample("sample.dxf"), path("p.piw"), sample("default.prw")});
  EXPECT_EQ(piped.code, 1);
  EXPECT_EQ(piped.err, "") << "not a terminal: no status line";
}

TEST_F(Unattended, ASignalCancelsAtEveryStepLeavingNothingBehind) {
  std::string source = ownSource();
  // The destination exists beforehand, so a cancel during saving would show if the old drawing had
  // been overwritten or removed.
  writeText(dir_ / "kept.piw", "the drawing that was there");
  struct Row {
    const char* step;  // the step during which the signal comes
    int signal;
    // The code follows the step and not the signal: 2 while the source is being read in, 3 once
    // saving has begun.
    int code;
  } rows[] = {
      {"runner", SIGINT, 2}, {"runner", SIGTERM, 2}, {"import", SIGINT, 2},
      {"import", SIGHUP, 2}, {"save", SIGTERM, 3},   {"save", SIGINT, 3},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(std::string(row.step) + " " + strsignal(row.signal));
    // Truncating matters because the rows share this file: the second row would otherwise find the
    // first one's "paused at runner" and send its signal too early.
    int err = open((dir_ / "stderr.txt").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    // The temporary folder is the fifth argument, so the number before it has to be given as well.
    pid_t pid = start({source, path("kept.piw"), sample("default.prw"), "0", tmp()}, err,
                      {std::string("RK_TEST_PAUSE=") + row.step + ":120000"});
    close(err);
    // A failed wait is recorded without leaving the test, so the process is still signalled and
    // collected below.
    EXPECT_TRUE(waitForText(dir_ / "stderr.txt", std::string("paused at ") + row.step));
    // The signal goes to this one process and not to a group, so the runner's end has to come
    // about through Rakfel.
    kill(pid, row.signal);
    Outcome o = ended(pid, "");
    // Read after the process has ended, when the message about the cancel is complete.
    o.err = readText(dir_ / "stderr.txt");
    EXPECT_EQ(o.code, row.code) << o.err;
    EXPECT_NE(o.err.find("cancelled by"), std::string::npos) << o.err;
    EXPECT_EQ(readText(dir_ / "kept.piw"), "the drawing that was there");
    // Comparing with an empty list, rather than testing for emptiness, makes a failure print the
    // names of the files left.
    EXPECT_EQ(allLeftovers(), std::vector<std::string>{});
    EXPECT_EQ(processesNaming(source), 0) << "no runner alive";
  }
}

TEST_F(Unattended, AKilledRakfelTakesItsRunnerAlong) {
  std::string source = ownSource();
  int err = open((dir_ / "stderr.txt").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  pid_t pid = start({source, path("k.piw"), sample("default.prw")}, err, {"RK_TEST_PAUSE=runner:120000"});
  close(err);
  ASSERT_TRUE(waitForText(dir_ / "stderr.txt", "paused at runner"));
  // Without seeing the runner alive first, the zero expected at the end would prove nothing.
  ASSERT_EQ(processesNaming(source), 1) << "the runner runs";
  // SIGKILL cannot be caught, so Rakfel gets no chance to stop its runner itself as it can on the
  // other signals.
  kill(pid, SIGKILL);
  ended(pid, "");
  // Only Rakfel's own end has been waited for; the runner gets a second to follow.
  std::this_thread::sleep_for(1s);
  EXPECT_EQ(processesNaming(source), 0);
}

TEST_F(Unattended, TheProgramFolderGivesTheDefaultParameterFile) {
  fs::path elsewhere = dir_ / "elsewhere";
  fs::create_directories(elsewhere);
  ASSERT_TRUE(fs::exists(fs::path(RK_BIN_DIR) / "default.prw"));
  // The third argument is the folder to run in, so the relative x.piw lands there, and that folder
  // holds no default.prw yet.
  Outcome o = run({sample("sample.dxf"), "x.piw"}, {}, elsewhere);
  EXPECT_EQ(o.code, 1) << o.err;
  EXPECT_TRUE(fs::exists(elsewhere / "x.piw"));
  // One in the current folder comes first.
  writeText(elsewhere / "default.prw", "not a parameter file");
  // Code 5 shows that the broken local file was taken: had the search passed over it to the good
  // one in the program folder, this run would have ended with 1 like the one before.
  Outcome local = run({sample("sample.dxf"), "y.piw"}, {}, elsewhere);
  EXPECT_EQ(local.code, 5) << local.err;
  EXPECT_NE(local.err.find("default.prw"), std::string::npos) << local.err;
}

}  // namespace
