// Our stand-in for the outside data mixer TVornRk: of the pairs the mixer
// converts it serves two, a current-generation native drawing (.PIW, mode
// 1) or symbol (.SYW, mode 4, and mode 1 as before) written as a DXF file
// through the engine's own DXF export. The drawing it opens stays in the
// active window, as callers expect of the mixer. The export writes with
// the parameters the conversion handed over through RkDataVokDxfCvPrm,
// else the built-in ones. Every other call is answered 0 with
// ERROR_NOT_SUPPORTED as the last error, which its callers say in their
// own words; a failure answers 0 with the side that failed as the last error.
#include <cstdint>
#include <cstring>

#include "RkConsole.h"
#include "RkDB32/extbox.h"
#include "RkDXF32/export.h"
#include "RkDataMixer.h"
#include "RkExport.h"
#include "RkFile32/drawing_files.h"
#include "RkFile32/native_file.h"
#include "RkFile32/picture_files.h"
#include "RkFlBr32.h"
#include "RkRtl32.h"
#include "RkSys32/windows.h"

namespace {

constexpr int kModeToDxf = 1;
constexpr int kModeNative = 4;
// The drawing is loaded with its settings and defaults: the export writes
// sizes kept in paper units (text heights among them) in drawing units by
// the drawing's own paper scale, and its header from the drawing's values.
constexpr uint16_t kLoadEnvironment = 0x0002;
constexpr uint16_t kLoadDefaults = 0x0004;
constexpr const char* kCurrentRevision = "T-Vorn Larchet V4.0/W";

// The conversion's parameters, while it has handed them over.
struct HandedParams {
  DxfCvPrm record{};
  bool given = false;
};
HandedParams& handedParams() {
  static HandedParams h;
  return h;
}

struct OpenFile {
  int32_t handle;
  explicit OpenFile(const char* path) : handle(OpenFile32(path, OF_READ)) {}
  ~OpenFile() {
    if (handle != -1) CloseHandle(reinterpret_cast<HANDLE>(static_cast<intptr_t>(handle)));
  }
  OpenFile(const OpenFile&) = delete;
  OpenFile& operator=(const OpenFile&) = delete;
};

// The reference data and file information of a current-generation file:
// 0 read, else the last error of the answer: a file that holds no
// revision text cannot be read, one of another generation is not served.
DWORD readSource(const char* source, FileReference* reference, FilebFileInfo* fileInfo) {
  OpenFile file(source);
  if (file.handle == -1) return ERROR_OPEN_FAILED;
  char revision[64] = {};
  if (!sysReadRevision(file.handle, revision)) return ERROR_READ_FAULT;
  if (std::strcmp(revision, kCurrentRevision) != 0) return ERROR_NOT_SUPPORTED;
  if (sysReadReference(file.handle, reference) != 1) *reference = FileReference{};
  if (!sysReadFileInfo(file.handle, fileInfo)) *fileInfo = FilebFileInfo{};
  fileInfo->props = nullptr;
  fileInfo->propCount = 0;
  return 0;
}

// A drawing goes to DXF by the mixer's mode 1, a symbol by its mode 4 (the
// batch conversion's table) or 1.
bool servedPair(const char* source, const char* destination, int mode) {
  FileKind from = sysFilebCheckFileExt(source), to = sysFilebCheckFileExt(destination);
  if (to != kFileKindDxf) return false;
  if (from == kFileKindPiw) return mode == kModeToDxf;
  return from == kFileKindSyw && (mode == kModeToDxf || mode == kModeNative);
}

// A zero answer with its cause as the last error, which the conversion
// turns into its result: the source (open, read), the destination (write),
// or a pair not served here.
uint16_t failed(DWORD side) {
  SetLastError(side);
  return 0;
}

}  // namespace

RK_API uint16_t RkDataVok(const char* source, const char* destination, int mode, const char*) {
  if (!source || !destination) return 0;
  if (!servedPair(source, destination, mode)) return failed(ERROR_NOT_SUPPORTED);
  FileReference reference{};
  FilebFileInfo fileInfo{};
  if (DWORD why = readSource(source, &reference, &fileInfo)) return failed(why);
  DocIoInfo load{};
  load.scale = 1.0;
  load.loadFlags = kLoadEnvironment | kLoadDefaults;
  load.lockHandle = -1;
  rkStatusStep("read");
  if (!tvsFileLoadPict(source, &load, 0)) return failed(ERROR_READ_FAULT);
  DrawWindowRecord* window = tvsWndGetActiveWindow();
  if (!window || rkCancelRequested()) return failed(ERROR_READ_FAULT);
  DocIoInfo save{};
  save.lockHandle = -1;
  save.baseX = reference.baseX;
  save.baseY = reference.baseY;
  Vector lo{0, 0}, hi{0, 0};
  if (tvsDbGetAreaMinMax(window->drawingId, 0, 1, 1, &lo, &hi)) {
    save.minX = lo.x, save.minY = lo.y, save.maxX = hi.x, save.maxY = hi.y;
  }
  HandedParams& params = handedParams();
  return tvsSaveDxfFile(destination, &save, &fileInfo, 1, params.given ? &params.record : nullptr, nullptr)
             ? 1
             : failed(ERROR_WRITE_FAULT);
}

RK_API void RkDataVokDxfCvPrm(const DxfCvPrm* prm) {
  HandedParams& params = handedParams();
  params.given = prm != nullptr;
  if (prm) params.record = *prm;
}
