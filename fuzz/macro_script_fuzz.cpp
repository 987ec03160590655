// Fuzzes the macro language with script texts as they come from files and
// typing: the bytes compile as a script text (then the script is freed)
// and run as a script text. Either answers 0 or 1; nothing may be read or
// written out of bounds or leak. The globals an input declares are rolled
// back after it, so inputs do not pile up memory.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "RkMac32.h"
#include "RkSys32.h"
#include "machine.h"
#include "symbols.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  // A loop in an input ends soon.
  sysKrnlWriteProfileString("Macro", "ScriptTextOperations", "20000");
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const void* zero = std::memchr(data, 0, size);
  size_t length = zero ? static_cast<size_t>(static_cast<const uint8_t*>(zero) - data) : size;
  std::vector<char> text(data, data + length);
  text.push_back('\0');
  mac::MacroSymbol* globals = mac::globalList();
  ScriptHandle h = sysMacroCreateScriptString(text.data());
  if (h < 0) std::abort();
  if (h > 0 && tvsMacroDestroyScriptHandle(h) != 1) std::abort();
  int ran = sysMacroRunScriptString(text.data(), 0);
  if (ran != 0 && ran != 1) std::abort();
  mac::clearResultCell();
  mac::macroFreeGlobalsTo(globals);
  return 0;
}
