// The blank (non-display) filter of a drawing: its setters and getters,
// which exchange the 60-byte BlankFilter order while the drawing keeps its
// own, and the decision whether one entity is shown under a filter.
#include <cstring>

#include "RkDB32/blank_filter.h"
#include "RkDB32/settings.h"
#include "RkKinds.h"
#include "blank_groups.h"
#include "settings_access.h"

using rkset::blankOf;

namespace {

constexpr size_t kColorSwitches = 16;
constexpr size_t kPenSwitches = 8;
constexpr size_t kLineTypeSwitches = 16;
constexpr size_t kEntitySwitchBytes = kRkBlankKindGroups + 3;  // kind groups, point, spare, window object
// Highest value each switch array accepts (values above 1 show like 1).
constexpr uint8_t kMaxColorSwitch = 17;
constexpr uint8_t kMaxPenSwitch = 9;
constexpr uint8_t kMaxLineTypeSwitch = 17;

using rkblank::kGroupGrouped;
using rkblank::kGroupSymbol;

// The values are unsigned, so an upper bound is the whole range check. The caller runs this before
// it copies, so one bad value refuses the array as a whole.
bool allAtMost(const uint8_t* values, size_t n, uint8_t highest) {
  for (size_t i = 0; i < n; ++i) {
    if (values[i] > highest) return false;
  }
  return true;
}

// Shared by the color, pen and line type setters: field picks the array inside the filter, and n
// must not exceed the length of that array or of the caller's. The result is 0 for a drawing
// without a filter, a null array or a value above highest, and in these cases nothing is written.
int storeSwitches(DrawingId id, uint8_t* (*field)(DbBlank&), const uint8_t* in, size_t n, uint8_t highest) {
  DbBlank* b = blankOf(id);
  if (!b || !in || !allAtMost(in, n, highest)) return 0;
  std::memcpy(field(*b), in, n);
  return 1;
}

// The counterpart of storeSwitches. It copies the raw bytes, so a switch stored as 17 comes back
// as 17 and not as 1.
int fetchSwitches(DrawingId id, uint8_t* (*field)(DbBlank&), uint8_t* out, size_t n) {
  DbBlank* b = blankOf(id);
  if (!b || !out) return 0;
  std::memcpy(out, field(*b), n);
  return 1;
}

uint8_t* colorsOf(DbBlank& b) { return b.colors; }
uint8_t* pensOf(DbBlank& b) { return b.pens; }
uint8_t* lineTypesOf(DbBlank& b) { return b.lineTypes; }

// Points and window objects are tested first because kindGroup gives kNoGroup for them, which
// would count as shown here. A kind without a group passes before the array is indexed, so -1
// never reaches f.kinds. An arc, for example, is in group 1 and depends on f.kinds[1].
bool kindShown(uint8_t kind, const BlankFilter& f) {
  if (kind == kEntPont) return f.point != 0;
  if (kind == kEntWinObj) return f.winObj != 0;
  int group = rkblank::kindGroup(kind);
  return group == rkblank::kNoGroup || f.kinds[group] != 0;
}

bool colorTested(uint8_t kind) { return kind != kEntSymb && kind != kEntWinObj; }

bool penTested(uint8_t kind) {
  return kind != kEntPont && kind != kEntSymb && kind != kEntRsym && kind != kEntRpict && kind != kEntWinObj;
}

// The last test skips every kind from kEntAtex to kEntRpict as one range, so it relies on the
// numbering of the kinds: a new kind numbered between those two loses its line type test.
bool lineTypeTested(uint8_t kind) {
  if (kind == kEntPont || kind == kEntParaml || kind == kEntParamr || kind == kEntPlst || kind == kEntWinObj) {
    return false;
  }
  return kind < kEntAtex || kind > kEntRpict;
}

// A value 1..n must have its switch on; other values pass.
bool valueShown(uint8_t value, const uint8_t* switches, size_t n) {
  // Values count from 1 and switches from 0: pen 3 reads switches[2]. With n = 8, pens 0 and 9
  // pass without a look at the array, which also keeps the index in range.
  return value < 1 || value > n || switches[value - 1] != 0;
}

}  // namespace

RK_API int tvsDbSetBlankColor(DrawingId id, const uint8_t* switches) {
  return storeSwitches(id, colorsOf, switches, kColorSwitches, kMaxColorSwitch);
}
RK_API int tvsDbGetBlankColor(DrawingId id, uint8_t* switches) {
  return fetchSwitches(id, colorsOf, switches, kColorSwitches);
}

RK_API int tvsDbSetBlankPenNum(DrawingId id, const uint8_t* switches) {
  return storeSwitches(id, pensOf, switches, kPenSwitches, kMaxPenSwitch);
}
RK_API int tvsDbGetBlankPenNum(DrawingId id, uint8_t* switches) { return fetchSwitches(id, pensOf, switches, kPenSwitches); }

RK_API int tvsDbSetBlankLineType(DrawingId id, const uint8_t* switches) {
  return storeSwitches(id, lineTypesOf, switches, kLineTypeSwitches, kMaxLineTypeSwitch);
}
RK_API int tvsDbGetBlankLineType(DrawingId id, uint8_t* switches) {
  return fetchSwitches(id, lineTypesOf, switches, kLineTypeSwitches);
}

// Stored without checks.
RK_API int tvsDbSetBlankEntity(DrawingId id, const uint8_t* switches) {
  // The caller's array holds the kind groups first, then point, spare and window object,
  // kEntitySwitchBytes in all. tvsDbGetBlankEntity uses the same order, so the two must change
  // together.
  DbBlank* b = blankOf(id);
  if (!b || !switches) return 0;
  std::memcpy(b->kinds, switches, kRkBlankKindGroups);
  b->point = switches[kRkBlankKindGroups];
  b->spare = switches[kRkBlankKindGroups + 1];
  b->winObj = switches[kRkBlankKindGroups + 2];
  return 1;
}
RK_API int tvsDbGetBlankEntity(DrawingId id, uint8_t* switches) {
  DbBlank* b = blankOf(id);
  if (!b || !switches) return 0;
  std::memcpy(switches, b->kinds, kRkBlankKindGroups);
  switches[kRkBlankKindGroups] = b->point;
  switches[kRkBlankKindGroups + 1] = b->spare;
  switches[kRkBlankKindGroups + 2] = b->winObj;
  return 1;
}

RK_API int tvsDbSetBlankConst(DrawingId id, uint8_t shown) {
  DbBlank* b = blankOf(id);
  // Only 0 and 1 are accepted here, unlike the color, pen and line type switches, which may go
  // higher.
  if (!b || shown > 1) return 0;
  b->virtualShown = shown;
  return 1;
}
RK_API int tvsDbGetBlankConst(DrawingId id, uint8_t* shown) {
  DbBlank* b = blankOf(id);
  if (!b || !shown) return 0;
  *shown = b->virtualShown;
  return 1;
}

RK_API int tvsDbGetBlank(DrawingId id, BlankFilter* out) {
  DbBlank* b = blankOf(id);
  if (!b || !out) return 0;
  std::memcpy(out->colors, b->colors, sizeof out->colors);
  std::memcpy(out->pens, b->pens, sizeof out->pens);
  std::memcpy(out->lineTypes, b->lineTypes, sizeof out->lineTypes);
  uint8_t entity[kEntitySwitchBytes];
  tvsDbGetBlankEntity(id, entity);
  std::memcpy(out->kinds, entity, kRkBlankKindGroups);
  out->point = entity[kRkBlankKindGroups];
  out->spare = entity[kRkBlankKindGroups + 1];
  out->winObj = entity[kRkBlankKindGroups + 2];
  out->virtualShown = b->virtualShown;
  return 1;
}

// Every part is offered to its setter; a refused part keeps its values and
// makes the call fail, so the caller learns that not all was stored.
RK_API int tvsDbSetBlank(DrawingId id, const BlankFilter* in) {
  if (!blankOf(id) || !in) return 0;
  uint8_t entity[kEntitySwitchBytes];
  std::memcpy(entity, in->kinds, kRkBlankKindGroups);
  entity[kRkBlankKindGroups] = in->point;
  entity[kRkBlankKindGroups + 1] = in->spare;
  entity[kRkBlankKindGroups + 2] = in->winObj;
  // The initializer list calls all five setters in order, where a chain of && would stop at the
  // first refusal. A color switch of 18, for instance, keeps the old colors, still stores the
  // other four parts and makes the call return 0.
  const int stored[] = {tvsDbSetBlankColor(id, in->colors), tvsDbSetBlankPenNum(id, in->pens),
                        tvsDbSetBlankLineType(id, in->lineTypes), tvsDbSetBlankEntity(id, entity),
                        tvsDbSetBlankConst(id, in->virtualShown)};
  for (int s : stored) {
    if (!s) return 0;
  }
  return 1;
}

// The spare switch is left out, since tvsDbCheckBlank never looks at it. Any nonzero value counts
// as on, as it does in that test.
bool rkblank::showsEverything(const BlankFilter& f) {
  auto allOn = [](const uint8_t* switches, size_t n) {
    for (size_t i = 0; i < n; ++i) {
      if (!switches[i]) return false;
    }
    return true;
  };
  return allOn(f.colors, sizeof f.colors) && allOn(f.pens, sizeof f.pens) && allOn(f.lineTypes, sizeof f.lineTypes) &&
         allOn(f.kinds, sizeof f.kinds) && f.point && f.winObj && f.virtualShown;
}

// The tests run from membership to kind to attributes, and the first switch that is off hides the
// entity. A null handle, record or filter also gives 0, the same answer as hidden.
RK_API int tvsDbCheckBlank(const EntityHndl* h, const BlankFilter* f) {
  if (!h || !h->ent || !f) return 0;
  const EntRecord* e = h->ent;
  if (e->symbol == 1 && !f->kinds[kGroupSymbol]) return 0;
  if (e->groupSet != 0 && !f->kinds[kGroupGrouped]) return 0;
  if (!kindShown(e->kind, *f)) return 0;
  // For a virtual entity the answer is final here: its color, pen and line type are not tested,
  // but the symbol, group and kind switches above have already applied.
  if (e->flags & kEntFlagVirtual) return f->virtualShown ? 1 : 0;
  if (colorTested(e->kind) && !valueShown(e->color1, f->colors, kColorSwitches)) return 0;
  if (penTested(e->kind) && !valueShown(e->pen1, f->pens, kPenSwitches)) return 0;
  if (lineTypeTested(e->kind) && !valueShown(e->lineType, f->lineTypes, kLineTypeSwitches)) return 0;
  return 1;
}
