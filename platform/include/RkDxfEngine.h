// Our own DWG/DXF conversion engine (library chng_v41e) and what the engine
// runner `vantrel` and the down-converter `dconv` share with it: the five
// calls of the runner's engine table, the layout of the status block the
// engine fills, and the in-memory conversions the tests and fuzzers drive.
// The engine reads ASCII and binary DXF of any version; a DWG source it
// only analyses: dconv turns it into a DXF through LibreDWG first.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "RkPlatExport.h"

// ---------------------------------------------------------------- engine table
// Every call returns 0 for success, else one of the kDxfEngine... codes. Paths
// are engine paths. A log path (or null) names a file the call writes its
// report into (created anew); without one, failures are reported on standard
// error. Calls finish before they return: a status call afterwards reports
// the operation done.
RK_PLAT_API int32_t dxfEngineAnalyse(const char* logPath, const char* source, const char* settingsPath);
RK_PLAT_API int32_t dxfEngineRead(const char* logPath, const char* source, const char* settingsPath);
RK_PLAT_API int32_t dxfEngineReset(void);
// Writes what the last read produced: format 0 the work DXF (or, under the
// export setting, the source copied unchanged), 2 DWG (refused). The file
// appears complete or not at all.
RK_PLAT_API int32_t dxfEngineWrite(const char* destination, int32_t format, int32_t option);
// Fills kDxfEngineStatusSize bytes at `block`.
RK_PLAT_API int32_t dxfEngineStatus(unsigned char* block);

// Results of the calls.
constexpr int32_t kDxfEngineOk = 0;
constexpr int32_t kDxfEngineCannotOpen = 1;     // the source (or settings) cannot be read
constexpr int32_t kDxfEngineNotDxf = 2;         // not a DXF (a DWG, or unknown bytes)
constexpr int32_t kDxfEngineMalformed = 3;      // a DXF that cannot be read
constexpr int32_t kDxfEngineNothingRead = 4;    // a write without a successful read
constexpr int32_t kDxfEngineUnsupported = 5;    // a destination format the engine does not write
constexpr int32_t kDxfEngineCannotWrite = 6;    // the destination cannot be written
constexpr int32_t kDxfEngineBadArgument = 7;    // a null or unmappable path

// Status block: little-endian fields at fixed offsets; the other bytes are zero.
constexpr size_t kDxfEngineStatusSize = 1324;
constexpr size_t kDxfEngineStatusDone = 1032;     // int32: nonzero once the operation finished
constexpr size_t kDxfEngineStatusStopped = 1036;  // int32: nonzero when the engine was stopped
constexpr size_t kDxfEngineStatusMessage = 1176;  // zero-terminated text, up to the version field
constexpr size_t kDxfEngineStatusVersion = 1312;  // int32: version code of the last analysed source
constexpr size_t kDxfEngineMessageMax = kDxfEngineStatusVersion - kDxfEngineStatusMessage - 1;

// Version codes of $ACADVER.
constexpr int32_t kDxfVersionR10 = 1;   // AC1006 and older, or no $ACADVER
constexpr int32_t kDxfVersionR12 = 2;   // AC1009
constexpr int32_t kDxfVersionR13 = 4;   // AC1012
constexpr int32_t kDxfVersionR14 = 5;   // AC1014
constexpr int32_t kDxfVersion2000 = 6;  // AC1015
constexpr int32_t kDxfVersion2004 = 7;  // AC1018
constexpr int32_t kDxfVersion2007 = 8;  // AC1021
constexpr int32_t kDxfVersion2010 = 9;  // AC1024
constexpr int32_t kDxfVersion2013 = 10;  // AC1027
constexpr int32_t kDxfVersion2018 = 11;  // AC1032
constexpr int32_t kDxfVersionLater = 12;  // anything after AC1032
constexpr int32_t kDxfVersionDwg = 13;    // a DWG source of a version LibreDWG reads (dconv converts it)

// The version code of a $ACADVER value ("" when the file has none).
RK_PLAT_API int32_t dxfEngineVersionCode(const char* acadver);

// ---------------------------------------------------------------- in memory
namespace rk::dxf {

// The plain work DXF of `source` (the bytes of an ASCII or binary DXF).
// False with a one-line reason when the source cannot be read.
RK_PLAT_API_CPP bool convertToWork(std::string_view source, std::string& work, std::string& error);
// A DXF of version AC1015 holding every section of `source`, texts in code
// page 932 (characters without a code page 932 form as "?", \U+XXXX escapes
// as they stand).
RK_PLAT_API_CPP bool downConvert(std::string_view source, std::string& out, std::string& error);
// Checks the rules of a work DXF; empty when it keeps them, else the first
// rule it breaks (with its line number).
RK_PLAT_API_CPP std::string checkWorkFile(std::string_view work);
// Whether the import reads `source` exactly as it reads the work DXF made of
// it, so that the engine's read hands the source over unchanged; false with
// the first reason why the work DXF differs.
RK_PLAT_API_CPP bool sourceStandsAsWork(std::string_view source, std::string& why);

// What the head of a file says when it is a DWG.
struct DwgHead {
  bool isDwg = false;             // the bytes open with a DWG version
  std::string version;            // that version ("AC1015"), as printable text
  const char* release = nullptr;  // its release ("R2000"); null for a version no DWG has
  bool readable = false;          // R13 to 2018, the versions LibreDWG reads
  bool password = false;          // its data is encrypted by a password (2004 and later)
};
// `bytes`: the first bytes of the file (0x1C or more to see the password).
RK_PLAT_API_CPP DwgHead dwgHeadOf(std::string_view bytes);
// Why a DWG is not read (its version); empty for a readable one.
RK_PLAT_API_CPP std::string dwgRefusal(const DwgHead& head);

// Down-conversion from file to file, as the program dconv does it. 0 success,
// else an engine result code; `error` tells why.
RK_PLAT_API_CPP int32_t downConvertFile(const char* source, const char* destination, std::string& error);

// The memory a work text of the engine's read keeps before its final text
// moves out to a scratch file (for tests that make small texts move);
// returns the previous limit. 0 restores the default.
RK_PLAT_API_CPP size_t setSpillLimit(size_t bytes);
// The window through which the engine's read takes a source file (for tests
// that cross its edges in small files); returns the previous size. 0
// restores the default.
RK_PLAT_API_CPP size_t setReadWindow(size_t bytes);

}  // namespace rk::dxf
