// The flags and end codes of the browser's set-up file dialog
// (sysFilebGetSetUpFile, the small chooser of one settings file of one
// extension) as its callers name them.
#pragma once

#include <cstdint>

#include "RkFlBr32/browser_dialogs.h"

// Flags of the set-up file dialog.
constexpr uint16_t kSetUpReadAndSave = 0x01;  // the read and save buttons instead of OK
constexpr uint16_t kSetUpDoubleClickOk = 0x02;
constexpr uint16_t kSetUpDefaultName = 0x04;  // the name field starts with the caller's name
constexpr uint16_t kSetUpReadOnly = 0x08;     // (without 0x01) only the read button
constexpr uint16_t kSetUpSaveOnly = 0x10;     // (without 0x01 and 0x08) only the save button

// End codes of the set-up file dialog.
constexpr int kSetUpStopped = 1;
constexpr int kSetUpCancelled = 2;
constexpr int kSetUpOk = 3;
constexpr int kSetUpSave = 4;
constexpr int kSetUpRead = 5;
