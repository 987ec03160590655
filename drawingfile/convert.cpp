// The batch conversion's entry: the mode of a pair from the kinds of its
// two names, the road each mode takes, one pair or a whole list converted
// under the hour-glass cursor, and a log line per DXF source.
#include <cstring>

#include "RkConsole.h"
#include "RkDB32/drawings.h"
#include "RkDB32/entity.h"
#include "RkFlBr32.h"
#include "RkFlBr32/dxfparam.h"
#include "RkPlatform.h"
#include "RkRtl32.h"
#include "RkSys32.h"
#include "RkSys32/utilities.h"
#include "RkSys32/windows.h"
#include "convert_internal.h"

namespace cnv {

namespace {

constexpr int kHourGlass = 2;
constexpr const char* kListExtension = "cnv";
constexpr const char* kSwitchFile = "VokCustm.ini";

// Mode of a pair of kinds: one row per source kind.
int modeOfKinds(FileKind from, FileKind to) {
  if (from == kFileKindNone || to == kFileKindNone) return kModeRefused;
  switch (from) {
    case kFileKindPi3: return to == kFileKindPiw ? kModePi3ToPiw : 14;
    case kFileKindPr3: return to == kFileKindPiw ? 2 : 15;
    case kFileKindSy3: return to == kFileKindSyw ? 6 : kModeSy3ToOther;
    case kFileKindSyw: return to == kFileKindSy3 ? kModeSywToSy3 : kModeSywToOther;
    case kFileKindDxf:
      return to == kFileKindPiw ? kModeDxfToPiw : to == kFileKindTvg ? kModeDxfToTvg : kModeRefused;
    case kFileKindPiw:
      switch (to) {
        case kFileKindPi3: return kModePiwToPi3;
        case kFileKindDxf: return kModePiwToDxf;
        case kFileKindTvg: return kModePiwToTvg;
        default: return kModeRefused;
      }
    case kFileKindTvg:
      return to == kFileKindPiw ? kModeTvgToPiw : to == kFileKindDxf ? kModeTvgToDxf : kModeRefused;
    case kFileKindSyd: return to == kFileKindSyw ? kModeSydToSyw : kModeRefused;
    default: return kModeRefused;
  }
}

bool oldSpecSwitchedOn() {
  char folder[kRkPathSize] = "";
  char path[kRkPathSize] = "";
  if (!sysKrnlGetDefFilePathName(folder, sizeof folder)) return false;
  if (!sysKrnlMakeFullPathName(folder, kSwitchFile, path, sizeof path)) return false;
  return GetPrivateProfileIntA("VokSys", "PI3OldSpec", 0, path) == 1;
}

bool isListFile(const char* source) {
  char extension[kRkPathSize] = "";
  return sysKrnlGetFileExtName(source, extension, sizeof extension) && lstrcmpiA(extension, kListExtension) == 0;
}

// The parameter file a pair names, read over the built-in parameters: a
// field the reader leaves alone (the file's keys it does not examine, such
// as $DXFOUTOVERSHOOTSW) keeps its built-in value. False when it cannot be
// read; the pair's result says so alone, so neither the reader's box that
// defaults are set (they are not: the pair ends) nor its box of a wrong
// extension is shown.
bool readPairParams(const char* paramFile, DxfCvPrm* prm) {
  sysFilebSetDefaultDxfCvPrm(prm);
  std::string found = paramFileFound(paramFile);
  char problem[kRkPathSize] = "";
  rkFileReadProblem(found.c_str(), problem, sizeof problem);
  return !problem[0] && sysFilebLoadDxfCvPrm(found.c_str(), prm, 0) != 0;
}

uint16_t dxfPair(const char* source, const char* destination, const char* paramFile, int mode) {
  DxfCvPrm prm{};
  if (!readPairParams(paramFile, &prm)) return kConvertParamFailed;
  return dxfRoad(source, destination, mode, &prm);
}

// Modes 5 and 13, and a symbol bound for DXF (mode 17): the mixer writes
// the DXF file with the pair's parameters.
uint16_t dxfExportPair(const char* source, const char* destination, const char* paramFile, int mixerMode) {
  DxfCvPrm prm{};
  if (!readPairParams(paramFile, &prm)) return kConvertParamFailed;
  return mixerConvert(source, destination, mixerMode, mixerLogPath(), &prm);
}

// The result of a pair whose field does not fit a path: refused by the
// field that is too long, never converted under a cut name; 1 when all fit.
uint16_t fieldsFit(const ListEntry& entry, int mode) {
  if (entry.source.size() > kFieldMax) return kConvertOpenFailed;
  if (entry.destination.size() > kFieldMax) return kConvertWriteFailed;
  bool params = needsParamFile(mode) || isSymbolToDxf(mode, entry.destination.c_str());
  if (params && entry.paramFile.size() > kFieldMax) return kConvertParamFailed;
  return kConvertDone;
}

// Deletes the drawing a pair of the list left in the active window.
void dropListDrawing() {
  DrawWindowRecord* window = tvsWndGetActiveWindow();
  if (!window || !tvsDbGetIdFromWnd(reinterpret_cast<HWND>(window))) return;
  sysDbClearSelListAllDb();
  closeActiveDrawing();
}

// One pair with its log line, its status line and what a failure says
// (pair `index` of `count` in a list, count 0 for a single pair); false
// when the log cannot be prepared.
bool convertLogged(const char* source, const char* destination, const char* paramFile, uint16_t refused,
                   uint16_t* result, int index = 0, int count = 0) {
  int mode = sysFileGetConvertMode(source, destination);
  // A pair that names one of the run's own files (the log among them) is
  // refused before the log is touched, and gains no log line.
  if (refused == kConvertDone && mode != kModeRefused) {
    uint16_t own = refusedRunPath(source, destination);
    if (own != kConvertDone) {
      *result = own;
      return true;
    }
  }
  if (isDxfMode(mode) && !logPrepare()) {
    rkConsoleSay(("Rakfel: " + rk::sjisToUtf8(mixerLogPath()) + ": the conversion log cannot be opened").c_str());
    return false;
  }
  reportBegin(source, index, count);
  if (refused != kConvertDone) noteCause("a path longer than 259 bytes");
  *result = refused != kConvertDone ? refused : sysFileConvertOne(source, destination, paramFile);
  reportEnd();
  reportPair(source, destination, paramFile, *result);
  if (isDxfMode(mode)) {
    sysFileWriteConvertLog(source, *result);
    logClose();
  }
  return true;
}

// The pairs of a list, counted for the status line only (a terminal shows
// "k of n"); 0 when no status line is drawn.
int pairsOf(const char* listPath) {
  if (!rkStatusShown()) return 0;
  int32_t list = OpenFile32(listPath, OF_READ);
  if (list == HFILE_ERROR) return 0;
  int pairs = 0;
  ListEntry entry;
  ListReader reader{list};
  for (ListRead read; (read = readListEntry(reader, &entry)) != ListRead::End;) {
    if (read == ListRead::Pair) ++pairs;
  }
  closeFile(list);
  return pairs;
}

uint16_t convertList(const char* listPath) {
  int count = pairsOf(listPath);
  int32_t list = OpenFile32(listPath, OF_READ);
  if (list == HFILE_ERROR) {
    reportPair(listPath, "", "", kConvertOpenFailed);
    return kConvertOpenFailed;
  }
  int cursor = sysKrnlChangeCursor(kHourGlass);
  uint16_t overall = kConvertDone;
  ListEntry entry;
  bool logReady = true;
  int index = 0;
  ListReader reader{list};
  for (ListRead read; logReady && !conversionCancelled() && (read = readListEntry(reader, &entry)) != ListRead::End;) {
    if (read == ListRead::Unpaired) reportListLine(listPath, reader.line, entry);
    if (read != ListRead::Pair) continue;
    int mode = sysFileGetConvertMode(entry.source.c_str(), entry.destination.c_str());
    uint16_t result = kConvertDone;
    logReady = convertLogged(entry.source.c_str(), entry.destination.c_str(), entry.paramFile.c_str(),
                             fieldsFit(entry, mode), &result, ++index, count);
    dropListDrawing();
    if (!logReady) overall = kConvertOpenFailed;
    if (result != kConvertDone && overall == kConvertDone) overall = result;
  }
  closeFile(list);
  sysKrnlChangeCursor(cursor);
  logClose();
  return logReady ? overall : kConvertOpenFailed;
}

}  // namespace

bool isSymbolToDxf(int mode, const char* destination) {
  return mode == kModeSywToOther && destination && sysFilebCheckFileExt(destination) == kFileKindDxf;
}

}  // namespace cnv

using namespace cnv;

bool cnv::isDwgName(const char* path) {
  char extension[kRkPathSize] = "";
  return path && sysKrnlGetFileExtName(path, extension, sizeof extension) && lstrcmpiA(extension, "DWG") == 0;
}

RK_API int sysFileGetConvertMode(const char* source, const char* destination) {
  if (!source || !destination || isDwgName(destination)) return kModeRefused;
  return modeOfKinds(sysFilebCheckFileExt(source), sysFilebCheckFileExt(destination));
}

RK_API uint16_t sysFileConvertOne(const char* source, const char* destination, const char* paramFile) {
  if (!source || !destination) return kConvertOpenFailed;
  int mode = sysFileGetConvertMode(source, destination);
  if (mode == kModePi3ToPiw && oldSpecSwitchedOn()) return sysFileConvertPi3OldSpec(source, destination);
  switch (mode) {
    case kModeRefused: return kConvertWrongKind;
    case kModePiwToPi3:
    case kModeSywToSy3: return revisionRoad(source, destination, mode);
    case kModePiwToDxf:
    case kModeTvgToDxf: return dxfExportPair(source, destination, paramFile ? paramFile : "", kMixerToDxf);
    case kModePiwToTvg: return mixerConvert(source, destination, kMixerNative, mixerLogPath());
    case kModeTvgToPiw: return mixerConvert(source, destination, kMixerToPiw, mixerLogPath());
    case kModeDxfToPiw:
    case kModeDxfToTvg: return dxfPair(source, destination, paramFile ? paramFile : "", mode);
    case kModeSywToOther:
      if (isSymbolToDxf(mode, destination)) {
        return dxfExportPair(source, destination, paramFile ? paramFile : "", kMixerNative);
      }
      return mixerConvert(source, destination, kMixerNative, mixerLogPath());
    case kModeSydToSyw: return mixerConvert(source, destination, kMixerNative, mixerLogPath());
    default: return twoStepRoad(source, destination, mode);
  }
}

RK_API uint16_t sysFileConvert(const char* source, const char* destination, const char* paramFile, int32_t,
                               int32_t logSwitch, const char* tempFolder) {
  try {
    if (!source || !logBegin(logSwitch != 0, tempFolder)) return kConvertOpenFailed;
    if (isListFile(source)) return convertList(source);
    if (!destination) return kConvertOpenFailed;
    int cursor = sysKrnlChangeCursor(kHourGlass);
    uint16_t result = kConvertDone;
    bool logged = convertLogged(source, destination, paramFile, kConvertDone, &result);
    sysKrnlChangeCursor(cursor);
    return logged ? result : kConvertOpenFailed;
  } catch (...) {
    return kConvertOpenFailed;
  }
}
