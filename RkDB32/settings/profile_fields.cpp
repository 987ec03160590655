// Reading and writing the keys of a settings file through the platform's
// profile calls, one key at a time, by the rows of a field table.
#include "profile_fields.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string>

#include "RkPlatform.h"
#include "RkWin.h"

namespace rkset {

namespace {

constexpr double kDegreesToRadians = 0.017453292519943295;
constexpr double kRadiansToDegrees = 57.29577951308232;
constexpr size_t kValueBuffer = 80;
// Marks an absent key: no value of a settings file can be this text.
constexpr const char* kAbsentMark = "\x01";

bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f'; }

// Stores an integer into a field of its width (cut to the width).
void storeInt(unsigned char* at, size_t size, int32_t v) {
  if (size == 1) {
    *at = static_cast<uint8_t>(v);
  } else {
    uint16_t w = static_cast<uint16_t>(v);
    std::memcpy(at, &w, sizeof w);
  }
}

int32_t loadInt(const unsigned char* at, size_t size) {
  if (size == 1) return *at;
  uint16_t w = 0;
  std::memcpy(&w, at, sizeof w);
  return w;
}

double loadReal(const unsigned char* at) {
  double d = 0.0;
  std::memcpy(&d, at, sizeof d);
  return d;
}

void storeReal(unsigned char* at, double d) { std::memcpy(at, &d, sizeof d); }

// The value a field holds, in the form of the file.
double fileReal(const Field& f, const unsigned char* at) {
  double d = loadReal(at);
  return f.form == Form::kAngle ? d * kRadiansToDegrees : d;
}

void storeNumber(const Field& f, unsigned char* at, double fileValue) {
  if (f.form == Form::kInt) {
    storeInt(at, f.size, static_cast<int32_t>(fileValue));
  } else {
    storeReal(at, f.form == Form::kAngle ? fileValue * kDegreesToRadians : fileValue);
  }
}

// The stored value printed "%lf" and read back, as the file would give it.
double roundTripped(const Field& f, const unsigned char* at) {
  char text[400];
  std::snprintf(text, sizeof text, "%lf", fileReal(f, at));
  return parseReal(text);
}

// The key read with the stored value as its default: absent keeps that
// value (through its printed form), present and empty stops.
bool readKeepingRounded(const char* path, const char* section, const Field& f, unsigned char* at) {
  char value[kValueBuffer];
  if (readValue(path, section, f.key, value) > 0) {
    storeNumber(f, at, parseReal(value));
    return true;
  }
  GetPrivateProfileStringA(section, f.key, kAbsentMark, value, sizeof value, path);
  if (std::strcmp(value, kAbsentMark) != 0) return false;  // present with an empty value
  storeNumber(f, at, roundTripped(f, at));
  return true;
}

bool readText(const char* path, const char* section, const Field& f, const char* value, unsigned char* at) {
  if (std::strlen(value) > f.maxLength) {
    reportRefusedValue(path, section, f.key);
    return f.missing != Missing::kStop;
  }
  std::memset(at, 0, f.size);
  std::memcpy(at, value, std::strlen(value));
  return true;
}

bool readField(const char* path, const char* section, const Field& f, unsigned char* at) {
  if (f.missing == Missing::kKeepRounded) return readKeepingRounded(path, section, f, at);
  char value[kValueBuffer];
  if (readValue(path, section, f.key, value) == 0) {
    if (f.missing == Missing::kStop) return false;
    if (f.missing == Missing::kValue) storeNumber(f, at, f.value);
    return true;
  }
  switch (f.form) {
    case Form::kText: return readText(path, section, f, value, at);
    case Form::kInt: storeInt(at, f.size, parseInt(value)); return true;
    default: storeNumber(f, at, parseReal(value)); return true;
  }
}

std::string formatField(const Field& f, const unsigned char* at) {
  char text[400];
  switch (f.form) {
    case Form::kText: {
      size_t n = strnlen(reinterpret_cast<const char*>(at), f.size);
      return std::string(reinterpret_cast<const char*>(at), n);
    }
    case Form::kInt: std::snprintf(text, sizeof text, "%d", loadInt(at, f.size)); break;
    case Form::kReal1: std::snprintf(text, sizeof text, "%.1lf", loadReal(at)); break;
    default: std::snprintf(text, sizeof text, "%lf", fileReal(f, at)); break;
  }
  return text;
}

}  // namespace

size_t readValue(const char* path, const char* section, const char* key, char (&value)[80]) {
  value[0] = '\0';
  GetPrivateProfileStringA(section, key, "", value, sizeof value, path);
  return std::strlen(value);
}

int32_t parseInt(const char* text) {
  while (isBlank(*text)) ++text;
  bool negative = *text == '-';
  if (*text == '-' || *text == '+') ++text;
  int64_t v = 0;
  constexpr int64_t kLimit = int64_t{std::numeric_limits<int32_t>::max()} + 1;
  for (; std::isdigit(static_cast<unsigned char>(*text)); ++text) {
    v = v * 10 + (*text - '0');
    if (v > kLimit) v = kLimit;
  }
  if (negative) return static_cast<int32_t>(-v);
  return static_cast<int32_t>(v > std::numeric_limits<int32_t>::max() ? std::numeric_limits<int32_t>::max() : v);
}

// Only decimal forms count: an optional sign, digits with an optional
// point, an optional exponent (no hexadecimal, no names such as inf).
double parseReal(const char* text) {
  while (isBlank(*text)) ++text;
  std::string number;
  const char* p = text;
  if (*p == '-' || *p == '+') number.push_back(*p++);
  size_t digits = 0;
  for (; std::isdigit(static_cast<unsigned char>(*p)); ++p, ++digits) number.push_back(*p);
  if (*p == '.') {
    number.push_back(*p++);
    for (; std::isdigit(static_cast<unsigned char>(*p)); ++p, ++digits) number.push_back(*p);
  }
  if (digits == 0) return 0.0;
  if (*p == 'e' || *p == 'E') {
    const char* q = p + 1;
    if (*q == '-' || *q == '+') ++q;
    if (std::isdigit(static_cast<unsigned char>(*q))) {
      number.append(p, q);
      for (p = q; std::isdigit(static_cast<unsigned char>(*p)); ++p) number.push_back(*p);
    }
  }
  return std::strtod(number.c_str(), nullptr);
}

void reportRefusedValue(const char* path, const char* section, const char* key) {
  std::string text = rkSjis("設定ファイルの値が正しくないため、読み込みませんでした。");
  text += "\n";
  text += path ? path : "";
  text += "\n[";
  text += section;
  text += "] ";
  text += key;
  MessageBoxA(nullptr, text.c_str(), rkSjis("設定ファイル"), MB_OK | MB_ICONEXCLAMATION);
}

bool readSection(const char* path, const Section& s, void* block) {
  auto* base = static_cast<unsigned char*>(block);
  for (size_t i = 0; i < s.count; ++i) {
    if (!readField(path, s.name, s.fields[i], base + s.fields[i].offset)) return false;
  }
  return true;
}

bool writeSection(const char* path, const Section& s, const void* block) {
  const auto* base = static_cast<const unsigned char*>(block);
  for (size_t i = 0; i < s.count; ++i) {
    const Field& f = s.fields[i];
    if (!WritePrivateProfileStringA(s.name, f.key, formatField(f, base + f.offset).c_str(), path)) return false;
  }
  return true;
}

}  // namespace rkset
