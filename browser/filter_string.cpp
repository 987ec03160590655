// The filter string of the common file dialogs from the browser's filter
// entries: per entry its description, a zero, "*." and the extension, a
// zero; a last zero after them. Built only into the room it is given.
#include <cstring>

#include "RkFlBr32.h"

namespace {

// Appends the bytes and their zero at `at`; false when they do not fit.
bool put(char* out, size_t size, size_t* at, const char* first, const char* second, size_t secondLength) {
  size_t firstLength = std::strlen(first);
  size_t need = firstLength + secondLength + 1;
  if (need > size - *at) return false;
  std::memcpy(out + *at, first, firstLength);
  std::memcpy(out + *at + firstLength, second, secondLength);
  *at += need;
  out[*at - 1] = 0;
  return true;
}

}  // namespace

RK_API int sysFilebBuildFilter(const FilterEntry* entries, uint16_t count, char* out, size_t size) {
  if (!out || size == 0 || (count && !entries)) return 0;
  size_t at = 0;
  for (uint16_t i = 0; i < count; ++i) {
    const FilterEntry& e = entries[i];
    size_t description = strnlen(e.description, sizeof e.description);
    size_t extension = strnlen(e.extension, sizeof e.extension);
    if (extension == 0) return 0;
    if (description == sizeof e.description || extension == sizeof e.extension) return 0;  // unterminated
    if (!put(out, size, &at, "", e.description, description) || !put(out, size, &at, "*.", e.extension, extension)) {
      return 0;
    }
  }
  if (at >= size) return 0;
  out[at] = 0;
  return 1;
}
