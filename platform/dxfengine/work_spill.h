// The scratch file of a work document: the final text of its sections as
// it moves out of memory. While the source gives its sections in the work
// file's own order, the file is kept as the start of the work file itself
// (every section before the growing one whole between its start and end), so
// that the file, finished, can become the destination without a copy; in any
// other order it just holds each section's text, in runs, for a copy.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "text_buffer.h"

namespace rk::dxf {

class WorkSpill final : public SpillSink {
 public:
  // `sections` are the document's (in the work file's order); the file is
  // made in `nativeFolder` when the first text moves out.
  WorkSpill(TextBuffer* sections, int count, std::string nativeFolder);
  ~WorkSpill();
  WorkSpill(const WorkSpill&) = delete;
  WorkSpill& operator=(const WorkSpill&) = delete;

  bool take(int id, std::string_view text) override;
  // The moved-out text of section `id`, copied to the position of `fd` or
  // appended to `out`.
  bool copySection(int id, int fd) const;
  bool readSection(int id, std::string& out) const;
  // The section whose moved-out text ends the file, when the file is the
  // start of the work file up to there; -1 when it is not (or holds nothing).
  int orderedUpTo() const { return ordered_ && !placed_ ? open_ : -1; }
  // Ends the file with `tail` and puts it in place as the file `enginePath`
  // (renamed over it); false, nothing changed, when it cannot be done. Done
  // once: the file is then the destination's.
  bool placeAs(const char* enginePath, std::string_view tail);

 private:
  struct Extent {
    int id;
    uint64_t offset;
    uint64_t length;
  };
  bool arrange(int id);
  bool appendBytes(std::string_view bytes);
  bool appendText(int id, std::string_view text);

  TextBuffer* sections_;
  int count_;
  std::string folder_;
  int fd_ = -1;
  uint64_t end_ = 0;
  std::vector<Extent> extents_;
  bool ordered_ = true;
  bool placed_ = false;
  int open_ = -1;  // ordered: the section whose text is being moved out
};

}  // namespace rk::dxf
