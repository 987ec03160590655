// The program's resources as its sources give them: the start-up failure
// message, the about box and picture window templates, and the picture
// their buttons show.
#include <mutex>

#include "RkPlatform.h"
#include "RkResources.h"
#include "tvornwin.h"

namespace shell {
namespace {

std::vector<uint8_t> aboutTemplate() {
  rk::res::DialogTemplate t(WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME, 0, 0, 180, 64,
                            rkSjis("バージョン情報"));
  t.control("Button", "", kPictureButtonId, BS_OWNERDRAW, 8, 8, 32, 32)
      .control("Static", "TVornWin Version 1.0", -1, SS_LEFT | SS_NOPREFIX, 48, 12, 124, 10)
      .control("Button", "OK", IDOK, BS_DEFPUSHBUTTON | WS_TABSTOP, 122, 44, 50, 14);
  return t.bytes();
}

std::vector<uint8_t> pictureTemplate() {
  rk::res::DialogTemplate t(WS_POPUP | WS_BORDER, 0, 0, 120, 60, "");
  t.control("Button", "", kPictureButtonId, BS_OWNERDRAW, 0, 0, 120, 60);
  return t.bytes();
}

// A small emblem: a red frame around a blue square on white.
std::vector<uint8_t> emblem() {
  return rk::res::dibFromPicture({"RRRRRRRRRRRR",
                                  "R..........R",
                                  "R..BBBBBB..R",
                                  "R..BBBBBB..R",
                                  "R..BBBBBB..R",
                                  "R..BBBBBB..R",
                                  "R..........R",
                                  "RRRRRRRRRRRR"},
                                 {{'R', RGB(192, 0, 0)}, {'B', RGB(0, 0, 160)}, {'.', RGB(255, 255, 255)}});
}

}  // namespace

HMODULE programModule() { return rkModuleFromAddress(reinterpret_cast<const void*>(&programModule)); }

void registerResources() {
  static std::once_flag once;
  std::call_once(once, [] {
    HMODULE module = programModule();
    rk::res::addString(module, kMsgSocketStartFailed, rkSjis("Windows ｿｹｯﾄの初期化に失敗しました。"));
    rk::res::add(module, RT_DIALOG, MAKEINTRESOURCEA(kAboutDialogId), aboutTemplate());
    rk::res::add(module, RT_DIALOG, MAKEINTRESOURCEA(kPictureDialogId), pictureTemplate());
    rk::res::add(module, RT_BITMAP, MAKEINTRESOURCEA(kPictureBitmapId), emblem());
  });
}

}  // namespace shell
