// The entity kinds the worksheet exchange writes, each with its name and
// the attribute codes of its own values (captions of this kind in place of
// the catalogue's), the common attributes each kind has, the captions of
// value rows, and the cell values of attribute codes by their class: how
// they are written, read back, compared and set.
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "RkKinds.h"
#include "RkPlatform.h"
#include "RkSrvc32/messages.h"
#include "RkSys32.h"
#include "dde_exchange.h"

namespace dde {

namespace {

// One value row of a kind's block. With a null caption, captionOf numbers the point or user value
// itself, or else takes the catalogue's text or the bare code.
struct KindValue {
  uint16_t code;
  const char* caption;  // UTF-8; null: the catalogue's
};

struct KindEntry {
  uint8_t kind;
  const char* name;  // UTF-8
  std::vector<KindValue> values;
  // When false the kind stays in the table, but writtenEntity, kindName and blockValues treat it
  // just as they treat a kind that is not listed.
  bool written;
};

// Stands in the table only: blockValues replaces it with 607, 608 and so on for the entity's
// points, so it never becomes a row itself.
constexpr uint16_t kAllPoints = 606;  // every point of the entity: 607 on
constexpr uint16_t kFirstPoint = 607;
constexpr uint16_t kLastPointCaption = 706;
constexpr uint16_t kLastUserCaption = 1901;
constexpr uint16_t kPointCountCode = 202;
constexpr uint16_t kPropCountCode = 204;
constexpr uint16_t kTextLengthCode = 205;
constexpr uint16_t kMaxUserValues = 100;
constexpr int kCatalogueCaptionSize = 32;  // at most 31 bytes
constexpr size_t kTextCellChars = 254;
constexpr size_t kPropNameChars = kRkPropNameSize - 1;
constexpr size_t kPropValueChars = kRkPropValueSize - 1;
// Absolute, for reals and point coordinates alike. It has to stay above the rounding of the six
// decimals valueCells writes (at most 0.0000005), or untouched cells would read back as changes.
constexpr double kTolerance = 0.0001;

// Built on the first call and kept until the program ends, so the pointers kindEntry hands out
// stay valid.
const std::vector<KindEntry>& kinds() {
  static const std::vector<KindEntry> table = {
      {1, "直線", {{607, "始点"}, {608, "終点"}}, true},
      {2, "点", {{128, nullptr}, {607, "配置点"}}, true},
      {3, "円", {{509, nullptr}, {607, "中心点"}}, true},
      {4, "円弧", {{509, nullptr}, {513, "開始角度"}, {514, "終了角度"}, {607, "中心点"}, {110, nullptr}}, true},
      {5, "楕円", {{510, nullptr}, {511, nullptr}, {512, "回転角"}, {607, "中心点"}}, true},
      {6,
       "楕円弧",
       {{510, nullptr}, {511, nullptr}, {512, "回転角"}, {513, "開始角度"}, {514, "終了角度"}, {607, "中心点"},
        {110, "回転方向"}},
       true},
      {7, "穴記号", {{508, nullptr}, {512, "回転角"}, {607, "中心点"}}, true},
      {8, "NCHOLE", {}, false},
      {9, "自由曲線", {{111, nullptr}, {kAllPoints, nullptr}}, true},
      {10,
       "文字",
       {{607, "配置点"}, {401, nullptr}, {108, nullptr}, {109, nullptr}, {126, nullptr}, {127, nullptr}, {159, nullptr},
        {601, nullptr}, {501, nullptr}, {502, nullptr}, {503, nullptr}, {504, nullptr}, {505, nullptr}},
       true},
      {11,
       "図形文字",
       {{607, "配置点"}, {213, "ﾃｷｽﾄ番号"}, {108, nullptr}, {109, nullptr}, {126, nullptr}, {127, nullptr},
        {159, nullptr}, {601, nullptr}, {501, nullptr}, {502, nullptr}, {503, nullptr}, {504, nullptr},
        {505, nullptr}},
       true},
      {12, "長さ寸法", {}, false},
      {13, "角度寸法", {}, false},
      {14, "金型寸法", {}, false},
      {15, "半径寸法", {}, false},
      {16, "大円弧寸法", {}, false},
      {17, "直径寸法", {}, false},
      {18, "面取寸法", {}, false},
      {19, "弧長寸法", {}, false},
      {20, "片矢寸法", {}, false},
      {21, "引き出し線", {{120, "端末記号"}, {523, "記号長"}, {kAllPoints, nullptr}}, true},
      {22,
       "文字引き出し線",
       {{120, "端末記号"}, {523, "記号長"}, {401, nullptr}, {108, nullptr}, {126, nullptr}, {127, nullptr},
        {501, nullptr}, {502, nullptr}, {503, nullptr}, {504, nullptr}, {505, nullptr}, {607, "始点"},
        {608, "通過点"}, {609, "屈折方向"}},
       true},
      {23,
       "バルーン",
       {{120, "端末記号"}, {523, "記号長"}, {549, "ﾏｰｶｻｲｽﾞ"}, {401, nullptr}, {108, nullptr}, {126, nullptr},
        {127, nullptr}, {501, nullptr}, {502, nullptr}, {503, nullptr}, {504, nullptr}, {505, nullptr},
        {607, "始点"}, {608, "終点"}},
       true},
      {24,
       "マーカー",
       {{549, "ﾏｰｶｻｲｽﾞ"}, {401, nullptr}, {108, nullptr}, {126, nullptr}, {127, nullptr}, {501, nullptr},
        {502, nullptr}, {503, nullptr}, {504, nullptr}, {505, nullptr}, {607, "中心点"}},
       true},
      {25, "ハッチング", {}, false},
      {26, "ペイント", {}, false},
      {27, "シンボル", {{607, "基準点"}, {422, "ｼﾝﾎﾞﾙ名"}}, true},
  };
  return table;
}

const KindEntry* kindEntry(uint8_t kind) {
  for (const KindEntry& k : kinds()) {
    if (k.kind == kind) return &k;
  }
  return nullptr;
}

bool among(uint8_t kind, std::initializer_list<int> kinds) {
  for (int k : kinds) {
    if (k == kind) return true;
  }
  return false;
}

// Whether the kind has the common attribute.
bool hasCommon(uint8_t kind, uint16_t code) {
  // A code without a case belongs to every kind. Kind 27 is refused by all the cases and so keeps
  // only 201 and 214, while kind 1 loses just 102 and 106.
  switch (code) {
    case 101:
    case 107: return kind != 27;
    case 102:
    case 106: return !among(kind, {1, 2, 3, 4, 5, 6, 9, 10, 11, 21, 27});
    case 104: return !among(kind, {2, 10, 11, 21, 22, 23, 24, 27});
    case 105: return !among(kind, {2, 27});
    default: return true;
  }
}

constexpr uint16_t kCommonCodes[] = {107, 101, 102, 104, 105, 106, 201, 214};

// The kind's own caption wins, then the numbered point and user captions, then the catalogue. Code
// 608 without a caption of its own becomes point 2 (608 - 606); points above 706 are not numbered
// here and go on to the catalogue.
std::string captionOf(uint16_t code, const char* kindCaption) {
  if (kindCaption) return rkSjis(kindCaption);
  char text[64];
  if (code >= kFirstPoint && code <= kLastPointCaption) {
    std::snprintf(text, sizeof text, rkSjis("ﾎﾟｲﾝﾄ%d"), code - 606);
    return text;
  }
  if (code >= kAttrUserPropFirst && code <= kLastUserCaption) {
    std::snprintf(text, sizeof text, rkSjis("ﾕｰｻﾞｰ%d"), code - 1301);
    return text;
  }
  char catalogue[kCatalogueCaptionSize] = "";
  if (sysMsgLoadStringResource(code, catalogue, sizeof catalogue) > 0 && catalogue[0]) return catalogue;
  // Last resort, so that a row never has an empty caption for want of a catalogue text.
  return std::to_string(code);
}

// The cast matters: where char is signed, the bytes of double-byte characters are negative and
// would all count as control characters, cutting Japanese text at its first byte.
bool isControl(char c) { return static_cast<unsigned char>(c) < 0x20; }

// The text up to its first control character, cut to `chars` bytes
// without splitting a double-byte character.
std::string cutCell(const std::string& cell, size_t chars) {
  std::string text;
  for (char c : cell) {
    if (isControl(c)) break;
    text += c;
  }
  std::vector<char> out(chars + 1, 0);
  rkSjisCopy(out.data(), out.size(), text.c_str());
  return out.data();
}

}  // namespace

// Refuses an empty handle first, since the kind and flags are read through its pointer. An entity
// with kEntFlagPartSelected set is left out even when its kind is written.
bool writtenEntity(const EntityHndl& h) {
  if (!h.ent) return false;
  const KindEntry* k = kindEntry(h.ent->kind);
  return k && k->written && !(h.ent->flags & kEntFlagPartSelected);
}

std::string kindName(uint8_t kind) {
  const KindEntry* k = kindEntry(kind);
  return k && k->written ? rkSjis(k->name) : "";
}

std::string markerCaption(int marker) {
  switch (marker) {
    case kMarkHeader: return rkSjis("開始");
    case kMarkEnd: return rkSjis("終了");
    case kMarkEntity: return rkSjis("図形");
    case kMarkPart: return rkSjis("補助図形");
    default: return "";
  }
}

// Gives codes and captions only; parameterBlock reads each value afterwards and drops those that
// fail. The order here is the order of the rows: common values, the kind's own, then user
// properties. An empty handle or an unwritten kind gives an empty list.
std::vector<BlockValue> blockValues(const EntityHndl& h, uint16_t content) {
  std::vector<BlockValue> out;
  const KindEntry* k = h.ent ? kindEntry(h.ent->kind) : nullptr;
  if (!k || !k->written) return out;
  uint8_t kind = h.ent->kind;
  if (content & kContentCommon) {
    for (uint16_t code : kCommonCodes) {
      if (hasCommon(kind, code)) out.push_back({code, captionOf(code, nullptr)});
    }
  }
  if (content & kContentKind) {
    for (const KindValue& v : k->values) {
      if (v.code != kAllPoints) {
        out.push_back({v.code, captionOf(v.code, v.caption)});
        continue;
      }
      uint16_t points = tvsEnthGetWord(&h, kPointCountCode);
      // A failed count skips only the points; the kind's remaining values still follow.
      if (points == kRkAttrWordFailed) continue;
      // Code 820 is the last one given, so at most 214 points (607 to 820) are listed and the rest
      // of a longer entity's points get no row.
      for (uint16_t i = 0; i < points && kFirstPoint + i <= 820; ++i) {
        uint16_t code = static_cast<uint16_t>(kFirstPoint + i);
        out.push_back({code, captionOf(code, nullptr)});
      }
    }
  }
  if (content & kContentProperties) {
    uint16_t count = tvsEnthGetWord(&h, kPropCountCode);
    if (count != kRkAttrWordFailed) {
      for (uint16_t i = 0; i < count && i < kMaxUserValues; ++i) {
        uint16_t code = static_cast<uint16_t>(kAttrUserPropFirst + i);
        out.push_back({code, captionOf(code, nullptr)});
      }
    }
  }
  return out;
}

// kPartCode is answered here as a word and is not looked up with tvsGetCodeType. Reading, parsing
// and setting all choose their branch by this class, so a row and its entity agree on the type.
uint16_t valueClass(uint16_t code) { return code == kPartCode ? static_cast<uint16_t>(kAttrClassWord) : tvsGetCodeType(code); }

// False means there is no value to use: the read failed or the class has no branch. Dwords, texts
// and user properties are read from the entity itself and ignore the part.
bool entityValue(const EntityHndl& h, uint16_t part, uint16_t code, CellValue* out) {
  *out = CellValue{};
  out->klass = valueClass(code);
  switch (out->klass) {
    case kAttrClassByte: {
      uint8_t v = tvsEnthGetSubByte(&h, part, code);
      out->number = v;
      // The failure value shares the range of real values, so an attribute holding exactly that
      // number also counts as unread. Words and dwords behave alike.
      return v != kRkAttrByteFailed;
    }
    case kAttrClassWord: {
      uint16_t v = tvsEnthGetSubWord(&h, part, code);
      out->number = v;
      return v != kRkAttrWordFailed;
    }
    case kAttrClassDword: {
      uint32_t v = tvsEnthGetULong(&h, code);
      // Kept signed so that it survives the trip through a cell: 0xFFFFFFF0 is written as -16,
      // read back as -16, and setValue's cast restores the same bits.
      out->number = static_cast<int32_t>(v);
      return v != kRkAttrDwordFailed;
    }
    case kAttrClassReal: return tvsEnthGetSubReal(&h, part, code, &out->reals[0]) != 0;
    case kAttrClassText: {
      uint16_t length = tvsEnthGetWord(&h, kTextLengthCode);
      if (length == kRkAttrWordFailed) return false;
      // One byte more than the reported length, for the terminator.
      std::vector<char> text(static_cast<size_t>(length) + 1, 0);
      if (!tvsEnthGetStringSized(&h, code, text.data(), text.size())) return false;
      out->text = text.data();
      return true;
    }
    case kAttrClassPoint: {
      Vector v{};
      if (!tvsEnthGetSubVector(&h, part, code, &v)) return false;
      out->reals[0] = v.x;
      out->reals[1] = v.y;
      return true;
    }
    case kAttrClassUserProp: return tvsEnthGetPropInf(&h, code, &out->prop) != 0;
    default: return false;
  }
}

std::string valueCells(const CellValue& v) {
  // Fits the longest output: a double printed by %lf takes at most 317 characters, so a point
  // needs 635 with its tab, plus the terminator.
  char text[700];
  switch (v.klass) {
    case kAttrClassByte:
    case kAttrClassWord:
    case kAttrClassDword: return std::to_string(v.number);
    case kAttrClassReal:
      std::snprintf(text, sizeof text, "%lf", v.reals[0]);
      return text;
    case kAttrClassText: {
      // The conversion works in place on a terminated buffer, so it gets a writable copy and the
      // caller's value stays as it was.
      std::vector<char> copy(v.text.begin(), v.text.end());
      copy.push_back(0);
      sysKrnlConvFormToGaijiText(copy.data());
      return copy.data();
    }
    case kAttrClassPoint:
      std::snprintf(text, sizeof text, "%lf\t%lf", v.reals[0], v.reals[1]);
      return text;
    case kAttrClassUserProp: return std::string(v.prop.name) + "\t" + v.prop.value;
    default: return "";
  }
}

// The cells start at the first value cell, after the marker and caption. Too few cells or an
// unknown class give false, and blockRows then drops the row; surplus cells are ignored. Numeric
// text that cannot be read counts as 0.
bool parseValue(uint16_t code, const std::vector<std::string>& cells, CellValue* out) {
  *out = CellValue{};
  out->klass = valueClass(code);
  auto need = [&](size_t n) { return cells.size() >= n; };
  switch (out->klass) {
    case kAttrClassByte:
    case kAttrClassWord:
      if (!need(1)) return false;
      // Not checked against the range of a byte or word here; setValue refuses what does not fit.
      out->number = cellNumber(cells[0]);
      return true;
    case kAttrClassDword:
      if (!need(1)) return false;
      out->number = cellNumber(cells[0]);
      return true;
    case kAttrClassReal:
      if (!need(1)) return false;
      out->reals[0] = std::atof(cells[0].c_str());
      return true;
    case kAttrClassText: {
      if (!need(1)) return false;
      // Cut before the conversion, so the limit of 254 bytes applies to the text as it stands in
      // the cell.
      std::string text = cutCell(cells[0], kTextCellChars);
      std::vector<char> copy(text.begin(), text.end());
      copy.push_back(0);
      sysKrnlConvGaijiToFormText(copy.data());
      out->text = copy.data();
      return true;
    }
    case kAttrClassPoint:
      if (!need(2)) return false;
      out->reals[0] = std::atof(cells[0].c_str());
      out->reals[1] = std::atof(cells[1].c_str());
      return true;
    case kAttrClassUserProp:
      if (!need(2)) return false;
      rkSjisCopy(out->prop.name, kPropNameChars + 1, cutCell(cells[0], kPropNameChars).c_str());
      rkSjisCopy(out->prop.value, kPropValueChars + 1, cutCell(cells[1], kPropValueChars).c_str());
      return true;
    default: return false;
  }
}

// Decides whether a row is applied or rewritten at all. Reals of 10.0 and 10.00005 are the same,
// 10.0 and 10.001 are not; texts and properties must match byte for byte.
bool sameValue(const CellValue& a, const CellValue& b) {
  if (a.klass != b.klass) return false;
  switch (a.klass) {
    case kAttrClassByte:
    case kAttrClassWord:
    case kAttrClassDword: return a.number == b.number;
    case kAttrClassReal: return std::fabs(a.reals[0] - b.reals[0]) < kTolerance;
    case kAttrClassText: return a.text == b.text;
    case kAttrClassPoint:
      return std::fabs(a.reals[0] - b.reals[0]) < kTolerance && std::fabs(a.reals[1] - b.reals[1]) < kTolerance;
    case kAttrClassUserProp:
      return std::strcmp(a.prop.name, b.prop.name) == 0 && std::strcmp(a.prop.value, b.prop.value) == 0;
    // A class without values counts as unchanged, so nothing is set or written for it.
    default: return true;
  }
}

bool setValue(const EntityHndl& h, uint16_t part, uint16_t code, const CellValue& v) {
  switch (v.klass) {
    case kAttrClassByte:
      // Checked before the cast, which would turn 300 into 44. The failure value itself is refused
      // too, because entityValue could not tell it from a failed read.
      return v.number >= 0 && v.number < kRkAttrByteFailed &&
             tvsEnthSetSubByte(&h, part, code, static_cast<uint8_t>(v.number)) != kRkAttrByteFailed;
    case kAttrClassWord:
      return v.number >= 0 && v.number < kRkAttrWordFailed &&
             tvsEnthSetSubWord(&h, part, code, static_cast<uint16_t>(v.number)) != kRkAttrWordFailed;
    case kAttrClassDword:
      return tvsEnthSetULong(&h, code, static_cast<uint32_t>(v.number)) != kRkAttrDwordFailed;
    case kAttrClassReal: return tvsEnthSetSubReal(&h, part, code, &v.reals[0]) != 0;
    case kAttrClassText: return tvsEnthSetString(&h, code, v.text.c_str()) != 0;
    case kAttrClassPoint: {
      Vector p{v.reals[0], v.reals[1]};
      return tvsEnthSetSubVector(&h, part, code, &p) != 0;
    }
    case kAttrClassUserProp: return tvsEnthSetPropInf(&h, code, &v.prop) != 0;
    default: return false;
  }
}

// Splits at tabs and stops at any other control character, so the line end never gets into a cell.
// "3\t12\t\r\n" gives "3", "12" and an empty third cell, with tabAfter true, true, false. An empty
// line still gives one empty cell, which lets callers look at the first cell unchecked.
LineCells splitLine(const std::string& line, size_t maxCells) {
  LineCells out;
  size_t i = 0;
  while (out.cells.size() < maxCells) {
    size_t from = i;
    while (i < line.size() && !isControl(line[i])) ++i;
    out.cells.push_back(line.substr(from, i - from));
    bool tab = i < line.size() && line[i] == '\t';
    out.tabAfter.push_back(tab);
    if (!tab) break;
    ++i;
  }
  return out;
}

// Tabs and a carriage return do not count as content, so a row of blank cells ("\t\t\r\n") is
// empty; a single space is not.
bool emptyLine(const std::string& line) {
  for (char c : line) {
    if (c == '\n') break;
    if (static_cast<unsigned char>(c) >= 0x20) return false;
  }
  return true;
}

// A property that cannot be read gives the same empty text as one that is empty, so a blank cell
// agrees with a missing property.
std::string fieldValue(const EntityHndl& h, const DdeFormField& field) {
  if (field.name[0] == '_') {
    char value[kRkPropValueSize * 4] = "";
    return tvsEnthGetSysPropertySized(&h, field.name, value, sizeof value) ? value : "";
  }
  char value[kRkPropValueSize] = "";
  return tvsEnthGetProperty(&h, field.name, value) ? value : "";
}

// Reads the leading digits only: "12.7" gives 12, and an empty or wordy cell gives 0, which no row
// marker or entity ID accepts. The clamps matter where long is wider than 32 bits.
int32_t cellNumber(const std::string& cell) {
  long v = std::strtol(cell.c_str(), nullptr, 10);
  if (v > INT32_MAX) return INT32_MAX;
  if (v < INT32_MIN) return INT32_MIN;
  return static_cast<int32_t>(v);
}

// The loaded text serves as the printf format, so each message used here must take exactly one
// int. Without a text nothing is shown.
void showCount(uint16_t textId, int number) {
  char format[128] = "";
  if (sysMsgLoadStringResource(textId, format, sizeof format) <= 0) return;
  char text[160];
  std::snprintf(text, sizeof text, format, number);
  sysKrnlOutputStatusMessage(text);
}

}  // namespace dde
