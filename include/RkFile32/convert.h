// Exports of the batch conversion: one pair of files or every pair of a
// list file converted by the kinds of the two names, the list reader and
// its token rule (shared with the launcher's command line), the log
// convert.log, the view fit and today's date stamped into saved drawings.
#pragma once

#include <cstdint>

#include "RkExport.h"
#include "RkFileInfo.h"

// Pair results.
constexpr uint16_t kConvertOpenFailed = 0;   // the source cannot be opened
constexpr uint16_t kConvertDone = 1;         // converted
constexpr uint16_t kConvertReadFailed = 2;   // the source cannot be read or imported
constexpr uint16_t kConvertWriteFailed = 3;  // the destination cannot be written
constexpr uint16_t kConvertWrongKind = 4;    // the pair of kinds cannot be converted
constexpr uint16_t kConvertParamFailed = 5;  // the DXF conversion parameters cannot be read
constexpr uint16_t kConvertNoMixer = 9;      // the data mixer library cannot be loaded

// Converts one pair, or every pair of a list file (extension CNV). A single
// pair gives its pair result; a list 1 when every pair converted, else the
// first failing pair's result, 0 when the list cannot be opened. 0 also
// when the log cannot be prepared. Any nonzero logSwitch appends a line per
// DXF source to convert.log in tempFolder. The number is not used.
RK_API uint16_t sysFileConvert(const char* source, const char* destination, const char* paramFile, int32_t number,
                               int32_t logSwitch, const char* tempFolder);
// The conversion mode (0 to 18) of the pair of names.
RK_API int sysFileGetConvertMode(const char* source, const char* destination);
// Converts one pair by its mode; the pair result.
RK_API uint16_t sysFileConvertOne(const char* source, const char* destination, const char* paramFile);
// The older generation's own road of a .PI3 drawing into a .PIW; a pair result.
RK_API uint16_t sysFileConvertPi3OldSpec(const char* source, const char* destination);
// The record filled from a .PI3 file's information and properties; 1/0.
RK_API int sysFileReadConvertInfo(const char* source, FilebFileInfo* record);
// Reads the next pair of the list (buffers of 260 bytes); 1 when a pair was
// read, 0 at the end. Empty and over-long lines are skipped; a field over
// 259 bytes comes back empty, never cut.
RK_API int sysFileReadConvertListLine(int32_t listFile, char* source, char* destination, char* paramFile,
                                      int32_t* number);
// Appends the log line of a result (nothing for results without a text);
// 1 when it went into the buffer, 0 when logging is off or the write failed.
RK_API int sysFileWriteConvertLog(const char* source, uint16_t result);
// Fits the active window's view to its drawing's extent with a margin.
RK_API int sysFileFitViewToExtents(void);
// Today in Japan time: year less 1900, month, day; 1.
RK_API int sysFileGetTodayDate(uint16_t* year, uint16_t* month, uint16_t* day);

// The token rule of command lines and list lines: blanks and tabs separate,
// a carriage return or line feed ends the text, double quotes group (a
// quoted field without its closing quote yields no token), double-byte
// characters stay whole; the token is cut to size - 1 bytes. The position
// behind the token, or null when no token remains.
RK_API const char* GetNextToken(const char* position, char* token, int size);
