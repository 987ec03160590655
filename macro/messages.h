// The message ids of the macro library's own string table (compile and
// run-time errors) and the loader of their texts. The texts are registered
// under the library's module when it is loaded.
#pragma once

#include <string>

#include "RkWin.h"

namespace mac {

enum MessageId : int {
  kMsgNoMemory = 1000,          // allocating a symbol, name or table failed
  kMsgNotGlobal = 1001,         // extern of a name that is not a global
  kMsgKindDiffers = 1002,       // extern of a global of another kind
  kMsgBadMember = 1003,         // bad member path
  kMsgUndefined = 1004,         // undeclared name used as a value
  kMsgCommandName = 1005,       // command name declared as a variable
  kMsgLabelUse = 1010,          // label used as a value
  kMsgLabelTwice = 1011,        // label defined twice
  kMsgNumberTooLong = 1020,     // number text longer than 1024 characters
  kMsgBadNumber = 1021,         // bad number or unit
  kMsgStringTooLong = 1022,     // string literal longer than 1024 characters
  kMsgStringOpen = 1023,        // line end inside a string literal
  kMsgNameTooLong = 1024,       // name longer than 1024 characters
  kMsgFloatingPoint = 2001,     // division by zero, floating-point exception
  kMsgProgramTooLarge = 2010,   // code area full
  kMsgStackUnderflow = 2020,    // pop from an empty value stack
  kMsgStackOverflow = 2021,     // push onto a full value stack
  kMsgLoopsTooDeep = 2022,      // more nested loops than the loop stack holds
  kMsgCallsTooDeep = 2023,      // more nested routine calls than the call stack holds
  kMsgOperationLimit = 2024,    // a script-text run reached its bound of operations
  kMsgBadValue = 2030,          // operand not a number
  kMsgBadVariable = 2031,       // load of a symbol that is not a variable
  kMsgBadLeft = 2032,           // left operand or target of the wrong kind
  kMsgBadAssign = 2033,         // assigned value of the wrong kind
  kMsgBadRight = 2034,          // right operand of the wrong kind
  kMsgLabelUndefined = 2040,    // goto a label never defined
  kMsgBreakPlace = 2050,        // break outside a loop
  kMsgContinuePlace = 2051,     // continue outside a loop
  kMsgTooFewArguments = 2060,
  kMsgTooManyArguments = 2061,
  kMsgIndexNotInteger = 2070,
  kMsgIndexRange = 2071,
};

// Registers the texts of the string table under the module.
void registerMessages(HMODULE module);
// The library's module (the owner of the string table), set when loaded.
HMODULE& libraryModule();
// The text of the id (at most 1024 characters), empty when it has none.
std::string messageText(int id);

}  // namespace mac
