// The records the older-generation library fills for the information and
// the properties of an older drawing or symbol file, under the names the
// drawing-file code uses; the layouts are those of the library's header.
#pragma once

#include "RkOvFl32.h"

namespace nf {

constexpr int kPi3InfoTextCount = kOvflInfoTextCount;
constexpr int kPi3InfoPassword = kOvflInfoPassword;
using Pi3FileInfo = OvflFileInfo;
using Pi3Property = OvflProperty;
using Pi3PropList = OvflPropList;

}  // namespace nf
