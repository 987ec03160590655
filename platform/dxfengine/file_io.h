// The engine's file access: reading a source (mapped, not copied),
// writing a destination that appears complete or not at all (a temporary
// file in the destination's folder, renamed over it), scratch files that
// vanish when closed, and the call logs.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "../base/file_access.h"
#include "group_reader.h"

namespace rk::dxf {

// A file's bytes, mapped read-only for as long as the object lives (the
// engine reads sources of any size without copying them). `populate` maps
// every page at once, for a file that is read whole.
class MappedFile {
 public:
  MappedFile() = default;
  ~MappedFile();
  MappedFile(const MappedFile&) = delete;
  MappedFile& operator=(const MappedFile&) = delete;
  bool open(const char* enginePath, bool populate, std::string& error);
  std::string_view bytes() const { return {static_cast<const char*>(data_), size_}; }
  void close();

 private:
  void* data_ = nullptr;
  size_t size_ = 0;
};

// Puts the file open as `fd` in place as the file `enginePath` (given a name
// beside it, then renamed over it), without a copy; false, nothing changed,
// where the file or the file systems do not allow it.
bool placeFileAtomically(int fd, const char* enginePath);

// A source file read a chunk at a time (reading chunks into one warm buffer
// costs far less than touching a mapping of the whole file).
class SourceFile final : public ByteSource {
 public:
  bool open(const char* enginePath, std::string& error);
  long read(char* into, size_t n) override;
  bool rewind() override;
  // Up to `n` bytes from the start, the position untouched.
  std::string head(size_t n) const;
  // The whole file as it is now, written at the position of `fd`.
  bool copyTo(int fd) const;
  bool valid() const { return fd_.valid(); }
  int descriptor() const { return fd_.get(); }
  // The file itself put in place as `enginePath` (another name of it, given
  // as placeFileAtomically gives it); false, nothing changed, where the
  // file systems do not allow it.
  bool placeAs(const char* enginePath) const { return placeFileAtomically(fd_.get(), enginePath); }

 private:
  rk::UniqueFd fd_;
};

// Writes the pieces in order as the file `enginePath`.
bool writeFileAtomically(const char* enginePath, const std::vector<std::string_view>& pieces, std::string& error);
// The same with the bytes written by `fill` into the open temporary file.
bool writeFileAtomically(const char* enginePath, const std::function<bool(int fd)>& fill, std::string& error);

// Writes all of `data` at the descriptor's position (false on any failure).
bool writeAll(int fd, std::string_view data);
// Writes `length` bytes of the file `from`, from `offset` on (its position
// untouched), at the position of `to`, or appends them to `out`.
bool copyFileRange(int from, uint64_t offset, uint64_t length, int to);
bool readFileRange(int from, uint64_t offset, uint64_t length, std::string& out);
// A file of the engine's own in the folder `nativeFolder`, without a name
// (it goes when its descriptor is closed, whatever ends the process); -1
// when none can be made there.
int createScratchFile(const std::string& nativeFolder);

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
