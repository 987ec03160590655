// Text masking for printing: while it is on, masked texts are recorded in
// a chain of blocks of 200 frame records (frame, pen, position, attributes
// and an own copy of the text) instead of being drawn; at the end every
// frame is blanked, then every text drawn on top, so texts never blank one
// another. A text that cannot be recorded is drawn at once, unmasked.
// Relies on text drawing for the frames and the texts.
#include <cstring>

#include "RkDB32/drawings.h"
#include "RkDB32/masking.h"
#include "RkDB32/text_draw.h"
#include "RkDB32/vgdi.h"
#include "RkKinds.h"
#include "RkSys32.h"
#include "render/entity_draw.h"
#include "render/text_masking.h"
#include "render/text_settings.h"

namespace {

constexpr uint32_t kAllocFlags = 66;  // zeroed
constexpr int kRecordsPerBlock = 200;
constexpr uint8_t kBlankColour = 255;
constexpr uint8_t kSolidLine = 1;

struct ClipTextRecord {
  uint16_t flags;         // the entity's flag word
  uint8_t colour;         // of the text: the first set for texts, the second for the rest
  uint8_t virtualColour;
  uint8_t lineType;
  uint8_t pen;
  Vector corners[4];
  Vector position;
  int numberText;
  StrAttr attr;           // its text is the record's own copy
  uint16_t kind;
};

struct ClipTextBlock {
  ClipTextBlock* next;
  uint16_t used;
  ClipTextRecord records[kRecordsPerBlock];
};

struct ClipText {
  ClipTextBlock* head = nullptr;
  bool on = false;
  int maskedGlyphs = 0;  // the glyphs being drawn belong to a masked text
};

ClipText& clipText() {
  static ClipText c;
  return c;
}

ClipTextBlock* newBlock() { return static_cast<ClipTextBlock*>(sysKrnlGlobalAllocPtr(kAllocFlags, sizeof(ClipTextBlock))); }

void freeBlocks() {
  ClipText& c = clipText();
  for (ClipTextBlock* b = c.head; b;) {
    for (int i = 0; i < b->used; ++i) sysKrnlGlobalFreePtr(b->records[i].attr.text);
    ClipTextBlock* next = b->next;
    sysKrnlGlobalFreePtr(b);
    b = next;
  }
  c.head = nullptr;
}

// The block the next record goes into: the last one, or a new one chained
// after it when it is full; null when that cannot be allocated.
ClipTextBlock* blockWithRoom() {
  ClipTextBlock* last = clipText().head;
  while (last && last->next) last = last->next;
  if (!last) return nullptr;
  if (last->used < kRecordsPerBlock) return last;
  last->next = newBlock();
  return last->next;
}

char* copyText(const StrAttr& attr) {
  size_t n = strnlen(attr.text, attr.textLength ? attr.textLength : 0xFFFF);
  auto* copy = static_cast<char*>(sysKrnlGlobalAllocPtr(kAllocFlags, n + 1));
  if (copy) std::memcpy(copy, attr.text, n);
  return copy;
}

bool textKind(uint16_t k) { return k == kEntAtex || k == kEntSytx; }

template <typename Visit>
void forEachRecord(Visit visit) {
  for (ClipTextBlock* b = clipText().head; b; b = b->next) {
    for (int i = 0; i < b->used; ++i) visit(b->records[i]);
  }
}

}  // namespace

int dbClipTextRecord(DbCtrl* db, EntRecord* ent, const StrAttr* attr, const Vector* position, int flag) {
  if (!clipText().on || !db || !ent || !attr || !attr->text || !position) return 0;
  Vector corners[4];
  if (!dbCalcTextFrame(db, attr, position, flag, corners)) return 0;
  ClipTextBlock* block = blockWithRoom();
  if (!block) return 0;
  char* copy = copyText(*attr);
  if (!copy) return 0;  // drawn at once, unmasked, rather than lost
  ClipTextRecord& r = block->records[block->used++];
  bool text = textKind(ent->kind);
  r.flags = ent->flags;
  r.colour = text ? ent->color1 : ent->color2;
  r.virtualColour = ent->virtualColor;
  r.lineType = ent->lineType;
  r.pen = text ? ent->pen1 : ent->pen2;
  std::memcpy(r.corners, corners, sizeof corners);
  r.position = *position;
  r.numberText = flag;
  r.attr = *attr;
  r.attr.text = copy;
  r.attr.textLength = static_cast<uint16_t>(std::strlen(copy) + 1);
  r.kind = ent->kind;
  return 1;
}

RK_API int sysDbSetClipTextSw(int on) {
  ClipText& c = clipText();
  if (!on) {
    if (!c.head && !c.on) return 1;
    freeBlocks();
    c.on = false;
    return 1;
  }
  freeBlocks();
  c.head = newBlock();
  c.on = c.head != nullptr;
  return c.on ? 1 : 0;
}

RK_API int sysDbCheckClipTextFlag(void) { return clipText().on ? 1 : 0; }

RK_API int sysDbGetClipTextEntFlag(void) { return clipText().maskedGlyphs; }

RK_API int sysDbSetClipTextEntFlag(int flag) {
  clipText().maskedGlyphs = flag;
  return 1;
}

RK_API int sysDbDrawClipText(HWND window) {
  DbCtrl* db = sysDbGetCtrlPtrFromWnd(window);
  if (!db) return 0;
  dbSetPlainPen(0, kBlankColour, kSolidLine);
  const int counts[] = {4};
  forEachRecord([&](ClipTextRecord& r) {
    Vector frame[4];
    std::memcpy(frame, r.corners, sizeof frame);
    dbWidenMaskFrame(db, r.attr, frame);
    sysVgdiDrawPolygon(frame, counts, 1);
  });
  forEachRecord([&](ClipTextRecord& r) {
    EntRecord pen{};
    pen.flags = r.flags;
    pen.virtualColor = r.virtualColour;
    dbSetStructPen(db, &pen, r.pen, r.colour, r.lineType);
    StrAttr attr = r.attr;
    if (r.kind == kEntSytx) attr.font = rktext::strokeFontOf(attr.font);
    dbDrawTextString(window, &attr, &r.position, r.numberText, 1, 0);
  });
  return 1;
}
