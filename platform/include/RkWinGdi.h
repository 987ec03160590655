// The Win32-shaped graphics services (GDI) of our headless platform: device
// contexts on window, screen and memory surfaces, bitmaps, pens, brushes and
// fonts (TrueType through FreeType, the rest with fixed metrics), drawn into 24-bit rasters that tests read back.
// Included from RkWin.h; the fixed display is 1024 x 768 at 96 dpi.
#pragma once

#include <cstdint>

// ---------------------------------------------------------------- types
typedef int16_t SHORT;
typedef uint16_t USHORT;
typedef uintptr_t UINT_PTR;
typedef intptr_t INT_PTR;
typedef intptr_t LONG_PTR;
typedef uintptr_t ULONG_PTR;
typedef uintptr_t DWORD_PTR;
typedef DWORD COLORREF;
typedef void* HGDIOBJ;
typedef struct HDC__* HDC;
typedef struct HBITMAP__* HBITMAP;
typedef struct HPEN__* HPEN;
typedef struct HBRUSH__* HBRUSH;
typedef struct HFONT__* HFONT;
typedef struct HRGN__* HRGN;
typedef struct HPALETTE__* HPALETTE;
typedef struct HMETAFILE__* HMETAFILE;

typedef struct tagPOINT {
  LONG x;
  LONG y;
} POINT;

typedef struct tagSIZE {
  LONG cx;
  LONG cy;
} SIZE;

typedef struct tagRECT {
  LONG left;
  LONG top;
  LONG right;
  LONG bottom;
} RECT;

#define RGB(r, g, b) ((COLORREF)(((BYTE)(r)) | ((WORD)((BYTE)(g)) << 8) | (((DWORD)(BYTE)(b)) << 16)))
#define GetRValue(c) ((BYTE)((c) & 0xFF))
#define GetGValue(c) ((BYTE)(((c) >> 8) & 0xFF))
#define GetBValue(c) ((BYTE)(((c) >> 16) & 0xFF))
#define CLR_INVALID 0xFFFFFFFF

// ---------------------------------------------------------------- objects
#define OBJ_PEN 1
#define OBJ_BRUSH 2
#define OBJ_DC 3
#define OBJ_METADC 4
#define OBJ_PAL 5
#define OBJ_FONT 6
#define OBJ_BITMAP 7
#define OBJ_REGION 8
#define OBJ_METAFILE 9
#define OBJ_MEMDC 10

#define WHITE_BRUSH 0
#define LTGRAY_BRUSH 1
#define GRAY_BRUSH 2
#define DKGRAY_BRUSH 3
#define BLACK_BRUSH 4
#define NULL_BRUSH 5
#define HOLLOW_BRUSH NULL_BRUSH
#define WHITE_PEN 6
#define BLACK_PEN 7
#define NULL_PEN 8
#define OEM_FIXED_FONT 10
#define ANSI_FIXED_FONT 11
#define ANSI_VAR_FONT 12
#define SYSTEM_FONT 13
#define DEVICE_DEFAULT_FONT 14
#define DEFAULT_PALETTE 15
#define SYSTEM_FIXED_FONT 16
#define DEFAULT_GUI_FONT 17

#define PS_SOLID 0
#define PS_DASH 1
#define PS_DOT 2
#define PS_DASHDOT 3
#define PS_DASHDOTDOT 4
#define PS_NULL 5
#define PS_INSIDEFRAME 6

#define BS_SOLID 0
#define BS_NULL 1
#define BS_HOLLOW BS_NULL
#define BS_HATCHED 2
#define BS_PATTERN 3

typedef struct tagLOGPEN {
  UINT lopnStyle;
  POINT lopnWidth;
  COLORREF lopnColor;
} LOGPEN;

typedef struct tagLOGBRUSH {
  UINT lbStyle;
  COLORREF lbColor;
  ULONG_PTR lbHatch;
} LOGBRUSH;

typedef struct tagBITMAP {
  LONG bmType;
  LONG bmWidth;
  LONG bmHeight;
  LONG bmWidthBytes;
  WORD bmPlanes;
  WORD bmBitsPixel;
  void* bmBits;
} BITMAP;

#define LF_FACESIZE 32
typedef struct tagLOGFONTA {
  LONG lfHeight;
  LONG lfWidth;
  LONG lfEscapement;
  LONG lfOrientation;
  LONG lfWeight;
  BYTE lfItalic;
  BYTE lfUnderline;
  BYTE lfStrikeOut;
  BYTE lfCharSet;
  BYTE lfOutPrecision;
  BYTE lfClipPrecision;
  BYTE lfQuality;
  BYTE lfPitchAndFamily;
  char lfFaceName[LF_FACESIZE];
} LOGFONTA;

typedef struct tagTEXTMETRICA {
  LONG tmHeight;
  LONG tmAscent;
  LONG tmDescent;
  LONG tmInternalLeading;
  LONG tmExternalLeading;
  LONG tmAveCharWidth;
  LONG tmMaxCharWidth;
  LONG tmWeight;
  LONG tmOverhang;
  LONG tmDigitizedAspectX;
  LONG tmDigitizedAspectY;
  BYTE tmFirstChar;
  BYTE tmLastChar;
  BYTE tmDefaultChar;
  BYTE tmBreakChar;
  BYTE tmItalic;
  BYTE tmUnderlined;
  BYTE tmStruckOut;
  BYTE tmPitchAndFamily;
  BYTE tmCharSet;
} TEXTMETRICA;
typedef TEXTMETRICA TEXTMETRIC;

#define ANSI_CHARSET 0
#define DEFAULT_CHARSET 1
#define SYMBOL_CHARSET 2
#define SHIFTJIS_CHARSET 128
#define OEM_CHARSET 255
#define FW_DONTCARE 0
#define FW_NORMAL 400
#define FW_BOLD 700

// Device-independent bitmaps: the packed form (header, colour table, rows
// bottom-up, each padded to 4 bytes) that bitmap and icon resources hold.
typedef struct tagBITMAPINFOHEADER {
  DWORD biSize;
  LONG biWidth;
  LONG biHeight;
  WORD biPlanes;
  WORD biBitCount;
  DWORD biCompression;
  DWORD biSizeImage;
  LONG biXPelsPerMeter;
  LONG biYPelsPerMeter;
  DWORD biClrUsed;
  DWORD biClrImportant;
} BITMAPINFOHEADER;

typedef struct tagRGBQUAD {
  BYTE rgbBlue;
  BYTE rgbGreen;
  BYTE rgbRed;
  BYTE rgbReserved;
} RGBQUAD;

typedef struct tagBITMAPINFO {
  BITMAPINFOHEADER bmiHeader;
  RGBQUAD bmiColors[1];
} BITMAPINFO;

#define BI_RGB 0
#define BI_RLE8 1
#define BI_RLE4 2
#define BI_BITFIELDS 3
#define DIB_RGB_COLORS 0
#define DIB_PAL_COLORS 1
#define CBM_INIT 0x04

// GetDIBits: with null bits the header (and, for 8 bits or fewer, the colour
// table) is filled; a biBitCount of 0 asks for the bitmap's own format.
// Depths 1, 4, 8 and 24; rows bottom-up, 4-byte aligned; 1 and 4 bits use
// black/white and the 16 standard colours, 8 bits those and a colour cube.
// The bitmap must not be selected into a device context.
RK_PLAT_API int GetDIBits(HDC dc, HBITMAP bitmap, UINT start, UINT lines, void* bits, BITMAPINFO* info, UINT usage);
// A bitmap compatible with the DC from a DIB: the header must be 40 to 124
// bytes, width and height 1 to 32767, 1 plane, depth 1, 4, 8 or 24, BI_RGB
// and at most 2^depth colours used, else null.
RK_PLAT_API HBITMAP CreateDIBitmap(HDC dc, const BITMAPINFOHEADER* header, DWORD init, const void* bits,
                                   const BITMAPINFO* info, UINT usage);

// ---------------------------------------------------------------- palettes
typedef struct tagPALETTEENTRY {
  BYTE peRed;
  BYTE peGreen;
  BYTE peBlue;
  BYTE peFlags;
} PALETTEENTRY;

typedef struct tagLOGPALETTE {
  WORD palVersion;
  WORD palNumEntries;
  PALETTEENTRY palPalEntry[1];
} LOGPALETTE;

#define PALETTERGB(r, g, b) (0x02000000 | RGB(r, g, b))
// The fixed display has no palette: selecting and realising one changes no
// colour (RealizePalette maps 0 entries); a metafile records the selection.
RK_PLAT_API HPALETTE CreatePalette(const LOGPALETTE* palette);
RK_PLAT_API UINT SetPaletteEntries(HPALETTE palette, UINT start, UINT count, const PALETTEENTRY* entries);
RK_PLAT_API HPALETTE SelectPalette(HDC dc, HPALETTE palette, BOOL forceBackground);
RK_PLAT_API UINT RealizePalette(HDC dc);
// The colour the device shows for a colour: itself on 24-bit surfaces,
// black or white on monochrome ones, the nearest standard colour on
// 16-colour devices.
RK_PLAT_API COLORREF GetNearestColor(HDC dc, COLORREF color);

// ---------------------------------------------------------------- regions and clipping
// Regions are rectangles in device coordinates; a DC clips to one of them.
#define ERROR 0
#define NULLREGION 1
#define SIMPLEREGION 2
RK_PLAT_API HRGN CreateRectRgn(int left, int top, int right, int bottom);
RK_PLAT_API HRGN CreateRectRgnIndirect(const RECT* rect);
RK_PLAT_API BOOL FillRgn(HDC dc, HRGN region, HBRUSH brush);
// A copy of the region becomes the clip rectangle; null removes clipping.
RK_PLAT_API int SelectClipRgn(HDC dc, HRGN region);
RK_PLAT_API int GetClipBox(HDC dc, RECT* out);  // logical; the surface without a clip region

// ---------------------------------------------------------------- metafiles
// A memory metafile records what is drawn on its DC (logical coordinates,
// with the pen, brush, raster operation and colours in force); playing it
// draws the same onto another DC. It answers no device queries. Closing it
// also writes its standard Windows metafile records (a memory metafile's
// header, then one record per call, little-endian, 16-bit coordinates),
// which GetMetaFileBitsEx hands out, EnumMetaFile walks and from which
// SetMetaFileBitsEx makes a metafile again.
#define MFCOMMENT 15
RK_PLAT_API HDC CreateMetaFileA(const char* file);  // null only: a memory metafile
RK_PLAT_API HMETAFILE CloseMetaFile(HDC dc);
RK_PLAT_API BOOL PlayMetaFile(HDC dc, HMETAFILE metafile);
RK_PLAT_API BOOL DeleteMetaFile(HMETAFILE metafile);

// One record as EnumMetaFile hands it: its size in 16-bit words (the three
// words of size and function included), the function, the parameters.
typedef struct tagMETARECORD {
  DWORD rdSize;
  WORD rdFunction;
  WORD rdParm[1];
} METARECORD;
typedef struct tagHANDLETABLE {
  HGDIOBJ objectHandle[1];
} HANDLETABLE;
typedef int (*MFENUMPROC)(HDC dc, HANDLETABLE* table, METARECORD* record, int objects, LPARAM data);
// A metafile picture as the clipboard carries it (CF_METAFILEPICT).
typedef struct tagMETAFILEPICT {
  LONG mm;        // the picture's mapping mode
  LONG xExt;      // its size: hundredths of millimetres for MM_ANISOTROPIC and MM_ISOTROPIC
  LONG yExt;
  HMETAFILE hMF;
} METAFILEPICT;
#define META_EOF 0x0000
#define META_SETBKMODE 0x0102
#define META_SETMAPMODE 0x0103
#define META_SETROP2 0x0104
#define META_SETPOLYFILLMODE 0x0106
#define META_SETTEXTCOLOR 0x0209
#define META_SETWINDOWORG 0x020B
#define META_SETWINDOWEXT 0x020C
#define META_LINETO 0x0213
#define META_MOVETO 0x0214
#define META_SELECTOBJECT 0x012D
#define META_DELETEOBJECT 0x01F0
#define META_CREATEPENINDIRECT 0x02FA
#define META_CREATEBRUSHINDIRECT 0x02FC
#define META_ELLIPSE 0x0418
#define META_RECTANGLE 0x041B
#define META_SETPIXEL 0x041F
#define META_TEXTOUT 0x0521
#define META_POLYGON 0x0324
#define META_POLYLINE 0x0325
#define META_POLYPOLYGON 0x0538
#define META_ROUNDRECT 0x061C
#define META_PATBLT 0x061D
#define META_ESCAPE 0x0626
#define META_ARC 0x0817
#define META_PIE 0x081A
#define META_CHORD 0x0830
#define META_DIBSTRETCHBLT 0x0B41
// Calls `proc` with each record after the header, the end record included,
// each copied to an aligned block; stops when `proc` answers 0. Nonzero
// when every record was handed and answered nonzero; 0 when `proc` stopped
// it, or a record's size leaves the metafile's bytes.
RK_PLAT_API BOOL EnumMetaFile(HDC dc, HMETAFILE metafile, MFENUMPROC proc, LPARAM data);
// The metafile's bytes: their count with a null buffer; copied when `size`
// holds them (the count), else 0.
RK_PLAT_API UINT GetMetaFileBitsEx(HMETAFILE metafile, UINT size, void* buffer);
// A memory metafile of the bytes (copied); null when they do not begin with
// a metafile header.
RK_PLAT_API HMETAFILE SetMetaFileBitsEx(UINT size, const BYTE* bytes);
// MFCOMMENT on a metafile DC records the bytes (> 0); elsewhere 0.
RK_PLAT_API int Escape(HDC dc, int escape, int count, const char* in, void* out);

// Stock objects are never deleted (DeleteObject answers TRUE and keeps
// them); an object selected into a device context cannot be deleted.
RK_PLAT_API HGDIOBJ GetStockObject(int index);
RK_PLAT_API BOOL DeleteObject(HGDIOBJ object);
RK_PLAT_API int GetObjectA(HGDIOBJ object, int size, void* out);
RK_PLAT_API DWORD GetObjectType(HGDIOBJ object);
RK_PLAT_API HPEN CreatePen(int style, int width, COLORREF color);
RK_PLAT_API HPEN CreatePenIndirect(const LOGPEN* pen);
RK_PLAT_API HBRUSH CreateSolidBrush(COLORREF color);
RK_PLAT_API HBRUSH CreateBrushIndirect(const LOGBRUSH* brush);
// A brush tiling a copy of the bitmap from the device origin (the bitmap
// stays the caller's); a monochrome pattern paints black in the DC's text
// colour and white in its background colour. Pattern blits and fills use
// the tile; other users take the colour of its top-left pixel.
RK_PLAT_API HBRUSH CreatePatternBrush(HBITMAP bitmap);
RK_PLAT_API HFONT CreateFontA(int height, int width, int escapement, int orientation, int weight, DWORD italic,
                              DWORD underline, DWORD strikeOut, DWORD charSet, DWORD outPrecision,
                              DWORD clipPrecision, DWORD quality, DWORD pitchAndFamily, const char* face);
RK_PLAT_API HFONT CreateFontIndirectA(const LOGFONTA* font);
// A bitmap of 1 bit per pixel (monochrome) or of colour (any other depth is
// kept as 24 bits); `bits` (rows of bmWidthBytes, top-down) may be null.
RK_PLAT_API HBITMAP CreateBitmap(int width, int height, UINT planes, UINT bitsPerPixel, const void* bits);
// Same format as the bitmap selected into a memory DC (a fresh memory DC
// holds a 1 x 1 monochrome bitmap), else colour.
RK_PLAT_API HBITMAP CreateCompatibleBitmap(HDC dc, int width, int height);

// ---------------------------------------------------------------- device contexts
// GetDC(null) is the screen. A window DC draws into the window's client
// surface, which has the client area's size.
RK_PLAT_API HDC CreateCompatibleDC(HDC dc);  // a memory DC
RK_PLAT_API BOOL DeleteDC(HDC dc);
RK_PLAT_API HGDIOBJ SelectObject(HDC dc, HGDIOBJ object);
RK_PLAT_API HGDIOBJ GetCurrentObject(HDC dc, UINT type);
RK_PLAT_API int SaveDC(HDC dc);
RK_PLAT_API BOOL RestoreDC(HDC dc, int saved);  // saved < 0: relative to the latest

#define HORZSIZE 4
#define VERTSIZE 6
#define HORZRES 8
#define VERTRES 10
#define BITSPIXEL 12
#define PLANES 14
#define NUMCOLORS 24
#define TECHNOLOGY 2
#define RASTERCAPS 38
#define NUMBRUSHES 16
#define NUMPENS 18
#define PHYSICALWIDTH 110
#define PHYSICALHEIGHT 111
#define LOGPIXELSX 88
#define LOGPIXELSY 90
#define SIZEPALETTE 104
#define DT_PLOTTER 0
#define DT_RASDISPLAY 1
#define DT_RASPRINTER 2
#define DT_METAFILE 5
#define RC_BITBLT 0x0001
#define RC_PALETTE 0x0100
#define RC_STRETCHBLT 0x0800
RK_PLAT_API int GetDeviceCaps(HDC dc, int index);

#define R2_BLACK 1
#define R2_NOTMERGEPEN 2
#define R2_MASKNOTPEN 3
#define R2_NOTCOPYPEN 4
#define R2_MASKPENNOT 5
#define R2_NOT 6
#define R2_XORPEN 7
#define R2_NOTMASKPEN 8
#define R2_MASKPEN 9
#define R2_NOTXORPEN 10
#define R2_NOP 11
#define R2_MERGENOTPEN 12
#define R2_COPYPEN 13
#define R2_MERGEPENNOT 14
#define R2_MERGEPEN 15
#define R2_WHITE 16
RK_PLAT_API int SetROP2(HDC dc, int rop2);  // previous mode, 0 on failure
RK_PLAT_API int GetROP2(HDC dc);

#define TRANSPARENT 1
#define OPAQUE 2
RK_PLAT_API COLORREF SetTextColor(HDC dc, COLORREF color);
RK_PLAT_API COLORREF GetTextColor(HDC dc);
RK_PLAT_API COLORREF SetBkColor(HDC dc, COLORREF color);
RK_PLAT_API COLORREF GetBkColor(HDC dc);
RK_PLAT_API int SetBkMode(HDC dc, int mode);
RK_PLAT_API int GetBkMode(HDC dc);
// Logical to device: device = logical - window origin + viewport origin.
RK_PLAT_API BOOL SetViewportOrgEx(HDC dc, int x, int y, POINT* previous);
RK_PLAT_API BOOL GetViewportOrgEx(HDC dc, POINT* out);
RK_PLAT_API BOOL SetWindowOrgEx(HDC dc, int x, int y, POINT* previous);
RK_PLAT_API BOOL GetWindowOrgEx(HDC dc, POINT* out);
// Mapping modes: MM_TEXT (one logical unit a pixel, y down), the fixed
// modes in their physical units at 96 pixels an inch (y up), and the two
// scalable modes, which scale by the window and viewport extents
// (MM_ISOTROPIC keeps x and y units equal). The extents are kept in every
// mode (a metafile records the window's) but scale only in the last two.
// Points map as device = (logical - window origin) x viewport extent /
// window extent + viewport origin, rounded.
RK_PLAT_API BOOL SetWindowExtEx(HDC dc, int x, int y, SIZE* previous);
RK_PLAT_API BOOL GetWindowExtEx(HDC dc, SIZE* out);
RK_PLAT_API BOOL SetViewportExtEx(HDC dc, int x, int y, SIZE* previous);
RK_PLAT_API BOOL GetViewportExtEx(HDC dc, SIZE* out);
#define MM_TEXT 1
#define MM_LOMETRIC 2
#define MM_HIMETRIC 3
#define MM_LOENGLISH 4
#define MM_HIENGLISH 5
#define MM_TWIPS 6
#define MM_ISOTROPIC 7
#define MM_ANISOTROPIC 8
RK_PLAT_API int SetMapMode(HDC dc, int mode);  // previous mode, 0 for a mode not listed
RK_PLAT_API int GetMapMode(HDC dc);
RK_PLAT_API BOOL DPtoLP(HDC dc, POINT* points, int count);
RK_PLAT_API BOOL LPtoDP(HDC dc, POINT* points, int count);
#define ALTERNATE 1
#define WINDING 2
RK_PLAT_API int SetPolyFillMode(HDC dc, int mode);  // previous mode, 0 on failure
RK_PLAT_API int GetPolyFillMode(HDC dc);
#define BLACKONWHITE 1
#define WHITEONBLACK 2
#define COLORONCOLOR 3
#define HALFTONE 4
RK_PLAT_API int SetStretchBltMode(HDC dc, int mode);  // every mode stretches by nearest pixel
RK_PLAT_API int GetStretchBltMode(HDC dc);

// ---------------------------------------------------------------- drawing
// Lines leave out their last pixel; a pen wider than one pixel stamps a
// disc of its width at every pixel of the line (each pixel touched once per
// call); everything goes through the DC's binary raster operation and its
// clip rectangle; PS_NULL draws nothing.
RK_PLAT_API BOOL MoveToEx(HDC dc, int x, int y, POINT* previous);
RK_PLAT_API BOOL LineTo(HDC dc, int x, int y);
RK_PLAT_API BOOL Polyline(HDC dc, const POINT* points, int count);
RK_PLAT_API BOOL Rectangle(HDC dc, int left, int top, int right, int bottom);
// Filled with the brush under the poly-fill mode, testing pixel centres
// (ALTERNATE: even-odd), then outlined (closed) with the pen.
RK_PLAT_API BOOL Polygon(HDC dc, const POINT* points, int count);
RK_PLAT_API BOOL PolyPolygon(HDC dc, const POINT* points, const int* counts, int polygons);
// A brush value of (HBRUSH)(COLOR_x + 1) stands for the system colour's brush.
RK_PLAT_API int FillRect(HDC dc, const RECT* rect, HBRUSH brush);
RK_PLAT_API int FrameRect(HDC dc, const RECT* rect, HBRUSH brush);
RK_PLAT_API COLORREF SetPixel(HDC dc, int x, int y, COLORREF color);
RK_PLAT_API COLORREF GetPixel(HDC dc, int x, int y);  // CLR_INVALID outside the surface

#define SRCCOPY 0x00CC0020
#define SRCPAINT 0x00EE0086
#define SRCAND 0x008800C6
#define SRCINVERT 0x00660046
#define SRCERASE 0x00440328
#define NOTSRCCOPY 0x00330008
#define NOTSRCERASE 0x001100A6
#define MERGECOPY 0x00C000CA
#define MERGEPAINT 0x00BB0226
#define PATCOPY 0x00F00021
#define PATPAINT 0x00FB0A09
#define PATINVERT 0x005A0049
#define DSTINVERT 0x00550009
#define BLACKNESS 0x00000042
#define WHITENESS 0x00FF0062
// Any ternary raster operation; the pattern is the DC's solid brush. A
// colour source on a monochrome destination gives white where it equals the
// source DC's background colour; a monochrome source on a colour
// destination takes the destination DC's text (0) and background (1) colours.
RK_PLAT_API BOOL BitBlt(HDC dest, int x, int y, int width, int height, HDC source, int sx, int sy, DWORD rop);
RK_PLAT_API BOOL PatBlt(HDC dc, int x, int y, int width, int height, DWORD rop);
// The focus frame: every other pixel of the rectangle's one-pixel border
// inverted (XOR), so a second call removes it.
RK_PLAT_API BOOL DrawFocusRect(HDC dc, const RECT* rect);
// Positive sizes only; each destination pixel takes the source pixel under
// its centre (nearest pixel).
RK_PLAT_API BOOL StretchBlt(HDC dest, int x, int y, int width, int height, HDC source, int sx, int sy, int sourceWidth,
                            int sourceHeight, DWORD rop);

// ---------------------------------------------------------------- text
// A font asked for with TrueType precision (OUT_TT_PRECIS, OUT_TT_ONLY_PRECIS)
// whose face is installed is a TrueType font: measured from its outlines,
// drawn glyph by glyph in one colour without smoothing or hinting (the same
// pixels on every run), a negative height being the character (em) height
// and a positive one the cell height, the escapement turning the baseline.
// Face names are code page 932; the two Japanese faces the engine names by
// default resolve to the Noto CJK serif and sans faces.
// Every other font has fixed metrics: the cell height is |lfHeight| (16 for
// 0), no internal leading, ascent 7/8 of the height; every byte of code page
// 932 text is lfWidth wide (half the height when 0), so a double-byte
// character takes two widths; its text is measured but not drawn onto
// rasters. Recording and metafile DCs record text of either kind.
#define OUT_DEFAULT_PRECIS 0
#define OUT_TT_PRECIS 4
#define OUT_TT_ONLY_PRECIS 7
#define CLIP_DEFAULT_PRECIS 0
#define DEFAULT_QUALITY 0
#define PROOF_QUALITY 2
#define NONANTIALIASED_QUALITY 3
RK_PLAT_API BOOL GetTextMetricsA(HDC dc, TEXTMETRICA* out);
RK_PLAT_API BOOL GetTextExtentPoint32A(HDC dc, const char* text, int length, SIZE* out);
typedef struct _ABC {
  int abcA;
  UINT abcB;
  int abcC;
} ABC;
// Widths of the characters first..last (a code above 0xFF is double-byte:
// two widths); FALSE on a metafile DC.
RK_PLAT_API BOOL GetCharABCWidthsA(HDC dc, UINT first, UINT last, ABC* out);
RK_PLAT_API int GetTextFaceA(HDC dc, int size, char* out);
RK_PLAT_API BOOL TextOutA(HDC dc, int x, int y, const char* text, int length);
#define ETO_OPAQUE 0x0002
#define ETO_CLIPPED 0x0004
RK_PLAT_API BOOL ExtTextOutA(HDC dc, int x, int y, UINT options, const RECT* rect, const char* text, UINT length,
                             const int* dx);
#define DT_TOP 0x0000
#define DT_LEFT 0x0000
#define DT_CENTER 0x0001
#define DT_RIGHT 0x0002
#define DT_VCENTER 0x0004
#define DT_BOTTOM 0x0008
#define DT_WORDBREAK 0x0010
#define DT_SINGLELINE 0x0020
#define DT_EXPANDTABS 0x0040
#define DT_NOCLIP 0x0100
#define DT_CALCRECT 0x0400
#define DT_NOPREFIX 0x0800
// Height of the text; with DT_CALCRECT the rectangle becomes the text's size.
RK_PLAT_API int DrawTextA(HDC dc, const char* text, int length, RECT* rect, UINT format);
// Installed TrueType families, one call each (family null; a name lists
// that family only): face names in code page 932 of at most 31 bytes. The
// result is the last answer of the procedure (0 stops the listing), 1 when
// it was never called.
#define RASTER_FONTTYPE 0x0001
#define DEVICE_FONTTYPE 0x0002
#define TRUETYPE_FONTTYPE 0x0004
#define TMPF_TRUETYPE 0x04  // tmPitchAndFamily: a TrueType font
typedef int (*FONTENUMPROCA)(const LOGFONTA* font, const TEXTMETRICA* metrics, DWORD fontType, LPARAM data);
RK_PLAT_API int EnumFontFamiliesA(HDC dc, const char* family, FONTENUMPROCA proc, LPARAM data);

// Glyph outlines of a TrueType font (a code above 0xFF is a double-byte
// code page 932 character). GGO_NATIVE: per contour a TTPOLYGONHEADER and
// its TTPOLYCURVE records of lines and quadratic splines in 16.16 device
// pixels, y upwards from the baseline origin (cubic outlines are split into
// quadratic splines). With a null buffer or size 0 the size needed;
// GDI_ERROR when the font is no TrueType font, the character has no glyph
// in it or the buffer is too small.
#define GGO_METRICS 0
#define GGO_BITMAP 1
#define GGO_NATIVE 2
#define TT_POLYGON_TYPE 24
#define TT_PRIM_LINE 1
#define TT_PRIM_QSPLINE 2
#define TT_PRIM_CSPLINE 3
#define GDI_ERROR 0xFFFFFFFFu
typedef struct _FIXED {
  WORD fract;
  SHORT value;
} FIXED;
typedef struct _MAT2 {
  FIXED eM11;
  FIXED eM12;
  FIXED eM21;
  FIXED eM22;
} MAT2;
typedef struct tagPOINTFX {
  FIXED x;
  FIXED y;
} POINTFX;
typedef struct tagTTPOLYGONHEADER {
  DWORD cb;       // bytes of the header and its records
  DWORD dwType;   // TT_POLYGON_TYPE
  POINTFX pfxStart;
} TTPOLYGONHEADER;
typedef struct tagTTPOLYCURVE {
  WORD wType;     // TT_PRIM_LINE or TT_PRIM_QSPLINE
  WORD cpfx;      // points that follow
  POINTFX apfx[1];
} TTPOLYCURVE;
typedef struct _GLYPHMETRICS {
  UINT gmBlackBoxX;
  UINT gmBlackBoxY;
  POINT gmptGlyphOrigin;
  SHORT gmCellIncX;
  SHORT gmCellIncY;
} GLYPHMETRICS;
// Only the identity matrix is honoured; any other is treated as it.
RK_PLAT_API DWORD GetGlyphOutlineA(HDC dc, UINT ch, UINT format, GLYPHMETRICS* metrics, DWORD size, void* buffer,
                                   const MAT2* matrix);

#define TA_LEFT 0
#define TA_TOP 0
#define TA_UPDATECP 1
#define TA_RIGHT 2
#define TA_CENTER 6
#define TA_BOTTOM 8
#define TA_BASELINE 24
RK_PLAT_API UINT SetTextAlign(HDC dc, UINT align);
RK_PLAT_API UINT GetTextAlign(HDC dc);

// ---------------------------------------------------------------- rectangles
RK_PLAT_API BOOL SetRect(RECT* rect, int left, int top, int right, int bottom);
RK_PLAT_API BOOL SetRectEmpty(RECT* rect);
RK_PLAT_API BOOL CopyRect(RECT* dest, const RECT* source);
RK_PLAT_API BOOL IsRectEmpty(const RECT* rect);
RK_PLAT_API BOOL EqualRect(const RECT* a, const RECT* b);
RK_PLAT_API BOOL PtInRect(const RECT* rect, POINT point);
RK_PLAT_API BOOL OffsetRect(RECT* rect, int dx, int dy);
RK_PLAT_API BOOL InflateRect(RECT* rect, int dx, int dy);
RK_PLAT_API BOOL IntersectRect(RECT* out, const RECT* a, const RECT* b);
RK_PLAT_API BOOL UnionRect(RECT* out, const RECT* a, const RECT* b);
RK_PLAT_API int MulDiv(int number, int numerator, int denominator);  // rounded; -1 for denominator 0
