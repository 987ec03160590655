// The channel dialogs (1001 with the automatic-update check box, 1135
// without it): the application, its worksheet and its command line become
// the defaults on OK. And the poke of a parts list through dialog 1135.
#include <cstring>
#include <string>

#include "RkMsgId.h"
#include "RkPlatform.h"
#include "RkSrvc32/messages.h"
#include "RkSys32.h"
#include "dde_dialogs.h"
#include "dde_state.h"

namespace dde {

namespace {

// Both limits leave out the terminating null, so storeDefaults passes one more (32 and 260) as the
// buffer sizes.
constexpr int kApplicationChars = 31;
constexpr int kTextChars = 259;
constexpr uint16_t kCaption = 10001;
constexpr uint16_t kAskStyle = MB_YESNO | MB_ICONQUESTION;  // 36
constexpr uint16_t kWarnStyle = MB_ICONEXCLAMATION;       // 0x30

// Lists just the applications whose registry scan set kAppFound, so the stored default may be
// missing from the list.
void fillApplications(HWND dialog) {
  const DdeState& s = state();
  for (const DdeAppEntry& app : s.apps) {
    if (app.flags & kAppFound) SendDlgItemMessageA(dialog, kIdApplication, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(app.service));
  }
  SendDlgItemMessageA(dialog, kIdApplication, CB_LIMITTEXT, kApplicationChars, 0);
  // Start index -1 searches from the first entry; a default that is not listed is shown as plain
  // text instead.
  LRESULT at = SendDlgItemMessageA(dialog, kIdApplication, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1),
                                   reinterpret_cast<LPARAM>(s.defaults.application));
  if (at != CB_ERR) {
    SendDlgItemMessageA(dialog, kIdApplication, CB_SETCURSEL, static_cast<WPARAM>(at), 0);
  } else {
    SetDlgItemTextA(dialog, kIdApplication, s.defaults.application);
  }
}

void startChannel(HWND dialog, UINT id) {
  // Kept with the window because storeDefaults receives only the dialog handle and must know which
  // template is open.
  SetWindowLongPtrA(dialog, GWLP_USERDATA, static_cast<LONG_PTR>(id));
  // Paired with the pop on WM_DESTROY; the two must stay balanced.
  sysDlgPushWindowHandle(dialog);
  const DdeDefaults& d = state().defaults;
  fillApplications(dialog);
  SendDlgItemMessageA(dialog, kIdWorksheet, EM_LIMITTEXT, kTextChars, 0);
  SendDlgItemMessageA(dialog, kIdCommandLine, EM_LIMITTEXT, kTextChars, 0);
  SetDlgItemTextA(dialog, kIdWorksheet, d.topic);
  SetDlgItemTextA(dialog, kIdCommandLine, d.command);
  if (id == kDialogChannel) CheckDlgButton(dialog, kIdAutoUpdate, (d.flags & kAutoUpdate) ? BST_CHECKED : BST_UNCHECKED);
  sysDlgMoveToCenter(dialog, 0);
}

// The chosen application's worksheet and command line.
void applicationChosen(HWND dialog) {
  // The list entry is read, not the control's text, which is not yet updated when CBN_SELCHANGE
  // arrives.
  LRESULT at = SendDlgItemMessageA(dialog, kIdApplication, CB_GETCURSEL, 0, 0);
  if (at == CB_ERR) return;
  char name[kServiceNameSize + 1] = "";
  // CB_GETLBTEXT takes no buffer size, so the length is checked before the copy.
  if (SendDlgItemMessageA(dialog, kIdApplication, CB_GETLBTEXTLEN, static_cast<WPARAM>(at), 0) > kApplicationChars) return;
  SendDlgItemMessageA(dialog, kIdApplication, CB_GETLBTEXT, static_cast<WPARAM>(at), reinterpret_cast<LPARAM>(name));
  // appRowOf compares three characters without regard to case; a name it does not match leaves
  // both fields as they are.
  int row = appRowOf(name);
  if (row < 0) return;
  SetDlgItemTextA(dialog, kIdWorksheet, state().apps[row].defaultDocument);
  SetDlgItemTextA(dialog, kIdCommandLine, state().apps[row].startCommand);
}

// Writes straight into the shared defaults. The row and cell style are not touched here;
// ddeConnect sets them through ddeSelectApp.
void storeDefaults(HWND dialog) {
  UINT id = static_cast<UINT>(GetWindowLongPtrA(dialog, GWLP_USERDATA));
  DdeDefaults& d = state().defaults;
  GetDlgItemTextA(dialog, kIdApplication, d.application, kApplicationChars + 1);
  GetDlgItemTextA(dialog, kIdWorksheet, d.topic, kTextChars + 1);
  GetDlgItemTextA(dialog, kIdCommandLine, d.command, kTextChars + 1);
  // The plain dialog has no check box, so OK there clears kAutoUpdate; the other flag bits
  // survive.
  bool update = id == kDialogChannel && IsDlgButtonChecked(dialog, kIdAutoUpdate) == BST_CHECKED;
  d.flags = update ? (d.flags | kAutoUpdate) : (d.flags & ~kAutoUpdate);
}

INT_PTR channelProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_INITDIALOG:
      startChannel(dialog, static_cast<UINT>(lParam));
      return TRUE;
    case WM_COMMAND:
      switch (LOWORD(wParam)) {
        case kIdApplication:
          if (HIWORD(wParam) == CBN_SELCHANGE) applicationChosen(dialog);
          return TRUE;
        default:
          return sharedButton(dialog, LOWORD(wParam), storeDefaults) ? TRUE : FALSE;
      }
    case WM_DESTROY:
      sysDlgPopWindowHandle();
      return FALSE;
    default:
      return FALSE;
  }
}

}  // namespace

int ddeChannelDialog(HWND parent, UINT id) {
  // The id serves twice: as the template's resource number and as the lParam that WM_INITDIALOG
  // hands to startChannel.
  return static_cast<int>(DialogBoxParamA(moduleInstance(), MAKEINTRESOURCEA(id), parent, channelProc,
                                          static_cast<LPARAM>(id)));
}

// The conversation with the default application and worksheet, after the
// user agreed to switch from one already connected; null on No or when it
// cannot connect (message 13301).
DdeConversation* defaultChannel() {
  const DdeDefaults& d = state().defaults;
  // The question appears only when a usable conversation already has both names; otherwise
  // connecting goes ahead unasked.
  if (findUsable(d.application, d.topic) && sysMsgIdBoxGetAnswer(kMsgDdeAskSwitch, kCaption, kAskStyle) == IDNO) {
    return nullptr;
  }
  // Copied because ddeSelectApp, which ddeConnect calls, rewrites these same shared fields.
  std::string application = d.application, topic = d.topic, command = d.command;
  DdeConversation* c = ddeAppInitiate(application.c_str(), topic.c_str(), command.c_str());
  if (!c) sysMsgIdBoxGetAnswer(kMsgDdeConnectFailed, kCaption, kWarnStyle);
  return c;
}

}  // namespace dde

using namespace dde;

RK_API int tvsDdeSetupDialog(HWND parent) {
  return ddeChannelDialog(parent ? parent : GetActiveWindow(), kDialogChannel);
}

// Returns 2 when the dialog does not end with OK, 1 when the poke succeeds, and 0 when there is no
// conversation, no text or the poke fails.
RK_API int tvsDdePokePlst(uint16_t rows, uint16_t columns, const char* text) {
  if (ddeChannelDialog(sysDlgGetParentWindow(), kDialogChannelPlain) != IDOK) return 2;
  DdeConversation* c = defaultChannel();
  if (!c) return 0;
  char range[kDdeRangeNameSize];
  // The block starts at row 1, column 1: 3 rows by 4 columns give "R1C1:R3C4" or "A1..D3", and 1
  // by 1 names a single cell. The style comes from the conversation, as the default may change
  // later.
  ddeRangeName(c->cellStyle, 1, 1, rows, columns, range, sizeof range);
  int poked = text ? poke(c, range, text) : 0;
  // Frees the record, so c must not be used afterwards; the result was saved before.
  ddeClose(c, true);
  return poked ? 1 : 0;
}
