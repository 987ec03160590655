// What the files of services/dde share: the one DDE instance of the library
// with its private heap and string handles, the spreadsheet application
// table and the defaults, the client's conversation records, and the calls
// the server, the client and the worksheet exchange make of one another.
#pragma once

#include <cstddef>
#include <cstdint>

#include "RkSrvc32/dde.h"
#include "RkWinDde.h"

namespace dde {

constexpr size_t kServiceNameSize = 33;
constexpr size_t kPathSize = 260;
constexpr size_t kOpenCommandSize = 263;
constexpr size_t kFormNameSize = 32;
constexpr int kAppCount = 2;
constexpr uint16_t kMaxConversations = 32;
constexpr DWORD kTransactionTimeoutMs = 12000;

// One spreadsheet application the client knows.
struct DdeAppEntry {
  char service[kServiceNameSize];        // its DDE service name
  char className[kPathSize];             // its class under HKEY_CLASSES_ROOT
  char startCommand[kPathSize];
  char defaultDocument[kPathSize];
  char openCommand[kOpenCommandSize];    // "%1" stands for the document
  uint32_t cellStyle;                    // 0 R1C1, 1 A1
  uint32_t flags;                        // kAppFound
};
constexpr uint32_t kAppFound = 0x01;      // the class is registered

constexpr uint32_t kStyleR1C1 = 0;
constexpr uint32_t kStyleA1 = 1;

// The defaults the channel dialog edits.
struct DdeDefaults {
  char application[kServiceNameSize];
  char topic[kPathSize];
  char command[kPathSize];
  int row;             // the current application row, -1 for none
  uint32_t cellStyle;  // the current cell style
  uint32_t flags;      // kAutoUpdate
};
constexpr uint32_t kAutoUpdate = 0x01;  // a bound drawing follows its worksheet

// The output format of the worksheet exchange.
struct DdeFormat {
  uint8_t kind;                 // kFormatParameters or kFormatPropertyForm
  uint16_t content;             // kContent... bits (parameter format)
  char formName[kFormNameSize];  // the property form (property-form format)
};
constexpr uint8_t kFormatParameters = 1;
constexpr uint8_t kFormatPropertyForm = 2;
constexpr uint16_t kContentNames = 0x01;
constexpr uint16_t kContentCommon = 0x02;
constexpr uint16_t kContentKind = 0x04;
constexpr uint16_t kContentProperties = 0x08;

// One client conversation (allocated zero-filled from the private heap).
struct DdeConversation {
  DdeConversation* prev;
  DdeConversation* next;
  uint16_t id;            // 1..32
  uint32_t flags;         // kConv... bits
  HCONV conversation;     // 0 when not connected
  const char* lastData;   // the last request's bytes (accessed)
  DWORD lastSize;
  HDDEDATA lastHandle;
  char* application;      // heap copies
  char* topic;
  char* item;             // the range the exchange last wrote or read
  HSZ hszApplication;
  HSZ hszTopic;
  uint32_t cellStyle;
  DrawingId drawing;      // the bound drawing of the exchange
  uint16_t startRow;
  uint16_t startColumn;
  uint16_t rowsWritten;
  uint16_t columnCount;
  uint32_t callerValue;   // stored for the caller, never read
  DdeNotifyProc notify;
  DdeFormat format;
  uint16_t held;          // exchanges running on it: a partner's end frees it afterwards
};
constexpr uint32_t kConvNameEmpty = 0x01;     // application or topic was empty at connection
constexpr uint32_t kConvPartnerEnded = 0x02;
constexpr uint32_t kConvEndedHere = 0x04;
constexpr uint32_t kConvAdvising = 0x08;

struct ConversationList {
  uint16_t count;
  DdeConversation* first;
  DdeConversation* last;
};

struct DdeState {
  DWORD instance;    // 0 until the first start
  HANDLE heap;       // null while the services are off
  HSZ service;       // "TVornWinDDE"
  HSZ systemTopic;   // "System"
  HSZ items[3];      // "Topics", "SysItems", "Formats"
  ConversationList conversations;
  uint32_t usedIds;  // bit n - 1 for id n
  DdeAppEntry apps[kAppCount];
  DdeDefaults defaults;
  DdeFormat defaultFormat;
  int exchanging;    // a worksheet exchange runs: advise data waits for the next change
};

DdeState& state();

// ---------------------------------------------------------------- the private heap
// A zero-filled block, or null.
void* heapAlloc(size_t bytes);
void heapFree(void* block);
// A heap copy of the text (null text: ""), or null.
char* heapCopy(const char* text);

// ---------------------------------------------------------------- server and callback
// The client's share of the callback: advise data and disconnections of
// conversations on topics other than the server's own.
HDDEDATA ddeClientCallback(UINT type, UINT format, HCONV conversation, HSZ hsz1, HSZ hsz2, HDDEDATA data);

// ---------------------------------------------------------------- applications and defaults
void setupApplications();
// The row whose service name agrees with the first 3 characters of `name`,
// -1 for none.
int appRowOf(const char* name);
int ddeSelectApp(const char* name, bool takeStartCommand);
void ddeSetDefaults(const char* application, const char* topic, const char* command);

// ---------------------------------------------------------------- cells
// The name of a cell and of a range in a cell style, into `size` bytes.
void ddeCellName(uint32_t style, int row, int column, char* out, size_t size);
void ddeRangeName(uint32_t style, int row, int column, int rows, int columns, char* out, size_t size);

// ---------------------------------------------------------------- conversations
DdeConversation* conversationById(uint16_t id);
DdeConversation* conversationByHandle(HCONV handle);
bool usable(const DdeConversation* c);
// The usable conversation with the application and topic (without regard
// to case), or null.
DdeConversation* findUsable(const char* application, const char* topic);
DdeConversation* ddeConnect(const char* application, const char* topic);
// Closes the record (disconnecting first when asked) and frees it.
void ddeClose(DdeConversation* c, bool disconnect);
void closeAll();
// Keeps the record while an exchange runs on it; a partner's end that came
// meanwhile frees it at the release. Use conversationById afterwards.
void hold(DdeConversation* c);
void release(DdeConversation* c);
// Sets the conversation's item (a heap copy); false without memory.
bool setItem(DdeConversation* c, const char* item);

// ---------------------------------------------------------------- transactions
// One synchronous transaction in text format (format 0) with the item (or
// none); for a request the answer is kept in the record. The transaction's
// own result: 1 answered and acknowledged, 0 refused, busy or timed out.
int ddeTransact(DdeConversation* c, const char* item, UINT type, const char* data, size_t size, UINT format);
int poke(DdeConversation* c, const char* item, const char* text);
// The answer of a text request, accessed (until forgetData); null for none.
const char* request(DdeConversation* c, const char* item);
void forgetData(DdeConversation* c);
int ddeAdviseStart(DdeConversation* c, const char* item, bool withoutData);
int ddeAdviseStop(DdeConversation* c, const char* item);

// ---------------------------------------------------------------- starting applications
DdeConversation* ddeAppInitiate(const char* application, const char* topic, const char* command);
// Starts the program of the command line (program and arguments split as
// the shell's quoting would, no shell run), with the document as one more
// argument when given; true when it started.
bool startProgram(const char* command, const char* document);

// ---------------------------------------------------------------- dialogs
int ddeChannelDialog(HWND parent, UINT id);
// The conversation with the default application and worksheet, after the
// user agreed to switch from one already connected (message 13302); null
// on No or when it cannot connect (message 13301).
DdeConversation* defaultChannel();
int ddeFormatDialog(HWND parent, DdeFormat* format);
HINSTANCE moduleInstance();

}  // namespace dde
