// The layout values the bars share: the size of an image button around
// one picture cell, the height of an owner-drawn entry and the margin a
// drop-down box adds beyond its text (room for its arrow), kept in one
// place so that every bar lays its controls out alike.
#pragma once

#include "RkWin.h"

namespace krnl {

// The bar font's base units: average character width and character height.
struct BarUnits {
  int horizontal = 8;
  int vertical = 16;
};
BarUnits barFontUnits(HWND window);

// A button framing a picture cell of that width: one pixel each side.
int barButtonSize(int cellWidth);
// One entry of an owner-drawn list: one character of the bar font high.
int barItemHeight(const BarUnits& units);
// What a drop-down box adds to its text allowance: its arrow's width.
int barBoxMargin();

}  // namespace krnl
