// The kernel's own resources (strings, icons, dialog templates), written in
// its sources and registered under its module handle.
#pragma once

#include "RkWin.h"

namespace krnl {

// Resource ids of the kernel the start-up, the frame and the abort dialog use.
constexpr UINT kStringFrameCaption = 101;  // at most 40 characters
constexpr UINT kIconFrame = 101;
constexpr UINT kIconDrawingWindow = 102;
constexpr UINT kDialogAbort = 103;
constexpr UINT kDialogTextEntry = 102;  // a frameless one-line box, no controls
constexpr UINT kDialogMacro = 104;      // empty: the command adds its controls
constexpr UINT kDialogCoordInput = 105;  // three modes, two labelled edits, OK, Cancel
constexpr UINT kDialogCredit = 101;      // the credit window's class, no controls
constexpr UINT kAcceleratorKernelKeys = 101;
constexpr int kAbortTextId = 105;
constexpr int kAbortButtonId = 101;

// The command bar's bitmaps (small for a bar font below 16 pixels) and strings.
constexpr UINT kBitmapCancelSmall = 102;
constexpr UINT kBitmapCancelLarge = 103;
constexpr UINT kBitmapDialogSmall = 104;
constexpr UINT kBitmapDialogLarge = 105;
constexpr UINT kBitmapRibbonSmall = 120;  // 14 x 12 cells
constexpr UINT kBitmapRibbonLarge = 122;  // 20 x 16 cells
constexpr UINT kStringRibbonLayout = 191;
// The tool windows' bitmaps: the tool boxes' sizing frame, the icon bar's
// drop marks (image and mask for the right, then for the left), the zoom
// window's buttons.
constexpr UINT kBitmapSizingFrame = 106;
constexpr UINT kBitmapDropMarks = 108;  // 108..111
constexpr UINT kBitmapZoomSmall = 130;  // 14 x 12 cells
constexpr UINT kBitmapZoomLarge = 132;  // 20 x 16 cells
constexpr UINT kStringCancelButton = 153;
constexpr UINT kStringDialogButton = 154;
constexpr UINT kStringCancelHelp = 155;
constexpr UINT kStringDialogHelp = 156;
constexpr UINT kStringSubMenuHelp = 157;
constexpr UINT kStringSubButtonHelp = 158;
constexpr UINT kStringSubMenuCaption = 185;
constexpr UINT kStringCommandLineHelp = 186;
constexpr UINT kStringHistoryMenu = 187;
constexpr UINT kStringHistoryHelp = 188;
constexpr UINT kStringGroupMenu = 189;
constexpr UINT kStringGroupHelp = 190;
// The status bar's texts: system-menu items, popups and its fields.
constexpr UINT kStringUndefinedColour = 116;
constexpr UINT kStringUndefinedLineType = 117;
constexpr UINT kStringSystemMenu = 142;
constexpr UINT kStringWindowSwitch = 151;
constexpr UINT kStringOpenFile = 152;

void registerKernelResources(HMODULE module);

}  // namespace krnl
