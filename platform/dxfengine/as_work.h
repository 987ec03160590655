// Whether a source stands as its own work file: an ASCII DXF that the import
// reads exactly as it would read the work file the engine makes of it, so
// that the engine hands the source over instead of a rewritten copy. The
// rules are those of the work writer (work_writer.cpp, entity_stream.cpp)
// turned around: every group one the writer keeps as it stands, none it
// drops, adds, moves or rewrites.
#pragma once

#include <cstddef>
#include <memory>
#include <string_view>

#include "group_reader.h"

namespace rk::dxf {

// True when `source` (read from its start to its end, once) stands as its
// work file; false with the first reason otherwise (`why` a static text).
// A false costs the bytes up to the first group that needs the rewrite;
// `tail`, the source's last bytes (kTailBytes or all), refuses at once a
// source that ends in a section the work file leaves out, as many do.
// `pairsChecked`: a WrittenCheck of the file's writer found its pairs
// standing, so they are not scanned again (the head and tail still are).
constexpr size_t kTailBytes = 256 << 10;
bool standsAsWorkFile(ByteSource& source, std::string_view tail, const char*& why, bool pairsChecked = false);
bool standsAsWorkFile(std::string_view bytes, const char*& why);

// The check of a file's pairs fed by its writer, pair by pair as it writes
// them, each as appendGroup writes it (the code line right-aligned, CR LF):
// whether the scan of the file's pairs would find them standing, without
// that scan. It gives up (does not stand) at a value of code page or
// control bytes, whose reading would depend on the file's own header.
class WrittenCheck {
 public:
  WrittenCheck();
  ~WrittenCheck();
  WrittenCheck(const WrittenCheck&) = delete;
  WrittenCheck& operator=(const WrittenCheck&) = delete;
  // `plain`: the value holds bytes from 0x20 to 0x7F and tabs only, and no
  // backslash (false: it is looked at here).
  void group(int code, std::string_view value, bool plain);
  // Whether every pair so far stood and the last one ended the file.
  bool stands() const;

 private:
  struct Check;
  std::unique_ptr<Check> check_;
  bool failed_ = false;
};

}  // namespace rk::dxf
