// What the files of the command library share: the recorder of the
// interactive operations and the routing of the print command to a view.
#pragma once

#include <cstdint>

#include "TVornCmd.h"

// Records an operation (see operations.cpp); the scripted answer.
int vokRecordOperation(const char* name, uint32_t mode, tagDVT2D* point, const char* text);
// Lets the window pass the print command to its view.
void vokHookViewWindow(CVokView* view);
void vokUnhookViewWindow(HWND window);
