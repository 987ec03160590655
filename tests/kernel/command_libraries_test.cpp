// Command-library plug-ins: the *.tvc files of the program folder loaded in
// name order without regard to case, each initialised and registering its
// commands (strings and bitmaps from its own module) before the next is
// loaded; one whose initialisation fails registers nothing but is still
// terminated; a file that is no library leaves no record; at the end every
// library is terminated and its commands are gone before it is unloaded.
#include <filesystem>

#include "command_fixture.h"
#include "rk_test_support.h"

namespace {

namespace fs = std::filesystem;
using commandtest::CommandTest;
using Events = std::vector<std::string>;

// The list lives outside the fixture because the plug-ins report through a plain C function that
// has no test object at hand. As a function-local static it is built on first use, whoever calls
// first.
Events& pluginEvents() {
  static Events e;
  return e;
}

}  // namespace

// The plug-ins report every call of the kernel here.
extern "C" __attribute__((visibility("default"))) void rkPluginEvent(const char* text) {
  // The text is copied into a string, so an entry such as "a:unload without commands" stays
  // readable after its library has gone.
  pluginEvents().push_back(text);
}

namespace {

class LibraryTest : public CommandTest {
 protected:
  void SetUp() override {
    // The kernel is started first; clearing afterwards drops whatever was reported up to then.
    CommandTest::SetUp();
    pluginEvents().clear();
    folder = rktest::makeTempDir("plugins");
  }
  void TearDown() override {
    // The kernel goes down while the program folder is still the temporary one. Only then is the
    // folder set back, so that the next test does not start with this one's plug-ins.
    CommandTest::TearDown();
    rkSetProgramFolder(RK_BIN_DIR);
  }
  // A program folder holding the named plug-ins (and any other files).
  void useFolderWith(const std::vector<std::string>& plugins) {
    for (const std::string& name : plugins) {
      fs::copy_file(fs::path(RK_TEST_PLUGIN_DIR) / name, folder / name, fs::copy_options::overwrite_existing);
    }
    // The kernel is already running here, so a test must call this before it loads: the load reads
    // the folder as it is set at that moment.
    rkSetProgramFolder(folder.string().c_str());
  }
  // Hides the take() of CommandTest: this one empties the plug-ins' reports, not the events of
  // scripted commands. Each expectation thus covers only the calls since the last take.
  static Events take() {
    Events out;
    out.swap(pluginEvents());
    return out;
  }
  fs::path folder;
};

TEST_F(LibraryTest, LibrariesLoadInNameOrderAndFailedOnesRegisterNothing) {
  // Given out of order on purpose. Without regard to case the order is a, B, bare, zero; plain
  // byte order would put B before a.
  useFolderWith({"zero.tvc", "B.tvc", "bare.tvc", "a.tvc"});
  {
    std::FILE* junk = std::fopen((folder / "junk.tvc").c_str(), "w");
    ASSERT_NE(junk, nullptr);
    std::fputs("no library at all", junk);
    std::fclose(junk);
  }
  ASSERT_EQ(sysKrnlLoadCommandLibraries(), 1);
  // bare reports nothing here, yet it is loaded, as its termination below shows. zero reports its
  // initialisation but no registration.
  EXPECT_EQ(take(), (Events{"a:init", "a:register", "B:init", "B:register", "zero:init"}));
  CommandRecord* a = tvsCmdGetCommandHandle("Pluga");
  CommandRecord* b = tvsCmdGetCommandHandle("pB");
  ASSERT_NE(a, nullptr);
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(sysCmdGetCommandId(a), 59u);
  EXPECT_EQ(sysCmdGetCommandId(b), 60u);
  EXPECT_EQ(tvsCmdGetCommandHandle("Pluginzero"), nullptr);
  EXPECT_EQ(tvsCmdGetCommandHandle("Plugbare"), nullptr);
  EXPECT_EQ(tvsCmdGetCommandCount(), 4 + 2) << "the kernel's four, the nameless entries skipped";

  sysKrnlTermLibraryTable();
  // A library still has its commands when it is told to terminate, and has lost them when it is
  // unloaded; otherwise records would point to procedures in a module that is gone. junk.tvc has
  // no entry at all.
  EXPECT_EQ(take(), (Events{"a:term with commands", "a:unload without commands", "B:term with commands",
                            "B:unload without commands", "bare:term without commands", "bare:unload without commands",
                            "zero:term without commands", "zero:unload without commands"}));
}

TEST_F(LibraryTest, ACommandOfALibraryTakesItsTextsAndBitmapsFromItsModule) {
  useFolderWith({"a.tvc"});
  sysKrnlLoadCommandLibraries();
  CommandRecord* c = tvsCmdGetCommandHandle("pa");
  ASSERT_NE(c, nullptr);
  char text[64];
  uint8_t b1 = 0, b2 = 0;
  ASSERT_EQ(tvsCmdGetCommandMenuInfo(c, text, sizeof text, &b1, &b2), 1);
  EXPECT_STREQ(text, "Menu a...");
  EXPECT_EQ(b1, 'P');
  EXPECT_EQ(b2, 0xB1);
  ASSERT_EQ(tvsCmdGetCommandExplain(c, text, sizeof text), 1);
  EXPECT_STREQ(text, "Explains a");
  HBITMAP pair[2] = {};
  ASSERT_EQ(sysCmdGetCommandBitmaps(c, pair), 1);
  ASSERT_NE(pair[0], nullptr);
  EXPECT_EQ(pair[1], nullptr) << "no second bitmap id";
  EXPECT_EQ(rk::wintest::bitmapPixel(pair[0], 1, 1), RGB(0, 0, 255));
  // Drops the reports of loading, so that the next expectation starts with the dispatch.
  take();
  // The command runs through its own procedure.
  ASSERT_EQ(sysKrnlDispatchCommand(c, 3, nullptr, 0, 0), 1u);
  // One dispatch makes three calls: 0 is the first-use message, sent ahead of the message asked
  // for, then comes 3 itself, then 5.
  EXPECT_EQ(take(), (Events{"a:message 0", "a:message 3", "a:message 5"}));
  sysKrnlTermLibraryTable();
  take();
  EXPECT_EQ(sysKrnlSendMessage(c, 3, nullptr, 0, 0), 0u) << "its library is gone";
  EXPECT_TRUE(take().empty());
}

TEST_F(LibraryTest, SingleLoadsAndReleasesAndFilesThatAreNoLibraries) {
  useFolderWith({"a.tvc"});
  fs::path junk = folder / "junk.tvc";
  std::FILE* f = std::fopen(junk.c_str(), "w");
  ASSERT_NE(f, nullptr);
  std::fclose(f);
  EXPECT_EQ(sysKrnlLoadLibraryFile(junk.string().c_str()), nullptr);
  EXPECT_EQ(sysKrnlLoadLibraryFile((folder / "missing.tvc").string().c_str()), nullptr);
  EXPECT_EQ(sysKrnlLoadLibraryFile(nullptr), nullptr);
  LibraryFileRecord* a = sysKrnlLoadLibraryFile((folder / "a.tvc").string().c_str());
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(a->loaded, 1u);
  EXPECT_EQ(std::string(a->path), (folder / "a.tvc").string());
  // The failed loads above reported nothing either, or their events would stand here.
  EXPECT_EQ(take(), (Events{"a:init"})) << "loading alone registers nothing";
  EXPECT_EQ(sysKrnlFreeLibraryFile(a), 1);
  EXPECT_EQ(take(), (Events{"a:term without commands", "a:unload without commands"}));
  EXPECT_EQ(sysKrnlFreeLibraryFile(a), 0) << "no longer in the table";
  EXPECT_EQ(sysKrnlFreeLibraryFile(nullptr), 0);
}

TEST_F(LibraryTest, TheFirstShowingLoadsTheLibrariesAndABatchProgramNever) {
  useFolderWith({"a.tvc"});
  EXPECT_EQ(sysKrnlShowTopWindow(0), 0);
  EXPECT_TRUE(take().empty()) << "showing with 0 loads nothing";
  EXPECT_EQ(sysKrnlShowTopWindow(SW_SHOWNORMAL), 1);
  EXPECT_EQ(take(), (Events{"a:init", "a:register"}));
  EXPECT_EQ(sysKrnlShowTopWindow(SW_SHOWNORMAL), 1);
  EXPECT_TRUE(take().empty()) << "only the first showing loads";
}

TEST_F(LibraryTest, WithoutLibrariesOnlyTheKernelsOwnCommandsAreThere) {
  // No file is copied, but the program folder still moves to the empty temporary one, which keeps
  // plug-ins of the real folder out of the count.
  useFolderWith({});
  ASSERT_EQ(sysKrnlLoadCommandLibraries(), 1);
  EXPECT_EQ(tvsCmdGetCommandCount(), 4);
  // These four come with the load call, not with the start of the kernel: the registry tests never
  // load and begin with a count of 0.
  for (uint32_t id = 55; id <= 58; ++id) {
    CommandRecord* c = sysCmdFindCommandById(id);
    ASSERT_NE(c, nullptr) << id;
    EXPECT_EQ(c->owner, nullptr) << "registered by the kernel before any library";
  }
  EXPECT_TRUE(take().empty());
}

}  // namespace
