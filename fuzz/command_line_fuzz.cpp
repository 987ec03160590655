// Fuzzes the command bar with outside text: the bytes are typed into the
// command line and entered for a running command under each accept flag
// (text, integer, real, point) and value flag, and shown as the prompt and
// as a status message. Nothing may read or write past a buffer; the prompt
// keeps at most 40 bytes and never ends inside a double-byte character.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "RkDB32.h"
#include "RkPlatform.h"
#include "RkResources.h"
#include "RkSys32.h"

namespace {

constexpr uint32_t kAccepts[] = {0x10, 0x20, 0x40, 0x80, 0x100, 0x4 | 0x10};
constexpr uint32_t kValueFlags[] = {0, 0x1, 0x2, 0x4, 0x20, 0x21};

uint32_t g_accept = 0x10;
uint32_t g_valueFlags = 0;
HWND g_line = nullptr;
CommandRecord* g_command = nullptr;

uint32_t askingProc(CommandRecord*, uint32_t message, DrawWindowRecord*, WPARAM, LPARAM lParam) {
  if (message == 3) {
    tvsCmdSetCommandLineRealValue(0.5, g_valueFlags);
    tvsCmdSetCommandLineTextValue("", g_valueFlags & 0x4);
    return g_accept;
  }
  // The delivered text must be a terminated string within the line's size.
  if (message == 18 && lParam && std::strlen(reinterpret_cast<const char*>(lParam)) > 1024) std::abort();
  return message >= 11 && message <= 22 ? g_accept : 0;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  rk::setBoxResponder([](const rk::ShownBox&) { return IDOK; });
  if (!sysKrnlInitSystemLibrary(nullptr)) std::abort();
  HWND frame = sysKrnlCreateFrameWindow(0);
  if (!frame || sysKrnlInitLibraryTable() != 1) std::abort();
  HMODULE kernel = GetModuleHandleA("RkSys32.dll");
  rk::res::addString(kernel, 52000, "FuzzAsk");
  CommandTableEntry entry{52000, 0, 0, 0, 0, 0, 0, 0, 0, 0, askingProc};
  g_command = tvsCmdRegisterCommand(nullptr, &entry);
  g_line = GetDlgItem(GetDlgItem(frame, 1100), 0xD001);
  DrawingId drawing = tvsDbNewCreate();
  if (!g_command || !g_line || !drawing || !tvsWndCreateWindow(drawing, "fuzz", nullptr)) std::abort();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1 || size > 4096) return 0;
  g_accept = kAccepts[data[0] % std::size(kAccepts)];
  g_valueFlags = kValueFlags[(data[0] / std::size(kAccepts)) % std::size(kValueFlags)];
  std::string text(reinterpret_cast<const char*>(data + 1), size - 1);
  text = text.substr(0, std::strlen(text.c_str()));

  sysKrnlDispatchCommand(g_command, 3, nullptr, 0, 0);
  SetWindowTextA(g_line, text.c_str());
  SendMessageA(g_line, EM_SETMODIFY, TRUE, 0);
  SendMessageA(g_line, WM_KEYDOWN, VK_RETURN, 1);

  tvsCmdSetPromptText(text.c_str());
  char prompt[64];
  int length = tvsCmdGetPromptText(prompt, sizeof prompt);
  if (length > 40 || (length > 0 && rkIsSjisLead(static_cast<unsigned char>(prompt[length - 1])) &&
                      !rkSjisIsTrailAt(prompt, static_cast<size_t>(length - 1))))
    std::abort();
  sysKrnlOutputStatusMessage(text.c_str());
  sysKrnlResetAllCommand();
  return 0;
}
