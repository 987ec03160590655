// The tables that tie the record's coded, real and text fields to their
// slots, words, ranges and built-in defaults. The reader, the writer and the
// defaults walk these rows, so a field's words are stated once.
#include <cstddef>
#include <iterator>

#include "prm_internal.h"

namespace rk::prm {

namespace {

// Constant rows link members of the record to numbered slots of the parameter file, and small
// accessors let generic loops reach a member through its row. The defaults store a row's default
// through setFieldValue or textField; the encoder goes the other way, taking fieldValue and
// looking up its word. A default must therefore be a value that its own word list contains, or a
// freshly defaulted record could not be encoded. The array length is deduced here, so a word added
// to a list is counted by itself.
template <size_t N>
constexpr Words words(const Word (&list)[N]) {
  return Words{list, N};
}

// ON is 0 here and 1 in kOffOn, so swapping the two lists in a row inverts the stored setting
// without any compile error.
constexpr Word kOnOff[] = {{"ON", 0}, {"OFF", 1}};
constexpr Word kOffOn[] = {{"OFF", 0}, {"ON", 1}};
constexpr Word kDimStyle[] = {{"ON", 0}, {"OFF", 1}, {"OTHER", 2}};
// Two words may share a value, and then their order matters: the writer takes the first. "BIG" is
// read as 0 and written back as "ON", "EXT" is read as 1 and written back as "OFF".
constexpr Word kFontName[] = {{"ON", 0}, {"BIG", 0}, {"OFF", 1}, {"EXT", 1}, {"EXT2", 2}};
constexpr Word kHidden[] = {{"ON", 0}, {"OFF", 1}, {"DOT", 2}};
constexpr Word kBlock[] = {{"OFF", 0}, {"ON", 1}, {"SYMB", 2}, {"OTHER", 3}};
constexpr Word kDimensionMode[] = {{"DIMN", 0}, {"CPLX", 1}, {"ANA", 2}};
constexpr Word kFigureMode[] = {{"CPLX", 0}, {"ANA", 1}};
constexpr Word k2PointAngle[] = {{"ACAD", 0}, {"OTHER", 1}, {"ANA", 2}, {"SYMB", 3}};
constexpr Word kOvershoot[] = {{"DIMDLE", 0}, {"DIMEXE", 1}};
constexpr Word kDimText[] = {{"EXCLUDE", 0}, {"INCLUDE", 1}};
constexpr Word kCommonDiff[] = {{"OLD", 0}, {"NEW", 1}};
constexpr Word kMethod1[] = {{"ACAD", 0}, {"TURN", 1}, {"REV", 2}, {"ANA", 3}, {"SYMB", 4}};
// The codes of kMethod1 plus 5. In a field that uses kMethod1, a 5 has no word and makes the
// encoding fail.
constexpr Word kMethod1Skip[] = {{"ACAD", 0}, {"TURN", 1}, {"REV", 2}, {"ANA", 3}, {"SYMB", 4}, {"SKIP", 5}};
// The same word has different codes from list to list: "ANA" is 1 here, 3 in kMethod1 and 2 in
// k2PointAngle. A code must not be copied between fields with different lists.
constexpr Word kMethod2[] = {{"ACAD", 0}, {"ANA", 1}, {"SYMB", 2}};
constexpr Word kMethod3[] = {{"ACAD", 0}, {"SYMB", 1}};
// Codes must stay below 4, since kAnalyzeUserDefined uses that value in inAnalyzeTermType to mean
// that no listed word applies.
constexpr Word kTerminal[] = {{"ARRW", 0}, {"DOT", 1}, {"SLSH", 2}, {"NOT", 3}};
constexpr Word kInSource[] = {{"DXF", 0}, {"TVORN", 1}, {"OTHER", 2}};
constexpr Word kOutScaleSource[] = {{"FILE", 0}, {"OTHER", 1}};
constexpr Word kOutSource[] = {{"FILE", 0}, {"TVORN", 1}, {"OTHER", 2}};
constexpr Word kOutVersion[] = {{"GX3", 0}, {"GX5", 1}, {"R13J", 2}, {"AC2K", 3}};
constexpr Word kColourMode[] = {{"COLOR_DEFAULT", 0}, {"PEN_DEFAULT", 1}, {"COLOR_USER", 2}, {"PEN_USER", 3}};
constexpr Word kPenMode[] = {{"DEFAULT", 0}, {"COLORUSER", 1}, {"LINEWUSER", 2}};

constexpr Half kIn = Half::kImport;
constexpr Half kOut = Half::kExport;

// A 16-bit coded field read from its slot, with its default.
constexpr WordField coded(uint8_t slot, Half half, uint16_t DxfCvPrm::*field, Words list, uint16_t value) {
  // The null 32-bit pointer is what sends fieldValue and setFieldValue to the 16-bit member.
  return WordField{slot, half, true, field, nullptr, list, true, value};
}
// A 16-bit coded field the writer stores and the reader does not look at.
constexpr WordField written(uint8_t slot, Half half, uint16_t DxfCvPrm::*field, Words list, uint16_t value) {
  // Only the reader skips such a row; the defaults and the encoder treat it like the others, so
  // its value still needs a listed word.
  return WordField{slot, half, false, field, nullptr, list, true, value};
}

}  // namespace

// Shared with the encoder, which looks up the analyze terminal outside the row loop. The extern
// declaration in the header gives this const external linkage, as it does for the tables below.
const Words kTerminalWords = words(kTerminal);

// The first number is the slot, which fixes the key line, so rows may be reordered but not
// renumbered. Each row sets just one of the two member pointers. For example, slot 2 defaults to
// 1, which kDimStyle turns into "OFF" when written.
const WordField kWordFields[] = {
    coded(2, kIn, &DxfCvPrm::inDimStyleSwitch, words(kDimStyle), 1),
    coded(3, kIn, &DxfCvPrm::inStrWidthSwitch, words(kOnOff), 0),
    coded(4, kIn, &DxfCvPrm::inSplineFrameSwitch, words(kOnOff), 0),
    coded(5, kOut, &DxfCvPrm::outFontNameSwitch, words(kFontName), 0),
    coded(6, kOut, &DxfCvPrm::outHiddenPictSwitch, words(kHidden), 0),
    coded(7, kOut, &DxfCvPrm::outBlockSwitch, words(kBlock), 1),
    coded(8, kOut, &DxfCvPrm::outFillPictSwitch, words(kOnOff), 0),
    coded(9, kOut, &DxfCvPrm::outAngDimMode, words(kDimensionMode), 0),
    coded(44, kIn, &DxfCvPrm::in2PointAngleLogic, words(k2PointAngle), 0),
    coded(45, kIn, &DxfCvPrm::inAnnotPropSwitch, words(kOnOff), 0),
    coded(50, kIn, &DxfCvPrm::inOvershootMode, words(kOvershoot), 1),
    written(51, kOut, &DxfCvPrm::outAnnotPropSwitch, words(kOnOff), 0),
    written(56, kOut, &DxfCvPrm::outOvershootMode, words(kOvershoot), 1),
    coded(58, kIn, &DxfCvPrm::inDimTextMode, words(kDimText), 1),
    coded(59, kIn, &DxfCvPrm::inCommonDiffMode, words(kCommonDiff), 1),
    coded(60, kIn, &DxfCvPrm::inDimValueMode, words(kOffOn), 1),
    coded(62, kIn, &DxfCvPrm::inHvaConvert, words(kMethod1), 0),
    coded(63, kIn, &DxfCvPrm::inHeikouConvert, words(kMethod1), 0),
    coded(65, kIn, &DxfCvPrm::inDiameterConvert, words(kMethod2), 0),
    coded(66, kIn, &DxfCvPrm::inRadiusConvert, words(kMethod3), 0),
    coded(67, kIn, &DxfCvPrm::in3PointAngleConvert, words(kMethod2), 0),
    coded(68, kIn, &DxfCvPrm::inKijyunConvert, words(kMethod3), 0),
    coded(69, kIn, &DxfCvPrm::inNotDefConvert, words(kMethod1Skip), 0),
    coded(70, kOut, &DxfCvPrm::outTextDimSwitch, words(kOnOff), 0),
    coded(71, kOut, &DxfCvPrm::outStdDimMode, words(kDimensionMode), 0),
    coded(72, kOut, &DxfCvPrm::outCrunDimMode, words(kDimensionMode), 0),
    coded(73, kOut, &DxfCvPrm::outDhafDimMode, words(kDimensionMode), 0),
    coded(74, kOut, &DxfCvPrm::outSsltDimMode, words(kDimensionMode), 0),
    coded(75, kOut, &DxfCvPrm::outOrddDimMode, words(kDimensionMode), 0),
    coded(76, kOut, &DxfCvPrm::outRadDimMode, words(kDimensionMode), 0),
    coded(77, kOut, &DxfCvPrm::outRad3DimMode, words(kDimensionMode), 0),
    coded(78, kOut, &DxfCvPrm::outDiamDimMode, words(kDimensionMode), 0),
    coded(79, kOut, &DxfCvPrm::outCutDimMode, words(kFigureMode), 0),
    coded(80, kOut, &DxfCvPrm::outSymbolMode, words(kFigureMode), 0),
    coded(81, kOut, &DxfCvPrm::outPointerMode, words(kFigureMode), 0),
    coded(82, kOut, &DxfCvPrm::outFillMode, words(kFigureMode), 0),
    coded(83, kOut, &DxfCvPrm::outAlenDimMode, words(kFigureMode), 0),
    coded(87, kIn, &DxfCvPrm::inAcadTermType, words(kTerminal), 0),
    coded(92, kIn, &DxfCvPrm::inComplexTermType, words(kTerminal), 0),
    coded(93, kIn, &DxfCvPrm::inVcharTermType, words(kTerminal), 0),
    coded(94, kIn, &DxfCvPrm::inDotTermType, words(kTerminal), 1),
    coded(95, kIn, &DxfCvPrm::inUserTextMode, words(kOnOff), 0),
    coded(96, kIn, &DxfCvPrm::inDeleteFromText, words(kOnOff), 0),
    coded(97, kIn, &DxfCvPrm::inScaleSource, words(kInSource), 2),
    coded(98, kIn, &DxfCvPrm::inArrowSizeSource, words(kInSource), 2),
    coded(99, kIn, &DxfCvPrm::inDimOffsetSource, words(kInSource), 2),
    coded(100, kIn, &DxfCvPrm::inOvershootSource, words(kInSource), 2),
    written(101, kOut, &DxfCvPrm::outScaleSource, words(kOutScaleSource), 1),
    written(102, kOut, &DxfCvPrm::outTextSizeSource, words(kOutSource), 2),
    written(103, kOut, &DxfCvPrm::outArrowSizeSource, words(kOutSource), 2),
    written(104, kOut, &DxfCvPrm::outDimOffsetSource, words(kOutSource), 2),
    written(105, kOut, &DxfCvPrm::outOvershootSource, words(kOutSource), 2),
    coded(106, kOut, &DxfCvPrm::outVersion, words(kOutVersion), 0),
    coded(107, kOut, &DxfCvPrm::outStrWidthSwitch, words(kOnOff), 0),
    WordField{kSlotColourMode, kOut, true, nullptr, &DxfCvPrm::outColorMode, words(kColourMode), true, 0},
    // The pen mode has no built-in default: the defaults leave it as it was.
    WordField{145, kIn, true, nullptr, &DxfCvPrm::inPenMode, words(kPenMode), false, 0},
};
// Counted here because other files see the array only as extern without a bound.
const size_t kWordFieldCount = std::size(kWordFields);

namespace {
// Above zero, so a scale of 0 is out of range, while the sizes below may be 0.
constexpr double kScaleMin = 0.0001;
constexpr double kScaleMax = 999999990.0;
constexpr double kSizeMax = 9.9999999e14;
// Enough digits for kScaleMin: 0.0001 is written as 0.00010 and is still in range when read. With
// three decimals it would become 0 and fail the read-back check.
constexpr uint8_t kRealDecimals = 5;
// Coarser than the other reals, so any part of the export scale below 0.001 is lost in the file.
constexpr uint8_t kOutScaleDecimals = 3;
}  // namespace

// Where the third column is false the reader skips the slot, and the two 0.0 limits are only
// fillers. Turning such a row to true needs real limits, or nothing but 0 would pass.
const RealField kRealFields[] = {
    {46, kIn, true, &DxfCvPrm::inScale, kRealDecimals, kScaleMin, kScaleMax, 2.0},
    {47, kIn, true, &DxfCvPrm::inArrowSize, kRealDecimals, 0.0, kSizeMax, 3.0},
    {48, kIn, true, &DxfCvPrm::inDimOffset, kRealDecimals, 0.0, kSizeMax, 1.0},
    {49, kIn, true, &DxfCvPrm::inOvershoot, kRealDecimals, 0.0, kSizeMax, 1.0},
    {52, kOut, false, &DxfCvPrm::outDimTextSize, kRealDecimals, 0.0, 0.0, 3.5},
    {53, kOut, false, &DxfCvPrm::outArrowSize, kRealDecimals, 0.0, 0.0, 2.0},
    {54, kOut, false, &DxfCvPrm::outDimOffset, kRealDecimals, 0.0, 0.0, 1.0},
    {55, kOut, false, &DxfCvPrm::outOvershoot, kRealDecimals, 0.0, 0.0, 1.0},
    {84, kOut, false, &DxfCvPrm::outScale, kOutScaleDecimals, 0.0, 0.0, 2.0},
};
const size_t kRealFieldCount = std::size(kRealFields);

// These rows carry a byte offset because the arrays differ in size and no single member pointer
// type fits them. There is no half column: only the import routines walk this table. Defaults of
// kNameList rows must keep to the characters that isNameText accepts, commas included.
const TextField kTextFields[] = {
    {61, offsetof(DxfCvPrm, inDimValueSeparator), kDxfValueSeparatorSize - 1, TextRule::kAny, ""},
    {88, offsetof(DxfCvPrm, inArrowBlockNames), kDxfBlockNamesMax, TextRule::kNameList, "ARROW,_OPEN30"},
    {89, offsetof(DxfCvPrm, inDotBlockNames), kDxfBlockNamesMax, TextRule::kNameList, "CI,DOT,_SMALL,_DOTSMALL"},
    {90, offsetof(DxfCvPrm, inSlashBlockNames), kDxfBlockNamesMax, TextRule::kNameList, "SLSH,_OBLIQUE"},
    {91, offsetof(DxfCvPrm, inNoneBlockNames), kDxfBlockNamesMax, TextRule::kNameList, "PN,_NONE"},
};
const size_t kTextFieldCount = std::size(kTextFields);

// Entry i is written to slot 109 + i, so the sixteen entries fill slots 109 to 124, right up to
// the first pen slot.
const int32_t kDefaultOutColours[kDxfOutColourCount] = {7, 1, 3, 2, 5, 6, 4, 8, 7, 7, 7, 7, 7, 7, 7, 7};
// Entry i is written to slot 125 + i, ending at 132, just before the unused keys.
const int32_t kDefaultOutPens[kDxfOutPenCount] = {1, 3, 2, 5, 6, 4, 7, 8};

// A member pointer compares unequal to null even for the record's first member, so this test is
// sound for any field. 16-bit values are widened without sign.
uint32_t fieldValue(const WordField& f, const DxfCvPrm& record) {
  return f.field16 ? record.*f.field16 : record.*f.field32;
}

void setFieldValue(const WordField& f, DxfCvPrm& record, uint32_t value) {
  if (f.field16) {
    // The cast drops the upper 16 bits; table defaults and word values are 16-bit, so they lose
    // nothing.
    record.*f.field16 = static_cast<uint16_t>(value);
  } else {
    record.*f.field32 = value;
  }
}

// The cast to char comes first so that the offset counts bytes, not whole records. The result
// points into the record and carries no length, so callers must keep to the row's maxBytes.
char* textField(const TextField& f, DxfCvPrm& record) { return reinterpret_cast<char*>(&record) + f.offset; }

// The encoder's overload: it reads from a const record without casting const away. The text may
// fill the field with no closing zero, hence the bounded length in putField.
const char* textField(const TextField& f, const DxfCvPrm& record) {
  return reinterpret_cast<const char*>(&record) + f.offset;
}

}  // namespace rk::prm
