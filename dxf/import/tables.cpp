// The TABLES reader of the DXF import: LAYER entries into the drawing's
// layer rows and the import's own table, DIMSTYLE and STYLE entries into
// lists for the readers, other tables passed over; then the header's text
// styles resolved to fonts of the drawing.
#include <cmath>
#include <cstring>

#include "RkDXF32/import_steps.h"
#include "RkSys32.h"
#include "import_internal.h"

namespace {

using rk::dxfimport::copyCut;
using rk::dxfimport::valueInt;
using rk::dxfimport::valueReal;

// Lengths for codes 41 and 43 must stay below this bound. The text height of code 140 may equal it
// and must also reach kTiny. A value out of range is dropped, so the style keeps the drawing's
// default.
constexpr double kHuge = 1e15;
constexpr double kTiny = 1e-6;

bool isCode0(const DxfGroup* g) { return g && g->code == 0; }
bool isEndTab(const DxfGroup* g) { return dxfGroupIs(g, 0, "ENDTAB"); }

// The memory comes from sysKrnlGlobalAllocPtr, so it goes back through sysKrnlGlobalFreePtr, as
// the two free functions below do. T has to be a plain struct because its bytes are simply
// cleared. The cleared `next` is what lets append() link the item as the end of a list.
template <class T>
T* allocZeroed() {
  void* p = sysKrnlGlobalAllocPtr(0x42, sizeof(T));
  if (!p) return nullptr;
  std::memset(p, 0, sizeof(T));
  return static_cast<T*>(p);
}

// The pair after the table's ENDTAB (the first of code 0 after it), or null.
const DxfGroup* dxfSkipTable(const DxfGroup* g) {
  for (; g; g = g->next)
    if (isEndTab(g)) return g->next;
  return nullptr;
}

// Reads one entry's pairs and leaves `g`, taken by reference, on the next pair of code 0 or on
// null. With `keep` false the row number lies past the table, so the values go into `local`. The
// pairs still have to be consumed for the caller to reach the next entry.
void readLayerEntry(DbCtrl* db, const DxfGroup*& g, size_t row, bool keep, bool* named) {
  DxfImportContext* ctx = dxfContext();
  DxfLayerRow local{};
  DxfLayerRow& r = keep ? ctx->layers[row] : local;
  if (keep) rk::dxfimport::layerRowsChanged();
  // An entry without a name does not advance the count, so the next entry gets the same row.
  // Without this reset it would inherit colour and line type from the nameless one.
  r = DxfLayerRow{};
  r.color = 1;
  r.lineType = 1;
  uint8_t state = 0;
  *named = false;
  for (; g && g->code != 0; g = g->next) {
    switch (g->code) {
      case 2:
        copyCut(r.name, kDxfLayerNameMax + 1, g->value);
        *named = r.name[0] != 0;
        break;
      case 6: r.lineType = dxfLineTypeNumber(g->value); break;
      case 62: {
        // Bit 15 of the mapped colour goes into bit 0 of the layer state, the rest is the colour:
        // 0x8003 gives state 1 and colour 3.
        uint16_t c = dxfColorMap(g);
        if (c & 0x8000) state |= 1;
        r.color = c & 0x7FFF;
        break;
      }
      case 70: if (std::strcmp(g->value, "4") == 0 || valueInt(g) == 4) state |= 2; break;
      default: break;
    }
  }
  // The drawing's layer is written only once all pairs are read, since the name, colour and flags
  // may come in any order. A nameless entry leaves it untouched.
  if (keep && *named) {
    LayerInfo& info = db->layers[row];
    info.hidden = state;
    copyCut(info.name, sizeof info.name, r.name);
    ctx->layerFresh[row] = 1;
  }
}

const DxfGroup* dxfReadLayerTable(DbCtrl* db, const DxfGroup* g) {
  size_t count = 0;
  while (g && !isCode0(g)) g = g->next;
  while (g) {
    if (isEndTab(g)) {
      // Stored only at ENDTAB. A list that breaks off earlier leaves the zero set by
      // dxfReadTables.
      dxfContext()->layerCount = static_cast<uint16_t>(count);
      return g->next;
    }
    // Steps over the entry's own pair of code 0. readLayerEntry stops at such a pair, so without
    // this step the loop would not move on.
    g = g->next;
    bool named = false;
    readLayerEntry(db, g, count, count < kDxfLayerRows, &named);
    if (named && count < kDxfLayerRows) count++;
  }
  return nullptr;
}

void dimStyleGroup(DxfDimStyle* s, const DxfGroup* g, const DxfCvPrm* prm) {
  // With inAnnotPropSwitch at 0 the file's value is taken whatever the source setting says;
  // otherwise only a source of 0 lets it through.
  auto steered = [prm](uint16_t source) { return prm->inAnnotPropSwitch == 0 || source == 0; };
  double v = valueReal(g);
  long n = valueInt(g);
  // Clamped to 0..6, so -1 becomes 0 and 8 becomes 6. A negative value in the style therefore
  // still means that the file gave none.
  auto decimals = [](long x) { return static_cast<int32_t>(x < 0 ? 0 : x > 6 ? 6 : x); };
  auto color = [g](bool oneFor255) {
    int c = dxfColorMap(g) & 0xFF;
    return static_cast<uint8_t>(oneFor255 && c == 255 ? 1 : c);
  };
  switch (g->code) {
    case 2: copyCut(s->name, sizeof s->name, g->value); break;
    case 5:
      s->arrow[0] = static_cast<uint8_t>(dxfArrowKind(g->value, prm));
      s->dimension.termType = s->dimension.leaderType = s->arrow[0];
      break;
    case 6: s->arrow[1] = static_cast<uint8_t>(dxfArrowKind(g->value, prm)); break;
    case 7: s->arrow[2] = static_cast<uint8_t>(dxfArrowKind(g->value, prm)); break;
    case 41:
      if (steered(prm->inArrowSizeSource) && v >= 0 && v < kHuge) {
        s->dimension.termLength = s->dimension.leaderLength = v;
        s->dimension.overLine = 2 * v;
      }
      break;
    case 42: if (steered(prm->inDimOffsetSource)) s->dimension.shift = v; break;
    case 43: if (v >= 0 && v < kHuge) s->dimension.span = v; break;
    // Codes 44 and 46 compete for the same offset. inOvershootMode picks one of them, so their
    // order in the file does not matter.
    case 44: if (steered(prm->inOvershootSource) && prm->inOvershootMode == 1) s->dimension.offset = v; break;
    case 46: if (steered(prm->inOvershootSource) && prm->inOvershootMode == 0) s->dimension.offset = v; break;
    case 73: s->textInsideHoriz = static_cast<uint8_t>(n); break;
    case 74: s->textOutsideHoriz = static_cast<uint8_t>(n); break;
    // Codes 75 and 76 suppress an extension line, while the fields say whether it is shown, hence
    // the inversion: 1 in the file gives 0 here.
    case 75: s->ext1Shown = n == 0 ? 1 : 0; break;
    case 76: s->ext2Shown = n == 0 ? 1 : 0; break;
    case 78: s->dimension.zeroOmit = n == 0 || n == 8 || n == 12 ? 1 : 0; break;
    case 79: s->angZeroSuppress = n == 2 || n == 3 ? 1 : 0; break;
    case 140:
      // Width and spacings follow from the height: 2.5 gives a width of 1.575 and spacings of
      // 0.26775. A height of 0 fails the test and leaves all four defaults.
      if (v >= kTiny && v <= kHuge) {
        s->dimnText.height = v;
        s->dimnText.width = 0.63 * v;
        s->dimnText.charSpacing = s->dimnText.lineSpacing = 0.17 * 0.63 * v;
      }
      break;
    case 144: s->lengthFactor = v; break;
    // Kept with its sign, because framedStyle in dim_value_text.cpp takes a negative gap as the
    // mark of a framed text.
    case 147: s->textGap = v; break;
    case 172: s->forceLineInside = static_cast<uint8_t>(n); break;
    case 173: s->arrowFlag = n != 0 ? 1 : 0; break;
    case 176: s->dimension.color = color(true); break;
    case 177: s->extColor = color(false); break;
    case 178: s->dimnText.color = color(true); break;
    case 179: s->angDecimals = decimals(n); break;
    case 271:
      s->decimals = decimals(n);
      s->dimension.decimals = static_cast<uint8_t>(s->decimals);
      break;
    case 275: s->angUnit = static_cast<int32_t>(n); break;
    case 277: if (n == 6) s->dimension.prod = 1; break;
    case 279: s->textMove = static_cast<uint8_t>(n); break;
    case 288: s->userText = static_cast<uint8_t>(n); break;
    case 289: s->arrowTextFit = static_cast<uint8_t>(n); break;
    case 371: s->lineWeight = static_cast<int32_t>(n); break;
    default: break;
  }
}

// Starts a style from the drawing's defaults, so a code missing from the entry leaves a usable
// value. extColor comes from the import context, where dxfReadSections has put the default
// dimension colour.
DxfDimStyle* newDimStyle(const DbCtrl* db) {
  auto* s = allocZeroed<DxfDimStyle>();
  if (!s) return nullptr;
  s->dimension = db->defaults.dimension;
  s->dimnText = db->defaults.dimnText;
  s->extColor = dxfContext()->extColor;
  s->arrow[0] = s->arrow[1] = s->arrow[2] = s->dimension.termType;
  s->ext1Shown = s->ext2Shown = 1;
  s->lengthFactor = 1.0;
  s->textMove = 255;
  s->lineWeight = -2;
  s->angDecimals = s->angUnit = s->decimals = -1;
  return s;
}

// Walking the address of each link makes the empty list no special case and keeps the entries in
// file order. The item's own `next` must be null.
template <class T>
void append(T*& head, T* item) {
  T** tail = &head;
  while (*tail) tail = &(*tail)->next;
  *tail = item;
}

const DxfGroup* dxfReadDimStyleTable(DbCtrl* db, const DxfGroup* g, const DxfCvPrm* prm, bool* failed) {
  while (g && !isCode0(g)) g = g->next;
  while (g) {
    if (isEndTab(g)) return g->next;
    DxfDimStyle* s = newDimStyle(db);
    if (!s) {
      *failed = true;
      return nullptr;
    }
    // Linked before its pairs are read, so the context's list owns the style even if the table
    // breaks off, and dxfFreeDimStyles releases it.
    append(dxfContext()->dimStyles, s);
    for (g = g->next; g && !isCode0(g); g = g->next) dimStyleGroup(s, g, prm);
  }
  return nullptr;
}

const DxfGroup* dxfReadStyleTable(const DxfGroup* g, bool* failed) {
  while (g && !isCode0(g)) g = g->next;
  while (g) {
    if (isEndTab(g)) return g->next;
    auto* s = allocZeroed<DxfTextStyle>();
    if (!s) {
      *failed = true;
      return nullptr;
    }
    append(dxfContext()->textStyles, s);
    for (g = g->next; g && !isCode0(g); g = g->next) {
      switch (g->code) {
        case 2: copyCut(s->name, sizeof s->name, g->value); break;
        case 3: copyCut(s->fontFile, sizeof s->fontFile, g->value); break;
        case 4: copyCut(s->bigFontFile, sizeof s->bigFontFile, g->value); break;
        case 40: s->height = valueReal(g); break;
        case 41: s->widthFactor = valueReal(g); break;
        case 42: s->lastHeight = valueReal(g); break;
        case 50: s->oblique = valueReal(g); break;
        // Only bit 4 of the flags counts, so 68 (64 + 4) marks a vertical style too.
        case 70: s->vertical = (valueInt(g) & 4) ? 1 : 0; break;
        default: break;
      }
    }
  }
  return nullptr;
}

// One table from its 0 TABLE pair (followed by the name pair): the pair
// after its ENDTAB, or null when the table is malformed.
const DxfGroup* dxfReadTable(DbCtrl* db, const DxfGroup* table, DxfCvPrm* prm) {
  // The caller has checked that the name pair exists; it is not tested again here.
  const DxfGroup* name = table->next;
  const DxfGroup* start = name->next;  // the readers pass over pairs up to the first entry
  bool failed = false;
  const DxfGroup* next = nullptr;
  switch (dxfTableKind(name)) {
    case 0: next = dxfReadLayerTable(db, start); break;
    case 1: next = dxfReadDimStyleTable(db, start, prm, &failed); break;
    case 2: next = dxfReadStyleTable(start, &failed); break;
    default: next = dxfSkipTable(name); break;
  }
  return failed ? nullptr : next;
}

// The header's text style resolved into a default text record's font (or,
// without a usable font, its width and the slant of a vertical style).
template <class Target>
void resolveStyle(const char* name, Target& target) {
  if (!name[0]) return;
  const DxfTextStyle* s = dxfFindTextStyle(name);
  if (!s || !s->fontFile[0]) return;
  int index = dxfFontIndexOfFile(s->fontFile);
  // 255 means that no font was found. With a font the target's width and slant stay as they are;
  // without one the width becomes height times factor, for example 3.0 * 0.8 = 2.4.
  if (index != 255) {
    target.font = static_cast<uint8_t>(index);
    return;
  }
  target.width = target.height * s->widthFactor;
  // Degrees in the file; the slant is kept in radians, upright at 90 degrees.
  if (s->vertical) target.slant = (s->oblique - 90.0) * rk::dxfimport::kPi / 180.0;
}

}  // namespace

// The numbers are the cases of the switch in dxfReadTable. The comparison is exact and
// case-sensitive; any other name, or a null pair, gives 3 and the table is passed over.
RK_API int dxfTableKind(const DxfGroup* pair) {
  if (!pair) return 3;
  if (std::strcmp(pair->value, "LAYER") == 0) return 0;
  if (std::strcmp(pair->value, "DIMSTYLE") == 0) return 1;
  if (std::strcmp(pair->value, "STYLE") == 0) return 2;
  return 3;
}

RK_API int dxfReadTables(DbCtrl* db, DxfGroup* list, DxfCvPrm* prm) {
  DxfImportContext* ctx = dxfContext();
  ctx->layerCount = 0;
  const DxfGroup* g = list;
  // The list must still hold its ENDSEC pair: running out of pairs after a table counts as
  // malformed and returns 0. Entries read up to then stay in the context's lists.
  while (g && !dxfGroupIs(g, 0, "ENDSEC")) {
    if (!dxfGroupIs(g, 0, "TABLE") || !g->next) return 0;
    g = dxfReadTable(db, g, prm);
    if (!g) return 0;
  }
  // Done after the loop because the STYLE table may stand anywhere in the section, and the names
  // can be looked up only once it is read.
  resolveStyle(ctx->textStyle, db->defaults.text);
  resolveStyle(ctx->dimTextStyle, db->defaults.dimnText);
  return 1;
}

// The head moves on before its item is freed, so the context never points at freed memory. The
// list ends up null, and a second call does nothing.
RK_API void dxfFreeDimStyles(void) {
  DxfImportContext* ctx = dxfContext();
  while (DxfDimStyle* s = ctx->dimStyles) {
    ctx->dimStyles = s->next;
    sysKrnlGlobalFreePtr(s);
  }
}

RK_API void dxfFreeTextStyles(void) {
  DxfImportContext* ctx = dxfContext();
  while (DxfTextStyle* s = ctx->textStyles) {
    ctx->textStyles = s->next;
    sysKrnlGlobalFreePtr(s);
  }
}
