// Exports of the kernel's utilities: ending the application, help, bitmap
// buttons, the redraw and lock flags, opening files and the start-up
// argument, the cursor shape, the idle test, the input method, the cancel
// key, bar metrics, value texts, user-defined characters, window and file
// lists and the text history.
#pragma once

#include <cstdint>

#include "RkExport.h"
#include "RkRecords.h"
#include "RkWin.h"

struct CommandRecord;  // a registered command (the command registry's)

// Value flags of typed values (shared with dialog edits and the command line).
constexpr uint32_t kValueLength = 0x01;     // a length in the drawing's length unit
constexpr uint32_t kValueAngle = 0x02;      // an angle, degrees or degrees-minutes-seconds
constexpr uint32_t kValueForm = 0x04;       // form escapes shown as user-defined characters
constexpr uint32_t kValueNumbersOnly = 0x08;
constexpr uint32_t kValueOpenIme = 0x10;
constexpr uint32_t kValueExclusive = 0x20;  // a range that excludes its bounds

// ---------------------------------------------------------------- application and help
RK_API int sysKrnlExitTVorn(void);  // 0 while a drawing window is active; else destroys the frame, 1
RK_API int tvsHelpCallOption(uint32_t command);
RK_API int tvsHelpCallTopic(const char* keyword);
RK_API int tvsHelpCallCommand(CommandRecord* command);  // null: the running command

// ---------------------------------------------------------------- bitmap buttons
RK_API HWND sysKrnlCreateBitmapButton(DWORD style, int x, int y, int width, int height, HWND parent, int id,
                                      HINSTANCE instance, HBITMAP bitmap);
RK_API HBITMAP sysKrnlGetButtonBitmap(HWND button);
RK_API HBITMAP sysKrnlSetButtonBitmap(HWND button, HBITMAP bitmap, int redraw);  // the previous bitmap

// ---------------------------------------------------------------- flags
RK_API int sysWndGetRedrawFlag(void);
RK_API int sysWndSetRedrawFlag(int flag);  // the previous flag
RK_API int sysKrnlGetLockFlag(void);
RK_API int sysKrnlSetLockFlag(int flag);  // the previous flag
RK_API int sysKrnlIsOptionEmbedding(void);
RK_API int sysKrnlIsEventDriven(void);  // the SelectMode setting

// ---------------------------------------------------------------- files and the start-up argument
// Opens a file through the command _DropFileOpen; 0 for a null path, when
// not idle or without that command.
RK_API int sysKrnlOpenFile(uint32_t flags, const char* path);
// Mode 0: open the text as a drawing (a new one for an empty text), mode 2:
// an embedded document; the document call's result.
RK_API int sysKrnlSendArgument(int mode, const char* text);

// ---------------------------------------------------------------- cursor, idle, input method, cancel key
// 0 arrow, 1 I-beam, 2 hour-glass, 3 arrow; the previous shape.
RK_API int sysKrnlChangeCursor(int shape);
RK_API int sysKrnlIsIdle(HWND window);
RK_API LRESULT sysKrnlSetIMEOpen(HWND window, int open);
RK_API void sysKrnlResetCancelKey(void);
RK_API int sysKrnlIsCancelKeyDown(void);

// ---------------------------------------------------------------- bar metrics
RK_API void sysKrnlSetBarFont(HWND window, int redraw);
// Width in the low 16 bits, height in the high 16 bits; 0 for no text.
RK_API uint32_t sysKrnlGetBarTextExtent(HWND window, const char* text, int length);
// The height of a bar control of `lines` lines (0..16); form 1 counts the
// lines of a combo-box list.
RK_API int sysKrnlGetBarHeight(int lines, int form);

// ---------------------------------------------------------------- value texts
RK_API int sysKrnlCheckValueText(const char* text);  // 0 when a double-byte character stands outside quotes
RK_API int sysKrnlTextToInt(const char* text, int32_t* out);
RK_API int sysKrnlTextToReal(const char* text, double* out, uint32_t flags);
RK_API int sysKrnlTextToVector(const char* text, Vector* out);
RK_API int sysKrnlIntToText(int32_t value, char* buffer, int size);  // the length written
RK_API int sysKrnlRealToText(double value, char* buffer, int size, uint32_t flags);
// Degrees, minutes and seconds: up to three fields, separated by blanks or
// ended by their marks; 1/0.
RK_API int sysKrnlDmsTextToReal(const char* text, double* out);
RK_API int sysKrnlRealToDmsText(double value, char* buffer, int size);
// Between the active drawing's length unit and millimetres.
RK_API double sysKrnlLengthFromUnit(double value);
RK_API double sysKrnlLengthToUnit(double value);
// The value-input messages 13003, 13001 and 13002; the button pressed.
RK_API int sysKrnlBadValueMessage(void);
RK_API int sysKrnlIntRangeMessage(int32_t minimum, int32_t maximum);
RK_API int sysKrnlRealRangeMessage(double minimum, double maximum, uint32_t flags);

// ---------------------------------------------------------------- user-defined characters
// The two bytes (lead first) of user character n (1..128) and special
// symbol i (0..12); 1/0.
RK_API int sysKrnlGetUserFontCode(int n, uint8_t* out);
RK_API int sysKrnlGetGaijiFontCode(int i, uint8_t* out);
// Convert a text in place between form escapes and user-defined characters.
RK_API void sysKrnlConvFormToGaijiText(char* text);
RK_API void sysKrnlConvGaijiToFormText(char* text);

// ---------------------------------------------------------------- lists
typedef char KrnlFileName[260];
// The direct children of the window, in a new array; -1 on failure.
RK_API int sysKrnlGetWindowList(HWND parent, HWND** out);
// The files matching the pattern (names without folder), in a new array,
// sorted without regard to case when asked; 0 for none, -1 on failure.
RK_API int sysKrnlGetFileList(const char* pattern, KrnlFileName** out, int sort);
// One routine frees the arrays of all three lists; null is ignored.
RK_API void sysKrnlFreeFileList(void* array);
RK_API void sysKrnlFreeWindowList(void* array);
RK_API void sysCmdFreeCommandList(void* array);

// ---------------------------------------------------------------- text history
RK_API int sysKrnlGetStackText(int index, char* buffer, int size);
RK_API int sysKrnlPushStackText(const char* text);
RK_API int sysKrnlSetStackText(int index, const char* text);
