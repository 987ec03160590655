// Values of the running command shown in and read from the command line:
// a text (form escapes shown as user-defined characters on request), an
// integer and a real, each with its range; a value the user typed over is
// evaluated from the text, an untouched one is the value stored.
#include "RkSys32.h"
#include "bars/bars.h"
#include "command_stack.h"

namespace krnl {

namespace {

constexpr uint32_t kZeroed = 66;
constexpr int kValueTextSize = 41;

bool withinReal(double v, double minimum, double maximum, bool exclusive) {
  if (exclusive) return v > minimum && v < maximum;
  return v >= minimum && v <= maximum;
}

// The command line's text, edited by the user or not.
bool typedText(char* buffer, int size) {
  if (!sysCmdIsCommandLineModified()) return false;
  sysCmdGetCommandLineText(buffer, size);
  return true;
}

}  // namespace

}  // namespace krnl

using namespace krnl;

RK_API int tvsCmdSetCommandLineTextValue(const char* text, uint32_t flags) {
  CommandFrame* f = runningFrame();
  if (!f || !text) return 0;
  f->valueFlags = flags;
  if (!(flags & kValueForm)) {
    sysCmdSetCommandLineText(text);
    return 1;
  }
  auto* copy = static_cast<char*>(sysKrnlGlobalAllocPtr(kZeroed, static_cast<size_t>(lstrlenA(text)) + 1));
  if (!copy) return 0;
  lstrcpyA(copy, text);
  sysKrnlConvFormToGaijiText(copy);
  sysCmdSetCommandLineText(copy);
  sysKrnlGlobalFreePtr(copy);
  return 1;
}

RK_API int tvsCmdGetCommandLineTextValue(char* buffer, int size) {
  CommandFrame* f = runningFrame();
  if (!f || !buffer || size < 1) return 0;
  sysCmdGetCommandLineText(buffer, size);
  if (f->valueFlags & kValueForm) sysKrnlConvGaijiToFormText(buffer);
  return 1;
}

RK_API int tvsCmdSetCommandLineIntRange(int32_t minimum, int32_t maximum) {
  CommandFrame* f = runningFrame();
  if (!f || minimum > maximum) return 0;
  f->intMin = minimum;
  f->intMax = maximum;
  return 1;
}

RK_API int tvsCmdSetCommandLineIntValue(int32_t value) {
  CommandFrame* f = runningFrame();
  if (!f || value < f->intMin || value > f->intMax) return 0;
  f->intValue = value;
  char text[kValueTextSize];
  sysKrnlIntToText(value, text, sizeof text);
  sysCmdSetCommandLineText(text);
  return 1;
}

RK_API int tvsCmdGetCommandLineIntValue(int32_t* out) {
  CommandFrame* f = runningFrame();
  if (!f || !out) return 0;
  int32_t value = f->intValue;
  char text[kRkCommandLineSize];
  if (typedText(text, sizeof text) && !sysKrnlTextToInt(text, &value)) return 0;
  *out = value;
  return value >= f->intMin && value <= f->intMax ? 1 : 0;
}

RK_API int tvsCmdSetCommandLineRealRange(double minimum, double maximum) {
  CommandFrame* f = runningFrame();
  if (!f || !(minimum <= maximum)) return 0;
  f->realMin = minimum;
  f->realMax = maximum;
  return 1;
}

RK_API int tvsCmdSetCommandLineRealValue(double value, uint32_t flags) {
  CommandFrame* f = runningFrame();
  if (!f || !withinReal(value, f->realMin, f->realMax, flags & kValueExclusive)) return 0;
  f->realValue = value;
  f->valueFlags = flags;
  char text[kValueTextSize];
  sysKrnlRealToText(value, text, sizeof text, flags);
  sysCmdSetCommandLineText(text);
  return 1;
}

RK_API int tvsCmdGetCommandLineRealValue(double* out) {
  CommandFrame* f = runningFrame();
  if (!f || !out) return 0;
  double value = f->realValue;
  char text[kRkCommandLineSize];
  if (typedText(text, sizeof text) && !sysKrnlTextToReal(text, &value, f->valueFlags)) return 0;
  *out = value;
  return withinReal(value, f->realMin, f->realMax, f->valueFlags & kValueExclusive) ? 1 : 0;
}
