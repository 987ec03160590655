// Exports of the output services: the plot device (kind 1) and the print
// device (kind 2) chosen among the printers of the Windows profile, the plot
// parameters and the conversion of drawing points onto the plot paper, the
// one output job at a time with its abort dialog, sheet and tiled plots,
// text printing, and the output settings and confirmation dialogs.
#pragma once

#include <cstdint>

#include "RkExport.h"
#include "RkRecords.h"
#include "RkWin.h"

struct DrawWindowRecord;

// ---------------------------------------------------------------- devices
// Sets both devices up from the profile and reads the output flags; 0 when
// a settings block cannot be allocated.
RK_API int sysOutInitialize(void);
// Ends the output services: the printer handle closed and the settings
// blocks freed; the output flags go back to the "Out" settings when the
// devices were set up in this process, nothing is written otherwise.
RK_API void sysOutTerminate(void);
// Reads the device list again and sets both devices up (the section is
// not looked at).
RK_API void sysOutWinIniChange(const char* section);
RK_API int sysOutGetDriver(const char* section);  // reloads the device list; 1
// With a null buffer the device list's length; otherwise that many bytes of
// the list (NUL-separated names) are copied and 0 answers. The buffer must
// hold 4,096 bytes.
RK_API int16_t tvsOutGetDrvList(char* buffer);
// out = the device name, " on " and its port from the "devices" section.
RK_API int tvsOutMakeDevName(const char* deviceName, char* out);
RK_API int tvsOutGetDriverName(char* out, int kind);  // driver, " on ", port
// The configured device of the kind (398 bytes) read or written.
RK_API int tvsOutGetIniFile(char* buffer, int kind);
RK_API int tvsOutSetIniFile(const char* text, int kind);
RK_API int sysOutGetTTCaps(int kind);
RK_API int sysOutGetNumColor(int kind);
RK_API int sysOutGetTextCaps(int kind);
RK_API int sysOutGetEnable(int kind);
// The document name of later jobs (null: none); 1.
RK_API int tvsOutSetFileName(const char* name);
// Print-to-file into the named file for the next job; null or "" switches
// it off and answers 0.
RK_API int tvsOutSetOutFileName(const char* name);
RK_API void sysOutSetPlotMode(int32_t mode);

// ---------------------------------------------------------------- plot parameters
// Points are drawing units; device points pixels, x right, y down. Each
// answers 0 (the length -1) when the plot device is not set up or an
// output pointer is null, and then leaves its output alone.
RK_API int tvsOutPlotSetParam(const Vector* origin, double scale, double angle);  // a scale <= 0 is refused
RK_API int tvsOutPlotGetParam(Vector* origin, double* scale, double* angle);
RK_API int tvsOutPlotConvCoord(const Vector* point, POINT* device);      // kept on the page
RK_API int tvsOutPlotTtfConvCoord(const Vector* point, POINT* device);   // up to the page's size
RK_API int tvsOutPlotWobjConvCoord(const Vector* point, POINT* device);  // unbounded
RK_API int tvsOutPlotConvCoordNoAdjust(const Vector* point, POINT* device);  // unbounded; tells the user when not set up
RK_API int32_t tvsOutPlotConvDevLength(const void* unused, double length, uint8_t horizontal);
RK_API int tvsOutPlotGetFrame(double out[4]);      // x0, y0, x1, y1 of the printable area
RK_API int tvsOutPlotGetPhysFrame(double out[4]);  // the whole paper
RK_API int tvsOutPlotGetPhysPaperSize(double out[2]);  // mm
RK_API int tvsOutPlotGetDeviceOffset(double out[2]);   // mm
RK_API int tvsOutPlotGetPaperSize(double out[2]);      // mm
RK_API int tvsOutPlotGetDevSize(int32_t out[2]);       // pixels
RK_API int tvsOutPlotGetRatio(double* out);            // mm per pixel vertically
RK_API int sysOutCheckFrameSize(double width, double height, double scale);

// ---------------------------------------------------------------- jobs and sheet plots
// A sheet's geometry as its parameters hold it, beginning one field before
// corner 0: corners 0 (base) to 3, the angle (radians) and the scale.
struct SheetGeometry {
  double unused;
  Vector corners[4];
  double angle;
  double scale;
};
static_assert(sizeof(SheetGeometry) == 88, "the geometry of a sheet as its parameters hold it");

RK_API HDC tvsOutPlotStartDraw(void);  // the started plot job's DC, or null
RK_API int tvsOutPlotEndDraw(HDC dc);  // 0 when no job runs
// 1 to go on; 0 when the user's Cancel aborted the job now.
RK_API int sysOutUserAbort(void);
RK_API int sysOutPlotPaperFeed(void);   // the next plot page; 0 when aborted
RK_API int sysOutCheckTrueType(void);   // 0 when the user declined
// Plots the drawing's sheet frame; the redraw's result (0 for no sheet or a
// sheet that does not fit the paper).
RK_API int sysOutPlotOut(DrawWindowRecord* window);
// Plots the area of rows x columns pages of the sheet geometry's size.
RK_API int sysOutPlotOutMulti(DrawWindowRecord* window, const SheetGeometry* geometry, int16_t rows, int16_t columns,
                              double overlap, uint8_t withLines);

// ---------------------------------------------------------------- text printing
// Start gives the job's device context or null; a line answers 1, or 0
// when no job runs or the user stopped it; the end answers 1, or 0 when no
// job runs.
RK_API HDC tvsOutPrintStart(void);
RK_API int tvsOutPrintText(HDC job, const char* text);
RK_API int tvsOutPrintPaperFeed(HDC job);
RK_API int tvsOutPrintEnd(HDC job);
RK_API int tvsOutPrintFile(const char* path);  // 1 when the file was printed

// ---------------------------------------------------------------- dialogs
// The output settings dialog: 1 OK, 2 Cancel, 101 "出力", or 0.
RK_API uint16_t tvsOutDispDialog(int kind, intptr_t pass);
// The output confirmation: 1 OK, 2 Cancel, 3 "中止" (withStop), or 0.
RK_API uint16_t tvsOutConfirmDialog(int kind, intptr_t pass, uint8_t withStop);
RK_API uint16_t tvsOutPlotOut(intptr_t unused, intptr_t pass, uint8_t withStop);
