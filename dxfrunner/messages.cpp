// The runner's message boxes, through the platform's message-box sink: a
// hidden child must never wait for a click, so nothing here blocks.
#include "RkPlatform.h"
#include "RkWin.h"
#include "runner.h"

namespace {

constexpr const char* kCaption = "VANTREL";

void show(const char* text) { MessageBoxA(nullptr, text, kCaption, MB_OK | MB_ICONWARNING); }

}  // namespace

void showChildStartFailed() { show(rkSjis("子プロセスの起動に失敗しました。作業を中止します。")); }

void showPasswordProtected() { show(rkSjis("このデータはパスワードが設定されていますので処理できません。")); }

void showWriteError() { show(rkSjis("書き込みエラーが発生しました。\n作業ディスクの空き容量を確認して下さい。")); }

void showEngineStopped() { show(rkSjis("stopEngine() によるプロセス中止")); }
