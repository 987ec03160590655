// Fuzzes the kernel's readers of outside texts: angles as degrees, minutes
// and seconds (splitting, each field evaluated as an expression) and back,
// and both conversions between form escapes and user-defined characters,
// in place on an exact heap copy. Nothing may read or write past the
// terminating zero, and a conversion keeps the text's length.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "RkSys32.h"

namespace {

// The text as an exact, zero-terminated heap copy (cut at an inner zero).
std::vector<char> textOf(const uint8_t* data, size_t size) {
  const void* zero = std::memchr(data, 0, size);
  size_t length = zero ? static_cast<size_t>(static_cast<const uint8_t*>(zero) - data) : size;
  std::vector<char> text(data, data + length);
  text.push_back('\0');
  return text;
}

void convertInPlace(void (*convert)(char*), const std::vector<char>& original) {
  std::vector<char> text = original;
  convert(text.data());
  if (std::strlen(text.data()) != original.size() - 1) std::abort();  // the length changed
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  // A base near the area's end, so that late escapes have no character.
  sysKrnlWriteProfileString("General", "GaijiIndex", "1800");
  if (!sysKrnlInitSystemLibrary(nullptr)) std::abort();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 4096) return 0;
  const std::vector<char> text = textOf(data, size);

  std::vector<char> copy = text;
  double degrees = 0.0;
  if (sysKrnlDmsTextToReal(copy.data(), &degrees)) {
    char buffer[64];
    int length = sysKrnlRealToDmsText(degrees, buffer, sizeof buffer);
    if (std::isfinite(degrees) && length <= 0) std::abort();  // a finite angle always has a text
    char tiny[4];
    sysKrnlRealToDmsText(degrees, tiny, sizeof tiny);
  }

  convertInPlace(sysKrnlConvFormToGaijiText, text);
  convertInPlace(sysKrnlConvGaijiToFormText, text);
  return 0;
}
