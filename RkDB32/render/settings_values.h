// Reading the rendering's settings files: where the colour, plot pen and
// line-type files lie, one value of a private profile file, its fields
// (split at single blanks) and the checked numbers of those fields.
#pragma once

#include <string>
#include <vector>

namespace rkvgdi {

constexpr size_t kValueBufferSize = 260;

// The file named by a setting of section "System Generation", by default
// `name` in the default-file folder.
std::string settingsFile(const char* key, const char* name);
// `name` in the program folder.
std::string programFile(const char* name);
// A value of the file, or `fallback` when the key is missing.
std::string profileValue(const std::string& file, const char* section, const char* key, const char* fallback);
// Fields split at single blanks (two blanks in a row make an empty field).
std::vector<std::string> splitFields(const std::string& value);
// A whole field of decimal digits (with an optional sign) as an int.
bool parseInt(const std::string& field, long* out);

}  // namespace rkvgdi
