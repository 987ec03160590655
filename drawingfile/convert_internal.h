// What the files of the batch conversion share: the conversion modes, the
// log of one call, the list entry as read, the data mixer loaded for one
// call, the work files, and the closing of the drawing a road left open.
#pragma once

#include <cstdint>
#include <string>

#include "RkFile32/convert.h"
#include "RkDxfCvPrm.h"
#include "RkTypes.h"
#include "RkWin.h"

namespace cnv {

// Conversion modes (sysFileGetConvertMode).
constexpr int kModeRefused = 0;
constexpr int kModePi3ToPiw = 1;
constexpr int kModeDxfToPiw = 3;
constexpr int kModePiwToPi3 = 4;
constexpr int kModePiwToDxf = 5;
constexpr int kModeSywToSy3 = 7;
constexpr int kModePiwToTvg = 10;
constexpr int kModeTvgToPiw = 11;
constexpr int kModeDxfToTvg = 12;
constexpr int kModeTvgToDxf = 13;
constexpr int kModeSy3ToOther = 16;
constexpr int kModeSywToOther = 17;
constexpr int kModeSydToSyw = 18;

// Data-mixer modes: the outside library's own numbers.
constexpr int kMixerToPiw = 0;
constexpr int kMixerToDxf = 1;  // also the first step into a work file
constexpr int kMixerToPi3 = 2;
constexpr int kMixerNative = 4;
constexpr int kMixerFromWork = 6;

constexpr size_t kFieldMax = kRkPathSize - 1;  // bytes of a path field
constexpr const char* kCurrentRevision = "T-Vorn Larchet V4.0/W";

inline bool isDxfMode(int mode) { return mode == kModeDxfToPiw || mode == kModeDxfToTvg; }
// A name with the extension .dwg, which a source may have (the engine reads
// DWG through LibreDWG) but no destination: DWG is not written.
bool isDwgName(const char* path);
// The modes whose pairs need a parameter file.
inline bool needsParamFile(int mode) {
  return isDxfMode(mode) || mode == kModePiwToDxf || mode == kModeTvgToDxf;
}

// ---------------------------------------------------------------- log
// Sets up the log of one call: on or off, and its path in the temporary
// folder (built for every call). A path that cannot be built is said on
// standard error; the call converts all the same (always true).
bool logBegin(bool on, const char* tempFolder);
// Before a DXF pair: with logging off, the first DXF pair of the process
// deletes a stale log of the temporary folder. Always true: the log is
// opened only for each line it gains.
bool logPrepare();
// After a DXF pair: nothing is left open (each line was written whole).
void logClose();
// The log's path in the temporary folder, logging on or off (off, the
// first DXF pair deletes it); empty when there is none.
const char* logFilePath();
// The log path the data mixer is given: empty when logging is off.
const char* mixerLogPath();
// The log's text of a pair result (code page 932); null for results that
// log nothing.
const char* pairResultText(uint16_t result);

// ---------------------------------------------------------------- report
// What an unattended run says on standard error: the status line of the
// pair being converted (k of n in a list, count 0 for a single pair), and
// for every result other than 1 one line saying why.
void reportBegin(const char* source, int index, int count);
void reportStep(const char* step);
void reportEnd();
// A cause found where the failure happened, said with the pair's result
// (the first one noted counts; reportBegin forgets it).
void noteCause(const char* utf8Cause);
void reportPair(const char* source, const char* destination, const char* paramFile, uint16_t result);
// True once a signal asked for the cancel: the pair in hand ends, no
// further pair of a list begins.
bool conversionCancelled();
// The parameter file a bare or relative name stands for: the current
// folder first, then the program folder; the name itself when neither
// holds it.
std::string paramFileFound(const char* name);

// ---------------------------------------------------------------- list
// One line of a list file, each field whole (a line holds at most 524 bytes).
struct ListEntry {
  std::string source;
  std::string destination;
  std::string paramFile;
  int32_t number = 0;
};
// Pair: a pair was read. Skip: an empty or over-long line. Unpaired: a line
// that holds fields but no source or no destination. End: the end of the
// list (or a read error).
enum class ListRead { Pair, Skip, Unpaired, End };
// Reads a list line by line, counting them. Each line is read as UTF-8
// when it is valid UTF-8 and holds a byte above 0x7F, else as code page
// 932; its fields then reach the engine through the platform's one path
// conversion (an alias where code page 932 cannot hold a name). A
// byte-order mark before the first line is skipped.
struct ListReader {
  int32_t file = -1;
  int line = 0;  // the number of the line read last
};
ListRead readListEntry(ListReader& reader, ListEntry* entry);
// A line of the list that converts nothing though it holds fields: its
// number and what it lacks ("no source", "no destination").
void reportListLine(const char* listPath, int line, const ListEntry& entry);

// The field defaulted for a missing or too short parameter file.
std::string defaultParamFile();

// ---------------------------------------------------------------- roads
// A symbol bound for DXF (mode 17 with a DXF destination), which the export
// writes as it writes a drawing: it needs a parameter file as well.
bool isSymbolToDxf(int mode, const char* destination);
// One data-mixer call; 9 when the library cannot be loaded, 2 (0 for a
// source that does not open) without its export, else 1 for a nonzero
// answer and 0 for zero. `prm`, when given, is handed to a mixer that takes
// DXF parameters for the call.
uint16_t mixerConvert(const char* source, const char* destination, int mixerMode, const char* logPath,
                      const DxfCvPrm* prm = nullptr);
// Two calls through this run's work file (a .SYW for mode 16, else a .PIW).
uint16_t twoStepRoad(const char* source, const char* destination, int mode);
// Modes 4 and 7: by the source's revision text, one mixer call (an older
// revision) or the two-step road (the current one).
uint16_t revisionRoad(const char* source, const char* destination, int mode);
// The DXF road of modes 3 and 12; prm is the caller's record.
uint16_t dxfRoad(const char* source, const char* destination, int mode, DxfCvPrm* prm);
// ---------------------------------------------------------------- run files
// The names of this run's own files in its private run folder.
constexpr const char* kScratchName = "HEADER.PIW";  // the DXF road's header drawing
constexpr const char* kWorkPiwName = "WORK.PIW";    // the data mixer's work drawings
constexpr const char* kWorkSywName = "WORK.SYW";
// The engine path of a file of the run folder; false when the folder
// cannot be made or the path does not fit.
bool runFilePath(const char* name, char* out, size_t size);
// 1 when neither path is the log the run writes or deletes; else the
// pair's result (0 for the source, 3 for the destination), after a message
// naming the path.
uint16_t refusedRunPath(const char* source, const char* destination);
// Closes the document of the active window's drawing, its lock and
// windows, and deletes the drawing; nothing without one.
void closeActiveDrawing();
// Deletes the file when it exists.
void deleteFile(const char* path);
void closeFile(int32_t file);

}  // namespace cnv
