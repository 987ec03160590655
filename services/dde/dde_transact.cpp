// The client's transactions on a conversation: synchronous requests,
// pokes, executes and advise loops in text format with the 12000 ms
// time-out, each giving the transaction's own result; the last request's
// answer kept accessed in the record until it is forgotten; and the
// exports over them, numbers of cell ranges included.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "dde_state.h"

namespace dde {

namespace {

// Only addresses are compared, so a pointer to a record that has already left the list can be
// asked about without being dereferenced.
bool inList(const DdeConversation* c) {
  for (DdeConversation* known = state().conversations.first; known; known = known->next) {
    if (known == c) return true;
  }
  return false;
}

bool isControl(char c) { return static_cast<unsigned char>(c) < 0x20; }

// The start of the field after the one at `p`: past the next control
// character (a carriage return and a line feed count as one); null when
// none follows, so no further field exists.
const char* nextField(const char* p, const char* end) {
  while (p < end && !isControl(*p)) ++p;
  // A zero byte also counts as a control character and stops the scan, but it ends the text, so no
  // field follows it.
  if (p >= end || *p == '\0') return nullptr;
  bool pair = *p == '\r' && p + 1 < end && p[1] == '\n';
  return p + (pair ? 2 : 1);
}

// Values are taken row by row, with tabs between columns and a line end after every row, the last
// included: 1, 2, 3, 4 as 2 by 2 gives 1.000000, tab, 2.000000, line end, 3.000000, tab, 4.000000,
// line end.
std::string realsText(uint16_t rows, uint16_t columns, const double* values) {
  std::string text;
  char number[64];
  for (size_t r = 0; r < rows; ++r) {
    for (size_t c = 0; c < columns; ++c) {
      std::snprintf(number, sizeof number, "%lf", values[r * columns + c]);
      text += number;
      text += c + 1 < columns ? "\t" : "\r\n";
    }
  }
  return text;
}

}  // namespace

int ddeTransact(DdeConversation* c, const char* item, UINT type, const char* data, size_t size, UINT format) {
  if (!inList(c) || !c->conversation) return 0;
  DWORD instance = state().instance;
  UINT fmt = format ? format : CF_TEXT;
  // An execute carries its command as data and names no item; a null or empty item also goes out
  // as a null handle.
  HSZ hszItem = type != XTYP_EXECUTE && item && *item ? DdeCreateStringHandleA(instance, item, CP_WINANSI) : nullptr;
  HDDEDATA sent = nullptr;
  if (data) {
    sent = DdeCreateDataHandle(instance, reinterpret_cast<const BYTE*>(data), static_cast<DWORD>(size), 0, hszItem,
                               fmt, 0);
    if (!sent) {
      if (hszItem) DdeFreeStringHandle(instance, hszItem);
      return 0;
    }
  }
  DWORD flags = 0;
  // The size 0xFFFFFFFF tells DDEML that the first argument is a data handle rather than a buffer.
  // The call is synchronous and handles messages while it waits, so the record may be gone when it
  // returns.
  HDDEDATA answer = DdeClientTransaction(reinterpret_cast<BYTE*>(sent), sent ? 0xFFFFFFFFu : 0, c->conversation,
                                         hszItem, fmt, type, kTransactionTimeoutMs, &flags);
  if (hszItem) DdeFreeStringHandle(instance, hszItem);
  // For pokes, executes and advise loops the answer is only a success flag, not a data handle, so
  // there is nothing to access or free.
  if (type != XTYP_REQUEST) return answer ? 1 : 0;
  if (!inList(c)) {  // the partner went while the answer was awaited
    // No record is left to own the answer, so it is freed here, and c must not be dereferenced any
    // more.
    if (answer) DdeFreeDataHandle(answer);
    return 0;
  }
  // The previous answer goes before the new one is looked at, so a request that fails or comes
  // back empty from here on leaves no old text behind.
  forgetData(c);
  if (!answer) return 0;
  DWORD bytes = 0;
  BYTE* p = DdeAccessData(answer, &bytes);
  if (!p || bytes == 0) {
    DdeFreeDataHandle(answer);
    return 0;
  }
  // The pointer leads into DDEML's own memory and is valid only while the handle stays accessed,
  // which is why the handle is kept beside it for forgetData.
  c->lastData = reinterpret_cast<const char*>(p);
  c->lastSize = bytes;
  c->lastHandle = answer;
  return 1;
}

int poke(DdeConversation* c, const char* item, const char* text) {
  // The terminating zero is sent too: the text 12 goes out as three bytes.
  return ddeTransact(c, item, XTYP_POKE, text, std::strlen(text) + 1, CF_TEXT);
}

// The text is borrowed from the record: the next request on this conversation or forgetData ends
// its life.
const char* request(DdeConversation* c, const char* item) {
  return ddeTransact(c, item, XTYP_REQUEST, nullptr, 0, CF_TEXT) ? c->lastData : nullptr;
}

void forgetData(DdeConversation* c) {
  // The handle marks whether an answer is held, so forgetting twice does nothing the second time.
  if (!c->lastHandle) return;
  DdeUnaccessData(c->lastHandle);
  DdeFreeDataHandle(c->lastHandle);
  c->lastHandle = nullptr;
  c->lastData = nullptr;
  c->lastSize = 0;
}

int ddeAdviseStart(DdeConversation* c, const char* item, bool withoutData) {
  if (!item || !*item || !c->notify) return 0;
  UINT type = XTYP_ADVSTART | (withoutData ? XTYPF_NODATA : 0);
  if (!ddeTransact(c, item, type, nullptr, 0, CF_TEXT)) return 0;
  c->flags |= kConvAdvising;
  return 1;
}

int ddeAdviseStop(DdeConversation* c, const char* item) {
  int result = ddeTransact(c, item, XTYP_ADVSTOP, nullptr, 0, CF_TEXT);
  // The record is looked up again because the wait may have removed it; the flag is cleared
  // whether or not the partner agreed to stop.
  if (inList(c)) c->flags &= ~kConvAdvising;
  return result;
}

}  // namespace dde

using namespace dde;

namespace {

// A missing or empty item falls back to the conversation's own; c is dereferenced, so callers
// check it first.
const char* itemOr(const DdeConversation* c, const char* item) { return item && *item ? item : c->item; }

}  // namespace

RK_API int tvsDdeAdvise(uint16_t id, const char* item) {
  DdeConversation* c = conversationById(id);
  return c ? ddeAdviseStart(c, itemOr(c, item), true) : 0;
}

RK_API int tvsDdeUnAdvise(uint16_t id, const char* item) {
  DdeConversation* c = conversationById(id);
  return c ? ddeAdviseStop(c, itemOr(c, item)) : 0;
}

RK_API const char* tvsDdeRequest(uint16_t id, const char* item) {
  DdeConversation* c = conversationById(id);
  return c && item ? request(c, item) : nullptr;
}

RK_API int tvsDdePoke(uint16_t id, const char* item, const char* text) {
  DdeConversation* c = conversationById(id);
  return c && item && text ? poke(c, item, text) : 0;
}

RK_API int tvsDdeExecute(uint16_t id, const char* command) {
  DdeConversation* c = conversationById(id);
  return c && command ? ddeTransact(c, nullptr, XTYP_EXECUTE, command, std::strlen(command) + 1, CF_TEXT) : 0;
}

RK_API int tvsDdeFreeData(uint16_t id) {
  if (DdeConversation* c = conversationById(id)) forgetData(c);
  return 1;
}

RK_API uint16_t tvsDdeRequestReals(uint16_t id, uint16_t row, uint16_t column, uint16_t rows, uint16_t columns,
                                   double* values) {
  DdeConversation* c = conversationById(id);
  if (!c || !values) return 0;
  char range[kDdeRangeNameSize];
  ddeRangeName(c->cellStyle, row, column, rows, columns, range, sizeof range);
  const char* text = request(c, range);
  if (!text) return 0;
  // The answer need not end in a zero, so the length search is bounded by the size DDEML reported.
  const char* end = text + strnlen(text, c->lastSize);
  // Widened before multiplying, since 65535 by 65535 would overflow an int.
  size_t wanted = static_cast<size_t>(rows) * columns;
  size_t count = 0;
  // Stops at the end of the text, at the last field or when the range is full; with fewer fields
  // than cells the remaining values are left untouched.
  for (const char* p = text; p && p < end && count < wanted;) {
    values[count++] = std::atof(p);
    p = nextField(p, end);
  }
  forgetData(c);
  // Only the returned count is capped: for 300 by 300 cells up to 90000 values are stored, but
  // 65535 is reported.
  return static_cast<uint16_t>(count > 0xFFFF ? 0xFFFF : count);
}

RK_API int tvsDdePokeReals(uint16_t id, uint16_t row, uint16_t column, uint16_t rows, uint16_t columns,
                           const double* values) {
  DdeConversation* c = conversationById(id);
  if (!c || !values || rows == 0 || columns == 0) return 0;
  char range[kDdeRangeNameSize];
  ddeRangeName(c->cellStyle, row, column, rows, columns, range, sizeof range);
  // The temporary string lives until the whole expression ends, so its characters stay valid
  // throughout the poke.
  return poke(c, range, realsText(rows, columns, values).c_str()) ? rows * columns : 0;
}
