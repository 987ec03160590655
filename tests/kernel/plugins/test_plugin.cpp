// A command library the kernel tests load: built several times into a test
// program folder (a.tvc, B.tvc, zero.tvc whose initialisation fails,
// bare.tvc without initialisation, dlg.tvc whose command runs a dialog of
// its own). Its strings, bitmap and dialog template are its own resources;
// every call of the kernel is reported to the test program through
// rkPluginEvent, and at unloading it reports whether its commands were
// already gone from the registry.
#include <string>

#include "RkResources.h"
#include "RkSys32.h"

extern "C" void rkPluginEvent(const char* text) __attribute__((weak));

#define RK_PLUGIN_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

constexpr UINT kNameString = 1;
constexpr UINT kShortString = 2;
constexpr UINT kMenuString = 3;
constexpr UINT kExplainString = 4;
constexpr UINT kBitmap = 10;
constexpr UINT kDialog = 20;  // an edit, a check box, OK and Cancel
constexpr uint32_t kMsgStart = 3, kMsgDialogBox = 28, kMsgDialogEvent = 31;
constexpr uint32_t kAnsDialog = 0x8;

const std::string kPrefix = PLUGIN_NAME;

void report(const std::string& what) {
  if (rkPluginEvent) rkPluginEvent((kPrefix + ":" + what).c_str());
}

HMODULE self() { return rkModuleFromAddress(reinterpret_cast<const void*>(&report)); }

std::string commandName() { return "Plug" + kPrefix; }

uint32_t pluginProc(CommandRecord* command, uint32_t message, DrawWindowRecord* window, WPARAM wParam, LPARAM lParam) {
  report("message " + std::to_string(message));
#if PLUGIN_HAS_DIALOG
  // The command waits for its dialog, which the Dialog button runs from
  // this library's own template.
  if (message == kMsgStart) return kAnsDialog;
  if (message == kMsgDialogEvent) report("control " + std::to_string(wParam));
  if (message == kMsgDialogBox) {
    report("dialog ended with " + std::to_string(tvsDlgDialogBox(command->owner, kDialog)));
    return 0;
  }
#endif
  return tvsCmdDefCmdProc(command, message, window, wParam, lParam);
}

const CommandTableEntry kTable[] = {
    {kNameString, kShortString, kMenuString, 'P', 0xB1, kExplainString, kBitmap, 0, 0, 0, pluginProc},
    {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, pluginProc},  // no name: skipped
};

__attribute__((constructor)) void loaded() {
  HMODULE module = self();
  rk::res::addString(module, kNameString, commandName());
  rk::res::addString(module, kShortString, "p" + kPrefix);
  rk::res::addString(module, kMenuString, "Menu " + kPrefix + "...");
  rk::res::addString(module, kExplainString, "Explains " + kPrefix);
  rk::res::add(module, RT_BITMAP, MAKEINTRESOURCEA(kBitmap), rk::res::solidDib(4, 3, RGB(0, 0, 255)));
  rk::res::DialogTemplate dialog(WS_POPUP | WS_CAPTION | DS_MODALFRAME, 0, 0, 120, 60, "Dialog " + kPrefix);
  dialog.control("Edit", "", 10, WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL, 4, 4, 60, 12)
      .control("Button", "check", 30, BS_AUTOCHECKBOX | WS_TABSTOP, 4, 20, 60, 10)
      .control("Button", "OK", IDOK, BS_DEFPUSHBUTTON | WS_TABSTOP, 4, 40, 30, 14)
      .control("Button", "Cancel", IDCANCEL, BS_PUSHBUTTON | WS_TABSTOP, 40, 40, 30, 14);
  rk::res::add(module, RT_DIALOG, MAKEINTRESOURCEA(kDialog), dialog.bytes());
}

__attribute__((destructor)) void unloaded() {
  report(tvsCmdGetCommandHandle(commandName().c_str()) ? "unload with commands" : "unload without commands");
  rk::res::removeModule(self());
}

}  // namespace

#if PLUGIN_HAS_INIT
RK_PLUGIN_EXPORT uint32_t initLibraryFile(LibraryFileRecord* library) {
  report(library && library->module == self() ? "init" : "init of a stranger");
  return PLUGIN_INIT_ANSWER;
}
#endif

RK_PLUGIN_EXPORT uint32_t regCommandTable(LibraryFileRecord* library, CommandTableRegistrar registrar) {
  report("register");
  registrar(library, kTable, 2);
  return 0;
}

RK_PLUGIN_EXPORT uint32_t termLibraryFile(LibraryFileRecord*) {
  report(tvsCmdGetCommandHandle(commandName().c_str()) ? "term with commands" : "term without commands");
  return 1;
}
