// What a DXF group code says about its value: the kind of value it carries
// (which decides how a binary DXF stores it and how the value is checked and
// written) and whether the import accepts the value empty.
#pragma once

#include <array>
#include <cstddef>

namespace rk::dxf {

enum class ValueKind : unsigned char {
  kUnknown,  // a code no DXF version defines (ASCII: taken as text)
  kText,     // names, texts, handles, comments
  kReal,     // 8-byte double
  kInt16,
  kInt32,
  kInt64,
  kBool,   // one byte in binary DXF
  kChunk,  // binary data: hexadecimal text in ASCII, length byte and bytes in binary
};

constexpr int kLastDefinedCode = 1071;
extern const std::array<ValueKind, kLastDefinedCode + 1> kValueKinds;

// The kind of a group code's value (any int; negative and large codes are unknown).
inline ValueKind valueKindOf(int code) {
  return code < 0 || code > kLastDefinedCode ? ValueKind::kUnknown : kValueKinds[static_cast<size_t>(code)];
}
inline bool isNumeric(ValueKind kind) {
  return kind == ValueKind::kReal || kind == ValueKind::kInt16 || kind == ValueKind::kInt32 ||
         kind == ValueKind::kInt64 || kind == ValueKind::kBool;
}
// True when the value is text the engine converts to code page 932.
inline bool isTextKind(ValueKind kind) { return kind == ValueKind::kText || kind == ValueKind::kUnknown; }

// The codes whose value the import's one-pair reader takes empty: 0-9,
// 100-102, 300-309, 999-1003 and 1005.
bool emptyValueAllowed(int code);

// The layer group; an empty layer name is written as "0".
constexpr int kLayerCode = 8;
// Longest value the import takes (bytes, code page 932).
constexpr size_t kMaxValueBytes = 260;

}  // namespace rk::dxf
