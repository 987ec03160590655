// The engine's calls as the runner uses them: version codes of the analysis,
// the status block, refusal of DWG and broken sources (with a log line and
// no destination), DWG destinations refused, the export setting's unchanged
// copy, destinations that appear whole or not at all, and a source that
// stands as its own work file handed over as it is.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "RkDxfEngine.h"
#include "RkRunFiles.h"
#include "dxf_test_groups.h"
#include "rk_test_support.h"

namespace fs = std::filesystem;
using namespace rktest::dxf;

namespace {

std::string dxfOfVersion(const std::string& acadver) {
  std::string header = acadver.empty() ? std::string() : lines({"9", "$ACADVER", "1", acadver});
  return lines({"0", "SECTION", "2", "HEADER"}) + header +
         lines({"0", "ENDSEC", "0", "SECTION", "2", "ENTITIES", "0", "LINE", "10", "1", "0", "ENDSEC", "0", "EOF"});
}

std::vector<std::string> namesIn(const fs::path& folder) {
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(folder)) names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

}  // namespace

TEST(DxfEngine, AnalysisGivesTheVersionCodeOfTheSource) {
  struct Case {
    const char* acadver;
    int32_t code;
  };
  const Case cases[] = {{"", 1},        {"AC1003", 1},  {"AC1006", 1},  {"AC1009", 2},  {"AC1012", 4},
                        {"AC1014", 5},  {"AC1015", 6},  {"AC1018", 7},  {"AC1021", 8},  {"AC1024", 9},
                        {"AC1027", 10}, {"AC1032", 11}, {"AC1033", 12}, {"ac1015", 6},  {"R2000", 1}};
  fs::path dir = rktest::makeTempDir("engine_versions");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.acadver);
    EXPECT_EQ(dxfEngineVersionCode(c.acadver), c.code);
    fs::path file = dir / "v.dxf";
    writeFile(file, dxfOfVersion(c.acadver));
    ASSERT_EQ(dxfEngineAnalyse(nullptr, file.c_str(), nullptr), kDxfEngineOk);
    unsigned char block[kDxfEngineStatusSize];
    std::memset(block, 0xAA, sizeof block);
    ASSERT_EQ(dxfEngineStatus(block), kDxfEngineOk);
    EXPECT_EQ(statusField(block, kDxfEngineStatusVersion), c.code);
    EXPECT_EQ(statusField(block, kDxfEngineStatusDone), 1);
    EXPECT_EQ(statusField(block, kDxfEngineStatusStopped), 0);
    EXPECT_NE(std::string(reinterpret_cast<char*>(block + kDxfEngineStatusMessage)).find("version code"),
              std::string::npos);
    EXPECT_EQ(block[kDxfEngineStatusVersion - 1], 0);  // the message ends before the version
    EXPECT_EQ(block[0], 0);
  }
}

TEST(DxfEngine, RefusesSourcesItCannotRead) {
  fs::path dir = rktest::makeTempDir("engine_refusals");
  struct Case {
    const char* why;
    std::string bytes;
    int32_t analyse;
    int32_t read;
  };
  const Case cases[] = {
      // A DWG dconv converts first: analysed (version code kDxfVersionDwg), never read.
      {"DWG", std::string("AC1015\0\0\0\0\0\1", 12) + std::string(200, '\x7f'), kDxfEngineOk, kDxfEngineNotDxf},
      {"DWG before R13", std::string("AC1009\0\0\0\0\0\1", 12) + std::string(200, '\x7f'), kDxfEngineNotDxf,
       kDxfEngineNotDxf},
      {"DWG of an unknown version", "AC1099" + std::string(200, '\x7f'), kDxfEngineNotDxf, kDxfEngineNotDxf},
      {"empty file", "", kDxfEngineNotDxf, kDxfEngineNotDxf},
      {"text that is no DXF", "hello world\nthis is no drawing\n", kDxfEngineNotDxf, kDxfEngineMalformed},
      {"broken entity", lines({"0", "SECTION", "2", "ENTITIES", "0", "LINE", "10", "one"}), kDxfEngineOk,
       kDxfEngineMalformed},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    fs::path source = dir / "source.dxf", log = dir / "read.log", dest = dir / "out.dxf";
    writeFile(source, c.bytes);
    EXPECT_EQ(dxfEngineAnalyse(nullptr, source.c_str(), nullptr), c.analyse);
    EXPECT_EQ(dxfEngineRead(log.c_str(), source.c_str(), nullptr), c.read);
    EXPECT_NE(readFile(log).find(source.string()), std::string::npos);  // the log names the source and why
    EXPECT_EQ(dxfEngineWrite(dest.c_str(), 0, 1), kDxfEngineNothingRead);
    EXPECT_FALSE(fs::exists(dest));
    EXPECT_EQ(namesIn(dir), (std::vector<std::string>{"read.log", "source.dxf"}));
    fs::remove(log);
  }
  EXPECT_EQ(dxfEngineAnalyse(nullptr, (dir / "missing.dxf").c_str(), nullptr), kDxfEngineCannotOpen);
  EXPECT_EQ(dxfEngineRead(nullptr, nullptr, nullptr), kDxfEngineBadArgument);
}

TEST(DxfEngine, WritesTheWorkFileWholeOrNotAtAll) {
  fs::path dir = rktest::makeTempDir("engine_write");
  fs::path source = dir / "source.dxf", dest = dir / "dest.dxf";
  writeFile(source, dxfOfVersion("AC1009"));
  writeFile(dest, "an older destination");
  ASSERT_EQ(dxfEngineRead(nullptr, source.c_str(), nullptr), kDxfEngineOk);
  EXPECT_EQ(dxfEngineWrite((dir / "out.dwg").c_str(), 2, 1), kDxfEngineUnsupported);
  EXPECT_EQ(dxfEngineWrite((dir / "no folder" / "out.dxf").c_str(), 0, 1), kDxfEngineCannotWrite);
  ASSERT_EQ(dxfEngineWrite(dest.c_str(), 0, 1), kDxfEngineOk);
  std::string work, error;
  ASSERT_TRUE(rk::dxf::convertToWork(readFile(source), work, error));
  EXPECT_EQ(readFile(dest), work);
  EXPECT_EQ(namesIn(dir), (std::vector<std::string>{"dest.dxf", "source.dxf"}));
  EXPECT_EQ(dxfEngineReset(), kDxfEngineOk);
  EXPECT_EQ(dxfEngineWrite(dest.c_str(), 0, 1), kDxfEngineNothingRead);
}

TEST(DxfEngine, ExportSettingCopiesTheSourceUnchanged) {
  fs::path dir = rktest::makeTempDir("engine_copy");
  fs::path source = dir / "WORK.TMP", settings = dir / "dxfcv.chg", dest = dir / "out.dxf";
  // Nothing a work file would carry: LF line ends, a long value, a HATCH.
  const std::string bytes = lines({"0", "SECTION", "2", "ENTITIES", "0", "HATCH", "1", std::string(400, 'h'), "0",
                                   "ENDSEC", "0", "EOF"});
  writeFile(source, bytes);
  writeFile(settings, "CMD_ALL\r\n ---------------\r\nBLKCNV_GENERAL\r\n 2\r\nOEMSPEC\r\n -1\r\n");
  // A user's source is copied: a link would share its later changes, and
  // its mode would change.
  fs::permissions(source, fs::perms::owner_read | fs::perms::owner_write);
  ASSERT_EQ(dxfEngineRead(nullptr, source.c_str(), settings.c_str()), kDxfEngineOk);
  ASSERT_EQ(dxfEngineWrite(dest.c_str(), 0, 1), kDxfEngineOk);
  EXPECT_EQ(readFile(dest), bytes);
  EXPECT_FALSE(fs::equivalent(dest, source));
  EXPECT_EQ(fs::status(source).permissions(), fs::perms::owner_read | fs::perms::owner_write);
  // A work file of a run folder (the owner's alone, marked by a live run)
  // is itself put in the destination's place.
  writeFile(dir / ".rakfel-run", "rakfel run folder 1\npid " + std::to_string(getpid()) + "\n");
  fs::permissions(dir, fs::perms::owner_all);
  ASSERT_EQ(dxfEngineRead(nullptr, source.c_str(), settings.c_str()), kDxfEngineOk);
  ASSERT_EQ(dxfEngineWrite(dest.c_str(), 0, 1), kDxfEngineOk);
  EXPECT_EQ(readFile(dest), bytes);
  EXPECT_TRUE(fs::equivalent(dest, source)) << "on one file system the work file itself, not a copy";
  EXPECT_EQ(dxfEngineWrite((dir / "out.dwg").c_str(), 2, 1), kDxfEngineUnsupported);
  EXPECT_FALSE(fs::exists(dir / "out.dwg"));
  // Under OEMSPEC 1 the same source becomes a work file.
  writeFile(settings, "OEMSPEC\r\n 1\r\n");
  ASSERT_EQ(dxfEngineRead(nullptr, source.c_str(), settings.c_str()), kDxfEngineOk);
  ASSERT_EQ(dxfEngineWrite(dest.c_str(), 0, 1), kDxfEngineOk);
  EXPECT_EQ(rk::dxf::checkWorkFile(readFile(dest)), "");
  EXPECT_EQ(readFile(source), bytes) << "the source as it was";
}

TEST(DxfEngine, DownConvertsFileToFile) {
  fs::path dir = rktest::makeTempDir("engine_down");
  fs::path source = dir / "new.dxf", dest = dir / "old.dxf";
  writeFile(source, binaryText(parseAscii(dxfOfVersion("AC1027")), 2));
  std::string error;
  ASSERT_EQ(rk::dxf::downConvertFile(source.c_str(), dest.c_str(), error), kDxfEngineOk) << error;
  Groups groups = parseAscii(readFile(dest));
  EXPECT_EQ(section(groups, "HEADER").at(1).value, "AC1015");
  EXPECT_EQ(records(section(groups, "ENTITIES")).at(0).value(10), "1");
  writeFile(source, "AC1027 a DWG");
  EXPECT_EQ(rk::dxf::downConvertFile(source.c_str(), (dir / "none.dxf").c_str(), error), kDxfEngineNotDxf);
  EXPECT_FALSE(fs::exists(dir / "none.dxf"));
}

// The down-conversion keeps the sections the engine reads, in their order,
// and leaves out the others (a thumbnail, application data, a section
// without a name) as the work file does: both give one work file, and a
// source that stands but for such a section stands once down-converted.
TEST(DxfEngine, DownConversionLeavesOutTheSectionsTheWorkFileLeavesOut) {
  const std::string line = lines({"0", "LINE", "8", "0", "10", "1", "20", "2", "11", "3", "21", "4"});
  auto sectionOf = [](const std::string& name, const std::string& body) {
    return lines({"0", "SECTION", "2", name}) + body + lines({"0", "ENDSEC"});
  };
  const std::string kept = sectionOf("HEADER", lines({"9", "$ACADVER", "1", "AC1032"})) +
                           sectionOf("CLASSES", lines({"0", "CLASS", "1", "X"})) + sectionOf("TABLES", "") +
                           sectionOf("BLOCKS", "") + sectionOf("ENTITIES", line) +
                           sectionOf("OBJECTS", lines({"0", "DICTIONARY", "5", "C"}));
  const std::string others = sectionOf("THUMBNAILIMAGE", lines({"90", "4", "310", "00"})) +
                             sectionOf("ACDSDATA", lines({"0", "ACDSSCHEMA", "90", "0"})) +
                             lines({"0", "SECTION", "9", "NONAME", "0", "ENDSEC", "0", "SECTION", "0", "ENDSEC"});
  std::string plain, mixed, error;
  ASSERT_TRUE(rk::dxf::downConvert(kept + lines({"0", "EOF"}), plain, error)) << error;
  ASSERT_TRUE(rk::dxf::downConvert(kept + others + lines({"0", "EOF"}), mixed, error)) << error;
  EXPECT_EQ(mixed, plain);
  EXPECT_EQ(sectionNames(parseAscii(mixed)),
            (std::vector<std::string>{"HEADER", "CLASSES", "TABLES", "BLOCKS", "ENTITIES", "OBJECTS"}));
  std::string between;
  std::string inBetween = sectionOf("ENTITIES", line) + others + sectionOf("HEADER", "") + lines({"0", "EOF"});
  ASSERT_TRUE(rk::dxf::downConvert(inBetween, between, error)) << error;
  EXPECT_EQ(sectionNames(parseAscii(between)), (std::vector<std::string>{"ENTITIES", "HEADER"}));
  std::string work, why;
  ASSERT_TRUE(rk::dxf::convertToWork(mixed, work, error)) << error;
  EXPECT_TRUE(rk::dxf::sourceStandsAsWork(mixed, why)) << why;
  EXPECT_FALSE(rk::dxf::sourceStandsAsWork(kept + others + lines({"0", "EOF"}), why));
  EXPECT_EQ(why, "a section the work file does not have");
}

// A file converts as it streams by: a source of several megabytes (ASCII
// and binary) gives exactly the text of the conversion held whole, and a
// source broken far into it leaves no destination and an existing one as
// it was.
TEST(DxfEngine, DownConvertsALargeFileAsItStreamsBy) {
  fs::path dir = rktest::makeTempDir("engine_down_large");
  std::string entities;
  for (int n = 0; n < 60000; ++n)
    entities += lines({"0", "TEXT", "8", "WALL", "10", std::to_string(n), "20", "1.25", "1", "TEXT " + std::to_string(n)});
  std::string ascii = lines({"0", "SECTION", "2", "HEADER", "9", "$ACADVER", "1", "AC1032", "0", "ENDSEC", "0",
                             "SECTION", "2", "ENTITIES"}) +
                      entities + lines({"0", "ENDSEC", "0", "EOF"});
  ASSERT_GT(ascii.size(), 2u << 20);  // well beyond what the conversion keeps before it writes
  std::string whole, error;
  ASSERT_TRUE(rk::dxf::downConvert(ascii, whole, error)) << error;
  fs::path source = dir / "new.dxf", dest = dir / "old.dxf";
  for (const std::string& form : {ascii, binaryText(parseAscii(ascii), 2)}) {
    writeFile(source, form);
    ASSERT_EQ(rk::dxf::downConvertFile(source.c_str(), dest.c_str(), error), kDxfEngineOk) << error;
    EXPECT_TRUE(readFile(dest) == whole);
  }
  std::string broken = ascii.substr(0, ascii.size() - 1000) + " 10\r\nnot a number\r\n";
  writeFile(source, broken);
  EXPECT_EQ(rk::dxf::downConvertFile(source.c_str(), dest.c_str(), error), kDxfEngineMalformed);
  EXPECT_TRUE(readFile(dest) == whole);
  EXPECT_EQ(namesIn(dir), (std::vector<std::string>{"new.dxf", "old.dxf"}));  // no temporary file left
}

// An ASCII source's pairs pass as the bytes they were read as where they
// are in their written form: whatever its line ends, code lines, number
// spellings, comments, texts and left-out sections, the down-converted file
// is the one the group reader's conversion gives (a byte-order mark sends
// the source through the group reader), the same in memory and from a file
// read in chunks far smaller than the source; a source the raw scan gives
// up on late converts, and fails, exactly as through the group reader.
TEST(DxfEngine, DownConversionOfRawPairsReadsLikeTheGroupReaders) {
  auto source = [](bool crlf, bool rightAligned, const std::string& body, const std::string& tail) {
    std::string text;
    auto pair = [&](int code, const std::string& value) {
      std::string c = std::to_string(code);
      if (rightAligned && c.size() < 3) c.insert(0, 3 - c.size(), ' ');
      text += c + (crlf ? "\r\n" : "\n") + value + (crlf ? "\r\n" : "\n");
    };
    pair(0, "SECTION"), pair(2, "HEADER"), pair(9, "$ACADVER"), pair(1, "AC1032"), pair(9, "$INSBASE");
    pair(10, "0"), pair(20, "-1.5"), pair(0, "ENDSEC"), pair(0, "SECTION"), pair(2, "ENTITIES");
    for (int n = 0; n < 400; ++n) {
      Groups groups = parseAscii(body);
      for (const Group& g : groups) pair(g.code, g.value);
      pair(0, "LINE"), pair(8, "0"), pair(10, std::to_string(n)), pair(20, "2.5"), pair(11, "3"), pair(21, "4");
    }
    pair(0, "ENDSEC");
    return text + tail;
  };
  const std::string end = lines({"  0", "EOF"});
  const std::string shortest = lines({"0", "CIRCLE", "8", "WALL", "62", "3", "10", "1.5", "20", "-2", "40", "0.25"});
  const std::string spelled = lines({"0", "ARC", "8", "WALL", "62", " 3", "10", "3.000000", "20", "1e3", "30", "-0.0",
                                     "40", "+5", "50", "  10.50  ", "51", "0170", "70", "1.0", "370", "-0"});
  const std::string texts = lines({"999", "a comment", "0", "TEXT", "8", "0", "10", "1", "20", "1", "40", "2.5", "1",
                                   "\xE5\x9B\xB3\xE9\x9D\xA2 \\U+3042\tTAB", "0", "MTEXT", "1", "plain"});
  const std::string thumbnail = lines({"0", "SECTION", "2", "THUMBNAILIMAGE", "90", "4", "310", " 0A0B ", "0", "ENDSEC"});
  struct Case {
    const char* name;
    std::string text;
    bool converts;
  };
  const Case cases[] = {
      {"written form", source(true, true, shortest, end), true},
      {"numbers spelled otherwise", source(true, true, spelled, end), true},
      {"line feeds only, codes not aligned", source(false, false, shortest + spelled, end), true},
      {"comments, UTF-8 texts, a thumbnail", source(true, true, texts, thumbnail + end), true},
      {"a control byte late", source(true, true, spelled, lines({"0", "TEXT", "1", "bell\x07"}) + end), true},
      {"no EOF, the last line cut", source(true, true, spelled, "  0\r\nLI"), true},
      {"a real that is no number late", source(true, true, shortest, lines({"0", "LINE", "10", "x"}) + end), false},
  };
  const std::string bom = "\xEF\xBB\xBF";
  fs::path dir = rktest::makeTempDir("engine_down_raw");
  fs::path file = dir / "new.dxf", dest = dir / "old.dxf";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string raw, read, error, readError;
    bool converted = rk::dxf::downConvert(c.text, raw, error);
    ASSERT_EQ(rk::dxf::downConvert(bom + c.text, read, readError), converted);
    EXPECT_EQ(converted, c.converts) << error;
    size_t previous = rk::dxf::setReadWindow(512);  // chunks of a few kilobytes
    writeFile(file, c.text);
    int32_t r = rk::dxf::downConvertFile(file.c_str(), dest.c_str(), error);
    rk::dxf::setReadWindow(previous);
    if (!converted) {
      EXPECT_EQ(error, readError);
      EXPECT_EQ(r, kDxfEngineMalformed);
      continue;
    }
    ASSERT_EQ(r, kDxfEngineOk) << error;
    EXPECT_TRUE(readFile(dest) == raw);
    EXPECT_TRUE(raw == read);
  }
}

// A run folder of this process inside `parent`.
fs::path runFolderIn(const fs::path& parent) {
  char made[512] = "";
  EXPECT_EQ(rkCreateRunFolder(parent.c_str(), made, sizeof made), 1);
  return made;
}

// A source the engine hands over as it stands.
std::string standingSource() {
  return lines({"0", "SECTION", "2", "HEADER", "9", "$ACADVER", "1", "AC1009", "0", "ENDSEC", "0", "SECTION", "2",
                "TABLES", "0", "ENDSEC", "0", "SECTION", "2", "BLOCKS", "0", "ENDSEC", "0", "SECTION", "2",
                "ENTITIES", "0", "LINE", "8", "0", "10", "1.000000", "20", "2.0", "11", "3", "21", "4", "0", "ENDSEC",
                "0", "EOF"});
}

// A source that stands as its own work file becomes a destination in a run
// folder as a second name of its file, which is never written: its bytes,
// name and rights stay. The name is kept in the settings file's run folder
// from the read on, so that a source the runner deletes before the write
// still arrives, and goes with the write or with the next read. Outside run
// folders the bytes are copied. A source changed between the read and the
// write gives no destination.
TEST(DxfEngine, HandsOverASourceThatStandsAsItsWorkFile) {
  fs::path dir = rktest::makeTempDir("engine_handover");
  fs::path run = runFolderIn(dir), out = runFolderIn(dir), plain = dir / "plain";
  fs::create_directories(plain);
  fs::path source = dir / "source.dxf", settings = run / "dxfcv.chg", work = run / "TEMP$$$.DXF";
  const std::string bytes = standingSource();
  std::string why;
  ASSERT_TRUE(rk::dxf::sourceStandsAsWork(bytes, why)) << why;
  writeFile(source, bytes);
  writeFile(settings, "OEMSPEC\r\n 1\r\n");
  const fs::perms readOnly = fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read;
  fs::permissions(source, readOnly);
  ASSERT_EQ(dxfEngineRead(nullptr, source.c_str(), settings.c_str()), kDxfEngineOk);
  EXPECT_EQ(namesIn(run).size(), 3u);  // the marker, the settings and the kept name
  ASSERT_EQ(dxfEngineWrite((out / "WORK.DXF").c_str(), 0, 1), kDxfEngineOk);
  EXPECT_TRUE(fs::equivalent(out / "WORK.DXF", source));
  EXPECT_EQ(readFile(source), bytes);
  EXPECT_EQ(fs::status(source).permissions(), readOnly);
  EXPECT_EQ(namesIn(run), (std::vector<std::string>{".rakfel-run", "dxfcv.chg"}));
  EXPECT_EQ(namesIn(dir).size(), 4u);  // the two run folders, "plain" and the source
  // A destination outside run folders: a copy, no second name.
  ASSERT_EQ(dxfEngineRead(nullptr, source.c_str(), settings.c_str()), kDxfEngineOk);
  ASSERT_EQ(dxfEngineWrite((plain / "WORK.DXF").c_str(), 0, 1), kDxfEngineOk);
  EXPECT_FALSE(fs::equivalent(plain / "WORK.DXF", source));
  EXPECT_EQ(readFile(plain / "WORK.DXF"), bytes);
  EXPECT_EQ(fs::hard_link_count(source), 2u);  // its own name and the run's

  // Deleted after the read, as the runner deletes a down-converted work file.
  writeFile(work, bytes);
  ASSERT_EQ(dxfEngineRead(nullptr, work.c_str(), settings.c_str()), kDxfEngineOk);
  fs::remove(work);
  ASSERT_EQ(dxfEngineWrite((out / "WORK.DXF").c_str(), 0, 1), kDxfEngineOk);
  EXPECT_EQ(readFile(out / "WORK.DXF"), bytes);
  EXPECT_EQ(namesIn(run), (std::vector<std::string>{".rakfel-run", "dxfcv.chg"}));
  // No folder for a kept name and the name gone: the bytes are copied.
  writeFile(work, bytes);
  ASSERT_EQ(dxfEngineRead(nullptr, work.c_str(), nullptr), kDxfEngineOk);
  fs::remove(work);
  ASSERT_EQ(dxfEngineWrite((out / "copy.dxf").c_str(), 0, 1), kDxfEngineOk);
  EXPECT_EQ(readFile(out / "copy.dxf"), bytes);

  // Changed after the read: nothing is written.
  writeFile(work, bytes);
  ASSERT_EQ(dxfEngineRead(nullptr, work.c_str(), settings.c_str()), kDxfEngineOk);
  std::ofstream(work, std::ios::binary | std::ios::app) << "more";
  EXPECT_EQ(dxfEngineWrite((out / "changed.dxf").c_str(), 0, 1), kDxfEngineCannotWrite);
  EXPECT_FALSE(fs::exists(out / "changed.dxf"));
  // The next read and a reset forget the kept name.
  ASSERT_EQ(dxfEngineRead(nullptr, source.c_str(), settings.c_str()), kDxfEngineOk);
  EXPECT_EQ(namesIn(run).size(), 4u);
  EXPECT_EQ(dxfEngineReset(), kDxfEngineOk);
  EXPECT_EQ(namesIn(run), (std::vector<std::string>{".rakfel-run", "TEMP$$$.DXF", "dxfcv.chg"}));
  EXPECT_EQ(namesIn(out), (std::vector<std::string>{".rakfel-run", "WORK.DXF", "copy.dxf"}));
  rkRemoveRunFolder(run.c_str());
  rkRemoveRunFolder(out.c_str());
}

// A destination that already is a name of the source keeps no second kept
// name behind; a source on another file system than the run folder arrives
// as a copy, its own file left with its one name.
TEST(DxfEngine, HandsOverAcrossFileSystemsAndOntoItsOwnName) {
  fs::path dir = rktest::makeTempDir("engine_handover_names");
  fs::path run = runFolderIn(dir), settings = run / "dxfcv.chg";
  writeFile(settings, "OEMSPEC\r\n 1\r\n");
  const std::string bytes = standingSource();
  std::string why;
  ASSERT_TRUE(rk::dxf::sourceStandsAsWork(bytes, why)) << why;
  fs::path source = dir / "source.dxf";
  writeFile(source, bytes);
  fs::create_hard_link(source, run / "WORK.DXF");
  ASSERT_EQ(dxfEngineRead(nullptr, source.c_str(), settings.c_str()), kDxfEngineOk);
  ASSERT_EQ(dxfEngineWrite((run / "WORK.DXF").c_str(), 0, 1), kDxfEngineOk);
  EXPECT_EQ(namesIn(run), (std::vector<std::string>{".rakfel-run", "WORK.DXF", "dxfcv.chg"}));
  EXPECT_EQ(fs::hard_link_count(source), 2u);
  EXPECT_EQ(readFile(source), bytes);

  struct stat shm, here;
  if (::stat("/dev/shm", &shm) == 0 && ::stat(dir.c_str(), &here) == 0 && shm.st_dev != here.st_dev &&
      ::access("/dev/shm", W_OK) == 0) {
    fs::path far = fs::path("/dev/shm") / ("rk-handover-" + std::to_string(::getpid()) + ".dxf");
    writeFile(far, bytes);
    ASSERT_EQ(dxfEngineRead(nullptr, far.c_str(), settings.c_str()), kDxfEngineOk);
    ASSERT_EQ(dxfEngineWrite((run / "FAR.DXF").c_str(), 0, 1), kDxfEngineOk);
    EXPECT_FALSE(fs::equivalent(run / "FAR.DXF", far));
    EXPECT_EQ(readFile(run / "FAR.DXF"), bytes);
    EXPECT_EQ(readFile(far), bytes);
    EXPECT_EQ(fs::hard_link_count(far), 1u);
    fs::remove(far);
  }
  EXPECT_EQ(dxfEngineReset(), kDxfEngineOk);
  rkRemoveRunFolder(run.c_str());
}

namespace {

std::string engineMessage() {
  unsigned char block[kDxfEngineStatusSize] = {};
  EXPECT_EQ(dxfEngineStatus(block), kDxfEngineOk);
  return reinterpret_cast<char*>(block + kDxfEngineStatusMessage);
}

}  // namespace

// The down-conversion checks the pairs it writes as it writes them: a work
// file in a run folder whose pairs stand gets a voucher naming that very
// file, and the read hands it over without scanning its pairs again (it
// takes the voucher). A work file that does not stand, whose texts leave
// ASCII (read after its own header), that went through the group reader,
// lies outside a run folder or changed after it was written is read as
// any other.
TEST(DxfEngine, VouchesForADownConvertedWorkFileWhosePairsStand) {
  auto sectionOf = [](const std::string& name, const std::string& body) {
    return lines({"0", "SECTION", "2", name}) + body + lines({"0", "ENDSEC"});
  };
  auto drawing = [&](const std::string& entities) {
    return sectionOf("HEADER", lines({"9", "$ACADVER", "1", "AC1032", "9", "$DWGCODEPAGE", "3", "ANSI_1252"})) +
           sectionOf("CLASSES", lines({"0", "CLASS", "1", "X"})) + sectionOf("TABLES", "") +
           sectionOf("BLOCKS", "") + sectionOf("ENTITIES", entities) +
           sectionOf("OBJECTS", lines({"0", "DICTIONARY", "5", "C"})) + lines({"0", "EOF"});
  };
  const std::string line = lines({"0", "LINE", "8", "WALL", "10", "1", "20", "2.5", "11", "3", "21", "-4"});
  struct Case {
    const char* name;
    std::string source;
    bool vouched;
  };
  const Case cases[] = {
      {"plain entities", drawing(line), true},
      {"numbers the writer spells anew", drawing(lines({"0", "CIRCLE", "8", "0", "62", " 3", "10", "1.000000E+00",
                                                        "20", "+2", "40", "0.500000"})),
       true},
      {"an LWPOLYLINE, which the work file rewrites",
       drawing(lines({"0", "LWPOLYLINE", "8", "0", "90", "2", "10", "0", "20", "0", "10", "1", "20", "1"})), false},
      {"a UTF-8 text", drawing(lines({"0", "TEXT", "8", "0", "1", "\xE5\x9B\xB3", "10", "0", "20", "0"})), false},
      {"a text longer than the work file takes",
       drawing(lines({"0", "TEXT", "8", "0", "1", std::string(300, 'T'), "10", "0", "20", "0"})), false},
      {"a binary source", binaryText(parseAscii(drawing(line)), 2), false},
  };
  fs::path dir = rktest::makeTempDir("engine_vouch");
  fs::path run = runFolderIn(dir), source = dir / "new.dxf", work = run / "TEMP$$$.DXF";
  fs::path voucher = run / "TEMP$$$.DXF.vouch", settings = run / "dxfcv.chg";
  writeFile(settings, "OEMSPEC\r\n 1\r\n");
  const std::string checked = ", as its writer checked";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    writeFile(source, c.source);
    std::string error, why;
    ASSERT_EQ(rk::dxf::downConvertFile(source.c_str(), work.c_str(), error), kDxfEngineOk) << error;
    EXPECT_EQ(fs::exists(voucher), c.vouched);
    std::string bytes = readFile(work);
    if (c.vouched) {
      EXPECT_TRUE(rk::dxf::sourceStandsAsWork(bytes, why)) << why;
    }
    ASSERT_EQ(dxfEngineRead(nullptr, work.c_str(), settings.c_str()), kDxfEngineOk);
    EXPECT_EQ(engineMessage().find(checked) != std::string::npos, c.vouched) << engineMessage();
    EXPECT_FALSE(fs::exists(voucher));
    ASSERT_EQ(dxfEngineWrite((run / "out.dxf").c_str(), 0, 1), kDxfEngineOk);
    if (c.vouched) {
      EXPECT_EQ(readFile(run / "out.dxf"), bytes);
    }
  }

  // Of real drawings, only work files that stand are vouched for.
  fs::path root = rktest::corpusDir();
  size_t vouched = 0;
  if (fs::exists(root))
    for (const auto& entry : fs::recursive_directory_iterator(root)) {
      std::string ext = entry.path().extension().string(), error, why;
      if (ext != ".dxf" && ext != ".DXF") continue;
      SCOPED_TRACE(entry.path().string());
      if (rk::dxf::downConvertFile(entry.path().c_str(), work.c_str(), error) != kDxfEngineOk) continue;
      if (!fs::exists(voucher)) continue;
      ++vouched;
      EXPECT_TRUE(rk::dxf::sourceStandsAsWork(readFile(work), why)) << why;
      fs::remove(voucher);
    }
  if (fs::exists(root)) {
    EXPECT_GT(vouched, 0u);
  }

  // Changed after it was written: the read scans it, and finds what changed.
  writeFile(source, drawing(line));
  std::string error;
  ASSERT_EQ(rk::dxf::downConvertFile(source.c_str(), work.c_str(), error), kDxfEngineOk) << error;
  std::ofstream(work, std::ios::binary | std::ios::app) << "more";
  ASSERT_EQ(dxfEngineRead(nullptr, work.c_str(), settings.c_str()), kDxfEngineOk);
  EXPECT_NE(engineMessage().find("rewritten for bytes after EOF"), std::string::npos) << engineMessage();
  EXPECT_FALSE(fs::exists(voucher));
  // Outside a run folder none is made, and one moved there is not taken.
  ASSERT_EQ(rk::dxf::downConvertFile(source.c_str(), (dir / "old.dxf").c_str(), error), kDxfEngineOk) << error;
  EXPECT_FALSE(fs::exists(dir / "old.dxf.vouch"));
  ASSERT_EQ(rk::dxf::downConvertFile(source.c_str(), work.c_str(), error), kDxfEngineOk) << error;
  fs::rename(work, dir / "moved.dxf");
  fs::rename(voucher, dir / "moved.dxf.vouch");
  ASSERT_EQ(dxfEngineRead(nullptr, (dir / "moved.dxf").c_str(), settings.c_str()), kDxfEngineOk);
  EXPECT_EQ(engineMessage().find(checked), std::string::npos) << engineMessage();
  EXPECT_TRUE(fs::exists(dir / "moved.dxf.vouch"));
  EXPECT_EQ(dxfEngineReset(), kDxfEngineOk);
  rkRemoveRunFolder(run.c_str());
}
