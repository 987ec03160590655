// The last write that failed and why: the system error and the file it was
// for, kept where the failure happened so that the message naming a file
// that could not be written can say the cause (a full disk is known only
// while the write fails, not after the half-written file is gone).
#include <mutex>
#include <string>

#include "RkPlatform.h"
#include "RkRunFiles.h"
#include "file_access.h"
#include "platform_internal.h"

namespace {

struct WriteFailure {
  std::mutex mutex;
  int error = 0;
  std::string native;
};

WriteFailure& failure() {
  static WriteFailure f;
  return f;
}

}  // namespace

namespace rk {

void noteWriteFailure(int err, const std::string& native) {
  WriteFailure& f = failure();
  std::lock_guard<std::mutex> lock(f.mutex);
  f.error = err;
  f.native = native;
}

}  // namespace rk

RK_PLAT_API int rkLastWriteFailure(char* enginePathOut, size_t size) {
  WriteFailure& f = failure();
  std::lock_guard<std::mutex> lock(f.mutex);
  if (enginePathOut && size) {
    enginePathOut[0] = 0;
    try {
      if (f.error && !f.native.empty()) rk::copyOut(rk::enginePath(f.native), enginePathOut, size);
    } catch (...) {
      enginePathOut[0] = 0;
    }
  }
  return f.error;
}

RK_PLAT_API void rkForgetWriteFailure(void) {
  WriteFailure& f = failure();
  std::lock_guard<std::mutex> lock(f.mutex);
  f.error = 0;
  f.native.clear();
}
