// The launcher's refusals to run: beside another instance (its frame window
// in this process, or the instance mark another process holds in the
// configuration folder) and beside the command-customise tool.
#include "RkPlatform.h"
#include "launcher.h"

namespace launcher {

namespace {

constexpr const char* kFrameClass = "Rakfel32Frame";
constexpr const char* kCustomizeToolTitle = "T-Vorn Larchet コマンドカスタマイズツール";
constexpr int kResourceTextSize = 80;

}  // namespace

}  // namespace launcher

using namespace launcher;

int ActivatePrevInstance(void) {
  if (HWND frame = FindWindowA(kFrameClass, nullptr)) {
    BringWindowToTop(frame);
    HWND popup = GetLastActivePopup(frame);
    if (popup && popup != frame) BringWindowToTop(popup);
    return 1;
  }
  // Another process's frame is not a window of ours: its mark in the
  // configuration folder stands for it.
  return rkInstanceLockAcquire(kFrameClass) == 0 ? 1 : 0;
}

int CheckCustomizeToolClosed(void) {
  if (!FindWindowA(nullptr, rkSjis(kCustomizeToolTitle))) return 1;
  char text[kResourceTextSize] = "";
  char caption[kResourceTextSize] = "";
  LoadStringA(instance(), kStringCustomizeRunning, text, sizeof text);
  LoadStringA(instance(), kStringCaption, caption, sizeof caption);
  MessageBoxA(nullptr, text, caption, MB_ICONHAND | MB_TASKMODAL);
  return 0;
}
