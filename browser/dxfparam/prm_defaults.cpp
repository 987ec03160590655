// The built-in conversion parameters: every import and export field gets
// its default from the field tables, the line-type names the built-in
// lists. The file path, the pen mode and the two pen tables have no default
// and stay as they were.
#include <cstring>

#include "RkPlatform.h"
#include "prm_internal.h"

namespace rk::prm {

namespace {

// The exported calls fill a caller's record in place and return 1, or return 0 when given null.
// Each half is built by one routine that walks the shared field tables for its own rows, then sets
// by hand the fields that have no row. The halves write different fields, so one can be reset
// while the other keeps its values. The whole-record call also replaces the comment.
constexpr uint16_t kDefaultInVersion = 1;
constexpr uint16_t kDefaultSplineSegments = 8;
constexpr char kDefaultCommentUtf8[] = "変換パラメータは初期値設定";

void defaultWords(Half half, DxfCvPrm& record) {
  for (size_t i = 0; i < kWordFieldCount; ++i) {
    const WordField& f = kWordFields[i];
    // Without the hasDefault test, the 0 that merely fills the pen mode's row would overwrite the
    // caller's value.
    if (f.half == half && f.hasDefault) setFieldValue(f, record, f.defaultValue);
  }
}

void defaultReals(Half half, DxfCvPrm& record) {
  for (size_t i = 0; i < kRealFieldCount; ++i) {
    if (kRealFields[i].half == half) record.*kRealFields[i].field = kRealFields[i].defaultValue;
  }
}

void defaultLineTypes(const char* const* list, char (&names)[kDxfLineTypeCount][kDxfLineTypeNameSize]) {
  // One byte less than the array, because storeText needs maxBytes + 1 bytes of room.
  for (size_t i = 0; i < kDxfLineTypeCount; ++i) storeText(names[i], list[i], kDxfLineTypeNameSize - 1, false);
}

void defaultImport(DxfCvPrm& record) {
  defaultWords(Half::kImport, record);
  defaultReals(Half::kImport, record);
  for (size_t i = 0; i < kTextFieldCount; ++i) {
    storeText(textField(kTextFields[i], record), kTextFields[i].defaultText, kTextFields[i].maxBytes, false);
  }
  record.inVersion = kDefaultInVersion;
  record.inLineKindSwitch = 0;
  defaultLineTypes(kImportListB, record.inLineTypeNames);
  // 0 is the code of "ARRW", which the writer puts out with the analyze slot "ON"; only
  // kAnalyzeUserDefined gives "OFF".
  record.inAnalyzeTermType = 0;
}

void defaultExport(DxfCvPrm& record) {
  defaultWords(Half::kExport, record);
  defaultReals(Half::kExport, record);
  record.outSplineSegments = kDefaultSplineSegments;
  record.outLineKindSwitch = 0;
  defaultLineTypes(kExportList, record.outLineTypeNames);
  // The length is that of the record's array, so the constant table must hold at least as many
  // entries of the same type.
  std::memcpy(record.outColorNumbers, kDefaultOutColours, sizeof record.outColorNumbers);
  std::memcpy(record.outPenColorNumbers, kDefaultOutPens, sizeof record.outPenColorNumbers);
}

}  // namespace

}  // namespace rk::prm

RK_API int sysFilebSetDefaultDxfCvPrmIn(DxfCvPrm* record) {
  if (!record) return 0;
  rk::prm::defaultImport(*record);
  return 1;
}

RK_API int sysFilebSetDefaultDxfCvPrmOut(DxfCvPrm* record) {
  if (!record) return 0;
  rk::prm::defaultExport(*record);
  return 1;
}

RK_API int sysFilebSetDefaultDxfCvPrm(DxfCvPrm* record) {
  if (!record) return 0;
  // Converted before it is cut, so the limit counts Shift-JIS bytes and no double-byte character
  // is split.
  rk::prm::storeText(record->comment, rkSjis(rk::prm::kDefaultCommentUtf8), kDxfPrmCommentMax, false);
  rk::prm::defaultImport(*record);
  rk::prm::defaultExport(*record);
  return 1;
}
