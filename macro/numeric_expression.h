// Numeric expressions of typed values: decimal literals, unary + and -,
// + - * / ^ and parentheses, one top-level "a, b" pair as a vector, an
// optional closing ";". Integers stay integers under + - *; "/" and "^"
// give reals; a zero divisor, an overflow or anything else fails.
#pragma once

#include <cstdint>
#include <string_view>

namespace mac {

struct NumericValue {
  enum class Kind { kInteger, kReal, kVector } kind = Kind::kInteger;
  int64_t integer = 0;
  double real = 0.0;  // also x of a vector
  double y = 0.0;     // y of a vector
};

// False for a text that is not such an expression.
bool evaluateNumeric(std::string_view text, NumericValue* out);

}  // namespace mac
