// The dimension and leader drawing inside the database library: where the
// parts of a dimension go (the open drawing call, or the union of an
// extent box that must hold what would be drawn), the settings a lines
// routine reads, one dimension as its reader returns it, and the lines of
// every kind over those. The drawers, the extent boxes and the masking's
// text positions all go through these, so a box holds what is drawn.
#pragma once

#include <cstdint>

#include "RkDB32/dimension_draw.h"
#include "RkDimnAttr.h"
#include "RkRecords.h"
#include "RkSettings.h"
#include "RkStore.h"

namespace rkannot {

constexpr double kTol = 1e-6;

// The parts of a dimension or leader: drawn into the open call, or united
// into a box.
class Emitter {
 public:
  Emitter() = default;
  explicit Emitter(ExtBox* box) : box_(box) {}
  bool boxing() const { return box_ != nullptr; }
  void line(const Vector& a, const Vector& b);
  void polyline(const Vector* points, int n);
  void arc(const Vector& centre, const Vector& from, const Vector& to, double radius);  // counter-clockwise
  void circle(const Vector& centre, double radius);
  void disc(const Vector& centre, double radius);
  // The end mark at tip with its wings towards `toward` (dbDrawDimnTerminator).
  void mark(const Vector& tip, const Vector& toward, double length, uint8_t kind);
  // In box mode only: a point that belongs to the box without being drawn.
  void point(const Vector& p);
  // 0 once a drawn primitive failed.
  int result() const { return ok_ ? 1 : 0; }

 private:
  ExtBox* box_ = nullptr;
  bool ok_ = true;
};

// What the lines routines read of a drawing.
struct Frame {
  DrawingId id = 0;
  double f = 1.0;           // paper-scale factor
  EnvDimensionMode mode{};  // standard, run mode, mould alignment, step
  Emitter* out = nullptr;
  bool chain = false;       // a pending chain extension point may shorten extension line 1
};

// The drawing of a view window, else the drawing whose entity is drawn.
DrawingId drawingOf(HWND window);
// The settings of the drawing; false when its dimension mode or paper scale cannot be read.
bool readFrame(DrawingId id, Frame* frame);
// The settings for a box: the defaults where the drawing's cannot be read.
Frame boxFrame(DrawingId id, Emitter* out);

// The text's height H and width W as the dimension lines measure it
// (number text, the drawing's environment) and its character width cw.
struct TextSize {
  double H = 0.0;
  double W = 0.0;
  double cw = 0.0;
};
TextSize measureText(const Frame& frame, const StrAttr& text);

// One dimension as a reader returns it; its text is freed with it.
struct Dimension {
  uint8_t kind = 0;  // entity kind
  uint8_t valueKind = 0;
  Vector p[kRkDimnPoints] = {};
  StrAttr text{};
  DimnAttr attr{};

  Dimension() = default;
  ~Dimension();
  Dimension(const Dimension&) = delete;
  Dimension& operator=(const Dimension&) = delete;
  Vector& P(int k) { return p[k - 1]; }  // stored point k, from 1
  const Vector& P(int k) const { return p[k - 1]; }
};

// Reads a stored dimension through its kind's reader; false on failure.
bool readStored(DbCtrl* db, EntRecord* ent, Dimension* d);
// Builds the same record from a flat entity, its text copied and refreshed.
bool readFlat(DbCtrl* db, const EntParam* param, Dimension* d);
// The slot of the text position by entity kind (Diml 10, Dima and Dimk 9,
// Dimo and Dims 8, Dimr, Dimb, Dimd 2, Dimc 3); -1 for other kinds.
int textSlot(uint8_t kind);
// Whether the reader put the former text position into a further slot, and which.
int leaderDirectionSlot(uint8_t kind);

// The lines of a dimension of each kind over a frame; Diml moves its text
// position in leader modes 4 and 5.
void linesDiml(const Frame& frame, uint8_t valueKind, Vector* p, const DimnAttr& a, const StrAttr& text);
void linesDims(const Frame& frame, Vector* p, const DimnAttr& a, const StrAttr& text);
void linesDima(const Frame& frame, Vector* p, const DimnAttr& a, const StrAttr& text);
void linesDimr(const Frame& frame, uint8_t valueKind, const Vector* p, const DimnAttr& a, const StrAttr& text);
void linesDimd(const Frame& frame, uint8_t valueKind, const Vector* p, const DimnAttr& a, const StrAttr& text);
void linesDimdRadius(const Frame& frame, const Vector* p, const DimnAttr& a, const StrAttr& text);
void linesDimb(const Frame& frame, const Vector* p, const DimnAttr& a);
void linesDimc(const Frame& frame, const Vector* p, const DimnAttr& a, const StrAttr& text);
bool linesDimo(const Frame& frame, const Vector* p, const StrAttr& text);
// The lines of the dimension by its kind; false when they cannot be drawn
// (the mould line without a direction).
bool linesOf(const Frame& frame, Dimension& d);

// The blocks of the lines routines' arguments as one record (a null block counts as zero).
DimnAttr blocksOf(const DimnTermAttr* term, const DimnLlinAttr* leader, const DimnBreakAttr* broken,
                  const DimnFormAttr* form, const DimnTextAttr* format);

// The pending chain extension point of a Diml drawn in a plot.
struct ChainExtension {
  bool pending = false;
  Vector point{};
};
ChainExtension& chainExtension();

// The re-placement of a dragged dimension's text (after dbDragDimnPoints);
// false when the new direction cannot be computed.
bool dragText(DrawingId id, Dimension& d);

// Bytes of a text of at most `limit` bytes, cut between characters (a
// double-byte character and a control pair stay whole).
size_t cutBetweenCharacters(const char* text, size_t limit);

}  // namespace rkannot
