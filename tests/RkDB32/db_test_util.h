// Shared helpers of the database tests: a fixture that starts and ends
// every test with no drawing open and a quiet message-box sink, small
// creators, walks over the entities in use, and failure injection.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "RkDB32.h"
#include "RkKinds.h"
#include "RkMsgId.h"
#include "RkPlatform.h"
#include "store_check.h"

namespace dbtest {

inline void deleteAllDrawings() {
  while (DrawingId id = sysDbGetFirstID()) tvsDbDelete(id);
}

// The drawing's store holds its invariants.
inline std::string storeProblems(DrawingId id) { return rktest::checkStore(sysDbGetCtrlPtr(id), sysDbGetSelCtrlPtr(id)); }

// Every allocation of any heap fails from the n-th on, for the object's life.
struct FailAllocationsAfter {
  explicit FailAllocationsAfter(long n) { rkHeapFailAfter(nullptr, n); }
  ~FailAllocationsAfter() { rkHeapFailAfter(nullptr, -1); }
  FailAllocationsAfter(const FailAllocationsAfter&) = delete;
  FailAllocationsAfter& operator=(const FailAllocationsAfter&) = delete;
};

class DbTest : public ::testing::Test {
 protected:
  void SetUp() override {
    deleteAllDrawings();
    rk::setBoxResponder({});
    rk::clearShownBoxes();
  }
  void TearDown() override {
    rkHeapFailAfter(nullptr, -1);
    deleteAllDrawings();
    rk::setBoxResponder({});
    rk::clearShownBoxes();
  }
};

// How often a box with the message's text was shown (the texts of the ids
// the database shows are distinct, so the text names the id).
// Boxes that showed the text; the box breaks long texts into lines, so line
// feeds do not count.
inline std::string withoutLineFeeds(std::string text) {
  std::erase(text, '\n');
  return text;
}
inline int boxesShown(const char* utf8Text) {
  int n = 0;
  for (const rk::ShownBox& b : rk::shownBoxes()) {
    n += withoutLineFeeds(b.text) == withoutLineFeeds(rkSjis(utf8Text)) ? 1 : 0;
  }
  return n;
}
constexpr const char* kOutOfMemoryText = "メモリ不足により領域が確保出来ません。";
constexpr const char* kOptimiseText =
    "メモリ不足により領域が確保出来ないのでメモリの最適化を行います。これによりこれまでに蓄積された"
    "全ての操作情報が破棄されますので、操作を戻す事は出来なくなります。";

inline Attr plainAttr(uint8_t color = 3, uint16_t layer = 2) {
  Attr a{};
  a.color1 = color;
  a.color2 = 4;
  a.virtualColor = 18;
  a.layer = layer;
  a.lineType = 2;
  a.pen1 = 3;
  a.pen2 = 5;
  a.realVirtual = 1;
  return a;
}

inline EntRecord* putLine(DrawingId id, double x1, double y1, double x2, double y2, const Attr* a = nullptr) {
  LineParam p{{x1, y1}, {x2, y2}};
  Attr local = plainAttr();
  DbCtrl* db = nullptr;
  EntRecord* e = nullptr;
  return sysDbPutLine(id, &p, a ? a : &local, &db, &e) == 1 ? e : nullptr;
}

// The entities in use, in list order.
inline std::vector<EntRecord*> entitiesInUse(DrawingId id) {
  std::vector<EntRecord*> out;
  DbCtrl* db = sysDbGetCtrlPtr(id);
  if (!db || !db->entities.lastUsed) return out;
  for (EntRecord* e = db->entities.first; e; e = e->next) {
    out.push_back(e);
    if (e == db->entities.lastUsed) break;
  }
  return out;
}

inline EntityHndl handleOf(DrawingId id, EntRecord* e) {
  return EntityHndl{kHndlOne, sysDbGetCtrlPtr(id), sysDbGetSelCtrlPtr(id), e, nullptr};
}

}  // namespace dbtest
