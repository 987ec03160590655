// Polling the engine's status until the operation in hand is done. The block
// is cleared before the first poll (a stale done flag must not end the wait
// early); the poll sleeps between calls and gives up at the deadline, so an
// engine that never finishes cannot hang the batch that started the runner.
#include <algorithm>
#include <chrono>
#include <cstring>
#include <thread>

#include "RkRtl32.h"
#include "runner.h"

namespace {

constexpr std::chrono::milliseconds kFirstPause{1};
constexpr std::chrono::milliseconds kLongestPause{20};

}  // namespace

int32_t EngineStatusBlock::field(size_t offset) const {
  uint32_t v = 0;
  for (int i = 3; i >= 0; --i) v = (v << 8) | bytes[offset + static_cast<size_t>(i)];
  return static_cast<int32_t>(v);
}

int64_t runnerTimeoutMs() {
  int value = RegQueryIntValue(kRunnerSettingsSection, kRunnerTimeoutKey, 0);
  return value > 0 ? value : kRunnerDefaultTimeoutMs;
}

int waitEngine(const RunContext& run, int wantVersion, int32_t* version) {
  EngineStatusBlock block;
  std::memset(block.bytes, 0, sizeof block.bytes);
  auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(run.timeoutMs);
  auto pause = kFirstPause;
  for (;;) {
    run.engine->status(block.bytes);
    if (block.field(kDxfEngineStatusDone) != 0) break;
    if (std::chrono::steady_clock::now() >= deadline) return 0;
    std::this_thread::sleep_for(pause);
    pause = std::min(pause * 2, kLongestPause);
  }
  if (block.field(kDxfEngineStatusStopped) != 0) {
    showEngineStopped();
    return 0;
  }
  if (wantVersion == 1 && version) *version = block.field(kDxfEngineStatusVersion);
  return 1;
}
