// Exports of the DXF conversion parameters of RkFlBr32: reading a parameter
// file into a DxfCvPrm record (all or nothing), the built-in defaults, the
// parameters named by the settings, and writing the library's current
// record as a parameter file. The value slots carry one file's key values
// between the line parse, the value decoding and the writer.
#pragma once

#include <cstdint>

#include "RkDxfCvPrm.h"
#include "RkExport.h"

// A parameter file holds one value slot per key line (slots 0..163), then
// the last line "$EOF" (slot 164); at most 32767 bytes of text.
constexpr int kDxfPrmSlotCount = 165;
constexpr int kDxfPrmLastSlot = 164;       // the last line of the current layout
constexpr int kDxfPrmOldLastSlot = 133;    // the last line of the layout without a version line
constexpr size_t kDxfPrmSlotSize = 261;    // one slot's text and its zero
constexpr size_t kDxfPrmValueMax = 259;    // bytes of a line's value a slot takes
constexpr uint32_t kDxfPrmFileMax = 32767; // largest parameter file

struct DxfPrmSlots {
  char value[kDxfPrmSlotCount][kDxfPrmSlotSize];
};

// The library's current record (the parameter file operation dialog edits
// it, the writer writes it) and the record of the DXF file list dialog.
RK_API DxfCvPrm DxfCurPrm;
RK_API DxfCvPrm DxfListPrm;

// ---------------------------------------------------------------- reading
// The file read into record (messages on): 1, or 0 with record unchanged.
// After a success prmFilePath holds path as given.
RK_API int sysReadDxfCvPrmFile(const char* path, DxfCvPrm* record);
// The record cleared, then filled from the file that the setting "DXF" /
// "DXFIN" (forImport nonzero) or "DXFOUT" names when its folder exists and
// the file reads; else the built-in defaults with prmFilePath empty. 1 (0
// only for a null record).
RK_API int sysGetDxfConvParams(DxfCvPrm* record, uint8_t forImport);
// The whole read; message boxes for a wrong extension only with showMessage.
RK_API int sysFilebLoadDxfCvPrm(const char* path, DxfCvPrm* record, uint8_t showMessage);
// 1 when the path's extension is `extension` (any case); else 0, with
// message 12543 when showMessage is set and the path has an extension.
RK_API int sysFilebCheckPrmExt(const char* path, const char* extension, uint8_t showMessage);
// Opens, reads and closes the file, then parses it into the slots; 1/0.
RK_API int sysFilebReadDxfCvPrmText(const char* path, DxfPrmSlots* slots);
// The line and layout rules over `length` bytes of text; sets or clears the
// version flag that the decoding reads. 1/0.
RK_API int sysFilebParseDxfCvPrmText(const char* text, uint32_t length, DxfPrmSlots* slots);
// The value rules on a copy of record, which replaces it only when every
// value passes; its halves decode into the record they are given. 1/0.
RK_API int sysFilebDecodeDxfCvPrm(const DxfPrmSlots* slots, DxfCvPrm* record);
RK_API int sysFilebDecodeDxfCvPrmIn(const DxfPrmSlots* slots, DxfCvPrm* record);
RK_API int sysFilebDecodeDxfCvPrmOut(const DxfPrmSlots* slots, DxfCvPrm* record);

// ---------------------------------------------------------------- defaults
// The built-in defaults; prmFilePath, inPenMode and the two pen tables stay
// as they were. 1 (0 for a null record).
RK_API int sysFilebSetDefaultDxfCvPrm(DxfCvPrm* record);
RK_API int sysFilebSetDefaultDxfCvPrmIn(DxfCvPrm* record);
RK_API int sysFilebSetDefaultDxfCvPrmOut(DxfCvPrm* record);

// ---------------------------------------------------------------- writing
// DxfCurPrm written to path through a temporary file beside it: 1, or 0
// with an existing file at path untouched and no temporary file left.
RK_API int sysFilebWriteDxfCvPrmFile(const char* path);
// The slots filled from DxfCurPrm; 0 when a value has no form the reader
// reads back (a code outside its table, a pen table no key lines express).
RK_API int sysFilebEncodeDxfCvPrm(DxfPrmSlots* slots);
RK_API int sysFilebEncodeDxfCvPrmIn(DxfPrmSlots* slots);
RK_API int sysFilebEncodeDxfCvPrmOut(DxfPrmSlots* slots);
// The version line, the key lines of the slots and "$EOF" written to a
// temporary file, which then replaces path; 1/0.
RK_API int sysFilebWriteDxfCvPrmLines(const char* path, const DxfPrmSlots* slots);
