// Fuzzes the library's DDE services with what a partner sends. The first
// byte picks what the rest is: an execute string (and a request item) sent
// to the server's System topic, the answer of a partner worksheet to a
// request of numbers, the rows of a worksheet read into a drawing and
// compared with it (parameter or property-form format), or the name of an
// item whose advise data arrives. Nothing may read or write past a buffer
// or a data handle; every command line that reaches the kernel is a piece
// of the first 511 bytes without its brackets' end; no more numbers than
// cells are read; an advise item reaches the notification in at most 40
// bytes; the frame is enabled again after each exchange.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "RkDB32.h"
#include "RkEnti32/property.h"
#include "RkPlatform.h"
#include "RkSrvc32.h"
#include "RkSys32.h"
#include "RkWinDde.h"
#include "RkWinTest.h"
#include "RkWinTestModal.h"

namespace {

constexpr size_t kExecuteBytes = 511;

std::string g_input;                 // the bytes after the first
std::vector<std::string> g_executed;  // the command lines that reached the kernel
DWORD g_partner = 0;
DWORD g_client = 0;
HSZ g_service = nullptr;
int g_mode = 0;

HDDEDATA flags(UINT v) { return reinterpret_cast<HDDEDATA>(static_cast<uintptr_t>(v)); }

std::string text(DWORD instance, HSZ h) {
  char buffer[300] = "";
  DdeQueryStringA(instance, h, buffer, sizeof buffer, CP_WINANSI);
  return buffer;
}

HDDEDATA answer(HSZ item, const std::string& bytes) {
  return DdeCreateDataHandle(g_partner, reinterpret_cast<const BYTE*>(bytes.data()), static_cast<DWORD>(bytes.size()),
                             0, item, CF_TEXT, 0);
}

// The row of a requested item "R<row>C...", or 0.
int requestedRow(const std::string& item) {
  if (item.size() < 2 || item[0] != 'R') return 0;
  return std::atoi(item.c_str() + 1);
}

// Row r of the worksheet: the r-th line of the input with its line feed;
// an empty row past the input.
std::string worksheetRow(int r) {
  size_t from = 0;
  for (int i = 1; i < r && from != std::string::npos; ++i) {
    from = g_input.find('\n', from);
    if (from != std::string::npos) ++from;
  }
  if (from == std::string::npos || from >= g_input.size()) return std::string("\t\t\t\r\n", 6);
  size_t to = g_input.find('\n', from);
  return g_input.substr(from, to == std::string::npos ? std::string::npos : to - from + 1);
}

HDDEDATA partnerCallback(UINT type, UINT, HCONV, HSZ, HSZ hsz2, HDDEDATA, ULONG_PTR, ULONG_PTR) {
  switch (type) {
    case XTYP_CONNECT: return flags(TRUE);
    case XTYP_REQUEST:
    case XTYP_ADVREQ:
      if (g_mode == 1) return answer(hsz2, g_input);
      return answer(hsz2, worksheetRow(requestedRow(text(g_partner, hsz2))));
    case XTYP_POKE:
    case XTYP_EXECUTE: return flags(DDE_FACK);
    case XTYP_ADVSTART: return flags(TRUE);
    default: return nullptr;
  }
}

HDDEDATA clientCallback(UINT, UINT, HCONV, HSZ, HSZ, HDDEDATA, ULONG_PTR, ULONG_PTR) { return nullptr; }

int g_notified = 0;
int notified(uint16_t, const char* item) {
  if (std::strlen(item) > 40) std::abort();
  ++g_notified;
  return 1;
}

void acceptDialogs() {
  rk::wintest::setModalResponder([](HWND dialog, int round) {
    if (round == 0) rk::wintest::clickCentre(GetDlgItem(dialog, IDOK));
    return true;
  });
}

// ---------------------------------------------------------------- the modes

void execute() {
  HSZ service = DdeCreateStringHandleA(g_client, "TVornWinDDE", CP_WINANSI);
  HSZ topic = DdeCreateStringHandleA(g_client, "System", CP_WINANSI);
  HCONV conv = DdeConnect(g_client, service, topic, nullptr);
  if (!conv) std::abort();
  g_executed.clear();
  DWORD result = 0;
  DdeClientTransaction(reinterpret_cast<BYTE*>(g_input.data()), static_cast<DWORD>(g_input.size()), conv, nullptr,
                       CF_TEXT, XTYP_EXECUTE, 12000, &result);
  const std::string read = g_input.substr(0, std::min(kExecuteBytes, g_input.size()));
  for (const std::string& line : g_executed) {
    if (line.size() >= kExecuteBytes || read.find(line) == std::string::npos) std::abort();
  }
  std::string item = g_input.substr(0, std::strlen(g_input.c_str()));
  if (!item.empty() && item.size() < 256) {
    HSZ hsz = DdeCreateStringHandleA(g_client, item.c_str(), CP_WINANSI);
    HDDEDATA data = DdeClientTransaction(nullptr, 0, conv, hsz, CF_TEXT, XTYP_REQUEST, 12000, nullptr);
    if (data) DdeFreeDataHandle(data);
    DdeFreeStringHandle(g_client, hsz);
  }
  DdeDisconnect(conv);
  DdeFreeStringHandle(g_client, service);
  DdeFreeStringHandle(g_client, topic);
}

void requestReals(uint8_t shape) {
  uint16_t id = tvsDdeInitiate("Excel", "Book1");
  if (!id) std::abort();
  uint16_t rows = static_cast<uint16_t>(1 + shape % 4), columns = static_cast<uint16_t>(1 + shape / 4 % 4);
  double values[16 + 1];
  values[rows * columns] = 12345;
  uint16_t n = tvsDdeRequestReals(id, 1, 1, rows, columns, values);
  if (n > rows * columns || values[rows * columns] != 12345) std::abort();
  tvsDdeTerminate(id);
}

EntRecord* put(DrawingId drawing, EntRecord* e) {
  SelCtrl* sel = sysDbGetSelCtrlPtr(drawing);
  if (e && sel && sysDbPutSelEnt(sel, e) == 1) e->flags |= kEntFlagSelected | kEntFlagInSelList;
  return e;
}

void readRows(uint8_t format) {
  DrawingId drawing = tvsDbNewCreate();
  if (!drawing) std::abort();
  DbCtrl* db = nullptr;
  EntRecord* e = nullptr;
  LineParam line{{1, 2}, {3, 4}};
  sysDbPutLine(drawing, &line, nullptr, &db, &e);
  put(drawing, e);
  EntityHndl h = enthMakeHandle(db, e);
  tvsEnthPutProperty(&h, "NAME", "Bolt");
  CircParam circle{{5, 5}, 2};
  sysDbPutCirc(drawing, &circle, nullptr, &db, &e);
  put(drawing, e);
  Vector points[3] = {{0, 0}, {1, 1}, {2, 0}};
  SplnParam spline{0, 3, points};
  sysDbPutSpln(drawing, &spline, nullptr, &db, &e);
  put(drawing, e);
  // Without a header of its own the input gets one of a format.
  if (format & 1) {
    std::string header = format & 2 ? "1\tx\t2\tF\r\n\r\n\r\n" : "1\tx\t1\t" + std::to_string(format >> 2) + "\r\n\r\n";
    g_input = header + g_input;
  }
  HWND frame = sysKrnlGetTopWindow();
  tvsDdeReadDb(drawing, 1, 1);
  tvsDdeEvalDb(drawing, 1, 1);
  if (!IsWindowEnabled(frame)) std::abort();
  tvsDdeTermDb(drawing);
  tvsDbDelete(drawing);
}

void adviseItem() {
  uint16_t id = tvsDdeInitiate("Excel", "Book1");
  if (!id) std::abort();
  tvsDdeSetParams(id, 0, notified);
  std::string item = g_input.substr(0, std::strlen(g_input.c_str()));
  if (item.size() > 255) item.resize(255);
  if (!item.empty() && tvsDdeAdvise(id, item.c_str())) {
    HSZ topic = DdeCreateStringHandleA(g_partner, "Book1", CP_WINANSI);
    HSZ hsz = DdeCreateStringHandleA(g_partner, item.c_str(), CP_WINANSI);
    DdePostAdvise(g_partner, topic, hsz);
    rk::wintest::pumpUntilIdle();
    DdeFreeStringHandle(g_partner, hsz);
    DdeFreeStringHandle(g_partner, topic);
  }
  tvsDdeTerminate(id);
}

}  // namespace

// The kernel's command line as the server reaches it: recorded.
RK_API int sysKrnlExecCommandLine(const char* text) {
  g_executed.push_back(text ? text : "");
  return 1;
}
RK_API int sysKrnlQueryExecCommandLine(void) { return 1; }

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  rk::setBoxResponder([](const rk::ShownBox&) { return IDOK; });
  if (!sysKrnlInitSystemLibrary(nullptr)) std::abort();
  HWND frame = sysKrnlCreateFrameWindow(0);
  if (!frame || sysKrnlInitLibraryTable() != 1) std::abort();
  char folder[4096] = "";
  if (!rkGetConfFolder(folder, sizeof folder)) std::abort();
  std::string forms = std::string(folder) + "/dde_fuzz.pft";
  sysKrnlWriteProfileString("System Generation", "PftFileName", forms.c_str());
  FormRec form{};
  std::snprintf(form.name, sizeof form.name, "F");
  std::snprintf(form.ValueProp, sizeof form.ValueProp, "NAME,_COUNT,-X,QTY");
  std::snprintf(form.TitleName, sizeof form.TitleName, "a,b,c,d");
  form.NumCols = 4;
  sysPropSaveEnumFormRecs(&form, 1, forms.c_str());
  if (tvsDdeInitialize() != 1) std::abort();
  if (DdeInitializeA(&g_partner, partnerCallback, APPCMD_FILTERINITS, 0) != DMLERR_NO_ERROR) std::abort();
  g_service = DdeCreateStringHandleA(g_partner, "Excel", CP_WINANSI);
  DdeNameService(g_partner, g_service, nullptr, DNS_REGISTER);
  if (DdeInitializeA(&g_client, clientCallback, APPCMD_CLIENTONLY, 0) != DMLERR_NO_ERROR) std::abort();
  acceptDialogs();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2 || size > 8192) return 0;
  g_mode = data[0] % 4;
  uint8_t option = data[1];
  g_input.assign(reinterpret_cast<const char*>(data + 2), size - 2);
  switch (g_mode) {
    case 0: execute(); break;
    case 1: requestReals(option); break;
    case 2: readRows(option); break;
    default: adviseItem(); break;
  }
  // What the exchange posted (the ends of its conversations) is delivered
  // within the input, so that none of it is left for the next one.
  rk::wintest::pumpUntilIdle();
  rk::clearShownBoxes();
  return 0;
}
