// The document manager's records: the Document that ties one open drawing to
// its file, windows and embedded objects, the ClientList of those objects
// with the stream their data passes through, the ClntObj of one embedded
// object and the layout of an object's record inside a native drawing file.
// The services library owns every record; the drawing's DbCtrl points back.
#pragma once

#include <cstddef>
#include <cstdint>

#include "RkTypes.h"

struct DbCtrl;
struct Document;
struct ClntObj;
struct ClientStream;
struct OleServerObject;   // a server object of the object server
struct OleServerDocTable; // the object server's document method table

// ---------------------------------------------------------------- client objects
// The one slot of the client method table: the object library's notification.
typedef int (*OleClientCallback)(ClntObj* object, int code, void* libraryObject);
struct OleClientMethods {
  OleClientCallback callback;
};

// The stream method table: object data read from or written to the
// stream's file; each returns the bytes moved (0 without a file).
struct OleStreamMethods {
  uint32_t (*get)(ClientStream* stream, void* buffer, uint32_t count);
  uint32_t (*put)(ClientStream* stream, const void* buffer, uint32_t count);
};

struct ClientStream {
  const OleStreamMethods* methods;  // the process's stream table
  int32_t file;                     // the file being loaded or saved, -1 for none
};

// The embedded client objects of one document, in the order they were added.
struct ClientList {
  uint32_t registration;     // handle with an object library; 0 (none is attached)
  ClntObj* first;            // first object, null when none
  Document* owner;           // the document holding the list
  int32_t pendingReleases;   // objects whose release is awaited
  ClientStream stream;
};

// Object kinds of a client object.
constexpr uint32_t kClntObjLink = 1;
constexpr uint32_t kClntObjEmbedded = 2;
constexpr uint32_t kClntObjStatic = 3;

// One embedded object of a drawing. Its key (never 0, unique in the
// process) is what the drawing's embedded-object entity keeps in its first
// integer node, since that node holds 32 bits and an address does not fit.
struct ClntObj {
  const OleClientMethods* clientTable;  // the client method table
  uint32_t libraryHandle;   // the object library's handle; 0 (none is attached)
  ClntObj* next;            // next object of the same list
  uint32_t objKind;         // kClntObj...
  uint32_t objOption;       // second value of the file record, kept unchanged
  uint16_t spareAtom;       // deleted with the others when nonzero; never set here
  uint16_t classAtom;       // atom of the class name, 0 for none
  uint16_t documentAtom;    // atom of the document name
  uint16_t itemAtom;        // atom of the item name
  uint32_t released;        // 1 while the object counts as released
  uint32_t closed;          // cleared by the "closed" notification
  uint32_t busy;            // 1 while the object is being set up or pasted
  uint32_t pastePending;    // 1 while a paste waits for the object's data
  uint32_t releaseFailed;   // 1 when a release failed
  uint8_t pasteData[16];    // handed to sysOlePasteObject by the callback
  uint32_t key;             // the entity's handle on the object
};

// The record of a client object in a native drawing file: kind, option, an
// unused value and three zero-terminated, zero-padded names, 1863 bytes.
constexpr size_t kClntNameSize = 617;                       // each name's field, its zero included
constexpr size_t kClntNameMaxLength = kClntNameSize - 1;    // 616 bytes of name at most
constexpr size_t kClntRecordHeaderBytes = 12;               // three u32 values
constexpr size_t kClntRecordBytes = kClntRecordHeaderBytes + 3 * kClntNameSize;
static_assert(kClntRecordBytes == 1863, "the client object record is 1863 bytes");

// ---------------------------------------------------------------- documents
constexpr uint16_t kDocUntitled = 0;  // untitled or work document (no file)
constexpr uint16_t kDocFile = 1;      // bound to a file
constexpr uint16_t kDocEmbedded = 2;  // embedded in another application

constexpr uint8_t kDocFlagRegistered = 0x01;  // registered with the object library
constexpr uint8_t kDocFlagLoading = 0x04;     // a load runs; server notifications wait

struct Document {
  const OleServerDocTable* serverDocTable;  // the object server's document methods
  uint32_t serverHandle;         // registration with an object library; 0 (never here)
  uint16_t kind;                 // kDoc...
  char path[kRkPathSize];        // canonical path of the file; empty for kinds 0 and 2
  char hostDocName[kRkPathSize]; // the container's document embedding this one
  char hostAppName[kRkPathSize]; // the container application
  uint8_t docFlags;              // kDocFlag...
  OleServerObject* serverObjects;  // first server object, null for none
  Document* self;                // the record itself, for the server's callbacks
  ClientList clients;            // the drawing's embedded objects
  DbCtrl* dbCtrl;                // the drawing; null only once a server close discarded it
  Document* next;                // next record of the document list
};
