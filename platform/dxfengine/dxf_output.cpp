// Group and section text of the DXF files the engine writes.
#include "dxf_output.h"

#include <charconv>
#include <cstdint>
#include <cstring>

namespace rk::dxf {

namespace {

constexpr int kTabledCodes = 1072;  // every code a DXF version defines

// The code lines of the defined codes, "  0\r\n" and on, made at compile time.
struct CodeLines {
  char text[kTabledCodes][8] = {};
  unsigned char length[kTabledCodes] = {};
  constexpr CodeLines() {
    for (int code = 0; code < kTabledCodes; ++code) {
      char digits[4] = {};
      int n = 0;
      for (int v = code; v > 0 || n == 0; v /= 10) digits[n++] = static_cast<char>('0' + v % 10);
      int width = n < 3 ? 3 : n, k = 0;
      for (; k < width - n; ++k) text[code][k] = ' ';
      for (int d = n - 1; d >= 0; --d) text[code][k++] = digits[d];
      text[code][k++] = '\r';
      text[code][k++] = '\n';
      length[code] = static_cast<unsigned char>(k);
    }
  }
};

constexpr CodeLines kCodeLines;

// A code outside the table (negative, or above the defined ones).
std::string codeLineOf(int code) {
  char digits[12];
  auto [end, ec] = std::to_chars(digits, digits + sizeof digits, code);
  std::string line(digits, ec == std::errc() ? static_cast<size_t>(end - digits) : 0);
  if (line.size() < 3) line.insert(0, 3 - line.size(), ' ');
  return line + "\r\n";
}

template <typename Out>
void appendGroupTo(Out& out, int code, std::string_view value) {
  if (code < 0 || code >= kTabledCodes)
    out.append(codeLineOf(code));
  else
    out.append(kCodeLines.text[code], kCodeLines.length[code]);
  out.append(value);
  out.append("\r\n", 2);
}

}  // namespace

// A short value's pair is put together on the stack and appended in one
// piece: one growth check instead of three.
void appendGroup(std::string& out, int code, std::string_view value) {
  constexpr size_t kShortValue = 240;
  if (code < 0 || code >= kTabledCodes || value.size() > kShortValue) {
    appendGroupTo(out, code, value);
    return;
  }
  char pair[sizeof kCodeLines.text[0] + kShortValue + 2];
  size_t n = kCodeLines.length[code];
  std::memcpy(pair, kCodeLines.text[code], n);
  std::memcpy(pair + n, value.data(), value.size());
  n += value.size();
  pair[n++] = '\r';
  pair[n++] = '\n';
  out.append(pair, n);
}

// The common case written in one piece: the code line copied as its whole
// eight-byte table row (the bytes after its end are overwritten next).
void appendGroup(TextBuffer& out, int code, std::string_view value) {
  if (code < 0 || code >= kTabledCodes) {
    appendGroupTo(out, code, value);
    return;
  }
  constexpr size_t kRow = sizeof kCodeLines.text[0];
  size_t codeLength = kCodeLines.length[code];
  char* p = out.tail(kRow + value.size() + 2);
  std::memcpy(p, kCodeLines.text[code], kRow);
  std::memcpy(p + codeLength, value.data(), value.size());
  p[codeLength + value.size()] = '\r';
  p[codeLength + value.size() + 1] = '\n';
  out.commit(codeLength + value.size() + 2);
}

// The code line is compared as one word where the pair has eight bytes.
bool isWrittenPair(int code, std::string_view value, std::string_view raw) {
  if (code < 0 || code >= kTabledCodes) return false;
  size_t n = kCodeLines.length[code];
  if (raw.size() != n + value.size() + 2 || value.data() != raw.data() + n || raw[raw.size() - 2] != '\r') return false;
  if (raw.size() < sizeof(uint64_t)) return std::memcmp(raw.data(), kCodeLines.text[code], n) == 0;
  uint64_t line, written;
  std::memcpy(&line, raw.data(), sizeof line);
  std::memcpy(&written, kCodeLines.text[code], sizeof written);
  uint64_t mask = n >= sizeof line ? ~uint64_t{0} : (uint64_t{1} << (8 * n)) - 1;
  return ((line ^ written) & mask) == 0;
}

void appendSectionStart(std::string& out, std::string_view name) {
  appendGroup(out, 0, "SECTION");
  appendGroup(out, 2, name);
}

void appendSectionEnd(std::string& out) { appendGroup(out, 0, "ENDSEC"); }

void appendEof(std::string& out) { appendGroup(out, 0, "EOF"); }

}  // namespace rk::dxf
