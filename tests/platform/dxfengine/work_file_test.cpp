// The work DXF the engine makes of a source: tolerant reading of ASCII and
// binary files, refusal of what cannot be read, the fixed sections, the
// entity kinds and chains the import reads, LWPOLYLINE as POLYLINE, closed
// blocks and tables, MLINE styles, and values the import's reader takes.
#include <gtest/gtest.h>

#include <charconv>
#include <cstdlib>
#include <random>
#include <string>

#include "RkDxfEngine.h"
#include "dxf_test_groups.h"

using namespace rktest::dxf;

namespace {

// The work file of a source that must convert; it must keep every rule.
std::string workOf(std::string_view source) {
  std::string work, error;
  // EXPECT and not ASSERT, because googletest's ASSERT macros return without a value and cannot
  // stand in a function that returns a string.
  EXPECT_TRUE(rk::dxf::convertToWork(source, work, error)) << error;
  // Each source converted through here also has its output run through the checker, so tests that
  // compare just a few records still cover the layout of the whole file.
  EXPECT_EQ(rk::dxf::checkWorkFile(work), "");
  return work;
}

// True when the engine turns the source down. A refusal without an error text fails the test too,
// whatever the caller expects.
bool refused(std::string_view source) {
  std::string work, error;
  bool ok = rk::dxf::convertToWork(source, work, error);
  if (!ok) {
    EXPECT_FALSE(error.empty());
  }
  return !ok;
}

// A DXF of `version` whose ENTITIES section holds `body` (lines of text).
std::string entitiesDxf(const std::string& body, const std::string& version = "AC1009") {
  // The body goes in as it is, so it must end with a line end, or its last value would run into
  // the code line of ENDSEC. The default AC1009 gives a work file without OBJECTS.
  return lines({"0", "SECTION", "2", "HEADER", "9", "$ACADVER", "1", version, "0", "ENDSEC", "0", "SECTION", "2",
                "ENTITIES"}) +
         body + lines({"0", "ENDSEC", "0", "EOF"});
}

// Converts the source, reads the work file back as ASCII groups and splits its ENTITIES section
// into records, so tests compare names and groups instead of raw text.
std::vector<Record> workEntities(std::string_view source) {
  return records(section(parseAscii(workOf(source)), "ENTITIES"));
}

// The values are already in the form the work file uses, such as 1.5 and -2, so other spellings of
// the same numbers can be compared with it.
const std::string kLineBody = lines({"0", "LINE", "8", "L1", "62", "3", "10", "1.5", "20", "-2", "11", "3", "21", "4"});

}  // namespace

TEST(DxfWork, ReadsAsciiLayoutsAlike) {
  const std::string clean = entitiesDxf(kLineBody);
  std::string crlf;
  // Puts a carriage return before each line feed; all other characters stay as they are.
  for (char c : clean) crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
  std::string noFinalEnd = clean.substr(0, clean.size() - 1);
  struct Case {
    const char* why;
    std::string text;
  };
  // Every case must come out byte for byte as the plain text does. That means 1.500000 becomes
  // 1.5, +3 becomes 3 and 4e0 becomes 4, a missing ENDSEC and EOF are supplied, group 999 is
  // dropped both before the first section and inside an entity, and nothing after EOF is read.
  const Case cases[] = {
      {"CR LF line ends", crlf},
      {"no line end after EOF", noFinalEnd},
      {"blanks around numbers and codes",
       entitiesDxf(lines({"  0", "LINE", "  8", "L1", " 62 ", "     3", " 10", "  1.500000 ", "20", "\t-2.0",
                          "11", "+3", "21", "4e0"}))},
      {"ENDSEC and EOF missing", lines({"0", "SECTION", "2", "HEADER", "9", "$ACADVER", "1", "AC1009", "0",
                                         "ENDSEC", "0", "SECTION", "2", "ENTITIES"}) + kLineBody},
      {"trash after EOF", clean + "garbage\nwithout\x1a pairs"},
      {"a byte-order mark", "\xEF\xBB\xBF" + clean},
      {"comments", "999\nmade by hand\n" + entitiesDxf("999\nnote\n" + kLineBody)},
  };
  const std::string expected = workOf(clean);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    EXPECT_EQ(workOf(c.text), expected);
  }
}

TEST(DxfWork, RefusesNonNumbersWhereTheCodeNeedsOne) {
  struct Case {
    const char* why;
    std::string body;
  };
  // One bad line refuses the whole source; the group is not skipped. Codes 10 and 40 take reals
  // and 62 an integer. The words inf and nan need cases of their own because the standard
  // library's number parsers accept them.
  const Case cases[] = {
      {"code line not a number", lines({"0", "LINE", "x8", "L1"})},
      {"code line with a fraction", lines({"0", "LINE", "8.5", "L1"})},
      {"blank code line", lines({"0", "LINE", "", "L1"})},
      {"real of letters", lines({"0", "LINE", "10", "abc"})},
      {"empty real", lines({"0", "LINE", "10", ""})},
      {"real with trailing text", lines({"0", "LINE", "10", "1.2.3"})},
      {"infinite real", lines({"0", "LINE", "10", "inf"})},
      {"not a number", lines({"0", "LINE", "10", "nan"})},
      {"integer with trailing text", lines({"0", "LINE", "62", "12a"})},
      {"comma as decimal point", lines({"0", "LINE", "40", "1,5"})},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    EXPECT_TRUE(refused(entitiesDxf(c.body)));
  }
}

// One group of every value kind, in a version with two-byte binary codes.
const std::string kAllKinds = entitiesDxf(
    lines({"0", "LINE", "5", "2F", "330", "1F", "100", "AcDbEntity", "8", "0", "6", "DASHED", "62", "-7", "370", "25",
           "420", "16711680", "160", "123456789012", "290", "1", "10", "0.1", "20", "1e-20", "30", "-12345.678",
           "11", "1", "21", "2", "310", "00FF10A0", "1001", "APP", "1002", "{", "1000", "text", "1040",
           "3.141592653589793", "1070", "-2", "1071", "70000", "1004", "CAFE", "1002", "}"}),
    "AC1015");

// The ASCII source sets the expected result, and both binary forms must give the same bytes. Codes
// such as 330 and 1071 do not fit in one byte, so the pass with width 1 also covers codes that
// need more room.
TEST(DxfWork, BinaryFormsGiveTheGroupsOfTheAsciiForm) {
  const std::string expected = workOf(kAllKinds);
  for (int width : {1, 2}) {
    SCOPED_TRACE(width);
    EXPECT_EQ(workOf(binaryText(parseAscii(kAllKinds), width)), expected);
  }
}

TEST(DxfWork, RefusesABinaryFileCutInsideAGroup) {
  const Groups groups = parseAscii(kAllKinds);
  std::vector<size_t> boundaries;
  // Entry n is the length of the binary form of the first n groups, with n = 0 standing for the
  // bytes before the first group. These are the lengths at which a cut falls between two groups.
  for (size_t n = 0; n <= groups.size(); ++n) boundaries.push_back(binaryText(Groups(groups.begin(), groups.begin() + n), 2).size());
  const std::string whole = binaryText(groups, 2);
  // Tries every proper prefix of at least one byte. A cut between groups converts, because a
  // missing ENDSEC or EOF is tolerated; a cut inside a code, a value or the opening bytes must be
  // refused.
  for (size_t length = 1; length < whole.size(); ++length) {
    SCOPED_TRACE(length);
    bool atBoundary = std::find(boundaries.begin(), boundaries.end(), length) != boundaries.end();
    std::string work, error;
    bool ok = rk::dxf::convertToWork(std::string_view(whole).substr(0, length), work, error);
    EXPECT_EQ(ok, atBoundary) << error;
    if (ok) {
      EXPECT_EQ(rk::dxf::checkWorkFile(work), "");
    }
  }
}

// In a binary file the code decides how many bytes the value takes, so after an unknown code the
// start of the next group cannot be found. Skipping the group is therefore no choice, and the file
// is refused.
TEST(DxfWork, RefusesUnknownCodesInBinaryFiles) {
  Groups groups = parseAscii(entitiesDxf(kLineBody));
  // Seven groups come before the LINE, so index 10 falls between its 62 and its 10, in the middle
  // of an entity.
  groups.insert(groups.begin() + 10, Group{85, "1"});  // no DXF version defines 80-89
  EXPECT_TRUE(refused(binaryText(groups, 2)));
}

TEST(DxfWork, WritesTheSectionsTheImportReadsInTheirOrder) {
  // ENTITIES comes before HEADER, so the version is known only after the entities have been read.
  // CLASSES, THUMBNAILIMAGE and the section whose first group is a 9 in place of a 2 must leave no
  // trace.
  const std::string mixed = lines({"0", "SECTION", "2", "ENTITIES"}) + kLineBody +
                            lines({"0", "ENDSEC", "0", "SECTION", "2", "CLASSES", "0", "CLASS", "1", "X", "0",
                                   "ENDSEC", "0", "SECTION", "2", "HEADER", "9", "$ACADVER", "1", "AC1015", "0",
                                   "ENDSEC", "0", "SECTION", "2", "THUMBNAILIMAGE", "90", "4", "310", "00",
                                   "0", "ENDSEC", "0", "SECTION", "9", "NONAME", "0", "ENDSEC", "0", "EOF"});
  struct Case {
    const char* why;
    std::string text;
    std::vector<std::string> sections;
  };
  const std::vector<std::string> four = {"HEADER", "TABLES", "BLOCKS", "ENTITIES"};
  const std::vector<std::string> five = {"HEADER", "TABLES", "BLOCKS", "ENTITIES", "OBJECTS"};
  // The version alone decides on OBJECTS: AC1012 gets the section although the source has none,
  // while AC1009 and a source without a header get four sections. Sections that the source lacks
  // are still written.
  const Case cases[] = {
      {"AC1009", entitiesDxf(kLineBody, "AC1009"), four},
      {"AC1012 without OBJECTS", entitiesDxf(kLineBody, "AC1012"), five},
      {"no header at all", lines({"0", "SECTION", "2", "ENTITIES", "0", "ENDSEC", "0", "EOF"}), four},
      {"sections out of order and others", mixed, five},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    std::string work = workOf(c.text);
    EXPECT_EQ(sectionNames(parseAscii(work)), c.sections);
    EXPECT_TRUE(work.ends_with("ENDSEC\r\n  0\r\nEOF\r\n"));
  }
  // A source without a HEADER gets an empty one, without even the code page pair.
  EXPECT_TRUE(section(parseAscii(workOf(lines({"0", "SECTION", "2", "ENTITIES", "0", "ENDSEC"}))), "HEADER").empty());
  // The CLASS record must not slip into the entities when its section is dropped.
  EXPECT_EQ(recordNames(records(section(parseAscii(workOf(mixed)), "ENTITIES"))), std::vector<std::string>{"LINE"});
}

TEST(DxfWork, KeepsTheEntityKindsTheImportReadsWithAllTheirGroups) {
  const char* kept[] = {"LINE", "3DLINE", "CIRCLE", "ARC", "POINT", "3DFACE", "SOLID", "TRACE",
                        "TEXT", "MTEXT", "ELLIPSE", "XLINE", "RAY", "MLINE", "LEADER", "DIMENSION"};
  const char* dropped[] = {"HATCH", "VIEWPORT", "IMAGE", "WIPEOUT", "ATTDEF", "3DSOLID", "REGION", "MESH",
                           "ACAD_TABLE", "OLE2FRAME", "SHAPE", "TOLERANCE", "VERTEX", "SEQEND", "ATTRIB", "ENDBLK"};
  std::string body;
  std::vector<std::string> expected;
  // The loop counts over the kept kinds and uses the same index for the dropped ones, so the
  // second list must be at least as long as the first; both hold 16 names. A dropped entity goes
  // before each kept one, so its layer "gone" would show up in a neighbour's groups if the cut
  // were made in the wrong place.
  for (size_t i = 0; i < std::size(kept); ++i) {
    body += lines({"0", dropped[i], "8", "gone", "10", "1"});
    body += lines({"0", kept[i], "8", "L", "67", "1", "10", "1", "1001", "APP", "1000", "x"});
    expected.push_back(kept[i]);
  }
  // VERTEX, SEQEND, ATTRIB and ENDBLK are among the dropped kinds because here they stand outside
  // any chain or block.
  std::vector<Record> entities = workEntities(entitiesDxf(body));
  EXPECT_EQ(recordNames(entities), expected);
  for (const Record& r : entities)
    EXPECT_EQ(r.groups, (Groups{{8, "L"}, {67, "1"}, {10, "1"}, {1001, "APP"}, {1000, "x"}})) << r.name;
}

TEST(DxfWork, LeavesNoChainTheImportCannotRead) {
  struct Case {
    const char* why;
    std::string body;
    std::vector<std::string> names;
  };
  // These pieces are joined in the cases below. Each is a whole record, so leaving one out gives a
  // chain with just that part missing.
  const std::string polyline = lines({"0", "POLYLINE", "8", "P", "66", "1"});
  const std::string vertex = lines({"0", "VERTEX", "8", "P", "10", "1", "20", "2"});
  const std::string seqend = lines({"0", "SEQEND", "8", "P"});
  const std::string line = lines({"0", "LINE", "10", "0"});
  const std::string insert66 = lines({"0", "INSERT", "2", "B", "8", "I", "66", "1"});
  const std::string attrib = lines({"0", "ATTRIB", "1", "value", "2", "TAG"});
  // A polyline without a vertex goes, together with its SEQEND; one with vertices gets a SEQEND if
  // it lacks one. An INSERT stays in each case: with a group 66, whatever its value, it must end
  // in SEQEND even if no ATTRIB follows, and without one its attributes are dropped. A SPLINE is
  // judged by its counts 73 and 74 and not by its points, so the one with 73 and 74 at 0 goes
  // although it has a group 10.
  const Case cases[] = {
      {"polyline without vertices", polyline + seqend + line, {"LINE"}},
      {"polyline without vertices or end", polyline + line, {"LINE"}},
      {"polyline without end", polyline + vertex + vertex + line, {"POLYLINE", "VERTEX", "VERTEX", "SEQEND", "LINE"}},
      {"polyline open at the section end", polyline + vertex, {"POLYLINE", "VERTEX", "SEQEND"}},
      {"whole polyline", polyline + vertex + seqend, {"POLYLINE", "VERTEX", "SEQEND"}},
      {"attributes without end", insert66 + attrib + attrib + line, {"INSERT", "ATTRIB", "ATTRIB", "SEQEND", "LINE"}},
      {"announced attributes missing", insert66 + line, {"INSERT", "SEQEND", "LINE"}},
      {"group 66 of 0 still read as announcing", lines({"0", "INSERT", "2", "B", "66", "0"}) + line,
       {"INSERT", "SEQEND", "LINE"}},
      {"attributes not announced", lines({"0", "INSERT", "2", "B"}) + attrib + seqend, {"INSERT"}},
      {"orphans", vertex + seqend + attrib + line, {"LINE"}},
      {"spline declaring no points", lines({"0", "SPLINE", "73", "0", "74", "0", "10", "1", "20", "1"}) + line,
       {"LINE"}},
      {"spline without counts", lines({"0", "SPLINE", "10", "1", "20", "1"}), {}},
      {"spline with control points", lines({"0", "SPLINE", "73", "2", "10", "1", "20", "1"}), {"SPLINE"}},
      {"spline with fit points", lines({"0", "SPLINE", "74", "2", "11", "1", "21", "1"}), {"SPLINE"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    EXPECT_EQ(recordNames(workEntities(entitiesDxf(c.body))), c.names);
  }
  // The polyline has one vertex and no end, so the records are POLYLINE, VERTEX, SEQEND and LINE,
  // and index 2 is the supplied SEQEND.
  std::vector<Record> closed = workEntities(entitiesDxf(polyline + vertex + line));
  EXPECT_EQ(closed[2].groups, (Groups{{8, "P"}}));  // the SEQEND made up carries the polyline's layer
}

TEST(DxfWork, WritesLwpolylinesAsPolylines) {
  // Each group 10 starts a new vertex, and the groups 42, 40 and 41 behind it belong to that
  // vertex. The elevation 38 and the constant width 43 come before the first vertex and apply to
  // the whole polyline.
  const std::string lw = lines({"0", "LWPOLYLINE", "5", "4A", "330", "1F", "100", "AcDbEntity", "8", "WALL", "62",
                                "5", "67", "1", "100", "AcDbPolyline", "90", "3", "70", "129", "43", "0.5", "38",
                                "2", "10", "0", "20", "0", "42", "1", "10", "10", "20", "0", "40", "0.25", "41",
                                "0.75", "10", "10", "20", "10", "91", "7", "210", "0", "220", "0", "230", "-1", "1001",
                                "APP", "1000", "x"});
  std::vector<Record> entities = workEntities(entitiesDxf(lw, "AC1015"));
  ASSERT_EQ(recordNames(entities), (std::vector<std::string>{"POLYLINE", "VERTEX", "VERTEX", "VERTEX", "SEQEND"}));
  // The 43 of 0.5 becomes both 40 and 41, the 38 of 2 becomes the 30, and a 66 of 1 announces the
  // vertices. The handle, the owner, the subclass markers and the vertex count 90 go. The
  // extrusion and the extended data, which follow the vertices in the source, must end up here and
  // not on the last VERTEX.
  EXPECT_EQ(entities[0].groups, (Groups{{8, "WALL"},  {62, "5"},  {67, "1"},   {66, "1"},     {10, "0"},
                                        {20, "0"},    {30, "2"},  {70, "129"}, {40, "0.5"},   {41, "0.5"},
                                        {210, "0"},   {220, "0"}, {230, "-1"}, {1001, "APP"}, {1000, "x"}}));
  // A vertex takes the layer and the elevation from the polyline but not its colour 62 or its 67.
  // Just its own bulge and widths are added, so this one has no 40 or 41. The group 91 of the
  // third vertex is dropped.
  EXPECT_EQ(entities[1].groups, (Groups{{8, "WALL"}, {10, "0"}, {20, "0"}, {30, "2"}, {42, "1"}}));
  EXPECT_EQ(entities[2].groups, (Groups{{8, "WALL"}, {10, "10"}, {20, "0"}, {30, "2"}, {40, "0.25"}, {41, "0.75"}}));
  EXPECT_EQ(entities[3].groups, (Groups{{8, "WALL"}, {10, "10"}, {20, "10"}, {30, "2"}}));
  EXPECT_EQ(entities[4].groups, (Groups{{8, "WALL"}}));

  // Without a group 43 no width is made up, and a 70 of 0 is written as it stands.
  std::vector<Record> open = workEntities(entitiesDxf(lines({"0", "LWPOLYLINE", "70", "0", "10", "1", "20", "2"}), "AC1015"));
  ASSERT_EQ(recordNames(open), (std::vector<std::string>{"POLYLINE", "VERTEX", "SEQEND"}));
  EXPECT_EQ(open[0].value(70), "0");
  EXPECT_EQ(open[0].count(40), 0u);

  // Without a group 10 there is no vertex, so the whole entity goes, just as a POLYLINE without
  // vertices does.
  EXPECT_TRUE(workEntities(entitiesDxf(lines({"0", "LWPOLYLINE", "8", "0", "90", "0", "70", "1"}), "AC1015")).empty());
}

TEST(DxfWork, ClosesEveryBlockAndTable) {
  // The first LAYER stands before any TABLE, the first table has no ENDTAB, the second has one too
  // many, and the third is still open at ENDSEC. In BLOCKS an entity stands before the first
  // BLOCK, the first block has no ENDBLK, a CIRCLE and a stray ENDBLK follow the second, and the
  // last ends inside a polyline.
  const std::string source =
      lines({"0", "SECTION", "2", "HEADER", "9", "$ACADVER", "1", "AC1009", "0", "ENDSEC", "0", "SECTION", "2",
             "TABLES", "0", "LAYER", "2", "OUTSIDE", "0", "TABLE", "2", "LAYER", "70", "1", "0", "LAYER", "2", "L1",
             "70", "0", "62", "7", "6", "CONTINUOUS", "0", "TABLE", "2", "STYLE", "0", "STYLE", "2", "S", "0",
             "ENDTAB", "0", "ENDTAB", "0", "TABLE", "2", "LTYPE", "0", "ENDSEC", "0", "SECTION", "2", "BLOCKS", "0",
             "LINE", "8", "before", "0", "BLOCK", "8", "0", "2", "*D1", "70", "1", "10", "0", "20", "0", "0", "LINE",
             "10", "0", "0", "BLOCK", "8", "B", "2", "DOOR", "0", "ENDBLK", "0", "CIRCLE", "40", "1", "0", "ENDBLK",
             "0", "BLOCK", "2", "LAST", "0", "POLYLINE", "0", "VERTEX", "0", "ENDSEC", "0", "EOF"});
  Groups work = parseAscii(workOf(source));
  std::vector<Record> tables = records(section(work, "TABLES"));
  // The LAYER named OUTSIDE and the second ENDTAB are gone, and the first and third tables have
  // got an ENDTAB.
  EXPECT_EQ(recordNames(tables),
            (std::vector<std::string>{"TABLE", "LAYER", "ENDTAB", "TABLE", "STYLE", "ENDTAB", "TABLE", "ENDTAB"}));
  EXPECT_EQ(tables[1].groups, (Groups{{2, "L1"}, {70, "0"}, {62, "7"}, {6, "CONTINUOUS"}}));
  std::vector<Record> blocks = records(section(work, "BLOCKS"));
  // For the last block the order matters: the open polyline gets its SEQEND first and then the
  // block its ENDBLK, so the chain is closed inside the block. The LINE and the CIRCLE outside the
  // blocks are gone.
  EXPECT_EQ(recordNames(blocks), (std::vector<std::string>{"BLOCK", "LINE", "ENDBLK", "BLOCK", "ENDBLK", "BLOCK",
                                                           "POLYLINE", "VERTEX", "SEQEND", "ENDBLK"}));
  EXPECT_EQ(blocks[0].value(2), "*D1");
  EXPECT_EQ(blocks[2].groups, (Groups{{8, "0"}}));  // the ENDBLK made up carries the block's layer
}

TEST(DxfWork, KeepsOnlyMlineStylesOfTheObjects) {
  // The list has an empty group 3 and repeated codes 49, 62 and 6. The whole record is compared in
  // order, so a group lost, merged or moved shows up.
  const Groups style = {{5, "18"}, {102, "{ACAD_REACTORS"}, {330, "17"}, {102, "}"}, {100, "AcDbMlineStyle"},
                        {2, "STANDARD"}, {70, "0"}, {3, ""}, {62, "256"}, {51, "90"}, {52, "90"}, {71, "2"},
                        {49, "0.5"}, {62, "256"}, {6, "BYLAYER"}, {49, "-0.5"}, {62, "256"}, {6, "BYLAYER"}};
  std::string source = entitiesDxf("", "AC1015");
  // Takes the closing EOF pair off again so that an OBJECTS section can be added behind ENTITIES.
  source.resize(source.size() - lines({"0", "EOF"}).size());
  source += lines({"0", "SECTION", "2", "OBJECTS", "0", "DICTIONARY", "5",
                                                          "C", "3", "ACAD_MLINESTYLE", "350", "17", "0",
                                                          "MLINESTYLE"});
  for (const Group& g : style) source += lines({std::to_string(g.code), g.value});
  // The LAYOUT behind the style and the DICTIONARY before it must both go without leaving a group
  // on the style.
  source += lines({"0", "LAYOUT", "1", "Model", "0", "ENDSEC", "0", "EOF"});
  std::vector<Record> objects = records(section(parseAscii(workOf(source)), "OBJECTS"));
  ASSERT_EQ(recordNames(objects), std::vector<std::string>{"MLINESTYLE"});
  EXPECT_EQ(objects[0].groups, style);
}

TEST(DxfWork, HeaderSaysCodePage932) {
  const std::string withPage = lines({"0", "SECTION", "2", "HEADER", "9", "$ACADVER", "1", "AC1015", "9",
                                      "$DWGCODEPAGE", "3", "ANSI_1252", "9", "$INSBASE", "10", "0.0", "20", "1.0",
                                      "0", "ENDSEC", "0", "EOF"});
  // The code page is replaced where it stands, between the version and $INSBASE. Without one in
  // the source, as in the second half of the test, the pair is added at the end of HEADER.
  EXPECT_EQ(section(parseAscii(workOf(withPage)), "HEADER"),
            (Groups{{9, "$ACADVER"}, {1, "AC1015"}, {9, "$DWGCODEPAGE"}, {3, "ANSI_932"}, {9, "$INSBASE"}, {10, "0"},
                    {20, "1"}}));
  const std::string withoutPage =
      lines({"0", "SECTION", "2", "HEADER", "9", "$ACADVER", "1", "AC1009", "0", "ENDSEC", "0", "EOF"});
  EXPECT_EQ(section(parseAscii(workOf(withoutPage)), "HEADER"),
            (Groups{{9, "$ACADVER"}, {1, "AC1009"}, {9, "$DWGCODEPAGE"}, {3, "ANSI_932"}}));
}

TEST(DxfWork, DecidesOnObjectsByTheVersionTheImportReads) {
  struct Case {
    const char* why;
    std::string header;  // the groups inside HEADER
    size_t sections;
    std::string version;  // the value written after 9 $ACADVER
  };
  // The blanks are taken off both the name and the version in the written file, but lower case
  // stays as it was. Of two versions the last decides: AC1009 after AC1015 gives four sections. No
  // version at all also gives four.
  const Case cases[] = {
      {"blanks around the name", lines({"9", "$ACADVER  ", "1", "AC1015"}), 5, "AC1015"},
      {"blanks around the version", lines({"9", "$ACADVER", "1", " AC1015 "}), 5, "AC1015"},
      {"the last of two", lines({"9", "$ACADVER", "1", "AC1015", "9", "$ACADVER", "1", "AC1009"}), 4, "AC1009"},
      {"letters in lower case", lines({"9", "$ACADVER", "1", "ac1012"}), 5, "ac1012"},
      {"no version", lines({"9", "$INSBASE", "10", "0"}), 4, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    std::string source = lines({"0", "SECTION", "2", "HEADER"}) + c.header +
                         lines({"0", "ENDSEC", "0", "SECTION", "2", "ENTITIES", "0", "ENDSEC", "0", "EOF"});
    Groups work = parseAscii(workOf(source));
    EXPECT_EQ(sectionNames(work).size(), c.sections);
    Groups header = section(work, "HEADER");
    std::string version;
    // The loop does not stop at a match, so the value behind the last $ACADVER is the one
    // compared. The bound i + 1 keeps the look at the next group inside the list.
    for (size_t i = 0; i + 1 < header.size(); ++i)
      if (header[i] == Group{9, "$ACADVER"}) version = header[i + 1].value;
    EXPECT_EQ(version, c.version);
  }
}

TEST(DxfWork, WritesValuesTheImportsReaderTakes) {
  struct Case {
    const char* why;
    Group in;
    Groups out;  // the LINE's groups after the layer
  };
  // An empty layer becomes "0", while empty handles and binary chunks are left out and empty texts
  // stay. A control byte turns into a caret and the character 64 higher: 13 gives ^M, 26 gives ^Z
  // and 0 gives ^@. The literal "a\x1a" "b" is split because b is a hex digit and would otherwise
  // join the escape.
  const Case cases[] = {
      {"empty layer", {8, ""}, {{8, "0"}}},
      {"empty handle left out", {330, ""}, {}},
      {"empty text kept", {1, ""}, {{1, ""}}},
      {"empty line type kept", {6, ""}, {{6, ""}}},
      {"empty binary chunk left out", {310, ""}, {}},
      {"real in long form", {40, "1.500000"}, {{40, "1.5"}}},
      {"negative zero", {40, "-0.0"}, {{40, "0"}}},
      {"real with exponent", {40, "1E3"}, {{40, "1000"}}},
      {"small real", {40, "0.000001"}, {{40, "1e-06"}}},
      {"integer with sign and blanks", {70, "  +5 "}, {{70, "5"}}},
      {"integer written as real", {70, "1.0"}, {{70, "1"}}},
      {"long text cut at 260 bytes", {1, std::string(300, 'x')}, {{1, std::string(260, 'x')}}},
      {"carriage return inside a text", {1, "a\rb"}, {{1, "a^Mb"}}},
      {"end-of-file byte inside a text", {1, "a\x1a" "b"}, {{1, "a^Zb"}}},
      {"zero byte inside a text", {1, std::string("a\0b", 3)}, {{1, "a^@b"}}},
      {"tab kept", {1, "a\tb"}, {{1, "a\tb"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    // The LINE opens with a handle in group 5, so a record is compared even where the tested group
    // is left out. The field out lists what must follow that handle.
    std::string body = lines({"0", "LINE", "5", "1"}) + std::to_string(c.in.code) + "\n" + c.in.value + "\n";
    std::vector<Record> entities = workEntities(entitiesDxf(body));
    ASSERT_EQ(entities.size(), 1u);
    Groups expected = {{5, "1"}};
    expected.insert(expected.end(), c.out.begin(), c.out.end());
    EXPECT_EQ(entities[0].groups, expected);
  }
}

TEST(DxfWork, HeaderValuesOfBlanksOnlyFollowTheEmptyValueRules) {
  // The version's value is written without blanks; a value of blanks only
  // must not become an empty group the import refuses.
  struct Case {
    const char* why;
    Groups in;   // after 9 $ACADVER
    Groups out;  // what follows 9 $ACADVER in the work file, before the code page
  };
  // Blanks count as no value: the layer becomes "0" and the owner handle is dropped. The group 0
  // inside HEADER does not reach the work file either.
  const Case cases[] = {
      {"version with blanks", {{1, " AC1009 "}}, {{1, "AC1009"}}},
      {"layer of blanks after a record name", {{0, "X"}, {8, " "}}, {{8, "0"}}},
      {"owner handle of blanks left out", {{0, "X"}, {330, "  "}}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    std::string source = lines({"0", "SECTION", "2", "HEADER", "9", "$ACADVER"});
    for (const Group& g : c.in) source += std::to_string(g.code) + "\n" + g.value + "\n";
    source += lines({"0", "ENDSEC", "0", "EOF"});
    Groups header = section(parseAscii(workOf(source)), "HEADER");
    ASSERT_GE(header.size(), 1u);
    EXPECT_EQ(header[0].value, "$ACADVER");
    Groups rest(header.begin() + 1, header.end() - 2);  // the code page pair closes the header
    EXPECT_EQ(rest, c.out);
  }
}

TEST(DxfWork, WritesControlBytesOfBinaryTextsInCaretForm) {
  Groups groups = parseAscii(entitiesDxf(kLineBody));
  // The last two groups are ENDSEC and EOF, so the text is added at the end of the LINE. A line
  // feed inside a value can come from a binary file alone, as an ASCII file would split the value
  // there.
  groups.insert(groups.end() - 2, Group{1, "two\nlines x^y\ttab"});
  Record line = records(section(parseAscii(workOf(binaryText(groups, 1))), "ENTITIES")).at(0);
  // The line feed, byte 10, becomes ^J and the tab, byte 9, becomes ^I, though a tab in an ASCII
  // source is kept. A caret that was in the text gets a blank behind it, so "x^y" cannot be
  // mistaken for a control byte.
  EXPECT_EQ(line.value(1), "two^Jlines x^ y^Itab");
}

TEST(DxfWork, WritesEveryRealInItsShortestExactForm) {
  // Reals of every shape a writer may give, checked against the standard
  // library's shortest round-trip form.
  std::mt19937 random(7);
  // The generator has a fixed seed and mt19937's sequence is set by the standard, so a failure can
  // be repeated.
  auto digits = [&](int n) {
    std::string d;
    for (int i = 0; i < n; ++i) d.push_back(static_cast<char>('0' + random() % 10));
    return d;
  };
  // Values at the edges of the form. 9007199254740993 is 2 to the power of 53 plus 1, which no
  // double holds, so it comes out as 9007199254740992. 1e5 comes out as 1e+05, since that is
  // shorter than 100000.
  std::vector<std::string> values = {"0", "-0", "0.0", ".5", "5.", "-.25", "1e5", "1E-7", "+3.5", "100", "1200.000",
                                     "0.0001", "0.001", "123456789012345", "1234567890123456", "9007199254740993",
                                     "1e22", "1e23", "0.1", "0.30000000000000004", "2461012.435659723"};
  for (int i = 0; i < 3000; ++i) {
    std::string v = random() % 4 == 0 ? "-" : "";
    int whole = static_cast<int>(random() % 12), fraction = static_cast<int>(random() % 14);
    // Without this a value could have no digit at all. It also makes sure that the point written
    // for an empty whole part has a digit behind it.
    if (whole == 0 && fraction == 0) fraction = 1;
    v += random() % 5 == 0 ? std::string(random() % 3, '0') : std::string();
    v += digits(whole);
    if (fraction || whole == 0) v += "." + std::string(random() % 6 == 0 ? random() % 5 : 0, '0') + digits(fraction);
    // Exponents run from -20 to 19, so with at most 11 whole digits no value comes near the range
    // limits of a double.
    if (random() % 10 == 0) v += "e" + std::to_string(static_cast<int>(random() % 40) - 20);
    values.push_back(v);
  }
  std::string body = lines({"0", "LINE"});
  for (const std::string& v : values) body += "40\n" + v + "\n";
  std::vector<Record> entities = workEntities(entitiesDxf(body));
  ASSERT_EQ(entities.size(), 1u);
  // All values sit in one LINE as repeated groups 40, so group i answers to value i. This must
  // hold before the loop below indexes both lists.
  ASSERT_EQ(entities[0].groups.size(), values.size());
  for (size_t i = 0; i < values.size(); ++i) {
    SCOPED_TRACE(values[i]);
    double d = std::strtod(values[i].c_str(), nullptr);
    char text[64];
    // Zero is handled first because to_chars writes a negative zero as "-0", while the work file
    // has "0". The comparison with 0 is true for both signs. The 64 bytes are ample, as the
    // shortest form of a double needs at most 24.
    std::string expected = d == 0 ? "0" : std::string(text, std::to_chars(text, text + sizeof text, d).ptr);
    EXPECT_EQ(entities[0].groups[i].value, expected);
  }
}
