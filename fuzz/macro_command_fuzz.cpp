// Fuzzes the texts a macro command takes through message 18: the input's
// bytes up to the first zero are a debugger line at the step prompt, the
// rest a text pushed into a script that waits for a kernel command. Each
// run ends the macro command; nothing may be read or written out of
// bounds or leak.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "RkMac32.h"
#include "RkPlatform.h"
#include "RkResources.h"
#include "RkSys32.h"

namespace {

constexpr UINT kWaitName = 52900;
ScriptHandle stepScript = 0;
ScriptHandle waitScript = 0;

uint32_t waitProc(CommandRecord* c, uint32_t message, DrawWindowRecord* w, WPARAM wParam, LPARAM lParam) {
  return tvsCmdDefCmdProc(c, message, w, wParam, lParam);
}

uint32_t say(ScriptHandle h, const std::string& text) {
  return macroCommand(h, 18, nullptr, 0, reinterpret_cast<LPARAM>(text.c_str()));
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  rkSinkSetEcho(0);
  if (sysKrnlInitSystemLibrary(nullptr) != 1 || !sysKrnlCreateFrameWindow(0) || sysKrnlInitLibraryTable() != 1) {
    std::abort();
  }
  rk::res::addString(GetModuleHandleA("RkSys32.dll"), kWaitName, "Wait");
  CommandTableEntry e{kWaitName, 0, 0, 0, 0, 0, 0, 0, 0, 0, waitProc};
  if (!tvsCmdRegisterCommand(nullptr, &e)) std::abort();
  stepScript = sysMacroCreateScriptString(
      "local entity v; local string s[8]; local int i;\nv.line.sPoint = (1, 2);\ns = \"abc\";\ni = 3;\n4;\n5;");
  waitScript = sysMacroCreateScriptString("local string s[16];\nWait;\nWait;\n1;");
  if (stepScript <= 0 || waitScript <= 0) std::abort();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const void* zero = std::memchr(data, 0, size);
  size_t first = zero ? static_cast<size_t>(static_cast<const uint8_t*>(zero) - data) : size;
  std::string line(reinterpret_cast<const char*>(data), first);
  std::string pushed = first < size ? std::string(reinterpret_cast<const char*>(data) + first + 1, size - first - 1) : "";
  pushed = pushed.substr(0, pushed.find('\0'));

  sysMacroSetStepMode(1);
  if (macroCommand(stepScript, 3, nullptr, 0, 0) == 16) {
    // The line as typed, then the same line once more in the state it left.
    say(stepScript, line);
    say(stepScript, line);
  }
  macroCommand(stepScript, 5, nullptr, 0, 0);
  sysMacroSetStepMode(0);

  if (macroCommand(waitScript, 3, nullptr, 0, 0) == 1024) say(waitScript, pushed);
  macroCommand(waitScript, 5, nullptr, 0, 0);
  rk::clearShownBoxes();
  return 0;
}
