// The field tables through which the defaults and environment files are
// read and written: one row per profile key naming its form, where its
// value lies in a settings block, its width and what an absent or empty
// key does. Every value is read into an 80-byte buffer, so at most 79
// characters of it count; numbers are cut to their field's width and texts
// longer than their field are refused with a message.
#pragma once

#include <cstddef>
#include <cstdint>
#include <utility>

namespace rkset {

// The form of a value in the file.
enum class Form : uint8_t {
  kInt,       // decimal integer, written "%d"
  kReal,      // decimal real, written "%lf"
  kReal1,     // decimal real, written "%.1lf"
  kAngle,     // degrees in the file, radians in the block
  kText,      // copied unchanged
};

// What an absent or empty key does.
enum class Missing : uint8_t {
  kStop,          // the section reader stops with 0
  kKeep,          // the stored value stays
  kValue,         // the row's value is stored
  kKeepRounded,   // the stored value, printed "%lf" and read again, stays; an empty value stops
};

struct Field {
  const char* key;
  Form form;
  size_t offset;      // of the value in the block
  size_t size;        // bytes of the value's field
  Missing missing;
  double value;       // stored for Missing::kValue
  size_t maxLength;   // characters a text may have (its field less the zero unless smaller)
};

// A row of a field table; T is the block, path names its field.
#define RK_FIELD(T, path) offsetof(T, path), sizeof(std::declval<T&>().path)

constexpr Field intKey(const char* key, size_t offset, size_t size, Missing m = Missing::kStop, double v = 0) {
  return Field{key, Form::kInt, offset, size, m, v, 0};
}
constexpr Field realKey(const char* key, size_t offset, size_t size, Missing m = Missing::kStop, double v = 0) {
  return Field{key, Form::kReal, offset, size, m, v, 0};
}
constexpr Field angleKey(const char* key, size_t offset, size_t size, Missing m = Missing::kStop, double v = 0) {
  return Field{key, Form::kAngle, offset, size, m, v, 0};
}
constexpr Field real1Key(const char* key, size_t offset, size_t size) {
  return Field{key, Form::kReal1, offset, size, Missing::kStop, 0, 0};
}
constexpr Field textKey(const char* key, size_t offset, size_t size, Missing m, size_t maxLength) {
  return Field{key, Form::kText, offset, size, m, 0, maxLength < size ? maxLength : size - 1};
}

// A section of a file with its fields in reading order.
struct Section {
  const char* name;
  const Field* fields;
  size_t count;
};

template <size_t N>
constexpr Section section(const char* name, const Field (&fields)[N]) {
  return Section{name, fields, N};
}

// Reads the section's keys in order into the block; false at the first key
// that stops the reader (the keys before it stay stored).
bool readSection(const char* path, const Section& s, void* block);
// Writes the section's keys in order from the block; false at the first
// write that fails (the keys written before it stay in the file).
bool writeSection(const char* path, const Section& s, const void* block);

// The same over several sections in order, stopping at the first that fails.
template <size_t N>
bool readSections(const char* path, const Section (&sections)[N], void* block) {
  for (const Section& s : sections) {
    if (!readSection(path, s, block)) return false;
  }
  return true;
}
template <size_t N>
bool writeSections(const char* path, const Section (&sections)[N], const void* block) {
  for (const Section& s : sections) {
    if (!writeSection(path, s, block)) return false;
  }
  return true;
}

// Reads one key into the 80-byte value buffer; its length (0: absent or empty).
size_t readValue(const char* path, const char* section, const char* key, char (&value)[80]);
// The decimal integer at the start of a value (blanks skipped, a sign, the
// digits up to the first other byte; 0 when there are none), saturated to 32 bits.
int32_t parseInt(const char* text);
// The decimal real at the start of a value; 0 when there is none.
double parseReal(const char* text);
// Shows that a value was refused (too long for its field, or out of the
// range the reader can use), naming file, section and key.
void reportRefusedValue(const char* path, const char* section, const char* key);

// Runs a reader or writer that may throw (allocation) as an export does:
// 1 when it succeeds, 0 when it fails or throws.
template <class Step>
int guarded(Step&& step) noexcept {
  try {
    return step() ? 1 : 0;
  } catch (...) {
    return 0;
  }
}

}  // namespace rkset
