// Where the built converter reads and writes. Names in any language, and
// names code page 932 cannot hold, convert both ways (also through list
// files of either encoding) and the destination is named as typed; a run
// leaves nothing but its destination (and the log) in the program,
// configuration, settings and temporary folders, also as a user who may
// not write the program folder; files named like the system's run files
// stay byte for byte; a killed run leaves no runner and nothing the next
// run does not remove; the export's failures and cancels give their
// results with the old destination kept; full folders are said.
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "rakfel_runs.h"

namespace {

namespace fs = std::filesystem;
using namespace cnvtest;
using e2e::Launch;
using e2e::Outcome;
using Clock = std::chrono::steady_clock;

// Runs of the program are judged from outside: by exit code, by the words on standard error, and
// by the names and bytes the folders hold before and after. ConverterFiles adds reading a native
// drawing back through the engine; World and PrivateRuns build a separate tree under /tmp for runs
// whose every folder is watched or that belong to another user. Tests that interrupt a run hold it
// at a named step with RK_TEST_PAUSE, wait for its message in stderr.txt and only then send the
// signal. Full disks are small tmpfs mounts, and what needs one is left out where mounting is not
// allowed.
constexpr const char* kSetpriv = "/usr/bin/setpriv";
// Used as user id and as group id alike.
constexpr uid_t kNobody = 65534;
constexpr const char* kAskedForSpace = "作業ディスクの空き容量";  // the export's word on free space

// Lists one level only, folders included, as a set, so a comparison also shows unexpected extra
// entries and does not depend on the order of the listing.
std::set<std::string> namesIn(const fs::path& folder) {
  std::set<std::string> names;
  for (const auto& e : fs::directory_iterator(folder)) names.insert(e.path().filename().string());
  return names;
}

// Every entry under the folder, as lstat sees it: kind, size, times.
std::map<std::string, std::string> snapshot(const fs::path& folder) {
  std::map<std::string, std::string> all;
  for (const auto& e : fs::recursive_directory_iterator(folder)) {
    struct stat st {};
    lstat(e.path().c_str(), &st);
    // The modification time is kept to the nanosecond, so a file rewritten with the same bytes
    // still shows as changed. The access time is left out, since reading is allowed. st_mode
    // covers the permissions as well as the kind.
    all[e.path().string()] = std::to_string(st.st_mode) + " " + std::to_string(st.st_size) + " " +
                             std::to_string(st.st_mtim.tv_sec) + "." + std::to_string(st.st_mtim.tv_nsec);
  }
  return all;
}

// Every file under the folder with its bytes.
std::map<std::string, std::string> contents(const fs::path& folder) {
  // Unlike snapshot(), this compares bytes and ignores times. Folders get a fixed text, so an
  // empty folder that disappears is noticed too.
  std::map<std::string, std::string> all;
  for (const auto& e : fs::recursive_directory_iterator(folder))
    all[e.path().string()] = e.is_regular_file() ? readText(e.path()) : std::string("<folder>");
  return all;
}

// The literals here are UTF-8, so names in code page 932 bytes have to be made at run time.
std::string cp932(const std::string& utf8) { return rk::utf8ToSjis(utf8, '?'); }

// A folder tree every user may pass through, under /tmp, gone at the end.
class World {
 public:
  World() {
    std::string pattern = "/tmp/rk-e2e-XXXXXX";
    // mkdtemp writes the real name over the X characters of the pattern. On failure root_ stays
    // empty, made() says so, and the destructor removes nothing.
    if (mkdtemp(pattern.data())) root_ = pattern;
    // mkdtemp makes the folder for its owner alone (0700); without this another user could not
    // reach anything inside.
    if (!root_.empty()) chmod(root_.c_str(), 0755);
  }
  ~World() {
    // The error_code form keeps a failed removal from throwing out of the destructor.
    std::error_code ignored;
    if (!root_.empty()) fs::remove_all(root_, ignored);
  }
  // A copy would remove the same tree a second time, while the other object may still be using it.
  World(const World&) = delete;
  World& operator=(const World&) = delete;
  bool made() const { return !root_.empty(); }
  // A folder of the tree, made for `owner` (the test's user when negative).
  fs::path folder(const std::string& name, int owner = -1) const {
    fs::path f = root_ / name;
    fs::create_directories(f);
    // The number serves as user and group. Giving a folder away needs privileges; when it fails
    // the caller gets an empty path.
    if (owner >= 0 && chown(f.c_str(), static_cast<uid_t>(owner), static_cast<gid_t>(owner)) != 0) return {};
    return f;
  }

 private:
  fs::path root_;
};

// A program folder of its own: the programs and data copied, the shared
// libraries (which the programs load from the build's folder all the
// same) linked.
void copyProgramFolder(const fs::path& to) {
  fs::create_directories(to);
  for (const auto& e : fs::directory_iterator(RK_BIN_DIR)) {
    // Subfolders of the build are not taken over; links to files count as files here.
    if (!e.is_regular_file()) continue;
    std::string name = e.path().filename().string();
    // Only names that end in .so are linked. The size test keeps compare() off names shorter than
    // the ending and leaves out a file called just ".so".
    if (name.size() > 3 && name.compare(name.size() - 3, 3, ".so") == 0) {
      fs::create_symlink(e.path(), to / name);
    } else {
      fs::copy_file(e.path(), to / name);
    }
  }
}

// Changing to another user id takes root, and setpriv is the command that does it; tests that need
// both skip themselves otherwise.
bool canRunAsAnotherUser() { return geteuid() == 0 && fs::exists(kSetpriv); }

// startWith() puts these words in front of the program, so setpriv is what gets executed and it
// then runs Rakfel. --clear-groups drops the groups inherited from root, which could still open
// files to the run; the final -- ends setpriv's own options.
std::vector<std::string> asNobody() {
  return {kSetpriv, "--reuid=" + std::to_string(kNobody), "--regid=" + std::to_string(kNobody), "--clear-groups",
          "--"};
}

class ConverterFiles : public e2e::RakfelRuns {
 protected:
  // The native drawing's lines, read back through the engine.
  size_t linesIn(const fs::path& piw) {
    // Drawings from an earlier read are dropped first, because onlyDrawing() below counts on there
    // being just one.
    deleteAllDrawings();
    DocIoInfo info = loadInfo();
    // A file that does not load counts as 0 lines, so a caller expecting 4 fails on the number and
    // needs no check of its own.
    if (!tvsFileLoadPict(rk::enginePath(piw.string()).c_str(), &info, 1)) return 0;
    return entityCount(onlyDrawing(), kEntLine);
  }
  // copy_file refuses to overwrite, so a name can be used again only after the earlier file is
  // removed.
  void copySample(const fs::path& to) const { fs::copy_file(sample("sample.dxf"), to); }
  // A DXF export of ours: CR LF lines from the first.
  static bool isOurExport(const fs::path& dxf) { return readText(dxf).rfind("  0\r\nSECTION\r\n", 0) == 0; }

  // Waits until no runner names `marker`; false when one still does after
  // a minute. `took` is how long it took.
  static bool runnersGone(const std::string& marker, std::chrono::milliseconds* took) {
    // A steady clock, so that setting the system time during the wait cannot distort the figure.
    Clock::time_point from = Clock::now();
    for (int i = 0; i < 6000; ++i) {
      // `took` is written only on success, which is why the callers start it at zero.
      if (processesNaming(marker) == 0) {
        *took = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - from);
        return true;
      }
      // 6000 pauses of 10 ms make up the minute; the scans of /proc come on top. The pause also
      // limits how finely `took` can tell times apart.
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
  }
};

// ---------------------------------------------------------------- names

TEST_F(ConverterFiles, NamesInAnyLanguageConvertBothWaysAndTheDestinationIsNamedAsTyped) {
  struct Row {
    const char* what;
    std::string stem;  // the name's bytes on the file system and on the command line
    const char* list;  // null: on the command line; else the list's encoding
  } rows[] = {
      {"Japanese", "図面", nullptr},
      {"Japanese, a list in code page 932", "図面", "cp932"},
      {"Japanese, a list in UTF-8", "図面", "utf8"},
      {"Japanese, a list in UTF-8 with a byte-order mark", "図面", "utf8-bom"},
      {"a character code page 932 lacks", "café", nullptr},
      {"a character code page 932 lacks, a list in UTF-8", "café", "utf8"},
      {"a name in code page 932 bytes", cp932("図面"), nullptr},
      {"bytes valid in neither", "bad\xff\xfe", nullptr},
      {"bytes valid in neither, in a list", "bad\xff\xfe", "raw"},
  };
  int index = 0;
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    // Each row gets a folder of its own, since several rows share a stem and the listing is
    // compared exactly. The parent's name is Japanese, so the current folder is not plain ASCII
    // either.
    fs::path folder = dir_ / "図面フォルダ" / std::to_string(index++);
    fs::create_directories(folder);
    copySample(folder / (row.stem + ".dxf"));
    auto convert = [&](const std::string& from, const std::string& to) {
      if (!row.list) return run({from, to}, {}, folder);
      std::string line = "\"" + from + "\" \"" + to + "\"\r\n";
      // "utf8" and "raw" both leave the line as it is: the literals are UTF-8 already, and the
      // invalid bytes must reach the list unchanged.
      std::string list = row.list == std::string("cp932")      ? cp932(line)
                         : row.list == std::string("utf8-bom") ? "\xEF\xBB\xBF" + line
                                                                : line;
      writeText(folder / "jobs.cnv", list);
      return run({"jobs.cnv"}, {}, folder);
    };
    // The same set holds after both conversions, because the export goes back to the source's own
    // name and adds no file.
    std::set<std::string> expected = {row.stem + ".dxf", row.stem + ".piw"};
    if (row.list) expected.insert("jobs.cnv");

    Outcome in = convert(row.stem + ".dxf", row.stem + ".piw");
    EXPECT_EQ(in.code, 1) << in.err;
    EXPECT_EQ(namesIn(folder), expected);
    EXPECT_EQ(linesIn(folder / (row.stem + ".piw")), 4u);

    // The destination exists already: it is the copied sample. Its first lines show afterwards
    // whether the export really replaced it.
    Outcome out = convert(row.stem + ".piw", row.stem + ".dxf");
    EXPECT_EQ(out.code, 1) << out.err;
    EXPECT_EQ(namesIn(folder), expected);
    EXPECT_TRUE(isOurExport(folder / (row.stem + ".dxf"))) << "the source's name got the export";
  }
}

// Paths as typed of 1 to 259 bytes, of UTF-8, of code page 932 bytes and
// of bytes valid in neither: those with an extension convert both ways.
TEST_F(ConverterFiles, NamesOfEveryLengthAndEncodingConvert) {
  struct Encoding {
    const char* what;
    std::string unit;  // what the name is made of, then "n" to the length
  } encodings[] = {{"UTF-8", "図"}, {"code page 932", cp932("図")}, {"neither", "\xff"}};
  fs::path folder = dir_ / "lengths";
  fs::create_directories(folder / "ddd");
  for (const Encoding& e : encodings) {
    for (size_t length : {1, 5, 64, 255, 259}) {
      SCOPED_TRACE(std::string(e.what) + ", " + std::to_string(length) + " bytes");
      // One name on the file system may have at most 255 bytes, so the path of 259 is split into
      // "ddd/" (4 bytes) and a name of exactly 255.
      std::string head = length > 255 ? "ddd/" : "";
      // ".dxf" and at least one character before it need 5 bytes, so only the path of length 1
      // goes without an extension.
      std::string extension = length >= 5 ? ".dxf" : "";
      // For 259 bytes the body gets 259 - 4 - 4 = 251. The UTF-8 character takes 3 bytes and fits
      // 83 times (249), leaving two "n"; in code page 932 it takes 2 and fits 125 times (250),
      // leaving one.
      size_t bodyBytes = length - head.size() - extension.size();
      std::string body;
      while (body.size() + e.unit.size() <= bodyBytes) body += e.unit;
      body.append(bodyBytes - body.size(), 'n');
      std::string typed = head + body + extension;
      ASSERT_EQ(typed.size(), length);
      copySample(folder / typed);
      // A source without an extension is refused with code 4, before any drawing is made, so there
      // is nothing to read back.
      if (extension.empty()) {
        Outcome o = run({typed, typed + ".piw"}, {}, folder);
        EXPECT_EQ(o.code, 4) << o.err;
        EXPECT_NE(o.err.find("no extension"), std::string::npos) << o.err;
        // All cases share the folder and some names recur: at length 1 neither the UTF-8 nor the
        // code page 932 character fits, so both become "n", and copySample would fail on a file
        // left behind.
        fs::remove(folder / typed);
        continue;
      }
      std::string piw = head + body + ".piw";
      Outcome in = run({typed, piw}, {}, folder);
      EXPECT_EQ(in.code, 1) << in.err;
      EXPECT_EQ(linesIn(folder / piw), 4u);
      Outcome out = run({piw, typed}, {}, folder);
      EXPECT_EQ(out.code, 1) << out.err;
      EXPECT_TRUE(isOurExport(folder / typed));
      fs::remove(folder / typed);
      fs::remove(folder / piw);
    }
  }
  // Every case removed its own files, so whatever remains here was left by one of the runs.
  EXPECT_EQ(namesIn(folder), std::set<std::string>{"ddd"});
  EXPECT_TRUE(fs::is_empty(folder / "ddd"));
}

TEST_F(ConverterFiles, AListOfMixedEncodingsConvertsEveryLineAndSaysTheLinesThatNameNoPair) {
  fs::path folder = dir_ / "mixed";
  fs::create_directories(folder);
  for (const char* name : {"図面.dxf", "café.dxf"}) copySample(folder / name);
  copySample(folder / "bad\xff.dxf");
  std::string list = cp932("\"図面.dxf\" \"図面A.piw\"\n") + "\"図面.dxf\" \"図面B.piw\"\n" +
                     "\"café.dxf\" \"café.piw\"\n" + "\"bad\xff.dxf\" \"bad\xff.piw\"\n" + "\n" +
                     "\"\" \"empty.piw\"\n" + "\"only-a-source.dxf\"\n";
  writeText(folder / "jobs.cnv", list);
  Outcome o = run({"jobs.cnv"}, {}, folder);
  // The two lines that convert nothing do not spoil the result; the run still ends with 1.
  EXPECT_EQ(o.code, 1) << o.err;
  for (const char* made : {"図面A.piw", "図面B.piw", "café.piw"}) EXPECT_EQ(linesIn(folder / made), 4u) << made;
  EXPECT_EQ(linesIn(folder / "bad\xff.piw"), 4u);
  EXPECT_NE(o.err.find("Rakfel: jobs.cnv: line 6 converts nothing (no source)"), std::string::npos) << o.err;
  EXPECT_NE(o.err.find("Rakfel: jobs.cnv: line 7 converts nothing (no destination)"), std::string::npos) << o.err;
  EXPECT_FALSE(fs::exists(folder / "empty.piw"));
}

TEST_F(ConverterFiles, AConfigurationFolderThatIsAFileIsSaid) {
  writeText(dir_ / "not-a-folder", "x");
  copySample(dir_ / "s.dxf");
  // Not a real drawing: the run is expected to stop at the configuration folder, before the
  // content of the source matters.
  writeText(dir_ / "s.piw", "kept");
  for (const auto& [from, to] : {std::pair<std::string, std::string>{"s.dxf", "a.piw"}, {"s.piw", "a.dxf"}}) {
    SCOPED_TRACE(from);
    // This entry takes the place of the fixture's own RAKFEL_CONF_DIR, because plainEnvironment()
    // drops earlier entries of the same name.
    Outcome o = run({from, to}, {"RAKFEL_CONF_DIR=" + path("not-a-folder")});
    EXPECT_EQ(o.code, 0) << o.err;
    EXPECT_NE(o.err.find(path("not-a-folder")), std::string::npos) << o.err;
    EXPECT_NE(o.err.find("Not a directory"), std::string::npos) << o.err;
    EXPECT_FALSE(fs::exists(dir_ / to));
  }
}

// ---------------------------------------------------------------- what a run leaves

// Runs in a world of private folders: HOME, XDG_CONFIG_HOME and TMPDIR of
// their own, a copy of the program folder (the configuration folder too),
// as the test's user or as nobody.
class PrivateRuns {
 public:
  // The program folder is made without an owner, so it stays with the test's user even when the
  // others are given away. That is what makes it read-only for nobody. The paths are valid only as
  // long as the World lives.
  PrivateRuns(const World& world, int owner) {
    program = world.folder("program");
    home = world.folder("home", owner);
    xdg = world.folder("xdg", owner);
    temporary = world.folder("temporary", owner);
    logs = world.folder("logs", owner);
    work = world.folder("work", owner);
  }
  // plainEnvironment() strips the RAKFEL_ variables and nothing here puts them back, so the run
  // has to find its folders by itself. HOME, XDG_CONFIG_HOME and TMPDIR lie in the tree, where a
  // stray file would be seen.
  Launch launch(const std::vector<std::string>& args, const std::vector<std::string>& asUser) const {
    std::vector<std::string> env = e2e::RakfelRuns::plainEnvironment(
        {"HOME=" + home.string(), "XDG_CONFIG_HOME=" + xdg.string(), "TMPDIR=" + temporary.string()});
    return {(program / "Rakfel").string(), args, env, work, asUser};
  }
  fs::path program, home, xdg, temporary, logs, work;
};

class ConverterFilesLeft : public ConverterFiles {
 protected:
  // Converts there both ways, with and without the log, and checks what
  // each run left.
  void convertAndCheck(const World& world, int owner, const std::vector<std::string>& asUser) {
    PrivateRuns p(world, owner);
    copyProgramFolder(p.program);
    copySample(p.work / "s.dxf");
    // The copy belongs to the test's user and is handed over, so that the run works on a file of
    // its own.
    if (owner >= 0 && chown((p.work / "s.dxf").c_str(), owner, owner) != 0) FAIL() << "chown";
    // Taken after the copy is complete and before the first run; each run is compared with this
    // one state.
    std::map<std::string, std::string> programBefore = snapshot(p.program);
    // The rows build on each other and must stay in this order: s.piw from the first is the source
    // of the second, t.piw from the third that of the fourth, and the expected folder grows by one
    // file each time.
    struct Row {
      std::vector<std::string> args;
      std::set<std::string> work;  // what the current folder holds afterwards
      bool logged;
    } rows[] = {
        {{"s.dxf", "s.piw"}, {"s.dxf", "s.piw"}, false},
        {{"s.piw", "back.dxf"}, {"s.dxf", "s.piw", "back.dxf"}, false},
        {{"-S", "s.dxf", "t.piw", "", "0", p.logs.string()}, {"s.dxf", "s.piw", "back.dxf", "t.piw"}, true},
        {{"-S", "t.piw", "t.dxf", "", "0", p.logs.string()}, {"s.dxf", "s.piw", "back.dxf", "t.piw", "t.dxf"}, true},
    };
    for (const Row& row : rows) {
      // Rows with -S have their source and destination one place further on, so the trace takes
      // arguments 1 and 2 there and 0 and 1 otherwise.
      SCOPED_TRACE(row.args[row.args.size() > 2 ? 1 : 0] + " -> " + row.args[row.args.size() > 2 ? 2 : 1]);
      Outcome o = runWith(p.launch(row.args, asUser));
      EXPECT_EQ(o.code, 1) << o.err;
      EXPECT_EQ(snapshot(p.program), programBefore) << "the program folder is only read";
      EXPECT_EQ(namesIn(p.work), row.work);
      // The name in the message is fetched only when the check fails, so begin() is never read
      // from an empty set.
      for (const fs::path& untouched : {p.home, p.xdg, p.temporary})
        EXPECT_TRUE(fs::is_empty(untouched)) << untouched << " holds " << *namesIn(untouched).begin();
      if (row.logged) {
        EXPECT_EQ(namesIn(p.logs), std::set<std::string>{"convert.log"});
      }
    }
    EXPECT_EQ(linesIn(p.work / "s.piw"), 4u);
    EXPECT_TRUE(isOurExport(p.work / "back.dxf"));
  }
};

TEST_F(ConverterFilesLeft, NothingButTheDestinationAndTheLogIsLeftAnywhere) {
  World world;
  ASSERT_TRUE(world.made());
  // The test's user may write to the program folder, so here the unchanged snapshot shows that the
  // run does not try.
  convertAndCheck(world, -1, {});
}

TEST_F(ConverterFilesLeft, AUserWhoMayNotWriteTheProgramFolderConvertsAndLeavesNothing) {
  if (!canRunAsAnotherUser()) GTEST_SKIP() << "needs root and setpriv to run as another user";
  World world;
  ASSERT_TRUE(world.made());
  convertAndCheck(world, static_cast<int>(kNobody), asNobody());
}

TEST_F(ConverterFiles, FilesNamedLikeRunFilesStayByteForByteInEveryFolder) {
  // A child that ends at once and is waited for gives a process number that no longer belongs to a
  // running process. Names carrying it look like the leftovers of a run that died.
  pid_t child = fork();
  if (child == 0) _exit(0);
  int status = 0;
  waitpid(child, &status, 0);
  std::string dead = std::to_string(child);
  fs::path current = dir_ / "current", destination = dir_ / "destination";
  // The current, configuration, temporary and destination folders all receive the same set, so a
  // run that tidies up by name alone would be caught in whichever folder it does so.
  std::vector<fs::path> folders = {current, conf_, dir_ / "tmp", destination};
  std::vector<std::string> names = {"rkcnv" + dead + ".piw", "RKCNV" + dead + ".PIW", "rkdxf" + dead + ".dxf",
                                    "RKDXF" + dead + ".DXF", "RKWRK" + dead + ".PIW", "WORK.DXF",
                                    "WORK.PIW",              "WORK.TMP",             "HEADER.PIW",
                                    "RESULT.dxf",            "RKSAV" + dead + "-x.TMP",
                                    ".d.piw.rk-0123456789ab"};
  for (const fs::path& folder : folders) {
    fs::create_directories(folder);
    for (const std::string& name : names) writeText(folder / name, "user data " + name);
    // The last element is spelled out as std::string because all elements of the braced list must
    // have one type.
    for (const std::string& sub : {"vantrel-" + dead + "-x", "Rakfel-" + dead, std::string("Rakfel-AbC123")}) {
      fs::create_directories(folder / sub);
      writeText(folder / sub / "dxfcv.chg", "user data");
    }
  }
  // Copied before the contents are taken, so the source is held to the same rule as the planted
  // files.
  copySample(current / "s.dxf");
  std::map<std::string, std::string> before;
  for (const fs::path& folder : folders) before.merge(contents(folder));
  Outcome in = run({"s.dxf", (destination / "d.piw").string()}, {}, current);
  EXPECT_EQ(in.code, 1) << in.err;
  Outcome out = run({(destination / "d.piw").string(), (destination / "d.dxf").string()}, {}, current);
  EXPECT_EQ(out.code, 1) << out.err;
  std::map<std::string, std::string> after;
  for (const fs::path& folder : folders) after.merge(contents(folder));
  // operator[] gives an empty string for a file that has gone, which differs from its former
  // bytes, so a removed file fails here as a changed one does.
  for (const auto& [file, bytes] : before) EXPECT_EQ(after[file], bytes) << file;
  std::set<std::string> made = {(destination / "d.piw").string(), (destination / "d.dxf").string(),
                                (conf_ / "rakfel.fnt").string()};
  // The reverse check: a file that was not there before must be one of the two destinations or
  // rakfel.fnt in the configuration folder.
  for (const auto& entry : after) EXPECT_TRUE(before.count(entry.first) || made.count(entry.first)) << entry.first;
}

TEST_F(ConverterFiles, AKilledRunLeavesNoRunnerAndTheNextRunRemovesWhatItLeft) {
  copySample(dir_ / "s.dxf");
  ASSERT_EQ(run({"s.dxf", "s.piw"}).code, 1);
  // Kept to show at the end that the source of the export row came through all the killed runs
  // unchanged.
  std::string drawing = readText(dir_ / "s.piw");
  struct Row {
    const char* step;
    std::vector<std::string> args;
    const char* kept;  // the destination that is there already
  } rows[] = {
      {"runner", {"s.dxf", "d.piw"}, "d.piw"},
      {"import", {"s.dxf", "d.piw"}, "d.piw"},
      {"save", {"s.dxf", "d.piw"}, "d.piw"},
      {"export", {"s.piw", "d.dxf"}, "d.dxf"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.step);
    writeText(dir_ / row.kept, "the old destination");
    std::map<std::string, std::string> confBefore = contents(conf_);
    // O_TRUNC matters: a "paused at" line from the row before would let waitForText() return too
    // early.
    int err = open((dir_ / "stderr.txt").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    // The pause outlasts the longest wait of waitForText(), so the run is still held at its step
    // when the signal is sent.
    pid_t pid = start(row.args, err, {std::string("RK_TEST_PAUSE=") + row.step + ":120000"});
    close(err);
    ASSERT_TRUE(waitForText(dir_ / "stderr.txt", std::string("paused at ") + row.step));
    // The runner is counted only at the step where it must be alive; at the others the test asks
    // merely that none remains.
    if (std::string(row.step) == "runner") {
      EXPECT_EQ(processesNaming(tmp()), 1) << "the runner runs";
    }
    // SIGKILL cannot be caught, so Rakfel has no chance to end its runner or remove its folder.
    // Both must happen without it.
    kill(pid, SIGKILL);
    // Called only to collect the dead child; its outcome is not looked at.
    ended(pid, "");
    std::chrono::milliseconds took{0};
    EXPECT_TRUE(runnersGone(tmp(), &took)) << "a runner outlived Rakfel";
    std::printf("[ figures  ] runner gone %lld ms after Rakfel was killed at %s\n",
                static_cast<long long>(took.count()), row.step);
    // Makes the check after the next run meaningful: without something left behind, an empty
    // folder would prove nothing.
    EXPECT_FALSE(fs::is_empty(dir_ / "tmp")) << "the killed run left its run folder";
    // The next run writes to n.piw, so the old destination checked below is touched by the killed
    // run alone.
    Outcome next = run({"s.dxf", "n.piw"});
    EXPECT_EQ(next.code, 1) << next.err;
    EXPECT_TRUE(fs::is_empty(dir_ / "tmp")) << "the next run removed it: " << *namesIn(dir_ / "tmp").begin();
    EXPECT_EQ(readText(dir_ / row.kept), "the old destination");
    EXPECT_EQ(namesIn(dir_), (std::set<std::string>{"conf", "settings", "tmp", "p.prw", "s.dxf", "s.piw",
                                                    "n.piw", row.kept, "stderr.txt"}));
    // rakfel.fnt may appear during the runs, so it is taken out of both sides before the rest is
    // compared.
    std::map<std::string, std::string> confAfter = contents(conf_);
    confAfter.erase((conf_ / "rakfel.fnt").string());
    confBefore.erase((conf_ / "rakfel.fnt").string());
    EXPECT_EQ(confAfter, confBefore);
    // The listing above is exact, so this row's files must be gone before the next row starts.
    fs::remove(dir_ / row.kept);
    fs::remove(dir_ / "n.piw");
  }
  EXPECT_EQ(readText(dir_ / "s.piw"), drawing);
}

TEST_F(ConverterFiles, ACancelledRunTakesItsRunnerAlong) {
  copySample(dir_ / "s.dxf");
  // Both signals can be caught, so unlike after SIGKILL the run is expected to clean up by itself
  // and end with code 2.
  for (int signal : {SIGTERM, SIGINT}) {
    SCOPED_TRACE(strsignal(signal));
    int err = open((dir_ / "stderr.txt").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    pid_t pid = start({"s.dxf", "d.piw"}, err, {"RK_TEST_PAUSE=runner:120000"});
    close(err);
    ASSERT_TRUE(waitForText(dir_ / "stderr.txt", "paused at runner"));
    ASSERT_EQ(processesNaming(tmp()), 1) << "the runner runs";
    kill(pid, signal);
    std::chrono::milliseconds took{0};
    EXPECT_TRUE(runnersGone(tmp(), &took));
    std::printf("[ figures  ] runner gone %lld ms after Rakfel got %s\n", static_cast<long long>(took.count()),
                strsignal(signal));
    // Rakfel is waited for before the folders are checked, because it may still be removing its
    // files after the runner has gone.
    Outcome o = ended(pid, "");
    EXPECT_EQ(o.code, 2);
    EXPECT_TRUE(fs::is_empty(dir_ / "tmp"));
    EXPECT_FALSE(fs::exists(dir_ / "d.piw"));
  }
}

// ---------------------------------------------------------------- the export's results

TEST_F(ConverterFiles, AnExportThatCannotWriteItsDestinationGivesThreeWithTheCause) {
  copySample(dir_ / "s.dxf");
  ASSERT_EQ(run({"s.dxf", "s.piw"}).code, 1);
  // The folder "gone" does not exist. The cause must be named as such, and the remark on free
  // space must stay away.
  Outcome missing = run({"s.piw", path("gone/d.dxf")});
  EXPECT_EQ(missing.code, 3) << missing.err;
  EXPECT_NE(missing.err.find("No such file or directory"), std::string::npos) << missing.err;
  EXPECT_EQ(missing.err.find(kAskedForSpace), std::string::npos) << "the disk is not full: " << missing.err;

  e2e::SmallFileSystem full(dir_ / "full", "256k");
  if (!full.mounted()) {
    // A message rather than a skip, so that the first half of the test keeps its result.
    std::printf("[ skipped  ] no right to mount a file system here: the full disk is not tried\n");
  } else {
    // The old destination is written before the filler, as afterwards there would be no room for
    // it.
    writeText(dir_ / "full" / "d.dxf", "the old destination");
    full.fill("filler");
    Outcome o = run({"s.piw", path("full/d.dxf")});
    EXPECT_EQ(o.code, 3) << o.err;
    EXPECT_NE(o.err.find("No space left on device"), std::string::npos) << o.err;
    // The old text survives only if the destination is not emptied before the new export is
    // complete. The listing below shows that no partial file stays beside it.
    EXPECT_EQ(readText(dir_ / "full" / "d.dxf"), "the old destination");
    EXPECT_EQ(namesIn(dir_ / "full"), (std::set<std::string>{"d.dxf", "filler"}));
  }
}

TEST_F(ConverterFiles, AnExportIntoAFolderTheUserMayNotWriteGivesThreeWithTheCause) {
  if (!canRunAsAnotherUser()) GTEST_SKIP() << "needs root and setpriv to run as another user";
  World world;
  ASSERT_TRUE(world.made());
  PrivateRuns p(world, static_cast<int>(kNobody));
  copyProgramFolder(p.program);
  copySample(p.work / "s.dxf");
  ASSERT_EQ(chown((p.work / "s.dxf").c_str(), kNobody, kNobody), 0);
  fs::path locked = world.folder("locked");  // the test's user's, read and pass only for others
  writeText(locked / "d.dxf", "the old destination");
  // The import goes to the work folder, which nobody owns, and must succeed; it supplies the
  // source for the export that is to fail.
  ASSERT_EQ(runWith(p.launch({"s.dxf", "s.piw"}, asNobody())).code, 1);
  Outcome o = runWith(p.launch({"s.piw", (locked / "d.dxf").string()}, asNobody()));
  EXPECT_EQ(o.code, 3) << o.err;
  EXPECT_NE(o.err.find("Permission denied"), std::string::npos) << o.err;
  EXPECT_EQ(o.err.find(kAskedForSpace), std::string::npos) << "the disk is not full: " << o.err;
  EXPECT_EQ(readText(locked / "d.dxf"), "the old destination");
  EXPECT_EQ(namesIn(locked), std::set<std::string>{"d.dxf"});
  for (const fs::path& untouched : {p.home, p.xdg, p.temporary}) EXPECT_TRUE(fs::is_empty(untouched)) << untouched;
}

TEST_F(ConverterFiles, ASignalDuringAnExportGivesTwoOrThreeAndKeepsTheOldDestination) {
  copySample(dir_ / "s.dxf");
  ASSERT_EQ(run({"s.dxf", "s.piw"}).code, 1);
  for (int signal : {SIGTERM, SIGINT, SIGHUP}) {
    SCOPED_TRACE(strsignal(signal));
    // Written again for each signal, so that one signal's damage cannot be mistaken for another's.
    writeText(dir_ / "d.dxf", "the old destination");
    int err = open((dir_ / "stderr.txt").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    pid_t pid = start({"s.piw", "d.dxf"}, err, {"RK_TEST_PAUSE=export:120000"});
    close(err);
    ASSERT_TRUE(waitForText(dir_ / "stderr.txt", "paused at export"));
    kill(pid, signal);
    Outcome o = ended(pid, "");
    // ended() was given an empty text because standard error went to a file, which is complete
    // only once the run has ended.
    o.err = readText(dir_ / "stderr.txt");
    // Either code is accepted, so the words "cancelled by" are what tells a cancel from an
    // ordinary failure to write.
    EXPECT_TRUE(o.code == 2 || o.code == 3) << o.code << " " << o.err;
    EXPECT_NE(o.err.find("cancelled by"), std::string::npos) << o.err;
    EXPECT_EQ(o.err.find(kAskedForSpace), std::string::npos) << o.err;
    EXPECT_EQ(readText(dir_ / "d.dxf"), "the old destination");
    EXPECT_TRUE(fs::is_empty(dir_ / "tmp"));
    EXPECT_EQ(processesNaming(tmp()), 0);
  }
}

// ---------------------------------------------------------------- full folders

TEST_F(ConverterFiles, AFullTemporaryFolderIsSaidInEitherDirection) {
  copySample(dir_ / "s.dxf");
  ASSERT_EQ(run({"s.dxf", "s.piw"}).code, 1);
  // As a local object the mount is released when the test body ends, before the fixture clears its
  // folder.
  e2e::SmallFileSystem full(dir_ / "full", "256k");
  if (!full.mounted()) GTEST_SKIP() << "no right to mount a file system here";
  // No byte is left free, so the run cannot even set up its own folder.
  full.fill("filler");
  for (const auto& [from, to] : {std::pair<std::string, std::string>{"s.dxf", "a.piw"}, {"s.piw", "a.dxf"}}) {
    SCOPED_TRACE(from);
    Outcome o = run({from, to}, {"TMPDIR=" + path("full")});
    // Code 0, as with the unusable configuration folder: the run stops before converting. A folder
    // that fills up later gives 2 or 3 instead.
    EXPECT_EQ(o.code, 0) << o.err;
    EXPECT_NE(o.err.find("the temporary folder " + path("full") + " cannot be used (No space left on device)"),
              std::string::npos)
        << o.err;
    EXPECT_FALSE(fs::exists(dir_ / to));
  }
  // With no temporary folder in the environment, the command line's holds the run folder.
  std::vector<std::string> env =
      plainEnvironment({"RAKFEL_CONF_DIR=" + conf_.string(), "RAKFEL_SETTINGS_HOME=" + (dir_ / "settings").string()});
  // The environment built above holds no TMPDIR, TMP or TEMP, so the folder in the last argument
  // is the one that must be named in the message.
  Outcome o = runWith({program(), {"s.dxf", "b.piw", "", "0", path("full")}, env, dir_, {}});
  EXPECT_EQ(o.code, 0) << o.err;
  EXPECT_NE(o.err.find("the temporary folder " + path("full") + " cannot be used (No space left on device)"),
            std::string::npos)
      << o.err;
  // Covers all three runs: none left a file or folder beside the filler.
  EXPECT_EQ(namesIn(dir_ / "full"), std::set<std::string>{"filler"});
}

TEST_F(ConverterFiles, ATemporaryFolderThatFillsDuringTheRunIsSaidInEitherDirection) {
  // A source whose work files do not fit where the run folder lies.
  std::string big = linesDxf(6000);
  writeText(dir_ / "big.dxf", big);
  // Done with the ordinary temporary folder, so that the export row has a source.
  ASSERT_EQ(run({"big.dxf", "big.piw"}).code, 1);
  // A quarter more than the DXF: a source of 400000 bytes gets a file system of 500000. The run
  // folder can be made and filled for a while, but the work files outgrow it.
  e2e::SmallFileSystem small(dir_ / "small", std::to_string(big.size() + big.size() / 4));
  if (!small.mounted()) GTEST_SKIP() << "no right to mount a file system here";
  struct Row {
    const char* from;
    const char* to;
    // An import that runs out of room ends with 2, an export with 3.
    int code;
  } rows[] = {{"big.dxf", "a.piw", 2}, {"big.piw", "a.dxf", 3}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.from);
    Outcome o = run({row.from, row.to}, {"TMPDIR=" + path("small")});
    EXPECT_EQ(o.code, row.code) << o.err;
    EXPECT_NE(o.err.find("No space left on device"), std::string::npos) << o.err;
    // The message names the file the user would look for: the source of an import, the destination
    // of an export.
    EXPECT_NE(o.err.find("Rakfel: " + std::string(row.code == 2 ? row.from : row.to) + ": "), std::string::npos)
        << o.err;
    EXPECT_NE(o.err.find("the temporary folder " + path("small")), std::string::npos) << o.err;
    EXPECT_FALSE(fs::exists(dir_ / row.to));
    // Even a run that failed for lack of room removes what it had written there.
    EXPECT_TRUE(fs::is_empty(dir_ / "small"));
  }
}

TEST_F(ConverterFiles, AFullConfigurationFolderIsOnlyReadAndConvertsInEitherDirection) {
  copySample(dir_ / "s.dxf");
  ASSERT_EQ(run({"s.dxf", "s.piw"}).code, 1);
  e2e::SmallFileSystem full(dir_ / "fullconf", "256k");
  if (!full.mounted()) GTEST_SKIP() << "no right to mount a file system here";
  // The font goes in before the filler, while there is still room for it.
  fs::copy_file(conf_ / "TVORNWIN.TSF", dir_ / "fullconf" / "TVORNWIN.TSF");
  full.fill("filler");
  // Taken after filling. As it holds modification times, the comparison at the end also rules out
  // a file rewritten with the same content.
  std::map<std::string, std::string> before = snapshot(dir_ / "fullconf");
  for (const auto& [from, to] : {std::pair<std::string, std::string>{"s.dxf", "a.piw"}, {"s.piw", "a.dxf"}}) {
    SCOPED_TRACE(from);
    Outcome o = run({from, to}, {"RAKFEL_CONF_DIR=" + path("fullconf")});
    EXPECT_EQ(o.code, 1) << o.err;
    EXPECT_TRUE(fs::exists(dir_ / to));
  }
  EXPECT_EQ(snapshot(dir_ / "fullconf"), before);
}

}  // namespace
