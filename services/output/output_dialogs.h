// The control ids of the output services' dialogs and the calls the dialog
// files share.
#pragma once

#include "RkWin.h"

namespace out {

// Dialog 100, the output settings.
constexpr int kSettingsDialog = 100;
constexpr int kSetupButton = 101;     // "設定..."
constexpr int kHelpButton = 102;      // "ﾍﾙﾌﾟ"
constexpr int kDeviceCombo = 104;
constexpr int kDeviceLabel = 105;
constexpr int kFontButton = 108;      // "ﾌｫﾝﾄ..."
constexpr int kPaperGroup = 109;
constexpr int kPaperWidth = 110;
constexpr int kPaperHeight = 111;
constexpr int kPaperXLabel = 112;
constexpr int kPaperYLabel = 113;
constexpr int kPaperXUnit = 115;
constexpr int kPaperYUnit = 116;
constexpr int kOutputButton = 117;    // "出力"
constexpr int kPenNumbers = 600;      // "ペン番号有効"
constexpr int kWhiteOutput = 601;     // "白色出力"
constexpr int kTextSize = 602;        // "シート枠倍率の文字サイズ反映"
constexpr int kMonoPrint = 603;       // "白黒出図"
constexpr int kPenWidths = 604;       // "ペン幅出力"
constexpr int kOutputResult = 101;    // the end code of "出力"

// Dialogs 109 (with "中止") and 500, the output confirmation.
constexpr int kConfirmWithStop = 109;
constexpr int kConfirmDialog = 500;
constexpr int kStopButton = 3;        // "中止"
constexpr int kToFileCheck = 107;     // "ファイルに出力"
constexpr int kPrinterField = 501;
constexpr int kFileNameField = 502;

// The abort dialog and the print font's dialog by name.
constexpr const char* kAbortDialog = "AbortDlg";
constexpr const char* kFontDialog = "FONTSELECT";

// Both dialogs refuse with no printer at all (message 11106), while a job
// runs and for another kind.
bool dialogsRefused(int kind);

// The services library's module, which holds the templates.
HINSTANCE outputModule();

// The print font chosen for the context's device; nonzero when one was chosen.
int sysOutChoosePrintFont(HWND owner, HDC dc);

}  // namespace out
