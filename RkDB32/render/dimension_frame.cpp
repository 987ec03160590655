// What the dimension lines read of a drawing (its dimension mode and
// paper scale, or the defaults for a box), the size of a value text as
// they measure it, the blocks of their arguments as one record, the
// pending chain extension point, and cutting a text between characters.
#include <cstring>

#include "RkDB32/calc.h"
#include "RkDB32/environment.h"
#include "RkDB32/settings.h"
#include "RkWin.h"
#include "render/dimension_lines.h"
#include "render/text_settings.h"

namespace rkannot {

namespace {

constexpr uint8_t kControl = 0x1C;

template <class Block>
Block blockOr(const Block* b) {
  return b ? *b : Block{};
}

}  // namespace

DrawingId drawingOf(HWND window) { return rktext::textDrawingOf(window); }

bool readFrame(DrawingId id, Frame* frame) {
  EnvPScale scale{};
  if (!id || !tvsDbGetEnvDimensionMode(id, &frame->mode) || !tvsDbGetEnvPScale(id, &scale)) return false;
  frame->id = id;
  frame->f = scale.factor;
  return true;
}

Frame boxFrame(DrawingId id, Emitter* out) {
  Frame frame;
  frame.out = out;
  if (!readFrame(id, &frame)) {
    frame = Frame{};
    frame.id = id;
    frame.out = out;
    EnvPScale scale{};
    if (id && tvsDbGetEnvPScale(id, &scale)) frame.f = scale.factor;
  }
  return frame;
}

TextSize measureText(const Frame& frame, const StrAttr& text) {
  TextSize size;
  if (text.text) sysCalcTextVolume(frame.id, &size.H, &size.W, nullptr, &text, 1, 1, 0);
  size.cw = text.width * frame.f;
  return size;
}

DimnAttr blocksOf(const DimnTermAttr* term, const DimnLlinAttr* leader, const DimnBreakAttr* broken,
                  const DimnFormAttr* form, const DimnTextAttr* format) {
  DimnAttr a{};
  a.term = blockOr(term);
  a.llin = blockOr(leader);
  a.broken = blockOr(broken);
  a.form = blockOr(form);
  a.text = blockOr(format);
  a.leaderMode = a.llin.mode;
  return a;
}

ChainExtension& chainExtension() {
  static ChainExtension c;
  return c;
}

size_t cutBetweenCharacters(const char* text, size_t limit) {
  if (!text) return 0;
  size_t n = strnlen(text, limit + 1);
  if (n <= limit) return n;
  size_t i = 0;
  while (i < limit) {
    auto c = static_cast<unsigned char>(text[i]);
    size_t unit = (c == kControl || IsDBCSLeadByte(c)) && text[i + 1] ? 2 : 1;
    if (i + unit > limit) break;
    i += unit;
  }
  return i;
}

}  // namespace rkannot
