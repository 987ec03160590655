// The kernel's doubly linked list operations. Every walk refuses a broken
// chain instead of running forever: a record linked to itself, or any loop
// of links, ends the walk with the operation's failure result.
#include "RkSys32/ring_list.h"

namespace {

using Step = RingList* (*)(const RingList*);

RingList* backOf(const RingList* r) { return r->prev; }
RingList* forwardOf(const RingList* r) { return r->next; }

// Follows one kind of link from `start` to the record whose link is null.
// A loop (a self link is the shortest) gives null; a slow walker moving at
// half speed meets the fast one inside any loop.
RingList* walkToEnd(RingList* start, Step step) {
  RingList* fast = start;
  RingList* slow = start;
  bool moveSlow = false;
  while (RingList* following = step(fast)) {
    fast = following;
    if (moveSlow) slow = step(slow);
    moveSlow = !moveSlow;
    if (fast == slow) return nullptr;
  }
  return fast;
}

// True when the record already belongs to the chain of `list` (its head
// included): linking it in again would make a loop. A broken chain counts
// as holding it, so nothing is linked into it.
bool isMember(RingList* list, const RingList* record) {
  RingList* head = walkToEnd(list, backOf);
  if (!head || !walkToEnd(head, forwardOf)) return true;
  for (RingList* r = head; r; r = r->next) {
    if (r == record) return true;
  }
  return false;
}

}  // namespace

RK_API RingList* sysKrnlRingCreate(HANDLE heap) {
  return static_cast<RingList*>(HeapAlloc(heap, HEAP_ZERO_MEMORY, sizeof(RingList)));
}

RK_API RingList* sysKrnlRingGetPrev(const RingList* element) { return element ? element->prev : nullptr; }

RK_API RingList* sysKrnlRingGetNext(const RingList* element) { return element ? element->next : nullptr; }

RK_API RingList* sysKrnlRingGetHead(RingList* any) { return any ? walkToEnd(any, backOf) : nullptr; }

RK_API RingList* sysKrnlRingGetTail(RingList* any) { return any ? walkToEnd(any, forwardOf) : nullptr; }

RK_API int sysKrnlRingGetCount(RingList* any) {
  RingList* head = sysKrnlRingGetHead(any);
  if (!head || !walkToEnd(head, forwardOf)) return -1;
  int count = 0;
  for (RingList* e = head->next; e; e = e->next) ++count;
  return count;
}

RK_API RingList* sysKrnlRingGetAt(RingList* any, int index) {
  if (index < 0) return nullptr;
  RingList* head = sysKrnlRingGetHead(any);
  if (!head || !walkToEnd(head, forwardOf)) return nullptr;
  RingList* e = head->next;
  for (int i = 0; e && i < index; ++i) e = e->next;
  return e;
}

RK_API int sysKrnlRingAppend(RingList* list, RingList* element) {
  if (!list || !element) return 0;
  RingList* last = sysKrnlRingGetTail(list);
  if (!last || isMember(list, element)) return 0;
  element->prev = last;
  element->next = nullptr;
  last->next = element;
  return 1;
}

RK_API int sysKrnlRingRemove(RingList* element) {
  if (!element || element->prev == element || element->next == element) return 0;
  RingList* before = element->prev;
  if (!before) return 0;  // a head is never removed
  RingList* after = element->next;
  before->next = after;
  if (after) after->prev = before;
  return 1;
}
