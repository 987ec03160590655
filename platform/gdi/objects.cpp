// The GDI object table: stock objects, pens, brushes, fonts, bitmaps,
// regions and palettes, their deletion rules (stock objects stay, selected
// ones refuse, refusals are counted), the creation fault switch and what
// GetObjectA reports of them. A font of TrueType precision whose face is
// installed carries that face; others have the fixed metrics of RkWinGdi.h.
#include <algorithm>
#include <cstring>
#include <unordered_map>

#include "gdi_internal.h"
#include "truetype.h"

namespace rk::gdi {

namespace {

// Starts far above the small values COLOR_x + 1 that brushColour accepts in place of a brush
// handle, so the two cannot be confused.
constexpr uintptr_t kFirstHandle = 0x40000000;
constexpr uintptr_t kHandleStep = 4;
// One more than DEFAULT_GUI_FONT, the highest index that makeStock fills.
constexpr int kStockCount = 18;
// Also the highest value brushColour reads as COLOR_x + 1, so it must match the number of brushes
// made in makeStock.
constexpr int kSysColorCount = 21;
constexpr int kDefaultFontHeight = 16;
constexpr int kGuiFontHeight = 12;
constexpr size_t kRecentSlots = 16;  // a drawing call's DC, pen, brush and font hit here

// An entry of the table found lately; the table's entries keep their place
// until they are erased, and an erasure forgets its entry here.
struct Recent {
  uintptr_t value = 0;
  std::shared_ptr<Object>* entry = nullptr;
};

struct Table {
  // Hashed: every drawing call looks its DC and pen up here, the objects
  // found lately first.
  std::unordered_map<uintptr_t, std::shared_ptr<Object>> objects;
  // Each handle has one possible slot, its number divided by kHandleStep modulo kRecentSlots.
  // Handles made one after another fall into neighbouring slots, and the 17th shares the slot of
  // the first.
  Recent recent[kRecentSlots];
  // Only grows, even across resetObjects, so a stale handle finds nothing instead of a newer
  // object.
  uintptr_t next = kFirstHandle;
  HGDIOBJ stock[kStockCount] = {};
  HGDIOBJ sysBrushes[kSysColorCount] = {};
  HGDIOBJ defaultBitmap = nullptr;
  bool stockMade = false;
  size_t errors = 0;      // refused deletions
  long failAfter = -1;    // creations left before they fail (-1: never)
};

Table& table() {
  static Table* t = new Table;  // lives as long as the process
  return *t;
}

HGDIOBJ insertStock(std::shared_ptr<Object> object) {
  // Must be set before insert, which reads it to let stock objects past the creation fault switch.
  // They are made on first use, which may come after a test has armed the switch.
  object->stock = true;
  return insert(std::move(object));
}

// The system palette's twenty standard colours.
HGDIOBJ stockPalette() {
  static const uint8_t kColours[20][3] = {
      {0, 0, 0},       {128, 0, 0},     {0, 128, 0},     {128, 128, 0},   {0, 0, 128},
      {128, 0, 128},   {0, 128, 128},   {192, 192, 192}, {192, 220, 192}, {166, 202, 240},
      {255, 251, 240}, {160, 160, 164}, {128, 128, 128}, {255, 0, 0},     {0, 255, 0},
      {255, 255, 0},   {0, 0, 255},     {255, 0, 255},   {0, 255, 255},   {255, 255, 255}};
  auto palette = std::make_shared<Palette>();
  for (const auto& c : kColours) palette->entries.push_back({c[0], c[1], c[2], 0});
  return insertStock(palette);
}

HGDIOBJ stockPen(int style, COLORREF color) {
  auto pen = std::make_shared<Pen>();
  pen->log = {static_cast<UINT>(style), {0, 0}, color};
  return insertStock(pen);
}

HGDIOBJ stockBrush(UINT style, COLORREF color) {
  auto brush = std::make_shared<Brush>();
  brush->log = {style, color, 0};
  return insertStock(brush);
}

// Sets no TrueType face, so stock fonts have the fixed metrics. The log starts zeroed and at most
// LF_FACESIZE - 1 bytes are copied, which leaves the name terminated.
HGDIOBJ stockFont(int height, const char* face) {
  auto font = std::make_shared<Font>();
  font->log.lfHeight = height;
  font->log.lfWeight = FW_NORMAL;
  font->log.lfCharSet = SHIFTJIS_CHARSET;
  std::strncpy(font->log.lfFaceName, face, LF_FACESIZE - 1);
  return insertStock(font);
}

// Runs once, on the first look-up or request for a stock object. The handles stay valid for the
// rest of the process, since resetObjects keeps stock objects and DeleteObject does not remove
// them.
void makeStock(Table& t) {
  if (t.stockMade) return;
  t.stockMade = true;
  t.stock[WHITE_BRUSH] = stockBrush(BS_SOLID, RGB(255, 255, 255));
  t.stock[LTGRAY_BRUSH] = stockBrush(BS_SOLID, RGB(192, 192, 192));
  t.stock[GRAY_BRUSH] = stockBrush(BS_SOLID, RGB(128, 128, 128));
  t.stock[DKGRAY_BRUSH] = stockBrush(BS_SOLID, RGB(64, 64, 64));
  t.stock[BLACK_BRUSH] = stockBrush(BS_SOLID, RGB(0, 0, 0));
  t.stock[NULL_BRUSH] = stockBrush(BS_NULL, 0);
  t.stock[WHITE_PEN] = stockPen(PS_SOLID, RGB(255, 255, 255));
  t.stock[BLACK_PEN] = stockPen(PS_SOLID, RGB(0, 0, 0));
  t.stock[NULL_PEN] = stockPen(PS_NULL, 0);
  t.stock[OEM_FIXED_FONT] = stockFont(kDefaultFontHeight, "Terminal");
  t.stock[ANSI_FIXED_FONT] = stockFont(kDefaultFontHeight, "Courier");
  t.stock[ANSI_VAR_FONT] = stockFont(kDefaultFontHeight, "System");
  t.stock[SYSTEM_FONT] = stockFont(kDefaultFontHeight, "System");
  t.stock[DEVICE_DEFAULT_FONT] = stockFont(kDefaultFontHeight, "System");
  t.stock[SYSTEM_FIXED_FONT] = stockFont(kDefaultFontHeight, "FixedSys");
  t.stock[DEFAULT_GUI_FONT] = stockFont(kGuiFontHeight, "MS UI Gothic");
  t.stock[DEFAULT_PALETTE] = stockPalette();
  for (int i = 0; i < kSysColorCount; ++i) {
    auto brush = std::make_shared<Brush>();
    // The colour stored here is a placeholder. brushColour and GetObjectA see sysColor and ask
    // GetSysColor each time, so the brush follows a change of the system colours.
    brush->log = {BS_SOLID, 0, 0};
    brush->sysColor = i;
    t.sysBrushes[i] = insertStock(brush);
  }
  auto bitmap = std::make_shared<Bitmap>();
  bitmap->raster = std::make_shared<Raster>(1, 1, true, RGB(0, 0, 0));
  t.defaultBitmap = insertStock(bitmap);
}

// The size rules of GetObjectA: without a buffer it answers the bytes needed, and a buffer too
// small gets nothing and the answer 0. A palette's count needs 2 bytes, so a size of 1 gives 0 and
// a size of 10 copies 2.
int copyObject(const void* source, size_t bytes, int size, void* out) {
  if (!out) return static_cast<int>(bytes);
  if (size < 0 || static_cast<size_t>(size) < bytes) return 0;
  std::memcpy(out, source, bytes);
  return static_cast<int>(bytes);
}

int bitmapInfo(const Bitmap& bitmap, int size, void* out) {
  BITMAP info{};
  info.bmType = 0;
  info.bmWidth = bitmap.raster->width();
  info.bmHeight = bitmap.raster->height();
  info.bmPlanes = 1;
  info.bmBitsPixel = bitmap.raster->mono() ? 1 : 24;
  int rowBits = info.bmWidth * info.bmBitsPixel;
  // Rows are rounded up to whole 16-bit words. A colour bitmap 3 pixels wide has 72 bits, (72 +
  // 15) / 16 = 5 words, so 10 bytes; a monochrome one 9 wide needs 2 bytes. CreateBitmap reads its
  // rows by the same rule.
  info.bmWidthBytes = ((rowBits + 15) / 16) * 2;
  return copyObject(&info, sizeof info, size, out);
}

}  // namespace

HGDIOBJ insert(std::shared_ptr<Object> object) {
  Table& t = table();
  // failAfter counts the creations still allowed. At 2 the next two succeed and the third answers
  // null; it then stays at 0, so later ones fail as well until setFailAfter or resetObjects
  // changes it.
  if (!object->stock && t.failAfter >= 0) {
    if (t.failAfter == 0) return nullptr;
    --t.failAfter;
  }
  uintptr_t value = t.next;
  t.next += kHandleStep;
  // The recent slots need no update here: entryOf remembers only handles it found, never a miss,
  // and a growing unordered_map does not move its elements.
  t.objects[value] = std::move(object);
  return reinterpret_cast<HGDIOBJ>(value);
}

namespace {

// The table's entry of a handle, null for none.
std::shared_ptr<Object>* entryOf(HGDIOBJ handle) {
  Table& t = table();
  if (!t.stockMade) makeStock(t);  // every look-up passes here: the made table costs no call
  auto value = reinterpret_cast<uintptr_t>(handle);
  // A slot may hold another handle that maps to the same place, so the value is compared before
  // the entry is used. On a mismatch the map decides, and a handle found there takes over the
  // slot.
  Recent& r = t.recent[value / kHandleStep % kRecentSlots];
  if (r.entry && r.value == value) return r.entry;
  auto it = t.objects.find(value);
  if (it == t.objects.end()) return nullptr;
  // Points into the map itself. That holds until the element is erased, so whatever erases from
  // the map must clear the slot as well, as eraseObject and resetObjects do.
  r = {value, &it->second};
  return r.entry;
}

void forgetRecent(Table& t) {
  for (Recent& r : t.recent) r = Recent{};
}

}  // namespace

// Hands out a share in the object, so it stays alive for the caller even if its handle is erased
// meanwhile. find avoids that cost and gives no such hold.
std::shared_ptr<Object> lookup(HGDIOBJ handle) {
  std::shared_ptr<Object>* entry = entryOf(handle);
  return entry ? *entry : nullptr;
}

Object* find(HGDIOBJ handle) {
  std::shared_ptr<Object>* entry = entryOf(handle);
  return entry ? entry->get() : nullptr;
}

std::shared_ptr<Dc> dcOf(HDC dc) { return lookupAs<Dc>(dc, Kind::kDc); }

// Checks neither the stock mark nor selections; that is up to the caller, as in DeleteObject. A
// handle not in the table changes nothing.
void eraseObject(HGDIOBJ handle) {
  Table& t = table();
  auto value = reinterpret_cast<uintptr_t>(handle);
  Recent& r = t.recent[value / kHandleStep % kRecentSlots];
  // The slot is cleared only if it holds this very handle, since a different one may share it.
  if (r.value == value) r = Recent{};
  t.objects.erase(value);
}

// Counts device contexts and metafiles too, as they live in the same table.
size_t liveObjects() {
  size_t n = 0;
  for (auto& [value, object] : table().objects) n += object->stock ? 0 : 1;
  return n;
}

size_t liveObjectsOf(Kind kind) {
  size_t n = 0;
  for (auto& [value, object] : table().objects) n += !object->stock && object->kind == kind ? 1 : 0;
  return n;
}

void countError() { ++table().errors; }
size_t errorCount() { return table().errors; }
// 0 makes the very next creation fail, and any negative number switches the fault off.
void setFailAfter(long n) { table().failAfter = n < 0 ? -1 : n; }

void resetObjects() {
  Table& t = table();
  // Has to come before the erasing below, or the slots would point at elements that are gone.
  forgetRecent(t);
  t.errors = 0;
  t.failAfter = -1;
  for (auto it = t.objects.begin(); it != t.objects.end();) {
    if (it->second->stock) {
      // The device contexts that held stock objects selected are erased in this same loop, so
      // their selections no longer count.
      it->second->selections = 0;
      ++it;
    } else {
      it = t.objects.erase(it);
    }
  }
}

HBITMAP makeBitmap(int width, int height, bool mono, COLORREF fill) {
  // A side of 0 passes, as does one of exactly kMaxRasterSide; code that reads a pixel must check
  // for an empty raster itself, as CreatePatternBrush does.
  if (width < 0 || height < 0 || width > kMaxRasterSide || height > kMaxRasterSide) return nullptr;
  auto bitmap = std::make_shared<Bitmap>();
  bitmap->raster = std::make_shared<Raster>(width, height, mono, fill);
  return static_cast<HBITMAP>(insert(bitmap));
}

std::shared_ptr<Raster> bitmapRaster(HBITMAP bitmap) {
  auto b = lookupAs<Bitmap>(bitmap, Kind::kBitmap);
  // The raster is shared, not copied: writing to it changes the bitmap, which is how CreateBitmap
  // fills in its pixels.
  return b ? b->raster : nullptr;
}

HGDIOBJ defaultBitmap() {
  Table& t = table();
  makeStock(t);
  return t.defaultBitmap;
}

LOGFONTA fontLog(HFONT font) {
  auto f = lookupAs<Font>(font, Kind::kFont);
  // The look-up before this line has already made the stock objects, even for a null font, so the
  // system font's handle is there to be read. With it f cannot be null on the next line.
  if (!f) f = lookupAs<Font>(table().stock[SYSTEM_FONT], Kind::kFont);
  return f->log;
}

std::shared_ptr<const TrueTypeFont> fontTrueType(HFONT font) {
  auto f = lookupAs<Font>(font, Kind::kFont);
  return f ? f->trueType : nullptr;
}

TEXTMETRICA fontMetrics(HFONT font) {
  if (auto t = fontTrueType(font)) return t->metrics;
  LOGFONTA log = fontLog(font);
  TEXTMETRICA tm{};
  // A negative lfHeight is taken by its size alone, so -16 and 16 give the same fixed metrics.
  LONG height = log.lfHeight < 0 ? -log.lfHeight : log.lfHeight;
  if (height == 0) height = kDefaultFontHeight;
  tm.tmHeight = height;
  // Seven eighths of the height, rounded, with the descent taking the rest so that both always add
  // up to tmHeight. A height of 16 gives (112 + 4) / 8 = 14 and 2; a height of 12 gives 11 and 1.
  tm.tmAscent = (height * 7 + 4) / 8;
  tm.tmDescent = height - tm.tmAscent;
  // Without a width of its own a character is half the height, rounded up: 16 gives 8 and 15 gives
  // 8 too. The widest character is twice that.
  tm.tmAveCharWidth = log.lfWidth != 0 ? (log.lfWidth < 0 ? -log.lfWidth : log.lfWidth) : (height + 1) / 2;
  tm.tmMaxCharWidth = tm.tmAveCharWidth * 2;
  tm.tmWeight = log.lfWeight != 0 ? log.lfWeight : FW_NORMAL;
  tm.tmDigitizedAspectX = kScreenDpi;
  tm.tmDigitizedAspectY = kScreenDpi;
  tm.tmFirstChar = 0x20;
  tm.tmLastChar = 0xFC;
  tm.tmDefaultChar = 0x81;
  tm.tmBreakChar = 0x20;
  tm.tmItalic = log.lfItalic;
  tm.tmUnderlined = log.lfUnderline;
  tm.tmStruckOut = log.lfStrikeOut;
  tm.tmPitchAndFamily = 0;  // fixed pitch
  tm.tmCharSet = log.lfCharSet;
  return tm;
}

bool brushColour(HBRUSH brush, COLORREF* out) {
  uintptr_t value = reinterpret_cast<uintptr_t>(brush);
  // Values from 1 to kSysColorCount are no handles but a system colour plus one: 6 means colour 5.
  // They must be caught before the table look-up, which would not find them.
  if (value >= 1 && value <= kSysColorCount) {
    *out = GetSysColor(static_cast<int>(value - 1));
    return true;
  }
  auto b = lookupAs<Brush>(brush, Kind::kBrush);
  if (!b || b->log.lbStyle == BS_NULL) return false;
  // One colour stands for a whole pattern here, the tile's top left pixel. CreatePatternBrush
  // refuses empty bitmaps, so that pixel exists; callers that want the full tile use brushPattern.
  if (b->pattern) {
    *out = b->pattern->get(0, 0);
    return true;
  }
  *out = b->sysColor >= 0 ? GetSysColor(b->sysColor) : b->log.lbColor;
  return true;
}

std::shared_ptr<Raster> brushPattern(HBRUSH brush) {
  auto b = lookupAs<Brush>(brush, Kind::kBrush);
  return b ? b->pattern : nullptr;
}

void fillRaster(Raster& raster, RECT rect, COLORREF color) {
  // Cutting the edges to the raster keeps each write inside it: from -5 to 10 on a raster 8 wide
  // becomes 0 to 7. A rectangle that is empty or reversed leaves the loops with nothing to do.
  int left = std::max<LONG>(rect.left, 0), top = std::max<LONG>(rect.top, 0);
  int right = std::min<LONG>(rect.right, raster.width()), bottom = std::min<LONG>(rect.bottom, raster.height());
  for (int y = top; y < bottom; ++y) {
    for (int x = left; x < right; ++x) raster.set(x, y, color);
  }
}

}  // namespace rk::gdi

using namespace rk::gdi;

RK_PLAT_API HGDIOBJ GetStockObject(int index) {
  if (index < 0 || index >= kStockCount) return nullptr;
  Table& t = table();
  // Needed here because this reads the stock array directly, without a look-up that would have
  // made it. An index in range that makeStock does not fill answers null.
  makeStock(t);
  return t.stock[index];
}

RK_PLAT_API HBRUSH GetSysColorBrush(int index) {
  if (index < 0 || index >= kSysColorCount) return nullptr;
  Table& t = table();
  makeStock(t);
  return static_cast<HBRUSH>(t.sysBrushes[index]);
}

RK_PLAT_API BOOL DeleteObject(HGDIOBJ handle) {
  std::shared_ptr<Object> object = lookup(handle);
  // Device contexts and metafiles are refused since they have deletion calls of their own; an
  // unknown handle, such as one deleted twice, is refused the same way. Both count as errors.
  if (!object || object->kind == Kind::kDc || object->kind == Kind::kMetafile) {
    countError();
    return FALSE;
  }
  // Comes before the selection check, so deleting a stock object succeeds without effect even
  // while it is selected. PlayState relies on this for NULL_BRUSH.
  if (object->stock) return TRUE;
  if (object->selections > 0) {
    countError();
    return FALSE;
  }
  eraseObject(handle);
  return TRUE;
}

RK_PLAT_API DWORD GetObjectType(HGDIOBJ handle) {
  std::shared_ptr<Object> object = lookup(handle);
  if (!object) return 0;
  switch (object->kind) {
    case Kind::kPen: return OBJ_PEN;
    case Kind::kBrush: return OBJ_BRUSH;
    case Kind::kFont: return OBJ_FONT;
    case Kind::kBitmap: return OBJ_BITMAP;
    case Kind::kRegion: return OBJ_REGION;
    case Kind::kPalette: return OBJ_PAL;
    case Kind::kMetafile: return OBJ_METAFILE;
    case Kind::kDc: {
      DcType type = static_cast<Dc&>(*object).type;
      // Window, screen and device DCs all answer OBJ_DC; only memory and metafile DCs have a type
      // of their own.
      return type == DcType::kMemory ? OBJ_MEMDC : type == DcType::kMetafile ? OBJ_METADC : OBJ_DC;
    }
  }
  return 0;
}

RK_PLAT_API int GetObjectA(HGDIOBJ handle, int size, void* out) {
  std::shared_ptr<Object> object = lookup(handle);
  if (!object) return 0;
  switch (object->kind) {
    case Kind::kPen: return copyObject(&static_cast<Pen&>(*object).log, sizeof(LOGPEN), size, out);
    case Kind::kBrush: {
      Brush& brush = static_cast<Brush&>(*object);
      LOGBRUSH log = brush.log;
      // Works on a copy, so the brush keeps its placeholder and the caller sees the system colour
      // as it is now.
      if (brush.sysColor >= 0) log.lbColor = GetSysColor(brush.sysColor);
      return copyObject(&log, sizeof log, size, out);
    }
    case Kind::kFont: return copyObject(&static_cast<Font&>(*object).log, sizeof(LOGFONTA), size, out);
    case Kind::kBitmap: return bitmapInfo(static_cast<Bitmap&>(*object), size, out);
    case Kind::kPalette: {
      // For a palette only the number of entries is reported, as a 16-bit value, not the entries.
      WORD count = static_cast<WORD>(static_cast<Palette&>(*object).entries.size());
      return copyObject(&count, sizeof count, size, out);
    }
    case Kind::kRegion:
    case Kind::kMetafile:
    case Kind::kDc: return 0;
  }
  return 0;
}

RK_PLAT_API HPEN CreatePen(int style, int width, COLORREF color) {
  if (style < PS_SOLID || style > PS_INSIDEFRAME) style = PS_SOLID;
  auto pen = std::make_shared<Pen>();
  // A negative width becomes 0, and the top byte of the colour is dropped: 0x02112233 is stored as
  // 0x00112233. An unknown style has already become PS_SOLID above.
  pen->log = {static_cast<UINT>(style), {width < 0 ? 0 : width, 0}, color & 0x00FFFFFF};
  return static_cast<HPEN>(insert(pen));
}

RK_PLAT_API HPEN CreatePenIndirect(const LOGPEN* log) {
  // Only the x part of the width is used, and the values pass through CreatePen's corrections.
  return log ? CreatePen(static_cast<int>(log->lopnStyle), log->lopnWidth.x, log->lopnColor) : nullptr;
}

RK_PLAT_API HBRUSH CreateBrushIndirect(const LOGBRUSH* log) {
  if (!log) return nullptr;
  auto brush = std::make_shared<Brush>();
  brush->log = *log;
  brush->log.lbColor &= 0x00FFFFFF;
  return static_cast<HBRUSH>(insert(brush));
}

RK_PLAT_API HBRUSH CreatePatternBrush(HBITMAP bitmap) {
  std::shared_ptr<Raster> source = bitmapRaster(bitmap);
  // An empty bitmap has no pixel to tile with, and brushColour reads pixel (0, 0) of any pattern.
  if (!source || source->width() < 1 || source->height() < 1) return nullptr;
  auto brush = std::make_shared<Brush>();
  brush->log = {BS_PATTERN, 0, 0};
  // A copy of the pixels: drawing on the bitmap or deleting it later does not change the brush.
  brush->pattern = std::make_shared<Raster>(*source);
  return static_cast<HBRUSH>(insert(brush));
}

RK_PLAT_API HBRUSH CreateSolidBrush(COLORREF color) {
  LOGBRUSH log = {BS_SOLID, color, 0};
  return CreateBrushIndirect(&log);
}

RK_PLAT_API HFONT CreateFontIndirectA(const LOGFONTA* log) {
  if (!log) return nullptr;
  auto font = std::make_shared<Font>();
  font->log = *log;
  // The caller's name may fill the whole array without an end, so the last byte is forced to zero
  // before the name is used.
  font->log.lfFaceName[LF_FACESIZE - 1] = '\0';
  bool trueTypePrecision = log->lfOutPrecision == OUT_TT_PRECIS || log->lfOutPrecision == OUT_TT_ONLY_PRECIS;
  // llabs works in a wider type, so even the most negative height has a proper magnitude. The test
  // comes before the face is opened at that size.
  if (trueTypePrecision && std::llabs(log->lfHeight) > kMaxRasterSide) return nullptr;  // no such glyphs
  // Null is no failure for the other precisions: the font is still made and fontMetrics then uses
  // the fixed metrics.
  font->trueType = openTrueType(font->log);
  // Only TrueType asked for and no installed face, not even a stand-in:
  // this device layer has no raster fonts to fall back on, so there is no
  // font that could draw, and the caller learns it here.
  if (log->lfOutPrecision == OUT_TT_ONLY_PRECIS && !font->trueType) return nullptr;
  return static_cast<HFONT>(insert(font));
}

RK_PLAT_API HFONT CreateFontA(int height, int width, int escapement, int orientation, int weight, DWORD italic,
                              DWORD underline, DWORD strikeOut, DWORD charSet, DWORD outPrecision,
                              DWORD clipPrecision, DWORD quality, DWORD pitchAndFamily, const char* face) {
  LOGFONTA log{};
  log.lfHeight = height;
  log.lfWidth = width;
  log.lfEscapement = escapement;
  log.lfOrientation = orientation;
  log.lfWeight = weight;
  log.lfItalic = static_cast<BYTE>(italic);
  log.lfUnderline = static_cast<BYTE>(underline);
  log.lfStrikeOut = static_cast<BYTE>(strikeOut);
  log.lfCharSet = static_cast<BYTE>(charSet);
  log.lfOutPrecision = static_cast<BYTE>(outPrecision);
  log.lfClipPrecision = static_cast<BYTE>(clipPrecision);
  log.lfQuality = static_cast<BYTE>(quality);
  log.lfPitchAndFamily = static_cast<BYTE>(pitchAndFamily);
  // Cuts a long name to LF_FACESIZE - 1 bytes and ends it. Without a face the name stays empty.
  if (face) lstrcpynA(log.lfFaceName, face, LF_FACESIZE);
  return CreateFontIndirectA(&log);
}

RK_PLAT_API HBITMAP CreateBitmap(int width, int height, UINT planes, UINT bitsPerPixel, const void* bits) {
  bool mono = planes * bitsPerPixel == 1;
  HBITMAP bitmap = makeBitmap(width, height, mono, mono ? RGB(0, 0, 0) : RGB(0, 0, 0));
  // Without bits the bitmap stays black, the fill makeBitmap gave it.
  if (!bitmap || !bits) return bitmap;
  // Top-down rows of whole 16-bit words, as Windows lays them out.
  std::shared_ptr<Raster> raster = bitmapRaster(bitmap);
  const uint8_t* data = static_cast<const uint8_t*>(bits);
  int bpp = mono ? 1 : (bitsPerPixel >= 24 ? static_cast<int>(bitsPerPixel) : 24);
  size_t stride = static_cast<size_t>(((width * bpp + 15) / 16) * 2);
  for (int y = 0; y < height; ++y) {
    const uint8_t* row = data + stride * y;
    for (int x = 0; x < width; ++x) {
      if (mono) {
        // The highest bit of a byte is its leftmost pixel: x = 10 tests 0x80 >> 2 = 0x20 in
        // row[1]. A set bit is white and a clear one black.
        raster->set(x, y, (row[x / 8] & (0x80 >> (x % 8))) ? RGB(255, 255, 255) : RGB(0, 0, 0));
      } else {
        // Colour pixels lie in memory as blue, green, red. At 32 bits a pixel takes 4 bytes and
        // the fourth is ignored.
        const uint8_t* p = row + x * (bpp / 8);
        raster->set(x, y, RGB(p[2], p[1], p[0]));
      }
    }
  }
  return bitmap;
}

RK_PLAT_API HBITMAP CreateCompatibleBitmap(HDC dc, int width, int height) {
  std::shared_ptr<Dc> d = dcOf(dc);
  if (!d) return nullptr;
  // Only a memory DC that draws on a monochrome raster gives a monochrome bitmap. To get a colour
  // one, callers pass a window or screen DC, or a memory DC whose raster is in colour.
  bool mono = d->type == DcType::kMemory && d->target && d->target->mono();
  return makeBitmap(width, height, mono, RGB(0, 0, 0));
}
