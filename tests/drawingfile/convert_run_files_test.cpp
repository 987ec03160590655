// The files a conversion run makes for itself lie in its run folder: user
// files named like work files (of this system's earlier and present forms)
// are converted and kept in every folder, a source or destination that is
// one of the run's own files is refused and kept, the temporary file of the
// save never touches a file beside the destination and never stays, and
// nothing in the configuration folder changes.
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "RkRunFiles.h"
#include "convert_fixture.h"

namespace {

namespace fs = std::filesystem;
using namespace cnvtest;

class ConvertRunFiles : public ConvertTest {
 protected:
  static fs::path conf() { return rktest::privateRoot() / "conf"; }
  static fs::path runFolder() {
    char folder[1024] = "";
    EXPECT_TRUE(rkGetRunFolder(folder, sizeof folder));
    return folder;
  }
  static std::string own(const char* prefix, const char* extension) {
    return prefix + std::to_string(getpid()) + extension;
  }
  uint16_t convertPaths(const fs::path& from, const fs::path& to) {
    return sysFileConvert(from.c_str(), to.c_str(), path("p.prw").c_str(), 0, 1, tmp().c_str());
  }
  // Names of the folder's entries that a save or a run leaves.
  static std::vector<std::string> leftovers(const fs::path& folder) {
    std::vector<std::string> left;
    for (const auto& e : fs::directory_iterator(folder)) {
      std::string name = e.path().filename().string();
      if (name.rfind("RK", 0) == 0 || name.find(".rk-") != std::string::npos) left.push_back(name);
    }
    return left;
  }
  // Every file under the folder with its bytes.
  static std::map<std::string, std::string> contents(const fs::path& folder) {
    std::map<std::string, std::string> all;
    for (const auto& e : fs::recursive_directory_iterator(folder))
      all[e.path().string()] = e.is_regular_file() ? readText(e.path()) : std::string("<folder>");
    return all;
  }
};

TEST_F(ConvertRunFiles, UserFilesNamedLikeWorkFilesConvertAndStay) {
  std::string text = linesDxf(2);
  for (std::string name : {std::string("WORK.DXF"), std::string("work.dxf"), std::string("Work.Dxf"),
                           own("RKDXF", ".DXF"), own("rkdxf", ".dxf")}) {
    SCOPED_TRACE(name);
    fs::path source = conf() / name;
    writeText(source, text);
    EXPECT_EQ(convertPaths(source, dir_ / "out.piw"), kConvertDone);
    EXPECT_EQ(readText(source), text) << "the source is intact";
    EXPECT_EQ(entityCount(reread("out.piw"), kEntLine), 2u);
    deleteAllDrawings();
    fs::remove(source);
  }
  EXPECT_TRUE(leftovers(conf()).empty());
}

TEST_F(ConvertRunFiles, ASourceOrDestinationThatIsOneOfTheRunsFilesIsRefusedAndKept) {
  std::string text = linesDxf(1);
  struct Row {
    const char* what;
    fs::path source, destination;
    fs::path kept;  // a file that must be there as it was
    uint16_t result;
    int logSwitch = 1;
  } rows[] = {
      {"the log as source", dir_ / "tmp" / "convert.log", dir_ / "out.piw", dir_ / "tmp" / "convert.log",
       kConvertOpenFailed},
      {"the log as source, logging off (a stale log is deleted)", dir_ / "tmp" / "convert.log", dir_ / "out.piw",
       dir_ / "tmp" / "convert.log", kConvertOpenFailed, 0},
      {"a file of the run folder as source", runFolder() / "WORK.DXF", dir_ / "out.piw", runFolder() / "WORK.DXF",
       kConvertOpenFailed},
      {"the header scratch as destination", dir_ / "a.dxf", runFolder() / "HEADER.PIW", runFolder() / "HEADER.PIW",
       kConvertWriteFailed},
  };
  writeText(dir_ / "a.dxf", text);
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    writeText(row.kept, text);
    rk::clearShownBoxes();
    EXPECT_EQ(sysFileConvert(row.source.c_str(), row.destination.c_str(), path("p.prw").c_str(), 0, row.logSwitch,
                             tmp().c_str()),
              row.result);
    EXPECT_EQ(readText(row.kept), text);
    EXPECT_FALSE(fs::exists(dir_ / "out.piw"));
    ASSERT_EQ(rk::shownBoxes().size(), 1u) << "the refusal is said";
    fs::remove(row.kept);
  }
}

TEST_F(ConvertRunFiles, TheSavesTemporaryFileTouchesNoFileBesideTheDestination) {
  writeText(dir_ / "a.dxf", linesDxf(3));
  writeText(dir_ / "d.TMP", "a user's file");
  ASSERT_EQ(convert("a.dxf", "d.piw"), kConvertDone);
  EXPECT_EQ(readText(dir_ / "d.TMP"), "a user's file");
  EXPECT_EQ(entityCount(reread("d.piw"), kEntLine), 3u);
  // A DXF source named like the old temporary name of its destination.
  fs::path source = dir_ / "e.TMP";
  std::string text = linesDxf(2);
  writeText(source, text);
  ASSERT_EQ(convert("e.TMP", "e.piw"), kConvertDone);
  EXPECT_EQ(readText(source), text);
  EXPECT_EQ(entityCount(reread("e.piw"), kEntLine), 2u);
  deleteAllDrawings();
  // A destination held by another handle: the save fails and its
  // temporary file goes; the destination is as it was.
  std::string before = readText(dir_ / "d.piw");
  int32_t held = OpenFile32(path("d.piw").c_str(), OF_READ | OF_SHARE_EXCLUSIVE);
  ASSERT_NE(held, HFILE_ERROR);
  EXPECT_EQ(convert("a.dxf", "d.piw"), kConvertWriteFailed);
  CloseHandle(reinterpret_cast<HANDLE>(static_cast<intptr_t>(held)));
  EXPECT_EQ(readText(dir_ / "d.piw"), before);
  EXPECT_TRUE(leftovers(dir_).empty());
}

TEST_F(ConvertRunFiles, FilesNamedLikeRunFilesStayByteForByteInEveryFolder) {
  std::string dead = std::to_string(deadPid()), live = std::to_string(getppid());
  std::vector<std::string> names = {"RKCNV" + dead + ".PIW", "rkcnv" + dead + ".piw", "RKWRK" + dead + ".SYW",
                                    "RKDXF" + dead + ".DXF",  "rkdxf" + dead + ".dxf", "RKDXF" + live + ".DXF",
                                    "RKSAV" + dead + "-3.TMP", "WORK.DXF",            "WORK.PIW",
                                    "HEADER.PIW",             "rakfel.fnt.keep",      "d.TMP"};
  fs::path folders[] = {conf(), dir_, dir_ / "tmp", rktest::privateRoot() / "tmp"};
  for (const fs::path& folder : folders) {
    for (const std::string& name : names) writeText(folder / name, "user data " + name);
    fs::create_directories(folder / ("vantrel-" + dead + "-aB3dE9"));
    writeText(folder / ("vantrel-" + dead + "-aB3dE9") / "dxfcv.chg", "user settings");
  }
  std::map<std::string, std::string> before;
  for (const fs::path& folder : {conf(), dir_}) before.merge(contents(folder));
  writeText(dir_ / "a.dxf", linesDxf(1));
  ASSERT_EQ(convert("a.dxf", "d.piw"), kConvertDone);
  deleteAllDrawings();
  ASSERT_EQ(convert("d.piw", "back.dxf"), kConvertDone);
  std::map<std::string, std::string> after;
  for (const fs::path& folder : {conf(), dir_}) after.merge(contents(folder));
  for (const auto& [file, bytes] : before) EXPECT_EQ(after[file], bytes) << file;
  for (const auto& [file, bytes] : after)
    EXPECT_TRUE(before.count(file) || file == (dir_ / "a.dxf").string() || file == (dir_ / "d.piw").string() ||
                file == (dir_ / "back.dxf").string() || file == (dir_ / "tmp" / "convert.log").string())
        << "new: " << file;
  for (const std::string& name : names)
    EXPECT_EQ(readText(rktest::privateRoot() / "tmp" / name), "user data " + name) << "the temporary folder's";
}

}  // namespace
