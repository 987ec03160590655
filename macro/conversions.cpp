// The record conversions. One table per entity kind names, member by
// member, the script member, the field of the record's body and how the
// value crosses (copied, cut to a byte or a 16-bit word, degrees to
// radians, the reciprocal of a sheet's scale, a text or a name copy), so
// that both directions and the sub-entities read the same table.
#include "conversions.h"

#include <cstddef>
#include <cstring>

#include "RkSys32.h"
#include "members.h"

namespace mac {

namespace {

// These are pi / 180 and its inverse: 90 degrees in a script become about 1.5708 in a record, and
// the way back multiplies by the other constant.
constexpr double kDegToRad = 0.017453292519943295;
constexpr double kRadToDeg = 57.29577951308232;
constexpr uint32_t kKernelAllocFlags = 66;

// Each conversion has a case in both toRecord and toScript. A new one needs both, and a case in
// scriptBytes when its script member is not 4 bytes long.
enum Conv : uint8_t {
  kVec,      // `count` vectors in a row
  kReal,     // double
  kRad,      // degrees in the script, radians in the record
  kByte,     // 32-bit in the script, the low byte in the record
  kWord,     // 32-bit in the script, the low 16 bits in the record
  kText,     // the strAttr block, the StrAttr record with a copy of its text
  kRecip,    // the sheet's scale: its reciprocal in the record
  kName,     // fNameLen and fName: the length + 1 and a copy of the name
  kPattern,  // the fill's pattern: one more in the record, with its data
};

// One row of a kind's table. The count matters for kVec alone, where it multiplies the bytes
// copied; the other conversions handle a single value.
struct Field {
  const char* member;  // the script member
  uint16_t offset;     // in the record's body
  Conv conv;
  uint8_t count;
};

// Offsets are counted from the start of the body, not of EntParam. That lets the same rows serve a
// sub-entity, whose geometry pointer leads straight to a body without the head before it.
constexpr size_t kBody = offsetof(EntParam, raw);
#define RK_AT(field) static_cast<uint16_t>(offsetof(EntParam, field) - kBody)

// The first text of a row must be the exact member name in the script layout. A name that
// entityMemberPosition does not find is skipped without an error, so a misspelt row would silently
// stop converting its field.
const Field kLine[] = {{"sPoint", RK_AT(line.start), kVec, 1}, {"ePoint", RK_AT(line.end), kVec, 1}};
const Field kPont[] = {{"lPoint", RK_AT(pont.point), kVec, 1}, {"form", RK_AT(pont.shape), kByte, 1}};
const Field kCirc[] = {{"cPoint", RK_AT(circ.centre), kVec, 1}, {"r", RK_AT(circ.radius), kReal, 1}};
const Field kArc[] = {{"cPoint", RK_AT(arc.centre), kVec, 1}, {"sPoint", RK_AT(arc.start), kVec, 1},
                      {"ePoint", RK_AT(arc.end), kVec, 1},    {"r", RK_AT(arc.radius), kReal, 1},
                      {"flag", RK_AT(arc.direction), kByte, 1}};
const Field kOval[] = {{"cPoint", RK_AT(oval.centre), kVec, 1}, {"lr", RK_AT(oval.longRadius), kReal, 1},
                       {"sr", RK_AT(oval.shortRadius), kReal, 1}, {"angle", RK_AT(oval.axisAngle), kRad, 1}};
const Field kEarc[] = {{"cPoint", RK_AT(earc.centre), kVec, 1},     {"sPoint", RK_AT(earc.start), kVec, 1},
                       {"ePoint", RK_AT(earc.end), kVec, 1},        {"lr", RK_AT(earc.longRadius), kReal, 1},
                       {"sr", RK_AT(earc.shortRadius), kReal, 1},   {"angle", RK_AT(earc.axisAngle), kRad, 1},
                       {"flag", RK_AT(earc.direction), kByte, 1}};
const Field kHole[] = {{"cPoint", RK_AT(hole.centre), kVec, 1}, {"r", RK_AT(hole.radius), kReal, 1},
                       {"angle", RK_AT(hole.angle), kRad, 1}};
// Only the mode byte and the number of points cross here; the table has no row for the points
// themselves.
const Field kSpln[] = {{"mode", RK_AT(spln.closed), kByte, 1}, {"np", RK_AT(spln.count), kWord, 1}};
// Serves kinds 10 and 11, which differ only in the layout number given by kindTable.
const Field kAtex[] = {{"lPoint", RK_AT(atex.refPoint), kVec, 1}, {"attr", RK_AT(atex.text), kText, 1}};

// The seven rows shared by the dimension tables. The record member is a parameter because each
// dimension struct has these fields at offsets of its own; the last row has no trailing comma, so
// the user of the macro writes it.
#define RK_DIM_COMMON(p)                                                                        \
  {"kind", RK_AT(p.valueKind), kByte, 1}, {"dplce", RK_AT(p.decimals), kByte, 1},               \
      {"zomit", RK_AT(p.zeroOmit), kByte, 1}, {"commaFlag", RK_AT(p.digitGrouping), kByte, 1},  \
      {"lflag", RK_AT(p.leaderMode), kByte, 1}, {"textFlag", RK_AT(p.valueChanged), kByte, 1},  \
      {"attr", RK_AT(p.text), kText, 1}

// The first row moves 13 vectors in one copy, so the script layout must keep them in a row from
// point1 on, in the record's order. Of all these rows only sslt is an angle and changes its unit.
const Field kDiml[] = {{"point1", RK_AT(diml.points), kVec, 13}, RK_DIM_COMMON(diml),
                       {"dsift", RK_AT(diml.figureDistance), kReal, 1}, {"dspan", RK_AT(diml.dimInterval), kReal, 1},
                       {"lay", RK_AT(diml.level), kByte, 1},       {"ofset", RK_AT(diml.overshoot), kReal, 1},
                       {"tmlen1", RK_AT(diml.termLength1), kReal, 1}, {"tmlen2", RK_AT(diml.termLength2), kReal, 1},
                       {"ltmlen", RK_AT(diml.leaderTermLength), kReal, 1}, {"sw1", RK_AT(diml.extLine1), kByte, 1},
                       {"sw2", RK_AT(diml.extLine2), kByte, 1},    {"dir", RK_AT(diml.dimDirection), kByte, 1},
                       {"tmtyp1", RK_AT(diml.termMark1), kByte, 1}, {"tmtyp2", RK_AT(diml.termMark2), kByte, 1},
                       {"ltmtyp", RK_AT(diml.leaderTermMark), kByte, 1}, {"sslt", RK_AT(diml.obliqueAngle), kRad, 1},
                       {"bflag", RK_AT(diml.broken), kByte, 1},    {"dbrek", RK_AT(diml.brokenValue), kReal, 1},
                       {"joinflag", RK_AT(diml.chainCode), kByte, 1}, {"overLen1", RK_AT(diml.shaftLength1), kReal, 1},
                       {"overLen2", RK_AT(diml.shaftLength2), kReal, 1}};

// Angular (13) and arc-length (19) dimensions share the record; the
// arc-length's auxiliary takes the level's place.
#define RK_DIMA(levelName)                                                                                        \
  {"point1", RK_AT(dima.points), kVec, 11}, RK_DIM_COMMON(dima), {"dsift", RK_AT(dima.figureDistance), kReal, 1}, \
      {"dspan", RK_AT(dima.dimInterval), kReal, 1}, {levelName, RK_AT(dima.level), kByte, 1},                     \
      {"ofset", RK_AT(dima.overshoot), kReal, 1}, {"tmlen1", RK_AT(dima.termLength1), kReal, 1},                  \
      {"tmlen2", RK_AT(dima.termLength2), kReal, 1}, {"ltmlen", RK_AT(dima.leaderTermLength), kReal, 1},          \
      {"sw1", RK_AT(dima.extLine1), kByte, 1}, {"sw2", RK_AT(dima.extLine2), kByte, 1},                           \
      {"dir", RK_AT(dima.dimDirection), kByte, 1}, {"tmtyp1", RK_AT(dima.termMark1), kByte, 1},                   \
      {"tmtyp2", RK_AT(dima.termMark2), kByte, 1}, {"ltmtyp", RK_AT(dima.leaderTermMark), kByte, 1},              \
      {"overLen1", RK_AT(dima.shaftLength1), kReal, 1}, {"overLen2", RK_AT(dima.shaftLength2), kReal, 1}
// Both tables write the same record byte, dima.level; only the script member differs, lay for kind
// 13 and atype for kind 19.
const Field kDima[] = {RK_DIMA("lay")};
const Field kDimk[] = {RK_DIMA("atype")};

const Field kDimo[] = {{"point1", RK_AT(dimo.points), kVec, 9}, RK_DIM_COMMON(dimo),
                       {"dsift", RK_AT(dimo.figureDistance), kReal, 1}, {"dspan", RK_AT(dimo.dimInterval), kReal, 1},
                       {"lay", RK_AT(dimo.level), kByte, 1},         {"ofset", RK_AT(dimo.overshoot), kReal, 1},
                       {"shiftl", RK_AT(dimo.shiftLineLength), kReal, 1}, {"shifth", RK_AT(dimo.shiftLineHeight), kReal, 1},
                       {"ordpl", RK_AT(dimo.mouldDigits), kByte, 1}, {"bflag", RK_AT(dimo.broken), kByte, 1},
                       {"dbrek", RK_AT(dimo.brokenValue), kReal, 1}, {"joinflag", RK_AT(dimo.chainCode), kByte, 1}};

// Radius (15) and diameter (17) dimensions share the record.
const Field kDimr[] = {{"point1", RK_AT(dimr.points), kVec, 4}, RK_DIM_COMMON(dimr),
                       {"dir", RK_AT(dimr.dimDirection), kByte, 1}, {"tmtyp", RK_AT(dimr.termMark), kByte, 1},
                       {"tmlen", RK_AT(dimr.termLength), kReal, 1}, {"overLen1", RK_AT(dimr.shaftLength), kReal, 1}};
const Field kDimb[] = {{"point1", RK_AT(dimb.points), kVec, 5}, RK_DIM_COMMON(dimb),
                       {"dir", RK_AT(dimb.dimDirection), kByte, 1}, {"tmtyp", RK_AT(dimb.termMark), kByte, 1},
                       {"tmlen", RK_AT(dimb.termLength), kReal, 1}, {"overLen1", RK_AT(dimb.shaftLength), kReal, 1}};
// The rows are those of kDimb without overLen1.
const Field kDimc[] = {{"point1", RK_AT(dimc.points), kVec, 5}, RK_DIM_COMMON(dimc),
                       {"dir", RK_AT(dimc.dimDirection), kByte, 1}, {"tmtyp", RK_AT(dimc.termMark), kByte, 1},
                       {"tmlen", RK_AT(dimc.termLength), kReal, 1}};
const Field kDims[] = {{"point1", RK_AT(dims.points), kVec, 9}, RK_DIM_COMMON(dims),
                       {"dsift", RK_AT(dims.figureDistance), kReal, 1}, {"dspan", RK_AT(dims.dimInterval), kReal, 1},
                       {"lay", RK_AT(dims.level), kByte, 1},        {"ofset", RK_AT(dims.overshoot), kReal, 1},
                       {"tmlen", RK_AT(dims.termLength), kReal, 1}, {"sw1", RK_AT(dims.extLine), kByte, 1},
                       {"dir", RK_AT(dims.dimDirection), kByte, 1}, {"tmtyp", RK_AT(dims.termMark), kByte, 1},
                       {"bflag", RK_AT(dims.broken), kByte, 1},     {"dbrek", RK_AT(dims.brokenValue), kReal, 1},
                       {"overLen1", RK_AT(dims.shaftLength), kReal, 1}, {"joinflag", RK_AT(dims.chainCode), kByte, 1}};

const Field kLlin[] = {{"np", RK_AT(llin.count), kWord, 1}, {"tmtyp", RK_AT(llin.mark), kByte, 1},
                       {"tmlen", RK_AT(llin.markLength), kReal, 1}};
const Field kLtex[] = {{"sPoint", RK_AT(ltex.textPoint), kVec, 1}, {"ePoint", RK_AT(ltex.leader1), kVec, 1},
                       {"point", RK_AT(ltex.leader2), kVec, 1},    {"tmtyp", RK_AT(ltex.mark), kByte, 1},
                       {"tmlen", RK_AT(ltex.markLength), kReal, 1}, {"attr", RK_AT(ltex.text), kText, 1}};
const Field kBaln[] = {{"sPoint", RK_AT(baln.point1), kVec, 1}, {"ePoint", RK_AT(baln.point2), kVec, 1},
                       {"diam", RK_AT(baln.markerSize), kReal, 1}, {"tmtyp", RK_AT(baln.mark), kByte, 1},
                       {"tmlen", RK_AT(baln.markLength), kReal, 1}, {"attr", RK_AT(baln.text), kText, 1}};
const Field kMakr[] = {{"cPoint", RK_AT(makr.point), kVec, 1}, {"diam", RK_AT(makr.markerSize), kReal, 1},
                       {"attr", RK_AT(makr.text), kText, 1}};
// The pattern row also carries value1 to value5, which is why they have no rows here: how many of
// them count, and which are angles, depends on the pattern.
const Field kFill[] = {{"point", RK_AT(fill.base), kVec, 1}, {"pattern", RK_AT(fill.patternKind), kPattern, 1},
                       {"subentitycnt", RK_AT(fill.boundaryCount), kWord, 1}};
// The fNameLen row moves the name as well, so fName has no row of its own.
const Field kSymb[] = {{"fNameLen", RK_AT(symb.nameLength), kName, 1}, {"point", RK_AT(symb.refPoint), kVec, 1},
                       {"angle", RK_AT(symb.angle), kRad, 1},          {"scale", RK_AT(symb.scale), kReal, 1},
                       {"subentitycnt", RK_AT(symb.memberCount), kWord, 1}};
const Field kRsym[] = {{"fNameLen", RK_AT(rsym.nameLength), kName, 1}, {"bPoint", RK_AT(rsym.refPoint), kVec, 5},
                       {"angle", RK_AT(rsym.angle), kRad, 1},          {"scale", RK_AT(rsym.scale), kReal, 1}};
// The scale is inverted in both directions: 0.5 in the script is 2 in the record and comes back as
// 0.5.
const Field kShet[] = {{"type", RK_AT(shet.frameKind), kByte, 1}, {"point1", RK_AT(shet.corners), kVec, 4},
                       {"angle", RK_AT(shet.angle), kRad, 1},     {"scale", RK_AT(shet.scale), kRecip, 1}};

#undef RK_DIMA
#undef RK_DIM_COMMON

// The layout number is what entityMemberPosition takes. It is not always the kind code, so the two
// must not be swapped.
struct KindTable {
  const Field* fields;
  size_t count;
  int layout;  // the script layout's kind index
};
#define RK_KIND(t, layout) {t, std::size(t), layout}

// Indexed by the kind code; codes 8, 26 and those above 30 have no table.
KindTable kindTable(uint32_t code) {
  // Up to 25 the layout number equals the code. Code 26 has no layout here, so the later ones move
  // down by one: 27 uses layout 26 and 30 uses layout 29. An unlisted code gives an empty table,
  // and the loops over it then convert nothing.
  switch (code) {
    case 1: return RK_KIND(kLine, 1);
    case 2: return RK_KIND(kPont, 2);
    case 3: return RK_KIND(kCirc, 3);
    case 4: return RK_KIND(kArc, 4);
    case 5: return RK_KIND(kOval, 5);
    case 6: return RK_KIND(kEarc, 6);
    case 7: return RK_KIND(kHole, 7);
    case 9: return RK_KIND(kSpln, 9);
    case 10: return RK_KIND(kAtex, 10);
    case 11: return RK_KIND(kAtex, 11);
    case 12: return RK_KIND(kDiml, 12);
    case 13: return RK_KIND(kDima, 13);
    case 14: return RK_KIND(kDimo, 14);
    case 15: return RK_KIND(kDimr, 15);
    case 16: return RK_KIND(kDimb, 16);
    case 17: return RK_KIND(kDimr, 17);
    case 18: return RK_KIND(kDimc, 18);
    case 19: return RK_KIND(kDimk, 19);
    case 20: return RK_KIND(kDims, 20);
    case 21: return RK_KIND(kLlin, 21);
    case 22: return RK_KIND(kLtex, 22);
    case 23: return RK_KIND(kBaln, 23);
    case 24: return RK_KIND(kMakr, 24);
    case 25: return RK_KIND(kFill, 25);
    case 27: return RK_KIND(kSymb, 26);
    case 28: return RK_KIND(kRsym, 27);
    case 29: return RK_KIND(kRsym, 28);
    case 30: return RK_KIND(kShet, 29);
    default: return {nullptr, 0, 0};
  }
}
#undef RK_KIND
#undef RK_AT

// Script members are read and written through memcpy: the blocks carry
// no alignment guarantee for the caller's view.
template <typename T>
T get(const uint8_t* p) {
  T v;
  std::memcpy(&v, p, sizeof v);
  return v;
}
// T sets how many bytes are written, so callers name it where the width matters: put<uint16_t>
// changes two bytes and leaves the record field behind them alone.
template <typename T>
void put(uint8_t* p, T v) {
  std::memcpy(p, &v, sizeof v);
}

// The name pointer behind the 16-bit length of a symbol or reference.
constexpr size_t kNamePointer = offsetof(SymbParam, name) - offsetof(SymbParam, nameLength);
// kName uses one distance from the length to the name pointer for both structs. If their layouts
// drifted apart, the pointer of one would land in the wrong place, so the build stops instead.
static_assert(offsetof(RsymParam, fileName) - offsetof(RsymParam, nameLength) == kNamePointer);
constexpr size_t kPatternData = offsetof(FillParam, patternValues) - offsetof(FillParam, patternKind);

// The fill's value1..value5 lie on 8 bytes after its 32-bit pattern.
int patternValueOffset() {
  // Worked out once from the layout of kind 25, so toRecord and toScript find the values by the
  // same distance from the pattern member.
  static const int offset = entityMemberPosition(25, "value1") - entityMemberPosition(25, "pattern");
  return offset;
}

// A scale of zero stays zero in both directions instead of becoming infinite.
double reciprocal(double v) { return v == 0 ? 0 : 1.0 / v; }

// The number of reals of a fill pattern kind's data.
int patternReals(int patternKind) {
  // Takes the record's pattern number, one more than the script's: script pattern 1 is 2 here and
  // has four reals. No kind has more than five, the number of value members in the script block.
  // Zero means that the record gets no data block.
  switch (patternKind) {
    case 1: case 8: return 2;
    case 2: return 4;
    case 3: case 10: return 3;
    case 12: case 13: return 5;
    default: return 0;
  }
}
// Whether pattern real i is an angle.
bool patternAngle(int patternKind, int i) { return i == 0 || (patternKind == 2 && i == 1); }

// Copies length characters and adds the zero itself, so the source need not end there. The block
// passes to the record that receives the pointer; nothing here frees it. Null means the allocation
// failed, and the callers store that null in the record.
char* kernelText(const char* text, size_t length) {
  auto* copy = static_cast<char*>(sysKrnlGlobalAllocPtr(kKernelAllocFlags, length + 1));
  if (!copy) return nullptr;
  std::memcpy(copy, text, length);
  copy[length] = 0;
  return copy;
}

// The script text of a strAttr block: at most 255 characters.
size_t blockTextLength(const uint8_t* block) {
  return strnlen(reinterpret_cast<const char*>(block + kStrAttrStr), kStrAttrText - 1);
}

// The members of a strAttr block but its text.
void strAttrFields(const uint8_t* block, StrAttr* out) {
  // The literal offsets are the places of the members in the strAttr block and must agree with
  // recordToStrAttr, which writes the same ones. The text pointer of the output is left for the
  // caller to set.
  out->font = static_cast<uint8_t>(get<int32_t>(block));
  out->direction = get<Vector>(block + kStrAttrDir);
  out->height = get<double>(block + 24);
  out->width = get<double>(block + 32);
  out->lineSpacing = get<double>(block + 40);
  out->charSpacing = get<double>(block + 48);
  out->slant = get<double>(block + 56) * kDegToRad;
  out->vOffset = get<double>(block + 64);
  out->hOffset = get<double>(block + 72);
  out->refPosition = static_cast<uint8_t>(get<int32_t>(block + 80));
  // The record's length counts the closing zero, the script's does not: 3 becomes 4. It is taken
  // from the script's length member, not measured on the text.
  out->textLength = static_cast<uint16_t>(get<int32_t>(block + 84) + 1);
}

// The bytes a member takes in the script block.
int scriptBytes(const Field& f) {
  // For a text, name or pattern the 4 covers the first word only. That is enough because the
  // sub-entity conversions, which alone ask for sizes, use tables made of vectors, reals, angles
  // and bytes.
  switch (f.conv) {
    case kVec: return 16 * f.count;
    case kReal: case kRad: case kRecip: return 8;
    default: return 4;
  }
}

// The two pointers differ in kind: at already points to the member in the script block, while body
// is the start of the record's body and the row's offset is added here.
void toRecord(const Field& f, const uint8_t* at, uint8_t* body) {
  uint8_t* to = body + f.offset;
  switch (f.conv) {
    case kVec: std::memcpy(to, at, kVectorBlock * f.count); break;
    case kReal: std::memcpy(to, at, sizeof(double)); break;
    case kRad: put<double>(to, get<double>(at) * kDegToRad); break;
    // Only the low byte survives: 256 becomes 0, and -1 becomes 255, which toScript reads back as
    // 255.
    case kByte: *to = static_cast<uint8_t>(get<int32_t>(at)); break;
    case kWord: put<uint16_t>(to, static_cast<uint16_t>(get<int32_t>(at))); break;
    case kRecip: put<double>(to, reciprocal(get<double>(at))); break;
    case kText: {
      StrAttr text{};
      strAttrFields(at, &text);
      // The record gets a text block of its own, so its pointer does not lead into the script's
      // block.
      text.text = kernelText(reinterpret_cast<const char*>(at + kStrAttrStr), blockTextLength(at));
      std::memcpy(to, &text, sizeof text);
      break;
    }
    case kName: {
      // fNameLen, then the 260-byte fName right behind it.
      const char* name = reinterpret_cast<const char*>(at + sizeof(int32_t));
      size_t length = strnlen(name, kSymbolText - 1);
      // The stored length is the script's fNameLen plus one for the closing zero, so 5 is stored
      // as 6. The copy below is measured on the name itself.
      put<uint16_t>(to, static_cast<uint16_t>(get<int32_t>(at) + 1));
      char* copy = kernelText(name, length);
      // What is copied here is the pointer, not the characters.
      std::memcpy(to + kNamePointer, &copy, sizeof copy);
      break;
    }
    case kPattern: {
      // Script pattern numbers start one lower than the record's: script 0 is stored as 1, which
      // takes two reals.
      int kind = get<int32_t>(at) + 1;
      *to = static_cast<uint8_t>(kind);
      double* data = nullptr;
      if (int n = patternReals(kind)) {
        data = static_cast<double*>(sysKrnlGlobalAllocPtr(kKernelAllocFlags, n * sizeof(double)));
        for (int i = 0; data && i < n; ++i) {
          double v = get<double>(at + patternValueOffset() + 8 * i);
          // The first real is an angle for each pattern that has data, the second one only for
          // record pattern 2. Values of 45, 90, 3 and 5 there become about 0.785, 1.571, 3 and 5.
          data[i] = patternAngle(kind, i) ? v * kDegToRad : v;
        }
      }
      // Written in every case: the pointer is null when the pattern has no reals or the allocation
      // failed, and toScript checks for that.
      std::memcpy(to + kPatternData, &data, sizeof data);
      break;
    }
  }
}

// The reverse of toRecord, with the same division of the pointers: the row's offset is added to
// body, while at is already the member. It allocates nothing; texts and pattern values are copied
// into the script block.
void toScript(const Field& f, const uint8_t* body, uint8_t* at) {
  const uint8_t* from = body + f.offset;
  switch (f.conv) {
    case kVec: std::memcpy(at, from, kVectorBlock * f.count); break;
    case kReal: std::memcpy(at, from, sizeof(double)); break;
    case kRad: put<double>(at, get<double>(from) * kRadToDeg); break;
    case kByte: put<int32_t>(at, *from); break;
    case kWord: put<int32_t>(at, get<uint16_t>(from)); break;
    case kRecip: put<double>(at, reciprocal(get<double>(from))); break;
    case kText: recordToStrAttr(get<StrAttr>(from), at); break;
    case kName: {
      char* to = reinterpret_cast<char*>(at + sizeof(int32_t));
      // The whole member is cleared first and at most kSymbolText - 1 characters are copied, so
      // the name ends in a zero and nothing of an older name remains.
      std::memset(to, 0, kSymbolText);
      const char* name = get<const char*>(from + kNamePointer);
      size_t length = name ? strnlen(name, kSymbolText - 1) : 0;
      if (length) std::memcpy(to, name, length);
      // The length is measured on the copied name, without the closing zero; the record's own
      // length field is not read. A null name gives 0.
      put<int32_t>(at, static_cast<int32_t>(length));
      break;
    }
    case kPattern: {
      int kind = *from;
      put<int32_t>(at, kind - 1);
      uint8_t* values = at + patternValueOffset();
      // All five values are cleared, so those the pattern does not use read as 0 in the script, as
      // do all of them when the record has no data.
      std::memset(values, 0, 5 * sizeof(double));
      const double* data = get<const double*>(from + kPatternData);
      for (int i = 0, n = patternReals(kind); data && i < n; ++i) {
        put<double>(values + 8 * i, patternAngle(kind, i) ? data[i] * kRadToDeg : data[i]);
      }
      break;
    }
  }
}

uint8_t* bodyOf(EntParam* p) { return p->raw; }
const uint8_t* bodyOf(const EntParam& p) { return p.raw; }

}  // namespace

// Fills the record from scratch. Pointers it held before are overwritten, not freed, so the caller
// must have dealt with them. Afterwards the record may own blocks from sysKrnlGlobalAllocPtr for a
// text, a name or pattern data.
void entityToRecord(const uint8_t* block, EntParam* out) {
  std::memset(out, 0, sizeof *out);
  uint32_t code = static_cast<uint32_t>(get<int32_t>(block)) & 0xFF;
  out->kind = code;
  // Kind 26 has no table, so its single field is moved by hand, at the same block offset of 8 that
  // recordToEntity uses.
  if (code == 26) {  // a paint: the 16-bit value of its first field
    out->paint.boundaryCount = static_cast<uint16_t>(get<int32_t>(block + 8));
    return;
  }
  KindTable t = kindTable(code);
  for (size_t i = 0; i < t.count; ++i) {
    // The member is looked up by the layout number, not the kind code. A negative position means
    // that the layout has no such member, and the record field keeps the zero set above.
    int at = entityMemberPosition(t.layout, t.fields[i].member);
    if (at >= 0) toRecord(t.fields[i], block + at, bodyOf(out));
  }
}

void recordToEntity(const EntParam& in, uint8_t* block) {
  // The block must have kEntityBlock bytes. Clearing it first makes members without a row for this
  // kind read as 0 rather than keep values of an earlier entity.
  std::memset(block, 0, kEntityBlock);
  uint32_t code = in.kind & 0xFF;
  put<int32_t>(block, static_cast<int32_t>(code));
  if (code == 26) {
    put<int32_t>(block + 8, in.paint.boundaryCount);
    return;
  }
  KindTable t = kindTable(code);
  for (size_t i = 0; i < t.count; ++i) {
    int at = entityMemberPosition(t.layout, t.fields[i].member);
    if (at >= 0) toScript(t.fields[i], bodyOf(in), block + at);
  }
}

void strAttrToRecord(const uint8_t* block, StrAttr* out) {
  // The text pointer is an input as well: it is the receiver's buffer, saved here because the
  // whole record is replaced below. Unlike the kText conversion this allocates nothing. With a
  // null buffer the other members are still filled in, including the length.
  char* buffer = out->text;
  StrAttr text{};
  strAttrFields(block, &text);
  text.text = buffer;
  if (buffer) {
    // The receiver's buffer holds a script text: 255 characters and the zero.
    size_t n = blockTextLength(block);
    std::memcpy(buffer, block + kStrAttrStr, n);
    buffer[n] = 0;
  }
  *out = text;
}

// Also serves toScript for the text member of an entity. The output block must have kStrAttrBlock
// bytes.
void recordToStrAttr(const StrAttr& in, uint8_t* block) {
  std::memset(block, 0, kStrAttrBlock);
  put<int32_t>(block, in.font);
  put<Vector>(block + kStrAttrDir, in.direction);
  put<double>(block + 24, in.height);
  put<double>(block + 32, in.width);
  put<double>(block + 40, in.lineSpacing);
  put<double>(block + 48, in.charSpacing);
  put<double>(block + 56, in.slant * kRadToDeg);
  put<double>(block + 64, in.vOffset);
  put<double>(block + 72, in.hOffset);
  put<int32_t>(block + 80, in.refPosition);
  // At most kStrAttrText - 1 characters are taken, so the cleared block still ends the text with a
  // zero. A null text gives an empty one.
  size_t n = in.text ? strnlen(in.text, kStrAttrText - 1) : 0;
  if (n) std::memcpy(block + kStrAttrStr, in.text, n);
  // The length is the one measured above, not in.textLength: a text of three characters gives 3
  // here and 4 when it goes back to a record.
  put<int32_t>(block + 84, static_cast<int32_t>(n));
}

void attrToRecord(const uint8_t* block, Attr* out) {
  *out = Attr{};
  out->color1 = static_cast<uint8_t>(get<int32_t>(block));
  out->color2 = static_cast<uint8_t>(get<int32_t>(block + 4));
  out->layer = static_cast<uint16_t>(get<int32_t>(block + 8));
  out->lineType = static_cast<uint8_t>(get<int32_t>(block + 12));
  // The script has a single pen member, which sets both pens of the record; recordToAttr reads
  // pen1 for the way back.
  out->pen1 = out->pen2 = static_cast<uint8_t>(get<int32_t>(block + 16));
  out->groupSet = static_cast<uint16_t>(get<int32_t>(block + 20));
  out->realVirtual = static_cast<uint8_t>(get<int32_t>(block + 24));
}

void recordToAttr(const Attr& in, uint8_t* block) {
  std::memset(block, 0, kAttrBlock);
  put<int32_t>(block, in.color1);
  put<int32_t>(block + 4, in.color2);
  put<int32_t>(block + 8, in.layer);
  put<int32_t>(block + 12, in.lineType);
  put<int32_t>(block + 16, in.pen1);
  put<int32_t>(block + 20, in.groupSet);
  put<int32_t>(block + 24, in.realVirtual);
}

void propToRecord(const PropPair& in, PropDataRec* out) {
  *out = PropDataRec{};
  // A null name or value leaves that part of the cleared record empty. A longer text is cut so
  // that the last character of the field stays zero.
  if (in.name) std::memcpy(out->name, in.name, strnlen(in.name, kPropNameText - 1));
  if (in.value) std::memcpy(out->value, in.value, strnlen(in.value, kPropValueText - 1));
}

// The pair is const, but the buffers it points to are written. Each must have its full size,
// kPropNameText or kPropValueText, as all of it is cleared; a null one is skipped.
void recordToProp(const PropDataRec& in, const PropPair& out) {
  if (out.name) {
    std::memset(out.name, 0, kPropNameText);
    std::memcpy(out.name, in.name, strnlen(in.name, kPropNameText - 1));
  }
  if (out.value) {
    std::memset(out.value, 0, kPropValueText);
    std::memcpy(out.value, in.value, strnlen(in.value, kPropValueText - 1));
  }
}

namespace {
// Kinds 1 and 3 to 6 are the ones whose geometry is converted for a sub-entity. Their tables have
// no text, name or pattern rows, so no conversion of a sub-entity allocates memory.
bool geometryKind(int32_t kind) { return kind == 1 || (kind >= 3 && kind <= 6); }
}  // namespace

// The geometry pointer is supplied by the caller and must lead to a body large enough for the
// kind. It is not cleared first, so fields without a row keep their contents. With a null pointer
// or another kind only the kind number is set.
void subEntityToRecord(const uint8_t* block, SubEntity* out) {
  out->kind = get<int32_t>(block);
  if (!out->geometry || !geometryKind(out->kind)) return;
  KindTable t = kindTable(static_cast<uint32_t>(out->kind));
  auto* body = static_cast<uint8_t*>(out->geometry);
  for (size_t i = 0; i < t.count; ++i) {
    int at = entityMemberPosition(t.layout, t.fields[i].member);
    // Positions come from the layout of a whole entity, while a sub-entity block has just
    // kSubEntityBlock bytes. A member that would end beyond them is left out, so nothing is read
    // past the block.
    if (at >= 0 && at + scriptBytes(t.fields[i]) <= static_cast<int>(kSubEntityBlock)) toRecord(t.fields[i], block + at, body);
  }
}

// Here the block is cleared first, so a sub-entity with null geometry or another kind shows its
// kind number and zeros.
void recordToSubEntity(const SubEntity& in, uint8_t* block) {
  std::memset(block, 0, kSubEntityBlock);
  put<int32_t>(block, in.kind);
  if (!in.geometry || !geometryKind(in.kind)) return;
  KindTable t = kindTable(static_cast<uint32_t>(in.kind));
  const auto* body = static_cast<const uint8_t*>(in.geometry);
  for (size_t i = 0; i < t.count; ++i) {
    int at = entityMemberPosition(t.layout, t.fields[i].member);
    // The same limit as in subEntityToRecord, here keeping the write inside the block; both
    // directions thus leave out the same members.
    if (at >= 0 && at + scriptBytes(t.fields[i]) <= static_cast<int>(kSubEntityBlock)) toScript(t.fields[i], body, block + at);
  }
}

}  // namespace mac
