// The readers of the settings items of the native file: environment
// (item 4), pen widths (8), environment additions (9), conversion switch
// (11), entity defaults (5) and their additions (10), the parametric count
// (6) and the paper scale. Each parses its item into a copy of the
// drawing's settings and stores the copy only when the item was whole.
#include <cstring>
#include <vector>

#include "RkDB32.h"
#include "RkFile32.h"
#include "RkRtl32.h"
#include "RkSys32.h"
#include "RkSys32/paper_scale.h"
#include "file_io.h"
#include "file_locks.h"

namespace nf {

namespace {

constexpr uint8_t kRefDefault = 5;
// Also the length of kPresets: codes 0 to 5 index it, while 6 means that factor and text come from
// the file and is no valid index.
constexpr uint8_t kOwnScalePreset = 6;

struct Preset {
  const char* text;
  double factor;
};
constexpr Preset kPresets[kOwnScalePreset] = {{"1/1", 1.0},   {"1/2", 2.0},   {"1/5", 5.0},
                                              {"1/10", 10.0}, {"1/50", 50.0}, {"1/100", 100.0}};

// The preset of the switch word's bits 1 to 3: 2 -> 1 .. 12 -> 6, else 0.
uint8_t presetOf(uint32_t switches) {
  // Example: 0x06 gives 3, the 1/10 entry. The one value left over, 14, gives 0 and so 1/1, which
  // keeps every result within 0 to 6.
  uint32_t v = switches & 0x0E;
  return v >= 2 && v <= 12 ? static_cast<uint8_t>(v / 2) : 0;
}

// 1 parsed and stored, 0 damaged, 1 absent (the caller's rule).
template <class Parse>
int readInto(int32_t file, uint16_t id, Parse parse) {
  std::vector<uint8_t> data;
  bool found = false;
  // Unlike in withItem, an absent item is success: the parser is not run and the caller's copy
  // still holds the current settings.
  if (!readItem(file, id, &data, &found)) return found ? 0 : 1;
  Span s(data.data(), data.size());
  return parse(s) && s.ok() ? 1 : 0;
}

void readReals(Span& s, double* v, size_t n) {
  for (size_t i = 0; i < n; ++i) v[i] = s.f64();
}

// Bits 1 to 3, the scale preset, are left to presetOf. Two-bit fields are shifted down and masked:
// 0x20 in the word gives sstd 2.
void applySwitches(uint32_t w, DbEnvironment& e) {
  e.penNum.on = w & 1;
  e.dimensionMode.sstd = static_cast<uint8_t>((w >> 4) & 3);
  e.dimensionMode.run = (w >> 6) & 1;
  e.dimensionMode.ordd = (w >> 7) & 1;
  e.grid.on = (w >> 8) & 1;
  e.grid.type = (w >> 9) & 1;
  e.unit.length = static_cast<uint8_t>((w >> 10) & 3);
  e.unit.angle = (w >> 13) & 1;
  e.arcDivide.on = (w >> 14) & 1;
  uint8_t* display[8] = {&e.display.popin, &e.display.snapPoints, &e.display.refNames, &e.display.symbRefs,
                         &e.display.illust, &e.display.drag, &e.display.dmep, &e.display.params};
  // Paired with display by position, not in rising order: refNames is bit 20, between bits 16 and
  // 17 of its neighbours. Reorder both arrays together.
  const int bits[8] = {15, 16, 20, 17, 18, 19, 21, 22};
  for (int i = 0; i < 8; ++i) *display[i] = (w >> bits[i]) & 1;
  e.dimensionMode.step = (w >> 23) & 1;
  // The three bits are tested one by one, so the highest one set wins, and with none set the mode
  // the drawing already had stays.
  if (w & (1u << 24)) e.textBoxMode = 0;
  if (w & (1u << 25)) e.textBoxMode = 1;
  if (w & (1u << 26)) e.textBoxMode = 2;
  e.paramExec = (w >> 27) & 1;
}

bool parseEnvironment(Span& s, DbEnvironment& e) {
  uint32_t w = s.u32();
  s.take(e.penNum.colors, 8);
  uint8_t preset = presetOf(w);
  double factor = s.f64();
  char text[sizeof e.pScale.text] = {};
  // Factor and text are in the item whatever the preset, so both have to be read to reach the grid
  // fields, even when the table replaces them.
  if (!s.text16(text, sizeof text, kRkPScaleTextMax)) return false;
  if (preset == kOwnScalePreset) {
    e.pScale.factor = factor;
    lstrcpynA(e.pScale.text, text, sizeof e.pScale.text);
  } else {
    e.pScale.factor = kPresets[preset].factor;
    lstrcpynA(e.pScale.text, kPresets[preset].text, sizeof e.pScale.text);
  }
  e.grid.intervalX = s.f64();
  e.grid.intervalY = s.f64();
  e.grid.markX = s.u16();
  e.grid.markY = s.u16();
  e.grid.angle = s.f64();
  e.grid.slantInterval = s.f64();
  e.grid.slantMark = s.u16();
  s.u8();  // the byte before the centre-line type
  e.clineType = s.u8();
  e.arcDivide.angle = s.f64();
  // Fills the first two ratios; the third comes from the additions item, in sysReadEnvironmentV40.
  s.take(e.textRatio, 2);
  readReals(s, e.index, 2);
  e.cursor.type = s.u16();
  e.cursor.extension = s.u8();
  readReals(s, e.paning, 2);
  if (!s.ok()) return false;
  applySwitches(w, e);
  return true;
}

// Codes 1 to 9 pass; 0 or 10, for example, becomes 5 instead of failing the item.
uint8_t refCode(uint8_t v) { return v >= 1 && v <= 9 ? v : kRefDefault; }

// The comma operators and pointer lists fix the file order from left to right. Nothing is
// returned: parseDefaults tests the span once after all the groups.
void parseDimension(Span& s, DefDimension& dm) {
  dm.color = s.u8(), dm.pen = s.u8();
  for (double* v : {&dm.span, &dm.shift, &dm.offset, &dm.overLine, &dm.shiftFigure, &dm.slantAngle}) *v = s.f64();
  dm.decimals = s.u8(), dm.ordPlaces = s.u8();
  dm.termLength = s.f64();
  dm.termType = s.u8();
  dm.scale = s.f64();
  s.text16(dm.scaleText, sizeof dm.scaleText, kDimScaleTextMax);
  dm.leaderType = s.u8();
  dm.leaderLength = s.f64();
}

void parseTexts(Span& s, DbDefaults& d) {
  DefText& t = d.text;
  t.refPosition = refCode(s.u8());
  for (double* v : {&t.height, &t.width, &t.charSpacing, &t.lineSpacing, &t.slant, &t.direction}) *v = s.f64();
  t.tab = s.u8(), t.length = s.u8(), t.font = s.u8(), t.bold = s.u8(), t.italic = s.u8();
  DefDimnText& dt = d.dimnText;
  // Pen comes before colour here, while parseDimension reads colour before pen.
  dt.pen = s.u8(), dt.color = s.u8();
  for (double* v : {&dt.height, &dt.width, &dt.charSpacing, &dt.lineSpacing, &dt.slant}) *v = s.f64();
  dt.font = s.u8(), dt.bold = s.u8(), dt.italic = s.u8();
}

void parsePointerAndFills(Span& s, DbDefaults& d) {
  DefPointer& p = d.pointer;
  p.pen = s.u8(), p.color = s.u8(), p.textColor = s.u8(), p.textPen = s.u8();
  for (double* v : {&p.height, &p.width, &p.charSpacing, &p.lineSpacing, &p.slant}) *v = s.f64();
  p.font = s.u8(), p.bold = s.u8(), p.italic = s.u8();
  p.termLength = s.f64();
  p.termType = s.u8();
  p.markSize = s.f64();
  d.hole.pen = s.u8(), d.hole.color = s.u8();
  // Each of the two types stores 2 single reals and then its 4 cross reals, 12 reals in all.
  for (int type = 0; type < 2; ++type) {
    readReals(s, d.fill.single[type], 2);
    readReals(s, d.fill.cross[type], 4);
  }
}

void parseRest(Span& s, DbDefaults& d) {
  DefSymbText& st = d.symbText;
  st.refPosition = refCode(s.u8());
  for (double* v : {&st.height, &st.width, &st.slant, &st.direction}) *v = s.f64();
  readReals(s, d.techIllAngles, 2);
  d.cline.color = s.u8();
  d.cline.length = s.f64();
  DefPartsList& pl = d.partsList;
  s.take(pl.formats, sizeof pl.formats);
  for (double* v : {&pl.titleHeight, &pl.titleWidth, &pl.titleCharSpacing, &pl.titleLineSpacing, &pl.titleSlant,
                    &pl.titleDirection}) {
    *v = s.f64();
  }
  pl.titleFont = s.u8(), pl.titleBold = s.u8(), pl.titleItalic = s.u8();
  // valueUnused is read to keep the place: without it the three font bytes and the point shape
  // would be taken from the wrong offset.
  for (double* v : {&pl.valueHeight, &pl.valueWidth, &pl.valueCharSpacing, &pl.valueLineSpacing, &pl.valueSlant,
                    &pl.valueUnused}) {
    *v = s.f64();
  }
  pl.valueFont = s.u8(), pl.valueBold = s.u8(), pl.valueItalic = s.u8();
  d.pointShape = s.u8();
}

bool parseDefaults(Span& s, DbDefaults& d) {
  uint16_t w = s.u16();
  d.attr.color = s.u8(), d.attr.lineType = s.u8(), d.attr.pen = s.u8();
  parseTexts(s, d);
  parseDimension(s, d.dimension);
  for (auto& entry : d.entryTexts) {
    s.take(entry, kRkEntryTextSize);
    // The entry is a fixed block, so its last byte is forced to zero to end the text even if the
    // file filled the block.
    entry[kRkEntryTextSize - 1] = 0;
  }
  readReals(s, d.cdiff, 3);
  parsePointerAndFills(s, d);
  parseRest(s, d);
  if (!s.ok()) return false;
  // A set bit 1 overrides bit 0, and with both clear the earlier value stays; prod works alike
  // with bits 4 and 5. The dalen and termDirection switches are written either way. So 0x23 gives
  // realVirtual 2, dalen 0 and prod 2.
  if (w & 1) d.attr.realVirtual = 1;
  if (w & 2) d.attr.realVirtual = 2;
  d.dimension.dalen = (w & 4) ? 1 : 0;
  d.dimension.termDirection = (w & 8) ? 1 : 0;
  if (w & 0x10) d.dimension.prod = 1;
  if (w & 0x20) d.dimension.prod = 2;
  if (w & 0x40) d.dimension.zeroOmit = 1;
  return true;
}

// The paper-scale index of the drawing: the ribbon list's last entry.
void pointAtOwnScale(DbEnvironment& e) {
  PaperScaleList list{};
  if (!sysKrnlGetRibbonPScaleData(&list)) return;
  // A list of 7 entries gives index 6; an empty one gives 0 rather than -1.
  e.pScale.index = static_cast<uint8_t>(list.count > 0 ? list.count - 1 : 0);
  sysKrnlReadPScaleDataFree(&list);
}

}  // namespace

}  // namespace nf

using nf::Span;

RK_API int sysReadEnvironment(int32_t file, DbCtrl* db) {
  if (!db || file == -1) return 0;
  DbEnvironment e = db->environment;
  int r = nf::readInto(file, nf::kItemEnvironment, [&](Span& s) { return nf::parseEnvironment(s, e); });
  if (r != 1) return 0;
  // Runs for an absent item too, so the scale index is renewed even when nothing else in the
  // environment changes.
  nf::pointAtOwnScale(e);
  db->environment = e;
  return 1;
}

RK_API int sysReadEnvironmentV31(int32_t file, DbCtrl* db) {
  if (!db || file == -1) return 0;
  EnvPenWidth p = db->environment.penWidth;
  int r = nf::readInto(file, nf::kItemPenWidths, [&](Span& s) {
    p.on = s.u8();
    nf::readReals(s, p.widths, 8);
    return s.ok();
  });
  if (r == 1) db->environment.penWidth = p;
  return r;
}

RK_API int sysReadEnvironmentV40(int32_t file, DbCtrl* db) {
  if (!db || file == -1) return 0;
  DbEnvironment e = db->environment;
  int r = nf::readInto(file, nf::kItemEnvAdditions, [&](Span& s) {
    uint32_t w = s.u32();
    e.textRatio[2] = w & 1;
    e.annotate.flag = (w >> 1) & 1;
    e.systemProp = (w >> 2) & 1;
    e.annotate.offset = s.f64();
    e.penDispWidth.on = s.u8();
    for (uint16_t& v : e.penDispWidth.widths) v = s.u16();
    return s.ok();
  });
  if (r == 1) db->environment = e;
  return r;
}

RK_API int sysReadEnvironmentV401(int32_t file, DbCtrl* db) {
  if (!db || file == -1) return 0;
  uint8_t flag = db->environment.antDosCv;
  int r = nf::readInto(file, nf::kItemConversion, [&](Span& s) {
    flag = s.u32() & 1;
    return s.ok();
  });
  if (r == 1) db->environment.antDosCv = flag;
  return r;
}

RK_API int sysReadDefault(int32_t file, DbCtrl* db) {
  if (!db || file == -1) return 0;
  DbDefaults d = db->defaults;
  int r = nf::readInto(file, nf::kItemDefaults, [&](Span& s) { return nf::parseDefaults(s, d); });
  if (r == 1) db->defaults = d;
  return r;
}

RK_API int sysReadDefaultV40(int32_t file, DbCtrl* db) {
  if (!db || file == -1) return 0;
  DbDefaults d = db->defaults;
  int r = nf::readInto(file, nf::kItemDefAdditions, [&](Span& s) {
    // Four single bytes come first, then 3 + 2 + 3 + 5 + 5 = 18 pattern reals and one last byte.
    d.text.clip = s.u8(), d.symbText.clip = s.u8(), d.dimnText.clip = s.u8(), d.symbText.font = s.u8();
    nf::readReals(s, d.fill.dbl, 3);
    nf::readReals(s, d.fill.earth, 2);
    nf::readReals(s, d.fill.cylinder, 3);
    nf::readReals(s, d.fill.stackBrick, 5);
    nf::readReals(s, d.fill.runBrick, 5);
    d.winObj = s.u8();
    return s.ok();
  });
  if (r == 1) db->defaults = d;
  return r;
}

// A result of 0 can mean a stored zero, an absent item or one shorter than 4 bytes; callers cannot
// tell these apart.
RK_API int32_t sysReadParam(int32_t file, DbCtrl*) {
  std::vector<uint8_t> data;
  if (file == -1 || !nf::readItem(file, nf::kItemParamCount, &data) || data.size() < 4) return 0;
  return static_cast<int32_t>(nf::getU32(data.data()));
}

// Takes just the scale from the environment item, without a drawing. An absent item gives 1 and a
// scale of 1.0; a damaged one gives 0, also with 1.0 in place.
RK_API int sysReadScale(int32_t file, double* scale) {
  if (!scale || file == -1) return 0;
  *scale = 1.0;
  double factor = 1.0;
  int r = nf::readInto(file, nf::kItemEnvironment, [&](Span& s) {
    uint8_t preset = nf::presetOf(s.u32());
    // Steps over the 8 pen colours to the factor. Switch bits of 8 give preset 4 and the table's
    // 50.0 without reading it.
    s.skip(8);
    factor = preset == nf::kOwnScalePreset ? s.f64() : nf::kPresets[preset].factor;
    return s.ok();
  });
  if (r == 1) *scale = factor;
  return r;
}

RK_API int sysFileLoadEnvParamExecFlag(const char* path, uint8_t* flag) {
  if (!path || !flag) return 0;
  int32_t file = OpenFile32(path, OF_READ);
  if (file == -1) return 0;
  std::vector<uint8_t> data;
  bool found = false;
  bool ok = nf::readItem(file, nf::kItemEnvironment, &data, &found);
  nf::closeFile(file);
  // A file without the item counts as flag 0 and success; an item that was found but could not be
  // read returns 0 and leaves the flag untouched.
  if (!found) {
    *flag = 0;
    return 1;
  }
  // The switch word is the item's first 4 bytes, so the rest is not parsed; applySwitches puts the
  // same bit 27 in paramExec.
  if (!ok || data.size() < 4) return 0;
  *flag = (nf::getU32(data.data()) >> 27) & 1;
  return 1;
}
