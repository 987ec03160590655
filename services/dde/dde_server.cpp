// The server's "System" topic: requests of its topic, item and format lists
// in text format, and execute strings whose bracketed commands run on the
// kernel's command line one after the other (refused as busy while the
// kernel is not idle, so that the partner may try again).
#include "dde_server.h"

#include <cstring>

#include "RkPlatform.h"
#include "RkSys32.h"
#include "dde_state.h"

namespace dde {

namespace {

constexpr DWORD kExecuteBufferBytes = 512;  // 511 bytes of command text and a zero

struct SystemItem {
  const char* name;
  const char* reply;
};

const SystemItem kSystemItems[kSystemItemCount] = {
    {"Topics", "System"},
    {"SysItems", "Topics\tSysItems\tFormats"},
    {"Formats", "CF_TEXT"},
};

HDDEDATA flags(UINT value) { return reinterpret_cast<HDDEDATA>(static_cast<uintptr_t>(value)); }

// Runs each bracketed command of the text (changed in place) in order: a
// "[" outside brackets starts one, its matching "]" ends it, inner pairs
// stay part of it, text outside brackets is ignored. A stray "]" leaves
// the depth below 0, so the next "[" only brings it back.
void runCommands(char* text) {
  int16_t depth = 0;
  char* start = nullptr;
  for (size_t i = 0; text[i]; ++i) {
    unsigned char b = static_cast<unsigned char>(text[i]);
    if (rkIsSjisLead(b) && text[i + 1]) {
      ++i;  // a double-byte character: its trail byte is no bracket
      continue;
    }
    if (b == '[') {
      if (depth == 0) start = text + i + 1;
      ++depth;
    } else if (b == ']') {
      --depth;
      if (depth == 0 && start) {
        text[i] = '\0';
        sysKrnlExecCommandLine(start);
        start = nullptr;
      }
    }
  }
}

}  // namespace

const char* systemItemName(int index) { return kSystemItems[index].name; }

HDDEDATA systemRequest(HSZ item, UINT format) {
  if (format != CF_TEXT) return nullptr;
  DdeState& s = state();
  for (int i = 0; i < kSystemItemCount; ++i) {
    if (DdeCmpStringHandles(item, s.items[i]) != 0) continue;
    const char* reply = kSystemItems[i].reply;
    return DdeCreateDataHandle(s.instance, reinterpret_cast<const BYTE*>(reply),
                               static_cast<DWORD>(std::strlen(reply) + 1), 0, item, format, 0);
  }
  return nullptr;
}

HDDEDATA ddeExecuteCommands(HDDEDATA data) {
  if (!sysKrnlIsIdle(nullptr) || !sysKrnlQueryExecCommandLine()) return flags(DDE_FBUSY);
  char text[kExecuteBufferBytes] = {};
  DWORD n = DdeGetData(data, reinterpret_cast<BYTE*>(text), kExecuteBufferBytes - 1, 0);
  if (n == 0) return nullptr;
  text[n] = '\0';
  runCommands(text);
  return flags(DDE_FACK);
}

}  // namespace dde
