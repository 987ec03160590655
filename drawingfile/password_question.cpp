// What the password question does with its buttons. The typed text is
// compared byte for byte with the password the file holds; it is never
// kept or written anywhere.
#include "password_question.h"

#include <cstring>

#include "RkMsgId.h"
#include "RkSrvc32/messages.h"
#include "RkSys32.h"
#include "RkWin.h"

namespace nf {

// Keeps one question for the whole process: setPasswordQuestion replaces it, and passwordFileName
// and passwordCommand then answer the dialog from that record.
PasswordQuestion& passwordQuestion() {
  static PasswordQuestion q;
  return q;
}

void setPasswordQuestion(const char* path, const char* password) {
  PasswordQuestion& q = passwordQuestion();
  // Zeroing the whole record first leaves a terminator behind both bounded copies and an empty
  // field for a null argument.
  q = PasswordQuestion{};
  if (path) std::strncpy(q.path, path, sizeof q.path - 1);
  if (password) std::strncpy(q.password, password, sizeof q.password - 1);
}

bool passwordFileName(char* out, int size) {
  if (!out || size <= 0) return false;
  char name[kPasswordPathSize] = {};
  if (!sysKrnlRemoveFileName(passwordQuestion().path, name, sizeof name)) return false;
  char shortened[kPasswordPathSize] = {};
  const char* shown = sysKrnlGetCompFileName(name, shortened, sizeof shortened, 8) ? shortened : name;
  // A name too long is refused, not cut: with a size of 260, 259 bytes still fit beside the
  // terminator.
  if (std::strlen(shown) >= static_cast<size_t>(size)) return false;
  std::strcpy(out, shown);
  return true;
}

int passwordCommand(int button, const char* typed) {
  switch (button) {
    case IDOK: {
      if (!typed || !*typed) return kPasswordStays;
      size_t n = strnlen(typed, kPasswordTypedMax);
      const char* stored = passwordQuestion().password;
      // Lengths are compared first, so a mere beginning does not pass: abc against a stored abcd
      // fails at 3 against 4.
      if (n != std::strlen(stored) || std::memcmp(typed, stored, n) != 0) {
        sysMsgIdBoxGetAnswer(kMsgWrongPassword, kMsgCaptionNotice, MB_ICONEXCLAMATION);
        return kPasswordStays;
      }
      return kPasswordRight;
    }
    case IDCANCEL: return kPasswordCancelled;
    case kPasswordAbortButton: return kPasswordAborted;
    default: return kPasswordStays;
  }
}

}  // namespace nf
