// The walks over a drawing's registered view windows and the drawing call
// on one view (opened, or joined when one is already open), shared by the
// drawing exports and the marks.
#pragma once

#include <cstdint>

#include "RkDB32/vgdi.h"
#include "RkStore.h"
#include "render/entity_draw.h"

namespace rkviews {

inline bool hasViews(const DbCtrl* db) {
  for (const ViewRegistryBlock* b = db->views; b; b = b->next) {
    if (b->count) return true;
  }
  return false;
}

// Calls fn(window) for every registered view in registry order; stops at
// the first false and answers it.
template <class Fn>
bool eachView(DbCtrl* db, Fn fn) {
  for (ViewRegistryBlock* b = db->views; b; b = b->next) {
    for (uint16_t i = 0; i < b->count; ++i) {
      if (!fn(b->slots[i].window)) return false;
    }
  }
  return true;
}

// An open drawing call on a window of a device kind; closed when this
// opening made it.
class ViewCall {
 public:
  explicit ViewCall(HWND window, uint16_t kind = kVgdiView)
      : result_(sysVgdiStartGdiCall(kind, dbViewOf(window), nullptr, nullptr, nullptr) & 0xFFFF) {}
  ~ViewCall() {
    if (result_ == kVgdiOpened) sysVgdiEndGdiCall();
  }
  ViewCall(const ViewCall&) = delete;
  ViewCall& operator=(const ViewCall&) = delete;
  bool ok() const { return result_ != kVgdiFailed; }

 private:
  int result_;
};

}  // namespace rkviews
