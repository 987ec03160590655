// The one drawing context of the process and what the files of the virtual
// graphics device share: the open call's device, view and mapping, the
// settings copied from the drawing at opening, the half-degree sine and
// cosine tables, and the tolerances of the device.
#pragma once

#include <cmath>
#include <cstdint>

#include "RkDB32/vgdi.h"
#include "RkRecords.h"
#include "RkSettings.h"
#include "RkTypes.h"
#include "RkWin.h"

namespace rkvgdi {

constexpr int kDeviceMin = -32768;  // the 16-bit device coordinate range
constexpr int kDeviceMax = 32767;
constexpr double kPaperTolerance = 1e-6;  // plot and print frames: edge slack and the smallest coordinate
constexpr int kTrigEntries = 720;         // half degrees in a turn
constexpr int kTrigRoom = 722;            // the tables' room (accumulated steps may give one more)

// Drawing units per device pixel, the origin, the device size the mapping
// was made for and the device offsets of the own mapping.
struct Mapping {
  double sx = 1.0;
  double sy = 1.0;
  double ox = 0.0;
  double oy = 0.0;
  int32_t width = 0;
  int32_t height = 0;
  int32_t dx = 0;
  int32_t dy = 0;
};

struct Context {
  uint32_t open = 0;            // set while a drawing call is open
  uint32_t openings = 0;        // drawing calls started so far: what a call keeps is the call's
  uint16_t kind = 0;            // device kind of the open (or last) call
  DrawWindowRecord* window = nullptr;  // the drawing window of the call (may be null for kinds 3 and 4)
  HDC dc = nullptr;             // the current device context
  HDC ownDc = nullptr;          // the DC the opening made or borrowed; the closing gives it back
  ExtBox view{};                // the visible logical area, used by clipping
  ExtBox startView{};           // the view as opened; the polygon clipper's rectangle
  Mapping map;
  uint8_t penWidthFlag = 0;     // plot and print: the drawing's pen widths are in force
  EnvPenWidth penWidths{};      // the drawing's pen widths (millimetres), read at opening
  EnvPenDispWidth dispWidth{};  // display pen widths (kinds 0 and 3)
  EnvArcDivide arcDivide{};     // arc division (kinds 0 and 3)
  DrawingId drawing = 0;        // the drawing of the window, 0 for none
  HFONT trueTypeFont = nullptr; // the current TrueType font, dropped at every opening
  uint32_t monoPrint = 0;       // plain flags kept for the output services
  uint32_t whiteColor = 0;
  uint32_t textSize = 0;
  bool coarse = false;          // tessellate every circle and arc in 10-degree steps
  // What an opening made and its closing gives back.
  HWND platformWindow = nullptr;  // kind 0: the window whose DC is held
  HBITMAP bitmap = nullptr;       // kind 3: the caller's bitmap
  HGDIOBJ oldBitmap = nullptr;    // kind 3: the memory DC's bitmap before
};

// The context itself, constant-initialised so that it is there before any
// code of the library runs; vgdi() is inline as every point asks for it.
extern constinit Context g_vgdiContext;
inline Context& vgdi() { return g_vgdiContext; }

// Plot and print devices; memory bitmaps and metafiles. Inline, as the
// tables below: the curves and polylines ask them per point.
inline bool isOutputKind(uint16_t kind) { return kind == kVgdiPlot || kind == kVgdiPrint; }
inline bool ownMappingKind(uint16_t kind) { return kind == kVgdiBitmap || kind == kVgdiMetafile; }

// The half-degree sine and cosine tables, made when the library is loaded.
struct TrigTables {
  double sine[kTrigRoom] = {};
  double cosine[kTrigRoom] = {};
};
extern const TrigTables kTrigTables;
// An index brought into one turn.
int trigTableIndex(int index);

// Sine and cosine of half degrees: index = twice the angle in degrees,
// brought into one turn only when outside it.
inline void tableSinCos(int index, double* sine, double* cosine) {
  int i = index >= 0 && index < kTrigEntries ? index : trigTableIndex(index);
  *sine = kTrigTables.sine[i];
  *cosine = kTrigTables.cosine[i];
}

// Rounds to the nearest integer, halves away from zero. Inline: every
// device point of a drawing call takes two.
inline double roundHalfAway(double v) { return v >= 0 ? std::floor(v + 0.5) : -std::floor(-v + 0.5); }

// The mapping of a rectangle onto a device size, with or without offsets.
Mapping makeMapping(const ExtBox& rect, int32_t width, int32_t height, bool withOffsets);
// One axis of the own mapping of memory bitmaps and metafiles: a device
// coordinate hangs on the logical one of its own axis alone, so corners
// that share a logical coordinate share its device coordinate. False when
// it leaves the 16-bit range.
inline bool inDeviceRange(double v) { return v >= kDeviceMin && v <= kDeviceMax; }
// A mapped coordinate rounded half away from zero into the 16-bit range,
// as roundHalfAway and inDeviceRange give it: a value beyond 65536 either
// way rounds outside the range (the rounding keeps the order), and within
// it truncating the non-negative sum is its floor, one instruction where
// floor is a dozen. False outside the range, and for no number.
inline bool deviceRounded(double v, LONG* out) {
  constexpr double kFar = 65536.0;
  if (!(v > -kFar && v < kFar)) return false;
  int32_t r = v >= 0 ? static_cast<int32_t>(v + 0.5) : -static_cast<int32_t>(-v + 0.5);
  if (r < kDeviceMin || r > kDeviceMax) return false;
  *out = r;
  return true;
}
inline bool ownDeviceX(const Mapping& m, double x, LONG* out) {
  LONG d;
  if (!deviceRounded((x - m.ox) / m.sx - 1.0, &d)) return false;
  *out = d - m.dx;
  return true;
}
inline bool ownDeviceY(const Mapping& m, double y, LONG* out) {
  LONG d;
  if (!deviceRounded((m.height - 1) - ((y - m.oy) / m.sy - 1.0), &d)) return false;
  *out = d - m.dy;
  return true;
}
// A point through the own mapping; 0 when a coordinate leaves the 16-bit
// range. Inline: every point of a memory bitmap's polylines passes here.
inline int ownConvert(const Mapping& m, const Vector& v, POINT* out) {
  LONG x, y;
  if (!ownDeviceX(m, v.x, &x) || !ownDeviceY(m, v.y, &y)) return 0;
  out->x = x;
  out->y = y;
  return 1;
}
// A point of the open call to the device, as sysVgdiConvCoord converts it,
// without the call on the own mapping.
inline int deviceOf(const Context& c, const Vector& v, POINT* out) {
  if (c.kind == kVgdiView || c.kind == kVgdiPlot || c.kind == kVgdiPrint) return sysVgdiConvCoord(&v, out);
  return ownConvert(c.map, v, out);
}
// A rectangle widened or heightened about its centre to a device's proportions.
ExtBox fitToDevice(const ExtBox& rect, int32_t width, int32_t height);

// Plot and print: points turned into the paper frame and back, with the
// plot origin and angle of the services; `valid` is false while the plot
// scale is 0 (points are left as they are).
struct PaperFrame {
  bool valid = false;
  Vector origin{};
  double cosA = 1.0;
  double sinA = 0.0;
};
PaperFrame paperFrame();
Vector toPaper(const PaperFrame& f, const Vector& p);
Vector fromPaper(const PaperFrame& f, const Vector& p);

// The drawing a drawing window shows, 0 for none.
DrawingId drawingOf(DrawWindowRecord* window);
// The window's view rectangle; false when it is no drawing window.
bool windowView(DrawWindowRecord* window, ExtBox* out);

// Writes a warning about outside input on standard error.
void warn(const char* what, const char* detail);

// Whether a TrueType font of the face (or of the installed face standing in
// for it) can be made at all; false when no installed face can draw it.
bool trueTypeFaceAvailable(const char* face);

}  // namespace rkvgdi
