// The command registry inside the kernel: its heaps, the list of records
// in registration order and the next free id; made and destroyed with the
// library table.
#pragma once

#include "RkSys32/commands.h"

namespace krnl {

constexpr uint32_t kDirectMacroId = 1;
constexpr uint32_t kMacroType = 48;

bool initCommandRegistry();  // the first heap, an empty list, next id 59
void termCommandRegistry();  // every heap (and every record with them)
// The records in registration order.
CommandRecord* firstCommand();
// True when the record is registered now (never dereferences a stranger).
bool isRegistered(const CommandRecord* command);

}  // namespace krnl
