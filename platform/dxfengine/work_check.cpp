// The checker of work files: every rule the import relies on, tested on the
// bytes of a finished file, apart from the code that writes them (tests and
// fuzzers run it on every work file the engine makes).
#include <strings.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "RkDxfEngine.h"
#include "RkPlatform.h"
#include "group_codes.h"
#include "number_text.h"

namespace rk::dxf {

namespace {

// Tests a finished work file and reports the first broken rule with its line number, or an empty
// string when none is broken. checkWorkFile hands the bytes to checkLines, which splits them into
// lines, takes these in pairs of group code and value, checks the form of each pair and then feeds
// it to StructureCheck. That class is a state machine over sections, tables, blocks and entities,
// so groups must arrive in file order and end() must come last. Lines and entity names are views
// into the work file, whose bytes must outlive the check.
struct Line {
  std::string_view text;
  size_t number;
};

// The order is the required one, as group() indexes it with nextSection_. OBJECTS stands last so
// that older versions can leave it out by a smaller count.
constexpr std::string_view kSectionOrder[] = {"HEADER", "TABLES", "BLOCKS", "ENTITIES", "OBJECTS"};
// VERTEX, ATTRIB and SEQEND are absent on purpose: entity() accepts them only inside a chain.
constexpr std::string_view kEntityKinds[] = {"LINE",  "3DLINE", "CIRCLE",   "ARC",     "POINT",  "3DFACE",
                                             "SOLID", "TRACE",  "TEXT",     "MTEXT",   "ELLIPSE", "XLINE",
                                             "RAY",   "MLINE",  "LEADER",   "DIMENSION", "POLYLINE", "INSERT",
                                             "SPLINE"};

std::string at(size_t line, const std::string& what) { return "line " + std::to_string(line) + ": " + what; }

// Line ends, forbidden bytes and the split into lines.
std::string splitLines(std::string_view work, std::vector<Line>& lines) {
  size_t start = 0, number = 1;
  for (size_t i = 0; i < work.size(); ++i) {
    char c = work[i];
    // Raw bytes are tested before any line is used, so later checks never meet a zero byte or a
    // stray line end in a value.
    if (c == '\0' || c == '\x1A') return at(number, "a zero or end-of-file byte");
    if (c == '\n') return at(number, "a line feed without carriage return");
    if (c != '\r') continue;
    if (i + 1 >= work.size() || work[i + 1] != '\n') return at(number, "a carriage return without line feed");
    lines.push_back(Line{work.substr(start, i - start), number++});
    start = i + 2;
    // Steps over the line feed just matched; otherwise the test above would report it as a lone
    // one.
    ++i;
  }
  if (start != work.size()) return at(number, "the last line has no line end");
  // Codes and values alternate, so an odd count means the last code has no value. An empty file
  // passes here and fails later in end().
  if (lines.size() % 2 != 0) return at(number, "a group code without value");
  return {};
}

bool parseCodeLine(std::string_view text, int& code) {
  size_t digitsStart = text.find_first_not_of(' ');
  if (digitsStart == std::string_view::npos) return false;
  std::string_view digits = text.substr(digitsStart);
  // "  0" and " 10" fill three columns and pass, "1071" is its own width and passes, while "0"
  // (one column) and "    0" (five) fail.
  size_t width = std::max<size_t>(3, digits.size());
  if (text.size() != width) return false;  // right-aligned in three columns
  int64_t v = 0;
  if (digits.find_first_not_of("-0123456789") != std::string_view::npos || !parseInteger(digits, v)) return false;
  code = static_cast<int>(v);
  return true;
}

// Walks from the front, since the last byte alone does not tell: 0x83 at the end is a cut
// character after ASCII, but a valid trail byte after another 0x83.
bool endsInsideCharacter(std::string_view value) {
  for (size_t i = 0; i < value.size(); ++i)
    if (rkIsSjisLead(static_cast<unsigned char>(value[i]))) {
      if (i + 1 == value.size()) return true;
      ++i;
    }
  return false;
}

std::string checkValue(int code, std::string_view value, size_t line) {
  if (value.size() > kMaxValueBytes) return at(line, "a value longer than 260 bytes");
  if (endsInsideCharacter(value)) return at(line, "a value cut inside a character");
  // An empty layer name is refused whatever emptyValueAllowed says of its code.
  if (value.empty() && (code == kLayerCode || !emptyValueAllowed(code))) return at(line, "an empty value");
  char text[kNumberTextSize];
  switch (valueKindOf(code)) {
    case ValueKind::kReal: {
      double v = 0;
      // The value is parsed, written again and compared, so a real passes only if it is byte for
      // byte what formatReal makes of it.
      if (!parseReal(value, v) || std::string_view(text, formatReal(v, text)) != value)
        return at(line, "a real not in its shortest form: \"" + std::string(value) + "\"");
      return {};
    }
    // The four kinds share one 64-bit round trip: "007" reads as 7 and comes back as "7", so it
    // fails. The narrower ranges are not tested here.
    case ValueKind::kInt16:
    case ValueKind::kInt32:
    case ValueKind::kInt64:
    case ValueKind::kBool: {
      int64_t v = 0;
      if (!parseInteger(value, v) || std::string_view(text, formatInteger(v, text)) != value)
        return at(line, "an integer not in plain form: \"" + std::string(value) + "\"");
      return {};
    }
    default: return {};
  }
}

bool isEntityKind(std::string_view name) {
  for (std::string_view k : kEntityKinds)
    if (k == name) return true;
  return false;
}

// The structure rules, fed one group at a time.
class StructureCheck {
 public:
  std::string group(int code, std::string_view value, size_t line);
  std::string end(size_t line);

 private:
  // kSection waits for SECTION or EOF, kName for the section's name, kBody takes groups until
  // ENDSEC, and kNothing follows EOF.
  enum class Expect { kSection, kName, kBody, kNothing };
  std::string sectionEnds(size_t line);
  std::string record(std::string_view name, size_t line);
  std::string tableRecord(std::string_view name, size_t line);
  std::string blockRecord(std::string_view name, size_t line);
  std::string entity(std::string_view name, size_t line);
  std::string closeEntity(size_t line);

  Expect expect_ = Expect::kSection;
  // Sections begun so far, and so also the index of the next one in kSectionOrder.
  size_t nextSection_ = 0;
  std::string_view section_;
  std::string acadver_;
  // The header variable named by the group just before, empty if that group was no name.
  std::string variable_;
  bool headerEmpty_ = true;
  bool codepageSeen_ = false;
  bool open_ = false;  // a table or a block
  // The entity being read and its chain.
  std::string_view kind_;
  // Group 66 was seen since the last entity was closed.
  bool announces_ = false;
  // Counts the groups 73 and 74 with a positive value, not the points themselves.
  long splinePoints_ = 0;
  // What must follow the last entity. kPolylineHead is a POLYLINE still without a VERTEX, where
  // SEQEND is not yet accepted.
  enum class Chain { kNone, kPolylineHead, kPolyline, kAttribs } chain_ = Chain::kNone;
};

// An entity can be judged only once all its groups are read, so this runs when the next record,
// the block's end or the section's end arrives. With no entity open it only resets the counters
// and leaves the chain alone.
std::string StructureCheck::closeEntity(size_t line) {
  if (kind_ == "SPLINE" && splinePoints_ <= 0) return at(line, "a SPLINE without points");
  if (kind_ == "POLYLINE") chain_ = Chain::kPolylineHead;
  if (kind_ == "INSERT" && announces_) chain_ = Chain::kAttribs;
  kind_ = {};
  announces_ = false;
  splinePoints_ = 0;
  return {};
}

std::string StructureCheck::entity(std::string_view name, size_t line) {
  // Closing comes first because it may start the chain that the switch then tests. POLYLINE,
  // VERTEX, SEQEND goes through kPolylineHead and kPolyline back to kNone.
  if (std::string e = closeEntity(line); !e.empty()) return e;
  switch (chain_) {
    case Chain::kPolylineHead:
    case Chain::kPolyline:
      if (name == "VERTEX") {
        chain_ = Chain::kPolyline;
        return {};
      }
      if (name == "SEQEND" && chain_ == Chain::kPolyline) {
        chain_ = Chain::kNone;
        return {};
      }
      return at(line, "a POLYLINE not continued by VERTEX ... SEQEND");
    case Chain::kAttribs:
      if (name == "ATTRIB") return {};
      // SEQEND may come directly after the INSERT; unlike a POLYLINE, it needs no member before
      // it.
      if (name == "SEQEND") {
        chain_ = Chain::kNone;
        return {};
      }
      return at(line, "an INSERT with group 66 not continued by ATTRIB ... SEQEND");
    case Chain::kNone: break;
  }
  if (!isEntityKind(name)) return at(line, "an entity the work file does not carry: " + std::string(name));
  kind_ = name;
  return {};
}

std::string StructureCheck::tableRecord(std::string_view name, size_t line) {
  if (name == "TABLE") {
    if (open_) return at(line, "TABLE inside an open one");
    open_ = true;
  } else if (name == "ENDTAB") {
    if (!open_) return at(line, "ENDTAB without TABLE");
    open_ = false;
  } else if (!open_) {
    return at(line, "a record outside a TABLE");
  }
  return {};
}

std::string StructureCheck::blockRecord(std::string_view name, size_t line) {
  if (name != "BLOCK" && name != "ENDBLK") {
    if (!open_) return at(line, "an entity outside a BLOCK");
    return entity(name, line);
  }
  // BLOCK and ENDBLK do not pass through entity(), so the block's last entity is closed here and
  // its chain must be complete.
  if (open_) {
    if (std::string e = closeEntity(line); !e.empty()) return e;
    if (chain_ != Chain::kNone) return at(line, "a chain open at a block's end");
  }
  if (name == "BLOCK") {
    if (open_) return at(line, "BLOCK inside an open one");
    open_ = true;
  } else {
    if (!open_) return at(line, "ENDBLK without BLOCK");
    open_ = false;
  }
  return {};
}

std::string StructureCheck::record(std::string_view name, size_t line) {
  if (name.empty()) return at(line, "a record without a name");
  if (section_ == "HEADER") return at(line, "a record in the header");
  if (section_ == "OBJECTS") return name == "MLINESTYLE" ? std::string() : at(line, "an object other than MLINESTYLE");
  if (section_ == "TABLES") return tableRecord(name, line);
  if (section_ == "BLOCKS") return blockRecord(name, line);
  // Only ENTITIES is left here, because group() admits no section name outside kSectionOrder.
  return entity(name, line);
}

std::string StructureCheck::sectionEnds(size_t line) {
  if (section_ == "ENTITIES" || section_ == "BLOCKS") {
    // No record follows the section's last entity, so a SPLINE without points or an unfinished
    // chain at the very end shows up only here.
    if (std::string e = closeEntity(line); !e.empty()) return e;
    if (chain_ != Chain::kNone) return at(line, "a chain open at the section's end");
  }
  // Passing this test means the next section starts with open_ false, which TABLES and BLOCKS both
  // count on.
  if (open_) return at(line, "a table or block open at the section's end");
  if (section_ == "HEADER") {
    if (!headerEmpty_ && !codepageSeen_) return at(line, "a header without $DWGCODEPAGE");
  }
  expect_ = Expect::kSection;
  return {};
}

std::string StructureCheck::group(int code, std::string_view value, size_t line) {
  switch (expect_) {
    case Expect::kNothing: return at(line, "groups after EOF");
    case Expect::kSection: {
      if (code != 0) return at(line, "a group outside the sections");
      // The import keeps 11 characters of $ACADVER and reads OBJECTS from AC1012 on.
      bool objects = strcasecmp(acadver_.substr(0, 11).c_str(), "AC1012") >= 0;
      // "AC1015" sorts after "AC1012" and asks for five sections; "AC1009", or a header without
      // $ACADVER, asks for four.
      size_t count = objects ? 5 : 4;
      if (value == "EOF") {
        if (nextSection_ != count) return at(line, "EOF before the last section");
        expect_ = Expect::kNothing;
        return {};
      }
      // Refusing a section past the count also keeps the index into kSectionOrder in range in the
      // kName state.
      if (value != "SECTION" || nextSection_ >= count) return at(line, "an unexpected " + std::string(value));
      expect_ = Expect::kName;
      return {};
    }
    case Expect::kName:
      if (code != 2 || value != kSectionOrder[nextSection_])
        return at(line, "section " + std::string(kSectionOrder[nextSection_]) + " expected");
      section_ = kSectionOrder[nextSection_++];
      expect_ = Expect::kBody;
      return {};
    case Expect::kBody: break;
  }
  if (code == 0 && value == "ENDSEC") return sectionEnds(line);
  if (code == 0) return record(value, line);
  if (section_ == "HEADER") {
    headerEmpty_ = false;
    // A variable's value is the group right after its name.
    std::string variable;
    // The swap takes the name and empties variable_ in one step, so a second value group of the
    // same variable finds no name and is ignored.
    variable.swap(variable_);
    if (code == 9) variable_.assign(value);
    if (variable == "$ACADVER") acadver_.assign(value);
    // With a code other than 3 the code page does not count as seen, and sectionEnds reports the
    // header.
    if (variable == "$DWGCODEPAGE" && code == 3) {
      if (value != "ANSI_932") return at(line, "$DWGCODEPAGE is not ANSI_932");
      codepageSeen_ = true;
    }
    return {};
  }
  if (code == 66) announces_ = true;
  // One positive count is enough: 73 with 0 and 74 with 4 add up to 1. strtol needs a terminated
  // string, hence the copy.
  if (kind_ == "SPLINE" && (code == 73 || code == 74)) splinePoints_ += std::strtol(std::string(value).c_str(), nullptr, 10) > 0;
  return {};
}

std::string StructureCheck::end(size_t line) {
  if (expect_ != Expect::kNothing) return at(line, "no EOF at the end");
  return {};
}

std::string checkLines(std::string_view work) {
  std::vector<Line> lines;
  if (std::string e = splitLines(work, lines); !e.empty()) return e;
  StructureCheck structure;
  // splitLines has made sure the count is even, so no line is left over.
  for (size_t i = 0; i + 1 < lines.size(); i += 2) {
    int code = 0;
    if (!parseCodeLine(lines[i].text, code)) return at(lines[i].number, "a group code not right-aligned in three columns");
    std::string_view value = lines[i + 1].text;
    // The value's own form is checked before the structure, so a group breaking both rules is
    // reported for its form.
    if (std::string e = checkValue(code, value, lines[i + 1].number); !e.empty()) return e;
    if (std::string e = structure.group(code, value, lines[i].number); !e.empty()) return e;
  }
  return structure.end(lines.empty() ? 1 : lines.back().number);
}

}  // namespace

// The line list and the messages allocate memory; a failure there comes back as a message and not
// as an exception, so callers only test for an empty result.
std::string checkWorkFile(std::string_view work) {
  try {
    return checkLines(work);
  } catch (...) {
    return "out of memory";  // short enough to need no memory of its own
  }
}

}  // namespace rk::dxf
