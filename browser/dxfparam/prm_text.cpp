// The text of a parameter file: cutting it into lines, matching each line
// to the key of its slot in one of the layouts (with or without the version
// line, and the oldest one that ends at slot 108), and the lines the writer
// puts out. The text is read only within the length given.
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>

#include "prm_internal.h"

namespace rk::prm {

const char kVersionLine[] = "$PRMVER=1\r\n";
const char kEofLine[] = "$EOF\r\n";

namespace {

constexpr std::string_view kVersionMark = "$PRMVER";
constexpr size_t kVersionLineLength = 11;  // "$PRMVER=n" and CR LF
constexpr size_t kLineMax = 508;           // longer lines go on as the next line
constexpr int kOldestEofSlot = 108;        // where the oldest layout has its "$EOF"
constexpr unsigned char kTextEnd = 0xFF;
constexpr std::string_view kEof = "$EOF";

// Reads the lines of a text one after another.
class LineCutter {
 public:
  LineCutter(const char* text, size_t length, size_t start) : text_(text), length_(length), pos_(start) {}

  // The next line; empty once the text has ended.
  std::string_view next() {
    size_t begin = pos_;
    size_t n = 0;
    while (pos_ < length_) {
      unsigned char b = static_cast<unsigned char>(text_[pos_]);
      if (b == kTextEnd) break;  // not consumed: every later line is empty
      if (b == '\0') {
        ++pos_;
        break;
      }
      if (b == '\r' && n > 0 && pos_ + 1 < length_ && text_[pos_ + 1] == '\n') {
        pos_ += 2;
        break;
      }
      if (n == kLineMax) break;
      ++n;
      ++pos_;
    }
    return std::string_view(text_ + begin, n);
  }

 private:
  const char* text_;
  size_t length_;
  size_t pos_;
};

void setSlot(DxfPrmSlots& slots, int slot, std::string_view value) {
  size_t n = value.size() < kDxfPrmValueMax ? value.size() : kDxfPrmValueMax;
  std::memcpy(slots.value[slot], value.data(), n);
  slots.value[slot][n] = '\0';
}

// The oldest layout stops at slot 108: its colour settings are supplied.
void completeOldestLayout(DxfPrmSlots& slots, int lastSlot) {
  setSlot(slots, kSlotColourMode, "COLOR_DEFAULT");
  for (size_t i = 0; i < kDxfOutColourCount; ++i) {
    std::snprintf(slots.value[kSlotOutColour1 + i], kDxfPrmSlotSize, "%d", static_cast<int>(kDefaultOutColours[i]));
  }
  for (size_t i = 0; i < kDxfOutPenCount; ++i) {
    std::snprintf(slots.value[kSlotOutPen1 + i], kDxfPrmSlotSize, "%d", static_cast<int>(kDefaultOutPens[i]));
  }
  setSlot(slots, lastSlot, kEof);
}

// A key line of the slot: its key before the first "=", its value after.
bool takeKeyLine(DxfPrmSlots& slots, int slot, std::string_view line) {
  size_t equals = line.find('=');
  if (equals == std::string_view::npos || line.substr(0, equals) != keyOf(slot)) return false;
  setSlot(slots, slot, line.substr(equals + 1));
  return true;
}

}  // namespace

bool parseText(const char* text, size_t length, DxfPrmSlots& slots, bool& versioned) {
  std::memset(&slots, 0, sizeof slots);
  versioned = length >= kVersionMark.size() && std::string_view(text, kVersionMark.size()) == kVersionMark;
  int lastSlot = versioned ? kDxfPrmLastSlot : kDxfPrmOldLastSlot;
  size_t start = versioned ? (length < kVersionLineLength ? length : kVersionLineLength) : 0;
  LineCutter lines(text, length, start);
  for (int slot = 0; slot < lastSlot; ++slot) {
    std::string_view line = lines.next();
    if (slot == kOldestEofSlot && line == kEof) {
      completeOldestLayout(slots, lastSlot);
      return true;
    }
    if (!takeKeyLine(slots, slot, line)) return false;
  }
  setSlot(slots, lastSlot, lines.next());  // the last line is taken whole
  return true;
}

std::string keyLine(const DxfPrmSlots& slots, int slot) {
  std::string line(keyOf(slot));
  line += '=';
  line.append(slots.value[slot], strnlen(slots.value[slot], kDxfPrmSlotSize - 1));
  line += "\r\n";
  return line;
}

std::string fileText(const DxfPrmSlots& slots) {
  std::string text(kVersionLine);
  for (int slot = 0; slot < kDxfPrmLastSlot; ++slot) text += keyLine(slots, slot);
  text += kEofLine;
  return text;
}

}  // namespace rk::prm

RK_API int sysFilebParseDxfCvPrmText(const char* text, uint32_t length, DxfPrmSlots* slots) {
  if (!slots || (!text && length > 0)) return 0;
  bool versioned = false;
  bool ok = rk::prm::parseText(text ? text : "", length, *slots, versioned);
  rk::prm::setVersionFlag(versioned);
  return ok ? 1 : 0;
}
