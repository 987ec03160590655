// Exports that turn numbers and dimension values into text: one number in
// a mode (plain, in the length unit with its suffix, degrees-minutes-
// seconds), zero omission, template expansion and a dimension's value text,
// and the measuring of a dimension value from its points. Value texts are
// code page 932 and never longer than 254 bytes: text buffers hold 255.
#pragma once

#include <cstdint>

#include "RkDimnAttr.h"
#include "RkExport.h"
#include "RkRecords.h"
#include "RkStore.h"
#include "RkTypes.h"

constexpr size_t kRkValueTextSize = 255;  // a value text and its terminating zero

// Modes of sysCalcNumberToText.
constexpr uint8_t kRkNumberPlain = 0;
constexpr uint8_t kRkNumberInUnit = 1;   // converted to the length unit, with its suffix
constexpr uint8_t kRkNumberAngle = 2;    // plain, for decimal degrees
constexpr uint8_t kRkNumberDms = 3;      // degrees-minutes-seconds

// The value kind whose measure and text a stored kind takes: the radius
// kinds 19 and 23 are measured and written as kind 10, the diameter kind
// 22 as kind 16 (they differ only in where the text stands); every other
// kind is its own.
RK_API uint8_t sysCalcDimnKindMeaning(uint8_t valueKind);

// Measures the value of a dimension of the value kind from its points
// 1, 2, 3, ... (points[0] is point 1); 1, or 0 for value kinds above 16
// (the value then untouched).
RK_API int sysCalcDimnAutoValue(uint8_t valueKind, const Vector* points, double* value);
// One number as text into out (kRkValueTextSize bytes). The unit byte (the
// length unit of the drawing) is read in mode 1 only. Any other mode gives
// an empty text. Always 1.
RK_API int sysCalcNumberToText(const uint8_t* lengthUnit, char* out, double value, uint8_t decimals, uint8_t mode);
// Cuts the trailing zeros of a decimal fraction in place (and a point left
// alone at the end). Always 1.
RK_API int sysCalcZeroOmit(char* text);
// Expands a template: each pair 0x1C "v" becomes the value formatted by the
// first three format bytes, in degrees for value kinds 8 and 9. 1; 0 when
// the drawing's settings cannot be read (out untouched) or the template is
// null (out empty).
RK_API int sysCalcValueToText(DrawingId id, uint8_t valueKind, const char* tmpl, char* out, double value,
                              const uint8_t* format);
// The value text of a dimension into text (kRkValueTextSize bytes): with
// format byte 4 set the text holds a template on entry and receives its
// expansion, else the plain value text with its prefix. The length of the
// text; 0 when the drawing's settings cannot be read.
RK_API uint16_t sysCalcDimnDataToText(DbCtrl* db, uint8_t valueKind, char* text, double value, const uint8_t* format,
                                      const DimnBreakAttr* broken, double scale);
