// The value rules of a parameter file: every slot the reader examines is
// checked and turned into its field, the import half and the export half
// apart. The first value that breaks its rule fails the whole decoding; the
// exports work on a copy, so a failure leaves the caller's record alone.
#include <cstring>
#include <memory>
#include <new>

#include "prm_internal.h"

namespace rk::prm {

namespace {

constexpr char kOff[] = "OFF";
constexpr char kOn[] = "ON";
constexpr uint16_t kInVersionRead = 1;  // whatever the file says

bool decodeWords(const DxfPrmSlots& slots, Half half, DxfCvPrm& record) {
  for (size_t i = 0; i < kWordFieldCount; ++i) {
    const WordField& f = kWordFields[i];
    if (f.half != half || !f.read) continue;
    uint16_t value = 0;
    if (!wordValue(f.words, slots.value[f.slot], value)) return false;
    setFieldValue(f, record, value);
  }
  return true;
}

bool decodeReals(const DxfPrmSlots& slots, Half half, DxfCvPrm& record) {
  for (size_t i = 0; i < kRealFieldCount; ++i) {
    const RealField& f = kRealFields[i];
    if (f.half != half || !f.read) continue;
    double value = 0.0;
    if (!leadingReal(slots.value[f.slot], value) || !(value >= f.lo && value <= f.hi)) return false;
    record.*f.field = value;
  }
  return true;
}

bool decodeTexts(const DxfPrmSlots& slots, DxfCvPrm& record) {
  for (size_t i = 0; i < kTextFieldCount; ++i) {
    const TextField& f = kTextFields[i];
    const char* text = slots.value[f.slot];
    bool names = f.rule == TextRule::kNameList;
    if (names && !isNameText(text, true)) return false;
    storeText(textField(f, record), text, f.maxBytes, names);
  }
  return true;
}

// The line-type names: the built-in list while the switch reads "OFF",
// else sixteen non-empty names (lists on import, single names on export).
bool decodeLineTypes(const DxfPrmSlots& slots, int switchSlot, int firstSlot, bool lists,
                     const char* const* builtIn, uint16_t& kindSwitch,
                     char (&names)[kDxfLineTypeCount][kDxfLineTypeNameSize]) {
  kindSwitch = std::strcmp(slots.value[switchSlot], kOff) == 0 ? 0 : 1;
  for (size_t i = 0; i < kDxfLineTypeCount; ++i) {
    const char* text = kindSwitch == 0 ? builtIn[i] : slots.value[firstSlot + i];
    if (kindSwitch != 0 && (*text == '\0' || !isNameText(text, lists))) return false;
    storeText(names[i], text, kDxfLineTypeNameSize - 1, true);
  }
  return true;
}

// Terminals of figure analysis: "OFF" means user-defined, "ON" takes the
// terminal word of the next slot.
bool decodeAnalyze(const DxfPrmSlots& slots, DxfCvPrm& record) {
  const char* text = slots.value[kSlotAnalyze];
  if (std::strcmp(text, kOff) == 0) {
    record.inAnalyzeTermType = kAnalyzeUserDefined;
    return true;
  }
  if (std::strcmp(text, kOn) != 0) return false;
  return wordValue(kTerminalWords, slots.value[kSlotAnalyzeTerm], record.inAnalyzeTermType);
}

// A pen table: every entry first gets the fill value plus one (as a byte),
// then the lists of pens 1 to 8 in key order.
bool decodePenTable(const DxfPrmSlots& slots, int firstListSlot, int fillSlot, uint8_t* table, size_t count) {
  int64_t fill = static_cast<int64_t>(leadingInteger(slots.value[fillSlot])) + 1;
  std::memset(table, static_cast<uint8_t>(fill & 0xFF), count);
  for (uint8_t pen = 1; pen <= kDxfOutPenCount; ++pen) {
    if (!applyNumberList(slots.value[firstListSlot + pen - 1], table, count, pen)) return false;
  }
  return true;
}

bool decodeColourNumbers(const DxfPrmSlots& slots, int firstSlot, int32_t* numbers, size_t count) {
  for (size_t i = 0; i < count; ++i) {
    int32_t value = leadingInteger(slots.value[firstSlot + i]);
    if (value < kOutColourMin || value > kOutColourMax) return false;
    numbers[i] = value;
  }
  return true;
}

// The slots of an exported call, each cut at its last byte so that no
// caller's slot is read beyond it.
std::unique_ptr<DxfPrmSlots> terminatedCopy(const DxfPrmSlots& slots) {
  auto copy = std::make_unique<DxfPrmSlots>(slots);
  for (auto& value : copy->value) value[kDxfPrmSlotSize - 1] = '\0';
  return copy;
}

using Decoder = bool (*)(const DxfPrmSlots&, DxfCvPrm&);

// Runs a decoder on copies; the record is replaced only on success.
int decodeExported(const DxfPrmSlots* slots, DxfCvPrm* record, Decoder decoder) {
  if (!slots || !record) return 0;
  try {
    std::unique_ptr<DxfPrmSlots> terminated = terminatedCopy(*slots);
    DxfCvPrm copy = *record;
    if (!decoder(*terminated, copy)) return 0;
    *record = copy;
    return 1;
  } catch (const std::bad_alloc&) {
    return 0;
  }
}

}  // namespace

bool decodeImport(const DxfPrmSlots& slots, DxfCvPrm& record) {
  record.inVersion = kInVersionRead;
  return decodeWords(slots, Half::kImport, record) && decodeReals(slots, Half::kImport, record) &&
         decodeTexts(slots, record) &&
         decodeLineTypes(slots, kSlotInLineKind, kSlotInLineType1, true, kImportListA, record.inLineKindSwitch,
                         record.inLineTypeNames) &&
         decodeAnalyze(slots, record) &&
         decodePenTable(slots, kSlotColourPen1, kSlotColourPenFill, record.inColorToPen, kDxfColourCount) &&
         decodePenTable(slots, kSlotWidthPen1, kSlotWidthPenFill, record.inLineWidthToPen, kDxfLineWidthCount);
}

bool decodeExport(const DxfPrmSlots& slots, DxfCvPrm& record) {
  if (!decodeWords(slots, Half::kExport, record) ||
      !decodeLineTypes(slots, kSlotOutLineKind, kSlotOutLineType1, false, kExportList, record.outLineKindSwitch,
                       record.outLineTypeNames)) {
    return false;
  }
  int32_t segments = leadingInteger(slots.value[kSlotSplineSegments]);
  if (segments < 0 || segments > kSplineSegmentsMax) return false;
  record.outSplineSegments = static_cast<uint16_t>(segments);
  return decodeColourNumbers(slots, kSlotOutColour1, record.outColorNumbers, kDxfOutColourCount) &&
         decodeColourNumbers(slots, kSlotOutPen1, record.outPenColorNumbers, kDxfOutPenCount);
}

bool decodeRecord(const DxfPrmSlots& slots, int lastSlot, DxfCvPrm& record) {
  const char* last = slots.value[lastSlot];
  if (last[0] == '\0' || std::strcmp(last + 1, "EOF") != 0) return false;  // its first byte is not compared
  storeText(record.comment, slots.value[kSlotComment], kDxfPrmCommentMax, false);
  return decodeImport(slots, record) && decodeExport(slots, record);
}

}  // namespace rk::prm

RK_API int sysFilebDecodeDxfCvPrm(const DxfPrmSlots* slots, DxfCvPrm* record) {
  return rk::prm::decodeExported(slots, record, [](const DxfPrmSlots& s, DxfCvPrm& r) {
    return rk::prm::decodeRecord(s, rk::prm::versionFlag() ? kDxfPrmLastSlot : kDxfPrmOldLastSlot, r);
  });
}

RK_API int sysFilebDecodeDxfCvPrmIn(const DxfPrmSlots* slots, DxfCvPrm* record) {
  return rk::prm::decodeExported(slots, record, rk::prm::decodeImport);
}

RK_API int sysFilebDecodeDxfCvPrmOut(const DxfPrmSlots* slots, DxfCvPrm* record) {
  return rk::prm::decodeExported(slots, record, rk::prm::decodeExport);
}
