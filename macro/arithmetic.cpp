// Arithmetic on typed values: the two-operand operators on numbers (an
// integer result when both operands are of the integer class), the
// integer-only operators, comparisons, the logical operators on numbers
// and texts, the prefix operators, the compound assignments on variables
// and the pop of a statement's value. A zero divisor and a floating-point
// exception of the processor are error 2001.
#include <cfenv>
#include <cmath>
#include <cstdint>

#include "operations.h"
#include "stack.h"

namespace mac {

namespace {

// The order matters: arithmetic() tests kind <= kMul to find the operators that can give an
// integer, so a new operator placed before kMul joins that group.
enum Arith { kAdd, kSub, kMul, kDiv, kPow };
enum Compare { kGt, kGe, kLt, kLe, kEq, kNe };

struct Operands {
  double left, right;
  bool leftInt, rightInt;
};

// Reads the left operand from slot 2 and the right one from slot 1, the top of the stack. Both
// stay on the stack, so each caller drops them itself. The left side is checked first, so when
// both are bad the error names the left.
Operands numbers(RunContext& r, const char* text) {
  Operands o{};
  if (!macroToReal(slotAt(r, 2), &o.left, &o.leftInt)) macroRunError(kMsgBadLeft, text);
  if (!macroToReal(slotAt(r, 1), &o.right, &o.rightInt)) macroRunError(kMsgBadRight, text);
  return o;
}

// Computes in double whatever the operand classes are. Only +, - and * go back to an integer, and
// only when both sides were integers; / and ^ push a real even then, so 7 / 2 gives 3.5 and 2 ^ 3
// gives 8.0.
void arithmetic(RunContext& r, Arith kind, const char* text) {
  Operands o = numbers(r, text);
  double value = 0;
  switch (kind) {
    case kAdd: value = o.left + o.right; break;
    case kSub: value = o.left - o.right; break;
    case kMul: value = o.left * o.right; break;
    case kDiv:
      if (o.right == 0) macroRunError(kMsgFloatingPoint, text);
      value = o.left / o.right;
      break;
    case kPow: value = std::pow(o.left, o.right); break;
  }
  // Checked before the operands are dropped and before a result is pushed, so an exception raised
  // by the operation above ends it here.
  checkFloat();
  dropSlots(r, 2);
  if (kind <= kMul && o.leftInt && o.rightInt) {
    pushInt(r, roundToInt(value));
  } else {
    pushReal(r, value);
  }
}

void integers(RunContext& r, int32_t* left, int32_t* right, const char* text) {
  if (!macroToInt(slotAt(r, 2), left)) macroRunError(kMsgBadLeft, text);
  if (!macroToInt(slotAt(r, 1), right)) macroRunError(kMsgBadRight, text);
  dropSlots(r, 2);
}

// The zero divisor must be caught before the % below, which is undefined for it. The sign follows
// the dividend: -7 % 3 gives -1.
int32_t intRemainder(int32_t a, int32_t b, const char* text) {
  if (b == 0) macroRunError(kMsgFloatingPoint, text);
  return b == -1 ? 0 : a % b;  // INT32_MIN % -1 is 0, not a trap
}

// Both sides are compared as doubles, so an integer 1 equals a real 1.0. The result is pushed as
// an integer 1 or 0 whatever the operand classes are.
void compare(RunContext& r, Compare kind, const char* text) {
  Operands o = numbers(r, text);
  bool result = false;
  switch (kind) {
    case kGt: result = o.left > o.right; break;
    case kGe: result = o.left >= o.right; break;
    case kLt: result = o.left < o.right; break;
    case kLe: result = o.left <= o.right; break;
    case kEq: result = o.left == o.right; break;
    case kNe: result = o.left != o.right; break;
  }
  dropSlots(r, 2);
  pushInt(r, result ? 1 : 0);
}

// The truth of a logical operand: a number or a text.
bool logicalTruth(const MacroValueSlot& s, int id, const char* text) {
  double v = 0;
  bool integral = false;
  // A number is tried first; only a value that does not convert has to be a text. The caller
  // passes the message id, so the error names the proper side.
  if (macroToReal(s, &v, &integral)) return v != 0;
  if (s.tag != kTagText) macroRunError(id, text);
  return slotTruth(s);
}

// There is no short circuit: both operands are already on the stack and both are checked, so a bad
// right side is an error even when the left one settles the result. The truths are taken before
// the slots are dropped.
void logical(RunContext& r, bool isAnd, const char* text) {
  bool left = logicalTruth(slotAt(r, 2), kMsgBadLeft, text);
  bool right = logicalTruth(slotAt(r, 1), kMsgBadRight, text);
  dropSlots(r, 2);
  pushInt(r, (isAnd ? left && right : left || right) ? 1 : 0);
}

enum Compound { kAddTo, kSubFrom, kMulBy, kDivBy, kModBy };

// Keeps the low 32 bits of a 64-bit result, so integer overflow wraps around: 2147483647 + 1
// becomes -2147483648.
int32_t wrap(int64_t v) { return static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(v))); }

// target op= value: the target (an int or real reference) stays on the
// stack as the value of the expression.
void compound(RunContext& r, Compound kind, const char* text) {
  MacroValueSlot& target = slotAt(r, 2);
  MacroValueSlot& value = slotAt(r, 1);
  if (target.tag != kTagIntRef && target.tag != kTagRealRef) macroRunError(kMsgBadLeft, text);
  double v = 0;
  bool integral = false;
  int32_t iv = 0;
  // The remainder needs a value that converts to an integer; the other operators take any number.
  // For the remainder v gets the same value, so the real branch can work with v alone.
  if (kind == kModBy ? !macroToInt(value, &iv) : !macroToReal(value, &v, &integral)) macroRunError(kMsgBadRight, text);
  if (kind == kModBy) v = iv;
  if (target.tag == kTagRealRef) {
    double& t = *static_cast<double*>(target.value.ptr);
    // Tested before the switch, so the variable keeps its old value when the divisor is zero.
    if ((kind == kDivBy || kind == kModBy) && v == 0) macroRunError(kMsgFloatingPoint, text);
    switch (kind) {
      case kAddTo: t += v; break;
      case kSubFrom: t -= v; break;
      case kMulBy: t *= v; break;
      case kDivBy: t /= v; break;
      case kModBy: t = std::fmod(t, v); break;
    }
    checkFloat();
  } else {
    int32_t& t = *static_cast<int32_t*>(target.value.ptr);
    // For an integer target the right side is made an integer before the operation, not the result
    // after it. Division therefore truncates: a target of 7 divided by 2 becomes 3, where opDiv
    // gives 3.5.
    int32_t b = kind == kModBy ? iv : roundToInt(v);
    switch (kind) {
      case kAddTo: t = wrap(static_cast<int64_t>(t) + b); break;
      case kSubFrom: t = wrap(static_cast<int64_t>(t) - b); break;
      case kMulBy: t = wrap(static_cast<int64_t>(t) * b); break;
      case kDivBy:
        // INT32_MIN / -1 would be 2147483648, which no int32_t can hold, so it is reported like a
        // zero divisor.
        if (b == 0 || (t == INT32_MIN && b == -1)) macroRunError(kMsgFloatingPoint, text);
        t /= b;
        break;
      case kModBy: t = intRemainder(t, b, text); break;
    }
  }
  // Only the value goes; the reference below it becomes the top of the stack.
  dropSlots(r, 1);
}

}  // namespace

void opAdd(RunContext& r) { arithmetic(r, kAdd, "+"); }
void opSub(RunContext& r) { arithmetic(r, kSub, "-"); }
void opMul(RunContext& r) { arithmetic(r, kMul, "*"); }
void opDiv(RunContext& r) { arithmetic(r, kDiv, "/"); }
void opPow(RunContext& r) { arithmetic(r, kPow, "^"); }

void opMod(RunContext& r) {
  int32_t a = 0, b = 0;
  integers(r, &a, &b, "%");
  pushInt(r, intRemainder(a, b, "%"));
}

void opBitAnd(RunContext& r) {
  int32_t a = 0, b = 0;
  integers(r, &a, &b, "&");
  pushInt(r, a & b);
}

void opBitOr(RunContext& r) {
  int32_t a = 0, b = 0;
  integers(r, &a, &b, "|");
  pushInt(r, a | b);
}

void opNegate(RunContext& r) {
  double v = 0;
  bool integral = false;
  if (!macroToReal(slotAt(r, 1), &v, &integral)) macroRunError(kMsgBadValue, "-");
  dropSlots(r, 1);
  if (integral) {
    pushInt(r, roundToInt(-v));
  } else {
    pushReal(r, -v);
  }
}

// The result keeps the class of the operand: an integer 0 gives the integer 1, a real 0.0 gives
// the real 1.0. Comparisons and logical operators push integers instead.
void opNot(RunContext& r) {
  double v = 0;
  bool integral = false;
  if (!macroToReal(slotAt(r, 1), &v, &integral)) macroRunError(kMsgBadValue, "!");
  dropSlots(r, 1);
  if (integral) {
    pushInt(r, v == 0 ? 1 : 0);
  } else {
    pushReal(r, v == 0 ? 1.0 : 0.0);
  }
}

void opGt(RunContext& r) { compare(r, kGt, ">"); }
void opGe(RunContext& r) { compare(r, kGe, ">="); }
void opLt(RunContext& r) { compare(r, kLt, "<"); }
void opLe(RunContext& r) { compare(r, kLe, "<="); }
void opEq(RunContext& r) { compare(r, kEq, "=="); }
void opNe(RunContext& r) { compare(r, kNe, "!="); }
void opAnd(RunContext& r) { logical(r, true, "&&"); }
void opOr(RunContext& r) { logical(r, false, "||"); }
void opAddAssign(RunContext& r) { compound(r, kAddTo, "+="); }
void opSubAssign(RunContext& r) { compound(r, kSubFrom, "-="); }
void opMulAssign(RunContext& r) { compound(r, kMulBy, "*="); }
void opDivAssign(RunContext& r) { compound(r, kDivBy, "/="); }
void opModAssign(RunContext& r) { compound(r, kModBy, "%="); }

// The popped slot is kept in lastPopped, which takes over whatever it owns. The value held there
// before is released first, or its block would be lost.
void macroPopValue(RunContext& r) {
  MacroValueSlot top = takeSlot(r);
  releaseSlot(r.lastPopped);
  r.lastPopped = top;
}

}  // namespace mac
