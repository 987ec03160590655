// Helpers of the parameter-file tests: files written and read whole, a
// file's text as CR LF lines that a test edits by key, a record filled with
// a pattern (to see that a failed read leaves it byte for byte), and the
// text of the built-in defaults as our writer puts it.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "RkFlBr32.h"
#include "RkPlatform.h"

namespace prmtest {

inline std::string readBytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

inline void writeBytes(const std::filesystem::path& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// A file's lines without their CR LF (the text must end in CR LF).
inline std::vector<std::string> splitLines(const std::string& text) {
  std::vector<std::string> lines;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find("\r\n", start);
    if (end == std::string::npos) end = text.size();
    lines.push_back(text.substr(start, end - start));
    start = end + 2;
  }
  return lines;
}

inline std::string joinLines(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& l : lines) text += l + "\r\n";
  return text;
}

// The index of the line "key=...", or -1.
inline int lineOf(const std::vector<std::string>& lines, const std::string& key) {
  for (size_t i = 0; i < lines.size(); ++i) {
    if (lines[i].compare(0, key.size() + 1, key + "=") == 0) return static_cast<int>(i);
  }
  return -1;
}

// The text with the value of `key` replaced.
inline std::string withValue(const std::string& text, const std::string& key, const std::string& value) {
  std::vector<std::string> lines = splitLines(text);
  int i = lineOf(lines, key);
  EXPECT_GE(i, 0) << key;
  if (i >= 0) lines[i] = key + "=" + value;
  return joinLines(lines);
}

inline std::string valueOf(const std::string& text, const std::string& key) {
  std::vector<std::string> lines = splitLines(text);
  int i = lineOf(lines, key);
  return i < 0 ? std::string("<missing>") : lines[i].substr(key.size() + 1);
}

// A record whose every byte is `pattern`.
inline DxfCvPrm patterned(unsigned char pattern = 0xA5) {
  DxfCvPrm record;
  std::memset(&record, pattern, sizeof record);
  return record;
}

inline bool sameBytes(const DxfCvPrm& a, const DxfCvPrm& b) { return std::memcmp(&a, &b, sizeof a) == 0; }

// The built-in defaults (pen mode 0, both pen tables zero) as the writer
// writes them.
inline std::string defaultsText(const std::filesystem::path& folder) {
  std::memset(&DxfCurPrm, 0, sizeof DxfCurPrm);
  sysFilebSetDefaultDxfCvPrm(&DxfCurPrm);
  std::filesystem::path path = folder / "defaults.prw";
  EXPECT_EQ(sysFilebWriteDxfCvPrmFile(rk::enginePath(path.string()).c_str()), 1);
  return readBytes(path);
}

inline std::string engine(const std::filesystem::path& path) { return rk::enginePath(path.string()); }

}  // namespace prmtest
