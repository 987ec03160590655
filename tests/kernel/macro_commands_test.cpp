// Macro commands: the header lines of a macro file with their defaults, the
// icons from BMP files and their bounds, the registration of the macro
// folder at the frame's first showing with the direct macro and the
// autoexec macro, and the direct macro's script.
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "RkMac32.h"
#include "command_fixture.h"

namespace {

namespace fs = std::filesystem;
using commandtest::CommandTest;
using commandtest::kDefault;

// A BMP file as its fields say, each field overridable to lie.
struct Bmp {
  // Selects the 12-byte header with 16-bit sizes and 3-byte table entries; otherwise the header
  // has 40 bytes, 32-bit sizes and 4-byte entries.
  bool core = false;
  int32_t width = 2, height = 2;
  uint16_t planes = 1, bits = 4;
  uint32_t compression = 0;
  uint32_t used = 0;                 // info header's used-colour count
  int tableEntries = -1;             // -1: 2^bits up to 8 bits, else `used`
  int64_t imageSize = -1;            // -1: 0 in the header (computed)
  int64_t bitsOffset = -1;           // -1: right after the table
  int64_t fileSize = -1;             // -1: the real size
  int64_t headerSize = -1;           // -1: 12 or 40
  int64_t rowBytes = -1;             // -1: as many as the rows need
  std::vector<uint32_t> colours{};   // 0x00RRGGBB, the rest of the table black
  uint8_t fill = 0x12;               // every byte of the rows
  char magic = 'B';                  // the first byte of "BM"
  bool padToRows = true;             // the rows start where the offset says

  // Gives the number of table entries really written. Up to 8 bits the used-colour count does not
  // shorten the table: 8 bits with used = 20 still writes 256 entries, so the header and the table
  // can disagree.
  int entries() const {
    if (tableEntries >= 0) return tableEntries;
    if (bits <= 8) return 1 << bits;
    return static_cast<int>(used);
  }
  // Rows are padded to four bytes: 2 pixels of 4 bits make 8 bits, (8 + 31) / 32 is 1, so the row
  // takes 4 bytes. At 24 bits the same two pixels take 8.
  size_t stride() const { return (static_cast<size_t>(bits) * width + 31) / 32 * 4; }
  // Writes the file header, info header, colour table and rows in that order. The default file has
  // its table at 14 + 40 = 54, 16 entries of 4 bytes, rows at 118 and 8 bytes of rows, 126 bytes
  // in all. Overridden header fields change only what is stated, unless they also move the table
  // or the rows.
  std::string bytes() const {
    std::string b;
    // Appends the low n bytes of v, lowest first, the byte order of BMP fields.
    auto put = [&b](uint64_t v, int n) {
      for (int i = 0; i < n; ++i) b += static_cast<char>((v >> (8 * i)) & 0xFF);
    };
    const uint32_t header = headerSize >= 0 ? static_cast<uint32_t>(headerSize) : core ? 12 : 40;
    const int entry = core ? 3 : 4;
    const uint32_t tableAt = 14 + header;
    const uint32_t rowsAt = bitsOffset >= 0 ? static_cast<uint32_t>(bitsOffset) : tableAt + entry * entries();
    // The absolute height keeps a top-down file complete: -2 still writes two rows, so only the
    // sign is unusual.
    const size_t rows = rowBytes >= 0 ? static_cast<size_t>(rowBytes) : stride() * static_cast<size_t>(std::abs(height));
    b += magic;
    b += 'M';
    put(fileSize >= 0 ? static_cast<uint64_t>(fileSize) : tableAt + entry * entries() + rows, 4);
    put(0, 4);
    put(rowsAt, 4);
    put(header, 4);
    if (core) {
      put(static_cast<uint16_t>(width), 2);
      put(static_cast<uint16_t>(height), 2);
      put(planes, 2);
      put(bits, 2);
    } else {
      put(static_cast<uint32_t>(width), 4);
      put(static_cast<uint32_t>(height), 4);
      put(planes, 2);
      put(bits, 2);
      put(compression, 4);
      put(imageSize >= 0 ? static_cast<uint64_t>(imageSize) : 0, 4);
      put(2835, 4);
      put(2835, 4);
      put(used, 4);
      put(0, 4);
    }
    // A stated size below that of the fields just written would cut them off, because resize also
    // shrinks.
    b.resize(tableAt, '\0');  // a header size beyond 40 is padded
    for (int i = 0; i < entries(); ++i) {
      // Entries are stored blue, green, red: 0xFF0000 becomes the bytes 00 00 FF. Entries without
      // a given colour are black.
      uint32_t c = i < static_cast<int>(colours.size()) ? colours[static_cast<size_t>(i)] : 0;
      put(c & 0xFF, 1);
      put((c >> 8) & 0xFF, 1);
      put((c >> 16) & 0xFF, 1);
      if (!core) put(0, 1);
    }
    // This only lengthens the file. An offset inside the table leaves the rows after the table,
    // and with padToRows off a far offset points past the end without the file growing to reach
    // it.
    if (padToRows && b.size() < rowsAt) b.resize(rowsAt, '\0');
    b.append(rows, static_cast<char>(fill));
    return b;
  }
};

class MacroCommands : public CommandTest {
 protected:
  void SetUp() override {
    CommandTest::SetUp();
    folder = confFolder() / "macros";
    fs::remove_all(folder);
    fs::create_directories(folder);
    // The program folder now points at an empty folder, so the first showing finds only the macro
    // files that the test itself wrote.
    rkSetProgramFolder(folder.string().c_str());
  }
  void TearDown() override {
    // The base tear-down runs while the macro folder still exists and is still the program folder;
    // only then is the folder switched back and deleted.
    CommandTest::TearDown();
    rkSetProgramFolder(RK_BIN_DIR);
    fs::remove_all(folder);
  }
  // Binary mode keeps line ends and BMP bytes as given. The temporary stream closes at the end of
  // its statement, so the file is complete before its path is returned. A repeated name overwrites
  // the earlier file.
  std::string file(const std::string& name, const std::string& text) {
    std::ofstream(folder / name, std::ios::binary) << text;
    return rk::enginePath((folder / name).string());
  }
  fs::path folder;
};

TEST_F(MacroCommands, TheHeaderLinesAndTheirDefaults) {
  struct Case {
    const char* why;
    std::string text;
    const char* name;
    const char* shortName;
    const char* title;
    uint8_t byte1, byte2;
    std::string explain;
  };
  // The explanation expected when the header gives none.
  const std::string runs = rkSjis("マクロコマンドの実行");
  // 26 letters and 4 digits; cut to twenty characters, it ends at T.
  const std::string thirty = "ABCDEFGHIJKLMNOPQRSTUVWXYZ1234";
  // A missing title comes from the name and not from the short name: with "Second" and "s1" the
  // title is "Second". Its first byte then fills both menu bytes, while a title given without a
  // letter leaves both at 0.
  const Case cases[] = {
      {"a name alone", "#Name Foo\n1;\n", "Foo", "Foo", "Foo", 'F', 'F', runs},
      {"a title with letter and kana", std::string("#Name X\n#Title Draw D ") + rkSjis("ﾄ") + "\n", "X", "X",
       "Draw", 'D', 0xC4, runs},
      {"a title without letter", "#Name X\n#Title Draw\n", "X", "X", "Draw", 0, 0, runs},
      {"thirty characters give a title of twenty", "#Name " + thirty + "\n", thirty.c_str(),
       "ABCDEFGHIJKLMNOPQRST", "ABCDEFGHIJKLMNOPQRST", 'A', 'A', runs},
      {"keys in any case, anywhere, the later one wins",
       "x = 1;\n#NAME First\n  #short s1 ; comment\n#name Second\n#EXPLAIN \"does it\"\n", "Second", "s1", "Second",
       'S', 'S', "does it"},
      {"a key without its value is ignored", "#Name Foo\n#Short\n#Title\n#Explain\n", "Foo", "Foo", "Foo", 'F', 'F',
       runs},
      {"a kana name's menu bytes are its lead byte", std::string("#Name ") + rkSjis("図形"), rkSjis("図形"),
       rkSjis("図形"), rkSjis("図形"), static_cast<uint8_t>(rkSjis("図")[0]), static_cast<uint8_t>(rkSjis("図")[0]),
       runs},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    MacroRegInfo info{};
    ASSERT_EQ(tvsCmdReadMacroRegInfo(file("case.maw", c.text).c_str(), &info), 1);
    EXPECT_STREQ(info.name, c.name);
    EXPECT_STREQ(info.shortName, c.shortName);
    EXPECT_STREQ(info.menuTitle, c.title);
    // The cast is needed because a plain char may be signed, and 0xC4 would then compare as -60.
    EXPECT_EQ(static_cast<uint8_t>(info.menuByte1), c.byte1);
    EXPECT_EQ(static_cast<uint8_t>(info.menuByte2), c.byte2);
    EXPECT_EQ(info.explanation, c.explain);
    EXPECT_EQ(info.bitmap1, nullptr);
    EXPECT_EQ(info.flags, 0u);
  }
  MacroRegInfo info{};
  // The remaining calls must return 0: a file without a usable name, a path that does not exist, a
  // null path and a null result.
  EXPECT_EQ(tvsCmdReadMacroRegInfo(file("none.maw", "#Short s\n1;\n").c_str(), &info), 0) << "no name";
  EXPECT_EQ(tvsCmdReadMacroRegInfo(file("bare.maw", "#Name\n").c_str(), &info), 0) << "a name key alone";
  EXPECT_EQ(tvsCmdReadMacroRegInfo("/no/such/file.maw", &info), 0);
  EXPECT_EQ(tvsCmdReadMacroRegInfo(nullptr, &info), 0);
  EXPECT_EQ(tvsCmdReadMacroRegInfo(file("a.maw", "#Name A").c_str(), nullptr), 0);
}

TEST_F(MacroCommands, IconsLoadFromBmpFilesWithinTheirBounds) {
  struct Case {
    const char* why;
    Bmp bmp;
    int colourAllowed;
    bool loads;
  };
  // Starts from the valid default file and changes only what the case is about, so a refusal can
  // be traced to that change.
  auto with = [](auto change) {
    Bmp b;
    change(b);
    return b;
  };
  // The limits follow from the default 2 by 2 file with 4 bits. Its rows take 2 * 4 = 8 bytes, so
  // a stated image size of 8 loads and 12 does not, and 7 bytes of rows are one too few. Four bits
  // hold 16 colours, so 17 used are refused. At 24 bits a table is required.
  const Case cases[] = {
      {"a 4-bit core header", with([](Bmp& b) { b.core = true; }), 1, true},
      {"an 8-bit info header", with([](Bmp& b) { b.bits = 8; }), 1, true},
      {"an 8-bit info header with 20 colours used", with([](Bmp& b) { b.bits = 8, b.used = 20; }), 1, true},
      {"1 bit without colour", with([](Bmp& b) { b.bits = 1; }), 0, true},
      {"4 bits need colour", Bmp{}, 0, false},
      {"24 bits without a table", with([](Bmp& b) { b.bits = 24; }), 1, false},
      {"24 bits with a table", with([](Bmp& b) { b.bits = 24, b.used = 2; }), 1, true},
      {"24 bits with a table but no colour", with([](Bmp& b) { b.bits = 24, b.used = 2; }), 0, false},
      {"run-length compression", with([](Bmp& b) { b.compression = 2; }), 1, false},
      {"no BM", with([](Bmp& b) { b.magic = 'X'; }), 1, false},
      {"a file size of 0", with([](Bmp& b) { b.fileSize = 0; }), 1, false},
      {"a header of 64 bytes", with([](Bmp& b) { b.headerSize = 64; }), 1, false},
      {"two planes", with([](Bmp& b) { b.planes = 2; }), 1, false},
      {"width 0", with([](Bmp& b) { b.width = 0; }), 1, false},
      {"height beyond 32767", with([](Bmp& b) { b.height = 40000, b.rowBytes = 16; }), 1, false},
      {"a top-down height", with([](Bmp& b) { b.height = -2; }), 1, false},
      {"more colours used than 4 bits hold", with([](Bmp& b) { b.used = 17; }), 1, false},
      {"an image size of one row too many", with([](Bmp& b) { b.imageSize = 12; }), 1, false},
      {"the stated image size", with([](Bmp& b) { b.imageSize = 8; }), 1, true},
      {"rows beyond the end of the file", with([](Bmp& b) { b.rowBytes = 7; }), 1, false},
      {"a bit offset beyond the file", with([](Bmp& b) { b.bitsOffset = 1 << 20, b.padToRows = false; }), 1, false},
      {"a table beyond the file", with([](Bmp& b) { b.bits = 8, b.used = 200, b.tableEntries = 3, b.bitsOffset = 60; }),
       1, false},
      {"a huge lying width and height", with([](Bmp& b) { b.width = 32767, b.height = 32767, b.rowBytes = 8; }), 1,
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    HBITMAP bitmap = sysKrnlLoadDibFile(file("icon.bmp", c.bmp.bytes()).c_str(), c.colourAllowed);
    EXPECT_EQ(bitmap != nullptr, c.loads);
    // The caller owns the loaded bitmap and has to delete it.
    if (bitmap) DeleteObject(bitmap);
  }
  EXPECT_EQ(sysKrnlLoadDibFile(nullptr, 1), nullptr);
  EXPECT_EQ(sysKrnlLoadDibFile("/no/such/icon.bmp", 1), nullptr);
}

TEST_F(MacroCommands, ACoreIconKeepsItsColoursAndEveryCutFileIsRefused) {
  Bmp b;
  b.core = true;
  // Table entries 0, 1 and 2: black, red and blue. Both rows hold the same bytes, so the pixel
  // checks do not depend on the row order.
  b.colours = {0x000000, 0xFF0000, 0x0000FF};
  b.fill = 0x12;  // left pixel colour 1 (red), right pixel colour 2 (blue)
  const std::string bytes = b.bytes();
  HBITMAP bitmap = sysKrnlLoadDibFile(file("core.bmp", bytes).c_str(), 1);
  ASSERT_NE(bitmap, nullptr);
  EXPECT_EQ(rk::wintest::bitmapPixel(bitmap, 0, 0), RGB(255, 0, 0));
  EXPECT_EQ(rk::wintest::bitmapPixel(bitmap, 1, 1), RGB(0, 0, 255));
  DeleteObject(bitmap);
  // Tries each shorter length from 0 up to one byte short. This core file has 14 + 12 + 48 + 8 =
  // 82 bytes, so even the cut to 81, which loses only padding of the last row, must be refused.
  for (size_t length = 0; length < bytes.size(); ++length) {
    SCOPED_TRACE(length);
    HBITMAP cut = sysKrnlLoadDibFile(file("cut.bmp", bytes.substr(0, length)).c_str(), 1);
    EXPECT_EQ(cut, nullptr);
    if (cut) DeleteObject(cut);
  }
}

// The first showing registers the direct macro and every macro file with a
// name whose script compiles; the autoexec file (any case) is not
// registered and runs once after the showing.
TEST_F(MacroCommands, TheMacroFolderBecomesCommandsAtTheFirstShowing) {
  // Collects the names of the probe commands in the order in which the scripts call them. The
  // probes note message 6 alone, so other messages do not disturb the counts.
  std::vector<std::string> probes;
  for (const char* name : {"AutoProbe", "BetaProbe"}) {
    add(name, 0, 0, [&probes, name](uint32_t m, WPARAM, LPARAM) {
      if (m == 6) probes.push_back(name);
      return m == 6 ? 1u : kDefault;
    });
  }
  Bmp icon;
  file("pen.bmp", icon.bytes());
  // Beta's file is written before Alpha's, so the id check below cannot pass on the order of
  // writing. The icon is named without a folder and lies beside the macro.
  file("b.maw", "#Name Beta\n#Icon pen.bmp\nBetaProbe();\n");
  file("a.maw", "#Name Alpha\n#Title \"Alpha title\" A\n1;\n");
  // The sum lacks its right operand, so the header is good but the script does not compile.
  file("bad.maw", "#Name Bad\n1 +;\n");
  file("nameless.maw", "1;\n");
  file("AutoExec.MAW", "#Name Auto\nAutoProbe();\n");
  ASSERT_EQ(sysKrnlShowTopWindow(SW_SHOWNORMAL), 1);
  EXPECT_EQ(probes, std::vector<std::string>{"AutoProbe"}) << "the autoexec macro ran once";
  CommandRecord* direct = sysCmdFindCommandById(1);
  ASSERT_NE(direct, nullptr);
  EXPECT_STREQ(direct->name, "_DirectMacro");
  EXPECT_EQ(direct->type, 48u);
  EXPECT_STREQ(direct->menuText, rkSjis("ダイレクトマクロ"));
  EXPECT_EQ(direct->menuByte1, 'M');
  // The Shift-JIS byte of the half-width kana ﾏ.
  EXPECT_EQ(direct->menuByte2, 0xCF);
  EXPECT_STREQ(direct->explanation, rkSjis("マクロスクリプトのダイレクト入力実行"));
  CommandRecord* alpha = tvsCmdGetCommandHandle("Alpha");
  CommandRecord* beta = tvsCmdGetCommandHandle("Beta");
  ASSERT_NE(alpha, nullptr);
  ASSERT_NE(beta, nullptr);
  EXPECT_LT(alpha->id, beta->id) << "registered in name order";
  EXPECT_EQ(alpha->type, 48u);
  EXPECT_GT(sysCmdGetCommandMacroHandle(alpha), 0) << "its script compiled";
  EXPECT_STREQ(alpha->menuText, "Alpha title");
  EXPECT_NE(beta->bitmap1, nullptr) << "the icon of its header";
  EXPECT_EQ(tvsCmdGetCommandHandle("Bad"), nullptr) << "a script that does not compile";
  EXPECT_EQ(tvsCmdGetCommandHandle("Auto"), nullptr) << "the autoexec file is no command";
  // Emptied so that the next check sees only what Beta's own script calls.
  probes.clear();
  ASSERT_EQ(sysKrnlDispatchCommand(beta, 3, nullptr, 0, 0), 1u);
  EXPECT_EQ(probes, std::vector<std::string>{"BetaProbe"}) << "the macro command runs its script";
  ASSERT_EQ(sysKrnlShowTopWindow(SW_SHOWNORMAL), 1);
  // The one entry is still BetaProbe from the dispatch above; another autoexec run would make it
  // two.
  EXPECT_TRUE(probes.size() == 1) << "the autoexec macro runs after the first showing only";
  EXPECT_EQ(sysKrnlSetMacroCommand(direct), nullptr) << "the direct macro is never recorded";
  // The frame's end unregisters the macro commands, so the record pointers taken above must not be
  // used from here on; the checks look the commands up afresh.
  DestroyWindow(frame);
  EXPECT_EQ(tvsCmdGetCommandHandle("Alpha"), nullptr) << "unregistered with the frame";
  EXPECT_EQ(sysCmdFindCommandById(1), nullptr);
}

TEST_F(MacroCommands, AFailedFirstShowingLeavesNoMacroCommandBehind) {
  file("a.maw", "#Name Alpha\n1;\n");
  file("autoexec.maw", "1;\n");
  // Without this menu file the first showing fails. KernelTest::SetUp copies the definition files
  // in again, so later tests are not affected.
  std::filesystem::remove(confFolder() / "tvornwin.mnu");
  EXPECT_EQ(sysKrnlShowTopWindow(SW_SHOWNORMAL), 0);
  EXPECT_FALSE(IsWindow(frame));
  EXPECT_EQ(tvsCmdGetCommandCount(), 0) << "the kernel's own and the macro commands are gone";
}

// The direct macro takes a script only when it exists as a macro command;
// a refused script is destroyed, a replaced one too.
TEST_F(MacroCommands, TheDirectMacroTakesAndReplacesScripts) {
  // sysKrnlSetDirectMacro takes over the script even when it refuses it. The test sees this by
  // destroying the handle again: 0 means that it was already gone.
  ScriptHandle early = sysMacroCreateScriptString("1;");
  ASSERT_GT(early, 0);
  EXPECT_EQ(sysKrnlSetDirectMacro(early), nullptr) << "no direct macro before the first showing";
  EXPECT_EQ(tvsMacroDestroyScriptHandle(early), 0) << "the refused script was destroyed";
  EXPECT_EQ(sysKrnlSetDirectMacro(-1), nullptr);
  ASSERT_EQ(sysKrnlShowTopWindow(SW_SHOWNORMAL), 1);
  ScriptHandle first = sysMacroCreateScriptString("1;");
  ScriptHandle second = sysMacroCreateScriptString("2;");
  CommandRecord* direct = sysKrnlSetDirectMacro(first);
  ASSERT_NE(direct, nullptr);
  EXPECT_EQ(sysCmdGetCommandMacroHandle(direct), first);
  // The command record stays the same and only its script changes. The second script now belongs
  // to the direct macro, so the test does not destroy it.
  EXPECT_EQ(sysKrnlSetDirectMacro(second), direct);
  EXPECT_EQ(sysCmdGetCommandMacroHandle(direct), second);
  EXPECT_EQ(tvsMacroDestroyScriptHandle(first), 0) << "the replaced script was destroyed";
}

TEST_F(MacroCommands, AMacroCommandWithoutScriptFinishesEveryMacroMessage) {
  MacroRegInfo info{};
  lstrcpynA(info.name, "Empty", sizeof info.name);
  // Registers from the filled-in name alone; with a null file there is no script to run.
  CommandRecord* c = tvsCmdRegisterMacroCommand(nullptr, &info);
  ASSERT_NE(c, nullptr);
  // Each of these messages must return 1 even though no script can answer it.
  for (uint32_t m : {3u, 5u, 8u, 10u, 11u, 12u, 15u, 18u, 19u, 20u, 21u, 22u, 32u, 33u, 34u, 35u, 36u}) {
    SCOPED_TRACE(m);
    EXPECT_EQ(tvsCmdMacroCmdProc(c, m, nullptr, 0, 0), 1u);
  }
  // Message 41 gives back the 6 passed with it, and message 24 gives 0, so neither gets the fixed
  // 1 of the list above.
  EXPECT_EQ(tvsCmdMacroCmdProc(c, 41, nullptr, 6, 0), 6u) << "others go to the default procedure";
  EXPECT_EQ(tvsCmdMacroCmdProc(c, 24, nullptr, 0, 0), 0u);
}

}  // namespace
