// A source that stands as its own work file converts into the very native
// drawing that its rewritten work file gives (the runner hands the source
// over, the import reads it as it stands), each conversion a run of the
// built converter: sources of each kind the check lets stand, and every
// corpus file that stands.
#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "rakfel_runs.h"
#include "RkDxfEngine.h"
#include "dxf_test_groups.h"

namespace {

namespace fs = std::filesystem;
using rktest::dxf::lines;

// Group codes and values alternate in the list. The negative colour of DOOR (62, -3) marks a layer
// that is switched off in DXF, so the entities on it below also carry that case through both
// conversions.
const std::string kTables = lines({"0", "SECTION", "2", "TABLES", "0", "TABLE", "2", "LAYER", "70", "     2", "0",
                                   "LAYER", "2", "WALL", "70", "     0", "62", "     1", "6", "CONTINUOUS", "0",
                                   "LAYER", "2", "DOOR", "70", "     0", "62", "    -3", "6", "CONTINUOUS", "0",
                                   "ENDTAB", "0", "ENDSEC"});
// The one block, B1, is what the INSERT in kEntities names. Rename or drop it here and that
// reference dangles in both sources.
const std::string kBlocks = lines({"0", "SECTION", "2", "BLOCKS", "0", "BLOCK", "8", "0", "2", "B1", "70", "     2",
                                   "10", "0.0", "20", "0.0", "0", "CIRCLE", "8", "0", "10", "1.000000", "20", "2.0",
                                   "40", "0.500000", "0", "ENDBLK", "8", "0", "0", "ENDSEC"});
// The numbers are spelt unevenly on purpose of the comparison: "4" without a point, " +5.0" with a
// blank and a sign, an exponent in the last arc. The text holds a tab and a caret. The section is
// left open, so that r2000() can append its own entities before the ENDSEC.
const std::string kEntities = lines(
    {"0", "LINE", "8", "WALL", "62", "     3", "10", "1.500000", "20", "-2.000000", "11", "30.25", "21", "4", "0",
     "TEXT", "8", "DOOR", "10", " +5.0", "20", "6.0", "40", "2.5", "1", "A\tB^C", "50", "30.000000", "0", "POLYLINE",
     "8", "0", "66", "     1", "70", "     1", "0", "VERTEX", "8", "0", "10", "1.0", "20", "1.0", "42", "0.5", "0",
     "VERTEX", "8", "0", "10", "4.0", "20", "1.0", "0", "SEQEND", "8", "0", "0", "INSERT", "8", "WALL", "66", "1",
     "2", "B1", "10", "10.0", "20", "10.0", "41", "2.0", "50", "45.0", "0", "ATTRIB", "8", "0", "10", "10.0", "20",
     "10.0", "40", "2.5", "1", "VALUE", "2", "TAG", "70", "0", "0", "SEQEND", "8", "0", "0", "ARC", "8", "DOOR",
     "10", "5.0", "20", "5.0", "40", "3.0", "50", "10.0", "51", "1.000000000000E+00"});

std::string r12() {
  std::string header = lines({"999", "written by hand", "0", "SECTION", "2", "HEADER", "9", "$ACADVER", "1",
                              "AC1009", "9", "$EXTMIN", "10", "1.000000000000E+20", "20", "1.000000000000E+20", "9",
                              "$DIMSCALE", "40", "2.000000", "9", "$LUNITS", "70", "     2", "0", "ENDSEC"});
  return header + kTables + kBlocks + lines({"0", "SECTION", "2", "ENTITIES"}) + kEntities +
         lines({"0", "ENDSEC", "0", "EOF"});
}

// With CLASSES, objects the import passes over, an MLINE and its style, an
// entity of a kind the import skips, and a code page the texts do not need.
std::string r2000() {
  std::string header = lines({"0", "SECTION", "2", "HEADER", "9", "$ACADVER", "1", "AC1015", "9", "$DWGCODEPAGE",
                              "3", "ANSI_1252", "9", "$HANDSEED", "5", "FFF", "0", "ENDSEC", "0", "SECTION", "2",
                              "CLASSES", "0", "CLASS", "1", "ACDBDICTIONARYWDFLT", "2", "AcDbDictionaryWithDefault",
                              "90", "0", "280", "0", "0", "ENDSEC"});
  // The MLINE names its style by handle 18 (340), which the objects below must define. It has two
  // vertices (72) and two elements (73), so each vertex, at 0,0 and at 10,0, is followed by two
  // runs of 74, 41 and 75. A changed count needs its groups changed as well.
  std::string more = lines({"0", "HATCH", "5", "A1", "8", "WALL", "2", "SOLID", "70", "1", "0", "MLINE", "5", "A2",
                            "8", "DOOR", "2", "STANDARD", "340", "18", "40", "1.0", "70", "0", "71", "1", "72", "2",
                            "73", "2", "10", "0.0", "20", "0.0", "30", "0.0", "11", "0.0", "21", "0.0", "31", "0.0",
                            "12", "1.0", "22", "0.0", "32", "0.0", "13", "0.0", "23", "1.0", "33", "0.0", "74", "1",
                            "41", "0.0", "75", "0", "74", "1", "41", "0.0", "75", "0", "11", "10.0", "21", "0.0", "31",
                            "0.0", "12", "1.0", "22", "0.0", "32", "0.0", "13", "0.0", "23", "1.0", "33", "0.0", "74",
                            "1", "41", "0.0", "75", "0", "74", "1", "41", "0.0", "75", "0"});
  // The style is reached by handles: dictionary C holds ACAD_MLINESTYLE as 17, and 17 holds
  // STANDARD as 18. Its two elements, offset 0.5 and -0.5, agree with the element count of the
  // MLINE.
  std::string objects = lines({"0", "SECTION", "2", "OBJECTS", "0", "DICTIONARY", "5", "C", "330", "0", "100",
                               "AcDbDictionary", "3", "ACAD_MLINESTYLE", "350", "17", "0", "DICTIONARY", "5", "17",
                               "100", "AcDbDictionary", "3", "STANDARD", "350", "18", "0", "MLINESTYLE", "5", "18",
                               "100", "AcDbMlineStyle", "2", "STANDARD", "70", "0", "3", "", "62", "256", "51",
                               "90.0", "52", "90.0", "71", "2", "49", "0.5", "62", "1", "6", "BYLAYER", "49", "-0.5",
                               "62", "5", "6", "BYLAYER", "0", "XRECORD", "5", "1A", "280", "1", "0", "ENDSEC"});
  return header + kTables + kBlocks + lines({"0", "SECTION", "2", "ENTITIES"}) + kEntities + more +
         lines({"0", "ENDSEC"}) + objects + lines({"0", "EOF"});
}

class Handover : public e2e::RakfelRuns {
 protected:
  // The run's exit code and the native drawing's bytes.
  std::pair<int, std::string> converted(const std::string& dxf) {
    cnvtest::writeText(dir_ / "in.dxf", dxf);
    // Every conversion of a test writes the same name. Without the removal, a run that writes
    // nothing would hand back the drawing of the run before it.
    fs::remove(dir_ / "out.piw");
    e2e::Outcome o = run({"in.dxf", "out.piw"});
    // A missing drawing comes back as an empty string, which is how the refusal test sees that
    // none was written.
    return {o.code, fs::exists(dir_ / "out.piw") ? cnvtest::readText(dir_ / "out.piw") : std::string()};
  }
};

TEST_F(Handover, ASourceThatStandsConvertsAsItsWorkFileDoes) {
  std::vector<std::pair<std::string, std::string>> sources = {{"R12", r12()}, {"R2000", r2000()}};
  fs::path root = rktest::corpusDir();
  if (fs::exists(root)) {
    std::vector<fs::path> files;
    for (const auto& entry : fs::recursive_directory_iterator(root)) {
      std::string ext = entry.path().extension().string();
      if (ext == ".dxf" || ext == ".DXF") files.push_back(entry.path());
    }
    // Directory iteration has no fixed order; sorting makes the files run, and fail, in the same
    // order each time.
    std::sort(files.begin(), files.end());
    for (const fs::path& f : files) sources.emplace_back(f.string(), cnvtest::readText(f));
  }
  size_t compared = 0;
  for (const auto& [name, source] : sources) {
    SCOPED_TRACE(name);
    std::string why;
    if (!rk::dxf::sourceStandsAsWork(source, why)) {
      // The inline sources, "R12" and "R2000", have no slash in their names and must stand. A
      // corpus file is named by its path and may fail the check, in which case it is passed over
      // and not counted.
      EXPECT_TRUE(name.find('/') != std::string::npos) << "does not stand: " << why;
      continue;
    }
    std::string work, error;
    ASSERT_TRUE(rk::dxf::convertToWork(source, work, error)) << error;
    // The rewritten text has to pass the same check as the source, so that both runs below start
    // from a text that stands.
    ASSERT_TRUE(rk::dxf::sourceStandsAsWork(work, why)) << why;
    // Both runs use in.dxf and out.piw, so the first result is held in memory before the second
    // run replaces the files.
    auto asItStands = converted(source);
    auto rewritten = converted(work);
    EXPECT_EQ(asItStands.first, rewritten.first);
    // The strings are compared inside EXPECT_TRUE to keep the binary bytes of two drawings out of
    // the failure message.
    EXPECT_TRUE(asItStands.second == rewritten.second) << "the native drawings differ";
    ++compared;
  }
  // The inline sources count for two at most, so passing takes at least three corpus files that
  // stand: 2 + 3 = 5.
  EXPECT_GT(compared, 4u);
}

// A source handed over that the import then refuses (a drawing without
// entities) is left as it was, with its one name: no second name of it
// stays in the run folder, which goes with the run.
TEST_F(Handover, ARefusedSourceKeepsItsBytesAndItsOneName) {
  // All four sections are there and properly closed, yet ENTITIES is empty: the text passes the
  // check and the refusal comes later, from the import.
  const std::string empty = lines({"0", "SECTION", "2", "HEADER", "9", "$ACADVER", "1", "AC1009", "0", "ENDSEC", "0",
                                   "SECTION", "2", "TABLES", "0", "ENDSEC", "0", "SECTION", "2", "BLOCKS", "0",
                                   "ENDSEC", "0", "SECTION", "2", "ENTITIES", "0", "ENDSEC", "0", "EOF"});
  std::string why;
  ASSERT_TRUE(rk::dxf::sourceStandsAsWork(empty, why)) << why;
  auto [code, drawing] = converted(empty);
  EXPECT_NE(code, 0);
  EXPECT_TRUE(drawing.empty());
  EXPECT_EQ(cnvtest::readText(dir_ / "in.dxf"), empty);
  // A second directory entry for the same file, as a hard link in the run folder would be, raises
  // this count to 2.
  EXPECT_EQ(fs::hard_link_count(dir_ / "in.dxf"), 1u);
  EXPECT_TRUE(fs::is_empty(tmp()));
}

}  // namespace
