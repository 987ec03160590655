// Value-stack access for the operations: guarded pushes and peeks (a full
// stack is error 2021, an empty one 2020), drops that free what a slot
// owns, operand words of the running code, and the numeric readings of
// slots.
#pragma once

#include <cstdint>

#include "machine.h"
#include "messages.h"
#include "scripts.h"

namespace mac {

inline MacroValueSlot& pushSlot(RunContext& r) {
  if (r.sp >= r.stackEnd) macroRunError(kMsgStackOverflow);
  *r.sp = MacroValueSlot{};
  return *r.sp++;
}

// The slot n places from the top (1: the top).
inline MacroValueSlot& slotAt(RunContext& r, int n) {
  if (r.sp - r.stackBase < n) macroRunError(kMsgStackUnderflow);
  return r.sp[-n];
}

// Drops n slots (they must exist), freeing what they own.
inline void dropSlots(RunContext& r, int n) {
  for (int i = 0; i < n; ++i) releaseSlot(*--r.sp);
}

// Takes the top slot off the stack with what it owns.
inline MacroValueSlot takeSlot(RunContext& r) {
  MacroValueSlot s = slotAt(r, 1);
  --r.sp;
  return s;
}

inline void pushInt(RunContext& r, int32_t v) {
  MacroValueSlot& s = pushSlot(r);
  s.tag = kTagInt;
  s.value.integer = v;
}

inline void pushReal(RunContext& r, double v) {
  MacroValueSlot& s = pushSlot(r);
  s.tag = kTagReal;
  s.value.real = v;
}

inline void pushRef(RunContext& r, uint16_t tag, void* p, uint16_t aux = 0) {
  MacroValueSlot& s = pushSlot(r);
  s.tag = tag;
  s.aux = aux;
  s.value.ptr = p;
}

inline uint32_t operandWord(RunContext& r) { return r.script->code[r.pc++]; }
inline const Operand& operandAt(RunContext& r) { return r.script->operands[operandWord(r)]; }

// The slot as a number: false when it is none; *integral tells the
// integer class.
bool macroToReal(const MacroValueSlot& s, double* out, bool* integral);
// The slot as an integer (integers and integer references only).
bool macroToInt(const MacroValueSlot& s, int32_t* out);
// The truth of a condition value.
bool slotTruth(const MacroValueSlot& s);
// A text slot's characters, or null.
const char* slotText(const MacroValueSlot& s);
// The nearest integer (ties to even); error 2001 when it does not fit.
int32_t roundToInt(double value);
// Error 2001 when the processor raised a floating-point exception.
void checkFloat();

}  // namespace mac
