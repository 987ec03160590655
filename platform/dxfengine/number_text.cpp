// Number parsing and shortest-form formatting through std::from_chars and
// std::to_chars (exact in both directions, independent of the locale).
#include "number_text.h"

#include <charconv>
#include <cmath>
#include <system_error>

namespace rk::dxf {

namespace {

// from_chars takes no leading plus sign.
std::string_view withoutPlus(std::string_view text) {
  if (!text.empty() && text[0] == '+' && text.size() > 1 && text[1] != '-') text.remove_prefix(1);
  return text;
}

}  // namespace

std::string_view trimBlanks(std::string_view text) {
  size_t first = 0;
  while (first < text.size() && (text[first] == ' ' || text[first] == '\t')) ++first;
  size_t last = text.size();
  while (last > first && (text[last - 1] == ' ' || text[last - 1] == '\t')) --last;
  return text.substr(first, last - first);
}

bool parseReal(std::string_view text, double& value) {
  text = withoutPlus(trimBlanks(text));
  if (text.empty()) return false;
  const char* end = text.data() + text.size();
  auto [ptr, ec] = std::from_chars(text.data(), end, value, std::chars_format::general);
  return ec == std::errc() && ptr == end && std::isfinite(value);
}

bool parseInteger(std::string_view text, int64_t& value) {
  std::string_view t = withoutPlus(trimBlanks(text));
  if (t.empty()) return false;
  const char* end = t.data() + t.size();
  auto [ptr, ec] = std::from_chars(t.data(), end, value);
  if (ec == std::errc() && ptr == end) return true;
  double real = 0;
  if (!parseReal(t, real)) return false;
  real = std::trunc(real);
  if (real < -9.2e18 || real > 9.2e18) return false;
  value = static_cast<int64_t>(real);
  return true;
}

size_t formatReal(double value, char* out) {
  if (value == 0) {
    out[0] = '0';
    return 1;
  }
  auto [ptr, ec] = std::to_chars(out, out + kNumberTextSize, value);
  return ec == std::errc() ? static_cast<size_t>(ptr - out) : 0;
}

size_t formatInteger(int64_t value, char* out) {
  auto [ptr, ec] = std::to_chars(out, out + kNumberTextSize, value);
  return ec == std::errc() ? static_cast<size_t>(ptr - out) : 0;
}

}  // namespace rk::dxf
