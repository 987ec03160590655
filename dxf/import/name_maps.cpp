// The small maps from DXF vocabulary to native values that every reader of
// the import uses: colour numbers both ways, line-type names through the
// parameter lists (bound-reference prefixes removed), arrowhead block names,
// line weights, and lookups of this load's layers (through a hash index of
// the rows, rebuilt after the rows change) and styles.
#include <algorithm>
#include <cstdlib>
#include <iterator>
#include <cstring>
#include <string>
#include <vector>

#include "RkDXF32/import_steps.h"
#include "import_internal.h"

namespace {

constexpr uint16_t kOffBit = 0x8000;
constexpr int kWeights[24] = {0, 5, 9, 13, 15, 18, 20, 25, 30, 35, 40, 50, 53, 60, 70, 80, 90, 100, 106, 120, 140, 158, 200, 211};

bool dxfIsDigits(const std::string& s) {
  if (s.empty()) return false;
  for (char c : s)
    if (c < '0' || c > '9') return false;
  return true;
}

// Whether `name` is one of the words of a list (split at commas and blanks).
bool listHas(const char* list, size_t size, const char* name) {
  std::string text(list, strnlen(list, size));
  size_t start = 0;
  while (start <= text.size()) {
    size_t end = text.find_first_of(", ", start);
    if (end == std::string::npos) end = text.size();
    if (end > start && text.compare(start, end - start, name) == 0) return true;
    start = end + 1;
  }
  return false;
}

struct ArrowName {
  const char* name;
  int kind;
};
const ArrowName kArrowNames[] = {
    {"_OPEN", 1},      {"_OPEN90", 1},     {"_OPEN30", 1},     {"_CLOSED", 1},     {"_CLOSEDBLANK", 1},
    {"_DOT", 4},       {"_DOTSMALL", 4},   {"_BOXFILLED", 4},  {"_DATUMFILLED", 4}, {"_DOTBLANK", 3},
    {"_ORIGIN", 3},    {"_ORIGIN2", 3},    {"_SMALL", 3},      {"_BOXBLANK", 3},   {"_DATUMBLANK", 3},
    {"_NONE", 0},      {"_OBLIQUE", 2},    {"_INTEGRAL", 2},   {"_ARCHTICK", 2},
};

// The layer lookup runs once per entity, so this load's rows are found
// through an open-addressed hash of their names instead of a walk over all
// rows. The index is rebuilt at the first lookup after the rows change;
// the lowest row of a name wins, as a walk in row order would find it.
constexpr size_t kLayerSlots = 512;  // a power of two, twice the rows
constexpr int16_t kNoRow = -1;

struct LayerIndex {
  bool current = false;
  int16_t rows[kLayerSlots];
};
LayerIndex& layerIndex() {
  static LayerIndex index;
  return index;
}

size_t nameSlot(const char* name) {
  uint32_t h = 2166136261u;
  for (const auto* p = reinterpret_cast<const unsigned char*>(name); *p; ++p) h = (h ^ *p) * 16777619u;
  return h & (kLayerSlots - 1);
}

// The slot holding `name`, or the empty slot where it would go.
size_t probeLayer(const LayerIndex& index, const DxfImportContext* ctx, const char* name) {
  size_t slot = nameSlot(name);
  while (index.rows[slot] != kNoRow && std::strcmp(ctx->layers[index.rows[slot]].name, name) != 0)
    slot = (slot + 1) & (kLayerSlots - 1);
  return slot;
}

// The line type 1 to 16 of the first of the context's name lists holding
// `name`, or 1 when none does.
uint16_t dxfLookupLineTypeName(const DxfImportContext* ctx, const char* name) {
  for (size_t i = 0; i < kDxfLineTypeCount; i++)
    if (listHas(ctx->lineTypeNames[i], kDxfLineTypeNameSize, name)) return static_cast<uint16_t>(i + 1);
  return 1;
}

void buildLayerIndex(LayerIndex& index, const DxfImportContext* ctx) {
  std::fill(std::begin(index.rows), std::end(index.rows), kNoRow);
  for (size_t row = 0; row < kDxfLayerRows; row++) {
    if (!ctx->layerFresh[row]) continue;
    size_t slot = probeLayer(index, ctx, ctx->layers[row].name);
    if (index.rows[slot] == kNoRow) index.rows[slot] = static_cast<int16_t>(row);
  }
  index.current = true;
}

}  // namespace

namespace rk::dxfimport {
void layerRowsChanged() { layerIndex().current = false; }
}  // namespace rk::dxfimport

RK_API uint16_t dxfColorMapNumber(long n) {
  static const uint16_t kMap[9] = {0, 2, 4, 3, 7, 5, 6, 1, 8};
  constexpr long kMaxColour = 0x7FFF;
  bool off = n < 0;
  // Bounded before the sign goes: the most negative number has no opposite.
  long m = off ? (n < -kMaxColour ? kMaxColour : -n) : (n > kMaxColour ? kMaxColour : n);
  uint16_t c = m <= 8 ? kMap[m] : static_cast<uint16_t>(m);
  return off ? static_cast<uint16_t>(c | kOffBit) : c;
}

RK_API uint16_t dxfColorMap(const DxfGroup* pair) { return dxfColorMapNumber(rk::dxfimport::valueInt(pair)); }

RK_API int dxfReverseColor(int native) {
  static const int kBack[9] = {0, 7, 1, 3, 2, 5, 6, 4, 8};
  return native >= 0 && native <= 8 ? kBack[native] : native;
}

RK_API int dxfWeightIndex(int32_t weight) {
  for (int i = 0; i < 24; i++)
    if (kWeights[i] == weight) return i;
  return 24;
}

RK_API void dxfStripXrefPrefix(const char* name, char* out, size_t size) {
  std::vector<std::string> parts;
  std::string text(name);
  size_t start = 0;
  while (start <= text.size()) {
    size_t end = text.find('$', start);
    if (end == std::string::npos) end = text.size();
    if (end > start) parts.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  int digitParts = 0;
  bool endedOnWord = false;
  const std::string* last = nullptr;
  for (size_t i = 0; i < parts.size(); i++) {
    last = &parts[i];
    if (i % 2 == 1) {
      if (!dxfIsDigits(parts[i])) {
        endedOnWord = true;
        break;
      }
      digitParts++;
    }
  }
  bool strip = digitParts > 0 && (endedOnWord || parts.size() % 2 == 1);
  rk::dxfimport::copyCut(out, size, strip && last ? last->c_str() : name);
}

RK_API uint16_t dxfLineTypeNumber(const char* name) {
  char bare[kDxfLineTypeNameSize];
  dxfStripXrefPrefix(name, bare, sizeof bare);
  if (std::strcmp(bare, "BYBLOCK") == 0) return 0;
  if (std::strcmp(bare, "BYLAYER") == 0) return 255;
  return dxfLookupLineTypeName(dxfContext(), bare);
}

RK_API int dxfArrowKind(const char* name, const DxfCvPrm* prm) {
  if (prm && prm->inDimStyleSwitch == 2) {
    const char* lists[] = {prm->inNoneBlockNames, prm->inArrowBlockNames, prm->inSlashBlockNames, prm->inDotBlockNames};
    const int kinds[] = {0, 1, 2, 3};
    for (int i = 0; i < 4; i++)
      if (name && listHas(lists[i], kDxfBlockNamesSize, name)) return kinds[i];
    static const int kComplex[4] = {1, 3, 2, 0};
    return prm->inComplexTermType < 4 ? kComplex[prm->inComplexTermType] : 1;
  }
  if (!name || !name[0]) return 1;
  for (const ArrowName& a : kArrowNames)
    if (rk::dxfimport::equalsNoCase(name, a.name)) return a.kind;
  return 1;
}

RK_API int dxfFindLayer(const char* name) {
  if (!name) return -1;
  const DxfImportContext* ctx = dxfContext();
  LayerIndex& index = layerIndex();
  if (!index.current) buildLayerIndex(index, ctx);
  return index.rows[probeLayer(index, ctx, name)];
}

RK_API DxfDimStyle* dxfFindDimStyle(const char* name) {
  for (DxfDimStyle* s = dxfContext()->dimStyles; s; s = s->next)
    if (std::strcmp(s->name, name) == 0) return s;
  return nullptr;
}

RK_API DxfTextStyle* dxfFindTextStyle(const char* name) {
  for (DxfTextStyle* s = dxfContext()->textStyles; s; s = s->next)
    if (std::strcmp(s->name, name) == 0) return s;
  return nullptr;
}

RK_API void dxfScaleArrowValue(double* value, int kind, double divisor) {
  if (kind == 0) {
    *value = 0;
    return;
  }
  if (divisor == 0) return;
  *value = kind == 2 ? *value / 1.4142135623730951 / divisor : *value / divisor;
}
