// The export's annotation writers: texts with machining marks (drawn as
// LINEs between the TEXT runs), and for output other than R13 leader lines,
// leader texts, balloons and marks.
#pragma once

#include <cstdint>

#include "export_internal.h"

namespace rk::dxfexport {

// The plain text of an annotation (kinds 10, 22, 23, 24) laid out and
// written at the origin: the width of the written block, negative on failure.
double dxfWriteAnnotationText(DbCtrl* db, uint8_t kind, StrAttr* attr, const DxfEntityStyle& style, Vector origin,
                           const DxfCvPrm* prm, uint8_t* lineCounter, uint8_t a, uint8_t b);

// 1 square (SEIHOU), 2 triangle (SIAGE), 3 wave (KIJI) at the first mark
// code of the text, 0 for none; the scan goes byte by byte.
int dxfFindMark(const char* text, size_t length);

// A text of the kind (10, 22, 23, 24) holding machining marks; `attr` has
// its sizes multiplied by the paper scale factor. The width of the text,
// negative on failure.
double dxfWriteMarkedText(DbCtrl* db, EntRecord* e, uint8_t kind, const StrAttr& attr, const DxfCvPrm* prm,
                          const DxfEntityStyle& style, uint8_t a, uint8_t b);

// Kinds 21 to 24 for output other than R13.
int dxfWriteLeaderLine(DbCtrl* db, EntRecord* e, const DxfCvPrm* prm, uint8_t a, uint8_t b);
int dxfWriteLeaderText(DbCtrl* db, EntRecord* e, const DxfCvPrm* prm, uint8_t a, uint8_t b);
int dxfWriteBalloon(DbCtrl* db, EntRecord* e, const DxfCvPrm* prm, uint8_t a, uint8_t b);
int dxfWriteMark(DbCtrl* db, EntRecord* e, const DxfCvPrm* prm, uint8_t a, uint8_t b);

// The running numbers of the LLIN, BALN, LTEX and MAKR blocks back to 0.
void resetAnnotationNumbers();

}  // namespace rk::dxfexport
