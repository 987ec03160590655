// Our DDE management library inside the process: string handles without
// regard to case, connections by service and topic (filtered, refused,
// wildcard), synchronous transactions answered from the message pump with
// the partner's flags, time-outs on the virtual clock, hot and warm advise
// links, and disconnections that the other side hears of.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "RkPlatform.h"
#include "RkWinDde.h"
#include "RkWinTest.h"

namespace {

// Plays both partners of a DDE conversation in one process, a server instance and a client
// instance, and checks what each of them hears. Both library callbacks lead to record(), which
// writes the call down as a line of text in that partner's Side and returns what the test's answer
// function says. A test sets the answer, starts something from the client or the server, and
// compares the recorded lines, the returned handle and the last error. Notices meant for the other
// side arrive only after pumpUntilIdle(). The clock is virtual, so time-outs can be measured
// exactly.
constexpr int64_t kClockStart = 1700000000000;

// What a callback saw, one line per call: "type topic item [data]".
struct Side {
  DWORD instance = 0;
  std::vector<std::string> calls;
  // Decides what the callback returns. While it is empty the callback returns null, which refuses
  // a connection and leaves a request unprocessed.
  std::function<HDDEDATA(UINT, HSZ, HSZ, HDDEDATA)> answer;
  // The partner's own conversation handles, taken from connect confirmations. Only a side that was
  // connected to gets these; the connecting side has its handle from DdeConnect.
  std::vector<HCONV> conversations;
};
Side g_server;
Side g_client;

std::string text(DWORD instance, HSZ hsz) {
  // The buffer starts empty so that a handle without text yields "". A line without topic and item
  // therefore keeps its separators: "disconnect" followed by two spaces.
  char buffer[256] = "";
  DdeQueryStringA(instance, hsz, buffer, sizeof buffer, CP_WINANSI);
  return buffer;
}

std::string typeName(UINT type) {
  switch (type) {
    case XTYP_CONNECT: return "connect";
    case XTYP_CONNECT_CONFIRM: return "confirm";
    case XTYP_WILDCONNECT: return "wildconnect";
    case XTYP_REQUEST: return "request";
    case XTYP_POKE: return "poke";
    case XTYP_EXECUTE: return "execute";
    case XTYP_ADVSTART: return "advstart";
    case XTYP_ADVSTOP: return "advstop";
    case XTYP_ADVREQ: return "advreq";
    case XTYP_ADVDATA: return "advdata";
    case XTYP_DISCONNECT: return "disconnect";
    default: return "type " + std::to_string(type);
  }
}

// For a connection, hsz1 is the topic and hsz2 the service; for a transaction, hsz2 is the item.
// Data is added with its full size, so a terminating zero sent by the partner is part of the
// recorded line and must appear in the expected text.
HDDEDATA record(Side& side, UINT type, HCONV conv, HSZ hsz1, HSZ hsz2, HDDEDATA data) {
  std::string line = typeName(type) + " " + text(side.instance, hsz1) + " " + text(side.instance, hsz2);
  if (data) {
    DWORD size = 0;
    BYTE* bytes = DdeAccessData(data, &size);
    line += " [" + std::string(reinterpret_cast<char*>(bytes), size) + "]";
    DdeUnaccessData(data);
  }
  side.calls.push_back(line);
  if (type == XTYP_CONNECT_CONFIRM) side.conversations.push_back(conv);
  return side.answer ? side.answer(type, hsz1, hsz2, data) : nullptr;
}

HDDEDATA serverCallback(UINT type, UINT, HCONV conv, HSZ hsz1, HSZ hsz2, HDDEDATA data, ULONG_PTR, ULONG_PTR) {
  return record(g_server, type, conv, hsz1, hsz2, data);
}
HDDEDATA clientCallback(UINT type, UINT, HCONV conv, HSZ hsz1, HSZ hsz2, HDDEDATA data, ULONG_PTR, ULONG_PTR) {
  return record(g_client, type, conv, hsz1, hsz2, data);
}

// The library's callback returns one type for everything, so acknowledgement flags and the TRUE
// that accepts a connection travel as a number cast to a data handle, not as a real one.
HDDEDATA flagsAnswer(UINT flags) { return reinterpret_cast<HDDEDATA>(static_cast<uintptr_t>(flags)); }

class Dde : public ::testing::Test {
 protected:
  void SetUp() override {
    rk::wintest::reset();
    rkClockSetVirtual(kClockStart);
    // Fresh Sides must be in place before DdeInitializeA, which stores the instance number in them
    // and may be followed by callbacks that record there.
    g_server = Side();
    g_client = Side();
    ASSERT_EQ(DdeInitializeA(&g_server.instance, serverCallback, APPCMD_FILTERINITS, 0), DMLERR_NO_ERROR);
    ASSERT_EQ(DdeInitializeA(&g_client.instance, clientCallback, APPCMD_CLIENTONLY, 0), DMLERR_NO_ERROR);
    service = DdeCreateStringHandleA(g_server.instance, "Excel", CP_WINANSI);
    // With APPCMD_FILTERINITS the server is asked only about service names it has registered, so
    // without this line no test could connect to "Excel".
    ASSERT_TRUE(DdeNameService(g_server.instance, service, nullptr, DNS_REGISTER));
    // The default answer accepts connections and advise links and leaves the rest unanswered.
    // Tests that need other replies usually connect first and replace it afterwards.
    g_server.answer = [](UINT type, HSZ, HSZ, HDDEDATA) -> HDDEDATA {
      return type == XTYP_CONNECT || type == XTYP_ADVSTART ? flagsAnswer(TRUE) : nullptr;
    };
  }
  void TearDown() override {
    // The client's instance is already 0 here when a test has ended it itself.
    DdeUninitialize(g_client.instance);
    DdeUninitialize(g_server.instance);
    rk::wintest::reset();
    rkClockUseReal();
  }
  HSZ client(const char* name) { return DdeCreateStringHandleA(g_client.instance, name, CP_WINANSI); }
  HCONV connect(const char* serviceName = "Excel", const char* topic = "Sheet1") {
    return DdeConnect(g_client.instance, client(serviceName), client(topic), nullptr);
  }
  // Sends the data with its terminating zero, so "1.5" goes out as 4 bytes. A null item is passed
  // on as a null handle, as execute has none. The time-out of 12000 ms is the figure the time-out
  // test measures.
  HDDEDATA transact(HCONV conv, const char* item, UINT type, const char* data = nullptr, DWORD* result = nullptr) {
    BYTE* bytes = reinterpret_cast<BYTE*>(const_cast<char*>(data));
    DWORD size = data ? static_cast<DWORD>(std::strlen(data) + 1) : 0;
    return DdeClientTransaction(bytes, size, conv, item ? client(item) : nullptr, CF_TEXT, type, 12000, result);
  }
  HSZ service = nullptr;
};

TEST_F(Dde, StringHandlesIgnoreTheCaseOfLetters) {
  DWORD me = g_client.instance;
  HSZ a = DdeCreateStringHandleA(me, "Excel", CP_WINANSI);
  HSZ b = DdeCreateStringHandleA(me, "EXCEL", CP_WINANSI);
  HSZ c = DdeCreateStringHandleA(me, "Book1", CP_WINANSI);
  EXPECT_EQ(DdeCmpStringHandles(a, b), 0);
  EXPECT_NE(DdeCmpStringHandles(a, c), 0);
  // Unequal strings have an order, and swapping the arguments must turn its sign around.
  EXPECT_EQ(DdeCmpStringHandles(a, c), -DdeCmpStringHandles(c, a));
  EXPECT_EQ(text(me, b), "Excel") << "the first spelling";
  char cut[4];
  // The count leaves out the zero: 4 bytes of room give "Boo" and 3. Without a buffer the call
  // returns the full length, 5 for "Book1".
  EXPECT_EQ(DdeQueryStringA(me, c, cut, sizeof cut, CP_WINANSI), 3u);
  EXPECT_STREQ(cut, "Boo");
  EXPECT_EQ(DdeQueryStringA(me, c, nullptr, 0, CP_WINANSI), 5u);
  EXPECT_EQ(DdeCreateStringHandleA(me, "", CP_WINANSI), nullptr);
  // 255 characters is the longest string that gets a handle. 256 fails with an error, while the
  // empty string simply yields null.
  EXPECT_EQ(DdeCreateStringHandleA(me, std::string(256, 'x').c_str(), CP_WINANSI), nullptr);
  EXPECT_EQ(DdeGetLastError(me), static_cast<UINT>(DMLERR_INVALIDPARAMETER));
  EXPECT_NE(DdeCreateStringHandleA(me, std::string(255, 'x').c_str(), CP_WINANSI), nullptr);
  EXPECT_TRUE(DdeFreeStringHandle(me, c));
  EXPECT_FALSE(DdeFreeStringHandle(me, c)) << "the instance held one";
  EXPECT_EQ(DdeQueryStringA(me, c, nullptr, 0, CP_WINANSI), 0u) << "the text went with the last handle";
}

TEST_F(Dde, ConnectionsReachOnlyServersOfTheService) {
  HCONV conv = connect("EXCEL", "Sheet1");
  ASSERT_NE(conv, nullptr);
  // Both calls are recorded before any pumping, so connecting is synchronous. The service reads
  // "Excel" although "EXCEL" was asked for, because the handle keeps the first spelling.
  EXPECT_EQ(g_server.calls, (std::vector<std::string>{"connect Sheet1 Excel", "confirm Sheet1 Excel"}));
  g_server.calls.clear();
  EXPECT_EQ(connect("123W", "Sheet1"), nullptr) << "a filtering server hears only of its own names";
  EXPECT_TRUE(g_server.calls.empty());
  EXPECT_EQ(DdeGetLastError(g_client.instance), static_cast<UINT>(DMLERR_NO_CONV_ESTABLISHED));
  g_server.answer = nullptr;  // refuses every connection
  EXPECT_EQ(connect("Excel", "Other"), nullptr);
  EXPECT_EQ(g_server.calls, std::vector<std::string>{"connect Other Excel"});
  g_server.calls.clear();
  // The server's own instance connects here, and its answer still refuses. The null result alone
  // would therefore prove little; the check that counts is the client's empty list.
  EXPECT_EQ(DdeConnect(g_server.instance, service, client("Sheet1"), nullptr), nullptr);
  EXPECT_TRUE(g_client.calls.empty()) << "a client-only instance is never asked";
}

TEST_F(Dde, AWildcardRequestTakesTheFirstPairTheServerNames) {
  g_server.answer = [](UINT type, HSZ, HSZ, HDDEDATA) -> HDDEDATA {
    if (type != XTYP_WILDCONNECT) return nullptr;
    // The list of pairs ends with a pair of null handles, and sizeof pairs sends that end mark
    // along. The strings are created in the server's instance, which owns the reply.
    HSZPAIR pairs[2] = {{DdeCreateStringHandleA(g_server.instance, "Excel", CP_WINANSI),
                         DdeCreateStringHandleA(g_server.instance, "Book1", CP_WINANSI)},
                        {nullptr, nullptr}};
    return DdeCreateDataHandle(g_server.instance, reinterpret_cast<BYTE*>(pairs), sizeof pairs, 0, nullptr, 0, 0);
  };
  HCONV conv = DdeConnect(g_client.instance, nullptr, client("Book1"), nullptr);
  ASSERT_NE(conv, nullptr);
  // The client left the service open, so the first line ends in an empty name. The confirmation
  // carries the service the server chose.
  EXPECT_EQ(g_server.calls, (std::vector<std::string>{"wildconnect Book1 ", "confirm Book1 Excel"}));
}

TEST_F(Dde, TransactionsAreAnsweredWithThePartnersFlags) {
  HCONV conv = connect();
  ASSERT_NE(conv, nullptr);
  struct Case {
    const char* why;
    UINT type;
    UINT answerFlags;
    bool ok;
    UINT error;
  };
  const Case cases[] = {
      {"poke acknowledged", XTYP_POKE, DDE_FACK, true, DMLERR_NO_ERROR},
      {"poke while busy", XTYP_POKE, DDE_FBUSY, false, DMLERR_BUSY},
      {"poke not processed", XTYP_POKE, DDE_FNOTPROCESSED, false, DMLERR_NOTPROCESSED},
      {"execute acknowledged", XTYP_EXECUTE, DDE_FACK, true, DMLERR_NO_ERROR},
      {"execute while busy", XTYP_EXECUTE, DDE_FBUSY, false, DMLERR_BUSY},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    // The lambda captures a copy of the flags, since it is stored in g_server.
    UINT flags = c.answerFlags;
    g_server.answer = [flags](UINT, HSZ, HSZ, HDDEDATA) { return flagsAnswer(flags); };
    g_server.calls.clear();
    // 77 is none of the answers in the table, so a call that left the result untouched would be
    // noticed.
    DWORD result = 77;
    HDDEDATA h = transact(conv, c.type == XTYP_POKE ? "R1C1" : nullptr, c.type, "1.5", &result);
    EXPECT_EQ(h != nullptr, c.ok);
    EXPECT_EQ(result, flags);
    EXPECT_EQ(DdeGetLastError(g_client.instance), c.error);
    std::string item = c.type == XTYP_POKE ? "R1C1" : "";
    std::string name = c.type == XTYP_POKE ? "poke" : "execute";
    // std::string(1, '\0') adds the zero that was sent; written inside the literal it would end
    // the C string early.
    EXPECT_EQ(g_server.calls, std::vector<std::string>{name + " Sheet1 " + item + " [1.5" + std::string(1, '\0') + "]"});
  }
}

TEST_F(Dde, ARequestGivesTheClientTheServersData) {
  HCONV conv = connect();
  g_server.answer = [](UINT type, HSZ, HSZ item, HDDEDATA) -> HDDEDATA {
    if (type != XTYP_REQUEST) return nullptr;
    const char cells[] = "1\t2\r\n";
    return DdeCreateDataHandle(g_server.instance, reinterpret_cast<const BYTE*>(cells), sizeof cells, 0, item,
                               CF_TEXT, 0);
  };
  HDDEDATA data = transact(conv, "R1C1:R1C2", XTYP_REQUEST);
  ASSERT_NE(data, nullptr);
  char bytes[16] = "";
  // Five characters and the zero make 6 bytes, although the buffer offers 16.
  EXPECT_EQ(DdeGetData(data, reinterpret_cast<BYTE*>(bytes), sizeof bytes, 0), 6u);
  EXPECT_STREQ(bytes, "1\t2\r\n");
  // Reads 2 bytes from offset 3. The bytes before it are "1", the tab and "2", so the result is
  // the line end.
  EXPECT_EQ(DdeGetData(data, reinterpret_cast<BYTE*>(bytes), 2, 3), 2u);
  EXPECT_EQ(std::string(bytes, 2), "\r\n");
  EXPECT_EQ(DdeGetData(data, nullptr, 0, 0), 6u);
  EXPECT_TRUE(DdeFreeDataHandle(data));
  // The first call released the handle, so a second one must fail rather than release it again.
  EXPECT_FALSE(DdeFreeDataHandle(data));
  g_server.answer = nullptr;
  EXPECT_EQ(transact(conv, "R9C9", XTYP_REQUEST), nullptr);
  EXPECT_EQ(DdeGetLastError(g_client.instance), static_cast<UINT>(DMLERR_NOTPROCESSED));
}

TEST_F(Dde, AccessedDataEndsInAZeroTheDataDoesNotCount) {
  const char noZero[] = {'1', '\t', '2'};
  HDDEDATA data = DdeCreateDataHandle(g_client.instance, reinterpret_cast<const BYTE*>(noZero), sizeof noZero, 0,
                                      nullptr, CF_TEXT, 0);
  ASSERT_NE(data, nullptr);
  DWORD size = 99;
  const BYTE* bytes = DdeAccessData(data, &size);
  ASSERT_NE(bytes, nullptr);
  EXPECT_EQ(size, 3u);
  // Reads one byte past the reported size on purpose. Callers may treat the bytes as a C string
  // even when the sender's data, here 3 bytes, had no zero.
  EXPECT_EQ(bytes[3], 0);
  EXPECT_EQ(DdeGetData(data, nullptr, 0, 0), 3u);
  DdeUnaccessData(data);
  DdeFreeDataHandle(data);
  HDDEDATA empty = DdeCreateDataHandle(g_client.instance, nullptr, 0, 0, nullptr, CF_TEXT, 0);
  // Data of no bytes is still a real handle, distinct from the null that reports failure.
  ASSERT_NE(empty, nullptr);
  bytes = DdeAccessData(empty, &size);
  ASSERT_NE(bytes, nullptr);
  EXPECT_EQ(size, 0u);
  EXPECT_EQ(bytes[0], 0);
  DdeUnaccessData(empty);
  DdeFreeDataHandle(empty);
}

TEST_F(Dde, AnUnansweredTransactionTimesOutOnTheVirtualClock) {
  HCONV conv = connect();
  // CBR_BLOCK stands for a partner that gives no reply. It is set after connect(), which needs the
  // default answer to be accepted.
  g_server.answer = [](UINT, HSZ, HSZ, HDDEDATA) { return CBR_BLOCK; };
  struct Case {
    UINT type;
    const char* item;
    UINT error;
  };
  const Case cases[] = {{XTYP_REQUEST, "R1C1", DMLERR_DATAACKTIMEOUT},
                        {XTYP_POKE, "R1C1", DMLERR_POKEACKTIMEOUT},
                        {XTYP_EXECUTE, nullptr, DMLERR_EXECACKTIMEOUT},
                        {XTYP_ADVSTART, "R1C1", DMLERR_ADVACKTIMEOUT}};
  for (const Case& c : cases) {
    SCOPED_TRACE(typeName(c.type));
    int64_t before = rkClockNowMs();
    EXPECT_EQ(transact(conv, c.item, c.type, "x"), nullptr);
    // The test never advances the clock itself; the waiting transaction does, and by exactly its
    // time-out. Each type has its own error code.
    EXPECT_EQ(rkClockNowMs() - before, 12000);
    EXPECT_EQ(DdeGetLastError(g_client.instance), c.error);
  }
}

TEST_F(Dde, AdviseDataReachesTheClientFromThePump) {
  HCONV conv = connect();
  ASSERT_NE(transact(conv, "R1C1", XTYP_ADVSTART), nullptr) << "hot link";
  ASSERT_NE(transact(conv, "R2C2", XTYP_ADVSTART | XTYPF_NODATA), nullptr) << "warm link";
  // Replaces the default answer only now, because the two links above needed it to accept
  // XTYP_ADVSTART.
  g_server.answer = [](UINT type, HSZ, HSZ item, HDDEDATA) -> HDDEDATA {
    if (type != XTYP_ADVREQ) return nullptr;
    return DdeCreateDataHandle(g_server.instance, reinterpret_cast<const BYTE*>("7"), 2, 0, item, CF_TEXT, 0);
  };
  HSZ topic = DdeCreateStringHandleA(g_server.instance, "Sheet1", CP_WINANSI);
  g_server.calls.clear();
  EXPECT_TRUE(DdePostAdvise(g_server.instance, topic, DdeCreateStringHandleA(g_server.instance, "R1C1", CP_WINANSI)));
  // "r2c2" must find the link started as "R2C2", as item names are compared without case.
  EXPECT_TRUE(DdePostAdvise(g_server.instance, topic, DdeCreateStringHandleA(g_server.instance, "r2c2", CP_WINANSI)));
  // No link exists for R3C3. Posting still succeeds, and neither side hears of it.
  EXPECT_TRUE(DdePostAdvise(g_server.instance, topic, DdeCreateStringHandleA(g_server.instance, "R3C3", CP_WINANSI)));
  EXPECT_EQ(g_server.calls, std::vector<std::string>{"advreq Sheet1 R1C1"}) << "no data asked for the warm link";
  EXPECT_TRUE(g_client.calls.empty()) << "nothing before the pump runs";
  rk::wintest::pumpUntilIdle();
  // The hot link delivers "7" with its zero; the warm link delivers only the notice, without data.
  EXPECT_EQ(g_client.calls,
            (std::vector<std::string>{"advdata Sheet1 R1C1 [7" + std::string(1, '\0') + "]", "advdata Sheet1 R2C2"}));
  // The server's answer returns null for XTYP_ADVSTOP, yet the stop succeeds: ending a link does
  // not need the server's consent.
  ASSERT_NE(transact(conv, "R1C1", XTYP_ADVSTOP), nullptr);
  EXPECT_EQ(transact(conv, "R1C1", XTYP_ADVSTOP), nullptr) << "no link left";
  g_client.calls.clear();
  DdePostAdvise(g_server.instance, topic, DdeCreateStringHandleA(g_server.instance, "R1C1", CP_WINANSI));
  rk::wintest::pumpUntilIdle();
  EXPECT_TRUE(g_client.calls.empty());
}

TEST_F(Dde, TheOtherSideHearsOfADisconnection) {
  HCONV conv = connect();
  ASSERT_EQ(g_server.conversations.size(), 1u);
  // Each side has a handle of its own to the conversation. This one is the server's, recorded at
  // the confirmation, and conv is the client's.
  EXPECT_TRUE(DdeDisconnect(g_server.conversations[0]));
  EXPECT_FALSE(DdeDisconnect(g_server.conversations[0])) << "that side let it go";
  // The client has not pumped yet and so has not heard of the end, but a transaction already fails
  // at once.
  EXPECT_EQ(transact(conv, "R1C1", XTYP_REQUEST), nullptr);
  EXPECT_EQ(DdeGetLastError(g_client.instance), static_cast<UINT>(DMLERR_NO_CONV_ESTABLISHED));
  rk::wintest::pumpUntilIdle();
  EXPECT_EQ(g_client.calls, std::vector<std::string>{"disconnect  "});
  EXPECT_FALSE(DdeDisconnect(conv)) << "the record went with the last side";
  HCONV again = connect();
  ASSERT_NE(again, nullptr);
  g_server.calls.clear();
  EXPECT_TRUE(DdeUninitialize(g_client.instance));
  // TearDown ends whatever instance is stored here, so the number of the ended one must not stay.
  g_client.instance = 0;
  rk::wintest::pumpUntilIdle();
  EXPECT_EQ(g_server.calls, std::vector<std::string>{"disconnect  "}) << "an ended instance leaves its conversations";
}

TEST_F(Dde, DeliveriesSurviveAResetOfTheWindowSystem) {
  HCONV conv = connect();
  // The reset comes between connecting and the transaction, so the conversation has to outlast the
  // window and the delivery has to find a way without the old one.
  rk::wintest::reset();  // the pump window goes
  g_server.answer = [](UINT, HSZ, HSZ, HDDEDATA) { return flagsAnswer(DDE_FACK); };
  EXPECT_NE(transact(conv, nullptr, XTYP_EXECUTE, "[x]"), nullptr);
}

}  // namespace
