// The work document's scratch file: one unnamed file in the run's folder,
// written at its end; where each section's text went recorded in order.
#include "work_spill.h"

#include <unistd.h>

#include "file_io.h"
#include "work_writer.h"

namespace rk::dxf {

WorkSpill::WorkSpill(TextBuffer* sections, int count, std::string nativeFolder)
    : sections_(sections), count_(count), folder_(std::move(nativeFolder)) {}

WorkSpill::~WorkSpill() {
  if (fd_ >= 0) ::close(fd_);
}

bool WorkSpill::take(int id, std::string_view text) {
  if (fd_ < 0) fd_ = createScratchFile(folder_);
  if (fd_ < 0) return false;
  if (ordered_ && id != open_ && !arrange(id)) ordered_ = false;
  return appendText(id, text);
}

// Keeps the file the work file's start as the text of a later section
// comes: the open section ends (its text in memory moved out first), the
// sections between follow whole, then the start of section `id`. False when
// the order cannot be kept (an earlier section grows again, or a section to
// close may still be cut back).
bool WorkSpill::arrange(int id) {
  if (id < open_) return false;
  for (int s = open_ < 0 ? 0 : open_; s < id; ++s) {
    if (s != open_ && !appendBytes(workSectionStart(s))) return false;
    open_ = s;
    if (!sections_[s].moveAllOut() || !appendBytes(kWorkSectionEnd)) return false;
  }
  if (!appendBytes(workSectionStart(id))) return false;
  open_ = id;
  return true;
}

bool WorkSpill::appendBytes(std::string_view bytes) {
  if (!writeAll(fd_, bytes)) {
    // The position may stand anywhere after a failed write: back to the end.
    ::lseek(fd_, static_cast<off_t>(end_), SEEK_SET);
    return false;
  }
  end_ += bytes.size();
  return true;
}

bool WorkSpill::appendText(int id, std::string_view text) {
  uint64_t at = end_;
  if (!appendBytes(text)) return false;
  if (!extents_.empty() && extents_.back().id == id && extents_.back().offset + extents_.back().length == at)
    extents_.back().length += text.size();
  else
    extents_.push_back({id, at, text.size()});
  return true;
}

bool WorkSpill::copySection(int id, int fd) const {
  for (const Extent& e : extents_)
    if (e.id == id && !copyFileRange(fd_, e.offset, e.length, fd)) return false;
  return true;
}

bool WorkSpill::readSection(int id, std::string& out) const {
  for (const Extent& e : extents_)
    if (e.id == id && !readFileRange(fd_, e.offset, e.length, out)) return false;
  return true;
}

bool WorkSpill::placeAs(const char* enginePath, std::string_view tail) {
  if (orderedUpTo() < 0) return false;
  uint64_t start = end_;
  if (appendBytes(tail) && placeFileAtomically(fd_, enginePath)) {
    placed_ = true;
    return true;
  }
  // Back to the work file's start (the caller writes a copy instead).
  end_ = start;
  ::lseek(fd_, static_cast<off_t>(start), SEEK_SET);
  if (::ftruncate(fd_, static_cast<off_t>(start)) != 0) ordered_ = false;
  return false;
}

}  // namespace rk::dxf
