// The macro library's string table: the texts of its compile and run-time
// errors, written here in UTF-8 and registered in code page 932 under the
// library's module, from which every message is loaded by id.
#include "messages.h"

#include "RkPlatform.h"
#include "RkResources.h"
#include "macro_limits.h"

namespace mac {

namespace {

// Both fields refer to constants of the program, so the table needs no set-up and no freeing.
struct MessageText {
  int id;
  const char* utf8;
};

// A new MessageId needs a row here too: without one registerMessages adds nothing for it, and
// messageText finds no text of this table under that id.
const MessageText kMessages[] = {
    {kMsgNoMemory, "メモリーが足りません"},
    {kMsgNotGlobal, "グローバル変数ではありません"},
    {kMsgKindDiffers, "変数の型が違います"},
    {kMsgBadMember, "メンバーの指定に誤りがあります"},
    {kMsgUndefined, "変数が未定義です"},
    {kMsgCommandName, "コマンド名を変数名に使用しています"},
    {kMsgLabelUse, "ラベルの使用方が間違っています"},
    {kMsgLabelTwice, "ラベルは既に宣言されています"},
    {kMsgNumberTooLong, "数値の桁が多すぎます"},
    {kMsgBadNumber, "数値が無効です"},
    {kMsgStringTooLong, "文字列が長すぎます"},
    {kMsgStringOpen, "文字列が終了していません"},
    {kMsgNameTooLong, "シンボルが長すぎます"},
    {kMsgFloatingPoint, "Floating point exeception"},
    {kMsgProgramTooLarge, "プログラムが大きすぎます"},
    {kMsgStackUnderflow, "スタック・アンダーフロー"},
    {kMsgStackOverflow, "スタック・オーバーフロー"},
    {kMsgLoopsTooDeep, "ループの入れ子が深すぎます"},
    {kMsgCallsTooDeep, "関数呼び出しの入れ子が深すぎます"},
    {kMsgOperationLimit, "実行回数が上限を超えました"},
    {kMsgBadValue, "値が無効です"},
    {kMsgBadVariable, "変数の指定が間違っています"},
    {kMsgBadLeft, "左辺式が不適切です"},
    {kMsgBadAssign, "代入エラー"},
    {kMsgBadRight, "右辺式が不適切です"},
    {kMsgLabelUndefined, "ラベルが未定義です"},
    {kMsgBreakPlace, "BREAKの位置が正しくありません"},
    {kMsgContinuePlace, "CONTINUEの位置が正しくありません"},
    {kMsgTooFewArguments, "引数が足りません"},
    {kMsgTooManyArguments, "引数が多すぎます"},
    {kMsgIndexNotInteger, "配列の添字が整数ではありません"},
    {kMsgIndexRange, "配列の添字が範囲外です"},
};

}  // namespace

// The reference is writable and is how the module gets set. Until that is done it reads as null.
HMODULE& libraryModule() {
  static HMODULE module = nullptr;
  return module;
}

// A null module registers nothing. Each text is converted from UTF-8 here, so the loader can read
// it back as bytes without a conversion of its own.
void registerMessages(HMODULE module) {
  if (!module) return;
  for (const MessageText& m : kMessages) rk::res::addString(module, static_cast<UINT>(m.id), rkSjis(m.utf8));
}

std::string messageText(int id) {
  char buffer[kMessageTextMax + 1] = "";
  // LoadStringA returns the length without the terminating zero and cuts a longer text to fit the
  // buffer; 0 means that no text was loaded.
  int length = LoadStringA(libraryModule(), static_cast<UINT>(id), buffer, sizeof buffer);
  return length > 0 ? std::string(buffer, static_cast<size_t>(length)) : std::string();
}

}  // namespace mac
