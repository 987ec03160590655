// Member names and block layouts of the macro language, and the member
// readers. Entity and sub-entity blocks hold the kind in their first field
// and then the members of the kind, laid out in storage order at their
// natural alignment (reals and vectors on 8 bytes); the layouts are built
// once from the table of kinds below.
#include "members.h"

#include <cstddef>
#include <cstring>
#include <sstream>

#include "macro_limits.h"
#include "symbols.h"

namespace mac {

namespace {

// Index 0 "entity", 1..30 the entity kind names, then the member names.
const char* const kKindNames[] = {"entity", "line", "pont", "circ", "arc",  "oval", "earc", "hole", "nchl",
                                  "spln",   "atex", "sytx", "diml", "dima", "dimo", "dimr", "dimb", "dimd",
                                  "dimc",   "dimk", "dims", "llin", "ltex", "baln", "makr", "fill", "symb",
                                  "rSym",   "rPic", "shet", "winObj"};
// One index serves kKindNames, kKindMembers and Layouts::kinds, so a new kind needs its name and
// its member row at the same place. A name without a row would leave a null pointer for layOut to
// read.
constexpr int kKindNameCount = sizeof kKindNames / sizeof kKindNames[0];

// readMemberPath refuses a name missing from this list before it looks at a layout, so a member
// added to a table below must be added here too. The pieces join into one string split at blanks;
// without the blank at the end of a piece, two names would fuse into one.
const char* const kMemberNames =
    "x y str dir heig widt vint hint slan vofs hofs font refe slen name attr colNo1 colNo2 layNo txtNo penNo "
    "grNo mod propData sPoint ePoint cPoint r flag lr sr angle mode np lPoint hPoint1 hPoint2 hPoint3 kind "
    "dsift dspan dplce zomit lflag lay ofset ltmlen sw1 sw2 tmtyp1 tmtyp2 sslt bflag dbrek joinflag shiftl "
    "shifth ordpl tmtyp point diam angle1 angle2 span1 span2 subentitycnt subentitydata fNameLen fName bPoint "
    "scale type mPoint1 mPoint2 mPoint3 mPoint4 point1 point2 point3 point4 point5 point6 point7 point8 point9 "
    "point10 tmlen1 tmlen2 point11 point12 commaFlag ltmtyp overLen1 overLen2 textFlag atype id style cx cy "
    "tmlen form paint pattern value1 value2 value3 value4 value5";

// The members of each entity kind in storage order, "name:type" with the
// types R real, I int, V vector, S strAttr block, T a 260-byte text.
const char* const kKindMembers[kKindNameCount] = {
    "",                                                          // entity
    "sPoint:V ePoint:V",                                         // line
    "lPoint:V form:I",                                           // pont
    "cPoint:V r:R",                                              // circ
    "cPoint:V sPoint:V ePoint:V r:R flag:I",                     // arc
    "cPoint:V lr:R sr:R angle:R",                                // oval
    "cPoint:V sPoint:V ePoint:V lr:R sr:R angle:R flag:I",       // earc
    "cPoint:V r:R angle:R",                                      // hole
    "",                                                          // nchl
    "mode:I np:I",                                               // spln
    "attr:S lPoint:V",                                           // atex
    "attr:S lPoint:V",                                           // sytx
    "attr:S point1:V point2:V point3:V point4:V point5:V point6:V point7:V point8:V point9:V point10:V "
    "point11:V point12:V hPoint1:V kind:I dsift:R dspan:R dplce:I zomit:I commaFlag:I lflag:I lay:I ofset:R "
    "tmlen1:R tmlen2:R ltmlen:R sw1:I sw2:I dir:I tmtyp1:I tmtyp2:I ltmtyp:I sslt:R bflag:I dbrek:R joinflag:I "
    "overLen1:R overLen2:R textFlag:I",                          // diml
    "attr:S point1:V point2:V point3:V point4:V point5:V point6:V point7:V point8:V point9:V point10:V "
    "hPoint1:V kind:I dsift:R dspan:R dplce:I zomit:I commaFlag:I lflag:I lay:I ofset:R tmlen1:R tmlen2:R "
    "ltmlen:R sw1:I sw2:I dir:I tmtyp1:I tmtyp2:I ltmtyp:I overLen1:R overLen2:R textFlag:I",  // dima
    "attr:S point1:V point2:V point3:V point4:V point5:V point6:V point7:V point8:V point9:V kind:I dsift:R "
    "dspan:R dplce:I zomit:I lflag:I commaFlag:I lay:I ofset:R shiftl:R shifth:R ordpl:I bflag:I dbrek:R "
    "joinflag:I textFlag:I",                                     // dimo
    "attr:S point1:V point2:V point3:V hPoint1:V kind:I dplce:I zomit:I commaFlag:I lflag:I dir:I tmtyp:I "
    "tmlen:R overLen1:R textFlag:I",                             // dimr
    "attr:S point1:V point2:V point3:V point4:V point5:V kind:I dplce:I zomit:I commaFlag:I lflag:I dir:I "
    "tmtyp:I tmlen:R overLen1:R textFlag:I",                     // dimb
    "attr:S point1:V point2:V point3:V hPoint1:V kind:I dplce:I zomit:I commaFlag:I lflag:I dir:I tmtyp:I "
    "tmlen:R overLen1:R textFlag:I",                             // dimd
    "attr:S point1:V point2:V point3:V point4:V hPoint1:V kind:I dplce:I zomit:I commaFlag:I lflag:I dir:I "
    "tmtyp:I tmlen:R textFlag:I",                                // dimc
    "attr:S point1:V point2:V point3:V point4:V point5:V point6:V point7:V point8:V point9:V point10:V "
    "hPoint1:V kind:I dsift:R dspan:R dplce:I zomit:I commaFlag:I lflag:I atype:I ofset:R tmlen1:R tmlen2:R "
    "ltmlen:R sw1:I sw2:I dir:I tmtyp1:I tmtyp2:I ltmtyp:I overLen1:R overLen2:R textFlag:I",  // dimk
    "attr:S point1:V point2:V point3:V point4:V point5:V point6:V point7:V point8:V point9:V kind:I dsift:R "
    "dspan:R dplce:I zomit:I commaFlag:I lflag:I lay:I ofset:R tmlen:R sw1:I dir:I tmtyp:I bflag:I dbrek:R "
    "overLen1:R joinflag:I textFlag:I",                          // dims
    "np:I tmtyp:I tmlen:R",                                      // llin
    "attr:S sPoint:V ePoint:V point:V tmtyp:I tmlen:R",          // ltex
    "attr:S sPoint:V ePoint:V diam:R tmtyp:I tmlen:R",           // baln
    "attr:S cPoint:V diam:R",                                    // makr
    "point:V pattern:I value1:R value2:R value3:R value4:R value5:R subentitycnt:I",  // fill
    "fNameLen:I fName:T point:V angle:R scale:R subentitycnt:I",  // symb
    "fNameLen:I fName:T bPoint:V point1:V point2:V point3:V point4:V angle:R scale:R",  // rSym
    "fNameLen:I fName:T bPoint:V point1:V point2:V point3:V point4:V angle:R scale:R",  // rPic
    "type:I point1:V point2:V point3:V point4:V angle:R scale:R",  // shet
    "",                                                          // winObj
};

// The members of a strAttr block (positions fixed by the block's layout).
struct FixedMember {
  const char* name;
  int32_t kind;
  uint32_t position;
};
// The offsets are written by hand and must agree with the block size: str starts at 88 and takes
// 256 bytes, which ends at 344, the value of kStrAttrBlock. The gap after font keeps dir on 8
// bytes.
const FixedMember kStrAttrMembers[] = {
    {"font", kKindInt, 0},   {"dir", kKindVector, kStrAttrDir}, {"heig", kKindReal, 24}, {"widt", kKindReal, 32},
    {"vint", kKindReal, 40}, {"hint", kKindReal, 48},          {"slan", kKindReal, 56}, {"vofs", kKindReal, 64},
    {"hofs", kKindReal, 72}, {"refe", kKindInt, 80},           {"slen", kKindInt, 84},
    {"str", kKindString, kStrAttrStr}};
// Seven 4-byte integers without gaps, ending at 28, the value of kAttrBlock.
const FixedMember kAttrMembers[] = {{"colNo1", kKindInt, 0}, {"colNo2", kKindInt, 4}, {"layNo", kKindInt, 8},
                                    {"txtNo", kKindInt, 12}, {"penNo", kKindInt, 16}, {"grNo", kKindInt, 20},
                                    {"mod", kKindInt, 24}};
// Offsets come from the struct itself, so they follow any change to DlgCtrlBlock. The position of
// str is that of the pointer, not of characters.
const FixedMember kDlgCtrlMembers[] = {
    {"str", kKindString, offsetof(DlgCtrlBlock, str)}, {"id", kKindInt, offsetof(DlgCtrlBlock, id)},
    {"type", kKindInt, offsetof(DlgCtrlBlock, type)},  {"style", kKindInt, offsetof(DlgCtrlBlock, style)},
    {"x", kKindInt, offsetof(DlgCtrlBlock, x)},        {"y", kKindInt, offsetof(DlgCtrlBlock, y)},
    {"cx", kKindInt, offsetof(DlgCtrlBlock, cx)},      {"cy", kKindInt, offsetof(DlgCtrlBlock, cy)}};

// The type is the letter from kKindMembers; the position counts from the start of the whole block,
// so no member lies below 8.
struct KindMember {
  std::string name;
  char type;
  uint32_t position;
};

struct Layouts {
  std::vector<std::string> memberNames;
  std::vector<KindMember> kinds[kKindNameCount];
  Layouts() {
    // Kind names go into the name list as well, since an entity path starts with one and must pass
    // isMemberName.
    for (const char* k : kKindNames) memberNames.emplace_back(k);
    std::istringstream names(kMemberNames);
    for (std::string n; names >> n;) memberNames.push_back(n);
    for (int k = 1; k < kKindNameCount; ++k) layOut(k);
  }
  // Positions follow purely from the order and types of the row, so inserting or swapping an item
  // moves all later members. For "symb", fNameLen is at 8, fName at 12 and, 260 bytes later, point
  // at 272.
  void layOut(int k) {
    uint32_t at = 8;  // the kind field, then members aligned as the block is
    std::istringstream in(kKindMembers[k]);
    for (std::string item; in >> item;) {
      // An item ends in a colon and one letter: "sPoint:V" gives type V and, without its last two
      // characters, the name "sPoint".
      char type = item.back();
      uint32_t size = typeSize(type);
      uint32_t align = type == 'I' ? 4 : type == 'T' ? 1 : 8;
      // Rounds up to the next multiple of the alignment. In "fill", pattern ends at 28, so value1
      // with alignment 8 goes to (28 + 7) / 8 * 8 = 32.
      at = (at + align - 1) / align * align;
      kinds[k].push_back(KindMember{item.substr(0, item.size() - 2), type, at});
      at += size;
    }
  }
  static uint32_t typeSize(char type) {
    switch (type) {
      case 'R': return 8;
      case 'I': return 4;
      case 'V': return kVectorBlock;
      case 'S': return kStrAttrBlock;
      default: return kSymbolText;
    }
  }
};

const Layouts& layouts() {
  static const Layouts* l = new Layouts;  // lives as long as the library
  return *l;
}

// The search starts at 1, so "entity" is not found as a kind and 0 is free to mean "no such kind".
int kindIndex(const std::string& name) {
  for (int k = 1; k < kKindNameCount; ++k) {
    if (sameName(kKindNames[k], name.c_str())) return k;
  }
  return 0;
}

const FixedMember* findFixed(const FixedMember* table, size_t count, const std::string& name) {
  for (size_t i = 0; i < count; ++i) {
    if (sameName(table[i].name, name.c_str())) return &table[i];
  }
  return nullptr;
}

// Every other field is reset to zero, so capacity and text form must be set after this call, as
// setText does. The owner is filled in last, by readMemberPath.
void setMember(MemberDesc* out, int32_t kind, uint32_t position) {
  *out = MemberDesc{};
  out->kind = kind;
  out->position = position;
}

void setText(MemberDesc* out, uint32_t position, uint16_t capacity, TextForm form) {
  setMember(out, kKindString, position);
  out->capacity = capacity;
  out->textForm = form;
}

// A strAttr path from names[first]; the block starts at `base`.
bool strAttrPath(const std::vector<std::string>& names, size_t first, uint32_t base, MemberDesc* out,
                 std::string* bad) {
  // names[first] must exist: readMemberPath refuses an empty path, and entityPath comes here only
  // with at least three names.
  const FixedMember* m = findFixed(kStrAttrMembers, std::size(kStrAttrMembers), names[first]);
  if (!m) {
    *bad = names[first];
    return false;
  }
  if (first + 1 < names.size()) {
    const std::string& second = names[first + 1];
    // Only a vector can be followed by a further name, and in this table that is dir alone; "heig"
    // followed by "x" is refused with "x" as the bad name.
    if (m->kind != kKindVector || (!sameName(second.c_str(), "x") && !sameName(second.c_str(), "y"))) {
      *bad = second;
      return false;
    }
    // y lies one double after x. For an "atex" entity, attr.dir.y has base 8, dir at 8 and 8 more
    // for y, which gives position 24.
    setMember(out, kKindReal, base + m->position + (sameName(second.c_str(), "y") ? 8 : 0));
    return true;
  }
  if (m->kind == kKindString) {
    setText(out, base + m->position, kStrAttrText, kTextInline);
  } else {
    setMember(out, m->kind, base + m->position);
  }
  return true;
}

// The position is relative to the vector's own start; entityPath adds the member's position when
// the vector lies inside an entity.
bool vectorPath(const std::vector<std::string>& names, MemberDesc* out, std::string* bad) {
  if (sameName(names[0].c_str(), "x") || sameName(names[0].c_str(), "y")) {
    setMember(out, kKindReal, sameName(names[0].c_str(), "y") ? 8 : 0);
    return true;
  }
  *bad = names[0];
  return false;
}

// The text form matters only for a table with a text member, which of the two callers' tables is
// the dlgCtrl one.
bool fixedPath(const FixedMember* table, size_t count, const std::vector<std::string>& names, MemberDesc* out,
               std::string* bad, TextForm textForm) {
  const FixedMember* m = findFixed(table, count, names[0]);
  if (!m) {
    *bad = names[0];
    return false;
  }
  if (m->kind == kKindString) {
    // Capacity 0, because the block holds a pointer to a separate copy rather than a buffer of
    // fixed size.
    setText(out, m->position, 0, textForm);
  } else {
    setMember(out, m->kind, m->position);
  }
  return true;
}

// The position is that of the pointer inside PropPair, while the capacity is that of the text it
// points to, so a user of the descriptor must follow the pointer first.
bool propDataPath(const std::vector<std::string>& names, MemberDesc* out, std::string* bad) {
  if (sameName(names[0].c_str(), "name")) {
    setText(out, offsetof(PropPair, name), kPropNameText, kTextPointer);
    return true;
  }
  // In the macro language the second text is called "attr", although the struct field is named
  // value.
  if (sameName(names[0].c_str(), "attr")) {
    setText(out, offsetof(PropPair, value), kPropValueText, kTextPointer);
    return true;
  }
  *bad = names[0];
  return false;
}

// An entity or sub-entity path; members must lie inside the block.
bool entityPath(const std::vector<std::string>& names, uint32_t blockBytes, MemberDesc* out, std::string* bad) {
  // A single name can only be "entity", which reads the kind field at the start of the block as an
  // integer. A kind name alone, such as "line", is refused.
  if (names.size() == 1) {
    if (!sameName(names[0].c_str(), "entity")) {
      *bad = names[0];
      return false;
    }
    setMember(out, kKindInt, 0);
    return true;
  }
  int k = kindIndex(names[0]);
  if (!k) {
    *bad = names[0];
    return false;
  }
  const KindMember* member = nullptr;
  for (const KindMember& m : layouts().kinds[k]) {
    // The pointer stays good after the loop because the layouts are not changed once built and are
    // never freed.
    if (sameName(m.name.c_str(), names[1].c_str())) member = &m;
  }
  // The same layouts serve both block sizes, and this test is what keeps a sub-entity path inside
  // its 88 bytes. flag of "earc" ends at 84 and passes; fName of "symb" ends at 272 and is refused
  // there, but fits the 720 bytes of an entity.
  if (!member || member->position + Layouts::typeSize(member->type) > blockBytes) {
    *bad = names[1];
    return false;
  }
  // Cannot wrap below zero: an empty path never gets here and a single name has returned above.
  size_t rest = names.size() - 2;
  switch (member->type) {
    case 'V':
      if (rest == 0) {
        setMember(out, kKindVector, member->position);
        return true;
      }
      // Only the third name is handed on, so vectorPath sees x or y as its first name.
      if (rest == 1 && vectorPath({names[2]}, out, bad)) {
        // Turns the offset within the vector into one within the block: for "line", ePoint is at
        // 24, so ePoint.y becomes 8 + 24 = 32.
        out->position += member->position;
        return true;
      }
      *bad = names[rest == 1 ? 2 : 3];
      return false;
    case 'S':
      if (rest == 0) {
        setMember(out, kKindStrAttr, member->position);
        return true;
      }
      // Two names after attr are the longest valid form, as in attr.dir.x. With more than two,
      // names[4] is sure to exist and is the first one too many.
      if (rest > 2) {
        *bad = names[4];
        return false;
      }
      // strAttrPath adds the base itself, so nothing is added afterwards: attr.str of "atex"
      // becomes 8 + 88 = 96.
      return strAttrPath(names, 2, member->position, out, bad);
    // Numbers and texts have nothing below them, so any further name is an error.
    default:
      if (rest) {
        *bad = names[2];
        return false;
      }
      if (member->type == 'T') {
        setText(out, member->position, kSymbolText, kTextInline);
      } else {
        setMember(out, member->type == 'R' ? kKindReal : kKindInt, member->position);
      }
      return true;
  }
}

}  // namespace

int memberNameCount() { return static_cast<int>(layouts().memberNames.size()); }

// Tells only that the word occurs somewhere in the language; whether it fits the variable's kind
// is decided by the path readers.
bool isMemberName(const char* name) {
  for (const std::string& n : layouts().memberNames) {
    if (sameName(n.c_str(), name)) return true;
  }
  return false;
}

// On failure `bad` receives the name to report, or is emptied for an empty path. The result must
// be tested before `out` is used, since the owner is set only on success.
bool readMemberPath(int32_t kind, const std::vector<std::string>& names, MemberDesc* out, std::string* bad) {
  if (names.empty()) {
    bad->clear();
    return false;
  }
  for (size_t i = 0; i < names.size(); ++i) {
    // The whole path is checked before any reader runs, so an unknown word is reported ahead of a
    // misplaced one: for a vector, "r" followed by "foo" reports "foo". A sixth name is refused
    // even if it is known.
    if (i >= static_cast<size_t>(kMemberPathMax) || !isMemberName(names[i].c_str())) {
      *bad = names[i];
      return false;
    }
  }
  bool ok = false;
  // An array kind uses the reader of its element kind, so the position counts from the start of
  // one element and the index is not part of it.
  switch (kind) {
    case kKindVector: case kKindVectorArray: ok = vectorPath(names, out, bad); break;
    case kKindStrAttr: ok = strAttrPath(names, 0, 0, out, bad); break;
    case kKindAttr: ok = fixedPath(kAttrMembers, std::size(kAttrMembers), names, out, bad, kTextInline); break;
    case kKindPropData: case kKindPropDataArray: ok = propDataPath(names, out, bad); break;
    case kKindDlgCtrl: case kKindDlgCtrlArray:
      ok = fixedPath(kDlgCtrlMembers, std::size(kDlgCtrlMembers), names, out, bad, kTextOwned);
      break;
    case kKindEntity: ok = entityPath(names, kEntityBlock, out, bad); break;
    case kKindSubEntity: case kKindSubEntityArray: ok = entityPath(names, kSubEntityBlock, out, bad); break;
    default: *bad = names[0]; break;
  }
  // The readers leave the owner at zero. Storing the element kind makes a path into a vector array
  // look the same as one into a plain vector.
  if (ok) out->owner = memberOwner(kind);
  return ok;
}

int32_t memberOwner(int32_t kind) {
  switch (kind) {
    case kKindVectorArray: return kKindVector;
    case kKindPropDataArray: return kKindPropData;
    case kKindDlgCtrlArray: return kKindDlgCtrl;
    case kKindSubEntityArray: return kKindSubEntity;
    default: return kind;
  }
}

// The descriptors are shared and static: callers must neither free them nor link them into a
// script's chain. Array kinds have no entry and give null, as do the plain number and string
// kinds; memberOwner maps an array kind to one that is listed.
const MemberDesc* wholeDescriptor(int32_t kind) {
  static const MemberDesc kWhole[] = {{kKindStrAttr, 0, 0, 0, 1, kKindStrAttr, nullptr},
                                      {kKindVector, 0, 0, 0, 1, kKindVector, nullptr},
                                      {kKindSubEntity, 0, 0, 0, 1, kKindSubEntity, nullptr},
                                      {kKindEntity, 0, 0, 0, 1, kKindEntity, nullptr},
                                      {kKindAttr, 0, 0, 0, 1, kKindAttr, nullptr},
                                      {kKindPropData, 0, 0, 0, 1, kKindPropData, nullptr},
                                      {kKindDlgCtrl, 0, 0, 0, 1, kKindDlgCtrl, nullptr}};
  for (const MemberDesc& d : kWhole) {
    if (d.kind == kind) return &d;
  }
  return nullptr;
}

// Takes the index into kKindNames, not a Kind value: 4 is "arc", whose r is at 56. Since members
// start at 8, -1 cannot be mistaken for a position. No block size is tested here, so for a
// sub-entity the caller must check that the member fits.
int entityMemberPosition(int kindIndexValue, const char* member) {
  if (kindIndexValue < 1 || kindIndexValue >= kKindNameCount || !member) return -1;
  for (const KindMember& m : layouts().kinds[kindIndexValue]) {
    if (sameName(m.name.c_str(), member)) return static_cast<int>(m.position);
  }
  return -1;
}

}  // namespace mac
