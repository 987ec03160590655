// What the first bytes of a DWG say: the version it opens with and, from
// DWG 2004 on, whether a password encrypts its data (bit 0 of the security
// flags, a little-endian 32-bit word at offset 0x18). The analysis and dconv
// both judge a DWG source by this alone.
#include <cstdint>

#include "RkDxfEngine.h"
#include "group_reader.h"

namespace rk::dxf {

namespace {

struct Release {
  const char* version;
  const char* name;
};

// The versions LibreDWG reads (R13 to 2018).
constexpr Release kReadable[] = {
    {"AC1012", "R13"},   {"AC1013", "R13"},   {"AC1014", "R14"},   {"AC1015", "R2000"}, {"AC1018", "R2004"},
    {"AC1021", "R2007"}, {"AC1024", "R2010"}, {"AC1027", "R2013"}, {"AC1032", "R2018"},
};
// Older versions, which it does not read.
constexpr Release kOlder[] = {
    {"MC0.0", "R1.0"},   {"AC1.2", "R1.2"},    {"AC1.40", "R1.40"}, {"AC1.50", "R2.0"}, {"AC2.10", "R2.10"},
    {"AC1001", "R2.2"},  {"AC1002", "R2.5"},   {"AC1003", "R2.6"},  {"AC1004", "R9"},   {"AC1006", "R10"},
    {"AC1009", "R11/R12"},
};

constexpr size_t kVersionBytes = 6;
constexpr size_t kSecurityFlagsAt = 0x18;
constexpr uint32_t kEncryptedData = 1;
constexpr std::string_view kFirstEncryptable = "AC1018";

bool startsWith(std::string_view text, std::string_view prefix) { return text.substr(0, prefix.size()) == prefix; }

// The version bytes as text that can stand in a message.
std::string printable(std::string_view bytes) {
  std::string out;
  for (char c : bytes.substr(0, kVersionBytes)) out.push_back(c >= 0x20 && c < 0x7F ? c : '?');
  return out;
}

uint32_t littleEndian32(std::string_view bytes, size_t at) {
  uint32_t v = 0;
  for (size_t i = 4; i-- > 0;) v = (v << 8) | static_cast<unsigned char>(bytes[at + i]);
  return v;
}

}  // namespace

DwgHead dwgHeadOf(std::string_view bytes) {
  DwgHead head;
  if (sourceFormOf(bytes) != SourceForm::kDwg) return head;
  head.isDwg = true;
  head.version = printable(bytes);
  for (const Release& r : kReadable) {
    if (!startsWith(bytes, std::string_view(r.version, kVersionBytes))) continue;
    head.release = r.name;
    head.readable = true;
  }
  for (const Release& r : kOlder) {
    if (!startsWith(bytes, r.version)) continue;
    head.version = r.version;
    head.release = r.name;
  }
  if (head.readable && head.version >= kFirstEncryptable && bytes.size() >= kSecurityFlagsAt + 4)
    head.password = (littleEndian32(bytes, kSecurityFlagsAt) & kEncryptedData) != 0;
  return head;
}

std::string dwgRefusal(const DwgHead& head) {
  if (head.readable) return {};
  if (head.release) return "a DWG of version " + head.version + " (" + head.release + "): DWG before R13 is not read";
  return "a DWG of an unknown version (\"" + head.version + "\")";
}

}  // namespace rk::dxf
