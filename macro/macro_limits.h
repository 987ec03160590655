// The limits of the macro language, named once: the size of a script's
// code, of names and literals, of the parser's stacks and of the run-time
// stacks, and the bound of a script-text run.
#pragma once

#include <cstddef>
#include <cstdint>

namespace mac {

constexpr uint32_t kCodeWordsMax = 8000;      // code words of one script
constexpr size_t kTokenTextMax = 1024;        // characters of a name, number or string literal
constexpr size_t kMessageTextMax = 1024;      // characters of a message of the string table
constexpr int kParserDepthInitial = 200;      // parser stack entries at the start of a compile
constexpr int kParserDepthMax = 10000;        // parser stack entries before "parser stack overflow"
constexpr int kLoopDepthMax = 16;             // nested loops
constexpr int kCallDepthMax = 256;            // nested routine calls
constexpr int kValueSlots = 256;              // value-stack slots of one run (4096 bytes)
constexpr int kResumeDepthMax = kCallDepthMax + 1;  // conditions waiting to resume
constexpr int kBreakpointsMax = 20;           // breakpoint lines of the step mode
constexpr int kMemberPathMax = 5;             // names of one member path
constexpr int kRunNestingMax = 32;            // script runs inside one another (commands evaluating texts)
constexpr size_t kPromptSize = 41;            // the command bar's prompt text with its zero
constexpr size_t kArgumentNameSize = 256;     // a global's name in an argument record, with its zero
constexpr uint32_t kArraySizeMax = 65535;     // elements of an array (16-bit count)
constexpr uint32_t kStringSizeMax = 65534;    // characters of a string (count = capacity + 1)

// A script-text run stops with an error after this many operations unless
// the setting below says otherwise (so a loop in a settings file cannot
// hang a batch run).
constexpr int64_t kScriptTextOperationsDefault = 10000000;
constexpr const char* kSettingSection = "Macro";
constexpr const char* kSettingScriptTextOperations = "ScriptTextOperations";

}  // namespace mac
