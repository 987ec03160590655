// The work DXF: what the engine's read step makes of a source and its write
// step puts into the destination. Sections HEADER, TABLES, BLOCKS and
// ENTITIES always (empty when the source had none), OBJECTS exactly when
// $ACADVER is AC1012 or later, then EOF; texts in code page 932 with
// $DWGCODEPAGE ANSI_932; values of at most 260 bytes, none empty where the
// import refuses one; reals in their shortest exact form.
#pragma once

#include <string>
#include <string_view>

#include "text_buffer.h"

namespace rk::dxf {

struct WorkDocument {
  enum Section { kHeader, kTables, kBlocks, kEntities, kObjects, kSectionCount };
  std::string acadver;                   // the $ACADVER the import reads from the header ("" none)
  TextBuffer sections[kSectionCount];    // the groups inside each section

  // The whole file, written at the position of `fd` (false when a write fails).
  bool writeTo(int fd) const;
  // The whole file appended to `out` (false when a moved-out part cannot be read).
  bool text(std::string& out) const;
};

// False with a one-line reason when the source cannot be read. Given a
// scratch folder (a native path), the sections but the header move their
// final text out to unnamed files there as they grow.
bool buildWorkDocument(std::string_view source, WorkDocument& doc, std::string& error,
                       const std::string& scratchFolder = std::string());

}  // namespace rk::dxf
