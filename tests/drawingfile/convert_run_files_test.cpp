// The files a conversion run makes for itself: user files named like work
// files are converted and kept, a source or destination that is one of the
// run's own files is refused and kept, the temporary file of the save never
// touches a file beside the destination and never stays, and the leftovers
// of killed runs go while those of live runs stay.
#include <filesystem>
#include <string>
#include <vector>

#include "convert_fixture.h"

namespace {

namespace fs = std::filesystem;
using namespace cnvtest;

class ConvertRunFiles : public ConvertTest {
 protected:
  static fs::path conf() { return rktest::privateRoot() / "conf"; }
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
      if (name.rfind("RK", 0) == 0) left.push_back(name);
    }
    return left;
  }
};

TEST_F(ConvertRunFiles, UserFilesNamedLikeWorkFilesConvertAndStay) {
  std::string text = linesDxf(2);
  for (const char* name : {"WORK.DXF", "work.dxf", "Work.Dxf"}) {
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
      {"the import's work file as source", conf() / own("RKDXF", ".DXF"), dir_ / "out.piw",
       conf() / own("RKDXF", ".DXF"), kConvertOpenFailed},
      {"its name in another case", conf() / own("rkdxf", ".dxf"), dir_ / "out.piw", conf() / own("rkdxf", ".dxf"),
       kConvertOpenFailed},
      {"the log as source", dir_ / "tmp" / "convert.log", dir_ / "out.piw", dir_ / "tmp" / "convert.log",
       kConvertOpenFailed},
      {"the log as source, logging off (a stale log is deleted)", dir_ / "tmp" / "convert.log", dir_ / "out.piw",
       dir_ / "tmp" / "convert.log", kConvertOpenFailed, 0},
      {"the header scratch as destination", dir_ / "a.dxf", conf() / own("RKCNV", ".PIW"),
       conf() / own("RKCNV", ".PIW"), kConvertWriteFailed},
      {"the mixer's work drawing as destination", dir_ / "a.dxf", conf() / own("RKWRK", ".PIW"),
       conf() / own("RKWRK", ".PIW"), kConvertWriteFailed},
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

TEST_F(ConvertRunFiles, LeftoversOfKilledRunsGoAndThoseOfLiveRunsStay) {
  std::string dead = std::to_string(deadPid()), live = std::to_string(getppid());
  struct Row {
    fs::path file;
    bool removed;
  } rows[] = {
      {conf() / ("RKCNV" + dead + ".PIW"), true},     {conf() / ("RKCNV" + live + ".PIW"), false},
      {conf() / ("RKWRK" + dead + ".SYW"), true},     {conf() / ("RKDXF" + dead + ".DXF"), true},
      {conf() / ("RKDXF" + live + ".DXF"), false},    {dir_ / ("RKSAV" + dead + "-3.TMP"), true},
      {dir_ / ("RKSAV" + live + "-3.TMP"), false},    {conf() / "WORK.DXF", false},
      {dir_ / ("RKSAV" + dead + ".TMP.keep"), false}, {dir_ / "d.TMP", false},
  };
  for (const Row& row : rows) writeText(row.file, "left");
  writeText(dir_ / "a.dxf", linesDxf(1));
  ASSERT_EQ(convert("a.dxf", "d.piw"), kConvertDone);
  for (const Row& row : rows) EXPECT_EQ(fs::exists(row.file), !row.removed) << row.file;
  for (const Row& row : rows) fs::remove(row.file);
}

}  // namespace
