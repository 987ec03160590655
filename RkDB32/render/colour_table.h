// The colour table of the process and the pen state of the drawing calls:
// source and device colours of the 28 slots, the background, the logical
// palette, the 28 x 9 cache of solid pens, the plot pen colours and the
// current pen. Shared by the colour, pen, fill and line-type code.
#pragma once

#include <cstdint>

#include "RkWin.h"
#include "render/vgdi_context.h"

namespace rkvgdi {

constexpr int kSlotCount = 28;       // colour slots 1 to 28 (28: always black)
constexpr int kRegistrableSlots = 27;
constexpr int kCachedWidths = 9;     // pens of widths 0 to 8 pixels
constexpr int kPlotPenCount = 8;
constexpr int kIndexNull = 252;      // current index of the null pen
constexpr int kIndexInverse = 253;   // of the inverse of the background
constexpr int kIndexBackground = 254;  // of the background

struct ColourTable {
  COLORREF source[kSlotCount] = {};
  COLORREF device[kSlotCount] = {};
  COLORREF background = RGB(255, 255, 255);
  COLORREF inverse = RGB(0, 0, 0);
  int darkFirst = 1;                  // colour 1 is black (a light background)
  HPALETTE palette = nullptr;
  HPALETTE oldPalette = nullptr;      // the palette a DC had before ours
  HPEN pens[kSlotCount][kCachedWidths] = {};
  COLORREF currentColour = 0;
  // The current pen.
  int index = 0;                      // colour number - 1, or one of kIndex...
  int lineType = 0;                   // line type - 1
  int penNo = 0;                      // 0 to 8
  HPEN current = nullptr;             // the pen selected last
  bool currentMade = false;           // it was made for its selection: delete when replaced
  bool lastPlot = false;              // the last selection took the plot-pen path
  HGDIOBJ beforeCall = nullptr;       // the pen the call's DC had before
  // Plot pens.
  uint32_t penColorFlag = 1;          // the plot device draws in plot pen colours
  COLORREF plotPens[kPlotPenCount] = {};
  int plotTable[kPlotPenCount][3] = {};  // red, green, blue
  bool plotTableInForce = false;
  COLORREF previousPlotPen = 0;
};

// The table itself, constant-initialised so that it is there before any
// code of the library runs; colours() is inline as every pen asks for it.
extern constinit ColourTable g_colourTable;
inline ColourTable& colours() { return g_colourTable; }

// The device colour of a colour number 1 to 28 (0 counts as 1); black for
// another number.
COLORREF deviceColour(int n);
// The colour number a plot or print device draws a colour number in
// (monochrome substitution); special numbers 253 to 255 unchanged.
int outputDeviceColour(int n);
// The colour number the open call's device draws a colour number in: its
// own on any device but plot and print. Inline: every pen asks it.
inline int outputColour(int n) { return isOutputKind(vgdi().kind) ? outputDeviceColour(n) : n; }
// Registers a slot on a DC (source colour, device colour, palette entry,
// the slot's pens); false when a pen cannot be made.
bool registerSlot(HDC dc, int n, COLORREF colour);
// The current colour's dot colour for line types (background, inverse or
// the slot's colour).
COLORREF currentDotColour();
// The pen width in pixels for the current pen number on the open call.
int currentPenWidth();

// Drawing calls: the current pen goes into the DC at opening and the DC's
// own pen comes back at closing; plot and print calls put the plot pen
// colours in force while they are open.
bool selectPenAtOpening(HDC dc);
void restorePenAtClosing(HDC dc);
void beginOutputColours();
void endOutputColours();

// Selects a temporary pen (and keeps the pen state); the previous pen.
HGDIOBJ selectTemporaryPen(HDC dc, HPEN pen);

}  // namespace rkvgdi
