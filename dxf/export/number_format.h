// The export's own formatter for the groups it writes: the few conversions
// its formats use (%d, %i, %u, %s and %f, each with an optional width, %f
// with an optional precision, and %%), with the C library's output byte for
// byte. Anything else is left to snprintf by the caller.
// A DXF file is mostly fixed-point reals, and the C library's general path
// for them costs more than the rest of a writer together.
#pragma once

#include <cstddef>
#include <cstdint>
#include <type_traits>

namespace rk::dxfexport {

// One argument as a printf-style call would receive it after the default
// promotions: an int-sized integer, a double or a text; anything else
// (long integers, enumerations, other pointers) makes the formatter decline.
struct FormatArg {
  enum Kind : uint8_t { kInt, kReal, kText, kOther };
  Kind kind = kOther;
  int32_t i = 0;  // kInt: the value as %d reads it (as %u reads it: unsigned of the same bits)
  double d = 0;
  const char* s = nullptr;
};

template <class T>
FormatArg formatArg(T v) {
  FormatArg a;
  if constexpr (std::is_integral_v<T> && sizeof(T) <= sizeof(int)) {
    a.kind = FormatArg::kInt;
    a.i = static_cast<int32_t>(v);
  } else if constexpr (std::is_floating_point_v<T> && sizeof(T) <= sizeof(double)) {
    a.kind = FormatArg::kReal;
    a.d = static_cast<double>(v);
  } else if constexpr (std::is_same_v<T, const char*> || std::is_same_v<T, char*>) {
    a.kind = FormatArg::kText;
    a.s = v;
  }
  return a;
}

// Writes `v` as "%.*f" with `decimals` digits would (0..40); the end of the
// written text. `out` holds at least 360 + decimals bytes.
char* formatFixed(char* out, double v, int decimals);

// Formats `format` with `args` into `out` (room for `size` bytes, no zero
// written): the length, or -1 when the format asks for something this
// formatter leaves to the C library, an argument does not fit its
// conversion, or the text would not fit.
int formatInto(char* out, size_t size, const char* format, const FormatArg* args, size_t count);

}  // namespace rk::dxfexport
