// Macro scripts as commands: every macro file of the macro folder becomes a
// command of the macro type with the name, title, explanation and icon of
// its header lines; the direct macro runs the script text typed into the
// command line; autoexec.maw runs once after the frame's first showing. A
// macro command's messages go to the macro library with its script.
#include <cstring>
#include <string>

#include "RkMac32.h"
#include "RkPlatform.h"
#include "RkRtl32.h"
#include "RkSys32.h"
#include "command_registry.h"
#include "command_links.h"
#include "command_stack.h"
#include "kernel_state.h"

namespace krnl {

namespace {

constexpr int kHeaderTokens = 4;
constexpr int kHeaderTokenBytes = 40;
constexpr int kNameChars = 40;
constexpr int kShortChars = 20;
constexpr int kTitleChars = 40;
constexpr int kDefaultTitleChars = 20;
constexpr int kExplainChars = 60;
constexpr UINT kMacroExtensionString = 111;
constexpr UINT kDirectMacroNameString = 118;
constexpr UINT kDirectMacroTitleString = 119;
constexpr UINT kDirectMacroExplainString = 120;
constexpr uint32_t kDirectMacroLetter = 'M';
constexpr uint32_t kDirectMacroKana = 0xCF;  // the half-width kana "ma"
const char* const kDefaultExplain = "マクロコマンドの実行";

struct MacroState {
  CommandRecord* direct = nullptr;  // the direct-macro command
  ScriptHandle autoexec = 0;        // compiled at registration, run after the first showing
};

MacroState& macros() {
  static MacroState m;
  return m;
}

std::string kernelText(UINT id) {
  char text[kRkExplanationSize] = "";
  LoadStringA(kernel().instance, id, text, sizeof text);
  return text;
}

// At most `chars` bytes of the text into the field, never splitting a character.
void setField(char* field, int chars, const char* text) { rkSjisCopy(field, static_cast<size_t>(chars) + 1, text); }

// A menu byte as the header gives it: the first byte of the token, as a
// signed byte value.
uint32_t menuByte(const char* token) { return static_cast<uint32_t>(static_cast<int32_t>(static_cast<signed char>(token[0]))); }

bool key(const char* token, const char* word) { return lstrcmpiA(token, word) == 0; }

void setIcon(MacroRegInfo* info, const char* file) {
  char folder[kRkPathSize] = "", path[kRkPathSize] = "";
  if (!GetMacroPathName(folder, sizeof folder) || !MakeFullPathName(folder, file, path, sizeof path)) return;
  HBITMAP icon = sysKrnlLoadDibFile(path, 1);
  if (!icon) return;
  if (info->bitmap1) DeleteObject(info->bitmap1);
  info->bitmap1 = icon;
}

// One line of the header; lines with fewer tokens than their key needs
// and all others (the script itself) are passed over.
void applyHeaderLine(MacroRegInfo* info, char** t, int n) {
  if (n < 2) return;
  if (key(t[0], "#Name")) {
    setField(info->name, kNameChars, t[1]);
  } else if (key(t[0], "#Short")) {
    setField(info->shortName, kShortChars, t[1]);
  } else if (key(t[0], "#Title")) {
    setField(info->menuTitle, kTitleChars, t[1]);
    info->menuByte1 = n > 2 ? menuByte(t[2]) : 0;
    info->menuByte2 = n > 3 ? menuByte(t[3]) : 0;
  } else if (key(t[0], "#Explain")) {
    setField(info->explanation, kExplainChars, t[1]);
  } else if (key(t[0], "#Icon")) {
    setIcon(info, t[1]);
  }
}

void fillDefaults(MacroRegInfo* info) {
  if (!info->shortName[0]) setField(info->shortName, kShortChars, info->name);
  if (!info->menuTitle[0]) {
    setField(info->menuTitle, kDefaultTitleChars, info->name);
    info->menuByte1 = info->menuByte2 = menuByte(info->menuTitle);
  }
  if (!info->explanation[0]) setField(info->explanation, kExplainChars, rkSjis(kDefaultExplain));
}

void freeIcons(MacroRegInfo* info) {
  for (HBITMAP* icon : {&info->bitmap1, &info->bitmap2}) {
    if (*icon) DeleteObject(*icon);
    *icon = nullptr;
  }
}

// The macro file as a command; a file that names nothing or does not
// compile is passed over (its icon freed).
void registerMacroFile(const char* path) {
  MacroRegInfo info{};
  if (!tvsCmdReadMacroRegInfo(path, &info)) return;
  if (!tvsCmdRegisterMacroCommand(path, &info)) freeIcons(&info);
}

void destroyScript(ScriptHandle script) {
  tvsMacroDestroyScriptHandle(script);
  sysDelMacroArgumentList(script);
}

}  // namespace

}  // namespace krnl

using namespace krnl;

RK_API int tvsCmdReadMacroRegInfo(const char* path, MacroRegInfo* info) {
  if (!path || !info) return 0;
  *info = MacroRegInfo{};
  DefinitionFile* reader = sysKrnlOpenDefFile(path, kHeaderTokens, kHeaderTokenBytes);
  if (!reader) return 0;
  char** tokens = nullptr;
  int n;
  while ((n = sysKrnlReadDefLine(reader, &tokens, 0)) >= 0) applyHeaderLine(info, tokens, n);
  sysKrnlCloseDefFile(reader);
  if (!info->name[0]) {
    freeIcons(info);
    return 0;
  }
  fillDefaults(info);
  return 1;
}

RK_API int sysCmdRegisterDirectMacro() {
  MacroRegInfo info{};
  setField(info.name, kNameChars, kernelText(kDirectMacroNameString).c_str());
  setField(info.menuTitle, kTitleChars, kernelText(kDirectMacroTitleString).c_str());
  info.menuByte1 = kDirectMacroLetter;
  info.menuByte2 = kDirectMacroKana;
  setField(info.explanation, kExplainChars, kernelText(kDirectMacroExplainString).c_str());
  macros().direct = tvsCmdRegisterMacroCommand(nullptr, &info);
  return macros().direct != nullptr;
}

RK_API int sysKrnlRegisterMacroCommands() {
  char folder[kRkPathSize] = "";
  GetMacroPathName(folder, sizeof folder);
  if (!sysCmdRegisterDirectMacro()) return false;
  const std::string extension = kernelText(kMacroExtensionString);
  char files[kRkPathSize] = "", pattern[kRkPathSize] = "", autoexec[kRkPathSize] = "";
  if (!MakeFileName("*", extension.c_str(), files, sizeof files) ||
      !MakeFullPathName(folder, files, pattern, sizeof pattern) ||
      !MakeFileName("autoexec", extension.c_str(), autoexec, sizeof autoexec)) {
    return true;
  }
  KrnlFileName* names = nullptr;
  const int count = sysKrnlGetFileList(pattern, &names, 1);
  if (count < 0) return true;
  MacroState& m = macros();
  for (int i = 0; i < count; ++i) {
    char path[kRkPathSize] = "";
    if (!MakeFullPathName(folder, names[i], path, sizeof path)) continue;
    if (!m.autoexec && lstrcmpiA(names[i], autoexec) == 0) {
      m.autoexec = tvsMacroCreateScriptHandle(path);
      continue;
    }
    registerMacroFile(path);
  }
  sysKrnlFreeFileList(names);
  return true;
}

RK_API uint32_t tvsCmdMacroCmdProc(CommandRecord* command, uint32_t message, DrawWindowRecord* window, WPARAM wParam,
                                   LPARAM lParam) {
  bool scripted = message == 3 || message == 5 || message == 8 || (message >= 10 && message <= 12) || message == 15 ||
                  (message >= 18 && message <= 22) || (message >= 32 && message <= 36);
  if (!scripted) return tvsCmdDefCmdProc(command, message, window, wParam, lParam);
  ScriptHandle script = sysCmdGetCommandMacroHandle(command);
  return script ? macroCommand(script, message, window, wParam, lParam) : 1;
}

// The command is checked before the script is installed: a script that
// no command takes is destroyed rather than left behind.
RK_API CommandRecord* sysKrnlSetDirectMacro(ScriptHandle script) {
  if (script < 0) return nullptr;
  CommandRecord* direct = macros().direct;
  if (!isRegistered(direct) || direct->type != kMacroType) {
    if (script) destroyScript(script);
    return nullptr;
  }
  ScriptHandle previous = sysCmdSetCommandMacroHandle(direct, script);
  sysDelMacroArgumentList(script);
  if (previous > 0 && previous != script) tvsMacroDestroyScriptHandle(previous);
  return direct;
}

RK_API void sysKrnlRunAutoExecMacro() {
  MacroState& m = macros();
  if (!m.autoexec) return;
  ScriptHandle script = m.autoexec;
  m.autoexec = 0;  // the direct-macro command owns it from here on
  if (CommandRecord* direct = sysKrnlSetDirectMacro(script)) sysKrnlDispatchCommand(direct, kMsgExecute, nullptr, 0, 0);
}

RK_API void sysCmdUnregisterKernelCommands() {
  MacroState& m = macros();
  if (m.autoexec) destroyScript(m.autoexec);
  m = MacroState{};
  sysCmdUnregisterLibrary(nullptr);
}
