// The clipboard services inside the library: the registered format ids,
// the conversion of a point between two mapping modes on a window's screen,
// the drawing window's key in the database's view registry, and the record
// conversion of a metafile paste with its state.
#pragma once

#include <cstdint>

#include "RkSys32/windows.h"
#include "RkWin.h"
#include "RkWinGdi.h"

namespace clipb {

uint16_t nativeFormat();

// The point from logical units of `fromMode` to those of `toMode` on a DC
// of the system window; false without a DC.
bool convertPoint(HWND window, int fromMode, int toMode, const POINT& in, POINT* out);

// The database's view registry names a drawing window by its record.
inline HWND viewKey(DrawWindowRecord* window) { return reinterpret_cast<HWND>(window); }

// ---------------------------------------------------------------- metafile paste
// Metafile coordinate (0, 0) lands on this pixel of the target window.
void setPasteAnchor(POINT anchor);
// Pixels per metafile unit for the picture's mapping mode on the window's
// screen; it holds for every record until a set-mapping-mode record.
void setPasteFactor(DrawWindowRecord* window, int mode);
double pasteFactor();
// The enumeration callback: turns one record into entities of the drawing
// shown in the window (`data`); 1 goes on, 0 stops.
int clipbMetaRecordToEntity(HDC dc, HANDLETABLE* table, METARECORD* record, int objects, LPARAM data);

}  // namespace clipb
