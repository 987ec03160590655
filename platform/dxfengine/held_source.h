// A source kept between the engine's read and write when it stands as its
// own work file: a destination in a run folder becomes a second name of the
// source's file (a hard link, renamed into place); any other destination,
// or where the file systems or the file's rights allow no link, a copy made
// in the kernel. The source is only ever read; a name of it is never opened
// for writing.
#pragma once

#include <sys/stat.h>

#include <string>

#include "file_io.h"

namespace rk::dxf {

class HeldSource {
 public:
  HeldSource() = default;
  ~HeldSource() { release(); }
  HeldSource(const HeldSource&) = delete;
  HeldSource& operator=(const HeldSource&) = delete;

  // Keeps the file that `file` (open on `enginePath`) reads, as `seen`
  // (its status before it was checked) says it was. Given a
  // scratch folder (a native path), a name of the file is kept there at
  // once, so that the write finds it even after the caller removed the
  // source's own name (the runner deletes a down-converted work file
  // between the read and the write). False when the file cannot be known.
  bool hold(SourceFile&& file, const char* enginePath, const struct stat& seen, const std::string& scratchFolder,
            std::string& error);
  bool held() const { return file_.valid(); }
  // Puts the file in place as `enginePath`, complete or not at all; false
  // (with the reason) when the source changed since it was held or nothing
  // can be written there.
  bool placeAs(const char* enginePath, std::string& error);
  // Forgets the source (its kept name removed).
  void release();

 private:
  bool unchanged(std::string& error) const;
  bool linkInto(const std::string& nativeFolder, std::string& made) const;
  bool sameFile(const std::string& native) const;
  bool moveOver(const std::string& name, const std::string& destination) const;

  SourceFile file_;
  std::string native_;  // the source's name when held
  struct stat seen_ = {};
  std::string kept_;    // the name kept in the scratch folder ("" none)
};

}  // namespace rk::dxf
