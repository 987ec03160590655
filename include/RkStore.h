// The records of the drawing database that every library reads: the control
// record of a drawing (DbCtrl) and of its selection (SelCtrl), the entity
// node with its counted chains, the chain nodes, the pools they come from,
// the string heap and the view registry. Fields stand in the order the
// database defines; pointers are 8 bytes, but for the entity node's list
// and chain links and the links of point, real and integer nodes, which are
// 4 bytes (StoreRef). The database owns every record.
#pragma once

#include <cstddef>
#include <cstdint>

#include "RkRecords.h"
#include "RkSettings.h"
#include "RkWin.h"
#include "RkWindowHeap.h"

struct DbCtrl;
struct SelCtrl;
struct EntRecord;
struct SelNode;
struct EntityHndl;
struct Document;          // the document manager's record of a drawing file
struct DisplayListBlock;  // the renderer's display-list block

// ---------------------------------------------------------------- flags
// Entity flag word.
constexpr uint16_t kEntFlagVirtual = 0x0001;        // construction entity
constexpr uint16_t kEntFlagSelected = 0x0002;       // wholly selected
constexpr uint16_t kEntFlagPartSelected = 0x0008;   // partly selected
constexpr uint16_t kEntFlagErased = 0x0010;         // erased (kept for undo until corrected)
constexpr uint16_t kEntFlagInSelList = 0x0080;      // has a node in the selection list
constexpr uint16_t kEntFlagEnvelope = 0x0100;       // taken by (or taking part in) the line envelope
constexpr uint16_t kEntFlagSelMark = 0x0800;        // selection mark
constexpr uint16_t kEntFlagForceDraw = 0x4000;      // drawn in the next draw call whatever hides it
constexpr uint16_t kEntFlagPoppedIn = 0x8000;       // a popped-in symbol member
constexpr uint16_t kEntSelectionClearMask = 0xFF75; // clears 0x0002, 0x0008, 0x0080
constexpr uint16_t kEntSelectionDropMask = 0xF775;  // also clears 0x0800

// Drawing status bits.
constexpr uint8_t kDbStatusModified = 0x01;
constexpr uint8_t kDbStatusIdTable = 0x02;      // entity-ID table valid
constexpr uint8_t kDbStatusProtected = 0x04;    // no change allowed
constexpr uint8_t kDbStatusFreeBit = 0x08;      // may change even while protected
constexpr uint8_t kDbStatusWork = 0x20;         // work drawing without a window
constexpr uint8_t kDbStatusAskRenumber = 0x40;  // ask before renumbering entity IDs
constexpr uint8_t kDbStatusUndoOff = 0x80;

// ---------------------------------------------------------------- limits
constexpr uint32_t kRkUndoSteps = 16384;          // undo and redo steps wrap after this
constexpr size_t kRkPoolDirEntries = 16382;       // block pointers per directory page
constexpr size_t kRkViewSlots = 1365;             // view records per registry block
constexpr size_t kRkLayerCount = 255;             // layers 1..255
constexpr size_t kRkGroupCount = 10;              // groups 1..10
constexpr size_t kRkFileNameSize = 262;
constexpr size_t kRkRevisionSize = 36;
constexpr size_t kRkRevisionMaxLength = 30;
constexpr size_t kRkStrChunkBytes = 65500;        // bytes of one string-heap chunk

// ---------------------------------------------------------------- pools
// Every pool is one list of all its nodes: first .. lastUsed in use, the
// nodes after lastUsed free (lastUsed null when none is in use).
template <class Node>
struct NodePool {
  Node* first;     // first node of the list
  Node* lastUsed;  // last node in use, or null
  Node* last;      // last node of the list
};

// A page of the directory listing every block of a control record's pools.
struct PoolBlockDir {
  PoolBlockDir* next;                 // following page, or null
  uint16_t count;                     // blocks listed here
  void* blocks[kRkPoolDirEntries];    // the blocks
};

// ---------------------------------------------------------------- store links
// A link to a node in four bytes. The store's own nodes all come from the
// window heap, whose addresses (256 MiB up to 4 GiB) the link holds as they
// stand and reads back by zero extension. Any other node a caller links (on
// its stack, from malloc) is held by its code in the process's table of
// such addresses (a value below the window's start; 0 is null), so every
// address links and reads back as it was set. It reads and is set like the
// pointer it stands for. Its alignment is 1, so it is read in place inside
// a packed node.
template <class T>
struct [[gnu::packed]] StoreRef {
  uint32_t code;

  StoreRef() = default;
  StoreRef(std::nullptr_t) : code(0) {}  // so that `end ? nullptr : e->next` reads as a link
  operator T*() const {
    uint32_t c = code;
    // One unsigned compare tells a table code from null and window addresses.
    if (c - 1u < static_cast<uint32_t>(kRkWindowHeapStart) - 1u) [[unlikely]] {
      return static_cast<T*>(rkStoreLinkAddress(c));
    }
    return reinterpret_cast<T*>(static_cast<uintptr_t>(c));
  }
  T* operator->() const { return *this; }
  StoreRef& operator=(T* node) {
    code = codeOf(node);
    return *this;
  }
  StoreRef& operator=(std::nullptr_t) {
    code = 0;
    return *this;
  }

  static uint32_t codeOf(const T* node) {
    uintptr_t at = reinterpret_cast<uintptr_t>(node);
    if (at - kRkWindowHeapStart < kRkWindowHeapLimit - kRkWindowHeapStart) [[likely]] {
      return static_cast<uint32_t>(at);
    }
    return at == 0 ? 0 : rkStoreLinkCode(node);
  }
};

// ---------------------------------------------------------------- chain nodes
// The nodes of the store are packed: a drawing holds millions of them, and
// padding every pointer and double to its alignment would cost a third of
// their memory. Their fields are read and written in place, never through
// a pointer or reference to a field: a field handed to a function that takes
// a reference (std::min, a container's insert, a box test) goes as a copy,
// `+e->id` or `ExtBox(e->box)`.
struct [[gnu::packed]] PointNode {
  StoreRef<PointNode> next;
  double x;
  double y;
  uint8_t mark;  // garbage mark (bit 0)
};

struct [[gnu::packed]] RealNode {
  StoreRef<RealNode> next;
  double value;
  uint8_t mark;
};

// Four data bytes d0..d3 (d0 the low byte of value); read through rkIntByte.
struct [[gnu::packed]] IntNode {
  StoreRef<IntNode> next;
  uint32_t value;
  uint8_t mark;
};

// One sub-entity: its kind and its own runs in the drawing's point, real
// and integer pools.
struct [[gnu::packed]] SubEntNode {
  SubEntNode* next;
  uint8_t kind;          // 1 line, 3 circle, 4 arc, 5 oval, 6 elliptic arc
  uint16_t pointCount;
  PointNode* points;
  uint16_t realCount;
  RealNode* reals;
  uint16_t intCount;
  IntNode* ints;
  uint8_t mark;
};

struct [[gnu::packed]] PropertyNode {
  PropertyNode* next;
  PropDataRec prop;
  uint8_t mark;
};

// A link from an entity to the parametric dimension that drives it.
struct [[gnu::packed]] ParamDistNode {
  ParamDistNode* next;
  int16_t first;     // member (0 the entity itself, k + 1 its sub-entity k)
  int16_t second;    // element code
  int32_t entityId;  // ID of the parametric dimension
  uint8_t mark;
};

// One undo or redo mark of an entity.
struct [[gnu::packed]] StepNode {
  StepNode* next;
  uint32_t step;
  uint8_t mark;
};

// A record of a string heap, unaligned: owner pointer (8 bytes; null when
// free), u16 length (text bytes with the zero), the text, two spare bytes.
struct StrRecord;
constexpr size_t kRkStrOwnerBytes = 8;
constexpr size_t kRkStrHeaderBytes = kRkStrOwnerBytes + 2;
constexpr size_t kRkStrSpareBytes = 2;
constexpr size_t kRkStrOverhead = kRkStrHeaderBytes + kRkStrSpareBytes;  // a record takes length + 12

// One chunk of a string heap; records follow the header, packed.
struct StrChunk {
  StrChunk* next;
  uint16_t freed;               // bytes of released records in this chunk
  unsigned char* firstRecord;   // right after the header
  unsigned char* nextFree;      // where the next record goes
  unsigned char* end;           // last usable byte + 1 (the chunk's last byte is never used)
};

// ---------------------------------------------------------------- entity node
struct [[gnu::packed]] EntRecord {
  StoreRef<EntRecord> prev;
  StoreRef<EntRecord> next;
  uint8_t kind;              // EntityKind
  uint8_t symbol;            // nonzero for a member of a symbol
  uint32_t id;               // entity ID
  uint32_t undoCount;
  StoreRef<StepNode> undoSteps;  // step numbers in the order they were set
  uint32_t redoCount;
  StoreRef<StepNode> redoSteps;
  uint16_t flags;            // kEntFlag...
  uint8_t color1;
  uint8_t color2;
  uint8_t lineType;
  uint8_t virtualColor;
  uint8_t pen1;
  uint8_t pen2;
  uint16_t groupSet;         // bits 0..9 = groups 1..10
  uint16_t layer;            // 1..255
  uint8_t boxValid;          // bit 0: box is current
  ExtBox box;                // cached extent box
  uint16_t subCount;
  StoreRef<SubEntNode> subs;
  uint16_t pointCount;
  StoreRef<PointNode> points;
  uint16_t realCount;
  StoreRef<RealNode> reals;
  uint16_t intCount;
  StoreRef<IntNode> ints;
  uint16_t textLength;       // text bytes with the zero
  StrRecord* text;           // the entity's string record
  uint16_t propCount;
  StoreRef<PropertyNode> props;
  uint16_t paramDistCount;
  StoreRef<ParamDistNode> paramDists;
};

// ---------------------------------------------------------------- selection
constexpr uint8_t kSelKindWhole = 2;
constexpr uint8_t kSelKindPart = 8;

// One node of a drawing's selection list, with copies of the chains.
struct SelNode {
  SelNode* prev;
  SelNode* next;
  EntRecord* entity;   // the entity (or the caller's data for a part)
  uint8_t kind;        // the entity's kind, or the part's kind
  uint8_t selKind;     // kSelKindWhole or kSelKindPart
  uint16_t subCount;
  SubEntNode* subs;
  uint16_t pointCount;
  PointNode* points;
  uint16_t realCount;
  RealNode* reals;
  uint16_t intCount;
  IntNode* ints;
  uint16_t textLength;
  StrRecord* text;
};

struct SelCtrl {
  SelCtrl* next;
  uint16_t id;                       // drawing id
  PoolBlockDir* pages;
  NodePool<SelNode> nodes;           // the in-use part is the selection list
  NodePool<SubEntNode> subs;
  NodePool<PointNode> points;
  NodePool<RealNode> reals;
  NodePool<IntNode> ints;
  StrChunk* strings;
  SelNode* cursor;                   // first selected node that is not a parametric dimension
};

// ---------------------------------------------------------------- drawing tables
// One layer row.
struct LayerInfo {
  uint8_t hidden;     // nonzero: the layer's entities are not shown
  char name[39];      // kept and returned unchanged
  uint16_t flags;
  uint8_t used;       // recomputed on every read
};

// One group row.
struct GroupInfo {
  char name[40];      // kept and returned unchanged
  uint16_t flags;
  uint8_t used;
};

// One technical-illustration view.
struct TecIllView {
  uint32_t words[4];
};

// The exchanged technical-illustration record.
struct TecIllInfo {
  uint8_t switches;      // bit 0 front, 1 side, 2 top, 3 isometric
  TecIllView views[4];   // front, side, top, isometric
};

// A figure the renderer draws right after the entity its handle names.
struct PartSwitch {
  uint16_t active;       // nonzero: draw it
  uint8_t highlight;     // nonzero: highlight colour
  EntityHndl* entity;    // the entity the switch belongs to
  Vector first;
  Vector second;
};

// The drag cursor's data; the last double is a scale.
struct DragCurData {
  uint8_t mode;
  double values[6];
};

// One registered drawing window.
struct ViewRecord {
  HWND window;
  DisplayListBlock* displayList;  // first display-list block
  uint16_t blockCount;
  uint16_t lastEntries;           // entries in the last block
  uint32_t generation;            // changes whenever the display list is rebuilt
  ExtBox view;                    // the window's logical view rectangle
};

// Entity pointers of one display-list block.
constexpr size_t kRkDisplayListEntries = 16382;

// One block of a view's display list: the entities whose box crossed the
// view rectangle, in entity-list order. Only the last block may be partly
// filled.
struct DisplayListBlock {
  DisplayListBlock* next;                      // following block, or null
  EntRecord* entries[kRkDisplayListEntries];   // entries 1..16382 at 0..16381
};

struct ViewRegistryBlock {
  ViewRegistryBlock* next;
  uint16_t count;
  ViewRecord slots[kRkViewSlots];
};

// ---------------------------------------------------------------- drawing
struct DbCtrl {
  Document* document;              // null without a document
  DbCtrl* next;
  uint16_t id;                     // 1 and up
  char fileName[kRkFileNameSize];
  uint32_t lockHandle;             // the file handle holding the drawing file locked; 0 or ~0 none
  char revision[kRkRevisionSize];  // at most 30 characters
  uint32_t fileTime;
  uint8_t status;                  // kDbStatus...
  uint8_t statusCopy;
  uint32_t lastEntityId;
  DbDefaults defaults;
  DbEnvironment environment;
  DbBlank blank;
  uint8_t currentLayer;            // layer minus one
  LayerInfo layers[kRkLayerCount]; // layers 1..255 (row 0 is layer 1)
  GroupInfo groups[kRkGroupCount]; // groups 1..10
  Vector origin;
  uint8_t originSwitch;
  Vector originOffset;             // accumulated offsets
  Vector gridRef;
  Vector lastPoint;
  uint8_t tecIllSwitches;
  TecIllView tecIllViews[4];
  uint32_t undoStep;               // 0 none yet, else 1..16384
  uint8_t undoRing[kRkUndoSteps];  // byte s-1 set when step s holds marks; the last byte also says "wrapped"
  NodePool<StepNode> undoPool;
  uint32_t redoStep;
  uint8_t redoRing[kRkUndoSteps];
  NodePool<StepNode> redoPool;
  ViewRegistryBlock* views;
  PoolBlockDir* pages;
  EntRecord* lastUndoEntity;       // last entity touched by undo
  EntRecord* lastRedoEntity;       // last entity touched by redo
  NodePool<EntRecord> entities;
  NodePool<SubEntNode> subs;
  NodePool<PointNode> points;
  NodePool<RealNode> reals;
  NodePool<IntNode> ints;
  StrChunk* strings;
  NodePool<PropertyNode> props;
  uint32_t paramDimCount;          // numbered parametric dimensions created
  NodePool<ParamDistNode> paramDists;
  uint32_t corrections;            // garbage corrections run so far (see the store's take rule)
  uint8_t markTakenBack;           // set for one put whose undo mark its caller takes back at once
};

// ---------------------------------------------------------------- helpers
// Byte k (0..3) of an integer node.
inline uint8_t rkIntByte(const IntNode* n, int k) { return static_cast<uint8_t>(n->value >> (8 * k)); }
inline void rkSetIntByte(IntNode* n, int k, uint8_t b) {
  n->value = (n->value & ~(0xFFu << (8 * k))) | (static_cast<uint32_t>(b) << (8 * k));
}
inline uint16_t rkIntLow(const IntNode* n) { return static_cast<uint16_t>(n->value); }
inline uint16_t rkIntHigh(const IntNode* n) { return static_cast<uint16_t>(n->value >> 16); }
inline void rkSetIntLow(IntNode* n, uint16_t w) { n->value = (n->value & 0xFFFF0000u) | w; }
inline void rkSetIntHigh(IntNode* n, uint16_t w) { n->value = (n->value & 0xFFFFu) | (static_cast<uint32_t>(w) << 16); }

// The text of a string record (its length bytes include the zero).
inline char* rkStrText(StrRecord* r) { return reinterpret_cast<char*>(r) + kRkStrHeaderBytes; }
inline const char* rkStrText(const StrRecord* r) { return reinterpret_cast<const char*>(r) + kRkStrHeaderBytes; }

static_assert(sizeof(PointNode) == 21 && sizeof(RealNode) == 13 && sizeof(StepNode) == 13 && sizeof(IntNode) == 9);
static_assert(offsetof(EntRecord, kind) == 8 && offsetof(EntRecord, box) == 43 && sizeof(EntRecord) == 121);
static_assert(alignof(StoreRef<PointNode>) == 1 && sizeof(StoreRef<PointNode>) == 4);
static_assert(sizeof(PoolBlockDir) == 16 + 8 * kRkPoolDirEntries);
