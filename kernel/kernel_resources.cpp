// The kernel's resources as its sources give them: the frame's caption,
// the icons of the frame and of drawing windows, the abort dialog's
// template (a caption, a static text and one Cancel button), the bars'
// texts and the command bar's button pictures.
#include "kernel_resources.h"

#include "RkPlatform.h"
#include "RkResources.h"

#include <string>

namespace krnl {

namespace {

constexpr int kIconSide = 32;

std::vector<uint8_t> abortTemplate() {
  rk::res::DialogTemplate t(WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME, 0, 0, 160, 52, "");
  t.control("Static", "", kAbortTextId, SS_LEFT | SS_NOPREFIX, 8, 8, 144, 10)
      .control("Button", rkSjis("中止"), kAbortButtonId, BS_DEFPUSHBUTTON | WS_TABSTOP, 55, 28, 50, 14);
  return t.bytes();
}

// The text-entry box: a frameless popup without controls (its edit is made
// when it starts); the macro dialog: an empty captioned dialog.
std::vector<uint8_t> textEntryTemplate() {
  return rk::res::DialogTemplate(WS_POPUP | DS_MODALFRAME, 0, 0, 248, 20, "").bytes();
}
std::vector<uint8_t> macroTemplate() {
  return rk::res::DialogTemplate(WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME, 0, 0, 160, 80,
                                 rkSjis("マクロコマンド"))
      .bytes();
}

// A menu text with its mnemonic group: letter and half-width katakana.
std::string withGroup(const char* utf8, char letter, uint8_t katakana) {
  std::string text = rkSjis(utf8);
  text += '(';
  text += '\x1E';
  text += letter;
  text += '\x1F';
  text += static_cast<char>(katakana);
  text += ')';
  return text;
}

struct KernelString {
  UINT id;
  const char* utf8;
};

constexpr KernelString kStrings[] = {
    {116, "未定義"},
    {117, "未定義"},
    {142, "システムメニュー"},
    {143, "元のサイズに戻す"},
    {144, "移動"},
    {145, "サイズ変更"},
    {146, "アイコン化"},
    {147, "最大表示"},
    {148, "閉じる"},
    {149, "アプリケーションの切り替え"},
    {150, "次のウィンドウに移る"},
    {151, "ウィンドウの切り替え"},
    {152, "このファイルを開きます"},
    {155, "コマンド実行の中止"},
    {156, "ダイアログボックスの表示"},
    {157, "サブコマンドメニューの選択"},
    {158, "サブコマンドボタンの選択"},
    {124, "自由点"},
    {125, "自動認識"},
    {126, "既存点"},
    {127, "ｸﾞﾘｯﾄﾞ点"},
    {128, "要素上点"},
    {129, "要素交点"},
    {130, "要素中点"},
    {131, "仮想線認識"},
    {139, "最終指示点"},
    {140, "実"},
    {141, "仮"},
    {159, "mm"},
    {160, "m"},
    {161, "km"},
    {162, "in"},
    {163, "DEG"},
    {164, "DMS"},
    {172, "座標点入力"},
    {173, "色"},
    {174, "線種"},
    {175, "ペン番号"},
    {176, "寸法線間隔"},
    {177, "実・仮想モード"},
    {178, "レイヤ番号"},
    {179, "長さ単位"},
    {180, "角度単位"},
    {181, "仮想尺度"},
    {183, "メッセージ"},
    {182, "ポイントモード"},
    {184, "座標"},
    {185, "サブコマンドメニュー"},
    {186, "コマンドライン"},
    {188, "コマンドヒストリーの一覧"},
    {190, "コマンド同グループの一覧"},
    {196, "ｸﾞﾘｯﾄﾞ表示"},
    {197, "最終表示"},
    {198, "矩形指定で開く"},
    {113, "ｳｨﾝﾄﾞｳ"},
    {114, "編集"},
    {121, "ﾌｧｲﾙ"},
    {194, "オブジェクトの編集"},
    // The direct macro's menu title and explanation.
    {119, "ダイレクトマクロ"},
    {120, "マクロスクリプトのダイレクト入力実行"},
    // The point-extraction commands: menu texts and explanations, prompts.
    {1002, "円、円弧の中心点"},
    {1003, "円、円弧の中心点"},
    {1012, "2直線の延長交点"},
    {1013, "2直線の延長交点"},
    {1022, "角度と直線の交点"},
    {1023, "角度と直線の交点"},
    {1032, "直線と垂線の交点"},
    {1033, "直線と垂線の交点"},
    {1100, "円、円弧を指定"},
    {1101, "1番目の直線を指定"},
    {1102, "2番目の直線を指定"},
    {1103, "角度を指定"},
    {1104, "直線を指定"},
    {1105, "直線を指定"},
};

// The definition files of the configuration folder and the names of the
// kernel's own commands.
constexpr KernelString kAsciiStrings[] = {
    {105, "tvornwin.mnu"},   {106, "tvornwin.acl"},   {107, "iconfull.mic"},   {108, "toolbox.mnu"},
    {109, "dragmenu.mnu"},   {111, "maw"},            {118, "_DirectMacro"},   {1000, "_ExtPntArcCpt"},
    {1010, "_ExtPntLinCrs"}, {1020, "_ExtPntRadEnt"}, {1030, "_ExtPntLinPer"},
};

// The kernel keys: help, cancel, dialog, the popups at the mouse, full
// screen, sub-command slots (Ctrl+0 the tenth) and their lists, and the
// F10 combinations consumed.
std::vector<uint8_t> kernelKeys() {
  constexpr BYTE kKey = FVIRTKEY | FNOINVERT;
  std::vector<ACCEL> keys;
  for (WORD i = 0; i <= 9; ++i) keys.push_back({kKey | FCONTROL, static_cast<WORD>('0' + i), static_cast<WORD>(0xE408 + i)});
  for (WORD i = 0; i <= 9; ++i) {
    keys.push_back({kKey | FCONTROL | FSHIFT, static_cast<WORD>('0' + i), static_cast<WORD>(0xE412 + i)});
  }
  keys.push_back({kKey, VK_F1, 0xE400});
  keys.push_back({kKey, VK_F2, 0xE401});
  for (WORD i = 0; i < 6; ++i) keys.push_back({kKey, static_cast<WORD>(VK_F4 + i), static_cast<WORD>(0xE402 + i)});
  keys.push_back({kKey | FSHIFT, VK_F10, 0xE41C});
  keys.push_back({kKey | FCONTROL, VK_F10, 0xE41D});
  keys.push_back({kKey | FCONTROL | FSHIFT, VK_F10, 0xE41E});
  return rk::res::acceleratorTable(keys);
}

// The two bitmap buttons' pictures: a cross for Cancel, a small window
// with a title bar for Dialog, on the button face's light grey.
std::vector<uint8_t> buttonPicture(bool dialog, int side) {
  std::vector<std::string> rows(static_cast<size_t>(side), std::string(static_cast<size_t>(side), '.'));
  const int m = side / 5;
  for (int y = m; y < side - m; ++y) {
    for (int x = m; x < side - m; ++x) {
      char& c = rows[static_cast<size_t>(y)][static_cast<size_t>(x)];
      if (dialog) {
        bool edge = y == m || y == side - m - 1 || x == m || x == side - m - 1;
        c = y <= m + 2 ? 'b' : edge ? 'k' : 'w';
      } else if (x - y == 0 || x - y == 1 || x + y == side - 1 || x + y == side) {
        c = 'r';
      }
    }
  }
  return rk::res::dibFromPicture(rows, {{'.', RGB(192, 192, 192)},
                                        {'r', RGB(192, 0, 0)},
                                        {'b', RGB(0, 0, 128)},
                                        {'k', RGB(0, 0, 0)},
                                        {'w', RGB(255, 255, 255)}});
}

// The ribbon's button pictures: cells of one strip, each a light-grey
// square with a dark frame and its own pattern of dots (the cell's index
// in binary), so that every picture differs from the others.
std::vector<uint8_t> ribbonStrip(int cellWidth, int cellHeight) {
  constexpr int kColumns = 11, kRows = 4;
  std::vector<std::string> rows(static_cast<size_t>(cellHeight * kRows),
                                std::string(static_cast<size_t>(cellWidth * kColumns), '.'));
  for (int cell = 0; cell < kColumns * kRows; ++cell) {
    const int x0 = (cell % kColumns) * cellWidth, y0 = (cell / kColumns) * cellHeight;
    for (int y = 2; y < cellHeight - 2; ++y) {
      for (int x = 2; x < cellWidth - 2; ++x) {
        const bool edge = y == 2 || y == cellHeight - 3 || x == 2 || x == cellWidth - 3;
        const int bit = (x - 3) / 2 + ((y - 3) / 2) * 4;
        const bool dot = !edge && bit >= 0 && bit < 6 && ((cell + 1) >> bit & 1);
        rows[static_cast<size_t>(y0 + y)][static_cast<size_t>(x0 + x)] = edge ? 'k' : dot ? 'b' : 'w';
      }
    }
  }
  return rk::res::dibFromPicture(rows, {{'.', RGB(192, 192, 192)},
                                        {'k', RGB(0, 0, 0)},
                                        {'b', RGB(0, 0, 128)},
                                        {'w', RGB(255, 255, 255)}});
}

}  // namespace

void registerKernelResources(HMODULE module) {
  if (!module) return;
  rk::res::addString(module, kStringFrameCaption, "T-Vorn Larchet");
  rk::res::add(module, RT_ICON, MAKEINTRESOURCEA(kIconFrame), rk::res::solidDib(kIconSide, kIconSide, RGB(0, 0, 128)));
  rk::res::add(module, RT_ICON, MAKEINTRESOURCEA(kIconDrawingWindow),
               rk::res::solidDib(kIconSide, kIconSide, RGB(0, 128, 128)));
  rk::res::add(module, RT_DIALOG, MAKEINTRESOURCEA(kDialogAbort), abortTemplate());
  rk::res::add(module, RT_DIALOG, MAKEINTRESOURCEA(kDialogTextEntry), textEntryTemplate());
  rk::res::add(module, RT_DIALOG, MAKEINTRESOURCEA(kDialogMacro), macroTemplate());
  for (const KernelString& k : kStrings) rk::res::addString(module, k.id, rkSjis(k.utf8));
  rk::res::addString(module, kStringCancelButton, withGroup("中止", 'R', 0xD8));
  rk::res::addString(module, kStringDialogButton, withGroup("ダイアログボックス", 'D', 0xC0));
  rk::res::addString(module, kStringHistoryMenu, withGroup("ヒストリー", 'H', 0xCB));
  rk::res::addString(module, kStringGroupMenu, withGroup("同グループ", 'G', 0xB8));
  for (const KernelString& k : kAsciiStrings) rk::res::addString(module, k.id, k.utf8);
  rk::res::addString(module, 193, withGroup("オブジェクト", 'O', 0xB5));
  rk::res::add(module, RT_ACCELERATOR, MAKEINTRESOURCEA(kAcceleratorKernelKeys), kernelKeys());
  constexpr int kSmallSide = 12, kLargeSide = 16;
  rk::res::add(module, RT_BITMAP, MAKEINTRESOURCEA(kBitmapCancelSmall), buttonPicture(false, kSmallSide));
  rk::res::add(module, RT_BITMAP, MAKEINTRESOURCEA(kBitmapCancelLarge), buttonPicture(false, kLargeSide));
  rk::res::add(module, RT_BITMAP, MAKEINTRESOURCEA(kBitmapDialogSmall), buttonPicture(true, kSmallSide));
  rk::res::add(module, RT_BITMAP, MAKEINTRESOURCEA(kBitmapDialogLarge), buttonPicture(true, kLargeSide));
  rk::res::add(module, RT_BITMAP, MAKEINTRESOURCEA(kBitmapRibbonSmall), ribbonStrip(14, 12));
  rk::res::add(module, RT_BITMAP, MAKEINTRESOURCEA(kBitmapRibbonLarge), ribbonStrip(20, 16));
  // The ribbon's default layout: one byte per place (gap 0xA5).
  rk::res::addString(module, kStringRibbonLayout,
                     "\xAE\xA5\xAB\xA5\xAD\xA5\xAC\xA5\xB1\xA5\xC5\xC6\xA5\xB6\xA5\xB0\xB5\xA5\xC9\xCA\xA5\xCD\xCE\xCF\xD0");
}

}  // namespace krnl
