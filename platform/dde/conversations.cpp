// DDE conversations: connecting a client to the first instance that accepts
// its service and topic (or names a pair for a wildcard request), the two
// handles of a conversation, and ending it from either side, the partner
// being told from the message pump.
#include <cstring>

#include "dde_internal.h"

namespace {

// A handle is the base plus 8 for each conversation id, plus 4 on the server's side. Conversation
// 1 is thus 0x6C000008 to its client and 0x6C00000C to its server, and conversationOf gets the id
// and the side back by arithmetic alone.
constexpr uintptr_t kFirstConversation = 0x6C000000;
constexpr uintptr_t kConversationStep = 8;
constexpr uintptr_t kServerSide = 4;

ULONG_PTR sameInstance(DWORD a, DWORD b) { return a == b ? 1 : 0; }

// Compares handle values, not the texts behind them.
bool serves(const rk::dde::Instance& server, HSZ service) {
  for (HSZ known : server.services) {
    if (known == service) return true;
  }
  return false;
}

// Whether a connection request for `service` (0: any) reaches the instance.
bool asked(const rk::dde::Instance& server, HSZ service) {
  // A client-only instance is passed over even when it does not filter.
  if (server.commands & APPCMD_CLIENTONLY) return false;
  if (!server.filtering) return true;
  // A filtering server hears a wildcard request once it has registered at least one name,
  // whichever that is.
  return service ? serves(server, service) : !server.services.empty();
}

// Files the record with string references of its own (holder 0, the system), which
// dropConversation gives back. A handle that keepString refuses is stored as null, so there is
// nothing to release for it later.
uint32_t makeConversation(DWORD client, DWORD server, HSZ service, HSZ topic) {
  rk::dde::State& s = rk::dde::state();
  auto c = std::make_unique<rk::dde::Conversation>();
  c->id = s.nextConversation++;
  c->client = client;
  c->server = server;
  c->service = rk::dde::keepString(0, service) ? service : nullptr;
  c->topic = rk::dde::keepString(0, topic) ? topic : nullptr;
  // Read before the move, which leaves c empty.
  uint32_t id = c->id;
  s.conversations[id] = std::move(c);
  return id;
}

// The server learns its handle through the callback before the client gets its own as the return
// value. The id must be one just filed, as at() throws for an unknown one.
HCONV confirm(uint32_t id, DWORD client, const rk::dde::Instance& server) {
  rk::dde::Conversation* c = rk::dde::state().conversations.at(id).get();
  server.callback(XTYP_CONNECT_CONFIRM, 0, rk::dde::serverHandle(id), c->topic, c->service, nullptr, 0,
                  sameInstance(client, server.id));
  return rk::dde::clientHandle(id);
}

// The first service and topic pair of a wildcard answer (the server's data,
// freed here); false when it names none.
bool firstPair(HDDEDATA answer, HSZPAIR* out) {
  rk::dde::DataHandle* d = rk::dde::dataOf(answer);
  if (!d) return false;
  // A shorter block cannot hold a pair and is refused before the copy. Further pairs in the answer
  // are not looked at.
  bool found = d->size >= sizeof(HSZPAIR);
  if (found) std::memcpy(out, d->bytes.data(), sizeof(HSZPAIR));
  if (!d->appOwned) rk::dde::freeData(answer);
  return found && out->hszSvc && out->hszTopic;
}

// Asks one server; the client's handle when it accepts.
HCONV ask(DWORD client, rk::dde::Instance& server, HSZ service, HSZ topic, CONVCONTEXT* context) {
  ULONG_PTR ctx = reinterpret_cast<ULONG_PTR>(context);
  ULONG_PTR same = sameInstance(client, server.id);
  if (service && topic) {
    // No record exists until the server has accepted, so a refusal leaves nothing to undo.
    if (!server.callback(XTYP_CONNECT, 0, nullptr, topic, service, nullptr, ctx, same)) return nullptr;
    return confirm(makeConversation(client, server.id, service, topic), client, server);
  }
  HDDEDATA answer = server.callback(XTYP_WILDCONNECT, 0, nullptr, topic, service, nullptr, ctx, same);
  HSZPAIR pair{};
  if (!firstPair(answer, &pair)) return nullptr;
  return confirm(makeConversation(client, server.id, pair.hszSvc, pair.hszTopic), client, server);
}

}  // namespace

namespace rk::dde {

HCONV clientHandle(uint32_t id) {
  return reinterpret_cast<HCONV>(kFirstConversation + kConversationStep * id);
}
HCONV serverHandle(uint32_t id) {
  return reinterpret_cast<HCONV>(kFirstConversation + kConversationStep * id + kServerSide);
}

Conversation* conversationOf(HCONV handle, bool* clientSide) {
  uintptr_t v = reinterpret_cast<uintptr_t>(handle);
  if (v < kFirstConversation) return nullptr;
  uintptr_t offset = v - kFirstConversation;
  // Values between the handles are refused. Offset 12 passes: 12 / 8 is conversation 1 and 12 % 8
  // is 4, its server side; offset 8 is the client side of the same one.
  if (offset % kServerSide != 0) return nullptr;
  auto it = state().conversations.find(static_cast<uint32_t>(offset / kConversationStep));
  if (it == state().conversations.end()) return nullptr;
  Conversation* c = it->second.get();
  bool client = offset % kConversationStep == 0;
  if ((client ? c->client : c->server) == 0) return nullptr;  // that side let it go
  if (clientSide) *clientSide = client;
  return c;
}

// Gives back the service, topic and link item references before the record goes. Queued deliveries
// may still name the id; their handlers look it up again and find nothing.
void dropConversation(uint32_t id) {
  auto it = state().conversations.find(id);
  if (it == state().conversations.end()) return;
  Conversation* c = it->second.get();
  releaseString(0, c->service);
  releaseString(0, c->topic);
  for (const Link& link : c->links) releaseString(0, link.item);
  state().conversations.erase(it);
}

void leaveSide(Conversation* c, bool clientSide) {
  // A reference, so that the zero below lands in the record itself.
  DWORD& mine = clientSide ? c->client : c->server;
  DWORD other = clientSide ? c->server : c->client;
  mine = 0;
  // Only the first side to leave sends word. If the client goes first, the server gets a
  // disconnection and connected turns false; when the server leaves in its turn, nothing is queued
  // and the record is dropped, after which c must not be used.
  if (c->connected && other) {
    Delivery d;
    d.kind = DeliveryKind::kDisconnect;
    d.conversation = c->id;
    d.to = other;
    enqueue(d);
  }
  c->connected = false;
  if (!c->client && !c->server) dropConversation(c->id);
}

void leaveConversations(DWORD instance) {
  // The ids are gathered first because dropping a conversation erases it from the map being
  // walked.
  std::vector<uint32_t> ids;
  for (auto& [id, c] : state().conversations) {
    if (c->client == instance || c->server == instance) ids.push_back(id);
  }
  for (uint32_t id : ids) {
    auto it = state().conversations.find(id);
    if (it == state().conversations.end()) continue;
    Conversation* c = it->second.get();
    // An instance talking to itself has no partner left to tell, so the record goes at once with
    // no disconnection queued.
    bool both = c->client == instance && c->server == instance;
    if (both) {
      dropConversation(id);
      continue;
    }
    leaveSide(c, c->client == instance);
  }
}

}  // namespace rk::dde

using namespace rk::dde;

RK_PLAT_API HCONV DdeConnect(DWORD id, HSZ service, HSZ topic, CONVCONTEXT* context) {
  if (!instanceOf(id)) return nullptr;
  // Callbacks run inside the loop and may change the instances, so the ids are copied and each is
  // looked up again before use. Servers are asked in ascending id, and the first to accept ends
  // the search.
  std::vector<DWORD> servers;
  for (auto& [serverId, server] : state().instances) servers.push_back(serverId);
  for (DWORD serverId : servers) {
    Instance* server = instanceOf(serverId);
    if (!server || !asked(*server, service)) continue;
    if (HCONV h = ask(id, *server, service, topic, context)) return h;
  }
  setError(id, DMLERR_NO_CONV_ESTABLISHED);
  return nullptr;
}

// A side that has already let go is no longer found, so a second call with the same handle returns
// FALSE.
RK_PLAT_API BOOL DdeDisconnect(HCONV handle) {
  bool clientSide = false;
  Conversation* c = conversationOf(handle, &clientSide);
  if (!c) return FALSE;
  leaveSide(c, clientSide);
  return TRUE;
}
