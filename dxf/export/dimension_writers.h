// What the DIMENSION writers share: the export mode of a dimension, its
// block frame, the DIMENSION entity, the terminal marks, the value text and
// its leader, the lines and definition points, and the number and text
// helpers. The kind writers live one file per family (linear, radius and
// diameter, angle with arc length and chamfer). Points handed to these
// helpers are in output coordinates already.
#pragma once

#include <string>

#include "RkDimnAttr.h"
#include "RkRecords.h"
#include "export_internal.h"

namespace rk::dxfexport {

// Process-wide state of the dimension writers within one export.
struct DimensionState {
  uint32_t counter = 0;     // numbers the anonymous and the named dimension blocks
  Vector pullOut{0, 0};     // where a pulled-out or extended value text starts
  bool pulled = false;      // the value text sits on a leader
  bool extended = false;    // the value text runs along the dimension line
};
DimensionState& dimensionState();
void resetDimensionState();  // at the start of the BLOCKS section

// What every kind writer receives.
struct DimContext {
  DbCtrl* db;
  EntParam* p;
  const DxfCvPrm* prm;
  const DxfEntityStyle* style;
  double measured;
  uint8_t a, b;    // block target, entity target
  double scale;    // the drawing's paper-scale factor
};

// The block frame of one dimension: where its parts go and how it ends.
struct DimFrame {
  int mode = 2;               // 0 DIMENSION, 1 named block and INSERT, 2 exploded
  uint8_t parts = 3;          // target of the parts
  bool inside = false;        // within an open symbol block: no frame of its own
  std::string name;           // the named block's prefix (mode 1)
  Vector base{0, 0};
};

// The DIMENSION entity's contents.
struct DimEntity {
  unsigned mask = 0;          // 0x03 10, 0x0C 11, 0x30 13, 0xC0 14, 0x300 15, 0xC00 16
  unsigned reals = 0;         // 1 40, 2 50, 4 51, 8 52
  int type = 0;
  Vector pts[6]{};            // 10, 11, 13, 14, 15, 16
  double values[4]{};         // 40, 50, 51, 52
  const char* text = nullptr; // the override, or null
  double textHeight = 0, arrowSize = 0;
  int mark1 = 0, mark2 = 0;
};

int dxfWriteDimension(DbCtrl* db, EntRecord* e, const DxfCvPrm* prm, uint8_t blockTarget, uint8_t entityTarget);
int dxfWriteArrowhead(int code, const DxfCvPrm* prm, const DxfEntityStyle& s, Vector at, double angle, double length,
                      bool primitive, uint8_t target);
int dxfWriteDimensionEntity(const DimEntity& d, const DxfCvPrm* prm, const DxfEntityStyle& s, uint8_t target,
                            double scale);
int dxfDimensionMode(uint16_t blockSwitch, uint16_t kindSwitch);
int dxfBeginDimensionBlock(const DimContext& c, Vector base, const char* name, int mode, DimFrame* frame);
// ENDBLK and the INSERT of a named block; the DIMENSION for mode 0 is the caller's.
int dxfEndDimensionBlock(const DimContext& c, const DimFrame& f);
int dxfWriteDimLine(Vector p1, Vector p2, const DxfEntityStyle& s, uint8_t target);
int dxfWriteDefPoint(Vector p, int colour, uint8_t target);
int dxfWriteDimArc(Vector centre, double radius, double start, double end, const DxfEntityStyle& s, uint8_t target);
// The leader of a pulled-out value text, or the line of an extended one.
// With `exchange` (a right-anchored text) the baseline is taken end first.
int dxfWriteDimensionLeader(const DimContext& c, int mark, double length, bool primitive, uint8_t target,
                            bool exchange);
// The first-piece baseline of the value text just written, end first when exchanged.
void dxfValueBaseline(Vector* start, Vector* end, bool exchange);

// The value text: laid out and written at the text point; its width, or
// negative on failure.
struct ValueTextGeometry {
  Vector first{0, 0};         // the record's first point (centre of angles)
  Vector arc1{0, 0}, arc2{0, 0};
  Vector centre{0, 0}, arcPoint{0, 0};
};
double dxfWriteValueText(const DimContext& c, Vector textPoint, const StrAttr& text, uint8_t textMode,
                         uint8_t valueKind, const ValueTextGeometry& g, uint8_t target);

std::string dxfFormatReal(double value, int decimals);
// The DIMENSION's group 1: false when none is written.
bool dxfDimensionTextOverride(const DxfCvPrm* prm, std::string* out, const std::string& formatted,
                              const char* native, size_t length);
bool dxfHasFixedTextFlag(const DxfCvPrm* prm);
int dxfAngleClass(double angle);
bool dxfIsReadableAngle(double angle);
Vector dxfDimensionTextMidpoint(Vector p1, Vector p2, double textHeight, double scale);
// Rebuilds the value text in place from the measured value; the text length + 1, 0 when none.
uint16_t dxfRebuildValueText(DbCtrl* db, uint8_t valueKind, double value, const uint8_t* format,
                             const DimnBreakAttr* broken, StrAttr* text);
// Moves the text's anchor (origin + offsets) to a new reference position
// within its measured box; the offsets follow.
void dxfReanchorText(const DimContext& c, StrAttr* text, Vector origin, uint8_t from, uint8_t to);
// The measured box (height, width) of a text as the drawing lays it out.
void dxfMeasureText(const DimContext& c, const StrAttr& text, double* height, double* width);
// What group 70 gains when the parameter comment marks every text as placed by the user.
inline int fixedFlag(const DxfCvPrm* prm) { return dxfHasFixedTextFlag(prm) ? 128 : 0; }

// The kind writers: 1, or 0 on a failed write.
int dxfWriteDiml(const DimContext& c);
int dxfWriteDims(const DimContext& c);
int dxfWriteDimo(const DimContext& c);
int dxfWriteDimr(const DimContext& c);
int dxfWriteDimb(const DimContext& c);
int dxfWriteDimd(const DimContext& c);
int dxfWriteDima(const DimContext& c);
int dxfWriteDimk(const DimContext& c);
int dxfWriteDimc(const DimContext& c);

// Small vector helpers of the writers.
inline Vector vadd(Vector a, Vector b) { return {a.x + b.x, a.y + b.y}; }
inline Vector vsub(Vector a, Vector b) { return {a.x - b.x, a.y - b.y}; }
inline Vector vmul(Vector a, double k) { return {a.x * k, a.y * k}; }
inline double vlen(Vector a) { return std::hypot(a.x, a.y); }
inline double vangle(Vector from, Vector to) { return std::atan2(to.y - from.y, to.x - from.x); }
inline bool vnear(Vector a, Vector b, double tol = 1e-6) { return std::fabs(a.x - b.x) <= tol && std::fabs(a.y - b.y) <= tol; }
inline Vector vmid(Vector a, Vector b) { return {(a.x + b.x) / 2, (a.y + b.y) / 2}; }

}  // namespace rk::dxfexport
