// The process-wide state of the output services and what their files share:
// the two device records, the device list, print-to-file and the document
// name, the plot mode and parameters, the print font, the one output job,
// and the calls on devices, jobs and dialogs that more than one file needs.
#pragma once

#include <cstddef>
#include <cstdint>

#include "RkRecords.h"
#include "RkWin.h"
#include "RkWinPrint.h"

namespace out {

constexpr int kPlot = 1;
constexpr int kPrint = 2;
constexpr size_t kConfiguredBytes = 398;
constexpr size_t kComboValueBytes = 270;
constexpr size_t kDeviceListBytes = 4096;
constexpr size_t kPathBytes = 260;
constexpr size_t kJobNameBytes = 64;
constexpr uint32_t kFlagsWarning = 0x30;  // OK button, exclamation icon

// One output device: its names, sizes and capabilities, and the printer's
// settings block. A record owns its handle and block; copies are made with
// copyRecord so that each copy owns its own.
struct OutDeviceRecord {
  HANDLE printerHandle;                  // open while the block is fetched; null when none
  char configuredDevice[kConfiguredBytes];  // "name,driver,port", the default-printer marker, or "未設定"
  char deviceName[128];
  char driverName[10];
  char portName[kPathBytes];
  int32_t physPageWidth;   // GETPHYSPAGESIZE, pixels; 0 when not reported
  int32_t physPageHeight;
  int32_t physOffsetX;     // GETPRINTINGOFFSET, pixels; 0 when not reported
  int32_t physOffsetY;
  double paperWidthMm;     // HORZSIZE
  double paperHeightMm;    // VERTSIZE
  double deviceWidth;      // HORZRES
  double deviceHeight;     // VERTRES
  int32_t textCaps;
  int32_t numColors;
  int32_t trueTypeCaps;    // 1 when the device draws TrueType text itself
  int32_t enabled;         // 1 once a device context could be made for it
  int32_t devModeSize;
  DEVMODEA* devMode;       // the printer's settings block, owned
};

struct PlotParameters {
  double pixelsPerMmX;
  double pixelsPerMmY;
  double originX;
  double originY;
  double scale;       // paper millimetres per drawing unit
  double angle;       // radians
  double flipHeight;  // device height when set; device y grows down from it
};

struct OutputJobState {
  int32_t running;
  int32_t aborted;
  int32_t cancelRequested;
  HWND abortDialog;
  int32_t savedRedrawFlag;
  HDC jobDc;
  HWND plotParent;
  char documentName[kJobNameBytes];
};

struct PrintFont {
  LOGFONTA font;
  int32_t pointSize;
};

struct OutputState {
  OutDeviceRecord devices[2];  // plot, print
  char deviceList[kDeviceListBytes];
  int32_t deviceListLength;
  char outputFile[kPathBytes];
  bool printToFile;
  char documentName[kPathBytes];
  bool documentNameSet;
  int32_t plotMode;
  PlotParameters plot;
  PrintFont printFont;
  OutputJobState job;
  bool initialised;  // the devices were set up and the flags read in this process
};
OutputState& state();

// The record of a kind (1 or 2); null for another kind.
OutDeviceRecord* recordOf(int kind);
bool validKind(int kind);

// Records: a whole copy that owns its own block and handle; freeing them.
bool copyRecord(OutDeviceRecord* to, const OutDeviceRecord& from);
void freeRecord(OutDeviceRecord* record);

// The settings keys of the kinds' configured devices.
const char* configuredKey(int kind);
const char* printSection();
const char* notConfigured();        // "未設定"
const char* defaultPrinterMarker();  // "sysKrnlGetProfileString"

// Device contexts and settings blocks of a record.
HDC sysOutCreateDeviceDc(HWND parent, OutDeviceRecord* record, bool keepSettings);
int sysOutReadDeviceCaps(HDC dc, OutDeviceRecord* record);
void sysOutReleaseDeviceDc(HDC dc, OutDeviceRecord* record);
bool sysOutLoadDevMode(HWND parent, OutDeviceRecord* record);
bool sysOutDeviceSetup(HWND parent, OutDeviceRecord* record);
void sysOutSetupDevice(OutDeviceRecord* record, int kind);
void reloadDeviceList();
// The n-th field (0-based) of a value split at "," or blank; empty when none.
void valueField(const char* value, int n, char* out, size_t size);
// A copy of text into a fixed buffer, cut on a character boundary.
void copyText(char* to, size_t size, const char* from);

// Plot parameters and the plot device's state.
void sysOutResetPlotParam();
bool plotSetUp();

// Jobs.
bool sysOutStartJob(HWND parent, HDC dc, int kind);
void sysOutEndJob();
void closeAbortDialog();  // pop the dialog stack, enable the frame, destroy the dialog
// The job's last page and document ended, unless the job was aborted.
void endDocument(HDC dc);
void sysOutResetPrintFont();

// Messages of the catalogue with caption 10001.
int warn(uint32_t id, uint32_t flags = kFlagsWarning);

}  // namespace out
