// The dialog templates of the output services, registered when the library
// is loaded: the abort dialog "AbortDlg", the output settings dialog 100,
// the output confirmation 109 (with "中止") and 500 (without), and the
// print font's "FONTSELECT".
#include "RkPlatform.h"
#include "RkResources.h"
#include "RkWinPrint.h"
#include "output_dialogs.h"

namespace out {

namespace {

// Builds the dialog templates in memory and registers them under the library's own module while
// the library loads, so they exist before any dialog is opened. Each builder returns the finished
// bytes, and the registration stores them under a name or number that the dialog calls must use
// together with outputModule(). Control ids come from the shared header and tie the layouts to the
// dialog procedures, so both sides must change together.
constexpr DWORD kModal = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME;
constexpr DWORD kPush = BS_PUSHBUTTON | WS_TABSTOP;
// The automatic style lets the box toggle itself on a click, without help from the dialog
// procedure.
constexpr DWORD kCheck = BS_AUTOCHECKBOX | WS_TABSTOP;

// Has no system menu, so the caption offers no close box. The button uses IDCANCEL because
// abortDialogProc looks it up by that id to give it the focus.
std::vector<uint8_t> abortTemplate() {
  rk::res::DialogTemplate t(WS_POPUP | WS_CAPTION | DS_MODALFRAME, 0, 0, 120, 56, "T-Vorn Larchet");
  t.control("Static", rkSjis("印刷中..."), -1, SS_CENTER, 8, 10, 104, 8);
  t.control("Button", rkSjis("ｷｬﾝｾﾙ"), IDCANCEL, BS_DEFPUSHBUTTON | WS_TABSTOP, 40, 30, 40, 14);
  return t.bytes();
}

std::vector<uint8_t> settingsTemplate() {
  rk::res::DialogTemplate t(kModal, 0, 0, 240, 196, rkSjis("印刷の設定"));
  t.control("Static", "", kDeviceLabel, SS_LEFT, 8, 8, 80, 8);
  // For a combo box the height of 80 includes the opened list, not just the closed field.
  t.control("ComboBox", "", kDeviceCombo, CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP, 8, 20, 168, 80);
  // The frame spans y 38 to 68 and x 8 to 176, so the size fields at y 52 must stay within those
  // limits.
  t.control("Button", rkSjis("用紙サイズ"), kPaperGroup, BS_GROUPBOX, 8, 38, 168, 30);
  t.control("Static", rkSjis("Ｘ："), kPaperXLabel, SS_LEFT, 16, 52, 16, 8);
  t.control("Static", "", kPaperWidth, SS_LEFT, 34, 52, 30, 8);
  t.control("Static", "mm", kPaperXUnit, SS_LEFT, 66, 52, 14, 8);
  t.control("Static", rkSjis("Ｙ："), kPaperYLabel, SS_LEFT, 92, 52, 16, 8);
  t.control("Static", "", kPaperHeight, SS_LEFT, 110, 52, 30, 8);
  t.control("Static", "mm", kPaperYUnit, SS_LEFT, 142, 52, 14, 8);
  t.control("Button", rkSjis("ペン番号有効"), kPenNumbers, kCheck, 8, 76, 168, 10);
  t.control("Button", rkSjis("白色出力"), kWhiteOutput, kCheck, 8, 90, 168, 10);
  t.control("Button", rkSjis("シート枠倍率の文字サイズ反映"), kTextSize, kCheck, 8, 104, 168, 10);
  t.control("Button", rkSjis("白黒出図"), kMonoPrint, kCheck, 8, 118, 168, 10);
  t.control("Button", rkSjis("ペン幅出力"), kPenWidths, kCheck, 8, 132, 168, 10);
  t.control("Button", rkSjis("了解"), IDOK, BS_DEFPUSHBUTTON | WS_TABSTOP, 184, 8, 48, 14);
  t.control("Button", rkSjis("取消"), IDCANCEL, kPush, 184, 26, 48, 14);
  t.control("Button", rkSjis("設定..."), kSetupButton, kPush, 184, 50, 48, 14);
  t.control("Button", rkSjis("ﾌｫﾝﾄ..."), kFontButton, kPush, 184, 68, 48, 14);
  t.control("Button", rkSjis("出力"), kOutputButton, kPush, 184, 92, 48, 14);
  t.control("Button", rkSjis("ﾍﾙﾌﾟ"), kHelpButton, kPush, 184, 170, 48, 14);
  return t.bytes();
}

// One layout serves both confirmation dialogs, which differ only in the stop button and the
// position of the buttons below it.
std::vector<uint8_t> confirmTemplate(bool withStop) {
  rk::res::DialogTemplate t(kModal, 0, 0, 240, 96, rkSjis("印刷"));
  // Fixed captions share the id -1, while the fields that receive text have ids of their own.
  t.control("Static", rkSjis("使用するプリンタ："), -1, SS_LEFT, 8, 8, 72, 8);
  t.control("Static", "", kPrinterField, SS_LEFT, 8, 20, 168, 8);
  t.control("Button", rkSjis("ファイルに出力"), kToFileCheck, kCheck, 8, 38, 100, 10);
  t.control("Static", rkSjis("ファイル名："), -1, SS_LEFT, 8, 56, 48, 8);
  t.control("Static", "", kFileNameField, SS_LEFT, 58, 56, 118, 8);
  t.control("Button", rkSjis("了解"), IDOK, BS_DEFPUSHBUTTON | WS_TABSTOP, 184, 8, 48, 14);
  t.control("Button", rkSjis("取消"), IDCANCEL, kPush, 184, 26, 48, 14);
  int y = 44;
  if (withStop) {
    t.control("Button", rkSjis("中止"), kStopButton, kPush, 184, y, 48, 14);
    // Moves the remaining buttons down one step: with the stop button at 44 they stand at 62 and
    // 80, without it at 44 and 62.
    y += 18;
  }
  t.control("Button", rkSjis("印刷設定..."), kSetupButton, kPush, 184, y, 48, 14);
  t.control("Button", rkSjis("ﾍﾙﾌﾟ"), kHelpButton, kPush, 184, y + 18, 48, 14);
  return t.bytes();
}

std::vector<uint8_t> fontTemplate() {
  rk::res::DialogTemplate t(kModal, 0, 0, 220, 120, rkSjis("フォントの指定"));
  // Face and size use the editable drop-down style, so a value can be typed; the style box below
  // allows only a choice from its list.
  t.control("ComboBox", "", CF_FACE_COMBO, CBS_DROPDOWN | WS_VSCROLL | WS_TABSTOP, 8, 8, 120, 80);
  t.control("ComboBox", "", CF_STYLE_COMBO, CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP, 8, 28, 120, 80);
  t.control("ComboBox", "", CF_SIZE_COMBO, CBS_DROPDOWN | WS_VSCROLL | WS_TABSTOP, 136, 8, 36, 80);
  t.control("Button", rkSjis("了解"), IDOK, BS_DEFPUSHBUTTON | WS_TABSTOP, 178, 8, 36, 14);
  t.control("Button", rkSjis("取消"), IDCANCEL, kPush, 178, 26, 36, 14);
  t.control("Button", rkSjis("ﾍﾙﾌﾟ"), CF_HELP_BUTTON, kPush, 178, 44, 36, 14);
  return t.bytes();
}

// Returned by reference so that the load-time registration can fill the same slot outputModule()
// reads; it is null until then.
HINSTANCE& moduleSlot() {
  static HINSTANCE module = nullptr;
  return module;
}

// The constructor attribute runs this at library load, so no caller has to register the templates.
__attribute__((constructor)) void registerOutputTemplates() {
  // Looking the module up by an address inside this library finds the library itself rather than
  // the program that loaded it.
  HMODULE self = rkModuleFromAddress(reinterpret_cast<const void*>(&registerOutputTemplates));
  moduleSlot() = self;
  // Without a module there is nothing to register under, and outputModule() keeps returning null.
  if (!self) return;
  rk::res::add(self, RT_DIALOG, kAbortDialog, abortTemplate());
  rk::res::add(self, RT_DIALOG, MAKEINTRESOURCEA(kSettingsDialog), settingsTemplate());
  rk::res::add(self, RT_DIALOG, MAKEINTRESOURCEA(kConfirmWithStop), confirmTemplate(true));
  rk::res::add(self, RT_DIALOG, MAKEINTRESOURCEA(kConfirmDialog), confirmTemplate(false));
  rk::res::add(self, RT_DIALOG, kFontDialog, fontTemplate());
}

}  // namespace

HINSTANCE outputModule() { return moduleSlot(); }

}  // namespace out
