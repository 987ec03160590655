// The export's formatter. Fixed-point reals are converted exactly: the
// double is m * 2^e, so v * 10^d is the integer m * 10^d shifted by e, with
// the bits shifted out deciding the rounding (to nearest, ties to even, as
// the C library rounds in the default mode). Values whose product does not
// fit 128 bits (very large or very small ones) go through std::to_chars,
// which is exact too.
#include "number_format.h"

#include <array>
#include <charconv>
#include <cmath>
#include <cstring>

namespace rk::dxfexport {

namespace {

__extension__ typedef unsigned __int128 u128;

constexpr uint64_t kPow10[] = {1ull,
                               10ull,
                               100ull,
                               1000ull,
                               10000ull,
                               100000ull,
                               1000000ull,
                               10000000ull,
                               100000000ull,
                               1000000000ull,
                               10000000000ull,
                               100000000000ull,
                               1000000000000ull,
                               10000000000000ull,
                               100000000000000ull,
                               1000000000000000ull,
                               10000000000000000ull,
                               100000000000000000ull,
                               1000000000000000000ull};
constexpr int kFastDecimals = 18;  // 10^18 < 2^60: m * 10^d stays below 2^113

constexpr char kDigitPairs[] =
    "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
    "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
    "8081828384858687888990919293949596979899";

// The decimal digits of n, written backwards ending at `end`; their start.
char* digitsBackward(char* end, uint64_t n) {
  while (n >= 100) {
    uint64_t pair = n % 100;
    n /= 100;
    end -= 2;
    std::memcpy(end, kDigitPairs + 2 * pair, 2);
  }
  if (n >= 10) {
    end -= 2;
    std::memcpy(end, kDigitPairs + 2 * n, 2);
  } else {
    *--end = static_cast<char>('0' + n);
  }
  return end;
}

char* digitsBackward(char* end, u128 n) {
  constexpr uint64_t kChunk = 10000000000000000000ull;  // 10^19
  if (n <= UINT64_MAX) return digitsBackward(end, static_cast<uint64_t>(n));
  uint64_t low = static_cast<uint64_t>(n % kChunk);
  char* start = digitsBackward(end, low);
  while (start > end - 19) *--start = '0';
  return digitsBackward(start, n / kChunk);
}

[[gnu::noinline, gnu::cold]] char* viaToChars(char* out, double v, int decimals) {
  // 309 integer digits, the point, the sign and the decimals at most.
  auto r = std::to_chars(out, out + 330 + decimals, v, std::chars_format::fixed, decimals);
  return r.ptr;
}

// The number of decimal digits of n (1 for 0).
int digitCount(uint64_t n) {
  static constexpr uint64_t kBelow[] = {0, 10, 100, 1000, 10000, 100000, 1000000, 10000000, 100000000,
                                        1000000000, 10000000000ull, 100000000000ull, 1000000000000ull,
                                        10000000000000ull, 100000000000000ull, 1000000000000000ull,
                                        10000000000000000ull, 100000000000000000ull, 1000000000000000000ull,
                                        10000000000000000000ull};
  int bits = 64 - __builtin_clzll(n | 1);
  int guess = (bits * 1233) >> 12;  // log10 of 2^bits, rounded down
  return guess - (n < kBelow[guess]) + 1;
}

inline void twoDigits(char* p, uint32_t n) { std::memcpy(p, kDigitPairs + 2 * n, 2); }

// The eight decimal digits of n (below 10^8), leading zeros kept, at p.
inline void eightDigits(char* p, uint32_t n) {
  uint32_t high = n / 10000, low = n % 10000;
  twoDigits(p, high / 100);
  twoDigits(p + 2, high % 100);
  twoDigits(p + 4, low / 100);
  twoDigits(p + 6, low % 100);
}

// The `count` lowest decimal digits of n, leading zeros kept, ending at `end`.
inline void exactDigits(char* end, uint64_t n, int count) {
  while (count >= 8) {
    uint64_t q = n / 100000000;
    end -= 8;
    eightDigits(end, static_cast<uint32_t>(n - q * 100000000));
    n = q;
    count -= 8;
  }
  uint32_t m = static_cast<uint32_t>(n);
  while (count >= 2) {
    end -= 2;
    twoDigits(end, m % 100);
    m /= 100;
    count -= 2;
  }
  if (count) *--end = static_cast<char>('0' + m % 10);
}

// The decimal digits of n at `out`; their end.
[[gnu::always_inline]] inline char* digitsForward(char* out, uint64_t n) {
  if (n < 100) {  // the whole parts of most drawing values, written at once
    if (n < 10) {
      *out = static_cast<char>('0' + n);
      return out + 1;
    }
    twoDigits(out, static_cast<uint32_t>(n));
    return out + 2;
  }
  if (n < 10000) {
    uint32_t high = static_cast<uint32_t>(n) / 100, low = static_cast<uint32_t>(n) % 100;
    if (high < 10) {
      *out = static_cast<char>('0' + high);
      twoDigits(out + 1, low);
      return out + 3;
    }
    twoDigits(out, high);
    twoDigits(out + 2, low);
    return out + 4;
  }
  int count = digitCount(n);
  exactDigits(out + count, n, count);
  return out + count;
}

// q (the value times 10^D, rounded, fitting 64 bits) with the point D
// digits from its end: the whole part, then exactly D digits. The usual
// precisions divide by constants.
template <int D>
char* splitFixed(char* out, uint64_t q) {
  constexpr uint64_t scale = kPow10[D];
  uint64_t whole = q / scale;
  out = digitsForward(out, whole);
  if constexpr (D > 0) {
    uint64_t fraction = q - whole * scale;
    *out++ = '.';
    if constexpr (D == 10) {
      uint32_t high = static_cast<uint32_t>(fraction / 100000000);
      twoDigits(out, high);
      eightDigits(out + 2, static_cast<uint32_t>(fraction - uint64_t{high} * 100000000));
    } else if constexpr (D == 6) {
      uint32_t f = static_cast<uint32_t>(fraction), high = f / 10000, low = f % 10000;
      twoDigits(out, high);
      twoDigits(out + 2, low / 100);
      twoDigits(out + 4, low % 100);
    } else {
      exactDigits(out + D, fraction, D);
    }
  }
  return out + D;
}

char* padded(char* out, const char* text, size_t length, int width) {
  for (int pad = width - static_cast<int>(length); pad > 0; --pad) *out++ = ' ';
  std::memcpy(out, text, length);
  return out + length;
}

// A value times 10^decimals, rounded, past 64 bits: its digits with the point.
[[gnu::noinline, gnu::cold]] char* wideFixed(char* out, u128 q, int decimals) {
  char digits[48];
  char* end = digits + sizeof digits;
  char* start = digitsBackward(end, q);
  size_t whole = static_cast<size_t>(end - start - decimals);
  std::memcpy(out, start, whole);
  out += whole;
  if (decimals > 0) {
    *out++ = '.';
    std::memcpy(out, start + whole, static_cast<size_t>(decimals));
    out += decimals;
  }
  return out;
}

}  // namespace

template <int D>
char* formatFixedOf(char* out, double v) {
  static_assert(D >= 0 && D <= kFastDecimals);
  if (!std::isfinite(v)) return viaToChars(out, v, D);
  uint64_t bits;
  std::memcpy(&bits, &v, sizeof bits);
  int exponent = static_cast<int>((bits >> 52) & 0x7FF);
  uint64_t mantissa = bits & ((1ull << 52) - 1);
  if (exponent == 0) {
    if (mantissa != 0) return viaToChars(out, v, D);  // subnormal: far below any digit
  } else {
    mantissa |= 1ull << 52;
  }
  int shift = exponent == 0 ? 0 : exponent - 1075;  // v = mantissa * 2^shift
  // mantissa * 10^d < 2^113; a left shift may take it to 2^127 at most, a
  // right shift past 113 bits leaves nothing but the rounding to decide.
  if (shift > 14 || shift < -112) return viaToChars(out, v, D);
  u128 scaled = static_cast<u128>(mantissa) * kPow10[D];
  u128 q;
  if (shift >= 0) {
    q = scaled << shift;
  } else {
    // The bit below the last kept one and whether any below it is set:
    // round up past the half, and at the half to an even last digit.
    int s = -shift - 1;
    u128 withHalf = scaled >> s;
    bool below = (withHalf << s) != scaled;
    q = withHalf >> 1;
    if ((withHalf & 1) && (below || (q & 1))) ++q;
  }
  if (bits >> 63) *out++ = '-';
  if (q <= UINT64_MAX) return splitFixed<D>(out, static_cast<uint64_t>(q));
  return wideFixed(out, q, D);
}
template char* formatFixedOf<6>(char* out, double v);
template char* formatFixedOf<10>(char* out, double v);

namespace {

using FixedFormatter = char* (*)(char*, double);
template <int... D>
constexpr std::array<FixedFormatter, sizeof...(D)> fixedFormatters(std::integer_sequence<int, D...>) {
  return {&formatFixedOf<D>...};
}
constexpr auto kFixedFormatters = fixedFormatters(std::make_integer_sequence<int, kFastDecimals + 1>{});

}  // namespace

char* formatFixed(char* out, double v, int decimals) {
  if (decimals < 0 || decimals > kFastDecimals) return viaToChars(out, v, decimals);
  return kFixedFormatters[static_cast<size_t>(decimals)](out, v);
}

char* formatInteger(char* out, int32_t v, bool asUnsigned, int width) {
  char field[16];
  char* end = field + sizeof field;
  char* start;
  if (asUnsigned) {
    start = digitsBackward(end, static_cast<uint64_t>(static_cast<uint32_t>(v)));
  } else {
    int64_t wide = v;
    start = digitsBackward(end, static_cast<uint64_t>(wide < 0 ? -wide : wide));
    if (wide < 0) *--start = '-';
  }
  return padded(out, start, static_cast<size_t>(end - start), width);
}

char* formatPadded(char* out, const char* text, size_t length, int width) { return padded(out, text, length, width); }

}  // namespace rk::dxfexport
