// The export's own formatter for the groups it writes: the few conversions
// its formats use (%d, %i, %u, %s and %f, each with an optional width, %f
// with an optional precision, and %%), with the C library's output byte for
// byte. A format is a template argument, read when the program is compiled
// into a plan of its literal runs and conversions, so that each writer's
// call copies its runs and converts its values with nothing left to decide;
// a format (or an argument) the plan cannot write exactly is marked for
// snprintf instead. A DXF file is mostly fixed-point reals, and the C
// library's general path for them costs more than the rest of a writer.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <type_traits>
#include <utility>

namespace rk::dxfexport {

// A format as a template argument: the literal's bytes, its zero included.
template <size_t N>
struct FormatText {
  char text[N];
  consteval FormatText() : text{} {}
  consteval FormatText(const char (&s)[N]) {
    for (size_t i = 0; i < N; ++i) text[i] = s[i];
  }
};

// Two formats as one, the first's zero left out.
template <size_t N, size_t M>
consteval FormatText<N + M - 1> operator+(const FormatText<N>& a, const FormatText<M>& b) {
  FormatText<N + M - 1> joined;
  for (size_t i = 0; i + 1 < N; ++i) joined.text[i] = a.text[i];
  for (size_t i = 0; i < M; ++i) joined.text[N - 1 + i] = b.text[i];
  return joined;
}

// One argument as a printf-style call would receive it after the default
// promotions: an int-sized integer, a double or a text; anything else
// (long integers, enumerations, other pointers) makes the plan decline.
struct FormatArg {
  enum Kind : uint8_t { kInt, kReal, kText, kOther };
  union {
    int32_t i;      // kInt: the value as %d reads it (as %u reads it: unsigned of the same bits)
    double d;       // kReal
    const char* s;  // kText
  };
};

template <class T>
constexpr FormatArg::Kind formatKind() {
  if constexpr (std::is_integral_v<T> && sizeof(T) <= sizeof(int)) {
    return FormatArg::kInt;
  } else if constexpr (std::is_floating_point_v<T> && sizeof(T) <= sizeof(double)) {
    return FormatArg::kReal;
  } else if constexpr (std::is_same_v<T, const char*> || std::is_same_v<T, char*>) {
    return FormatArg::kText;
  } else {
    return FormatArg::kOther;
  }
}

template <class T>
FormatArg formatArg(T v) {
  FormatArg a;
  if constexpr (formatKind<T>() == FormatArg::kInt) {
    a.i = static_cast<int32_t>(v);
  } else if constexpr (formatKind<T>() == FormatArg::kReal) {
    a.d = static_cast<double>(v);
  } else if constexpr (formatKind<T>() == FormatArg::kText) {
    a.s = v;
  } else {
    a.s = nullptr;
  }
  return a;
}

// One conversion of a format and the literal text before it.
struct FormatStep {
  uint16_t literalAt = 0;      // offset of the text before the conversion
  uint16_t literalLength = 0;  // its bytes ("%%" read as one "%" is a step of its own)
  char conversion = 0;         // 'd' (also %i), 'u', 'f', 's', or 0 for a literal alone
  uint8_t width = 0;
  uint8_t decimals = 6;        // %f
  uint8_t arg = 0;             // the argument it converts
  uint8_t text = 0;            // %s: which of the format's texts it is
};

// The plan of a format with `N` arguments: at most two steps per
// argument (a "%%" takes one of its own), plus the text after the last.
constexpr size_t kMostPlannedSteps = 64;  // a longer format is left to snprintf
template <size_t N>
struct FormatPlan {
  static constexpr size_t kMaxSteps = 2 * N + 4 < kMostPlannedSteps ? 2 * N + 4 : kMostPlannedSteps;
  FormatStep steps[kMaxSteps]{};
  uint16_t count = 0;
  uint16_t tailAt = 0, tailLength = 0;
  uint16_t fixedRoom = 0;  // the literal runs and the integers at their widest
  uint8_t texts = 0;       // %s conversions
  bool exact = false;      // false: left to snprintf
};

template <class... A>
consteval FormatPlan<sizeof...(A)> planFormat(const char* f) {
  constexpr FormatArg::Kind kinds[] = {formatKind<A>()..., FormatArg::kOther};
  FormatPlan<sizeof...(A)> plan;
  size_t next = 0, at = 0, runStart = 0, room = 0;
  auto decline = [&] {
    plan.exact = false;
    return plan;
  };
  while (f[at]) {
    if (f[at] != '%') {
      ++at;
      continue;
    }
    if (plan.count + 1u >= plan.kMaxSteps) return decline();
    FormatStep step;
    step.literalAt = static_cast<uint16_t>(runStart);
    step.literalLength = static_cast<uint16_t>(at - runStart);
    room += at - runStart;
    ++at;
    if (f[at] == '%') {  // the "%" written as the next run's first byte
      plan.steps[plan.count++] = step;
      runStart = at++;
      continue;
    }
    int width = 0, precision = -1;
    while (f[at] >= '0' && f[at] <= '9') {
      if (width == 0 && f[at] == '0') return decline();  // the zero flag
      width = width * 10 + (f[at++] - '0');
      if (width > 64) return decline();
    }
    if (f[at] == '.') {
      ++at;
      precision = 0;
      while (f[at] >= '0' && f[at] <= '9') {
        precision = precision * 10 + (f[at++] - '0');
        if (precision > 40) return decline();
      }
    }
    char c = f[at];
    if (!c || next >= sizeof...(A)) return decline();
    ++at;
    step.arg = static_cast<uint8_t>(next);
    FormatArg::Kind kind = kinds[next++];
    switch (c) {
      case 'd':
      case 'i':
      case 'u':
        if (kind != FormatArg::kInt || precision >= 0) return decline();
        step.conversion = c == 'u' ? 'u' : 'd';
        room += width > 11 ? width : 11;
        break;
      case 'f':
        if (kind != FormatArg::kReal) return decline();
        step.conversion = 'f';
        step.decimals = static_cast<uint8_t>(precision < 0 ? 6 : precision);
        room += width;
        break;
      case 's':
        if (kind != FormatArg::kText || precision >= 0) return decline();
        step.conversion = 's';
        step.text = plan.texts++;
        room += width;
        break;
      default: return decline();
    }
    step.width = static_cast<uint8_t>(width);
    plan.steps[plan.count++] = step;
    runStart = at;
  }
  if (next != sizeof...(A)) return decline();
  plan.tailAt = static_cast<uint16_t>(runStart);
  plan.tailLength = static_cast<uint16_t>(at - runStart);
  plan.fixedRoom = static_cast<uint16_t>(room + at - runStart);
  plan.exact = true;
  return plan;
}

template <FormatText F, class... A>
inline constexpr FormatPlan<sizeof...(A)> kPlanOf = planFormat<A...>(F.text);

// Writes `v` as "%.*f" with `decimals` digits would (0..40); the end of the
// written text. `out` holds at least fixedRoom(v, decimals) bytes.
char* formatFixed(char* out, double v, int decimals);
// formatFixed with D decimals known when compiled (the usual precisions, 6
// and 10, are made in number_format.cpp).
template <int D>
char* formatFixedOf(char* out, double v);
extern template char* formatFixedOf<6>(char* out, double v);
extern template char* formatFixedOf<10>(char* out, double v);
template <int D>
char* formatFixedAt(char* out, double v) {
  if constexpr (D == 6 || D == 10) {
    return formatFixedOf<D>(out, v);
  } else {
    return formatFixed(out, v, D);
  }
}
// The bytes formatFixed may need for `v` (a bound, not the length).
inline size_t fixedRoom(double v, int decimals) {
  double magnitude = v < 0 ? -v : v;
  return (magnitude < 1e17 ? 20 : 330) + static_cast<size_t>(decimals);
}
// "%*d" and "%*u" of `v` at `out`; the end.
char* formatInteger(char* out, int32_t v, bool asUnsigned, int width);
// `length` bytes of `text` right-aligned in `width`; the end.
char* formatPadded(char* out, const char* text, size_t length, int width);

// The length of a text value; SIZE_MAX when it holds a byte that ends a
// reader's line or file (CR, LF, 0x1A), which a value never keeps.
inline size_t plainLength(const char* text) {
  for (size_t n = 0;; ++n) {
    unsigned char c = static_cast<unsigned char>(text[n]);
    if (c > 0x1A) continue;  // every such byte is below it: one test for most bytes
    if (c == 0) return n;
    if (c == '\r' || c == '\n' || c == 0x1A) return SIZE_MAX;
  }
}

// The lengths of the planned format F's texts in `lengths` (room for the
// plan's texts); false when one of them is not plain (see plainLength).
template <FormatText F, class... A>
bool measureTexts(const FormatArg* args, size_t* lengths) {
  constexpr const auto& plan = kPlanOf<F, A...>;
  bool plain = true;
  [&]<size_t... K>(std::index_sequence<K...>) {
    [[maybe_unused]] auto one = [&]<size_t k>() {
      constexpr FormatStep step = plan.steps[k];
      if constexpr (step.conversion == 's') {
        lengths[step.text] = plainLength(args[step.arg].s);
        if (lengths[step.text] == SIZE_MAX) plain = false;
      }
    };
    (one.template operator()<K>(), ...);
  }(std::make_index_sequence<plan.count>{});
  return plain;
}

// The bytes the planned format F may need with `args` (a bound) and the
// lengths measureTexts found for its texts.
template <FormatText F, class... A>
size_t plannedRoom(const FormatArg* args, const size_t* lengths) {
  constexpr const auto& plan = kPlanOf<F, A...>;
  size_t room = plan.fixedRoom;
  [&]<size_t... K>(std::index_sequence<K...>) {
    [[maybe_unused]] auto one = [&]<size_t k>() {
      constexpr FormatStep step = plan.steps[k];
      if constexpr (step.conversion == 's') {
        room += lengths[step.text];
      } else if constexpr (step.conversion == 'f') {
        room += fixedRoom(args[step.arg].d, step.decimals);
      }
    };
    (one.template operator()<K>(), ...);
  }(std::make_index_sequence<plan.count>{});
  return room;
}

// Writes the planned format F with `args` at `out`, which holds
// plannedRoom() bytes; the end of the written text.
template <FormatText F, class... A>
char* formatPlanned(char* out, const FormatArg* args, const size_t* lengths) {
  constexpr const auto& plan = kPlanOf<F, A...>;
  [&]<size_t... K>(std::index_sequence<K...>) {
    [[maybe_unused]] auto one = [&]<size_t k>() {
      constexpr FormatStep step = plan.steps[k];
      std::memcpy(out, F.text + step.literalAt, step.literalLength);
      out += step.literalLength;
      if constexpr (step.conversion == 'f') {
        if constexpr (step.width == 0) {
          out = formatFixedAt<step.decimals>(out, args[step.arg].d);
        } else {
          char field[400];
          size_t n = static_cast<size_t>(formatFixedAt<step.decimals>(field, args[step.arg].d) - field);
          out = formatPadded(out, field, n, step.width);
        }
      } else if constexpr (step.conversion == 's') {
        if constexpr (step.width == 0) {
          std::memcpy(out, args[step.arg].s, lengths[step.text]);
          out += lengths[step.text];
        } else {
          out = formatPadded(out, args[step.arg].s, lengths[step.text], step.width);
        }
      } else if constexpr (step.conversion != 0) {
        out = formatInteger(out, args[step.arg].i, step.conversion == 'u', step.width);
      }
    };
    (one.template operator()<K>(), ...);
  }(std::make_index_sequence<plan.count>{});
  std::memcpy(out, F.text + plan.tailAt, plan.tailLength);
  return out + plan.tailLength;
}

}  // namespace rk::dxfexport
