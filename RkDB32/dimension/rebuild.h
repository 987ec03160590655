// The work set of a dimension rebuild and the steps the six rebuilds share:
// reading the set, writing points back, the value text, the text
// directions and the free anchor. Points are copied from point 1 (p[0] is
// point 1, as the geometry functions count them) and never past the chain.
#pragma once

#include <cstdint>
#include <cstring>

#include "RkDB32/value_text.h"
#include "RkDimnAttr.h"
#include "RkRecords.h"
#include "RkStore.h"
#include "dimension/kind_rules.h"

namespace rkdimn {

// The value a rebuild is told about, by the class of its code.
inline double realValue(const void* v) {
  double d;
  std::memcpy(&d, v, sizeof d);
  return d;
}
inline Vector pointValue(const void* v) {
  Vector p;
  std::memcpy(&p, v, sizeof p);
  return p;
}
// The foot of p on the line through a and b.
Vector footOn(const Vector& a, const Vector& b, const Vector& p);

constexpr uint16_t kMaxWorkPoints = 13;
constexpr double kTol = 1e-6;

// Attribute codes the rebuilds are told about.
enum : uint16_t {
  kCodeFont = 108,
  kCodeDecimals = 113,
  kCodeZeroOmit = 114,
  kCodeLeaderMode = 115,
  kCodeDirectionFlag = 119,
  kCodeBroken = 123,
  kCodeMoldDigits = 125,
  kCodeGrouping = 129,
  kCodeArcAuxiliary = 132,
  kCodeFreeAnchor = 161,
  kCodeText = 401,
  kCodeScale = 517,
  kCodeFigureDistance = 520,
  kCodeInterval = 521,
  kCodeOvershoot = 522,
  kCodeOblique = 526,
  kCodeBrokenValue = 527,
  kCodePoint1 = 607,
};

// Rebuild results.
constexpr uint16_t kRebuildFailed = 0;
constexpr uint16_t kRebuildDone = 1;
constexpr uint16_t kRebuildNothing = 2;


struct Work {
  DbCtrl* db = nullptr;
  EntRecord* e = nullptr;
  DrawingId id = 0;
  uint8_t K = 0;  // value kind
  uint8_t L = 0;  // leader mode
  double oblique = 0.0;
  double interval = 0.0;
  uint8_t arcAux = 1;
  uint16_t n = 0;
  Vector p[kMaxWorkPoints] = {};
  DimnPointAttr spacing{};
  DimnTextAttr format{};
  DimnBreakAttr broken{};
  DimnTermAttr term{};
  StrAttr text{};                      // the value text's attributes; text points into `shown`
  char own[kRkValueTextSize] = {};     // the entity's text (or template), cut to a value text
  char shown[kRkValueTextSize] = {};   // the formatted value text
  bool freeAnchor = false;
  Vector D{};                          // the free anchor's offset from the leader end

  Vector& P(int k) { return p[k - 1]; }  // point k of the entity, from 1
};

// Reads the work set; false on any failed read, a value kind that does not
// fit, or a chain shorter than the kind's points.
bool readWork(DbCtrl* db, EntRecord* e, Work* w);
// Writes points 1..n back.
void writePoints(Work& w);
bool writePoint(Work& w, uint16_t k);  // entity point k (0 the direction)
bool writeLeaderMode(Work& w, uint8_t mode);
// Writes the text reference (code 109) and the offsets (codes 506, 507).
bool writeReference(Work& w, uint8_t reference);
bool writeOffsets(Work& w, double hOffset, double vOffset);

// The value text steps: measures, formats with `scale` and, while the
// value-changed flag is clear, stores the text; the text attributes then
// carry it. False when the value cannot be measured or stored.
bool placeValueText(Work& w, double scale);
// The scale write: formats with the scale and replaces the text, also a
// template holding a placeholder. False when nothing was replaced (a user
// text without placeholder) or on failure; *failed tells which.
bool scaleValueText(Work& w, double scale, bool* failed);
// Width of the value text along its baseline.
double textWidth(Work& w);

// The reading direction of the value text by value kind and leader mode;
// false for leader modes and value kinds without one.
bool dimnTextDirection(Work& w, uint8_t leaderMode, Vector* out);
// The direction from the free anchor's offset, turned to read left to right.
Vector anchorDirection(const Vector& D);
// Sets D from the anchor and leader end and moves the anchor to its
// standard place (with the free-anchor flag only).
void takeFreeAnchor(Work& w);
// The anchor := leader end + D (with the free-anchor flag only).
void restoreFreeAnchor(Work& w, const Vector& leaderEnd);
// The anchor := the current leader end + D, before a placement takes it again.
void keepFreeAnchor(Work& w);

double paperScale(DrawingId id);
double annotationOffset(DrawingId id);

// Text placements at the end of the rebuilds.
uint16_t dimnPlaceTextDiml(Work& w);
uint16_t dimnPlaceTextDims(Work& w);
uint16_t dimnPlaceTextDimo(Work& w);
uint16_t dimnPlaceTextDima(Work& w);
uint16_t dimnPlaceTextDimr(Work& w);

// The code names a change of the value text only.
bool isTextCode(uint8_t kind, uint16_t code);

// Lists a copy a call made in the views of its drawing; a drawing that no
// window shows has no list to keep in step, so only a failing list counts.
bool listCopy(const EntityHndl& copy);

}  // namespace rkdimn
