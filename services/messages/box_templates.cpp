// The six templates of the message box, one per button set: a modal frame
// with caption and system menu, the text control, the icon control and a
// row of 40 x 14 buttons (the first the default, help last). Captions hold
// their mnemonic letter between 0x1E and 0x1F followed by its kana.
#include "box_templates.h"

#include <vector>

#include "RkPlatform.h"
#include "RkResources.h"

namespace msg {

namespace {

constexpr int kButtonWidth = 40;
constexpr int kButtonHeight = 14;
constexpr int kButtonStep = 52;   // x = 12, 64, 116, 168
constexpr int kFirstButtonX = 12;
constexpr int kTextX = 42;
constexpr int kTextY = 12;
constexpr int kTextHeight = 8;
constexpr int kIconX = 11;
constexpr int kIconY = 5;
constexpr int kIconSide = 22;

struct ButtonLayout {
  int id;
  const char* utf8;
};

struct TemplateLayout {
  UINT id;
  int cx, cy;
  int buttonY;
  int textWidth;
  std::vector<ButtonLayout> buttons;  // left to right
};

// The caption texts; "\x1E" "A\x1F" keeps the letter out of the escape.
const char* const kAbort = "中止(\x1E" "A\x1F" "ﾁ)";
const char* const kRetry = "再試行(\x1E" "R\x1F" "ｻ)";
const char* const kIgnore = "無視(\x1E" "I\x1F" "ﾑ)";
const char* const kHelp = "ﾍﾙﾌﾟ(\x1E" "H\x1F" "ﾍ)";
const char* const kYes = "はい(\x1E" "Y\x1F" "ﾊ)";
const char* const kNo = "いいえ(\x1E" "N\x1F" "ｲ)";
const char* const kOk = "了解";
const char* const kCancel = "取消";

std::vector<TemplateLayout> templateLayouts() {
  return {
      {103, 220, 56, 32, 166, {{IDABORT, kAbort}, {IDRETRY, kRetry}, {IDIGNORE, kIgnore}, {kBoxHelpId, kHelp}}},
      {104, 116, 56, 32, 66, {{IDOK, kOk}, {kBoxHelpId, kHelp}}},
      {105, 168, 60, 36, 114, {{IDOK, kOk}, {IDCANCEL, kCancel}, {kBoxHelpId, kHelp}}},
      {106, 168, 56, 32, 114, {{IDRETRY, kRetry}, {IDCANCEL, kCancel}, {kBoxHelpId, kHelp}}},
      {107, 168, 56, 32, 114, {{IDYES, kYes}, {IDNO, kNo}, {kBoxHelpId, kHelp}}},
      {108, 220, 56, 32, 166, {{IDYES, kYes}, {IDNO, kNo}, {IDCANCEL, kCancel}, {kBoxHelpId, kHelp}}},
  };
}

std::vector<uint8_t> templateBytes(const TemplateLayout& layout) {
  rk::res::DialogTemplate t(WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME, 0, 0, layout.cx, layout.cy, "Dialog");
  t.control("Static", "", kBoxTextId, SS_LEFTNOWORDWRAP | SS_NOPREFIX, kTextX, kTextY, layout.textWidth, kTextHeight);
  t.control("Button", "", kBoxIconId, BS_OWNERDRAW | WS_DISABLED, kIconX, kIconY, kIconSide, kIconSide);
  int x = kFirstButtonX;
  bool first = true;
  for (const ButtonLayout& b : layout.buttons) {
    DWORD style = (first ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON) | WS_TABSTOP;
    t.control("Button", rkSjis(b.utf8), b.id, style, x, layout.buttonY, kButtonWidth, kButtonHeight);
    x += kButtonStep;
    first = false;
  }
  return t.bytes();
}

UINT iconOf(uint16_t style) {
  switch (style & MB_ICONMASK) {
    case MB_ICONHAND: return 32513;
    case MB_ICONQUESTION: return 32514;
    case MB_ICONEXCLAMATION: return 32515;
    case MB_ICONASTERISK: return 32516;
    default: return 0;
  }
}

}  // namespace

BoxChoice boxChoiceOf(uint16_t style) {
  UINT icon = iconOf(style);
  UINT iconBits = icon ? (style & MB_ICONMASK) : 0;
  switch (style & MB_TYPEMASK) {
    case MB_OKCANCEL: return {105, MB_OKCANCEL, icon, iconBits};
    case MB_ABORTRETRYIGNORE: return {103, MB_ABORTRETRYIGNORE, icon, iconBits};
    case MB_YESNOCANCEL: return {108, MB_YESNOCANCEL, icon, iconBits};
    case MB_YESNO: return {107, MB_YESNO, icon, iconBits};
    case MB_RETRYCANCEL: return {106, MB_RETRYCANCEL, icon, iconBits};
    default: return {104, MB_OK, icon, iconBits};  // OK, and every set above 5
  }
}

void registerBoxTemplates(HMODULE module) {
  if (!module) return;
  for (const TemplateLayout& layout : templateLayouts()) {
    rk::res::add(module, RT_DIALOG, MAKEINTRESOURCEA(layout.id), templateBytes(layout));
  }
}

}  // namespace msg
