// The down-converter behind dconv: every section of the source that the
// engine reads kept in its order (a thumbnail or application data, which
// the work file leaves out, is left out here too), the header saying AC1015
// and ANSI_932, texts in code page 932 ("?" for the characters code page 932
// lacks, escapes left for the read), numbers in their shortest form, a
// binary source written as ASCII. A section or the file left open at the
// end is closed. A file is converted as it streams by, a chunk at a time, so
// a source of any size costs bounded memory. An ASCII source's pairs already
// in their written form (most of a drawing) go out as the bytes they were
// read as, in large writes; the first line the raw scan does not take sends
// the whole source through the group reader instead.
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <string>
#include <vector>

#include "RkDxfEngine.h"
#include "as_work.h"
#include "dxf_output.h"
#include "file_io.h"
#include "group_codes.h"
#include "group_reader.h"
#include "header_scan.h"
#include "number_text.h"
#include "pair_scanner.h"
#include "text_codec.h"
#include "work_vouch.h"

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

constexpr size_t kDrainBytes = 4 << 20;  // text kept before it is written out

// Where the converted text goes: text appended, or pairs passed on as the
// bytes of the source they were read as (a run of them is written in one
// piece, straight from the read buffer, when something else comes or the
// buffer moves on). Without a file everything is appended to the text.
class WorkSink {
 public:
  explicit WorkSink(std::string& text, int fd = -1) : text_(text), fd_(fd) {}
  // The text to append to, the run of source bytes before it written first.
  std::string& text() {
    if (!run_.empty()) endRun();
    return text_;
  }
  // A pair as it stands in the source: while text waits, it joins the text.
  void raw(std::string_view pair) {
    if (fd_ < 0 || !text_.empty()) {
      text_.append(pair);
    } else if (run_.data() + run_.size() == pair.data()) {
      run_ = std::string_view(run_.data(), run_.size() + pair.size());
    } else {
      endRun();
      run_ = pair;
    }
  }
  // Writes out what is kept (all of it, or once the text passes kDrainBytes);
  // false once a write has failed.
  bool drain(bool all) {
    if (fd_ < 0) return true;
    if (all && !run_.empty()) endRun();
    if ((all || text_.size() >= kDrainBytes) && !text_.empty()) {
      written_ = written_ && writeAll(fd_, text_);
      text_.clear();
    }
    return written_;
  }
  // Back to nothing written.
  bool restart() {
    text_.clear();
    run_ = {};
    if (fd_ < 0) return true;
    written_ = ::ftruncate(fd_, 0) == 0 && ::lseek(fd_, 0, SEEK_SET) == 0;
    return written_;
  }

 private:
  void endRun() {
    written_ = written_ && writeAll(fd_, run_);
    run_ = {};
  }

  std::string& text_;
  int fd_;
  std::string_view run_;  // source bytes not yet written (no text waits then)
  bool written_ = true;
};

class DownWriter {
 public:
  // `written`, when given, is fed every pair written.
  DownWriter(WorkSink& out, TextCodec& codec, WrittenCheck* written = nullptr)
      : out_(out), codec_(codec), written_(written) {}
  // `raw`: the pair's bytes in the source, when at hand; `plain`: its
  // value holds ASCII only (no text to convert).
  void group(const Group& g, std::string_view raw = {}, bool plain = false);
  void finish();

 private:
  void structure(std::string_view name);
  void headerValue(int code, std::string_view& value);
  // `plain`: the value is known to be plain (else the check looks).
  void put(int code, std::string_view value, bool plain = false) {
    if (written_) written_->group(code, value, plain);
    appendGroup(out_.text(), code, value);
  }

  WorkSink& out_;
  TextCodec& codec_;
  WrittenCheck* written_;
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
    put(9, "$DWGCODEPAGE");
    put(3, kTargetCodepage);
    codepageSeen_ = true;
  }
  inHeader_ = false;
  if (name == "SECTION" && inSection_ && !awaitingName_) put(0, "ENDSEC");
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

void DownWriter::group(const Group& g, std::string_view raw, bool plain) {
  std::string_view value = g.value;
  if (g.code == 0) {
    value = trimBlanks(value);
    if (value == "ENDSEC" && (!inSection_ || awaitingName_)) {  // no section to end, or one left out
      inSection_ = awaitingName_ = dropping_ = false;
      return;
    }
    if (value == "SECTION" || value == "ENDSEC") {
      structure(value);
      if (value == "ENDSEC") put(0, value);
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
    put(0, "SECTION");
    inHeader_ = trimBlanks(value) == "HEADER";
  } else if (inHeader_) {
    headerValue(g.code, value);
  }
  if (!plain && isTextKind(valueKindOf(g.code))) value = codec_.toDown(value, scratch_);
  if (!raw.empty() && value.data() == g.value.data() && value.size() == g.value.size() &&
      isWrittenPair(g.code, value, raw)) {
    if (written_) written_->group(g.code, value, plain);
    out_.raw(raw);
  } else {
    // A number in its written form holds the bytes of a plain line, or the writer's own.
    put(g.code, value, plain && isNumeric(valueKindOf(g.code)));
  }
}

void DownWriter::finish() {
  if (inSection_ && !awaitingName_) {
    structure("ENDSEC");
    put(0, "ENDSEC");
  }
  put(0, "EOF");
}

constexpr size_t kFormHeadBytes = 64;         // enough for every signature the form check knows
constexpr size_t kHeadWindowBytes = 64 << 10;  // the window of the header scan
constexpr size_t kChunkWindows = 8;            // the raw scan's buffer, in read windows

enum class Converted { kDone, kMalformed, kUnwritten, kNotRaw };

// Whether a group ends the conversion or is passed over.
bool endsFile(const Group& g) { return g.code == 0 && trimBlanks(g.value) == "EOF"; }

// Converts the groups of `reader` into `out`, writing out the text whenever
// it passes kDrainBytes, and all of it at the end.
Converted convertGroups(GroupReader& reader, const HeaderInfo& header, WorkSink& out, std::string& error) {
  TextCodec codec(header.acadver, header.codepage);
  DownWriter writer(out, codec);
  Group g;
  int r;
  while ((r = reader.next(g)) == 1) {
    if (g.code == 999) continue;
    if (endsFile(g)) break;
    writer.group(g);
    if (!out.drain(false)) return Converted::kUnwritten;
  }
  if (r < 0) {
    error = reader.error();
    return Converted::kMalformed;
  }
  writer.finish();
  return out.drain(true) ? Converted::kDone : Converted::kUnwritten;
}

// The raw scan of an ASCII source, in chunks of whole lines: each pair
// taken as the group reader would give it, and passed on as its bytes where
// it stays as it stands. kNotRaw where the scan does not take a line, or a
// value is no number where the code needs one: the group reader then
// converts the whole source (and says what is wrong with it).
class RawConversion {
 public:
  RawConversion(const HeaderInfo& header, WorkSink& out, WrittenCheck* written = nullptr)
      : codec_(header.acadver, header.codepage), writer_(out, codec_, written), out_(out) {}

  // The pairs of `lines` (whole lines; `last`: the source ends with them),
  // up to the end of the last whole pair, which `taken` tells.
  Converted pairs(std::string_view lines, bool last, size_t& taken);
  bool ended() const { return ended_; }
  Converted finish() {
    writer_.finish();
    return out_.drain(true) ? Converted::kDone : Converted::kUnwritten;
  }

 private:
  bool valueOf(int code, std::string_view line, std::string_view& value);

  TextCodec codec_;
  DownWriter writer_;
  WorkSink& out_;
  char number_[kNumberTextSize] = {};
  bool ended_ = false;
};

// The value the group reader gives for a line the raw scan takes (no
// control byte but the tab, so no text is caret-encoded). Numbers take
// their shortest form even where the import would read the source's
// spelling alike: the shorter work file costs the runner's check and the
// import less than the rewrite costs here.
bool RawConversion::valueOf(int code, std::string_view line, std::string_view& value) {
  switch (valueKindOf(code)) {
    case ValueKind::kReal: return realText(line, value, number_);
    case ValueKind::kInt16:
    case ValueKind::kInt32:
    case ValueKind::kInt64:
    case ValueKind::kBool: return integerText(line, value, number_);
    case ValueKind::kChunk: value = trimBlanks(line); return true;
    case ValueKind::kText:
    case ValueKind::kUnknown: value = line; return true;
  }
  return false;
}

Converted RawConversion::pairs(std::string_view lines, bool last, size_t& taken) {
  PairScanner scanner(lines, kLongestValueBytes);
  taken = 0;
  Converted stop = Converted::kDone;  // why the pairs stopped before their end
  int r = scanner.forEach([&](int code, std::string_view line, bool plain) __attribute__((always_inline)) {
    size_t valueEnd = static_cast<size_t>(line.data() - lines.data()) + line.size();
    size_t after = valueEnd + (lines[valueEnd] == '\r' ? 2 : 1);
    std::string_view raw = lines.substr(taken, after - taken);
    taken = after;
    Group g;
    g.code = code;
    if (!valueOf(code, line, g.value)) {
      stop = Converted::kNotRaw;
      return false;
    }
    if (code == 999) return true;
    if (endsFile(g)) {
      ended_ = true;
      return false;
    }
    writer_.group(g, raw, plain);
    if (out_.drain(false)) return true;
    stop = Converted::kUnwritten;
    return false;
  });
  if (r == 1) return stop;
  if (r == 0) return Converted::kDone;
  // A pair cut by the end of the chunk comes whole with the next one.
  std::string_view rest = lines.substr(taken);
  if (!last && rest.find('\n') + 1 >= rest.size()) return Converted::kDone;
  return Converted::kNotRaw;
}

// The raw conversion of the bytes `source` gives, a buffer at a time.
Converted convertRawChunks(ByteSource& source, const HeaderInfo& header, WorkSink& out, WrittenCheck& written) {
  RawConversion conversion(header, out, &written);
  std::vector<char> buffer(kChunkWindows * readWindowBytes());
  size_t have = 0;
  bool ended = false;
  while (!conversion.ended()) {
    while (!ended && have < buffer.size()) {
      long n = source.read(buffer.data() + have, buffer.size() - have);
      if (n < 0) return Converted::kNotRaw;  // the group reader says why
      if (n == 0) ended = true;
      have += static_cast<size_t>(n);
    }
    std::string_view bytes(buffer.data(), have);
    size_t lastFeed = bytes.rfind('\n');
    std::string_view lines = ended ? bytes : bytes.substr(0, lastFeed == bytes.npos ? 0 : lastFeed + 1);
    size_t taken = 0;
    Converted c = conversion.pairs(lines, ended, taken);
    if (c != Converted::kDone) return c;
    if (conversion.ended() || ended) break;
    if (taken == 0) return Converted::kNotRaw;  // a line longer than the buffer
    if (!out.drain(true)) return Converted::kUnwritten;  // the run of raw bytes leaves the buffer
    std::memmove(buffer.data(), buffer.data() + taken, have - taken);
    have -= taken;
  }
  return conversion.finish();
}

Converted convertRaw(std::string_view source, const HeaderInfo& header, WorkSink& out) {
  RawConversion conversion(header, out);
  size_t taken = 0;
  Converted c = conversion.pairs(source, true, taken);
  return c == Converted::kDone ? conversion.finish() : c;
}

bool downConvertText(std::string_view source, std::string& out, std::string& error) {
  out.clear();
  HeaderInfo header;
  ScanResult scan = scanHeader(source, header, error);
  if (scan == ScanResult::kNotDxf || scan == ScanResult::kMalformed) return false;
  out.reserve(source.size() + source.size() / 2);
  WorkSink sink(out);
  if (sourceFormOf(source) == SourceForm::kAscii && convertRaw(source, header, sink) == Converted::kDone) return true;
  sink.restart();
  GroupReader reader(source);
  return convertGroups(reader, header, sink, error) == Converted::kDone;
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
  Converted converted = Converted::kUnwritten;
  std::string readError;
  // The pairs of a raw conversion are checked as they are written: a work
  // file they stand in is vouched for, and the runner scans it no more.
  WrittenCheck check;
  bool checked = false;
  struct stat made = {};
  bool written = writeFileAtomically(
      destination,
      [&](int fd) {
        std::string out;
        out.reserve(kDrainBytes + (kDrainBytes >> 2));
        WorkSink sink(out, fd);
        converted = Converted::kNotRaw;
        if (form == SourceForm::kAscii && file.rewind()) converted = convertRawChunks(file, header, sink, check);
        checked = converted == Converted::kDone && check.stands() && ::fstat(fd, &made) == 0;
        if (converted == Converted::kNotRaw) {
          if (!file.rewind()) {
            readError = "the source cannot be read again";
            converted = Converted::kMalformed;
            return false;
          }
          if (!sink.restart()) return false;
          GroupReader reader(file);
          converted = convertGroups(reader, header, sink, readError);
        }
        return converted == Converted::kDone;
      },
      error);
  if (converted == Converted::kMalformed) {
    error = readError;
    return kDxfEngineMalformed;
  }
  if (!written) return kDxfEngineCannotWrite;
  if (checked) vouchForWorkFile(destination, made);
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
