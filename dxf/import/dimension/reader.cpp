// The DIMENSION reader of the DXF import: the entity's groups and the
// style overrides of its extended data into one record, then the choice by
// type and conversion parameters between a native dimension rebuilt from
// the definition points and the plain entities of the dimension's block.
// A dimension whose block is missing (or not named) is rebuilt from its
// points alone, so that files written without dimension blocks keep them.
#include <cmath>
#include <cstring>

#include "RkDXF32/import_dims.h"
#include "RkSys32.h"
#include "../import_internal.h"

namespace {

using namespace rk::dxfimport;

// Where the reader stands in the extended data. A 1002 group with "{" leads to Code and one with
// "}" to Outside; between them the groups alternate, first the number of a style variable, then
// its value.
enum class XdState { Outside, Code, Value };

struct DimRead {
  DxfEntAttr attr{};
  char layer[kDxfValueMax + 1] = {};
  // 255 means the group was not given: dxfApplyStyle then leaves the layer's line type or colour
  // in place, while 0 takes the one of the enclosing block.
  uint16_t lineType = 255, color = 255;
  XdState xd = XdState::Outside;
  long xdCode = 0;
};

// The last digit of the code is the point's index and the tens tell x from y: 13 writes
// points[3].x, 23 writes points[3].y. Each coordinate also sets its own presence bit, so a point
// given as zero can be told from one not given.
void setPoint(DxfDimension* d, int code, double v) {
  static const uint8_t kBit1[7] = {kDxfDim10, kDxfDim11, 0, kDxfDim13, kDxfDim14, 0, 0};
  static const uint8_t kBit2[7] = {0, 0, kDxfDim12, 0, 0, kDxfDim15, kDxfDim16};
  int k = code % 10;
  bool y = code >= 20;
  if (k < 0 || k > 6) return;
  (y ? d->points[k].y : d->points[k].x) = v;
  // The y flag is the x flag shifted up by one, so the bit above each table entry has to stay
  // free. Points 0, 1, 3 and 4 are flagged in present1, points 2, 5 and 6 in present2.
  if (kBit1[k]) d->present1 |= y ? static_cast<uint8_t>(kBit1[k] << 1) : kBit1[k];
  if (kBit2[k]) d->present2 |= y ? static_cast<uint8_t>(kBit2[k] << 1) : kBit2[k];
}

// Whether the value in the file may replace the parameters' own. Without parameters or with switch
// 0 it may; with switch 1 only when this property's source is 0; any other switch value refuses
// it.
bool sourceTaken(const DxfCvPrm* prm, uint16_t source) {
  return !prm || prm->inAnnotPropSwitch == 0 || (prm->inAnnotPropSwitch == 1 && source == 0);
}

// Clamps instead of letting the cast wrap: 300 gives 255 and not 44, and -5 gives 0.
uint8_t byteOf(long v) { return static_cast<uint8_t>(v < 0 ? 0 : v > 255 ? 255 : v); }

// One override value of the extended data.
void storeOverride(DxfDimension* d, long code, const DxfGroup* g, const DxfCvPrm* prm) {
  // The value is read both ways up front, since only the variable's number decides whether it is
  // an integer, a real or, for the arrows, a name.
  long n = valueInt(g);
  double r = valueReal(g);
  switch (code) {
    case 5: case 6: case 7: {
      auto kind = static_cast<uint8_t>(dxfArrowKind(g->value, prm));
      (code == 5 ? d->termKind : code == 6 ? d->termKind1 : d->termKind2) = kind;
      break;
    }
    case 41: if (sourceTaken(prm, prm ? prm->inArrowSizeSource : 0)) d->arrowSize = r; break;
    case 42: if (sourceTaken(prm, prm ? prm->inDimOffsetSource : 0)) d->extOffset = r; break;
    case 43: d->increment = r; break;
    case 44:
      // Unlike the two sizes above, this one needs parameters with overshoot mode 1; without them
      // overshoot stays at the -1 of clearOverrides.
      if (sourceTaken(prm, prm ? prm->inOvershootSource : 0) && prm && prm->inOvershootMode == 1) d->overshoot = r;
      break;
    case 73: d->textInsideHoriz = byteOf(n); break;
    case 74: d->textOutsideHoriz = byteOf(n); break;
    // The file's flag suppresses the extension line while the field says it is shown, so the sense
    // is turned: 0 gives 1, anything else 0.
    case 75: d->ext1Shown = n == 0 ? 1 : 0; break;
    case 76: d->ext2Shown = n == 0 ? 1 : 0; break;
    // Only the low byte counts: 268 is 256 + 12, its low byte is 12 and the result is 1, whereas 3
    // gives 0.
    case 78: { long low = n & 0xFF; d->zeroSuppress = low == 0 || low == 8 || low == 12 ? 1 : 0; break; }
    case 79: d->angZeroSuppress = n == 2 || n == 3 ? 1 : 0; break;
    case 140: d->textHeight = r; break;
    // Only the sign of the gap is kept, not its size.
    case 147: d->textGapNegative = r < 0 ? 255 : 0; break;
    case 172: d->forceInside = byteOf(n); break;
    case 176: case 178: {
      uint16_t c = dxfColorMapNumber(n);
      // A colour of 0 is not stored, so the field keeps the -1 that marks it as not overridden.
      if (n != 0) (code == 176 ? d->lineColor : d->textColor) = static_cast<int16_t>(c & 0xFF);
      break;
    }
    // Held to 0 to 6, which keeps the 10 of clearOverrides distinct as the mark of a precision not
    // given.
    case 179: d->angDecimals = static_cast<uint8_t>(n >= 7 ? 6 : n < 0 ? 0 : n); break;
    case 271: d->decimals = static_cast<uint8_t>(n >= 7 ? 6 : n < 0 ? 0 : n); break;
    case 275: d->angUnit = byteOf(n); break;
    case 277: if (n == 6) d->digitGrouping = 1; break;
    case 279: d->textMove = byteOf(n); break;
    case 288: d->userText = byteOf(n); break;
    case 289: d->arrowTextFit = byteOf(n); break;
    case 371: d->lineWeight = byteOf(n); break;
    default: break;
  }
}

// Pairs up the groups between the braces. The run 1002 "{", 1070 with 140, 1040 with 2.5, 1002 "}"
// ends in storeOverride with code 140 and so a text height of 2.5. Values outside braces are
// ignored.
void extendedData(DimRead& in, DxfDimension* d, const DxfGroup* g, const DxfCvPrm* prm) {
  if (g->code == 1002) {
    // An opening brace also restarts the pairing, so a number still waiting for its value is
    // dropped.
    if (std::strcmp(g->value, "{") == 0) in.xd = XdState::Code;
    else if (std::strcmp(g->value, "}") == 0) in.xd = XdState::Outside;
    return;
  }
  if (in.xd == XdState::Code) {
    in.xdCode = valueInt(g);
    in.xd = XdState::Value;
  } else if (in.xd == XdState::Value) {
    storeOverride(d, in.xdCode, g, prm);
    in.xd = XdState::Code;
  }
}

// Fills the record with marks for "not given" that differ from a plain zero: 255 for most flags,
// -1 for sizes and colours, 10 for the decimals. It has to run before any group is read, because
// the groups only overwrite what the file carries.
void clearOverrides(DxfDimension* d) {
  std::memset(d, 0, sizeof *d);
  d->oblique = 90.0;
  d->ext1Shown = d->ext2Shown = 255;
  d->textGapNegative = 0;
  d->decimals = d->angDecimals = 10;
  d->angUnit = 0;
  d->zeroSuppress = d->angZeroSuppress = d->digitGrouping = 255;
  d->termKind = d->termKind1 = d->termKind2 = 255;
  d->textMove = d->textInsideHoriz = d->textOutsideHoriz = d->forceInside = d->userText = d->arrowTextFit = 255;
  d->lineColor = d->textColor = -1;
  d->lineWeight = 255;
  d->increment = d->textHeight = d->arrowSize = d->overshoot = d->extOffset = -1.0;
}

// The groups of one DIMENSION; 1 when group 2 was given.
int dimensionGroups(const DxfGroup* list, DxfDimension* d, char* blockName, const DxfCvPrm* prm, DimRead& in,
                    bool topLevel) {
  // Set by the presence of group 2 even when the caller wants no name, so an empty name still
  // counts as given.
  int named = 0;
  for (const DxfGroup* g = list; g; g = g->next) {
    switch (g->code) {
      case 0: break;
      case 1:  // its own text, read as the block's texts are
        copyCut(d->text, sizeof d->text, g->value);
        readCaretPairs(d->text, dxfCommentHasEt(dxfContext()->prm) == 1);
        break;
      case 2:
        if (blockName) copyCut(blockName, kDxfValueMax + 1, g->value);
        named = 1;
        break;
      case 3: copyCut(d->styleName, sizeof d->styleName, g->value); break;
      case 6: in.lineType = dxfLineTypeNumber(g->value); break;
      case 8: copyCut(in.layer, sizeof in.layer, g->value); break;
      // Line type and colour are only noted here. They go over the layer's values, and the layer
      // may come later in the list, so dxfReadDimension applies them after the whole list is read.
      case 62: in.color = dxfColorMap(g); break;
      // Inside a block the group is ignored, and paperSpace stays 0.
      case 67: if (topLevel) in.attr.paperSpace = static_cast<uint16_t>(valueInt(g)); break;
      case 370: in.attr.lineWeight = static_cast<int32_t>(valueInt(g)); break;
      case 40: d->leaderLength = valueReal(g); break;
      // The rotation is turned into radians, 90 becoming about 1.5708, while groups 51 and 52 are
      // kept as written; the default oblique of 90 is in that unit too.
      case 50: d->rotation = valueReal(g) * kPi / 180; break;
      case 51: d->horizontalDirection = valueReal(g); break;
      case 52: d->oblique = valueReal(g); break;
      case 70: d->type = static_cast<uint8_t>(valueInt(g)); break;
      case 1000: case 1002: case 1040: case 1070: extendedData(in, d, g, prm); break;
      default:
        // The x codes 10 to 16 and the y codes 20 to 26 are taken; z codes from 30 on are passed
        // over, as the dimension is built in the plane.
        if ((g->code >= 10 && g->code <= 16) || (g->code >= 20 && g->code <= 26)) setPoint(d, g->code, valueReal(g));
        break;
    }
  }
  return named;
}

// The nested transform of the dimension's block below `parent`.
DxfXform* newDimXform(DxfXform* parent, const char* blockName) {
  // A parent holds one child, so one left over is freed before the new one takes its place. The
  // caller must clear parent->child before it frees the returned transform.
  if (parent->child) {
    dxfFreeXformChain(parent->child);
    parent->child = nullptr;
  }
  DxfXform* t = dxfNewRootXform();
  if (!t) return nullptr;
  t->kind = 2;
  // The insertion point is kept apart from the translation because dxfReadDimension later moves
  // the translation by the block's base point and needs the unmoved value for it.
  t->insert = parent->translation;
  t->translation = parent->translation;
  copyCut(t->blockName, sizeof t->blockName, blockName);
  t->parent = parent;
  parent->child = t;
  return t;
}

int rebuildOfKind(int kind, int32_t file, DrawingId id, DxfDimension* dim, const DxfEntAttr* attr, DxfXform* t,
                  DxfCvPrm* prm, const DxfBlockEntry* entry, DxfDimTextItem* items, int count) {
  // The numbers are the kinds dxfDimensionRow gives; kind 0 and the unknown kind 6 both go to the
  // linear rebuild.
  switch (kind) {
    case 1: return dxfRebuildAngularDimension(file, id, dim, attr, t, prm, entry, items, count);
    case 2: return dxfRebuildDiameterDimension(file, id, dim, attr, t, prm, entry, items, count);
    case 3: return dxfRebuildRadiusDimension(file, id, dim, attr, t, prm, entry, items, count);
    case 4: return dxfRebuild3PointAngular(file, id, dim, attr, t, prm, entry, items, count);
    case 5: return dxfRebuildOrdinateDimension(file, id, dim, attr, t, prm, entry, items, count);
    default: return dxfRebuildLinearDimension(file, id, dim, attr, t, prm, entry, items, count);
  }
}

// The rebuild under the dispatch; 1 created, 0 not rebuilt, 0xFFFF failed.
int tryRebuild(int32_t file, DrawingId id, DxfDimension* dim, const DxfEntAttr* attr, DxfXform* t, DxfCvPrm* prm,
               const DxfBlockEntry* entry) {
  int kind = 0;
  uint16_t* choice = nullptr;
  dxfDimensionRow(dim->type, nullptr, prm, &kind);
  int low = dim->type & ~32;
  // The choice field itself, for the switch that asks every dimension by
  // its definition points.
  switch (kind) {
    // Kind 0 covers two parameters: types 1 and 129 use one, types 0 and 128 the other. This split
    // and the cases below must match the table in dxfDimensionRow, or the wrong field is cleared.
    case 0: choice = low == 1 || low == 129 ? &prm->inHeikouConvert : &prm->inHvaConvert; break;
    case 1: choice = &prm->in2PointAngleLogic; break;
    case 2: choice = &prm->inDiameterConvert; break;
    case 3: choice = &prm->inRadiusConvert; break;
    case 4: choice = &prm->in3PointAngleConvert; break;
    case 5: choice = &prm->inKijyunConvert; break;
    default: choice = &prm->inNotDefConvert; break;
  }
  // The parameters belong to the caller and serve later entities too, so both fields are saved
  // here and put back on the single way out, also after a failure.
  uint16_t saved = *choice, valueMode = prm->inDimValueMode;
  if (prm->inDimStyleSwitch == 1) *choice = 0;
  DxfDimTextItem* items = nullptr;
  int count = 0;
  int r = 0;
  if (entry) {
    items = static_cast<DxfDimTextItem*>(sysKrnlGlobalAllocPtr(0x42, sizeof(DxfDimTextItem) * kDxfDimTextItems));
    if (!items) r = 0xFFFF;
    else {
      std::memset(items, 0, sizeof(DxfDimTextItem) * kDxfDimTextItems);
      // The collector takes attributes it may write to, so it gets a copy and the rebuild below
      // still sees the caller's own.
      DxfEntAttr a = *attr;
      dxfCollectDimTexts(file, id, dim, &a, t, prm, entry, &count, items);
      // A negative count reports failure. The array is released here and the pointer cleared, so
      // that the common release below does not touch it again.
      if (count < 0) {
        sysKrnlGlobalFreePtr(items);
        items = nullptr;
        r = 0xFFFF;
      }
    }
  }
  if (r == 0) r = rebuildOfKind(kind, file, id, dim, attr, t, prm, entry, items, count);
  if (items) dxfFreeDimTexts(items, count);
  *choice = saved;
  prm->inDimValueMode = valueMode;
  return r;
}

// Counts a dimension that could be neither rebuilt nor kept as its block.
void countLost() { dxfContext()->lostDimensions++; }

}  // namespace

RK_API int dxfDimensionRow(uint8_t type, uint16_t* choice, const DxfCvPrm* prm, int* kind) {
  // Bit 32 does not affect the kind, so it is masked off: 161 becomes 129 and lands in the same
  // row as 1.
  int v = type & ~32;
  int k = 6, keep = 4;
  uint16_t c = prm ? prm->inNotDefConvert : 0;
  switch (v) {
    case 0: case 128: k = 0, keep = 4, c = prm ? prm->inHvaConvert : 0; break;
    case 1: case 129: k = 0, keep = 4, c = prm ? prm->inHeikouConvert : 0; break;
    case 2: case 130: k = 1, keep = 3, c = prm ? prm->in2PointAngleLogic : 0; break;
    case 3: case 131: k = 2, keep = 2, c = prm ? prm->inDiameterConvert : 0; break;
    case 4: case 132: k = 3, keep = 1, c = prm ? prm->inRadiusConvert : 0; break;
    case 5: case 133: k = 4, keep = 2, c = prm ? prm->in3PointAngleConvert : 0; break;
    case 6: case 70: case 134: case 198: k = 5, keep = 1, c = prm ? prm->inKijyunConvert : 0; break;
    default: break;
  }
  if (kind) *kind = k;
  if (choice) *choice = c;
  // The result is the parameter value at which the block is kept, or -1 for an unknown type. No
  // known row has 0, which dxfDimensionDecision relies on.
  return k == 6 ? -1 : keep;
}

// Gives 0 to expand the block, 1 to rebuild and 2 to leave the dimension out. For a radius, type
// 4, the row's value is 1: a parameter of 1 keeps the block and any other asks for a rebuild.
RK_API int dxfDimensionDecision(uint8_t type, const DxfCvPrm* prm) {
  if (!prm || prm->inDimStyleSwitch == 0) return 0;
  int kind = 0;
  uint16_t choice = 0;
  int keep = dxfDimensionRow(type, &choice, prm, &kind);
  if ((kind == 4 || kind == 5) && prm->inVersion == 0) return 0;
  // As 0 matches no row's value, switch 1 asks for a rebuild of every type that gets here, the
  // unknown ones included.
  if (prm->inDimStyleSwitch == 1) choice = 0;
  if (kind == 6) {
    if (choice == 5) return 2;
    return choice == 4 ? 0 : 1;
  }
  return choice == keep ? 0 : 1;
}

// Parses a list already in memory without touching file or drawing. Layer, colour and line type go
// into a local record that is dropped on return; the result is 1 when a block name was given.
RK_API int dxfDimensionFromGroups(const DxfGroup* list, DxfDimension* dim, char* blockName, const DxfCvPrm* prm) {
  if (!dim) return 0;
  clearOverrides(dim);
  if (blockName) blockName[0] = 0;
  DimRead in;
  return dimensionGroups(list, dim, blockName, prm, in, true);
}

RK_API int dxfReadDimension(int32_t file, DrawingId id, DxfGroup* current, DxfXform* xf, DxfCvPrm* prm) {
  if (!current || !xf || !prm) return 0;
  DxfImportContext* ctx = dxfContext();
  // Entities with by-block style and those on layer "0" of a block take their values from these
  // context fields. They are set to this dimension's own for its contents and restored at the end
  // for what follows.
  uint16_t savedLayer = ctx->insertLayer, savedLineType = ctx->blockLineType;
  uint8_t savedColor = ctx->blockColor;
  DxfDimension dim;
  clearOverrides(&dim);
  char blockName[kDxfValueMax + 1] = {};
  DimRead in;
  // Copied before the groups are read, because takeAsCurrent later replaces the current pair with
  // the next entity's.
  copyCut(in.attr.name, sizeof in.attr.name, current->value);
  in.attr.lineWeight = -3;
  DxfGroup* list = dxfReadGroupsUntil(file, 0, "");
  if (!list) return 0;
  const DxfGroup* last = list;
  for (const DxfGroup* g = list; g; g = g->next) last = g;
  // A complete entity ends with the code 0 pair of the next one; if that is missing the file broke
  // off, and nothing is created.
  bool ended = last->code == 0;
  int named = dimensionGroups(list, &dim, blockName, prm, in, ctx->inBlock == 0);
  // The last pair lives in the list, so it must be taken over before the list is freed.
  if (ended) takeAsCurrent(current, last);
  dxfFreeGroups(list);
  if (!ended) return 0;
  DxfXform* t = newDimXform(xf, blockName);
  if (!t) return 0;
  // The layer comes first, since it sets colour and line type outright and the entity's own values
  // then go over them.
  dxfResolveLayer(&in.attr, in.layer);
  dxfApplyStyle(&in.attr, in.lineType, in.color, in.attr.lineWeight);
  dim.color = static_cast<uint8_t>(in.attr.color);
  int r = 1;
  if (dxfSpaceFilter(prm, &in.attr)) {
    // The attribute holds the layer's row plus one while the context wants the row itself; the
    // test for 0 keeps the subtraction from wrapping.
    ctx->insertLayer = static_cast<uint16_t>(in.attr.layer ? in.attr.layer - 1 : 0);
    ctx->blockLineType = in.attr.lineType;
    ctx->blockColor = dim.color;
    t->returnPosition = ctx->readPos;
    const DxfBlockEntry* entry = named ? dxfFindBlockEntry(blockName) : nullptr;
    // Puts the block's base point on the insertion point: an insertion of (100, 50) with base (10,
    // 0) gives a translation of (90, 50).
    if (entry) t->translation = {t->insert.x - entry->base.x, t->insert.y - entry->base.y};
    r = dxfRebuildDimension(file, id, &dim, &in.attr, t, prm, entry);
  }
  ctx->insertLayer = savedLayer;
  ctx->blockLineType = savedLineType;
  ctx->blockColor = savedColor;
  // Unhooked before the chain is freed, so the parent is not left pointing at released memory.
  xf->child = nullptr;
  dxfFreeXformChain(t);
  return r;
}

RK_API int dxfRebuildDimension(int32_t file, DrawingId id, DxfDimension* dim, const DxfEntAttr* attr, DxfXform* t,
                               DxfCvPrm* prm, const DxfBlockEntry* entry) {
  int decision = dxfDimensionDecision(dim->type, prm);
  // Leaving the dimension out on request counts as success and is not added to the lost ones.
  if (decision == 2) return 1;
  if (decision == 1) {
    int r = tryRebuild(file, id, dim, attr, t, prm, entry);
    if (r == 1) return 1;
    // Only a result of 0 falls through to the block. A failure ends the entity with 0, which
    // dxfReadEntity passes on as -1.
    if (r != 0) return 0;
  }
  // Reached when the block was to be kept or the rebuild declined. With no block to expand, the
  // dimension is counted and 1 returned, so the import goes on.
  if (!entry) {
    countLost();
    return 1;
  }
  return dxfExpandDimBlock(file, id, dim, attr, t, prm, entry);
}
