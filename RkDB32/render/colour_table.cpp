// The colour table: built-in colours, registering slots with their device
// colours, palette entries and nine cached pens, the background and the
// slots that follow it, the logical palette and its selection, and the
// colour lookups of the other libraries.
#include "render/colour_table.h"

#include "RkDB32/colours.h"
#include "RkDB32/system_colours.h"
#include "RkSys32.h"
#include "render/vgdi_context.h"

namespace rkvgdi {

namespace {

// The version number Windows requires in a LOGPALETTE.
constexpr WORD kPaletteVersion = 0x300;
constexpr int kBlackSlot = kSlotCount;  // slot 28
constexpr int kDarkBackground = 230;    // sums of red, green and blue
constexpr int kLightBackground = 650;

bool paletteDevice(HDC dc) { return (GetDeviceCaps(dc, RASTERCAPS) & RC_PALETTE) != 0; }
bool metafileDc(HDC dc) { return GetObjectType(dc) == OBJ_METADC; }

// On a palette device the PALETTERGB form makes GDI match the colour against the logical palette
// selected in the DC. A 16-colour device gets the nearest colour it can show, and other devices
// take the colour unchanged.
COLORREF deviceForm(HDC dc, COLORREF c) {
  if (paletteDevice(dc)) return PALETTERGB(GetRValue(c), GetGValue(c), GetBValue(c));
  if (GetDeviceCaps(dc, NUMCOLORS) == 16) return GetNearestColor(dc, c);
  return c;
}

// Makes the nine pens of a device colour; false (nothing left made) when
// one cannot be made.
bool makePens(COLORREF colour, HPEN out[kCachedWidths]) {
  for (int w = 0; w < kCachedWidths; ++w) {
    out[w] = CreatePen(PS_SOLID, w, colour);
    if (out[w]) continue;
    // Frees the pens of widths 0 to w - 1, so a caller that gets false owns nothing.
    for (int k = 0; k < w; ++k) DeleteObject(out[k]);
    return false;
  }
  return true;
}

// Puts a slot's new pens in place; a replaced pen that is the current one
// hands the current place (and the open call's DC) to its successor first.
void replacePens(int slot, HPEN fresh[kCachedWidths]) {
  ColourTable& t = colours();
  for (int w = 0; w < kCachedWidths; ++w) {
    HPEN old = t.pens[slot][w];
    t.pens[slot][w] = fresh[w];
    if (old && old == t.current) {
      t.current = fresh[w];
      // The successor is selected before the old pen is deleted below, because GDI does not delete
      // a pen that is still selected in a DC.
      if (vgdi().open && vgdi().dc) SelectObject(vgdi().dc, fresh[w]);
    }
    if (old) DeleteObject(old);
  }
}

// Hands back the window as well, since ReleaseDC needs the same window the DC was got from.
HDC frameDc(HWND* window) {
  *window = sysKrnlGetTopWindow();
  return GetDC(*window);
}

}  // namespace

constinit ColourTable g_colourTable{};

COLORREF deviceColour(int n) {
  if (n == 0) n = 1;
  return n >= 1 && n <= kSlotCount ? colours().device[n - 1] : RGB(0, 0, 0);
}

// Does not check n: callers must pass 1 to 28, as n - 1 indexes the table directly.
bool registerSlot(HDC dc, int n, COLORREF colour) {
  ColourTable& t = colours();
  int slot = n - 1;
  HPEN fresh[kCachedWidths];
  COLORREF device = n == kBlackSlot ? PALETTERGB(0, 0, 0) : deviceForm(dc, colour);
  // The pens are made before anything is stored, so a failure leaves the slot with its old
  // colours, palette entry and pens.
  if (!makePens(device, fresh)) return false;
  t.source[slot] = n == kBlackSlot ? RGB(0, 0, 0) : colour;
  t.device[slot] = device;
  // The logical palette has only 27 entries, so slot 28 has none to set.
  if (t.palette && paletteDevice(dc) && n <= kRegistrableSlots) {
    PALETTEENTRY entry{GetRValue(device), GetGValue(device), GetBValue(device), 0};
    SetPaletteEntries(t.palette, slot, 1, &entry);
  }
  replacePens(slot, fresh);
  return true;
}

bool registerBuiltins(HDC dc) {
  for (int n = 1; n <= 8; ++n) {
    // Colour numbers run one ahead of the built-in index: colour 1 takes built-in 0 (black),
    // colour 2 takes 1 (red) and colour 8 takes 7 (white).
    if (!registerSlot(dc, n, sysGdiBuiltinColor(n - 1))) return false;
  }
  return true;
}

// The pens of the always-black slot, made once.
bool ensureBlackSlot(HDC dc) {
  ColourTable& t = colours();
  // One pen answers for all nine, because makePens makes either the whole row or nothing.
  if (t.pens[kBlackSlot - 1][0]) return true;
  return registerSlot(dc, kBlackSlot, RGB(0, 0, 0));
}

void deleteAllPens() {
  ColourTable& t = colours();
  for (auto& row : t.pens) {
    for (HPEN& pen : row) {
      // Forgets a current pen that belongs to the cache, so that the check after the loops cannot
      // delete it a second time.
      if (pen && pen == t.current) t.current = nullptr;
      if (pen) DeleteObject(pen);
      pen = nullptr;
    }
  }
  // What is left here is a pen from outside the cache; it is deleted only if it was made for its
  // selection.
  if (t.current && t.currentMade) DeleteObject(t.current);
  t.current = nullptr;
  t.currentMade = false;
}

bool registerUserColours(HDC dc);  // colour_files.cpp

}  // namespace rkvgdi

using namespace rkvgdi;

// Indexes 8 to 15 and 16 to 23 give the same eight colours; 0 and numbers outside the list give
// black.
RK_API COLORREF sysGdiBuiltinColor(int n) {
  switch (n) {
    case 1: return RGB(255, 0, 0);
    case 2: return RGB(0, 255, 0);
    case 3: return RGB(255, 255, 0);
    case 4: return RGB(0, 0, 255);
    case 5: return RGB(255, 0, 255);
    case 6: return RGB(0, 255, 255);
    case 7: return RGB(255, 255, 255);
    case 8:
    case 16: return RGB(191, 0, 0);
    case 9:
    case 17: return RGB(0, 191, 0);
    case 10:
    case 18: return RGB(191, 191, 0);
    case 11:
    case 19: return RGB(0, 0, 191);
    case 12:
    case 20: return RGB(191, 0, 191);
    case 13:
    case 21: return RGB(0, 191, 191);
    case 14:
    case 22: return RGB(192, 192, 192);
    case 15:
    case 23: return RGB(85, 85, 85);
    default: return RGB(0, 0, 0);
  }
}

RK_API int sysGdiInitLogPalette(void) {
  ColourTable& t = colours();
  if (t.palette) DeleteObject(t.palette);
  t.palette = nullptr;
  // Laid out like LOGPALETTE, which declares room for one entry only. The entries start black and
  // are filled by registerSlot, so the palette must exist before colours are registered.
  struct {
    WORD version;
    WORD count;
    PALETTEENTRY entries[kRegistrableSlots];
  } log{kPaletteVersion, kRegistrableSlots, {}};
  t.palette = CreatePalette(reinterpret_cast<const LOGPALETTE*>(&log));
  return t.palette ? 1 : 0;
}

RK_API void sysGdiRegistColor(void) {
  HWND frame;
  HDC dc = frameDc(&frame);
  if (!dc) return;
  registerBuiltins(dc);
  registerUserColours(dc);
  ReleaseDC(frame, dc);
}

RK_API int sysGdiRegistAllUserColor(HDC dc) {
  if (!dc) return 0;
  registerUserColours(dc);
  // The 1 says that a DC was given, not that every colour was registered.
  return 1;
}

RK_API int sysGdiRegistRGB(HDC dc, BYTE n, COLORREF colour) {
  // Slot 28 is refused here, which keeps it black.
  if (!dc || n < 1 || n > kRegistrableSlots) return 0;
  return registerSlot(dc, n, colour) ? 1 : 0;
}

RK_API int sysGdiUnregistRGB(HDC dc, BYTE n) {
  if (!dc || n < 1 || n > kRegistrableSlots) return 0;
  ColourTable& t = colours();
  t.source[n - 1] = 0;
  t.device[n - 1] = deviceForm(dc, 0);
  return 1;
}

RK_API COLORREF sysGdiGetSrcRGB(int n) { return n >= 1 && n <= kSlotCount ? colours().source[n - 1] : 0; }

RK_API COLORREF sysGdiGetRGB(BYTE n) {
  ColourTable& t = colours();
  if (t.plotTableInForce) {
    if (n < 1 || n > kPlotPenCount) return 0;
    const int* e = t.plotTable[n - 1];
    // Packs red into the low byte, as COLORREF does: 255, 128, 0 becomes 0x0080FF.
    return static_cast<COLORREF>(e[0] | e[1] << 8 | e[2] << 16);
  }
  return n >= 1 && n <= kSlotCount ? t.device[n - 1] : 0;
}

// The range is checked before narrowing to BYTE; otherwise 257 would be read as colour 1.
RK_API COLORREF sysGdiGetPlotPenColor(int n) { return n >= 0 && n <= 0xFF ? sysGdiGetRGB(static_cast<BYTE>(n)) : 0; }

RK_API void sysGdiSetBGColor(void) {
  ColourTable& t = colours();
  t.background = GetSysColor(COLOR_WINDOW) & 0x00FFFFFF;
  // The mask clears the top byte that the complement sets, since GDI reads that byte as the kind
  // of colour reference.
  t.inverse = ~t.background & 0x00FFFFFF;
}

RK_API COLORREF sysGdiGetBGColor(int which) { return which ? colours().background : colours().inverse; }

RK_API int sysGdiGetSysFirstColor(void) { return colours().darkFirst; }

// Fits colours 1 and 8 to the background by its sum of red, green and blue. Grey 76 (228) gives
// white and light grey, grey 77 (231) black and white, and grey 217 (651) black and dark grey.
RK_API int sysGdiRebuildSysColors(COLORREF background) {
  ColourTable& t = colours();
  background &= 0x00FFFFFF;
  int sum = GetRValue(background) + GetGValue(background) + GetBValue(background);
  COLORREF first = sum < kDarkBackground ? RGB(255, 255, 255) : RGB(0, 0, 0);
  COLORREF eighth = sum > kLightBackground ? RGB(85, 85, 85) : sum >= kDarkBackground ? RGB(255, 255, 255)
                                                                                        : RGB(192, 192, 192);
  // This state is set before the DC is asked for, so it holds even when the function returns 0.
  t.darkFirst = sum < kDarkBackground ? 0 : 1;
  t.background = background;
  t.inverse = ~background & 0x00FFFFFF;
  HDC dc = GetDC(nullptr);  // the desktop's
  if (!dc) return 0;
  bool done = registerSlot(dc, 1, first) && registerSlot(dc, 8, eighth);
  ReleaseDC(nullptr, dc);
  return done ? 1 : 0;
}

RK_API int sysGdiSelectPalette(HDC dc) {
  ColourTable& t = colours();
  if (!dc || !t.palette || !(metafileDc(dc) || paletteDevice(dc))) return 1;
  HPALETTE old = SelectPalette(dc, t.palette, FALSE);
  // If the table's palette was already selected, the DC's own one is already remembered and must
  // not be overwritten.
  if (old != t.palette) t.oldPalette = old;
  RealizePalette(dc);
  return 1;
}

RK_API int sysGdiRestorePalette(HDC dc) {
  ColourTable& t = colours();
  if (!dc || !t.oldPalette || !paletteDevice(dc)) return 1;
  SelectPalette(dc, t.oldPalette, FALSE);
  // Cleared so that a second restore does nothing. There is one such place for the whole process,
  // so a selection should be restored before another DC's palette is replaced.
  t.oldPalette = nullptr;
  return 1;
}
