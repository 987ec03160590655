// Writing DXF groups as text: the code right-aligned in three columns (four
// for codes of 1000 and more), then the value, every line ended by CR LF.
#pragma once

#include <string>
#include <string_view>

#include "text_buffer.h"

namespace rk::dxf {

void appendGroup(std::string& out, int code, std::string_view value);
void appendGroup(TextBuffer& out, int code, std::string_view value);
// Whether `raw` holds the pair exactly as appendGroup writes it, with
// `value` the view of its value line inside it.
bool isWrittenPair(int code, std::string_view value, std::string_view raw);
// "  0 SECTION  2 <name>" and "  0 ENDSEC".
void appendSectionStart(std::string& out, std::string_view name);
void appendSectionEnd(std::string& out);
void appendEof(std::string& out);

}  // namespace rk::dxf
