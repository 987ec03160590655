// The Win32-shaped printing services of our headless platform: the Windows
// profile (win.ini in the configuration folder) with its printer list,
// printers opened by name, their settings blocks, capabilities, printer
// device contexts with their escapes and documents, and the font choice
// dialog. Only the files that print include it; Escape (RkWinGdi.h) on a
// printer DC answers the escapes below.
//
// The printers are those of the section "devices" of win.ini (name =
// driver,port); "windows"/"device" names the default one as
// "name,driver,port". A printer's own section holds its settings:
//   paper=A4        one of the paper list (A3 A4 A5 B4 B5 Letter Legal), or a
//                   user size in millimetres such as 297x420 (it stands
//                   upright, the shorter side across; landscape turns it)
//   orientation=portrait|landscape
//   dpi=300         72 to 1200
//   margin=0        the printable area's inset on every side, millimetres
//   truetype=1      0: the printer draws no TrueType text of its own
// The one driver is "pdf": a document becomes one PDF file of a page per
// page, each page the raster drawn on it as one image (tests add printers
// of the driver "test", RkWinTest.h). A printer whose driver is another, or
// whose settings cannot be read, makes no DC.
#pragma once

#include <cstdint>

#include "RkWin.h"

// ---------------------------------------------------------------- the Windows profile
// win.ini of the configuration folder, read and written as a private profile.
RK_PLAT_API DWORD GetProfileStringA(const char* section, const char* key, const char* defaultText, char* buffer,
                                    DWORD size);
RK_PLAT_API UINT GetProfileIntA(const char* section, const char* key, int defaultValue);
RK_PLAT_API BOOL WriteProfileStringA(const char* section, const char* key, const char* value);

// ---------------------------------------------------------------- settings blocks
#define CCHDEVICENAME 32
#define CCHFORMNAME 32
#define DM_ORIENTATION 0x00000001
#define DM_PAPERSIZE 0x00000002
#define DM_PAPERLENGTH 0x00000004
#define DM_PAPERWIDTH 0x00000008
#define DM_PRINTQUALITY 0x00000400
#define DM_YRESOLUTION 0x00002000
#define DM_TTOPTION 0x00004000
#define DMORIENT_PORTRAIT 1
#define DMORIENT_LANDSCAPE 2
#define DMPAPER_USER 0  // the paper is dmPaperWidth x dmPaperLength
#define DMPAPER_LETTER 1
#define DMPAPER_LEGAL 5
#define DMPAPER_A3 8
#define DMPAPER_A4 9
#define DMPAPER_A5 11
#define DMPAPER_B4 12
#define DMPAPER_B5 13
#define DMTT_BITMAP 1   // TrueType text drawn as graphics by the system
#define DMTT_DOWNLOAD 2 // the printer takes TrueType text itself

// The public part of a printer's settings; the driver's own part (dmDriverExtra
// bytes) follows it in the same block.
typedef struct _devicemodeA {
  BYTE dmDeviceName[CCHDEVICENAME];
  WORD dmFormatVersion;
  WORD dmDriverVersion;
  WORD dmSize;          // bytes of the public part
  WORD dmDriverExtra;   // bytes of the driver's part behind it
  DWORD dmFields;       // DM_ bits of the fields that are set
  short dmOrientation;  // DMORIENT_
  short dmPaperSize;    // DMPAPER_
  short dmPaperLength;  // tenths of a millimetre, portrait
  short dmPaperWidth;   // tenths of a millimetre, portrait
  short dmScale;
  short dmCopies;
  short dmDefaultSource;
  short dmPrintQuality;  // dots per inch, x
  short dmColor;
  short dmDuplex;
  short dmYResolution;   // dots per inch, y
  short dmTTOption;      // DMTT_
  short dmCollate;
  BYTE dmFormName[CCHFORMNAME];
  WORD dmLogPixels;
  DWORD dmBitsPerPel;
  DWORD dmPelsWidth;
  DWORD dmPelsHeight;
  DWORD dmDisplayFlags;
  DWORD dmDisplayFrequency;
  DWORD dmICMMethod;
  DWORD dmICMIntent;
  DWORD dmMediaType;
  DWORD dmDitherType;
  DWORD dmReserved1;
  DWORD dmReserved2;
  DWORD dmPanningWidth;
  DWORD dmPanningHeight;
} DEVMODEA;
typedef DEVMODEA DEVMODE;

// ---------------------------------------------------------------- printers
typedef struct _PRINTER_DEFAULTSA {
  char* pDatatype;
  DEVMODEA* pDevMode;
  DWORD DesiredAccess;
} PRINTER_DEFAULTSA;

typedef struct _PRINTER_INFO_2A {
  char* pServerName;
  char* pPrinterName;
  char* pShareName;
  char* pPortName;
  char* pDriverName;
  char* pComment;
  char* pLocation;
  DEVMODEA* pDevMode;
  char* pSepFile;
  char* pPrintProcessor;
  char* pDatatype;
  char* pParameters;
  void* pSecurityDescriptor;
  DWORD Attributes;
  DWORD Priority;
  DWORD DefaultPriority;
  DWORD StartTime;
  DWORD UntilTime;
  DWORD Status;
  DWORD cJobs;
  DWORD AveragePPM;
} PRINTER_INFO_2A;

#define PRINTER_ATTRIBUTE_DEFAULT 0x00000004
#define PRINTER_ATTRIBUTE_LOCAL 0x00000040
// A printer of the "devices" section, by exact name; FALSE (and no handle)
// for one that is not listed.
RK_PLAT_API BOOL OpenPrinterA(const char* name, HANDLE* printer, PRINTER_DEFAULTSA* defaults);
RK_PLAT_API BOOL ClosePrinter(HANDLE printer);
// Level 2 only: the record, its texts and its settings block packed into
// `buffer`; with a buffer too small FALSE, ERROR_INSUFFICIENT_BUFFER and
// the size in `needed`.
RK_PLAT_API BOOL GetPrinterA(HANDLE printer, DWORD level, BYTE* buffer, DWORD size, DWORD* needed);

#define DM_UPDATE 1
#define DM_COPY 2
#define DM_PROMPT 4
#define DM_MODIFY 8
#define DM_OUT_BUFFER DM_COPY
#define DM_IN_PROMPT DM_PROMPT
#define DM_IN_BUFFER DM_MODIFY
// Mode 0: the size of the whole settings block. Otherwise the printer's
// settings, changed by `in` (DM_IN_BUFFER), go to `out` (DM_OUT_BUFFER);
// DM_IN_PROMPT answers OK as a user confirming them would; DM_UPDATE makes
// them the printer's own (written to its section). IDOK, or a negative
// value for an unknown printer, unreadable settings or a bad block.
RK_PLAT_API LONG DocumentPropertiesA(HWND window, HANDLE printer, const char* deviceName, DEVMODEA* out,
                                     const DEVMODEA* in, DWORD mode);

#define DC_PAPERS 2      // WORD codes
#define DC_PAPERSIZE 3   // POINT, tenths of a millimetre
#define DC_PAPERNAMES 16 // 64-byte names
// The count of entries (written to `output` when it is not null), -1 for an
// unlisted printer or another capability.
RK_PLAT_API int DeviceCapabilitiesA(const char* device, const char* port, WORD capability, char* output,
                                    const DEVMODEA* devMode);

// ---------------------------------------------------------------- printer device contexts
// A DC of the printer for its driver, with the settings block given (null:
// its own). The output is the port, or a file of print-to-file.
RK_PLAT_API HDC CreateDCA(const char* driver, const char* device, const char* output, const DEVMODEA* devMode);

#define TEXTCAPS 34
#define PHYSICALOFFSETX 112
#define PHYSICALOFFSETY 113
#define TC_RA_ABLE 0x00002000

// Escapes of printer DCs (MFCOMMENT is the metafiles' own).
#define QUERYESCSUPPORT 8  // in: the escape as an int; 1 when supported
#define GETPHYSPAGESIZE 12    // out: POINT, the whole paper in pixels
#define GETPRINTINGOFFSET 13  // out: POINT, the printable area's inset in pixels

typedef BOOL (*ABORTPROC)(HDC dc, int code);
typedef struct _DOCINFOA {
  int cbSize;
  const char* lpszDocName;
  const char* lpszOutput;  // a file for print-to-file; null or the port: the port's folder
  const char* lpszDatatype;
  DWORD fwType;
} DOCINFOA;
#define SP_ERROR (-1)
#define SP_APPABORT (-2)
#define SP_USERABORT (-3)
RK_PLAT_API int SetAbortProc(HDC dc, ABORTPROC proc);
// A document on the DC: the job's number, or SP_ERROR (one document at a time).
RK_PLAT_API int StartDocA(HDC dc, const DOCINFOA* info);
// A white page of the printable area; positive, or SP_ERROR.
RK_PLAT_API int StartPage(HDC dc);
// The page goes into the document and its raster is freed; the abort
// procedure is then asked, and SP_APPABORT answers when it says stop.
RK_PLAT_API int EndPage(HDC dc);
// The document's file is finished and put in place; SP_ERROR leaves none.
RK_PLAT_API int EndDoc(HDC dc);
// The document is dropped: no file is left.
RK_PLAT_API int AbortDoc(HDC dc);

// ---------------------------------------------------------------- font choice
typedef UINT_PTR (*LPCFHOOKPROC)(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
typedef struct tagCHOOSEFONTA {
  DWORD lStructSize;
  HWND hwndOwner;
  HDC hDC;
  LOGFONTA* lpLogFont;
  int iPointSize;  // tenths of a point
  DWORD Flags;
  COLORREF rgbColors;
  LPARAM lCustData;
  LPCFHOOKPROC lpfnHook;
  const char* lpTemplateName;
  HINSTANCE hInstance;
  char* lpszStyle;
  WORD nFontType;
  WORD ___MISSING_ALIGNMENT__;
  int nSizeMin;
  int nSizeMax;
} CHOOSEFONTA;

#define CF_SCREENFONTS 0x00000001
#define CF_PRINTERFONTS 0x00000002
#define CF_SHOWHELP 0x00000004
#define CF_ENABLEHOOK 0x00000008
#define CF_ENABLETEMPLATE 0x00000010
#define CF_INITTOLOGFONTSTRUCT 0x00000040
#define CF_EFFECTS 0x00000100
#define CF_LIMITSIZE 0x00002000
#define CF_FORCEFONTEXIST 0x00010000
// Controls of the font dialog (a caller's template keeps these ids).
#define CF_FACE_COMBO 1136
#define CF_STYLE_COMBO 1137
#define CF_SIZE_COMBO 1138
#define CF_HELP_BUTTON 1038
// The font dialog as a model of the system's: a modal dialog (the caller's
// template with CF_ENABLETEMPLATE, else a plain one of its own) whose face
// box lists the installed TrueType faces and whose size box the sizes
// (nSizeMin to nSizeMax with CF_LIMITSIZE); the hook sees every message
// first. OK fills the LOGFONT (face, height for the DC's LOGPIXELSY) and
// iPointSize and answers TRUE; Cancel answers FALSE and changes nothing.
RK_PLAT_API BOOL ChooseFontA(CHOOSEFONTA* choice);
