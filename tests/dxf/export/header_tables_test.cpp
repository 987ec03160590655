// The HEADER and TABLES sections per output version: the version texts and
// the R13 subclass markers, the layer names (numbered with comments before
// R13, cleaned names for R13), the colour modes, the dates, the line-type
// table's distinct entries and the placement variables written once.
#include "RkPlatform.h"
#include "export_fixture.h"

namespace {

using dxfexporttest::countOf;

// Builds small drawings through the export fixture, exports them in memory and searches the text
// for exact byte runs, so CR LF ends and the padding of group codes count as much as the values. A
// test sets attr before the line() that is to carry it, fills layer names and prm, and then calls
// memory() with the version number. The two tests about valid names also save a file and have the
// separate checker read it.
class HeaderTables : public dxfexporttest::ExportTest {
 protected:
  // One test sets a virtual clock. Going back to the real one after every test keeps that date
  // from reaching later tests in the same process, even when an assertion ends the test early.
  void TearDown() override {
    rkClockUseReal();
    ExportTest::TearDown();
  }
  DbCtrl* db() { return sysDbGetCtrlPtr(id); }
  // Takes the layer number counted from 1, while the array counts from 0. The name is converted by
  // rkSjis first and then cut to the field, its terminator included.
  void nameLayer(int layer, const char* utf8) {
    std::snprintf(db()->layers[layer - 1].name, sizeof db()->layers[layer - 1].name, "%s", rkSjis(utf8));
  }
};

TEST_F(HeaderTables, EachVersionWritesItsOwnForms) {
  line({0, 0}, {1, 1});
  // Versions 1 and 3 share the text AC1009, so $DIMCLRD is what tells them apart here. Only
  // version 2 takes the R13 forms.
  struct Row {
    uint16_t version;
    const char* acad;
    bool r13;
    bool dimColours;
  } rows[] = {{0, "AC1006", false, false}, {1, "AC1009", false, true}, {2, "AC1012", true, true},
              {3, "AC1009", false, false}};
  for (const Row& r : rows) {
    SCOPED_TRACE(r.version);
    std::string text = memory(r.version);
    // With position 0, rfind tests the very start of the text and nothing else, so no byte may
    // come before the first SECTION.
    EXPECT_EQ(text.rfind(std::string("  0\r\nSECTION\r\n  2\r\nHEADER\r\n  9\r\n$ACADVER\r\n  1\r\n") + r.acad +
                             "\r\n  9\r\n$DWGCODEPAGE\r\n  3\r\ndos932\r\n  9\r\n$INSBASE\r\n 10\r\n",
                         0),
              0u);
    EXPECT_EQ(text.find("AcDbTextStyleTableRecord") != std::string::npos, r.r13);
    // Group 340 refers to a handle: E84 is the one the STYLE record carries below, so the two must
    // change together.
    EXPECT_EQ(text.find("340\r\nE84\r\n") != std::string::npos, r.r13);
    EXPECT_EQ(text.find("$DIMCLRD") != std::string::npos, r.dimColours);
    EXPECT_EQ(text.find("_OPEN30") != std::string::npos, r.r13);
    EXPECT_NE(text.find("  0\r\nTABLE\r\n  2\r\nSTYLE\r\n 70\r\n     2\r\n  0\r\nSTYLE\r\n  5\r\nE84\r\n"), std::string::npos);
    EXPECT_NE(text.find(" 71\r\n     0\r\n 42\r\n\t2.5\r\n  3\r\nMONOTXT.shx\r\n  4\r\nBIGFONT.shx\r\n 50\r\n0.0\r\n"),
              std::string::npos);
    // Here group code 2 has one leading space where other records have two. The search is by
    // bytes, so evening out the padding would fail it.
    EXPECT_NE(text.find("  0\r\nDIMSTYLE\r\n 2\r\nSTANDARD\r\n 70\r\n    0\r\n"), std::string::npos);
    EXPECT_EQ(countOf(text, "$DIMTIH"), 1u) << "written once, with the placement value";
    EXPECT_EQ(countOf(text, "$DIMTOH"), 1u);
    EXPECT_NE(text.find("  9\r\n$USERR5\r\n 40\r\n0.0\r\n  0\r\nENDSEC\r\n"), std::string::npos);
  }
}

TEST_F(HeaderTables, LayerNamesPerVersion) {
  nameLayer(1, "A／B");
  // 0x7C is also the ASCII "|", which layer 3 shows being replaced. Cleaning must therefore step
  // over two-byte characters whole, or this name would be broken.
  nameLayer(2, "ポ");  // a trail byte 0x7C
  nameLayer(3, "x|y");
  nameLayer(4, "DEFPOINTS");
  for (int layer = 1; layer <= 4; layer++) {
    attr.layer = static_cast<uint16_t>(layer);
    line({0, 0}, {1, layer * 1.0});
  }
  // Index 4 is layer 5, so layers 1 to 4 stay shown and 5 to 255 are hidden with nothing on them.
  for (int i = 0; i < 255; i++) db()->layers[i].hidden = i >= 4 ? 1 : 0;
  std::string r13 = memory(2);
  // The full-width slash of layer 1 is two bytes in Shift-JIS and gives two underscores, while the
  // single byte "|" gives one.
  for (const char* name : {"A__B", "ポ", "x_y"}) {
    EXPECT_NE(r13.find(std::string("  0\r\nLAYER\r\n  2\r\n") + rkSjis(name) + "\r\n 70\r\n    64\r\n"), std::string::npos)
        << name;
  }
  EXPECT_EQ(countOf(r13, "  2\r\nDEFPOINTS\r\n"), 1u) << "the drawing's own DEFPOINTS stands for the added one";
  EXPECT_NE(r13.find("  0\r\nLAYER\r\n  2\r\nCONSTRUCTION_LINE\r\n 70\r\n    64\r\n 62\r\n     3\r\n  6\r\nDIVIDE\r\n"),
            std::string::npos);
  EXPECT_EQ(r13.find("999\r\n"), std::string::npos);
  // An entity must name its layer exactly as the table does, so the cleaned name has to appear
  // here too.
  EXPECT_NE(r13.find("LINE\r\n  8\r\n" + std::string(rkSjis("A__B")) + "\r\n"), std::string::npos);

  std::string r12 = memory(1);
  // Before R13 the layer's number is its name, and the native name follows uncleaned in a 999
  // comment. Layer 4 is thus written as "4" and cannot clash with the fixed DEFPOINTS.
  EXPECT_NE(r12.find(std::string("  0\r\nLAYER\r\n  2\r\n1\r\n 70\r\n    64\r\n 62\r\n     7\r\n  6\r\nCONTINUOUS\r\n999\r\n") +
                     rkSjis("A／B") + "\r\n"),
            std::string::npos);
  EXPECT_NE(r12.find("  2\r\n4\r\n"), std::string::npos);
  EXPECT_EQ(r12.find("  2\r\n5\r\n"), std::string::npos) << "hidden and empty: not written";
  for (const char* fixed : {"  2\r\n0\r\n", "  2\r\nDEFPOINTS\r\n", "  2\r\nCONSTRUCTION_LINE\r\n"}) {
    EXPECT_NE(r12.find(fixed), std::string::npos) << fixed;
  }
  EXPECT_NE(r12.find(" 70\r\n  7\r\n"), std::string::npos) << "four layers and the three fixed ones";
  EXPECT_NE(r12.find("LINE\r\n  8\r\n2\r\n"), std::string::npos);
}

// Every name the export writes is one a DXF reader takes: the characters
// no name may hold become "_", and names DXF would take for one (the same
// but for the case of ASCII letters) are kept apart.
TEST_F(HeaderTables, R13LayerNamesAreValidAndApart) {
  // Names are compared after cleaning: "a?b" and "a*b" both become "a_b", so the later layer gets
  // "a_b_2". WALL differs from Wall only in case and gets "_2" as well. In layer 8 the byte 0x83
  // opens a two-byte character that never ends, and it becomes "_".
  struct Row {
    int layer;
    const char* native;  // bytes as the drawing keeps them
    const char* written;
  } rows[] = {
      {1, "trac?", "trac_"},         {2, "a<b>c", "a_b_c"},       {3, "p/q\\r", "p_q_r"},
      {4, "k:l;m", "k_l_m"},         {5, "s*t=u", "s_t_u"},       {6, "v,w`x\"y", "v_w_x_y"},
      {7, "x\x1Ay\x7F", "x_y_"},    {8, "ab\x83", "ab_"},        {9, "My Layer-1.$", "My Layer-1.$"},
      {10, "Wall", "Wall"},          {11, "WALL", "WALL_2"},      {12, "a?b", "a_b"},
      {13, "a*b", "a_b_2"},          {14, "20", "20"},            {15, "defpoints", "defpoints"},
      {20, "", "20_2"},  // unnamed: its number, which layer 14 bears already
  };
  for (const Row& r : rows) {
    // Copied without nameLayer because these are native bytes already, some of them not valid
    // text.
    std::snprintf(db()->layers[r.layer - 1].name, sizeof db()->layers[r.layer - 1].name, "%s", r.native);
    attr.layer = static_cast<uint16_t>(r.layer);
    line({0, 0}, {1, 1});
  }
  std::string r13 = memory(2);
  for (const Row& r : rows) {
    SCOPED_TRACE(r.written);
    EXPECT_EQ(countOf(r13, std::string("  0\r\nLAYER\r\n  2\r\n") + r.written + "\r\n"), 1u);
    EXPECT_NE(r13.find(std::string("LINE\r\n  8\r\n") + r.written + "\r\n"), std::string::npos);
  }
  EXPECT_EQ(countOf(r13, "  2\r\nDEFPOINTS\r\n"), 0u) << "the drawing's defpoints stands for the added one";
  EXPECT_EQ(r13.find('\x1A'), std::string::npos);
  ASSERT_EQ(save(path("names.dxf"), 2), 1);
  dxfexporttest::Run check = dxfexporttest::checker(path("names.dxf"));
  EXPECT_EQ(check.status, 0) << check.out;
}

TEST_F(HeaderTables, LineTypeNamesAreValidAndApart) {
  prm.outLineKindSwitch = 1;
  // "A?" becomes "A_". "A*" would become the same and gets "A__2"; "a?" differs only in case and
  // gets "a__3". The last "A?" repeats a given name, so it shares "A_" instead of taking a new
  // number.
  const char* given[] = {"*RAIL", "A?", "A*", "a?", "A?"};
  for (int i = 0; i < 16; i++) std::snprintf(prm.outLineTypeNames[i], 60, "%s", i < 5 ? given[i] : "CONTINUOUS");
  for (int lineType = 1; lineType <= 5; lineType++) {
    attr.lineType = static_cast<uint8_t>(lineType);
    line({0, 0}, {1, lineType * 1.0});
  }
  std::string text = memory(1);
  for (const char* name : {"_RAIL", "A_", "A__2", "a__3"}) {
    EXPECT_EQ(countOf(text, std::string("  0\r\nLTYPE\r\n  2\r\n") + name + "\r\n"), 1u) << name;
  }
  EXPECT_EQ(countOf(text, "LINE\r\n  8\r\n1\r\n  6\r\nA_\r\n"), 2u) << "the same given name is the same line type";
  ASSERT_EQ(save(path("ltypes.dxf"), 1), 1);
  dxfexporttest::Run check = dxfexporttest::checker(path("ltypes.dxf"));
  EXPECT_EQ(check.status, 0) << check.out;
}

TEST_F(HeaderTables, ColourModes) {
  attr.color1 = 4, attr.pen1 = 3;
  line({0, 0}, {1, 1});
  // Both tables count from 0: colour 4 reads entry 3 and pen 3 reads entry 2. The values 42 and 77
  // differ, so the result shows which table a mode used.
  prm.outColorNumbers[3] = 42;
  prm.outPenColorNumbers[2] = 77;
  struct Row {
    uint32_t mode;
    int colour;
  } rows[] = {{0, 2}, {1, 2}, {2, 42}, {3, 77}};
  for (const Row& r : rows) {
    SCOPED_TRACE(r.mode);
    prm.outColorMode = r.mode;
    // The 62 is looked for between the line type and the start point, an order that fits the LINE
    // and not a layer record, where 62 comes before 6.
    EXPECT_NE(memory(1).find("  6\r\nCONTINUOUS\r\n 62\r\n" + std::to_string(r.colour) + "\r\n 10\r\n"), std::string::npos);
  }
}

TEST_F(HeaderTables, DatesAreJulianDays) {
  line({0, 0}, {1, 1});
  // The date is packed as (year - 1900) * 10000 + month * 100 + day: 103, 04, 15.
  fileInfo.created = 1030415;  // 15 April 2003
  // The day turns at 15:00 UTC, which is midnight nine hours ahead of UTC. One second earlier
  // still gives 2461392, and the fraction stays the same, so the time of day is not written.
  rkClockSetVirtual(1797519600000);  // 17 December 2026, 15:00 UTC: the next day
  std::string text = memory(1);
  EXPECT_NE(text.find("$TDCREATE\r\n 40\r\n2452745.0000000051\r\n"), std::string::npos);
  EXPECT_NE(text.find("$TDUPDATE\r\n 40\r\n2461393.0000000051\r\n"), std::string::npos);
  rkClockSetVirtual(1797519600000 - 1000);  // 14:59:59
  EXPECT_NE(memory(1).find("$TDUPDATE\r\n 40\r\n2461392.0000000051\r\n"), std::string::npos);
}

TEST_F(HeaderTables, EachLineTypeNameIsWrittenOnce) {
  line({0, 0}, {1, 1});
  prm.outLineKindSwitch = 1;
  for (int i = 0; i < 16; i++) std::snprintf(prm.outLineTypeNames[i], 60, "%s", i % 2 ? "HIDDEN" : "ODD,extra");
  std::string text = memory(1);
  // The count in the table head stays 17 although only two records follow, so it does not follow
  // the number of distinct names.
  EXPECT_NE(text.find("  0\r\nTABLE\r\n  2\r\nLTYPE\r\n 70\r\n    17\r\n"), std::string::npos);
  EXPECT_EQ(countOf(text, "  0\r\nLTYPE\r\n"), 2u);
  // A name without a known pattern gets a description made from itself, no dash elements and
  // length 0.0.
  EXPECT_NE(text.find("  0\r\nLTYPE\r\n  2\r\nODD\r\n 70\r\n    0\r\n  3\r\nODD LINE\r\n 72\r\n    65\r\n 73\r\n     0\r\n"
                      " 40\r\n0.0\r\n"),
            std::string::npos);
  // The pattern length is the sum of its parts without their signs: 6.35 + 3.175 = 9.525. The
  // negative element is the gap.
  EXPECT_NE(text.find("  2\r\nHIDDEN\r\n 70\r\n    0\r\n  3\r\nHidden __ __ __ __ __ __ __ __ __ __ __ __ __ _\r\n"
                      " 72\r\n    65\r\n 73\r\n     2\r\n 40\r\n9.525\r\n 49\r\n6.35\r\n 49\r\n-3.175\r\n"),
            std::string::npos);
  EXPECT_NE(text.find("LINE\r\n  8\r\n1\r\n  6\r\nODD\r\n"), std::string::npos) << "cut at the comma";
}

}  // namespace
