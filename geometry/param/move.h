// The state of one move by a parameter value, shared by the move of one
// entity, the per-kind rules of dimensions and the chain repair: the
// parametric dimension, the displacement rule it chose and the items of
// the entity being moved. Internal to the library.
#pragma once

#include <span>
#include <vector>

#include "RkDB32/attributes.h"
#include "effect.h"

namespace rkparam {

constexpr int kRuleDone = 1;
constexpr int kRuleFailed = 0;
constexpr int kRuleDegenerate = -1;

struct Move {
  DbCtrl* db = nullptr;
  ParamDim pd;
  double value = 0;
  int factor = 1;
  bool clear = false;
  // length rule
  Vector unit{};         // the moving direction, 609 towards 610
  double change = 0;     // factor x (value - present length)
  bool symmetric = false;
  // radius rule
  double ratio = 0;      // new / present - 1
  std::span<const ParamDistItem> items;  // the entity's items of this parametric dimension
};

// The room the items of one entity are read into: the kernel's heap,
// grown past its first size for an entity holding more.
class ItemBuffer {
 public:
  ItemBuffer() = default;
  ItemBuffer(const ItemBuffer&) = delete;
  ItemBuffer& operator=(const ItemBuffer&) = delete;
  ~ItemBuffer();
  bool reserve(size_t n);
  ParamDistItem* data() { return items_; }
  size_t room() const { return room_; }

 private:
  ParamDistItem* items_ = nullptr;
  size_t room_ = 0;
};

// The displacement of point p under the move's rule (the length rule's
// side taken from p itself).
Vector displacement(const Move& m, const Vector& p);
inline Vector moved(const Move& m, const Vector& p) { return add(p, displacement(m, p)); }
// A real under the rule: rescaled, or the new radius of a fillet.
double movedReal(const Move& m, double r);
// The move direction M with respect to a dimension line P3 P4.
Vector moveDirection(const Move& m, const Vector& p3, const Vector& p4);

// The per-kind rules of the dimension kinds and of parametric dimensions
// as targets: kRuleDone, kRuleFailed or kRuleDegenerate.
int moveDimension(const Move& m, const EntityHndl& copy);

// Chain tracking over one whole-drawing move.
struct ChainWalk {
  EntRecord* head = nullptr;
  bool moved = false;
};
// Looks at an entity before it is moved, and at the moved copy.
void chainSeeEntity(ChainWalk& w, DbCtrl* db, EntRecord* e);
void chainSeeMoved(ChainWalk& w, DbCtrl* db, EntRecord* copy);
// Repairs the open chain when a member moved, else cleans it; closes it.
void chainFinish(ChainWalk& w, DbCtrl* db);

bool isChainKind(uint8_t kind);
uint8_t chainCode(DbCtrl* db, EntRecord* e);

}  // namespace rkparam
