// Group and section text of the DXF files the engine writes.
#include "dxf_output.h"

#include <charconv>

namespace rk::dxf {

void appendGroup(std::string& out, int code, std::string_view value) {
  char digits[12];
  auto [end, ec] = std::to_chars(digits, digits + sizeof digits, code);
  size_t length = ec == std::errc() ? static_cast<size_t>(end - digits) : 0;
  if (length < 3) out.append(3 - length, ' ');
  out.append(digits, length);
  out.append("\r\n", 2);
  out.append(value);
  out.append("\r\n", 2);
}

void appendSectionStart(std::string& out, std::string_view name) {
  appendGroup(out, 0, "SECTION");
  appendGroup(out, 2, name);
}

void appendSectionEnd(std::string& out) { appendGroup(out, 0, "ENDSEC"); }

void appendEof(std::string& out) { appendGroup(out, 0, "EOF"); }

}  // namespace rk::dxf
