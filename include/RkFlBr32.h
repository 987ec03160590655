// Exports of the file-browser library RkFlBr32: the file kinds by extension
// that decide the road of every load, save and conversion, and what each
// kind of file carries (attributes, a preview image).
#pragma once

#include <cstdint>

#include "RkExport.h"

// File kinds (FileKind, 16-bit), by the extension of a path.
typedef uint16_t FileKind;
constexpr FileKind kFileKindNone = 0;  // no extension
constexpr FileKind kFileKindPiw = 1;   // native drawing
constexpr FileKind kFileKindSyw = 2;   // native symbol
constexpr FileKind kFileKindPi3 = 3;   // older-generation (Pi3) drawing
constexpr FileKind kFileKindSy3 = 4;   // Pi3 symbol
constexpr FileKind kFileKindPr3 = 5;   // Pi3 parameter file
constexpr FileKind kFileKindSh3 = 6;   // Pi3 sheet
constexpr FileKind kFileKindVu2 = 7;   // second-older generation (Vu2) drawing
constexpr FileKind kFileKindSy2 = 8;   // Vu2 symbol
constexpr FileKind kFileKindPr2 = 9;   // Vu2 parameter file
constexpr FileKind kFileKindSh2 = 10;  // Vu2 sheet
constexpr FileKind kFileKindDxf = 11;  // DXF exchange file, and every extension not listed
constexpr FileKind kFileKindTvg = 12;  // later-generation drawing
constexpr FileKind kFileKindSyd = 13;  // later-generation symbol

// FileInfoMask (16-bit): what files of a kind carry.
typedef uint16_t FileInfoMask;
constexpr FileInfoMask kFileInfoAttributes = 0x0001;  // dates, names, comment, password, properties
constexpr FileInfoMask kFileInfoImage = 0x0002;       // a preview image

namespace rk {
// The FileInfoMask of a file kind.
constexpr FileInfoMask fileKindInfoMask(FileKind kind) {
  switch (kind) {
    case kFileKindNone:
    case kFileKindPr2:
      return 0;
    case kFileKindSy2:
      return kFileInfoImage;
    case kFileKindSh2:
      return kFileInfoAttributes;
    default:
      return kFileInfoAttributes | kFileInfoImage;
  }
}
}  // namespace rk

// The FileKind of a path by its extension (the text from its last "." on,
// compared without regard to case); 0 without an extension or for null.
RK_API FileKind sysFilebCheckFileExt(const char* path);

// The browser's records, helpers and dialogs, and the DXF conversion parameters.
#include "RkFlBr32/browser_dialogs.h"
#include "RkFlBr32/browser_records.h"
#include "RkFlBr32/browser_services.h"
#include "RkFlBr32/dxf_dialogs.h"
#include "RkFlBr32/dxfparam.h"
#include "RkFlBr32/file_params.h"
