// Crash-recovery files in the program folder: the safety save writes every
// drawing with entities (work drawings aside) as sftyN.sav and lists them
// in the index safety.idx; the safety load reopens them. A new set is
// written whole before it replaces the old one, the index last.
#include <string>
#include <vector>

#include "RkDB32.h"
#include "RkFile32.h"
#include "RkMsgId.h"
#include "RkRtl32.h"
#include "RkSrvc32/document.h"
#include "RkSrvc32/messages.h"
#include "RkSys32.h"
#include "RkSys32/frame.h"
#include "RkSys32/utilities.h"
#include "RkWin.h"
#include "file_locks.h"
#include "native_format.h"

namespace nf {

namespace {

constexpr const char* kIndexName = "safety.idx";
constexpr const char* kCountSection = "SFTYCNT";
constexpr const char* kCountKey = "safetyCnt";
constexpr const char* kNameSection = "SFTYNAME";
constexpr const char* kNoName = "SAFETY_FILE_NAME_NONE";
constexpr uint16_t kRecoveryLoadFlags = 0x8007;
constexpr int kHourGlass = 2;

// The result ends in a separator, so callers can append a file name directly. An empty answer
// stays empty and gets no separator.
std::string programFolder() {
  char folder[kRkPathSize] = {};
  sysKrnlGetModulePathName(folder, sizeof folder);
  std::string f(folder);
  if (!f.empty() && f.back() != '\\' && f.back() != '/') f += '\\';
  return f;
}

// One number ties a drawing's file and index entry together: for n = 3 the key is sfty3 and the
// file sfty3.sav.
std::string keyOf(int n) { return "sfty" + std::to_string(n); }
std::string fileOf(const std::string& folder, int n, const char* ext) { return folder + keyOf(n) + ext; }

bool hasExtent(DbCtrl* db, Vector* mn, Vector* mx) { return tvsDbGetAreaMinMax(db->id, 1, 1, 1, mn, mx) != 0; }

bool saveOne(DbCtrl* db, const std::string& path, const Vector& mn, const Vector& mx) {
  FilebFileInfo fi{};
  // The picture save takes the drawing's own revision only when this field is empty, so filling it
  // puts every safety file in the same revision.
  lstrcpynA(fi.revision, kRevisionGen2, sizeof fi.revision);
  DocIoInfo io{1.0, 0, 0, 0, mn.x, mn.y, mx.x, mx.y, 0, 0, -1};
  SetErrorMode(1);
  int ok = sysFileSavePicture(db->id, path.c_str(), &fi, &io);
  SetErrorMode(0);
  return ok != 0;
}

// The lowest shown layer holding an entity (0-based), 254 when none.
uint8_t lowestShownLayer(const DbCtrl* db) {
  uint8_t lowest = static_cast<uint8_t>(kRkLayerCount - 1);
  // A null lastUsed means the drawing holds no entities, even if first points to a record. The
  // walk also ends at lastUsed, not at the end of the chain.
  for (EntRecord* e = db->entities.lastUsed ? db->entities.first : nullptr; e; e = e->next) {
    // Entities count layers from 1, the table and the result from 0: a shown entity on layer 3
    // gives 2. The range test must come before the table lookup.
    if (!(e->flags & kEntFlagErased) && e->layer >= 1 && e->layer <= kRkLayerCount &&
        !db->layers[e->layer - 1].hidden && e->layer - 1 < lowest) {
      lowest = static_cast<uint8_t>(e->layer - 1);
    }
    if (e == db->entities.lastUsed) break;
  }
  return lowest;
}

}  // namespace

}  // namespace nf

RK_API int tvsFileSafetySavePict(void) {
  DbCtrl* first = sysDbGetCtrlPtr(sysDbGetFirstID());
  if (!first) return 0;
  std::string folder = nf::programFolder();
  std::string index = folder + nf::kIndexName;
  // Read before the index changes, because the cleanup below needs the size of the previous set.
  int oldCount = static_cast<int>(GetPrivateProfileIntA(nf::kCountSection, nf::kCountKey, 0, index.c_str()));
  std::vector<std::string> names;
  for (DbCtrl* db = first; db; db = db->next) {
    Vector mn{}, mx{};
    if ((db->status & kDbStatusWork) || !nf::hasExtent(db, &mn, &mx)) continue;
    // Skipped drawings use up no number, so the files run from 1 without gaps; the load stops at
    // the first missing one.
    int n = static_cast<int>(names.size()) + 1;
    if (!nf::saveOne(db, nf::fileOf(folder, n, ".tmp"), mn, mx)) {
      // Includes k = n, since the failed save may have left a partial file.
      for (int k = 1; k <= n; ++k) nf::deleteFile(nf::fileOf(folder, k, ".tmp").c_str());
      sysKrnlResetAutoSaveTimer();
      return 0;  // the previous set stays as it was
    }
    names.push_back(db->fileName[0] ? db->fileName : nf::kNoName);
  }
  int count = static_cast<int>(names.size());
  bool ok = true;
  SetErrorMode(1);
  for (int n = 1; n <= count; ++n) {
    // The move stands left of the && so that it still runs for the remaining files after one has
    // failed.
    ok = MoveFileExA(nf::fileOf(folder, n, ".tmp").c_str(), nf::fileOf(folder, n, ".sav").c_str(),
                     MOVEFILE_REPLACE_EXISTING) && ok;
    WritePrivateProfileStringA(nf::kNameSection, nf::keyOf(n).c_str(), names[n - 1].c_str(), index.c_str());
  }
  SetErrorMode(0);
  // With 5 old files and 3 new ones, this removes sfty4.sav and sfty5.sav; the null value deletes
  // their index keys.
  for (int n = count + 1; n <= oldCount; ++n) {
    nf::deleteFile(nf::fileOf(folder, n, ".sav").c_str());
    WritePrivateProfileStringA(nf::kNameSection, nf::keyOf(n).c_str(), nullptr, index.c_str());
  }
  WritePrivateProfileStringA(nf::kCountSection, nf::kCountKey, std::to_string(count).c_str(), index.c_str());
  sysKrnlResetAutoSaveTimer();
  return ok ? 1 : 0;
}

RK_API int tvsFileSafetyLoadPict(void) {
  std::string folder = nf::programFolder();
  std::string index = folder + nf::kIndexName;
  int count = static_cast<int>(GetPrivateProfileIntA(nf::kCountSection, nf::kCountKey, 0, index.c_str()));
  for (int n = 1; n <= count; ++n) {
    std::string path = nf::fileOf(folder, n, ".sav");
    int32_t h = OpenFile32(path.c_str(), OF_READ | OF_SHARE_DENY_WRITE);
    if (h == -1) {
      // A file that exists but cannot be opened fails the load, whereas a missing one just ends
      // the set and keeps what was reopened so far.
      if (GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES) return 0;
      break;
    }
    nf::closeFile(h);
    DocIoInfo io{1.0, 0, 0, 0, 0, 0, 0, 0, nf::kRecoveryLoadFlags, 0, -1};
    sysOleDocumentSafetyLoad(path.c_str(), &io);
  }
  DbCtrl* first = sysDbGetCtrlPtr(sysDbGetFirstID());
  if (!first) return 0;
  // Goes through every open drawing, not just those reopened above.
  for (DbCtrl* db = first; db; db = db->next) {
    if (db->entities.lastUsed) db->currentLayer = nf::lowestShownLayer(db);
  }
  return 1;
}

RK_API int sysFileAutoSave(void) {
  bool any = false;
  for (DbCtrl* db = sysDbGetCtrlPtr(sysDbGetFirstID()); db && !any; db = db->next) {
    Vector mn{}, mx{};
    any = !(db->status & kDbStatusWork) && nf::hasExtent(db, &mn, &mx);
  }
  // Returning here leaves an earlier safety set in place; calling the save with nothing to write
  // would delete it.
  if (!any) {
    sysKrnlResetAutoSaveTimer();
    return 1;
  }
  int previous = sysKrnlChangeCursor(nf::kHourGlass);
  int ok = tvsFileSafetySavePict();
  // The cursor is restored before the failure message waits for an answer.
  sysKrnlChangeCursor(previous);
  if (!ok) sysMsgIdBoxGetAnswer(kMsgSafetySaveFailed, kMsgCaptionWarning, MB_ICONEXCLAMATION);
  return ok ? 1 : 0;
}
