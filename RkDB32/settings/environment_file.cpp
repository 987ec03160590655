// The environment file (RAKFEL.ENV): its sections as field tables over a
// drawing's environment block, the reader and the writer. The paper scale
// is translated through the ribbon's paper-scale list, whose last entry
// stands for the drawing's own text and factor.
#include <cstdio>
#include <cstring>

#include "RkDB32/settings_files.h"
#include "RkSys32.h"
#include "RkSys32/paper_scale.h"
#include "profile_fields.h"
#include "settings_access.h"

using namespace rkset;

namespace {

constexpr Missing kStop = Missing::kStop;
constexpr Missing kValue = Missing::kValue;
constexpr const char* kPScaleSection = "DPSCAL";
constexpr const char* kPScaleKey = "PSCAL";
constexpr int kOwnScale = 6;  // PSCAL of a drawing's own text and factor

// The preset scales that a PSCAL below 6 names.
struct PresetScale {
  const char* text;
  double factor;
};
constexpr PresetScale kPresets[] = {{"1/1", 1}, {"1/2", 2}, {"1/5", 5}, {"1/10", 10}, {"1/50", 50}, {"1/100", 100}};

#define ENV(path) RK_FIELD(DbEnvironment, path)

constexpr Field kDimn[] = {intKey("SSTD", ENV(dimensionMode.sstd)), intKey("RUN", ENV(dimensionMode.run)),
                           intKey("ORDD", ENV(dimensionMode.ordd)), intKey("STEP", ENV(dimensionMode.step))};
constexpr Field kUnit[] = {intKey("ANGUT", ENV(unit.angle)), intKey("LNGUT", ENV(unit.length))};
constexpr Field kDisp[] = {
    intKey("POPIN", ENV(display.popin)),     intKey("EXPT", ENV(display.snapPoints)),
    intKey("REFN", ENV(display.refNames)),   intKey("SYMBREF", ENV(display.symbRefs)),
    intKey("ILLUST", ENV(display.illust)),   intKey("DRAG", ENV(display.drag)),
    intKey("DMEP", ENV(display.dmep)),       intKey("PARM", ENV(display.params)),
    intKey("TEXTBOX", ENV(textBoxMode)),
};
constexpr Field kTextScale[] = {intKey("ZOMIT", ENV(textRatio[0])), intKey("CDIFF", ENV(textRatio[1])),
                                intKey("DECUP", ENV(textRatio[2]), kValue, 0)};
constexpr Field kIndex[] = {angleKey("ADANG", ENV(index[1])), angleKey("STANG", ENV(index[0]))};
constexpr Field kCursor[] = {intKey("CURSOR", ENV(cursor.type)), intKey("CUREXT", ENV(cursor.extension))};
constexpr Field kCline[] = {intKey("LINETYP", ENV(clineType))};
constexpr Field kPScaleOwn[] = {textKey("NPTEXT", ENV(pScale.text), kStop, kRkPScaleTextMax),
                                realKey("NPSCAL", ENV(pScale.factor))};
constexpr Field kArc[] = {intKey("ARCFLG", ENV(arcDivide.on)), angleKey("ARCANG", ENV(arcDivide.angle))};
constexpr Field kPen[] = {
    intKey("PENSW", ENV(penNum.on)),          intKey("PEN1COL", ENV(penNum.colors[0])),
    intKey("PEN2COL", ENV(penNum.colors[1])), intKey("PEN3COL", ENV(penNum.colors[2])),
    intKey("PEN4COL", ENV(penNum.colors[3])), intKey("PEN5COL", ENV(penNum.colors[4])),
    intKey("PEN6COL", ENV(penNum.colors[5])), intKey("PEN7COL", ENV(penNum.colors[6])),
    intKey("PEN8COL", ENV(penNum.colors[7])),
};
constexpr Field kGrid[] = {
    intKey("GSWICT", ENV(grid.on)),         intKey("TYPE", ENV(grid.type)),
    realKey("INTX", ENV(grid.intervalX)),   realKey("INTY", ENV(grid.intervalY)),
    intKey("MRKX", ENV(grid.markX)),        intKey("MRKY", ENV(grid.markY)),
    realKey("IINT", ENV(grid.slantInterval)), intKey("IMRK", ENV(grid.slantMark)),
    angleKey("ANGL", ENV(grid.angle)),
};
constexpr Field kPan[] = {realKey("MOVE", ENV(paning[0])), realKey("ZOOM", ENV(paning[1]))};
constexpr Field kParamExec[] = {intKey("PEXEFLAG", ENV(paramExec), kValue, 0)};

constexpr Field penWidth(const char* key, size_t i) {
  return realKey(key, offsetof(DbEnvironment, penWidth.widths) + i * sizeof(double), sizeof(double), kValue, 0.3);
}
constexpr Field kPenWidth[] = {intKey("PENWDTSW", ENV(penWidth.on), kValue, 0),
                               penWidth("PEN1WDT", 0), penWidth("PEN2WDT", 1), penWidth("PEN3WDT", 2),
                               penWidth("PEN4WDT", 3), penWidth("PEN5WDT", 4), penWidth("PEN6WDT", 5),
                               penWidth("PEN7WDT", 6), penWidth("PEN8WDT", 7)};
constexpr Field penDispWidth(const char* key, size_t i) {
  return intKey(key, offsetof(DbEnvironment, penDispWidth.widths) + i * sizeof(uint16_t), sizeof(uint16_t), kValue,
                1);
}
constexpr Field kPenDispWidth[] = {intKey("PENDWDTSW", ENV(penDispWidth.on), kValue, 0),
                                   penDispWidth("PEN1DWDT", 0), penDispWidth("PEN2DWDT", 1),
                                   penDispWidth("PEN3DWDT", 2), penDispWidth("PEN4DWDT", 3),
                                   penDispWidth("PEN5DWDT", 4), penDispWidth("PEN6DWDT", 5),
                                   penDispWidth("PEN7DWDT", 6), penDispWidth("PEN8DWDT", 7)};
constexpr Field kAnnotate[] = {realKey("OFST", ENV(annotate.offset), kValue, 1)};
constexpr Field kSystemProp[] = {intKey("SPDISP", ENV(systemProp), kValue, 0)};
constexpr Field kAntDosCv[] = {intKey("ANTDOSFLAG", ENV(antDosCv), kValue, 0)};

#undef ENV

// The sections before and after the paper scale, in the file's order.
constexpr Section kBefore[] = {section("DIMN", kDimn),         section("UNIT", kUnit),     section("DISP", kDisp),
                               section("TEXTSCL", kTextScale), section("INDEX", kIndex),   section("CURSOR", kCursor),
                               section("CLINE", kCline)};
constexpr Section kPScaleOwnSection = section(kPScaleSection, kPScaleOwn);
constexpr Section kAfter[] = {section("ARCANG", kArc),          section("PEN", kPen),
                              section("GRID", kGrid),           section("PAN", kPan),
                              section("PRMEXE", kParamExec),    section("PENWDT", kPenWidth),
                              section("PENDWDT", kPenDispWidth), section("ANNOT", kAnnotate),
                              section("SYSPROP", kSystemProp),  section("ANTDOSCV", kAntDosCv)};

// The ribbon's paper-scale list for the length of one translation.
class RibbonScales {
 public:
  RibbonScales() { sysKrnlGetRibbonPScaleData(&list_); }
  ~RibbonScales() { sysKrnlReadPScaleDataFree(&list_); }
  RibbonScales(const RibbonScales&) = delete;
  RibbonScales& operator=(const RibbonScales&) = delete;
  // The index of the drawing's own entry: the last, 0 for an empty list.
  uint8_t ownIndex() const { return list_.count > 0 ? static_cast<uint8_t>(list_.count - 1) : 0; }
  // The list's row of an index, null where the drawing's own values stand
  // (the last entry, or an index at or past the end).
  const PaperScaleRow* rowOf(uint8_t index) const {
    return list_.rows && index + 1 < list_.count ? &list_.rows[index] : nullptr;
  }

 private:
  PaperScaleList list_{};
};

// PSCAL names a preset (0..5) or the drawing's own text and factor (6); any
// other number would address past the presets and stops the reader. The
// index changes only when the whole section was read: it becomes the list's
// entry of the drawing's own scale.
bool readPaperScale(const char* path, DbEnvironment* e) {
  char value[80];
  if (readValue(path, kPScaleSection, kPScaleKey, value) == 0) return false;
  int32_t preset = parseInt(value);
  if (preset < 0 || preset > kOwnScale) {
    reportRefusedValue(path, kPScaleSection, kPScaleKey);
    return false;
  }
  if (!readSection(path, kPScaleOwnSection, e)) return false;
  if (preset != kOwnScale) {
    std::memset(e->pScale.text, 0, sizeof e->pScale.text);
    std::strcpy(e->pScale.text, kPresets[preset].text);
    e->pScale.factor = kPresets[preset].factor;
  }
  e->pScale.index = RibbonScales().ownIndex();
  return true;
}

bool writePaperScale(const char* path, const DbEnvironment* e) {
  RibbonScales scales;
  const PaperScaleRow* row = scales.rowOf(e->pScale.index);
  char factor[400];
  std::snprintf(factor, sizeof factor, "%lf", row ? row->value : e->pScale.factor);
  char text[kRkPaperScaleTextSize + 1] = {};
  if (row) {
    std::memcpy(text, row->text, sizeof row->text);
  } else {
    std::memcpy(text, e->pScale.text, sizeof e->pScale.text);
  }
  return WritePrivateProfileStringA(kPScaleSection, kPScaleKey, "6", path) &&
         WritePrivateProfileStringA(kPScaleSection, "NPTEXT", text, path) &&
         WritePrivateProfileStringA(kPScaleSection, "NPSCAL", factor, path);
}

}  // namespace

RK_API int tvsDbReadEnvFile(DrawingId id, const char* path) {
  DbEnvironment* e = environmentOf(id);
  if (!e || !path) return 0;
  return guarded([&] { return readSections(path, kBefore, e) && readPaperScale(path, e) && readSections(path, kAfter, e); });
}

RK_API int tvsDbWriteEnvFile(DrawingId id, const char* path) {
  const DbEnvironment* e = environmentOf(id);
  if (!e || !path) return 0;
  return guarded([&] { return writeSections(path, kBefore, e) && writePaperScale(path, e) && writeSections(path, kAfter, e); });
}
