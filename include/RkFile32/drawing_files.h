// Exports of the drawing-file library that the kernel calls: opening a
// drawing file as a document for the program's start-up argument.
#pragma once

#include "RkDocIo.h"
#include "RkExport.h"

// Opens the file (a new untitled drawing for an empty path) as a document;
// the load's result, 0 when nothing was opened.
RK_API int tvsFileLoadPict(const char* path, DocIoInfo* info, int flag);

// Saves every modified drawing to its crash-recovery file; 1/0.
RK_API int sysFileAutoSave(void);
