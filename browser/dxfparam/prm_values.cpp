// The value syntaxes of a parameter file: words, the decimal real and
// integer at the start of a value, names and name lists, and the number
// lists of the pen tables. Texts come from the value slots, so each is
// terminated; nothing here reads beyond its zero.
#include <charconv>
#include <climits>
#include <cstring>
#include <string>

#include "RkPlatform.h"
#include "RkWin.h"
#include "prm_internal.h"

namespace rk::prm {

namespace {

bool isDigit(char c) { return c >= '0' && c <= '9'; }
bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }

// Length of the run of digits at text.
size_t digitRun(const char* text) {
  size_t n = 0;
  while (isDigit(text[n])) ++n;
  return n;
}

// The decimal number at the start of text (blanks, sign, digits, a
// fraction, an exponent with digits): its length, 0 when there is none.
size_t decimalLength(const char* text) {
  size_t n = 0;
  if (text[n] == '+' || text[n] == '-') ++n;
  size_t whole = digitRun(text + n);
  n += whole;
  size_t fraction = 0;
  if (text[n] == '.') {
    fraction = digitRun(text + n + 1);
    if (whole + fraction > 0) n += 1 + fraction;
  }
  if (whole + fraction == 0) return 0;
  if (text[n] == 'e' || text[n] == 'E') {
    size_t e = n + 1;
    if (text[e] == '+' || text[e] == '-') ++e;
    size_t exponent = digitRun(text + e);
    if (exponent > 0) n = e + exponent;
  }
  return n;
}

bool isNameByte(unsigned char b, bool list) {
  if (IsCharAlphaNumericA(static_cast<char>(b))) return true;
  return b == '$' || b == '*' || b == '-' || b == '_' || (list && b == ',');
}

// One item of a number list: a number, or a range of two.
struct ListItem {
  uint32_t first = 0;
  uint32_t second = 0;
  bool haveFirst = false;
  bool haveSecond = false;
  bool range = false;
};

// Applies an item; false when it names an entry beyond the table. A range
// that lacks one of its numbers sets nothing, as does one from high to low.
bool applyItem(const ListItem& item, uint8_t* table, size_t count, uint8_t pen) {
  if ((item.haveFirst && item.first >= count) || (item.haveSecond && item.second >= count)) return false;
  if (!item.range) {
    if (item.haveFirst) table[item.first] = pen;
    return true;
  }
  if (!item.haveFirst || !item.haveSecond) return true;
  for (uint32_t i = item.first; i <= item.second; ++i) table[i] = pen;
  return true;
}

// Adds a digit to the number being read; the number stops growing once it
// is past every table, so it never overflows.
void addDigit(uint32_t& number, bool& have, char digit) {
  constexpr uint32_t kBeyondEveryTable = 100000;
  if (number < kBeyondEveryTable) number = number * 10 + static_cast<uint32_t>(digit - '0');
  have = true;
}

}  // namespace

bool wordValue(const Words& words, const char* text, uint16_t& value) {
  for (size_t i = 0; i < words.count; ++i) {
    if (std::strcmp(words.list[i].text, text) == 0) {
      value = words.list[i].value;
      return true;
    }
  }
  return false;
}

const char* wordFor(const Words& words, uint32_t value) {
  for (size_t i = 0; i < words.count; ++i) {
    if (words.list[i].value == value) return words.list[i].text;
  }
  return nullptr;
}

bool leadingReal(const char* text, double& value) {
  while (isBlank(*text)) ++text;
  size_t length = decimalLength(text);
  value = 0.0;
  if (length == 0) return true;
  const char* begin = *text == '+' ? text + 1 : text;  // from_chars takes no "+"
  return std::from_chars(begin, text + length, value).ec == std::errc();
}

int32_t leadingInteger(const char* text) {
  while (isBlank(*text)) ++text;
  bool negative = *text == '-';
  if (*text == '+' || *text == '-') ++text;
  int64_t value = 0;
  for (; isDigit(*text); ++text) {
    value = value * 10 + (*text - '0');
    if (value > static_cast<int64_t>(INT32_MAX) + 1) value = static_cast<int64_t>(INT32_MAX) + 1;
  }
  if (negative) value = -value;
  if (value > INT32_MAX) value = INT32_MAX;
  return static_cast<int32_t>(value);
}

bool isNameText(const char* text, bool list) {
  for (const unsigned char* p = reinterpret_cast<const unsigned char*>(text); *p; ++p) {
    if (!isNameByte(*p, list)) return false;
  }
  return true;
}

void storeText(char* out, const char* text, size_t maxBytes, bool upper) {
  size_t length = rkSjisCutLength(text, std::strlen(text), maxBytes);
  std::memcpy(out, text, length);
  out[length] = '\0';
  if (upper) CharUpperA(out);
}

bool applyNumberList(const char* text, uint8_t* table, size_t count, uint8_t pen) {
  ListItem item;
  for (const char* p = text;; ++p) {
    char c = *p;
    if (isDigit(c)) {
      if (item.range) {
        addDigit(item.second, item.haveSecond, c);
      } else {
        addDigit(item.first, item.haveFirst, c);
      }
    } else if (c == '-') {
      item.range = true;
    } else if (c == ',' || c == '\0') {
      if (!applyItem(item, table, count, pen)) return false;
      item = ListItem{};
      if (c == '\0') return true;
    }
  }
}

}  // namespace rk::prm
