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
#include <string_view>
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
  int64_t at = 0;                 // the file offset its next write goes to
  bool seek = false;              // the file's position is another's: seek to `at` first
};

// The export transform: target + scale x rotate(P - base, angle).
struct Transform {
  Vector base{0, 0};
  Vector target{0, 0};
  double angle = 0;
  double scale = 1;
};

// What the main output may still receive once the entity walk has begun
// while the entity output is written behind it in the same work file: the
// BLOCKS section's end when no entity adds a block definition.
constexpr uint32_t kMainReserve = 13;  // "  0\r\nENDSEC\r\n"

struct ExportState {
  Stream main;
  Stream entities;
  // The entity output goes into the main work file, kMainReserve bytes
  // behind where the main output stood when the entity walk began, until
  // the main output needs more room (then it moves to a work file of its
  // own and the entity output is appended to it at the end).
  bool entitiesBehind = false;
  int64_t entitiesFrom = 0;          // where the entity output starts in its file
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

// The one export's state: constant-initialised, so that a use needs no
// guard and inlines.
extern constinit ExportState exportState;
inline ExportState& state() { return exportState; }
inline bool r13() { return state().prm && state().prm->outVersion == 2; }

// A lead byte of the drawing's code page (Shift-JIS, the bytes
// IsDBCSLeadByte answers for): the first byte of a double-byte character.
// Inline: the text writers ask it of every byte they write.
inline bool leadByte(uint8_t c) { return (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC); }

// ---------------------------------------------------------------- output
int putRaw(uint8_t target, const char* text, size_t length);  // 1 when all was appended
// The room for a formatted text of at most `room` bytes: in the target's
// buffer where it has the room, else a scratch buffer; the text written
// there is appended by commitFormatted (as putRaw appends: 1 or 0).
char* reserveScratch(size_t room);
inline char* reserveFormatted(uint8_t target, size_t room) {
  Stream& s = target == kTargetMain ? state().main : state().entities;
  // In place when the buffer has the room, so the bytes are not copied a
  // second time; a longer text goes through the scratch buffer.
  return kStreamBuffer - s.fill > room ? s.buffer + s.fill : reserveScratch(room);
}
int commitFormatted(uint8_t target, const char* text, size_t length);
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
// `text` as a text value is written: itself when it holds no caret (put()
// gives a line-ending byte its caret form), else its caret form kept in
// `keep`, so that a text without one costs no copy.
inline const char* textValue(const char* text, std::string& keep) {
  if (!std::strchr(text, '^')) return text;
  keep = caretText(text);
  return keep.c_str();
}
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

// Formats and appends to the target (2 main, else entities):
// put<"format">(target, args...). A value that is not a finite number ends
// the writer (0) and marks the export failed, so that no "nan" or "inf"
// ever reaches a file; a text value keeps no byte that would end a
// reader's line or file.
template <FormatText F, class... A>
int put(uint8_t target, A... args) {
  if (!(finiteArg(args) && ...)) {
    state().nonFinite = 1;
    return 0;
  }
  if constexpr (kPlanOf<F, A...>.exact) {
    const FormatArg list[] = {formatArg(args)..., FormatArg{}};
    size_t lengths[kPlanOf<F, A...>.texts + 1] = {};
    if (!measureTexts<F, A...>(list, lengths)) {
      std::deque<std::string> keep;  // the caret forms, alive through the call
      return put<F>(target, caretArg(args, keep)...);
    }
    char* at = reserveFormatted(target, plannedRoom<F, A...>(list, lengths));
    return commitFormatted(target, at, static_cast<size_t>(formatPlanned<F, A...>(at, list, lengths) - at));
  } else {
    if (!(plainArg(args) && ...)) {
      std::deque<std::string> keep;
      return put<F>(target, caretArg(args, keep)...);
    }
    char small[kPutRoom];
    int n = std::snprintf(small, sizeof small, F.text, args...);
    if (n < 0) return 0;
    if (static_cast<size_t>(n) < sizeof small) return putRaw(target, small, static_cast<size_t>(n));
    std::string big(static_cast<size_t>(n) + 1, '\0');
    std::snprintf(big.data(), big.size(), F.text, args...);
    return putRaw(target, big.data(), static_cast<size_t>(n));
  }
}
inline int putText(uint8_t target, const char* text) { return putRaw(target, text, std::strlen(text)); }
// Appends to one stream whatever block is open: the main output or the
// entity output; 1, or 0 on a cancel or a failed write.
inline int dxfPutMain(std::string_view text) { return putRaw(kTargetMain, text.data(), text.size()); }
inline int dxfPutEntities(std::string_view text) { return putRaw(kTargetEntities, text.data(), text.size()); }

int flushStream(Stream& s);  // writes the buffered bytes; 1, or 0 on a failed or short write
inline int dxfFlushMain() { return flushStream(state().main); }
inline int dxfFlushEntities() { return flushStream(state().entities); }
// Starts the entity walk: the main output written so far, the entity output
// placed behind it (for work files; the in-memory export keeps its strings).
int beginEntityWalk();
// Moves the main output to a work file of its own (the driver's), the bytes
// it wrote before the walk copied there; 1, or 0 when that fails.
int moveMainApart();

// ---------------------------------------------------------------- names
// `name` with every byte a name may not hold as "_" (and with `wideRule`
// the full-width characters an R13 layer name cannot keep as "__").
void cleanName(char* out, size_t size, const char* name, bool wideRule);
bool sameName(const char* a, const char* b);  // as DXF compares names
// Appends "_2", "_3", ... to `name` (cut to fit `size`) while `taken` says
// the name is another's.
void keepApart(char* name, size_t size, const std::function<bool(const char*)>& taken);

// ---------------------------------------------------------------- tables
void dxfLoadLineTypeNames(const DxfCvPrm* prm);
int dxfBuildLayerNames(DbCtrl* db, const DxfCvPrm* prm);
void dxfLineTypeName(char* out, size_t size, int lineType);  // cut at the first comma
int dxfColor(int colour, int pen, const DxfCvPrm* prm);
const char* layerName(int layer);                          // 1..255 or 258
int dxfWriteHeader(DbCtrl* db, const DocIoInfo* info, const FilebFileInfo* fileInfo, const DxfCvPrm* prm);
int dxfWriteTables(DbCtrl* db, const DxfCvPrm* prm);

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

void dxfResetTransform();
Vector dxfTransformPoint(Vector p);
Vector dxfTransformVector(Vector v);
double dxfScaleLength(double length);
double dxfAddRotation(double angle);
// The angle less the export rotation: a written direction measured back
// in the drawing's own frame.
inline double dxfRemoveRotation(double angle) { return angle - state().xf.angle; }
int dxfEntityStyle(const EntRecord* e, const DxfCvPrm* prm, DxfEntityStyle* out);
void forgetEntityStyle();  // the line-type or layer names changed: styles are made anew
inline uint8_t targetOf(uint8_t a, uint8_t b) { return state().blockOpen ? a : b; }
int dxfWriteLine(Vector p1, Vector p2, const DxfEntityStyle& s, uint8_t target);
int dxfWriteBlockHead(const DxfCvPrm* prm, const char* prefix, uint32_t number, Vector base, const char* layer,
                   int flags, uint8_t target);
int dxfWriteBlockEnd(uint8_t target, const char* layer);
int dxfWriteInsert(const DxfEntityStyle& s, const char* prefix, uint32_t number, Vector at, uint8_t target);
int writeFigure(DbCtrl* db, EntRecord* e, const DxfCvPrm* prm, uint8_t a, uint8_t b);  // kinds 1..9; -1 not a figure
int dxfWriteBlocksAndEntities(DbCtrl* db, uint8_t modeByte, const DxfCvPrm* prm);

// ---------------------------------------------------------------- texts
void dxfCreateMeasureDrawing();
void dxfDeleteMeasureDrawing();
int dxfWriteTextEntity(DbCtrl* db, EntRecord* e, const DxfCvPrm* prm, uint8_t a, uint8_t b);

}  // namespace rk::dxfexport
