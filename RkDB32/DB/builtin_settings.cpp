// The built-in settings of a new drawing: default styles, environment and
// blank filter, stored through the settings setters in a fixed order (the
// first refusal ends the fill), then the defaults and environment files.
// A drawing made with a window hands its attributes to the ribbon.
#include <cstring>

#include "RkDB32/drawings.h"
#include "RkDB32/settings.h"
#include "RkLimits.h"
#include "RkSys32.h"

namespace {

// Radians in one degree, so the built-in arc division below comes out as one degree.
constexpr double kDegree = kRkPi / 180.0;
constexpr const char* kSystemSection = "System Generation";

// Runs the setters in order; false at the first refusal.
template <class... Steps>
bool allOf(Steps... steps) {
  // The fold over && calls the steps from left to right and stops at the first one that returns 0,
  // so later setters are not even called. Whatever earlier steps stored stays stored, because
  // nothing is rolled back.
  return (... && (steps() != 0));
}

// The path of a settings file: the setting, else the program folder + name.
void settingsFilePath(const char* key, const char* fileName, char* path, int size) {
  // The folder path comes first because it is part of the fallback, which must be complete before
  // the profile is asked.
  char folder[kRkPathSize] = {};
  sysKrnlGetModulePathName(folder, sizeof folder);
  // The 16 spare bytes take what is joined to the folder: for RAKFEL.DEF one backslash, ten
  // characters and the closing zero, 12 bytes in all. A longer file name needs this margin checked
  // again.
  char fallback[kRkPathSize + 16] = {};
  std::strcpy(fallback, folder);
  std::strcat(fallback, "\\");
  std::strcat(fallback, fileName);
  // The fallback goes in as the default value, so a path set under the key replaces the whole
  // path, folder included, and not just the file name.
  sysKrnlGetProfileString(kSystemSection, key, fallback, path, size);
}

DefDimension builtinDimension() {
  // The empty braces zero the whole record first, so a member not named below starts at 0.
  DefDimension d{};
  d.color = 2;
  d.pen = 2;
  d.termDirection = 1;
  d.span = 10.0;
  d.shift = 1.0;
  d.offset = 1.0;
  d.overLine = 6.0;
  d.shiftFigure = 5.0;
  // Angles are kept in radians; this one is 30 degrees.
  d.slantAngle = kRkPi / 6;
  d.decimals = 3;
  d.ordPlaces = 3;
  d.termLength = 5.0;
  d.termType = 1;
  d.scale = 1.0;
  // The text form of the scale of 1.0 set just above; the two are separate members, so change them
  // together.
  std::strcpy(d.scaleText, "1/1");
  d.leaderLength = 5.0;
  return d;
}

DefDimnText builtinDimnText() {
  // The values are matched to the members by position alone. A member added or moved in the struct
  // shifts the values after it, often without a compile error, so this list must follow the
  // declaration order; the same holds for the other brace lists in this file.
  return DefDimnText{1, 1, 5.0, 5.0, 1.0, 1.0, kRkHalfPi, 0, 1, 1, 1};
}

DefText builtinText() {
  return DefText{5, 5.0, 5.0, 1.0, 1.0, kRkHalfPi, 0.0, 8, 80, 0, 1, 1, 1};
}

DefSymbText builtinSymbText() { return DefSymbText{5, 10.0, 10.0, kRkHalfPi, 0.0, 0, 1}; }

DefPointer builtinPointer() {
  return DefPointer{2, 2, 1, 1, 5.0, 5.0, 1.0, 1.0, kRkHalfPi, 0, 1, 1, 5.0, 1, 10.0};
}

DefPartsList builtinPartsList() {
  DefPartsList p{};
  const uint8_t formats[16] = {1, 1, 1, 1, 1, 1, 1, 1, 1, 2, 2, 2, 2, 1, 0, 31};
  // The length is taken from the local table, so the record's formats member must have room for at
  // least 16 bytes.
  std::memcpy(p.formats, formats, sizeof formats);
  // Titles and values get the same lettering through paired assignments; give one of them a
  // statement of its own if they are to differ.
  p.titleHeight = p.valueHeight = 5.0;
  p.titleWidth = p.valueWidth = 5.0;
  p.titleCharSpacing = p.valueCharSpacing = 1.0;
  p.titleLineSpacing = p.valueLineSpacing = 1.0;
  p.titleSlant = p.valueSlant = kRkHalfPi;
  p.titleBold = p.valueBold = 1;
  p.titleItalic = p.valueItalic = 1;
  return p;
}

// The seven hatch patterns.
bool sysDbBuildFillDefaults(DrawingId id) {
  // The two single patterns are mirror images: 45 and -45 degrees in radians, with the same second
  // value of 5.0.
  const double single1[2] = {kRkPi / 4, 5.0}, single2[2] = {-kRkPi / 4, 5.0};
  // A cross pattern is two angle and value pairs in one array, the second at the mirrored angle.
  // The two cross patterns differ only in that value, 5.0 against 10.0.
  const double cross1[4] = {kRkPi / 4, 5.0, -kRkPi / 4, 5.0}, cross2[4] = {kRkPi / 4, 10.0, -kRkPi / 4, 10.0};
  const double dbl[3] = {kRkPi / 4, 10.0, 3.0}, earth[2] = {0.0, 16.0}, cylinder[3] = {0.0, 1.6, 1.6};
  const double brick[5] = {0.0, 18.0, 28.0, 2.0, 2.0};
  // The number after the id counts within one kind of pattern and starts again at 0 for each:
  // single and cross fill 0 and 1, the other five kinds only 0. Both brick kinds share one array
  // of five values.
  return allOf([&] { return tvsDbSetDefFillSingle(id, 0, single1); },
               [&] { return tvsDbSetDefFillSingle(id, 1, single2); },
               [&] { return tvsDbSetDefFillCross(id, 0, cross1); },
               [&] { return tvsDbSetDefFillCross(id, 1, cross2); },
               [&] { return tvsDbSetDefFillDouble(id, 0, dbl); },
               [&] { return tvsDbSetDefFillEarth(id, 0, earth); },
               [&] { return tvsDbSetDefFillCylinder(id, 0, cylinder); },
               [&] { return tvsDbSetDefFillStkBrick(id, 0, brick); },
               [&] { return tvsDbSetDefFillRunBrick(id, 0, brick); });
}

bool storeBuiltinDefaults(DrawingId id) {
  const DefCline cline{18, 2.0};
  const DefDimension dimension = builtinDimension();
  const DefDimnText dimnText = builtinDimnText();
  const char entryTexts[kRkEntryTextCount][kRkEntryTextSize] = {};
  const double cdiff[3] = {0.0, 0.1, -0.1};
  const DefText text = builtinText();
  const double illustration[2] = {kRkPi / 6, kRkPi / 6};
  const DefHole hole{2, 1};
  const DefSymbText symbText = builtinSymbText();
  const DefPointer pointer = builtinPointer();
  const DefAttr attr{1, 1, 1, 1};
  const DefPartsList partsList = builtinPartsList();
  const uint8_t winObj = 1;
  // The lambdas hold references to the locals above, which is sound because allOf runs them all
  // before it returns; they must not be kept for later. The fill patterns count as one step, so a
  // refusal inside them also ends this list.
  return allOf([&] { return tvsDbSetDefCline(id, &cline); }, [&] { return tvsDbSetDefDimension(id, &dimension); },
               [&] { return tvsDbSetDefDimnText(id, &dimnText); },
               [&] { return tvsDbSetDefEntryText(id, entryTexts); }, [&] { return tvsDbSetDefCdiff(id, cdiff); },
               [&] { return tvsDbSetDefText(id, &text); }, [&] { return sysDbBuildFillDefaults(id) ? 1 : 0; },
               [&] { return tvsDbSetDefTechnicalIllustration(id, illustration); },
               [&] { return tvsDbSetDefHole(id, &hole); }, [&] { return tvsDbSetDefSymbText(id, &symbText); },
               [&] { return tvsDbSetDefPointer(id, &pointer); }, [&] { return tvsDbSetDefPoint(id, 3); },
               [&] { return tvsDbSetDefAttr(id, &attr); }, [&] { return tvsDbSetDefPartsList(id, &partsList); },
               [&] { return tvsDbSetDefWinObj(id, &winObj); });
}

EnvGrid builtinGrid() {
  EnvGrid g{};
  g.intervalX = 10.0;
  g.intervalY = 10.0;
  g.markX = 5;
  g.markY = 5;
  g.angle = kRkPi / 6;
  g.slantInterval = 10.0;
  g.slantMark = 5;
  return g;
}

bool storeBuiltinEnvironment(DrawingId id) {
  const EnvPenNum penNum{0, {2, 3, 4, 5, 6, 7, 1, 8}};
  EnvPScale pScale{};
  std::strcpy(pScale.text, "1/1");
  // The factor repeats the text "1/1" as a number; a change to one needs the same change to the
  // other.
  pScale.factor = 1.0;
  const EnvGrid grid = builtinGrid();
  const EnvDimensionMode dimensionMode{0, 1, 1, 0};
  const EnvUnit unit{0, 0};
  const EnvArcDivide arcDivide{0, kDegree};
  const EnvDisplay display{1, 0, 0, 0, 0, 0, 1, 1};
  const uint8_t textRatio[3] = {100, 50, 0};
  // Index snapping starts at 0 and steps 45 degrees (a zero step would never advance).
  const double index[2] = {0.0, kRkPi / 4};
  const EnvCursorType cursor{10, 1};
  const double paning[2] = {0.2, 1.5};
  const EnvPenWidth penWidth{0, {0.3, 0.3, 0.3, 0.3, 0.3, 0.3, 0.3, 0.3}};
  const EnvPenDispWidth penDispWidth{0, {1, 1, 1, 1, 1, 1, 1, 1}};
  const EnvAnnotate annotate{0, 1.0};
  // As with the defaults, a refusal leaves the settings before it in place and the ones after it
  // untouched.
  return allOf([&] { return tvsDbSetEnvPenNum(id, &penNum); }, [&] { return tvsDbSetEnvPScale(id, &pScale); },
               [&] { return tvsDbSetEnvClineType(id, 5); }, [&] { return tvsDbSetEnvGrid(id, &grid); },
               [&] { return tvsDbSetEnvDimensionMode(id, &dimensionMode); },
               [&] { return tvsDbSetEnvUnit(id, &unit); }, [&] { return tvsDbSetEnvArcDivide(id, &arcDivide); },
               [&] { return tvsDbSetEnvDisplay(id, &display); },
               [&] { return tvsDbSetEnvTextRatio(id, textRatio); }, [&] { return tvsDbSetEnvIndex(id, index); },
               [&] { return tvsDbSetEnvCursorType(id, &cursor); }, [&] { return tvsDbSetEnvPaning(id, paning); },
               [&] { return tvsDbSetEnvTextBoxMode(id, 0); }, [&] { return tvsDbSetEnvParamExecFlag(id, 0); },
               [&] { return tvsDbSetEnvPenWidth(id, &penWidth); },
               [&] { return tvsDbSetEnvPenDispWidth(id, &penDispWidth); },
               [&] { return tvsDbSetEnvAnnotate(id, &annotate); }, [&] { return tvsDbSetEnvSystemProp(id, 0); },
               [&] { return tvsDbSetEnvAntDosCv(id, 0); });
}

// The drawing's attributes onto the ribbon, as read back after the file.
void attributesToRibbon(DrawingId id) {
  // The attributes are fetched from the drawing and not taken from the built-in record, so values
  // read from the defaults file reach the ribbon too.
  DefAttr attr{};
  if (!tvsDbGetDefAttr(id, &attr)) return;
  sysKrnlSetRibbonLineColor(attr.color);
  sysKrnlSetRibbonLineType(attr.lineType);
  sysKrnlSetRibbonPenNumber(attr.pen);
  // The drawing stores this value one higher than the ribbon takes it: the built-in 1 is sent as
  // 0.
  sysKrnlSetRibbonConstMode(attr.realVirtual - 1);
}

}  // namespace

// The built-in values are stored first and the file is read over them, so the order of the two
// matters. The result of the read is ignored: the call gives 1 even when the file could not be
// used, and 0 only when a built-in setting was refused.
RK_API int sysDbBuildDefaults(DrawingId id, int flag) {
  if (!storeBuiltinDefaults(id)) return 0;
  char path[kRkPathSize] = {};
  settingsFilePath("DefFileName", "RAKFEL.DEF", path, sizeof path);
  tvsDbReadDefFile(id, path);
  // Only flag 1 touches the ribbon; work drawings are created with flag 0 and leave it as it is.
  if (flag == 1) attributesToRibbon(id);
  return 1;
}

// Works in the same two layers as sysDbBuildDefaults, with the file's result ignored in the same
// way.
RK_API int sysDbBuildEnvironment(DrawingId id, int flag) {
  if (!storeBuiltinEnvironment(id)) return 0;
  char path[kRkPathSize] = {};
  settingsFilePath("EnvFileName", "RAKFEL.ENV", path, sizeof path);
  tvsDbReadEnvFile(id, path);
  if (flag == 1) {
    // The ribbon takes the built-in units and scale, not those of the file.
    sysKrnlSetRibbonLengthUnit(0);
    sysKrnlSetRibbonAngleUnit(0);
    sysKrnlSetRibbonPScaleOption("1/1");
    sysKrnlSetRibbonPScale(0);
  }
  return 1;
}

RK_API int sysDbBuildBlankDefaults(DrawingId id) {
  // One array serves four setters, so it must be at least as long as the longest list any of them
  // reads.
  uint8_t all[kRkBlankKindGroups + 3];
  // Filling with memset works here because the elements are single bytes, so each becomes 1.
  std::memset(all, 1, sizeof all);
  return allOf([&] { return tvsDbSetBlankEntity(id, all); }, [&] { return tvsDbSetBlankPenNum(id, all); },
               [&] { return tvsDbSetBlankColor(id, all); }, [&] { return tvsDbSetBlankLineType(id, all); },
               [&] { return tvsDbSetBlankConst(id, 1); })
             ? 1
             : 0;
}
