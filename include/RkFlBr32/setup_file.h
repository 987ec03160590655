// The browser's set-up file dialog: the small chooser of one settings file
// of one extension (by drive, folder and name) that other libraries call,
// with a read and a save button in place of OK when asked.
#pragma once

#include <cstdint>

#include "RkExport.h"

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

// Runs the dialog over `folder` for files of `extension` (without the
// point). `path` (260 bytes) gives the default name and receives the
// chosen full path for the end codes 3, 4 and 5. The end code, 0 when the
// dialog cannot be set up.
RK_API int sysFilebGetSetUpFile(const char* title, const char* helpKeyword, const char* folder,
                                const char* extension, char* path, uint16_t flags);
