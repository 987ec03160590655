// The typed value interface as a command library sees it: a kernel
// command called from a script reads its arguments by handle, writes back
// into the variables it was given (never into literals), and sets the
// call's value; the record conversions carry every member the exchange
// records name, angles in radians, a sheet's scale as its reciprocal.
#include <cmath>
#include <cstring>
#include <functional>
#include <string>

#include "../kernel/command_fixture.h"
#include "RkDB32.h"
#include "RkMac32.h"
#include "macro_fixture.h"

namespace {

using macrotest::Outcome;
using macrotest::runText;

// Checks the typed argument calls from inside a running script. The fixture registers one kernel
// command, Probe, whose handler runs whatever function the test has stored, so the checks execute
// while the script's call is open and its argument handles are live. A test builds a script,
// passes it to the call helper with such a function, and then inspects the outcome the run left.
// Values written through the handles are confirmed by a later Probe call, by the script's final
// expression or by comparing raw entity blocks. A fatal assertion inside a stored function leaves
// just that function, not the test.
class ValueInterfaceTest : public commandtest::CommandTest {
 protected:
  void SetUp() override {
    CommandTest::SetUp();
    // The handler captures the fixture and looks up the body at call time, so one registration
    // serves each script a test runs. Only message 6 reaches the body; the other messages get the
    // default answer.
    probe = add("Probe", 0, 0, [this](uint32_t m, WPARAM, LPARAM) -> uint32_t {
      if (m != 6) return commandtest::kDefault;
      if (body) body();
      return 1;
    });
    ASSERT_NE(probe, nullptr);
  }
  // Runs the script in a command context; `during` runs inside the call.
  Outcome call(const std::string& script, std::function<void()> during) {
    // The body has to be in place before the run, because Probe is called from within runText.
    body = std::move(during);
    Outcome o = runText(script, 1);
    // The stored function may refer to locals of the test, so it is dropped as soon as the run
    // ends. With no body, Probe still answers 1 and does nothing else.
    body = nullptr;
    return o;
  }
  CommandRecord* probe = nullptr;
  std::function<void()> body;
};

TEST_F(ValueInterfaceTest, ReadsByHandleWithTheTagsEachKindAccepts) {
  // Probe sets no result here, and a run that ends without a value counts as failed, so the
  // closing "1;" supplies the value that the final check on ok needs.
  const char* script =
      "local int i; local real r; local string s[8]; local vector v; local memHndl m;\n"
      "i = 7; r = 2.5; s = \"abc\"; v = (1, 2);\n"
      "Probe(i, r, s, v, 5, 1.5, m); 1;";
  Outcome o = call(script, [] {
    int32_t n = 0;
    double d = 0;
    char text[8] = "zzzzzzz";
    Vector vec{};
    // The variable m is never assigned in the script. Starting from 9 shows that the read stores
    // its zero rather than leaving the output alone.
    uint32_t mem = 9;
    EXPECT_EQ(tvsMacroGetArgValueInt(1, &n), 1);
    EXPECT_EQ(n, 7);
    EXPECT_EQ(tvsMacroGetArgValueReal(1, &d), 1) << "an integer variable widens";
    EXPECT_EQ(d, 7.0);
    EXPECT_EQ(tvsMacroGetArgValueReal(2, &d), 1);
    EXPECT_EQ(d, 2.5);
    EXPECT_EQ(tvsMacroGetArgValueInt(2, &n), 0) << "a real is no integer";
    EXPECT_EQ(tvsMacroGetArgValueText(3, text, 3), 0) << "size = length: no room for the zero";
    EXPECT_STREQ(text, "zzzzzzz") << "a refused read leaves the buffer";
    EXPECT_EQ(tvsMacroGetArgValueText(3, text, 4), 1);
    EXPECT_STREQ(text, "abc");
    EXPECT_EQ(tvsMacroGetArgValueText(1, text, 8), 0);
    EXPECT_EQ(tvsMacroGetArgValueVect(4, &vec), 1);
    EXPECT_EQ(vec.x, 1);
    EXPECT_EQ(vec.y, 2);
    EXPECT_EQ(tvsMacroGetArgValueVect(3, &vec), 0);
    EXPECT_EQ(tvsMacroGetArgValueReal(5, &d), 1) << "the integer literal 5 read as a real";
    EXPECT_EQ(d, 5.0);
    EXPECT_EQ(tvsMacroGetArgValueInt(6, &n), 0);
    EXPECT_EQ(tvsMacroGetArgValueMemHndl(7, &mem), 1);
    EXPECT_EQ(mem, 0u);
    // Handles count from 1 and this call has seven arguments, so 0 and 8 are the nearest values
    // outside the range.
    for (int handle : {0, 8, -1}) {
      EXPECT_EQ(tvsMacroGetArgValueInt(handle, &n), 0) << handle;
    }
  });
  ASSERT_EQ(o.ok, 1) << o.error;
}

TEST_F(ValueInterfaceTest, WritesReachVariablesButNeverLiterals) {
  // Probe is called twice: the first call writes, the second reads back what was stored. Both
  // calls have the literals 5 and 2.5 at handles 5 and 6, so the same handle can be checked again.
  const char* script =
      "local int i; local real r; local string s[3]; local vector v;\n"
      "Probe(i, r, s, v, 5, 2.5, \"lit\"); Probe(i, r, s, v, 5, 2.5);\n"
      "i * 1000 + r * 100 + v.y + 5 * 100000;";
  int calls = 0;
  Outcome o = call(script, [&] {
    if (++calls == 2) {
      char text[8] = "";
      double d = 0;
      EXPECT_EQ(tvsMacroGetArgValueText(3, text, 8), 1);
      EXPECT_STREQ(text, "xyz");
      EXPECT_EQ(tvsMacroGetArgValueReal(6, &d), 1);
      EXPECT_EQ(d, 2.5) << "the literal kept its value";
      return;
    }
    Vector vec{3, 4};
    EXPECT_EQ(tvsMacroSetArgValueInt(1, 2), 1);
    EXPECT_EQ(tvsMacroSetArgValueReal(2, 0.5), 1);
    EXPECT_EQ(tvsMacroSetArgValueText(3, "wxyz"), 0) << "four characters do not fit a string of three";
    // A string[3] holds three characters besides the terminating zero, so "xyz" just fits. When
    // reading, the size counts the zero as well, so the same text needs a buffer of at least four.
    EXPECT_EQ(tvsMacroSetArgValueText(3, "xyz"), 1);
    EXPECT_EQ(tvsMacroSetArgValueVect(4, &vec), 1);
    EXPECT_EQ(tvsMacroSetArgValueInt(5, 99), 0) << "a literal is not a variable";
    EXPECT_EQ(tvsMacroSetArgValueReal(6, 99), 0);
    EXPECT_EQ(tvsMacroSetArgValueText(7, "x"), 0) << "a constant text has no capacity";
    EXPECT_EQ(tvsMacroSetArgValueInt(2, 1), 0) << "a real variable takes no integer";
    EXPECT_EQ(tvsMacroSetArgValueFileHndl(1, 0), 0);
  });
  ASSERT_EQ(o.ok, 1) << o.error;
  // The checks above sit inside the callback and would pass unnoticed if Probe were not reached,
  // so the number of calls is checked too.
  EXPECT_EQ(calls, 2);
  // runText fills just the field that belongs to the cell's tag, hence the choice. With i = 2, r =
  // 0.5 and v.y = 4 the script yields 2000 + 50 + 4 + 500000 = 502054.
  EXPECT_EQ(o.tag == mac::kTagInt ? o.integer : o.real, 500000 + 2000 + 50 + 4);
}

TEST_F(ValueInterfaceTest, TheLastResultWinsAndNoResultIsNoValue) {
  struct Case {
    std::function<void()> set;
    uint16_t tag;
    // For the vector case this is the y component, 7 for (6, 7).
    double value;
  };
  const Vector vec{6, 7};
  const Case cases[] = {
      {[] { tvsMacroSetRetValueInt(3); }, mac::kTagInt, 3},
      {[] { tvsMacroSetRetValueText("abc"); tvsMacroSetRetValueReal(1.25); }, mac::kTagReal, 1.25},
      {[&] { tvsMacroSetRetValueVect(&vec); }, mac::kTagVector, 7},
  };
  // Probe is the only statement, so the value it sets becomes the value of the run. In the second
  // case a text is set first and a real after it, and the run must end with the real 1.25 and its
  // tag.
  for (const Case& c : cases) {
    Outcome o = call("Probe();", c.set);
    ASSERT_EQ(o.ok, 1) << o.error;
    EXPECT_EQ(o.tag, c.tag);
    EXPECT_EQ(o.tag == mac::kTagInt ? o.integer : o.tag == mac::kTagVector ? o.y : o.real, c.value);
  }
  EXPECT_EQ(call("Probe();", [] {}).ok, 0) << "a call without a result leaves no value";
  // The result also has to work as an ordinary expression value: it is assigned to a string
  // variable, and the variable is then the last statement.
  Outcome text = call("local string s[8]; s = Probe(); s;", [] { tvsMacroSetRetValueText("back"); });
  ASSERT_EQ(text.ok, 1) << text.error;
  EXPECT_EQ(text.text, "back");
}

TEST_F(ValueInterfaceTest, StructuredValuesCrossInBothDirections) {
  const char* script =
      "local strAttr sa; local attr a; local propData p; local entity e; local subEntity se;\n"
      "sa.heig = 3.5; sa.slan = 30; sa.refe = 5; sa.str = \"hello\"; sa.slen = 5; sa.dir = (1, 0);\n"
      "a.colNo1 = 3; a.layNo = 300; a.penNo = 2; a.mod = 1;\n"
      "p.name = \"key\"; p.attr = \"val\";\n"
      "e.entity = 30; e.shet.scale = 4; e.shet.angle = 90; e.shet.point3 = (5, 6);\n"
      "se.entity = 4; se.arc.cPoint = (1, 1); se.arc.r = 2; se.arc.flag = 1;\n"
      "Probe(sa, a, p, e, se);\n"
      "sa.heig * 1000 + sa.slen * 100 + a.layNo + se.arc.r;";
  Outcome o = call(script, [] {
    char buffer[256] = "";
    StrAttr sa{};
    // The text is delivered through this pointer, so the caller has to supply the buffer before
    // the read.
    sa.text = buffer;
    ASSERT_EQ(tvsMacroGetArgValueStrAttr(1, &sa), 1);
    EXPECT_EQ(sa.height, 3.5);
    EXPECT_NEAR(sa.slant, 0.5235987756, 1e-10) << "30 degrees in radians";
    EXPECT_EQ(sa.refPosition, 5);
    // The record's length includes the terminating zero: the script's slen of 5 arrives as 6.
    EXPECT_EQ(sa.textLength, 6);
    EXPECT_STREQ(buffer, "hello");
    EXPECT_EQ(sa.direction.x, 1);

    Attr a{};
    ASSERT_EQ(tvsMacroGetArgValueAttr(2, &a), 1);
    EXPECT_EQ(a.color1, 3);
    EXPECT_EQ(a.layer, 300);
    // The script has a single penNo, and its value 2 lands in both pens of the record.
    EXPECT_EQ(a.pen1, 2);
    EXPECT_EQ(a.pen2, 2);
    EXPECT_EQ(a.virtualColor, 0);
    EXPECT_EQ(a.realVirtual, 1);

    PropDataRec p{};
    ASSERT_EQ(tvsMacroGetArgValuePropData(3, &p), 1);
    EXPECT_STREQ(p.name, "key");
    EXPECT_STREQ(p.value, "val");

    EntParam e{};
    ASSERT_EQ(tvsMacroGetArgValueEntity(4, &e), 1);
    EXPECT_EQ(e.kind, 30u);
    EXPECT_EQ(e.shet.scale, 0.25) << "the reciprocal of the sheet's scale";
    EXPECT_NEAR(e.shet.angle, M_PI / 2, 1e-12);
    // The script's point3 is the third corner, index 2 in the record.
    EXPECT_EQ(e.shet.corners[2].x, 5);

    SubEnt geometry{};
    SubEntity se{0, &geometry.arc};
    ArcParam arc{};
    // The geometry is written through this pointer into storage of the caller, which must match
    // the kind; kind 4 is an arc, so an ArcParam receives it.
    se.geometry = &arc;
    ASSERT_EQ(tvsMacroGetArgValueSubEntity(5, &se), 1);
    EXPECT_EQ(se.kind, 4);
    EXPECT_EQ(arc.radius, 2);
    EXPECT_EQ(arc.centre.y, 1);
    EXPECT_EQ(arc.direction, 1);

    // Back into the variables.
    std::strcpy(buffer, "hi");
    // sa.textLength still holds 6 from the read, although the buffer now says "hi". The script
    // later sees slen 2, so the length is taken from the text and not from this member.
    sa.height = 4;
    EXPECT_EQ(tvsMacroSetArgValueStrAttr(1, sa), 1);
    a.layer = 12;
    EXPECT_EQ(tvsMacroSetArgValueAttr(2, a), 1);
    arc.radius = 0.5;
    EXPECT_EQ(tvsMacroSetArgValueSubEntity(5, 4, &arc), 1);
    EXPECT_EQ(tvsMacroSetArgValueStrAttr(2, sa), 0) << "an attr is no strAttr";
    EXPECT_EQ(tvsMacroGetArgValueEntity(1, &e), 0);
  });
  ASSERT_EQ(o.ok, 1) << o.error;
  // The sum comes from the values written back: height 4 gives 4000, slen 2 gives 200, the layer
  // gives 12 and the radius 0.5, so 4212.5 in total.
  EXPECT_EQ(o.tag == mac::kTagInt ? o.integer : o.real, 4000 + 200 + 12 + 0.5) << "slen follows the text written back";
}

// Every kind code through the record and back gives the script block it
// came from (members the records do not carry are zero in the block).
TEST_F(ValueInterfaceTest, EveryKindCodeRoundTripsThroughTheRecord) {
  const std::string kinds[] = {"line", "pont", "circ", "arc",  "oval", "earc", "hole", "spln", "atex", "sytx",
                               "diml", "dima", "dimo", "dimr", "dimb", "dimd", "dimc", "dimk", "dims", "llin",
                               "ltex", "baln", "makr", "fill", "symb", "rSym", "rPic", "shet"};
  // Runs parallel to the names above, so both lists must keep the same order and length. The codes
  // have gaps: "spln" at index 7 is 9, "fill" is 25 and "symb" is 27.
  const int codes[] = {1, 2, 3, 4, 5, 6, 7, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24, 25,
                       27, 28, 29, 30};
  // Members worth setting for each family; the others stay zero.
  for (size_t k = 0; k < std::size(kinds); ++k) {
    const std::string& n = kinds[k];
    std::string set = "e.entity = " + std::to_string(codes[k]) + ";";
    // Appends one assignment to the script. For "line" the text grows to "e.entity = 1;
    // e.line.sPoint = (1, 2); e.line.ePoint = (3, 4);".
    auto member = [&](const std::string& m, const std::string& v) { set += " e." + n + "." + m + " = " + v + ";"; };
    if (n == "diml" || n == "dima" || n == "dimo" || n == "dimr" || n == "dimb" || n == "dimd" || n == "dimc" ||
        n == "dimk" || n == "dims") {
      member("point1", "(1, 2)");
      member("kind", "3");
      member("dplce", "2");
      member("zomit", "1");
      member("commaFlag", "1");
      member("textFlag", "1");
      member("attr.heig", "2.5");
      member("attr.str", "\"12.5\"");
      // The length matches the text, four characters for 12.5, just as fNameLen below is 11 for
      // the file name.
      member("attr.slen", "4");
    } else if (n == "symb" || n == "rSym" || n == "rPic") {
      member("fName", "\"PARTS\\A.SYW\"");
      member("fNameLen", "11");
      member("scale", "2");
    } else if (n == "fill") {
      // The record checks further down rely on these numbers: pattern 1 becomes 2, 45 and 10
      // degrees become radians, and 1.5 passes unchanged.
      member("pattern", "1");
      member("value1", "45");
      member("value2", "10");
      member("value3", "1.5");
      member("value4", "0");
      member("subentitycnt", "3");
    } else if (n == "atex" || n == "sytx" || n == "ltex" || n == "baln" || n == "makr") {
      member("attr.heig", "3");
      member("attr.str", "\"text\"");
      member("attr.slen", "4");
    } else if (n == "line") {
      member("sPoint", "(1, 2)");
      member("ePoint", "(3, 4)");
    } else if (n == "arc" || n == "earc") {
      member("cPoint", "(1, 2)");
      member("flag", "1");
    } else if (n == "oval" || n == "hole") {
      member("cPoint", "(7, 8)");
    } else if (n == "shet") {
      member("scale", "4");
      member("type", "2");
    }
    SCOPED_TRACE(n + ": " + set);
    std::string before, after;
    const std::string script = "local entity e, f; " + set + " f = e; Probe(e); e;";
    Outcome o = call(script, [&] {
      EntParam record{};
      ASSERT_EQ(tvsMacroGetArgValueEntity(1, &record), 1);
      EXPECT_EQ(record.kind, static_cast<uint32_t>(codes[k]));
      mac::MacroValueSlot* s = mac::argumentSlot(1);
      // The raw block is copied before the record is written back, with an explicit size because
      // it may contain zero bytes.
      before.assign(static_cast<const char*>(s->value.ptr), mac::kEntityBlock);
      EXPECT_EQ(tvsMacroSetArgValueEntity(1, record), 1);
      after.assign(static_cast<const char*>(s->value.ptr), mac::kEntityBlock);
      if (n == "symb" || n == "rSym" || n == "rPic") {
        // Names of rSym and rPic are both read through the rsym member; symb has its own.
        const char* name = n == "symb" ? record.symb.name : record.rsym.fileName;
        ASSERT_NE(name, nullptr);
        EXPECT_STREQ(name, "PARTS\\A.SYW") << "the name is readable after the call";
        // The name is released separately, and only after the comparison has read it.
        sysKrnlGlobalFreePtr(const_cast<char*>(name));
      }
      if (n == "fill") {
        EXPECT_EQ(record.fill.patternKind, 2) << "one more than the script's pattern";
        ASSERT_NE(record.fill.patternValues, nullptr);
        EXPECT_NEAR(record.fill.patternValues[0], M_PI / 4, 1e-12);
        EXPECT_NEAR(record.fill.patternValues[1], 10 * M_PI / 180, 1e-12) << "cross lines: both angles";
        EXPECT_EQ(record.fill.patternValues[2], 1.5);
        EXPECT_EQ(record.fill.boundaryCount, 3);
      }
      if (n == "diml") {
        EXPECT_EQ(record.diml.zeroOmit, 1) << "zero omission travels";
        EXPECT_EQ(record.diml.decimals, 2);
        EXPECT_EQ(record.diml.points[0].y, 2);
        ASSERT_NE(record.diml.text.text, nullptr);
        EXPECT_STREQ(record.diml.text.text, "12.5");
      }
      // The record is released last, since the pattern values and the dimension text above are
      // still read through its pointers.
      sysDbFreeEntParam(&record);
    });
    // The script ends with the entity itself, so the run reports failure even though Probe has
    // already done its work.
    ASSERT_EQ(o.ok, 0) << "an entity is no value of a text run";
    // The failed run says nothing about whether the callback ran. A full-size copy proves that it
    // did, and keeps two empty strings from passing as equal.
    ASSERT_EQ(before.size(), mac::kEntityBlock);
    EXPECT_TRUE(before == after) << "the block came back unchanged";
  }
}

TEST_F(ValueInterfaceTest, KindsWithoutATableCarryOnlyTheKind) {
  for (int code : {8, 31, 48}) {
    SCOPED_TRACE(code);
    Outcome o = call("local entity e; e.entity = " + std::to_string(code) + "; e.line.sPoint = (1, 2); Probe(e); 1;",
                     [&] {
                       EntParam record{};
                       // The script sets the start point to (1, 2) and the record starts with 9,
                       // so reading 0 shows both that the script's point is not carried and that
                       // old contents are cleared.
                       record.line.start.x = 9;
                       ASSERT_EQ(tvsMacroGetArgValueEntity(1, &record), 1);
                       EXPECT_EQ(record.kind, static_cast<uint32_t>(code));
                       EXPECT_EQ(record.line.start.x, 0);
                     });
    ASSERT_EQ(o.ok, 1) << o.error;
  }
}

}  // namespace
