// DXF helpers of the tests, independent of the engine's own code: group
// pairs parsed from ASCII text, written back as ASCII or as binary DXF (with
// one- or two-byte codes), cut into sections and records, and files read and
// written whole.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

namespace rktest::dxf {

struct Group {
  int code;
  std::string value;
  bool operator==(const Group&) const = default;
};
using Groups = std::vector<Group>;

struct Record {
  std::string name;  // the value of the record's group 0
  Groups groups;     // the groups after it
  // The value of the first group with `code`, or `fallback`.
  std::string value(int code, const std::string& fallback = {}) const {
    for (const Group& g : groups)
      if (g.code == code) return g.value;
    return fallback;
  }
  size_t count(int code) const {
    size_t n = 0;
    for (const Group& g : groups) n += g.code == code;
    return n;
  }
};

inline std::string readFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

inline void writeFile(const std::filesystem::path& path, std::string_view bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// Lines joined by LF: a readable way to write a small DXF in a test.
inline std::string lines(std::initializer_list<std::string_view> items) {
  std::string text;
  for (std::string_view l : items) {
    text += l;
    text += '\n';
  }
  return text;
}

// Groups of ASCII DXF text, values as they stand (a CR before the LF removed).
inline Groups parseAscii(std::string_view text) {
  std::vector<std::string> ls;
  size_t start = 0;
  while (start < text.size()) {
    size_t nl = text.find('\n', start);
    if (nl == std::string_view::npos) nl = text.size();
    std::string line(text.substr(start, nl - start));
    if (!line.empty() && line.back() == '\r') line.pop_back();
    ls.push_back(line);
    start = nl + 1;
  }
  Groups groups;
  for (size_t i = 0; i + 1 < ls.size(); i += 2) groups.push_back({std::atoi(ls[i].c_str()), ls[i + 1]});
  return groups;
}

inline std::string asciiText(const Groups& groups) {
  std::string text;
  for (const Group& g : groups) {
    std::string code = std::to_string(g.code);
    if (code.size() < 3) code.insert(0, 3 - code.size(), ' ');
    text += code + "\r\n" + g.value + "\r\n";
  }
  return text;
}

// How a binary DXF stores the value of a code (the DXF reference's ranges).
enum class BinaryKind { kText, kReal, kInt16, kInt32, kInt64, kByte, kChunk };
inline BinaryKind binaryKindOf(int c) {
  auto in = [c](int a, int b) { return c >= a && c <= b; };
  if (in(10, 59) || in(110, 149) || in(210, 239) || in(460, 469) || in(1010, 1059)) return BinaryKind::kReal;
  if (in(60, 79) || in(170, 179) || in(270, 289) || in(370, 389) || in(400, 409) || in(1060, 1070))
    return BinaryKind::kInt16;
  if (in(90, 99) || in(420, 429) || in(440, 459) || c == 1071) return BinaryKind::kInt32;
  if (in(160, 169)) return BinaryKind::kInt64;
  if (in(290, 299)) return BinaryKind::kByte;
  if (in(310, 319) || c == 1004) return BinaryKind::kChunk;
  return BinaryKind::kText;
}

inline void putLittleEndian(std::string& out, uint64_t v, int bytes) {
  for (int i = 0; i < bytes; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}

// A text as binary DXF stores it: the ASCII form's "^J" is a line feed,
// "^ " a caret.
inline std::string caretDecoded(const std::string& text) {
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '^' && i + 1 < text.size() && (text[i + 1] == ' ' || (text[i + 1] >= 'A' && text[i + 1] <= '_'))) {
      out.push_back(text[i + 1] == ' ' ? '^' : static_cast<char>(text[i + 1] - 0x40));
      ++i;
    } else {
      out.push_back(text[i]);
    }
  }
  return out;
}

// A binary DXF of the groups, codes of `codeWidth` bytes (1: 255 escapes a
// two-byte code). Numbers are converted from their text, texts from caret form.
inline std::string binaryText(const Groups& groups, int codeWidth) {
  std::string out("AutoCAD Binary DXF\r\n\x1a\0", 22);
  for (const Group& g : groups) {
    if (codeWidth == 2) {
      putLittleEndian(out, static_cast<uint16_t>(g.code), 2);
    } else if (g.code >= 0 && g.code < 255) {
      out.push_back(static_cast<char>(g.code));
    } else {
      out.push_back(static_cast<char>(255));
      putLittleEndian(out, static_cast<uint16_t>(g.code), 2);
    }
    switch (binaryKindOf(g.code)) {
      case BinaryKind::kText: out += caretDecoded(g.value); out.push_back('\0'); break;
      case BinaryKind::kReal: {
        double d = std::strtod(g.value.c_str(), nullptr);
        uint64_t bits;
        std::memcpy(&bits, &d, sizeof bits);
        putLittleEndian(out, bits, 8);
        break;
      }
      case BinaryKind::kInt16: putLittleEndian(out, static_cast<uint64_t>(std::atoll(g.value.c_str())), 2); break;
      case BinaryKind::kInt32: putLittleEndian(out, static_cast<uint64_t>(std::atoll(g.value.c_str())), 4); break;
      case BinaryKind::kInt64: putLittleEndian(out, static_cast<uint64_t>(std::atoll(g.value.c_str())), 8); break;
      case BinaryKind::kByte: out.push_back(static_cast<char>(std::atoi(g.value.c_str()))); break;
      case BinaryKind::kChunk: {
        std::string bytes;
        for (size_t i = 0; i + 1 < g.value.size(); i += 2)
          bytes.push_back(static_cast<char>(std::strtol(g.value.substr(i, 2).c_str(), nullptr, 16)));
        out.push_back(static_cast<char>(bytes.size()));
        out += bytes;
        break;
      }
    }
  }
  return out;
}

// A little-endian 32-bit field of the engine's status block.
inline int32_t statusField(const unsigned char* block, size_t offset) {
  return static_cast<int32_t>(block[offset] | block[offset + 1] << 8 | block[offset + 2] << 16 |
                              static_cast<uint32_t>(block[offset + 3]) << 24);
}

// The names of the sections in order.
inline std::vector<std::string> sectionNames(const Groups& groups) {
  std::vector<std::string> names;
  for (size_t i = 0; i + 1 < groups.size(); ++i)
    if (groups[i] == Group{0, "SECTION"} && groups[i + 1].code == 2) names.push_back(groups[i + 1].value);
  return names;
}

// The groups inside the first section of that name (empty when absent).
inline Groups section(const Groups& groups, std::string_view name) {
  for (size_t i = 0; i + 1 < groups.size(); ++i) {
    if (!(groups[i] == Group{0, "SECTION"}) || groups[i + 1].code != 2 || groups[i + 1].value != name) continue;
    Groups inside;
    for (size_t k = i + 2; k < groups.size() && !(groups[k] == Group{0, "ENDSEC"}); ++k) inside.push_back(groups[k]);
    return inside;
  }
  return {};
}

// A section's groups cut into records at every group 0.
inline std::vector<Record> records(const Groups& sectionGroups) {
  std::vector<Record> list;
  for (const Group& g : sectionGroups) {
    if (g.code == 0)
      list.push_back({g.value, {}});
    else if (!list.empty())
      list.back().groups.push_back(g);
  }
  return list;
}

inline std::vector<std::string> recordNames(const std::vector<Record>& list) {
  std::vector<std::string> names;
  for (const Record& r : list) names.push_back(r.name);
  return names;
}

}  // namespace rktest::dxf
