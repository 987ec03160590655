// The start and end of the library's DDE services: the private heap every
// client record comes from, the one DDE instance with its callback, the
// server's names and the client's application table. The callback sends
// the server's own topic to the server and everything else to the client.
#include <cstring>

#include "RkPlatform.h"
#include "RkSys32.h"
#include "dde_server.h"
#include "dde_state.h"

namespace dde {

namespace {

constexpr size_t kHeapBytes = 65536;
constexpr const char* kServiceName = "TVornWinDDE";
constexpr const char* kSystemTopic = "System";

// The callback's eight arguments in one record.
struct DdeCallbackBlock {
  ULONG_PTR data1;
  ULONG_PTR data2;
  HDDEDATA data;
  HSZ topic;   // the first string handle
  HSZ item;    // the second (the service for a connection request)
  HCONV conversation;
  UINT format;
  UINT type;
};

// The System topic's handler: a request is answered with its item's text,
// an execute string runs its commands.
HDDEDATA ddeSystemTopic(const DdeCallbackBlock& block) {
  if (block.type == XTYP_REQUEST) return systemRequest(block.item, block.format);
  return ddeExecuteCommands(block.data);
}

HDDEDATA ddeServerCallback(UINT type, UINT format, HCONV conversation, HSZ hsz1, HSZ hsz2, HDDEDATA data,
                           ULONG_PTR data1, ULONG_PTR data2) {
  DdeCallbackBlock block{data1, data2, data, hsz1, hsz2, conversation, format, type};
  DdeState& s = state();
  if (!block.topic || DdeCmpStringHandles(block.topic, s.systemTopic) != 0) {
    return ddeClientCallback(block.type, block.format, block.conversation, block.topic, block.item, block.data);
  }
  switch (block.type) {
    case XTYP_CONNECT:
      return reinterpret_cast<HDDEDATA>(
          static_cast<uintptr_t>(DdeCmpStringHandles(block.item, s.service) == 0 ? TRUE : FALSE));
    case XTYP_REQUEST:
    case XTYP_EXECUTE: return ddeSystemTopic(block);
    default: return nullptr;
  }
}

void ddeRegisterNames(DdeState& s) {
  s.service = DdeCreateStringHandleA(s.instance, kServiceName, CP_WINANSI);
  s.systemTopic = DdeCreateStringHandleA(s.instance, kSystemTopic, CP_WINANSI);
  for (int i = 0; i < kSystemItemCount; ++i) {
    s.items[i] = DdeCreateStringHandleA(s.instance, systemItemName(i), CP_WINANSI);
  }
}

void ddeFreeNames(DdeState& s) {
  for (HSZ* hsz : {&s.service, &s.systemTopic, &s.items[0], &s.items[1], &s.items[2]}) {
    if (*hsz) DdeFreeStringHandle(s.instance, *hsz);
    *hsz = nullptr;
  }
}

void systemBox(const char* utf8Text, const char* caption) {
  MessageBoxA(sysDlgGetParentWindow(), rkSjis(utf8Text), caption, MB_ICONHAND);
}

}  // namespace

DdeState& state() {
  static DdeState s{};
  return s;
}

void* heapAlloc(size_t bytes) {
  HANDLE heap = state().heap;
  return heap ? HeapAlloc(heap, HEAP_ZERO_MEMORY, bytes) : nullptr;
}

void heapFree(void* block) {
  if (block && state().heap) HeapFree(state().heap, 0, block);
}

char* heapCopy(const char* text) {
  const char* from = text ? text : "";
  size_t n = std::strlen(from);
  char* copy = static_cast<char*>(heapAlloc(n + 1));
  if (copy) std::memcpy(copy, from, n + 1);
  return copy;
}

}  // namespace dde

using namespace dde;

RK_API int tvsDdeInitialize(void) {
  DdeState& s = state();
  if (s.heap) return 1;  // on already
  s.heap = HeapCreate(0, kHeapBytes, kHeapBytes);
  if (!s.heap) {
    systemBox("セレクタ割当のエラー", "ddeAllocSelector");
    return 0;
  }
  if (DdeInitializeA(&s.instance, ddeServerCallback, APPCMD_FILTERINITS, 0) != DMLERR_NO_ERROR) {
    HeapDestroy(s.heap);
    s.heap = nullptr;
    return 0;
  }
  ddeRegisterNames(s);
  DdeNameService(s.instance, s.service, nullptr, DNS_REGISTER);
  setupApplications();
  return 1;
}

RK_API int tvsDdeUninitialize(void) {
  DdeState& s = state();
  if (s.instance && s.heap) {
    DdeNameService(s.instance, s.service, nullptr, DNS_UNREGISTER);
    ddeFreeNames(s);
    closeAll();
  }
  // The instance itself stays; the next start takes it up again.
  if (!s.heap || !HeapDestroy(s.heap)) {
    systemBox("メモリ割当のエラー", "ddeAllocPtr");
    return 0;
  }
  s.heap = nullptr;
  return 1;
}
