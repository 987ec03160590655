// The items of the information section of a save, each built whole in
// memory and written as its id, its length and its data: file
// information, picture information, properties, reference data, the
// environment and defaults of the drawing, the grid reference point and
// the additions of the second generation.
#include <cstring>

#include "RkDB32.h"
#include "RkKinds.h"
#include "RkSys32/windows.h"
#include "native_writer.h"

namespace nf {

namespace {

// Counts at most size - 1 bytes, so a 16-byte field without a terminator gives 15. The size must
// be at least 1, or the subtraction wraps.
size_t textLength(const char* text, size_t size) { return strnlen(text, size - 1); }

}  // namespace

// Appends to b and is shared by the full save and the attribute update, so a change of layout here
// reaches both.
void buildFileInfo(const FilebFileInfo& fi, Bytes& b) {
  const char* texts[4] = {fi.projectName, fi.drawingName, fi.comment, fi.password};
  uint16_t bits = kInfoFlags | kInfoCreated | kInfoUpdated;
  for (int i = 0; i < 4; ++i) {
    // Shifting works because the four text flags are consecutive bits in the order of texts;
    // reordering the array would set the wrong flags.
    if (texts[i][0]) bits = static_cast<uint16_t>(bits | (kInfoProject << i));
  }
  b.u16(bits);
  b.u8(fi.fileFlags);
  for (const char* t : texts) {
    // An empty text leaves no bytes at all, not even a length; its clear bit is what tells a
    // reader to skip it.
    if (t[0]) b.text16(t, textLength(t, kRkFileInfoTextSize), 0);
  }
  b.u32(fi.created);
  b.u32(fi.updated);
}

namespace {

// The count goes in as zero and is patched at the end, because windows of other drawings are
// passed over on the way.
void buildViews(SaveContext& c, Bytes& b) {
  uint16_t count = 0;
  size_t countAt = b.size();
  b.u16(0);
  for (DrawWindowRecord* w : c.windows) {
    if (w->drawingId != c.infoDb->id) continue;
    POINT at{};
    int32_t cx = 0, cy = 0;
    double minX = 0, minY = 0, maxX = 0, maxY = 0, ratio = 0;
    tvsWndGetWindowPos(w, &at);
    tvsWndGetWindowSize(w, &cx, &cy);
    tvsWndGetViewLogSize(w, &minX, &minY, &maxX, &maxY);
    tvsWndGetViewRatio(w, &ratio);
    // Keeps the low 16 bits, so a window at -8 is stored as 0xFFF8.
    b.u16(static_cast<uint16_t>(at.x));
    b.u16(static_cast<uint16_t>(at.y));
    // Height goes before width here, the reverse of the x and y order above.
    b.u32(static_cast<uint32_t>(cy));
    b.u32(static_cast<uint32_t>(cx));
    b.u16(static_cast<uint16_t>(tvsWndGetWindowState(w)));
    // The view is stored as its centre and ratio, not its edges: minX 10 and maxX 50 give 30.
    b.f64((minX + maxX) / 2);
    b.f64((minY + maxY) / 2);
    b.f64(ratio);
    ++count;
  }
  b.patchU16(countAt, count);
}

// The visibility bytes are the inverse of the hidden flag, 1 meaning shown. Names follow for named
// layers alone, each with its index, so layers 0 and 3 named gives a count of 2 and indexes 0 and
// 3.
void buildLayers(const DbCtrl* db, Bytes& b) {
  for (const LayerInfo& l : db->layers) b.u8(l.hidden ? 0 : 1);
  size_t countAt = b.size();
  uint16_t named = 0;
  b.u16(0);
  for (uint16_t i = 0; i < kRkLayerCount; ++i) {
    const char* name = db->layers[i].name;
    if (!name[0]) continue;
    b.u16(i);
    b.text16(name, textLength(name, sizeof db->layers[i].name), 0);
    ++named;
  }
  b.patchU16(countAt, named);
  b.u8(db->currentLayer);
}

// The names are gathered apart because the mask that announces them comes first. Bit g stands for
// group g + 1, as the group call counts from 1. When c.groups is not set, the mask is zero and no
// name follows.
void buildGroups(const SaveContext& c, Bytes& b) {
  uint16_t mask = 0;
  Bytes names;
  for (uint16_t g = 0; c.groups && g < kGroupSlots; ++g) {
    GroupInfo info{};
    if (!sysDbGetGroupInf(c.infoDb->id, g + 1, &info)) continue;
    // A group in use but unnamed is kept with an empty text, so the names match the set bits one
    // to one.
    if (!info.used && !info.name[0]) continue;
    mask = static_cast<uint16_t>(mask | (1u << g));
    names.text16(info.name, textLength(info.name, sizeof info.name), 0);
  }
  b.u16(mask);
  b.raw(names.data(), names.size());
}

// The buffer must be empty on entry: countOffset is a position in b, and the caller uses it as an
// offset into the item's data.
void buildPicInfo(SaveContext& c, Bytes& b, size_t* countOffset) {
  size_t maskAt = b.size();
  b.u32(0);
  uint32_t mask = kPicLayers | kPicGroups | kPicTecIll | kPicEntityCount;
  Bytes views;
  buildViews(c, views);
  // Reading the count is valid even without windows, since buildViews puts it in first. At zero
  // the whole block is dropped, count included, and its mask bit stays clear.
  if (getU16(views.data()) != 0) {
    mask |= kPicViews;
    b.raw(views.data(), views.size());
  }
  buildLayers(c.infoDb, b);
  buildGroups(c, b);
  b.u8(c.infoDb->tecIllSwitches);
  for (const TecIllView& v : c.infoDb->tecIllViews) {
    for (uint32_t word : v.words) b.u32(word);
  }
  *countOffset = b.size();
  // Stays zero until writeEntitySection patches in the number of records written.
  b.u32(0);
  b.patchU32(maskAt, mask);
}

}  // namespace

// Returns false with b untouched when there is nothing to store, which callers take as "leave the
// item out", not as an error.
bool buildProperties(const FilebFileInfo& fi, Bytes& b) {
  if (!fi.props || fi.propCount == 0 || !fi.props[0].name[0]) return false;
  size_t countAt = b.size();
  b.u8(0);
  uint8_t n = 0;
  for (uint32_t i = 0; i < fi.propCount && i < kMaxProperties; ++i) {
    const PropDataRec& p = fi.props[i];
    // The first empty name ends the list: names A, B, empty, C give a count of 2, and C is not
    // written.
    if (!p.name[0]) break;
    b.text16(p.name, textLength(p.name, sizeof p.name), 0);
    b.text16(p.value, textLength(p.value, sizeof p.value), 0);
    ++n;
  }
  // The count is a single byte, so kMaxProperties must not exceed 255.
  b.patchU8(countAt, n);
  return true;
}

namespace {

void buildReference(const DocIoInfo& io, Bytes& b) {
  for (double v : {io.baseX, io.baseY, io.minX, io.minY, io.maxX, io.maxY}) b.f64(v);
}

// Packs the settings into one word. With everything else off and textBoxMode 3, sstd 2 adds 0x20
// and unit.length 1 adds 0x400 to the fixed 0x0C, giving 0x42C.
uint32_t environmentSwitches(const DbEnvironment& e) {
  uint32_t w = 0x0C;  // bits 2 and 3: the drawing's own paper scale follows
  if (e.penNum.on) w |= 1u << 0;
  w |= static_cast<uint32_t>(e.dimensionMode.sstd & 3) << 4;
  if (e.dimensionMode.run == 1) w |= 1u << 6;
  if (e.dimensionMode.ordd == 1) w |= 1u << 7;
  if (e.grid.on == 1) w |= 1u << 8;
  if (e.grid.type == 1) w |= 1u << 9;
  w |= static_cast<uint32_t>(e.unit.length & 3) << 10;
  if (e.unit.angle == 1) w |= 1u << 13;
  if (e.arcDivide.on) w |= 1u << 14;
  const uint8_t display[8] = {e.display.popin, e.display.snapPoints, e.display.refNames, e.display.symbRefs,
                              e.display.illust, e.display.drag, e.display.dmep, e.display.params};
  // Pairs by position with display above, and the bits are not in rising order: refNames takes 20
  // and symbRefs 17. Both arrays must change together.
  const int displayBits[8] = {15, 16, 20, 17, 18, 19, 21, 22};
  for (int i = 0; i < 8; ++i) {
    if (display[i]) w |= 1u << displayBits[i];
  }
  if (e.dimensionMode.step) w |= 1u << 23;
  // Modes 0, 1 and 2 set bit 24, 25 or 26; a higher value sets none of them.
  if (e.textBoxMode <= 2) w |= 1u << (24 + e.textBoxMode);
  if (e.paramExec) w |= 1u << 27;
  return w;
}

// The fields carry no tags, so order and width are the whole layout: adding, dropping or widening
// one shifts all that follow.
void buildEnvironment(const DbEnvironment& e, Bytes& b) {
  b.u32(environmentSwitches(e));
  b.raw(e.penNum.colors, 8);
  b.f64(e.pScale.factor);
  b.text16(e.pScale.text, textLength(e.pScale.text, sizeof e.pScale.text), 0);
  b.f64(e.grid.intervalX);
  b.f64(e.grid.intervalY);
  b.u16(e.grid.markX);
  b.u16(e.grid.markY);
  b.f64(e.grid.angle);
  b.f64(e.grid.slantInterval);
  b.u16(e.grid.slantMark);
  b.u8(0);  // the byte before the centre-line type carries nothing of ours
  b.u8(e.clineType);
  b.f64(e.arcDivide.angle);
  // Two of the ratios go here; the third is kept as a switch in buildEnvAdditions.
  b.raw(e.textRatio, 2);
  b.f64(e.index[0]);
  b.f64(e.index[1]);
  b.u16(e.cursor.type);
  b.u8(e.cursor.extension);
  b.f64(e.paning[0]);
  b.f64(e.paning[1]);
}

void buildPenWidths(const DbEnvironment& e, Bytes& b) {
  b.u8(e.penWidth.on);
  for (double w : e.penWidth.widths) b.f64(w);
}

void buildEnvAdditions(const DbEnvironment& e, Bytes& b) {
  uint32_t w = 0;
  if (e.textRatio[2]) w |= 1;
  if (e.annotate.flag) w |= 2;
  if (e.systemProp) w |= 4;
  b.u32(w);
  b.f64(e.annotate.offset);
  b.u8(e.penDispWidth.on);
  for (uint16_t v : e.penDispWidth.widths) b.u16(v);
}

// realVirtual and prod each take two bits, with neither set for values other than 1 and 2.
// realVirtual 2, dalen on and prod 1 give 2 + 4 + 0x10 = 0x16.
uint16_t defaultSwitches(const DbDefaults& d) {
  uint16_t w = 0;
  if (d.attr.realVirtual == 1) w |= 1;
  if (d.attr.realVirtual == 2) w |= 2;
  if (d.dimension.dalen) w |= 4;
  if (d.dimension.termDirection) w |= 8;
  if (d.dimension.prod == 1) w |= 0x10;
  if (d.dimension.prod == 2) w |= 0x20;
  if (d.dimension.zeroOmit) w |= 0x40;
  return w;
}

void reals(Bytes& b, std::initializer_list<double> values) {
  for (double v : values) b.f64(v);
}

// Positional like the environment. The scale text is the one part whose length varies, so what
// follows it has no fixed offset.
void buildDefaults(const DbDefaults& d, Bytes& b) {
  b.u16(defaultSwitches(d));
  b.u8(d.attr.color), b.u8(d.attr.lineType), b.u8(d.attr.pen);
  const DefText& t = d.text;
  b.u8(t.refPosition);
  reals(b, {t.height, t.width, t.charSpacing, t.lineSpacing, t.slant, t.direction});
  b.u8(t.tab), b.u8(t.length), b.u8(t.font), b.u8(t.bold), b.u8(t.italic);
  const DefDimnText& dt = d.dimnText;
  b.u8(dt.pen), b.u8(dt.color);
  reals(b, {dt.height, dt.width, dt.charSpacing, dt.lineSpacing, dt.slant});
  b.u8(dt.font), b.u8(dt.bold), b.u8(dt.italic);
  const DefDimension& dm = d.dimension;
  b.u8(dm.color), b.u8(dm.pen);
  reals(b, {dm.span, dm.shift, dm.offset, dm.overLine, dm.shiftFigure, dm.slantAngle});
  b.u8(dm.decimals), b.u8(dm.ordPlaces);
  b.f64(dm.termLength);
  b.u8(dm.termType);
  b.f64(dm.scale);
  b.text16(dm.scaleText, textLength(dm.scaleText, sizeof dm.scaleText), 0);
  b.u8(dm.leaderType);
  b.f64(dm.leaderLength);
  // Written at full size without a length, unlike the scale text above.
  for (const auto& entry : d.entryTexts) b.raw(entry, kRkEntryTextSize);
  reals(b, {d.cdiff[0], d.cdiff[1], d.cdiff[2]});
  const DefPointer& p = d.pointer;
  b.u8(p.pen), b.u8(p.color), b.u8(p.textColor), b.u8(p.textPen);
  reals(b, {p.height, p.width, p.charSpacing, p.lineSpacing, p.slant});
  b.u8(p.font), b.u8(p.bold), b.u8(p.italic);
  b.f64(p.termLength);
  b.u8(p.termType);
  b.f64(p.markSize);
  b.u8(d.hole.pen), b.u8(d.hole.color);
  // The patterns alternate by type: single 0, cross 0, single 1, cross 1.
  for (int type = 0; type < 2; ++type) {
    for (double v : d.fill.single[type]) b.f64(v);
    for (double v : d.fill.cross[type]) b.f64(v);
  }
  const DefSymbText& s = d.symbText;
  b.u8(s.refPosition);
  reals(b, {s.height, s.width, s.slant, s.direction});
  reals(b, {d.techIllAngles[0], d.techIllAngles[1]});
  b.u8(d.cline.color);
  b.f64(d.cline.length);
  const DefPartsList& pl = d.partsList;
  b.raw(pl.formats, sizeof pl.formats);
  reals(b, {pl.titleHeight, pl.titleWidth, pl.titleCharSpacing, pl.titleLineSpacing, pl.titleSlant, pl.titleDirection});
  b.u8(pl.titleFont), b.u8(pl.titleBold), b.u8(pl.titleItalic);
  reals(b, {pl.valueHeight, pl.valueWidth, pl.valueCharSpacing, pl.valueLineSpacing, pl.valueSlant, pl.valueUnused});
  b.u8(pl.valueFont), b.u8(pl.valueBold), b.u8(pl.valueItalic);
  b.u8(d.pointShape);
}

// Holds values that buildDefaults leaves out, such as the clip settings and the symbol text's
// font, so that item's layout is the same for both generations.
void buildDefAdditions(const DbDefaults& d, Bytes& b) {
  b.u8(d.text.clip), b.u8(d.symbText.clip), b.u8(d.dimnText.clip), b.u8(d.symbText.font);
  for (double v : d.fill.dbl) b.f64(v);
  for (double v : d.fill.earth) b.f64(v);
  for (double v : d.fill.cylinder) b.f64(v);
  for (double v : d.fill.stackBrick) b.f64(v);
  for (double v : d.fill.runBrick) b.f64(v);
  b.u8(d.winObj);
}

bool writeItem(FileWriter& w, uint16_t id, const Bytes& b) {
  return w.u16(id) && w.u32(static_cast<uint32_t>(b.size())) && w.put(b);
}

}  // namespace

// Must run before writeEntitySection, which relies on the entityCountAt and paramIds set here. A
// false return leaves the items written so far in the writer.
bool sysFileWriteInfoSection(FileWriter& w, SaveContext& c) {
  Bytes b;
  // Clears the shared buffer after writing, so the next builder starts empty.
  auto emit = [&](uint16_t id) {
    bool ok = writeItem(w, id, b);
    b.clear();
    return ok;
  };
  buildFileInfo(*c.fileInfo, b);
  if (!emit(kItemFileInfo)) return false;
  size_t countOffset = 0;
  buildPicInfo(c, b, &countOffset);
  // Worked out before emit, while the writer still stands at the item's start: position 1000, a
  // head of 6 bytes and an offset of 300 give 1306.
  c.entityCountAt = w.position() + kItemHeadBytes + static_cast<uint32_t>(countOffset);
  if (!emit(kItemPicInfo)) return false;
  if (buildProperties(*c.fileInfo, b) && !emit(kItemProperties)) return false;
  b.clear();
  // A drawing without parametric dimensions needs no walk over its entities.
  if (c.infoDb->paramDimCount != 0) {
    // Has to come before the entities are written, because buildRecord drops parameter distances
    // whose entity id is not in this set.
    collectParamIds(c);
  } else {
    // Ids left from an earlier use of the context would otherwise let distances through.
    c.paramIds.clear();
  }
  // The count alone is not enough: when every parametric dimension is skipped by the save, the set
  // is empty and the item is left out.
  bool params = c.infoDb->paramDimCount != 0 && !c.paramIds.empty();
  auto paramItem = [&]() {
    if (!params) return true;
    b.u32(c.infoDb->paramDimCount);
    return emit(kItemParamCount);
  };
  auto reference = [&]() {
    buildReference(*c.io, b);
    return emit(kItemReference);
  };
  if (!params) c.paramIds.clear();
  // A symbol ends here, with the parameter count ahead of the reference data; a drawing writes the
  // reference first and the count last.
  if (c.symbol) return paramItem() && reference();
  const DbEnvironment& env = c.db->environment;
  const DbDefaults& defs = c.db->defaults;
  bool gen2 = c.generation == 2;
  if (!reference()) return false;
  buildEnvironment(env, b);
  if (!emit(kItemEnvironment)) return false;
  buildPenWidths(env, b);
  if (!emit(kItemPenWidths)) return false;
  if (gen2) {
    buildEnvAdditions(env, b);
    if (!emit(kItemEnvAdditions)) return false;
    // Stored as a full 32-bit 0 or 1, whatever nonzero value the setting has.
    b.u32(env.antDosCv ? 1 : 0);
    if (!emit(kItemConversion)) return false;
  }
  buildDefaults(defs, b);
  if (!emit(kItemDefaults)) return false;
  if (gen2) {
    buildDefAdditions(defs, b);
    if (!emit(kItemDefAdditions)) return false;
  }
  b.f64(c.db->gridRef.x);
  b.f64(c.db->gridRef.y);
  if (!emit(kItemGridRef)) return false;
  // Succeeds without writing when there are no parametric dimensions to count.
  return paramItem();
}

}  // namespace nf
