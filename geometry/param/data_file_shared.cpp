// The message boxes of the parameter-table and property data files (the
// catalogue's text with a path put in, after a warning beep, in the warning
// caption) and the place of the temporary file a save writes first.
#include <cstring>
#include <string>

#include "RkPlatform.h"
#include "RkSrvc32/messages.h"
#include "RkSys32.h"
#include "RkWin.h"
#include "param/data_files.h"

namespace rkparam {

namespace {

constexpr int kCatalogueTextSize = 254;
constexpr int kShownTextSize = 1025;  // the longest text wsprintfA writes, and its zero
constexpr uint16_t kExclamation = 48;

// The folder text names a root or the current folder: the name follows at once.
bool rootOrEmpty(const char* folder) {
  size_t n = std::strlen(folder);
  if (n == 0) return true;
  char last = folder[n - 1];
  return last == ':' || ((last == '\\' || last == '/') && rkIsPathSeparatorAt(folder, n - 1));
}

}  // namespace

void showPathMessage(MsgId id, const char* path) {
  char format[kCatalogueTextSize] = "";
  sysMsgLoadStringResource(id, format, sizeof format);
  char text[kShownTextSize] = "";
  wsprintfA(text, format, path);
  MessageBeep(kExclamation);
  tvsMsgStringBoxGetAnswer(text, kMsgCaptionWarning, kExclamation, id);
}

void showMessage(MsgId id) {
  MessageBeep(kExclamation);
  sysMsgIdBoxGetAnswer(id, kMsgCaptionWarning, kExclamation);
}

bool temporaryPathFor(const char* path, const char* name, char* out) {
  char folder[kRkPathSize] = "";
  if (!sysKrnlRemovePathName(path, folder, sizeof folder)) return false;
  std::string t = std::string(folder) + (rootOrEmpty(folder) ? "" : "\\") + name;
  if (t.size() > kRkPathMaxLength) return false;
  std::strcpy(out, t.c_str());
  return true;
}

}  // namespace rkparam
