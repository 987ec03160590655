// Exports of the macro library that evaluate a text as an expression and
// give its value as an integer, a real or a vector (typed values of the
// command line, dialogs, paper scales and parameter formulas).
#pragma once

#include <cstdint>

#include "RkExport.h"
#include "RkRecords.h"

// Each runs the text as a script (an expression ends with ";") and takes
// the value it left.
// 1 with the value (a real result converted toward zero, refused when it
// does not fit); 0 when the run fails or leaves no number.
RK_API int tvsMacroGetScriptValueInt(const char* text, int32_t* out);
// 1 with the value (an integer result converted); 0 when it does not evaluate.
RK_API int tvsMacroGetScriptValueReal(const char* text, double* out);
// 1 when the run leaves a vector, e.g. "(1,2);"; else 0.
RK_API int tvsMacroGetScriptValueVect(const char* text, Vector* out);
