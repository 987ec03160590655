// The change-directory dialog: a folder's path in an edit field over a list
// of its subfolders and the drives; picking an entry moves there at once,
// OK takes the typed folder when it exists. The process's current directory
// is the starting folder while the dialog runs and stays so after OK.
#include <cstring>
#include <string>

#include "RkResources.h"
#include "RkRtl32.h"
#include "RkSys32.h"
#include "browser_internal.h"
#include "browser_resources.h"

namespace fileb {

namespace {

// Lets the user pick a folder and hands it back in the caller's buffer. tvsFilebGetDirectoryName
// settles a starting folder, fills the one shared ChangeDirState and runs changeDirProc as a modal
// dialog. There a pick in the list goes through onSelection, moveFrom and fill, while OK goes
// through onOk. The state's shown folder carries the answer back and is copied out when the dialog
// ends with 1. The state is a single static, so a second run inside the first would overwrite it.
constexpr int kFolderEdit = 2414, kFolderList = 2501, kAbortButton = 2062, kHelpButton = 2035;
constexpr size_t kShownMax = kRkPathSize - 1;

struct ChangeDirState {
  // title and help are the caller's pointers, borrowed for the length of the modal call.
  const char* title = nullptr;
  const char* help = nullptr;
  int size = 0;
  std::string shown;  // the folder shown
  StackedDialog stack;
};

ChangeDirState& state() {
  static ChangeDirState s;
  return s;
}

// A path longer than a root loses a closing separator.
std::string withoutClosingSeparator(std::string path) {
  if (path.size() > 3 && endsInSeparator(path)) path.pop_back();
  return path;
}

// Lists the folder's subfolders and the drives; false after message 12501.
bool fill(HWND dialog, const std::string& folder) {
  SetWindowTextA(dialog, state().title ? state().title : "");
  std::string listPath = joinPath(folder, "*.*");
  // DDL_EXCLUSIVE keeps ordinary files out, so the list holds just folders and drives.
  if (!DlgDirListLF(dialog, listPath.c_str(), kFolderList, 0, DDL_EXCLUSIVE | DDL_DRIVES | DDL_DIRECTORY)) {
    showMessage(kMsgFolderReadError);
    return false;
  }
  SetDlgItemTextA(dialog, kFolderEdit, folder.c_str());
  return true;
}

// The folder a selection leads to from `folder`.
std::string moveFrom(const std::string& folder, const std::string& selection) {
  if (selection.rfind("..", 0) == 0) return isRootPath(folder.c_str()) ? folder : folderOf(folder);
  if (selection.size() == 2 && selection[1] == ':') return selection + "\\";
  if (isRootPath(selection.c_str())) return selection;
  std::string next = joinPath(folder, selection);
  if (endsInSeparator(next)) next.pop_back();
  return next;
}

void onSelection(HWND dialog) {
  ChangeDirState& s = state();
  char selection[kRkPathSize] = "";
  if (!DlgDirSelectExLF(dialog, selection, sizeof selection, kFolderList)) return;
  std::string next = moveFrom(s.shown, selection);
  if (next.size() > kShownMax) return;
  // shown moves on once the new folder could be listed, so after a failure the next pick still
  // starts from the last folder that worked.
  if (fill(dialog, next)) {
    s.shown = next;
  } else {
    SetFocus(GetDlgItem(dialog, kFolderEdit));
  }
}

void onOk(HWND dialog) {
  ChangeDirState& s = state();
  std::string typed = withoutClosingSeparator(itemText(dialog, kFolderEdit, static_cast<int>(kRkPathSize)));
  char probe[kRkPathSize] = "";
  // The check takes a writable buffer, so it gets a copy and typed stays as the user entered it.
  copyText(probe, sizeof probe, typed);
  if (!typed.empty() && sysFilebCheckDirectory(probe, 0, 0)) {
    if (typed.size() > static_cast<size_t>(s.size)) {
      showMessage(kMsgPathBufferTooSmall);
      return;
    }
    s.shown = typed;
    // end clears the pushed flag, so the WM_DESTROY that follows does not pop the dialog stack a
    // second time.
    s.stack.end(dialog, 1);
    return;
  }
  showTextMessage(kMsgPathDoesNotExist, typed.c_str());
}

INT_PTR changeDirProc(HWND dialog, UINT message, WPARAM wParam, LPARAM) {
  ChangeDirState& s = state();
  switch (message) {
    case WM_INITDIALOG:
      fill(dialog, s.shown);
      s.stack.push(dialog);
      return TRUE;
    case WM_COMMAND:
      switch (LOWORD(wParam)) {
        case IDOK: onOk(dialog); break;
        case IDCANCEL: s.stack.end(dialog, 0); break;
        case kAbortButton: s.stack.end(dialog, -1); break;
        case kHelpButton: sysFilebCallHelp(s.help); break;
        case kFolderList:
          if (HIWORD(wParam) == LBN_SELCHANGE) onSelection(dialog);
          break;
        default: break;
      }
      return TRUE;
    case WM_DESTROY: s.stack.destroyed(); return FALSE;
    default: return kNotHandled;
  }
}

}  // namespace

std::vector<uint8_t> changeDirTemplate() {
  rk::res::DialogTemplate t(WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME, 0, 0, 190, 112,
                            sjis("ディレクトリの移動"));
  t.font(8, "System")
      .control("Edit", "", kFolderEdit, WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL, 6, 6, 124, 12)
      .control("ListBox", "", kFolderList, WS_BORDER | WS_VSCROLL | WS_TABSTOP | LBS_NOTIFY | LBS_SORT, 6, 22, 124, 84)
      .control("Button", sjis("了解"), IDOK, BS_DEFPUSHBUTTON | WS_TABSTOP, 136, 6, 48, 14)
      .control("Button", sjis("取消"), IDCANCEL, BS_PUSHBUTTON | WS_TABSTOP, 136, 24, 48, 14)
      .control("Button", sjis("中止"), kAbortButton, BS_PUSHBUTTON | WS_TABSTOP, 136, 42, 48, 14)
      .control("Button", sjis("ﾍﾙﾌﾟ(\x1E" "H\x1F" "ﾍ)"), kHelpButton, BS_PUSHBUTTON | WS_TABSTOP, 136, 60, 48, 14);
  return t.bytes();
}

}  // namespace fileb

using namespace fileb;

RK_API int tvsFilebGetDirectoryName(const char* title, const char* helpKeyword, char* path, int size) {
  if (!path || size < 0) return 0;
  HWND owner = sysFilebGetOwnerWindow();
  if (!owner) return 0;
  QuietErrors quiet;
  std::string before = currentDirectory();
  std::string start = withoutClosingSeparator(std::string(path, strnlen(path, static_cast<size_t>(size) + 1)));
  unsigned attributes = 0;
  // An empty path or one that cannot be found gives way to the program's folder. That folder is
  // written into the caller's buffer here and remains there even when the dialog is cancelled.
  if (start.empty() || _dos_getfileattr(start.c_str(), &attributes) != 0) {
    if (!sysKrnlGetModulePathName(path, size)) {
      showMessage(kMsgPathBufferTooSmall);
      return 0;
    }
    start = path;
  }
  if (start.size() > kShownMax) return 0;
  SetCurrentDirectoryA(start.c_str());
  ChangeDirState& s = state();
  s = ChangeDirState{};
  s.title = title;
  s.help = helpKeyword;
  s.size = size;
  s.shown = start;
  INT_PTR result = DialogBoxParamA(library().instance, kChangeDirDialog, owner, changeDirProc, 0);
  // The result is 1 for OK, 0 for cancel and -1 for abort or a dialog that could not be created.
  // Without an OK the earlier current directory comes back.
  if (result == 1) {
    std::memcpy(path, s.shown.c_str(), s.shown.size() + 1);
  } else if (!before.empty()) {
    SetCurrentDirectoryA(before.c_str());
  }
  return static_cast<int16_t>(result);
}
