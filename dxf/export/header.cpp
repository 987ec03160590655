// The HEADER section of an export: the fixed list of variables with the
// drawing's area, grid, current attributes and dimension defaults, the size
// rules of the export parameters, and the creation and update dates as
// Julian day numbers.
#include <cstring>

#include "RkPlatform.h"
#include "RkWin.h"
#include "export_internal.h"

namespace rk::dxfexport {

namespace {

constexpr double kJulianTail = 11.0 / 2147483648.0;  // 11 / 2^31
constexpr int kJulian1981 = 2444606;

bool leapYear(int y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

// Values the size rules choose: the drawing's own, fixed, or an override.
double chosen(uint16_t selector, double drawing, double fixed, double override) {
  return selector == 0 ? drawing : selector == 1 ? fixed : override;
}

struct Sizes {
  double textSize, dimScale, arrow, extOffset, overshoot, dimTxt;
  int tih, tad;
};

Sizes sizeRules(const DbCtrl* db, const DxfCvPrm* prm) {
  const DbDefaults& d = db->defaults;
  double paper = db->environment.pScale.factor;
  bool on = prm->outAnnotPropSwitch != 0;
  Sizes s{};
  s.textSize = on ? chosen(prm->outTextSizeSource, d.text.height, 3.5, prm->outDimTextSize) : d.text.height * paper;
  s.dimScale = on && prm->outScaleSource != 0 ? prm->outScale : paper;
  s.arrow = on ? chosen(prm->outArrowSizeSource, d.dimension.termLength, 2.0, prm->outArrowSize) : d.dimension.termLength;
  s.extOffset = on ? chosen(prm->outDimOffsetSource, d.dimension.shift, 1.0, prm->outDimOffset) : d.dimension.shift;
  s.overshoot = on ? chosen(prm->outOvershootSource, d.dimension.offset, 1.0, prm->outOvershoot) : d.dimension.offset;
  s.dimTxt = on ? chosen(prm->outTextSizeSource, d.dimnText.height, 3.5, prm->outDimTextSize) : d.dimnText.height;
  switch (d.dimension.prod) {
    case 1: s.tih = 0, s.tad = 0; break;
    case 2: s.tih = 1, s.tad = 0; break;
    case 3: s.tih = 1, s.tad = 1; break;
    default: s.tih = 0, s.tad = 1; break;
  }
  return s;
}

const char* versionText(const DxfCvPrm* prm) {
  switch (prm->outVersion) {
    case 0: return "AC1006";
    case 2: return "AC1012";
    default: return "AC1009";
  }
}

int colourOf(int colour, const DxfCvPrm* prm) { return dxfColor(colour, 0, prm); }

}  // namespace

int dxfDaysBeforeMonth(int month) {
  static const int kDays[12] = {0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334};
  return month >= 1 && month <= 12 ? kDays[month - 1] : 0;
}

double dxfJulianDate(int year, int month, int day) {
  long days = 0;
  for (int y = 1981; y < year; y++) days += leapYear(y) ? 366 : 365;
  for (int y = year; y < 1981; y++) days -= leapYear(y) ? 366 : 365;
  days += dxfDaysBeforeMonth(month);
  if (leapYear(year) && month >= 3) days += 1;
  days += day - 1;
  return static_cast<double>(days + kJulian1981) + kJulianTail;
}

// Today in UTC, moved on by one day from 15:00 UTC: years since 1900 x 10000
// + month x 100 + day.
uint32_t dxfTodayDate() {
  SYSTEMTIME t{};
  GetSystemTime(&t);
  int y = t.wYear, m = t.wMonth, d = t.wDay;
  if (t.wHour >= 15) {
    static const int kLength[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    int length = m == 2 && y % 4 == 0 ? 29 : kLength[(m - 1) % 12];
    if (++d > length) {
      d = 1;
      if (++m > 12) m = 1, y++;
    }
  }
  return static_cast<uint32_t>((y - 1900) * 10000 + m * 100 + d);
}

double julianOf(uint32_t date) {
  if (date == 0) date = dxfTodayDate();
  return dxfJulianDate(static_cast<int>(date / 10000) + 1900, static_cast<int>(date / 100 % 100),
                    static_cast<int>(date % 100));
}

namespace {

// $TDCREATE and $TDUPDATE: the file's creation and update dates as Julian
// days, a date not set (or no file information) being today.
int dxfWriteDates(const FilebFileInfo* fileInfo) {
  uint32_t created = fileInfo ? fileInfo->created : 0, updated = fileInfo ? fileInfo->updated : 0;
  return put<"  9\r\n$TDCREATE\r\n 40\r\n%.10f\r\n  9\r\n$TDUPDATE\r\n 40\r\n%.10f\r\n">(kTargetMain, julianOf(created),
                                                                                          julianOf(updated));
}

}  // namespace

int dxfWriteHeader(DbCtrl* db, const DocIoInfo* info, const FilebFileInfo* fileInfo, const DxfCvPrm* prm) {
  const DbDefaults& d = db->defaults;
  const DbEnvironment& env = db->environment;
  Sizes s = sizeRules(db, prm);
  ExportState& st = state();
  st.dimTxt = s.dimTxt;
  st.dimScale = s.dimScale;
  char clayer[kLayerNameSize], celtype[kLineTypeNameSize];
  std::strcpy(clayer, layerName(db->currentLayer + 1));
  dxfLineTypeName(celtype, sizeof celtype, d.attr.lineType);
  const uint8_t M = kTargetMain;
  if (!put<"  0\r\nSECTION\r\n  2\r\nHEADER\r\n  9\r\n$ACADVER\r\n  1\r\n%s\r\n"
           "  9\r\n$DWGCODEPAGE\r\n  3\r\ndos932\r\n">(M, versionText(prm)) ||
      !put<"  9\r\n$INSBASE\r\n 10\r\n%.10f\r\n 20\r\n%.10f\r\n">(M, info->baseX, info->baseY) ||
      !put<"  9\r\n$EXTMIN\r\n 10\r\n%.10f\r\n 20\r\n%.10f\r\n  9\r\n$EXTMAX\r\n 10\r\n%.10f\r\n 20\r\n%.10f\r\n">(M,
           info->minX, info->minY, info->maxX, info->maxY) ||
      !put<"  9\r\n$LIMMIN\r\n 10\r\n%.10f\r\n 20\r\n%.10f\r\n  9\r\n$LIMMAX\r\n 10\r\n%.10f\r\n 20\r\n%.10f\r\n">(M,
           info->minX, info->minY, info->maxX, info->maxY) ||
      !put<"  9\r\n$VIEWCTR\r\n 10\r\n%.10f\r\n 20\r\n%.10f\r\n  9\r\n$VIEWSIZE\r\n 40\r\n%.10f\r\n">(M, 0.0, 0.0,
                                                                                                      0.0) ||
      !putText(M, "  9\r\n$SNAPMODE\r\n 70\r\n     0\r\n  9\r\n$SNAPUNIT\r\n 10\r\n20.0\r\n 20\r\n20.0\r\n") ||
      !put<"  9\r\n$SNAPBASE\r\n 10\r\n%f\r\n 20\r\n%f\r\n">(M, db->gridRef.x, db->gridRef.y) ||
      !putText(M, "  9\r\n$SNAPANG\r\n 50\r\n0.0\r\n  9\r\n$SNAPSTYLE\r\n 70\r\n     0\r\n  9\r\n$SNAPISOPAIR\r\n 70\r\n     0\r\n")) {
    return 0;
  }
  if (!put<"  9\r\n$GRIDMODE\r\n 70\r\n%6d\r\n">(M, env.grid.on ? 1 : 0) ||
      !put<"  9\r\n$GRIDUNIT\r\n 10\r\n%f\r\n 20\r\n%f\r\n">(M, env.grid.intervalX, env.grid.intervalY) ||
      !putText(M, "  9\r\n$ORTHOMODE\r\n 70\r\n     0\r\n  9\r\n$REGENMODE\r\n 70\r\n     0\r\n  9\r\n$FILLMODE\r\n 70\r\n     1\r\n"
                  "  9\r\n$QTEXTMODE\r\n 70\r\n     0\r\n  9\r\n$DRAGMODE\r\n 70\r\n     2\r\n  9\r\n$OSMODE\r\n 70\r\n     0\r\n"
                  "  9\r\n$ATTMODE\r\n 70\r\n     1\r\n") ||
      !put<"  9\r\n$TEXTSIZE\r\n 40\r\n%f\r\n  9\r\n$TRACEWID\r\n 40\r\n0.05\r\n"
           "  9\r\n$TEXTSTYLE\r\n  7\r\nSTANDARD\r\n">(M, s.textSize) ||
      !put<"  9\r\n$CLAYER\r\n  8\r\n%s\r\n  9\r\n$CELTYPE\r\n  6\r\n%s\r\n  9\r\n$CECOLOR\r\n  62\r\n%d\r\n">(
          M, clayer, celtype, colourOf(d.attr.color, prm)) ||
      !put<"  9\r\n$DIMSCALE\r\n 40\r\n%.10f\r\n  9\r\n$LTSCALE\r\n 40\r\n%.10f\r\n">(M, s.dimScale, s.dimScale) ||
      !put<"  9\r\n$DIMASZ\r\n 40\r\n%.10f\r\n  9\r\n$DIMEXO\r\n 40\r\n%.10f\r\n">(M, s.arrow, s.extOffset) ||
      !put<"  9\r\n$DIMDLI\r\n 40\r\n%f\r\n  9\r\n$DIMRND\r\n 40\r\n0.0\r\n">(M, d.dimension.span) ||
      !put<"  9\r\n$DIMEXE\r\n 40\r\n%.10f\r\n  9\r\n$DIMDLE\r\n 40\r\n%.10f\r\n">(M,
           prm->outOvershootMode == 1 ? s.overshoot : 0.0, prm->outOvershootMode == 1 ? 0.0 : s.overshoot)) {
    return 0;
  }
  // $DIMTIH and $DIMTOH are written once, with the placement values: a
  // reader keeps either the first or the last of a repeated variable.
  if (!put<"  9\r\n$DIMTP\r\n 40\r\n0.0\r\n  9\r\n$DIMTM\r\n 40\r\n0.0\r\n  9\r\n$DIMTXT\r\n 40\r\n%f\r\n">(
          M, s.dimTxt) ||
      !putText(M, "  9\r\n$DIMCEN\r\n 40\r\n0.09\r\n  9\r\n$DIMTSZ\r\n 40\r\n0.0\r\n") ||
      !putText(M, "  9\r\n$DIMTOL\r\n 70\r\n     0\r\n  9\r\n$DIMLIM\r\n 70\r\n     0\r\n  9\r\n$DIMSE1\r\n 70\r\n     0\r\n"
                  "  9\r\n$DIMSE2\r\n 70\r\n     0\r\n") ||
      !put<"  9\r\n$DIMTIH\r\n 70\r\n%6d\r\n  9\r\n$DIMTOH\r\n 70\r\n%6d\r\n  9\r\n$DIMTAD\r\n 70\r\n%6d\r\n">(M, s.tih,
           s.tih, s.tad) ||
      !put<"  9\r\n$DIMZIN\r\n 70\r\n%6d\r\n  9\r\n$DIMBLK\r\n  1\r\n\r\n">(M, d.dimension.zeroOmit ? 8 : 0) ||
      !putText(M, "  9\r\n$DIMASO\r\n 70\r\n     1\r\n  9\r\n$DIMSHO\r\n 70\r\n     0\r\n  9\r\n$DIMPOST\r\n  1\r\n\r\n"
                  "  9\r\n$DIMAPOST\r\n  1\r\n\r\n  9\r\n$DIMALT\r\n 70\r\n     0\r\n") ||
      !put<"  9\r\n$DIMALTD\r\n 70\r\n%6d\r\n">(M, static_cast<int>(d.dimension.decimals))) {
    return 0;
  }
  if (prm->outVersion == 1 || prm->outVersion == 2) {
    int line = colourOf(d.dimension.color, prm), text = colourOf(d.dimnText.color, prm);
    if (!put<"  9\r\n$DIMCLRD\r\n 70\r\n%6d\r\n  9\r\n$DIMCLRE\r\n 70\r\n%6d\r\n  9\r\n$DIMCLRT\r\n 70\r\n%6d\r\n">(
            M, line, line, text)) {
      return 0;
    }
  }
  if (!putText(M, "  9\r\n$DIMALTF\r\n 40\r\n25.4\r\n  9\r\n$DIMLFAC\r\n 40\r\n1.0\r\n  9\r\n$DIMTOFL\r\n 70\r\n     0\r\n"
                  "  9\r\n$DIMTVP\r\n 40\r\n0.0\r\n  9\r\n$DIMTIX\r\n 70\r\n     0\r\n  9\r\n$DIMSOXD\r\n 70\r\n     0\r\n"
                  "  9\r\n$DIMSAH\r\n 70\r\n     0\r\n  9\r\n$LUNITS\r\n 70\r\n     2\r\n  9\r\n$LUPREC\r\n 70\r\n     4\r\n"
                  "  9\r\n$AXISMODE\r\n 70\r\n     0\r\n  9\r\n$AXISUNIT\r\n 10\r\n0.0\r\n 20\r\n0.0\r\n"
                  "  9\r\n$SKETCHINC\r\n 40\r\n0.1\r\n  9\r\n$FILLETRAD\r\n 40\r\n0.0\r\n") ||
      !put<"  9\r\n$AUNITS\r\n 70\r\n%6d\r\n">(M, env.unit.angle ? 1 : 0) ||
      !putText(M, "  9\r\n$AUPREC\r\n 70\r\n     0\r\n  9\r\n$MENU\r\n  1\r\nACAD\r\n  9\r\n$ELEVATION\r\n 40\r\n0.0\r\n"
                  "  9\r\n$THICKNESS\r\n 40\r\n0.0\r\n  9\r\n$VIEWDIR\r\n 10\r\n0.0\r\n 20\r\n0.0\r\n 30\r\n1.0\r\n"
                  "  9\r\n$LIMCHECK\r\n 70\r\n     0\r\n  9\r\n$BLIPMODE\r\n 70\r\n     1\r\n"
                  "  9\r\n$CHAMFERA\r\n 40\r\n0.0\r\n  9\r\n$CHAMFERB\r\n 40\r\n0.0\r\n"
                  "  9\r\n$FASTZOOM\r\n 70\r\n     1\r\n  9\r\n$SKPOLY\r\n 70\r\n     0\r\n")) {
    return 0;
  }
  if (!dxfWriteDates(fileInfo) ||
      !putText(M, "  9\r\n$TDINDWG\r\n 40\r\n0.0000000000\r\n  9\r\n$TDUSRTIMER\r\n 40\r\n0.0000000000\r\n"
                  "  9\r\n$USRTIMER\r\n 70\r\n     1\r\n  9\r\n$ANGBASE\r\n 50\r\n0.0\r\n  9\r\n$ANGDIR\r\n 70\r\n     0\r\n"
                  "  9\r\n$PDMODE\r\n 70\r\n    65\r\n  9\r\n$PDSIZE\r\n 40\r\n0.2\r\n  9\r\n$PLINEWID\r\n 40\r\n0.0\r\n"
                  "  9\r\n$COORDS\r\n 70\r\n     2\r\n")) {
    return 0;
  }
  for (int i = 1; i <= 5; i++)
    if (!put<"  9\r\n$USERI%d\r\n 70\r\n     0\r\n">(M, i)) return 0;
  for (int i = 1; i <= 5; i++)
    if (!put<"  9\r\n$USERR%d\r\n 40\r\n0.0\r\n">(M, i)) return 0;
  return putText(M, "  0\r\nENDSEC\r\n");
}

}  // namespace rk::dxfexport
