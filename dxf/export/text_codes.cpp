// Byte-level helpers of the export's texts: where a text may be cut without
// splitting a double-byte character, and the underline and overline codes
// of DXF texts ("%%u", "%%o"), taken off or put round a text.
#include <string>

#include "text_pieces.h"

namespace rk::dxfexport {

size_t boundaryWithin(const std::string& text, size_t max) {
  if (text.size() <= max) return text.size();
  size_t cut = 0;
  for (size_t i = 0; i < max;) {
    size_t step = leadByte(static_cast<uint8_t>(text[i])) ? 2 : 1;
    if (i + step > max) break;
    i += step;
    cut = i;
  }
  return cut;
}

int dxfStripOverUnderCodes(std::string& text) {
  size_t to = 0;
  for (size_t i = 0; i < text.size();) {
    // A percent sign is never the second byte of a character, so the codes
    // are found byte by byte.
    if (text[i] == '%' && i + 2 < text.size() && text[i + 1] == '%' && (text[i + 2] == 'u' || text[i + 2] == 'o')) {
      i += 3;
      continue;
    }
    text[to++] = text[i++];
  }
  text.resize(to);
  return text.empty() ? 0 : 1;
}

void dxfWrapUnderline(std::string& text) {
  text.resize(boundaryWithin(text, kUnderlinedMax));
  text = "%%u" + text + "%%u";
}

}  // namespace rk::dxfexport
