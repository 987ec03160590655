// The defaults file (RAKFEL.DEF): the sections of the default-style records
// as field tables, their per-section readers and writers, and the readers
// and writers of a whole drawing's defaults in the file's section order.

#include "RkDB32/settings_files.h"
#include "profile_fields.h"
#include "settings_access.h"

using namespace rkset;

namespace {

// Short names for the rule that a table row gives for a key the file lacks. Rows that name none
// take the default of their key function.
constexpr Missing kKeep = Missing::kKeep;
constexpr Missing kValue = Missing::kValue;
constexpr Missing kRounded = Missing::kKeepRounded;
// Offsets in the tables count bytes, so rows for blocks of reals multiply an index by this size.
constexpr size_t kReal = sizeof(double);

// ---------------------------------------------------------------- field tables
constexpr Field kDimension[] = {
    intKey("DIMNCOL", RK_FIELD(DefDimension, color)),
    intKey("DIMNPEN", RK_FIELD(DefDimension, pen)),
    realKey("DSPAN", RK_FIELD(DefDimension, span)),
    realKey("DSIFT", RK_FIELD(DefDimension, shift)),
    realKey("DOFST", RK_FIELD(DefDimension, offset)),
    realKey("SHIFF", RK_FIELD(DefDimension, shiftFigure)),
    intKey("ORDPL", RK_FIELD(DefDimension, ordPlaces)),
    angleKey("SSLTA", RK_FIELD(DefDimension, slantAngle)),
    realKey("DSCAL", RK_FIELD(DefDimension, scale)),
    textKey("SCLTEXT", RK_FIELD(DefDimension, scaleText), kKeep, kRkScaleTextMax),
    intKey("PROD", RK_FIELD(DefDimension, prod)),
    intKey("DALEN", RK_FIELD(DefDimension, dalen)),
    intKey("ZOMTF", RK_FIELD(DefDimension, zeroOmit)),
    intKey("DPLCE", RK_FIELD(DefDimension, decimals)),
    intKey("TMDIR", RK_FIELD(DefDimension, termDirection)),
    realKey("TMLEN", RK_FIELD(DefDimension, termLength)),
    intKey("TMTYP", RK_FIELD(DefDimension, termType)),
    realKey("OVERLN", RK_FIELD(DefDimension, overLine)),
    intKey("LITYPE", RK_FIELD(DefDimension, leaderType)),
    realKey("LILENG", RK_FIELD(DefDimension, leaderLength)),
};

// CLIP is the only row here with a value of its own: 1, which is one of the two values
// validDimnText accepts. The other rows leave the rule for a missing key to the key functions.
constexpr Field kDimnText[] = {
    intKey("TEXTCOL", RK_FIELD(DefDimnText, color)),
    intKey("TEXTPEN", RK_FIELD(DefDimnText, pen)),
    realKey("HEIG", RK_FIELD(DefDimnText, height)),
    realKey("WIDT", RK_FIELD(DefDimnText, width)),
    realKey("HINT", RK_FIELD(DefDimnText, charSpacing)),
    realKey("VINT", RK_FIELD(DefDimnText, lineSpacing)),
    angleKey("SLAN", RK_FIELD(DefDimnText, slant)),
    intKey("FONT", RK_FIELD(DefDimnText, font)),
    intKey("BOLD", RK_FIELD(DefDimnText, bold)),
    intKey("ITALIC", RK_FIELD(DefDimnText, italic)),
    intKey("CLIP", RK_FIELD(DefDimnText, clip), kValue, 1),
};

// Several keys, such as HEIG and FONT, also occur in other tables. They stay apart because each
// table is tied to a section of its own, so a key has to be unique only within its section.
constexpr Field kText[] = {
    intKey("TREFE", RK_FIELD(DefText, refPosition)),
    realKey("HEIG", RK_FIELD(DefText, height)),
    realKey("WIDT", RK_FIELD(DefText, width)),
    realKey("HINT", RK_FIELD(DefText, charSpacing)),
    realKey("VINT", RK_FIELD(DefText, lineSpacing)),
    angleKey("SLAN", RK_FIELD(DefText, slant)),
    angleKey("DIR", RK_FIELD(DefText, direction)),
    intKey("TAB", RK_FIELD(DefText, tab)),
    intKey("LEN", RK_FIELD(DefText, length)),
    intKey("FONT", RK_FIELD(DefText, font)),
    intKey("BOLD", RK_FIELD(DefText, bold)),
    intKey("ITALIC", RK_FIELD(DefText, italic)),
    intKey("CLIP", RK_FIELD(DefText, clip), kValue, 1),
};

// Both fields must stay within the record that is passed as the block: the offsets come from
// DefHole, and the same table serves reading and writing.
constexpr Field kHole[] = {
    intKey("HPEN", RK_FIELD(DefHole, pen)),
    intKey("HCOL", RK_FIELD(DefHole, color)),
};

// Hatch blocks are arrays of reals: a row names its real by index.
constexpr Field hatchAngle(const char* key, size_t i) { return angleKey(key, i * kReal, kReal, kRounded); }
// The index counts reals from the start of the block that is passed in. Index 3 becomes byte
// offset 24 with 8-byte reals. All hatch rows use kRounded, unlike the angles and reals of the
// other styles.
constexpr Field hatchReal(const char* key, size_t i) { return realKey(key, i * kReal, kReal, kRounded); }

// Single hatch, both slots {angle, interval}; type 2 starts at real 2.
constexpr Field kSingleOld1[] = {hatchAngle("SINGANG", 0), hatchReal("SINGINT", 1)};
// The keys are the same as in kSingleOld1; only the section tells the two hatch types apart. Real
// 2 is single[1][0] and real 3 is single[1][1].
constexpr Field kSingleOld2[] = {hatchAngle("SINGANG", 2), hatchReal("SINGINT", 3)};
// One section holds both types, so here the type is part of the key. TYPE1 is the slot of hatch
// type 0 in the calls and TYPE2 that of type 1.
constexpr Field kSingle[] = {hatchAngle("TYPE1ANG", 0), hatchReal("TYPE1INT", 1), hatchAngle("TYPE2ANG", 2),
                             hatchReal("TYPE2INT", 3)};
// Cross hatch, both slots {angle 1, interval 1, angle 2, interval 2}.
constexpr Field kCrossOld1[] = {hatchAngle("CROSANG1", 0), hatchReal("CROSINT1", 1), hatchAngle("CROSANG2", 2),
                                hatchReal("CROSINT2", 3)};
// A cross slot has four reals, so the second type starts at real 4, which is cross[1][0].
constexpr Field kCrossOld2[] = {hatchAngle("CROSANG1", 4), hatchReal("CROSINT1", 5), hatchAngle("CROSANG2", 6),
                                hatchReal("CROSINT2", 7)};
// The eight rows cover the whole cross block of 2 by 4 reals: reals 0 to 3 for the first type and
// 4 to 7 for the second.
constexpr Field kCross[] = {hatchAngle("TYPE1ANG1", 0), hatchReal("TYPE1INT1", 1), hatchAngle("TYPE1ANG2", 2),
                            hatchReal("TYPE1INT2", 3),  hatchAngle("TYPE2ANG1", 4), hatchReal("TYPE2INT1", 5),
                            hatchAngle("TYPE2ANG2", 6), hatchReal("TYPE2INT2", 7)};
// From here on the indexes start at the pattern's own array and not at the fill record, so each
// pattern needs a section call with its own block.
constexpr Field kDouble[] = {hatchAngle("ANGL", 0), hatchReal("INTV", 1), hatchReal("GAP", 2)};
constexpr Field kEarth[] = {hatchAngle("ANGL", 0), hatchReal("INTV", 1)};
constexpr Field kCylinder[] = {hatchAngle("ANGL", 0), hatchReal("INTV", 1), hatchReal("GFACTOR", 2)};
// Bricks {angle, height, width, width offset, height offset}.
constexpr Field kBrick[] = {hatchAngle("ANGL", 0), hatchReal("HEIG", 1), hatchReal("WIDT", 2), hatchReal("HOFST", 4),
                            hatchReal("WOFST", 3)};

// The block is an array of two reals, so the offsets are 0 and one real. Unlike the hatch angles,
// these rows do not ask for kRounded.
constexpr Field kIllustration[] = {angleKey("LEFTANG", 0, kReal), angleKey("RIGTANG", kReal, kReal)};

// Reading and writing list the same two fields in opposite order, so they need a table each. A new
// field has to go into both.
constexpr Field kClineRead[] = {realKey("CLLENG", RK_FIELD(DefCline, length)),
                                intKey("CLCOL", RK_FIELD(DefCline, color))};
constexpr Field kClineWrite[] = {intKey("CLCOL", RK_FIELD(DefCline, color)),
                                 realKey("CLLENG", RK_FIELD(DefCline, length))};

// FONT and CLIP name their own values for a missing key, 0 and 1. The 1 for CLIP passes
// validSymbText; the font is not tested there.
constexpr Field kSymbText[] = {
    intKey("REFE", RK_FIELD(DefSymbText, refPosition)),
    realKey("HEIG", RK_FIELD(DefSymbText, height)),
    realKey("WIDT", RK_FIELD(DefSymbText, width)),
    angleKey("SLAN", RK_FIELD(DefSymbText, slant)),
    angleKey("DIR", RK_FIELD(DefSymbText, direction)),
    intKey("FONT", RK_FIELD(DefSymbText, font), kValue, 0),
    intKey("CLIP", RK_FIELD(DefSymbText, clip), kValue, 1),
};

// The block is a single byte and not a record, hence offset 0 and size 1.
constexpr Field kPoint[] = {intKey("POINT", 0, 1)};

// The pointer's own pen and color and those of its text are separate rows, and validPointer tests
// all four. Since one table serves both directions, a key changed here changes for reading and
// writing at once, and files with the old key no longer supply that field.
constexpr Field kPointer[] = {
    intKey("PNTPEN", RK_FIELD(DefPointer, pen)),
    intKey("PNTCOL", RK_FIELD(DefPointer, color)),
    intKey("TEXTCOL", RK_FIELD(DefPointer, textColor)),
    intKey("TEXTPEN", RK_FIELD(DefPointer, textPen)),
    realKey("HEIG", RK_FIELD(DefPointer, height)),
    realKey("WIDT", RK_FIELD(DefPointer, width)),
    realKey("HINT", RK_FIELD(DefPointer, charSpacing)),
    realKey("VINT", RK_FIELD(DefPointer, lineSpacing)),
    angleKey("SLAN", RK_FIELD(DefPointer, slant)),
    intKey("FONT", RK_FIELD(DefPointer, font)),
    intKey("BOLD", RK_FIELD(DefPointer, bold)),
    intKey("ITARIC", RK_FIELD(DefPointer, italic)),
    realKey("TMLEN", RK_FIELD(DefPointer, termLength)),
    intKey("TMTYP", RK_FIELD(DefPointer, termType)),
    realKey("MSIZE", RK_FIELD(DefPointer, markSize)),
};

// The formats are an array of single bytes in the record, so the index is added to the array's
// offset as it is: JUST, with index 13, is the fourteenth byte.
constexpr Field plstFormat(const char* key, size_t i) { return intKey(key, offsetof(DefPartsList, formats) + i, 1); }

// The first sixteen rows cover formats 0 to 15, one byte each. There is no row for valueUnused, so
// that real is neither read from the file nor written to it, in line with tvsDbSetDefPartsList,
// which sets it to 0.
constexpr Field kPartsList[] = {
    plstFormat("PENFRAME", 0),   plstFormat("COLFRAME", 1),      plstFormat("LTYPEFRAME", 2),
    plstFormat("PENRULER", 3),   plstFormat("COLRULER", 4),      plstFormat("LTYPERULER", 5),
    plstFormat("PENBOUND", 6),   plstFormat("COLBOUND", 7),      plstFormat("LTYPEBOUND", 8),
    plstFormat("PENTITLE", 9),   plstFormat("COLTITLE", 10),     plstFormat("PENVALUE", 11),
    plstFormat("COLVALUE", 12),  plstFormat("JUST", 13),         plstFormat("PARTSTITLEDIR", 14),
    plstFormat("DISPFLAGS", 15),
    real1Key("TITLEHEIG", RK_FIELD(DefPartsList, titleHeight)),
    real1Key("TITLEWIDT", RK_FIELD(DefPartsList, titleWidth)),
    real1Key("TITLEHINT", RK_FIELD(DefPartsList, titleCharSpacing)),
    real1Key("TITLEVINT", RK_FIELD(DefPartsList, titleLineSpacing)),
    angleKey("TITLESLAN", RK_FIELD(DefPartsList, titleSlant)),
    angleKey("TITLEDIR", RK_FIELD(DefPartsList, titleDirection)),
    intKey("TITLEFONT", RK_FIELD(DefPartsList, titleFont)),
    intKey("TITLEBOLD", RK_FIELD(DefPartsList, titleBold)),
    intKey("TITLEITALIC", RK_FIELD(DefPartsList, titleItalic)),
    real1Key("VALUEHEIG", RK_FIELD(DefPartsList, valueHeight)),
    real1Key("VALUEWIDT", RK_FIELD(DefPartsList, valueWidth)),
    real1Key("VALUEHINT", RK_FIELD(DefPartsList, valueCharSpacing)),
    real1Key("VALUEVINT", RK_FIELD(DefPartsList, valueLineSpacing)),
    angleKey("VALUESLAN", RK_FIELD(DefPartsList, valueSlant)),
    intKey("VALUEFONT", RK_FIELD(DefPartsList, valueFont)),
    intKey("VALUEBOLD", RK_FIELD(DefPartsList, valueBold)),
    intKey("VALUEITALIC", RK_FIELD(DefPartsList, valueItalic)),
};

// Like the point shape, a block of one byte at offset 0.
constexpr Field kWinObj[] = {intKey("WINOBJ", 0, 1)};

// The texts lie one behind the other at a fixed distance, so text i starts at i times the field
// size. The limit of one byte less than the field is the same that tvsDbSetDefEntryText applies.
constexpr Field entryText(const char* key, size_t i) {
  return textKey(key, i * kRkEntryTextSize, kRkEntryTextSize, kKeep, kRkEntryTextSize - 1);
}
// The keys count from 1 and the array from 0: TEXT3 is texts[2]. The rows must cover all
// kRkEntryTextCount texts, or the rest would be left out of the file.
constexpr Field kEntryText[] = {entryText("TEXT1", 0), entryText("TEXT2", 1), entryText("TEXT3", 2),
                                entryText("TEXT4", 3), entryText("TEXT5", 4)};

// Three reals in a row, at offsets of 0, 1 and 2 reals; kKeep is named explicitly for each of
// them.
constexpr Field kCdiff[] = {realKey("TEXT", 0, kReal, kKeep), realKey("UPTX", kReal, kReal, kKeep),
                            realKey("DNTX", 2 * kReal, kReal, kKeep)};

// The general attributes: four sections of one key each.
constexpr Field kRealMode[] = {intKey("REALMODE", RK_FIELD(DefAttr, realVirtual))};
// The offsets of these small tables all refer to DefAttr, so the four sections can share one block
// when they are read or written in a single call.
constexpr Field kColor[] = {intKey("COLOR", RK_FIELD(DefAttr, color))};
constexpr Field kPenNo[] = {intKey("PENNO", RK_FIELD(DefAttr, pen))};
constexpr Field kLineType[] = {intKey("LINETYPE", RK_FIELD(DefAttr, lineType))};

// ---------------------------------------------------------------- sections
constexpr Section kDimensionSection = section("DIMENSION", kDimension);
// A section ties a name in the file to a field table. The table's offsets fit one block type only,
// so a section must always be used with that type.
constexpr Section kDimnTextSection = section("DIMNTEXT", kDimnText);
constexpr Section kTextSection = section("TEXT", kText);
constexpr Section kHoleSection = section("HOLE", kHole);
// For reading, the two sections with one hatch type each come before the one that holds both. All
// three describe the same block of four reals, so the order decides which of them has the last
// word on a real that appears more than once.
constexpr Section kSingleSections[] = {section("FILLTYPE1", kSingleOld1), section("FILLTYPE2", kSingleOld2),
                                       section("FILLSNGL", kSingle)};
// FILLTYPE1 and FILLTYPE2 also occur among the single hatch sections. The two hatches can share
// them because their keys differ: SINGANG and SINGINT there, CROSANG1 and the like here.
constexpr Section kCrossSections[] = {section("FILLTYPE1", kCrossOld1), section("FILLTYPE2", kCrossOld2),
                                      section("FILLCROSS", kCross)};
// Index 2 is the section that holds both types, FILLSNGL, and it is the only one written. The
// index depends on the order of the array above, so a section inserted before it would change what
// is written.
constexpr Section kSingleSection = kSingleSections[2];
// The same choice for the cross hatch: index 2 is FILLCROSS.
constexpr Section kCrossSection = kCrossSections[2];
constexpr Section kDoubleSection = section("FILLDBL", kDouble);
constexpr Section kEarthSection = section("FILLEARTH", kEarth);
constexpr Section kCylinderSection = section("FILLCLDR", kCylinder);
// Both brick patterns use one table because their five reals have the same layout; only the
// section name and the array passed as the block differ.
constexpr Section kStackSection = section("FILLSTKBRK", kBrick);
constexpr Section kRunSection = section("FILLRUNBRK", kBrick);
constexpr Section kIllustrationSection = section("ILUSTRATION", kIllustration);
// Both CLINE sections carry the same name, so what is written through one is read back through the
// other.
constexpr Section kClineReadSection = section("CLINE", kClineRead);
constexpr Section kClineWriteSection = section("CLINE", kClineWrite);
constexpr Section kSymbTextSection = section("SYMBTEXT", kSymbText);
constexpr Section kPointSection = section("POINT", kPoint);
constexpr Section kPointerSection = section("POINTER", kPointer);
constexpr Section kPartsListSection = section("PARTSLIST", kPartsList);
constexpr Section kWinObjSection = section("WINOBJ", kWinObj);
constexpr Section kEntryTextSection = section("ENTRYTEXT", kEntryText);
constexpr Section kCdiffSection = section("CDIFF", kCdiff);
// The read order starts with REALMODE, while the write order below ends with it. The four sections
// are the same, so an attribute added to one array must be added to the other.
constexpr Section kAttrReadSections[] = {section("REALMODE", kRealMode), section("COLOR", kColor),
                                         section("PENNO", kPenNo), section("LINETYPE", kLineType)};
constexpr Section kAttrWriteSections[] = {section("COLOR", kColor), section("PENNO", kPenNo),
                                          section("LINETYPE", kLineType), section("REALMODE", kRealMode)};

// The block is untyped, so the compiler cannot tell whether it fits the section: the caller must
// pair them, or values land at wrong offsets. A null path or block gives 0 before any file access.
int readOne(const char* path, const Section& s, void* block) {
  if (!path || !block) return 0;
  return guarded([&] { return readSection(path, s, block); });
}

// Takes the same pairs of section and block as readOne. The block is only read, so callers may
// pass the address of a parameter.
int writeOne(const char* path, const Section& s, const void* block) {
  if (!path || !block) return 0;
  return guarded([&] { return writeSection(path, s, block); });
}

// The chain stops at the first section that fails. Patterns read before it are already in the
// record, so after a false result the record can be a mix of old and new values.
bool readFill(const char* path, DefFill* f) {
  return readSections(path, kSingleSections, f->single) && readSections(path, kCrossSections, f->cross) &&
         readSection(path, kDoubleSection, f->dbl) && readSection(path, kEarthSection, f->earth) &&
         readSection(path, kCylinderSection, f->cylinder) && readSection(path, kStackSection, f->stackBrick) &&
         readSection(path, kRunSection, f->runBrick);
}

// Single and cross hatches are written as one section each, while readFill goes through three for
// each of them.
bool writeFill(const char* path, const DefFill* f) {
  return writeSection(path, kSingleSection, f->single) && writeSection(path, kCrossSection, f->cross) &&
         writeSection(path, kDoubleSection, f->dbl) && writeSection(path, kEarthSection, f->earth) &&
         writeSection(path, kCylinderSection, f->cylinder) && writeSection(path, kStackSection, f->stackBrick) &&
         writeSection(path, kRunSection, f->runBrick);
}

// Sections 1 to 15 in the file's order; the window-object section may stop
// without ending the read.
bool readDefaults(const char* path, DbDefaults* d) {
  // Each section goes straight into its part of the defaults, so a failure part of the way leaves
  // the earlier sections changed and the later ones as they were. The order of the chain is the
  // order of the file and must stay in step with writeDefaults.
  bool upToWinObj = readSection(path, kDimensionSection, &d->dimension) &&
                    readSection(path, kDimnTextSection, &d->dimnText) && readSection(path, kTextSection, &d->text) &&
                    readSection(path, kHoleSection, &d->hole) && readFill(path, &d->fill) &&
                    readSection(path, kIllustrationSection, d->techIllAngles) &&
                    readSection(path, kClineReadSection, &d->cline) &&
                    readSection(path, kSymbTextSection, &d->symbText) &&
                    readSection(path, kPointSection, &d->pointShape) &&
                    readSection(path, kPointerSection, &d->pointer) &&
                    readSection(path, kPartsListSection, &d->partsList);
  if (!upToWinObj) return false;
  // This call stands outside the chains and its result is dropped on purpose: the three reads
  // below run either way, and the function's result depends on them alone.
  readSection(path, kWinObjSection, &d->winObj);
  return readSection(path, kEntryTextSection, d->entryTexts) && readSection(path, kCdiffSection, d->cdiff) &&
         readSections(path, kAttrReadSections, &d->attr);
}

// The same section order as in readDefaults, apart from the four attribute sections at the end.
// Here the window object is an ordinary link of the chain: if it cannot be written, the entry
// texts, CDIFF and the attributes are not written either.
bool writeDefaults(const char* path, const DbDefaults* d) {
  return writeSection(path, kDimensionSection, &d->dimension) && writeSection(path, kDimnTextSection, &d->dimnText) &&
         writeSection(path, kTextSection, &d->text) && writeSection(path, kHoleSection, &d->hole) &&
         writeFill(path, &d->fill) && writeSection(path, kIllustrationSection, d->techIllAngles) &&
         writeSection(path, kClineWriteSection, &d->cline) && writeSection(path, kSymbTextSection, &d->symbText) &&
         writeSection(path, kPointSection, &d->pointShape) && writeSection(path, kPointerSection, &d->pointer) &&
         writeSection(path, kPartsListSection, &d->partsList) && writeSection(path, kWinObjSection, &d->winObj) &&
         writeSection(path, kEntryTextSection, d->entryTexts) && writeSection(path, kCdiffSection, d->cdiff) &&
         writeSections(path, kAttrWriteSections, &d->attr);
}

}  // namespace

// ---------------------------------------------------------------- whole file
RK_API int tvsDbReadDefFile(DrawingId id, const char* path) {
  // The file is read directly into the drawing's defaults, without a temporary copy and without
  // the setters' checks such as validDimension. A result of 0 therefore does not mean that the
  // defaults are unchanged.
  DbDefaults* d = defaultsOf(id);
  if (!d || !path) return 0;
  return guarded([&] { return readDefaults(path, d); });
}

// The drawing is only read, hence the const pointer. After a failure the file can hold the
// sections written up to that point.
RK_API int tvsDbWriteDefFile(DrawingId id, const char* path) {
  const DbDefaults* d = defaultsOf(id);
  if (!d || !path) return 0;
  return guarded([&] { return writeDefaults(path, d); });
}

// ---------------------------------------------------------------- per section
RK_API int tvsDbReadDefStyleDimn(const char* path, DefDimension* b) { return readOne(path, kDimensionSection, b); }
// The functions from here on need no drawing: they move one style between a file and a record of
// the caller. To get such a style into a drawing, the caller passes the record to the matching
// setter, which then applies its checks.
RK_API int tvsDbWriteDefStyleDimn(const char* path, const DefDimension* b) {
  return writeOne(path, kDimensionSection, b);
}
RK_API int tvsDbReadDefStyleDimnText(const char* path, DefDimnText* b) { return readOne(path, kDimnTextSection, b); }
RK_API int tvsDbWriteDefStyleDimnText(const char* path, const DefDimnText* b) {
  return writeOne(path, kDimnTextSection, b);
}
RK_API int tvsDbReadDefStyleText(const char* path, DefText* b) { return readOne(path, kTextSection, b); }
RK_API int tvsDbWriteDefStyleText(const char* path, const DefText* b) { return writeOne(path, kTextSection, b); }
RK_API int tvsDbReadDefStyleHole(const char* path, DefHole* b) { return readOne(path, kHoleSection, b); }
RK_API int tvsDbWriteDefStyleHole(const char* path, const DefHole* b) { return writeOne(path, kHoleSection, b); }

// The pointers are checked here because readOne handles one section and one block, while the fill
// record spans several of both.
RK_API int tvsDbReadDefStyleFill(const char* path, DefFill* b) {
  if (!path || !b) return 0;
  return guarded([&] { return readFill(path, b); });
}
RK_API int tvsDbWriteDefStyleFill(const char* path, const DefFill* b) {
  if (!path || !b) return 0;
  return guarded([&] { return writeFill(path, b); });
}
// Reads through all three single hatch sections, so it goes through readSections and not readOne.
// The caller's 2 by 2 array is one block of four reals: reals 0 and 1 for the first hatch type, 2
// and 3 for the second.
RK_API int tvsDbReadDefStyleFillSingle(const char* path, double single[2][2]) {
  if (!path || !single) return 0;
  return guarded([&] { return readSections(path, kSingleSections, single); });
}
// Only FILLSNGL is written, with both hatch types at once, so both rows of the array must be
// filled.
RK_API int tvsDbWriteDefStyleFillSingle(const char* path, const double single[2][2]) {
  return writeOne(path, kSingleSection, single);
}
// The same path as for the single hatch, with a block of 2 by 4 reals.
RK_API int tvsDbReadDefStyleFillCross(const char* path, double cross[2][4]) {
  if (!path || !cross) return 0;
  return guarded([&] { return readSections(path, kCrossSections, cross); });
}
// Writes both hatch types into FILLCROSS alone, so all eight reals must be set.
RK_API int tvsDbWriteDefStyleFillCross(const char* path, const double cross[2][4]) {
  return writeOne(path, kCrossSection, cross);
}
RK_API int tvsDbReadDefStyleFillDouble(const char* path, double v[3]) { return readOne(path, kDoubleSection, v); }
RK_API int tvsDbWriteDefStyleFillDouble(const char* path, const double v[3]) {
  return writeOne(path, kDoubleSection, v);
}
RK_API int tvsDbReadDefStyleFillEarth(const char* path, double v[2]) { return readOne(path, kEarthSection, v); }
RK_API int tvsDbWriteDefStyleFillEarth(const char* path, const double v[2]) { return writeOne(path, kEarthSection, v); }
RK_API int tvsDbReadDefStyleFillCylinder(const char* path, double v[3]) { return readOne(path, kCylinderSection, v); }
RK_API int tvsDbWriteDefStyleFillCylinder(const char* path, const double v[3]) {
  return writeOne(path, kCylinderSection, v);
}
RK_API int tvsDbReadDefStyleFillStkBrick(const char* path, double v[5]) { return readOne(path, kStackSection, v); }
RK_API int tvsDbWriteDefStyleFillStkBrick(const char* path, const double v[5]) {
  return writeOne(path, kStackSection, v);
}
// Uses the same table as the stacked brick, so the order of the five reals in v is the same for
// both.
RK_API int tvsDbReadDefStyleFillRunBrick(const char* path, double v[5]) { return readOne(path, kRunSection, v); }
RK_API int tvsDbWriteDefStyleFillRunBrick(const char* path, const double v[5]) {
  return writeOne(path, kRunSection, v);
}

RK_API int tvsDbReadDefStyleIllustration(const char* path, double angles[2]) {
  return readOne(path, kIllustrationSection, angles);
}
RK_API int tvsDbWriteDefStyleIllustration(const char* path, const double angles[2]) {
  return writeOne(path, kIllustrationSection, angles);
}
// Uses the read table; the write function below uses its own table with the keys in the other
// order.
RK_API int tvsDbReadDefStyleCline(const char* path, DefCline* b) { return readOne(path, kClineReadSection, b); }
RK_API int tvsDbWriteDefStyleCline(const char* path, const DefCline* b) { return writeOne(path, kClineWriteSection, b); }
RK_API int tvsDbReadDefStyleSymbText(const char* path, DefSymbText* b) { return readOne(path, kSymbTextSection, b); }
RK_API int tvsDbWriteDefStyleSymbText(const char* path, const DefSymbText* b) {
  return writeOne(path, kSymbTextSection, b);
}
RK_API int tvsDbReadDefStylePoint(const char* path, uint8_t* shape) { return readOne(path, kPointSection, shape); }
// The shape comes by value, so its address is passed as a block of one byte. It stays valid
// because the write is finished when writeOne returns.
RK_API int tvsDbWriteDefStylePoint(const char* path, uint8_t shape) { return writeOne(path, kPointSection, &shape); }
RK_API int tvsDbReadDefStylePointer(const char* path, DefPointer* b) { return readOne(path, kPointerSection, b); }
RK_API int tvsDbWriteDefStylePointer(const char* path, const DefPointer* b) {
  return writeOne(path, kPointerSection, b);
}
RK_API int tvsDbReadDefStylePlst(const char* path, DefPartsList* b, int) { return readOne(path, kPartsListSection, b); }
RK_API int tvsDbWriteDefStylePlst(const char* path, const DefPartsList* b) {
  return writeOne(path, kPartsListSection, b);
}
RK_API int tvsDbReadDefStyleWinObj(const char* path, uint8_t* winObj) { return readOne(path, kWinObjSection, winObj); }
RK_API int tvsDbWriteDefStyleWinObj(const char* path, uint8_t winObj) {
  return writeOne(path, kWinObjSection, &winObj);
}
// The texts form one continuous block, and the offsets in the table step through it by the field
// size. The array must have room for all kRkEntryTextCount fields.
RK_API int tvsDbReadDefStyleEntryText(const char* path, char texts[kRkEntryTextCount][kRkEntryTextSize]) {
  return readOne(path, kEntryTextSection, texts);
}
RK_API int tvsDbWriteDefStyleEntryText(const char* path, const char texts[kRkEntryTextCount][kRkEntryTextSize]) {
  return writeOne(path, kEntryTextSection, texts);
}
// The three reals are in the order of the keys TEXT, UPTX and DNTX, the same order that
// tvsDbSetDefCdiff takes.
RK_API int tvsDbReadDefStyleCdiff(const char* path, double v[3]) { return readOne(path, kCdiffSection, v); }
RK_API int tvsDbWriteDefStyleCdiff(const char* path, const double v[3]) { return writeOne(path, kCdiffSection, v); }
