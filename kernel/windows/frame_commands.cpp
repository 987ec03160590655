// The frame's share in the command machinery: command ids routed by range
// (registered commands, drawing-window commands, object verbs, kernel keys,
// file history), closing and shutting down through Exit and
// PictFileCloseAll, the private messages of remote control, dropped files
// for _DropFileOpen and the auto-save tick.
#include "frame_commands.h"

#include <cstring>

#include "RkFile32.h"
#include "RkSrvc32.h"
#include "RkSys32.h"
#include "bars/bars.h"
#include "commands/command_links.h"
#include "commands/command_stack.h"
#include "draw_windows.h"
#include "window_links.h"
#include "windows/frame_window.h"

namespace krnl {

namespace {

// Turns the frame's messages into commands and kernel calls. A WM_COMMAND id is routed by its
// range, and most ranges end in startById, which looks the command up and dispatches it. Closing
// and ending the session prefer the registered commands and destroy the frame directly only when
// Exit is missing or the session really ends. Remote requests, dropped files and the auto-save
// tick first check what they depend on, such as an idle kernel or an active window, and otherwise
// return 0.
constexpr uint32_t kExitId = 2;
constexpr uint32_t kCloseAllId = 3;
constexpr uint32_t kDropFileOpenId = 4;
constexpr uint32_t kDoVerbObjectId = 48;

constexpr UINT kLastCommandId = 0xCFFF;
constexpr UINT kFirstWindowCommand = 0xD000;
constexpr UINT kLastWindowCommand = 0xE1FF;
constexpr UINT kFirstVerb = 0xE200;
constexpr UINT kLastVerb = 0xE3FF;
constexpr UINT kFirstKernelKey = 0xE400;
constexpr UINT kLastKernelKey = 0xE5FF;
constexpr UINT kFirstHistoryEntry = 0xE600;
constexpr UINT kLastHistoryEntry = 0xE7FF;
constexpr uint32_t kHistoryOpenFlags = 0x2000;

constexpr uint32_t kMsgAutoSave = 39;

constexpr UINT kMaxDroppedFiles = 4095;
constexpr size_t kDropHeapSize = 64 * 1024;
constexpr size_t kDroppedNameMax = 260;
// The millisecond tick count wraps after 2^32 ms, which is 4294967 whole seconds.
constexpr int64_t kTickWrapSeconds = 4294967;

bool registered(uint32_t id) { return sysCmdFindCommandById(id) != nullptr; }

uint32_t startById(uint32_t id, uint32_t message, DrawWindowRecord* window = nullptr, WPARAM wParam = 0,
                   LPARAM lParam = 0) {
  CommandRecord* command = sysCmdFindCommandById(id);
  // An unregistered id also gives 0, so callers that need to tell the difference ask registered
  // first.
  return command ? sysKrnlDispatchCommand(command, message, window, wParam, lParam) : 0;
}

void openHistoryEntry(UINT entry) {
  char path[kRkPathSize] = "";
  // The id range is wider than the history; offsets past the last slot, and empty slots, give 0
  // and open nothing.
  if (sysKrnlGetHistoryFileName(static_cast<int>(entry), path, sizeof path) > 0) {
    sysKrnlOpenFile(kHistoryOpenFlags, path);
  }
}

// The drawing window under a point of the frame's client area, if any.
DrawWindowRecord* drawWindowAt(HWND frameWindow, POINT clientPoint) {
  POINT screen = clientPoint;
  ClientToScreen(frameWindow, &screen);
  // The window under the point may be a control deep inside a drawing window, while
  // sysWndConvWinToTvs accepts only children of the MDI client, so the walk climbs until one
  // converts or the frame is reached.
  for (HWND w = WindowFromPoint(screen); w && w != frameWindow; w = GetParent(w)) {
    if (DrawWindowRecord* record = sysWndConvWinToTvs(w)) return record;
  }
  return nullptr;
}

// Copies the dropped names into the heap, stopping at the first that does
// not fit; the number copied.
UINT copyDroppedNames(HDROP drop, HANDLE heap, char** names, UINT count) {
  char name[kDroppedNameMax + 1];
  for (UINT i = 0; i < count; ++i) {
    DragQueryFileA(drop, i, name, sizeof name);
    size_t length = std::strlen(name);
    auto* copy = static_cast<char*>(HeapAlloc(heap, 0, length + 1));
    // The names before i are complete, so returning i lets the drop go on with those.
    if (!copy) return i;
    std::memcpy(copy, name, length + 1);
    names[i] = copy;
  }
  return count;
}

// Whether the running command lets an auto save run on this tick.
bool commandAllowsAutoSave() {
  // With no command running the save may go ahead; otherwise the command's answer to message 39
  // decides, and 0 holds the save back.
  return !runningCommand() || sysKrnlSendMessage(nullptr, kMsgAutoSave, nullptr, 0, 0) != 0;
}

int64_t elapsedMinutes(int64_t start) {
  int64_t now = static_cast<int64_t>(GetTickCount() / 1000);
  // A smaller reading than the start means the counter wrapped. From 4294900 to 20 the sum is
  // 4294987 - 4294900 = 87 seconds, which counts as 1 minute.
  if (now < start) now += kTickWrapSeconds;
  return (now - start) / 60;
}

// The private messages that change something wait for an idle kernel.
bool needsIdle(UINT offset) { return offset == 0 || offset >= 5; }

LRESULT privateMessage(UINT offset, WPARAM wParam, LPARAM lParam) {
  CommandStack& s = commandStack();
  const char* text = reinterpret_cast<const char*>(lParam);
  // Offsets 1 to 4 only report state and are answered while a command runs; the others reach here
  // only when framePrivateMessage finds the kernel idle.
  switch (offset) {
    case 0: {
      CommandRecord* command = text ? tvsCmdGetCommandHandle(text) : nullptr;
      return command ? sysKrnlDispatchCommand(command, kMsgExecute, nullptr, 0, 0) : 0;
    }
    case 1: return s.interruptLock;
    case 2: {
      // The buffer is the caller's own: within this process only.
      auto* buffer = reinterpret_cast<char*>(lParam);
      int size = static_cast<int>(wParam);
      CommandRecord* command = sysCmdGetRunningCommand(1);
      // The range test is made on wParam because the narrowed size could already have turned
      // negative.
      if (!buffer || wParam < 1 || wParam > INT32_MAX || !command) return 0;
      return tvsCmdGetCommandName(command, buffer, size);
    }
    case 3: return tvsCmdGetCommandState();
    // Here -1 means that no command is running, which keeps 0 free as a selection.
    case 4: return runningCommand() ? tvsCmdGetSubCommandMenuCurrSel(static_cast<int>(wParam)) : -1;
    case 5: {
      CommandRecord* command = text ? tvsCmdGetCommandHandle(text) : nullptr;
      return command ? sysKrnlCanStartCommand(command->id, kMsgExecute, 0) : 0;
    }
    case 6: return wParam <= 1 && runningCommand() ? 1 : 0;
    case 7:
      if (!runningCommand()) return 0;
      // Zero resets the current command, any other value all of them; the lock is read afterwards
      // so the reply shows the state after the reset.
      if (wParam == 0) {
        sysKrnlResetCurCommand();
      } else {
        sysKrnlResetAllCommand();
      }
      return s.interruptLock;
    case 8: return sysCmdSelectSubCommand(static_cast<int>(wParam), -1, 0);
    case 9: return sysCmdSelectSubCommand(static_cast<int>(wParam), static_cast<int>(lParam), 0);
    case 10:
      if (!runningCommand() || !text) return 0;
      // With wParam 1 the text is run as a command line, with 0 it is entered as text; other
      // values are refused.
      if (wParam == 1) return sysKrnlExecCommandLine(text);
      return wParam == 0 ? sysCmdEnterText(text, 1) : 0;
    default: return 0;
  }
}

}  // namespace

LRESULT frameCommand(HWND frameWindow, WPARAM wParam, LPARAM lParam) {
  UINT id = LOWORD(wParam);
  // The ranges adjoin and are tested in ascending order. Id 0 matches none of them and is simply
  // answered with 0.
  if (id >= 1 && id <= kLastCommandId) {
    startById(id, kMsgExecute);
  } else if (id >= kFirstWindowCommand && id <= kLastWindowCommand) {
    HWND active = mdiClient() ? sysWndGetActiveWindowHandle() : nullptr;
    // The parameters are passed on whole, so the drawing window sees the notification code and
    // control handle as well as the id.
    if (active) SendMessageA(active, WM_COMMAND, wParam, lParam);
  } else if (id >= kFirstVerb && id <= kLastVerb) {
    // The verb travels as an offset: id 0xE203 becomes 3.
    startById(kDoVerbObjectId, kMsgExecuteArgument, tvsWndGetActiveWindow(), id - kFirstVerb);
  } else if (id >= kFirstKernelKey && id <= kLastKernelKey) {
    sysKrnlSystemKeyCommand(id);
  } else if (id >= kFirstHistoryEntry && id <= kLastHistoryEntry) {
    openHistoryEntry(id - kFirstHistoryEntry);
  } else if (id > kLastHistoryEntry) {
    // The default frame procedure needs these ids for the MDI window list and for system commands
    // aimed at a maximised child.
    return DefFrameProcA(frameWindow, mdiClient(), WM_COMMAND, wParam, lParam);
  }
  return 0;
}

// Closing goes through Exit so that documents can be saved.
LRESULT frameClose(HWND frameWindow) {
  // Without a registered Exit nothing could answer the close, so the frame is destroyed at once.
  if (registered(kExitId)) {
    startById(kExitId, kMsgExecute);
  } else {
    DestroyWindow(frameWindow);
  }
  return 0;
}

LRESULT frameQueryEndSession(HWND) {
  if (!sysKrnlIsIdle(nullptr)) return 0;
  if (!registered(kCloseAllId)) return 1;
  startById(kCloseAllId, kMsgExecute);
  // An active drawing window after the close-all command means not everything was closed, so the
  // session end is refused. Only then is the OLE side asked, and its answer becomes the reply.
  if (sysWndGetActiveWindowHandle()) return 0;
  return registered(kExitId) ? sysOleDocumentTerminate() : 1;
}

LRESULT frameEndSession(HWND frameWindow, WPARAM ending) {
  // Zero means the session is not ending after all, so the frame stays.
  if (!ending) return 0;
  if (registered(kExitId) && sysOleServerTerminate() == 0) return 0;
  DestroyWindow(frameWindow);
  return 0;
}

LRESULT framePrivateMessage(HWND, UINT message, WPARAM wParam, LPARAM lParam) {
  UINT offset = message - kFirstPrivateMessage;
  if (needsIdle(offset) && !sysKrnlIsIdle(nullptr)) return 0;
  return privateMessage(offset, wParam, lParam);
}

LRESULT frameDropFiles(HWND frameWindow, HDROP drop) {
  POINT at{0, 0};
  DrawWindowRecord* target = DragQueryPoint(drop, &at) ? drawWindowAt(frameWindow, at) : nullptr;
  UINT count = DragQueryFileA(drop, 0xFFFFFFFF, nullptr, 0);
  // The cap is applied before the pointer array is sized, so array and copies follow the same
  // count.
  if (count > kMaxDroppedFiles) count = kMaxDroppedFiles;
  HANDLE heap = HeapCreate(0, kDropHeapSize, kDropHeapSize);
  auto* names = heap ? static_cast<char**>(sysKrnlGlobalAllocPtr(0, (count + 1) * sizeof(char*))) : nullptr;
  if (names) count = copyDroppedNames(drop, heap, names, count);
  // The drop handle is released before the command runs, which is why the names were copied first.
  // The command works on these copies alone.
  DragFinish(drop);
  if (names && count != 0) {
    startById(kDropFileOpenId, kMsgExecuteArgument, target, count, reinterpret_cast<LPARAM>(names));
  }
  if (names) sysKrnlGlobalFreePtr(names);
  // Frees all the copied names together. The names and their array last only for the dispatch, so
  // a receiver that needs them longer must copy them.
  if (heap) HeapDestroy(heap);
  return 0;
}

LRESULT frameTimer(HWND, WPARAM id) {
  FrameState& f = frame();
  if (id != kAutoSaveTimerId) return 0;
  // These tests come before commandAllowsAutoSave so that a running command is not asked when the
  // save is switched off, calls are nested or the kernel is busy.
  if (!f.autoSaveEnabled || commandStack().callDepth != 0 || !sysKrnlIsIdle(nullptr)) return 0;
  if (!commandAllowsAutoSave()) return 0;
  // The interval is in minutes, and zero or less disables the save. Elapsed time is rounded down,
  // so an interval of 10 is reached at 600 seconds.
  if (f.autoSaveInterval <= 0 || elapsedMinutes(f.autoSaveStart) < f.autoSaveInterval) return 0;
  if (!mdiClient() || !sysWndGetActiveWindowHandle()) return 0;
  f.autoSaveRunning = true;
  sysFileAutoSave();
  sysKrnlResetAutoSaveTimer();
  f.autoSaveRunning = false;
  return 0;
}

// Close stays enabled unless Exit is registered and may not start now.
bool frameCloseAllowed() { return !registered(kExitId) || sysKrnlCanStartCommand(kExitId, kMsgExecute, 0); }

}  // namespace krnl
