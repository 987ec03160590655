// The text of one INI file, as the private profile calls and the settings
// store read and change it: sections and keys matched without regard to
// case, blanks around keys and values trimmed, every line not changed kept
// byte for byte. Loading and the all-or-nothing save live here too.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "RkPlatExport.h"

namespace rk {

// Files larger than this are not read as profile files.
constexpr size_t kMaxIniFileBytes = 64u << 20;

class IniText {
 public:
  // Splits bytes into lines; nothing is refused.
  void parse(std::string_view bytes);
  std::string serialize() const;

  // Section names in file order, each once (the first spelling).
  std::vector<std::string> sectionNames() const;
  // Key names of a section in file order, each once.
  std::vector<std::string> keyNames(std::string_view section) const;
  // The "key=value" lines of a section (trimmed, comments left out).
  std::vector<std::string> sectionEntries(std::string_view section) const;
  // The value of the key's first line (trimmed; matching double quotes
  // around it removed); nothing when the key is not there.
  std::optional<std::string> value(std::string_view section, std::string_view key) const;

  // Each returns true when the text changed.
  bool setValue(std::string_view section, std::string_view key, std::string_view value);
  bool removeKey(std::string_view section, std::string_view key);
  bool removeSection(std::string_view section);

 private:
  enum class Kind { kOther, kSection, kKey };
  struct Line {
    std::string raw;   // the line's bytes without its line end
    std::string end;   // "\r\n", "\n", or "" for a last line without one
    Kind kind = Kind::kOther;
    std::string name;  // section or key name, trimmed
    std::string text;  // a key's value, trimmed, as it stands in the file
  };
  static Line parseLine(std::string raw, std::string end);
  std::string newLineEnd() const;
  // Index of the first header of the section; npos when there is none.
  size_t findSection(std::string_view section) const;
  // One past the last line of the section that starts at `header`.
  size_t sectionEnd(size_t header) const;
  size_t findKey(size_t header, std::string_view key) const;
  void insertLine(size_t at, std::string raw);

  std::vector<Line> lines_;
};

// Whether two names are the same without regard to the case of ASCII
// letters (trail bytes of double-byte characters compared as they are).
bool iniSameName(std::string_view a, std::string_view b);

// A value written so that reading it gives back exactly the same text:
// quoted when it has blanks at either end or itself starts and ends with
// a double quote.
std::string iniQuoteForRoundTrip(std::string_view value);

// True when a section, key or value can be written without breaking the
// file's lines (no line break; a key also without "=").
bool iniWritableName(std::string_view name, bool isKey);
bool iniWritableValue(std::string_view value);

// Reads a decimal integer: blanks, an optional sign, then digits up to the
// first other byte, held to the range of int. False when there is no digit.
// Shared with the run-time library's settings functions.
RK_PLAT_API_CPP bool iniParseInt(std::string_view text, int& out);

// Reads a file (native path). A missing file gives an empty text and true;
// an unreadable or oversized one gives false.
bool iniLoad(const std::string& nativePath, IniText& out);
// Writes the text through a temporary file in the same folder and a
// rename, so a failed write leaves the old file as it was.
bool iniSave(const std::string& nativePath, const IniText& text);

}  // namespace rk
