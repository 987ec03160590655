// The password question of a protected drawing file: the path asked about
// and the password stored in it, kept while the question is open, and what
// the question's buttons do. The dialog that shows it runs these calls.
#pragma once

#include <cstddef>

#include "RkFileInfo.h"

namespace nf {

constexpr size_t kPasswordPathSize = 260;
constexpr size_t kPasswordTypedMax = 260;  // bytes of a typed text that are compared
constexpr int kPasswordStays = -1;

// The dialog's controls and its end codes.
constexpr int kPasswordDialog = 101;
constexpr int kPasswordFileNameEdit = 1202;
constexpr int kPasswordEdit = 1203;
constexpr int kPasswordAbortButton = 1204;
constexpr int kPasswordRight = 3;
constexpr int kPasswordCancelled = 2;
constexpr int kPasswordAborted = 1;

struct PasswordQuestion {
  char path[kPasswordPathSize] = {};
  char password[kRkFileInfoTextSize] = {};
};
// Process-wide, overwritten by the next question.
PasswordQuestion& passwordQuestion();

// Keeps the path and the stored password for the question.
void setPasswordQuestion(const char* path, const char* password);
// The file-name part of the kept path as the question shows it, shortened
// for display when that succeeds; false when it cannot be taken (the
// question then ends with 0).
bool passwordFileName(char* out, int size);
// A press of a button with the text typed so far: the end code, or
// kPasswordStays when the question stays open (an empty text on OK; a
// wrong text, which also shows its message).
int passwordCommand(int button, const char* typed);
// Asks the kept question in its dialog over the frame window: 3 when the
// right password was typed, 2 Cancel, 1 Abort, 0 when it could not be asked.
int askPassword();

}  // namespace nf
