// DWG sources converted as a user converts them, LibreDWG reading them:
// each sample DWG of the corpus gives the native records its DXF twin gives
// and converts back to a DXF that ezdxf reads; damaged DWGs end with their
// cause and leave nothing behind; a cancel or a kill while LibreDWG reads
// leaves no engine process; names and contents that disagree, a missing
// Node.js or LibreDWG package, and a DWG destination. The tests that need
// Node.js and the package skip, saying so, where scripts/setup has not
// installed them.
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstring>
#include <cstdlib>
#include <filesystem>
#include <ios>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "../drawingfile/convert_fixture.h"
#include "../drawingfile/native_file_fixture.h"
#include "dxf_test_groups.h"
#include "rakfel_runs.h"

namespace {

namespace fs = std::filesystem;
using namespace cnvtest;
using namespace std::chrono_literals;

constexpr auto kRunLimit = 120s;  // a run that takes longer hangs

struct Outcome {
  int code = -1;       // the exit code; -1 when ended by a signal
  int signal = 0;      // the signal that ended it
  bool hung = false;   // killed at the run limit
  std::string err;     // what it wrote on standard error
};

// What the DWG road needs and scripts/setup installs; empty when all is there.
std::string dwgEngineMissing() {
  std::string path = std::getenv("PATH") ? std::getenv("PATH") : "";
  bool node = false;
  for (size_t at = 0; at <= path.size() && !node;) {
    size_t end = std::min(path.find(':', at), path.size());
    node = access((path.substr(at, end - at) + "/node").c_str(), X_OK) == 0;
    at = end + 1;
  }
  if (!node) return "Node.js (node) is not on PATH: scripts/setup installs it";
  fs::path package = fs::path(RK_BIN_DIR) / "dwg/node_modules/@mlightcad/libredwg-web/wasm/libredwg-web.wasm";
  if (!fs::exists(package))
    return "the LibreDWG package is not installed (" + package.string() + "): run scripts/setup";
  return {};
}

#define SKIP_WITHOUT_DWG_ENGINE()                                                  \
  do {                                                                             \
    if (std::string why = dwgEngineMissing(); !why.empty()) GTEST_SKIP() << why;  \
  } while (0)

// The native records of a drawing: the count of each kind, and each symbol
// with its name (in capitals, as DWG R14 keeps names) and its count of
// members (the entities after it that are marked as members).
struct Records {
  std::map<int, size_t> kinds;
  std::vector<std::pair<std::string, size_t>> symbols;
  size_t total = 0;
};

Records recordsOf(DrawingId id) {
  Records r;
  for (EntRecord* e : nftest::entitiesOf(id)) {
    r.kinds[e->kind]++;
    r.total++;
    if (e->kind == kEntSymb) {
      EntParam p{};
      std::string name;
      if (sysDbGetEntParam(e, &p) == 1 && p.symb.name) name = p.symb.name;
      sysDbFreeEntParam(&p);
      for (char& c : name) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
      r.symbols.emplace_back(name, 0);
    } else if (e->symbol && !r.symbols.empty()) {
      r.symbols.back().second++;
    }
  }
  std::sort(r.symbols.begin(), r.symbols.end());
  return r;
}

// The entity records of a DXF by type, in its ENTITIES and BLOCKS.
std::map<std::string, size_t> dxfTypes(const fs::path& file) {
  using namespace rktest::dxf;
  std::map<std::string, size_t> types;
  Groups groups = parseAscii(readText(file));
  for (const char* name : {"ENTITIES", "BLOCKS"})
    for (const Record& r : records(section(groups, name)))
      if (r.name != "BLOCK" && r.name != "ENDBLK") types[r.name]++;
  return types;
}

class DwgRoad : public e2e::RakfelRuns {
 protected:
  static fs::path corpus(const std::string& name) { return rktest::corpusDir() / "acadsharp" / name; }
  std::string prm() const { return sample("default.prw"); }

  // Starts `program` in the test's folder with standard error into
  // stderr.txt and `extra` ("NAME=value") in its environment.
  pid_t start(const std::string& program, const std::vector<std::string>& args,
              const std::vector<std::string>& extra = {}) const {
    int err = open((dir_ / "stderr.txt").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    pid_t pid = startWith({program, args, environment(extra), {}, {}}, err);
    close(err);
    return pid;
  }
  // Waits for the end of a run started by start(), killing it at the limit.
  Outcome endedWithin(pid_t pid) const {
    Outcome o;
    int status = 0;
    auto deadline = std::chrono::steady_clock::now() + kRunLimit;
    while (waitpid(pid, &status, WNOHANG) == 0) {
      if (std::chrono::steady_clock::now() > deadline) {
        o.hung = true;
        kill(pid, SIGKILL);
        waitpid(pid, &status, 0);
        break;
      }
      std::this_thread::sleep_for(20ms);
    }
    if (WIFEXITED(status)) o.code = WEXITSTATUS(status);
    if (WIFSIGNALED(status)) o.signal = WTERMSIG(status);
    o.err = readText(dir_ / "stderr.txt");
    return o;
  }
  Outcome rakfel(const std::vector<std::string>& args, const std::vector<std::string>& extra = {}) const {
    return endedWithin(start(program(), args, extra));
  }
  // dconv of the program folder `bin` (the built one unless named).
  Outcome dconv(const std::vector<std::string>& args, const fs::path& bin = RK_BIN_DIR) const {
    return endedWithin(start((bin / "dconv").string(), args));
  }
  // A source converted to `piw` in the test's folder.
  Outcome toPiw(const fs::path& source, const std::string& piw) const {
    return rakfel({source.string(), path(piw), prm(), "0", tmp()});
  }

  // The names of the files a run may leave: the test's folder (but its
  // sources, stderr.txt and what `keep` names), the temporary and the
  // configuration folder.
  std::vector<std::string> filesLeft(const std::vector<std::string>& keep = {}) const {
    std::vector<std::string> left;
    for (const fs::path& folder : {dir_, dir_ / "tmp", conf_}) {
      for (const auto& entry : fs::directory_iterator(folder)) {
        std::string name = entry.path().filename().string();
        bool expected = name == "stderr.txt" || name == "tmp" || name == "conf" || name == "settings" ||
                        name == "p.prw" || name == "TVORNWIN.TSF" || name == "rakfel.fnt" ||
                        name.ends_with(".lock") || std::find(keep.begin(), keep.end(), name) != keep.end();
        if (!expected) left.push_back(entry.path().string());
      }
    }
    return left;
  }

  // Processes whose command line names `marker` (a path of this test) and `program`.
  static int processesNaming(const std::string& marker, const std::string& program) {
    int count = 0;
    for (const auto& entry : fs::directory_iterator("/proc")) {
      std::string pid = entry.path().filename().string();
      if (pid.empty() || pid[0] < '0' || pid[0] > '9') continue;
      std::string cmdline;
      try {
        cmdline = readText(entry.path() / "cmdline");
      } catch (const std::ios_base::failure&) {
        continue;  // the process ended between the listing and the read
      }
      if (cmdline.find(marker) != std::string::npos && cmdline.find(program) != std::string::npos) ++count;
    }
    return count;
  }
};

// ---------------------------------------------------------------- the samples

TEST_F(DwgRoad, EverySampleDwgGivesTheNativeRecordsOfItsDxfTwin) {
  RK_SKIP_WITHOUT_CORPUS();
  SKIP_WITHOUT_DWG_ENGINE();
  struct Row {
    const char* dwg;
    const char* twin;
  } rows[] = {
      {"sample_AC1014.dwg", "sample_AC1015_ascii.dxf"}, {"sample_AC1015.dwg", "sample_AC1015_ascii.dxf"},
      {"sample_AC1018.dwg", "sample_AC1018_ascii.dxf"}, {"sample_AC1021.dwg", "sample_AC1015_ascii.dxf"},
      {"sample_AC1024.dwg", "sample_AC1015_ascii.dxf"}, {"sample_AC1027.dwg", "sample_AC1015_ascii.dxf"},
      {"sample_AC1032.dwg", "sample_AC1015_ascii.dxf"},
  };
  std::map<std::string, Records> twins;
  for (const Row& row : rows) {
    SCOPED_TRACE(row.dwg);
    if (!twins.count(row.twin)) {
      Outcome o = toPiw(corpus(row.twin), "twin.piw");
      ASSERT_EQ(o.code, 1) << o.err;
      twins[row.twin] = recordsOf(reread("twin.piw"));
    }
    const Records& twin = twins[row.twin];
    Outcome o = toPiw(corpus(row.dwg), "dwg.piw");
    ASSERT_EQ(o.code, 1) << o.err;
    Records dwg = recordsOf(reread("dwg.piw"));
    // Where a kind differs, the DXF types the DWG reader did not give (or gave more of) say why.
    fs::path work = dir_ / "work.dxf";
    Outcome c = dconv({corpus(row.dwg).string(), work.string()});
    ASSERT_EQ(c.code, 0) << c.err;
    std::map<std::string, size_t> ours = dxfTypes(work), theirs = dxfTypes(corpus(row.twin));
    std::ostringstream types;
    for (const auto& [type, n] : theirs)
      if (ours[type] != n) types << " " << type << " (twin " << n << ", DWG " << ours[type] << ")";
    for (const auto& [kind, n] : twin.kinds) {
      auto found = dwg.kinds.find(kind);
      size_t got = found == dwg.kinds.end() ? 0 : found->second;
      bool dimension = kind >= kEntFirstDimension && kind <= kEntLastDimension;
      if (got == n) continue;
      if (dimension) {
        ADD_FAILURE() << "dimensions of kind " << kind << ": twin " << n << ", DWG " << got << ";" << types.str();
      } else {
        std::printf("[ note     ] %s: kind %d: twin %zu, DWG %zu; DXF types:%s\n", row.dwg, kind, n, got,
                    types.str().c_str());
      }
    }
    EXPECT_EQ(dwg.symbols, twin.symbols) << "DXF types:" << types.str();
    EXPECT_GE(dwg.total * 100, twin.total * 95) << "DWG " << dwg.total << ", twin " << twin.total << types.str();
  }
}

TEST_F(DwgRoad, EverySampleDwgConvertsBackToADxfThatEzdxfReads) {
  RK_SKIP_WITHOUT_CORPUS();
  SKIP_WITHOUT_DWG_ENGINE();
  for (const char* name : {"sample_AC1014.dwg", "sample_AC1015.dwg", "sample_AC1018.dwg", "sample_AC1021.dwg",
                           "sample_AC1024.dwg", "sample_AC1027.dwg", "sample_AC1032.dwg"}) {
    SCOPED_TRACE(name);
    Outcome o = toPiw(corpus(name), "d.piw");
    ASSERT_EQ(o.code, 1) << o.err;
    Outcome back = rakfel({path("d.piw"), path("d.dxf")});
    ASSERT_EQ(back.code, 1) << back.err;
    std::string command = std::string("/usr/bin/python3 ") + RK_SOURCE_DIR + "/tests/dxf/export/ezdxf_check.py '" +
                          path("d.dxf") + "' > '" + path("check.txt") + "' 2>&1";
    EXPECT_EQ(std::system(command.c_str()), 0) << readText(dir_ / "check.txt");
    EXPECT_NE(readText(dir_ / "check.txt").find("\"entities\": [{"), std::string::npos);
  }
}

// Texts reach the work file in code page 932, a character it lacks as
// \U+XXXX and a control character in the caret form: the "∅" a DWG 2018
// text holds, and a text of the writer's own.
TEST_F(DwgRoad, TextsComeInCodePage932WithEscapesForTheRest) {
  RK_SKIP_WITHOUT_CORPUS();
  SKIP_WITHOUT_DWG_ENGINE();
  fs::path work = dir_ / "work.dxf";
  Outcome c = dconv({corpus("sample_AC1032.dwg").string(), work.string()});
  ASSERT_EQ(c.code, 0) << c.err;
  EXPECT_NE(readText(work).find("\\U+220545,6"), std::string::npos);
  std::string script = "import { encodeCp932 } from '" + (fs::path(RK_BIN_DIR) / "dwg" / "cp932.mjs").string() +
                       "'; process.stdout.write(Buffer.from(encodeCp932(process.argv[1])));";
  std::string command = "node --input-type=module -e \"" + script + "\" '図面ｱ∅\n~' > '" + path("bytes") + "'";
  ASSERT_EQ(std::system(command.c_str()), 0);
  EXPECT_EQ(readText(dir_ / "bytes"), "\x90\x7d\x96\xca\xb1\\U+2205^J~");
}

// ---------------------------------------------------------------- damage

class DamagedDwg : public DwgRoad {
 protected:
  // A damaged copy of a sample ends with exit code 2 and a line naming the
  // file and the cause, in time, and leaves no drawing and no work file.
  void expectRefused(const std::string& bytes) {
    writeText(dir_ / "damaged.dwg", bytes);
    Outcome o = toPiw(dir_ / "damaged.dwg", "damaged.piw");
    EXPECT_FALSE(o.hung) << "no end within the limit";
    EXPECT_EQ(o.signal, 0) << "ended by a signal";
    EXPECT_EQ(o.code, 2) << o.err;
    EXPECT_NE(o.err.find("dconv: " + path("damaged.dwg") + ": "), std::string::npos) << o.err;
    EXPECT_EQ(filesLeft({"damaged.dwg"}), std::vector<std::string>{});
    fs::remove(dir_ / "damaged.piw");
  }
};

TEST_F(DamagedDwg, ACutDwgEndsWithItsCauseAndLeavesNothing) {
  RK_SKIP_WITHOUT_CORPUS();
  SKIP_WITHOUT_DWG_ENGINE();
  for (const char* sample : {"sample_AC1015.dwg", "sample_AC1018.dwg", "sample_AC1021.dwg"}) {
    std::string whole = readText(corpus(sample));
    std::vector<size_t> lengths = {6, 7, 16, 32, 64, 128, 256, 512, 1024, 4096};  // 6: the version alone
    for (size_t k = 1; k <= 7; ++k) lengths.push_back(whole.size() * k / 8);
    for (size_t length : lengths) {
      SCOPED_TRACE(std::string(sample) + " cut at " + std::to_string(length));
      expectRefused(whole.substr(0, length));
    }
  }
}

TEST_F(DamagedDwg, ADwgWithFlippedBytesEndsWithItsCauseAndLeavesNothing) {
  RK_SKIP_WITHOUT_CORPUS();
  SKIP_WITHOUT_DWG_ENGINE();
  for (const char* sample : {"sample_AC1015.dwg", "sample_AC1018.dwg", "sample_AC1032.dwg"}) {
    std::string whole = readText(corpus(sample));
    for (size_t place = 0; place < 16; ++place) {
      // From the bytes after the version over the first nine tenths (the
      // last pages of the file hold maps that no checksum covers).
      size_t at = 6 + (whole.size() * 9 / 10 - 6) * place / 15;
      SCOPED_TRACE(std::string(sample) + " flipped at " + std::to_string(at));
      std::string bytes = whole;
      for (size_t i = at; i < at + 8; ++i) bytes[i] = static_cast<char>(~bytes[i]);
      expectRefused(bytes);
    }
  }
}

// SIGINT while LibreDWG reads cancels the run, and a killed Rakfel takes
// the engine along: no node or dconv is left either way.
TEST_F(DwgRoad, ACancelOrKillWhileLibreDwgReadsEndsTheEngine) {
  RK_SKIP_WITHOUT_CORPUS();
  SKIP_WITHOUT_DWG_ENGINE();
  fs::path source = dir_ / "own.dwg";  // a path of this test alone
  fs::copy_file(corpus("sample_AC1018.dwg"), source);
  writeText(dir_ / "kept.piw", "the drawing that was there");
  for (int signal : {SIGINT, SIGKILL}) {
    SCOPED_TRACE(strsignal(signal));
    pid_t pid = start(program(), {source.string(), path("kept.piw"), prm(), "0", tmp()},
                      {"RK_TEST_PAUSE=dwgread:120000"});
    ASSERT_TRUE(waitForText(dir_ / "stderr.txt", "paused at dwgread")) << readText(dir_ / "stderr.txt");
    EXPECT_EQ(processesNaming(source.string(), "node"), 1) << "LibreDWG reads";
    kill(pid, signal);
    Outcome o = endedWithin(pid);
    if (signal == SIGINT) {
      EXPECT_EQ(o.code, 2) << o.err;
      EXPECT_NE(o.err.find("cancelled by SIGINT"), std::string::npos) << o.err;
      EXPECT_EQ(filesLeft({"own.dwg", "kept.piw"}), std::vector<std::string>{});
    }
    EXPECT_EQ(readText(dir_ / "kept.piw"), "the drawing that was there");
    int left = 1;
    for (int i = 0; i < 100 && left > 0; ++i) {
      left = processesNaming(source.string(), "node") + processesNaming(source.string(), "dconv");
      if (left > 0) std::this_thread::sleep_for(50ms);
    }
    EXPECT_EQ(left, 0) << "no engine process alive";
  }
}

// ---------------------------------------------------------------- names and contents

TEST_F(DwgRoad, TheContentsNotTheNameTellADwgFromADxf) {
  writeText(dir_ / "drawing.dwg", readText(fs::path(RK_SOURCE_DIR) / "samples" / "sample.dxf"));
  Outcome dxf = toPiw(dir_ / "drawing.dwg", "a.piw");
  ASSERT_EQ(dxf.code, 1) << dxf.err;
  EXPECT_EQ(entityCount(reread("a.piw"), kEntLine), 4u) << "read as the DXF it is";

  writeText(dir_ / "empty.dwg", "");
  writeText(dir_ / "unknown.dwg", "AC1099" + std::string(200, '\0'));
  writeText(dir_ / "old.dwg", "AC1009" + std::string(200, '\0'));
  struct Row {
    const char* name;
    const char* cause;
  } rows[] = {{"empty.dwg", "the file is empty"},
              {"unknown.dwg", "a DWG of an unknown version (\"AC1099\")"},
              {"old.dwg", "a DWG of version AC1009 (R11/R12): DWG before R13 is not read"}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    Outcome o = toPiw(dir_ / row.name, "b.piw");
    EXPECT_EQ(o.code, 2) << o.err;
    EXPECT_NE(o.err.find(row.name + std::string(": ") + row.cause), std::string::npos) << o.err;
    EXPECT_FALSE(fs::exists(dir_ / "b.piw"));
  }
}

TEST_F(DwgRoad, ADwgNamedDxfIsReadAsDwg) {
  RK_SKIP_WITHOUT_CORPUS();
  SKIP_WITHOUT_DWG_ENGINE();
  fs::copy_file(corpus("sample_AC1027.dwg"), dir_ / "drawing.dxf");
  Outcome o = toPiw(dir_ / "drawing.dxf", "c.piw");
  ASSERT_EQ(o.code, 1) << o.err;
  EXPECT_GT(entityCount(reread("c.piw"), kEntLine), 100u);
}

// A name in Japanese and one code page 932 cannot hold (which the engine
// takes through an alias) reach LibreDWG as the file system names them.
TEST_F(DwgRoad, ADwgOfAnyNameConverts) {
  RK_SKIP_WITHOUT_CORPUS();
  SKIP_WITHOUT_DWG_ENGINE();
  for (const char* name : {"図面.dwg", "café.dwg"}) {
    SCOPED_TRACE(name);
    fs::copy_file(corpus("sample_AC1015.dwg"), dir_ / name);
    Outcome o = toPiw(dir_ / name, "n.piw");
    ASSERT_EQ(o.code, 1) << o.err;
    EXPECT_GT(entityCount(reread("n.piw"), kEntLine), 100u);
    EXPECT_EQ(filesLeft({name, "n.piw"}), std::vector<std::string>{});
    fs::remove(dir_ / name);
    fs::remove(dir_ / "n.piw");
  }
}

TEST_F(DwgRoad, APasswordProtectedDwgIsRefusedWithTheRunnersMessage) {
  std::string bytes = "AC1018" + std::string(0x200, '\0');
  bytes[0x18] = 1;  // the data is encrypted
  writeText(dir_ / "locked.dwg", bytes);
  Outcome o = toPiw(dir_ / "locked.dwg", "d.piw");
  EXPECT_EQ(o.code, 2) << o.err;
  EXPECT_NE(o.err.find("パスワード"), std::string::npos) << o.err;
  EXPECT_FALSE(fs::exists(dir_ / "d.piw"));
  EXPECT_EQ(filesLeft({"locked.dwg"}), std::vector<std::string>{});
}

// Without node (PATH without it) a DWG ends saying so and a DXF converts as
// ever; a dconv whose folder lacks the script or the package names what is
// missing.
TEST_F(DwgRoad, AMissingNodeOrPackageIsNamedAndDxfConvertsAsEver) {
  RK_SKIP_WITHOUT_CORPUS();
  fs::create_directories(dir_ / "empty-path");
  std::string noNode = "PATH=" + (dir_ / "empty-path").string();
  Outcome dwg = rakfel({corpus("sample_AC1015.dwg").string(), path("e.piw"), prm(), "0", tmp()}, {noNode});
  EXPECT_EQ(dwg.code, 2) << dwg.err;
  EXPECT_NE(dwg.err.find("Node.js (node) is not found along PATH"), std::string::npos) << dwg.err;
  Outcome dxf = rakfel({corpus("sample_AC1015_ascii.dxf").string(), path("f.piw"), prm(), "0", tmp()}, {noNode});
  EXPECT_EQ(dxf.code, 1) << dxf.err;

  fs::path bin = dir_ / "bin";
  fs::create_directories(bin / "dwg");
  fs::copy_file(fs::path(RK_BIN_DIR) / "dconv", bin / "dconv");
  fs::path work = dir_ / "work.dxf";
  std::string source = corpus("sample_AC1015.dwg").string();
  Outcome noScript = dconv({source, work.string()}, bin);
  EXPECT_EQ(noScript.code, 1);
  EXPECT_NE(noScript.err.find("the DWG converter script " + (bin / "dwg/dwg2dxf.mjs").string() + " is missing"),
            std::string::npos)
      << noScript.err;
  fs::copy_file(fs::path(RK_BIN_DIR) / "dwg/dwg2dxf.mjs", bin / "dwg/dwg2dxf.mjs");
  Outcome noPackage = dconv({source, work.string()}, bin);
  EXPECT_EQ(noPackage.code, 1);
  EXPECT_NE(noPackage.err.find("the LibreDWG package (@mlightcad/libredwg-web) is missing"), std::string::npos)
      << noPackage.err;
  EXPECT_FALSE(fs::exists(work));
}

TEST_F(DwgRoad, ADwgDestinationIsRefusedInOneLine) {
  ASSERT_EQ(toPiw(fs::path(RK_SOURCE_DIR) / "samples" / "sample.dxf", "s.piw").code, 1);
  Outcome o = rakfel({path("s.piw"), path("s.dwg")});
  EXPECT_EQ(o.code, 4) << o.err;
  EXPECT_NE(o.err.find("DWG is not written here"), std::string::npos) << o.err;
  EXPECT_EQ(std::count(o.err.begin(), o.err.end(), '\n'), 1) << o.err;
  EXPECT_FALSE(fs::exists(dir_ / "s.dwg"));
}

}  // namespace
