// The writer's encoding of a record into value slots: each field becomes
// the word, number or text that the reader turns back into it. A value with
// no such form (a code outside its table, a pen table that no fill and
// lists express) fails the encoding, and so does a set of slots that would
// not read back, so the writer never leaves a file its reader rejects.
#include <cstdio>
#include <cstring>
#include <memory>
#include <new>
#include <string>

#include "RkDB32/value_text.h"
#include "RkPlatform.h"
#include "prm_internal.h"

namespace rk::prm {

namespace {

constexpr char kDataTypeWritten[] = "GX5";
constexpr char k2PointAngleWritten[] = "ACAD";

void putSlot(DxfPrmSlots& slots, int slot, const char* text, size_t length) {
  size_t n = length < kDxfPrmValueMax ? length : kDxfPrmValueMax;
  std::memcpy(slots.value[slot], text, n);
  slots.value[slot][n] = '\0';
}

void putText(DxfPrmSlots& slots, int slot, const char* text) { putSlot(slots, slot, text, std::strlen(text)); }

// A text field of the record, which may lack its zero: at most maxBytes.
void putField(DxfPrmSlots& slots, int slot, const char* field, size_t maxBytes) {
  putSlot(slots, slot, field, strnlen(field, maxBytes));
}

void putInteger(DxfPrmSlots& slots, int slot, long long value) {
  std::snprintf(slots.value[slot], kDxfPrmSlotSize, "%lld", value);
}

bool encodeWords(const DxfCvPrm& record, Half half, DxfPrmSlots& slots) {
  for (size_t i = 0; i < kWordFieldCount; ++i) {
    const WordField& f = kWordFields[i];
    if (f.half != half) continue;
    const char* word = wordFor(f.words, fieldValue(f, record));
    if (!word) return false;
    putText(slots, f.slot, word);
  }
  return true;
}

void encodeReals(const DxfCvPrm& record, Half half, DxfPrmSlots& slots) {
  const uint8_t noUnit = 0;  // read in unit mode only
  for (size_t i = 0; i < kRealFieldCount; ++i) {
    const RealField& f = kRealFields[i];
    if (f.half != half) continue;
    char text[kRkValueTextSize];
    sysCalcNumberToText(&noUnit, text, record.*f.field, f.decimals, kRkNumberPlain);
    putText(slots, f.slot, text);
  }
}

void encodeLineTypes(uint16_t kindSwitch, const char (&names)[kDxfLineTypeCount][kDxfLineTypeNameSize],
                     int switchSlot, int firstSlot, DxfPrmSlots& slots) {
  putText(slots, switchSlot, kindSwitch == 0 ? "OFF" : "ON");
  for (size_t i = 0; i < kDxfLineTypeCount; ++i) putField(slots, firstSlot + i, names[i], kDxfLineTypeNameSize - 1);
}

bool encodeAnalyze(const DxfCvPrm& record, DxfPrmSlots& slots) {
  uint16_t term = record.inAnalyzeTermType;
  const char* word = wordFor(kTerminalWords, term == kAnalyzeUserDefined ? 0 : term);
  if (!word) return false;
  putText(slots, kSlotAnalyze, term == kAnalyzeUserDefined ? "OFF" : "ON");
  putText(slots, kSlotAnalyzeTerm, word);
  return true;
}

// The most frequent entry of a table (the lowest of equals).
uint8_t mostFrequent(const uint8_t* table, size_t count) {
  size_t seen[256] = {};
  uint8_t best = table[0];
  for (size_t i = 0; i < count; ++i) {
    uint8_t v = table[i];
    if (++seen[v] > seen[best] || (seen[v] == seen[best] && v < best)) best = v;
  }
  return best;
}

// The entries holding `pen`, as a number list of single numbers and ranges.
std::string penList(const uint8_t* table, size_t count, uint8_t pen) {
  std::string list;
  for (size_t i = 0; i < count; ++i) {
    if (table[i] != pen) continue;
    size_t last = i;
    while (last + 1 < count && table[last + 1] == pen) ++last;
    if (!list.empty()) list += ',';
    list += std::to_string(i);
    if (last > i) list += '-' + std::to_string(last);
    i = last;
  }
  return list;
}

// A pen table as a fill value (the most frequent entry) and the lists of
// the entries that differ from it; those must hold pens 1 to 8.
bool encodePenTable(const uint8_t* table, size_t count, int firstListSlot, int fillSlot, DxfPrmSlots& slots) {
  uint8_t fill = mostFrequent(table, count);
  for (size_t i = 0; i < count; ++i) {
    if (table[i] != fill && (table[i] < 1 || table[i] > kDxfOutPenCount)) return false;
  }
  putInteger(slots, fillSlot, static_cast<long long>(fill) - 1);
  for (uint8_t pen = 1; pen <= kDxfOutPenCount; ++pen) {
    std::string list = pen == fill ? std::string() : penList(table, count, pen);
    if (list.size() > kDxfPrmValueMax) return false;
    putText(slots, firstListSlot + pen - 1, list.c_str());
  }
  return true;
}

void encodeColourNumbers(const int32_t* numbers, size_t count, int firstSlot, DxfPrmSlots& slots) {
  for (size_t i = 0; i < count; ++i) putInteger(slots, firstSlot + i, numbers[i]);
}

// True when the file text of the slots reads back into a record.
bool readsBack(const DxfPrmSlots& slots, const DxfCvPrm& record) {
  std::string text = fileText(slots);
  auto parsed = std::make_unique<DxfPrmSlots>();
  auto copy = std::make_unique<DxfCvPrm>(record);
  bool versioned = false;
  return parseText(text.data(), text.size(), *parsed, versioned) && versioned &&
         decodeRecord(*parsed, kDxfPrmLastSlot, *copy);
}

}  // namespace

bool encodeImport(const DxfCvPrm& record, DxfPrmSlots& slots) {
  putText(slots, kSlotDataType, kDataTypeWritten);
  putText(slots, kSlot2PointAngleFixed, k2PointAngleWritten);
  encodeReals(record, Half::kImport, slots);
  for (size_t i = 0; i < kTextFieldCount; ++i) {
    putField(slots, kTextFields[i].slot, textField(kTextFields[i], record), kTextFields[i].maxBytes);
  }
  encodeLineTypes(record.inLineKindSwitch, record.inLineTypeNames, kSlotInLineKind, kSlotInLineType1, slots);
  return encodeWords(record, Half::kImport, slots) && encodeAnalyze(record, slots) &&
         encodePenTable(record.inColorToPen, kDxfColourCount, kSlotColourPen1, kSlotColourPenFill, slots) &&
         encodePenTable(record.inLineWidthToPen, kDxfLineWidthCount, kSlotWidthPen1, kSlotWidthPenFill, slots);
}

bool encodeExport(const DxfCvPrm& record, DxfPrmSlots& slots) {
  encodeReals(record, Half::kExport, slots);
  encodeLineTypes(record.outLineKindSwitch, record.outLineTypeNames, kSlotOutLineKind, kSlotOutLineType1, slots);
  if (record.outSplineSegments > kSplineSegmentsMax) return false;
  char digit[2] = {static_cast<char>('0' + record.outSplineSegments), '\0'};
  putText(slots, kSlotSplineSegments, digit);
  encodeColourNumbers(record.outColorNumbers, kDxfOutColourCount, kSlotOutColour1, slots);
  encodeColourNumbers(record.outPenColorNumbers, kDxfOutPenCount, kSlotOutPen1, slots);
  return encodeWords(record, Half::kExport, slots);
}

// Every slot of the record; false when one has no form that reads back.
bool encodeRecord(const DxfCvPrm& record, DxfPrmSlots& slots) {
  std::memset(&slots, 0, sizeof slots);
  putSlot(slots, kSlotComment, record.comment,
          rkSjisCutLength(record.comment, strnlen(record.comment, kDxfPrmCommentMax), kDxfPrmCommentMax));
  return encodeImport(record, slots) && encodeExport(record, slots) && readsBack(slots, record);
}

}  // namespace rk::prm

namespace {

using Encoder = bool (*)(const DxfCvPrm&, DxfPrmSlots&);

int encodeExported(DxfPrmSlots* slots, Encoder encoder) {
  if (!slots) return 0;
  try {
    return encoder(DxfCurPrm, *slots) ? 1 : 0;
  } catch (const std::bad_alloc&) {
    return 0;
  }
}

}  // namespace

RK_API int sysFilebEncodeDxfCvPrm(DxfPrmSlots* slots) { return encodeExported(slots, rk::prm::encodeRecord); }

RK_API int sysFilebEncodeDxfCvPrmIn(DxfPrmSlots* slots) { return encodeExported(slots, rk::prm::encodeImport); }

RK_API int sysFilebEncodeDxfCvPrmOut(DxfPrmSlots* slots) { return encodeExported(slots, rk::prm::encodeExport); }
