// A drawing's identity and status: its file name, file time and revision
// text, the status bits with their side effects (the entity-ID table, the
// document's window titles) and the lookup of a drawing by file name.
#include <cstring>

#include "DB/drawing_list.h"
#include "RkDB32/drawings.h"
#include "RkDB32/entity.h"
#include "RkPlatform.h"
#include "RkSrvc32/document.h"

using rkdb::findDrawing;

namespace {

// Folds an ASCII letter; other bytes stay.
char foldAscii(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

// Equal names without regard to the case of single-byte letters; the bytes
// of double-byte characters compare exactly.
bool sameNameIgnoringCase(const char* a, const char* b) {
  while (*a && *b) {
    if (rkIsSjisLead(static_cast<unsigned char>(*a))) {
      if (a[0] != b[0] || a[1] != b[1]) return false;
      if (!a[1]) return true;
      a += 2;
      b += 2;
      continue;
    }
    if (foldAscii(*a) != foldAscii(*b)) return false;
    ++a;
    ++b;
  }
  return *a == *b;
}

void refreshTitles(DbCtrl* db, uint8_t before) {
  uint8_t changed = static_cast<uint8_t>((before ^ db->status) & (kDbStatusModified | kDbStatusProtected));
  if (changed && db->document) sysOleDocumentSetWindowTitle(db->document);
}

}  // namespace

RK_API int tvsDbRegistName(DrawingId id, const char* name) {
  DbCtrl* db = findDrawing(id);
  if (!db || !name || std::strlen(name) >= sizeof db->fileName) return 0;
  std::strcpy(db->fileName, name);
  return 1;
}

RK_API int tvsDbRegistTime(DrawingId id, uint32_t time) {
  DbCtrl* db = findDrawing(id);
  if (!db) return 0;
  db->fileTime = time;
  return 1;
}

RK_API int tvsDbRegistRevision(DrawingId id, const char* text) {
  DbCtrl* db = findDrawing(id);
  if (!db || !text || std::strlen(text) > kRkRevisionMaxLength) return 0;
  std::strcpy(db->revision, text);
  return 1;
}

// Refused unless the text and its zero fit the buffer.
RK_API int tvsDbGetRevision(DrawingId id, char* out, int size) {
  DbCtrl* db = findDrawing(id);
  if (!db || !out || size <= 0) return 0;
  size_t length = strnlen(db->revision, sizeof db->revision - 1);
  if (length + 1 > static_cast<size_t>(size)) return 0;
  std::memcpy(out, db->revision, length);
  out[length] = '\0';
  return 1;
}

RK_API int sysDbGetStatus(DrawingId id, uint8_t* out) {
  DbCtrl* db = findDrawing(id);
  if (!db || !out) return 0;
  *out = db->status;
  return 1;
}

RK_API int sysDbIsWork(DrawingId id) {
  DbCtrl* db = findDrawing(id);
  return db && (db->status & kDbStatusWork) ? 1 : 0;
}

RK_API int sysDbSetStatus(DrawingId id, uint8_t bits, int mode) {
  DbCtrl* db = findDrawing(id);
  if (!db) return 0;
  if (rkdb::isProtected(db) && bits != kDbStatusFreeBit) return 0;
  uint8_t before = db->status;
  if (mode == 1) {
    if ((bits & kDbStatusIdTable) && !(before & kDbStatusIdTable)) sysDbCreateEntID(db);
    db->status |= bits;
    db->statusCopy |= bits;
  } else {
    if ((bits & kDbStatusIdTable) && (before & kDbStatusIdTable)) sysDbDestroyEntID(db);
    db->status &= static_cast<uint8_t>(~bits);
    db->statusCopy &= static_cast<uint8_t>(~bits);
  }
  refreshTitles(db, before);
  return 1;
}

// The last drawing in the list whose file name matches wins.
RK_API DrawingId tvsDbGetIdFromFileName(const char* name) {
  if (!name) return 0;
  DrawingId found = 0;
  for (DbCtrl* db = rkdb::firstDrawing(); db; db = db->next) {
    if (sameNameIgnoringCase(db->fileName, name)) found = db->id;
  }
  return found;
}
