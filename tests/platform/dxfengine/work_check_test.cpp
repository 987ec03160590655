// The work-file checker must catch every rule a work file can break, or the
// tests and fuzzers that rely on it prove nothing.
#include <gtest/gtest.h>

#include <string>

#include "RkDxfEngine.h"
#include "dxf_test_groups.h"

using namespace rktest::dxf;

namespace {

// A work file of every section and chain kind, made by the engine.
std::string validWork() {
  // The version is AC1015 so that the work file gets an OBJECTS section. The cases below edit
  // exact pieces of the result, such as the 1.5 of the LINE in the block or the "ok" of the TEXT,
  // so a group taken out here can leave a case with nothing to edit.
  std::string source = lines({"0", "SECTION", "2", "HEADER", "9", "$ACADVER", "1", "AC1015", "0", "ENDSEC", "0",
                              "SECTION", "2", "TABLES", "0", "TABLE", "2", "LAYER", "0", "LAYER", "2", "L1", "0",
                              "ENDTAB", "0", "ENDSEC", "0", "SECTION", "2", "BLOCKS", "0", "BLOCK", "2", "B", "0",
                              "LINE", "8", "L1", "10", "1.5", "0", "ENDBLK", "0", "ENDSEC", "0", "SECTION", "2",
                              "ENTITIES", "0", "POLYLINE", "8", "L1", "0", "VERTEX", "10", "1", "0", "SEQEND", "0",
                              "INSERT", "2", "B", "66", "1", "0", "ATTRIB", "1", "x", "0", "SEQEND", "0", "SPLINE",
                              "73", "1", "10", "1", "0", "TEXT", "1", "ok", "0", "ENDSEC", "0", "SECTION", "2",
                              "OBJECTS", "0", "MLINESTYLE", "2", "STANDARD", "0", "ENDSEC", "0", "EOF"});
  std::string work, error;
  EXPECT_TRUE(rk::dxf::convertToWork(source, work, error)) << error;
  return work;
}

// Changes the first match alone. Of the two SEQEND records in the work file the polyline's goes,
// as it comes before the INSERT's. A pattern that is not found is reported here, since the text
// would otherwise go back unbroken.
std::string replaced(std::string text, const std::string& from, const std::string& to) {
  size_t at = text.find(from);
  EXPECT_NE(at, std::string::npos) << from;
  if (at != std::string::npos) text.replace(at, from.size(), to);
  return text;
}

}  // namespace

// Without this test a checker that refuses every text would pass the test below.
TEST(WorkFileCheck, AcceptsTheEnginesWorkFile) { EXPECT_EQ(rk::dxf::checkWorkFile(validWork()), ""); }

TEST(WorkFileCheck, FindsEveryBrokenRule) {
  const std::string work = validWork();
  struct Case {
    const char* why;
    std::string text;
  };
  // The sizes are exact: 261 bytes is one past the limit, the length 7 keeps the zero byte inside
  // the string, 10 bytes are the last "  0" and "EOF" with their line ends, and 2 bytes are the
  // last CR LF. The byte 0x95 opens a two-byte character in code page 932, which the CR after it
  // cannot complete.
  const Case cases[] = {
      {"line feed alone", replaced(work, "  0\r\nTEXT\r\n", "  0\nTEXT\r\n")},
      {"code not right-aligned", replaced(work, "  0\r\nTEXT\r\n", "0\r\nTEXT\r\n")},
      {"code padded too far", replaced(work, "  0\r\nTEXT\r\n", "   0\r\nTEXT\r\n")},
      {"value over 260 bytes", replaced(work, "\r\nok\r\n", "\r\n" + std::string(261, 'x') + "\r\n")},
      {"value cut inside a character", replaced(work, "\r\nok\r\n", "\r\nok\x95\r\n")},
      {"empty layer", replaced(work, "  8\r\nL1\r\n", "  8\r\n\r\n")},
      {"empty handle", replaced(work, "  1\r\nok\r\n", "330\r\n\r\n")},
      {"real not in shortest form", replaced(work, " 10\r\n1.5\r\n", " 10\r\n1.50\r\n")},
      {"integer with blanks", replaced(work, " 66\r\n1\r\n", " 66\r\n 1\r\n")},
      {"zero byte", replaced(work, "\r\nok\r\n", std::string("\r\no\0k\r\n", 7))},
      {"header code page", replaced(work, "ANSI_932", "ANSI_1252")},
      {"header without code page", replaced(work, "  9\r\n$DWGCODEPAGE\r\n  3\r\nANSI_932\r\n", "")},
      {"sections out of order", replaced(work, "TABLES", "BLOCKS")},
      {"OBJECTS missing", replaced(work, "  0\r\nSECTION\r\n  2\r\nOBJECTS\r\n  0\r\nMLINESTYLE\r\n  2\r\nSTANDARD\r\n  0\r\nENDSEC\r\n", "")},
      {"OBJECTS for an old version", replaced(work, "AC1015", "AC1009")},
      {"another object", replaced(work, "MLINESTYLE", "DICTIONARY")},
      {"LWPOLYLINE left", replaced(work, "TEXT", "LWPOLYLINE")},
      {"dropped kind left", replaced(work, "TEXT", "HATCH")},
      {"polyline without end", replaced(work, "  0\r\nSEQEND\r\n", "")},
      {"polyline without vertex", replaced(work, "  0\r\nVERTEX\r\n 10\r\n1\r\n", "")},
      {"attributes without end", replaced(work, "  1\r\nx\r\n  0\r\nSEQEND\r\n", "  1\r\nx\r\n")},
      {"orphan attribute", replaced(work, "  0\r\nTEXT\r\n", "  0\r\nATTRIB\r\n")},
      {"spline without points", replaced(work, " 73\r\n1\r\n", " 73\r\n0\r\n")},
      {"block without end", replaced(work, "  0\r\nENDBLK\r\n", "")},
      {"table without end", replaced(work, "  0\r\nENDTAB\r\n", "")},
      {"nothing after EOF", work + "999\r\nmore\r\n"},
      {"no EOF", work.substr(0, work.size() - 10)},
      {"last line without end", work.substr(0, work.size() - 2)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    // An empty result means no rule is broken. The message is not compared, so a case shows that
    // the text is refused but not by which rule; keep each edit down to one rule.
    EXPECT_NE(rk::dxf::checkWorkFile(c.text), "");
  }
}
