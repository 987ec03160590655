// The geometry readers of the nine dimension kinds: a stored dimension (or
// its flat form, for the extent boxes) brought into one record of points
// from point 1, attribute blocks and text attributes with a copy of the
// value text, refreshed from the measured value when the entity asks for
// it. A chain shorter than the kind's layout fails the reader; nothing is
// read past the end of a chain.
#include <cmath>
#include <cstring>

#include "RkDB32/access.h"
#include "RkDB32/value_text.h"
#include "RkEnti32/vector.h"
#include "RkKinds.h"
#include "RkSys32.h"
#include "render/dimension_lines.h"

namespace rkannot {

namespace {

// Brings a dimension into one Dimension record, from its stored chains or from a flat entity. For
// a stored one, layoutOf tells how much of the chains the kind needs, readKind copies that into a
// Stored and the kind's decoder spreads it over the attribute blocks; for a flat one, flatBody
// fills the same fields by name. Both ways then place the leader's direction point and refresh the
// value text, in that order. The record owns its text, so each way ends with a text of its own or
// none, and the exported readers hand it on to the caller.
constexpr uint32_t kAllocPlain = 2;
constexpr size_t kWorkBytes = 256;  // a template of 255 bytes and its zero
// The last byte of the work buffer stays free for the closing zero.
constexpr size_t kTemplateMax = kWorkBytes - 1;

// Flag bits of integer 0, byte 3.
constexpr uint8_t kFlagZeroOmit = 0x01;
// Dims has one setting for both extension lines and reads it from this bit alone.
constexpr uint8_t kFlagExtLine1 = 0x02;
constexpr uint8_t kFlagExtLine2 = 0x04;
constexpr uint8_t kFlagInside = 0x08;  // marks inside the dimension line
constexpr uint8_t kFlagBroken = 0x20;
constexpr uint8_t kFlagRefresh = 0x40;
constexpr uint8_t kCentreText = 0x01;  // integer 3, byte 1

// Reals are kept under their own numbers, 0 to 16. A layout with a lastReal above 16 needs this
// raised, or readReals would write past the array.
constexpr int kRealsRead = 17;
constexpr int kInts = 4;

bool bit(uint8_t bits, uint8_t mask) { return (bits & mask) != 0; }

// The chains of a stored dimension as far as the kind's layout needs them.
struct Stored {
  // Entries below the layout's firstReal stay 0, so a decoder that reads one gets 0 and no error.
  double r[kRealsRead] = {};      // reals by number
  uint8_t b[kInts][4] = {};       // integer bytes
  uint8_t flags() const { return b[0][3]; }
};

// Points 1 to `last` into out; false when the chain does not reach them.
bool readPoints(const EntRecord* e, int last, Vector* out) {
  // The count includes node 0, which is not a point of the layout: 13 points need a count of at
  // least 14.
  if (e->pointCount <= last || !e->points) return false;
  // Starts at node 1, so stored point k lands in out[k - 1].
  const PointNode* p = e->points->next;
  for (int k = 1; k <= last; ++k, p = p->next) {
    // The count alone is not relied on: a chain that ends earlier fails here instead of being
    // followed past its end.
    if (!p) return false;
    out[k - 1] = {p->x, p->y};
  }
  return true;
}

// The chain can only be walked from its start, so the reals before first are passed over without
// being kept. last must stay below kRealsRead.
bool readReals(const EntRecord* e, int first, int last, Stored* s) {
  if (e->realCount <= last) return false;
  const RealNode* r = e->reals;
  for (int k = 0; k <= last; ++k, r = r->next) {
    if (!r) return false;
    if (k >= first) s->r[k] = r->value;
  }
  return true;
}

bool readInts(const EntRecord* e, Stored* s) {
  // All four integers are required even by kinds that use few of their bytes, since the flags,
  // format bytes and centre-text option are spread over them.
  if (e->intCount < kInts) return false;
  const IntNode* n = e->ints;
  for (int k = 0; k < kInts; ++k, n = n->next) {
    if (!n) return false;
    for (int j = 0; j < 4; ++j) s->b[k][j] = rkIntByte(n, j);
  }
  return true;
}

// What every kind reads of the flags and format bytes.
void commonBytes(const Stored& s, DimnAttr* a) {
  a->text.format[kRkFormatDecimals] = s.b[1][1];
  a->text.format[kRkFormatZeroOmit] = bit(s.flags(), kFlagZeroOmit);
  a->text.format[kRkFormatGrouping] = s.b[3][0];
  // dbMakeDimnValueText looks at this entry to decide whether the text is measured again.
  a->text.format[kRkFormatValueChanged] = bit(s.flags(), kFlagRefresh);
  // The leader mode is held in two places; the lines routines read llin.mode, so both must be set
  // together.
  a->llin.mode = a->leaderMode = s.b[1][3];
}

// For kinds that store one value for both ends; filling both keeps the code that reads them free
// of such cases.
void bothLengths(DimnAttr* a, double length) { a->term.length1 = a->term.length2 = length; }
void bothShafts(DimnAttr* a, double length) { a->form.shaftLength1 = a->form.shaftLength2 = length; }
void bothMarks(DimnAttr* a, uint8_t mark) { a->term.mark1 = a->term.mark2 = mark; }

// The linear and angular kinds read every flag and both marks.
void linearBytes(const Stored& s, DimnAttr* a) {
  commonBytes(s, a);
  a->form.extLine1 = bit(s.flags(), kFlagExtLine1);
  a->form.extLine2 = bit(s.flags(), kFlagExtLine2);
  a->form.direction = bit(s.flags(), kFlagInside);
  a->term.mark1 = s.b[2][0];
  a->term.mark2 = s.b[2][1];
  a->llin.termMark = s.b[2][2];
}

// ---------------------------------------------------------------- per kind
struct Layout {
  // The points fill p from index 0, so the slot after them is free; in kinds with a leader that is
  // where placeTextAndShoulder puts the direction point.
  int points;     // points 1..points
  int firstReal;  // reals firstReal..lastReal
  int lastReal;
  uint8_t fixedValueKind;  // 255: stored in integer 1, byte 0
  // A decoder may only use reals within the range above, and it sets only the fields its kind
  // stores; the others keep what the record held before.
  void (*decode)(const Stored&, DimnAttr*);
};

constexpr uint8_t kStoredValueKind = 255;

void decodeDiml(const Stored& s, DimnAttr* a) {
  linearBytes(s, a);
  // The remaining reals follow the layout's range 10 to 16, so a change to one needs a change to
  // the other.
  a->broken.on = bit(s.flags(), kFlagBroken);
  a->term.length1 = s.r[10];
  a->term.length2 = s.r[11];
  a->llin.termLength = s.r[12];
  a->broken.value = s.r[14];
  a->form.shaftLength1 = s.r[15];
  a->form.shaftLength2 = s.r[16];
}

void decodeDima(const Stored& s, DimnAttr* a) {
  linearBytes(s, a);
  // Cleared and not left alone, because readInto starts from the caller's attributes, and a set
  // value there would make the text be rebuilt.
  a->broken.on = 0;
  a->term.length1 = s.r[10];
  a->term.length2 = s.r[11];
  a->llin.termLength = s.r[12];
  // The shafts come two numbers earlier than in Diml, so the two decoders cannot be swapped
  // although they share linearBytes.
  a->form.shaftLength1 = s.r[13];
  a->form.shaftLength2 = s.r[14];
}

void decodeDimo(const Stored& s, DimnAttr* a) {
  commonBytes(s, a);
  a->broken.on = bit(s.flags(), kFlagBroken);
  // This byte holds the mark kind in the radius family; a mould dimension has no marks and keeps
  // its digits here.
  a->text.format[kRkFormatMoldDigits] = s.b[2][0];
  a->point.figureDistance = s.r[7];
  a->point.interval = s.r[8];
  a->point.overshoot = s.r[9];
  a->point.shiftLength = s.r[10];
  a->point.shiftHeight = s.r[11];
  a->broken.value = s.r[12];
}

void decodeDimr(const Stored& s, DimnAttr* a) {
  commonBytes(s, a);
  a->form.direction = bit(s.flags(), kFlagInside);
  a->broken.on = bit(s.flags(), kFlagBroken);
  // Only mark1 is set, which linesDimd uses for both ends.
  a->term.mark1 = s.b[2][0];
  bothLengths(a, s.r[7]);
  bothShafts(a, s.r[8]);
}

void decodeDimb(const Stored& s, DimnAttr* a) {
  commonBytes(s, a);
  a->broken.on = 0;
  // One stored mark kind serves both ends.
  bothMarks(a, s.b[2][0]);
  bothLengths(a, s.r[7]);
}

void decodeDimc(const Stored& s, DimnAttr* a) {
  commonBytes(s, a);
  a->broken.on = bit(s.flags(), kFlagBroken);
  bothMarks(a, s.b[2][0]);
  bothLengths(a, s.r[7]);
}

void decodeDims(const Stored& s, DimnAttr* a) {
  commonBytes(s, a);
  a->form.direction = bit(s.flags(), kFlagInside);
  a->broken.on = bit(s.flags(), kFlagBroken);
  // Both lines follow one bit, so they are shown or hidden together.
  a->form.extLine1 = a->form.extLine2 = bit(s.flags(), kFlagExtLine1);
  bothMarks(a, s.b[2][0]);
  bothLengths(a, s.r[10]);
  a->broken.value = s.r[11];
  bothShafts(a, s.r[12]);
}

// readInto compares the returned addresses to tell whether two kinds belong to one reader. Kinds
// that share a reader must therefore return the same table, not an equal copy. Null means the kind
// is not a dimension this code can read.
const Layout* layoutOf(uint8_t kind) {
  static const Layout kDiml{13, 10, 16, kStoredValueKind, decodeDiml};
  static const Layout kDima{11, 10, 14, kStoredValueKind, decodeDima};
  static const Layout kDimo{9, 7, 12, 7, decodeDimo};
  static const Layout kDimr{4, 7, 8, kStoredValueKind, decodeDimr};
  static const Layout kDimb{5, 7, 7, 12, decodeDimb};
  static const Layout kDimc{5, 7, 7, 14, decodeDimc};
  static const Layout kDims{9, 10, 12, 5, decodeDims};
  switch (kind) {
    case kEntDiml: return &kDiml;
    case kEntDima: case kEntDimk: return &kDima;
    case kEntDimo: return &kDimo;
    case kEntDimr: case kEntDimd: return &kDimr;
    case kEntDimb: return &kDimb;
    case kEntDimc: return &kDimc;
    case kEntDims: return &kDims;
    default: return nullptr;
  }
}

// ---------------------------------------------------------------- text positions
Vector middle(const Vector& a, const Vector& b) { return {(a.x + b.x) / 2, (a.y + b.y) / 2}; }

// Point 4 turned about point 1 by half the counter-clockwise angle from point 4 to point 5.
Vector arcMiddle(const Vector* p) {
  // With the centre at (0, 0), point 4 at (10, 0) and point 5 at (0, 10) the angle is 90 degrees,
  // and turning by 45 gives about (7.07, 7.07).
  double half = tvsVclcAngle3P(&p[0], &p[3], &p[4]) / 2;
  Vector v = tvsVclcSubVec(&p[3], &p[0]);
  Vector t = tvsVclcRotVec(half, &v);
  return tvsVclcAddVec(&p[0], &t);
}

// The standard text position of a kind with the centre-text option.
bool standardPosition(uint8_t kind, const Vector* p, Vector* out) {
  // A kind that answers true here must also have a slot in leaderDirectionSlot, because
  // placeTextAndShoulder stores into that slot without a further test.
  switch (kind) {
    case kEntDiml: *out = middle(p[4], p[5]); return true;
    case kEntDima: case kEntDimk: *out = arcMiddle(p); return true;
    // For these kinds, as for Dimc, the standard position is the leader's bend.
    case kEntDimr: case kEntDimd: *out = p[3]; return true;
    case kEntDimc: *out = p[4]; return true;
    default: return false;
  }
}

// The bend is stored directly before the direction point; -1 for kinds without a leader.
int bendSlot(uint8_t kind) {
  int slot = leaderDirectionSlot(kind);
  return slot < 0 ? -1 : slot - 1;
}

// The centre-text option puts the former text position into the place of
// the leader's direction point; without it that point lies one unit from
// the bend along the text, towards the side the text's justification
// gives it (the right column: to the left).
void placeTextAndShoulder(Dimension* d, bool centre) {
  int text = textSlot(d->kind), direction = leaderDirectionSlot(d->kind);
  Vector standard;
  if (centre && standardPosition(d->kind, d->p, &standard)) {
    // The former position must be saved before the next line overwrites it.
    d->p[direction] = d->p[text];
    d->p[text] = standard;
    return;
  }
  // Dimo, Dimb and Dims have no leader slot, so their points stay as read, with or without the
  // option.
  if (direction < 0) return;
  Vector u = tvsVclcUnitVec(&d->text.direction);
  // With the bend at (10, 5), text direction (1, 0) and reference position 8 the direction point
  // is (9, 5); a text 6 wide then gets a shoulder ending at (4, 5).
  double side = d->text.refPosition >= 7 && d->text.refPosition <= 9 ? -1.0 : 1.0;
  const Vector& bend = d->p[bendSlot(d->kind)];
  d->p[direction] = {bend.x + side * u.x, bend.y + side * u.y};
}

bool finishText(DbCtrl* db, Dimension* d) {
  if (!dbMakeDimnValueText(db, &d->attr, d->p, d->valueKind, &d->text)) {
    // The pointer is cleared after the release, or the record's destructor would release it a
    // second time.
    if (d->text.text) sysKrnlGlobalFreePtr(d->text.text);
    d->text.text = nullptr;
    return false;
  }
  return true;
}

bool readKind(DbCtrl* db, EntRecord* e, const Layout& layout, Dimension* d) {
  Stored s;
  // The chains are checked before the text is fetched, so a short chain fails with no text to
  // release.
  if (!readPoints(e, layout.points, d->p) || !readReals(e, layout.firstReal, layout.lastReal, &s) ||
      !readInts(e, &s)) {
    return false;
  }
  // Decoding comes before the text steps because finishText takes the format, the broken setting
  // and the value kind from the record.
  layout.decode(s, &d->attr);
  d->kind = e->kind;
  d->valueKind = layout.fixedValueKind == kStoredValueKind ? s.b[1][0] : layout.fixedValueKind;
  // The text attributes are needed by placeTextAndShoulder, which uses their direction and
  // reference position. A failed call may still have left a text, which is released here.
  if (!sysDbGetStrAttr(e, &d->text)) {
    if (d->text.text) sysKrnlGlobalFreePtr(d->text.text);
    d->text.text = nullptr;
    return false;
  }
  placeTextAndShoulder(d, bit(s.b[3][1], kCentreText));
  return finishText(db, d);
}

// The exported readers: each reads the kinds that share the layout of its own.
int readInto(DbCtrl* db, EntRecord* e, uint8_t family, uint8_t* valueKind, Vector* points, StrAttr* text,
             DimnAttr* attr) {
  if (!e || !points || !text || !attr) return 0;
  const Layout* layout = layoutOf(e->kind);
  // Refuses an entity whose kind has another layout, so the Dima reader takes Dimk and the Dimr
  // reader takes Dimd, but a Diml is turned away.
  if (!layout || layout != layoutOf(family)) return 0;
  Dimension d;
  // Starting from the caller's values lets fields and points the kind does not store come back
  // unchanged.
  d.attr = *attr;
  // Copies the full point array both here and on the way back, so the caller must supply
  // kRkDimnPoints entries even for a kind with four points.
  std::memcpy(d.p, points, sizeof d.p);
  // Everything up to here went into the local record, so on failure the caller's points, text and
  // attributes are untouched.
  if (!readKind(db, e, *layout, &d)) return 0;
  if (valueKind) *valueKind = d.valueKind;
  std::memcpy(points, d.p, sizeof d.p);
  *text = d.text;
  *attr = d.attr;
  // Without this the destructor would release the text the caller has just received.
  d.text.text = nullptr;  // handed to the caller
  return 1;
}

// ---------------------------------------------------------------- flat form
// The text of a flat record copied into its own allocation.
bool copyText(const StrAttr& from, StrAttr* to) {
  *to = from;
  // The length bounds the search, so a source without a closing zero is not read past its stated
  // size. A null or empty source gives n = 0 and a block holding only the zero.
  size_t n = from.text && from.textLength ? strnlen(from.text, from.textLength) : 0;
  auto* copy = static_cast<char*>(sysKrnlGlobalAllocPtr(kAllocPlain, n + 1));
  // Stored before the test, so that on failure the record holds null and not the flat entity's
  // pointer, which the destructor would release.
  to->text = copy;
  if (!copy) return false;
  if (n) std::memcpy(copy, from.text, n);
  copy[n] = '\0';
  // The length counts the closing zero: a text of 4 bytes gives 5.
  to->textLength = static_cast<uint16_t>(n + 1);
  return true;
}

// The count comes from the flat body's own array, which must not be longer than kRkDimnPoints;
// slots after it keep their value.
template <size_t N>
void flatPoints(const Vector (&from)[N], Dimension* d) {
  for (size_t k = 0; k < N; ++k) d->p[k] = from[k];
}

// The counterpart of commonBytes: both must fill the same entries, or a box would differ from the
// stored dimension.
void flatFormat(DimnAttr* a, uint8_t decimals, uint8_t zeroOmit, uint8_t grouping, uint8_t refresh, uint8_t leader) {
  a->text.format[kRkFormatDecimals] = decimals;
  a->text.format[kRkFormatZeroOmit] = zeroOmit;
  a->text.format[kRkFormatGrouping] = grouping;
  a->text.format[kRkFormatValueChanged] = refresh;
  a->llin.mode = a->leaderMode = leader;
}

template <class P>
void flatLinear(const P& p, DimnAttr* a) {
  flatFormat(a, p.decimals, p.zeroOmit, p.digitGrouping, p.valueChanged, p.leaderMode);
  a->form.extLine1 = p.extLine1;
  a->form.extLine2 = p.extLine2;
  a->form.direction = p.dimDirection;
  // Filled by position, so the order of the members of the mark block matters: both lengths, then
  // both marks.
  a->term = {p.termLength1, p.termLength2, p.termMark1, p.termMark2};
  a->llin.termLength = p.leaderTermLength;
  a->llin.termMark = p.leaderTermMark;
  a->form.shaftLength1 = p.shaftLength1;
  a->form.shaftLength2 = p.shaftLength2;
}

template <class P>
void flatRadial(const P& p, DimnAttr* a) {
  flatFormat(a, p.decimals, p.zeroOmit, p.digitGrouping, p.valueChanged, p.leaderMode);
  bothLengths(a, p.termLength);
  // Only mark1, as in decodeDimr; the kinds that need both marks set mark2 after this call.
  a->term.mark1 = p.termMark;
}

// Fills the record from the body of the kind; false for other kinds.
bool flatBody(const EntParam& param, Dimension* d) {
  DimnAttr* a = &d->attr;
  switch (d->kind) {
    case kEntDiml: {
      const DimlParam& p = param.diml;
      flatPoints(p.points, d);
      flatLinear(p, a);
      a->broken = {p.brokenValue, p.broken};
      d->valueKind = p.valueKind;
      // Copies the pointer, not the bytes: until readFlat replaces it, the text still belongs to
      // the flat entity and must not be released through the record.
      d->text = p.text;
      return true;
    }
    case kEntDima:
    case kEntDimk: {
      const DimaParam& p = param.dima;
      flatPoints(p.points, d);
      flatLinear(p, a);
      d->valueKind = p.valueKind;
      d->text = p.text;
      return true;
    }
    case kEntDimo: {
      const DimoParam& p = param.dimo;
      flatPoints(p.points, d);
      flatFormat(a, p.decimals, p.zeroOmit, p.digitGrouping, p.valueChanged, p.leaderMode);
      a->text.format[kRkFormatMoldDigits] = p.mouldDigits;
      a->point.figureDistance = p.figureDistance;
      a->point.interval = p.dimInterval;
      a->point.overshoot = p.overshoot;
      a->point.shiftLength = p.shiftLineLength;
      a->point.shiftHeight = p.shiftLineHeight;
      a->broken = {p.brokenValue, p.broken};
      // Flat bodies of such kinds carry no value kind, so it is set here and must equal the fixed
      // one in layoutOf: 7 for Dimo, 12 for Dimb, 14 for Dimc and 5 for Dims.
      d->valueKind = 7;
      d->text = p.text;
      return true;
    }
    case kEntDimr:
    case kEntDimd: {
      const DimrParam& p = param.dimr;
      flatPoints(p.points, d);
      flatRadial(p, a);
      a->form.direction = p.dimDirection;
      bothShafts(a, p.shaftLength);
      d->valueKind = p.valueKind;
      d->text = p.text;
      return true;
    }
    case kEntDimb: {
      const DimbParam& p = param.dimb;
      flatPoints(p.points, d);
      flatRadial(p, a);
      a->term.mark2 = p.termMark;
      d->valueKind = 12;
      d->text = p.text;
      return true;
    }
    case kEntDimc: {
      const DimcParam& p = param.dimc;
      flatPoints(p.points, d);
      flatRadial(p, a);
      a->term.mark2 = p.termMark;
      d->valueKind = 14;
      d->text = p.text;
      return true;
    }
    case kEntDims: {
      const DimsParam& p = param.dims;
      flatPoints(p.points, d);
      flatFormat(a, p.decimals, p.zeroOmit, p.digitGrouping, p.valueChanged, p.leaderMode);
      a->form.extLine1 = a->form.extLine2 = p.extLine;
      a->form.direction = p.dimDirection;
      bothLengths(a, p.termLength);
      bothMarks(a, p.termMark);
      a->broken = {p.brokenValue, p.broken};
      bothShafts(a, p.shaftLength);
      d->valueKind = 5;
      d->text = p.text;
      return true;
    }
    default: return false;
  }
}

}  // namespace

Dimension::~Dimension() {
  // Any text left in the record is released here, so it must be the record's own allocation, never
  // a borrowed pointer.
  if (text.text) sysKrnlGlobalFreePtr(text.text);
}

// The slots are indexes into p from 0, one less than the number of the stored point: slot 10 of a
// Diml is point 11.
int textSlot(uint8_t kind) {
  switch (kind) {
    case kEntDiml: return 10;
    case kEntDima: case kEntDimk: return 9;
    case kEntDimo: case kEntDims: return 8;
    case kEntDimr: case kEntDimb: case kEntDimd: return 2;
    case kEntDimc: return 3;
    default: return -1;
  }
}

// The slot is the one just after the points the layout reads, such as 13 for the 13 points of a
// Diml, so filling it overwrites no stored point.
int leaderDirectionSlot(uint8_t kind) {
  switch (kind) {
    case kEntDiml: return 13;
    case kEntDima: case kEntDimk: return 11;
    case kEntDimr: case kEntDimd: return 4;
    case kEntDimc: return 5;
    default: return -1;
  }
}

bool readStored(DbCtrl* db, EntRecord* ent, Dimension* d) {
  // A null entity or a kind without a layout gives false before anything in the record is changed.
  const Layout* layout = ent ? layoutOf(ent->kind) : nullptr;
  return layout && readKind(db, ent, *layout, d);
}

bool readFlat(DbCtrl* db, const EntParam* param, Dimension* d) {
  if (!param) return false;
  // Set first, since flatBody chooses the body by it.
  d->kind = static_cast<uint8_t>(param->kind);
  if (!flatBody(*param, d)) return false;
  StrAttr given = d->text;
  // Breaks the link to the flat entity's text before the copy is made; the attributes kept in
  // given still lead copyText to the bytes.
  d->text.text = nullptr;
  if (!copyText(given, &d->text)) return false;
  // The centre-text option is not applied to a flat entity: its text position stays, and only the
  // direction point is computed.
  placeTextAndShoulder(d, false);
  return finishText(db, d);
}

}  // namespace rkannot

using rkannot::readInto;

RK_API int dbGetDimlGeom(DbCtrl* db, EntRecord* ent, uint8_t* valueKind, Vector* points, StrAttr* text,
                         DimnAttr* attr) {
  return readInto(db, ent, kEntDiml, valueKind, points, text, attr);
}
// Serves Dimk as well, which shares the layout of Dima.
RK_API int dbGetDimaGeom(DbCtrl* db, EntRecord* ent, uint8_t* valueKind, Vector* points, StrAttr* text,
                         DimnAttr* attr) {
  return readInto(db, ent, kEntDima, valueKind, points, text, attr);
}
RK_API int dbGetDimoGeom(DbCtrl* db, EntRecord* ent, uint8_t* valueKind, Vector* points, StrAttr* text,
                         DimnAttr* attr) {
  return readInto(db, ent, kEntDimo, valueKind, points, text, attr);
}
// Serves Dimd as well; the value kind returned tells its two forms apart.
RK_API int dbGetDimrGeom(DbCtrl* db, EntRecord* ent, uint8_t* valueKind, Vector* points, StrAttr* text,
                         DimnAttr* attr) {
  return readInto(db, ent, kEntDimr, valueKind, points, text, attr);
}
RK_API int dbGetDimbGeom(DbCtrl* db, EntRecord* ent, uint8_t* valueKind, Vector* points, StrAttr* text,
                         DimnAttr* attr) {
  return readInto(db, ent, kEntDimb, valueKind, points, text, attr);
}
RK_API int dbGetDimcGeom(DbCtrl* db, EntRecord* ent, uint8_t* valueKind, Vector* points, StrAttr* text,
                         DimnAttr* attr) {
  return readInto(db, ent, kEntDimc, valueKind, points, text, attr);
}
RK_API int dbGetDimsGeom(DbCtrl* db, EntRecord* ent, uint8_t* valueKind, Vector* points, StrAttr* text,
                         DimnAttr* attr) {
  return readInto(db, ent, kEntDims, valueKind, points, text, attr);
}

// Uses the present text as the template for the new one and replaces it. The text must be an
// allocation this function may release. Returns 1 when the text was left as it was, and 0 for
// missing arguments or a failed allocation.
RK_API int dbMakeDimnValueText(DbCtrl* db, const DimnAttr* attr, const Vector* points, uint8_t valueKind,
                               StrAttr* text) {
  using namespace rkannot;
  if (!attr || !text) return 0;
  // Without a refresh request or a broken dimension the stored text is final and is not even
  // measured.
  if (!attr->text.format[kRkFormatValueChanged] && !attr->broken.on) return 1;
  double value = 0.0;
  if (!points || !sysCalcDimnAutoValue(valueKind, points, &value)) return 1;  // unmeasured: the stored text stays
  char work[kWorkBytes] = {};
  // The cut keeps a double-byte character or a control pair from being split at the limit; the
  // buffer starts zeroed, so the copy is closed at any length up to 255.
  size_t n = cutBetweenCharacters(text->text, kTemplateMax);
  if (n) std::memcpy(work, text->text, n);
  // Released only after its bytes are in the work buffer. The pointer is then cleared, so a failed
  // allocation below leaves null and not a released block.
  if (text->text) sysKrnlGlobalFreePtr(text->text);
  text->text = nullptr;
  sysCalcDimnDataToText(db, valueKind, work, value, attr->text.format, &attr->broken, 1.0);
  size_t length = strnlen(work, kTemplateMax);
  auto* copy = static_cast<char*>(sysKrnlGlobalAllocPtr(kAllocPlain, length + 1));
  if (!copy) {
    // Length and pointer agree on an empty text, and finishText passes the failure on.
    text->textLength = 0;
    return 0;
  }
  std::memcpy(copy, work, length);
  copy[length] = '\0';
  text->text = copy;
  // Counts the closing zero, as copyText does: the result 125 is stored with length 4.
  text->textLength = static_cast<uint16_t>(length + 1);
  return 1;
}
