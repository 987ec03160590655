// The document manager's own state and steps shared by its files: the
// document list, the server record, the title style, making and discarding
// a document with its drawing, its windows and how they are shown.
#pragma once

#include <cstdint>

#include "RkDocIo.h"
#include "RkDocument.h"
#include "RkSys32/windows.h"
#include "RkTypes.h"
#include "object_server.h"

namespace ole {

// ---------------------------------------------------------------- state
OleServer& server();
Document* firstDocument();
int titleStyle();  // 2: file names only in window titles
uint32_t skipIdleHandle();  // the handle the server's callbacks ask the kernel about

// ---------------------------------------------------------------- records
constexpr uint16_t kWorkKind = 3;  // asks for a work drawing; the document gets kind 0

// Makes the drawing (a work drawing when asked) and links it with a new or
// the given record; the drawing id, 0 on failure (message 11002 when no
// drawing could be made).
DrawingId sysOleNewDocument(Document* existing, bool work, bool clearServerObjects);
// A document of the kind (kDocFile, kDocUntitled or kWorkKind) with its
// drawing; null on failure.
Document* oleCreateDocument(uint16_t kind);
// Releases the document's objects; the record, drawing and windows stay.
void oleDiscardDocument(Document* document);
// Opens the file as a document (its canonical path bound, its windows made
// and shown, or with `hidden` a server object attached); null on failure.
Document* sysOleOpenDocument(const char* path, DocIoInfo* info, bool hidden, bool markReload);
// A record of kind 1 whose drawing was discarded gets a new drawing and its
// file loaded again; false on failure.
bool sysOleReloadDocument(Document* d, DocIoInfo* info, bool markReload, bool clearServerObjects);
bool clearModified(Document* d);
// True when catalogue text 1111, the class name, loads.
bool classNameLoads();
DrawingId drawingOf(const Document* document);

// ---------------------------------------------------------------- windows
// The database's view registry keeps a drawing window by its record's address.
inline HWND viewKey(DrawWindowRecord* window) { return reinterpret_cast<HWND>(window); }
inline DrawWindowRecord* viewWindow(HWND key) { return reinterpret_cast<DrawWindowRecord*>(key); }

// Creates and registers a drawing window of the document; with `titleNow`
// a visible child titled at once, else a hidden window shown later. Null
// when it could not be made or registered.
DrawWindowRecord* oleCreateDocWindow(Document* document, bool titleNow, const WndCreateParam* placement, bool hidden);
// The title of one window of the drawing.
void oleSetViewTitle(DrawWindowRecord* window, DrawingId id);

// The view records a load hands out, released exactly once.
class ViewRecords {
 public:
  ViewRecords() = default;
  ViewRecords(const ViewRecords&) = delete;
  ViewRecords& operator=(const ViewRecords&) = delete;
  ~ViewRecords() { release(); }
  void release();
  int count = 0;
  SavedViewRecord* records = nullptr;
};

// Windows for the saved views (hidden, titled later, placed, ratio and
// centre set), or one default window when there are none; a hidden open's
// view is fitted to the file's area. False when a window step failed.
bool buildWindows(Document* document, const char* path, DocIoInfo* info, bool hidden, ViewRecords& views);
// Shows the first window, titled, its display list rebuilt (shown only
// when `show`); or every window with a redraw.
void showFirstWindow(Document* document, bool show);
void showAllWindows(Document* document);

// ---------------------------------------------------------------- files
// The folder of the path with the file name the file system reports; false
// for a path naming no file or not fitting `size`.
bool oleMakeLongPath(const char* path, char* out, int size);
// Reads the saved views of a native or crash-recovery file (load-flag bit
// 0); true with a count of 0 when none are asked for.
bool oleReadSavedViews(DbCtrl* db, const char* path, const DocIoInfo* info, ViewRecords& views);
void closeFile(int32_t file);

}  // namespace ole
