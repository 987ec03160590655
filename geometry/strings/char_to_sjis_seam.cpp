// The full-width conversion of dimension texts until the character code
// conversion is built.
#include <cstring>

#include "RkEnti32/char_codes.h"

// Copies the text unchanged until the full-width conversion exists.
RK_API void sysStrCharToSjis(const char* source, char* destination) {
  if (!destination) return;
  if (!source) {
    destination[0] = '\0';
    return;
  }
  std::memmove(destination, source, std::strlen(source) + 1);
}
