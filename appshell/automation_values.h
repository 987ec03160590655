// How the program's automation members read and write their values:
// points and regions arrive as by-reference arrays of doubles (any other
// VARIANT counts as missing), entities as entity objects that report
// themselves safe, and returned texts as new system strings.
#pragma once

#include <string>

#include "RkAutomation.h"
#include "TVornDB.h"
#include "TvornDX.h"

namespace shell {

constexpr VARTYPE kDoubleArrayRef = VT_BYREF | VT_ARRAY | VT_R8;  // 0x6005

// The first two doubles of the array; false for any other VARIANT or a
// shorter array.
bool pointOf(const VARIANT& v, tagDVT2D* out);
// Writes the point into the array; false when the VARIANT holds none.
bool writePoint(const VARIANT& v, const tagDVT2D& p);
// The region record (four doubles) of the array, and its write.
bool regionOf(const VARIANT& v, CKDReg2D* out);
bool writeRegion(const VARIANT& v, const CKDReg2D& r);
// The entity object behind an argument when it is safe and of a figure
// kind; null otherwise.
const CxEntity* entityOf(RkDispatch* object);
// A new system string of the text (null for an empty text).
BSTR newText(const std::string& text);

}  // namespace shell
