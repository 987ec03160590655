// Exports of the drawing-file operations the rest of the system calls by
// name: opening a file as a document, appending a file to a drawing,
// saving the active drawing, file locks, crash-recovery save and reopen,
// the timed auto save, symbols, partial saves and the parent drawing.
#pragma once

#include <cstdint>

#include "RkDocIo.h"
#include "RkExport.h"
#include "RkFileInfo.h"
#include "RkTypes.h"
#include "RkWin.h"

// Opens the file (a new untitled drawing for an empty path) as a document;
// read-only flag 1 keeps no lock and protects the drawing. 1/0.
RK_API int tvsFileLoadPict(const char* path, DocIoInfo* info, int flag);
// The next append or symbol load moves what it adds to the layer (0 none).
RK_API int sysFileSetApendMode(int on, int layer);
RK_API int tvsFileAppendPict(DrawingId id, const char* path, DocIoInfo* info);
// Saves the active drawing through its document. 1/0.
RK_API int tvsFileSavePict(const char* path, FilebFileInfo* fileInfo, DocIoInfo* info);
// 0 free or absent, 1 held by a document of this program, 2 by another process.
RK_API int sysFileLockCheck(const char* path);
// Asks whether to open a locked file: 2 Yes, 1 No, 0 otherwise.
RK_API int sysFileLockMessage(void);
// Crash-recovery save of every drawing and the reopening of that set. 1/0.
RK_API int tvsFileSafetySavePict(void);
RK_API int tvsFileSafetyLoadPict(void);
// The kernel's auto-save timer: a safety save when any drawing has entities;
// 1, 0 when the safety save failed (the failure is also shown).
RK_API int sysFileAutoSave(void);
RK_API int tvsFileSaveSymbol(DrawingId id, const char* path, FilebFileInfo* fileInfo, DocIoInfo* info);
RK_API int tvsFileLoadSymbol(DrawingId id, const char* path, HWND window, void* placement);
// Saves the drawing's selected entities as a drawing file. 1/0.
RK_API int tvsFileSavePartPict(DrawingId id, const char* path, FilebFileInfo* fileInfo, DocIoInfo* info);
// The drawing embedded objects are saved against during a partial save.
RK_API int sysFileSetParrentDb(DrawingId id);
RK_API DrawingId sysFileGetParrentDb(void);
