// The accelerator file's lines as entries: the names of the keys with the
// modifiers each may be given with, and the reader that turns the lines of
// an open accelerator file into entries of a ring on the file's heap, and
// the accelerator table the entries make. Uses
// the kernel's exported calls only, so that a fuzz target can build it.
#pragma once

#include <cstdint>

#include "RkSys32.h"

struct AccelEntry {
  RingList links;
  CommandRecord* command;
  uint32_t key;       // virtual-key code
  uint32_t modifier;  // krnl::kModifier...
};

namespace krnl {

constexpr uint32_t kModifierNone = 1;
constexpr uint32_t kModifierShift = 2;
constexpr uint32_t kModifierCtrl = 4;
constexpr uint32_t kModifierBoth = 8;
// The most tokens of a line and the longest token the file is read with.
constexpr int kAccelFileTokens = 4;
constexpr int kAccelFileTokenBytes = 40;

struct KeyName {
  const char* name;
  uint32_t key;
  uint32_t mask;  // the modifier codes the key may be given with
};

// The key of that name (any case), of that virtual-key code; null when none.
const KeyName* accelKeyByName(const char* name);
const KeyName* accelKeyByCode(uint32_t code);
// Reads the lines of the file into entries allocated on heap and appended
// to the ring; a line naming the direct macro ends the file, a line with an
// unknown command or key, or a key the modifier is not allowed with, is
// skipped. The number of entries appended.
int readAccelEntries(DefinitionFile* reader, HANDLE heap, RingList* entries);
// Whether entries of that modifier are given with Shift, with Ctrl.
constexpr bool accelWithShift(uint32_t modifier) { return modifier == kModifierShift || modifier == kModifierBoth; }
constexpr bool accelWithCtrl(uint32_t modifier) { return modifier == kModifierCtrl || modifier == kModifierBoth; }
// The table of the entries in their order (virtual keys, the command's id
// as the command), or null when there are none.
HACCEL createAccelTable(RingList* entries);

}  // namespace krnl
