// The number and name readers of the parameter dialogs' edit fields and
// the text a real is shown with. Outside a parameter file's reading a
// number is a macro expression; while a file is read it is the plain
// decimal number at the start of the text.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "RkDB32/value_text.h"
#include "RkFlBr32.h"
#include "RkMac32/script_values.h"
#include "prm_internal.h"

namespace {

constexpr size_t kWorkSize = 512;  // "%f" of the largest double and "%.200f" fit
constexpr int kCountMax = 200;

// The value of text, as a macro expression or (while a file is read) the
// plain decimal; false when it has none.
bool evaluateInt(const char* text, int32_t& value) {
  if (rk::prm::readingFlag()) {
    value = rk::prm::leadingInteger(text);
    return true;
  }
  std::string script = std::string(text) + ";";
  return tvsMacroGetScriptValueInt(script.c_str(), &value) == 1;
}

bool evaluateReal(const char* text, double& value) {
  if (rk::prm::readingFlag()) return rk::prm::leadingReal(text, value);
  std::string script = std::string(text) + ";";
  return tvsMacroGetScriptValueReal(script.c_str(), &value) == 1;
}

// "%.5f" of value without its trailing zeros.
std::string mantissa(double value) {
  char text[kWorkSize];
  std::snprintf(text, sizeof text, "%.5f", value);
  // A mantissa that rounds up to 10 would show a value above the one held
  // (999999990 as 1e+009, which the field's own range then refuses): it is
  // cut to five decimals instead.
  if (std::fabs(std::strtod(text, nullptr)) >= 10.0) {
    std::snprintf(text, sizeof text, "%.5f", std::trunc(value * 1e5) / 1e5);
  }
  sysCalcZeroOmit(text);
  return text;
}

void put(char* out, const std::string& text) { std::snprintf(out, kRkValueTextSize, "%s", text.c_str()); }

}  // namespace

RK_API int sysFilebTextToInt(const char* text, int lo, int hi, int* out) {
  if (!text || !out) return 0;
  int32_t value = 0;
  if (!evaluateInt(text, value)) return 0;
  if (value < lo) {
    *out = lo;
    return 0;
  }
  if (value > hi) {
    *out = hi;
    return 0;
  }
  *out = value;
  return 1;
}

RK_API int sysFilebTextToReal(const char* text, double lo, double hi, double* out) {
  if (!text || !out) return 0;
  double value = 0.0;
  if (!evaluateReal(text, value) || std::isnan(value)) return 0;
  if (value < lo) {
    *out = lo;
    return 0;
  }
  if (value > hi) {
    *out = hi;
    return 0;
  }
  *out = value;
  return 1;
}

RK_API int sysFilebTextToDigit(const char* text) {
  int value = 0;
  return sysFilebTextToInt(text, 0, 9, &value) == 1 ? value : -1;
}

RK_API int sysFilebCheckTypeName(char* text, uint8_t allowComma) {
  if (!text) return 0;
  if (!rk::prm::isNameText(text, allowComma != 0)) return 0;
  CharUpperA(text);
  return 1;
}

RK_API void sysFilebRealToText(double value, char* out) {
  if (!out) return;
  char text[kWorkSize];
  double magnitude = std::fabs(value);
  if (magnitude >= 1e8) {
    std::snprintf(text, sizeof text, "%f", value);
    const char* point = std::strchr(text, '.');
    int count = static_cast<int>(point ? point - text : std::strlen(text));
    if (count > kCountMax) count = kCountMax;
    int e = count - 1;
    char shown[kWorkSize];
    std::snprintf(shown, sizeof shown, "%se+%03d", mantissa(value / std::pow(10.0, e)).c_str(), e);
    put(out, shown);
    return;
  }
  if (magnitude <= 1e-5) {
    std::snprintf(text, sizeof text, "%.200f", value);
    const char* point = std::strchr(text, '.');
    if (!point) return;
    int zeros = 0;
    while (zeros < kCountMax && point[1 + zeros] == '0') ++zeros;
    int k = zeros + 1;
    if (k >= 5 && k < kCountMax) {
      char shown[kWorkSize];
      std::snprintf(shown, sizeof shown, "%se-%03d", mantissa(value * std::pow(10.0, k)).c_str(), k);
      put(out, shown);
      return;
    }
  }
  uint8_t noUnit = 0;
  sysCalcNumberToText(&noUnit, out, value, 5, kRkNumberPlain);
  sysCalcZeroOmit(out);
}
