// The split of a text file into print lines. Every line is printed, the
// last one also without its CR LF, and a long line goes out in pieces
// that never split a double-byte character.
#include "text_lines.h"

#include "RkPlatform.h"

namespace out {

namespace {

// The length of the next piece of a line of `length` bytes.
size_t pieceLength(const char* line, size_t length) {
  if (length <= kPrintLineBytes) return length;
  size_t n = rkSjisCutLength(line, length, kPrintLineBytes);
  return n > 0 ? n : kPrintLineBytes;
}

}  // namespace

size_t forEachPrintLine(std::string_view data, const std::function<bool(const std::string&)>& print) {
  size_t printed = 0;
  size_t at = 0;
  while (at < data.size()) {
    size_t end = data.find("\r\n", at);
    bool last = end == std::string_view::npos;
    if (last) end = data.size();
    std::string_view line = data.substr(at, end - at);
    do {
      size_t n = pieceLength(line.data(), line.size());
      ++printed;
      if (!print(std::string(line.substr(0, n)))) return printed;
      line.remove_prefix(n);
    } while (!line.empty());
    at = last ? data.size() : end + 2;
  }
  return printed;
}

}  // namespace out
