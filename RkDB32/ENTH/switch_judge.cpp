// Whether an entity is shown under its drawing's blank filter and layer
// switches: symbols, referenced symbols and pictures and sheets have their
// own kind switches; every other kind is hidden by a hidden layer unless it
// is virtual, and otherwise the blank filter decides.
#include "RkDB32/handles.h"
#include "RkDB32/settings.h"
#include "RkKinds.h"

namespace {

// The kind switches of the blank filter, counted from 0.
constexpr int kSwitchSymbol = 10;
constexpr int kSwitchRefPicture = 12;
constexpr int kSwitchRefSymbol = 13;
constexpr int kSwitchSheet = 14;

bool layerHidden(const DbCtrl* db, const EntRecord* e) {
  return e->layer >= 1 && e->layer <= kRkLayerCount && db->layers[e->layer - 1].hidden != 0;
}

// Symbols and references: the virtual and kind switches, then the layer.
int referenceShown(const DbCtrl* db, const EntRecord* e, const BlankFilter& f, int kindSwitch) {
  bool isVirtual = e->flags & kEntFlagVirtual;
  if ((isVirtual && !f.virtualShown) || !f.kinds[kindSwitch]) return 0;
  return layerHidden(db, e) ? 0 : 1;
}

}  // namespace

RK_API int sysEnthSwitchJudge(const EntityHndl* h) {
  if (!h || !h->db || !h->ent) return 0;
  BlankFilter f{};
  if (!tvsDbGetBlank(h->db->id, &f)) return 0;
  const EntRecord* e = h->ent;
  switch (e->kind) {
    case kEntSymb: return referenceShown(h->db, e, f, kSwitchSymbol);
    case kEntRpict: return referenceShown(h->db, e, f, kSwitchRefPicture);
    case kEntRsym: return referenceShown(h->db, e, f, kSwitchRefSymbol);
    case kEntShet: return f.kinds[kSwitchSheet] ? 1 : 0;
    default:
      if (layerHidden(h->db, e) && !(e->flags & kEntFlagVirtual)) return 0;
      return tvsDbCheckBlank(h, &f);
  }
}
