// The double-byte test of our run-time library stand-in: whether a byte of a
// code page 932 text, scanned from its first byte, begins a double-byte
// character (so callers never cut or search inside one).
#include "RkPlatform.h"
#include "RkRtl32.h"

RK_PLAT_API int IsDBCSLeadByteIntoStringPoint(const char* text, int position) {
  if (!text || position < 0) return 0;
  int i = 0;
  while (i < position) {
    if (text[i] == '\0') return 0;  // position lies past the terminating zero
    bool pair = rkIsSjisLead(static_cast<unsigned char>(text[i])) && text[i + 1] != '\0';
    i += pair ? 2 : 1;
  }
  // i passed position: it is the trail byte of the character before it.
  if (i != position || text[i] == '\0') return 0;
  return rkIsSjisLead(static_cast<unsigned char>(text[i])) ? 1 : 0;
}
