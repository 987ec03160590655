// The operations of the stack machine that the executor dispatches: each
// takes its operands from the words after it and from the value stack and
// pushes its result.
#pragma once

#include "machine.h"

namespace mac {

// Operands and assignments (operands.cpp).
void opPushConst(RunContext& r);
void opPushSymbol(RunContext& r);
void opLoad(RunContext& r);
void opElementLoad(RunContext& r);
void opArrayLoad(RunContext& r);
void opMakeVector(RunContext& r);
void opAngle(RunContext& r);
void opAssign(RunContext& r);
void opElementAssign(RunContext& r);
void opArrayAssign(RunContext& r);
// A routine parameter takes the argument slot (whose storage it adopts).
void adoptArgument(RunContext& r, MacroSymbol* param, MacroValueSlot& arg);

// Arithmetic, comparisons, logic, compound assignments, pop (arithmetic.cpp).
void opAdd(RunContext& r);
void opSub(RunContext& r);
void opMul(RunContext& r);
void opDiv(RunContext& r);
void opMod(RunContext& r);
void opPow(RunContext& r);
void opBitAnd(RunContext& r);
void opBitOr(RunContext& r);
void opNegate(RunContext& r);
void opNot(RunContext& r);
void opGt(RunContext& r);
void opGe(RunContext& r);
void opLt(RunContext& r);
void opLe(RunContext& r);
void opEq(RunContext& r);
void opNe(RunContext& r);
void opAnd(RunContext& r);
void opOr(RunContext& r);
void opAddAssign(RunContext& r);
void opSubAssign(RunContext& r);
void opMulAssign(RunContext& r);
void opDivAssign(RunContext& r);
void opModAssign(RunContext& r);
// Drops the top slot; it stays readable as the run's last dropped value.
void macroPopValue(RunContext& r);

// Output statements (output_seam.cpp).
void opTextAppend(RunContext& r);
void opPrint(RunContext& r);
void opLprint(RunContext& r);
void opPrintLine(RunContext& r);
void opPrintPrompt(RunContext& r);
void opPrintStatLine(RunContext& r);

}  // namespace mac
