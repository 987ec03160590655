// The launcher's command line: options, positional fields, list files, the
// parameter file's default, quoting, cutting, and the refusal of a field
// too long for a path.
#include <gtest/gtest.h>

#include <string>

#include "../kernel/kernel_fixture.h"
#include "launcher.h"

namespace {

// Option and number start at -1, a value that no row expects, so a parser that leaves either one
// unwritten fails the comparison.
struct Parsed {
  int option = -1;
  std::string source, destination, paramFile, tempFolder;
  int32_t number = -1;
};

Parsed parse(const std::string& text) {
  // The buffers are not initialised, and each is read back as a C string below, so the parser must
  // terminate all four even for an empty line.
  char s[260], d[260], p[260], t[260];
  Parsed r;
  r.option = ParseCommandLine(text.c_str(), s, sizeof s, d, sizeof d, p, sizeof p, &r.number, t, sizeof t);
  r.source = s, r.destination = d, r.paramFile = p, r.tempFolder = t;
  return r;
}

class CommandLine : public kerneltest::KernelTest {};

TEST_F(CommandLine, FieldsAndOptionsTakeTheirPlaces) {
  // The rows also fix how odd fields are read. "+7x" counts as 7 because the digits end at the x,
  // while "-7" gives 0 and leaves the temporary folder empty. "ab" in third place is passed over
  // for default.prw, yet the 12 after it is still taken. An unclosed quote, as in "a.dxf \"b.piw
  // p.prw", keeps the source and drops everything from the quote on.
  struct Row {
    const char* text;
    int option;
    const char* source;
    const char* destination;
    const char* paramFile;
    int32_t number;
    const char* tempFolder;
  } rows[] = {
      {"-S a.dxf b.piw p.prw 3 C:\\TMP", 1, "a.dxf", "b.piw", "p.prw", 3, "C:\\TMP"},
      {"/embedding a.dxf b.piw p.prw", 2, "a.dxf", "b.piw", "p.prw", 0, ""},
      {"-P -S b.piw", 1, "-S", "b.piw", "default.prw", 0, ""},
      {"-Q a.dxf b.piw p.prw", 0, "a.dxf", "b.piw", "p.prw", 0, ""},
      {"-q -p a.dxf", 1, "a.dxf", "", "", 0, ""},
      {"list.cnv C:\\TMP extra", 0, "list.cnv", "", "", 0, "C:\\TMP"},
      {"-s LIST.Cnv", 1, "LIST.Cnv", "", "", 0, ""},
      {"a.dxf b.piw", 0, "a.dxf", "b.piw", "default.prw", 0, ""},
      {"a.dxf b.piw ab 12", 0, "a.dxf", "b.piw", "default.prw", 12, ""},
      {"a.dxf b.piw p.prw  +7x /tmp/work", 0, "a.dxf", "b.piw", "p.prw", 7, "/tmp/work"},
      {"a.dxf b.piw p.prw -7 /tmp/work", 0, "a.dxf", "b.piw", "p.prw", 0, ""},
      {"/home/u/a.dxf /home/u/b.piw", 0, "/home/u/a.dxf", "/home/u/b.piw", "default.prw", 0, ""},
      {"/S /home/u/a.dxf", 1, "/home/u/a.dxf", "", "", 0, ""},
      {"\"my plan.dxf\" \"out put.piw\" p.prw", 0, "my plan.dxf", "out put.piw", "p.prw", 0, ""},
      {"a.dxf \"b.piw p.prw", 0, "a.dxf", "", "", 0, ""},
      {"", 0, "", "", "", 0, ""},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.text);
    Parsed r = parse(row.text);
    EXPECT_EQ(r.option, row.option);
    EXPECT_EQ(r.source, row.source);
    EXPECT_EQ(r.destination, row.destination);
    EXPECT_EQ(r.paramFile, row.paramFile);
    EXPECT_EQ(r.number, row.number);
    EXPECT_EQ(r.tempFolder, row.tempFolder);
  }
}

TEST_F(CommandLine, TheDefaultParameterFileIsTheSetting) {
  setting("DXF", "DefPrmFileName", "house.prw");
  EXPECT_EQ(parse("a.dxf b.piw").paramFile, "house.prw");
  EXPECT_EQ(parse("a.dxf b.piw x").paramFile, "house.prw");
}

TEST_F(CommandLine, MissingBuffersAndSizesGiveZero) {
  char s[260], d[260], p[260], t[260];
  int32_t n = 0;
  // A null line, a null source buffer and a source size of 0 each end the call with 0.
  EXPECT_EQ(ParseCommandLine(nullptr, s, 260, d, 260, p, 260, &n, t, 260), 0);
  EXPECT_EQ(ParseCommandLine("-S a b", nullptr, 260, d, 260, p, 260, &n, t, 260), 0);
  EXPECT_EQ(ParseCommandLine("-S a b", s, 0, d, 260, p, 260, &n, t, 260), 0);
  // The parameter file, number and temporary folder may all be null: the call still answers 1 for
  // -S and fills the destination.
  EXPECT_EQ(ParseCommandLine("-S a b", s, 260, d, 260, nullptr, 0, nullptr, nullptr, 0), 1);
  EXPECT_STREQ(d, "b");
}

TEST_F(CommandLine, AFieldIsCutToItsBufferButALauncherRunRefusesIt) {
  std::string longName(300, 'a');
  // The 260-byte buffer keeps 259 characters and the terminating zero.
  EXPECT_EQ(parse(longName + ".dxf b.piw").source, std::string(259, 'a'));
  // The same 259 characters in quotes still fit, as the quotes are not counted in the field's
  // length.
  EXPECT_TRUE(launcher::fieldsFit(("\"" + std::string(259, 'a') + "\" b.piw").c_str()));
  EXPECT_FALSE(launcher::fieldsFit((longName + ".dxf b.piw").c_str()));
  EXPECT_FALSE(launcher::fieldsFit(("a.dxf b.piw p.prw 0 \"" + longName + "\"").c_str()));
  EXPECT_FALSE(launcher::fieldsFit(std::string(1100, ' ').c_str())) << "longer than a command line";
}

}  // namespace
