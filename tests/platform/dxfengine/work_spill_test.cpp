// Work texts that move out of memory while the engine reads: with a small
// spill limit every source gives the same work file as the text kept whole,
// records cut back after the text before them moved out included, whether
// the scratch file becomes the destination or is copied; the scratch file
// has no name and closes with the document; a failed write leaves nothing
// behind and the document can still be written.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <string>
#include <vector>

#include "RkDxfEngine.h"
#include "dxf_test_groups.h"
#include "rk_test_support.h"

namespace fs = std::filesystem;
using namespace rktest::dxf;

namespace {

// Sets the engine's spill limit for one scope and puts the old one back at its end, also when a
// failed ASSERT leaves the test early. Otherwise a small limit would carry over into later tests.
// Copies are forbidden because each copy would restore the limit again.
class SpillLimit {
 public:
  explicit SpillLimit(size_t bytes) : previous_(rk::dxf::setSpillLimit(bytes)) {}
  ~SpillLimit() { rk::dxf::setSpillLimit(previous_); }
  SpillLimit(const SpillLimit&) = delete;
  SpillLimit& operator=(const SpillLimit&) = delete;

 private:
  size_t previous_;
};

std::string repeated(const std::string& text, int times) {
  std::string all;
  for (int i = 0; i < times; ++i) all += text;
  return all;
}

std::string sectionOf(std::string_view name, const std::string& body) {
  return lines({"0", "SECTION", "2", name}) + body + lines({"0", "ENDSEC"});
}

// Puts HEADER first and EOF last. Sources that need HEADER elsewhere or twice are put together by
// hand in sources().
std::string dxfWith(std::string_view acadver, const std::string& sections) {
  return sectionOf("HEADER", lines({"9", "$ACADVER", "1", acadver})) + sections + lines({"0", "EOF"});
}

// Extended data long enough to span many small limits.
std::string xdata(int pairs) {
  // Each pair takes 15 or 16 bytes in the work file, so 40 pairs come to about 640 bytes: several
  // times a limit of 97 but less than one of 1000.
  std::string text = lines({"1001", "APP"});
  for (int i = 0; i < pairs; ++i) text += lines({"1000", "value " + std::to_string(i)});
  return text;
}

std::string lineEntity(int i) {
  std::string v = std::to_string(i);
  // For i = 12 the values are 12.25, -12 and 12e2. The last must be written as 1200, so the text
  // is converted and not just copied.
  return lines({"0", "LINE", "8", "L" + v, "10", v + ".25", "20", "-" + v, "11", "0.5", "21", v + "e2"});
}

std::string lineEntities(int count) {
  std::string all;
  for (int i = 0; i < count; ++i) all += lineEntity(i);
  return all;
}

std::string vertex(int i) { return lines({"0", "VERTEX", "8", "0", "10", std::to_string(i), "20", "1"}); }

// Polylines that are cut back: without vertices up to SEQEND or up to the
// next entity, between kept ones with and without their SEQEND.
std::string polylineMix() {
  std::string polyline = lines({"0", "POLYLINE", "8", "P", "66", "1", "70", "1"}) + xdata(40);
  // Of the four polylines in a round, the first two have no vertex and go, the third is whole, and
  // the fourth gets its SEQEND from the engine. The extended data stands before the vertices, so a
  // long stretch is read before it shows whether the record stays.
  return repeated(polyline + lines({"0", "SEQEND"}) + lineEntity(1) + polyline + lineEntity(2) + polyline + vertex(1) +
                      vertex(2) + lines({"0", "SEQEND", "8", "P"}) + polyline + vertex(3) + lineEntity(3),
                  12);
}

std::string splineMix() {
  // The counts 73 and 74 come after the long extended data, so whether a spline stays is settled
  // late. The first of each round has neither count and is dropped; the other two stay.
  std::string spline = lines({"0", "SPLINE", "8", "S", "70", "8", "71", "3"}) + xdata(30);
  return repeated(spline + lineEntity(4) + spline + lines({"73", "4", "10", "1", "20", "2"}) + spline +
                      lines({"74", "2", "11", "3", "21", "4"}),
                  10);
}

std::string lwpolylinesAndAttributes() {
  std::string lw = lines({"0", "LWPOLYLINE", "8", "W", "90", "3", "70", "1", "43", "0.5", "10", "0", "20", "0", "10",
                          "5", "20", "0", "42", "1", "10", "5", "20", "5"});
  std::string insert = lines({"0", "INSERT", "8", "I", "66", "1", "2", "B", "10", "0", "20", "0"});
  std::string attrib = lines({"0", "ATTRIB", "8", "I", "1", "text", "2", "TAG", "10", "1", "20", "1"});
  // The second INSERT lacks its SEQEND, which the engine has to supply, and the last LWPOLYLINE
  // has no vertex and must vanish.
  return repeated(lw + insert + attrib + attrib + lines({"0", "SEQEND"}) + insert + attrib + lineEntity(5) +
                      lines({"0", "LWPOLYLINE", "8", "W", "90", "0"}),
                  15);
}

std::string blocksBody() {
  std::string body;
  // Each block holds a LINE to keep and a polyline without vertices to cut back. Blocks with an
  // even number lack their ENDBLK, and block 24 is thus still open at the end of the section.
  for (int i = 0; i < 25; ++i)
    body += lines({"0", "BLOCK", "8", "0", "2", "B" + std::to_string(i), "70", "0", "10", "0", "20", "0"}) +
            lineEntity(i) + lines({"0", "POLYLINE", "8", "0", "66", "1"}) + xdata(10) +
            lines({"0", "SEQEND"}) + (i % 2 ? lines({"0", "ENDBLK", "8", "0"}) : std::string());
  return body;
}

std::string tablesBody() {
  std::string layers;
  for (int i = 0; i < 80; ++i) layers += lines({"0", "LAYER", "2", "LAYER" + std::to_string(i), "70", "0", "62", "7"});
  // The second table has no ENDTAB, so closing an open table is covered with spilled text as well.
  return lines({"0", "TABLE", "2", "LAYER", "70", "80"}) + layers + lines({"0", "ENDTAB"}) +
         lines({"0", "TABLE", "2", "LTYPE"}) + lines({"0", "LTYPE", "2", "CONTINUOUS"});
}

std::string objectsBody() {
  return repeated(lines({"0", "DICTIONARY", "5", "C", "3", "ACAD_MLINESTYLE"}) +
                      lines({"0", "MLINESTYLE", "2", "STANDARD", "70", "0", "3", "", "71", "2", "49", "0.5", "49",
                             "-0.5"}),
                  20);
}

struct Source {
  const char* what;
  std::string bytes;
};

// Tests pick sources by index, 1, 4 and 5 among them, so add new ones at the end. In the last two
// the version or more header groups come after the entities, though HEADER stands first in the
// work file, so the sections cannot be written in the order they are read.
std::vector<Source> sources() {
  return {
      {"plain entities", dxfWith("AC1009", sectionOf("ENTITIES", lineEntities(300)))},
      {"polylines cut back", dxfWith("AC1009", sectionOf("ENTITIES", polylineMix()))},
      {"splines without points", dxfWith("AC1015", sectionOf("ENTITIES", splineMix()))},
      {"light-weight polylines and attributes", dxfWith("AC1015", sectionOf("ENTITIES", lwpolylinesAndAttributes()))},
      {"blocks", dxfWith("AC1009", sectionOf("BLOCKS", blocksBody()) + sectionOf("ENTITIES", polylineMix()))},
      {"tables and objects", dxfWith("AC1015", sectionOf("TABLES", tablesBody()) + sectionOf("ENTITIES", splineMix()) +
                                                   sectionOf("OBJECTS", objectsBody()))},
      {"a header again after the entities",
       sectionOf("HEADER", lines({"9", "$ACADVER", "1", "AC1009"})) + sectionOf("ENTITIES", polylineMix()) +
           sectionOf("HEADER", lines({"9", "$EXTMIN", "10", "1", "20", "2"})) + lines({"0", "EOF"})},
      {"sections out of order and twice",
       sectionOf("ENTITIES", polylineMix()) + sectionOf("OBJECTS", objectsBody()) +
           sectionOf("HEADER", lines({"9", "$ACADVER", "1", "AC1018"})) + sectionOf("ENTITIES", splineMix()) +
           sectionOf("TABLES", tablesBody()) + sectionOf("BLOCKS", blocksBody()) + lines({"0", "EOF"})},
  };
}

std::string wholeWorkOf(const std::string& source) {
  std::string work, error;
  EXPECT_TRUE(rk::dxf::convertToWork(source, work, error)) << error;
  return work;
}

// The files the process holds open in `folder`.
size_t openFilesIn(const fs::path& folder) {
  size_t n = 0;
  // The links under /proc hold resolved paths, so the folder is resolved too. The closing slash
  // keeps a folder whose name merely begins the same from matching.
  std::string prefix = fs::canonical(folder).string() + "/";
  for (const auto& e : fs::directory_iterator("/proc/self/fd")) {
    std::error_code ec;
    fs::path target = fs::read_symlink(e.path(), ec);
    // Compares the start of the path alone, because Linux adds a mark behind the path of a file
    // that has no name. Links that cannot be read are passed over.
    if (!ec && target.string().rfind(prefix, 0) == 0) ++n;
  }
  return n;
}

std::vector<std::string> namesIn(const fs::path& folder) {
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(folder)) names.push_back(e.path().filename().string());
  // A directory is listed in no fixed order, so the names are sorted before tests compare them.
  std::sort(names.begin(), names.end());
  return names;
}

// A run's folders: the source and destinations in one, the settings (and so
// the scratch files) in the run's own.
struct RunFolders {
  // The order of declaration matters: members are initialised in this order, and runDir and source
  // are built from dir, and settings from runDir.
  fs::path dir, runDir, source, settings;
  explicit RunFolders(const std::string& name)
      : dir(rktest::makeTempDir(name)), runDir(dir / "run"), source(dir / "source.dxf"), settings(runDir / "dxfcv.chg") {
    fs::create_directory(runDir);
    writeFile(settings, "OEMSPEC\r\n 1\r\n");
  }
  int32_t read(const std::string& bytes) {
    writeFile(source, bytes);
    return dxfEngineRead(nullptr, source.c_str(), settings.c_str());
  }
  // Writes the document read last, so a read must have succeeded before. The destination lies
  // outside the run folder, which keeps it apart from the scratch files that tests count there.
  std::string written(const std::string& name) {
    fs::path dest = dir / name;
    EXPECT_EQ(dxfEngineWrite(dest.c_str(), 0, 1), kDxfEngineOk);
    return readFile(dest);
  }
};

}  // namespace

TEST(WorkSpill, SpilledTextsGiveTheSameWorkFile) {
  RunFolders run("spill_same");
  for (const Source& s : sources()) {
    // Made before a SpillLimit exists in this test, so the reference comes from the limit in force
    // outside it.
    std::string whole = wholeWorkOf(s.bytes);
    ASSERT_EQ(rk::dxf::checkWorkFile(whole), "") << s.what;
    // The limits move the spill to different places: 97 lies inside one run of extended data,
    // while 1000 is more than one run but less than a round of polylineMix(). All passes write to
    // the same out.dxf, so an existing destination is replaced as well.
    for (size_t limit : {1, 97, 1000, 5000}) {
      SCOPED_TRACE(std::string(s.what) + ", limit " + std::to_string(limit));
      SpillLimit spill(limit);
      ASSERT_EQ(run.read(s.bytes), kDxfEngineOk);
      EXPECT_EQ(run.written("out.dxf"), whole);
    }
  }
  dxfEngineReset();
}

TEST(WorkSpill, CorpusFilesGiveTheSameWorkFileWhenSpilled) {
  RK_SKIP_WITHOUT_CORPUS();
  RunFolders run("spill_corpus");
  SpillLimit spill(200);
  size_t files = 0;
  for (const auto& e : fs::recursive_directory_iterator(rktest::corpusDir())) {
    std::string ext = e.path().extension().string();
    // Goes through unsigned char because tolower is undefined for negative values, which a plain
    // char can have.
    std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return std::tolower(c); });
    if (!e.is_regular_file() || ext != ".dxf") continue;
    SCOPED_TRACE(e.path().string());
    std::string bytes = readFile(e.path());
    std::string whole, error;
    bool converts = rk::dxf::convertToWork(bytes, whole, error);
    // Both ways into the engine must agree on refusals too, so files that do not convert are
    // tested and not skipped.
    EXPECT_EQ(run.read(bytes) == kDxfEngineOk, converts) << error;
    std::string why;
    if (converts) {
      // A source that stands as its own work file is handed over whole.
      EXPECT_EQ(run.written("out.dxf"), rk::dxf::sourceStandsAsWork(bytes, why) ? bytes : whole);
    }
    ++files;
  }
  // A corpus without a single DXF file would otherwise pass with nothing compared.
  EXPECT_GT(files, 0u);
  dxfEngineReset();
}

TEST(WorkSpill, ScratchFilesHaveNoNameAndCloseWithTheDocument) {
  RunFolders run("spill_scratch");
  SpillLimit spill(64);
  std::string source = sources()[5].bytes;  // tables, entities and objects
  ASSERT_EQ(run.read(source), kDxfEngineOk);
  // Several sections have text, yet just one file is open. The listing on the next line then shows
  // that this file has no name in the folder.
  EXPECT_EQ(openFilesIn(run.runDir), 1u);
  EXPECT_EQ(namesIn(run.runDir), std::vector<std::string>{"dxfcv.chg"});
  // The first write may give the scratch file itself its name, the next
  // ones copy: every destination is whole and a file of its own.
  std::string whole = wholeWorkOf(source);
  EXPECT_EQ(run.written("first.dxf"), whole);
  EXPECT_EQ(run.written("second.dxf"), whole);
  // A link count of 1 shows that the two destinations do not share one file, so a change to one
  // cannot reach the other.
  EXPECT_EQ(fs::hard_link_count(run.dir / "first.dxf"), 1u);
  // Gives the permissions an ordinary new file gets here. They depend on the process's umask, so
  // the test compares with this file and not with a fixed mode.
  writeFile(run.dir / "plain.txt", "a file made as any other");
  for (const char* name : {"first.dxf", "second.dxf"}) {
    SCOPED_TRACE(name);
    EXPECT_EQ(fs::status(run.dir / name).permissions(), fs::status(run.dir / "plain.txt").permissions());
  }
  // A new read drops the old document's files, as does the reset.
  ASSERT_EQ(run.read(lines({"0", "SECTION", "2", "ENTITIES", "0", "ENDSEC", "0", "EOF"})), kDxfEngineOk);
  // The new document is small enough to stay in memory, so a count of 0 means the old scratch file
  // has been closed.
  EXPECT_EQ(openFilesIn(run.runDir), 0u);
  ASSERT_EQ(run.read(source), kDxfEngineOk);
  EXPECT_EQ(dxfEngineReset(), kDxfEngineOk);
  EXPECT_EQ(openFilesIn(run.runDir), 0u);
  EXPECT_EQ(namesIn(run.runDir), std::vector<std::string>{"dxfcv.chg"});
  EXPECT_EQ(readFile(run.dir / "first.dxf"), whole);  // a destination outlives the document
}

TEST(WorkSpill, AFailedWriteLeavesNothingBehind) {
  RunFolders run("spill_fail");
  SpillLimit spill(64);
  std::string source = sources()[1].bytes;
  ASSERT_EQ(run.read(source), kDxfEngineOk);
  fs::create_directory(run.dir / "taken.dxf");  // a destination that cannot be replaced
  EXPECT_EQ(dxfEngineWrite((run.dir / "taken.dxf").c_str(), 0, 1), kDxfEngineCannotWrite);
  EXPECT_TRUE(fs::is_empty(run.dir / "taken.dxf"));
  // The listing is compared in full, so a half-written or temporary file beside the destination
  // would show up.
  EXPECT_EQ(namesIn(run.dir), (std::vector<std::string>{"run", "source.dxf", "taken.dxf"}));
  // The document is whole still.
  EXPECT_EQ(run.written("out.dxf"), wholeWorkOf(source));
  dxfEngineReset();
}

TEST(WorkSpill, AScratchFolderThatCannotHoldFilesKeepsTheTextInMemory) {
  RunFolders run("spill_nowhere");
  SpillLimit spill(64);
  std::string source = sources()[4].bytes;
  const fs::path missing = run.dir / "gone" / "dxfcv.chg";
  writeFile(run.source, source);
  // The folder "gone" is never made, and the empty path is passed on as a null pointer. In both
  // cases there is no place for a scratch file, yet the read must succeed and the output must be
  // the same.
  for (const fs::path& settings : {missing, fs::path()}) {
    SCOPED_TRACE(settings.empty() ? "no settings" : "settings in a missing folder");
    ASSERT_EQ(dxfEngineRead(nullptr, run.source.c_str(), settings.empty() ? nullptr : settings.c_str()),
              kDxfEngineOk);
    EXPECT_EQ(run.written("out.dxf"), wholeWorkOf(source));
  }
  dxfEngineReset();
}
