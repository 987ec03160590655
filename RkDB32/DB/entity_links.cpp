// What an entity carries besides its geometry: user properties, parameter
// distances (links to the parametric dimension that drives it), the point
// groups of a parametric dimension and its text; and erasing or releasing
// one entity. New nodes are taken, then relinked to follow the chain.
#include <cstring>

#include "DB/drawing_list.h"
#include "DB/store.h"
#include "RkDB32/entity.h"
#include "RkKinds.h"
#include "RkMsgId.h"
#include "RkSrvc32/messages.h"

namespace {

using rkdb::chainAt;
using rkdb::isParamDimensionKind;
using rkdb::walkInUse;

constexpr size_t kPropNameMax = kRkPropNameSize - 1;
constexpr size_t kPropValueMax = kRkPropValueSize - 1;
constexpr uint16_t kChainMax = 0xFFFF;
constexpr uint16_t kAskWarning = 48;  // exclamation with OK

template <class N>
N* lastOfChain(N* first, uint16_t count) {
  return count ? chainAt(first, count, count - 1u) : nullptr;
}

// Snapshot of what a take may invalidate (see the store's take rule).
struct TakeGuard {
  const DbCtrl* db;
  uint32_t corrections;
  bool erased;
  TakeGuard(const DbCtrl* d, const EntRecord* e) : db(d), corrections(d->corrections), erased(e->flags & kEntFlagErased) {}
  // True when a correction during the take released the entity.
  bool entityGone() const { return erased && db->corrections != corrections; }
};

// Takes one node of a pool for the entity; null (13903 shown where memory
// ran out) when there is none or the entity went with a correction.
template <class N>
N* takeOneFor(DbCtrl* db, NodePool<N>& pool, const EntRecord* ent) {
  TakeGuard guard(db, ent);
  N* node = rkdb::takeNodes(rkdb::drawingHome(db), pool, 1);
  if (!node) {
    dbShowOutOfMemory();
    return nullptr;
  }
  return guard.entityGone() ? nullptr : node;
}

// An entity's chain of one kind as an edit leaves it: its start and count
// (copied out of the packed record and stored back by the caller).
template <class N>
struct Chain {
  N* first;
  uint16_t count;
};

// Appends a taken node to an entity's chain and counts it.
template <class N>
int appendNode(NodePool<N>& pool, Chain<N>& chain, N* node) {
  if (!rkdb::appendToChain(pool, node, lastOfChain(chain.first, chain.count))) return 0;
  if (chain.count == 0) chain.first = node;
  ++chain.count;
  return 1;
}

// Takes one node out of an entity's chain and releases it at once.
template <class N>
int removeNode(NodePool<N>& pool, Chain<N>& chain, N* node) {
  N* p = chain.first;
  for (uint16_t i = 0; i < chain.count && p != node; ++i) p = p->next;
  if (p != node || !node) return 0;
  N* next = node->next;
  if (!rkdb::releaseNow(pool, node, 1)) return 0;
  if (chain.first == node) chain.first = next;
  if (--chain.count == 0) chain.first = nullptr;
  return 1;
}

// The entity's chains that nodes are added to and taken from one by one.
Chain<PointNode> pointsOf(const EntRecord* e) { return {e->points, e->pointCount}; }
Chain<IntNode> intsOf(const EntRecord* e) { return {e->ints, e->intCount}; }
Chain<PropertyNode> propsOf(const EntRecord* e) { return {e->props, e->propCount}; }
Chain<ParamDistNode> distsOf(const EntRecord* e) { return {e->paramDists, e->paramDistCount}; }
void store(EntRecord* e, const Chain<PointNode>& c) { e->points = c.first, e->pointCount = c.count; }
void store(EntRecord* e, const Chain<IntNode>& c) { e->ints = c.first, e->intCount = c.count; }
void store(EntRecord* e, const Chain<PropertyNode>& c) { e->props = c.first, e->propCount = c.count; }
void store(EntRecord* e, const Chain<ParamDistNode>& c) { e->paramDists = c.first, e->paramDistCount = c.count; }

// Changes the entity's chain `of` names by `change`, storing it back.
template <class N, class Change>
int changeChain(EntRecord* e, Chain<N> (*of)(const EntRecord*), Change change) {
  Chain<N> c = of(e);
  int r = change(c);
  store(e, c);
  return r;
}
template <class N>
int appendTo(EntRecord* e, Chain<N> (*of)(const EntRecord*), NodePool<N>& pool, N* node) {
  return changeChain(e, of, [&](Chain<N>& c) { return appendNode(pool, c, node); });
}
template <class N>
int removeFrom(EntRecord* e, Chain<N> (*of)(const EntRecord*), NodePool<N>& pool, N* node) {
  return changeChain(e, of, [&](Chain<N>& c) { return removeNode(pool, c, node); });
}

// The entity's first parameter distance that refers to the ID, or null.
ParamDistNode* distanceWithId(EntRecord* e, int32_t id) {
  ParamDistNode* d = e->paramDists;
  for (uint16_t i = 0; i < e->paramDistCount && d; ++i, d = d->next) {
    if (d->entityId == id) return d;
  }
  return nullptr;
}

void copyPropText(char* to, size_t size, const char* from) {
  std::memset(to, 0, size);
  std::memcpy(to, from, std::strlen(from));
}

// Appends n taken point nodes (the first free ones) after the chain's end.
int appendPoints(DbCtrl* db, EntRecord* ent, uint16_t n, const Vector* points) {
  for (uint16_t i = 0; i < n; ++i) {
    PointNode* node = rkdb::firstFree(db->points);
    node->x = points[i].x;
    node->y = points[i].y;
    if (!appendTo(ent, pointsOf, db->points, node)) return 0;
  }
  return 1;
}

}  // namespace

// ---------------------------------------------------------------- properties
RK_API int sysDbAddProperty(DbCtrl* db, EntRecord* ent, const char* name, const char* value) {
  if (!db || !ent || !name || !value || ent->propCount == kChainMax) return 0;
  if (std::strlen(name) > kPropNameMax || std::strlen(value) > kPropValueMax) {
    sysMsgIdBoxGetAnswer(kMsgPropTooLong, kMsgCaptionWarning, kAskWarning);
    return 0;
  }
  PropertyNode* node = takeOneFor(db, db->props, ent);
  if (!node) return 0;
  copyPropText(node->prop.name, sizeof node->prop.name, name);
  copyPropText(node->prop.value, sizeof node->prop.value, value);
  return appendTo(ent, propsOf, db->props, node);
}

RK_API int sysDbDelProperty(DbCtrl* db, EntRecord* ent, PropertyNode* node) {
  if (!db || !ent) return 0;
  return removeFrom(ent, propsOf, db->props, node);
}

// ---------------------------------------------------------------- parameter distances
RK_API int sysDbAddParamDist(DbCtrl* db, EntRecord* ent, int16_t first, int16_t second, int32_t id) {
  if (!db || !ent || ent->paramDistCount == kChainMax) return 0;
  ParamDistNode* node = takeOneFor(db, db->paramDists, ent);
  if (!node) return 0;
  node->first = first;
  node->second = second;
  node->entityId = id;
  return appendTo(ent, distsOf, db->paramDists, node);
}

RK_API int sysDbDelParamDist(DbCtrl* db, EntRecord* ent, ParamDistNode* node) {
  if (!db || !ent) return 0;
  return removeFrom(ent, distsOf, db->paramDists, node);
}

RK_API int sysDbDelParamDistEntAll(DbCtrl* db, EntRecord* dimension) {
  if (!db || !dimension) return 0;
  if (!isParamDimensionKind(dimension->kind)) return 1;
  int32_t id = static_cast<int32_t>(dimension->id);
  int ok = 1;
  walkInUse(db, [&](EntRecord* e) {
    if (e->flags & kEntFlagErased) return true;
    while (ParamDistNode* hit = distanceWithId(e, id)) {
      if (!sysDbDelParamDist(db, e, hit)) {
        ok = 0;
        break;
      }
    }
    return true;
  });
  return ok;
}

RK_API int sysDbChgParamEntIdAll(DbCtrl* db, uint32_t oldId, uint32_t newId) {
  if (!db) return 0;
  walkInUse(db, [&](EntRecord* e) {
    ParamDistNode* d = e->paramDists;
    for (uint16_t i = 0; i < e->paramDistCount && d; ++i, d = d->next) {
      if (d->entityId == static_cast<int32_t>(oldId)) d->entityId = static_cast<int32_t>(newId);
    }
    return true;
  });
  return 1;
}

// ---------------------------------------------------------------- parameter point groups
RK_API int sysDbAddParamPnt(DbCtrl* db, EntRecord* ent, uint16_t n, const Vector* points) {
  if (!db || !ent || n == 0 || !points || !isParamDimensionKind(ent->kind)) return 0;
  IntNode* groupWord = chainAt(ent->ints, ent->intCount, 2);
  if (!groupWord || ent->pointCount > kChainMax - n || ent->intCount == kChainMax) return 0;
  TakeGuard guard(db, ent);
  uint16_t groups = rkIntHigh(groupWord);
  bool newInt = groups % 2 == 0;
  if ((newInt && !rkdb::takeNodes(rkdb::drawingHome(db), db->ints, 1)) ||
      !rkdb::takeNodes(rkdb::drawingHome(db), db->points, n)) {
    dbShowOutOfMemory();
    return 0;
  }
  if (guard.entityGone()) return 0;
  groupWord = chainAt(ent->ints, ent->intCount, 2);
  if (newInt) {
    IntNode* node = rkdb::firstFree(db->ints);
    node->value = n;
    if (!appendTo(ent, intsOf, db->ints, node)) return 0;
  } else {
    rkSetIntHigh(lastOfChain<IntNode>(ent->ints, ent->intCount), n);
  }
  if (!appendPoints(db, ent, n, points)) return 0;
  rkSetIntHigh(groupWord, static_cast<uint16_t>(groups + 1));
  return 1;
}

// ---------------------------------------------------------------- text, erasing, releasing
RK_API int sysDbSetEntString(DbCtrl* db, EntRecord* ent, const char* text) {
  if (!db || !ent || !text || !ent->text) return 0;
  size_t length = std::strlen(text) + 1;
  StrRecord* r = length <= rkdb::kStrMaxLength
                     ? rkdb::strResize(rkdb::drawingStrings(db), ent->text, static_cast<uint16_t>(length))
                     : nullptr;
  if (!r) {
    dbShowOutOfMemory();
    return 0;
  }
  std::memmove(rkStrText(r), text, length);
  ent->text = r;
  ent->textLength = static_cast<uint16_t>(length);
  return 1;
}

RK_API int sysDbDeleteEnt(DbCtrl* db, EntRecord* ent) {
  if (!db || !ent || rkdb::isProtected(db)) return 0;
  ent->flags |= kEntFlagErased;
  return 1;
}

RK_API int sysDbGarbageEnt(DbCtrl* db, EntRecord* ent) {
  if (!db || !ent) return 0;
  return dbReleaseEnt(db, ent, true);
}
