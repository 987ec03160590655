// The down-converter behind dconv: every section of the source that the
// engine reads kept in its order (a thumbnail or application data, which
// the work file leaves out, is left out here too), the header saying AC1015
// and ANSI_932, texts in code page 932 ("?"
// for the characters code page 932 lacks, escapes left for the read),
// numbers in their shortest form, a binary source written as ASCII. A section or the file left open
// at the end is closed. A file is converted as it streams by: read a chunk
// at a time and written out whenever a small buffer fills, so a source of
// any size costs bounded memory.
#include <string>

#include "RkDxfEngine.h"
#include "dxf_output.h"
#include "file_io.h"
#include "group_codes.h"
#include "group_reader.h"
#include "header_scan.h"
#include "number_text.h"
#include "text_codec.h"

namespace rk::dxf {

namespace {

constexpr std::string_view kTargetVersion = "AC1015";
constexpr std::string_view kTargetCodepage = "ANSI_932";
constexpr std::string_view kReadSections[] = {"HEADER", "CLASSES", "TABLES", "BLOCKS", "ENTITIES", "OBJECTS"};

bool isReadSection(std::string_view name) {
  for (std::string_view k : kReadSections)
    if (k == name) return true;
  return false;
}

class DownWriter {
 public:
  DownWriter(std::string& out, TextCodec& codec) : out_(out), codec_(codec) {}
  void group(const Group& g);
  void finish();

 private:
  void structure(std::string_view name);
  void headerValue(int code, std::string_view& value);

  std::string& out_;
  TextCodec& codec_;
  std::string scratch_;
  bool inSection_ = false;
  bool awaitingName_ = false;  // "0 SECTION" read, written once its name is known
  bool dropping_ = false;      // in a section left out
  bool inHeader_ = false;
  bool codepageSeen_ = false;
  std::string variable_;
};

void DownWriter::structure(std::string_view name) {
  if (inHeader_ && !codepageSeen_) {
    appendGroup(out_, 9, "$DWGCODEPAGE");
    appendGroup(out_, 3, kTargetCodepage);
    codepageSeen_ = true;
  }
  inHeader_ = false;
  if (name == "SECTION" && inSection_ && !awaitingName_) appendSectionEnd(out_);
  inSection_ = name == "SECTION";
  awaitingName_ = inSection_;
  dropping_ = false;
}

// A variable's value is the group right after its name.
void DownWriter::headerValue(int code, std::string_view& value) {
  std::string variable;
  variable.swap(variable_);
  if (code == 9) {
    variable_.assign(trimBlanks(value));
    return;
  }
  if (variable == "$ACADVER" && code == 1) value = kTargetVersion;
  if (variable == "$DWGCODEPAGE" && code == 3) {
    value = kTargetCodepage;
    codepageSeen_ = true;
  }
}

void DownWriter::group(const Group& g) {
  std::string_view value = g.value;
  if (g.code == 0) {
    value = trimBlanks(value);
    if (value == "ENDSEC" && (!inSection_ || awaitingName_)) {  // no section to end, or one left out
      inSection_ = awaitingName_ = dropping_ = false;
      return;
    }
    if (value == "SECTION" || value == "ENDSEC") {
      structure(value);
      if (value == "ENDSEC") appendGroup(out_, 0, value);
      return;
    }
  }
  if (dropping_) return;
  if (awaitingName_) {
    awaitingName_ = false;
    if (g.code != 2 || !isReadSection(trimBlanks(value))) {
      inSection_ = false;
      dropping_ = true;
      return;
    }
    appendGroup(out_, 0, "SECTION");
    inHeader_ = trimBlanks(value) == "HEADER";
  } else if (inHeader_) {
    headerValue(g.code, value);
  }
  if (isTextKind(valueKindOf(g.code))) value = codec_.toDown(value, scratch_);
  appendGroup(out_, g.code, value);
}

void DownWriter::finish() {
  if (inSection_ && !awaitingName_) {
    structure("ENDSEC");
    appendSectionEnd(out_);
  }
  appendEof(out_);
}

constexpr size_t kFormHeadBytes = 64;         // enough for every signature the form check knows
constexpr size_t kHeadWindowBytes = 64 << 10;  // the window of the header scan
constexpr size_t kDrainBytes = 1 << 20;        // output kept before it is written out

enum class Converted { kDone, kMalformed, kUnwritten };

// Converts the groups of `reader` into `out`, handing the text so far to
// `drain` (which empties it; false when it cannot write) whenever it passes
// kDrainBytes, and once at the end.
template <typename Drain>
Converted convertGroups(GroupReader& reader, const HeaderInfo& header, std::string& out, Drain drain,
                        std::string& error) {
  TextCodec codec(header.acadver, header.codepage);
  DownWriter writer(out, codec);
  Group g;
  int r;
  while ((r = reader.next(g)) == 1) {
    if (g.code == 999) continue;
    if (g.code == 0 && trimBlanks(g.value) == "EOF") break;
    writer.group(g);
    if (out.size() >= kDrainBytes && !drain()) return Converted::kUnwritten;
  }
  if (r < 0) {
    error = reader.error();
    return Converted::kMalformed;
  }
  writer.finish();
  return drain() ? Converted::kDone : Converted::kUnwritten;
}

bool downConvertText(std::string_view source, std::string& out, std::string& error) {
  out.clear();
  HeaderInfo header;
  ScanResult scan = scanHeader(source, header, error);
  if (scan == ScanResult::kNotDxf || scan == ScanResult::kMalformed) return false;
  out.reserve(source.size() + source.size() / 2);
  GroupReader reader(source);
  return convertGroups(reader, header, out, [] { return true; }, error) == Converted::kDone;
}

int32_t downConvertOneFile(const char* source, const char* destination, std::string& error) {
  SourceFile file;
  if (!file.open(source, error)) return kDxfEngineCannotOpen;
  SourceForm form = sourceFormOf(file.head(kFormHeadBytes));
  if (form == SourceForm::kDwg || form == SourceForm::kEmpty) {
    error = form == SourceForm::kDwg ? "a DWG file is not read" : "the file is empty";
    return kDxfEngineNotDxf;
  }
  HeaderInfo header;
  ScanResult scan;
  {
    GroupReader head(file, kHeadWindowBytes);
    scan = scanHeader(head, header, error);
  }
  if (scan == ScanResult::kNotDxf || scan == ScanResult::kMalformed) return kDxfEngineMalformed;
  if (!file.rewind()) {
    error = "the source cannot be read again";
    return kDxfEngineMalformed;
  }
  GroupReader reader(file);
  Converted converted = Converted::kUnwritten;
  std::string readError;
  bool written = writeFileAtomically(
      destination,
      [&](int fd) {
        std::string out;
        out.reserve(kDrainBytes + (kDrainBytes >> 2));
        auto drain = [&] {
          if (!writeAll(fd, out)) return false;
          out.clear();
          return true;
        };
        converted = convertGroups(reader, header, out, drain, readError);
        return converted == Converted::kDone;
      },
      error);
  if (converted == Converted::kMalformed) {
    error = readError;
    return kDxfEngineMalformed;
  }
  return written ? kDxfEngineOk : kDxfEngineCannotWrite;
}

}  // namespace

// Nothing thrown below (no memory) leaves the library.
bool downConvert(std::string_view source, std::string& out, std::string& error) {
  try {
    return downConvertText(source, out, error);
  } catch (...) {
    out.clear();
    error = "out of memory";
    return false;
  }
}

int32_t downConvertFile(const char* source, const char* destination, std::string& error) {
  try {
    return downConvertOneFile(source, destination, error);
  } catch (...) {
    error = "out of memory";
    return kDxfEngineMalformed;
  }
}

}  // namespace rk::dxf
