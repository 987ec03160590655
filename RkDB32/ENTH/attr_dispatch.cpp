// The two attribute dispatchers: one switch from the entity's kind to its
// reader or writer (the dimension kinds to theirs); kinds without one
// answer "not applicable". Also the class of a code.
#include "ENTH/attr_code.h"
#include "RkDB32/attributes.h"
#include "RkKinds.h"
#include "dimension/dimension_handlers.h"

namespace {

using Getter = AttrResult (*)(DbCtrl*, EntRecord*, uint16_t, void*);
using Setter = AttrResult (*)(DbCtrl*, EntRecord*, uint16_t, const void*);

// Keeping reader and writer in one row means that a kind cannot gain one dispatcher's support
// without the other's.
struct KindHandlers {
  uint8_t kind;
  Getter get;
  Setter set;
};

// A new kind needs a row here, or both dispatchers answer kAttrNotHere for it. Handlers may serve
// several kinds: kEntSytx shares the kEntAtex pair and kEntRpict the kEntRsym pair.
constexpr KindHandlers kHandlers[] = {
    {kEntLine, enthGetAttrLine, enthSetAttrLine},       {kEntPont, enthGetAttrPont, enthSetAttrPont},
    {kEntCirc, enthGetAttrCirc, enthSetAttrCirc},       {kEntArc, enthGetAttrArc, enthSetAttrArc},
    {kEntOval, enthGetAttrOval, enthSetAttrOval},       {kEntEarc, enthGetAttrEarc, enthSetAttrEarc},
    {kEntHole, enthGetAttrHole, enthSetAttrHole},       {kEntSpln, enthGetAttrSpln, enthSetAttrSpln},
    {kEntAtex, enthGetAttrAtex, enthSetAttrAtex},       {kEntSytx, enthGetAttrAtex, enthSetAttrAtex},
    {kEntDiml, dimnGetAttrDiml, dimnSetAttrDiml},       {kEntDima, dimnGetAttrDima, dimnSetAttrDima},
    {kEntDimo, dimnGetAttrDimo, dimnSetAttrDimo},       {kEntDimr, dimnGetAttrDimr, dimnSetAttrDimr},
    {kEntDimb, dimnGetAttrDimb, dimnSetAttrDimb},       {kEntDimd, dimnGetAttrDimd, dimnSetAttrDimd},
    {kEntDimc, dimnGetAttrDimc, dimnSetAttrDimc},       {kEntDimk, dimnGetAttrDimk, dimnSetAttrDimk},
    {kEntDims, dimnGetAttrDims, dimnSetAttrDims},       {kEntLlin, enthGetAttrLlin, enthSetAttrLlin},
    {kEntLtex, enthGetAttrLtex, enthSetAttrLtex},       {kEntBaln, enthGetAttrBaln, enthSetAttrBaln},
    {kEntMakr, enthGetAttrMakr, enthSetAttrMakr},       {kEntFill, enthGetAttrFill, enthSetAttrFill},
    {kEntPaint, enthGetAttrPaint, enthSetAttrPaint},    {kEntSymb, enthGetAttrSymb, enthSetAttrSymb},
    {kEntRsym, enthGetAttrRsym, enthSetAttrRsym},       {kEntRpict, enthGetAttrRsym, enthSetAttrRsym},
    {kEntShet, enthGetAttrShet, enthSetAttrShet},       {kEntParaml, enthGetAttrParaml, enthSetAttrParaml},
    {kEntParamr, enthGetAttrParamr, enthSetAttrParamr}, {kEntPlst, enthGetAttrPlst, enthSetAttrPlst},
    {kEntWinObj, enthGetAttrWinObj, enthSetAttrWinObj},
};

// Searches in table order and returns the first match, so a second row for the same kind would
// have no effect. Null means that the kind has no handlers.
const KindHandlers* handlersOf(uint8_t kind) {
  for (const KindHandlers& h : kHandlers) {
    if (h.kind == kind) return &h;
  }
  return nullptr;
}

}  // namespace

AttrResult enthGetAttrByCode(DbCtrl* db, EntRecord* ent, uint16_t code, void* out) {
  // The handlers use these pointers without testing them, so this check must stay ahead of the
  // call.
  if (!db || !ent || !out) return kAttrFailed;
  const KindHandlers* h = handlersOf(ent->kind);
  return h ? h->get(db, ent, code, out) : kAttrNotHere;
}

// No buffer size is passed: the code alone decides how much is read from the input. For example,
// common code 101 takes one byte and 201 takes two, so the caller must supply the type that
// belongs to the code.
AttrResult enthSetAttrByCode(DbCtrl* db, EntRecord* ent, uint16_t code, const void* in) {
  if (!db || !ent || !in) return kAttrFailed;
  const KindHandlers* h = handlersOf(ent->kind);
  return h ? h->set(db, ent, code, in) : kAttrNotHere;
}

// Depends on the code alone; no entity or drawing is consulted.
RK_API uint16_t tvsGetCodeType(uint16_t code) { return rkAttrCodeClass(code); }
