// The down-converter behind dconv: every section of the source kept in its
// order, the header saying AC1015 and ANSI_932, texts in code page 932 ("?"
// for the characters code page 932 lacks, escapes left for the read),
// numbers in their shortest form, a binary source written as ASCII. A section or the file left open
// at the end is closed.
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
  bool awaitingName_ = false;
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
  if (name == "SECTION" && inSection_) appendSectionEnd(out_);
  inSection_ = name == "SECTION";
  awaitingName_ = inSection_;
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
    if (value == "ENDSEC" && !inSection_) return;  // no section to end
    if (value == "SECTION" || value == "ENDSEC") {
      structure(value);
      appendGroup(out_, 0, value);
      return;
    }
  }
  if (awaitingName_) {
    awaitingName_ = false;
    inHeader_ = g.code == 2 && trimBlanks(value) == "HEADER";
  } else if (inHeader_) {
    headerValue(g.code, value);
  }
  if (isTextKind(valueKindOf(g.code))) value = codec_.toDown(value, scratch_);
  appendGroup(out_, g.code, value);
}

void DownWriter::finish() {
  if (inSection_) {
    structure("ENDSEC");
    appendSectionEnd(out_);
  }
  appendEof(out_);
}

bool downConvertText(std::string_view source, std::string& out, std::string& error) {
  out.clear();
  HeaderInfo header;
  ScanResult scan = scanHeader(source, header, error);
  if (scan == ScanResult::kNotDxf || scan == ScanResult::kMalformed) return false;
  out.reserve(source.size() + source.size() / 2);
  TextCodec codec(header.acadver, header.codepage);
  GroupReader reader(source);
  DownWriter writer(out, codec);
  Group g;
  int r;
  while ((r = reader.next(g)) == 1) {
    if (g.code == 999) continue;
    if (g.code == 0 && trimBlanks(g.value) == "EOF") break;
    writer.group(g);
  }
  if (r < 0) {
    error = reader.error();
    return false;
  }
  writer.finish();
  return true;
}

int32_t downConvertOneFile(const char* source, const char* destination, std::string& error) {
  std::string out;
  {
    MappedFile file;
    if (!file.open(source, true, error)) return kDxfEngineCannotOpen;
    std::string_view bytes = file.bytes();
    SourceForm form = sourceFormOf(bytes);
    if (form == SourceForm::kDwg || form == SourceForm::kEmpty) {
      error = form == SourceForm::kDwg ? "a DWG file is not read" : "the file is empty";
      return kDxfEngineNotDxf;
    }
    if (!downConvertText(bytes, out, error)) return kDxfEngineMalformed;
  }
  if (!writeFileAtomically(destination, {out}, error)) return kDxfEngineCannotWrite;
  return kDxfEngineOk;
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
