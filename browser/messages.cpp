// The browser's message boxes: catalogue messages with the warning caption
// and the exclamation icon after a beep, questions, and catalogue texts
// with a name or path put in place of their %s.
#include <cstring>
#include <string>

#include "RkSrvc32/messages.h"
#include "browser_internal.h"

namespace fileb {

namespace {
constexpr int kCatalogueTextSize = 1024;
}  // namespace

int showMessage(MsgId id, bool beep) {
  if (beep) MessageBeep(kExclamation);
  return sysMsgIdBoxGetAnswer(id, kMsgCaptionWarning, kExclamation);
}

int askMessage(MsgId id, MsgId caption, uint16_t style) {
  MessageBeep(style & MB_ICONMASK);
  return sysMsgIdBoxGetAnswer(id, caption, style);
}

std::string formatMessage(MsgId id, const char* text) {
  char format[kCatalogueTextSize] = "";
  sysMsgLoadStringResource(id, format, sizeof format);
  std::string out(format);
  size_t at = out.find("%s");
  if (at != std::string::npos) out.replace(at, 2, text ? text : "");
  return out;
}

int showTextMessage(MsgId id, const char* text, uint16_t style, bool beep) {
  std::string shown = formatMessage(id, text);
  if (beep) MessageBeep(style & MB_ICONMASK);
  return tvsMsgStringBoxGetAnswer(shown.c_str(), kMsgCaptionWarning, style, id);
}

}  // namespace fileb
