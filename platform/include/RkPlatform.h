// Platform services that have no Win32 shape: code page 932 text, the
// mapping of engine paths onto the file system, the program, configuration,
// temporary and settings folders, the settable clock, the message-box sink,
// child processes and the fault switches tests use. Everything the engine
// needs from Linux goes through platform/; nothing else calls POSIX or iconv.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "RkWin.h"

// ---------------------------------------------------------------- code page 932
// Lead bytes 0x81-0x9F and 0xE0-0xFC; trail bytes 0x40-0x7E and 0x80-0xFC.
RK_PLAT_API int rkIsSjisLead(unsigned char b);
RK_PLAT_API int rkIsSjisTrail(unsigned char b);
// Number of bytes of `text` (of length `length`) that fit in `maxBytes`
// without splitting a double-byte character.
RK_PLAT_API size_t rkSjisCutLength(const char* text, size_t length, size_t maxBytes);
// Copies at most size-1 bytes of src into dest, never splitting a double-byte
// character, always terminated (size >= 1). Returns the bytes copied.
RK_PLAT_API size_t rkSjisCopy(char* dest, size_t size, const char* src);
// 1 when byte `pos` of `text` is the trail byte of a double-byte character
// (scanning from the text's first byte).
RK_PLAT_API int rkSjisIsTrailAt(const char* text, size_t pos);
// The double-byte form (lead byte high) of a single-byte character, as the
// run-time library widens it: printable ASCII and the half-width katakana;
// 0 for a byte that has none.
RK_PLAT_API uint16_t rkSjisWidenByte(unsigned char c);

// 1 when the `length` bytes are valid UTF-8 (no overlong forms, no
// surrogates), 0 otherwise.
RK_PLAT_API int rkIsUtf8(const char* text, size_t length);

// The one helper through which the Japanese literals of the sources (written
// as UTF-8) become code page 932 texts. The result lives until the process
// ends; an unconvertible literal is a programming error and yields "?".
RK_PLAT_API const char* rkSjis(const char* utf8Literal);

namespace rk {
// UTF-8 <-> code page 932 through iconv "CP932" (0x5C stays a backslash,
// NEC special characters such as 0x8740 included). Bytes that do not
// convert become `replacement` (nothing when it is 0). ok (when given) is
// set false when any byte needed replacing.
RK_PLAT_API_CPP std::string utf8ToSjis(std::string_view utf8, char replacement = '?', bool* ok = nullptr);
RK_PLAT_API_CPP std::string sjisToUtf8(std::string_view sjis, bool* ok = nullptr);
}  // namespace rk

// ---------------------------------------------------------------- paths and folders
// 1 when byte `pos` of `text` separates path components: "/", or "\" that is
// not the trail byte of a double-byte character. Engine code that looks for
// a separator asks this, so paths of either form work.
RK_PLAT_API int rkIsPathSeparatorAt(const char* text, size_t pos);
// Engine paths are code page 932 with "\" or "/" separators (a 0x5C trail
// byte of a double-byte character is no separator). rkNativePath gives the
// file-system path: "/" separators, UTF-8 names, and each component that
// does not exist as given replaced by an entry of its folder whose name
// matches without regard to case (so RAKFEL.DEF finds rakfel.def). A drive
// prefix such as "C:" is kept as text; UNC names ("\\server\share") are
// refused. Returns 1, or 0 when the result would not fit or the path is empty.
RK_PLAT_API int rkNativePath(const char* enginePath, char* out, size_t size);
namespace rk {
// Same, as a string; empty when the path cannot be mapped.
RK_PLAT_API_CPP std::string nativePath(std::string_view enginePath);
// File-system path (UTF-8, "/") back to an engine path (code page 932, "/"):
// the edge every native path crosses once on its way in (command lines,
// list files, environment, folders). A path code page 932 cannot hold
// (café.dxf, or bytes that are neither UTF-8 nor code page 932) becomes an
// alias, /rakfel-alias/<k>/<name> with "_" for what the name lacks, that
// every file call and child process of this process maps back.
RK_PLAT_API_CPP std::string enginePath(std::string_view nativePath);
// A path as messages show it (UTF-8): an alias as the native path it stands
// for (bytes that are no UTF-8 as \xNN), any other path converted.
RK_PLAT_API_CPP std::string displayPath(std::string_view enginePath);
}  // namespace rk
RK_PLAT_API int rkDisplayPath(const char* enginePath, char* buffer, size_t size);

// Folders, as engine paths without a closing separator. The program folder
// is the folder of the running executable unless a test set another; the
// configuration folder is $RAKFEL_CONF_DIR, else the setting "ConfPath" of
// section "System Generation", else the program folder; the temporary folder
// is $TMPDIR, else /tmp; the settings store lies in $RAKFEL_SETTINGS_HOME,
// else $XDG_CONFIG_HOME/rakfel, else ~/.config/rakfel.
RK_PLAT_API int rkGetProgramFolder(char* buffer, size_t size);
RK_PLAT_API void rkSetProgramFolder(const char* folderOrNull);  // tests; null restores
RK_PLAT_API int rkGetConfFolder(char* buffer, size_t size);
RK_PLAT_API int rkGetTempFolder(char* buffer, size_t size);
RK_PLAT_API int rkGetSettingsFile(char* buffer, size_t size);  // the store's INI file
// Makes the folder (an engine path) with every folder above it that is
// missing: 1 when it exists afterwards, else 0.
RK_PLAT_API int rkMakeFolders(const char* folder);
// The classes file that stands for HKEY_CLASSES_ROOT (RkWinReg.h):
// classes.ini in the configuration folder.
RK_PLAT_API int rkGetClassesFile(char* buffer, size_t size);
// Makes a new, empty folder named `prefix` and six more characters inside
// `parent` (an engine path), only this process knowing it yet, and writes
// its engine path to `buffer`. 1, or 0 when it cannot be made or the path
// does not fit (nothing is left behind then).
RK_PLAT_API int rkCreateUniqueFolder(const char* parent, const char* prefix, char* buffer, size_t size);

// ---------------------------------------------------------------- bitmaps from files
// A bitmap compatible with the DC from a packed DIB (header, colour table,
// rows) of `bytes` bytes, as files hold it: null when the header breaks the
// rules of CreateDIBitmap or the data is shorter than header, table and rows.
RK_PLAT_API HBITMAP rkCreateDIBitmapPacked(HDC dc, const void* packed, size_t bytes);

// ---------------------------------------------------------------- clock
// Milliseconds since 1970-01-01 UTC. Real time unless a test switched the
// clock to virtual time, which moves only when told.
RK_PLAT_API int64_t rkClockNowMs(void);
RK_PLAT_API void rkClockSetVirtual(int64_t msSinceEpoch);
RK_PLAT_API void rkClockAdvance(int64_t ms);  // virtual clock only
RK_PLAT_API void rkClockUseReal(void);
RK_PLAT_API int rkClockIsVirtual(void);
// The platform clock's UTC time moved nine hours ahead: the date drawing
// files and the browser stamp ("today" in Japan, whatever the machine's zone).
RK_PLAT_API void rkGetJapanTime(SYSTEMTIME* out);
// DOS packing: date = (year-1980)<<9 | month<<5 | day; time = hour<<11 | minute<<5 | second/2.
RK_PLAT_API void rkDosDateTimeFromUnix(int64_t unixSeconds, uint16_t* dosDate, uint16_t* dosTime);
RK_PLAT_API int64_t rkUnixFromDosDateTime(uint16_t dosDate, uint16_t dosTime);

// ---------------------------------------------------------------- message-box sink
namespace rk {
struct ShownBox {
  HWND owner;
  std::string text;     // code page 932, as given
  std::string caption;  // code page 932, as given
  UINT style;
  int answer;           // the button id the box returned
};
// A responder answers one box (return a button id). Without one the sink is
// unattended: it answers the box's default button at once and writes
// caption and text (as UTF-8) to standard error. Every box is recorded.
using BoxResponder = std::function<int(const ShownBox&)>;
RK_PLAT_API_CPP void setBoxResponder(BoxResponder responder);  // empty: unattended
RK_PLAT_API_CPP const std::vector<ShownBox>& shownBoxes();
RK_PLAT_API_CPP void clearShownBoxes();
// The default button of a style word (MB_DEFBUTTONn of its buttons).
RK_PLAT_API_CPP int defaultBoxAnswer(UINT style);
}  // namespace rk
// Silences the unattended sink's standard-error echo (tests); 1 echoes.
RK_PLAT_API void rkSinkSetEcho(int on);

// ---------------------------------------------------------------- processes
// A child started from an argument vector (no shell, no window), with only
// descriptors 0-2 inherited and standard input from /dev/null. The arguments
// are engine texts (code page 932) and reach the child in UTF-8; a program
// name without a folder is looked up along PATH. The child leads a process
// group of its own, so rkProcessKill also ends what it started.
typedef struct RkProcess {
  int pid;  // 0 when not running
} RkProcess;
// 1 started, 0 when the program cannot be started (argv[0] is an engine path).
RK_PLAT_API int rkProcessStart(const char* const* argv, RkProcess* out);
// Waits at most timeoutMs (negative: without limit). 1 ended (exit code
// written; a signal gives 128 + its number), 0 still running at the deadline,
// -1 error.
RK_PLAT_API int rkProcessWait(RkProcess* process, int64_t timeoutMs, int* exitCode);
// Kills a running child and reaps it; 1 done.
RK_PLAT_API int rkProcessKill(RkProcess* process);

// ---------------------------------------------------------------- single instance
// A named mark that one process at a time holds: an advisory lock on the
// configuration folder (no file is made), kept until the process ends or
// releases its last name; between processes all names of one folder are
// one mark. 1 held by this process (also when it held it already), 0 held
// by another process, -1 when the name has a folder or the folder cannot
// be opened (missing, not a folder).
RK_PLAT_API int rkInstanceLockAcquire(const char* name);
RK_PLAT_API void rkInstanceLockRelease(const char* name);

// ---------------------------------------------------------------- fault switches (tests)
// The n-th later allocation from `heap` (null: any private heap, global
// memory included) fails, and every one after it, until the switch is
// cleared with n < 0 (null and n < 0 clears every switch). n = 0 makes the
// very next allocation fail; reallocations count as allocations.
RK_PLAT_API void rkHeapFailAfter(HANDLE heapOrNull, long n);
// Live allocations and bytes of one heap (tests check for leaks).
RK_PLAT_API size_t rkHeapLiveBlocks(HANDLE heap);
RK_PLAT_API size_t rkHeapLiveBytes(HANDLE heap);
// Live blocks made by CreateFileMappingA (tests check for leaks).
RK_PLAT_API size_t rkFileMappingLiveBlocks(void);
