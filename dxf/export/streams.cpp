// The export's two buffered output streams: the main output (HEADER,
// TABLES, BLOCKS) and the entity output (ENTITIES), each a 32760-byte buffer
// written in whole buffers to its work file, or to a string for the
// in-memory export. While the entity output is written behind the main
// output in the same work file, each stream writes at its own offset and
// the main output moves to a file of its own before it outgrows its
// reserve. Every append first lets the abort dialog run.
#include <climits>
#include <cstring>
#include <string>

#include "RkRtl32.h"
#include "RkSys32/dialogs.h"
#include "RkWin.h"
#include "export_internal.h"

namespace rk::dxfexport {

constinit ExportState exportState{};

namespace {

// Puts the file's position at the stream's offset when another stream
// wrote to the same file since.
bool seekStream(Stream& s) {
  if (!s.seek) return true;
  if (rkSeekFile64(s.file, s.at, 0) != s.at) return false;
  s.seek = false;
  return true;
}

int writeBytes(Stream& s, const char* bytes, uint32_t count) {
  if (s.memory) {
    s.memory->append(bytes, count);
    return 1;
  }
  ExportState& st = state();
  if (&s == &st.main && st.entitiesBehind && !moveMainApart()) {
    s.failed = true;
    return 0;
  }
  if (s.file == -1 || !seekStream(s) || _lwrite32(s.file, bytes, count) != count) {
    s.failed = true;
    return 0;
  }
  s.at += count;
  Stream& other = &s == &st.main ? st.entities : st.main;
  if (other.file == s.file) other.seek = true;
  return 1;
}

int append(Stream& s, const char* text, size_t length) {
  if (s.failed) return 0;
  if (s.fill + length < kStreamBuffer) {
    std::memcpy(s.buffer + s.fill, text, length);
    s.fill += static_cast<uint32_t>(length);
    return 1;
  }
  size_t first = kStreamBuffer - s.fill;
  std::memcpy(s.buffer + s.fill, text, first);
  if (!writeBytes(s, s.buffer, kStreamBuffer)) {
    s.fill = 0;
    return 0;
  }
  size_t at = first;
  // Whole buffers of a long text go out in one write, straight from it.
  size_t whole = (length - at) / kStreamBuffer * kStreamBuffer;
  for (size_t step = size_t{kStreamBuffer} * (INT32_MAX / kStreamBuffer); whole > 0;) {
    uint32_t count = static_cast<uint32_t>(whole < step ? whole : step);
    if (!writeBytes(s, text + at, count)) {
      s.fill = 0;
      return 0;
    }
    at += count;
    whole -= count;
  }
  s.fill = static_cast<uint32_t>(length - at);
  std::memcpy(s.buffer, text + at, s.fill);
  return 1;
}

}  // namespace

int putRaw(uint8_t target, const char* text, size_t length) {
  ExportState& st = state();
  if (!sysAbortDispatchMessage()) {
    st.abort = 1;
    return 0;
  }
  return append(target == kTargetMain ? st.main : st.entities, text, length);
}

namespace {

// With `carets` a caret of the text is written "^ " too; a trail byte 0x5E
// of a double-byte character is no caret.
std::string caretEncoded(const char* text, bool carets) {
  std::string out;
  for (const char* p = text; *p; p++) {
    uint8_t trail = static_cast<uint8_t>(p[1]);
    if (IsDBCSLeadByte(static_cast<uint8_t>(*p)) && ((trail >= 0x40 && trail <= 0x7E) || trail >= 0x80)) {
      out += *p++;
      out += *p;
    } else if (carets && *p == '^') {
      out += "^ ";
    } else if (endsALine(*p)) {
      out += '^';
      out += static_cast<char>(*p + 64);
    } else {
      out += *p;
    }
  }
  return out;
}

}  // namespace

std::string caretForm(const char* text) { return caretEncoded(text, false); }

std::string caretText(const char* text) { return caretEncoded(text, true); }

char* reserveScratch(size_t room) {
  static std::string scratch;
  if (scratch.size() < room) scratch.resize(room);
  return scratch.data();
}

int commitFormatted(uint8_t target, const char* text, size_t length) {
  ExportState& st = state();
  if (!sysAbortDispatchMessage()) {
    st.abort = 1;
    return 0;
  }
  Stream& s = target == kTargetMain ? st.main : st.entities;
  if (text != s.buffer + s.fill) return append(s, text, length);
  if (s.failed) return 0;
  s.fill += static_cast<uint32_t>(length);
  return 1;
}

int beginEntityWalk() {
  ExportState& st = state();
  if (st.main.memory || st.entities.memory) return 1;
  if (!dxfFlushMain()) return 0;
  st.entities.file = st.main.file;
  st.entities.at = st.entitiesFrom = st.main.at + kMainReserve;
  st.entities.seek = true;
  st.entitiesBehind = true;
  return 1;
}

int flushStream(Stream& s) {
  if (s.failed) return 0;
  uint32_t count = s.fill;
  s.fill = 0;
  return count == 0 || writeBytes(s, s.buffer, count);
}

}  // namespace rk::dxfexport
