// The engine's exported calls and its state between them: the version code
// of the last analysis, the document of the last read (or the source itself
// where it stands as its own work file, or under the export setting OEMSPEC
// -1 the source kept open for an unchanged copy), the status block. One
// caller at a time; the calls finish before they return.
#include <sys/stat.h>

#include <algorithm>
#include <cstring>
#include <mutex>
#include <string>

#include "RkDxfEngine.h"
#include "RkPlatform.h"
#include "as_work.h"
#include "file_io.h"
#include "group_reader.h"
#include "header_scan.h"
#include "held_source.h"
#include "number_text.h"
#include "work_vouch.h"
#include "work_writer.h"

namespace {

using rk::dxf::CallLog;

constexpr int32_t kFormatDxf = 0;
constexpr size_t kFormHeadBytes = 64;  // enough for every signature the form check knows

struct EngineState {
  std::mutex mutex;
  int32_t version = 0;
  std::string message;
  bool haveRead = false;
  bool exportCopy = false;
  rk::dxf::SourceFile copySource;  // the source of an unchanged copy
  bool copySourceIsWork = false;    // it lies in a run folder: no user's file
  rk::dxf::HeldSource held;        // a source that stands as its own work file
  rk::dxf::WorkDocument work;
};

EngineState& engine() {
  static EngineState s;
  return s;
}

void putInt32(unsigned char* block, size_t offset, int32_t value) {
  uint32_t v = static_cast<uint32_t>(value);
  for (int i = 0; i < 4; ++i) block[offset + i] = static_cast<unsigned char>(v >> (8 * i));
}

// Ends a call: its message goes to the status block and, on failure, to the log.
int32_t finish(EngineState& s, CallLog& log, int32_t result, const std::string& message) {
  s.message = message;
  if (result == kDxfEngineOk)
    log.note(message);
  else
    log.failure(message);
  return result;
}

// Drops what the last read kept.
void forgetRead(EngineState& s) {
  s.haveRead = false;
  s.exportCopy = false;
  s.copySource = rk::dxf::SourceFile();
  s.copySourceIsWork = false;
  s.held.release();
  s.work.clear();
}

std::string describe(const char* operation, const char* source) {
  return std::string(operation) + " " + (source ? source : "(none)") + ": ";
}

// The export setting: the key line OEMSPEC followed by the value -1.
bool exportCopyWanted(const char* settingsPath) {
  rk::dxf::MappedFile file;
  std::string error;
  if (!settingsPath || !file.open(settingsPath, false, error)) return false;
  std::string_view text = file.bytes();
  size_t pos = 0;
  bool keyFound = false;
  while (pos < text.size()) {
    size_t end = text.find('\n', pos);
    if (end == std::string::npos) end = text.size();
    std::string_view line(text.data() + pos, end - pos);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    line = rk::dxf::trimBlanks(line);
    if (keyFound) return line == "-1";
    keyFound = line == "OEMSPEC";
    pos = end + 1;
  }
  return false;
}

// Where a large work text moves out of memory: the folder of the read's
// settings file, which is the run's own (none without settings).
std::string scratchFolderOf(const char* settingsPath) {
  std::string native = settingsPath ? rk::nativePath(settingsPath) : std::string();
  size_t slash = native.rfind('/');
  if (slash == std::string::npos) return std::string();
  return slash == 0 ? std::string("/") : native.substr(0, slash);
}

// The form check every reading call starts with.
int32_t checkForm(std::string_view bytes, std::string& error) {
  switch (rk::dxf::sourceFormOf(bytes)) {
    case rk::dxf::SourceForm::kDwg: error = "a DWG is read only as dconv converted it"; return kDxfEngineNotDxf;
    case rk::dxf::SourceForm::kEmpty: error = "the file is empty"; return kDxfEngineNotDxf;
    default: return kDxfEngineOk;
  }
}

// A DWG source's analysis: its version, and the code that sends it to dconv.
int32_t analyseDwg(EngineState& s, CallLog& log, const std::string& what, std::string_view bytes) {
  rk::dxf::DwgHead head = rk::dxf::dwgHeadOf(bytes);
  if (!head.readable) return finish(s, log, kDxfEngineNotDxf, what + rk::dxf::dwgRefusal(head));
  s.version = kDxfVersionDwg;
  return finish(s, log, kDxfEngineOk,
                what + "DWG " + head.version + " (" + head.release + "), version code " + std::to_string(s.version));
}

int32_t analyse(EngineState& s, CallLog& log, const char* source) {
  std::string what = describe("analyse", source);
  std::string error;
  if (!source) return finish(s, log, kDxfEngineBadArgument, what + "no source");
  // Only the head is looked at: the pages after it are never read.
  rk::dxf::MappedFile file;
  if (!file.open(source, false, error)) return finish(s, log, kDxfEngineCannotOpen, what + error);
  std::string_view bytes = file.bytes();
  if (rk::dxf::sourceFormOf(bytes) == rk::dxf::SourceForm::kDwg) return analyseDwg(s, log, what, bytes);
  if (int32_t r = checkForm(bytes, error)) return finish(s, log, r, what + error);
  rk::dxf::HeaderInfo header;
  rk::dxf::ScanResult scan = rk::dxf::scanHeader(bytes, header, error);
  if (scan == rk::dxf::ScanResult::kNotDxf) return finish(s, log, kDxfEngineNotDxf, what + error);
  if (scan == rk::dxf::ScanResult::kMalformed) return finish(s, log, kDxfEngineMalformed, what + error);
  s.version = dxfEngineVersionCode(header.acadver.c_str());
  return finish(s, log, kDxfEngineOk,
                what + (header.acadver.empty() ? std::string("no $ACADVER") : "$ACADVER " + header.acadver) +
                    ", version code " + std::to_string(s.version));
}

int32_t read(EngineState& s, CallLog& log, const char* source, const char* settingsPath) {
  std::string what = describe("read", source);
  forgetRead(s);
  std::string error;
  if (!source) return finish(s, log, kDxfEngineBadArgument, what + "no source");
  rk::dxf::SourceFile file;
  if (!file.open(source, error)) return finish(s, log, kDxfEngineCannotOpen, what + error);
  if (int32_t r = checkForm(file.head(kFormHeadBytes), error)) return finish(s, log, r, what + error);
  s.exportCopy = exportCopyWanted(settingsPath);
  if (s.exportCopy) {
    // The copy is written from the source itself when the write comes.
    if (!s.copySource.open(source, error)) return finish(s, log, kDxfEngineCannotOpen, what + error);
    s.copySourceIsWork = rk::dxf::inRunFolder(source);
    s.haveRead = true;
    return finish(s, log, kDxfEngineOk, what + "kept for an unchanged copy");
  }
  // A source the import reads as it would read its work file is handed
  // over as it is: no rewritten copy.
  // The file as it was before the check: a change while it is checked,
  // or later, keeps it from being handed over.
  const char* why = nullptr;
  std::string tail;
  struct stat st;
  bool known = ::fstat(file.descriptor(), &st) == 0;
  if (known && st.st_size > 0) {
    uint64_t size = static_cast<uint64_t>(st.st_size), n = std::min<uint64_t>(size, rk::dxf::kTailBytes);
    if (!rk::dxf::readFileRange(file.descriptor(), size - n, n, tail)) tail.clear();
  }
  // A work file its writer vouched for in the run folder needs no scan of its pairs.
  bool vouched = known && rk::dxf::takeVoucher(source, st);
  if (known && rk::dxf::standsAsWorkFile(file, tail, why, vouched)) {
    if (!s.held.hold(std::move(file), source, st, scratchFolderOf(settingsPath), error))
      return finish(s, log, kDxfEngineCannotOpen, what + error);
    s.haveRead = true;
    return finish(s, log, kDxfEngineOk,
                  what + "read; it stands as its own work file" + (vouched ? ", as its writer checked" : ""));
  }
  if (!file.rewind()) return finish(s, log, kDxfEngineCannotOpen, what + "the source cannot be read again");
  if (!rk::dxf::buildWorkDocument(file, s.work, error, scratchFolderOf(settingsPath))) {
    s.work.clear();
    return finish(s, log, kDxfEngineMalformed, what + error);
  }
  s.haveRead = true;
  return finish(s, log, kDxfEngineOk, what + "read; rewritten for " + (why ? why : "its form"));
}

int32_t write(EngineState& s, CallLog& log, const char* destination, int32_t format) {
  std::string what = describe("write", destination);
  if (!destination) return finish(s, log, kDxfEngineBadArgument, what + "no destination");
  if (format != kFormatDxf) return finish(s, log, kDxfEngineUnsupported, what + "only DXF is written");
  if (!s.haveRead) return finish(s, log, kDxfEngineNothingRead, what + "nothing was read");
  std::string error;
  // An unchanged copy of a run's work file is that file itself under the
  // destination's name where the file system allows; a user's source is
  // always copied (a link would change it with its copy, and its mode).
  bool written = s.exportCopy    ? (s.copySourceIsWork && s.copySource.placeAs(destination)) ||
                                    rk::dxf::writeFileAtomically(
                                        destination, [&](int fd) { return s.copySource.copyTo(fd); }, error)
                 : s.held.held() ? s.held.placeAs(destination, error)
                                 : s.work.writeFile(destination, error);
  if (!written) return finish(s, log, kDxfEngineCannotWrite, what + error);
  return finish(s, log, kDxfEngineOk, what + "written");
}

// Runs one call under the state's lock; nothing thrown leaves the library.
template <typename Call>
int32_t guarded(const char* logPath, Call call) {
  EngineState& s = engine();
  std::lock_guard<std::mutex> lock(s.mutex);
  try {
    CallLog log(logPath);
    return call(s, log);
  } catch (...) {
    s.message = "out of memory";
    return kDxfEngineMalformed;
  }
}

}  // namespace

RK_PLAT_API int32_t dxfEngineAnalyse(const char* logPath, const char* source, const char* settingsPath) {
  (void)settingsPath;  // the analysis follows no setting
  return guarded(logPath, [&](EngineState& s, CallLog& log) { return analyse(s, log, source); });
}

RK_PLAT_API int32_t dxfEngineRead(const char* logPath, const char* source, const char* settingsPath) {
  return guarded(logPath, [&](EngineState& s, CallLog& log) { return read(s, log, source, settingsPath); });
}

RK_PLAT_API int32_t dxfEngineReset(void) {
  return guarded(nullptr, [](EngineState& s, CallLog&) {
    s.version = 0;
    s.message.clear();
    forgetRead(s);
    return kDxfEngineOk;
  });
}

RK_PLAT_API int32_t dxfEngineWrite(const char* destination, int32_t format, int32_t option) {
  (void)option;  // always 1 from the runner
  return guarded(nullptr, [&](EngineState& s, CallLog& log) { return write(s, log, destination, format); });
}

RK_PLAT_API int32_t dxfEngineStatus(unsigned char* block) {
  if (!block) return kDxfEngineBadArgument;
  return guarded(nullptr, [&](EngineState& s, CallLog&) {
    std::memset(block, 0, kDxfEngineStatusSize);
    putInt32(block, kDxfEngineStatusDone, 1);
    putInt32(block, kDxfEngineStatusStopped, 0);
    size_t n = std::min(s.message.size(), kDxfEngineMessageMax);
    std::memcpy(block + kDxfEngineStatusMessage, s.message.data(), n);
    putInt32(block, kDxfEngineStatusVersion, s.version);
    return kDxfEngineOk;
  });
}

namespace rk::dxf {

bool sourceStandsAsWork(std::string_view source, std::string& why) {
  const char* reason = nullptr;
  try {
    bool stands = standsAsWorkFile(source, reason);
    why = reason ? reason : "";
    return stands;
  } catch (...) {
    why = "out of memory";
    return false;
  }
}

bool convertToWork(std::string_view source, std::string& work, std::string& error) {
  work.clear();
  try {
    if (checkForm(source, error) != kDxfEngineOk) return false;
    WorkDocument doc;
    if (!buildWorkDocument(source, doc, error)) return false;
    if (doc.text(work)) return true;
    work.clear();
    error = "the work text cannot be read back";
    return false;
  } catch (...) {
    work.clear();
    error = "out of memory";
    return false;
  }
}

}  // namespace rk::dxf
