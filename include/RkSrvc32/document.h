// Exports of the document manager of RkSrvc32: initialising and ending the
// documents, opening files as documents (untitled, work and crash-recovery
// documents too), saving a document under a path, the titles of a
// document's windows and the lock the kernel takes around each command.
#pragma once

#include <cstdint>

#include "RkDocIo.h"
#include "RkDocument.h"
#include "RkExport.h"
#include "RkTypes.h"
#include "RkWin.h"

struct FilebFileInfo;     // the file information of a drawing file
struct DrawWindowRecord;  // a drawing window of the kernel

// Reads the title style, sets up the server record, the client and stream
// tables and an empty document list; 0 when catalogue text 1111 is missing
// or memory is out.
RK_API int sysOleInitialize(HINSTANCE instance);
// Opens a file as a document (an untitled one for a null or empty path);
// `hidden` is the embedding start. 0 when nothing was opened.
RK_API int sysOleDocumentCreate(int hidden, const char* path, DocIoInfo* info);
// Opens a crash-recovery file as an untitled document; 1/0.
RK_API int sysOleDocumentSafetyLoad(const char* path, DocIoInfo* info);
// A work drawing with one hidden, untitled window; its id, 0 on failure.
RK_API DrawingId sysOleWorkDocumentCreate(void);
// Saves the document's drawing to the path and binds the document to it.
RK_API int sysOleDocumentSave(Document* document, const char* path, FilebFileInfo* fileInfo, DocIoInfo* info);
// Closing does nothing here (1); the caller deletes the drawing.
RK_API int sysOleDocumentClose(Document* document);
// Closes the document of every drawing, first to last; 0 at the first refusal.
RK_API int sysOleDocumentTerminate(void);
// Re-sets the titles of all windows of the document; nothing for null.
RK_API void sysOleDocumentSetWindowTitle(Document* document);
// Tells the document's server objects that it changed; nothing for null.
RK_API void sysOleDocumentChange(Document* document);
// Around each message to the running command: lock 1 clears the changes
// noted since the last lock, lock 0 reports a change when there was one.
// 0 when the window shows no drawing.
RK_API int sysOleDocumentLockFromWnd(DrawWindowRecord* window, int lock);
// 1 for a document embedded in another application.
RK_API int sysOleDocumentCheckEmbedding(Document* document);
// 0 while an embedded document is registered; else hides the frame, 1.
RK_API int sysOleServerTerminate(void);
// Frees the stream table and every document record with its objects; 1.
RK_API int sysOleVtablesTerminate(void);
// Keeps the handle for the server's callbacks; the previous one.
RK_API uint32_t sysOleSetSkipIdleHdl(uint32_t handle);
// The verbs of the embedded object selected in the active drawing window; 0 for none.
RK_API int sysOleGetObjectMenuCount(void);
// The class name of that object (the object submenu's caption) and the
// text of verb i (from 0); their lengths, 0 on failure or outside the list.
RK_API int sysOleGetObjectMenuName(char* buffer, int size);
RK_API int sysOleGetObjectMenuString(int index, char* buffer, int size);
