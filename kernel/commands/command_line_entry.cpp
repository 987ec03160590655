// How the user's values reach the running command: a typed text becomes a
// text, integer, real or point message (12, 18 to 22) by the command's
// accept flags, a click in a drawing window becomes a point (orthogonal
// with Control, snapped by the point mode, held to the cursor's rules), and
// a right click steps back or repeats the newest command. Values that do
// not parse or lie out of range are answered with a message box and the
// previous value back in the command line; the command sees nothing.
#include "RkSys32/cursor.h"
#include <cmath>
#include <cstring>

#include "RkDB32/drawings.h"
#include "RkDB32/redraw.h"
#include "RkEnti32/snap.h"
#include "RkPlatform.h"
#include "RkSys32.h"
#include "bars/bars.h"
#include "command_links.h"
#include "command_stack.h"
#include "windows/draw_windows.h"

namespace krnl {

namespace {

constexpr uint32_t kMsgBack = 11;
constexpr uint32_t kMsgEmptyEnter = 12;
constexpr uint32_t kMsgText = 18;
constexpr uint32_t kMsgInteger = 19;
constexpr uint32_t kMsgReal = 20;
constexpr uint32_t kMsgPointOnly = 22;
constexpr uint32_t kControlKey = 8;
constexpr double kCoordinateBound = 1e150;
constexpr int kValueTextSize = 41;
constexpr uint16_t kSnapAnyPoint = 5;

bool acceptsPoints(const CommandFrame& f) { return f.acceptFlags & (kAnsPointLast | kAnsPoint); }

// A NaN fails both comparisons and so counts as out of bound.
bool withinBound(double v) { return v >= -kCoordinateBound && v <= kCoordinateBound; }

DrawingId activeDrawing() {
  DrawWindowRecord* w = tvsWndGetActiveWindow();
  return w ? sysWndGetDrawingId(w) : DrawingId{};
}

void showBoundMessage() { sysKrnlRealRangeMessage(-kCoordinateBound, kCoordinateBound, kValueLength); }

// Hands a point to the running command: with 0x80 it first becomes the
// drawing's last point (unless the command takes free points).
int deliverPoint(CommandFrame& f, Vector point, DrawWindowRecord* window, bool resetValues) {
  uint32_t message = kMsgPoint;
  if (f.acceptFlags & kAnsPointLast) {
    // A command that takes free points skips the store: the drawing keeps its old last point, yet
    // the message is still kMsgPoint.
    if (!(f.topByte & kAnsFreePoint)) {
      sysDbDrawLastPnt(0);
      bool stored = sysDbSetLastPoint(activeDrawing(), &point) != 0;
      sysDbDrawLastPnt(1);
      if (!stored) {
        sysCmdShowValue();
        return 0;
      }
    }
  } else {
    message = kMsgPointOnly;
  }
  // The reset comes before the dispatch because the command may set its next value and range while
  // it handles the message; a later reset would wipe them.
  if (resetValues) sysCmdResetValues();
  return sysKrnlDispatchCommand(nullptr, message, window, 0, reinterpret_cast<LPARAM>(&point)) ? 1 : 0;
}

// Puts the frame's stored value back into the command line, so it has to run before
// sysCmdResetValues, which zeroes that value.
int refuse() {
  sysCmdShowValue();
  return 0;
}

// With parse 0 the text is ignored and the stored value is sent without a range check. The value
// is copied first because sysCmdResetValues clears f.intValue before the dispatch. Both limits are
// allowed values.
int enterInteger(CommandFrame& f, const char* text, int parse) {
  int32_t value = f.intValue;
  if (parse) {
    if (!sysKrnlTextToInt(text, &value)) {
      sysKrnlBadValueMessage();
      return refuse();
    }
    if (value < f.intMin || value > f.intMax) {
      sysKrnlIntRangeMessage(f.intMin, f.intMax);
      return refuse();
    }
  }
  sysCmdResetValues();
  sysKrnlDispatchCommand(nullptr, kMsgInteger, nullptr, 0, static_cast<LPARAM>(value));
  return 1;
}

int enterReal(CommandFrame& f, const char* text, int parse) {
  double value = f.realValue;
  if (parse) {
    if (!sysKrnlTextToReal(text, &value, f.valueFlags)) {
      sysKrnlBadValueMessage();
      return refuse();
    }
    const bool exclusive = f.valueFlags & kValueExclusive;
    // The negated test also turns away a NaN. With the range 0 to 10, a typed 10 passes normally
    // but is refused under kValueExclusive, while 9.5 passes either way.
    const bool outside = !(value >= f.realMin && value <= f.realMax) ||
                         (exclusive && (value == f.realMin || value == f.realMax));
    if (outside) {
      sysKrnlRealRangeMessage(f.realMin, f.realMax, f.valueFlags);
      return refuse();
    }
  }
  sysCmdResetValues();
  // The message carries the address of a local, which is valid only until the dispatch returns.
  sysKrnlDispatchCommand(nullptr, kMsgReal, nullptr, 0, reinterpret_cast<LPARAM>(&value));
  return 1;
}

// A typed point gets neither the orthogonal constraint nor snapping, only the coordinate bound and
// the cursor's rules. The active window serves the cursor calculation; the command itself receives
// a null window.
int enterPoint(CommandFrame& f, const char* text) {
  DrawWindowRecord* window = tvsWndGetActiveWindow();
  if (!window) return refuse();
  Vector point{};
  if (!sysKrnlTextToVector(text, &point)) {
    sysKrnlBadValueMessage();
    return refuse();
  }
  if (!withinBound(point.x) || !withinBound(point.y)) {
    showBoundMessage();
    return refuse();
  }
  if (!tvsCurCalcCursorPoint(window, f.cursorType, &point)) return refuse();
  return deliverPoint(f, point, nullptr, true);
}

}  // namespace

}  // namespace krnl

using namespace krnl;

RK_API int sysCmdEnterText(const char* text, int parse) {
  CommandFrame* f = runningFrame();
  if (!text || !f) return 0;
  // An empty entry is first offered as its own message. Only when the command answers 0 does it go
  // on to be treated as a value.
  if (!text[0] && sysKrnlDispatchCommand(nullptr, kMsgEmptyEnter, nullptr, 0, 0)) return 1;
  // The dispatch above may have ended the command, so the frame is fetched again before its flags
  // are read.
  if (!(f = runningFrame())) return 0;
  // The first matching flag decides, in the order text, integer, real, point: a command accepting
  // both text and points gets everything typed as text.
  if (f->acceptFlags & kAnsText) {
    sysCmdResetValues();
    char copy[kRkCommandLineSize];
    rkSjisCopy(copy, sizeof copy, text);
    // sysCmdResetValues leaves valueFlags alone, so the form flag set with the value still holds
    // here.
    if (f->valueFlags & kValueForm) sysKrnlConvGaijiToFormText(copy);
    sysKrnlDispatchCommand(nullptr, kMsgText, nullptr, 0, reinterpret_cast<LPARAM>(copy));
    return 1;
  }
  if (f->acceptFlags & kAnsInteger) return enterInteger(*f, text, parse);
  if (f->acceptFlags & kAnsReal) return enterReal(*f, text, parse);
  if (acceptsPoints(*f)) return enterPoint(*f, text);
  return 0;
}

// Without force, a line the user has edited is left as it is and 0 is returned. With no command
// running, the text is executed as a command line, and an empty one does nothing.
RK_API int sysCmdEnterCommandLine(int force) {
  const bool edited = sysCmdIsCommandLineModified();
  if (edited && !force) return 0;
  char text[kRkCommandLineSize] = "";
  sysCmdGetCommandLineText(text, sizeof text);
  if (!runningFrame()) {
    if (!text[0]) return 0;
    sysCmdResetValues();
    return sysKrnlExecCommandLine(text);
  }
  // An unedited line passes parse 0, so the command gets the stored number itself and not one read
  // back from its displayed text.
  return sysCmdEnterText(text, edited ? 1 : 0);
}

// The axis with the smaller movement is levelled, a tie going to the horizontal. From last (10,
// 10), a click at (14, 12) moved 4 across and 2 up, so it becomes (14, 10).
void sysCmdOrthogonalPoint(Vector* point, const Vector& last) {
  if (std::fabs(point->y - last.y) <= std::fabs(point->x - last.x))
    point->y = last.y;
  else
    point->x = last.x;
}

RK_API uint32_t sysCmdClickPoint(DrawWindowRecord* window, int x, int y, uint32_t keys) {
  CommandFrame* f = runningFrame();
  if (!f) return 0;
  // While a value is awaited, a click anywhere acts as Enter without force: it confirms an
  // untouched value but does not submit a half-typed one.
  if (f->acceptFlags & (kAnsText | kAnsInteger | kAnsReal)) return static_cast<uint32_t>(sysCmdEnterCommandLine(0));
  if (!acceptsPoints(*f)) return 0;
  if (!sysCmdIsInputWindow(window)) return 0;
  Vector point{};
  if (!tvsWndConvDevToLog(window, POINT{x, y}, &point)) return 0;
  const DrawingId drawing = sysWndGetDrawingId(window);
  Vector last{};
  const bool haveLast = sysDbGetLastPoint(drawing, &last) != 0;
  // The constraint comes before snapping, so a successful snap may move the point off the
  // constrained line again.
  if ((keys & kControlKey) && haveLast) sysCmdOrthogonalPoint(&point, last);
  if ((f->acceptFlags & kAnsPointLast) && !(f->topByte & kAnsFreePoint)) {
    if (!haveLast) return 0;
    const uint16_t mode =
        (f->topByte & kAnsAutoSnap) ? kSnapAnyPoint : static_cast<uint16_t>(sysKrnlGetRibbonPointMode());
    Vector snapped{};
    // When nothing is found to snap to, kSnapAnyPoint keeps the unsnapped point, while any other
    // mode drops the click.
    if (tvsVclcPointMode(mode, window, &point, &snapped, &last))
      point = snapped;
    else if (mode != kSnapAnyPoint)
      return 0;
  }
  if (!tvsCurCalcCursorPoint(window, f->cursorType, &point)) return 0;
  return static_cast<uint32_t>(deliverPoint(*f, point, window, true));
}

// Works on a copy, so the caller's point stays unchanged by the cursor's rules. Unlike a typed
// point, it leaves the values and the command line as they are.
RK_API int sysCmdInputPoint(const Vector* point) {
  CommandFrame* f = runningFrame();
  DrawWindowRecord* window = tvsWndGetActiveWindow();
  if (!point || !f || !acceptsPoints(*f) || !window) return 0;
  Vector p = *point;
  if (!withinBound(p.x) || !withinBound(p.y)) {
    showBoundMessage();
    return 0;
  }
  if (!tvsCurCalcCursorPoint(window, f->cursorType, &p)) return 0;
  return deliverPoint(*f, p, nullptr, false);
}

RK_API void sysCmdBackOrRepeat(int allowRepeat) {
  sysCmdResetValues();
  if (runningFrame()) {
    sysKrnlDispatchCommand(nullptr, kMsgBack, nullptr, 0, 0);
    return;
  }
  CommandStack& s = commandStack();
  if (allowRepeat && s.historyCount > 0 && s.history[0])
    sysKrnlDispatchCommand(s.history[0], kMsgExecute, nullptr, 0, 0);
}

// Reopens the ranges to their widest, so limits set for one entry do not carry over to the next.
// The accept and value flags stay, and the command line is reset even without a frame.
RK_API void sysCmdResetValues() {
  if (CommandFrame* f = currentFrame()) {
    f->intValue = 0;
    f->intMin = -2147483647;
    f->intMax = 2147483647;
    f->realValue = 0;
    f->realMin = -1e150;
    f->realMax = 1e150;
  }
  sysCmdResetCommandLine(0);
}

// A command awaiting neither an integer nor a real gets an empty line, which is how a refused
// point text is cleared.
RK_API void sysCmdShowValue() {
  CommandFrame* f = runningFrame();
  char text[kValueTextSize] = "";
  if (f && (f->acceptFlags & kAnsInteger))
    sysKrnlIntToText(f->intValue, text, sizeof text);
  else if (f && (f->acceptFlags & kAnsReal))
    sysKrnlRealToText(f->realValue, text, sizeof text, f->valueFlags);
  sysCmdSetCommandLineText(text);
}

// Unlike sysCmdShowValue, this leaves the line untouched unless a real is awaited.
RK_API void sysCmdRefreshRealValue() {
  CommandFrame* f = runningFrame();
  if (!f || !(f->acceptFlags & kAnsReal)) return;
  char text[kValueTextSize] = "";
  sysKrnlRealToText(f->realValue, text, sizeof text, f->valueFlags);
  sysCmdSetCommandLineText(text);
}

// Once the flag is gone, deliverPoint stores points as the drawing's last point again and clicks
// are snapped.
RK_API void sysCmdClearFreePoint() {
  CommandFrame* f = runningFrame();
  if (!f || !(f->acceptFlags & ~0x7Fu & kAcceptMask)) return;
  f->topByte &= ~kAnsFreePoint;
  f->freePoint = 0;
}

// Only kAnsPointLast counts, not plain kAnsPoint; a command started by kMsgRibbonPoint also
// qualifies.
RK_API int sysCmdWantsPoint() {
  CommandFrame* f = runningFrame();
  if (!f || !tvsWndGetActiveWindow()) return 0;
  return (f->acceptFlags & kAnsPointLast) || f->startMessage == kMsgRibbonPoint ? 1 : 0;
}
