// The HEADER reader of the DXF import: about forty header variables turned
// into the drawing's default styles, environment settings, origin offset
// and extents box, steered by the conversion parameters; the paper scale
// from $DIMSCALE and the pens by colour or line weight.
#include <cmath>
#include <cstring>

#include "RkDXF32/import_steps.h"
#include "import_internal.h"

namespace {

using rk::dxfimport::kPi;
using rk::dxfimport::valueInt;
using rk::dxfimport::valueReal;

constexpr double kHuge = 1e15;
constexpr double kTiny = 1e-6;
constexpr double kScaleMin = 0.0001;
constexpr double kScaleMax = 999999990.0;
constexpr uint8_t kMaxDecimals = 6;

// Each enumerator is the index of its name in kNames, so both lists must keep the same order. A
// new enumerator without a name would leave a null pointer at the end of the table, which the
// strcmp in dxfFindHeaderVar would then read.
enum Var {
  kAcadVer, kAunits, kCeColor, kDimAsz, kDimClrD, kDimClrE, kDimClrT, kDimDli, kDimExe, kDimDle, kDimExo,
  kDimGap, kDimLfac, kDimScale, kDimTxt, kPdMode, kPdSize, kTextSize, kGridMode, kGridUnit, kSnapAng,
  kDimBlk, kDimBlk1, kDimBlk2, kDimSe1, kDimSe2, kDimZin, kDimTix, kDimAltD, kDimLwd, kCelWeight,
  kExtMax, kExtMin, kInsBase, kDimAunit, kLunits, kDimLunit, kDimTfac, kDimDec, kTextStyle, kDimTxSty,
  kVarCount
};
const char* const kNames[kVarCount] = {
    "$ACADVER", "$AUNITS", "$CECOLOR", "$DIMASZ", "$DIMCLRD", "$DIMCLRE", "$DIMCLRT", "$DIMDLI", "$DIMEXE",
    "$DIMDLE", "$DIMEXO", "$DIMGAP", "$DIMLFAC", "$DIMSCALE", "$DIMTXT", "$PDMODE", "$PDSIZE", "$TEXTSIZE",
    "$GRIDMODE", "$GRIDUNIT", "$SNAPANG", "$DIMBLK", "$DIMBLK1", "$DIMBLK2", "$DIMSE1", "$DIMSE2", "$DIMZIN",
    "$DIMTIX", "$DIMALTD", "$DIMLWD", "$CELWEIGHT", "$EXTMAX", "$EXTMIN", "$INSBASE", "$DIMAUNIT", "$LUNITS",
    "$DIMLUNIT", "$DIMTFAC", "$DIMDEC", "$TEXTSTYLE", "$DIMTXSTY"};

// A value that the file steers: standard annotation, or the source is the file.
bool steered(const DxfCvPrm* prm, uint16_t source) { return prm->inAnnotPropSwitch == 0 || source == 0; }

// A mapped colour in the drawing's 8-bit range: BYBLOCK, BYLAYER and 255
// become 1, colours above 8 move up by 8; one that would pass 255 is out
// of range (-1: the setting stays).
int headerColor(const DxfGroup* g, bool zeroIsOne) {
  // With zeroIsOne set, 0 and 255 both give 1. Colour 8 stays 8, 9 becomes 17 and 247 becomes 255,
  // while 248 would give 256 and so returns -1.
  int c = dxfColorMap(g) & 0xFF;
  if (c == 255 || (c == 0 && zeroIsOne)) return 1;
  if (c == 0) return 0;
  if (c > 8) return c + 8 > 255 ? -1 : c + 8;
  return c;
}

// The limits apply before the narrowing: 300 gives 6, where a bare cast to 8 bits would wrap it to
// 44.
uint8_t decimalsOf(long v) { return static_cast<uint8_t>(v < 0 ? 0 : v > kMaxDecimals ? kMaxDecimals : v); }

// Lets the dimension variables win over the general or alternate ones in whichever order the file
// has them: once $DIMAUNIT, $DIMLUNIT or $DIMDEC was read, a later $AUNITS, $LUNITS or $DIMALTD
// changes nothing. The flags last for one header.
struct HeaderState {
  bool dimAunitSeen = false;
  bool dimLunitSeen = false;
  bool dimDecSeen = false;
};

// Only the first view slot counts; the list and its count are tested before that slot is touched.
bool hasWindowView(const DbCtrl* db) { return db->views && db->views->count > 0 && db->views->slots[0].window; }

// Runs after the whole list, because the colours and weights it looks up may stand anywhere in the
// header. A variable the file lacks leaves the context's earlier value in use. Modes other than 1
// and 2 keep the pens as they are.
void applyPens(DbCtrl* db, const DxfCvPrm* prm, const DxfImportContext* ctx) {
  DbDefaults& d = db->defaults;
  if (prm->inPenMode == 1) {
    // The context holds the file's own number, not the mapped colour, so it must be checked before
    // it indexes the pen table.
    if (ctx->headerClrD >= 0 && ctx->headerClrD < 256) d.dimension.pen = prm->inColorToPen[ctx->headerClrD];
    if (ctx->headerClrT >= 0 && ctx->headerClrT < 256) d.dimnText.pen = prm->inColorToPen[ctx->headerClrT];
  } else if (prm->inPenMode == 2) {
    d.dimension.pen = prm->inLineWidthToPen[dxfWeightIndex(ctx->headerLwd)];
    uint8_t pen = prm->inLineWidthToPen[dxfWeightIndex(ctx->headerCelWeight)];
    d.dimnText.pen = pen;
    d.attr.pen = pen;
  }
}

void applyVar(DbCtrl* db, const DxfCvPrm* prm, int var, const DxfGroup* v, HeaderState& st) {
  DxfImportContext* ctx = dxfContext();
  DbDefaults& d = db->defaults;
  DbEnvironment& env = db->environment;
  double x = valueReal(v);
  long n = valueInt(v);
  // A point's y is taken only from a code 20 pair directly after its x; otherwise the y settings
  // stay untouched.
  const DxfGroup* yPair = v->next && v->next->code == 20 ? v->next : nullptr;
  switch (var) {
    case kAcadVer: rk::dxfimport::copyCut(ctx->version, sizeof ctx->version, v->value); break;
    case kAunits: if (!st.dimAunitSeen) env.unit.angle = n == 1 ? 1 : 0; break;
    case kDimAunit: env.unit.angle = n == 1 ? 1 : 0; st.dimAunitSeen = true; break;
    case kCeColor: { int c = headerColor(v, true); if (c > 0) d.attr.color = static_cast<uint8_t>(c); break; }
    case kDimClrD: { int c = headerColor(v, true); if (c > 0) d.dimension.color = static_cast<uint8_t>(c); ctx->headerClrD = static_cast<int32_t>(n); break; }
    case kDimClrT: { int c = headerColor(v, true); if (c > 0) d.dimnText.color = static_cast<uint8_t>(c); ctx->headerClrT = static_cast<int32_t>(n); break; }
    case kDimClrE: ctx->extColor = static_cast<uint8_t>(dxfColorMap(v)); break;
    case kDimAsz:
      // A value out of range keeps the old setting, and so does a NaN, since both comparisons are
      // false for it.
      if (steered(prm, prm->inArrowSizeSource) && x >= 0 && x < kHuge) {
        d.dimension.termLength = d.dimension.leaderLength = x;
        d.dimension.overLine = 2 * x;
      }
      break;
    case kDimDli: if (x >= 0 && x < kHuge) d.dimension.span = x; break;
    // $DIMEXE and $DIMDLE feed the same offset field; inOvershootMode picks which of them may
    // write it, so their order in the file does not matter.
    case kDimExe: if (steered(prm, prm->inOvershootSource) && prm->inOvershootMode == 1 && x >= 0 && x < kHuge) d.dimension.offset = x; break;
    case kDimDle: if (steered(prm, prm->inOvershootSource) && prm->inOvershootMode == 0 && x >= 0 && x < kHuge) d.dimension.offset = x; break;
    case kDimExo: if (steered(prm, prm->inDimOffsetSource) && x >= 0 && x < kHuge) d.dimension.shift = x; break;
    // Unlike the lengths above, an unusable gap resets the offset to 0 instead of keeping the old
    // one.
    case kDimGap: env.annotate.offset = x >= 0 && x <= kHuge ? x : 0; break;
    case kDimScale:
      // The divisor follows the file even when the parameters keep the paper scale from being
      // steered. Out of range, it falls back to the paper scale already in the environment, so the
      // final division in dxfReadHeader does not use the rejected value.
      ctx->scaleDivisor = x;
      if (x >= kScaleMin && x <= kScaleMax) {
        if (steered(prm, prm->inScaleSource)) dxfHeaderPaperScale(db, x);
      } else {
        ctx->scaleDivisor = env.pScale.factor;
      }
      break;
    case kDimTxt:
      if (x >= kTiny && x <= kHuge) {
        d.dimnText.height = x;
        // The width is 0.63 of the height and both spacings 0.17 of that width: a height of 10
        // gives 6.3 and 1.071.
        d.dimnText.width = 0.63 * x;
        d.dimnText.charSpacing = d.dimnText.lineSpacing = 0.17 * 0.63 * x;
      }
      break;
    case kTextSize:
      if (x >= kTiny && x <= kHuge) {
        d.text.height = d.text.width = x;
        d.text.charSpacing = d.text.lineSpacing = 0.17 * x;
      }
      break;
    case kGridMode: env.grid.on = n != 0 ? 1 : 0; break;
    case kGridUnit:
      if (x >= kTiny && x <= 1000) {
        env.grid.intervalX = x;
        // A missing or unusable y leaves intervalY alone, while intervalX has already been set.
        double y = yPair ? valueReal(yPair) : 0;
        if (y >= kTiny && y <= 1000) env.grid.intervalY = y;
      }
      break;
    case kSnapAng: if (x >= kTiny && x < 90) env.grid.angle = x * kPi / 180; break;
    case kDimZin: d.dimension.zeroOmit = n == 0 || n == 8 || n == 12 ? 1 : 0; break;
    case kDimTix: ctx->textInside = n != 0 ? 1 : 0; break;
    case kDimAltD: if (!st.dimDecSeen) d.dimension.decimals = decimalsOf(n); break;
    case kDimDec: d.dimension.decimals = decimalsOf(n); st.dimDecSeen = true; break;
    case kDimLwd: ctx->headerLwd = static_cast<int32_t>(n); break;
    case kCelWeight: ctx->headerCelWeight = static_cast<int32_t>(n); break;
    case kExtMax:
      if (hasWindowView(db)) {
        db->views->slots[0].view.maxX = x;
        if (yPair) db->views->slots[0].view.maxY = valueReal(yPair);
      }
      break;
    case kExtMin:
    case kInsBase:
      if (hasWindowView(db)) {
        db->views->slots[0].view.minX = x;
        if (yPair) db->views->slots[0].view.minY = valueReal(yPair);
        if (var == kInsBase && yPair) db->originOffset = {x, valueReal(yPair)};
      }
      break;
    case kLunits: if (!st.dimLunitSeen) env.unit.length = n == 3 || n == 4 ? 3 : 0; break;
    case kDimLunit:
      env.unit.length = n == 3 || n == 4 ? 3 : 0;
      d.dimension.prod = n == 6 ? 1 : 0;
      st.dimLunitSeen = true;
      break;
    case kDimTfac: {
      // The ratio becomes a whole percentage between 50 and 100: 0.75 gives 75, 0.3 gives 50 and
      // 1.5 gives 100.
      double p = std::trunc(x * 100);
      env.textRatio[1] = static_cast<uint8_t>(p < 50 ? 50 : p > 100 ? 100 : p);
      break;
    }
    case kTextStyle: rk::dxfimport::copyCut(ctx->textStyle, sizeof ctx->textStyle, v->value); break;
    case kDimTxSty: rk::dxfimport::copyCut(ctx->dimTextStyle, sizeof ctx->dimTextStyle, v->value); break;
    default: break;  // read and ignored
  }
}

void scaleTextSizes(DefText& t, double f, bool multiply) {
  // A zero, infinite or NaN factor leaves the sizes unchanged, in either direction.
  if (!(f != 0) || !std::isfinite(f)) return;
  double* sizes[] = {&t.height, &t.width, &t.charSpacing, &t.lineSpacing};
  for (double* s : sizes) *s = multiply ? *s * f : *s / f;
}

}  // namespace

// Returns the Var index, or kVarCount for a null pair, a pair whose code is not 9, or an unlisted
// name. The match is exact, including case and the leading dollar sign.
RK_API int dxfFindHeaderVar(const DxfGroup* pair) {
  if (!pair || pair->code != 9) return kVarCount;
  for (int i = 0; i < kVarCount; i++)
    if (std::strcmp(pair->value, kNames[i]) == 0) return i;
  return kVarCount;
}

// Stores the factor and its reciprocal as text, so v = 50 is written from 0.02. The division needs
// a nonzero v; the range test on $DIMSCALE ensures that for the header's own call.
RK_API void dxfHeaderPaperScale(DbCtrl* db, double v) {
  EnvPScale& ps = db->environment.pScale;
  ps.factor = v;
  ps.index = 6;
  dxfScaleText(1.0 / v, ps.text, sizeof ps.text);
}

RK_API int dxfReadHeader(DbCtrl* db, DxfGroup* list, DxfCvPrm* prm) {
  DxfImportContext* ctx = dxfContext();
  // The default text sizes are brought to undivided units with the old divisor and divided by the
  // new one after the loop. $TEXTSIZE 5 with $DIMSCALE 2 thus ends as height 2.5 whichever comes
  // first, and without $TEXTSIZE the existing sizes are converted from the old divisor to the new
  // one.
  scaleTextSizes(db->defaults.text, ctx->scaleDivisor, true);
  HeaderState st;
  for (const DxfGroup* g = list; g; g = g->next) {
    int var = dxfFindHeaderVar(g);
    // A name at the very end of the list has no value and is skipped. Value pairs are visited too,
    // but are passed over unless their code is 9.
    if (var == kVarCount || !g->next) continue;
    applyVar(db, prm, var, g->next, st);
  }
  // Must come after the loop, when scaleDivisor has its final value. Only the general text is
  // rescaled; dimension text keeps the height read from $DIMTXT.
  scaleTextSizes(db->defaults.text, ctx->scaleDivisor, false);
  applyPens(db, prm, ctx);
  return 1;
}
