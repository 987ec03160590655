// The two cursor records through which every library walks entities: the
// entity handle (one entity, all entities of a drawing, or its selection)
// and the find context, which is also the cursor of the database's walks.
// Plain values owned by their caller; they borrow the database's records.
#pragma once

#include <cstddef>
#include <cstdint>

#include "RkRecords.h"
#include "RkStore.h"

// Handle flag words.
constexpr int16_t kHndlOne = 0;             // one entity
constexpr int16_t kHndlSetBit = 0x80;       // a set handle; single-entity calls refuse it
constexpr int16_t kHndlAll = 0x83;          // every entity of the drawing
constexpr int16_t kHndlSelection = 0x82;    // the drawing's selection

struct EntityHndl {
  int16_t flags;      // kHndlOne, kHndlAll or kHndlSelection
  DbCtrl* db;         // the drawing
  SelCtrl* sel;       // its selection record (null from tvsEnthGetLast)
  EntRecord* ent;     // the entity (for a set: the first one)
  SelNode* node;      // the selection node it came from, or null
};

// A handle on one entity of a drawing, with no selection record or node.
inline EntityHndl enthMakeHandle(DbCtrl* db, EntRecord* e) { return EntityHndl{kHndlOne, db, nullptr, e, nullptr}; }

// Find filter switches and walk state of FindHndl.flags.
constexpr uint16_t kFindAttr = 0x0001;
constexpr uint16_t kFindKind = 0x0002;
constexpr uint16_t kFindPoint = 0x0004;
constexpr uint16_t kFindAreaInclude = 0x0008;
constexpr uint16_t kFindAreaCross = 0x0010;
constexpr uint16_t kFindSymbolName = 0x0020;
constexpr uint16_t kFindSelectedOnly = 0x0040;
constexpr uint16_t kFindDisplayList = 0x0080;
constexpr uint16_t kFindSymbolMark = 0x0100;
constexpr uint16_t kFindDeletedOnly = 0x0200;

constexpr size_t kRkFindNameSize = 264;

// The find context.
struct FindHndl {
  uint16_t flags;            // kFind...
  DbCtrl* db;
  SelCtrl* sel;
  EntRecord* ent;            // the position of the walk
  SelNode* selCurrent;       // selection-list walks: current node
  SelNode* selNext;          // next node to visit
  SelNode* selLast;          // last node in use when the walk began
  ViewRecord* view;          // display-list walks: the window's view record
  DisplayListBlock* block;   // current display-list block
  uint32_t generation;       // the view record's generation when the walk began
  uint16_t lastEntries;      // entries in the last display-list block
  uint16_t blockIndex;       // index in the current block (from 1)
  Attr attr;                 // attribute filter
  uint32_t kind;             // kind or kind group (0 any)
  Vector boxMin;             // box minimum, or the point of the point test
  Vector boxMax;
  char name[kRkFindNameSize];  // symbol name, empty for any
};

static_assert(offsetof(EntityHndl, db) == 8 && sizeof(EntityHndl) == 40);
