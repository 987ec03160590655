// The templates of the DDE client's dialogs, made when the library loads:
// the two channel dialogs (with and without the automatic-update check
// box), the output-format dialog and the form view.
#include "RkPlatform.h"
#include "RkResources.h"
#include "RkSys32.h"
#include "dde_dialogs.h"

namespace dde {

namespace {

// Each template function builds the bytes of one dialog, and registerDialogTemplates files them
// under the module's handle and the dialog's id. This happens in a load-time constructor, which
// first records the module. moduleInstance hands out that same handle, so DialogBoxParamA looks
// where the templates were filed. sharedButton is the run-time counterpart of buttonRow and
// answers its three buttons for a dialog procedure.
constexpr DWORD kDialogStyle = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME;
constexpr DWORD kLabel = SS_LEFT;
constexpr DWORD kEdit = ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP;
constexpr DWORD kCheck = BS_AUTOCHECKBOX | WS_TABSTOP;
constexpr int kButtonWidth = 40;
constexpr int kButtonHeight = 14;

// The buttons start at x0, x0 + step and x0 + 2 * step. In the channel dialog that is 32, 92 and
// 152; the last ends at 192 of 224, which leaves 32 units on both sides.
void buttonRow(rk::res::DialogTemplate& t, int y, int x0, int step, bool withHelp) {
  t.control("Button", rkSjis("了解"), IDOK, BS_DEFPUSHBUTTON | WS_TABSTOP, x0, y, kButtonWidth, kButtonHeight);
  t.control("Button", rkSjis("取消"), IDCANCEL, BS_PUSHBUTTON | WS_TABSTOP, x0 + step, y, kButtonWidth,
            kButtonHeight);
  if (withHelp) {
    t.control("Button", rkSjis("ﾍﾙﾌﾟ"), kIdHelp, BS_PUSHBUTTON | WS_TABSTOP, x0 + 2 * step, y, kButtonWidth,
              kButtonHeight);
  }
}

std::vector<uint8_t> channelTemplate(bool withAutoUpdate) {
  // Without the check box the button row moves up from y = 82 to 68, into the space the box would
  // take, so the height and the box must change together.
  int height = withAutoUpdate ? 104 : 90;
  rk::res::DialogTemplate t(kDialogStyle, 0, 0, 224, height, rkSjis("DDE通信チャネルの指定"));
  t.control("Static", rkSjis("アプリケーション名:"), -1, kLabel, 8, 10, 72, 8);
  // The height of 60 includes the opened list, not just the visible field.
  t.control("ComboBox", "", kIdApplication, CBS_DROPDOWN | CBS_AUTOHSCROLL | WS_VSCROLL | WS_TABSTOP, 84, 8, 132,
            60);
  t.control("Static", rkSjis("ワークシート名:"), -1, kLabel, 8, 28, 72, 8);
  t.control("Edit", "", kIdWorksheet, kEdit, 84, 26, 132, 12);
  t.control("Static", rkSjis("コマンドライン:"), -1, kLabel, 8, 46, 72, 8);
  t.control("Edit", "", kIdCommandLine, kEdit, 84, 44, 132, 12);
  if (withAutoUpdate) t.control("Button", rkSjis("ワークシートの変更で図形を更新"), kIdAutoUpdate, kCheck, 8, 64, 180, 10);
  buttonRow(t, height - 22, 32, 60, true);
  return t.bytes();
}

std::vector<uint8_t> formatTemplate() {
  rk::res::DialogTemplate t(kDialogStyle, 0, 0, 204, 118, rkSjis("DDE出力形式の設定"));
  // WS_GROUP here and on kIdNames encloses the two radio buttons, so that checking one clears the
  // other and the arrow keys stay between them.
  t.control("Button", rkSjis("図形パラメータ形式"), kIdParameterFormat, BS_AUTORADIOBUTTON | WS_GROUP | WS_TABSTOP, 8,
            8, 92, 10);
  t.control("Button", rkSjis("プロパティフォーム形式"), kIdPropertyFormat, BS_AUTORADIOBUTTON, 104, 8, 96, 10);
  t.control("Button", rkSjis("パラメータ名"), kIdNames, kCheck | WS_GROUP, 16, 26, 120, 10);
  t.control("Button", rkSjis("共通属性"), kIdCommon, kCheck, 16, 38, 120, 10);
  t.control("Button", rkSjis("図形固有属性"), kIdKind, kCheck, 16, 50, 120, 10);
  t.control("Button", rkSjis("ユーザープロパティ"), kIdProperties, kCheck, 16, 62, 120, 10);
  // This label has an id of its own, unlike the -1 of the channel dialog's labels, because
  // showKind must find it to hide it. It and the next two controls overlap the check boxes above.
  t.control("Static", rkSjis("フォーム名:"), kIdFormLabel, kLabel, 16, 28, 44, 8);
  t.control("ComboBox", "", kIdFormName, CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP, 62, 26, 90, 60);
  t.control("Button", rkSjis("表示..."), kIdShowForm, BS_PUSHBUTTON | WS_TABSTOP, 158, 25, 38, 14);
  buttonRow(t, 96, 22, 60, true);
  return t.bytes();
}

std::vector<uint8_t> formViewTemplate() {
  rk::res::DialogTemplate t(kDialogStyle, 0, 0, 176, 116, rkSjis("フォームの表示"));
  t.control("ListBox", "", kIdFieldList, LBS_USETABSTOPS | WS_VSCROLL | WS_BORDER | WS_TABSTOP, 8, 8, 160, 80);
  t.control("Button", rkSjis("了解"), IDOK, BS_DEFPUSHBUTTON | WS_TABSTOP, 68, 94, kButtonWidth, kButtonHeight);
  return t.bytes();
}

}  // namespace

void registerDialogTemplates(HMODULE module) {
  if (!module) return;
  rk::res::add(module, RT_DIALOG, MAKEINTRESOURCEA(kDialogChannel), channelTemplate(true));
  rk::res::add(module, RT_DIALOG, MAKEINTRESOURCEA(kDialogChannelPlain), channelTemplate(false));
  rk::res::add(module, RT_DIALOG, MAKEINTRESOURCEA(kDialogFormat), formatTemplate());
  rk::res::add(module, RT_DIALOG, MAKEINTRESOURCEA(kDialogFormView), formViewTemplate());
}

namespace {

// A static inside the function is set up at its first use, so the slot does not depend on the
// order in which load-time constructors run.
HMODULE& instanceSlot() {
  static HMODULE module = nullptr;
  return module;
}

// The library's own templates are there as soon as it is loaded.
__attribute__((constructor)) void registerAtLoad() {
  // A function's own address identifies the library it lies in, not the program that loaded it.
  // The slot must be filled before the next line reads it.
  instanceSlot() = rkModuleFromAddress(reinterpret_cast<const void*>(&registerAtLoad));
  registerDialogTemplates(instanceSlot());
}

}  // namespace

HINSTANCE moduleInstance() { return instanceSlot(); }

// Returns true when the button was handled. OK calls `store` before EndDialog, Cancel ends without
// storing, and Help leaves the dialog open; for other ids the caller decides.
bool sharedButton(HWND dialog, int id, void (*store)(HWND dialog)) {
  switch (id) {
    case IDOK:
      store(dialog);
      EndDialog(dialog, IDOK);
      return true;
    case IDCANCEL:
      EndDialog(dialog, IDCANCEL);
      return true;
    case kIdHelp:
      tvsHelpCallCommand(nullptr);
      return true;
    default:
      return false;
  }
}

}  // namespace dde
