// The engine's file access: reading a source (whole, or its first bytes),
// writing a destination that appears complete or not at all (a temporary
// file in the destination's folder, renamed over it), and the call logs.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace rk::dxf {

// Reads at most `limit` bytes of the file (0: all of it). `size` (when
// given) receives the file's whole size.
bool loadFile(const char* enginePath, std::string& bytes, std::string& error, size_t limit = 0,
              size_t* size = nullptr);
// Writes the pieces in order as the file `enginePath`.
bool writeFileAtomically(const char* enginePath, const std::vector<std::string_view>& pieces, std::string& error);

// A call's report: the log file (created anew when the call starts) or, when
// the caller gave none, standard error for failures only.
class CallLog {
 public:
  explicit CallLog(const char* logPath);
  void note(const std::string& line);  // the log file only
  void failure(const std::string& line);

 private:
  void append(const std::string& line);
  std::string native_;  // empty: no log file
};

}  // namespace rk::dxf
