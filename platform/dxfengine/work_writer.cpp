// Building the work DXF from a source in one pass over its groups: sections
// are told apart by their names, each kept section's groups go through the
// rules of its kind (header variables, table records, entities, MLINESTYLE
// objects), every value through the text and length rules.
#include "work_writer.h"

#include <memory>

#include "RkPlatform.h"
#include "dxf_output.h"
#include "entity_stream.h"
#include "file_io.h"
#include "group_codes.h"
#include "group_reader.h"
#include "header_scan.h"
#include "number_text.h"
#include "text_codec.h"

namespace rk::dxf {

namespace {

constexpr std::string_view kSectionNames[] = {"HEADER", "TABLES", "BLOCKS", "ENTITIES", "OBJECTS"};
constexpr std::string_view kCodepageValue = "ANSI_932";
// The head of a source is read through a smaller window (it grows for a large header).
constexpr size_t kHeadWindowBytes = 64 << 10;

// Where the builder stands between groups.
enum class Place { kOutside, kSectionName, kSkipped, kInSection };

class WorkBuilder {
 public:
  WorkBuilder(WorkDocument& doc, TextCodec& codec) : doc_(doc), codec_(codec) {}
  bool run(GroupReader& reader, std::string& error);

 private:
  void structure(std::string_view name);
  void beginSection(std::string_view name);
  void endSection();
  void group(const Group& g);
  bool prepare(int code, std::string_view value, std::string_view& out);
  void headerGroup(int code, std::string_view value);
  static bool fillEmpty(int code, std::string_view& value);
  void tableRecord(std::string_view name);
  void objectRecord(std::string_view name);

  WorkDocument& doc_;
  TextCodec& codec_;
  Place place_ = Place::kOutside;
  int section_ = -1;
  std::string scratch_;
  std::string cut_;
  // HEADER
  std::string variable_;
  bool codepageWritten_ = false;
  // TABLES and OBJECTS: whether the current record is written.
  bool recordKept_ = false;
  bool tableOpen_ = false;
  // BLOCKS and ENTITIES
  std::unique_ptr<EntityStream> blocks_;
  std::unique_ptr<EntityStream> entities_;
  EntityStream* stream_ = nullptr;
};

bool WorkBuilder::run(GroupReader& reader, std::string& error) {
  blocks_ = std::make_unique<EntityStream>(doc_.sections[WorkDocument::kBlocks], true);
  entities_ = std::make_unique<EntityStream>(doc_.sections[WorkDocument::kEntities], false);
  Group g;
  int r;
  while ((r = reader.next(g)) == 1) {
    if (g.code == 999) continue;  // comments are no part of the drawing
    if (g.code == 0) {
      std::string_view name = trimBlanks(g.value);
      if (name == "EOF") break;
      if (name == "SECTION" || name == "ENDSEC") {
        structure(name);
        continue;
      }
    }
    group(g);
  }
  if (r < 0) {
    error = reader.error();
    return false;
  }
  endSection();
  return true;
}

void WorkBuilder::structure(std::string_view name) {
  endSection();
  place_ = name == "SECTION" ? Place::kSectionName : Place::kOutside;
}

void WorkBuilder::beginSection(std::string_view name) {
  place_ = Place::kSkipped;
  for (int i = 0; i < WorkDocument::kSectionCount; ++i)
    if (name == kSectionNames[i]) {
      section_ = i;
      place_ = Place::kInSection;
    }
  if (section_ == WorkDocument::kBlocks) stream_ = blocks_.get();
  if (section_ == WorkDocument::kEntities) stream_ = entities_.get();
  variable_.clear();
  recordKept_ = false;
}

void WorkBuilder::endSection() {
  if (place_ == Place::kInSection) {
    TextBuffer& out = doc_.sections[section_];
    if (stream_) stream_->end();
    if (section_ == WorkDocument::kTables && tableOpen_) appendGroup(out, 0, "ENDTAB");
    if (section_ == WorkDocument::kHeader && !codepageWritten_) {
      appendGroup(out, 9, "$DWGCODEPAGE");
      appendGroup(out, 3, kCodepageValue);
      codepageWritten_ = true;
    }
  }
  tableOpen_ = false;
  stream_ = nullptr;
  section_ = -1;
  place_ = Place::kOutside;
}

// A value in its written form: code page 932, at most 260 bytes cut on a
// character boundary; false when the group is left out (an empty value the
// import refuses). An empty layer name becomes "0".
bool WorkBuilder::prepare(int code, std::string_view value, std::string_view& out) {
  ValueKind kind = valueKindOf(code);
  if (isTextKind(kind)) value = codec_.toWork(value, scratch_);
  if (value.size() > kMaxValueBytes) value = value.substr(0, rkSjisCutLength(value.data(), value.size(), kMaxValueBytes));
  if (!fillEmpty(code, value)) return false;
  out = value;
  return true;
}

// An empty value as the import takes it: an empty layer name is "0"; false
// for a code that must hold something (the group is left out).
bool WorkBuilder::fillEmpty(int code, std::string_view& value) {
  if (!value.empty()) return true;
  if (code == kLayerCode) {
    value = "0";
    return true;
  }
  return emptyValueAllowed(code);
}

void WorkBuilder::group(const Group& g) {
  if (place_ == Place::kSectionName) {
    if (g.code == 2) beginSection(trimBlanks(g.value));
    else place_ = Place::kSkipped;  // a section without a name
    return;
  }
  if (place_ != Place::kInSection) return;
  if (g.code == 0) {
    std::string_view name = trimBlanks(g.value);
    switch (section_) {
      case WorkDocument::kHeader: return;  // no records in the header
      case WorkDocument::kTables:
        // Table entries of any name are kept, so the name is a value like others.
        if (prepare(0, name, name)) tableRecord(name);
        return;
      case WorkDocument::kObjects: objectRecord(name); return;
      default: stream_->beginRecord(name); return;
    }
  }
  bool wanted = section_ == WorkDocument::kHeader || (stream_ ? stream_->wantsGroups() : recordKept_);
  if (!wanted) return;
  std::string_view value;
  if (!prepare(g.code, g.value, value)) return;
  if (section_ == WorkDocument::kHeader)
    headerGroup(g.code, value);
  else if (stream_)
    stream_->addGroup(g.code, value);
  else
    appendGroup(doc_.sections[section_], g.code, value);
}

// Header variables are kept as they stand, but the code page: the work file
// is code page 932 whatever the source's was. As the import reads it, a
// variable's value is the group right after its name.
// Names and the version are written without blanks around them, as the
// import compares them exactly.
void WorkBuilder::headerGroup(int code, std::string_view value) {
  TextBuffer& out = doc_.sections[WorkDocument::kHeader];
  std::string variable;
  variable.swap(variable_);
  if (code == 9 || variable == "$ACADVER") {
    value = trimBlanks(value);
    if (!fillEmpty(code, value)) return;  // blanks only, where a value must stand
  }
  if (code == 9) {
    variable_.assign(value);
  } else if (variable == "$DWGCODEPAGE" && code == 3) {
    value = kCodepageValue;
    codepageWritten_ = true;
  }
  appendGroup(out, code, value);
}

// Tables: TABLE ... ENDTAB, each table closed; nothing outside a table.
void WorkBuilder::tableRecord(std::string_view name) {
  TextBuffer& out = doc_.sections[WorkDocument::kTables];
  if (name == "TABLE") {
    if (tableOpen_) appendGroup(out, 0, "ENDTAB");
    tableOpen_ = true;
    recordKept_ = true;
  } else if (name == "ENDTAB") {
    recordKept_ = tableOpen_;
    tableOpen_ = false;
  } else {
    recordKept_ = tableOpen_ && !name.empty();
  }
  if (recordKept_) appendGroup(out, 0, name);
}

// Of the objects the import reads only the MLINE styles.
void WorkBuilder::objectRecord(std::string_view name) {
  recordKept_ = name == "MLINESTYLE";
  if (recordKept_) appendGroup(doc_.sections[WorkDocument::kObjects], 0, name);
}

// The version as the import reads it from the written header: the value of
// the group right after each "9 $ACADVER", the last one standing.
std::string versionOfHeader(std::string_view header) {
  GroupReader reader(header);
  Group g;
  std::string version;
  bool next = false;
  while (reader.next(g) == 1) {
    if (next) version.assign(g.value);
    next = g.code == 9 && g.value == "$ACADVER";
  }
  return version;
}

}  // namespace

std::string_view workSectionStart(int section) {
  static const std::string starts[] = {
      "  0\r\nSECTION\r\n  2\r\nHEADER\r\n", "  0\r\nSECTION\r\n  2\r\nTABLES\r\n",
      "  0\r\nSECTION\r\n  2\r\nBLOCKS\r\n", "  0\r\nSECTION\r\n  2\r\nENTITIES\r\n",
      "  0\r\nSECTION\r\n  2\r\nOBJECTS\r\n"};
  return starts[section];
}

void WorkDocument::clear() {
  acadver.clear();
  for (TextBuffer& s : sections) s = TextBuffer();
  spill_.reset();
}

void WorkDocument::spillInto(const std::string& nativeFolder) {
  spill_ = std::make_unique<WorkSpill>(sections, kSectionCount, nativeFolder);
  for (int i = 0; i < kSectionCount; ++i) sections[i].spillInto(spill_.get(), i);
}

int WorkDocument::sectionsWritten() const { return versionHasObjects(acadver) ? kSectionCount : kObjects; }

bool WorkDocument::sectionText(int section, std::string& out) const {
  if (spill_ && !spill_->readSection(section, out)) return false;
  out.append(sections[section].resident());
  return true;
}

bool WorkDocument::writeTo(int fd) const {
  for (int i = 0; i < sectionsWritten(); ++i) {
    if (!writeAll(fd, workSectionStart(i)) || (spill_ && !spill_->copySection(i, fd)) ||
        !writeAll(fd, sections[i].resident()) || !writeAll(fd, kWorkSectionEnd))
      return false;
  }
  return writeAll(fd, kWorkEof);
}

bool WorkDocument::text(std::string& out) const {
  for (int i = 0; i < sectionsWritten(); ++i) {
    out.append(workSectionStart(i));
    if (!sectionText(i, out)) return false;
    out.append(kWorkSectionEnd);
  }
  out.append(kWorkEof);
  return true;
}

// The scratch file holds the work file up to the moved-out text of one
// section: the rest follows from memory (the sections before it must have
// got nothing more since they were closed there).
bool WorkDocument::placeScratchFile(const char* enginePath) {
  int open = spill_ ? spill_->orderedUpTo() : -1;
  int count = sectionsWritten();
  if (open < 0 || open >= count) return false;
  for (int i = 0; i < open; ++i)
    if (!sections[i].resident().empty()) return false;
  std::string tail(sections[open].resident());
  tail.append(kWorkSectionEnd);
  for (int i = open + 1; i < count; ++i) {
    tail.append(workSectionStart(i));
    tail.append(sections[i].resident());
    tail.append(kWorkSectionEnd);
  }
  tail.append(kWorkEof);
  return spill_->placeAs(enginePath, tail);
}

bool WorkDocument::writeFile(const char* enginePath, std::string& error) {
  if (placeScratchFile(enginePath)) return true;
  return writeFileAtomically(enginePath, [&](int fd) { return writeTo(fd); }, error);
}

namespace {

// The pass over `reader` once the head was scanned.
bool buildFrom(ScanResult scan, const HeaderInfo& header, GroupReader& reader, WorkDocument& doc,
               std::string& error) {
  if (scan == ScanResult::kNotDxf || scan == ScanResult::kMalformed) return false;
  TextCodec codec(header.acadver, header.codepage);
  WorkBuilder builder(doc, codec);
  if (!builder.run(reader, error)) return false;
  std::string headerText;
  if (!doc.sectionText(WorkDocument::kHeader, headerText)) {
    error = "the work text cannot be read back";
    return false;
  }
  doc.acadver = versionOfHeader(headerText);
  return true;
}

}  // namespace

bool buildWorkDocument(std::string_view source, WorkDocument& doc, std::string& error,
                       const std::string& scratchFolder) {
  doc.clear();
  if (!scratchFolder.empty()) doc.spillInto(scratchFolder);
  HeaderInfo header;
  ScanResult scan = scanHeader(source, header, error);
  GroupReader reader(source);
  return buildFrom(scan, header, reader, doc, error);
}

bool buildWorkDocument(ByteSource& source, WorkDocument& doc, std::string& error, const std::string& scratchFolder) {
  doc.clear();
  if (!scratchFolder.empty()) doc.spillInto(scratchFolder);
  HeaderInfo header;
  ScanResult scan;
  {
    GroupReader head(source, kHeadWindowBytes);
    scan = scanHeader(head, header, error);
  }
  if (!source.rewind()) {
    error = "the source cannot be read again";
    return false;
  }
  GroupReader reader(source);
  return buildFrom(scan, header, reader, doc, error);
}

}  // namespace rk::dxf
