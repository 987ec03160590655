// The browser library's start and end, and its three file-parameter slots:
// the placement and load flags the file dialogs hand to the loads they
// start, kept for the process as load information records.
#include "RkDocIo.h"
#include "RkFlBr32/file_params.h"

namespace fileb {

namespace {

constexpr uint16_t kDrawingSlotFlags = 0x8007;  // slots 0 and 1
constexpr uint16_t kThirdSlotFlags = 0x0401;    // slot 2

DocIoInfo g_slots[kFilebParamSlotCount];

// Null for a slot out of range or a missing pointer: nothing is read or stored.
DocIoInfo* slotFor(int slot, const void* pointer) {
  if (slot < 0 || slot >= kFilebParamSlotCount || !pointer) return nullptr;
  return &g_slots[slot];
}

}  // namespace

}  // namespace fileb

using namespace fileb;

RK_API int sysFilebInitialize(void) {
  for (int i = 0; i < kFilebParamSlotCount; ++i) {
    g_slots[i] = DocIoInfo{};
    g_slots[i].scale = 1.0;
    g_slots[i].loadFlags = i < 2 ? kDrawingSlotFlags : kThirdSlotFlags;
  }
  return 1;
}

RK_API int sysFilebTerminate(void) { return 1; }

RK_API int sysFilebGetFileParamScale(int slot, double* out) {
  if (DocIoInfo* s = slotFor(slot, out)) *out = s->scale;
  return 1;
}

RK_API int sysFilebGetFileParamAngle(int slot, double* out) {
  if (DocIoInfo* s = slotFor(slot, out)) *out = s->angle;
  return 1;
}

RK_API int sysFilebGetFileParamLoadFlag(int slot, uint16_t* out) {
  if (DocIoInfo* s = slotFor(slot, out)) *out = s->loadFlags;
  return 1;
}

RK_API int sysFilebSetFileParamScale(int slot, const double* value) {
  if (DocIoInfo* s = slotFor(slot, value)) s->scale = *value;
  return 1;
}

RK_API int sysFilebSetFileParamAngle(int slot, const double* value) {
  if (DocIoInfo* s = slotFor(slot, value)) s->angle = *value;
  return 1;
}

RK_API int sysFilebSetFileParamLoadFlag(int slot, const uint16_t* value) {
  if (DocIoInfo* s = slotFor(slot, value)) s->loadFlags = *value;
  return 1;
}
