// The embedded client objects of a document: making, listing, keying and
// deleting ClntObj records with their name atoms, the object record of a
// native drawing file read and written field by field, and the client and
// stream method tables. No object library is attached, so an object is
// only its names and kind; it counts as released once it is read.
#include "client_objects.h"

#include <cstring>
#include <new>
#include <unordered_map>

#include "RkDB32/access.h"
#include "RkKinds.h"
#include "RkRtl32.h"
#include "RkSrvc32/client_objects.h"
#include "RkSys32.h"

namespace ole {

namespace {

constexpr uint32_t kGlobalZeroed = 66;  // moveable, zero-filled

const OleClientMethods kClientMethods = {oleClientCallback};

// The map and the document lists describe the same objects: oleNewClient enters each one here and
// freeClient takes it out, so a key found here leads to an object not yet freed.
struct ClientState {
  OleStreamMethods* streamTable = nullptr;
  std::unordered_map<uint32_t, ClntObj*> byKey;  // every live object by its key
  uint32_t nextKey = 1;
};

ClientState& state() {
  static ClientState s;
  return s;
}

// ---------------------------------------------------------------- the stream table
uint32_t oleStreamGet(ClientStream* stream, void* buffer, uint32_t count) {
  // A file of -1 means the stream has none; the transfer then counts as zero bytes.
  if (!stream || stream->file == -1) return 0;
  return _lread32(stream->file, buffer, count);
}

uint32_t oleStreamPut(ClientStream* stream, const void* buffer, uint32_t count) {
  if (!stream || stream->file == -1) return 0;
  return _lwrite32(stream->file, buffer, count);
}

// ---------------------------------------------------------------- keys
uint32_t takeKey() {
  // Zero is never handed out, as it stands for no object. When the counter wraps past 0xFFFFFFFF,
  // the search skips 0 and every key still in use.
  ClientState& s = state();
  while (s.nextKey == 0 || s.byKey.count(s.nextKey)) ++s.nextKey;
  return s.nextKey++;
}

// ---------------------------------------------------------------- objects
ClntObj* oleNewClient() {
  // Zero-filled memory gives the object no atoms and no successor, which setNameAtom and
  // oleAppendClient depend on.
  auto* object = static_cast<ClntObj*>(sysKrnlGlobalAllocPtrEx(kGlobalZeroed, sizeof(ClntObj)));
  if (!object) return nullptr;
  object->clientTable = &kClientMethods;
  // Starting as released means that a wait for this object's release ends at once unless
  // oleCheckStatus clears the mark first.
  object->released = 1;
  object->busy = 1;
  // Entering the key may run out of memory. The object is then in neither the map nor a list, so
  // freeing it leaves no pointer to it.
  try {
    object->key = takeKey();
    state().byKey.emplace(object->key, object);
  } catch (const std::bad_alloc&) {
    sysKrnlGlobalFreePtrEx(object);
    return nullptr;
  }
  return object;
}

// The object goes to the end, so the list keeps the order of loading; its next pointer must
// already be null.
void oleAppendClient(ClientList& list, ClntObj* object) {
  ClntObj** at = &list.first;
  while (*at) at = &(*at)->next;
  *at = object;
}

// Walks the links rather than the objects, so the first object needs no special case. The object
// is dereferenced only once it has been found, and it is not freed here.
bool oleUnlinkClient(ClientList& list, ClntObj* object) {
  for (ClntObj** at = &list.first; *at; at = &(*at)->next) {
    if (*at == object) {
      *at = object->next;
      object->next = nullptr;
      return true;
    }
  }
  return false;
}

// The atom is cleared through the reference, so a repeated call cannot drop another holder's count
// on the same name.
void deleteAtomOf(uint16_t& atom) {
  if (atom) DeleteAtom(atom);
  atom = 0;
}

// The caller must have taken the object out of its list already. The key is erased while the
// object can still be read, before its memory goes.
void freeClient(ClntObj* object) {
  deleteAtomOf(object->itemAtom);
  deleteAtomOf(object->documentAtom);
  deleteAtomOf(object->classAtom);
  deleteAtomOf(object->spareAtom);
  state().byKey.erase(object->key);
  sysKrnlGlobalFreePtrEx(object);
}

// Replaces the atom with one for the name; an empty name gets none.
void setNameAtom(uint16_t& atom, const char* name) {
  deleteAtomOf(atom);
  // Equal names share one counted atom, so each object adds its own and deletes it once. If adding
  // fails the atom is 0, the same as having no name.
  if (name[0]) atom = AddAtomA(name);
}

// ---------------------------------------------------------------- the file record
struct ClientRecord {
  uint32_t kind;
  uint32_t option;
  // Read to keep the file position right and then dropped; sysOleSaveClientObject writes 0 in its
  // place.
  uint32_t unused;
  char names[3][kClntNameSize];  // class, document, item; each ends in a zero
};

// Lowest byte first, whatever the machine's own order: bytes 1, 2, 0, 0 give 1 + 2 * 256 = 513.
// The casts keep the top byte's shift out of the sign bit of an int.
uint32_t decodeU32(const unsigned char* b) {
  return static_cast<uint32_t>(b[0]) | static_cast<uint32_t>(b[1]) << 8 | static_cast<uint32_t>(b[2]) << 16 |
         static_cast<uint32_t>(b[3]) << 24;
}

void encodeU32(unsigned char* b, uint32_t v) {
  for (int i = 0; i < 4; ++i) b[i] = static_cast<unsigned char>(v >> (8 * i));
}

// A short read counts as a failure, so a cut-off record is refused.
bool readExact(int32_t file, void* buffer, uint32_t count) { return _lread32(file, buffer, count) == count; }

bool readU32(int32_t file, uint32_t* out) {
  unsigned char b[4];
  if (!readExact(file, b, sizeof b)) return false;
  *out = decodeU32(b);
  return true;
}

// Reads the record in file order; false at the first short read. A name
// that fills its field without a zero keeps its first 616 bytes.
bool readRecord(int32_t file, ClientRecord* r) {
  if (!readU32(file, &r->kind) || !readU32(file, &r->option) || !readU32(file, &r->unused)) return false;
  for (char* name : {r->names[0], r->names[1], r->names[2]}) {
    if (!readExact(file, name, kClntNameSize)) return false;
    name[kClntNameMaxLength] = '\0';
  }
  return true;
}

bool writeU32(int32_t file, uint32_t v) {
  unsigned char b[4];
  encodeU32(b, v);
  return _lwrite32(file, b, sizeof b) == sizeof b;
}

bool writeName(int32_t file, uint16_t atom) {
  // The zero fill pads the field behind the name, and an atom of 0 writes a field of zeros, which
  // loads again as no name.
  char name[kClntNameSize] = {};
  if (atom) GetAtomNameA(atom, name, static_cast<int>(kClntNameMaxLength + 1));
  return _lwrite32(file, name, kClntNameSize) == kClntNameSize;
}

ClientList* listOfDrawing(DbCtrl* db) { return db && db->document ? &db->document->clients : nullptr; }

ClntObj* clientFromKey(uint32_t key) {
  auto it = state().byKey.find(key);
  return it == state().byKey.end() ? nullptr : it->second;
}

}  // namespace

// ---------------------------------------------------------------- tables and lists
bool initClientTables() {
  ClientState& s = state();
  // A repeated initialisation keeps the same table, so lists that already point to it stay valid.
  if (!s.streamTable) {
    s.streamTable = static_cast<OleStreamMethods*>(sysKrnlGlobalAllocPtrEx(kGlobalZeroed, sizeof(OleStreamMethods)));
    if (!s.streamTable) return false;
  }
  s.streamTable->get = oleStreamGet;
  s.streamTable->put = oleStreamPut;
  return true;
}

void freeClientTables() {
  ClientState& s = state();
  if (s.streamTable) sysKrnlGlobalFreePtrEx(s.streamTable);
  s.streamTable = nullptr;
}

// Objects still in the list are dropped, not freed, so deleteClients has to run first. The stream
// takes the table pointer as it is now, hence initClientTables must come earlier.
void resetClientList(ClientList& list, Document* owner) {
  list.registration = 0;
  list.first = nullptr;
  list.owner = owner;
  list.pendingReleases = 0;
  list.stream.methods = state().streamTable;
  list.stream.file = -1;
}

void deleteClients(ClientList& list) {
  while (ClntObj* object = list.first) {
    // The head moves on before the object is freed, because its next pointer goes with its memory.
    list.first = object->next;
    freeClient(object);
  }
}

int oleDeleteClient(ClientList& list, ClntObj* object) {
  // An object that is not in this very list is left alone and not freed.
  if (!object || !oleUnlinkClient(list, object)) return 0;
  freeClient(object);
  return 1;
}

}  // namespace ole

// ---------------------------------------------------------------- exports
RK_API ClntObj* sysOleLoadClientObject(DbCtrl* db, int32_t file) {
  if (!db || file == -1) return nullptr;
  ole::ClientRecord record;
  // The whole record is read before anything is made, so a short file leaves no half-filled object
  // in the list.
  if (!ole::readRecord(file, &record)) return nullptr;
  ClientList* list = ole::listOfDrawing(db);
  if (!list) return nullptr;
  ClntObj* object = ole::oleNewClient();
  if (!object) return nullptr;
  ole::oleAppendClient(*list, object);
  object->objKind = record.kind;
  object->objOption = record.option;
  list->stream.file = file;
  object->busy = 1;
  ole::setNameAtom(object->classAtom, record.names[0]);
  ole::setNameAtom(object->documentAtom, record.names[1]);
  ole::setNameAtom(object->itemAtom, record.names[2]);
  object->busy = 0;
  // An embedded object also answers null, although it was loaded: it stays in the list and can be
  // found by its key.
  return object->objKind == kClntObjEmbedded ? nullptr : object;
}

RK_API uint32_t sysOleGetClientObjectSize(DbCtrl* db, EntRecord* entity) {
  if (!db || !entity) return 0;
  return sysOleGetClientObjectFromEnt(entity) ? static_cast<uint32_t>(kClntRecordBytes) : 0;
}

RK_API uint32_t sysOleSaveClientObject(DbCtrl*, ClntObj* object, int32_t file) {
  if (!object || file == -1) return 0;
  // The fields follow the order readRecord expects. Writing stops at the first failure, which may
  // leave part of a record in the file while the result is 0.
  bool ok = ole::writeU32(file, object->objKind) && ole::writeU32(file, object->objOption) &&
            ole::writeU32(file, 0) && ole::writeName(file, object->classAtom) &&
            ole::writeName(file, object->documentAtom) && ole::writeName(file, object->itemAtom);
  return ok ? static_cast<uint32_t>(kClntRecordBytes) : 0;
}

RK_API ClntObj* sysOleGetClientObjectFromEnt(EntRecord* entity) {
  if (!entity || entity->kind != kEntWinObj) return nullptr;
  // The entity's node stores a key, not a pointer, so after the object is deleted the lookup finds
  // nothing and gives null.
  IntNode* node = sysDbGetEntInt(entity, 0);
  return node ? ole::clientFromKey(node->value) : nullptr;
}

RK_API uint32_t sysOleGetClientObjectKey(const ClntObj* object) { return object ? object->key : 0; }
