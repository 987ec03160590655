// The test driver of the headless window system: pump the thread's queue
// until it is idle, move the virtual clock through due timers, inject mouse,
// key, character and drop input, pick items of dropped combo-box lists, and
// read back the window tree, texts, states, pixels and the recorders (help,
// input method, cursor shape). Engine code never calls these.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "RkWin.h"

namespace rk::wintest {

// ---------------------------------------------------------------- menus
// The menu's items, one a line, a popup's items indented by two blanks
// below it: the text, " #id" for a command item, then " grayed",
// " checked", " break" as set; a separator is "-".
RK_PLAT_API_CPP std::string menuSnapshot(HMENU menu);
// The items the next popups shown by TrackPopupMenu choose, one each (0:
// closed without a choice); the popups shown since the last reset.
struct TrackedPopup {
  int x, y;
  UINT flags;
  std::string items;  // menuSnapshot of the popup as it was shown
};
RK_PLAT_API_CPP void choosePopupItems(const std::vector<UINT>& ids);
RK_PLAT_API_CPP std::vector<TrackedPopup> trackedPopups();
RK_PLAT_API_CPP void clearTrackedPopups();

// ---------------------------------------------------------------- queue and clock
// Retrieves, translates and dispatches messages until none is left (WM_QUIT
// stays pending). The number dispatched, or -1 when `limit` was reached (a
// window that keeps asking for paint, a timer of interval below the pump).
RK_PLAT_API_CPP int pumpUntilIdle(int limit = 100000);
// True when WM_QUIT is pending; its exit code goes to `code`.
RK_PLAT_API_CPP bool quitPending(int* code = nullptr);
// Switches the platform clock to virtual time (when it is real) and moves
// it forward by `ms`, stopping at each timer due on the way to pump, so
// that a 60 s timer ticks three times in 180 s. Messages dispatched.
RK_PLAT_API_CPP int advanceClock(int64_t ms);
// Posted and input messages waiting, oldest first (nothing is removed).
RK_PLAT_API_CPP std::vector<MSG> pendingMessages();

// ---------------------------------------------------------------- input
// Mouse events at screen points; the target is the capture window, else the
// window under the point; buttons 0 left, 1 right, 2 middle. A press on a
// window of a class with CS_DBLCLKS within the double-click time and box of
// the previous press becomes the double-click message.
RK_PLAT_API_CPP void mouseMove(int x, int y);
RK_PLAT_API_CPP void mouseButton(int button, bool down, int x, int y);
// Left press and release at a client point of the window (moved there first).
RK_PLAT_API_CPP void click(HWND window, int clientX, int clientY);
RK_PLAT_API_CPP void clickCentre(HWND window);
// Key events for the focus window (the active window when none has it, as
// system keys). VK_SHIFT, VK_CONTROL and VK_MENU stay down until released.
RK_PLAT_API_CPP void keyDown(int virtualKey);
RK_PLAT_API_CPP void keyUp(int virtualKey);
RK_PLAT_API_CPP void keyPress(int virtualKey);
// A press that a long operation notices while it runs: the `reads`-th
// GetAsyncKeyState call for the key from now on reports it pressed since
// the previous call (0 cancels a scheduled press).
RK_PLAT_API_CPP void pressAtAsyncRead(int virtualKey, int reads);
// One WM_CHAR per byte of the code page 932 text, to the focus window.
RK_PLAT_API_CPP void typeText(std::string_view text);
// Drops files at a screen point on the window that accepts files there (the
// window under the point or its nearest ancestor with WS_EX_ACCEPTFILES):
// posts WM_DROPFILES. False when no window accepts them.
RK_PLAT_API_CPP bool dropFiles(int x, int y, const std::vector<std::string>& paths);
// Makes the application active (activating `window`, or the last active
// window) or inactive, as switching to and from another program does.
RK_PLAT_API_CPP void setAppActive(bool active, HWND window = nullptr);
// As a user's pick in a combo box's list: opens the list when closed
// (CBN_DROPDOWN), selects the item (CBN_SELCHANGE), closes it (CBN_SELENDOK,
// CBN_CLOSEUP). False for a bad index or no combo box.
RK_PLAT_API_CPP bool comboPick(HWND combo, int index);
// Paints the entries of a dropped owner-drawn combo box's list into `dc`
// as the list shows them: one WM_DRAWITEM to the owner per entry, entry i
// at (0, i x item height) as wide as the box, the selection marked. The
// number of entries drawn; 0 when the box is not dropped or not owner-drawn.
RK_PLAT_API_CPP int comboDrawDroppedList(HWND combo, HDC dc);

// ---------------------------------------------------------------- reading
// One line per window below `root` (all top-level windows for null),
// indented by depth: class, text, id, rectangle in screen coordinates and
// the states visible, disabled, minimised, maximised, focus, active.
RK_PLAT_API_CPP std::string windowTree(HWND root = nullptr);
RK_PLAT_API_CPP std::string windowText(HWND window);
// The first descendant of `parent` (any window for null) of the class
// (empty: any) and text (empty: any), depth first.
RK_PLAT_API_CPP HWND findWindow(HWND parent, std::string_view className, std::string_view text = {});
// A pixel of the window's client surface, of a bitmap, of the screen;
// CLR_INVALID outside.
RK_PLAT_API_CPP COLORREF clientPixel(HWND window, int x, int y);
RK_PLAT_API_CPP COLORREF bitmapPixel(HBITMAP bitmap, int x, int y);
RK_PLAT_API_CPP COLORREF screenPixel(int x, int y);

// ---------------------------------------------------------------- output devices and recordings
// A printer or plotter DC with the capabilities given: a raster of its size
// (read with dcPixel) or, with `recording`, a list of what is drawn on it.
// Deleted with DeleteDC.
struct DeviceSetup {
  int width = 64;                 // HORZRES, pixels
  int height = 64;                // VERTRES, pixels
  int dpiX = 96;                  // LOGPIXELSX
  int dpiY = 96;                  // LOGPIXELSY
  int bitsPixel = 24;             // BITSPIXEL
  int numColors = -1;             // NUMCOLORS (-1: more than 256)
  int technology = DT_RASPRINTER; // TECHNOLOGY
  bool palette = false;           // RC_PALETTE in RASTERCAPS
  bool recording = false;
  int widthMm = 0;                // HORZSIZE (0: from the pixels and LOGPIXELSX)
  int heightMm = 0;               // VERTSIZE (0: from the pixels and LOGPIXELSY)
  bool trueType = true;           // TC_RA_ABLE in TEXTCAPS and RC_BITBLT in RASTERCAPS
};
RK_PLAT_API_CPP HDC createDeviceDc(const DeviceSetup& setup);
// A pixel of any DC's surface in device coordinates; CLR_INVALID outside or
// for a DC without a raster.
RK_PLAT_API_CPP COLORREF dcPixel(HDC dc, int x, int y);

// A printer of the driver "test" for the device name (win.ini must list it,
// as "name=test,port"): every DC that CreateDCA makes for it answers the
// setup's capabilities and draws onto one surface, that of the DC returned
// here, which outlives them (read it with dcPixel or recordedOps; a page
// start leaves it as it is). Its documents are counted and write no file.
// Installing a name again replaces the printer; reset() removes them all.
RK_PLAT_API_CPP HDC installTestPrinter(const std::string& device, const DeviceSetup& setup);
struct TestPrinterDocs {
  int started = 0;  // StartDocA
  int ended = 0;    // EndDoc
  int aborted = 0;  // AbortDoc, or a DC deleted inside its document
  int pages = 0;    // EndPage
};
RK_PLAT_API_CPP TestPrinterDocs testPrinterDocs(const std::string& device);
RK_PLAT_API_CPP void removeTestPrinters();

// One drawing call as a recording or metafile DC keeps it, with the state
// that was in force resolved.
struct GdiOp {
  enum class Kind : uint8_t {
    kPolyline,    // points (LineTo records its two points)
    kPolygon,     // points, counts: one or more closed polygons, filled
    kRectangle,   // points: the two corners
    kPixel,       // points: one; color
    kText,        // points: one; data: the bytes; color: the text colour
    kFillRect,    // points: the two corners; brush
    kFillRegion,  // points: the two corners in device coordinates; brush
    kPatBlt,      // points: corner and size; rop
    kBitBlt,      // points: destination corner and size, source corner; rop; source pixels
    kStretchBlt,  // points: destination corner and size, source corner and size; rop; source pixels
    kComment,     // data: the comment bytes
    kWindowOrg,   // points: the origin
    kWindowExt,   // points: the extent
    kPalette,     // a palette was selected
    kMapMode,     // points: one, its x the mapping mode
  };
  Kind kind = Kind::kPolyline;
  std::vector<POINT> points{};  // logical coordinates unless said otherwise
  std::vector<int> counts{};    // points per polygon
  LOGPEN pen{};                 // the pen in force
  int rop2 = 0;                 // the binary raster operation in force
  bool brushed = false;         // a solid brush was in force (else a null brush)
  COLORREF brush = 0;           // its colour
  int fillMode = 0;             // the poly-fill mode in force
  COLORREF color = 0;           // pixel colour, text colour
  int bkMode = 0;               // the background mode in force
  DWORD rop = 0;                // blits
  std::string data{};           // text and comment bytes
  int sourceWidth = 0;          // blits: the source pixels copied, row by row
  int sourceHeight = 0;
  std::vector<COLORREF> source{};
};
RK_PLAT_API_CPP std::vector<GdiOp> recordedOps(HDC dc);
RK_PLAT_API_CPP void clearRecordedOps(HDC dc);
RK_PLAT_API_CPP std::vector<GdiOp> metafileOps(HMETAFILE metafile);

// ---------------------------------------------------------------- fonts
// Makes a font file (a native path) an installed TrueType face for the rest
// of the run, as installing it would; false when it cannot be read.
RK_PLAT_API_CPP bool addFontFile(const std::string& nativePath);
// While hidden, fontconfig is asked with a configuration that holds no
// font, as on a machine without any: no face matches and none stands in.
RK_PLAT_API_CPP void hideInstalledFonts(bool hidden);
// The font's own contours of a glyph, each segment (line, quadratic or
// cubic) sampled at `perSegment` steps, in pixels, y upwards; empty when the
// DC's font is no TrueType font or has no such glyph. Tests hold the native
// outline against it.
struct CurvePoint {
  double x;
  double y;
};
RK_PLAT_API_CPP std::vector<std::vector<CurvePoint>> glyphContourSamples(HDC dc, UINT ch, int perSegment);

// ---------------------------------------------------------------- settings of the fixed display
RK_PLAT_API_CPP void setSystemMetric(int index, int value);

// ---------------------------------------------------------------- recorders
struct HelpCall {
  HWND window;
  std::string file;  // code page 932
  UINT command;
  std::string key;   // HELP_KEY, HELP_PARTIALKEY, HELP_COMMAND: the text data
  ULONG_PTR data;    // the data word as given
};
RK_PLAT_API_CPP const std::vector<HelpCall>& helpCalls();
struct ImeCall {
  HWND window;
  UINT function;  // IMESTRUCT.fnc
  WPARAM wParam;  // IMESTRUCT.wParam
};
RK_PLAT_API_CPP const std::vector<ImeCall>& imeCalls();
// The IDC_ number (32512 arrow, 32513 I-beam, 32514 hour-glass ...) of the
// cursor last set with SetCursor, 0 for none, -1 for a module's own cursor.
RK_PLAT_API_CPP int cursorShape();
RK_PLAT_API_CPP void clearRecorders();

// ---------------------------------------------------------------- leaks and isolation
RK_PLAT_API_CPP size_t liveWindows();
RK_PLAT_API_CPP size_t liveTimers();
RK_PLAT_API_CPP size_t liveHooks();
RK_PLAT_API_CPP size_t liveMenus();
RK_PLAT_API_CPP size_t liveGdiObjects();  // pens, brushes, fonts, bitmaps and DCs made and not deleted
// Of one kind (OBJ_PEN, OBJ_BRUSH, OBJ_FONT, OBJ_BITMAP, OBJ_REGION, OBJ_PAL,
// OBJ_METAFILE; OBJ_DC counts every DC).
RK_PLAT_API_CPP size_t liveGdiObjects(DWORD objectType);
// Refused deletions counted since the last reset: an object still selected
// into a DC, a handle that names no object (deleted twice, never made).
RK_PLAT_API_CPP size_t gdiErrors();
// The n-th later creation of a GDI object (pen, brush, font, bitmap, region,
// palette, DC, metafile) fails, and every one after it, until n < 0.
RK_PLAT_API_CPP void failGdiCreationsAfter(long n);
// Destroys every window and menu, kills timers, removes hooks, empties the
// queue, forgets classes registered by modules, restores metrics, colours,
// the double-click time, input state, the recorders and the clipboard.
RK_PLAT_API_CPP void reset();

}  // namespace rk::wintest
