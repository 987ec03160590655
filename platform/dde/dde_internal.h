// What the files of platform/dde share: the process-wide DDE state (the
// instances, their conversations and advise links, the data handles, and
// the queue of deliveries that the message pump hands to the callbacks).
// One thread uses it, the engine's, as the window system does.
#pragma once

#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <vector>

#include "RkWinDde.h"

namespace rk::dde {

struct Instance {
  DWORD id = 0;
  PFNCALLBACK callback = nullptr;
  DWORD commands = 0;
  bool filtering = false;             // connection requests only for registered services
  std::vector<HSZ> services;          // registered service names (one reference each)
  std::map<HSZ, int> strings;         // string handles the instance holds, with counts
  UINT lastError = DMLERR_NO_ERROR;
  bool waiting = false;               // inside a synchronous transaction
};

// An advise link of a conversation.
struct Link {
  HSZ item = nullptr;
  UINT format = 0;
  UINT flags = 0;  // XTYPF_NODATA, XTYPF_ACKREQ
};

// One conversation; each side names it by a handle of its own.
struct Conversation {
  uint32_t id = 0;
  DWORD client = 0;  // instance ids; 0 once that side has let it go
  DWORD server = 0;
  HSZ service = nullptr;
  HSZ topic = nullptr;
  bool connected = true;  // false once either side disconnected
  std::vector<Link> links;
};

struct DataHandle {
  DWORD owner = 0;  // 0: the system's, freed after the callback that gets it
  std::vector<BYTE> bytes;  // the data and one zero byte past it
  size_t size = 0;          // the data's bytes
  HSZ item = nullptr;
  UINT format = 0;
  bool appOwned = false;
  int access = 0;
};

// A synchronous transaction waiting for its answer.
struct Transaction {
  uint32_t id = 0;
  bool done = false;
  UINT error = DMLERR_NO_ERROR;
  DWORD flags = 0;              // the partner's answer flags
  HDDEDATA answer = nullptr;    // request data (the client's) or TRUE
};

enum class DeliveryKind : uint8_t { kTransaction, kAdviseData, kDisconnect };

struct Delivery {
  DeliveryKind kind = DeliveryKind::kTransaction;
  uint32_t conversation = 0;
  DWORD to = 0;                // the instance whose callback gets it
  UINT type = 0;               // transaction type (with its flags)
  UINT format = 0;
  HSZ item = nullptr;          // one reference held by the delivery
  HDDEDATA data = nullptr;     // system-owned, freed after the delivery
  uint32_t transaction = 0;
};

struct State {
  std::map<DWORD, std::unique_ptr<Instance>> instances;
  std::map<uint32_t, std::unique_ptr<Conversation>> conversations;
  std::map<uintptr_t, std::unique_ptr<DataHandle>> data;
  std::map<uint32_t, Transaction> transactions;
  std::deque<Delivery> pending;
  DWORD nextInstance = 1;
  uint32_t nextConversation = 1;
  uintptr_t nextData = 0;
  uint32_t nextTransaction = 1;
};

State& state();

// ---------------------------------------------------------------- instances
Instance* instanceOf(DWORD id);
void setError(DWORD instance, UINT error);

// ---------------------------------------------------------------- strings (atoms)
// A new reference to the text of `hsz`, held by `instance` (0: by the
// system, for conversations and deliveries); false for no such handle.
bool keepString(DWORD instance, HSZ hsz);
void releaseString(DWORD instance, HSZ hsz);

// ---------------------------------------------------------------- data handles
DataHandle* dataOf(HDDEDATA handle);
HDDEDATA newData(DWORD owner, const BYTE* bytes, size_t size, HSZ item, UINT format, bool appOwned);
void freeData(HDDEDATA handle);
// The handle made over to `instance`: itself, or a copy when its creator
// keeps it (HDATA_APPOWNED).
HDDEDATA handOver(HDDEDATA handle, DWORD instance);
void freeDataOf(DWORD instance);

// ---------------------------------------------------------------- conversations
// Conversation handles: two per conversation, one each side.
HCONV clientHandle(uint32_t conversation);
HCONV serverHandle(uint32_t conversation);
// The conversation a handle names and whether it is its client side.
Conversation* conversationOf(HCONV handle, bool* clientSide);
void dropConversation(uint32_t id);
// Lets one side of the conversation go; while it was still connected, the
// other side hears of it from the pump. The record goes with the last side.
void leaveSide(Conversation* conversation, bool clientSide);
// Lets the instance's sides of its conversations go, telling the partners.
void leaveConversations(DWORD instance);

// ---------------------------------------------------------------- deliveries
void enqueue(Delivery delivery);
// Hands every waiting delivery to its callback, oldest first.
void deliverPending();
// Drops the deliveries bound for the instance, or of a transaction whose
// client stopped waiting.
void dropDeliveriesTo(DWORD instance);
void dropDeliveriesOf(uint32_t transaction);

}  // namespace rk::dde
