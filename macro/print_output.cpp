// The output statements: every argument is appended as text to one print
// buffer, and print, lprint, printPrompt, printStatLine and printLine hand
// the buffer to a message box, the printer, the prompt, the status bar or
// the command line. The same value texts serve the debugger's print.
#include "print_output.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include "RkPlatform.h"
#include "RkSrvc32/output.h"
#include "RkSys32.h"
#include "operations.h"
#include "stack.h"

namespace mac {

namespace {

std::string& printBuffer() {
  static std::string* buffer = new std::string;  // lives as long as the library
  return *buffer;
}

// The bytes of `text` that fit after `used` bytes, ending on a whole
// code page 932 character.
size_t fitting(const char* text, size_t length, size_t used) {
  if (used >= kPrintBufferChars) return 0;
  size_t room = kPrintBufferChars - used;
  if (length <= room) return length;
  size_t n = 0;
  while (n < room) {
    size_t step = IsDBCSLeadByte(static_cast<BYTE>(text[n])) && n + 1 < length ? 2 : 1;
    if (n + step > room) break;
    n += step;
  }
  return n;
}

// Takes the buffer's text and empties it.
std::string takeBuffer() {
  std::string text;
  text.swap(printBuffer());
  return text;
}

}  // namespace

std::string realText(double value) {
  if (std::isnan(value)) return "nan";
  if (std::isinf(value)) return value < 0 ? "-inf" : "inf";
  // Ten significant digits and the place of the decimal point.
  char e[32];
  std::snprintf(e, sizeof e, "%.9e", std::fabs(value));
  char digits[10];
  int d = 0;
  const char* p = e;
  for (; *p && *p != 'e'; ++p) {
    if (*p >= '0' && *p <= '9' && d < 10) digits[d++] = *p;
  }
  int point = (*p == 'e' ? std::atoi(p + 1) : 0) + 1;  // digits before the point
  std::string out;
  if (std::signbit(value) && value != 0) out += '-';
  if (point >= 1) {
    // A value of more than ten integer digits keeps its ten digits and
    // zeros up to the point.
    for (int i = 0; i < point; ++i) out += i < 10 ? digits[i] : '0';
    out += '.';
    for (int i = point; i < 10; ++i) out += digits[i];
  } else {
    out += "0.";
    out.append(static_cast<size_t>(-point), '0');
    out.append(digits, 10);
  }
  return out;
}

bool valueText(const MacroValueSlot& s, std::string* out) {
  switch (s.tag) {
    case kTagReal: *out = realText(s.value.real); return true;
    case kTagRealRef: *out = realText(*static_cast<const double*>(s.value.ptr)); return true;
    case kTagInt: *out = std::to_string(s.value.integer); return true;
    case kTagIntRef: *out = std::to_string(*static_cast<const int32_t*>(s.value.ptr)); return true;
    case kTagText: {
      const char* t = slotText(s);
      *out = t ? std::string(t, strnlen(t, kPrintBufferChars)) : std::string();
      return true;
    }
    case kTagChar: *out = std::string(1, static_cast<char>(s.value.integer)); return true;
    default: return false;
  }
}

void appendPrintText(const std::string& text) {
  std::string& buffer = printBuffer();
  buffer.append(text, 0, fitting(text.data(), text.size(), buffer.size()));
}

const std::string& printBufferText() { return printBuffer(); }

void opTextAppend(RunContext& r) {
  std::string text;
  if (valueText(slotAt(r, 1), &text)) appendPrintText(text);
  dropSlots(r, 1);
}

void opPrint(RunContext&) {
  std::string text = takeBuffer();
  MessageBoxA(sysDlgGetParentWindow(), text.c_str(), "T-Vorn", MB_OK | MB_ICONEXCLAMATION);
}

void opLprint(RunContext&) {
  std::string text = takeBuffer();
  if (HDC job = tvsOutPrintStart()) {
    if (tvsOutPrintText(job, text.c_str())) tvsOutPrintEnd(job);
  }
}

void opPrintLine(RunContext&) { tvsCmdSetCommandLineTextValue(takeBuffer().c_str(), 4); }
void opPrintPrompt(RunContext&) { tvsCmdSetPromptText(takeBuffer().c_str()); }
void opPrintStatLine(RunContext&) { sysKrnlOutputStatusMessage(takeBuffer().c_str()); }

}  // namespace mac
