// The output statements until the print buffer and its outputs are built:
// each argument is taken off the stack and nothing is shown.
#include "operations.h"
#include "stack.h"

namespace mac {

// Drops the argument; there is no print buffer until the outputs are built.
void opTextAppend(RunContext& r) {
  slotAt(r, 1);
  dropSlots(r, 1);
}
// Show nothing until the outputs are built.
void opPrint(RunContext&) {}
void opLprint(RunContext&) {}
void opPrintLine(RunContext&) {}
void opPrintPrompt(RunContext&) {}
void opPrintStatLine(RunContext&) {}

}  // namespace mac
