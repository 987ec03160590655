// The client's conversation records: up to 32, numbered by the lowest free
// id, made zero-filled from the private heap with copies of their names,
// connected by service and topic, found by names or handle, and closed
// (disconnecting when asked). The client's share of the callback hears of
// advise data, which reaches the record's notification while the kernel
// is idle, and of a partner that ended the conversation.
#include <cstring>

#include "RkPlatform.h"
#include "RkSys32.h"
#include "dde_state.h"

namespace dde {

namespace {

constexpr size_t kAdviseItemBytes = 41;  // at most 40 bytes of the item's name

bool sameName(const char* a, const char* b) { return lstrcmpiA(a ? a : "", b ? b : "") == 0; }

// A new record with the lowest free id, appended to the list; null when all
// 32 ids are used or the heap is full.
DdeConversation* newRecord() {
  DdeState& s = state();
  uint16_t id = 0;
  for (uint16_t n = 1; n <= kMaxConversations && !id; ++n) {
    if (!(s.usedIds & (1u << (n - 1)))) id = n;
  }
  if (!id) return nullptr;
  auto* c = static_cast<DdeConversation*>(heapAlloc(sizeof(DdeConversation)));
  if (!c) return nullptr;
  c->id = id;
  c->format = s.defaultFormat;
  s.usedIds |= 1u << (id - 1);
  ConversationList& list = s.conversations;
  c->prev = list.last;
  if (list.last) {
    list.last->next = c;
  } else {
    list.first = c;
  }
  list.last = c;
  ++list.count;
  return c;
}

void unlink(DdeConversation* c) {
  ConversationList& list = state().conversations;
  (c->prev ? c->prev->next : list.first) = c->next;
  (c->next ? c->next->prev : list.last) = c->prev;
  --list.count;
}

void freeRecord(DdeConversation* c) {
  DdeState& s = state();
  forgetData(c);
  for (HSZ hsz : {c->hszApplication, c->hszTopic}) {
    if (hsz) DdeFreeStringHandle(s.instance, hsz);
  }
  heapFree(c->application);
  heapFree(c->topic);
  heapFree(c->item);
  unlink(c);
  s.usedIds &= ~(1u << (c->id - 1));
  heapFree(c);
}

HSZ stringHandle(const char* text) {
  return text && *text ? DdeCreateStringHandleA(state().instance, text, CP_WINANSI) : nullptr;
}

void adviseData(DdeConversation* c, HSZ item) {
  if (!c->notify || (c->flags & kConvPartnerEnded) || state().exchanging) return;
  char name[kAdviseItemBytes] = "";
  DdeQueryStringA(state().instance, item, name, sizeof name, CP_WINANSI);
  if (!sysKrnlIsIdle(nullptr)) return;
  sysKrnlResetCurCommand();
  c->notify(c->id, name);  // may close the conversation
}

void partnerEnded(DdeConversation* c) {
  c->flags |= kConvPartnerEnded;  // no longer usable, whatever its names
  if (c->application && *c->application && !c->held) freeRecord(c);
}

}  // namespace

DdeConversation* conversationById(uint16_t id) {
  for (DdeConversation* c = state().conversations.first; c; c = c->next) {
    if (c->id == id) return c;
  }
  return nullptr;
}

DdeConversation* conversationByHandle(HCONV handle) {
  if (!handle) return nullptr;
  for (DdeConversation* c = state().conversations.first; c; c = c->next) {
    if (c->conversation == handle) return c;
  }
  return nullptr;
}

bool usable(const DdeConversation* c) {
  return c && c->conversation && !(c->flags & (kConvPartnerEnded | kConvEndedHere));
}

DdeConversation* findUsable(const char* application, const char* topic) {
  for (DdeConversation* c = state().conversations.first; c; c = c->next) {
    if (usable(c) && sameName(c->application, application) && sameName(c->topic, topic)) return c;
  }
  return nullptr;
}

DdeConversation* ddeConnect(const char* application, const char* topic) {
  if (!state().heap) return nullptr;
  DdeConversation* c = newRecord();
  if (!c) return nullptr;
  c->application = heapCopy(application);
  c->topic = heapCopy(topic);
  if (!c->application || !c->topic) {
    freeRecord(c);
    return nullptr;
  }
  if (*c->application) {
    ddeSelectApp(c->application, false);
    c->cellStyle = state().defaults.cellStyle;
  }
  if (!*c->application || !*c->topic) c->flags |= kConvNameEmpty;
  c->hszApplication = stringHandle(c->application);
  c->hszTopic = stringHandle(c->topic);
  c->conversation = DdeConnect(state().instance, c->hszApplication, c->hszTopic, nullptr);
  if (!c->conversation) {
    freeRecord(c);
    return nullptr;
  }
  return c;
}

void ddeClose(DdeConversation* c, bool disconnect) {
  if (disconnect && c->conversation) {
    if (c->flags & kConvAdvising) ddeAdviseStop(c, c->item);
    if (!(c->flags & kConvEndedHere)) {
      DdeDisconnect(c->conversation);
      c->conversation = nullptr;
      c->flags |= kConvEndedHere;
    }
  }
  freeRecord(c);
}

void closeAll() {
  while (DdeConversation* c = state().conversations.first) ddeClose(c, true);
}

void hold(DdeConversation* c) { ++c->held; }

void release(DdeConversation* c) {
  if (--c->held == 0 && (c->flags & kConvPartnerEnded) && c->application && *c->application) freeRecord(c);
}

bool setItem(DdeConversation* c, const char* item) {
  char* copy = heapCopy(item);
  if (!copy) return false;
  heapFree(c->item);
  c->item = copy;
  return true;
}

HDDEDATA ddeClientCallback(UINT type, UINT, HCONV conversation, HSZ, HSZ item, HDDEDATA) {
  DdeConversation* c = conversationByHandle(conversation);
  if (!c) return nullptr;
  if (type == XTYP_ADVDATA) adviseData(c, item);
  if (type == XTYP_DISCONNECT) partnerEnded(c);
  return nullptr;
}

}  // namespace dde

using namespace dde;

RK_API uint16_t tvsDdeInitiate(const char* application, const char* topic) {
  DdeConversation* c = findUsable(application, topic);
  if (!c) c = ddeConnect(application, topic);
  return c ? c->id : 0;
}

RK_API uint16_t tvsDdeFindConv(const char* application, const char* topic) {
  DdeConversation* c = findUsable(application, topic);
  return c ? c->id : 0;
}

RK_API uint16_t tvsDdeTerminate(uint16_t id) {
  DdeConversation* c = conversationById(id);
  if (!usable(c)) return 0;
  ddeClose(c, true);
  return id;
}

RK_API int tvsDdeSetParams(uint16_t id, uint32_t value, DdeNotifyProc notify) {
  DdeConversation* c = conversationById(id);
  if (!c) return 0;
  if (value) c->callerValue = value;
  if (notify) c->notify = notify;
  return 1;
}
