// What the drawing-file dialog does with an OK: the typed name becomes a
// full path; a folder, a drive or a pattern only navigates; a file passes
// only the rules that protect stored drawings (the kinds that may be
// saved, write protection, files open or locked elsewhere, the overwrite
// question, the older generations' attribute limits, the password). In
// attribute-change mode OK writes the edited attributes into the chosen
// file and keeps the dialog open for the next one.
#include <cstdlib>
#include <cstring>
#include <string>

#include "RkDB32/drawings.h"
#include "RkFile32.h"
#include "RkOvFl32.h"
#include "RkStore.h"
#include "RkSys32.h"
#include "RkSys32/windows.h"
#include "browser_internal.h"
#include "file_list_internal.h"

namespace fileb {

namespace {

// Decides whether an OK may close the dialog. sysFilebConfirmFile resolves the typed name and
// hands a real file to accept(), which runs the save checks, brings the working record in line
// with the file, and ends with the password. sysFilebApplyFileAttr is the counterpart for
// attribute change and ends in changeAttributes(). Both work on the one record in fileList(),
// which the dialog code has filled before, and a refusal shows as a return of 0. Paths are walked
// character by character, because a double-byte character may hide a "\" in its second byte.
constexpr size_t kPathBuffer = 260;
constexpr size_t kTextMax = kRkFileInfoTextSize - 1;
constexpr size_t kOlderPropsMax = 15;
constexpr size_t kBaseNameMax = 256;
constexpr uint8_t kDrawingLocked = 0x10;  // status bit 4 of a drawing
constexpr uint16_t kModeAttrOnly = 4;

bool isLead(uint8_t b) { return IsDBCSLeadByte(b) != 0; }
// The trail byte ranges of Shift-JIS, which leave out 0x7F and the bytes from 0xFD up.
bool isTrail(uint8_t b) { return (b >= 0x40 && b <= 0x7E) || (b >= 0x80 && b <= 0xFC); }

// The drive of a folder: "C:", the server and share of a network folder,
// or nothing (this platform's one drive).
std::string driveOf(const std::string& folder) {
  if (folder.size() >= 2 && IsCharAlphaA(folder[0]) && folder[1] == ':') return folder.substr(0, 2);
  if (folder.size() >= 2 && separatorAt(folder.c_str(), 0) && separatorAt(folder.c_str(), 1)) {
    char root[kPathBuffer] = "";
    if (sysFilebGetRootPath(folder.c_str(), root, sizeof root)) {
      std::string r = root;
      // Dropped so that the caller can append a text that starts with its own separator.
      if (endsInSeparator(r)) r.pop_back();
      return r;
    }
  }
  return {};
}

std::string driveFolder(char letter) {
  std::string current = currentDirectory();
  // Setting bit 0x20 folds the case of a letter, so "C" (0x43) equals "c" (0x63). With C:\WORK
  // current, "c" gives C:\WORK and "d" gives the root "d:\".
  if (current.size() >= 2 && current[1] == ':' && (current[0] | 0x20) == (letter | 0x20)) return current;
  return std::string(1, letter) + ":\\";
}

bool sameText(const std::string& a, const std::string& b) { return lstrcmpiA(a.c_str(), b.c_str()) == 0; }

// True when the text's last character is "\", "/" or ":" (a single byte,
// not the trail byte of a double-byte character).
bool endsInFolderMark(const std::string& text) {
  if (text.empty()) return false;
  size_t i = 0, last = 0;
  // Walks from the front, since a byte seen from the end cannot be told apart from a trail byte.
  // `last` ends on the first byte of the last character; if that is not the final byte, the text
  // ends in a double-byte character and thus in no mark.
  while (i < text.size()) {
    last = i;
    i += isLead(static_cast<uint8_t>(text[i])) && i + 1 < text.size() ? 2 : 1;
  }
  if (last != text.size() - 1) return false;
  return separatorAt(text.c_str(), last) || text[last] == ':';
}

bool hasExtension(const std::string& path) {
  size_t dot = std::string::npos;
  for (size_t i = 0; i < path.size(); ++i) {
    if (isLead(static_cast<uint8_t>(path[i])) && i + 1 < path.size()) {
      ++i;
      continue;
    }
    if (path[i] == '.') dot = i;
    // A separator starts a new path part, so points before it do not count: "C:\V1.0\PLAN" has no
    // extension.
    if (separatorAt(path.c_str(), i)) dot = std::string::npos;
  }
  return dot != std::string::npos;
}

std::string fieldText(HWND dialog) { return itemText(dialog, kNameField, static_cast<int>(kPathBuffer)); }

std::string dialogFolderOf(HWND dialog) {
  char folder[kPathBuffer] = "";
  sysFilebGetDialogDir(dialog, folder, sizeof folder);
  return folder;
}

bool fileExists(const std::string& path) { return sysFilebFileExists(path.c_str(), 0) == 1; }

void selectField(HWND dialog) {
  HWND field = GetDlgItem(dialog, kNameField);
  // The whole text is selected, so the next key typed replaces the refused name.
  SendMessageA(field, EM_SETSEL, 0, -1);
  SetFocus(field);
}

// ---------------------------------------------------------------- the fields
void focusField(HWND dialog, int id) {
  HWND field = GetDlgItem(dialog, id);
  SetFocus(field);
  SendMessageA(field, EM_SETSEL, 0, -1);
}

bool readNumber(HWND dialog, int id, long& value) {
  std::string text = itemText(dialog, id, 2);
  // Only an empty field fails; a text without leading digits is read as 0.
  if (text.empty()) return false;
  value = std::strtol(text.c_str(), nullptr, 10);
  return true;
}

// One date of three fields; in mode 4 checked (the month's real length,
// leap years by the full year) with its message.
bool readDate(HWND dialog, const int ids[3], MsgId invalid, uint32_t& date) {
  long year = 0, month = 0, day = 0;
  // An empty field refuses the date without a message.
  if (!readNumber(dialog, ids[0], year) || !readNumber(dialog, ids[1], month) || !readNumber(dialog, ids[2], day)) {
    return false;
  }
  long stored = filebStoredYear(static_cast<int32_t>(year));
  // The check needs the mode to be exactly 4. In other modes the numbers go into the date as they
  // are.
  if (fileList().mode == kModeAttrOnly) {
    int days = filebDaysInMonth(static_cast<int>(1900 + stored), static_cast<int>(month));
    if (year < 0 || days == 0 || day < 1 || day > days) {
      showMessage(invalid, false);
      // The focus goes to the first wrong part: a negative year, then a month outside 1 to 12,
      // otherwise the day.
      focusField(dialog, year < 0 ? ids[0] : (month < 1 || month > 12) ? ids[1] : ids[2]);
      return false;
    }
  }
  // Packed in decimal: stored year 99, month 3 and day 7 give 990307.
  date = static_cast<uint32_t>(stored * 10000 + month * 100 + day);
  return true;
}

bool takeFields(HWND dialog) {
  FileListState& s = fileList();
  const int created[3] = {kCreatedYearEdit, kCreatedMonthEdit, kCreatedDayEdit};
  const int updated[3] = {kUpdatedYearEdit, kUpdatedMonthEdit, kUpdatedDayEdit};
  uint32_t c = 0, u = 0;
  // Both dates are read before the record is touched, so a refused date leaves it unchanged.
  if (!readDate(dialog, created, kMsgCreatedDateInvalid, c) || !readDate(dialog, updated, kMsgUpdatedDateInvalid, u)) {
    return false;
  }
  s.info.created = c;
  s.info.updated = u;
  copyText(s.info.projectName, sizeof s.info.projectName, itemText(dialog, kProjectEdit, kTextMax));
  copyText(s.info.drawingName, sizeof s.info.drawingName, itemText(dialog, kDrawingEdit, kTextMax));
  copyText(s.info.comment, sizeof s.info.comment, itemText(dialog, kCommentEdit, kTextMax));
  return true;
}

// ---------------------------------------------------------------- the gates
// A file open in this program passes when it is the active drawing's own,
// unlocked file.
bool lockAllows(const std::string& path) {
  // 0 means no lock and passes. 1 passes under the condition below; other values are refused with
  // the message.
  int lock = sysFileLockCheck(path.c_str());
  if (lock == 0) return true;
  if (lock == 1) {
    DrawWindowRecord* active = tvsWndGetActiveWindow();
    DrawingId id = active ? tvsDbGetIdFromWnd(active->window) : 0;
    DbCtrl* db = id ? sysDbGetCtrlPtr(id) : nullptr;
    if (!db) return false;
    uint8_t status = 0;
    sysDbGetStatus(id, &status);
    // All three must hold: lock answer 1, the active drawing's own file name, and a clear lock bit
    // in its status.
    if (sameText(db->fileName, path) && !(status & kDrawingLocked)) return true;
  }
  showMessage(kMsgFileInUse, false);
  return false;
}

// The checks run from the file kind to the overwrite question, so the user is not asked about a
// file that would be refused anyway. The revision text is set last, once the file has passed.
bool saveGates(const std::string& path) {
  FileListState& s = fileList();
  FileKind kind = sysFilebCheckFileExt(path.c_str());
  switch (kind) {
    case kFileKindPiw:
    case kFileKindSyw:
    case kFileKindPi3:
    case kFileKindSy3: break;
    case kFileKindVu2:
    case kFileKindSy2:
    case kFileKindSh2:
      if (!sysOvfChkFileName(path.c_str())) {
        showMessage(kMsgFileNameInvalid, false);
        return false;
      }
      break;
    // Kinds not listed, DXF among them, are refused without a message.
    default: return false;
  }
  bool exists = fileExists(path);
  if (exists && !isWritablePath(path)) {
    showMessage(kMsgSelectedOverwriteProtected, false);
    return false;
  }
  if (!lockAllows(path)) return false;
  // Twice the path size, so that a name over the 256-byte limit can be measured instead of being
  // cut.
  char base[kPathBuffer * 2] = "";
  sysKrnlGetFileBaseName(path.c_str(), base, sizeof base);
  if (std::strlen(base) > kBaseNameMax) {
    showMessage(kMsgFileNameTooLong);
    return false;
  }
  if (exists && showTextMessage(kMsgAskOverwrite, path.c_str(), MB_YESNO | MB_ICONEXCLAMATION, false) != IDYES) {
    return false;
  }
  // Relies on the order of the kind numbers: PIW and SYW are 1 and 2, PI3 and SY3 are 3 and 4. The
  // kinds behind them get an empty revision.
  const char* revision = kind <= kFileKindSyw ? "T-Vorn Larchet V4.0/W" : kind <= kFileKindSy3 ? "V3.0/Win" : "";
  copyText(s.info.revision, sizeof s.info.revision, revision);
  return true;
}

bool olderKind(FileKind kind) {
  return kind == kFileKindPi3 || kind == kFileKindSy3 || kind == kFileKindVu2 || kind == kFileKindSy2 ||
         kind == kFileKindSh2;
}

// The acceptance of a confirmed file; false refuses (the dialog stays).
bool accept(HWND dialog) {
  FileListState& s = fileList();
  // Resolved again from the field, which sysFilebConfirmFile may have completed in the meantime.
  std::string path = resolveTypedName(fieldText(dialog), dialogFolderOf(dialog));
  if (path.empty()) return false;
  // Needed for a new file in save mode, whose field still shows the name without its extension.
  if (!hasExtension(path)) path += "." + currentExtension();
  if (saveMode() && !saveGates(path)) return false;
  if (s.options & kFileListNoAttributes) {
    // The protection flags are carried over clearWorking(), which refills the record with
    // defaults. This way out skips the password as well.
    uint8_t flags = s.info.fileFlags;
    clearWorking();
    s.info.fileFlags = flags;
    return true;
  }
  FileKind kind = sysFilebCheckFileExt(path.c_str());
  bool exists = fileExists(path);
  if (rk::fileKindInfoMask(kind) & kFileInfoAttributes) {
    // The fields may still belong to another file, for example when a name was typed and Enter
    // pressed at once. Then the stored attributes are read afresh; for the file already shown, or
    // a new one being saved, the fields count.
    if (!sameText(path, s.shownPath) && (!saveMode() || exists)) {
      if (readStoredAttributes(path, true) != kStoredRead) return false;
    } else if (!takeFields(dialog)) {
      return false;
    }
  } else {
    uint8_t flags = s.info.fileFlags;
    clearWorking();
    s.info.fileFlags = flags;
  }
  // Runs after the record is final, as it judges the texts that would be written.
  if (saveMode() && olderKind(kind) && !sysFilebCheckOldAttr(&s.info)) return false;
  // The file the dialog was started with is exempt from these questions.
  if ((s.options & kFileListAskProtected) && exists && !sameText(path, s.startFile)) {
    bool changeProhibited = (s.info.fileFlags & kFlagChangeProhibited) != 0;
    if ((s.info.fileFlags & kFlagOverwriteProhibited) && !changeProhibited) {
      if (askMessage(kMsgReadOnlyAskNew, kMsgCaptionPlain, MB_YESNO | MB_ICONQUESTION) != IDYES) return false;
    } else if (openMode() && sysFileLockCheck(path.c_str()) != 0 && !changeProhibited) {
      // Answer 2 goes on, but with change prohibited; any other answer refuses.
      if (sysFileLockMessage() != 2) return false;
      s.info.fileFlags |= kFlagChangeProhibited;
    }
  }
  return sysFilebCheckPassword(dialog, path.c_str()) == 1;
}

bool sameAttributes(const FilebFileInfo& a, const FilebFileInfo& b) {
  auto same = [](const char* x, const char* y) { return std::strncmp(x, y, kRkFileInfoTextSize) == 0; };
  if (a.created != b.created || a.updated != b.updated || !same(a.projectName, b.projectName) ||
      !same(a.drawingName, b.drawingName) || !same(a.comment, b.comment) || !same(a.password, b.password)) {
    return false;
  }
  // Property tables are compared up to their first empty name, so spare slots make no difference.
  // Revision and protection flags are not compared at all.
  uint16_t used = usedProperties(a);
  if (used != usedProperties(b)) return false;
  for (uint16_t i = 0; i < used; ++i) {
    if (std::strncmp(a.props[i].name, b.props[i].name, sizeof a.props[i].name) != 0 ||
        std::strncmp(a.props[i].value, b.props[i].value, sizeof a.props[i].value) != 0) {
      return false;
    }
  }
  return true;
}

// Attribute change: steps after the name's checks; the dialog stays.
void changeAttributes(HWND dialog, const std::string& path) {
  FileListState& s = fileList();
  if (!(sysFilebGetInfoMask(path.c_str(), 1) & kFileInfoAttributes)) return;
  if (!sysFilebFileExists(path.c_str(), 1)) return;
  if (!isWritablePath(path)) {
    // A read-only file was shown with its overwrite box ticked. Unticking that box is what allows
    // the attribute to be removed here.
    bool clear = !(s.info.fileFlags & (kFlagOverwriteProhibited | kFlagChangeProhibited));
    if (s.mode != kModeAttrOnly || !clear) {
      showMessage(kMsgSelectedOverwriteProtected, false);
      return;
    }
    DWORD attributes = GetFileAttributesA(path.c_str());
    if (!SetFileAttributesA(path.c_str(), attributes & ~static_cast<DWORD>(FILE_ATTRIBUTE_READONLY))) {
      showMessage(kMsgAttrChangeFailed2, false);
      return;
    }
  }
  if (sysFileLockCheck(path.c_str()) != 0) {
    showMessage(kMsgFileInUse, false);
    return;
  }
  if (!takeFields(dialog)) return;
  FilebFileInfo stored{};
  if (!sysFilebReadFileInfo(path.c_str(), &stored, 0)) return;
  // Unchanged attributes end here without a question or a write.
  bool proceed = !sameAttributes(s.info, stored);
  if (proceed && stored.password[0]) proceed = sysFilebGetPassWord(stored.password, 2) == 1;
  // Freed before the decision is acted on, so that both ways out release the table.
  freeProperties(&stored);
  if (!proceed) return;
  if (askMessage(kMsgAskApplyAttributes, kMsgCaptionPlain, MB_YESNO | MB_ICONQUESTION) != IDYES) return;
  // A shallow copy: its table is still the working record's and must not be freed. The count is
  // lowered from the table's capacity to the slots in use.
  FilebFileInfo written = s.info;
  written.propCount = usedProperties(s.info);
  int ok = 0;
  {
    QuietErrors quiet;
    ok = sysFileUpdateAttr(path.c_str(), &written);
  }
  if (!ok) {
    // The dialog stays and nothing counts as applied.
    showMessage(kMsgAttrChangeFailed);
    return;
  }
  // From now on the restore button goes back to what was just written.
  rememberApplied();
}

}  // namespace

// With the dialog in C:\DWG, "A.PIW" gives C:\DWG\A.PIW, "\A.PIW" gives C:\A.PIW, and "C:A.PIW" is
// looked up in the current folder of C. A full path or a network path is taken as typed.
std::string resolveTypedName(const std::string& text, const std::string& folder) {
  std::string path;
  bool separator0 = !text.empty() && separatorAt(text.c_str(), 0);
  bool separator1 = text.size() >= 2 && separatorAt(text.c_str(), 1);
  bool drive = text.size() >= 2 && IsCharAlphaA(text[0]) && !isLead(static_cast<uint8_t>(text[0])) && text[1] == ':';
  if (separator0 && !separator1) {
    path = driveOf(folder) + text;
  } else if (separator0 && separator1) {
    path = text;
  } else if (drive && text.size() >= 3 && separatorAt(text.c_str(), 2)) {
    path = text;
  } else if (drive && text.find_first_of("\\/", 2) == std::string::npos) {
    path = joinPath(driveFolder(text[0]), text.substr(2));
  } else {
    path = joinPath(folder, text);
  }
  // The limit counts the terminator, so the longest path is 259 bytes; a longer one comes back
  // empty.
  if (path.size() >= kPathBuffer) return {};
  return path;
}

}  // namespace fileb

using namespace fileb;

// The password gate: the working record's password typed in the open and
// attribute-change modes, the destination's stored one when saving (a file
// that cannot be read passes). The password prompt finds its owner itself.
RK_API int sysFilebCheckPassword(HWND, const char* path) {
  if (!path) return 0;
  FileListState& s = fileList();
  if (!saveMode()) {
    if (!s.info.password[0]) return 1;
    char password[kRkFileInfoTextSize];
    // The prompt works on a copy, so the record's password cannot be altered by it.
    std::memcpy(password, s.info.password, sizeof password);
    return sysFilebGetPassWord(password, 1) == 1 ? 1 : 0;
  }
  FilebFileInfo stored{};
  if (!sysFilebReadFileInfo(path, &stored, 0)) return 1;
  bool passed = true;
  if (stored.password[0]) passed = sysFilebGetPassWord(stored.password, 2) == 1;
  freeProperties(&stored);
  return passed ? 1 : 0;
}

// 1 lets the common dialog handle the OK, whether it navigates or closes; 0 keeps it open. The
// state is torn down only on the accepted way.
RK_API int sysFilebConfirmFile(HWND dialog) {
  FileListState& s = fileList();
  std::string text = fieldText(dialog);
  if (endsInFolderMark(text) || text.find_first_of("*?") != std::string::npos) return 1;
  std::string path = resolveTypedName(text, dialogFolderOf(dialog));
  // A path that is too long is left to the common dialog to deal with.
  if (path.empty()) return 1;
  if (!hasExtension(path)) {
    if (isDirectory(path.c_str())) return 1;
    // The field keeps the form the user typed while `path` is the full name: "PLAN" with the
    // filter "piw" becomes "PLAN.piw".
    std::string completed = text + "." + currentExtension();
    path += "." + currentExtension();
    if (fileExists(path)) {
      SetDlgItemTextA(dialog, kNameField, completed.c_str());
    } else if (openMode()) {
      SetDlgItemTextA(dialog, kNameField, completed.c_str());
      // No such file to open: the common dialog, started with OFN_FILEMUSTEXIST, answers for it.
      return 1;
    }
  } else {
    // A folder may have a point in its name, such as "V1.0", and then only navigates.
    if (!fileExists(path) && isDirectory(path.c_str())) return 1;
    if (!matchesFilters(path)) {
      showTextMessage(kMsgWrongExtension, path.c_str(), kExclamation, false);
      return 0;
    }
  }
  if (!accept(dialog)) {
    selectField(dialog);
    return 0;
  }
  copyText(s.name, sizeof s.name, fileNameOf(path));
  // Detaches while the controls still exist, before the common dialog closes itself.
  leaveDialog();
  return 1;
}

// Returns 0 in all cases, which the hook takes as a handled OK, so the common dialog does not act
// on it.
RK_API int sysFilebApplyFileAttr(HWND dialog) {
  std::string name = fieldText(dialog);
  std::string path = joinPath(dialogFolderOf(dialog), name);
  if (name.find_first_of("*?") != std::string::npos || endsInFolderMark(name) || path.size() >= kPathBuffer) {
    endFileList(dialog, 1);
    return 0;
  }
  changeAttributes(dialog, path);
  return 0;
}

RK_API int sysFilebCheckOldAttr(const FilebFileInfo* info) {
  if (!info) return 0;
  auto fail = [](MsgId id) {
    showMessage(id, false);
    return 0;
  };
  // A field filled without a terminator counts as its full size, one above the allowed length, and
  // is therefore refused.
  auto length = [](const char* text) { return strnlen(text, kRkFileInfoTextSize); };
  auto anyLead = [](const char* text, size_t n) {
    for (size_t i = 0; i < n; ++i) {
      if (isLead(static_cast<uint8_t>(text[i]))) return true;
    }
    return false;
  };
  auto allWide = [](const char* text, size_t n) {
    for (size_t i = 0; i < n; ++i) {
      uint8_t b = static_cast<uint8_t>(text[i]);
      if (!isLead(b) && !isTrail(b)) return false;
    }
    return true;
  };
  if (length(info->projectName) > kTextMax) return fail(kMsgProjectNameTooLong);
  if (anyLead(info->projectName, length(info->projectName))) return fail(kMsgProjectNameWide);
  if (length(info->drawingName) > kTextMax) return fail(kMsgDrawingNameTooLong);
  if (anyLead(info->drawingName, length(info->drawingName))) return fail(kMsgDrawingNameWide);
  if (length(info->comment) > kTextMax) return fail(kMsgCommentTooLong);
  if (!allWide(info->comment, length(info->comment))) return fail(kMsgCommentNarrow);
  if (length(info->password) > kTextMax) return fail(kMsgPasswordTooLong);
  for (size_t i = 0; i < length(info->password); ++i) {
    if (!IsCharAlphaNumericA(info->password[i])) return fail(kMsgPasswordInvalid);
  }
  uint16_t used = 0;
  while (info->props && used < info->propCount && info->props[used].name[0]) ++used;
  if (used > kOlderPropsMax) return fail(kMsgTooManyPropsSet);
  for (uint16_t i = 0; i < used; ++i) {
    const PropDataRec& p = info->props[i];
    size_t name = strnlen(p.name, sizeof p.name), value = strnlen(p.value, sizeof p.value);
    // In bytes: 16 and 64 are 8 and 32 double-byte characters.
    if (name > 16 || value > 64) return fail(kMsgPropTooLong);
    if (!allWide(p.name, name) || !allWide(p.value, value)) return fail(kMsgPropNarrow);
  }
  return 1;
}

RK_API int filebResolveTypedName(const char* text, const char* dialogFolder, char* out, size_t size) {
  if (!text || !dialogFolder || !out || size == 0) return 0;
  std::string path = resolveTypedName(text, dialogFolder);
  // The terminator needs room too: a path of 10 bytes takes a buffer of 11.
  if (path.empty() || path.size() + 1 > size) {
    out[0] = '\0';
    return 0;
  }
  std::memcpy(out, path.c_str(), path.size() + 1);
  return 1;
}
