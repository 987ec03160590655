// The common file dialogs of our platform layer: the open and save dialogs
// of the old style (a name field, a file list, a folder list, a file-type
// and a drive box) with a caller's hook procedure and template, and the
// error code of the last call. Headless, the user inside is the test
// driver's modal responder; unattended a dialog is cancelled at once.
#pragma once

#include <cstddef>

#include "RkWin.h"

typedef UINT_PTR (*LPOFNHOOKPROC)(HWND, UINT, WPARAM, LPARAM);

typedef struct tagOFNA {
  DWORD lStructSize;
  HWND hwndOwner;
  HINSTANCE hInstance;           // the module of lpTemplateName
  const char* lpstrFilter;       // pairs of description and pattern, each ended by a zero, a second zero at the end
  char* lpstrCustomFilter;       // not kept
  DWORD nMaxCustFilter;
  DWORD nFilterIndex;            // 1-based; 0 takes the first
  char* lpstrFile;               // in: a proposed name; out: the full path
  DWORD nMaxFile;
  char* lpstrFileTitle;          // out: the name without folder
  DWORD nMaxFileTitle;
  const char* lpstrInitialDir;
  const char* lpstrTitle;
  DWORD Flags;
  WORD nFileOffset;              // out: where the name begins in lpstrFile
  WORD nFileExtension;           // out: where the extension begins (0: none)
  const char* lpstrDefExt;       // added to a typed name without extension
  LPARAM lCustData;
  LPOFNHOOKPROC lpfnHook;
  const char* lpTemplateName;
  void* pvReserved;
  DWORD dwReserved;
  DWORD FlagsEx;
} OPENFILENAMEA;

// The record as older callers know it (ending after lpTemplateName); both
// sizes are accepted in lStructSize.
#define OPENFILENAME_SIZE_VERSION_400A offsetof(OPENFILENAMEA, pvReserved)

#define OFN_READONLY 0x00000001
#define OFN_OVERWRITEPROMPT 0x00000002
#define OFN_HIDEREADONLY 0x00000004
#define OFN_NOCHANGEDIR 0x00000008
#define OFN_SHOWHELP 0x00000010
#define OFN_ENABLEHOOK 0x00000020
#define OFN_ENABLETEMPLATE 0x00000040
#define OFN_ENABLETEMPLATEHANDLE 0x00000080
#define OFN_NOVALIDATE 0x00000100
#define OFN_ALLOWMULTISELECT 0x00000200
#define OFN_EXTENSIONDIFFERENT 0x00000400
#define OFN_PATHMUSTEXIST 0x00000800
#define OFN_FILEMUSTEXIST 0x00001000
#define OFN_CREATEPROMPT 0x00002000
#define OFN_SHAREAWARE 0x00004000
#define OFN_NOREADONLYRETURN 0x00008000
#define OFN_NOTESTFILECREATE 0x00010000

// Controls of the dialog (a caller's template may hold them, else they are
// added): the name field, the file list, the folder list, the current
// folder's label, the file types, the drives, help and the read-only box.
#define edt1 1152
#define lst1 1120
#define lst2 1121
#define stc1 1088
#define stc2 1089
#define stc3 1090
#define stc4 1091
#define cmb1 1136
#define cmb2 1137
#define pshHelp 1038
#define chx1 1040

// The errors of CommDlgExtendedError.
#define CDERR_DIALOGFAILURE 0xFFFF
#define CDERR_STRUCTSIZE 0x0001
#define CDERR_INITIALIZATION 0x0002
#define CDERR_NOTEMPLATE 0x0003
#define CDERR_NOHINSTANCE 0x0004
#define CDERR_FINDRESFAILURE 0x0006
#define CDERR_LOADRESFAILURE 0x0007
#define FNERR_SUBCLASSFAILURE 0x3001
#define FNERR_INVALIDFILENAME 0x3002
#define FNERR_BUFFERTOOSMALL 0x3003

// Runs the dialog modally. The hook gets every message of the dialog first
// (WM_INITDIALOG after the dialog's own set-up, with lParam the record) and
// answers nonzero where the dialog is to ignore it. The dialog's OK takes
// the typed name: a folder (or a name ending in a separator) moves there,
// a wild-card name filters the file list by it, anything else is checked by
// the flags and, when it passes, written into the record (TRUE). A hook
// may end the dialog at any time by posting WM_COMMAND with the id IDABORT
// and the result in the low word of lParam, which the call then returns.
// FALSE after Cancel or a failure (CommDlgExtendedError tells which).
// While the dialog shows a folder, that folder is the process's current
// directory (unless OFN_NOCHANGEDIR); it stays so after the dialog.
RK_PLAT_API BOOL GetOpenFileNameA(OPENFILENAMEA* ofn);
RK_PLAT_API BOOL GetSaveFileNameA(OPENFILENAMEA* ofn);
// The error of the last call (0 after a success or a Cancel).
RK_PLAT_API DWORD CommDlgExtendedError(void);
