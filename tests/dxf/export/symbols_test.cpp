// Symbols and references in an export: a symbol's block and its members,
// a referenced symbol file in a block with the placement on its INSERT or
// placed in the drawing directly, files of another generation through the
// data mixer, missing and damaged files, and referenced pictures as the
// Xref marker text.
#include <gtest/gtest.h>

#include <cmath>

#include "../../drawingfile/native_file_fixture.h"
#include "RkFile32/native_file.h"
#include "export_fixture.h"

namespace {

using dxfexporttest::checker;
using dxfexporttest::countOf;

// Exports small drawings that hold symbols or references to other files and compares the result in
// two forms: the raw DXF text from memory(), where exact group lines matter, and the listing that
// the external checker prints for a saved file. The helpers build the input: symbolFile() writes a
// symbol file to disk, reference() enters a placement of a file into the fixture's drawing, and
// checked() saves, checks and re-imports. The export settings in prm are shared by the fixture, so
// a test sets the block switch before each export that depends on it.
class Symbols : public dxfexporttest::ExportTest {
 protected:
  // Any kind other than kEntRsym is entered as a picture reference. The parameter block points
  // into the local copy of the name, which therefore has to live until put() has returned.
  EntRecord* reference(uint8_t kind, const std::string& file, Vector at, double angle, double scale) {
    RsymParam p{};
    std::string name = file;
    // The length counts the terminating zero, so a name of 8 characters is entered with length 9.
    p.nameLength = static_cast<uint16_t>(name.size() + 1);
    p.fileName = name.data();
    p.refPoint = at;
    p.angle = angle;
    p.scale = scale;
    return put([&](DbCtrl** db, EntRecord** e) {
      return kind == kEntRsym ? sysDbPutRsym(id, &p, &attr, db, e) : sysDbPutRpict(id, &p, &attr, db, e);
    });
  }
  // A symbol file of one line (10, 0)-(20, 0) with the base point (10, 0),
  // and a text with a machining mark when asked.
  std::string symbolFile(const std::string& name, bool markedText = false) {
    DrawingId symbolId = tvsDbNewCreate();
    LineParam p{{10, 0}, {20, 0}};
    DbCtrl* db = nullptr;
    EntRecord* e = nullptr;
    EXPECT_EQ(sysDbPutLine(symbolId, &p, &attr, &db, &e), 1);
    if (markedText) {
      // One plain letter followed by the double-byte mark 85 63, so the export has to produce both
      // a TEXT and drawn lines from a single text entity.
      std::string bytes = "A\x85\x63";
      AtexParam t{};
      t.refPoint = {10, 5};
      t.text.direction = {1, 0};
      t.text.height = t.text.width = 5;
      t.text.charSpacing = 0.5;
      t.text.slant = M_PI / 2;
      t.text.refPosition = 1;
      t.text.bold = t.text.italic = t.text.clip = 1;
      t.text.text = bytes.data();
      t.text.textLength = static_cast<uint16_t>(bytes.size() + 1);
      EXPECT_EQ(sysDbPutAtex(symbolId, &t, &attr, &db, &e), 1);
    }
    FilebFileInfo fi{};
    DocIoInfo io = nftest::saveInfo(0x04);
    // The base point falls on the line's start, so a placement at (100, 50) puts that start
    // exactly on (100, 50).
    io.baseX = 10;
    std::string file = path(name);
    EXPECT_EQ(sysFileSaveSymbol(symbolId, file.c_str(), &fi, &io), 1);
    tvsDbDelete(symbolId);
    return file;
  }
  // Saved (mode 1 keeps referenced pictures), read by the checker and by our import.
  std::string checked(const std::string& name, uint16_t version = 1) {
    std::string file = path(name);
    // The version stays set in prm after the call.
    prm.outVersion = version;
    DocIoInfo info = loadInfo();
    EXPECT_EQ(tvsSaveDxfFile(file.c_str(), &info, &fileInfo, 1, &prm, nullptr), 1);
    dxfexporttest::Run run = checker(file);
    EXPECT_EQ(run.status, 0) << run.out;
    // The import goes into a drawing of its own, so the test's drawing keeps its entities for a
    // further export.
    DrawingId back = sysDbWorkNewCreate();
    EXPECT_EQ(sysAppendDxfFile(back, file.c_str(), 0, 0, &prm), 1) << "our import reads it back";
    tvsDbDelete(back);
    return run.out;
  }
};

TEST_F(Symbols, ASymbolIsABlockOfItsMembersClosedByTheNextNonMember) {
  symbol({5, 5}, 3);
  circle({100, 100}, 4);
  prm.outBlockSwitch = 1;
  std::string text = memory(1);
  // BLOCKS precedes ENTITIES in a DXF file, so the first hit is the block's own name and not the
  // INSERT that also refers to S0.
  size_t head = text.find("  2\r\nS0\r\n");
  ASSERT_NE(head, std::string::npos) << text;
  EXPECT_NE(text.find("  2\r\nS0\r\n 70\r\n     0\r\n 10\r\n5.0000000000\r\n 20\r\n5.0000000000\r\n  3\r\nS0\r\n"),
            std::string::npos);
  size_t end = text.find("ENDBLK", head);
  EXPECT_EQ(countOf(text.substr(head, end - head), "  0\r\nLINE\r\n"), 3u) << "the members in the block";
  EXPECT_EQ(countOf(text.substr(head, end - head), "CIRCLE"), 0u) << "the next non-member closed it";
  std::string out = checked("on.dxf");
  EXPECT_NE(out.find("\"S0\": [\"LINE\", \"LINE\", \"LINE\"]"), std::string::npos) << out;
  EXPECT_EQ(countOf(out, "\"type\": \"INSERT\""), 1u);
  EXPECT_EQ(countOf(out, "\"type\": \"CIRCLE\""), 1u);
  // The checker's "type" entries cover what stands outside the blocks; the three members appear
  // only in the S0 list.
  EXPECT_EQ(countOf(out, "\"type\": \"LINE\""), 0u);

  prm.outBlockSwitch = 0;
  out = checked("off.dxf");
  EXPECT_EQ(countOf(out, "\"type\": \"LINE\""), 3u) << "OFF: the members only";
  EXPECT_EQ(countOf(out, "\"type\": \"INSERT\""), 0u);
  EXPECT_EQ(out.find("\"S0\""), std::string::npos);
}

TEST_F(Symbols, TwoSymbolsInARowNumberTheirBlocks) {
  // The two symbols have different member counts, 1 and 2, so the lists below also show which
  // symbol received which number, and that the second one closed the first.
  symbol({0, 0}, 1);
  symbol({50, 0}, 2);
  prm.outBlockSwitch = 1;
  std::string out = checked("two.dxf", 2);
  EXPECT_NE(out.find("\"S0\": [\"LINE\"]"), std::string::npos) << out;
  EXPECT_NE(out.find("\"S1\": [\"LINE\", \"LINE\"]"), std::string::npos) << out;
}

TEST_F(Symbols, AReferencedSymbolInABlockOrPlacedDirectly) {
  std::string file = symbolFile("part.syw");
  reference(kEntRsym, file, {100, 50}, M_PI / 6, 2.0);
  prm.outBlockSwitch = 1;
  std::string text = memory(1);
  EXPECT_NE(text.find("  2\r\nRSYM0\r\n 70\r\n     0\r\n 10\r\n100.0000000000\r\n 20\r\n50.0000000000\r\n"),
            std::string::npos)
      << text;
  // Unscaled in the block: the file's base point (10, 0) on the block's base.
  EXPECT_NE(text.find(" 10\r\n100.0000000000\r\n 20\r\n50.0000000000\r\n 11\r\n110.0000000000\r\n 21\r\n50.0000000000\r\n"),
            std::string::npos);
  // The scale and the turn appear only here, on the INSERT: 2 in groups 41 to 43, and 30 degrees
  // in group 50 for the entered angle of pi / 6.
  EXPECT_NE(text.find("  2\r\nRSYM0\r\n 10\r\n100.0000000000\r\n 20\r\n50.0000000000\r\n 41\r\n2.0000000000\r\n 42\r\n"
                      "2.0000000000\r\n 43\r\n2.0000000000\r\n 50\r\n30.0000000000\r\n"),
            std::string::npos);
  for (uint16_t version : {0, 1, 2, 3}) {
    SCOPED_TRACE(version);
    std::string out = checked("block" + std::to_string(version) + ".dxf", version);
    EXPECT_NE(out.find("\"RSYM0\": [\"LINE\"]"), std::string::npos) << out;
  }

  prm.outBlockSwitch = 0;
  text = memory(1);
  EXPECT_EQ(text.find("RSYM"), std::string::npos);
  // The line is 10 long and starts on the base point, so at scale 2 its end lies 20 from (100, 50)
  // in the direction of 30 degrees: about (117.32, 60).
  double ex = 100 + 20 * std::cos(M_PI / 6), ey = 50 + 20 * std::sin(M_PI / 6);
  char end[96];
  // Ten decimals, as the export writes them, because the end point is searched for as text.
  std::snprintf(end, sizeof end, " 11\r\n%.10f\r\n 21\r\n%.10f\r\n", ex, ey);
  EXPECT_NE(text.find(" 10\r\n100.0000000000\r\n 20\r\n50.0000000000\r\n"), std::string::npos) << text;
  EXPECT_NE(text.find(end), std::string::npos) << "scaled by 2 and turned by 30 degrees in place";
  checked("direct.dxf");
  EXPECT_EQ(cnvtest::entityCount(id, kEntLine), 0u) << "the file's entities left the drawing again";
}

// The pieces of a marked text in a referenced symbol's block stay in the
// block, under the INSERT's scale and angle.
TEST_F(Symbols, AMarkedTextOfAReferencedSymbolStaysInItsBlock) {
  std::string file = symbolFile("marked.syw", true);
  reference(kEntRsym, file, {100, 50}, M_PI / 6, 2.0);
  prm.outBlockSwitch = 1;
  std::string out = checked("marked.dxf");
  // The first LINE is the file's own, the TEXT is the letter A, and the last three LINEs are the
  // sides of the mark.
  EXPECT_NE(out.find("\"RSYM0\": [\"LINE\", \"TEXT\", \"LINE\", \"LINE\", \"LINE\"]"), std::string::npos) << out;
  EXPECT_EQ(countOf(out, "\"type\": "), 1u) << "only the INSERT outside the block";
}

TEST_F(Symbols, OtherGenerationsGoThroughTheDataMixer) {
  std::string current = symbolFile("part.syw");
  nftest::Bytes b = nftest::readAll(current);
  std::string v4 = "T-Vorn Larchet V4.0/W", v3 = "T-Vorn Larchet V3.0/W";
  auto at = std::search(b.begin(), b.end(), v4.begin(), v4.end());
  ASSERT_NE(at, b.end());
  // Both signatures have the same length, so overwriting in place leaves every later offset in the
  // file valid.
  std::copy(v3.begin(), v3.end(), at);
  nftest::writeAll(path("older.syw"), b);
  // These bytes are unchanged; only the extension differs, so the name alone must send this file
  // to the mixer.
  nftest::writeAll(path("copy.sy3"), nftest::readAll(current));
  prm.outBlockSwitch = 1;
  for (const char* name : {"older.syw", "copy.sy3"}) {
    SCOPED_TRACE(name);
    freshDocument();
    line({0, 0}, {1, 1});
    reference(kEntRsym, path(name), {0, 0}, 0, 1);
    testing::internal::CaptureStderr();
    EXPECT_EQ(memory(1), "") << "the mixer's stand-in converts none: the write error";
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("DXF export: the data mixer does not convert "), std::string::npos) << "asked of the mixer: " << err;
    EXPECT_NE(err.find("WORK.SYW"), std::string::npos) << err;
  }
}

TEST_F(Symbols, MissingAbsentAndDamagedSymbolFiles) {
  std::string current = symbolFile("part.syw");
  nftest::Bytes b = nftest::readAll(current);
  // The offset points at the item's data. The bytes patched below lie just before it: the id from
  // 6 bytes before, then a four-byte length, low byte first.
  nftest::ItemAt ref = nftest::itemOf(b, 3);
  ASSERT_NE(ref.id, 0xFFFF);
  nftest::Bytes absent = b, shortItem = b;
  absent[ref.offset - 6] = 0x7F;  // the reference item under another id
  shortItem[ref.offset - 4] = 8;  // its data cut to 8 of 48 bytes
  // Clearing the three upper bytes makes the length exactly 8, whatever they held.
  shortItem[ref.offset - 3] = shortItem[ref.offset - 2] = shortItem[ref.offset - 1] = 0;
  nftest::writeAll(path("absent.syw"), absent);
  nftest::writeAll(path("short.syw"), shortItem);
  struct Case {
    const char* name;
    bool written;
    const char* said;
  } cases[] = {{"missing.syw", true, "missing.syw"}, {"absent.syw", true, ""}, {"short.syw", false, ""}};
  // With direct placement, any line taken from the symbol file would be counted beside the
  // drawing's own LINE.
  prm.outBlockSwitch = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    freshDocument();
    line({0, 0}, {1, 1});
    reference(kEntRsym, path(c.name), {0, 0}, 0, 1);
    testing::internal::CaptureStderr();
    std::string text = memory(1);
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(!text.empty(), c.written);
    if (c.written) {
      EXPECT_EQ(countOf(text, "  0\r\nLINE\r\n"), 1u) << "the file adds nothing";
    }
    if (*c.said) {
      // A single line break means that the missing file is reported once.
      EXPECT_EQ(countOf(err, "\n"), 1u) << err;
      EXPECT_NE(err.find(c.said), std::string::npos) << err;
    }
  }
}

TEST_F(Symbols, AReferencedPictureIsTheXrefMarker) {
  line({0, 0}, {1, 1});
  // No such picture is created by the test; the marker is built from the name, without directory
  // and extension.
  reference(kEntRpict, "C:\\DRAW\\PLANVIEW-LONG.PIW", {30, 40}, 0, 1);
  prm.outBlockSwitch = 1;
  checked("pic0.dxf", 0);
  EXPECT_EQ(cnvtest::readText(path("pic0.dxf")).find("Xref"), std::string::npos) << "nothing in version 0";
  checked("pic1.dxf", 1);
  std::string text = cnvtest::readText(path("pic1.dxf"));
  // Group 1 carries the full 13 characters of the name, while group 3 is cut to 12.
  EXPECT_NE(text.find("  2\r\nRPIC0\r\n 70\r\n  100\r\n 10\r\n0.0000000000\r\n 20\r\n0.0000000000\r\n"
                      "  1\r\nPLANVIEW-LONG\r\n  3\r\nPLANVIEW-LON\r\n"),
            std::string::npos)
      << text;
  EXPECT_NE(text.find("  1\r\nXref \"PLANVIEW-LONG\"\r\n"), std::string::npos);
  for (uint16_t version : {1, 2, 3}) {
    SCOPED_TRACE(version);
    std::string out = checked("pic" + std::to_string(version) + ".dxf", version);
    EXPECT_NE(out.find("\"RPIC0\": [\"TEXT\"]"), std::string::npos) << out;
    EXPECT_NE(out.find("\"block\": \"RPIC0\""), std::string::npos) << out;
  }
  prm.outBlockSwitch = 0;
  std::string out = checked("picdirect.dxf");
  EXPECT_NE(out.find("\"points\": [[30.0, 40.0]"), std::string::npos) << out;
  // The backslashes belong to the checker's output, which escapes the quotes that the DXF text
  // holds plainly.
  EXPECT_NE(out.find("\"text\": \"Xref \\\"PLANVIEW-LONG\\\"\""), std::string::npos) << out;
}

}  // namespace
