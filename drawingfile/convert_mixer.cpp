// The pairs the outside data mixer converts: its library loaded by name for
// each conversion and released after it, one call or two through a work
// file of the configuration folder, and the revision test that sends a
// current-generation drawing the long way. The mixer's nonzero answer
// counts as converted. A mixer that takes DXF parameters beside its call
// (our stand-in) is handed the conversion's for an export to DXF.
#include <cstring>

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
  bool convert(const char* source, const char* destination, int mode, const char* logPath,
               const DxfCvPrm* prm = nullptr) const {
    if (prm && params_) params_(prm);
    bool done = call_(source, destination, mode, logPath ? logPath : "") != 0;
    if (prm && params_) params_(nullptr);
    return done;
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
  return mixer.convert(source, destination, mixerMode, logPath, prm) ? kConvertDone : kConvertOpenFailed;
}

uint16_t twoStepRoad(const char* source, const char* destination, int mode) {
  Mixer mixer;
  uint16_t usable = mixer.usable(source);
  if (usable != kConvertDone) return usable;
  char work[kRkPathSize];
  if (!runFilePath(kWorkPrefix, mode == kModeSy3ToOther ? ".SYW" : ".PIW", work, sizeof work)) {
    return kConvertWriteFailed;
  }
  if (!mixer.convert(source, work, kMixerToDxf, mixerLogPath())) return kConvertOpenFailed;
  closeActiveDrawing();
  if (!mixer.convert(work, destination, kMixerNative, "")) return kConvertOpenFailed;
  deleteFile(work);
  return kConvertDone;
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
