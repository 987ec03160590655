// The holders of the parameter reader and writer: a run-time library file
// handle that is always closed, and a block of the kernel's shared
// allocator that is always freed.
#include <cstdint>

#include "RkRtl32.h"
#include "RkSys32.h"
#include "prm_internal.h"

namespace rk::prm {

namespace {
constexpr uint32_t kZeroedMemory = 66;  // the allocator's flags for a zeroed block
}  // namespace

bool PrmFile::close() {
  if (handle_ == HFILE_ERROR) return true;
  HANDLE handle = reinterpret_cast<HANDLE>(static_cast<intptr_t>(handle_));
  handle_ = HFILE_ERROR;
  return CloseHandle(handle) != FALSE;
}

KernelBlock::KernelBlock(size_t size) : block_(sysKrnlGlobalAllocPtr(kZeroedMemory, size ? size : 1)) {}

KernelBlock::~KernelBlock() {
  if (block_) sysKrnlGlobalFreePtr(block_);
}

}  // namespace rk::prm
