// The status bar at the bottom of the frame: a message field (the running
// command's prompt and messages, other libraries' messages for five
// seconds, the help text of a pointed menu item or button), the ribbon's
// length unit, angle unit and paper scale, and the pointer's position in
// one of three coordinate modes.
#include "RkSys32/draw_helpers.h"
#include "RkSys32/status_bar.h"
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include "RkDB32/drawings.h"
#include "RkDB32/environment.h"
#include "RkEnti32/vector.h"
#include "RkPlatform.h"
#include "RkSys32.h"
#include "bar_font.h"
#include "bar_window.h"
#include "bars.h"
#include "kernel_resources.h"
#include "kernel_state.h"
#include "system_objects.h"
#include "windows/draw_windows.h"
#include "windows/frame_window.h"

namespace krnl {

namespace {

// Position, CoordMode and Information are read when the bar is created and written back when it is
// destroyed. BlackFrame is only read here.
constexpr char kSection[] = "StatusBar";
constexpr int kFields = 6;
constexpr UINT kRestoreTimer = 1030;
constexpr UINT kRestoreDelay = 5000;
constexpr int kHelpSize = 105;  // 104 characters
constexpr uint32_t kMsgExecute = 3;
constexpr uint32_t kMsgStatusHelp = 24;
constexpr double kDegreesPerRadian = 57.29577951308232;

// One box of the bar. The text is owned by the bar: onCreate allocates chars + 1 bytes and
// freeTexts releases them, so the pointer is null while no window exists. The help value is a
// string resource id for fieldHelp.
struct Field {
  int shown;
  int chars;
  RECT rect;
  char* text;
  UINT help;
};

// State of the one status bar. The flags and the coordinate mode outlive the window, so callers
// can change them before it is made or after it is gone.
struct StatusBar {
  HWND window = nullptr;
  bool shown = false;
  int coordMode = 0;
  int blackFrame = 0;
  // Placeholder metrics in pixels, replaced by readMetrics as soon as the window is created.
  int baseX = 8, baseY = 16, margin = 3;
  // Field 0 is the message, 1 to 3 take the ribbon's values, and 4 and 5 are the coordinate pair,
  // shown or hidden together. Their 16 characters match the 17-byte buffers of
  // sysKrnlGetCoordText.
  Field fields[kFields] = {{1, 240, {}, nullptr, 183}, {1, 3, {}, nullptr, 179},  {1, 4, {}, nullptr, 180},
                           {1, 13, {}, nullptr, 181},  {1, 16, {}, nullptr, 184}, {1, 16, {}, nullptr, 184}};
  bool restorePending = false;
  // Set once the pointer has been reported as absent, so that repeated reports do not redraw the
  // same labels.
  bool pointerNone = false;
};

StatusBar& status() {
  static StatusBar s;
  return s;
}

std::string commandText(CommandRecord* c);

// The id of the command whose help text was shown last (0: none), for help on F1.
uint32_t& pointedCommandId() {
  static uint32_t id = 0;
  return id;
}

// The command shown for a pointed item, remembered for help on F1.
std::string pointedCommandText(CommandRecord* c) {
  pointedCommandId() = sysCmdGetCommandId(c);
  return commandText(c);
}

// The message text stays when the bar is gone or not yet made.
char* messageText() {
  static char text[241] = "";
  return text;
}

// IsWindow is false for a null handle, so this also answers before creation and after onDestroy.
bool haveBar() { return IsWindow(status().window) != 0; }

// With a border of 1, a margin of 3 and a text height of 16 this gives 1 + 12 + 16 - 2 = 27. The
// fields then run from 4 to 24 in layout.
int barHeight() {
  const StatusBar& s = status();
  return GetSystemMetrics(SM_CYBORDER) + 4 * s.margin + s.baseY - 2;
}

// Measures the bar font, or the device context's default font if there is none. The lower limits
// keep the divisions and gaps in layout from collapsing; a text height of 16 gives a margin of 21
// / 6 = 3.
void readMetrics(HWND window) {
  StatusBar& s = status();
  HDC dc = GetDC(window);
  HGDIOBJ old = barFont() ? SelectObject(dc, barFont()) : nullptr;
  TEXTMETRICA tm{};
  GetTextMetricsA(dc, &tm);
  if (old) SelectObject(dc, old);
  ReleaseDC(window, dc);
  s.baseX = std::max(1, static_cast<int>(tm.tmAveCharWidth));
  s.baseY = std::max(1, static_cast<int>(tm.tmHeight));
  s.margin = std::max(2, (s.baseY + 5) / 6);
}

// Places the fields from the right edge leftwards, with half a character between fields of a group
// and a whole one between groups. With baseX 8 and a client width of 800, field 5 spans 653 to
// 793, field 4 spans 509 to 649 and field 3, in the next group, 385 to 501.
void layout() {
  StatusBar& s = status();
  RECT client;
  GetClientRect(s.window, &client);
  const int top = GetSystemMetrics(SM_CYBORDER) + s.margin;
  const int bottom = barHeight() - s.margin;
  int position = client.right + 1;
  int previousGroup = -1;
  for (int f = kFields - 1; f >= 0; --f) {
    Field& field = s.fields[f];
    // A hidden field takes no room and keeps its old rectangle, so code that uses a rectangle for
    // hit tests must check the shown flag first.
    if (!field.shown) continue;
    const int group = f == 0 ? 0 : f <= 3 ? 1 : 2;
    const int gap = group == previousGroup ? s.baseX / 2 : s.baseX;
    previousGroup = group;
    const int right = position - gap;
    const int left = right - ((field.chars + 1) * s.baseX + s.baseX / 2);
    field.rect = {left, top, right, bottom};
    position = left;
  }
  // The width computed from 240 characters is dropped: the message field fills whatever the others
  // leave.
  s.fields[0].rect.left = s.baseX;
}

void repaintField(int f) {
  if (!haveBar()) return;
  InvalidateRect(status().window, &status().fields[f].rect, TRUE);
}

void drawField(HDC dc, int f, const char* text) {
  const StatusBar& s = status();
  const Field& field = s.fields[f];
  // In a narrow window, fields pushed past the left margin are left out whole. The message field's
  // left edge is fixed, so only its right edge can rule it out.
  if (f != 0 && field.rect.left < s.baseX) return;
  if (field.rect.right < s.baseX) return;
  sysKrnlDraw3DFrame(dc, &field.rect, s.blackFrame > 0 ? -1 : 0);
  RECT inner{field.rect.left + s.baseX / 2, field.rect.top + 1, field.rect.right - s.baseX / 2, field.rect.bottom - 1};
  sysKrnlDrawTextBox(dc, &inner, text, systemObjects().black, systemObjects().lightGrey,
                     DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX, 1);
}

void paint(HWND window) {
  StatusBar& s = status();
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(window, &ps);
  RECT client;
  GetClientRect(window, &client);
  const int border = GetSystemMetrics(SM_CYBORDER);
  if (HBRUSH frameBrush = CreateSolidBrush(systemObjects().colours[COLOR_WINDOWFRAME])) {
    RECT line{client.left, client.top, client.right, client.top + border};
    FillRect(dc, &line, frameBrush);
    DeleteObject(frameBrush);
  }
  // The 3D frame starts below the border line, which would otherwise be painted over.
  RECT rest{client.left, client.top + border, client.right, client.bottom};
  sysKrnlDraw3DFrame(dc, &rest, 1);
  for (int f = 0; f < kFields; ++f) {
    if (!s.fields[f].shown) continue;
    drawField(dc, f, f == 0 ? messageText() : s.fields[f].text);
  }
  EndPaint(window, &ps);
  if (s.restorePending) {
    KillTimer(window, kRestoreTimer);
    s.restorePending = false;
  }
}

// Shows a text in field 0 at once, without keeping it.
void showInMessageField(const char* text) {
  if (!haveBar()) return;
  // The bar's own text mirrors what its message field shows.
  SetWindowTextA(status().window, text);
  if (!status().fields[0].shown) return;
  // Drawing straight to the window leaves messageText untouched, so the next paint of field 0
  // brings the kept text back.
  HDC dc = GetDC(status().window);
  HGDIOBJ font = barFont() ? SelectObject(dc, barFont()) : nullptr;
  drawField(dc, 0, text);
  if (font) SelectObject(dc, font);
  ReleaseDC(status().window, dc);
}

// Clears the flag even when the window is gone, since the timer goes with its window.
void cancelRestore() {
  StatusBar& s = status();
  if (s.restorePending && haveBar()) KillTimer(s.window, kRestoreTimer);
  s.restorePending = false;
}

void readSettings() {
  StatusBar& s = status();
  s.shown = sysKrnlGetProfileInt(kSection, "Position", 1) == 1;
  // The mode indexes the label table in sysKrnlGetCoordText, so a stored value outside 0 to 2 is
  // pulled into range.
  s.coordMode = std::clamp(sysKrnlGetProfileInt(kSection, "CoordMode", 0), 0, 2);
  s.blackFrame = sysKrnlGetProfileInt(kSection, "BlackFrame", 0);
  char info[8] = "";
  sysKrnlGetProfileString(kSection, "Information", "", info, sizeof info);
  // Character k stands for field k + 1, as the indexes of the shown-field
  // calls do: "101" hides the angle unit.
  for (int f = 1; f < kFields; ++f) s.fields[f].shown = info[f - 1] == '0' ? 0 : 1;
  s.fields[0].shown = 1;
  // Overrides the fifth character, because the two coordinates share one switch.
  s.fields[5].shown = s.fields[4].shown;
}

// With only the angle unit hidden the entry becomes "101111", which with its terminator fits the
// eight bytes readSettings provides.
void writeSettings() {
  const StatusBar& s = status();
  sysKrnlWriteProfileInt(kSection, "Position", s.shown ? 1 : 0);
  sysKrnlWriteProfileInt(kSection, "CoordMode", s.coordMode);
  // Fields 1 to 5, then the message field, which is always shown.
  char info[kFields + 1];
  for (int f = 1; f < kFields; ++f) info[f - 1] = s.fields[f].shown ? '1' : '0';
  info[kFields - 1] = '1';
  info[kFields] = '\0';
  sysKrnlWriteProfileString(kSection, "Information", info);
}

// The pointers are cleared as well, because statusShowRibbonField and sysKrnlStatusPointer take a
// null text to mean that there is no field to fill.
void freeTexts() {
  for (Field& f : status().fields) {
    if (f.text) sysKrnlGlobalFreePtr(f.text);
    f.text = nullptr;
  }
}

bool onCreate(HWND window) {
  StatusBar& s = status();
  // Stored first, because layout works on the stored handle while CreateWindowExA has not yet
  // returned it.
  s.window = window;
  readMetrics(window);
  for (Field& f : s.fields) {
    f.text = static_cast<char*>(sysKrnlGlobalAllocPtr(0, static_cast<size_t>(f.chars) + 1));
    if (!f.text) {
      // Releases the texts allocated so far. The false result becomes -1 in the window procedure,
      // which makes the creation fail.
      freeTexts();
      return false;
    }
  }
  char label4[17], label5[17];
  // Without a point only the labels are produced, such as "X :" and "Y :" for mode 0.
  if (sysKrnlGetCoordText(s.coordMode, nullptr, label4, label5)) {
    rkSjisCopy(s.fields[4].text, 17, label4);
    rkSjisCopy(s.fields[5].text, 17, label5);
  }
  RECT r;
  GetWindowRect(window, &r);
  // The window is created with height 0; its real height is known only now that the font is
  // measured.
  SetWindowPos(window, nullptr, 0, 0, r.right - r.left, barHeight(), SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  layout();
  return true;
}

// The timer is cancelled while the handle is still stored, and the handle is cleared last.
void onDestroy() {
  writeSettings();
  cancelRestore();
  freeTexts();
  status().window = nullptr;
}

bool inShownField(POINT screen) {
  POINT p = screen;
  ScreenToClient(status().window, &p);
  for (const Field& f : status().fields)
    if (f.shown && PtInRect(&f.rect, p)) return true;
  return false;
}

// The request carries only a buffer and its size, so the field is found from the cursor's current
// position. The buffer is emptied first, so a string that fails to load gives length 0.
LRESULT fieldHelp(WPARAM size, char* buffer) {
  if (!buffer || size < 1) return 0;
  POINT p;
  GetCursorPos(&p);
  ScreenToClient(status().window, &p);
  for (const Field& f : status().fields) {
    if (f.shown && PtInRect(&f.rect, p)) {
      buffer[0] = '\0';
      LoadStringA(kernel().instance, f.help, buffer, static_cast<int>(size));
      return static_cast<LRESULT>(std::strlen(buffer));
    }
  }
  return 0;
}

LRESULT StatusBarProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_CREATE: return onCreate(window) ? 0 : -1;
    case WM_DESTROY: onDestroy(); return 0;
    case WM_SIZE: layout(); return 0;
    case WM_PAINT: paint(window); return 0;
    case WM_TIMER:
      if (wParam == kRestoreTimer) {
        // Windows timers repeat, so this one is stopped before field 0 is invalidated and painted
        // again with the kept message.
        cancelRestore();
        repaintField(0);
      }
      return 0;
    // The bar takes no typing, so focus is passed on to the command line.
    case WM_SETFOCUS: sysCmdSetFocusCommandLine(); return 0;
    case WM_MOUSEMOVE: sysKrnlTrackToolHelp(window, GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)); return 0;
    case WM_LBUTTONDBLCLK:
      if (CommandRecord* c = tvsCmdGetCommandHandle("StatusBar")) sysKrnlDispatchCommand(c, kMsgExecute, nullptr, 0, 0);
      return 0;
    case kToolHelpHit: return inShownField(POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)}) ? 1 : 0;
    case kToolHelpText: return fieldHelp(wParam, reinterpret_cast<char*>(lParam));
    case kToolHelpCommand: return 0;
    default: return DefWindowProcA(window, message, wParam, lParam);
  }
}

std::string kernelString(UINT id) {
  char text[kHelpSize * 2] = "";
  LoadStringA(kernel().instance, id, text, sizeof text);
  return text;
}

UINT systemCommandString(UINT id) {
  // Windows uses the low four bits of a system command internally, so they are masked off: 0xF012
  // is looked up as 0xF010 and gives 144. A result of 0 tells the caller to look elsewhere.
  switch (id & 0xFFF0) {
    case 0xF000: return 145;
    case 0xF010: return 144;
    case 0xF020: return 146;
    case 0xF030: return 147;
    case 0xF040: return 150;
    case 0xF060: return 148;
    case 0xF120: return 143;
    case 0xF130: return 149;
    default: return 0;
  }
}

const char* levelMark(int level) {
  switch (level) {
    case 1: return "<M>";
    case 2: return "<1>";
    case 4: return "<2>";
    case 5: return "<3>";
    case 6: return "<Q>";
    default: return "";
  }
}

// A command's name, its level mark, " : " and its explanation, in 104 characters.
std::string commandText(CommandRecord* c) {
  if (!c) return "";
  char name[kHelpSize] = "";
  tvsCmdGetCommandName(c, name, sizeof name);
  std::string text = name;
  text += levelMark(sysCmdGetCommandLevel(c, kMsgExecute));
  text += " : ";
  const size_t limit = kHelpSize - 1;
  // A plain byte limit could fall inside a two-byte Shift-JIS character, so the length comes from
  // rkSjisCutLength.
  if (text.size() >= limit) return text.substr(0, rkSjisCutLength(text.c_str(), text.size(), limit));
  // A 20-character name with a mark of 3 and the separator of 3 leaves 104 - 26 = 78 for the
  // explanation.
  const size_t room = limit - text.size();
  char explain[kHelpSize] = "";
  tvsCmdGetCommandExplain(c, explain, sizeof explain);
  // A command with this flag may replace the registered explanation in the buffer. The terminator
  // set afterwards bounds the text whatever the command wrote.
  if (sysCmdGetCommandFlags(c) & kCmdFlagOwnTexts)
    sysKrnlSendMessage(c, kMsgStatusHelp, nullptr, room, reinterpret_cast<LPARAM>(explain));
  explain[kHelpSize - 1] = '\0';
  text.append(explain, rkSjisCutLength(explain, std::strlen(explain), room));
  return text;
}

// Finds the text for a pointed menu item by trying the special cases first. The system menu comes
// before popups, popups before reserved id ranges, and what remains is taken as a command id. Only
// the paths through pointedCommandText record a command for F1.
std::string helpText(int source, HMENU menu, UINT item, HMENU submenu, UINT flags) {
  const bool popup = (flags & MF_POPUP) != 0;
  if (flags & MF_SYSMENU) {
    if (popup) return kernelString(kStringSystemMenu);
    if (source == 5 && item >= kToolBoxSysItem && item < kToolBoxSysItem + kMaxToolBoxes) {
      return toolBoxExplanation(static_cast<int>(item - kToolBoxSysItem));
    }
    if (UINT s = systemCommandString(item)) return kernelString(s);
  }
  // For a popup the item value is no command id, so the submenu handle is used for the lookup.
  if (popup) {
    char text[kHelpSize] = "";
    if (source == 0 && (sysKrnlGetObjectMenuHelpText(submenu, text, sizeof text) ||
                        sysKrnlGetPopupExplain(submenu, text, sizeof text))) {
      return text;
    }
    if (source == 2 && sysCmdGetCommandBarPopupHelpText(submenu, text, sizeof text)) return text;
    return kernelString(kStringSystemMenu);
  }
  if (source == 0) {
    // The ranges are tested from the top down, so each test relies on those above it: 0xE650 fails
    // the 0xE800 test and gets the open-file text, while 0xE300 reaches the DoVerbObject command.
    if (item >= 0xF000) {
      if (UINT s = systemCommandString(item)) return kernelString(s);
    }
    if (item >= 0xE800) return kernelString(kStringWindowSwitch);
    if (item >= 0xE600) return kernelString(kStringOpenFile);
    if (item >= 0xE400) return "";
    if (item >= 0xE200) return pointedCommandText(tvsCmdGetCommandHandle("DoVerbObject"));
  }
  if (source == 2 && item >= 0xD000) {
    char text[kHelpSize] = "";
    sysCmdGetCommandBarHelpText(item, text, sizeof text);
    return text;
  }
  (void)menu;
  return pointedCommandText(sysCmdFindCommandById(item));
}

void showHelp(const std::string& text, bool closed) {
  switch (kernel().settings.menuHelp) {
    case 1: showInMessageField(text.c_str()); break;
    case 2:
      // The caption held help while the menu was open, so closing it puts the frame's own caption
      // back instead of the message text.
      if (HWND top = sysKrnlGetTopWindow()) SetWindowTextA(top, closed ? frame().caption : text.c_str());
      break;
    default: break;
  }
  // Menu help replaces a timed message, and a timer still running would wipe the help text.
  cancelRestore();
}

}  // namespace

bool registerStatusBarClass() {
  WNDCLASSA wc{};
  // Fields hang from the right edge, so a change of size needs a full repaint. Without CS_DBLCLKS
  // the double-click that runs the StatusBar command would never arrive.
  wc.style = CS_HREDRAW | CS_VREDRAW | CS_DBLCLKS;
  wc.lpfnWndProc = StatusBarProc;
  wc.hInstance = kernel().instance;
  wc.hCursor = LoadCursorA(nullptr, IDC_ARROW);
  wc.hbrBackground = static_cast<HBRUSH>(GetStockObject(LTGRAY_BRUSH));
  wc.lpszClassName = "TVornStatusBar";
  return RegisterClassA(&wc) != 0;
}

HWND createStatusBar(HWND frameWindow) {
  // Must come before CreateWindowExA, which runs onCreate, where the coordinate mode and the shown
  // flags are already used.
  readSettings();
  RECT client{};
  GetClientRect(frameWindow, &client);
  HWND window = CreateWindowExA(0, "TVornStatusBar", nullptr, WS_CHILD | WS_CLIPSIBLINGS, 0, 0, client.right, 0,
                                frameWindow, reinterpret_cast<HMENU>(static_cast<intptr_t>(kStatusBarId)),
                                kernel().instance, nullptr);
  if (window && status().shown) ShowWindow(window, SW_SHOWNA);
  return window;
}

// Puts the bar along the bottom of the area and returns the height it takes, or 0 without a
// window. The shown flag is not consulted.
int moveStatusBar(const RECT& area, bool repaint) {
  if (!haveBar()) return 0;
  const int height = barHeight();
  MoveWindow(status().window, area.left, area.bottom - height, area.right - area.left, height, repaint ? TRUE : FALSE);
  return height;
}

void statusMenuHelp(int source, HMENU menu, UINT item, HMENU submenu, UINT flags) {
  // Windows reports a closed menu with all flag bits set and no menu handle; both the 16-bit and
  // the full-width form are accepted. This is tested before any single flag, as every flag would
  // appear set.
  const bool closed = (flags == 0xFFFF || flags == static_cast<UINT>(-1)) && !menu;
  kernel().menuOpen = !closed;
  // Cleared before the lookup, so that F1 cannot find the command of the item pointed at before.
  pointedCommandId() = 0;
  if (closed || (flags & MF_SEPARATOR)) {
    // A separator also brings back the kept message, but the menu still counts as open.
    showHelp(messageText(), true);
    return;
  }
  std::string text = helpText(source, menu, item, submenu, flags);
  if (text.size() > kHelpSize - 1) text.resize(rkSjisCutLength(text.c_str(), text.size(), kHelpSize - 1));
  showHelp(text, false);
}

CommandRecord* statusPointedCommand() {
  return pointedCommandId() ? sysCmdFindCommandById(pointedCommandId()) : nullptr;
}

void statusSetPointedCommand(uint32_t id) { pointedCommandId() = id; }

void updateStatusBarState() {}

int sysKrnlGetStatusMessageText(char* buffer, int size) {
  if (!buffer || size < 1) return 0;
  // Gives the kept message, not a timed message or menu help that may be on display.
  rkSjisCopy(buffer, static_cast<size_t>(size), messageText());
  return static_cast<int>(std::strlen(buffer));
}

// The text is kept even without a window and appears when the bar is first painted. Null clears
// it.
void sysKrnlSetStatusMessageText(const char* text) {
  rkSjisCopy(messageText(), 241, text ? text : "");
  cancelRestore();
  repaintField(0);
}

void sysKrnlStatusPointer(DrawWindowRecord* window, const Vector* point) {
  StatusBar& s = status();
  if (!point) {
    if (s.pointerNone) return;
    s.pointerNone = true;
  } else {
    s.pointerNone = false;
  }
  char first[17], second[17];
  // In the relative modes this fails when the drawing has no last point; the fields and the ribbon
  // then keep what they show.
  if (!sysKrnlGetCoordText(s.coordMode, point, first, second)) return;
  (void)window;
  if (s.fields[4].text) rkSjisCopy(s.fields[4].text, 17, first);
  if (s.fields[5].text) rkSjisCopy(s.fields[5].text, 17, second);
  repaintField(4);
  repaintField(5);
  ribbonShowPointer(point);
}

void statusShowRibbonField(int which, const char* text) {
  // Longer texts are refused outright, while a shorter one is still limited by the field: value 1
  // goes to field 2, which holds 4 characters.
  if (which < 0 || which > 2 || !text || std::strlen(text) >= 17) return;
  Field& f = status().fields[which + 1];
  if (!f.text) return;
  rkSjisCopy(f.text, static_cast<size_t>(f.chars) + 1, text);
  repaintField(which + 1);
}

}  // namespace krnl

using namespace krnl;

// Writes the two coordinate texts: the position in mode 0, the offset from the drawing's last
// point in mode 1, its length and angle in mode 2. Both buffers must hold 17 bytes. On a 0 result
// they are left unwritten.
RK_API int sysKrnlGetCoordText(int mode, const Vector* point, char* first, char* second) {
  static const char* const kLabels[3][2] = {{"X :", "Y :"}, {"DX:", "DY:"}, {"L :", "RO:"}};
  if (mode < 0 || mode > 2 || !first || !second) return 0;
  if (!point) {
    std::snprintf(first, 17, "%s", kLabels[mode][0]);
    std::snprintf(second, 17, "%s", kLabels[mode][1]);
    return 1;
  }
  DrawingId drawing = 0;
  if (DrawWindowRecord* w = tvsWndGetActiveWindow()) drawing = sysWndGetDrawingId(w);
  double unit = 1;
  EnvUnit u{};
  if (drawing && tvsDbGetEnvUnit(drawing, &u)) {
    static const double kUnits[4] = {1, 1000, 1000000, 25.4};
    // The factor is the size of one display unit in drawing units: with code 1, a coordinate of
    // 2500 is shown as 2.5. Codes from 4 up leave values unscaled.
    if (u.length < 4) unit = kUnits[u.length];
  }
  double a = point->x, b = point->y;
  if (mode != 0) {
    Vector last{};
    if (!drawing || !sysDbGetLastPoint(drawing, &last)) return 0;
    const Vector d{point->x - last.x, point->y - last.y};
    if (mode == 1) {
      a = d.x;
      b = d.y;
    } else {
      // From a last point (10, 10) to (13, 14) the offset is (3, 4), giving length 5 and an angle
      // of about 53.13 degrees.
      a = std::hypot(d.x, d.y);
      b = sysVclcCalcAtan(&d) * kDegreesPerRadian;
    }
  }
  a /= unit;
  // The second value of mode 2 is an angle, which has no length unit.
  if (mode != 2) b /= unit;
  // Six significant digits take at most 13 characters, as in -1.23457e+100, so with the
  // three-character label the text just fits 17 bytes.
  std::snprintf(first, 17, "%s%8.6g", kLabels[mode][0], a);
  std::snprintf(second, 17, "%s%8.6g", kLabels[mode][1], b);
  return 1;
}

RK_API int sysKrnlIsStatusBarVisible(void) { return status().shown ? 1 : 0; }

RK_API int sysKrnlShowStatusBar(int flag) { return showBarWindow(status().window, &status().shown, flag); }

RK_API int sysKrnlGetMouseCoordMode(void) { return status().coordMode; }

// Returns the former mode, also when the request is refused or changes nothing.
RK_API int sysKrnlSetMouseCoordMode(int mode) {
  StatusBar& s = status();
  const int previous = s.coordMode;
  if (mode < 0 || mode > 2 || mode == previous) return previous;
  // Stored before the ribbon is told, so a call back with the same mode would return at once.
  s.coordMode = mode;
  ribbonSelectCoordMode(mode);
  char first[17], second[17];
  if (haveBar() && sysKrnlGetCoordText(mode, nullptr, first, second)) {
    rkSjisCopy(s.fields[4].text, 17, first);
    rkSjisCopy(s.fields[5].text, 17, second);
    repaintField(4);
    repaintField(5);
  }
  return previous;
}

RK_API int sysKrnlOutputStatusMessage(const char* text) {
  if (!text || !haveBar()) return 0;
  showInMessageField(text);
  // Restarts the delay, so a second message gets its full five seconds.
  KillTimer(status().window, kRestoreTimer);
  status().restorePending = SetTimer(status().window, kRestoreTimer, kRestoreDelay, nullptr) != 0;
  return 1;
}

RK_API int sysKrnlGetStatusBarInfo(int index) {
  // Indexes 0 to 3 stand for fields 1 to 4. The message field cannot be reached, so it cannot be
  // hidden through these calls.
  if (index < 0 || index > 3) return 0;
  return status().fields[index + 1].shown;
}

RK_API int sysKrnlSetStatusBarInfo(int index, int flag, int repaint) {
  if (index < 0 || index > 3) return 0;
  StatusBar& s = status();
  const int previous = s.fields[index + 1].shown;
  s.fields[index + 1].shown = flag ? 1 : 0;
  if (index == 3) s.fields[5].shown = s.fields[4].shown;
  // Hiding or showing one field moves the others, so all are placed again and the whole bar is
  // repainted. With repaint 0 the positions wait for the next layout.
  if (repaint && haveBar()) {
    layout();
    InvalidateRect(s.window, nullptr, TRUE);
  }
  return previous;
}
