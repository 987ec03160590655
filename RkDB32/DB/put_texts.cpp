// Creation of the text-bearing kinds: texts and symbol texts, the nine
// dimension kinds (through their field tables), leader texts, balloons,
// markers, the parametric dimensions and parts lists. Each writes its text
// block first, then its own points and values.
#include <cstring>

#include "DB/drawing_list.h"
#include "DB/kind_layouts.h"
#include "DB/put_common.h"
#include "RkDB32/extbox.h"
#include "RkDB32/put.h"
#include "RkKinds.h"

using namespace rkdb;

namespace {

// The point count is narrowed to 16 bits without a check, so a caller whose count depends on its
// input has to test the limit first, as putParam does.
EntShape textShape(uint32_t points, uint16_t reals, uint16_t ints, const StrAttr& t) {
  EntShape s;
  s.points = static_cast<uint16_t>(points);
  s.reals = reals;
  s.ints = ints;
  s.textLength = t.textLength;
  return s;
}

// The parameters of a text-bearing creation with their text as stored.
template <class P>
struct TextPut {
  // Borrowed from the caller and read again by the writer, so it must stay valid until putEntity
  // returns.
  const P* param;
  StrAttr text;
};

// ---------------------------------------------------------------- texts, leaders, markers
void writeAtex(NewEntity& n, const void* v) {
  const auto& t = as<TextPut<AtexParam>>(v);
  sysDbSetStrAttr(n.ent, &t.text);
  // Point 0 belongs to the text block; the kind's own points start at index 1, here as in the
  // other writers that begin at points->next.
  chainAt(n.ent->points, n.ent->pointCount, 1)->x = t.param->refPoint.x;
  chainAt(n.ent->points, n.ent->pointCount, 1)->y = t.param->refPoint.y;
}

// The same bit of integer 1, byte 1, that the file reader tests before completing an older leader
// text. Setting it at creation keeps a later read from placing the shelf again.
constexpr uint8_t kLtexPlacedBit = 0x01;

// A leader text places its shelf and takes its box from the stored entity.
void writeLtex(NewEntity& n, const void* v) {
  const auto& t = as<TextPut<LtexParam>>(v);
  sysDbSetStrAttr(n.ent, &t.text);
  PointCursor c{n.ent->points->next};
  c.put(t.param->textPoint);
  c.put(t.param->leader1);
  c.put(t.param->leader2);
  setReal(n.ent, 7, t.param->markLength);
  setByte(n.ent, 1, 0, t.param->mark);
  setByte(n.ent, 1, 1, kLtexPlacedBit);
  // The order matters: the box is marked not valid, the shelf is placed from the points just
  // stored, and only then is the box asked for, so that it covers the placed shelf.
  n.ent->boxValid &= static_cast<uint8_t>(~1u);
  sysDbSetLtexRefPoint(n.db->id, n.ent);
  sysDbGetEntExtBox(n.db, nullptr, n.ent);
}

void writeBaln(NewEntity& n, const void* v) {
  const auto& t = as<TextPut<BalnParam>>(v);
  sysDbSetStrAttr(n.ent, &t.text);
  PointCursor c{n.ent->points->next};
  c.put(t.param->point1);
  c.put(t.param->point2);
  // Reals 0 to 6 hold the text style, so a kind's own values begin at real 7; this kind uses 7 and
  // 8, hence the 9 reals asked for in sysDbPutBaln.
  setReal(n.ent, 7, t.param->markerSize);
  setReal(n.ent, 8, t.param->markLength);
  setByte(n.ent, 1, 0, t.param->mark);
}

void writeMakr(NewEntity& n, const void* v) {
  const auto& t = as<TextPut<MakrParam>>(v);
  sysDbSetStrAttr(n.ent, &t.text);
  PointCursor{n.ent->points->next}.put(t.param->point);
  setReal(n.ent, 7, t.param->markerSize);
}

// The box of a text-bearing kind from its parameters with the text as stored.
template <class P>
BoxSource textBoxOf(DrawingId id, uint8_t kind, const P& p, const StrAttr& text) {
  // The box is taken from a copy whose text is the one that will be stored. The caller's
  // parameters keep their own text.
  P body = p;
  body.text = text;
  return boxOfParam(id, kind, &body, sizeof body);
}

// Shared path of the text kinds. The text is prepared once by creationText, and that one result
// gives the box, the text length and the stored text. The counts passed in include the text
// block's share, and must cover every index the writer uses.
template <class P>
int putText(DrawingId id, uint8_t kind, const P* p, const Attr* a, uint32_t points, uint16_t reals,
            uint16_t ints, bool horizontal, KindWriter write, DbCtrl** db, EntRecord** ent) {
  if (!p) return 0;
  TextPut<P> t{p, creationText(p->text, horizontal)};
  // A leader text gets an empty box source because writeLtex takes its box after the shelf has
  // been placed.
  BoxSource box = kind == kEntLtex ? BoxSource{} : textBoxOf(id, kind, *p, t.text);
  PutPlan plan{kind, textShape(points, reals, ints, t.text), box};
  return putEntity(id, a, plan, write, &t, db, ent);
}

// ---------------------------------------------------------------- dimensions
struct DimPut {
  // Carries a dimension to its writer as raw bytes with the layout that tells where each field
  // lies, so one writer serves all the dimension kinds.
  const DimLayout* layout;
  const unsigned char* body;
  StrAttr text;
};

// Moves one field from its byte offset in the parameters to its place in the entity, as the field
// table says. The real is copied bytewise, so the offset needs no particular alignment.
void writeDimField(EntRecord* e, const DimField& f, const unsigned char* body) {
  switch (f.kind) {
    case FieldKind::kReal: {
      double v;
      std::memcpy(&v, body + f.offset, sizeof v);
      setReal(e, f.index, v);
      break;
    }
    case FieldKind::kByte: setByte(e, f.index, f.byte, body[f.offset]); break;
    // Here f.byte is a bit number, and f.index is not used. The other flags in the byte are kept:
    // with bit 3 and flags 0x05, a nonzero source byte gives 0x0D, and a zero one turns 0x0D back
    // into 0x05.
    case FieldKind::kBit: {
      IntNode* i0 = intAt(e, 0);
      uint8_t flags = rkIntByte(i0, kDimFlagsByte);
      uint8_t bit = static_cast<uint8_t>(1u << f.byte);
      rkSetIntByte(i0, kDimFlagsByte, body[f.offset] ? (flags | bit) : (flags & ~bit));
      break;
    }
  }
}

void writeDimension(NewEntity& n, const void* v) {
  const auto& d = as<DimPut>(v);
  sysDbSetStrAttr(n.ent, &d.text);
  // The parameters are read as an array of bodyPoints vectors from their first byte, so a
  // dimension's parameter type must begin with its points, in stored order.
  PointCursor{n.ent->points->next}.put(reinterpret_cast<const Vector*>(d.body), d.layout->bodyPoints);
  for (uint8_t i = 0; i < d.layout->fieldCount; ++i) writeDimField(n.ent, d.layout->fields[i], d.body);
}

// The body arrives untyped, so the kind alone decides how its bytes are read; kind and parameter
// type have to match at each call. A null body or a kind without a layout or required counts gives
// 0.
int putDimension(DrawingId id, uint8_t kind, const void* body, const Attr* a, DbCtrl** db, EntRecord** ent) {
  const DimLayout* layout = dimLayout(kind);
  ChainCounts counts{};
  if (!body || !layout || !requiredCounts(kind, &counts)) return 0;
  StrAttr raw;
  std::memcpy(&raw, static_cast<const unsigned char*>(body) + layout->textOffset, sizeof raw);
  DimPut d{layout, static_cast<const unsigned char*>(body), creationText(raw, false)};
  unsigned char boxBody[kRkEntParamBodySize];
  // The body handed on for the box ends right after the text attributes, so any later field would
  // not reach it. This size must fit within kRkEntParamBodySize.
  size_t bodySize = layout->textOffset + sizeof(StrAttr);
  std::memcpy(boxBody, body, bodySize);
  // The prepared text replaces the raw one in the copy only, so the box is that of the text as
  // stored and the caller's body stays unchanged.
  std::memcpy(boxBody + layout->textOffset, &d.text, sizeof d.text);
  PutPlan plan{kind,
               textShape(static_cast<uint32_t>(counts.points), static_cast<uint16_t>(counts.reals),
                         static_cast<uint16_t>(counts.ints), d.text),
               boxOfParam(id, kind, boxBody, bodySize)};
  return putEntity(id, a, plan, writeDimension, &d, db, ent);
}

// ---------------------------------------------------------------- parametric dimensions
struct ParamPut {
  // The points and groups are borrowed from the caller's parameters, not copied; only the text is
  // held here by its attributes.
  const Vector* fixed;
  uint8_t fixedCount;
  uint32_t key;
  uint16_t paramWord;
  uint16_t groupCount;
  const ParamPointGroup* groups;
  StrAttr text;
};

// Integer 0 belongs to the text block, integer 1 holds the key and integer 2 the parameter word
// and group count, so the group sizes start at 3.
constexpr uint16_t kParamFirstGroupInt = 3;

void writeParam(NewEntity& n, const void* v) {
  const auto& p = as<ParamPut>(v);
  sysDbSetStrAttr(n.ent, &p.text);
  PointCursor c{n.ent->points->next};
  c.put(p.fixed, p.fixedCount);
  // The groups' points follow one another in the chain with nothing between them; only the sizes
  // stored below tell where one group ends.
  for (uint16_t g = 0; g < p.groupCount; ++g) c.put(p.groups[g].points, p.groups[g].count);
  intAt(n.ent, 1)->value = p.key;
  IntNode* i2 = intAt(n.ent, 2);
  rkSetIntLow(i2, p.paramWord);
  rkSetIntHigh(i2, p.groupCount);
  for (uint16_t g = 0; g < p.groupCount; ++g) {
    // Two group sizes share an integer: group 0 goes to the low half of integer 3, group 1 to its
    // high half, group 2 to the low half of integer 4. After an odd number of groups the last high
    // half is not written here.
    IntNode* sizes = intAt(n.ent, kParamFirstGroupInt + g / 2u);
    if (g % 2 == 0) {
      rkSetIntLow(sizes, p.groups[g].count);
    } else {
      rkSetIntHigh(sizes, p.groups[g].count);
    }
  }
}

// The points of the groups; false for a group without points or too many.
bool groupPoints(const ParamPointGroup* groups, uint16_t n, uint32_t* total) {
  if (n && !groups) return false;
  *total = 0;
  for (uint16_t g = 0; g < n; ++g) {
    // A group with a count of 0 passes even when its pointer is null. The limit on the total is
    // tested by putParam, not here.
    if (groups[g].count && !groups[g].points) return false;
    *total += groups[g].count;
  }
  return true;
}

template <class P>
int putParam(DrawingId id, uint8_t kind, const P* p, const Attr* a, uint8_t fixedCount, ExtBox box, DbCtrl** db,
             EntRecord** ent) {
  uint32_t groupTotal = 0;
  if (!groupPoints(p->groups, p->groupCount, &groupTotal)) return 0;
  // One point for the text block, then the fixed ones and the groups. Six fixed points with groups
  // of 4 and 2 make 13 points, and the two sizes fit one integer, making 4 integers; three groups
  // would need 5.
  uint32_t points = 1u + fixedCount + groupTotal;
  uint32_t ints = kParamFirstGroupInt + (p->groupCount + 1u) / 2u;
  if (points > 0xFFFF || ints > 0xFFFF) return 0;
  ParamPut put{p->points, fixedCount, p->key, p->paramWord, p->groupCount, p->groups, creationText(p->text, false)};
  PutPlan plan{kind, textShape(points, 7, static_cast<uint16_t>(ints), put.text), boxOf(box), true};
  int r = putEntity(id, a, plan, writeParam, &put, db, ent);
  // Only a creation answered with 1 is counted, and only when the key is not 0, so a refused
  // dimension leaves the drawing's count alone.
  if (r == 1 && p->key != 0) ++findDrawing(id)->paramDimCount;
  return r;
}

// ---------------------------------------------------------------- parts lists
constexpr uint16_t kPlstFixedReals = 16;
// Reals 0 to 15 and integers 0 to 5 belong to the list as a whole; each column then adds one real
// and one integer behind them.
constexpr uint16_t kPlstFixedInts = 6;
constexpr uint8_t kPlstBold = 0x01;
constexpr uint8_t kPlstItalic = 0x02;

// Only the value 2 sets a bit; any other value of bold or italic is stored as not set.
uint8_t plstStyleBits(const StrAttr& s) {
  return static_cast<uint8_t>((s.bold == 2 ? kPlstBold : 0) | (s.italic == 2 ? kPlstItalic : 0));
}

// The order of these seven values is the stored format. The two styles take reals 0 to 6 and 7 to
// 13, leaving 14 and 15 for the table values.
void writeStyleReals(EntRecord* e, uint32_t first, const StrAttr& s) {
  const double values[7] = {s.height, s.width, s.lineSpacing, s.charSpacing, s.slant, s.vOffset, s.hOffset};
  for (uint32_t k = 0; k < 7; ++k) setReal(e, first + k, values[k]);
}

void writePlst(NewEntity& n, const void* v) {
  const PlstParam& p = as<PlstParam>(v);
  EntRecord* e = n.ent;
  PointCursor c{e->points};
  c.put(p.firstStyle.direction);
  c.put(p.base);
  writeStyleReals(e, 0, p.firstStyle);
  writeStyleReals(e, 7, p.secondStyle);
  setReal(e, 14, p.tableValue1);
  setReal(e, 15, p.tableValue2);
  IntNode* i0 = intAt(e, 0);
  rkSetIntLow(i0, p.tableWord);
  rkSetIntHigh(i0, p.columnCount);
  setByte(e, 1, 0, p.firstStyle.font);
  setByte(e, 1, 1, plstStyleBits(p.firstStyle));
  setByte(e, 1, 2, p.secondStyle.font);
  setByte(e, 1, 3, plstStyleBits(p.secondStyle));
  for (int k = 0; k < 12; ++k) setByte(e, kPlstLineFormats[k].index, kPlstLineFormats[k].byte, p.lineFormats[k]);
  // Column 2, for example, has its width in real 18 and its type and flags in bytes 0 and 1 of
  // integer 8.
  for (uint16_t i = 0; i < p.columnCount; ++i) {
    setReal(e, kPlstFixedReals + i, p.columns[i].width);
    setByte(e, kPlstFixedInts + i, 0, p.columns[i].type);
    setByte(e, kPlstFixedInts + i, 1, p.columns[i].flags);
  }
  // A list without text has no text record. Otherwise the text is cut to leave room for its zero
  // and the rest of the record is cleared.
  if (e->text) {
    char* to = rkStrText(e->text);
    size_t len = strnlen(p.firstStyle.text, e->textLength - 1u);
    std::memcpy(to, p.firstStyle.text, len);
    std::memset(to + len, 0, e->textLength - len);
  }
}

}  // namespace

RK_API int sysDbPutAtex(DrawingId id, const AtexParam* p, const Attr* a, DbCtrl** db, EntRecord** ent) {
  return putText(id, kEntAtex, p, a, 2, 7, 1, false, writeAtex, db, ent);
}

RK_API int sysDbPutSytx(DrawingId id, const AtexParam* p, const Attr* a, DbCtrl** db, EntRecord** ent) {
  return putText(id, kEntSytx, p, a, 2, 7, 1, false, writeAtex, db, ent);
}

// Four points are the text block's one and three of its own; eight reals are the seven of the
// style and the mark length; the second integer holds the mark and the placed bit.
RK_API int sysDbPutLtex(DrawingId id, const LtexParam* p, const Attr* a, DbCtrl** db, EntRecord** ent) {
  return putText(id, kEntLtex, p, a, 4, 8, 2, false, writeLtex, db, ent);
}

RK_API int sysDbPutBaln(DrawingId id, const BalnParam* p, const Attr* a, DbCtrl** db, EntRecord** ent) {
  return putText(id, kEntBaln, p, a, 3, 9, 2, true, writeBaln, db, ent);
}

RK_API int sysDbPutMakr(DrawingId id, const MakrParam* p, const Attr* a, DbCtrl** db, EntRecord** ent) {
  return putText(id, kEntMakr, p, a, 2, 8, 1, true, writeMakr, db, ent);
}

RK_API int sysDbPutDiml(DrawingId id, const DimlParam* p, const Attr* a, DbCtrl** db, EntRecord** ent) {
  return putDimension(id, kEntDiml, p, a, db, ent);
}
RK_API int sysDbPutDima(DrawingId id, const DimaParam* p, const Attr* a, DbCtrl** db, EntRecord** ent) {
  return putDimension(id, kEntDima, p, a, db, ent);
}
RK_API int sysDbPutDimo(DrawingId id, const DimoParam* p, const Attr* a, DbCtrl** db, EntRecord** ent) {
  return putDimension(id, kEntDimo, p, a, db, ent);
}
RK_API int sysDbPutDimr(DrawingId id, const DimrParam* p, const Attr* a, DbCtrl** db, EntRecord** ent) {
  return putDimension(id, kEntDimr, p, a, db, ent);
}
RK_API int sysDbPutDimb(DrawingId id, const DimbParam* p, const Attr* a, DbCtrl** db, EntRecord** ent) {
  return putDimension(id, kEntDimb, p, a, db, ent);
}
// Shares its parameter type with sysDbPutDimr; only the kind, and so the field table, differs. The
// same holds for sysDbPutDimk and sysDbPutDima.
RK_API int sysDbPutDimd(DrawingId id, const DimrParam* p, const Attr* a, DbCtrl** db, EntRecord** ent) {
  return putDimension(id, kEntDimd, p, a, db, ent);
}
RK_API int sysDbPutDimc(DrawingId id, const DimcParam* p, const Attr* a, DbCtrl** db, EntRecord** ent) {
  return putDimension(id, kEntDimc, p, a, db, ent);
}
RK_API int sysDbPutDimk(DrawingId id, const DimaParam* p, const Attr* a, DbCtrl** db, EntRecord** ent) {
  return putDimension(id, kEntDimk, p, a, db, ent);
}
RK_API int sysDbPutDims(DrawingId id, const DimsParam* p, const Attr* a, DbCtrl** db, EntRecord** ent) {
  return putDimension(id, kEntDims, p, a, db, ent);
}

RK_API int sysDbPutParaml(DrawingId id, const ParamlParam* p, const Attr* a, DbCtrl** db, EntRecord** ent) {
  if (!p) return 0;
  // All six points are stored, but the box is taken from points 1 to 4 only; the first and the
  // last do not count towards it.
  return putParam(id, kEntParaml, p, a, 6, pointsBox(&p->points[1], 4), db, ent);
}

RK_API int sysDbPutParamr(DrawingId id, const ParamrParam* p, const Attr* a, DbCtrl** db, EntRecord** ent) {
  if (!p) return 0;
  return putParam(id, kEntParamr, p, a, 3, pointsBox(p->points, 3), db, ent);
}

RK_API int sysDbPutPlst(DrawingId id, const PlstParam* p, const Attr* a, DbCtrl** db, EntRecord** ent) {
  if (!p || (p->columnCount && !p->columns)) return 0;
  // The reals set the limit, having the larger fixed part: up to 65519 columns the 16 + n reals
  // still fit in 16 bits, and the 6 + n integers then do too.
  if (p->columnCount > 0xFFFF - kPlstFixedReals) return 0;
  EntShape s;
  s.points = 2;
  s.reals = static_cast<uint16_t>(kPlstFixedReals + p->columnCount);
  s.ints = static_cast<uint16_t>(kPlstFixedInts + p->columnCount);
  // A null text counts as length 0 whatever textLength says, so writePlst does not read from it.
  s.textLength = p->firstStyle.text ? p->firstStyle.textLength : 0;
  PutPlan plan{kEntPlst, s, BoxSource{}};
  return putEntity(id, a, plan, writePlst, p, db, ent);
}
