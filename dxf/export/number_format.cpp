// The export's formatter. Fixed-point reals are converted exactly: the
// double is m * 2^e, so v * 10^d is the integer m * 10^d shifted by e, with
// the bits shifted out deciding the rounding (to nearest, ties to even, as
// the C library rounds in the default mode). Values whose product does not
// fit 128 bits (very large or very small ones) go through std::to_chars,
// which is exact too.
#include "number_format.h"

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

char* viaToChars(char* out, double v, int decimals) {
  // 309 integer digits, the point, the sign and the decimals at most.
  auto r = std::to_chars(out, out + 360 + decimals, v, std::chars_format::fixed, decimals);
  return r.ptr;
}

char* padded(char* out, const char* text, size_t length, int width) {
  for (int pad = width - static_cast<int>(length); pad > 0; --pad) *out++ = ' ';
  std::memcpy(out, text, length);
  return out + length;
}

}  // namespace

char* formatFixed(char* out, double v, int decimals) {
  if (decimals < 0 || decimals > kFastDecimals || !std::isfinite(v)) return viaToChars(out, v, decimals);
  uint64_t bits;
  std::memcpy(&bits, &v, sizeof bits);
  int exponent = static_cast<int>((bits >> 52) & 0x7FF);
  uint64_t mantissa = bits & ((1ull << 52) - 1);
  if (exponent == 0) {
    if (mantissa != 0) return viaToChars(out, v, decimals);  // subnormal: far below any digit
  } else {
    mantissa |= 1ull << 52;
  }
  int shift = exponent == 0 ? 0 : exponent - 1075;  // v = mantissa * 2^shift
  // mantissa * 10^d < 2^113; a left shift may take it to 2^127 at most, a
  // right shift past 113 bits leaves nothing but the rounding to decide.
  if (shift > 14 || shift < -112) return viaToChars(out, v, decimals);
  u128 scaled = static_cast<u128>(mantissa) * kPow10[decimals];
  u128 q;
  if (shift >= 0) {
    q = scaled << shift;
  } else {
    int s = -shift;
    q = scaled >> s;
    u128 rest = scaled & ((static_cast<u128>(1) << s) - 1);
    u128 half = static_cast<u128>(1) << (s - 1);
    if (rest > half || (rest == half && (q & 1))) ++q;
  }
  char digits[48];
  char* end = digits + sizeof digits;
  char* start = digitsBackward(end, q);
  while (end - start < decimals + 1) *--start = '0';
  if (bits >> 63) *out++ = '-';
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

int formatInto(char* out, size_t size, const char* format, const FormatArg* args, size_t count) {
  char* at = out;
  char* const limit = out + size;
  size_t next = 0;
  for (const char* f = format; *f;) {
    if (*f != '%') {
      // The runs between conversions are a few bytes: copied as they are scanned.
      while (*f && *f != '%') {
        if (at == limit) return -1;
        *at++ = *f++;
      }
      continue;
    }
    ++f;
    if (*f == '%') {
      if (at == limit) return -1;
      *at++ = '%';
      ++f;
      continue;
    }
    int width = 0, precision = -1;
    while (*f >= '0' && *f <= '9') {
      if (width == 0 && *f == '0') return -1;  // the zero flag
      width = width * 10 + (*f++ - '0');
      if (width > 64) return -1;
    }
    if (*f == '.') {
      ++f;
      precision = 0;
      while (*f >= '0' && *f <= '9') {
        precision = precision * 10 + (*f++ - '0');
        if (precision > 40) return -1;
      }
    }
    char conversion = *f;
    if (!conversion) return -1;
    ++f;
    if (next >= count) return -1;
    const FormatArg& a = args[next++];
    // Room for the longest field: a real of 309 digits with its decimals.
    char field[400];
    const char* text = field;
    size_t length = 0;
    switch (conversion) {
      case 'd':
      case 'i':
      case 'u': {
        if (a.kind != FormatArg::kInt || precision >= 0) return -1;
        char* end = field + sizeof field;
        char* start;
        if (conversion == 'u') {
          start = digitsBackward(end, static_cast<uint64_t>(static_cast<uint32_t>(a.i)));
        } else {
          int64_t v = a.i;
          start = digitsBackward(end, static_cast<uint64_t>(v < 0 ? -v : v));
          if (v < 0) *--start = '-';
        }
        text = start;
        length = static_cast<size_t>(end - start);
        break;
      }
      case 'f': {
        if (a.kind != FormatArg::kReal || !std::isfinite(a.d)) return -1;
        int decimals = precision < 0 ? 6 : precision;
        if (width == 0 && static_cast<size_t>(limit - at) >= sizeof field) {
          at = formatFixed(at, a.d, decimals);  // room for the longest: written where it goes
          continue;
        }
        length = static_cast<size_t>(formatFixed(field, a.d, decimals) - field);
        break;
      }
      case 's': {
        if (a.kind != FormatArg::kText || !a.s || precision >= 0) return -1;
        text = a.s;
        length = std::strlen(a.s);
        break;
      }
      default: return -1;
    }
    size_t total = length > static_cast<size_t>(width) ? length : static_cast<size_t>(width);
    if (total > static_cast<size_t>(limit - at)) return -1;
    at = padded(at, text, length, width);
  }
  if (next != count) return -1;
  return static_cast<int>(at - out);
}

}  // namespace rk::dxfexport
