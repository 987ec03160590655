// What the parameter table's load and save share: the message boxes they
// show (a catalogue text with a path put in, beeped, captioned as a
// warning) and the bounds of a table.
#pragma once

#include <cstdint>

#include "RkEnti32/param.h"
#include "RkMsgId.h"

namespace rkparam {

constexpr int kBlockLimit = kRkParamCsvLastBlock;  // blocks a load or save visits at most
constexpr size_t kFieldChars = kRkParamCsvFieldSize - 1;

// Message `id` with the path in place of its %s.
void showPathMessage(MsgId id, const char* path);
// Message `id` as it stands.
void showMessage(MsgId id);

}  // namespace rkparam
