// Opening files for the program: a file through the command _DropFileOpen,
// and the start-up argument, which opens an embedded document, a drawing
// file or a new drawing. The argument is only ever opened as a drawing:
// it is never handed to the shell, so no program or script it names runs.
#include <cstring>

#include "RkDocIo.h"
#include "RkFile32.h"
#include "RkSrvc32.h"
#include "RkSys32.h"
#include "bars/bars.h"
#include "commands/command_links.h"
#include "windows/frame_window.h"

namespace {

constexpr uint32_t kDropFileOpenId = 4;
constexpr uint32_t kOpenMessage = 4;
constexpr uint32_t kOneFile = 0x1;
constexpr uint16_t kEmbeddedLoadFlags = 6;
constexpr size_t kMaxArgumentLength = 259;

bool g_embedding = false;

DocIoInfo argumentInfo() {
  DocIoInfo info{};
  info.scale = 1.0;
  info.loadFlags = kEmbeddedLoadFlags;
  info.lockHandle = -1;
  return info;
}

}  // namespace

RK_API int sysKrnlOpenFile(uint32_t flags, const char* path) {
  if (!path || !sysKrnlIsIdle(nullptr)) return 0;
  const char* names[1] = {path};
  CommandRecord* command = sysCmdFindCommandById(kDropFileOpenId);
  if (!command) return 0;
  return static_cast<int>(
      sysKrnlDispatchCommand(command, kOpenMessage, nullptr, flags | kOneFile, reinterpret_cast<LPARAM>(names)));
}

RK_API int sysKrnlSendArgument(int mode, const char* text) {
  g_embedding = false;
  krnl::closeCreditWindow();
  DocIoInfo info = argumentInfo();
  int result = 0;
  if (mode == 2) {
    result = sysOleDocumentCreate(1, text, &info);
    g_embedding = true;
  } else if (mode == 0 && text && *text) {
    // A path of 260 bytes or more is no drawing file of this system.
    if (std::strlen(text) <= kMaxArgumentLength) result = tvsFileLoadPict(text, &info, 0);
  } else if (mode == 0) {
    info.loadFlags = 0;
    result = tvsFileLoadPict("", &info, 0);
  }
  krnl::frame().refreshEnableState = true;
  return result;
}

RK_API int sysKrnlIsOptionEmbedding(void) { return g_embedding ? 1 : 0; }
