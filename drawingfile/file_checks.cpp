// Three checks around referenced and protected files: whether a file name
// is already among a drawing's referenced pictures, directly or through
// the drawings they reference; the password question of a protected file;
// and the copy of a file's property list onto the entity just placed for it.
#include <cstring>
#include <string>
#include <vector>

#include "RkDB32.h"
#include "RkDB32/entity_file.h"
#include "RkFile32.h"
#include "RkFile32/file_checks.h"
#include "RkFlBr32.h"
#include "RkKinds.h"
#include "RkOvFl32.h"
#include "RkPathNames.h"
#include "RkRtl32.h"
#include "RkSys32.h"
#include "file_io.h"
#include "file_locks.h"
#include "native_reader.h"
#include "older_records.h"
#include "password_question.h"

namespace nf {

namespace {

constexpr int kNotReferenced = 1;
constexpr int kReferenced = 2;
constexpr int kCannotOpen = 3;
constexpr uint32_t kRecordHeadBytes = 17;  // member byte, flags, ID, attributes, group set, layer
constexpr uint8_t kChainProps = 0x01, kChainDists = 0x02, kChainPoints = 0x04, kChainReals = 0x08,
                  kChainInts = 0x10, kChainText = 0x20;
constexpr uint32_t kPropBytes = 82, kDistBytes = 8, kPointBytes = 16, kRealBytes = 8, kIntBytes = 4;
constexpr size_t kNameMax = 260;
constexpr size_t kFullNameMax = 1024;

std::string entityText(const EntRecord* e) {
  if (!e->text || e->textLength == 0) return {};
  const char* t = rkStrText(e->text);
  return std::string(t, strnlen(t, e->textLength));
}

// A file name with the one spelling of the file it names (its full path),
// so that "sub/../a.piw" and "A.PIW" of one folder are one file; the name
// as written when it cannot be made full.
struct FileName {
  std::string written, full;
};

FileName fileNameOf(const std::string& written) {
  char full[kFullNameMax];
  DWORD n = written.empty() ? 0 : GetFullPathNameA(written.c_str(), sizeof full, full, nullptr);
  return {written, n > 0 && n < sizeof full ? std::string(full, n) : written};
}

// Compared without regard to case, as written or as full paths.
bool sameFile(const FileName& a, const FileName& b) {
  if (a.written.empty() || b.written.empty()) return false;
  return lstrcmpiA(a.written.c_str(), b.written.c_str()) == 0 || lstrcmpiA(a.full.c_str(), b.full.c_str()) == 0;
}

// The files still to walk, in the order they were met. A file met again
// (under any of its names) is not queued again, so that drawings that
// reference one another in a ring are each walked once.
class NameQueue {
 public:
  void add(const FileName& name) {
    for (const FileName& seen : names_) {
      if (sameFile(seen, name)) return;
    }
    names_.push_back(name);
  }
  bool empty() const { return names_.empty(); }
  bool next(std::string* out) {
    if (next_ >= names_.size()) return false;
    *out = names_[next_++].written;
    return true;
  }

 private:
  std::vector<FileName> names_;
  size_t next_ = 0;
};

// Reads n bytes of the record, false past its end or on a short read.
bool take(int32_t file, int64_t recordEnd, void* to, uint32_t n) {
  int32_t at = xSeek(file, 0);
  if (at < 0 || at + static_cast<int64_t>(n) > recordEnd) return false;
  return xRead(file, to, n) == static_cast<int32_t>(n);
}

bool skipChain(int32_t file, int64_t recordEnd, uint32_t entryBytes) {
  uint8_t b[2];
  if (!take(file, recordEnd, b, 2)) return false;
  int64_t bytes = static_cast<int64_t>(getU16(b)) * entryBytes;
  int32_t at = xSeek(file, 0);
  if (at < 0 || at + bytes > recordEnd) return false;
  return xSeek(file, static_cast<int32_t>(bytes)) >= 0;
}

// The file name a referenced picture's record holds; empty when the record
// has no text or its parts do not fit the record.
std::string pictureName(int32_t file, int64_t recordEnd) {
  uint8_t head[kRecordHeadBytes + 1];
  if (!take(file, recordEnd, head, sizeof head)) return {};
  uint8_t mask = head[kRecordHeadBytes];
  const std::pair<uint8_t, uint32_t> chains[] = {{kChainProps, kPropBytes}, {kChainDists, kDistBytes},
                                                 {kChainPoints, kPointBytes}, {kChainReals, kRealBytes},
                                                 {kChainInts, kIntBytes}};
  for (auto [bit, bytes] : chains) {
    if ((mask & bit) && !skipChain(file, recordEnd, bytes)) return {};
  }
  if (!(mask & kChainText)) return {};
  uint8_t b[2];
  if (!take(file, recordEnd, b, 2)) return {};
  uint16_t length = getU16(b);
  if (length == 0 || length > kNameMax) return {};
  char text[kNameMax] = {};
  if (!take(file, recordEnd, text, length)) return {};
  return std::string(text, strnlen(text, length));
}

// Walks one referenced file's records: kReferenced when it names the file
// asked about, kNotReferenced when it does not (the names it holds queued),
// 0 when it is not a drawing file to walk.
int walkFile(int32_t file, const FileName& name, NameQueue& queue) {
  int64_t size = fileSize(file);
  if (size < 0) return 0;
  FileReference ref{};
  if (sysReadReference(file, &ref) != 1) return 0;
  Section sec;
  if (!findSection(file, kSecEntities, &sec)) return 0;
  xReadInit(file);
  if (xxSeek(file, static_cast<int32_t>(sec.offset), 0) != 0) return 0;
  uint8_t base[4];
  if (xRead(file, base, 4) != 4) return 0;
  for (;;) {
    uint8_t kind = 0;
    int32_t got = xRead(file, &kind, 1);
    if (got < 0) return 0;
    if (got == 0) return kNotReferenced;
    uint8_t b[4] = {};
    uint32_t lengthBytes = kind == kEntWinObj ? 4 : 2;
    if (xRead(file, b, lengthBytes) != static_cast<int32_t>(lengthBytes)) return kNotReferenced;
    int32_t start = xSeek(file, 0);
    if (start < 0) return 0;
    int64_t recordEnd = static_cast<int64_t>(start) + (lengthBytes == 4 ? getU32(b) : getU16(b));
    if (recordEnd >= size) {
      // The last record: only a picture's name still matters.
      if (kind != kEntRpict) return kNotReferenced;
      recordEnd = size;
    }
    if (kind == kEntRpict) {
      FileName referenced = fileNameOf(pictureName(file, recordEnd));
      if (sameFile(referenced, name)) return kReferenced;
      if (!referenced.written.empty()) queue.add(referenced);
    }
    if (recordEnd >= size) return kNotReferenced;
    if (xxSeek(file, static_cast<int32_t>(recordEnd), 0) != 0) return kNotReferenced;
  }
}

int checkReferences(DbCtrl* db, const char* asked) {
  const FileName name = fileNameOf(asked);
  NameQueue queue;
  for (EntRecord* e = db->entities.first; e; e = e->next) {
    if (e->kind == kEntRpict && !(e->flags & kEntFlagErased)) {
      FileName referenced = fileNameOf(entityText(e));
      if (sameFile(referenced, name)) return kReferenced;
      if (!referenced.written.empty() && OpenFile32(referenced.written.c_str(), OF_EXIST | OF_SHARE_DENY_WRITE) != -1) {
        queue.add(referenced);
      }
    }
    if (e == db->entities.lastUsed) break;
  }
  if (queue.empty()) return kNotReferenced;
  std::string path;
  while (queue.next(&path)) {
    int32_t file = OpenFile32(path.c_str(), OF_READ | OF_SHARE_DENY_WRITE);
    if (file == -1) return kCannotOpen;
    if (sysFilebCheckFileExt(path.c_str()) == kFileKindPi3) {
      closeFile(file);
      continue;
    }
    int r = walkFile(file, name, queue);
    closeFile(file);
    if (r != kNotReferenced) return r;
  }
  return kNotReferenced;
}

// The password a file holds by its kind; false when it cannot be read.
bool filePassword(int32_t file, FileKind kind, std::string* out) {
  switch (kind) {
    case kFileKindPiw:
    case kFileKindSyw: {
      FilebFileInfo info{};
      if (!sysReadFileInfo(file, &info)) return false;
      *out = std::string(info.password, strnlen(info.password, sizeof info.password));
      return true;
    }
    case kFileKindPi3:
    case kFileKindSy3:
    case kFileKindVu2:
    case kFileKindSy2: {
      Pi3FileInfo info;
      bool pi3 = kind == kFileKindPi3 || kind == kFileKindSy3;
      int ok = pi3 ? sysPi3FileInfoLoad(file, &info) : sysVu2FileInfoLoad(file, kind == kFileKindSy2 ? 1 : 0, &info);
      if (!ok) return false;
      const char* text = info.texts[kPi3InfoPassword];
      size_t n = text ? strnlen(text, info.lengths[kPi3InfoPassword]) : 0;
      *out = std::string(text ? text : "", n);
      if (pi3) {
        sysPi3FileInfoDataFree(&info);
      } else {
        sysVu2FileInfoDataFree(&info);
      }
      return true;
    }
    default: return false;
  }
}

// The property list a file holds for its entity, as a table of count + 1
// rows the caller frees; false when it cannot be read. *none tells an
// older file without properties, which leaves the entity alone.
bool fileProperties(int32_t file, FileKind kind, PropDataRec** table, uint16_t* count, bool* none) {
  *table = nullptr;
  *count = 0;
  *none = false;
  if (kind == kFileKindPiw || kind == kFileKindSyw) {
    FilebFileInfo info{};
    if (!sysReadProperty(file, &info)) return false;
    *table = info.props;
    *count = info.props ? info.propCount : 0;
    return true;
  }
  Pi3PropList list;
  if (!sysPi3FilePropInfoLoad(file, &list)) return false;
  if (list.count == 0 || !list.records) {
    sysPi3FilePropInfoDataFree(&list);
    *none = true;
    return true;
  }
  size_t bytes = (list.count + 1u) * sizeof(PropDataRec);
  auto* rows = static_cast<PropDataRec*>(sysKrnlGlobalAllocPtr(0, bytes));
  if (rows) {
    std::memset(rows, 0, bytes);
    for (uint16_t i = 0; i < list.count; ++i) {
      std::memcpy(rows[i].name, list.records[i].name, kRkPropNameSize);
      std::memcpy(rows[i].value, list.records[i].value, kRkPropValueSize);
      rows[i].name[kRkPropNameSize - 1] = rows[i].value[kRkPropValueSize - 1] = 0;
    }
  }
  sysPi3FilePropInfoDataFree(&list);
  if (!rows) return false;
  *table = rows;
  *count = list.count;
  return true;
}

}  // namespace

}  // namespace nf

RK_API int sysFileChkRpictName(DrawingId id, const char* name) {
  DbCtrl* db = sysDbGetCtrlPtr(id);
  if (!db || !db->entities.first || !name) return 0;
  if (!db->entities.lastUsed) return nf::kNotReferenced;
  try {
    return nf::checkReferences(db, name);
  } catch (...) {
    return 0;
  }
}

RK_API int sysFileCheckPassWord(const char* path) {
  if (!path) return 0;
  try {
    nf::setPasswordQuestion(path, nullptr);
    int32_t file = OpenFile32(path, OF_READ | OF_SHARE_DENY_WRITE);
    if (file == -1) return 0;
    std::string password;
    bool read = nf::filePassword(file, sysFilebCheckFileExt(path), &password);
    nf::closeFile(file);
    if (!read) return 0;
    if (password.empty()) return nf::kPasswordRight;
    nf::setPasswordQuestion(path, password.c_str());
    int answer = nf::askPassword();
    nf::setPasswordQuestion(nullptr, nullptr);  // the stored password is not kept past its question
    return answer;
  } catch (...) {
    return 0;
  }
}

RK_API int sysFileSetPropLastEnt(DrawingId id, const char* path, int target) {
  if (!path) return 0;
  FileKind kind = sysFilebCheckFileExt(path);
  bool native = kind == kFileKindPiw || kind == kFileKindSyw;
  bool older = kind == kFileKindPi3 || kind == kFileKindSy3;
  int32_t file = OpenFile32(path, OF_READ | OF_SHARE_DENY_WRITE);
  if (file == -1) return 0;
  if (!native && !older) {
    nf::closeFile(file);
    return 1;
  }
  PropDataRec* table = nullptr;
  uint16_t count = 0;
  bool none = false;
  bool read = nf::fileProperties(file, kind, &table, &count, &none);
  nf::closeFile(file);
  if (!read) return 0;
  if (none) return 1;
  EntityHndl h{};
  DrawingId found = target == 0 ? tvsEnthGetLast(id, &h) : tvsEnthGetLastSymb(id, &h);
  int ok = 0;
  if (found && h.ent) {
    uint16_t want = count < kRkEntPropMax ? count : kRkEntPropMax;
    ok = tvsEnthPutEnumPropInfs(&h, table, count) == want ? 1 : 0;
  }
  if (table) sysKrnlGlobalFreePtr(table);
  return ok;
}
