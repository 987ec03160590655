// Chain codes kept right as members are copied or moved: the recomputed
// code of one member, and the repair of the source chain and of the copy.
// A member of the source is never changed in place but replaced by a copy
// standing where it stood, so list order and undo survive; the copy made
// into another drawing is changed directly.
#include "RkDB32/attributes.h"
#include "RkDB32/dimension_chains.h"
#include "RkDB32/handles.h"
#include "dimension/chain_walks.h"

using namespace rkchain;

namespace {

constexpr uint16_t kCodeExtLine1 = 117;  // the first extension line shown
constexpr uint8_t kShown = 1;
constexpr uint8_t kByteRefused = 255;
constexpr uint8_t kReplaceMode = 3;  // system properties and group set carried over
constexpr uint8_t kModeSource = 0;
constexpr uint8_t kModeCopy = 1;
constexpr uint8_t kModeBoth = 2;

bool selected(const EntityHndl& h) { return (h.ent->flags & kEntFlagSelected) != 0; }

// Series chains of value kinds 0 to 2 show the first extension line again
// on a member that starts a chain or stands alone.
bool showsExtensionLine(const EntityHndl& h) {
  uint8_t kind = 0;
  return valueKindOf(h, &kind) && kind <= 2;
}

bool setByte(const EntityHndl& h, uint16_t code, uint8_t value) { return tvsEnthSetByte(&h, code, value) == value; }

struct Replacement {
  uint8_t code;
  bool showExtensionLine;
  bool deleted;  // erased and redrawn, else erased without redraw
};

// Replaces member m by a copy carrying the new code, linked just before it;
// m is erased with an undo mark. A change the copy refuses leaves the copy
// as m was, so nothing is doubled or lost.
bool replaceMember(const EntityHndl& m, const Replacement& r) {
  EntityHndl copy{};
  if (!tvsEnthDupHndl(&m, 0, &copy, kReplaceMode)) return false;
  bool changed = (!r.showExtensionLine || setByte(copy, kCodeExtLine1, kShown)) && setByte(copy, kCodeChain, r.code);
  int erased = r.deleted ? tvsEnthDel(&m) : sysEnthDelEnt(&m);
  tvsEnthAddToDisplayList(&copy);
  tvsEnthDraw(&copy);
  return changed && erased;
}

// The member whose previous member counts: the copy when it stands in the
// source's drawing (just before the source), else the source.
const EntityHndl& placeOf(const EntityHndl& h, const EntityHndl& h2) { return h2.db == h.db ? h2 : h; }

// Step 1: when a stack's member leaves, the first unselected level start
// after its level's start opens a chain of its own.
void dimnJointPromoteLevel(const EntityHndl& h) {
  uint8_t kind = 0;
  EntityHndl at{};
  if (!valueKindOf(h, &kind) || kind != kStacked || !dimnChainFind(kLevelStart, h, &at, false)) return;
  EntityHndl next{};
  while (dimnChainNext(at, &next)) {
    uint8_t code = 0;
    if (!chainCodeOf(next, &code)) return;
    if (code == kLevelStart) {
      if (!selected(next)) replaceMember(next, {kHead, false, false});
      return;
    }
    if (code != kSeries) return;
    at = next;
  }
}

// Step 2: a head left without its follower is no chain any more.
void dimnJointReleaseHead(const EntityHndl& h, const EntityHndl& h2) {
  EntityHndl previous{};
  uint8_t code = 0;
  if (!dimnChainPrevious(placeOf(h, h2), &previous) || selected(previous)) return;
  if (chainCodeOf(previous, &code) && code == kHead) replaceMember(previous, {kNotChained, false, false});
}

// Step 3: the unselected member after h heads what follows it, or stands
// alone when nothing unselected follows.
void dimnJointPromoteNext(const EntityHndl& h) {
  EntityHndl next{}, after{};
  uint8_t code = 0;
  if (!dimnChainNext(h, &next) || selected(next) || !chainCodeOf(next, &code)) return;
  bool heads = dimnChainNext(next, &after) && !selected(after);
  replaceMember(next, {heads ? kHead : kNotChained, code == kSeries && showsExtensionLine(next), true});
}

// Step 4: the copy's code as the members copied with it leave it: a series
// member with no member before it heads a chain; one whose previous member
// stays behind heads the selected members after it, or stands alone.
bool dimnJointFixCopy(const EntityHndl& h, const EntityHndl& h2, uint8_t mode) {
  EntityHndl previous{};
  uint8_t code = 0;
  const EntityHndl& x = mode == kModeBoth ? placeOf(h, h2) : h;
  if (!dimnChainPrevious(x, &previous)) {
    if (!chainCodeOf(h2, &code) || code != kSeries) return true;
    if (showsExtensionLine(h2) && !setByte(h2, kCodeExtLine1, kShown)) return false;
    return setByte(h2, kCodeChain, kHead);
  }
  if (selected(previous)) return true;
  EntityHndl next{};
  bool heads = dimnChainNext(h, &next) && selected(next);
  uint8_t wanted = heads ? kHead : kNotChained;
  if (!chainCodeOf(h, &code) || code == wanted) return true;
  if (!setByte(h2, kCodeChain, wanted)) return false;
  return !showsExtensionLine(h2) || setByte(h2, kCodeExtLine1, kShown);
}

}  // namespace

RK_API int sysEnthSetJoint(const EntityHndl* h) {
  uint8_t kind = 0, code = 0;
  if (!isSingle(h) || !valueKindOf(*h, &kind)) return 0;
  if (!chainCodeOf(*h, &code)) return kByteRefused;
  if (code != kSeries && code != kLevelStart) return code;
  EntityHndl next{};
  bool hasNext = dimnChainNext(*h, &next);
  uint8_t written = tvsEnthSetByte(h, kCodeChain, hasNext ? kHead : kSeries);
  if (kind != kStacked || code != kSeries || !hasNext) return written;
  EntityHndl level{};
  if (!dimnChainFind(kLevelStart, *h, &level, true)) return 0;
  return tvsEnthSetByte(&level, kCodeChain, kHead);
}

RK_API int sysEnthSetDimnJointFlag(const EntityHndl* source, const EntityHndl* copy, uint8_t mode) {
  if (mode > kModeBoth || !isSingle(source) || !isSingle(copy)) return 0;
  if (mode != kModeCopy) {
    dimnJointPromoteLevel(*source);
    dimnJointReleaseHead(*source, *copy);
    dimnJointPromoteNext(*source);
  }
  if (mode != kModeSource && !dimnJointFixCopy(*source, *copy, mode)) return 0;
  return 1;
}
