// Walks along dimension chains inside the database library: a chain is a
// head (chain code 2) and the live entities directly after it carrying
// code 1 (series member) or 3 (level start). Every walk passes over erased
// entities and scans the drawing's list from the member; no index is kept.
#pragma once

#include <cstdint>

#include "RkHandles.h"

namespace rkchain {

constexpr uint16_t kCodeChain = 124;      // chain code
constexpr uint16_t kCodeValueKind = 112;  // value kind
constexpr uint8_t kNotChained = 0;
constexpr uint8_t kSeries = 1;
constexpr uint8_t kHead = 2;
constexpr uint8_t kLevelStart = 3;
constexpr uint8_t kStacked = 2;  // the value kind of a linear stack

// The chain code or the value kind of the handle's entity; false when the
// kind has none.
bool chainCodeOf(const EntityHndl& h, uint8_t* code);
bool valueKindOf(const EntityHndl& h, uint8_t* kind);
bool isMemberCode(uint8_t code);
// A handle on one entity of a drawing (no set handle).
inline bool isSingle(const EntityHndl* h) { return h && !(h->flags & kHndlSetBit) && h->db && h->ent; }

}  // namespace rkchain

// The neighbours and the last member of h's chain; false when there is none
// or h carries no chain code.
bool dimnChainNext(const EntityHndl& h, EntityHndl* out);
bool dimnChainPrevious(const EntityHndl& h, EntityHndl* out);
bool dimnChainTerm(const EntityHndl& h, EntityHndl* out);
// The nearest entity whose chain code is `code` or 2: h itself or before it
// (backward), or after it (forward). An entity without a chain code on the
// way ends the search.
bool dimnChainFind(uint8_t code, const EntityHndl& h, EntityHndl* out, bool forward);
