// Exports of the object server of RkSrvc32: the method tables an object
// library would be handed (nothing registers them), the server object of a
// drawing shown in a container, the native object data (a drawing file
// behind an 88-byte header), the link and text formats, and the verbs of a
// selected embedded object.
#pragma once

#include <cstddef>
#include <cstdint>

#include "RkDocument.h"
#include "RkExport.h"
#include "RkWin.h"

// ---------------------------------------------------------------- status codes of the callbacks
constexpr int kOleOk = 0;
constexpr int kOleBusy = 2;
constexpr int kOleOutOfMemory = 4;
constexpr int kOleFormatNotOffered = 12;
constexpr int kOleNoObject = 13;
constexpr int kOleGeneralFailure = 19;
constexpr int kOleBadName = 29;
constexpr int kOleTemplateFailure = 30;
constexpr int kOleNewFailure = 31;
constexpr int kOleEditFailure = 32;
constexpr int kOleOpenFailure = 33;
constexpr int kOleCommandNotSupported = 38;
constexpr int kOleVerbNotSupported = 40;
constexpr int kOleNotRegistered = 48;

// Notification codes to the containers' clients.
constexpr int kOleNotifyChanged = 0;
constexpr int kOleNotifyRenamed = 3;

// ---------------------------------------------------------------- native data
constexpr size_t kNativeHeaderBytes = 88;      // the header written
constexpr size_t kNativeOldHeaderBytes = 74;   // the older header, still read
constexpr size_t kNativeDataSizeOffset = 80;   // u32: bytes of the drawing file after the header
constexpr size_t kNativeProductSize = 25;
constexpr size_t kNativeVersionSize = 15;
constexpr size_t kNativeRevisionAt = 150;      // where a file behind the 88-byte header has its revision text
constexpr size_t kNativeRevisionSearch = 182;  // the bytes searched for it

struct NativeDataHeader {
  char product[kNativeProductSize];  // "T-Vorn Larchet", zero-padded
  char version[kNativeVersionSize];  // "3.10", zero-padded
  double viewRect[4];                // minimum x, minimum y, maximum x, maximum y
  uint32_t viewWidth;                // pixels
  uint32_t viewHeight;
  uint32_t dataSize;                 // bytes of the drawing file that follows
  uint32_t spare;
};
static_assert(sizeof(NativeDataHeader) == kNativeHeaderBytes, "the native header is 88 bytes");
static_assert(offsetof(NativeDataHeader, viewRect) == 40 && offsetof(NativeDataHeader, dataSize) == 80);

// ---------------------------------------------------------------- records
struct OleServerObject;
struct OleServerClient;

// A container's client record: its method table's first entry is the
// notification callback.
typedef int (*OleServerClientCallback)(OleServerClient* client, int code, OleServerObject* object);
struct OleServerClientMethods {
  OleServerClientCallback callback;
};
struct OleServerClient {
  const OleServerClientMethods* methods;
};

struct OleServerMethods {
  int (*open)(void* server, uint32_t document, const char* path, Document** out);
  int (*create)(void* server, uint32_t document, const char* className, const char* name, Document** out);
  int (*createFromTemplate)(void* server, uint32_t document, const char* className, const char* name,
                            const char* templatePath, Document** out);
  int (*edit)(void* server, uint32_t document, const char* className, const char* name, Document** out);
  int (*exit)(void* server);
  int (*release)(void* server);
  int (*execute)(void* server, HGLOBAL commands);
};

struct OleServerDocTable {
  int (*save)(Document* document);
  int (*close)(Document* document);
  int (*setHostNames)(Document* document, const char* application, const char* documentName);
  int (*setDocDimensions)(Document* document, const RECT* hundredthsOfMm);
  int (*getObject)(Document* document, const char* item, OleServerObject** out, OleServerClient* client);
  int (*release)(Document* document);
  int (*setColorScheme)(Document* document, const void* palette);
  int (*execute)(Document* document, HGLOBAL commands);
};

struct OleObjectMethods {
  void* (*queryProtocol)(OleServerObject* object, const char* protocol);
  int (*release)(OleServerObject* object);
  int (*show)(OleServerObject* object, int takeFocus);
  int (*doVerb)(OleServerObject* object, int verb, int show, int takeFocus);
  int (*getData)(OleServerObject* object, uint16_t format, HANDLE* out);
  int (*setData)(OleServerObject* object, uint16_t format, HANDLE data);
  int (*setTargetDevice)(OleServerObject* object, HGLOBAL device);
  int (*setBounds)(OleServerObject* object, const RECT* hundredthsOfMm);
  uint16_t (*enumFormats)(OleServerObject* object, uint16_t format);
  int (*setColorScheme)(OleServerObject* object, const void* palette);
};

constexpr size_t kOleClientSlots = 30;
constexpr size_t kOleNativeTextSize = 264;

// One drawing view handed to a container.
struct OleServerObject {
  const OleObjectMethods* methods;
  OleServerObject* next;                         // the owning document's list
  OleServerClient* clientSlots[kOleClientSlots];  // filled from the first; an empty slot ends them
  char nativeText[kOleNativeTextSize];           // the item: view rectangle and size as text
  NativeDataHeader header;
};

// ---------------------------------------------------------------- calls
// The server method table the object library would be given.
RK_API const OleServerMethods* sysOleGetServerMethods(void);
// The document holding the server object, null for none.
RK_API Document* sysOleGetOwnerDocFromSrvrObj(OleServerObject* object);
// Loads native data into the object's document; 1/0.
RK_API int sysOleSetNativeFormat(OleServerObject* object, HGLOBAL data);
// The entities inside the object's view as native data; null on failure.
RK_API HGLOBAL sysOleGetNativeFormat(OleServerObject* object);
// Class, document and item names; null when the class name is missing or memory short.
RK_API HGLOBAL sysOleGetLinkFormat(OleServerObject* object);
// The item as text (520 bytes); null when memory is short or the item empty.
RK_API HGLOBAL sysOleGetTextFormat(OleServerObject* object);
// 1 when the data begins with the product text and holds the version text
// at offset 25, each ending with its zero.
RK_API int sysOleCheckNativeData(const void* data);
