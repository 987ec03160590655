// The typed values of texts run as expressions: until the macro language
// is built, a text is evaluated as a numeric expression only (numbers,
// signs, arithmetic, parentheses, a pair for a vector); anything else,
// names and units included, does not evaluate and answers 0 quietly.
#include <cmath>
#include <cstring>
#include <limits>

#include "RkMac32.h"
#include "numeric_expression.h"

namespace {

bool evaluate(const char* text, mac::NumericValue* value) {
  return text && mac::evaluateNumeric(std::string_view(text, std::strlen(text)), value);
}

}  // namespace

RK_API int tvsMacroGetScriptValueInt(const char* text, int32_t* out) {
  mac::NumericValue v;
  if (!out || !evaluate(text, &v)) return 0;
  switch (v.kind) {
    case mac::NumericValue::Kind::kInteger: *out = static_cast<int32_t>(v.integer); return 1;
    case mac::NumericValue::Kind::kReal: {
      double t = std::trunc(v.real);
      if (t < std::numeric_limits<int32_t>::min() || t > std::numeric_limits<int32_t>::max()) return 0;
      *out = static_cast<int32_t>(t);
      return 1;
    }
    default: return 0;
  }
}

RK_API int tvsMacroGetScriptValueReal(const char* text, double* out) {
  mac::NumericValue v;
  if (!out || !evaluate(text, &v)) return 0;
  switch (v.kind) {
    case mac::NumericValue::Kind::kInteger: *out = static_cast<double>(v.integer); return 1;
    case mac::NumericValue::Kind::kReal: *out = v.real; return 1;
    default: return 0;
  }
}

RK_API int tvsMacroGetScriptValueVect(const char* text, Vector* out) {
  mac::NumericValue v;
  if (!out || !evaluate(text, &v) || v.kind != mac::NumericValue::Kind::kVector) return 0;
  out->x = v.real;
  out->y = v.y;
  return 1;
}
