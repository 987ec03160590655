// The symbol drawer and the drawers of referenced symbols and pictures:
// the frame refreshed from the referenced file, the frame and name tag, the
// symbol's outline, and the referenced file loaded into the open call.
// Nesting is bounded: a file already being drawn, or a chain deeper than
// the limit, is not loaded again, so a drawing that references itself ends.
#include <cctype>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "RkDB32/colours.h"
#include "RkDB32/extbox.h"
#include "RkDB32/vgdi.h"
#include "RkEnti32/construct.h"
#include "RkEnti32/vector.h"
#include "RkFile32/picture_files.h"
#include "RkFile32/reference_load.h"
#include "RkFind32/hit_tests.h"
#include "RkKinds.h"
#include "RkOvFl32.h"
#include "RkRtl32.h"
#include "RkSys32.h"
#include "RkSys32/windows.h"
#include "render/entity_draw.h"
#include "render/vgdi_caller_options.h"

namespace {

// A third result beside 0 for failure and 1 for drawn: the frame and tag were handled but the
// contents were not loaded. Callers use it to report the file.
constexpr int kRefNotLoaded = 2;
constexpr size_t kRefPathMax = 260;
constexpr size_t kRefChainMax = 16;
// Used for entities that are not erased; kLoadErased carries the same bits and 128 more.
constexpr uint16_t kLoadInView = 48;
constexpr uint16_t kLoadErased = 176;
constexpr uint16_t kLoadExtentQuery = 0x430;  // the caller's base point, discarded, no parametric dimensions
// The same value as kLoadExtentQuery, as 0x430 is 1072.
constexpr uint16_t kLoadContents = 1072;
constexpr uint8_t kColorSelected = 25;
constexpr uint8_t kColorMarked = 26;
constexpr uint8_t kColorPlain = 1;
constexpr uint8_t kLineTypeSolid = 1;
constexpr int kTagDialogUnits = 5;
constexpr char kPropertyFormat[] = "%-18s : %s";

// The process-wide nesting of reference draws and the switches saved at its start.
struct Nesting {
  // Counts draws through loadNested only. The chain grows in loadGuarded, which dbDrawRefContents
  // enters directly, so the two can differ in length.
  uint16_t depth = 0;
  uint8_t snapPoints = 0;
  uint8_t dmep = 0;
  std::vector<std::string> chain;  // files being drawn, outermost first
};

// One instance for the process, because a loaded reference can come back into these drawers and
// must find the files already open above it.
Nesting& nesting() {
  static Nesting n;
  return n;
}

// Makes "C:\A.PIW" and "c:\a.piw" one key. Only the spelling is compared, so a relative and a full
// path to one file stay two keys, and the chain limit ends such a loop. The cast is needed because
// tolower must not be given a negative char.
std::string folded(const std::string& path) {
  std::string out = path;
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

// The entity's text, bounded by its stored length; empty when it has none.
std::string entityText(const EntRecord* ent) {
  if (!ent->text || ent->textLength == 0) return {};
  const char* t = rkStrText(ent->text);
  return std::string(t, strnlen(t, ent->textLength));
}

bool drawingForOutput(const DbCtrl* db) { return dbDrawnForOutput(db); }
// The selection counts on screen only; output shows a selected entity like any other.
bool isSelected(const DbCtrl* db, const EntRecord* ent) {
  return (ent->flags & kEntFlagSelected) && !drawingForOutput(db);
}

void closeFile(int32_t file) { CloseHandle(reinterpret_cast<HANDLE>(static_cast<intptr_t>(file))); }

// The older generation's drawing information as its library hands it over.
struct OldDrawInfo {
  double baseX, baseY, minX, minY, maxX, maxY;
  void* rest[8];
};

bool readFrameOf(DbCtrl* db, const std::string& path, int32_t file, bool symbol, FileReference* out) {
  // Text after the last dot, in lower case: "a.b.PI3" gives "pi3". Without a dot it is empty, and
  // the function ends with false.
  std::string ext = folded(path.substr(path.find_last_of('.') == std::string::npos ? path.size()
                                                                                   : path.find_last_of('.') + 1));
  if (ext == "piw" || ext == "syw") {
    // A picture's frame is taken from the file as stored; a symbol's is measured from its members
    // below.
    if (!symbol) return sysReadReference(file, out) == 1;
    // The members measured where the file has them and discarded again.
    FileReference ref{};
    if (sysReadReference(file, &ref) != 1) return false;
    // Measured at scale 1 and angle 0 about the file's own base point, so the extents stay in the
    // file's coordinates. dbUpdateRefFrame applies the entity's placement later.
    DocIoInfo info{1.0, 0.0, ref.baseX, ref.baseY, 0, 0, 0, 0, kLoadExtentQuery, 0, -1};
    Vector min{}, max{};
    if (!sysFileGetRefSymbExt(db->id, path.c_str(), &info, &min, &max)) return false;
    *out = {ref.baseX, ref.baseY, min.x, min.y, max.x, max.y};
    return true;
  }
  if (ext == "pi3" || ext == "sy3") {
    OldDrawInfo old{};
    if (!sysPi3FileDrawInfoLoad(file, &old)) return false;
    *out = {old.baseX, old.baseY, old.minX, old.minY, old.maxX, old.maxY};
    // The record is given back once its six numbers are copied out.
    sysPi3FileDrawInfoDataFree(&old);
    return true;
  }
  return false;
}

// Loads the referenced file into the window unless it is already being drawn
// or the chain is full; 1 loaded, 0 not.
int loadGuarded(DbCtrl* db, EntRecord* ent, HWND window, const std::string& path, DocIoInfo* info) {
  Nesting& n = nesting();
  // With 16 files open the seventeenth is refused. A refusal returns 0 just as a failed load does,
  // so the caller cannot tell them apart.
  if (db->id == 0 || path.size() > kRefPathMax || n.chain.size() >= kRefChainMax) return 0;
  std::string key = folded(path);
  for (const std::string& open : n.chain) {
    if (open == key) return 0;
  }
  // The key is on the chain only while its load runs. A nested draw of the same file is refused,
  // but two references to it side by side are both drawn.
  n.chain.push_back(key);
  // Makes a drive that is not ready come back as an error instead of a system message box in the
  // middle of a redraw.
  SetErrorMode(SEM_FAILCRITICALERRORS);
  int ok = ent->kind == kEntRpict ? tvsFileLoadReference(db->id, path.c_str(), window, info)
                                  : sysFileLoadRefSymbol(db->id, path.c_str(), window, info);
  SetErrorMode(0);
  n.chain.pop_back();
  return ok ? 1 : 0;
}

// Real 0 is the angle and real 1 the scale, the same order that dbUpdateRefFrame reads; the two
// must agree or the contents would not fit their frame.
DocIoInfo placement(EntRecord* ent, const Vector& origin, uint16_t flags) {
  DocIoInfo info{};
  dbReadReal(ent, 1, &info.scale);
  dbReadReal(ent, 0, &info.angle);
  info.baseX = origin.x;
  info.baseY = origin.y;
  info.loadFlags = flags;
  info.lockHandle = -1;
  return info;
}

// Loads the contents inside the nesting of the draw: snap points and
// dimension end points are off inside a reference.
int loadNested(DbCtrl* db, EntRecord* ent, HWND window, const std::string& path, DocIoInfo* info) {
  Nesting& n = nesting();
  // Only the outermost draw saves the switches. An inner one would save the zeros set here, and
  // the user's settings would be lost. For a reference inside a reference the depth goes 1, 2, 1,
  // 0, and the restore happens at 0.
  if (n.depth == 0) {
    n.snapPoints = dbDrawSwitches().snapPoints;
    n.dmep = dbDrawSwitches().dmep;
    dbDrawSwitches().snapPoints = dbDrawSwitches().dmep = 0;
  }
  ++n.depth;
  // An entity that is not due in this pen pass counts as loaded, so that it is not reported as a
  // file that cannot be opened.
  int loaded = dbInPenPass(ent, 1) ? loadGuarded(db, ent, window, path, info) : 1;
  if (--n.depth == 0) {
    dbDrawSwitches().snapPoints = n.snapPoints;
    dbDrawSwitches().dmep = n.dmep;
  }
  return loaded;
}

// False has two meanings: the entity crosses the view, or the view could not be read. The caller
// has to look at failed to tell them apart.
bool viewMisses(HWND window, DbCtrl* db, EntRecord* ent, bool* failed) {
  double v[4];
  if (!tvsWndGetViewLogSize(dbViewOf(window), &v[0], &v[1], &v[2], &v[3])) {
    *failed = true;
    return false;
  }
  return !sysFindChkAreaCross(db, ent, Vector{v[0], v[1]}, Vector{v[2], v[3]});
}

int drawReference(HWND window, DbCtrl* db, EntRecord* ent) {
  if (!dbPartShown(db, ent)) return 1;
  bool symbol = ent->kind == kEntRsym;
  // The result is ignored on purpose of the flow: if the file cannot be read, the corners kept in
  // the entity go on serving as its frame. It runs before the view test, which looks at the
  // entity's place.
  dbUpdateRefFrame(db, ent, symbol ? 1 : 0);
  Vector origin;
  std::string path = entityText(ent);
  if (!dbReadPoint(ent, 0, &origin) || !ent->text) return 0;
  bool output = dbOnOutputDevice();
  // A symbol's frame and tag are drawn before its contents, a picture's after them, at the end of
  // the function.
  if (symbol && !output && !dbDrawRefTag(window, db, ent, 1)) return 0;
  int result = 1;
  // On screen the contents depend on the display setting and are left out while dragging; on
  // output they are always wanted.
  if ((db->environment.display.refNames && !dbDragOn()) || output) {
    // Selected and erased entities skip the view test and are loaded even if they lie outside the
    // view.
    if (!output && !(ent->flags & (kEntFlagSelected | kEntFlagErased))) {
      bool failed = false;
      if (viewMisses(window, db, ent, &failed)) return 1;
      if (failed) return 0;
    }
    DocIoInfo info = placement(ent, origin, (ent->flags & kEntFlagErased) ? kLoadErased : kLoadInView);
    if (!loadNested(db, ent, window, path, &info)) result = kRefNotLoaded;
  }
  if (!symbol && !output && !dbDrawRefTag(window, db, ent, 1)) return 0;
  return result;
}

// The name on the tag: a full path of a symbol shows its base name.
bool tagName(const EntRecord* ent, int mode, std::string* out) {
  std::string text = entityText(ent);
  bool fullPath = (text.size() >= 3 && std::isalpha(static_cast<unsigned char>(text[0])) && text[1] == ':' &&
                   text[2] == '\\') ||
                  (!text.empty() && text[0] == '/');
  // Mode 1, used for references, shows the text as stored. Only mode 0 shortens a full path to its
  // base name.
  if (mode == 1 || !fullPath) {
    *out = text;
    return true;
  }
  // The entity's first integer limits the length of the base name; missing or not above zero, it
  // makes the tag fail. The buffer is one byte longer and filled with zeros, so it ends in a
  // terminator at the full length too.
  IntNode* limit = dbIntAt(ent, 0);
  int size = limit ? rkIntLow(limit) : 0;
  if (size <= 0) return false;
  std::vector<char> name(static_cast<size_t>(size) + 1, '\0');
  if (!sysKrnlGetFileBaseName(text.c_str(), name.data(), size)) return false;
  *out = name.data();
  return true;
}

// Visible user properties: names beginning with a tilde, or an underscore
// and a tilde, are the system's own.
bool shownProperty(const PropDataRec& p) {
  size_t len = strnlen(p.name, sizeof p.name);
  // The length tests keep bare prefixes visible: "~" and "_~" are shown, "~a" and "_~a" are
  // hidden.
  if (len > 1 && p.name[0] == '~') return false;
  if (len > 2 && p.name[0] == '_' && p.name[1] == '~') return false;
  return true;
}

struct TagPlace {
  Vector origin, corner, text;
  int lineStep;  // pixels between property lines
};

bool tagPlace(HWND window, const Vector& origin, TagPlace* out) {
  DrawWindowRecord* view = dbViewOf(window);
  int base = LOWORD(GetDialogBaseUnits());
  // With a base unit 8 pixels wide, d is 5 * 8 / 4 = 10: the corner lies 10 pixels right of and
  // above the origin, the text starts 15 to the right, and the line step is 1 + 12 = 13.
  int d = kTagDialogUnits * base / 4;
  POINT o;
  if (!tvsWndConvLogToDev(view, &origin, &o)) return false;
  POINT corner{o.x + d, o.y - d}, text{o.x + d + d / 2, o.y - d};
  out->origin = origin;
  out->lineStep = 1 + static_cast<int>(1.5 * base);
  // The offsets are made in pixels and turned back into drawing units, so the tag keeps its size
  // on screen at any zoom.
  return tvsWndConvDevToLog(view, corner, &out->corner) && tvsWndConvDevToLog(view, text, &out->text);
}

int drawTagOnce(HWND window, DbCtrl* db, EntRecord* ent, const TagPlace& at, const std::string& name) {
  sysVgdiDrawLine(&at.origin, &at.corner);
  sysVgdiDrawLine(&at.corner, &at.text);
  if (!dbDrawRefTagText(window, db, &at.text, name.c_str())) return 0;
  if (!dbSystemPropShown(db)) return 1;
  DrawWindowRecord* view = dbViewOf(window);
  POINT line;
  if (!tvsWndConvLogToDev(view, &at.text, &line)) return 1;
  const PropertyNode* p = ent->props;
  for (int i = 0; p && i < ent->propCount; ++i, p = p->next) {
    // A hidden property is skipped before the line moves down, so it leaves no gap in the list.
    if (!shownProperty(PropDataRec(p->prop))) continue;
    line.y += at.lineStep;
    Vector where;
    if (!tvsWndConvDevToLog(view, line, &where)) break;
    char text[sizeof p->prop.name + sizeof p->prop.value + 8];
    std::snprintf(text, sizeof text, kPropertyFormat, p->prop.name, p->prop.value);
    if (!dbDrawRefTagText(window, db, &where, text)) return 0;
  }
  return 1;
}

}  // namespace

// Returns 0 and leaves the entity as it was when the file, its frame or the entity's own points
// cannot be read.
int dbUpdateRefFrame(DbCtrl* db, EntRecord* ent, int symbol) {
  std::string path = entityText(ent);
  if (path.empty() || path.size() > kRefPathMax) return 0;
  SetErrorMode(SEM_FAILCRITICALERRORS);
  int32_t file = OpenFile32(path.c_str(), OF_READ | OF_SHARE_DENY_WRITE);
  SetErrorMode(0);
  if (file == HFILE_ERROR) return 0;
  FileReference ref{};
  bool read = readFrameOf(db, path, file, symbol != 0, &ref);
  // Closed before any result is tested, so the failing ways out below do not leave the file open.
  closeFile(file);
  Vector origin;
  double angle = 0.0, scale = 1.0;
  // Five points are needed: point 0 is the origin and points 1 to 4 are the frame corners
  // rewritten below.
  if (!read || !dbReadPoint(ent, 0, &origin) || ent->pointCount < 5) return 0;
  dbReadReal(ent, 0, &angle);
  dbReadReal(ent, 1, &scale);
  Vector min{ref.minX, ref.minY}, max{ref.maxX, ref.maxY}, base{ref.baseX, ref.baseY}, corners[4];
  tvsFgclcBox2(&min, &max, corners);
  PointNode* n = ent->points->next;
  for (int i = 0; i < 4 && n; ++i, n = n->next) {
    Vector p = tvsVclcTransVec(&corners[i], &base, &origin, scale, angle);
    n->x = p.x;
    n->y = p.y;
  }
  // The stored box belongs to the old corners, so it is marked stale before the box is asked for
  // again.
  ent->boxValid = 0;
  sysDbGetEntExtBox(db, nullptr, ent);
  return 1;
}

int dbDrawRefTag(HWND window, DbCtrl* db, EntRecord* ent, int mode) {
  uint8_t colour = kColorPlain;
  if (ent->flags & kEntFlagErased) {
    colour = kColorBackground;
  } else if (isSelected(db, ent)) {
    colour = kColorSelected;
  }
  // With symbol marks switched off an unselected symbol draws nothing, unless the force flag is
  // set; then the tag is drawn in the background colour, which wipes it out.
  if (mode == 0 && !isSelected(db, ent) && !db->environment.display.symbRefs) {
    if (!(ent->flags & kEntFlagForceDraw)) return 1;
    colour = kColorBackground;
  }
  if (mode == 1) {
    dbSetEntPen(db, ent, 1);
    Vector frame[5];
    for (int i = 0; i < 4; ++i) {
      if (!dbReadPoint(ent, i + 1, &frame[i])) return 0;
      if (dbDragOn()) dbTransformPoint(&frame[i]);
    }
    frame[4] = frame[0];
    for (int i = 0; i < 4; ++i) sysVgdiDrawLine(&frame[i], &frame[i + 1]);
  }
  // While dragging only the frame follows, without name or properties.
  if (dbDragOn()) return 1;
  Vector origin;
  std::string name;
  if (!dbReadPoint(ent, 0, &origin)) return 0;
  if (!tagName(ent, mode, &name)) return 0;
  TagPlace at;
  if (!tagPlace(window, origin, &at)) return 1;  // no view to place the tag in
  // The tag is drawn twice. R2_NOT inverts what is on the screen, so inverting over an earlier tag
  // would make it vanish; the first round in the background colour wipes the place first.
  sysVgdiSetPen(kColorBackground, kLineTypeSolid);
  if (!drawTagOnce(window, db, ent, at, name)) return 0;
  sysVgdiSetPen(colour, kLineTypeSolid);
  bool invert = colour == kColorPlain;
  if (invert) sysVgdiSetRasterOp(R2_NOT);
  int ok = drawTagOnce(window, db, ent, at, name);
  // The normal mode is set back before the result is returned, so a failed second round does not
  // leave later drawing inverted.
  if (invert) sysVgdiSetRasterOp(R2_COPYPEN);
  return ok;
}

int dbDrawSymbOutline(HWND, DbCtrl* db, EntRecord* ent) {
  if (!db->environment.display.symbRefs) return 1;
  sysVgdiSetPen((ent->flags & kEntFlagErased) ? kColorBackground : kColorMarked, kLineTypeSolid);
  const SubEntNode* sub = ent->subs;
  for (int i = 0; i < ent->subCount; ++i, sub = sub->next) {
    // A list shorter than its stored count is a failure, not an early end.
    if (!sub) return 0;
    auto point = [&](int k, Vector* out) {
      const PointNode* p = sub->points;
      for (int j = 0; p && j < k; ++j) p = p->next;
      // A point must be within both the list and the count: with a count of 2, asking for point 2
      // fails and an arc returns 0.
      if (!p || k >= sub->pointCount) return false;
      *out = {p->x, p->y};
      return true;
    };
    auto real = [&](int k, double* out) {
      const RealNode* r = sub->reals;
      for (int j = 0; r && j < k; ++j) r = r->next;
      if (!r || k >= sub->realCount) return false;
      *out = r->value;
      return true;
    };
    // Falls back to 0 without integers, but both arc kinds also test the count and fail, so the
    // fallback does not reach a drawn arc.
    uint8_t dir = sub->intCount && sub->ints ? rkIntByte(sub->ints, 0) : 0;
    Vector c, a, b;
    double r, r2, rot;
    switch (sub->kind) {
      case kEntLine:
        if (!point(0, &a) || !point(1, &b)) return 0;
        sysVgdiDrawLine(&a, &b);
        break;
      case kEntCirc:
        if (!point(0, &c) || !real(0, &r)) return 0;
        sysVgdiDrawCirc(&c, r);
        break;
      case kEntArc:
        if (!point(0, &c) || !point(1, &a) || !point(2, &b) || !real(0, &r) || !sub->intCount) return 0;
        dbEmitArc(c, a, b, r, dir);
        break;
      case kEntOval:
        if (!point(0, &c) || !real(0, &r) || !real(1, &r2) || !real(2, &rot)) return 0;
        sysVgdiDrawOval(&c, r, r2, rot);
        break;
      case kEntEarc:
        if (!point(0, &c) || !point(1, &a) || !point(2, &b) || !real(0, &r) || !real(1, &r2) || !real(2, &rot) ||
            !sub->intCount) {
          return 0;
        }
        dbEmitEarc(c, a, b, r, r2, rot, dir);
        break;
      default: break;
    }
  }
  return 1;
}

int dbDrawSymb(HWND window, DbCtrl* db, EntRecord* ent) {
  if (!dbPartShown(db, ent)) return 1;
  // Symbols leave nothing on plots and prints; the tag and outline below are screen aids.
  if (dbOnOutputDevice()) return 1;
  if (!dbDrawRefTag(window, db, ent, 0)) return 0;
  if (ent->subCount && !dbDragOn()) return dbDrawSymbOutline(window, db, ent);
  return 1;
}

int dbDrawRsym(HWND window, DbCtrl* db, EntRecord* ent) { return drawReference(window, db, ent); }
int dbDrawRpict(HWND window, DbCtrl* db, EntRecord* ent) { return drawReference(window, db, ent); }

// Goes straight to loadGuarded: the chain still stops a file from loading itself, but the snap
// point switches stay as they are and a load that fails gives 0, not 2.
int dbDrawRefContents(HWND window, DbCtrl* db, EntRecord* ent) {
  if (ent->kind != kEntRsym && ent->kind != kEntRpict) return 0;
  dbUpdateRefFrame(db, ent, ent->kind == kEntRsym ? 1 : 0);
  Vector origin;
  if (!dbReadPoint(ent, 0, &origin) || !ent->text) return 0;
  DocIoInfo info = placement(ent, origin, kLoadContents);
  return loadGuarded(db, ent, window, entityText(ent), &info);
}

RK_API int sysDbOnlyDrawReference(HWND window, DbCtrl* db, EntRecord* ent) {
  if (!db || !ent) return 0;
  // The strings and the chain can throw when memory runs out; the exception is turned into 0 so
  // that it does not leave the exported function.
  try {
    return dbDrawRefContents(window, db, ent);
  } catch (...) {
    return 0;
  }
}
