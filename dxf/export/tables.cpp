// The lookups every writer of the export uses (the DXF name of a native
// layer, the DXF name of a native line type, the DXF colour of a native
// colour or pen) and the TABLES section: LTYPE, LAYER, STYLE, DIMSTYLE and
// an empty VIEW table.
#include <cstring>

#include "RkPlatform.h"
#include "export_internal.h"

namespace rk::dxfexport {

namespace {

// Turns native layers, line types, colours and pens into DXF names and numbers, and writes the
// tables that define those names. The names live in the shared export state: dxfLoadLineTypeNames
// and dxfBuildLayerNames fill it, layerName and dxfLineTypeName read it, and so do the table
// writers. Both loaders must therefore run before dxfWriteTables. A reference in an entity and its
// table entry agree because both come from that state. The writers return 0 as soon as an output
// call fails, which ends the section there.
constexpr const char* kDefaultLineTypes[16] = {
    "CONTINUOUS", "HIDDEN",   "DOT",      "DASHDOT",   "DIVIDE",   "DASHED",   "CENTER",   "PHANTOM",
    "BORDER2",    "HIDDENX2", "DOTX2",    "DASHDOTX2", "DIVIDEX2", "DASHEDX2", "CENTERX2", "PHANTOMX2"};

// One line type whose pattern is known. The lengths are kept as text so that they reach the output
// exactly as typed. A positive element is a dash, a negative one a gap and 0.0 a dot. The total is
// the sum of the lengths without their signs: DASHDOT has 12.7 + 6.35 + 0 + 6.35 = 25.4. Keep the
// two in step when editing a row.
struct KnownLineType {
  const char* name;
  const char* description;
  const char* total;
  // Unused places are null and end the list early; a pattern of six, such as DIVIDE, has no null
  // after it.
  const char* elements[6];
};

constexpr KnownLineType kKnownLineTypes[] = {
    {"CONTINUOUS", "Solid line", "0.0", {}},
    {"HIDDEN", "Hidden __ __ __ __ __ __ __ __ __ __ __ __ __ _", "9.525", {"6.35", "-3.175"}},
    {"DOT", "Dot . . . . . . . . . . . . . . . . . . . . . .", "6.35", {"0.0", "-6.35"}},
    {"DASHDOT", "Dash dot __ . __ . __ . __ . __ . __ . __ . __", "25.4", {"12.7", "-6.35", "0.0", "-6.35"}},
    {"DIVIDE", "Divide ____ . . ____ . . ____ . . ____ . . ____", "31.75",
     {"12.7", "-6.35", "0.0", "-6.35", "0.0", "-6.35"}},
    {"DASHED", "Dashed __ __ __ __ __ __ __ __ __ __ __ __ __ _", "19.05", {"12.7", "-6.35"}},
    {"CENTER", "Center ____ _ ____ _ ____ _ ____ _ ____ _ ____", "50.8", {"31.75", "-6.35", "6.35", "-6.35"}},
    {"PHANTOM", "Phantom ______  __  __  ______  __  __  ______", "63.5",
     {"31.75", "-6.35", "6.35", "-6.35", "6.35", "-6.35"}},
    {"BORDER", "Border __ __ . __ __ . __ __ . __ __ . __ __ .", "44.45",
     {"12.7", "-6.35", "12.7", "-6.35", "0.0", "-6.35"}},
    {"HIDDEN2", "Hidden (.5x) _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _", "4.7625", {"3.175", "-1.5875"}},
    {"DOT2", "Dot (.5x) .....................................", "3.175", {"0.0", "-3.175"}},
    {"DASHDOT2", "Dash dot (.5x) _._._._._._._._._._._._._._._.", "12.7", {"6.35", "-3.175", "0.0", "-3.175"}},
    {"DIVIDE2", "Divide (.5x) __..__..__..__..__..__..__..__.._", "15.875",
     {"6.35", "-3.175", "0.0", "-3.175", "0.0", "-3.175"}},
    {"DASHED2", "Dashed (.5x) _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _", "9.525", {"6.35", "-3.175"}},
    {"CENTER2", "Center (.5x) ___ _ ___ _ ___ _ ___ _ ___ _ ___", "28.575", {"19.05", "-3.175", "3.175", "-3.175"}},
    {"PHANTOM2", "Phantom (.5x) ___ _ _ ___ _ _ ___ _ _ ___ _ _", "31.75",
     {"15.875", "-3.175", "3.175", "-3.175", "3.175", "-3.175"}},
    {"BORDER2", "Border (.5x) __.__.__.__.__.__.__.__.__.__.__.", "22.225",
     {"6.35", "-3.175", "6.35", "-3.175", "0.0", "-3.175"}},
    {"HIDDENX2", "Hidden (2x) ____ ____ ____ ____ ____ ____ ____", "19.05", {"12.7", "-6.35"}},
    {"DOTX2", "Dot (2x) .  .  .  .  .  .  .  .  .  .  .  .  . ", "12.7", {"0.0", "-12.7"}},
    {"DASHDOTX2", "Dash dot (2x) ____  .  ____  .  ____  .  ___", "50.8", {"25.4", "-12.7", "0.0", "-12.7"}},
    {"DIVIDEX2", "Divide (2x) ________  .  .  ________  .  .  _", "63.5",
     {"25.4", "-12.7", "0.0", "-12.7", "0.0", "-12.7"}},
    {"DASHEDX2", "Dashed (2x) ____  ____  ____  ____  ____  ___", "38.1", {"25.4", "-12.7"}},
    {"CENTERX2", "Center (2x) ________  __  ________  __  _____", "101.6", {"63.5", "-12.7", "12.7", "-12.7"}},
    {"PHANTOMX2", "Phantom (2x) ____________    ____    ____   _", "127",
     {"63.5", "-12.7", "12.7", "-12.7", "12.7", "-12.7"}},
    {"BORDERX2", "Border (2x) ____  ____  .  ____  ____  .  ___", "88.9",
     {"25.4", "-12.7", "25.4", "-12.7", "0.0", "-12.7"}},
};

// Reads at most max bytes, so the source need not be terminated. The result is cut to size - 1
// bytes and always terminated; size must be at least 1.
void copyName(char* out, size_t size, const char* name, size_t max) {
  size_t n = strnlen(name, max);
  if (n >= size) n = size - 1;
  std::memcpy(out, name, n);
  out[n] = 0;
}

// Adds to the used marks and clears none. A layer that holds an entity thus gets its table entry
// even when the layer is hidden.
void markEntityLayers(DbCtrl* db) {
  ExportState& st = state();
  // The walk ends at lastUsed, not at the end of the chain, and a null lastUsed means there is
  // nothing to walk.
  for (EntRecord* e = db->entities.lastUsed ? db->entities.first : nullptr; e; e = e->next) {
    // Layers count from 1 and the marks from 0, so layer 12 sets layerUsed[11]. Virtual and erased
    // records and those of kind 27 mark nothing.
    if (!(e->flags & (kEntFlagVirtual | kEntFlagErased)) && e->kind != 27 && e->layer >= 1 && e->layer <= 255) {
      st.layerUsed[e->layer - 1] = 1;
    }
    if (e == db->entities.lastUsed) break;
  }
}

// The match is exact, case included; a null result makes writeLtypeEntry fall back to an entry
// without a pattern.
const KnownLineType* knownLineType(const char* name) {
  for (const KnownLineType& k : kKnownLineTypes)
    if (std::strcmp(k.name, name) == 0) return &k;
  return nullptr;
}

// A name without a known pattern still gets an entry, since entities may refer to it: "ABC" is
// described as "ABC LINE", with no elements and a total of 0.0.
int writeLtypeEntry(const char* name) {
  const KnownLineType* k = knownLineType(name);
  std::string description = k ? k->description : std::string(name) + " LINE";
  // Group 73 must equal the number of 49 groups that follow, so the elements are counted before
  // anything is written. HIDDEN gives 2, and DIVIDE stops at the limit of 6.
  int count = 0;
  while (k && count < 6 && k->elements[count]) count++;
  if (!put<"  0\r\nLTYPE\r\n  2\r\n%s\r\n 70\r\n    0\r\n  3\r\n%s\r\n">(kTargetMain, name, description.c_str()) ||
      !put<" 72\r\n    65\r\n 73\r\n%6d\r\n 40\r\n%s\r\n">(kTargetMain, count, k ? k->total : "0.0")) {
    return 0;
  }
  for (int i = 0; i < count; i++)
    if (!put<" 49\r\n%s\r\n">(kTargetMain, k->elements[i])) return 0;
  return 1;
}

// One entry per distinct name: a name is written once, known or not.
int dxfWriteLtypeTable() {
  if (!putText(kTargetMain, "  0\r\nTABLE\r\n  2\r\nLTYPE\r\n 70\r\n    17\r\n")) return 0;
  // Names are compared in the form in which they are written, each with those before it, so the
  // first line type of a name writes the entry and later ones are passed over.
  for (int i = 0; i < 16; i++) {
    char name[kLineTypeNameSize];
    dxfLineTypeName(name, sizeof name, i + 1);
    bool seen = false;
    for (int j = 0; j < i && !seen; j++) {
      char before[kLineTypeNameSize];
      dxfLineTypeName(before, sizeof before, j + 1);
      seen = std::strcmp(before, name) == 0;
    }
    if (!seen && !writeLtypeEntry(name)) return 0;
  }
  return putText(kTargetMain, "  0\r\nENDTAB\r\n");
}

int dxfWriteLayerTable(DbCtrl* db) {
  ExportState& st = state();
  int count = 0;
  // The count goes into the table's head, so it is taken first, by the same test that selects the
  // entries below.
  for (size_t i = 0; i < kLayerEntries; i++) count += st.layerUsed[i] ? 1 : 0;
  if (!put<"  0\r\nTABLE\r\n  2\r\nLAYER\r\n 70\r\n  %d\r\n">(kTargetMain, count)) return 0;
  char lt1[kLineTypeNameSize], lt5[kLineTypeNameSize];
  dxfLineTypeName(lt1, sizeof lt1, 1);
  dxfLineTypeName(lt5, sizeof lt5, 5);
  for (size_t i = 0; i < kLayerEntries; i++) {
    if (!st.layerUsed[i]) continue;
    // Decided by the name, not the row, so a native layer that took over this fixed name also gets
    // colour 3 and line type 5. The other layers get colour 7 and line type 1.
    bool construction = std::strcmp(st.layerNames[i], "CONSTRUCTION_LINE") == 0;
    if (!put<"  0\r\nLAYER\r\n  2\r\n%s\r\n 70\r\n    64\r\n 62\r\n%s\r\n  6\r\n%s\r\n">(kTargetMain, st.layerNames[i],
             construction ? "     3" : "     7", construction ? lt5 : lt1)) {
      return 0;
    }
    // Before R13 a native layer is written under its number, so its real name is kept as a 999
    // comment after the entry. The bound on i keeps the fixed layers, which have no native row,
    // out of db->layers.
    if (!r13() && i < kRkLayerCount && db->layers[i].name[0]) {
      char native[kLayerNameSize];
      copyName(native, sizeof native, db->layers[i].name, sizeof db->layers[i].name);
      if (!put<"999\r\n%s\r\n">(kTargetMain, native)) return 0;
    }
  }
  return putText(kTargetMain, "  0\r\nENDTAB\r\n");
}

// The style's handle E84 is what the dimension style's group 340 points to under R13; change both
// together. R13 also needs the subclass markers (group 100) ahead of the name.
int dxfWriteStyleTable() {
  return putText(kTargetMain, "  0\r\nTABLE\r\n  2\r\nSTYLE\r\n 70\r\n     2\r\n  0\r\nSTYLE\r\n  5\r\nE84\r\n") &&
         putText(kTargetMain, r13() ? "100\r\nAcDbSymbolTableRecord\r\n100\r\nAcDbTextStyleTableRecord\r\n  2\r\n"
                                      "STANDARD\r\n 70\r\n    0\r\n 40\r\n0.0\r\n 41\r\n0.8\r\n"
                                    : "  2\r\nSTANDARD\r\n 70\r\n    0\r\n 40\r\n0.0\r\n 41\r\n0.8\r\n") &&
         putText(kTargetMain,
                 " 71\r\n     0\r\n 42\r\n\t2.5\r\n  3\r\nMONOTXT.shx\r\n  4\r\nBIGFONT.shx\r\n 50\r\n0.0\r\n") &&
         putText(kTargetMain, "  0\r\nENDTAB\r\n");
}

// The fixed text is split in two because the text height, group 140, is the one value taken from
// the export state and has its place in between.
int dxfWriteDimstyleTable() {
  static const char* const kFixed[] = {
      "  0\r\nTABLE\r\n  2\r\nDIMSTYLE\r\n 70\r\n     1\r\n",
      "  0\r\nDIMSTYLE\r\n 2\r\nSTANDARD\r\n 70\r\n    0\r\n",
      "  3\r\n\r\n  4\r\n\r\n  5\r\nSMALE\r\n  6\r\n\r\n  7\r\n\r\n",
      " 40\r\n1.0\r\n 41\r\n2.0\r\n 42\r\n0.0\r\n 43\r\n10.0\r\n",
  };
  static const char* const kAfter[] = {
      "141\r\n0.0\r\n142\r\n0.0\r\n",
      "143\r\n25.4\r\n144\r\n1.0\r\n145\r\n0.0\r\n146\r\n1.0\r\n147\r\n1.0\r\n 71\r\n     0\r\n 72\r\n     0\r\n",
      " 73\r\n     0\r\n74\r\n     0\r\n75\r\n     0\r\n76\r\n     0\r\n",
      " 77\r\n     1\r\n 78\r\n     8\r\n",
      "170\r\n     0\r\n171\r\n     6\r\n172\r\n     1\r\n",
      "173\r\n     0\r\n174\r\n     1\r\n175\r\n     0\r\n",
      "176\r\n   256\r\n177\r\n   256\r\n178\r\n   256\r\n",
      "270\r\n     2\r\n271\r\n     1\r\n272\r\n     1\r\n273\r\n     2\r\n274\r\n     6\r\n275\r\n     0\r\n",
      "280\r\n     0\r\n281\r\n     0\r\n282\r\n     0\r\n283\r\n     1\r\n284\r\n     8\r\n285\r\n     8\r\n",
      "286\r\n     8\r\n287\r\n     5\r\n288\r\n     0\r\n",
  };
  for (const char* t : kFixed)
    if (!putText(kTargetMain, t)) return 0;
  if (!put<" 44\r\n0.0\r\n 45\r\n0.0\r\n 46\r\n0.0\r\n 47\r\n0.0\r\n 48\r\n0.0\r\n140\r\n%.10f\r\n">(kTargetMain,
           state().dimTxt)) {
    return 0;
  }
  for (const char* t : kAfter)
    if (!putText(kTargetMain, t)) return 0;
  if (r13() && !putText(kTargetMain, "340\r\nE84\r\n")) return 0;
  return putText(kTargetMain, "  0\r\nENDTAB\r\n");
}

}  // namespace

// The names of the output line types: each cut at its first comma and
// cleaned; two that differ keep apart, one given twice stays one.
void dxfLoadLineTypeNames(const DxfCvPrm* prm) {
  forgetEntityStyle();
  ExportState& st = state();
  char given[16][kLineTypeNameSize];
  for (size_t i = 0; i < 16; i++) {
    // The caller's own names count only when the switch is exactly 1; any other value takes the
    // defaults. Entry i serves native line type i + 1.
    const char* name = prm->outLineKindSwitch == 1 ? prm->outLineTypeNames[i] : kDefaultLineTypes[i];
    copyName(given[i], kLineTypeNameSize, name, kDxfLineTypeNameSize);
    given[i][std::strcspn(given[i], ",")] = 0;
    // Equality is tested on the names as given, before cleaning. Equal ones share the earlier
    // result and so one table entry, while different ones that cleaning makes alike are separated
    // by keepApart below.
    size_t same = 0;
    while (same < i && std::strcmp(given[same], given[i]) != 0) same++;
    if (same < i) {
      std::strcpy(st.lineTypes[i], st.lineTypes[same]);
      continue;
    }
    cleanName(st.lineTypes[i], kLineTypeNameSize, given[i], false);
    keepApart(st.lineTypes[i], kLineTypeNameSize, [&](const char* n) {
      for (size_t k = 0; k < i; k++)
        if (sameName(st.lineTypes[k], n)) return true;
      return false;
    });
  }
}

// Line types run from 1 to 16; any other number gives an empty name. A name too long for out is
// cut to size - 1 bytes.
void dxfLineTypeName(char* out, size_t size, int lineType) {
  const char* name = lineType >= 1 && lineType <= 16 ? state().lineTypes[lineType - 1] : "";
  size_t n = std::strcspn(name, ",");
  if (n >= size) n = size - 1;
  std::memcpy(out, name, n);
  out[n] = 0;
}

// The mode decides whether colour or pen counts, and whether a fixed table or the caller's numbers
// apply. In mode 0 colour 2 gives 1; in mode 1 pen 2 gives 3. The fixed tables have an entry for
// 0, but the caller's lists start at 1, hence the index less one. Values out of range and unknown
// modes give 7.
int dxfColor(int colour, int pen, const DxfCvPrm* prm) {
  static const int kByColour[9] = {7, 7, 1, 3, 2, 5, 6, 4, 8};
  static const int kByPen[9] = {7, 1, 3, 2, 5, 6, 4, 7, 8};
  switch (prm->outColorMode) {
    case 0: return colour >= 0 && colour <= 8 ? kByColour[colour] : 7;
    case 1: return pen >= 0 && pen <= 8 ? kByPen[pen] : 7;
    case 2: return colour >= 1 && colour <= 16 ? prm->outColorNumbers[colour - 1] : 7;
    case 3: return pen >= 1 && pen <= 8 ? prm->outPenColorNumbers[pen - 1] : 7;
    default: return 7;
  }
}

// The construction layer is tested first, then 1 to 255; any other number falls to layer "0" in
// row 255. The pointer leads into the export state, so its text changes when the names are built
// again.
const char* layerName(int layer) {
  ExportState& st = state();
  if (layer == kConstructionLayer) return st.layerNames[257];
  if (layer >= 1 && layer <= 255) return st.layerNames[layer - 1];
  return st.layerNames[255];
}

int dxfBuildLayerNames(DbCtrl* db, const DxfCvPrm*) {
  forgetEntityStyle();
  ExportState& st = state();
  // A drawing without entities returns 0 and leaves names and marks as they were.
  if (!db->entities.first) return 0;
  static const char* const kFixedNames[3] = {"0", "DEFPOINTS", "CONSTRUCTION_LINE"};
  bool nativeHas[3] = {false, false, false};
  for (size_t i = 0; i < kRkLayerCount; i++) {
    const LayerInfo& row = db->layers[i];
    // A visible layer is written even when empty. Under R13 a named layer is written even when
    // hidden, by the second assignment below.
    st.layerUsed[i] = row.hidden == 0 ? 1 : 0;
    char name[kLayerNameSize];
    copyName(name, sizeof name, row.name, sizeof row.name);
    // Unnamed layers, and all native layers before R13, are called by their number: row 0 becomes
    // "1". The fixed name "0" can't arise this way.
    if (!r13() || !name[0]) {
      std::snprintf(st.layerNames[i], kLayerNameSize, "%d", static_cast<int>(i + 1));
    } else {
      cleanName(st.layerNames[i], kLayerNameSize, name, true);
      st.layerUsed[i] = 1;
    }
    // The first layer of a fixed layer's name is that layer; every other
    // name DXF would take for an earlier one's is kept apart.
    bool fixed = false;
    // Only the first native layer of such a name takes it over. A second one finds nativeHas set,
    // stays unfixed and is renamed by keepApart, which also refuses the fixed names.
    for (int k = 0; k < 3; k++) {
      if (!nativeHas[k] && sameName(st.layerNames[i], kFixedNames[k])) fixed = nativeHas[k] = true;
    }
    if (fixed) continue;
    keepApart(st.layerNames[i], kLayerNameSize, [&](const char* n) {
      for (const char* f : kFixedNames)
        if (sameName(f, n)) return true;
      for (size_t k = 0; k < i; k++)
        if (sameName(st.layerNames[k], n)) return true;
      return false;
    });
  }
  // Rows 255 to 257 always get their names, because layerName returns two of them. Under R13 the
  // entry is dropped when a native layer has taken the name, or the table would hold it twice.
  for (int k = 0; k < 3; k++) {
    std::strcpy(st.layerNames[255 + k], kFixedNames[k]);
    st.layerUsed[255 + k] = r13() ? (nativeHas[k] ? 0 : 1) : 1;
  }
  // This must follow the loop over the layers, which sets each mark afresh and would wipe out
  // those made here.
  markEntityLayers(db);
  return 1;
}

// LTYPE comes before LAYER, whose entries refer to line types by name, and STYLE before DIMSTYLE,
// which refers to its handle under R13.
int dxfWriteTables(DbCtrl* db, const DxfCvPrm*) {
  return putText(kTargetMain, "  0\r\nSECTION\r\n  2\r\nTABLES\r\n") && dxfWriteLtypeTable() && dxfWriteLayerTable(db) &&
         dxfWriteStyleTable() && dxfWriteDimstyleTable() &&
         putText(kTargetMain, "  0\r\nTABLE\r\n  2\r\nVIEW\r\n 70\r\n     0\r\n  0\r\nENDTAB\r\n") &&
         putText(kTargetMain, "  0\r\nENDSEC\r\n");
}

}  // namespace rk::dxfexport
