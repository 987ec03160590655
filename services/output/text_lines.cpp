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

// The print line at `*at`: the next piece of the line there, which ends
// before its CR LF or at the end of the data; `*at` moves past the piece,
// and past the CR LF once the line is used up.
std::string_view sysOutNextTextLine(std::string_view data, size_t* at) {
  size_t end = data.find("\r\n", *at);
  bool last = end == std::string_view::npos;
  if (last) end = data.size();
  std::string_view line = data.substr(*at, end - *at);
  size_t n = pieceLength(line.data(), line.size());
  *at = n < line.size() ? *at + n : last ? data.size() : end + 2;
  return line.substr(0, n);
}

}  // namespace

size_t forEachPrintLine(std::string_view data, const std::function<bool(const std::string&)>& print) {
  size_t printed = 0;
  for (size_t at = 0; at < data.size();) {
    std::string_view line = sysOutNextTextLine(data, &at);
    ++printed;
    if (!print(std::string(line))) return printed;
  }
  return printed;
}

}  // namespace out
