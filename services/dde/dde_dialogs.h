// The dialogs of the DDE client: their template ids and control ids, the
// templates registered under the library's instance, and the property-form
// fields the format dialog shows and the worksheet exchange writes.
#pragma once

#include <string>
#include <vector>

#include "RkWin.h"

namespace dde {

constexpr UINT kDialogChannel = 1001;      // with the automatic-update check box
constexpr UINT kDialogFormat = 1002;
constexpr UINT kDialogFormView = 1003;
constexpr UINT kDialogChannelPlain = 1135;  // without it

// Channel dialogs.
constexpr int kIdApplication = 1001;  // combo box
constexpr int kIdWorksheet = 1002;
constexpr int kIdCommandLine = 1003;
constexpr int kIdAutoUpdate = 1004;
// Format dialog.
constexpr int kIdParameterFormat = 1002;  // radio buttons
constexpr int kIdPropertyFormat = 1003;
constexpr int kIdNames = 1004;  // check boxes, content bits 0 to 3
constexpr int kIdCommon = 1005;
constexpr int kIdKind = 1006;
constexpr int kIdProperties = 1007;
constexpr int kIdFormLabel = 1014;
constexpr int kIdFormName = 1015;  // combo box
constexpr int kIdShowForm = 1016;
// Form view dialog.
constexpr int kIdFieldList = 1001;
constexpr int kIdHelp = 99;

void registerDialogTemplates(HMODULE module);

// The buttons the client's dialogs share: OK ends the dialog after `store`,
// Cancel ends it, Help calls the kernel's help. True when `id` was one.
bool sharedButton(HWND dialog, int id, void (*store)(HWND dialog));

// One field of a property form: the property it lists and its title.
struct DdeFormField {
  char name[17];
  char title[33];
};
// The first NumCols fields of the form; message 12002 and false when the
// forms file or the form cannot be read.
bool ddeLoadFormFields(const char* form, std::vector<DdeFormField>* out);

}  // namespace dde
