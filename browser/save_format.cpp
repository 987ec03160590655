// The save format choice: the revision text a save over a native file is to
// carry. A current file keeps the current text without a question; a file
// of another generation, or a save without a file, asks in a small dialog
// whether to save as version 4.0 or 3.0.
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "RkDocIo.h"
#include "RkFile32/native_file.h"
#include "RkResources.h"
#include "RkRtl32.h"
#include "RkSys32.h"
#include "RkSys32/utilities.h"
#include "browser_internal.h"
#include "browser_resources.h"

namespace fileb {

namespace {

constexpr char kCurrentRevision[] = "T-Vorn Larchet V4.0/W";
constexpr char kPreviousRevision[] = "T-Vorn Larchet V3.0/W";
constexpr int kVersion4 = 5012, kVersion3 = 5011, kHelpButton = 100, kFileLine = 5013, kQuestion = 5014, kIcon = 5015;
constexpr size_t kLineWidth = 50;
constexpr int kFormatBufferSize = 50;

struct SaveFormatState {
  std::string line;  // the file's line of dialog 5001 (empty: none)
};

SaveFormatState& state() {
  static SaveFormatState s;
  return s;
}

bool leadAt(const std::string& text, size_t i) {
  return IsDBCSLeadByteIntoStringPoint(text.c_str(), static_cast<int>(i)) != 0;
}

// Where a display line longer than 50 bytes is cut: a double-byte
// character standing at the cut keeps the line whole at 51 bytes or is
// moved to the next line.
size_t cutOf(const std::string& line) {
  size_t n = line.size();
  if (n <= kLineWidth) return n;
  if (leadAt(line, kLineWidth - 1)) return n == kLineWidth + 1 ? n : kLineWidth - 1;
  if (n == kLineWidth + 1) return n;
  if (n == kLineWidth + 2) return leadAt(line, kLineWidth) ? kLineWidth - 2 : n;
  return kLineWidth;
}

// The text broken into display lines (at line feeds, and long lines as
// cutOf says), joined with line feeds; `count` gets their number.
std::string breakDisplayLines(const std::string& text, int* count) {
  std::string out;
  int lines = 0;
  size_t at = 0;
  while (at <= text.size()) {
    size_t end = text.find('\n', at);
    std::string line = text.substr(at, end == std::string::npos ? std::string::npos : end - at);
    do {
      size_t cut = cutOf(line);
      if (lines++) out += '\n';
      out += line.substr(0, cut);
      line.erase(0, cut);
    } while (!line.empty());
    if (end == std::string::npos) break;
    at = end + 1;
  }
  if (count) *count = lines;
  return out;
}

void moveDown(HWND dialog, int id, int by) {
  HWND control = GetDlgItem(dialog, id);
  if (!control) return;
  RECT r;
  GetWindowRect(control, &r);
  MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT*>(&r), 2);
  MoveWindow(control, r.left, r.top + by, r.right - r.left, r.bottom - r.top, FALSE);
}

void layOutLine(HWND dialog) {
  int count = 0;
  std::string text = breakDisplayLines(state().line, &count);
  int unit = HIWORD(GetDialogBaseUnits());
  HWND label = GetDlgItem(dialog, kFileLine);
  RECT r;
  GetWindowRect(label, &r);
  MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT*>(&r), 2);
  MoveWindow(label, r.left, r.top, r.right - r.left, count * unit + 1, FALSE);
  SetWindowTextA(label, text.c_str());
  int extra = std::max((count - 1) * unit + 1, 0);
  for (int id : {kQuestion, kVersion4, kVersion3, IDCANCEL, kHelpButton}) moveDown(dialog, id, extra);
  RECT w;
  GetWindowRect(dialog, &w);
  MoveWindow(dialog, w.left, w.top, w.right - w.left, w.bottom - w.top + extra, FALSE);
}

// The dialog's centre on the owner's centre, never above or left of the
// screen's origin.
void placeOverOwner(HWND dialog) {
  HWND owner = GetParent(dialog);
  if (!owner) owner = GetWindow(dialog, GW_OWNER);
  RECT o, w;
  GetWindowRect(owner ? owner : GetDesktopWindow(), &o);
  GetWindowRect(dialog, &w);
  int width = w.right - w.left, height = w.bottom - w.top;
  int x = std::max((o.left + o.right) / 2 - width / 2, 0), y = std::max((o.top + o.bottom) / 2 - height / 2, 0);
  MoveWindow(dialog, x, y, width, height, FALSE);
}

INT_PTR saveFormatProc(HWND dialog, UINT message, WPARAM wParam, LPARAM) {
  switch (message) {
    case WM_INITDIALOG:
      SendDlgItemMessageA(dialog, kIcon, STM_SETICON, reinterpret_cast<WPARAM>(LoadIconA(nullptr, IDI_ASTERISK)), 0);
      if (GetDlgItem(dialog, kFileLine) && !state().line.empty()) layOutLine(dialog);
      placeOverOwner(dialog);
      return TRUE;
    case WM_COMMAND:
      if (LOWORD(wParam) == kHelpButton) {
        tvsHelpCallCommand(nullptr);
      } else {
        EndDialog(dialog, LOWORD(wParam));
      }
      return TRUE;
    default: return kNotHandled;
  }
}

// The file's revision text, or the current one when it cannot be read;
// false when the file cannot be opened.
bool revisionOf(const char* path, std::string* out) {
  RtlFile file(OpenFile32(path, OF_READ | OF_SHARE_DENY_WRITE));
  if (!file.open()) return false;
  char text[64] = "";
  *out = sysReadRevision(file.get(), text) ? std::string(text) : std::string(kCurrentRevision);
  return true;
}

std::string fileLine(const char* path, const std::string& revision) {
  char format[kFormatBufferSize + 1] = "";
  if (LoadStringA(library().instance, kStringFileFormat, format, kFormatBufferSize) <= 0) return {};
  std::string line(format);
  std::string name = fileNameOf(path);
  size_t at = line.find("%s");
  if (at != std::string::npos) line.replace(at, 2, name);
  at = line.find("%s", at == std::string::npos ? 0 : at + name.size());
  if (at != std::string::npos) line.replace(at, 2, revision);
  return line;
}

}  // namespace

std::vector<uint8_t> saveFormatTemplate(bool withFile) {
  DWORD style = WS_POPUP | DS_MODALFRAME | (withFile ? 0 : WS_CAPTION | WS_SYSMENU);
  rk::res::DialogTemplate t(style, 0, 0, 230, withFile ? 62 : 52, withFile ? "" : sjis("T-Vorn Larchet [注意]"));
  t.font(8, "System").control("Static", "", kIcon, SS_ICON, 8, 8, 20, 20);
  int y = 12;
  if (withFile) {
    t.control("Static", sjis("ファイル"), kFileLine, SS_LEFT | SS_NOPREFIX, 36, 8, 188, 9);
    y = 22;
  }
  t.control("Static", sjis("保存する形式を指定して下さい。"), kQuestion, SS_LEFT, 36, y, 188, 9)
      .control("Button", sjis("V4.0形式"), kVersion4, BS_DEFPUSHBUTTON | WS_TABSTOP, 8, y + 18, 50, 14)
      .control("Button", sjis("V3.0形式"), kVersion3, BS_PUSHBUTTON | WS_TABSTOP, 64, y + 18, 50, 14)
      .control("Button", sjis("取消"), IDCANCEL, BS_PUSHBUTTON | WS_TABSTOP, 120, y + 18, 50, 14)
      .control("Button", sjis("ﾍﾙﾌﾟ(\x1E" "H\x1F" "ﾍ)"), kHelpButton, BS_PUSHBUTTON | WS_TABSTOP, 176, y + 18, 50, 14);
  return t.bytes();
}

}  // namespace fileb

using namespace fileb;

RK_API int sysFilebGetFileRevision(const char* path, char* revision) {
  if (!revision) return 0;
  std::string fileRevision;
  state() = SaveFormatState{};
  if (path) {
    if (sysFilebCheckFileExt(path) == kFileKindNone || !revisionOf(path, &fileRevision)) return 0;
    if (fileRevision == kCurrentRevision) {
      std::strcpy(revision, kCurrentRevision);
      return 1;
    }
    state().line = fileLine(path, fileRevision);
  }
  int id = path ? kSaveFormatWithFile : kSaveFormatNoFile;
  INT_PTR answer = DialogBoxParamA(library().instance, MAKEINTRESOURCEA(id), sysDlgGetParentWindow(), saveFormatProc, 0);
  if (answer == kVersion4 || answer == kVersion3) {
    std::strcpy(revision, answer == kVersion4 ? kCurrentRevision : kPreviousRevision);
    return 1;
  }
  return 0;
}
