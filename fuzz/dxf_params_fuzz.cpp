// Fuzzes the DXF conversion-parameter reader: the input is parsed as the
// text of a parameter file and decoded into a patterned record. A failure
// must leave the record byte for byte; a success must leave every field
// inside its table or range and the fields the reader does not read alone.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "RkFlBr32.h"

namespace {

// Repeated over a double, this byte sets the sign bit, so a size or scale the reader left unset is
// negative and fails its lower bound in checkImport.
constexpr unsigned char kPattern = 0xA5;

void require(bool condition, const char* what) {
  if (condition) return;
  std::fprintf(stderr, "a decoded record breaks a rule: %s\n", what);
  std::abort();
}

// True when the text has at most max bytes and none from a to z. The strnlen keeps the scan inside
// the field: without a zero n equals size, which is refused as long as max is smaller. An empty
// text passes, so callers that need a name test its first byte themselves.
bool upperName(const char* text, size_t size, size_t max) {
  size_t n = strnlen(text, size);
  if (n > max) return false;
  for (size_t i = 0; i < n; ++i) {
    if (text[i] >= 'a' && text[i] <= 'z') return false;
  }
  return true;
}

// At most one value outside pens 1 to 8: the fill value.
bool penTable(const uint8_t* table, size_t count) {
  // -1 means no fill value seen yet, which no table byte can equal. The bytes 3, 0, 0, 8 pass with
  // 0 as the fill; 3, 0, 9 fail at the 9.
  int other = -1;
  for (size_t i = 0; i < count; ++i) {
    if (table[i] >= 1 && table[i] <= 8) continue;
    if (other >= 0 && other != table[i]) return false;
    other = table[i];
  }
  return true;
}

// Checks each field against fixed limits only, so it needs no copy of the record from before the
// read.
void checkImport(const DxfCvPrm& r) {
  require(r.inVersion == 1, "inVersion");
  require(r.inStrWidthSwitch <= 1 && r.inSplineFrameSwitch <= 1 && r.inLineKindSwitch <= 1, "import switches");
  for (const auto& name : r.inLineTypeNames) {
    require(name[0] != '\0' && upperName(name, sizeof name, 59), "import line-type name");
  }
  require(r.inAnnotPropSwitch <= 1 && r.inScaleSource <= 2 && r.inArrowSizeSource <= 2 &&
              r.inDimOffsetSource <= 2 && r.inOvershootSource <= 2,
          "import sources");
  // Written as a lower and an upper comparison that must both hold, so a NaN fails here and in the
  // sizes below. The scale may not be zero; the sizes may.
  require(r.inScale >= 0.0001 && r.inScale <= 999999990.0, "inScale");
  for (double v : {r.inArrowSize, r.inDimOffset, r.inOvershoot}) require(v >= 0.0 && v <= 9.9999999e14, "import size");
  require(r.inOvershootMode <= 1 && r.inDimStyleSwitch <= 2 && r.inDimTextMode <= 1 && r.inCommonDiffMode <= 1 &&
              r.inDimValueMode <= 1,
          "import dimension switches");
  require(strnlen(r.inDimValueSeparator, sizeof r.inDimValueSeparator) <= 40, "separator");
  require(r.inHvaConvert <= 4 && r.inHeikouConvert <= 4 && r.in2PointAngleLogic <= 3 &&
              r.in3PointAngleConvert <= 2 && r.inRadiusConvert <= 1 && r.inDiameterConvert <= 2 &&
              r.inKijyunConvert <= 1 && r.inNotDefConvert <= 5,
          "conversion methods");
  require(r.inAnalyzeTermType <= 4 && r.inAcadTermType <= 3 && r.inComplexTermType <= 3 &&
              r.inVcharTermType <= 3 && r.inDotTermType <= 3,
          "terminals");
  // The loop variable is a plain pointer, so sizeof would give the pointer's size and the length
  // 260 is passed by hand. Unlike line-type names, these lists may be empty.
  for (const char* names : {r.inArrowBlockNames, r.inDotBlockNames, r.inSlashBlockNames, r.inNoneBlockNames}) {
    require(upperName(names, 260, 255), "block names");
  }
  require(r.inUserTextMode <= 1 && r.inDeleteFromText <= 1 && r.inPenMode <= 2, "import modes");
  require(penTable(r.inColorToPen, kDxfColourCount) && penTable(r.inLineWidthToPen, kDxfLineWidthCount),
          "pen tables");
}

// Takes the patterned record as well, because fields the reader skips can only be judged against
// their earlier bytes. The two numbers among them are compared by memcmp, so a change that keeps
// the value, such as the sign of a zero, counts too.
void checkExport(const DxfCvPrm& r, const DxfCvPrm& before) {
  require(r.outVersion <= 3 && r.outStrWidthSwitch <= 1 && r.outSplineSegments <= 9 && r.outLineKindSwitch <= 1,
          "export switches");
  // Stricter than the import names: a comma is refused as well. The strchr comes last because
  // upperName has by then shown that the name ends within its field.
  for (const auto& name : r.outLineTypeNames) {
    require(name[0] != '\0' && upperName(name, sizeof name, 59) && !std::strchr(name, ','), "export line-type name");
  }
  require(r.outTextDimSwitch <= 1 && r.outFontNameSwitch <= 2 && r.outHiddenPictSwitch <= 2 &&
              r.outBlockSwitch <= 3 && r.outFillPictSwitch <= 1 && r.outColorMode <= 3,
          "export settings");
  for (uint16_t mode : {r.outStdDimMode, r.outCrunDimMode, r.outDhafDimMode, r.outOrddDimMode, r.outRadDimMode,
                        r.outSsltDimMode, r.outRad3DimMode, r.outDiamDimMode, r.outAngDimMode}) {
    require(mode <= 2, "dimension mode");
  }
  // These modes have two choices, 0 and 1, where the dimension modes above also take 2.
  for (uint16_t mode : {r.outCutDimMode, r.outAlenDimMode, r.outSymbolMode, r.outPointerMode, r.outFillMode}) {
    require(mode <= 1, "figure mode");
  }
  for (int32_t n : r.outColorNumbers) require(n >= 1 && n <= 255, "colour number");
  for (int32_t n : r.outPenColorNumbers) require(n >= 1 && n <= 255, "pen colour number");
  // Written by the writer but never read.
  require(r.outAnnotPropSwitch == before.outAnnotPropSwitch && r.outScaleSource == before.outScaleSource &&
              std::memcmp(&r.outScale, &before.outScale, sizeof r.outScale) == 0 &&
              std::memcmp(&r.outOvershoot, &before.outOvershoot, sizeof r.outOvershoot) == 0,
          "fields not read");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > kDxfPrmFileMax) return 0;
  // Allocated once and reused, so each parse starts on slots that still hold what the previous
  // input left there.
  static auto slots = std::make_unique<DxfPrmSlots>();
  DxfCvPrm before;
  // memset also fills any padding between the fields, which the memcmp of the whole record after a
  // failed read takes in.
  std::memset(&before, kPattern, sizeof before);
  DxfCvPrm record = before;
  int parsed = sysFilebParseDxfCvPrmText(reinterpret_cast<const char*>(data), static_cast<uint32_t>(size), slots.get());
  // Decoding runs only after a successful parse; a failed parse counts as a failed read and goes
  // through the same check that the record is unchanged.
  int decoded = parsed ? sysFilebDecodeDxfCvPrm(slots.get(), &record) : 0;
  if (!decoded) {
    require(std::memcmp(&record, &before, sizeof record) == 0, "a failed read changed the record");
    return 0;
  }
  // The whole array is compared, not a string, since the pattern holds no zero that would end one.
  require(std::memcmp(record.prmFilePath, before.prmFilePath, sizeof record.prmFilePath) == 0, "prmFilePath");
  require(strnlen(record.comment, sizeof record.comment) <= 40, "comment");
  checkImport(record);
  checkExport(record, before);
  return 0;
}
