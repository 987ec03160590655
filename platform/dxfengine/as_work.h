// Whether a source stands as its own work file: an ASCII DXF that the import
// reads exactly as it would read the work file the engine makes of it, so
// that the engine hands the source over instead of a rewritten copy. The
// rules are those of the work writer (work_writer.cpp, entity_stream.cpp)
// turned around: every group one the writer keeps as it stands, none it
// drops, adds, moves or rewrites.
#pragma once

#include <cstddef>
#include <string_view>

#include "group_reader.h"

namespace rk::dxf {

// True when `source` (read from its start to its end, once) stands as its
// work file; false with the first reason otherwise (`why` a static text).
// A false costs the bytes up to the first group that needs the rewrite;
// `tail`, the source's last bytes (kTailBytes or all), refuses at once a
// source that ends in a section the work file leaves out, as many do.
constexpr size_t kTailBytes = 256 << 10;
bool standsAsWorkFile(ByteSource& source, std::string_view tail, const char*& why);
bool standsAsWorkFile(std::string_view bytes, const char*& why);

}  // namespace rk::dxf
