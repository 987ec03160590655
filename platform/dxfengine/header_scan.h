// A quick look at the head of a DXF: the values of $ACADVER and $DWGCODEPAGE
// in its HEADER section. The scan stops at the end of the first section (a
// DXF without HEADER gives empty values), so it costs little on large files.
#pragma once

#include <string>
#include <string_view>

namespace rk::dxf {

struct HeaderInfo {
  std::string acadver;   // "" when the file has none
  std::string codepage;  // "" when the file has none
};

enum class ScanResult {
  kDone,      // the head was read (or the file has no HEADER first)
  kCut,       // the bytes end before the head does (a prefix of a larger file, or a whole file without more)
  kNotDxf,    // the first group cannot be read
  kMalformed  // a later group of the head cannot be read
};

ScanResult scanHeader(std::string_view bytes, HeaderInfo& info, std::string& error);
// The same over the groups of a fresh reader.
class GroupReader;
ScanResult scanHeader(GroupReader& reader, HeaderInfo& info, std::string& error);

// The import compares the version text with "AC1012" (without regard to the
// case of letters, at most 11 characters kept): OBJECTS is read from there on.
bool versionHasObjects(std::string_view acadver);

}  // namespace rk::dxf
