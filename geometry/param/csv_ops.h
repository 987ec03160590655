// What the parameter table's load and save share: the bounds of a table
// (and, through data_files.h, the messages and the temporary file).
#pragma once

#include <cstdint>

#include "RkEnti32/param.h"
#include "RkMsgId.h"
#include "param/data_files.h"

namespace rkparam {

constexpr int kBlockLimit = kRkParamCsvLastBlock;  // blocks a load or save visits at most
constexpr size_t kFieldChars = kRkParamCsvFieldSize - 1;

}  // namespace rkparam
