// The work DXF: what the engine's read step makes of a source and its write
// step puts into the destination. Sections HEADER, TABLES, BLOCKS and
// ENTITIES always (empty when the source had none), OBJECTS exactly when
// $ACADVER is AC1012 or later, then EOF; texts in code page 932 with
// $DWGCODEPAGE ANSI_932; values of at most 260 bytes, none empty where the
// import refuses one; reals in their shortest exact form.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "group_reader.h"
#include "text_buffer.h"
#include "work_spill.h"

namespace rk::dxf {

// The lines around the sections of the work file and at its end.
std::string_view workSectionStart(int section);
constexpr std::string_view kWorkSectionEnd = "  0\r\nENDSEC\r\n";
constexpr std::string_view kWorkEof = "  0\r\nEOF\r\n";

// The document stays where it was built: its sections may move their
// text out to its scratch file, which knows them.
struct WorkDocument {
  enum Section { kHeader, kTables, kBlocks, kEntities, kObjects, kSectionCount };
  std::string acadver;                 // the $ACADVER the import reads from the header ("" none)
  TextBuffer sections[kSectionCount];  // the groups inside each section

  WorkDocument() = default;
  WorkDocument(const WorkDocument&) = delete;
  WorkDocument& operator=(const WorkDocument&) = delete;
  // Back to an empty document (its scratch file closed).
  void clear();
  // Lets the sections move their final text out to a scratch file in `nativeFolder`.
  void spillInto(const std::string& nativeFolder);
  // The whole text of a section (false when moved-out text cannot be read).
  bool sectionText(int section, std::string& out) const;
  // The whole file, written at the position of `fd` (false when a write fails).
  bool writeTo(int fd) const;
  // The whole file appended to `out` (false when moved-out text cannot be read).
  bool text(std::string& out) const;
  // The whole file as the file `enginePath`, complete or not at all: the
  // scratch file itself where it holds the file's start, else a copy.
  bool writeFile(const char* enginePath, std::string& error);

 private:
  int sectionsWritten() const;
  bool placeScratchFile(const char* enginePath);

  std::unique_ptr<WorkSpill> spill_;
};

// False with a one-line reason when the source cannot be read. Given a
// scratch folder (a native path), the sections move their final text out to
// an unnamed file there as they grow.
bool buildWorkDocument(std::string_view source, WorkDocument& doc, std::string& error,
                       const std::string& scratchFolder = std::string());
// The same from a source read in chunks (twice: its head, then the whole).
bool buildWorkDocument(ByteSource& source, WorkDocument& doc, std::string& error,
                       const std::string& scratchFolder = std::string());

}  // namespace rk::dxf
