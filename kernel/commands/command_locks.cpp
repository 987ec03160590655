// The process-wide locks a running command sets: undo, interrupt commands
// and each of the 66 command types. A lock holds the command depth that set
// it; a deeper command may neither lift nor move it.
#include "RkSys32.h"
#include "bars/bars.h"
#include "command_stack.h"

namespace krnl {

namespace {

// Applies the lock rule to one lock: false when a shallower command holds it.
bool applyLock(uint32_t& lock, int allow) {
  uint32_t depth = commandDepth();
  if (lock != 0 && depth > lock) return false;
  lock = allow ? 0 : depth;
  return true;
}

// The new status (1 allowed), 0 when refused.
int setLock(uint32_t& lock, int allow) { return applyLock(lock, allow) && lock == 0 ? 1 : 0; }

bool typeInRange(int type) { return type >= 0 && type < kTypeCount; }

}  // namespace

}  // namespace krnl

using namespace krnl;

RK_API int tvsCmdGetUndoExecStatus(void) { return commandStack().undoLock == 0 ? 1 : 0; }

RK_API int tvsCmdSetUndoExecStatus(int allow) {
  uint32_t& lock = commandStack().undoLock;
  if (!applyLock(lock, allow)) return 0;
  updateRibbonState();
  return lock == 0 ? 1 : 0;
}

RK_API int tvsCmdGetIntrExecStatus(void) { return commandStack().interruptLock == 0 ? 1 : 0; }

RK_API int tvsCmdSetIntrExecStatus(int allow) { return setLock(commandStack().interruptLock, allow); }

RK_API int tvsCmdGetCommandExecMask(int type) {
  return typeInRange(type) && commandStack().typeLocks[type] == 0 ? 1 : 0;
}

RK_API int tvsCmdSetCommandExecMask(int type, int allow) {
  return typeInRange(type) ? setLock(commandStack().typeLocks[type], allow) : 0;
}

RK_API int tvsCmdSetAllCommandExecMask(int allow) {
  int result = 0;
  for (int type = 0; type < kTypeCount; ++type) result = tvsCmdSetCommandExecMask(type, allow);
  return result;
}
