// The kernel's own point-extraction commands: while a command waits for a
// point, the user builds it from existing geometry (the centre of a circle
// or arc, the crossing of two lines, the crossing of a line with a ray at
// an angle from the last point, the foot of the perpendicular from the
// last point). Each runs above the waiting command, keeps its step in the
// command state word and ends with the point (answer 0x80000).
#include <cmath>

#include "RkDB32.h"
#include "RkEnti32.h"
#include "RkFind32.h"
#include "RkKinds.h"
#include "RkSys32.h"
#include "RkSys32/command_bar.h"
#include "command_links.h"
#include "command_stack.h"
#include "kernel_state.h"
#include "windows/draw_windows.h"

namespace krnl {

namespace {

constexpr uint32_t kPointExtractionType = 63;
constexpr uint32_t kMsgFirstUse = 0;
constexpr uint32_t kMsgBack = 11;
constexpr uint32_t kMsgReal = 20;
constexpr uint32_t kMsgPick = 22;
constexpr uint32_t kAskPick = kAnsPoint | kAnsBack;
constexpr uint32_t kAskReal = kAnsReal | kAnsBack;
constexpr uint32_t kCursorNone = 0;
constexpr uint32_t kCursorPick = 2;
constexpr uint32_t kMaskAny = 0;
constexpr uint32_t kMaskSameDrawing = 2;
constexpr uint32_t kAngleFlag = 2;
constexpr uint16_t kApertureCursor = 0;
constexpr uint16_t kAnyEntity = 0;
constexpr double kDefaultAngle = 45.0;
constexpr double kAngleLimit = 360.0;
constexpr double kRadiansPerDegree = 0.017453292519943295;
constexpr double kRayLength = 100.0;

// Prompts of the kernel's string table.
constexpr UINT kPromptCircleOrArc = 1100;
constexpr UINT kPromptFirstLine = 1101;
constexpr UINT kPromptSecondLine = 1102;
constexpr UINT kPromptAngle = 1103;
constexpr UINT kPromptRayLine = 1104;
constexpr UINT kPromptFootLine = 1105;

// What the commands keep between their messages (and the angle between runs).
struct Extraction {
  Vector centre{0, 0};
  DrawWindowRecord* firstWindow = nullptr;  // where the first line was picked
  DrawingId firstDrawing = 0;
  LineParam firstLine{};
  Vector crossing{0, 0};
  Vector foot{0, 0};
  double angle = kDefaultAngle;
};

Extraction& extraction() {
  static Extraction e;
  return e;
}

uint32_t step() { return tvsCmdGetCommandState(); }
void setStep(uint32_t value) { tvsCmdSetCommandState(value); }

void showPrompt(UINT id) {
  char text[kRkCommandNameSize] = "";
  LoadStringA(kernel().instance, id, text, sizeof text);
  tvsCmdSetPromptText(text);
}

// A step that waits for a pick: the pick cursor, the windows it may come
// from and the prompt; accepts points and back.
uint32_t askPick(uint32_t mask, DrawWindowRecord* bound, UINT prompt) {
  tvsCmdSetCursorType(kCursorPick);
  if (bound) {
    tvsCmdSetWindowMaskEx(mask, bound);
  } else {
    tvsCmdSetWindowMask(mask);
  }
  showPrompt(prompt);
  return kAskPick;
}

uint32_t finishWith(const Vector& point) {
  sysCmdSetExtractedPoint(&point);
  return kAnsExtractedPoint;
}

// The entity of the kind group nearest to the picked point, with its
// parameters; false when nothing of that group lies there.
bool pickEntity(DrawWindowRecord* window, LPARAM lParam, uint16_t kind, EntParam* param) {
  const auto* picked = reinterpret_cast<const Vector*>(lParam);
  if (!window || !picked) return false;
  Vector near{};
  EntityHndl h{};
  if (!tvsSrchEntity(window, kApertureCursor, kAnyEntity, kind, *picked, &near, &h)) return false;
  *param = EntParam{};
  return tvsEnthGetParam(&h, param) != 0;
}

bool pickLine(DrawWindowRecord* window, LPARAM lParam, LineParam* line) {
  EntParam param{};
  if (!pickEntity(window, lParam, kEntLine, &param)) return false;
  bool isLine = (param.kind & 0xFF) == kEntLine;
  if (isLine) *line = param.line;
  sysDbFreeEntParam(&param);
  return isLine;
}

// The common handling of the start from the ribbon's point input and of
// back; false for other messages.
bool stepMessage(uint32_t message) {
  if (message == kMsgRibbonPoint) {
    setStep(1);
    return true;
  }
  if (message == kMsgBack) {
    setStep(step() > 0 ? step() - 1 : 0);
    return true;
  }
  return false;
}

// ---------------------------------------------------------------- centre of a circle or arc

uint32_t arcCentreStep(DrawWindowRecord*) {
  switch (step()) {
    case 0: return kAnsFinished;
    case 1: return askPick(kMaskAny, nullptr, kPromptCircleOrArc);
    default: return finishWith(extraction().centre);
  }
}

void arcCentrePick(DrawWindowRecord* window, LPARAM lParam) {
  EntParam param{};
  if (step() != 1 || !pickEntity(window, lParam, kEntGroupCircArc, &param)) return;
  const uint32_t kind = param.kind & 0xFF;
  if (kind == kEntCirc || kind == kEntArc) {
    extraction().centre = kind == kEntCirc ? param.circ.centre : param.arc.centre;
    setStep(2);
  }
  sysDbFreeEntParam(&param);
}

// ---------------------------------------------------------------- crossing of two lines

uint32_t lineCrossStep(DrawWindowRecord*) {
  switch (step()) {
    case 0: return kAnsFinished;
    case 1: return askPick(kMaskAny, nullptr, kPromptFirstLine);
    case 2: return askPick(kMaskSameDrawing, extraction().firstWindow, kPromptSecondLine);
    default: return finishWith(extraction().crossing);
  }
}

void lineCrossPick(DrawWindowRecord* window, LPARAM lParam) {
  Extraction& e = extraction();
  LineParam line{};
  if (!pickLine(window, lParam, &line)) return;
  if (step() == 1) {
    e.firstWindow = window;
    e.firstDrawing = sysWndGetDrawingId(window);
    e.firstLine = line;
    setStep(2);
  } else if (step() == 2 && sysWndGetDrawingId(window) == e.firstDrawing &&
             sysVclcCross2Lin(&e.firstLine, &line, &e.crossing)) {
    setStep(3);
  }
}

// ---------------------------------------------------------------- an angle from the last point

uint32_t angleRayStep(DrawWindowRecord*) {
  switch (step()) {
    case 0: return kAnsFinished;
    case 1:
      tvsCmdSetCursorType(kCursorNone);
      tvsCmdSetWindowMask(kMaskAny);
      tvsCmdSetCommandLineRealValue(extraction().angle, kAngleFlag);
      tvsCmdSetCommandLineRealRange(-kAngleLimit, kAngleLimit);
      showPrompt(kPromptAngle);
      return kAskReal;
    case 2: return askPick(kMaskAny, nullptr, kPromptRayLine);
    default: return finishWith(extraction().crossing);
  }
}

void angleRayValue(LPARAM lParam) {
  const auto* value = reinterpret_cast<const double*>(lParam);
  if (step() != 1 || !value) return;
  extraction().angle = *value;
  setStep(2);
}

void angleRayPick(DrawWindowRecord* window, LPARAM lParam) {
  Extraction& e = extraction();
  LineParam line{};
  Vector last{};
  if (step() != 2 || !pickLine(window, lParam, &line)) return;
  if (!sysDbGetLastPoint(sysWndGetDrawingId(window), &last)) return;
  const double a = e.angle * kRadiansPerDegree;
  LineParam ray{last, Vector{last.x + kRayLength * std::cos(a), last.y + kRayLength * std::sin(a)}};
  if (sysVclcCross2Lin(&ray, &line, &e.crossing)) setStep(3);
}

// ---------------------------------------------------------------- foot of the perpendicular

uint32_t footStep(DrawWindowRecord*) {
  switch (step()) {
    case 0: return kAnsFinished;
    case 1: return askPick(kMaskAny, nullptr, kPromptFootLine);
    default: return finishWith(extraction().foot);
  }
}

void footPick(DrawWindowRecord* window, LPARAM lParam) {
  LineParam line{};
  Vector last{};
  if (step() != 1 || !pickLine(window, lParam, &line)) return;
  if (!sysDbGetLastPoint(sysWndGetDrawingId(window), &last)) return;
  tvsVclcPerLin(&line.start, &line.end, &last, &extraction().foot);
  setStep(2);
}

// A pick goes to the command's own handling, every message that moves
// the steps on asks for the next step, the rest goes to the default
// procedure.
uint32_t pickThenStep(void (*pick)(DrawWindowRecord*, LPARAM), uint32_t (*next)(DrawWindowRecord*),
                      CommandRecord* command, uint32_t message, DrawWindowRecord* window, WPARAM wParam,
                      LPARAM lParam) {
  if (message == kMsgPick) {
    pick(window, lParam);
  } else if (!stepMessage(message)) {
    return tvsCmdDefCmdProc(command, message, window, wParam, lParam);
  }
  return next(window);
}

}  // namespace

}  // namespace krnl

using namespace krnl;

RK_API uint32_t cmdExtPntArcCpt(CommandRecord* command, uint32_t message, DrawWindowRecord* window, WPARAM wParam,
                                LPARAM lParam) {
  return pickThenStep(arcCentrePick, arcCentreStep, command, message, window, wParam, lParam);
}

RK_API uint32_t cmdExtPntLinCrs(CommandRecord* command, uint32_t message, DrawWindowRecord* window, WPARAM wParam,
                                LPARAM lParam) {
  return pickThenStep(lineCrossPick, lineCrossStep, command, message, window, wParam, lParam);
}

RK_API uint32_t cmdExtPntRadEnt(CommandRecord* command, uint32_t message, DrawWindowRecord* window, WPARAM wParam,
                                LPARAM lParam) {
  if (message == kMsgFirstUse) {
    extraction().angle = kDefaultAngle;
    return kAnsFinished;
  }
  if (message == kMsgReal) {
    angleRayValue(lParam);
    return angleRayStep(window);
  }
  return pickThenStep(angleRayPick, angleRayStep, command, message, window, wParam, lParam);
}

RK_API uint32_t cmdExtPntLinPer(CommandRecord* command, uint32_t message, DrawWindowRecord* window, WPARAM wParam,
                                LPARAM lParam) {
  return pickThenStep(footPick, footStep, command, message, window, wParam, lParam);
}

// The kernel's own table, closed by an entry without a name.
RK_API int sysCmdRegisterKernelTable() {
  static const CommandTableEntry kTable[] = {
      {1000, 0, 1002, 0, 0, 1003, 0, 0, kPointExtractionType, kCmdFlagPointExtraction, cmdExtPntArcCpt},
      {1010, 0, 1012, 0, 0, 1013, 0, 0, kPointExtractionType, kCmdFlagPointExtraction, cmdExtPntLinCrs},
      {1020, 0, 1022, 0, 0, 1023, 0, 0, kPointExtractionType, kCmdFlagPointExtraction, cmdExtPntRadEnt},
      {1030, 0, 1032, 0, 0, 1033, 0, 0, kPointExtractionType, kCmdFlagPointExtraction, cmdExtPntLinPer},
      {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, nullptr},
  };
  return sysCmdRegisterTable(nullptr, kTable, 4) != 0;
}
