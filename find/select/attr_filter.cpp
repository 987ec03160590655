// The selection attribute filter: one process-wide record of conditions
// (const mode, colours, layers, line types, pens, group, figure classes,
// user properties) set through its setters and applied by the selection
// commands and the single pick; beside it the two target settings.
#include <cstring>

#include "RkDB32/access.h"
#include "RkFind32/select.h"
#include "RkKinds.h"
#include "RkSys32.h"
#include "select/select_internal.h"

namespace {

// Holds the selection filter and decides whether an entity satisfies it. The setters store values
// in one FilterState, created on first use, and raise a switch for each condition in force.
// sysSelAttrCheck then requires every switched-on condition to hold and ignores the rest, while
// sysSelModCheck separately tests the selected bit and the const mode. Within the colour, pen,
// line type and figure lists one matching entry is enough, but property conditions must all be
// met. The base layer has to be set before the additional layers, because setting it empties their
// bit set.
constexpr size_t kLayerSetBytes = 32;

// The property count and the layer bits are kept outside f, so sysSelGetSetAttr does not hand them
// out. The record owns the buffer behind f.props.
struct FilterState {
  SelAttrFilter f{};
  uint16_t propCount = 0;
  uint8_t layerSet[kLayerSetBytes]{};
  int targetLce = 1;
  int target = 0;
};

void clearFilter(FilterState& s) {
  // The buffer has to be released before the assignment below overwrites the only pointer to it.
  sysKrnlGlobalFreePtr(s.f.props);
  s.f = SelAttrFilter{};
  // Members of symbols are included by default, and layer and group start at 1, so the shift by
  // group - 1 is valid even before a group is chosen.
  s.f.symbWithMembers = 1;
  s.f.layer = 1;
  s.f.group = 1;
  s.propCount = 0;
  std::memset(s.layerSet, 0, sizeof s.layerSet);
}

FilterState& state() {
  static FilterState s = [] {
    FilterState init;
    clearFilter(init);
    return init;
  }();
  return s;
}

// The figure class of an entity kind, -1 for a kind without one.
int figureClass(int kind) {
  // The result indexes the fig switches, and kinds that share a class cannot be filtered apart:
  // circles and arcs are both 2. The select commands rely on symbols being 12.
  switch (kind) {
    case kEntPont: return 0;
    case kEntLine: return 1;
    case kEntCirc: case kEntArc: return 2;
    case kEntOval: case kEntEarc: return 3;
    case kEntSpln: return 4;
    case kEntHole: return 5;
    case kEntAtex: return 6;
    case kEntSytx: return 7;
    case kEntFill: return 10;
    case kEntPaint: return 11;
    case kEntSymb: return 12;
    case kEntRpict: return 13;
    case kEntRsym: return 14;
    case kEntShet: return 15;
    case kEntPlst: return 16;
    case kEntParaml: case kEntParamr: return 17;
    case kEntWinObj: return 18;
    default: break;
  }
  if ((kind >= kEntFirstDimension && kind <= kEntLastDimension) || kind == kEntGroupDimension) return 8;
  if ((kind >= kEntLlin && kind <= kEntMakr) || kind == kEntGroupPointer) return 9;
  return -1;
}

bool anySet(const uint8_t* a, size_t n) {
  for (size_t i = 0; i < n; ++i)
    if (a[i]) return true;
  return false;
}

// One switch of an array: on sets it and the condition; off leaves the
// condition on only while another switch is still set.
int setSwitch(uint8_t* array, size_t n, int index, int on, uint8_t* condition) {
  // With pens 2 and 5 on, switching 2 off keeps the condition because 5 is still set; switching 5
  // off as well drops it.
  array[index] = on ? 1 : 0;
  *condition = on || anySet(array, n) ? 1 : 0;
  return 1;
}

bool virtualEnt(const EntRecord* e) { return (e->flags & kEntFlagVirtual) != 0; }

// Symbols, window objects and virtual entities fail whatever colours are chosen. Colour 0 passes
// any choice, and colour 3 is looked up at index 2.
bool colourPasses(const SelAttrFilter& f, const EntRecord* e) {
  if (e->kind == kEntSymb || e->kind == kEntWinObj) return false;
  if (e->color1 && (e->color1 > 16 || !f.colors[e->color1 - 1])) return false;
  return !virtualEnt(e);
}

bool penPasses(const SelAttrFilter& f, const EntRecord* e) {
  switch (e->kind) {
    case kEntSymb: case kEntWinObj: case kEntRsym: case kEntRpict: case kEntPont: return false;
    default: break;
  }
  if (e->pen1 && (e->pen1 > 8 || !f.pens[e->pen1 - 1])) return false;
  return !virtualEnt(e);
}

// Type 0 counts as listed whatever is chosen; a type above 16 has no switch and fails.
bool lineTypeListed(const SelAttrFilter& f, uint8_t type) { return !type || (type <= 16 && f.lineTypes[type - 1]); }

bool lineTypePasses(const SelAttrFilter& f, EntRecord* e) {
  int k = e->kind;
  if (k == kEntSymb || k == kEntWinObj || k == kEntPont || (k >= kEntAtex && k <= kEntPaint) || k == kEntRsym ||
      k == kEntRpict || k == kEntParaml || k == kEntParamr) {
    return false;
  }
  // This kind is judged by the line type in its third line format, which has to be read from its
  // parameters. The value is copied out before the parameters are freed.
  if (k == kEntPlst) {
    EntParam p{};
    if (!sysDbGetEntParam(e, &p)) return false;
    uint8_t frameType = p.plst.lineFormats[2];
    sysDbFreeEntParam(&p);
    return lineTypeListed(f, frameType);
  }
  return lineTypeListed(f, e->lineType) && !virtualEnt(e);
}

bool layerPasses(const FilterState& s, const EntRecord* e) {
  if (e->kind == kEntSymb || virtualEnt(e)) return false;
  // The base layer passes even when its bit is not in the additional set.
  if (e->layer == s.f.layer) return true;
  unsigned l = e->layer;
  // Bits run from the lowest upward: layer 10 has index 9 and is bit 1 of byte 1, and layer 256 is
  // the last bit of byte 31.
  return l >= 1 && l <= 256 && (s.layerSet[(l - 1) / 8] & (1u << ((l - 1) % 8)));
}

// A condition with both name and value needs both; an empty name matches
// the value, an empty value the name.
bool conditionMet(const PropDataRec& c, const EntRecord* e) {
  // The walk stops at the stored count or at the end of the list, whichever comes first.
  uint16_t left = e->propCount;
  for (const PropertyNode* n = e->props; n && left; n = n->next, --left) {
    bool name = !c.name[0] || std::strcmp(c.name, n->prop.name) == 0;
    bool value = !c.value[0] || std::strcmp(c.value, n->prop.value) == 0;
    if (name && value) return true;
  }
  return false;
}

// Different properties of the entity may satisfy different conditions, but with two conditions and
// one met the entity fails. An entity without properties fails at once.
bool propertyPasses(const FilterState& s, const EntRecord* e) {
  if (!e->propCount || !e->props) return false;
  uint16_t met = 0;
  for (uint16_t i = 0; i < s.propCount && s.f.props; ++i) met += conditionMet(s.f.props[i], e) ? 1 : 0;
  return met == s.propCount;
}

}  // namespace

// ---------------------------------------------------------------- setters

RK_API int sysSelClearAttr(void) {
  // The two target settings are not part of the filter and keep their values.
  clearFilter(state());
  return 1;
}

// The copy shares the props pointer with the filter, so that pointer is valid only until the next
// clear or successful property setting; the caller must not free it.
RK_API int sysSelGetSetAttr(SelAttrFilter* out) {
  if (!out) return 0;
  *out = state().f;
  return 1;
}

// Including symbol members counts as an active setting, so the answer is 1 right after a clear.
RK_API int sysSelGetAttrSw(void) {
  const SelAttrFilter& f = state().f;
  return f.colorSw || f.layerSw || f.lineTypeSw || f.penSw || f.groupSw || f.figSw || f.propSw ||
                 f.symbWithMembers || f.constMode
             ? 1
             : 0;
}

RK_API int sysSelAttrSetConstMode(int mode) {
  if (mode < 0 || mode > 2) return 0;
  state().f.constMode = static_cast<uint8_t>(mode);
  return 1;
}

// The return value is the stored setting, so 0 means switched off here and not refused as in the
// neighbouring setters.
RK_API int sysSelAttrSetSymb(int on) { return state().f.symbWithMembers = on ? 1 : 0; }

// Group 0 turns the condition off but keeps the last number, which stays readable through
// sysSelGetSetAttr.
RK_API int sysSelAttrSetGroup(int group) {
  if (group < 0 || group > 10) return 0;
  SelAttrFilter& f = state().f;
  if (group) f.group = static_cast<uint8_t>(group);
  f.groupSw = group ? 1 : 0;
  return 1;
}

RK_API int sysSelAttrSetLayer(int layer) {
  if (layer < 0 || layer > 255) return 0;
  FilterState& s = state();
  if (layer) s.f.layer = static_cast<uint16_t>(layer);
  s.f.layerSw = layer ? 1 : 0;
  // The additional layers are dropped on any accepted call, even with layer 0, so
  // sysSelAttrSetEndLayer has to follow this one.
  std::memset(s.layerSet, 0, sizeof s.layerSet);
  return 1;
}

// This does not raise the layer condition: the bits have an effect only while sysSelAttrSetLayer
// has it switched on.
RK_API int sysSelAttrSetEndLayer(const uint8_t* layers32) {
  if (!layers32) return 0;
  std::memcpy(state().layerSet, layers32, kLayerSetBytes);
  return 1;
}

RK_API int sysSelAttrGetEndLayer(uint8_t* layers32) {
  if (!layers32) return 0;
  std::memcpy(layers32, state().layerSet, kLayerSetBytes);
  return 1;
}

RK_API int sysSelAttrSetLineType(int type, int on) {
  if (type < 1 || type > 16) return 0;
  SelAttrFilter& f = state().f;
  return setSwitch(f.lineTypes, 16, type - 1, on, &f.lineTypeSw);
}

RK_API int sysSelAttrSetPenNo(int pen, int on) {
  if (pen < 1 || pen > 8) return 0;
  SelAttrFilter& f = state().f;
  return setSwitch(f.pens, 8, pen - 1, on, &f.penSw);
}

RK_API int sysSelAttrSetColor(int colour, int on) {
  if (colour < 1 || colour > 16) return 0;
  SelAttrFilter& f = state().f;
  return setSwitch(f.colors, 16, colour - 1, on, &f.colorSw);
}

// The switch belongs to the class, so turning circles off turns arcs off too. A kind without a
// class is refused.
RK_API int sysSelAttrSetFig(int kind, int on) {
  if (kind < 1 || kind > 48) return 0;
  int c = figureClass(kind);
  if (c < 0) return 0;
  SelAttrFilter& f = state().f;
  return setSwitch(f.fig, kRkSelFigClasses - 1, c, on, &f.figSw);
}

RK_API int sysSelAttrSetProperty(const PropDataRec* props, int count, int on) {
  FilterState& s = state();
  if (count <= 0) {
    s.f.propSw = 0;
    return 0;
  }
  s.propCount = static_cast<uint16_t>(count);
  if (!on) {
    s.f.propSw = 0;
    return 1;
  }
  if (!props) {
    s.f.propSw = 0;
    return 0;
  }
  // The conditions are copied so that the caller's array need not outlive the call.
  auto* copy = static_cast<PropDataRec*>(
      sysKrnlGlobalAllocPtr(66, (static_cast<size_t>(count) + 1) * sizeof(PropDataRec)));
  if (!copy) {
    s.f.propSw = 0;
    return 0;
  }
  std::memcpy(copy, props, static_cast<size_t>(count) * sizeof(PropDataRec));
  // The last byte of each text is forced to zero because conditionMet compares with strcmp, which
  // needs an end.
  for (int i = 0; i < count; ++i) {
    copy[i].name[kRkPropNameSize - 1] = 0;
    copy[i].value[kRkPropValueSize - 1] = 0;
  }
  // The old buffer is freed only after the new one is filled, so the caller may pass the very
  // pointer it got from sysSelGetSetAttr.
  sysKrnlGlobalFreePtr(s.f.props);
  s.f.props = copy;
  s.f.propSw = 1;
  return 1;
}

// ---------------------------------------------------------------- checks

RK_API int sysSelModCheck(const EntRecord* e, int selMode) {
  if (!e) return 0;
  // Selection mode 0 means selecting, where an entity that is already selected has nothing left to
  // do.
  if (selMode == 0 && (e->flags & kEntFlagSelected)) return 0;
  // Mode 1 keeps non-virtual entities along with symbols and sheets of either sort; mode 2 keeps
  // only virtual entities that are neither.
  switch (state().f.constMode) {
    case 1: return e->kind == kEntSymb || e->kind == kEntShet || !virtualEnt(e) ? 1 : 0;
    case 2: return e->kind != kEntSymb && e->kind != kEntShet && virtualEnt(e) ? 1 : 0;
    default: return 1;
  }
}

RK_API int sysSelAttrCheck(EntRecord* e, int) {
  if (!e) return 0;
  const FilterState& s = state();
  const SelAttrFilter& f = s.f;
  if (f.figSw) {
    int c = figureClass(e->kind);
    if (c < 0 || !f.fig[c]) return 0;
  }
  // Groups are bits of groupSet: group 3 tests the mask 4.
  if (f.groupSw && !(e->groupSet & (1u << (f.group - 1)))) return 0;
  if (f.colorSw && !colourPasses(f, e)) return 0;
  if (f.penSw && !penPasses(f, e)) return 0;
  if (f.lineTypeSw && !lineTypePasses(f, e)) return 0;
  if (f.layerSw && !layerPasses(s, e)) return 0;
  if (f.propSw && !propertyPasses(s, e)) return 0;
  return 1;
}

// ---------------------------------------------------------------- targets

RK_API int sysSelSetTargetLCE(int value) { return state().targetLce = value & 0xFF; }
// The setter keeps only the low byte, so this is 0 to 255, and 1 until it is first set.
RK_API int sysSelGetTargetLCE(void) { return state().targetLce; }
// Only the low 16 bits are stored and returned: 0x12345 becomes 0x2345.
RK_API int sysSelSetTarget(int kind) { return state().target = kind & 0xFFFF; }
RK_API int sysSelGetTarget(void) { return state().target; }
