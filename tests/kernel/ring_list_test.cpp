// The kernel's list: append, remove, count, index, head and tail on a list
// kept in a private heap, the guards for null arguments, and records whose
// links point back to themselves (or form any loop) refused, never walked.
#include <gtest/gtest.h>

#include "RkPlatform.h"
#include "RkSys32/ring_list.h"

namespace {

struct Node {
  RingList links;  // every list record begins with the two links
  int value;
};

class RingListTest : public testing::Test {
 protected:
  void SetUp() override {
    heap_ = HeapCreate(0, 0, 0);
    ASSERT_NE(heap_, nullptr);
    head_ = sysKrnlRingCreate(heap_);
    ASSERT_NE(head_, nullptr);
  }
  void TearDown() override { HeapDestroy(heap_); }  // the owner's way: everything goes at once

  RingList* node(int value) {
    auto* n = static_cast<Node*>(HeapAlloc(heap_, HEAP_ZERO_MEMORY, sizeof(Node)));
    n->value = value;
    return &n->links;
  }
  RingList* append(int value) {
    RingList* n = node(value);
    EXPECT_EQ(sysKrnlRingAppend(head_, n), 1);
    return n;
  }
  static int valueOf(RingList* r) { return reinterpret_cast<Node*>(r)->value; }

  HANDLE heap_ = nullptr;
  RingList* head_ = nullptr;
};

TEST_F(RingListTest, FreshListIsAnEmptyHead) {
  EXPECT_EQ(head_->prev, nullptr);
  EXPECT_EQ(head_->next, nullptr);
  EXPECT_EQ(sysKrnlRingGetCount(head_), 0);
  EXPECT_EQ(sysKrnlRingGetTail(head_), head_);
  EXPECT_EQ(sysKrnlRingGetHead(head_), head_);
  EXPECT_EQ(sysKrnlRingGetAt(head_, 0), nullptr);
}

TEST_F(RingListTest, CreateFailsWhenTheHeapRefuses) {
  rkHeapFailAfter(heap_, 0);
  EXPECT_EQ(sysKrnlRingCreate(heap_), nullptr);
  rkHeapFailAfter(heap_, -1);
}

TEST_F(RingListTest, AppendedElementsAreReachedFromAnyRecord) {
  RingList* first = append(1);
  RingList* second = append(2);
  RingList* third = append(3);
  for (RingList* from : {head_, first, second, third}) {
    SCOPED_TRACE(from == head_ ? 0 : valueOf(from));
    EXPECT_EQ(sysKrnlRingGetCount(from), 3);
    EXPECT_EQ(sysKrnlRingGetHead(from), head_);
    EXPECT_EQ(sysKrnlRingGetTail(from), third);
    EXPECT_EQ(sysKrnlRingGetAt(from, 1), second);
  }
  EXPECT_EQ(sysKrnlRingGetAt(head_, 0), first);
  EXPECT_EQ(sysKrnlRingGetAt(head_, 2), third);
  EXPECT_EQ(sysKrnlRingGetAt(head_, 3), nullptr);
  EXPECT_EQ(sysKrnlRingGetAt(head_, -1), nullptr);
  EXPECT_EQ(sysKrnlRingGetPrev(first), head_);
  EXPECT_EQ(sysKrnlRingGetNext(third), nullptr);
}

TEST_F(RingListTest, RemoveRelinksNeighboursAndLeavesTheElementsOwnLinks) {
  RingList* first = append(1);
  RingList* second = append(2);
  RingList* third = append(3);
  EXPECT_EQ(sysKrnlRingRemove(second), 1);
  EXPECT_EQ(sysKrnlRingGetCount(head_), 2);
  EXPECT_EQ(first->next, third);
  EXPECT_EQ(third->prev, first);
  EXPECT_EQ(second->prev, first);  // untouched
  EXPECT_EQ(second->next, third);

  EXPECT_EQ(sysKrnlRingRemove(third), 1);  // the last element
  EXPECT_EQ(first->next, nullptr);
  EXPECT_EQ(sysKrnlRingGetTail(head_), first);
  EXPECT_EQ(sysKrnlRingRemove(first), 1);
  EXPECT_EQ(sysKrnlRingGetCount(head_), 0);
  EXPECT_EQ(head_->next, nullptr);
}

TEST_F(RingListTest, TheHeadIsNeverRemoved) {
  append(1);
  EXPECT_EQ(sysKrnlRingRemove(head_), 0);
  EXPECT_EQ(sysKrnlRingGetCount(head_), 1);
}

TEST_F(RingListTest, NullArgumentsAreRefused) {
  RingList* element = node(1);
  EXPECT_EQ(sysKrnlRingGetPrev(nullptr), nullptr);
  EXPECT_EQ(sysKrnlRingGetNext(nullptr), nullptr);
  EXPECT_EQ(sysKrnlRingGetHead(nullptr), nullptr);
  EXPECT_EQ(sysKrnlRingGetTail(nullptr), nullptr);
  EXPECT_EQ(sysKrnlRingGetCount(nullptr), -1);
  EXPECT_EQ(sysKrnlRingGetAt(nullptr, 0), nullptr);
  EXPECT_EQ(sysKrnlRingAppend(nullptr, element), 0);
  EXPECT_EQ(sysKrnlRingAppend(head_, nullptr), 0);
  EXPECT_EQ(sysKrnlRingRemove(nullptr), 0);
  EXPECT_EQ(sysKrnlRingGetCount(head_), 0);
}

// A record linked to itself (or two linked to each other) is a broken chain:
// every walk through it fails instead of running forever.
TEST_F(RingListTest, BrokenChainsAreRefusedByEveryWalk) {
  struct Case {
    const char* why;
    bool backLoop;  // the loop lies on the back links (else forward)
    int loopLength;
  };
  const Case cases[] = {{"back link to itself", true, 1},
                        {"forward link to itself", false, 1},
                        {"two records linked back to each other", true, 2},
                        {"two records linked forward to each other", false, 2}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    RingList* a = node(1);
    RingList* b = node(2);
    if (c.backLoop) {
      a->prev = c.loopLength == 1 ? a : b;
      b->prev = a;
      EXPECT_EQ(sysKrnlRingGetHead(a), nullptr);
    } else {
      a->next = c.loopLength == 1 ? a : b;
      b->next = a;
      EXPECT_EQ(sysKrnlRingGetTail(a), nullptr);
      EXPECT_EQ(sysKrnlRingAppend(a, node(3)), 0);
      a->prev = head_;  // reachable from a head whose chain loops
      head_->next = a;
      EXPECT_EQ(sysKrnlRingGetCount(head_), -1);
      EXPECT_EQ(sysKrnlRingGetAt(head_, 5), nullptr);
      head_->next = nullptr;
      a->prev = nullptr;
    }
    EXPECT_EQ(sysKrnlRingGetCount(a), -1);
    EXPECT_EQ(sysKrnlRingGetAt(a, 0), nullptr);
  }
}

TEST_F(RingListTest, SelfLinkedElementsAreNotRemoved) {
  RingList* first = append(1);
  RingList* lonely = node(2);
  lonely->prev = lonely;
  EXPECT_EQ(sysKrnlRingRemove(lonely), 0);
  lonely->prev = first;
  lonely->next = lonely;
  EXPECT_EQ(sysKrnlRingRemove(lonely), 0);
  EXPECT_EQ(first->next, nullptr);  // nothing was written
}

// Linking a member in a second time would close a loop; a removed element
// may be appended again.
TEST_F(RingListTest, AppendingARecordAlreadyInTheListIsRefused) {
  RingList* first = append(1);
  RingList* second = append(2);
  for (RingList* member : {head_, first, second}) {
    SCOPED_TRACE(member == head_ ? 0 : valueOf(member));
    EXPECT_EQ(sysKrnlRingAppend(head_, member), 0);
    EXPECT_EQ(sysKrnlRingAppend(second, member), 0);
  }
  EXPECT_EQ(sysKrnlRingGetCount(head_), 2);
  EXPECT_EQ(second->next, nullptr);

  ASSERT_EQ(sysKrnlRingRemove(first), 1);
  EXPECT_EQ(sysKrnlRingAppend(head_, first), 1);
  EXPECT_EQ(sysKrnlRingGetAt(head_, 1), first);
  EXPECT_EQ(sysKrnlRingGetCount(head_), 2);
}

}  // namespace
