// Exports of the kernel's list: a chain of records that each begin with a
// back link and a forward link, named by a head record of the two links
// alone. The head's back link and the last element's forward link are null.
// Owners keep head and elements in a private heap of their own and destroy
// it at the end.
#pragma once

#include "RkExport.h"
#include "RkWin.h"

// The two links every list record begins with; a head is this record alone.
struct RingList {
  RingList* prev;  // back link (null in the head)
  RingList* next;  // forward link (null in the last record)
};

// A new empty head allocated zeroed from the heap, or null.
RK_API RingList* sysKrnlRingCreate(HANDLE heap);
RK_API RingList* sysKrnlRingGetPrev(const RingList* element);  // null for null
RK_API RingList* sysKrnlRingGetNext(const RingList* element);  // null for null
// The head of the chain the record belongs to; null for null or a broken chain.
RK_API RingList* sysKrnlRingGetHead(RingList* any);
// The last record of the chain (the head of an empty list); null for null or
// a broken chain.
RK_API RingList* sysKrnlRingGetTail(RingList* any);
// Elements behind the head; -1 for null or a broken chain.
RK_API int sysKrnlRingGetCount(RingList* any);
// The element at index (0 = first behind the head), or null.
RK_API RingList* sysKrnlRingGetAt(RingList* any, int index);
// Links the element behind the last record; 1, or 0 for null arguments, a
// broken chain or an element that already belongs to the list.
RK_API int sysKrnlRingAppend(RingList* list, RingList* element);
// Unlinks an element (never a head); its own links stay as they were. 1, or 0.
RK_API int sysKrnlRingRemove(RingList* element);
