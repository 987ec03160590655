// The library's DDE server as another program meets it: the "System" topic
// of "TVornWinDDE" answers its three items in text and nothing else, other
// services and topics are refused, and execute strings run their bracketed
// commands on the kernel's command line in order, or are refused as busy.
#include <string>
#include <vector>

#include "dde_partner.h"

namespace {

using ddetest::DdeTest;
using Commands = std::vector<std::string>;

// DdeInitializeA requires a callback, but this client's transactions are synchronous and their
// results come back from the call itself, so there is nothing to handle here.
HDDEDATA clientCallback(UINT, UINT, HCONV, HSZ, HSZ, HDDEDATA, ULONG_PTR, ULONG_PTR) { return nullptr; }

// Makes each test a DDEML client of its own beside the services that the base fixture starts. The
// string handles and conversations the helpers create are not freed one by one; DdeUninitialize
// releases them with the instance.
class DdeServer : public DdeTest {
 protected:
  void SetUp() override {
    DdeTest::SetUp();
    ASSERT_EQ(DdeInitializeA(&client_, clientCallback, APPCMD_CLIENTONLY, 0), static_cast<UINT>(DMLERR_NO_ERROR));
  }
  // Undoes SetUp in reverse, so the client's conversations end while the base fixture still
  // stands.
  void TearDown() override {
    DdeUninitialize(client_);
    DdeTest::TearDown();
  }
  HSZ hsz(const char* text) { return DdeCreateStringHandleA(client_, text, CP_WINANSI); }
  HCONV connect(const char* service = "TVornWinDDE", const char* topic = "System") {
    return DdeConnect(client_, hsz(service), hsz(topic), nullptr);
  }
  // The answer's text, or "(none)".
  std::string request(HCONV conv, const char* item, UINT format = CF_TEXT) {
    // A synchronous request: DDEML runs a message loop until the answer arrives or 12000 ms have
    // passed, and returns null for a refusal as well as for a timeout.
    HDDEDATA data = DdeClientTransaction(nullptr, 0, conv, hsz(item), format, XTYP_REQUEST, 12000, nullptr);
    if (!data) return "(none)";
    DWORD size = 0;
    const BYTE* bytes = DdeAccessData(data, &size);
    // The text is built from the size and not up to the first NUL, so a terminator the server
    // sends is part of the result and gets compared too.
    std::string text(reinterpret_cast<const char*>(bytes), size);
    DdeUnaccessData(data);
    DdeFreeDataHandle(data);
    return text;
  }
  // The flags the execute was answered with.
  DWORD execute(HCONV conv, const std::string& text) {
    DWORD flags = 0;
    // The extra byte sends the terminating NUL along. The cast is needed because the API takes a
    // non-const buffer for data it only reads here.
    DdeClientTransaction(reinterpret_cast<BYTE*>(const_cast<char*>(text.c_str())),
                         static_cast<DWORD>(text.size() + 1), conv, nullptr, CF_TEXT, XTYP_EXECUTE, 12000, &flags);
    return flags;
  }
  // Must be 0 before DdeInitializeA, which takes any other value as an existing instance to be
  // reinitialised.
  DWORD client_ = 0;
};

TEST_F(DdeServer, TheSystemTopicAnswersItsItemsInTextOnly) {
  HCONV conv = connect();
  ASSERT_NE(conv, nullptr);
  struct Case {
    const char* item;
    UINT format;
    std::string answer;
  };
  // The explicit lengths include the closing NUL: "Topics", "SysItems" and "Formats" with two tabs
  // make 23 bytes, so 24 are expected. Item names match in either case, and formats 2 and 13
  // differ from CF_TEXT, which is 1.
  const Case cases[] = {
      {"Topics", CF_TEXT, std::string("System", 7)},
      {"SysItems", CF_TEXT, std::string("Topics\tSysItems\tFormats", 24)},
      {"sysitems", CF_TEXT, std::string("Topics\tSysItems\tFormats", 24)},
      {"Formats", CF_TEXT, std::string("CF_TEXT", 8)},
      {"Topics", 2, "(none)"},
      {"Formats", 13, "(none)"},
      {"Status", CF_TEXT, "(none)"},
  };
  for (const Case& c : cases) EXPECT_EQ(request(conv, c.item, c.format), c.answer) << c.item << " " << c.format;
}

TEST_F(DdeServer, OnlyTheSystemTopicOfTheServiceIsServed) {
  EXPECT_NE(connect("TVornWinDDE", "System"), nullptr);
  EXPECT_NE(connect("tvornwindde", "SYSTEM"), nullptr);
  EXPECT_EQ(connect("TVornWinDDE", "Book1"), nullptr);
  EXPECT_EQ(connect("OtherService", "System"), nullptr);
  tvsDdeUninitialize();
  EXPECT_EQ(connect("TVornWinDDE", "System"), nullptr) << "the service goes with the services";
  ASSERT_EQ(tvsDdeInitialize(), 1);
  EXPECT_NE(connect("TVornWinDDE", "System"), nullptr) << "and comes back with them";
}

TEST_F(DdeServer, ExecuteStringsRunTheirBracketedCommandsInOrder) {
  command("_DirectMacro");
  command("Alpha");
  command("Beta");
  command("Inner [x]");
  HCONV conv = connect();
  ASSERT_NE(conv, nullptr);
  // "[Alpha]" takes bytes 504 to 510, the last of the 511 that are read.
  std::string cut = std::string(504, ' ') + "[Alpha][Beta]";
  // "[Beta]" starts at byte 511, just past what is read, so only "Alpha" is expected even though
  // the string continues to byte 600.
  cut.resize(600, ' ');
  struct Case {
    std::string text;
    Commands commands;
  };
  // Text between commands is skipped, inner brackets are counted as part of the command, and a
  // stray "]" ends the reading. A string that yields no command is still acknowledged.
  const Case cases[] = {
      {"[Alpha][Beta]", {"Alpha", "Beta"}},
      {"[Beta] and [Alpha]", {"Beta", "Alpha"}},
      {"[Inner [x]]", {"Inner [x]"}},
      {"][Alpha]", {}},
      {"Alpha", {}},
      {"", {}},
      {"[Alpha", {}},
      {"\xB1[Alpha]", {"Alpha"}},         // a half-width kana is one byte
      {"\x83[Alpha][Beta]", {}},          // a double-byte character takes the "[", the "]" is stray
      {cut, {"Alpha"}},
  };
  for (const Case& c : cases) {
    // The result is dropped on purpose: it clears what earlier cases started, so the check below
    // sees this case alone.
    started();
    EXPECT_EQ(execute(conv, c.text), static_cast<DWORD>(DDE_FACK)) << c.text;
    EXPECT_EQ(started(), c.commands) << c.text;
  }
}

TEST_F(DdeServer, ExecuteStringsAreRefusedAsBusyWhileTheKernelIsNot) {
  command("Alpha");
  HCONV conv = connect();
  ASSERT_NE(conv, nullptr);
  EXPECT_EQ(execute(conv, "[Alpha]") & DDE_FBUSY, static_cast<DWORD>(DDE_FBUSY)) << "no command line without a direct macro";
  command("_DirectMacro");
  HWND dialog = CreateWindowExA(0, "Static", "", WS_POPUP, 0, 0, 10, 10, frame_, nullptr, nullptr, nullptr);
  // Being on the dialog stack is what counts, not the window as such: after the pop below the
  // window still exists, yet the command runs.
  sysDlgPushWindowHandle(dialog);
  EXPECT_EQ(execute(conv, "[Alpha]") & DDE_FBUSY, static_cast<DWORD>(DDE_FBUSY)) << "a dialog is open";
  // Covers both refusals above: a refused string is dropped, not kept to run later.
  EXPECT_EQ(started(), Commands{});
  sysDlgPopWindowHandle();
  EXPECT_EQ(execute(conv, "[Alpha]"), static_cast<DWORD>(DDE_FACK));
  EXPECT_EQ(started(), Commands{"Alpha"});
  DestroyWindow(dialog);
}

}  // namespace
