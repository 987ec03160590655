// The check that a source stands as its own work file, in one pass over its
// raw lines: each pair split as the import's tokenizer splits it, each value
// as the work writer would write it (the same text, or a number the import
// reads alike from both spellings), the sections, tables, blocks, entities
// and chains as the writer leaves them. Stops at the first group the writer
// would change.
#include "as_work.h"

#include <array>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "group_codes.h"
#include "header_scan.h"
#include "number_text.h"
#include "pair_scanner.h"
#include "text_codec.h"

namespace rk::dxf {

namespace {

constexpr std::string_view kSectionNames[] = {"HEADER", "TABLES", "BLOCKS", "ENTITIES", "OBJECTS"};
constexpr int kObjectsSection = 4;
// The kinds the work file carries as they stand (entity_stream.cpp keeps the same list).
constexpr std::string_view kPlainKinds[] = {"LINE",  "3DLINE", "CIRCLE", "ARC",  "POINT",   "3DFACE",
                                            "SOLID", "TRACE",  "TEXT",   "MTEXT", "ELLIPSE", "XLINE",
                                            "RAY",   "MLINE",  "LEADER", "DIMENSION"};
// Groups the work file leaves out that the import still holds in memory as
// a list when it reads the source (CLASSES, the objects of OBJECTS): beyond
// this many the rewrite costs less.
constexpr size_t kListedMost = 20000;
// Names the work file leaves out that the import must not meet as they stand.
constexpr std::string_view kOutOfPlaceNames[] = {"VERTEX", "SEQEND", "ATTRIB", "BLOCK", "ENDBLK", ""};
constexpr size_t kHeadWindowBytes = 64 << 10;

bool isPlainKind(std::string_view name) {
  for (std::string_view k : kPlainKinds)
    if (k == name) return true;
  return false;
}

bool isOutOfPlace(std::string_view name) {
  for (std::string_view k : kOutOfPlaceNames)
    if (k == name) return true;
  return false;
}

// What a member of an entity needs to stand, by its code: kOther for the
// codes the general path looks at more closely (the record name, a
// comment, the counts of attributes and points, binary data, unknown codes).
enum class MemberClass : unsigned char { kOther, kText, kReal, kInteger };

std::array<MemberClass, kLastDefinedCode + 1> memberClasses() {
  std::array<MemberClass, kLastDefinedCode + 1> classes = {};
  for (int code = 1; code <= kLastDefinedCode; ++code) {
    MemberClass& c = classes[static_cast<size_t>(code)];
    switch (valueKindOf(code)) {
      case ValueKind::kText: c = MemberClass::kText; break;
      case ValueKind::kReal: c = MemberClass::kReal; break;
      case ValueKind::kInt16:
      case ValueKind::kInt32:
      case ValueKind::kInt64:
      case ValueKind::kBool: c = MemberClass::kInteger; break;
      default: c = MemberClass::kOther; break;
    }
  }
  for (int code : {999, 66, 73, 74}) classes[static_cast<size_t>(code)] = MemberClass::kOther;
  return classes;
}

const std::array<MemberClass, kLastDefinedCode + 1> kMemberClasses = memberClasses();

// The work writer's rules turned around, fed one raw pair at a time.
class AsWorkCheck {
 public:
  explicit AsWorkCheck(TextCodec& codec) : codec_(codec) {}
  // False when the writer would change something at this pair (why() tells);
  // `plain`: the value holds ASCII only and no backslash; `padded`: 16
  // bytes are readable from its start on.
  inline bool group(int code, std::string_view value, bool plain, bool padded);
  bool finished() const { return place_ == Place::kEnd; }
  const char* why() const { return why_; }

 private:
  enum class Place { kTop, kName, kHeader, kClasses, kTables, kBlocks, kEntities, kObjects, kEnd };
  // kSkip: an entity of a kind the work file leaves out and the import passes over.
  enum class Mode { kDrop, kKeep, kPolyline, kInsert, kSpline, kBlock, kSkip };
  enum class Chain { kNone, kPolyline, kAttribs };

  bool memberStandsAtOnce(int code, std::string_view value, bool plain, bool padded) const;
  bool groupAlone(int code, std::string_view value, bool plain, bool padded);
  bool refuse(const char* why) {
    why_ = why;
    return false;
  }
  int sectionCount() const { return versionHasObjects(acadver_) ? kObjectsSection + 1 : kObjectsSection; }
  bool topLevel(std::string_view name);
  void enterSection();
  bool endSection();
  bool record(std::string_view name);
  bool member(int code, std::string_view value);
  bool headerGroup(int code, std::string_view value);
  bool tableRecord(std::string_view name);
  bool entityRecord(std::string_view name);
  bool finishEntity();
  bool openEntity(std::string_view name);
  void startEntity(Mode mode);
  bool valueStands(int code, std::string_view value);
  bool textStands(int code, std::string_view value);
  bool listed(int code, std::string_view value);

  TextCodec& codec_;
  std::string scratch_;
  bool plain_ = false;  // the value of the pair at hand holds ASCII only and no backslash
  bool padded_ = false;  // 16 bytes are readable from the value's start on
  const char* why_ = nullptr;
  Place place_ = Place::kTop;
  int next_ = 0;  // the section that comes next, in the work file's order
  bool classesSeen_ = false;
  size_t listed_ = 0;  // groups of CLASSES and of the objects left out
  // HEADER
  std::string variable_;
  std::string acadver_;
  bool afterAcadver_ = false;
  bool codepageSeen_ = false;
  int lastHeaderCode_ = -1;
  // TABLES and OBJECTS
  bool recordKept_ = false;
  bool tableOpen_ = false;
  // BLOCKS and ENTITIES
  Mode mode_ = Mode::kDrop;
  Chain chain_ = Chain::kNone;
  size_t vertices_ = 0;
  bool announces_ = false;
  int64_t controlPoints_ = 0, fitPoints_ = 0;
  bool blockOpen_ = false;
};

// Most pairs are members of an entity whose value stands as it is: taken
// here at once, where the general path would take them too (a member of
// an entity being read, of a code it has no rule for, its value a plain
// text or a number in its written form); any other pair goes that path.
bool AsWorkCheck::group(int code, std::string_view value, bool plain, bool padded) {
  return memberStandsAtOnce(code, value, plain, padded) || groupAlone(code, value, plain, padded);
}

[[gnu::always_inline]] inline bool AsWorkCheck::memberStandsAtOnce(int code, std::string_view value, bool plain,
                                                                   bool padded) const {
  if (mode_ == Mode::kDrop || (place_ != Place::kEntities && place_ != Place::kBlocks) || code <= 0 ||
      code > kLastDefinedCode)
    return false;
  switch (kMemberClasses[static_cast<size_t>(code)]) {
    case MemberClass::kText: return plain && !value.empty();
    case MemberClass::kReal: return padded ? realStandsReadable16(value) : realStandsAsWritten(value);
    case MemberClass::kInteger: return integerStandsAsWritten(value);
    case MemberClass::kOther: return false;
  }
  return false;
}

bool AsWorkCheck::groupAlone(int code, std::string_view value, bool plain, bool padded) {
  plain_ = plain;
  padded_ = padded;
  // Between sections the import reads one pair at a time, which passes over comments.
  if (code == 999) return place_ == Place::kTop || refuse("a comment inside a section");
  switch (place_) {
    case Place::kEnd: return refuse("groups after EOF");
    case Place::kName:
      // The import passes over CLASSES as a whole; the work file has none.
      if (code == 2 && value == "CLASSES" && next_ == 1 && !classesSeen_) {
        classesSeen_ = true;
        place_ = Place::kClasses;
        return true;
      }
      if (code != 2 || value != kSectionNames[next_]) return refuse("a section out of the work file's order");
      enterSection();
      return true;
    default: break;
  }
  if (code == 0) {
    if (trimBlanks(value).size() != value.size()) return refuse("a record name with blanks around it");
    if (place_ == Place::kTop) return topLevel(value);
    if (value == "ENDSEC") return endSection();
    if (value == "SECTION" || value == "EOF") return refuse("a section without ENDSEC");
    return record(value);
  }
  if (place_ == Place::kTop) return refuse("a group outside the sections");
  return member(code, value);
}

bool AsWorkCheck::topLevel(std::string_view name) {
  if (name == "SECTION") {
    if (next_ >= sectionCount()) return refuse("a section the work file does not have");
    place_ = Place::kName;
    return true;
  }
  if (name == "EOF") {
    if (next_ != sectionCount()) return refuse("a section the work file has is missing");
    place_ = Place::kEnd;
    return true;
  }
  return refuse("a group outside the sections");
}

void AsWorkCheck::enterSection() {
  static constexpr Place kPlaces[] = {Place::kHeader, Place::kTables, Place::kBlocks, Place::kEntities,
                                      Place::kObjects};
  place_ = kPlaces[next_++];
  recordKept_ = false;
  variable_.clear();
}

bool AsWorkCheck::endSection() {
  switch (place_) {
    case Place::kHeader:
      // Without a code page the writer adds one at the end: after a lone
      // variable name it would become that variable's value.
      if (!codepageSeen_ && lastHeaderCode_ == 9) return refuse("a header ending in a variable name");
      break;
    case Place::kTables:
      if (tableOpen_) return refuse("a table without ENDTAB");
      break;
    case Place::kBlocks:
    case Place::kEntities:
      if (!finishEntity()) return false;
      if (chain_ != Chain::kNone) return refuse("a POLYLINE or attributes without SEQEND at the section's end");
      if (blockOpen_) return refuse("a block without ENDBLK");
      break;
    default: break;
  }
  place_ = Place::kTop;
  return true;
}

bool AsWorkCheck::record(std::string_view name) {
  switch (place_) {
    case Place::kHeader: return refuse("a record in the header");
    case Place::kClasses: return listed(0, name);
    case Place::kTables: return tableRecord(name);
    case Place::kObjects:
      // Of the objects the work file keeps only the MLINE styles; the
      // import looks at no other (but for a style's subclass marker).
      recordKept_ = name == "MLINESTYLE";
      return recordKept_ || listed(0, name);
    default: return entityRecord(name);
  }
}

// A group the work file leaves out that the import reads into a list and
// never looks at, whatever its value (it may not start an MLINE style
// there, and a record's name ends the list where it says ENDSEC); but a
// number must be one, as the engine reads it on its way to the work file.
bool AsWorkCheck::listed(int code, std::string_view value) {
  if (++listed_ > kListedMost) return refuse("more groups left out than the import should hold");
  if (code == 100 && value == "AcDbMlineStyle") return refuse("an MLINE style's marker outside its object");
  char buffer[kNumberTextSize];
  std::string_view number;
  switch (valueKindOf(code)) {
    case ValueKind::kReal: return realText(value, number, buffer) || refuse("a number the engine cannot read");
    case ValueKind::kInt16:
    case ValueKind::kInt32:
    case ValueKind::kInt64:
    case ValueKind::kBool: return integerText(value, number, buffer) || refuse("a number the engine cannot read");
    default: return true;
  }
}

bool AsWorkCheck::member(int code, std::string_view value) {
  switch (place_) {
    case Place::kHeader: return headerGroup(code, value);
    case Place::kClasses: return listed(code, value);
    case Place::kObjects: return recordKept_ ? valueStands(code, value) : listed(code, value);
    case Place::kTables:
      if (!recordKept_) return refuse("a group outside a record");
      return valueStands(code, value);
    default: break;
  }
  if (mode_ == Mode::kDrop) return refuse("a group outside an entity");
  if (!valueStands(code, value)) return false;
  int64_t n = 0;
  switch (code) {
    case 66: announces_ = true; break;
    case 73: controlPoints_ = parseInteger(value, n) ? n : 0; break;
    case 74: fitPoints_ = parseInteger(value, n) ? n : 0; break;
    default: break;
  }
  return true;
}

// Variable names and the version without blanks around them; the code
// page's value is the writer's own, which the import never reads. A
// variable's value is the group right after its name.
bool AsWorkCheck::headerGroup(int code, std::string_view value) {
  if (!valueStands(code, value)) return false;
  bool trimmed = code == 9 || variable_ == "$ACADVER";
  if (trimmed && trimBlanks(value).size() != value.size()) return refuse("a header name or version with blanks");
  if (variable_ == "$DWGCODEPAGE" && code == 3) codepageSeen_ = true;
  if (afterAcadver_) acadver_.assign(value);
  afterAcadver_ = code == 9 && value == "$ACADVER";
  if (code == 9)
    variable_.assign(value);
  else
    variable_.clear();
  lastHeaderCode_ = code;
  return true;
}

bool AsWorkCheck::tableRecord(std::string_view name) {
  if (name.empty() || !textStands(0, name)) return refuse("a table record name the work file changes");
  if (name == "TABLE") {
    if (tableOpen_) return refuse("a TABLE inside an open one");
    tableOpen_ = true;
  } else if (name == "ENDTAB") {
    if (!tableOpen_) return refuse("ENDTAB without TABLE");
    tableOpen_ = false;
  } else if (!tableOpen_) {
    return refuse("a table record outside a TABLE");
  }
  recordKept_ = true;
  return true;
}

bool AsWorkCheck::entityRecord(std::string_view name) { return finishEntity() && openEntity(name); }

void AsWorkCheck::startEntity(Mode mode) {
  mode_ = mode;
  announces_ = false;
  controlPoints_ = fitPoints_ = 0;
}

// The record before the next one ends: a SPLINE must declare points, a
// POLYLINE opens its chain of vertices, an INSERT with group 66 its
// attributes.
bool AsWorkCheck::finishEntity() {
  switch (mode_) {
    case Mode::kSpline:
      if (controlPoints_ <= 0 && fitPoints_ <= 0) return refuse("a SPLINE without points");
      break;
    case Mode::kPolyline:
      chain_ = Chain::kPolyline;
      vertices_ = 0;
      break;
    case Mode::kInsert:
      if (announces_) chain_ = Chain::kAttribs;
      break;
    default: break;
  }
  mode_ = Mode::kDrop;
  return true;
}

bool AsWorkCheck::openEntity(std::string_view name) {
  switch (chain_) {
    case Chain::kPolyline:
      if (name == "VERTEX") {
        ++vertices_;
        startEntity(Mode::kKeep);
        return true;
      }
      if (name != "SEQEND" || vertices_ == 0) return refuse("a POLYLINE not continued by VERTEX ... SEQEND");
      chain_ = Chain::kNone;
      startEntity(Mode::kKeep);
      return true;
    case Chain::kAttribs:
      if (name != "ATTRIB" && name != "SEQEND") return refuse("attributes not closed by SEQEND");
      if (name == "SEQEND") chain_ = Chain::kNone;
      startEntity(Mode::kKeep);
      return true;
    case Chain::kNone: break;
  }
  if (place_ == Place::kBlocks) {
    if (name == "BLOCK") {
      if (blockOpen_) return refuse("a BLOCK without ENDBLK");
      blockOpen_ = true;
      startEntity(Mode::kBlock);
      return true;
    }
    if (name == "ENDBLK") {
      if (!blockOpen_) return refuse("ENDBLK without BLOCK");
      blockOpen_ = false;
      startEntity(Mode::kKeep);
      return true;
    }
    if (!blockOpen_) return refuse("an entity outside a block");
  }
  if (isPlainKind(name)) startEntity(Mode::kKeep);
  else if (name == "POLYLINE") startEntity(Mode::kPolyline);
  else if (name == "INSERT") startEntity(Mode::kInsert);
  else if (name == "SPLINE") startEntity(Mode::kSpline);
  else if (name == "LWPOLYLINE") return refuse("an LWPOLYLINE, which the work file writes as POLYLINE");
  // The import passes over an entity of another kind, as the work file leaves it out; a block's
  // entities it reads more than one way.
  else if (place_ == Place::kBlocks || isOutOfPlace(name)) return refuse("an entity the work file leaves out");
  else startEntity(Mode::kSkip);
  return true;
}

bool AsWorkCheck::valueStands(int code, std::string_view value) {
  switch (valueKindOf(code)) {
    case ValueKind::kText:
    case ValueKind::kUnknown: return textStands(code, value);
    case ValueKind::kReal:
      return (padded_ ? realStandsReadable16(value) : realStandsAsWritten(value)) ||
             refuse("a real the import would read otherwise");
    case ValueKind::kInt16:
    case ValueKind::kInt32:
    case ValueKind::kInt64:
    case ValueKind::kBool: return integerStandsAsWritten(value) || refuse("an integer the import would read otherwise");
    case ValueKind::kChunk:
      if (value.empty() || trimBlanks(value).size() != value.size()) return refuse("binary data the work file changes");
      return true;
  }
  return refuse("a group of an unknown kind");
}

// A text the writer keeps as it stands: in code page 932 already, not cut,
// not empty where the import refuses it or the writer fills it in.
bool AsWorkCheck::textStands(int code, std::string_view value) {
  if (value.empty()) {
    if (code == kLayerCode || !emptyValueAllowed(code))
      return refuse("an empty value the work file fills or leaves out");
    return true;
  }
  if (plain_) return true;
  return codec_.toWork(value, scratch_) == value || refuse("a text the work file converts");
}

bool scanPairs(PairScanner& scanner, const HeaderInfo& header, const char*& why) {
  TextCodec codec(header.acadver, header.codepage);
  AsWorkCheck check(codec);
  bool stopped = false;
  int r = scanner.forEach([&](int code, std::string_view value, bool plain) __attribute__((always_inline)) {
    stopped = !check.group(code, value, plain, scanner.end() - value.data() >= 16);
    return !stopped && !check.finished();
  });
  if (stopped) {
    why = check.why();
    return false;
  }
  if (r < 0) {
    why = scanner.why();
    return false;
  }
  if (!check.finished()) {
    why = "no EOF";
    return false;
  }
  if (!scanner.atEnd()) {
    why = "bytes after EOF";
    return false;
  }
  return true;
}

// Whether the bytes name a section that the work file leaves out ("0",
// "SECTION", "2" and the name, each on a line of its own; the first line
// may be cut). The check would refuse it where it meets it, but such a
// section (a thumbnail, application data) mostly comes last.
bool namesForeignSection(std::string_view bytes) {
  static constexpr std::string_view kKept[] = {"HEADER", "CLASSES", "TABLES", "BLOCKS", "ENTITIES", "OBJECTS"};
  std::string_view lines[4];  // the last four lines, the latest last
  size_t seen = 0;
  for (size_t at = bytes.find('\n'); at != std::string_view::npos && at + 1 < bytes.size();) {
    size_t end = bytes.find('\n', at + 1);
    if (end == std::string_view::npos) break;
    std::string_view line = bytes.substr(at + 1, end - at - 1);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    for (int i = 0; i < 3; ++i) lines[i] = lines[i + 1];
    lines[3] = trimBlanks(line);
    at = end;
    if (++seen < 4 || lines[1] != "SECTION" || lines[0] != "0" || lines[2] != "2") continue;
    bool kept = false;
    for (std::string_view k : kKept) kept = kept || lines[3] == k;
    if (!kept) return true;
  }
  return false;
}

bool headerReadable(ScanResult scan, const char*& why) {
  if (scan != ScanResult::kNotDxf && scan != ScanResult::kMalformed) return true;
  why = "a head the engine cannot read";
  return false;
}

// Bytes a value line may hold for WrittenCheck: the scan finds no bad byte
// among them and calls them plain.
bool plainLine(std::string_view value) {
  for (char c : value) {
    unsigned char b = static_cast<unsigned char>(c);
    if ((b < 0x20 && b != '\t') || b >= 0x80 || b == '\\') return false;
  }
  return true;
}

}  // namespace

// The codec is never asked: a value that is not plain gives up first.
struct WrittenCheck::Check {
  TextCodec codec{"", ""};
  AsWorkCheck check{codec};
};

WrittenCheck::WrittenCheck() : check_(std::make_unique<Check>()) {}
WrittenCheck::~WrittenCheck() = default;

// A pair as appendGroup writes it reads back as the scan reads it: a code
// line it takes (three columns, or four digits from 1000 on), the value as
// it stands (no line end inside it, it being plain), up to the scan's most;
// 16 bytes readable from the value on or not, a number stands alike.
void WrittenCheck::group(int code, std::string_view value, bool plain) {
  if (failed_) return;
  failed_ = code < 0 || code > kLastDefinedCode || value.size() > kMaxValueBytes || !(plain || plainLine(value)) ||
            !check_->check.group(code, value, true, false);
}

bool WrittenCheck::stands() const { return !failed_ && check_->check.finished(); }

bool standsAsWorkFile(ByteSource& source, std::string_view tail, const char*& why, bool pairsChecked) {
  if (namesForeignSection(tail)) {
    why = "a section the work file does not have";
    return false;
  }
  HeaderInfo header;
  std::string error;
  {
    GroupReader head(source, kHeadWindowBytes);
    if (head.binary()) {
      why = "a binary DXF";
      return false;
    }
    if (!headerReadable(scanHeader(head, header, error), why)) return false;
  }
  if (pairsChecked) return true;
  if (!source.rewind()) {
    why = "a source that cannot be read again";
    return false;
  }
  PairScanner scanner(source, kMaxValueBytes);
  return scanPairs(scanner, header, why);
}

bool standsAsWorkFile(std::string_view bytes, const char*& why) {
  if (sourceFormOf(bytes) != SourceForm::kAscii) {
    why = "no ASCII DXF";
    return false;
  }
  if (namesForeignSection(bytes.substr(bytes.size() - std::min(bytes.size(), kTailBytes)))) {
    why = "a section the work file does not have";
    return false;
  }
  HeaderInfo header;
  std::string error;
  if (!headerReadable(scanHeader(bytes, header, error), why)) return false;
  PairScanner scanner(bytes, kMaxValueBytes);
  return scanPairs(scanner, header, why);
}

}  // namespace rk::dxf
