// The system's open and save file dialogs as the browser uses them: a
// filter list from filter records, a typed name checked against the
// filters' extensions (and given the selected type's extension when it has
// none), the last folder remembered per extension; and a save dialog that
// confirms itself at once, which makes the folder's listings be read again.
#include <cstring>
#include <string>
#include <vector>

#include "RkCommDlg.h"
#include "RkRtl32.h"
#include "RkSys32.h"
#include "RkSys32/windows.h"
#include "browser_internal.h"
#include "browser_resources.h"

namespace fileb {

namespace {

// Runs the system's file dialogs for the browser and copies the chosen path to the caller.
// tvsFilebCommonDlgGetFile picks a starting folder, builds the filter text and lends the filter
// records to the static CommonState, where filebCommonDlgHook and swallowOk read them while the
// dialog is open. The lent pointers are cleared as soon as the dialog returns; the remembered
// extension and folder stay for the next call. filebTouchFileDialog is separate: its hook presses
// OK by itself and the result is dropped.
constexpr size_t kFileBuffer = 256;
// Neither flag set holds OFN_EXPLORER, so the hook receives the old-style dialog's own window and
// can reach edt1 and cmb1 directly in it.
constexpr DWORD kSaveFlags = OFN_ENABLEHOOK | OFN_OVERWRITEPROMPT | OFN_HIDEREADONLY | OFN_PATHMUSTEXIST;  // 0x826
constexpr DWORD kOpenFlags = OFN_ENABLEHOOK | OFN_FILEMUSTEXIST | OFN_HIDEREADONLY;  // 0x1024
constexpr uint16_t kOpenMode = 1;
constexpr uint16_t kSaveMode = 2;

struct CommonState {
  // Kept between calls: the first filter's extension of the last success
  // and the folder of the file then chosen.
  std::string rememberedExtension;
  std::string rememberedFolder;
  // During a call, for the hook.
  const FilterEntry* filters = nullptr;
  uint16_t filterCount = 0;
};

CommonState& state() {
  static CommonState s;
  return s;
}

// The length is bounded by the array, so an extension that fills the field without a closing zero
// is still read correctly.
std::string extensionOf(const FilterEntry& f) { return std::string(f.extension, strnlen(f.extension, sizeof f.extension)); }

// The filter pair of all files, ended by a second zero.
const char* allFilesFilter() {
  static const std::string pairs = std::string(sjis("全てのファイル(*.*)")) + '\0' + "*.*" + '\0' + '\0';
  return pairs.c_str();
}

bool readable(const std::string& folder) {
  unsigned attributes = 0;
  return !folder.empty() && _dos_getfileattr(folder.c_str(), &attributes) == 0;
}

// OK in the dialog: false lets the dialog act on it.
bool swallowOk(HWND dialog) {
  const CommonState& s = state();
  char folder[kRkPathSize] = "";
  uint16_t folderLength = sysFilebGetDialogDir(dialog, folder, sizeof folder);
  std::string name = itemText(dialog, edt1, static_cast<int>(kRkPathSize));
  // Over-long names and patterns are left to the dialog itself. A name too long for the file
  // buffer comes back as an error, which the save loop answers with a message.
  if (folderLength + name.size() >= kFileBuffer || name.find_first_of("*?") != std::string::npos) return false;
  if (s.filterCount == 0 || !s.filters) return false;
  std::string lowered = lowerCase(name);
  if (contains(name, ".")) {
    // A name with a dot must contain the extension of one of the filters, compared in lower case:
    // PLAN.DXF becomes plan.dxf, which contains .dxf. A filter extension with a wildcard lets the
    // name through whatever its ending.
    for (uint16_t i = 0; i < s.filterCount; ++i) {
      std::string extension = lowerCase("." + extensionOf(s.filters[i]));
      if (extension.find_first_of("*?") != std::string::npos || contains(lowered, extension)) return false;
    }
    showTextMessage(kMsgWrongExtension, name.c_str());
    SetFocus(GetDlgItem(dialog, edt1));
    return true;
  }
  // CB_GETCURSEL gives -1 when nothing is selected, and the first filter then counts. With the
  // extension DXF selected, PLAN becomes PLAN.DXF in the field before the dialog reads it.
  LRESULT type = SendDlgItemMessageA(dialog, cmb1, CB_GETCURSEL, 0, 0);
  if (type < 0 || type >= s.filterCount) type = 0;
  std::string extension = extensionOf(s.filters[type]);
  if (!contains(extension, "*")) SetDlgItemTextA(dialog, edt1, (name + "." + extension).c_str());
  return false;
}

UINT_PTR filebCommonDlgHook(HWND dialog, UINT message, WPARAM wParam, LPARAM) {
  switch (message) {
    case WM_INITDIALOG:
      SetDlgItemTextA(dialog, IDOK, sjis("了解"));
      SetDlgItemTextA(dialog, IDCANCEL, sjis("取消"));
      sysDlgMoveToCenter(dialog, 0);
      return TRUE;
    case WM_COMMAND:
      // TRUE from a hook stops the dialog's own handling, which keeps it open after a refused
      // name; FALSE passes the OK on.
      if (LOWORD(wParam) == IDOK) return swallowOk(dialog) ? TRUE : FALSE;
      return FALSE;
    default: return FALSE;
  }
}

bool isFileNameError(DWORD error) {
  return error == FNERR_BUFFERTOOSMALL || error == FNERR_INVALIDFILENAME || error == FNERR_SUBCLASSFAILURE;
}

UINT_PTR touchHook(HWND dialog, UINT message, WPARAM, LPARAM) {
  if (message != WM_INITDIALOG) return FALSE;
  SetDlgItemTextA(dialog, edt1, "AAA");
  // The OK is posted, not sent, so that it arrives after the dialog has finished its
  // initialisation. The name set above gives that OK something to accept.
  PostMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(dialog, IDOK)));
  return TRUE;
}

}  // namespace

}  // namespace fileb

using namespace fileb;

RK_API int tvsFilebCommonDlgGetFile(const char* title, const char* initialFolder, char* path, uint16_t pathSize,
                                    const FilterEntry* filters, uint16_t filterCount, uint16_t mode) {
  HWND owner = sysFilebGetOwnerWindow();
  if (!owner) return 0;
  char program[kRkPathSize] = "";
  sysKrnlGetModulePathName(program, sizeof program);
  CommonState& s = state();

  std::string start;
  // A folder from the caller is used if it can be read. The remembered folder comes in when none
  // was given and the first filter has the same extension as at the last success; otherwise the
  // system chooses.
  if (initialFolder && readable(initialFolder)) {
    start = initialFolder;
  } else if (!initialFolder && filterCount > 0 && filters &&
             lstrcmpiA(s.rememberedExtension.c_str(), extensionOf(filters[0]).c_str()) == 0) {
    QuietErrors quiet;
    if (readable(s.rememberedFolder)) start = s.rememberedFolder;
  }

  std::string filterText;
  if (filterCount > 0 && filters) {
    std::vector<char> buffer(static_cast<size_t>(filterCount) * (sizeof(FilterEntry) + 4) + 2, '\0');
    if (!sysFilebBuildFilter(filters, filterCount, buffer.data(), buffer.size())) {
      SetCurrentDirectoryA(program);
      return 0;
    }
    // The text holds zeros between its strings, so it is taken over with an explicit length; a
    // plain C string copy would stop at the first one.
    filterText.assign(buffer.data(), buffer.size());
    s.filters = filters;
    s.filterCount = filterCount;
  } else {
    s.filters = nullptr;
    s.filterCount = 0;
  }

  char file[kFileBuffer];
  char fileTitle[kFileBuffer];
  OPENFILENAMEA ofn{};
  // Run again before each attempt, because a failed call can leave its own data in the file
  // buffer, such as the size it would have needed.
  auto fill = [&](DWORD flags) {
    std::memset(file, 0, sizeof file);
    std::memset(fileTitle, 0, sizeof fileTitle);
    ofn = OPENFILENAMEA{};
    ofn.lStructSize = sizeof ofn;
    ofn.hwndOwner = owner;
    ofn.hInstance = library().instance;
    ofn.lpstrFilter = filterText.empty() ? allFilesFilter() : filterText.c_str();
    ofn.nFilterIndex = 0;
    ofn.lpstrFile = file;
    ofn.nMaxFile = sizeof file;
    ofn.lpstrFileTitle = fileTitle;
    ofn.nMaxFileTitle = sizeof fileTitle;
    ofn.lpstrInitialDir = start.empty() ? nullptr : start.c_str();
    ofn.lpstrTitle = title;
    ofn.Flags = flags;
    ofn.lpfnHook = filebCommonDlgHook;
  };

  bool chosen = false;
  // The save bit is tested first, so a mode with both bits opens the save dialog. With neither bit
  // no dialog opens and the result is 0.
  if (mode & kSaveMode) {
    for (;;) {
      fill(kSaveFlags);
      if (GetSaveFileNameA(&ofn)) {
        chosen = true;
        break;
      }
      // A cancelled dialog reports error 0 and leaves the loop; a file name error shows a message
      // and opens the dialog again.
      if (!isFileNameError(CommDlgExtendedError())) break;
      showMessage(kMsgFileNameTooLong);
    }
  } else if (mode & kOpenMode) {
    fill(kOpenFlags);
    chosen = GetOpenFileNameA(&ofn) != 0;
  }
  s.filters = nullptr;
  s.filterCount = 0;
  sysWndUpdateWindowAll();

  int result = 0;
  if (chosen) {
    size_t length = strnlen(file, sizeof file);
    // length leaves out the closing zero, so a path of exactly pathSize characters is refused.
    if (!path || length >= pathSize) {
      showMessage(kMsgNameBufferTooSmall);
    } else {
      std::memcpy(path, file, length + 1);
      result = 1;
      s.rememberedExtension = filterCount > 0 && filters ? extensionOf(filters[0]) : std::string();
      char folder[kRkPathSize] = "";
      sysKrnlRemovePathName(file, folder, sizeof folder);
      s.rememberedFolder = folder;
    }
  }
  // The dialog may have changed the current directory. It is set to the program's folder, not to
  // the one in force before the call.
  SetCurrentDirectoryA(program);
  return result;
}

RK_API void filebTouchFileDialog(const char* folder) {
  HWND owner = sysFilebGetOwnerWindow();
  if (!owner) return;
  KeepCurrentDirectory keep;
  char file[kFileBuffer] = "";
  char fileTitle[kFileBuffer] = "";
  OPENFILENAMEA ofn{};
  ofn.lStructSize = sizeof ofn;
  ofn.hwndOwner = owner;
  ofn.hInstance = library().instance;
  ofn.lpstrFilter = allFilesFilter();
  ofn.lpstrFile = file;
  ofn.nMaxFile = sizeof file;
  ofn.lpstrFileTitle = fileTitle;
  ofn.nMaxFileTitle = sizeof fileTitle;
  ofn.lpstrInitialDir = folder;
  ofn.lpstrTitle = "Dummy";
  ofn.Flags = OFN_ENABLEHOOK;
  ofn.lpfnHook = touchHook;
  GetSaveFileNameA(&ofn);
}
