// The pairs the outside data mixer converts: its library loaded by name for
// each conversion and released after it, one call or two through a work
// file of the run folder, and the revision test that sends a
// current-generation drawing the long way. The mixer's nonzero answer
// counts as converted; a zero answer is the side it says failed. A mixer
// that takes DXF parameters beside its call (our stand-in) is handed the
// conversion's for an export to DXF.
#include <cstring>

#include "RkConsole.h"
#include "RkDataMixer.h"
#include "RkDocIo.h"
#include "RkFile32/native_file.h"
#include "RkRtl32.h"
#include "convert_internal.h"

namespace cnv {

namespace {

constexpr const char* kMixerLibrary = "TVornRk.Dll";
constexpr const char* kMixerExport = "RkDataVok";
constexpr size_t kRevisionBuffer = 64;

using RkDataVokCall = uint16_t (*)(const char* source, const char* destination, int mode, const char* logPath);

// What a zero answer means. The mixer leaves the side that failed as its
// last error: a write fault for the destination (3), a read fault for the
// source (2), a pair it does not convert (4, as a pair of kinds no road
// takes); anything else is a source it could not open (0). A cancel by
// signal ends the pair as 2 unless the mixer was writing.
uint16_t zeroAnswer(DWORD why) {
  switch (why) {
    case ERROR_WRITE_FAULT: return kConvertWriteFailed;
    case ERROR_READ_FAULT: return kConvertReadFailed;
    case ERROR_NOT_SUPPORTED: return kConvertWrongKind;
    default: return rkCancelRequested() ? kConvertReadFailed : kConvertOpenFailed;
  }
}

// The mixer library for the duration of one conversion.
class Mixer {
 public:
  Mixer() : module_(LoadLibraryA(kMixerLibrary)) {
    if (module_) call_ = reinterpret_cast<RkDataVokCall>(reinterpret_cast<void (*)()>(GetProcAddress(module_, kMixerExport)));
    if (module_) params_ = reinterpret_cast<RkDataVokDxfCvPrmCall>(reinterpret_cast<void (*)()>(GetProcAddress(module_, kMixerParamsExport)));
  }
  ~Mixer() {
    if (module_) FreeLibrary(module_);
  }
  Mixer(const Mixer&) = delete;
  Mixer& operator=(const Mixer&) = delete;

  // 9 or 2 (0 for a source that does not open) when the mixer cannot be
  // called, else 1.
  uint16_t usable(const char* source) const {
    if (!module_) return kConvertNoMixer;
    if (call_) return kConvertDone;
    return OpenFile32(source, OF_EXIST) == HFILE_ERROR ? kConvertOpenFailed : kConvertReadFailed;
  }
  // 1 for a nonzero answer; for zero, the side the mixer says failed. The
  // mixer's last error is read before the parameters are taken back.
  uint16_t convert(const char* source, const char* destination, int mode, const char* logPath,
                   const DxfCvPrm* prm = nullptr) const {
    if (prm && params_) params_(prm);
    SetLastError(ERROR_SUCCESS);
    bool done = call_(source, destination, mode, logPath ? logPath : "") != 0;
    DWORD why = GetLastError();
    if (prm && params_) params_(nullptr);
    return done ? kConvertDone : zeroAnswer(why);
  }

 private:
  HMODULE module_;
  RkDataVokCall call_ = nullptr;
  RkDataVokDxfCvPrmCall params_ = nullptr;
};

// 0 when the source does not open, 2 when its revision cannot be read, else
// 1 with the revision text.
uint16_t readRevision(const char* source, char* revision) {
  int32_t file = OpenFile32(source, OF_READ);
  if (file == HFILE_ERROR) return kConvertOpenFailed;
  int read = sysReadRevision(file, revision);
  closeFile(file);
  return read ? kConvertDone : kConvertReadFailed;
}

}  // namespace

uint16_t mixerConvert(const char* source, const char* destination, int mixerMode, const char* logPath,
                      const DxfCvPrm* prm) {
  Mixer mixer;
  uint16_t usable = mixer.usable(source);
  if (usable != kConvertDone) return usable;
  return mixer.convert(source, destination, mixerMode, logPath, prm);
}

uint16_t twoStepRoad(const char* source, const char* destination, int mode) {
  Mixer mixer;
  uint16_t usable = mixer.usable(source);
  if (usable != kConvertDone) return usable;
  char work[kRkPathSize];
  if (!runFilePath(mode == kModeSy3ToOther ? kWorkSywName : kWorkPiwName, work, sizeof work)) {
    return kConvertWriteFailed;
  }
  uint16_t first = mixer.convert(source, work, kMixerToDxf, mixerLogPath());
  if (first != kConvertDone) return first == kConvertWriteFailed ? kConvertReadFailed : first;
  closeActiveDrawing();
  uint16_t second = mixer.convert(work, destination, kMixerNative, "");
  deleteFile(work);
  switch (second) {
    case kConvertDone:
    case kConvertWriteFailed:
    case kConvertWrongKind: return second;
    default: return kConvertOpenFailed;
  }
}

// Modes 4 and 7: an older revision goes to the mixer in one call, the
// current one the long way.
uint16_t revisionRoad(const char* source, const char* destination, int mode) {
  char revision[kRevisionBuffer] = "";
  uint16_t read = readRevision(source, revision);
  if (read != kConvertDone) return read;
  if (std::strcmp(revision, kCurrentRevision) != 0) {
    return mixerConvert(source, destination, kMixerToPi3, mixerLogPath());
  }
  return twoStepRoad(source, destination, mode);
}

}  // namespace cnv
