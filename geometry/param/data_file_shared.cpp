// The message boxes of the parameter-table files: the catalogue's text with
// a path put in, after a warning beep, in the warning caption.
#include <cstring>

#include "RkSrvc32/messages.h"
#include "RkWin.h"
#include "param/csv_ops.h"

namespace rkparam {

namespace {

constexpr int kCatalogueTextSize = 254;
constexpr int kShownTextSize = 1025;  // the longest text wsprintfA writes, and its zero
constexpr uint16_t kExclamation = 48;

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

}  // namespace rkparam
