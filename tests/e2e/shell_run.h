// What the end-to-end tests share to run the built programs through the
// shell: a text quoted as one shell word, and the count of a text's
// occurrences in what a program said.
#pragma once

#include <string>

namespace e2etest {

inline std::string shellQuoted(const std::string& text) {
  std::string out = "'";
  for (char c : text) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return out + "'";
}

inline size_t countOf(const std::string& text, const std::string& what) {
  size_t n = 0;
  for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + what.size())) n++;
  return n;
}

}  // namespace e2etest
