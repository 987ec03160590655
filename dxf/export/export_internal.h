// What the DXF export's own files share: the process-wide state of one
// export (the two output streams, the parameters in use, the counters, the
// layer and line-type tables, the transform and the block state), the
// formatted append every writer uses, and the steps one file calls in
// another. One export at a time: the state is process-wide.
#pragma once

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <deque>
#include <functional>
#include <string>
#include <type_traits>

#include "RkDXF32/export.h"
#include "RkDxfCvPrm.h"
#include "RkStore.h"
#include "RkTypes.h"
#include "number_format.h"

namespace rk::dxfexport {

constexpr uint32_t kStreamBuffer = 32760;      // bytes of one output buffer
constexpr uint8_t kTargetMain = 2;             // block definitions go to the main output
constexpr uint8_t kTargetEntities = 3;         // anything else: the entity output
constexpr size_t kLayerEntries = 258;          // native layers 1..255, "0", DEFPOINTS, CONSTRUCTION_LINE
constexpr size_t kLayerNameSize = 41;
constexpr size_t kLineTypeNameSize = 256;
constexpr int kConstructionLayer = 258;
constexpr double kRadToDeg = 57.29577951308232;
constexpr double kPi = 3.14159265358979323846;
constexpr double kTwoPi = 6.283185307179586;

// One buffered output: a work file (or, for the in-memory export, a string).
struct Stream {
  int32_t file = -1;
  char buffer[kStreamBuffer];
  uint32_t fill = 0;
  std::string* memory = nullptr;  // the in-memory export's sink, else null
  bool failed = false;            // a write failed or was short
};

// The export transform: target + scale x rotate(P - base, angle).
struct Transform {
  Vector base{0, 0};
  Vector target{0, 0};
  double angle = 0;
  double scale = 1;
};

struct ExportState {
  Stream main;
  Stream entities;
  uint8_t abort = 0;                 // set by a cancel through the abort dialog
  uint8_t nonFinite = 0;             // a value that is not a finite number was to be written
  const DxfCvPrm* prm = nullptr;     // the parameters in use
  uint32_t entityCount = 0;          // entities handed to the dispatcher and not skipped
  uint8_t blockOpen = 0;             // a symbol's block is open in the main output
  uint8_t refSymbol = 0;             // members of a referenced symbol are being written
  uint32_t holeNumber = 0;           // running number of the HOLE blocks
  uint8_t modeByte = 0;              // low byte of the save's mode field
  DrawingId measureDrawing = 0;      // the TEXT writer's work drawing, 0 when none
  char layerNames[kLayerEntries][kLayerNameSize];
  uint8_t layerUsed[kLayerEntries];
  char lineTypes[16][kLineTypeNameSize];
  double dimTxt = 0;                 // the header's $DIMTXT, repeated by DIMSTYLE
  double dimScale = 1;               // the header's $DIMSCALE, read by the R13 leaders
  Transform xf;
};

ExportState& state();
inline bool r13() { return state().prm && state().prm->outVersion == 2; }

// ---------------------------------------------------------------- output
int putRaw(uint8_t target, const char* text, size_t length);  // 1 when all was appended
// The export's own formatter's append (as putRaw after formatting): 1 or 0,
// or -1 when the formatter leaves the format to snprintf (nothing appended).
int putFormatted(uint8_t target, const char* format, const FormatArg* args, size_t count);
constexpr size_t kPutRoom = 1024;  // a formatted text shorter than this is appended from a buffer of put()'s own

inline bool finiteArg(double v) { return std::isfinite(v); }
template <class T>
inline bool finiteArg(T) {
  return true;
}

// A byte that ends a reader's line or (0x1A) its file: never written
// inside a value, but in the caret form DXF gives control characters.
inline bool endsALine(char c) { return c == '\r' || c == '\n' || c == 0x1A; }
inline bool plainArg(const char* s) {
  for (; *s; s++)
    if (endsALine(*s)) return false;
  return true;
}
inline bool plainArg(char* s) { return plainArg(static_cast<const char*>(s)); }
template <class T>
inline bool plainArg(T) {
  return true;
}
std::string caretForm(const char* text);  // each such byte as "^" and the byte + 64
// A text value (what a reader shows, not a name) in caret form, its own
// carets as "^ " as DXF writes them, so that no reader takes "^" and the
// byte after it for a control byte; double-byte characters kept whole.
std::string caretText(const char* text);
template <class T>
inline T caretArg(T v, std::deque<std::string>&) {
  return v;
}
inline const char* caretArg(const char* v, std::deque<std::string>& keep) {
  if (plainArg(v)) return v;
  keep.push_back(caretForm(v));
  return keep.back().c_str();
}
inline const char* caretArg(char* v, std::deque<std::string>& keep) {
  return caretArg(static_cast<const char*>(v), keep);
}

// Formats and appends to the target (2 main, else entities). A value that
// is not a finite number ends the writer (0) and marks the export failed,
// so that no "nan" or "inf" ever reaches a file; a text value keeps no byte
// that would end a reader's line or file.
template <class... A>
int put(uint8_t target, const char* format, A... args) {
  if (!(finiteArg(args) && ...)) {
    state().nonFinite = 1;
    return 0;
  }
  if (!(plainArg(args) && ...)) {
    std::deque<std::string> keep;  // the caret forms, alive through the call
    return put(target, format, caretArg(args, keep)...);
  }
  const FormatArg list[] = {formatArg(args)..., FormatArg{}};
  int done = putFormatted(target, format, list, sizeof...(A));
  if (done >= 0) return done;
  char small[kPutRoom];
  int n = std::snprintf(small, sizeof small, format, args...);
  if (n < 0) return 0;
  if (static_cast<size_t>(n) < sizeof small) return putRaw(target, small, static_cast<size_t>(n));
  std::string big(static_cast<size_t>(n) + 1, '\0');
  std::snprintf(big.data(), big.size(), format, args...);
  return putRaw(target, big.data(), static_cast<size_t>(n));
}
inline int putText(uint8_t target, const char* text) { return putRaw(target, text, std::strlen(text)); }

int flushStream(Stream& s);  // writes the buffered bytes; 1, or 0 on a failed or short write

// ---------------------------------------------------------------- names
// `name` with every byte a name may not hold as "_" (and with `wideRule`
// the full-width characters an R13 layer name cannot keep as "__").
void cleanName(char* out, size_t size, const char* name, bool wideRule);
bool sameName(const char* a, const char* b);  // as DXF compares names
// Appends "_2", "_3", ... to `name` (cut to fit `size`) while `taken` says
// the name is another's.
void keepApart(char* name, size_t size, const std::function<bool(const char*)>& taken);

// ---------------------------------------------------------------- tables
void loadLineTypeNames(const DxfCvPrm* prm);
int buildLayerNames(DbCtrl* db, const DxfCvPrm* prm);
void lineTypeName(char* out, size_t size, int lineType);  // cut at the first comma
int dxfColorOf(int colour, int pen, const DxfCvPrm* prm);
const char* layerName(int layer);                          // 1..255 or 258
int writeHeader(DbCtrl* db, const DocIoInfo* info, const FilebFileInfo* fileInfo, const DxfCvPrm* prm);
int writeTables(DbCtrl* db, const DxfCvPrm* prm);

// ---------------------------------------------------------------- figures
struct DxfEntityStyle {
  char lineType[60];
  char lineType2[60];
  int32_t colour;
  int32_t colour2;
  int32_t layer;
  char layerName[60];
};
static_assert(sizeof(DxfEntityStyle) == 192, "DxfEntityStyle layout changed");

void resetTransform();
Vector transformPoint(Vector p);
Vector transformVector(Vector v);
double scaleLength(double length);
double addRotation(double angle);
int entityStyle(const EntRecord* e, const DxfCvPrm* prm, DxfEntityStyle* out);
inline uint8_t targetOf(uint8_t a, uint8_t b) { return state().blockOpen ? a : b; }
int writeLine(Vector p1, Vector p2, const DxfEntityStyle& s, uint8_t target);
int writeBlockHead(const DxfCvPrm* prm, const char* prefix, uint32_t number, Vector base, const char* layer,
                   int flags, uint8_t target);
int writeBlockEnd(uint8_t target, const char* layer);
int writeInsert(const DxfEntityStyle& s, const char* prefix, uint32_t number, Vector at, uint8_t target);
int writeFigure(DbCtrl* db, EntRecord* e, const DxfCvPrm* prm, uint8_t a, uint8_t b);  // kinds 1..9; -1 not a figure
int writeBlocksAndEntities(DbCtrl* db, uint8_t modeByte, const DxfCvPrm* prm);

// ---------------------------------------------------------------- texts
void createMeasureDrawing();
void deleteMeasureDrawing();
int writeTextEntity(DbCtrl* db, EntRecord* e, const DxfCvPrm* prm, uint8_t a, uint8_t b);

}  // namespace rk::dxfexport
