// The way DDE work reaches the callbacks: deliveries wait in a queue, and a
// hidden window of the platform's own class hands them over whenever the
// thread's messages are dispatched (a synchronous transaction's wait does
// it as well). Each delivery kind has its handler here: a transaction for
// the server, advise data for the client, a disconnection for the side
// that did not end the conversation.
#include "dde_internal.h"

namespace {

using namespace rk::dde;

constexpr UINT kDeliverMessage = WM_APP + 0x3DD;
constexpr const char* kPumpClass = "RkDdePump";

// Returns a reference so that pumpWindow can store a new window in the same slot.
HWND& pumpSlot() {
  static HWND pump = nullptr;
  return pump;
}

// The message carries nothing; the work is in the queue. One message empties it, so those posted
// for the other deliveries may find nothing left to do.
LRESULT pumpProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message != kDeliverMessage) return DefWindowProcA(window, message, wParam, lParam);
  deliverPending();
  return 0;
}

// The pump window, made again when the window system was reset under it.
HWND pumpWindow() {
  HWND& pump = pumpSlot();
  if (pump && IsWindow(pump)) return pump;
  WNDCLASSA wc{};
  // The class may be there already when only the window has gone, so it is registered only if the
  // lookup fails.
  if (!GetClassInfoA(nullptr, kPumpClass, &wc)) {
    wc.lpfnWndProc = pumpProc;
    wc.lpszClassName = kPumpClass;
    RegisterClassA(&wc);
  }
  pump = CreateWindowExA(0, kPumpClass, "", WS_POPUP, 0, 0, 0, 0, nullptr, nullptr, nullptr, nullptr);
  return pump;
}

// Deliveries carry ids rather than pointers, as a record can go while they wait; null means it
// has.
Conversation* conversationById(uint32_t id) {
  auto it = state().conversations.find(id);
  return it == state().conversations.end() ? nullptr : it->second.get();
}

Transaction* transactionById(uint32_t id) {
  auto it = state().transactions.find(id);
  return it == state().transactions.end() ? nullptr : &it->second;
}

// Once done is set, deliverTransaction will not serve the transaction again.
void finish(Transaction* t, HDDEDATA answer, UINT error, DWORD flags = 0) {
  t->done = true;
  t->answer = answer;
  t->error = error;
  t->flags = flags;
}

// Takes off the two advise flags so that the switch in serve sees the bare type; addLink gets them
// separately.
UINT baseType(UINT type) { return type & ~static_cast<UINT>(XTYPF_NODATA | XTYPF_ACKREQ); }

// A conversation has one link for each item and format. Starting the same one again only replaces
// its flags, while a new one takes a system reference to the item.
void addLink(Conversation* c, HSZ item, UINT format, UINT flags) {
  for (Link& link : c->links) {
    if (link.item == item && link.format == format) {
      link.flags = flags;
      return;
    }
  }
  if (keepString(0, item)) c->links.push_back(Link{item, format, flags});
}

bool removeLink(Conversation* c, HSZ item, UINT format) {
  for (auto it = c->links.begin(); it != c->links.end(); ++it) {
    if (it->item != item || it->format != format) continue;
    // Released before the erase, which makes the iterator invalid; for the same reason the loop
    // ends here.
    releaseString(0, it->item);
    c->links.erase(it);
    return true;
  }
  return false;
}

// The server's answer to one transaction; false when it blocked (no answer).
bool serve(const Delivery& d, Conversation* c, const Instance& server, Transaction* t) {
  HCONV h = serverHandle(c->id);
  UINT type = baseType(d.type);
  switch (type) {
    case XTYP_REQUEST: {
      HDDEDATA answer = server.callback(type, d.format, h, c->topic, d.item, nullptr, 0, 0);
      if (answer == CBR_BLOCK) return false;
      // Zero or any other value that names no data block counts as not processed.
      if (!dataOf(answer)) {
        finish(t, nullptr, DMLERR_NOTPROCESSED);
        return true;
      }
      // The client becomes the owner, so releaseDelivery and the system leave the block alone. An
      // app-owned answer reaches the client as a copy.
      finish(t, handOver(answer, c->client), DMLERR_NO_ERROR, DDE_FACK);
      return true;
    }
    case XTYP_POKE:
    case XTYP_EXECUTE: {
      // An execute has no item; its command travels in the data.
      HSZ item = type == XTYP_POKE ? d.item : nullptr;
      HDDEDATA answer = server.callback(type, d.format, h, c->topic, item, d.data, 0, 0);
      // Tested before the flags are read, because CBR_BLOCK has all bits set and would pass for
      // DDE_FACK.
      if (answer == CBR_BLOCK) return false;
      // The answer is a flag word here, not a data handle. DDE_FACK gives TRUE with no error,
      // DDE_FBUSY alone gives DMLERR_BUSY, and 0 gives DMLERR_NOTPROCESSED; with both flags set,
      // DDE_FACK wins.
      DWORD flags = static_cast<DWORD>(reinterpret_cast<uintptr_t>(answer) & 0xFFFF);
      UINT error = (flags & DDE_FACK) ? DMLERR_NO_ERROR : (flags & DDE_FBUSY) ? DMLERR_BUSY : DMLERR_NOTPROCESSED;
      finish(t, error == DMLERR_NO_ERROR ? reinterpret_cast<HDDEDATA>(uintptr_t{TRUE}) : nullptr, error, flags);
      return true;
    }
    case XTYP_ADVSTART: {
      HDDEDATA answer = server.callback(type, d.format, h, c->topic, d.item, nullptr, 0, 0);
      if (answer == CBR_BLOCK) return false;
      if (!answer) {
        finish(t, nullptr, DMLERR_NOTPROCESSED);
        return true;
      }
      if (Conversation* still = conversationById(c->id)) {
        addLink(still, d.item, d.format, d.type & (XTYPF_NODATA | XTYPF_ACKREQ));
      }
      finish(t, reinterpret_cast<HDDEDATA>(uintptr_t{TRUE}), DMLERR_NO_ERROR, DDE_FACK);
      return true;
    }
    case XTYP_ADVSTOP: {
      // The server's return value is not used: the transaction succeeds if a link for this item
      // and format was there to remove.
      server.callback(type, d.format, h, c->topic, d.item, nullptr, 0, 0);
      Conversation* still = conversationById(c->id);
      bool removed = still && removeLink(still, d.item, d.format);
      finish(t, removed ? reinterpret_cast<HDDEDATA>(uintptr_t{TRUE}) : nullptr,
             removed ? DMLERR_NO_ERROR : DMLERR_NOTPROCESSED, removed ? DDE_FACK : 0);
      return true;
    }
    default:
      // An unknown type is still finished, with an error, so that the transaction does not stay
      // open.
      finish(t, nullptr, DMLERR_INVALIDPARAMETER);
      return true;
  }
}

void deliverTransaction(const Delivery& d) {
  Transaction* t = transactionById(d.transaction);
  if (!t || t->done) return;  // the client gave up waiting
  Conversation* c = conversationById(d.conversation);
  // The conversation may have ended since the delivery was queued, so the server must still hold
  // its side and be the instance addressed. Otherwise the client gets an error and no callback
  // runs.
  Instance* server = c && c->connected && c->server == d.to ? instanceOf(d.to) : nullptr;
  if (!server) {
    finish(t, nullptr, DMLERR_NO_CONV_ESTABLISHED);
    return;
  }
  serve(d, c, *server, t);
}

// Data for a client that has left or been disconnected is dropped without a callback; deliver
// still releases what the delivery holds.
void deliverAdviseData(const Delivery& d) {
  Conversation* c = conversationById(d.conversation);
  Instance* client = c && c->connected && c->client == d.to ? instanceOf(d.to) : nullptr;
  if (!client) return;
  client->callback(XTYP_ADVDATA, d.format, clientHandle(c->id), c->topic, d.item, d.data, 0, 0);
}

void deliverDisconnect(const Delivery& d) {
  Conversation* c = conversationById(d.conversation);
  Instance* to = instanceOf(d.to);
  if (!c || !to) return;
  // When an instance talks to itself, the side that left is already 0. If its client side went
  // first, this is false and the server side gets the message.
  bool clientSide = c->client != 0 && c->client == d.to;
  if (!clientSide && c->server != d.to) return;  // that side left already
  HCONV h = clientSide ? clientHandle(c->id) : serverHandle(c->id);
  ULONG_PTR same = c->client == c->server ? 1 : 0;
  // Kept apart from the record, which the callback may drop by calling DdeDisconnect.
  uint32_t id = c->id;
  to->callback(XTYP_DISCONNECT, 0, h, nullptr, nullptr, nullptr, 0, same);
  if (Conversation* still = conversationById(id)) {
    // If the callback has not let the side go, it is done here. The conversation is no longer
    // connected, so leaveSide queues nothing back, and the record goes once the other side is 0 as
    // well.
    if ((clientSide ? still->client : still->server) == d.to) leaveSide(still, clientSide);
  }
}

// What a delivery holds goes with it: its item reference and, unless a
// callback took it over, its data.
void releaseDelivery(const Delivery& d) {
  releaseString(0, d.item);
  DataHandle* data = dataOf(d.data);
  // Owner 0 means nobody took the data over. A block the callback freed is not found at all, so it
  // is not freed twice.
  if (data && data->owner == 0) freeData(d.data);
}

// The release comes last because the callbacks use the delivery's item and data.
void deliver(const Delivery& d) {
  switch (d.kind) {
    case DeliveryKind::kTransaction: deliverTransaction(d); break;
    case DeliveryKind::kAdviseData: deliverAdviseData(d); break;
    case DeliveryKind::kDisconnect: deliverDisconnect(d); break;
  }
  releaseDelivery(d);
}

// Matching deliveries give up their item and data as they are dropped; the rest keep their order
// in the new queue.
template <typename Match>
void dropWhere(Match match) {
  std::deque<Delivery> kept;
  for (const Delivery& d : state().pending) {
    if (match(d)) {
      releaseDelivery(d);
    } else {
      kept.push_back(d);
    }
  }
  state().pending.swap(kept);
}

}  // namespace

namespace rk::dde {

void enqueue(Delivery delivery) {
  state().pending.push_back(delivery);
  // The delivery is queued first, so even without a pump window the next deliverPending finds it.
  if (HWND pump = pumpWindow()) PostMessageA(pump, kDeliverMessage, 0, 0);
}

void deliverPending() {
  std::deque<Delivery>& pending = state().pending;
  while (!pending.empty()) {
    Delivery d = pending.front();
    // Taken off before its callback runs, because the callback may queue more or come back into
    // this function, and an entry still at the front would be delivered twice. Deliveries added
    // meanwhile are handled by the same loop.
    pending.pop_front();
    deliver(d);
  }
}

void dropDeliveriesTo(DWORD instance) {
  dropWhere([instance](const Delivery& d) { return d.to == instance; });
}

void dropDeliveriesOf(uint32_t transaction) {
  dropWhere([transaction](const Delivery& d) {
    // The kind is checked as well because the transaction field means nothing for the others;
    // leaveSide, for one, leaves it at 0.
    return d.kind == DeliveryKind::kTransaction && d.transaction == transaction;
  });
}

}  // namespace rk::dde
