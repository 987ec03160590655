// Every DXF of the shared corpus through the runner with our engine and the
// real dconv: the version code the analysis finds, a successful conversion,
// a work file that keeps every rule (or one handed over as it stands), and,
// for ASCII sources, the polylines
// (LWPOLYLINE or POLYLINE: vertices, bulges, closed flag), the block names
// and the DIMENSION block references as the source has them. ASCII and
// binary forms of one drawing give the same groups.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "RkDxfEngine.h"
#include "dxf_test_groups.h"
#include "rk_test_support.h"
#include "runner.h"

namespace fs = std::filesystem;
using namespace rktest::dxf;

namespace {

// One row drives one run of the Corpus test. The path is joined to the corpus folder and also
// gives the test its name, so it must differ from the other rows in more than punctuation.
struct CorpusFile {
  const char* path;  // below the corpus folder
  int32_t version;   // the code the analysis must find
};

// A file added to the corpus needs a row here, since CoversEveryFileOfTheCorpus compares the
// number of rows with the number of .dxf files on disk. The version is compared exactly with what
// the analysis reports.
const CorpusFile kCorpus[] = {
    {"acadsharp/sample_AC1009_ascii.dxf", 2},
    {"acadsharp/sample_AC1009_binary.dxf", 2},
    {"acadsharp/sample_AC1015_ascii.dxf", 6},
    {"acadsharp/sample_AC1015_binary.dxf", 6},
    {"acadsharp/sample_AC1018_ascii.dxf", 7},
    {"acadsharp/sample_AC1032_ascii.dxf", 11},
    {"ezdxf/examples_dxf/3dface.dxf", 11},
    {"ezdxf/examples_dxf/Minimal_DXF_AC1006.dxf", 1},
    {"ezdxf/examples_dxf/Minimal_DXF_AC1009.dxf", 1},
    {"ezdxf/examples_dxf/Minimal_DXF_AC1021.dxf", 8},
    {"ezdxf/examples_dxf/VP4.dxf", 10},
    {"ezdxf/examples_dxf/acad_table_simple.dxf", 10},
    {"ezdxf/examples_dxf/acad_table_with_blk_ref.dxf", 11},
    {"ezdxf/examples_dxf/caret_encoding.dxf", 10},
    {"ezdxf/examples_dxf/circle_radius_le_0.dxf", 10},
    {"ezdxf/examples_dxf/clockwise_arcs_hatch.dxf", 10},
    {"ezdxf/examples_dxf/colors.dxf", 11},
    {"ezdxf/examples_dxf/columns_R2007.dxf", 8},
    {"ezdxf/examples_dxf/columns_R2018.dxf", 11},
    {"ezdxf/examples_dxf/dimension_in_block.dxf", 10},
    {"ezdxf/examples_dxf/dimension_in_nested_blocks.dxf", 10},
    {"ezdxf/examples_dxf/hatch_issues.dxf", 11},
    {"ezdxf/examples_dxf/hatch_text_box_in_fill.dxf", 10},
    {"ezdxf/examples_dxf/hatch_text_box_in_hole.dxf", 10},
    {"ezdxf/examples_dxf/hatch_text_box_overlapping_fill_and_hole.dxf", 10},
    {"ezdxf/examples_dxf/hatches_1.dxf", 11},
    {"ezdxf/examples_dxf/hatches_2.dxf", 11},
    {"ezdxf/examples_dxf/image/images.dxf", 6},
    {"ezdxf/examples_dxf/image/viewports.dxf", 10},
    {"ezdxf/examples_dxf/insert_bricscad_level_1.dxf", 10},
    {"ezdxf/examples_dxf/mtext_columns_R2000.dxf", 6},
    {"ezdxf/examples_dxf/mtext_columns_R2007.dxf", 8},
    {"ezdxf/examples_dxf/mtext_columns_R2018.dxf", 11},
    {"ezdxf/examples_dxf/mtext_complex_inline_codes.dxf", 10},
    {"ezdxf/examples_dxf/multi_insert_with_attribs.dxf", 10},
    {"ezdxf/examples_dxf/text.dxf", 11},
    {"ezdxf/examples_dxf/text_alignments.dxf", 7},
    {"ezdxf/examples_dxf/text_fonts.dxf", 10},
    {"ezdxf/examples_dxf/text_in_viewports.dxf", 10},
    {"ezdxf/examples_dxf/text_mirror_shx_font.dxf", 10},
    {"ezdxf/examples_dxf/text_mirror_true_type_font.dxf", 10},
    {"ezdxf/examples_dxf/text_negative_extrusion.dxf", 11},
    {"ezdxf/examples_dxf/text_oblique_rotate.dxf", 10},
    {"ezdxf/examples_dxf/text_stacked_shx_font.dxf", 10},
    {"ezdxf/examples_dxf/text_stacked_true_type_font.dxf", 10},
    {"ezdxf/examples_dxf/transform_hatch_pattern.dxf", 10},
    {"ezdxf/examples_dxf/uncommon.dxf", 11},
    {"ezdxf/examples_dxf/valid_lineweights.dxf", 10},
    {"ezdxf/examples_dxf/viewport_frozen_layers.dxf", 10},
    {"ezdxf/examples_dxf/visibility.dxf", 11},
    {"ezdxf/examples_dxf/wipeout_door.dxf", 11},
    {"ezdxf/examples_dxf/wipeout_random.dxf", 10},
    {"ezdxf/examples_dxf/xclip.dxf", 10},
    {"ezdxf/integration_tests/data/AC1003_LINE_Example.dxf", 1},
    {"ezdxf/integration_tests/data/ASCII_R12.dxf", 2},
    {"ezdxf/integration_tests/data/Leica_Disto_S910.dxf", 2},
    {"ezdxf/integration_tests/data/MODEL.dxf", 10},
    {"ezdxf/integration_tests/data/POLI-ALL210_12.DXF", 2},
    {"ezdxf/integration_tests/data/R12_with_trash_beyond_EOF.dxf", 1},
    {"ezdxf/integration_tests/data/acad_table_with_blk_ref.dxf", 11},
    {"ezdxf/integration_tests/data/bin_dxf_r12.dxf", 2},
    {"ezdxf/integration_tests/data/bin_dxf_r13.dxf", 4},
    {"ezdxf/integration_tests/data/bin_dxf_r14.dxf", 5},
    {"ezdxf/integration_tests/data/bin_dxf_r2000.dxf", 6},
    {"ezdxf/integration_tests/data/cc_dxflib.dxf", 2},
    {"ezdxf/integration_tests/data/custom_blocks.dxf", 9},
    {"ezdxf/integration_tests/data/duplicate_handles.dxf", 4},
    {"ezdxf/integration_tests/data/dxf_unicode.dxf", 10},
    {"ezdxf/integration_tests/data/empty_handles.dxf", 1},
    {"ezdxf/integration_tests/data/groups.dxf", 10},
    {"ezdxf/integration_tests/data/issue1106.dxf", 2},
    {"ezdxf/integration_tests/data/issue_1359_1.dxf", 11},
    {"ezdxf/integration_tests/data/issue_1359_2.dxf", 11},
    {"ezdxf/integration_tests/data/layout_broken_links.dxf", 10},
    {"ezdxf/integration_tests/data/layout_broken_links_2.dxf", 10},
    {"ezdxf/integration_tests/data/layout_missing_block_definition.dxf", 10},
    {"ezdxf/integration_tests/data/layout_missing_block_record.dxf", 10},
    {"ezdxf/integration_tests/data/mtext_columns_R2007.dxf", 8},
    {"ezdxf/integration_tests/data/mtext_columns_R2018.dxf", 11},
    {"ezdxf/integration_tests/data/mtext_framed_columns.dxf", 10},
    {"ezdxf/integration_tests/data/mtext_text_frame.dxf", 10},
    {"ezdxf/integration_tests/data/no_layouts.dxf", 8},
    {"ezdxf/integration_tests/data/r12_blocks_with_no_names.dxf", 2},
    {"ezdxf/integration_tests/data/r2000_blocks_with_no_name_and_no_block_record.dxf", 6},
    {"ezdxf/integration_tests/data/r2000_blocks_with_no_names.dxf", 6},
    {"ezdxf/integration_tests/data/recover01.dxf", 1},
    {"ezdxf/integration_tests/data/recover02.dxf", 11},
    {"ezdxf/integration_tests/data/small_r13.dxf", 4},
    {"ezdxf/integration_tests/data/small_r14.dxf", 5},
};

// A test's name shows the file, not the bytes of the record.
void PrintTo(const CorpusFile& file, std::ostream* out) { *out << file.path; }

// The conversion as vantrel does it, in process, with dconv from the program folder.
int convert(const fs::path& source, const fs::path& dest, const fs::path& temp) {
  // The caller passes the folder of the work file as `temp` too, so whatever the conversion leaves
  // behind shows up next to the result.
  RunContext context;
  context.engine = &builtInEngine();
  context.programFolder = RK_BIN_DIR;
  context.timeoutMs = 120000;
  return convertWithEngine(context, source.c_str(), dest.c_str(), temp.c_str(), 0, 0, 1);
}

// The analysis returns no version itself: it leaves its findings in the engine, and
// dxfEngineStatus copies them into the block. The status must therefore be fetched before another
// analysis runs. The check is an EXPECT because a gtest ASSERT can't be used in a function that
// returns a value, so after a failed analysis the status is still read.
int32_t analysedVersion(const fs::path& source) {
  EXPECT_EQ(dxfEngineAnalyse(nullptr, source.c_str(), nullptr), kDxfEngineOk);
  unsigned char block[kDxfEngineStatusSize];
  dxfEngineStatus(block);
  return statusField(block, kDxfEngineStatusVersion);
}

// The tolerance grows with the size of `a` but never drops below 1e-9: at 5000 a difference of
// 5e-6 passes, at 0.001 still 1e-9. strtod gives 0 for text without a number, so an empty value
// equals "0".
bool nearlyEqual(const std::string& a, const std::string& b) {
  double x = std::strtod(a.c_str(), nullptr), y = std::strtod(b.c_str(), nullptr);
  return std::fabs(x - y) <= 1e-9 * std::max(1.0, std::fabs(x));
}

// Coordinates stay as text here and become numbers in nearlyEqual, which lets the source and the
// work file write the same number with different digits.
struct Vertex {
  std::string x, y, bulge;
};
// The common form of both polyline kinds, so that a source LWPOLYLINE can be compared with a
// POLYLINE in the work file.
struct Polyline {
  bool closed;
  std::vector<Vertex> vertices;
};

// The polylines of a section, LWPOLYLINE and POLYLINE alike, without those
// that have no vertex.
std::vector<Polyline> polylines(const std::vector<Record>& list) {
  std::vector<Polyline> out;
  for (size_t i = 0; i < list.size(); ++i) {
    const Record& r = list[i];
    // The lowest bit of group 70 is the closed flag and the other bits are ignored: 129 & 1 is 1,
    // so closed; 128 & 1 is 0, so open. A record without the group counts as open.
    Polyline p{(std::atoi(r.value(70, "0").c_str()) & 1) != 0, {}};
    if (r.name == "LWPOLYLINE") {
      for (const Group& g : r.groups) {
        // A group 10 starts a vertex, and the 20 and 42 after it fill in that vertex. The groups
        // 10=1, 20=2, 42=0.5, 10=3, 20=4 give (1, 2, bulge 0.5) and (3, 4, bulge 0); the defaults
        // stand for what the source leaves out.
        if (g.code == 10) p.vertices.push_back({g.value, "0", "0"});
        // The test for an empty list is needed because back() on an empty vector is undefined; a
        // 20 or 42 before the first 10 is passed over.
        if (g.code == 20 && !p.vertices.empty()) p.vertices.back().y = g.value;
        if (g.code == 42 && !p.vertices.empty()) p.vertices.back().bulge = g.value;
      }
    } else if (r.name == "POLYLINE") {
      // The vertices of a POLYLINE are records of their own that follow it. The loop looks one
      // record ahead and moves the outer index, so it stops on the last VERTEX and the outer loop
      // goes on with the record behind it. With POLYLINE at 4 and VERTEX at 5 and 6, `i` ends at 6
      // and the next record looked at is 7.
      for (; i + 1 < list.size() && list[i + 1].name == "VERTEX"; ++i)
        p.vertices.push_back({list[i + 1].value(10, "0"), list[i + 1].value(20, "0"), list[i + 1].value(42, "0")});
    } else {
      // Other records end here, among them the SEQEND after a vertex run and a VERTEX that follows
      // no POLYLINE.
      continue;
    }
    // Polylines without vertices are dropped on both sides, so a conversion that leaves them out
    // doesn't shift the pairs compared by index.
    if (!p.vertices.empty()) out.push_back(p);
  }
  return out;
}

// Polylines are matched by position, so their order counts as well. The sizes are asserted before
// the loops because b[i] and its vertices are indexed with the bounds of `a`. A failed ASSERT
// leaves this helper alone; the calling test goes on with its next check.
void expectSamePolylines(const std::vector<Record>& source, const std::vector<Record>& work) {
  std::vector<Polyline> a = polylines(source), b = polylines(work);
  ASSERT_EQ(a.size(), b.size());
  for (size_t i = 0; i < a.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(a[i].closed, b[i].closed);
    ASSERT_EQ(a[i].vertices.size(), b[i].vertices.size());
    for (size_t k = 0; k < a[i].vertices.size(); ++k) {
      EXPECT_TRUE(nearlyEqual(a[i].vertices[k].x, b[i].vertices[k].x));
      EXPECT_TRUE(nearlyEqual(a[i].vertices[k].y, b[i].vertices[k].y));
      EXPECT_TRUE(nearlyEqual(a[i].vertices[k].bulge, b[i].vertices[k].bulge));
    }
  }
}

// The values of `code` in the records named `name`, in order.
std::vector<std::string> valuesOf(const std::vector<Record>& list, const std::string& name, int code) {
  // Each matching record adds one entry, whether or not it holds the code, so the size of the
  // result is also the number of such records.
  std::vector<std::string> out;
  for (const Record& r : list)
    if (r.name == name) out.push_back(r.value(code));
  return out;
}

// gtest doesn't accept slashes, dots or dashes in a parameter name, so they become underscores:
// "ezdxf/examples_dxf/text.dxf" turns into "ezdxf_examples_dxf_text_dxf". The folder has to stay
// in the name because some file names stand in both ezdxf folders. The cast keeps bytes above 127
// from reaching isalnum as negative values, which is undefined.
std::string testName(const testing::TestParamInfo<CorpusFile>& info) {
  std::string name = info.param.path;
  for (char& c : name)
    if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
  return name;
}

class Corpus : public testing::TestWithParam<CorpusFile> {};

}  // namespace

TEST_P(Corpus, ConvertsToAWorkFileTheImportReads) {
  RK_SKIP_WITHOUT_CORPUS();
  fs::path source = rktest::corpusDir() / GetParam().path;
  fs::path dir = rktest::makeTempDir("corpus");
  fs::path dest = dir / "WORK.DXF";
  // A wrong version is reported and the test goes on, while a failed conversion ends it, as there
  // is then no work file to examine.
  EXPECT_EQ(analysedVersion(source), GetParam().version);
  ASSERT_EQ(convert(source, dest, dir), 1);
  // The engine's own writing keeps every rule; a source (or its
  // down-conversion) handed over as it stands is one the check let stand.
  std::string work = readFile(dest), why;
  // An empty text means no broken rule. Otherwise sourceStandsAsWork decides, and both texts go
  // into the failure message.
  std::string broken = rk::dxf::checkWorkFile(work);
  ASSERT_TRUE(broken.empty() || rk::dxf::sourceStandsAsWork(work, why)) << broken << "; " << why;
  fs::directory_iterator entries(dir);
  std::vector<fs::path> left(begin(entries), end(entries));
  EXPECT_EQ(left, std::vector<fs::path>{dest});  // nothing else is left

  std::string bytes = readFile(source);
  // rfind with position 0 tests the start of the file without searching further. parseAscii needs
  // text, so a binary source ends here, after the version, conversion and rule checks; the
  // CorpusTwins tests compare contents of binary forms.
  if (bytes.rfind("AutoCAD Binary DXF", 0) == 0) return;
  Groups in = parseAscii(bytes), out = parseAscii(work);
  // Blocks hold entities of their own, so both sections get the same comparison. Names are
  // compared as exact text and in order, so a renamed, lost or moved block fails.
  for (const char* name : {"ENTITIES", "BLOCKS"}) {
    SCOPED_TRACE(name);
    std::vector<Record> a = records(section(in, name)), b = records(section(out, name));
    expectSamePolylines(a, b);
    EXPECT_EQ(valuesOf(a, "DIMENSION", 2), valuesOf(b, "DIMENSION", 2));
    EXPECT_EQ(valuesOf(a, "BLOCK", 2), valuesOf(b, "BLOCK", 2));
  }
}

INSTANTIATE_TEST_SUITE_P(Files, Corpus, testing::ValuesIn(kCorpus), testName);

TEST(CorpusSelection, CoversEveryFileOfTheCorpus) {
  RK_SKIP_WITHOUT_CORPUS();
  size_t files = 0;
  for (const auto& e : fs::recursive_directory_iterator(rktest::corpusDir())) {
    std::string ext = e.path().extension().string();
    for (char& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    // The extension is lowered first so that a file such as POLI-ALL210_12.DXF counts too; the
    // comparison adds 1 for a match and 0 otherwise.
    files += ext == ".dxf";
  }
  EXPECT_EQ(files, std::size(kCorpus));
}

TEST(CorpusSelection, KeepsTheMlineStyleOfSampleAc1015) {
  RK_SKIP_WITHOUT_CORPUS();
  std::string work, error;
  ASSERT_TRUE(rk::dxf::convertToWork(readFile(rktest::corpusDir() / "acadsharp/sample_AC1015_ascii.dxf"), work, error));
  std::vector<Record> objects = records(section(parseAscii(work), "OBJECTS"));
  // This must be an ASSERT: it proves there is exactly one record before objects[0] is read.
  ASSERT_EQ(recordNames(objects), std::vector<std::string>{"MLINESTYLE"});
  EXPECT_EQ(objects[0].value(2), "STANDARD");
  // The size counts the MLINE entities, so the test also fails if the style is kept but the lines
  // that use it are lost.
  EXPECT_GT(valuesOf(records(section(parseAscii(work), "ENTITIES")), "MLINE", 2).size(), 0u);
}

namespace {

// Group codes whose values are handles or references to them. Such values depend on the numbering
// at the time of saving, so savedApart leaves them out of the comparison.
bool isHandle(int code) {
  return code == 5 || code == 105 || code == 1005 || (code >= 320 && code <= 369) || (code >= 390 && code <= 399) ||
         code == 480 || code == 481;
}

bool isReal(int code) { return binaryKindOf(code) == BinaryKind::kReal; }

// Compares two work files group by group: the same codes throughout, equal
// values, reals within 1e-9 (relative); `skip` names values that may differ.
template <typename Skip>
void expectSameGroups(const std::string& a, const std::string& b, Skip skip) {
  Groups x = parseAscii(a), y = parseAscii(b);
  // Equal sizes are asserted first because y[i] is read with the index of `x`. A group too many or
  // too few thus ends the comparison before any value is looked at.
  ASSERT_EQ(x.size(), y.size());
  std::string variable;
  for (size_t i = 0; i < x.size(); ++i) {
    ASSERT_EQ(x[i].code, y[i].code) << "group " << i;
    // The name holds until the next group 9, so a header variable with several values is covered
    // in full. It is set before `skip` is asked, and the codes were compared above, so a skipped
    // group must still have the same code in both files.
    if (x[i].code == 9) variable = x[i].value;
    if (skip(x, i, variable)) continue;
    if (isReal(x[i].code))
      EXPECT_TRUE(nearlyEqual(x[i].value, y[i].value)) << "group " << i << ": " << x[i].value << " " << y[i].value;
    else
      EXPECT_EQ(x[i].value, y[i].value) << "group " << i;
  }
}

// A failed conversion is reported with its error text, but the caller still gets whatever is in
// `work`, so a failed comparison may follow from it.
std::string workOf(const std::string& source) {
  std::string work, error;
  EXPECT_TRUE(rk::dxf::convertToWork(source, work, error)) << error;
  return work;
}

}  // namespace

TEST(CorpusTwins, BinaryFormsWrittenFromTheAsciiFilesGiveTheSameGroups) {
  RK_SKIP_WITHOUT_CORPUS();
  struct Case {
    const char* path;
    int codeWidth;
  };
  // The code width is the number of bytes a group code takes in the binary form: one in the R12
  // file, two from R13 on.
  const Case cases[] = {{"acadsharp/sample_AC1009_ascii.dxf", 1},
                        {"acadsharp/sample_AC1015_ascii.dxf", 2},
                        {"ezdxf/integration_tests/data/small_r13.dxf", 2}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    std::string ascii = readFile(rktest::corpusDir() / c.path);
    std::string binary = binaryText(parseAscii(ascii), c.codeWidth);
    // Both forms come from the same groups, handles and times included, so nothing may be skipped
    // here.
    expectSameGroups(workOf(ascii), workOf(binary), [](const Groups&, size_t, const std::string&) { return false; });
  }
}

TEST(CorpusTwins, TheSamplesSavedAsAsciiAndBinaryGiveTheSameGroups) {
  RK_SKIP_WITHOUT_CORPUS();
  // The two files were saved one after the other: handles, editing times,
  // the version GUID and a table's entry count differ; nothing else may.
  auto savedApart = [](const Groups& g, size_t i, const std::string& variable) {
    bool headerStamp = variable == "$TDINDWG" || variable == "$TDUSRTIMER" || variable == "$VERSIONGUID";
    // An entry count is a group 70 that directly follows the AcDbSymbolTable marker or, in the
    // older layout, stands two groups after TABLE: 0 TABLE, 2 LAYER, 70 5. The test i > 1 comes
    // first so that neither i - 1 nor i - 2 runs below zero.
    bool tableCount = g[i].code == 70 && i > 1 &&
                      (g[i - 1] == Group{100, "AcDbSymbolTable"} || g[i - 2] == Group{0, "TABLE"});
    // For the header stamps just the value may differ; the group 9 that names the variable is
    // still compared.
    return isHandle(g[i].code) || (headerStamp && g[i].code != 9) || tableCount;
  };
  std::string dir = (rktest::corpusDir() / "acadsharp").string();
  expectSameGroups(workOf(readFile(dir + "/sample_AC1015_ascii.dxf")), workOf(readFile(dir + "/sample_AC1015_binary.dxf")),
                   savedApart);
  // The AC1009 ASCII file carries some coordinates with fewer digits than
  // its binary twin: there codes and texts are compared.
  auto notText = [&](const Groups& g, size_t i, const std::string& variable) {
    // Reals are skipped by value only: their codes must still match, so a missing coordinate is
    // found even here.
    return savedApart(g, i, variable) || isReal(g[i].code);
  };
  expectSameGroups(workOf(readFile(dir + "/sample_AC1009_ascii.dxf")), workOf(readFile(dir + "/sample_AC1009_binary.dxf")),
                   notText);
}
