// The binary dialog template: written field by field by the builder of
// RkResources.h (plain DLGTEMPLATE, UTF-16 strings, items on 4-byte
// boundaries) and read back, plain or extended, within the given size.
#include "dialog_template.h"

#include <cstring>

#include "RkResources.h"
#include "window_internal.h"

namespace rk::win {

namespace {

// Stands in front of a 16-bit ordinal where a string could be. Reader::nameOrOrdinal tests for it
// before it treats the unit as a character.
constexpr uint16_t kOrdinalMark = 0xFFFF;
constexpr uint16_t kExtendedSignature = 0xFFFF;

struct ControlOrdinal {
  const char* name;
  uint16_t ordinal;
};
// Used in both directions: classOfOrdinal turns ordinals into names on reading, ordinalOf turns
// names into ordinals on writing. A class missing here is written as plain text.
constexpr ControlOrdinal kOrdinals[] = {{"Button", 0x80},    {"Edit", 0x81},      {"Static", 0x82},
                                        {"ListBox", 0x83},   {"ScrollBar", 0x84}, {"ComboBox", 0x85}};

class Writer {
 public:
  // Low byte first, whatever the host's order: 0x1234 becomes 34 12, which Reader::u16 puts
  // together again.
  void u16(uint16_t v) {
    bytes.push_back(static_cast<uint8_t>(v));
    bytes.push_back(static_cast<uint8_t>(v >> 8));
  }
  void u32(uint32_t v) {
    u16(static_cast<uint16_t>(v));
    u16(static_cast<uint16_t>(v >> 16));
  }
  void text(std::string_view cp932) {
    if (!cp932.empty()) {
      // The copy supplies the terminator that the length of -1 relies on; a string_view need not
      // have one.
      std::string copy(cp932);
      int n = MultiByteToWideChar(932, 0, copy.c_str(), -1, nullptr, 0);
      std::vector<uint16_t> wide(static_cast<size_t>(n > 0 ? n : 1), 0);
      if (n > 0) MultiByteToWideChar(932, 0, copy.c_str(), -1, wide.data(), n);
      // The converted length counts the terminator, so the last unit is left out here and written
      // once below. "OK" converts to 3 units, of which 2 are written. A failed conversion leaves
      // one zero unit and so gives an empty string.
      for (size_t i = 0; i + 1 < wide.size(); ++i) u16(wide[i]);
    }
    u16(0);
  }
  // Pads relative to the start of the buffer, so the template must be the first thing written to
  // it. At 30 bytes two zeros are added, at 32 none.
  void align4() {
    while (bytes.size() % 4) bytes.push_back(0);
  }
  std::vector<uint8_t> bytes;
};

// A cursor over bytes it does not own; they must outlive it. Each read checks the remaining size
// first and returns false instead of going past the end, and callers stop at the first false.
class Reader {
 public:
  Reader(const uint8_t* data, size_t size) : data_(data), size_(size) {}
  bool u16(uint16_t* v) {
    if (at_ + 2 > size_) return false;
    *v = static_cast<uint16_t>(data_[at_] | (data_[at_ + 1] << 8));
    at_ += 2;
    return true;
  }
  bool u32(uint32_t* v) {
    uint16_t lo, hi;
    if (!u16(&lo) || !u16(&hi)) return false;
    *v = lo | (static_cast<uint32_t>(hi) << 16);
    return true;
  }
  bool s16(int16_t* v) {
    uint16_t u;
    if (!u16(&u)) return false;
    *v = static_cast<int16_t>(u);
    return true;
  }
  bool u8(uint8_t* v) {
    if (at_ + 1 > size_) return false;
    *v = data_[at_++];
    return true;
  }
  // A zero-terminated UTF-16 string as code page 932.
  bool text(std::string* out) {
    std::vector<uint16_t> wide;
    for (;;) {
      uint16_t c;
      // A string without its terminator fails here, before the output has been touched.
      if (!u16(&c)) return false;
      if (c == 0) break;
      wide.push_back(c);
    }
    out->clear();
    if (wide.empty()) return true;
    // The terminator was dropped by the loop and is put back because the conversion below finds
    // the length by itself.
    wide.push_back(0);
    int n = WideCharToMultiByte(932, 0, wide.data(), -1, nullptr, 0, nullptr, nullptr);
    if (n <= 0) return false;
    std::vector<char> narrow(static_cast<size_t>(n));
    WideCharToMultiByte(932, 0, wide.data(), -1, narrow.data(), n, nullptr, nullptr);
    out->assign(narrow.data());
    return true;
  }
  // A string or an ordinal ("#n").
  bool nameOrOrdinal(std::string* out, uint16_t* ordinal) {
    uint16_t first;
    // The first unit may already be a character of the string, so the position is kept and
    // restored before text() reads it again. FFFF 0080 gives ordinal 0x80; 004F 004B 0000 gives
    // "OK" and ordinal 0.
    size_t mark = at_;
    if (!u16(&first)) return false;
    if (first == kOrdinalMark) {
      uint16_t v;
      if (!u16(&v)) return false;
      *ordinal = v;
      *out = nameKey(MAKEINTRESOURCEA(v));
      return true;
    }
    *ordinal = 0;
    at_ = mark;
    return text(out);
  }
  bool skip(size_t n) {
    if (at_ + n > size_) return false;
    at_ += n;
    return true;
  }
  // Counts from the start of the data, as Writer::align4 does: at offset 30 it skips 2 bytes, at
  // 32 the outer remainder makes it 0 instead of 4.
  bool align4() { return skip((4 - at_ % 4) % 4); }

 private:
  const uint8_t* data_;
  size_t size_;
  size_t at_ = 0;
};

std::string classOfOrdinal(uint16_t ordinal) {
  for (const ControlOrdinal& o : kOrdinals) {
    if (o.ordinal == ordinal) return o.name;
  }
  return nameKey(MAKEINTRESOURCEA(ordinal));
}

// Reads one control in the exact order of the binary form. The extended form puts a help id first,
// swaps the two style fields and has a 32-bit id, so both variants must consume exactly their own
// widths or all later fields shift.
bool readItem(Reader& r, bool extended, DialogItem* item) {
  // Alignment is done before an item, not after it, so the last item needs no padding behind it.
  if (!r.align4()) return false;
  uint32_t help = 0;
  if (extended) {
    if (!r.u32(&help) || !r.u32(&item->exStyle) || !r.u32(&item->style)) return false;
  } else {
    if (!r.u32(&item->style) || !r.u32(&item->exStyle)) return false;
  }
  if (!r.s16(&item->x) || !r.s16(&item->y) || !r.s16(&item->cx) || !r.s16(&item->cy)) return false;
  if (extended) {
    if (!r.u32(&item->id)) return false;
  } else {
    uint16_t id;
    if (!r.u16(&id)) return false;
    item->id = id;
  }
  uint16_t classOrdinal = 0;
  if (!r.nameOrOrdinal(&item->className, &classOrdinal)) return false;
  if (classOrdinal) item->className = classOfOrdinal(classOrdinal);
  if (!r.nameOrOrdinal(&item->text, &item->textOrdinal)) return false;
  // nameOrOrdinal has put the "#n" form into the text; it is removed so that it does not show up
  // as the control's title.
  if (item->textOrdinal) item->text.clear();
  uint16_t extra;
  // The count of creation data bytes. They are skipped unread, but must lie within the size.
  if (!r.u16(&extra)) return false;
  return r.skip(extra);
}

bool readFont(Reader& r, bool extended, ParsedDialog* out) {
  if (!r.u16(&out->pointSize)) return false;
  if (extended) {
    // Weight, italic and charset are read only to move the cursor to the face name; the parsed
    // dialog has no fields for them.
    uint16_t weight;
    uint8_t italic, charset;
    if (!r.u16(&weight) || !r.u8(&italic) || !r.u8(&charset)) return false;
  }
  return r.text(&out->face);
}

}  // namespace

// Resets the output first, then fills it as it reads, so after a false return it may hold part of
// a dialog and should not be used.
bool parseDialogTemplate(const uint8_t* data, size_t size, ParsedDialog* out) {
  if (!data || !out) return false;
  Reader r(data, size);
  *out = ParsedDialog();
  uint16_t version, signature;
  if (!r.u16(&version) || !r.u16(&signature)) return false;
  bool extended = version == 1 && signature == kExtendedSignature;
  uint16_t count;
  if (extended) {
    uint32_t help;
    if (!r.u32(&help) || !r.u32(&out->exStyle) || !r.u32(&out->style)) return false;
  } else {
    // In the plain form the four bytes just tested are the style itself, so reading starts over
    // from the first byte.
    Reader again(data, size);
    if (!again.u32(&out->style) || !again.u32(&out->exStyle)) return false;
    r = again;
  }
  if (!r.u16(&count) || !r.s16(&out->x) || !r.s16(&out->y) || !r.s16(&out->cx) || !r.s16(&out->cy)) return false;
  uint16_t ordinal;
  // Both calls share one ordinal variable. The menu's value is overwritten by the class's, which
  // is the one tested on the next line.
  if (!r.nameOrOrdinal(&out->menu, &ordinal) || !r.nameOrOrdinal(&out->className, &ordinal)) return false;
  if (ordinal) out->className = classOfOrdinal(ordinal);
  if (!r.text(&out->caption)) return false;
  out->hasFont = (out->style & DS_SETFONT) != 0;
  // The font fields exist in the bytes only when DS_SETFONT is set; reading them without it would
  // eat into the first item.
  if (out->hasFont && !readFont(r, extended, out)) return false;
  for (uint16_t i = 0; i < count; ++i) {
    DialogItem item;
    if (!readItem(r, extended, &item)) return false;
    out->items.push_back(std::move(item));
  }
  return true;
}

}  // namespace rk::win

namespace rk::res {

namespace {

// Compares with equalFold and leaves the output alone when no name matches.
bool ordinalOf(std::string_view name, uint16_t* ordinal) {
  for (const auto& o : rk::win::kOrdinals) {
    if (rk::win::equalFold(name, o.name)) {
      *ordinal = o.ordinal;
      return true;
    }
  }
  return false;
}

}  // namespace

DialogTemplate::DialogTemplate(DWORD style, int x, int y, int cx, int cy, std::string_view caption)
    : style_(style), x_(x), y_(y), cx_(cx), cy_(cy), caption_(caption) {}

DialogTemplate& DialogTemplate::exStyle(DWORD exStyle) {
  exStyle_ = exStyle;
  return *this;
}

DialogTemplate& DialogTemplate::windowClass(std::string_view className) {
  className_ = className;
  return *this;
}

DialogTemplate& DialogTemplate::font(WORD pointSize, std::string_view face) {
  pointSize_ = pointSize;
  face_ = face;
  // The style bit and the font fields belong together: bytes() writes the fields, and a reader
  // expects them, only with this bit.
  style_ |= DS_SETFONT;
  return *this;
}

DialogTemplate& DialogTemplate::control(std::string_view className, std::string_view text, int id, DWORD style,
                                        int x, int y, int cx, int cy, DWORD exStyle) {
  // WS_CHILD and WS_VISIBLE are added to whatever style the caller gives.
  items_.push_back({std::string(className), std::string(text), id, static_cast<DWORD>(style | WS_CHILD | WS_VISIBLE), exStyle, x, y, cx, cy});
  return *this;
}

// Writes the plain form in the order parseDialogTemplate reads it; a change to one needs the same
// change in the other. Coordinates are cut to 16 bits and read back signed, so -5 is stored as
// FFFB and returns as -5. Ids are read back unsigned: -1 returns as 65535.
std::vector<uint8_t> DialogTemplate::bytes() const {
  rk::win::Writer w;
  w.u32(style_);
  w.u32(exStyle_);
  w.u16(static_cast<uint16_t>(items_.size()));
  w.u16(static_cast<uint16_t>(x_));
  w.u16(static_cast<uint16_t>(y_));
  w.u16(static_cast<uint16_t>(cx_));
  w.u16(static_cast<uint16_t>(cy_));
  w.u16(0);  // no menu
  w.text(className_);
  w.text(caption_);
  if (style_ & DS_SETFONT) {
    w.u16(pointSize_);
    w.text(face_);
  }
  for (const Item& item : items_) {
    w.align4();
    w.u32(item.style);
    w.u32(item.exStyle);
    w.u16(static_cast<uint16_t>(item.x));
    w.u16(static_cast<uint16_t>(item.y));
    w.u16(static_cast<uint16_t>(item.cx));
    w.u16(static_cast<uint16_t>(item.cy));
    w.u16(static_cast<uint16_t>(item.id));
    uint16_t ordinal;
    if (ordinalOf(item.className, &ordinal)) {
      w.u16(0xFFFF);
      w.u16(ordinal);
    } else {
      w.text(item.className);
    }
    w.text(item.text);
    w.u16(0);  // no creation data
  }
  return w.bytes;
}

}  // namespace rk::res
