// The drawers of text and symbol-text entities, the choice between stroke
// and TrueType drawing for one text, and the name tag of references.
// Relies on the font table for a font's kind and on the masking of frames.
#include <cstring>

#include "RkDB32/access.h"
#include "RkDB32/masking.h"
#include "RkDB32/stroke_fonts.h"
#include "RkDB32/text_draw.h"
#include "RkDB32/vgdi.h"
#include "RkKinds.h"
#include "RkSys32.h"
#include "render/entity_draw.h"
#include "render/font_table.h"
#include "render/marks.h"
#include "render/output_link.h"
#include "render/text_settings.h"
#include "render/vgdi_context.h"

namespace {

constexpr double kUpright = 1.5707963267948966;  // pi/2
constexpr uint8_t kTagFont = 1;
constexpr double kTagSize = 12.0;  // pixels
constexpr uint8_t kTagReference = 2;
constexpr uint8_t kStyleOff = 1;

// A Windows font stroked on an output device without TrueType, or when no
// installed face can draw it: the default stroke font.
int strokeInDefaultFont(HWND window, StrAttr* attr, const Vector* position, int mode, int environment, int exact) {
  uint8_t font = attr->font;
  attr->font = 0;
  int result = dbDrawStrokeText(window, *position, attr, mode, environment, exact);
  attr->font = font;
  return result;
}

int drawByFont(HWND window, StrAttr* attr, const Vector* position, int mode, int environment, int exact) {
  uint8_t type = kRkFontStroke;
  int found = rkfont::fontTypeOf(attr->font, &type);
  // Not a Windows font of the table: stroked in its own font, which
  // strokeFontOf would find again.
  if (type != kRkFontWindows || found != attr->font) {
    return rktext::drawInStrokeFont(window, *position, *attr, attr->font, mode, environment, exact);
  }
  char face[MAX_PATH] = {};
  sysFontGetType(attr->font, face, &type);
  if (dbOnOutputDevice() && !rkvgdi::outGetTrueTypeCaps(sysVgdiGetDevType()))
    return strokeInDefaultFont(window, attr, position, mode, environment, exact);
  if (!rkvgdi::trueTypeFaceAvailable(face)) return strokeInDefaultFont(window, attr, position, mode, environment, exact);
  return dbDrawTrueTypeText(window, *position, attr, face, environment, exact);
}

// The attributes of a text entity with its text as stored (drawing only
// reads it); a copy the store had to make is freed with the reader.
class StoredText {
 public:
  StoredText() = default;
  StoredText(const StoredText&) = delete;
  StoredText& operator=(const StoredText&) = delete;
  ~StoredText() {
    if (copied_ && attr.text) sysKrnlGlobalFreePtr(attr.text);
  }
  // Reads the position and the attributes; false when either is missing.
  bool read(EntRecord* ent) {
    position = Vector{0.0, 0.0};
    if (!dbReadPoint(ent, 1, &position)) return false;
    return dbViewStrAttr(ent, &attr, &copied_) != 0;
  }
  Vector position;
  StrAttr attr{};

 private:
  bool copied_ = false;
};

// The shared course of both drawers; `draw` draws the text in the pen pass.
template <typename Draw>
int drawTextEntity(DbCtrl* db, EntRecord* ent, Draw draw) {
  if (!dbIsEntityVisible(db, ent, 0)) return 1;
  StoredText t;
  if (!t.read(ent)) return 0;
  if (dbDragOn()) {
    dbTransformPoint(&t.position);
    dbRotateDragVector(&t.attr);
  } else if (!dbDrawFramedText(db, ent, &t.attr, &t.position, 0)) {
    return 1;
  }
  if (dbInPenPass(ent, 1)) {
    rktext::TextDrawingScope scope(db->id);
    draw(&t.attr, t.position);
  }
  return 1;
}

}  // namespace

RK_API int dbDrawTextString(HWND window, StrAttr* attr, const Vector* position, int mode, int environment,
                            int exact) {
  int result = attr && position ? drawByFont(window, attr, position, mode, environment, exact) : 0;
  sysDbSetClipTextEntFlag(0);
  return result;
}

RK_API int dbDrawAtex(HWND window, DbCtrl* db, EntRecord* ent) {
  return drawTextEntity(db, ent, [window](StrAttr* attr, const Vector& position) {
    dbDrawTextString(window, attr, &position, kRkTextPlain, 1, 0);
  });
}

// Symbol texts are always stroked: a Windows font gives the default stroke font.
RK_API int dbDrawSytx(HWND window, DbCtrl* db, EntRecord* ent) {
  return drawTextEntity(db, ent, [window](StrAttr* attr, const Vector& position) {
    attr->font = rktext::strokeFontOf(attr->font);
    rktext::drawInStrokeFont(window, position, *attr, attr->font, kRkTextPlain, 1, 0);
  });
}

// The tag text of a reference in device pixels, in font 1.
int dbDrawRefTagText(HWND window, DbCtrl*, const Vector* at, const char* text) {
  if (!text) return 1;
  size_t n = std::strlen(text);
  if (n >= 0xFFFF) n = 0xFFFE;
  StrAttr attr{};
  attr.font = kTagFont;
  attr.direction = Vector{1.0, 0.0};
  attr.height = attr.width = kTagSize;
  attr.lineSpacing = attr.charSpacing = 1.0;
  attr.slant = kUpright;
  attr.refPosition = kTagReference;
  attr.bold = attr.italic = attr.clip = kStyleOff;
  attr.textLength = static_cast<uint16_t>(n + 1);
  attr.text = const_cast<char*>(text);
  return dbDrawTextString(window, &attr, at, kRkTextPlain, 0, 0);
}

// The tag of an illustration view: the label in the default stroke font,
// 12 pixels high and wide, upright; the labels hold no control pairs.
int dbDrawTagText(HWND window, const Vector* at, const char* text) {
  if (!text || !at) return 1;
  StrAttr attr{};
  attr.font = rktext::strokeFontOf(kTagFont);
  attr.direction = Vector{1.0, 0.0};
  attr.height = attr.width = kTagSize;
  attr.lineSpacing = attr.charSpacing = 1.0;
  attr.slant = kUpright;
  attr.refPosition = 1;
  attr.bold = attr.italic = attr.clip = kStyleOff;
  attr.textLength = static_cast<uint16_t>(std::strlen(text) + 1);
  attr.text = const_cast<char*>(text);
  return dbDrawStrokeText(window, *at, &attr, kRkTextPlain, 0, 0);
}
