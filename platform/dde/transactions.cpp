// Synchronous client transactions and the server's advise feed. A
// transaction goes to the server as a delivery and the client waits for
// the answer, dispatching the thread's messages, until its time-out on the
// platform clock; the virtual clock is moved on when nothing is left to do.
#include <algorithm>

#include "RkPlatform.h"
#include "dde_internal.h"

namespace {

using namespace rk::dde;

// The longest sleep on a real clock before the loop looks for messages and answers again: with 35
// ms left it asks for 10, and for no more than the rest near the end.
constexpr int64_t kRealClockSliceMs = 10;

UINT baseType(UINT type) { return type & ~static_cast<UINT>(XTYPF_NODATA | XTYPF_ACKREQ); }

bool servedType(UINT base) {
  return base == XTYP_REQUEST || base == XTYP_POKE || base == XTYP_EXECUTE || base == XTYP_ADVSTART ||
         base == XTYP_ADVSTOP;
}

UINT timeoutError(UINT base) {
  switch (base) {
    case XTYP_REQUEST: return DMLERR_DATAACKTIMEOUT;
    case XTYP_POKE: return DMLERR_POKEACKTIMEOUT;
    case XTYP_EXECUTE: return DMLERR_EXECACKTIMEOUT;
    case XTYP_ADVSTART: return DMLERR_ADVACKTIMEOUT;
    // Only XTYP_ADVSTOP is left here, as servedType has turned away other types before the wait.
    default: return DMLERR_UNADVACKTIMEOUT;
  }
}

// The data the server's callback gets: a system-owned handle, from the
// caller's bytes or from its data handle (size (DWORD)-1); null with an
// error for a bad handle.
bool transactionData(BYTE* bytes, DWORD size, HSZ item, UINT format, HDDEDATA* out) {
  *out = nullptr;
  if (size != 0xFFFFFFFFu) {
    *out = newData(0, bytes, bytes ? size : 0, item, format, false);
    return true;
  }
  HDDEDATA given = reinterpret_cast<HDDEDATA>(bytes);
  DataHandle* d = dataOf(given);
  if (!d) return false;
  *out = handOver(given, 0);
  return true;
}

// Looks the conversation up by number each time, since dispatched messages may have ended or
// removed it; both cases give false.
bool connected(uint32_t conversation) {
  bool clientSide = false;
  Conversation* c = conversationOf(clientHandle(conversation), &clientSide);
  return c && c->connected;
}

bool answered(uint32_t transaction) {
  auto it = state().transactions.find(transaction);
  return it != state().transactions.end() && it->second.done;
}

// Dispatches until the transaction is answered, the conversation ends or
// the time-out passes; true when answered.
bool waitFor(uint32_t transaction, uint32_t conversation, DWORD timeoutMs) {
  // Added in 64 bits, so a very long time-out does not wrap round.
  int64_t deadline = rkClockNowMs() + static_cast<int64_t>(timeoutMs);
  for (;;) {
    // Deliveries go first, so even a time-out of 0 gets one round. The answer is tested before the
    // connection: one that arrived just before the conversation ended still counts.
    deliverPending();
    if (answered(transaction)) return true;
    if (!connected(conversation)) return false;
    MSG msg;
    if (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
      if (msg.message == WM_QUIT) {
        // PM_REMOVE has taken the quit message off the queue, so it is posted again with its exit
        // code.
        PostQuitMessage(static_cast<int>(msg.wParam));  // for the loop outside
        return false;
      }
      TranslateMessage(&msg);
      DispatchMessageA(&msg);
      continue;
    }
    int64_t now = rkClockNowMs();
    // Reached only when the queue is empty, as each dispatched message starts the loop over.
    if (now >= deadline) return false;
    int64_t step = rkClockIsVirtual() ? deadline - now : std::min(deadline - now, kRealClockSliceMs);
    Sleep(static_cast<DWORD>(step));
  }
}

HDDEDATA fail(DWORD instance, UINT error) {
  setError(instance, error);
  return nullptr;
}

}  // namespace

RK_PLAT_API HDDEDATA DdeClientTransaction(BYTE* data, DWORD size, HCONV handle, HSZ item, UINT format, UINT type,
                                          DWORD timeoutMs, DWORD* result) {
  if (result) *result = 0;
  bool clientSide = false;
  Conversation* c = conversationOf(handle, &clientSide);
  if (!c || !clientSide) return nullptr;
  DWORD me = c->client;
  Instance* instance = instanceOf(me);
  if (!instance) return nullptr;
  UINT base = baseType(type);
  if (timeoutMs == TIMEOUT_ASYNC || !servedType(base) || (base != XTYP_EXECUTE && !item)) {
    return fail(me, DMLERR_INVALIDPARAMETER);
  }
  // A callback or window procedure run during the wait may call in here again; the same client
  // instance can wait for only one transaction at a time.
  if (instance->waiting) return fail(me, DMLERR_REENTRANCY);
  if (!c->connected) return fail(me, DMLERR_NO_CONV_ESTABLISHED);
  HDDEDATA sent = nullptr;
  // The checks that need no data come first, so a call they refuse leaves the caller's data handle
  // with the caller.
  if ((base == XTYP_POKE || base == XTYP_EXECUTE) && !transactionData(data, size, item, format, &sent)) {
    return fail(me, DMLERR_INVALIDPARAMETER);
  }
  State& s = state();
  Transaction t;
  t.id = s.nextTransaction++;
  // Entered before the delivery is queued, since answered looks for the result under this number.
  s.transactions[t.id] = t;
  Delivery d;
  d.kind = DeliveryKind::kTransaction;
  d.conversation = c->id;
  d.to = c->server;
  d.type = type;
  d.format = format;
  // The delivery holds its own system reference, so the caller may free the item while it is
  // queued.
  d.item = base != XTYP_EXECUTE && keepString(0, item) ? item : nullptr;
  d.data = sent;
  d.transaction = t.id;
  enqueue(d);
  instance->waiting = true;
  bool done = waitFor(t.id, c->id, timeoutMs);
  // Looked up again because the client may have been uninitialized while messages were dispatched.
  if (Instance* still = instanceOf(me)) still->waiting = false;
  // Copied out before the entry is erased, as the answer and flags are still needed below.
  Transaction finished = s.transactions[t.id];
  s.transactions.erase(t.id);
  if (!done) {
    dropDeliveriesOf(t.id);
    if (finished.answer) DdeFreeDataHandle(finished.answer);
    // Asks by the number saved in the delivery, as c may be gone by now. A request that ran out
    // while connected gives DMLERR_DATAACKTIMEOUT; a wait cut short by WM_QUIT reports the
    // time-out error too.
    return fail(me, connected(d.conversation) ? timeoutError(base) : DMLERR_NO_CONV_ESTABLISHED);
  }
  if (result) *result = finished.flags;
  if (finished.error != DMLERR_NO_ERROR) return fail(me, finished.error);
  return finished.answer;
}

RK_PLAT_API BOOL DdePostAdvise(DWORD id, HSZ topic, HSZ item) {
  if (!instanceOf(id)) return FALSE;
  // The numbers are collected first: the callbacks below may add or end conversations, which would
  // upset a walk over the table itself.
  std::vector<uint32_t> ids;
  for (auto& [cid, c] : state().conversations) {
    if (c->server == id && c->connected && c->topic == topic) ids.push_back(cid);
  }
  for (uint32_t cid : ids) {
    auto it = state().conversations.find(cid);
    if (it == state().conversations.end()) continue;
    // A copy, because the server's callback may change the links or remove the conversation during
    // the loop.
    std::vector<Link> links = it->second->links;
    DWORD client = it->second->client;
    for (const Link& link : links) {
      if (link.item != item) continue;
      HDDEDATA feed = nullptr;
      // A link with XTYPF_NODATA is only told of the change: the server is not asked, and the
      // delivery carries null data.
      if (!(link.flags & XTYPF_NODATA)) {
        // Fetched anew for each link, since an earlier callback may have ended the server
        // instance.
        Instance* server = instanceOf(id);
        HDDEDATA answer = server ? server->callback(XTYP_ADVREQ, link.format, serverHandle(cid), topic, item,
                                                    nullptr, 0, 0)
                                 : nullptr;
        if (!dataOf(answer)) continue;  // nothing to send on this link
        feed = handOver(answer, 0);
      }
      // The callback may have ended the conversation. No delivery will then take the feed over, so
      // it is freed here, and the remaining links went with the conversation.
      if (!state().conversations.count(cid)) {
        freeData(feed);
        break;
      }
      Delivery d;
      d.kind = DeliveryKind::kAdviseData;
      d.conversation = cid;
      d.to = client;
      d.type = XTYP_ADVDATA;
      d.format = link.format;
      d.item = keepString(0, item) ? item : nullptr;
      d.data = feed;
      enqueue(d);
    }
  }
  // TRUE even if no link matched; FALSE is only for an unknown instance.
  return TRUE;
}
