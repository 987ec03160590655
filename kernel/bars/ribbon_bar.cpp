// The ribbon bar: the strip under the command bar that shows and edits the
// attributes new entities of the active drawing get (colour, line type,
// pen, real or virtual line, layer, dimension-line spacing), the drawing's
// units and paper scale, the point mode clicks are snapped with and a row
// of command buttons laid out by a layout string. A change made on it goes
// to the active drawing, and the running command hears of it (message 38).
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "RkDB32/default_styles.h"
#include "RkDB32/drawings.h"
#include "RkDB32/environment.h"
#include "RkDB32/extbox.h"
#include "RkDB32/marks.h"
#include "RkDB32/redraw.h"
#include "RkDB32/render.h"
#include "RkDB32/settings.h"
#include "RkEnti32/param.h"
#include "RkMac32.h"
#include "RkPlatform.h"
#include "RkSys32.h"
#include "RkSys32/cursor.h"
#include "RkSys32/menus.h"
#include "RkSys32/draw_helpers.h"
#include "RkSys32/paper_scale.h"
#include "RkSys32/ribbon.h"
#include "RkSys32/status_bar.h"
#include "RkSys32/utilities.h"
#include "bar_font.h"
#include "bar_metrics.h"
#include "bar_window.h"
#include "bars.h"
#include "commands/command_links.h"
#include "kernel_resources.h"
#include "kernel_state.h"
#include "paper_scale_box.h"
#include "system_objects.h"
#include "windows/draw_windows.h"
#include "windows/frame_window.h"

namespace krnl {

namespace {

// Profile section that keeps the layout string, its default and whether the bar is shown; the
// dimension spacings come from the other section below.
constexpr char kSection[] = "RibbonBar";
constexpr char kSystemSection[] = "System Generation";
constexpr int kSlots = 55;
constexpr size_t kLayoutMax = 165;
// Added to a layout byte read as a signed char, this gives the slot number plus one. Byte 0xA6 is
// -90, so -90 + 91 = 1 names slot 0, and 0xDC gives 55, the last slot. Byte 0xA5 gives 0, which
// stands for a gap. Changing it makes layout strings already saved in the profile name other
// slots.
constexpr int kLayoutOffset = 91;
constexpr int kEditId = 1001;
constexpr size_t kSpanKeyMax = 19;
constexpr int kSpanEntries = 4;
// Leaves room for the leading 'S' of an entry and the 11 bytes of scale text that kPaperTypedCut
// allows.
constexpr int kPaperTextLimit = 12;
constexpr size_t kPaperTypedMax = 1024;
constexpr size_t kPaperTypedCut = 11;
constexpr int kSpacingLimit = 1024;
constexpr uint32_t kMsgExecute = 3;
constexpr uint32_t kMsgRibbonPoint = 40;
constexpr uint32_t kMsgRibbonChange = 38;
constexpr uint32_t kRibbonBarCommand = 27;
constexpr double kSmallestScale = 1e-5;
constexpr double kLargestScale = 100000.0;

// Slots by role.
constexpr int kColourSlot = 5, kLineTypeSlot = 6, kPenSlot = 7, kConstSlot = 8, kSpanSlot = 9;
// These numbers are indexes into kSlotDefs and control ids at once, so moving a row of the table
// means changing them, the literal slot numbers in updateRibbonState and the layout strings
// together.
constexpr int kLayerSlot = 11, kLengthSlot = 12, kAngleSlot = 13, kPaperSlot = 14, kPointListSlot = 16;
constexpr int kFirstPointButton = 17, kLastPointSlot = 25, kCoordInputSlot = 26;
constexpr int kFirstExtract = 27, kLastExtract = 30, kCoordModeSlot = 48, kGridSlot = 52;

// The first two kinds are tool buttons, the other three combo boxes. An owner list holds bare
// numbers that onDrawItem paints, a list holds kernel strings, and an edit box also has an edit
// part that BoxEditProc watches.
enum class Kind : uint8_t { kButton, kCheck, kOwnerList, kList, kEditBox };

// A command of 0 on a button means that onButton handles the click itself, as for the last point,
// the typed coordinates and the grid.
struct SlotDef {
  Kind kind;
  uint32_t command;  // fixed command id, 0 for none
  int cell;          // picture cell of a button, -1 for none
  UINT text;         // kernel string of the button's own text or the box's first entry
  UINT help;         // kernel string of a box's tool help
};

// The 55 slots; the slot number is also the control id.
constexpr SlotDef kSlotDefs[kSlots] = {
    {Kind::kButton, 32, 20, 0, 0},    {Kind::kButton, 33, 21, 0, 0},    {Kind::kButton, 34, 22, 0, 0},
    {Kind::kButton, 35, 23, 0, 0},    {Kind::kButton, 5, 24, 0, 0},     {Kind::kOwnerList, 0, -1, 0, 173},
    {Kind::kOwnerList, 0, -1, 0, 174}, {Kind::kEditBox, 0, -1, 0, 175}, {Kind::kList, 0, -1, 140, 177},
    {Kind::kEditBox, 0, -1, 0, 176},  {Kind::kButton, 11, 10, 0, 0},    {Kind::kEditBox, 0, -1, 0, 178},
    {Kind::kList, 0, -1, 159, 179},   {Kind::kList, 0, -1, 163, 180},   {Kind::kEditBox, 0, -1, 0, 181},
    {Kind::kButton, 12, 11, 0, 0},    {Kind::kList, 0, -1, 124, 182},   {Kind::kCheck, 13, 0, 0, 0},
    {Kind::kCheck, 14, 1, 0, 0},      {Kind::kCheck, 15, 2, 0, 0},      {Kind::kCheck, 16, 3, 0, 0},
    {Kind::kCheck, 17, 4, 0, 0},      {Kind::kCheck, 18, 5, 0, 0},      {Kind::kCheck, 19, 6, 0, 0},
    {Kind::kCheck, 20, 7, 0, 0},      {Kind::kButton, 0, 8, 139, 0},    {Kind::kButton, 0, 9, 172, 0},
    {Kind::kCheck, 55, 34, 0, 0},     {Kind::kCheck, 56, 35, 0, 0},     {Kind::kCheck, 57, 36, 0, 0},
    {Kind::kCheck, 58, 37, 0, 0},     {Kind::kButton, 9, 12, 0, 0},     {Kind::kButton, 10, 13, 0, 0},
    {Kind::kButton, 36, 25, 0, 0},    {Kind::kButton, 37, 26, 0, 0},    {Kind::kButton, 38, 27, 0, 0},
    {Kind::kButton, 39, 28, 0, 0},    {Kind::kButton, 21, 14, 0, 0},    {Kind::kButton, 22, 15, 0, 0},
    {Kind::kButton, 23, 16, 0, 0},    {Kind::kButton, 24, 17, 0, 0},    {Kind::kButton, 25, 18, 0, 0},
    {Kind::kButton, 26, 19, 0, 0},    {Kind::kButton, 41, 29, 0, 0},    {Kind::kButton, 42, 30, 0, 0},
    {Kind::kButton, 43, 31, 0, 0},    {Kind::kButton, 44, 32, 0, 0},    {Kind::kButton, 45, 33, 0, 0},
    {Kind::kOwnerList, 0, -1, 0, 184}, {Kind::kButton, 46, 38, 0, 0},   {Kind::kButton, 47, 39, 0, 0},
    {Kind::kCheck, 51, 40, 0, 0},     {Kind::kCheck, 0, 41, 196, 0},    {Kind::kCheck, 53, 42, 197, 0},
    {Kind::kCheck, 54, 43, 198, 0},
};

// Point-mode value (1-8) to its list position; the button is 17 + position.
constexpr int kModePosition[9] = {-1, 0, 3, 2, 6, 1, 7, 4, 5};

// What the bar knows of one control at run time. onDestroy resets it to these defaults, and the
// window procedures take a handle that matches no slot as a sign that the ribbon has let go of it.
struct Slot {
  // Width in pixels, which layout() uses to find where the next control starts.
  int width = 0;
  int itemHeight = 0;
  HWND window = nullptr;
  // The state last given to EnableWindow; it starts at 1 because the controls are created enabled,
  // and differs() compares against it.
  int enabled = 1;
  // Picture cut from the image strip; the slot owns it and onDestroy deletes it.
  HBITMAP image = nullptr;
  HWND edit = nullptr;
  // Set while the edit part has the focus and its text has not been settled. If it is still set
  // when the focus leaves, the drawing's value is put back.
  bool edited = false;
  uint32_t command = 0;
  UINT help = 0;
  // The procedures the box and its edit part had before they were subclassed; messages are passed
  // on to them.
  WNDPROC boxProc = nullptr;
  WNDPROC editProc = nullptr;
};

// There is one ribbon per process, and its window handle doubles as the sign that the bar exists.
// The layout strings stay in memory after the window is gone.
struct Ribbon {
  HWND window = nullptr;
  bool shown = false;
  int enableSwitch = 1;
  std::string control;
  std::string defaultControl;
  Slot slots[kSlots];
  BarUnits units;
  int margin = 2;
  int buttonSize = 0;
  // Spacings in the order of the entries in the spacing box, so a selected position indexes this
  // array directly.
  double spans[kSpanEntries] = {0, 10, 20, 30};
  bool havePoint = false;
  Vector point{0, 0};
};

Ribbon& ribbon() {
  static Ribbon r;
  return r;
}

bool haveRibbon() { return ribbon().window != nullptr; }

Slot& slot(int n) { return ribbon().slots[n]; }

// Without a ribbon or a control the answer is 0, which selection() cannot tell from the first
// entry. That is why the exported getters test haveRibbon() first.
LRESULT sendSlot(int n, UINT message, WPARAM wParam = 0, LPARAM lParam = 0) {
  HWND w = haveRibbon() ? slot(n).window : nullptr;
  return w ? SendMessageA(w, message, wParam, lParam) : 0;
}

int selection(int n) {
  LRESULT s = sendSlot(n, CB_GETCURSEL);
  return s == CB_ERR ? -1 : static_cast<int>(s);
}

// Selects the position when it differs; the previous selection.
int selectEntry(int n, int position) {
  const int previous = selection(n);
  if (previous != position) sendSlot(n, CB_SETCURSEL, static_cast<WPARAM>(position));
  return previous;
}

// A string that cannot be loaded gives an empty text; a longer one is cut to 255 bytes.
std::string kernelString(UINT id) {
  char text[256] = "";
  LoadStringA(kernel().instance, id, text, sizeof text);
  return text;
}

// Gives 0 when no drawing window is active, and callers take 0 as "no drawing".
DrawingId activeDrawing() {
  DrawWindowRecord* w = tvsWndGetActiveWindow();
  return w ? sysWndGetDrawingId(w) : 0;
}

// The number says what changed: 0 colour, 1 line type, 2 pen, 3 real or virtual line, 4
// dimension-line spacing, 5 layer, 6 length unit, 7 angle unit, 8 paper scale. Call it after the
// drawing has been changed.
void tellCommand(int what) { sysKrnlSendMessage(nullptr, kMsgRibbonChange, nullptr, static_cast<WPARAM>(what), 0); }

// Just sets a flag on the frame; the controls are not enabled or disabled here.
void requestEnableRefresh() { frame().refreshEnableState = true; }

// The edit part's text, at most `limit` bytes, cut on a character boundary.
std::string editText(int n, size_t limit) {
  HWND edit = slot(n).edit;
  if (!edit) return {};
  // The buffer is larger than the limit so that a text that is too long is seen as such and then
  // cut between characters, not in the middle of a two-byte one.
  std::string text(limit * 2 + 2, '\0');
  GetWindowTextA(edit, text.data(), static_cast<int>(text.size()));
  text.resize(std::strlen(text.c_str()));
  if (text.size() > limit) text.resize(rkSjisCutLength(text.c_str(), text.size(), limit));
  return text;
}

void setEditText(int n, const char* text) {
  if (HWND edit = slot(n).edit) {
    SetWindowTextA(edit, text);
    // Text set by the program must not count as typed, or a later Enter would apply it as the
    // user's change.
    SendMessageA(edit, EM_SETMODIFY, FALSE, 0);
  }
}

bool editModified(int n) { return slot(n).edit && SendMessageA(slot(n).edit, EM_GETMODIFY, 0, 0) != 0; }

// "D" and the value with one decimal, cut at the first blank.
std::string spanText(double value) {
  char text[64];
  // The value is padded on the right to six characters, and the cut below removes that padding: 10
  // becomes "D10.0  " and then "D10.0". A value of six characters or more has no blank to cut.
  std::snprintf(text, sizeof text, "%c%-*.1lf", 'D', 6, value);
  text[sizeof text - 1] = 0;
  if (char* blank = std::strchr(text, ' ')) *blank = 0;
  return text;
}

// ------------------------------------------------------------ values shown

void showSpan(double value) { setEditText(kSpanSlot, spanText(value).c_str()); }

void showDrawingPen() {
  DefAttr a{};
  if (DrawingId id = activeDrawing(); id && tvsDbGetDefAttr(id, &a)) sysKrnlSetRibbonPenNumber(a.pen);
  // Sent even when the position stays the same. sysKrnlSetRibbonPenNumber skips an equal
  // selection, so without this line a typed text would stay in the edit part in place of the
  // entry's. With nothing selected the first pen is taken.
  sendSlot(kPenSlot, CB_SETCURSEL, static_cast<WPARAM>(std::max(0, selection(kPenSlot))));
  if (slot(kPenSlot).edit) SendMessageA(slot(kPenSlot).edit, EM_SETMODIFY, FALSE, 0);
}

void showDrawingLayer() {
  DrawingId id = activeDrawing();
  const int layer = id ? tvsDbGetCurrentLayer(id) : 0;
  // Layers count from 1 and list positions from 0. Without a usable layer the box returns to its
  // own selection, or to the first entry if it has none.
  sendSlot(kLayerSlot, CB_SETCURSEL, static_cast<WPARAM>(layer > 0 ? layer - 1 : std::max(0, selection(kLayerSlot))));
  if (slot(kLayerSlot).edit) SendMessageA(slot(kLayerSlot).edit, EM_SETMODIFY, FALSE, 0);
}

void showDrawingSpan() {
  DefDimension d{};
  DrawingId id = activeDrawing();
  // With no drawing to ask, the box keeps its text, but writing it back clears the modified mark.
  if (id && tvsDbGetDefDimension(id, &d)) showSpan(d.span);
  else setEditText(kSpanSlot, editText(kSpanSlot, kSpacingLimit).c_str());
}

void showDrawingPaperScale() {
  EnvPScale p{};
  DrawingId id = activeDrawing();
  // Without a drawing the shared paper-scale selection is shown. Either way the index goes back to
  // the shared selection below, so that both agree.
  const int index = id && tvsDbGetEnvPScale(id, &p) ? p.index : sysKrnlGetRibbonPScale();
  sendSlot(kPaperSlot, CB_SETCURSEL, static_cast<WPARAM>(index));
  sysKrnlSetRibbonPScale(index);
  if (slot(kPaperSlot).edit) SendMessageA(slot(kPaperSlot).edit, EM_SETMODIFY, FALSE, 0);
}

void showUnitField(int n, int field) {
  const int s = selection(n);
  char text[64] = "";
  // CB_GETLBTEXT takes no buffer size, so the entry's length is checked first. When nothing is
  // selected or the entry is too long, the status bar gets an empty field.
  if (s >= 0 && sendSlot(n, CB_GETLBTEXTLEN, static_cast<WPARAM>(s)) < static_cast<LRESULT>(sizeof text))
    sendSlot(n, CB_GETLBTEXT, static_cast<WPARAM>(s), reinterpret_cast<LPARAM>(text));
  statusShowRibbonField(field, text);
}

// ------------------------------------------------------------ drawing changes

// Dimensions, extents and the picture again after a change of units or scale.
void regenerate(DrawingId id, uint32_t extentFlags, bool parametric) {
  // The order of the steps depends on the cause. A unit change resets the parameter data, then
  // works out the extents and resets the dimensions last; a scale change resets the dimensions
  // before the extents. The drawing is painted at the end, when both are up to date.
  DbCtrl* db = sysDbGetCtrlPtr(id);
  if (!db) return;
  if (parametric) sysParamResetPrmData(db);
  if (parametric) {
    sysDbCulcExtBoxCEDimnPont(db, extentFlags);
    sysDbResetDimnData(db);
  } else {
    sysDbResetDimnData(db);
    sysDbCulcExtBoxCEDimnPont(db, extentFlags);
  }
  sysDbDrawAll(db);
}

// Stores one attribute of the active drawing's defaults. False means that nothing was stored,
// which includes a value equal to the present one, so onSelected sends no message for a choice
// that changes nothing.
bool storeAttr(int n, int value) {
  DrawingId id = activeDrawing();
  DefAttr a{};
  if (!id || !tvsDbGetDefAttr(id, &a)) return false;
  // Any slot other than colour, line type and pen falls through to the real or virtual attribute,
  // so call this for those four slots only.
  uint8_t* field = n == kColourSlot ? &a.color : n == kLineTypeSlot ? &a.lineType : n == kPenSlot ? &a.pen : &a.realVirtual;
  if (*field == value) return false;
  *field = static_cast<uint8_t>(value);
  return tvsDbSetDefAttr(id, &a) != 0;
}

// Unlike storeAttr this writes an equal value too, so confirming the same spacing still counts as
// a change.
bool storeSpan(double value) {
  DrawingId id = activeDrawing();
  DefDimension d{};
  if (!id || !tvsDbGetDefDimension(id, &d)) return false;
  d.span = value;
  return tvsDbSetDefDimension(id, &d) != 0;
}

// Makes the layer current; a layer whose display was off is shown again.
bool makeLayerCurrent(int layer) {
  DrawingId id = activeDrawing();
  if (!id || !tvsDbSetCurrentLayer(id, layer)) return false;
  LayerInfo info{};
  // A current layer that stays hidden would swallow what is drawn next, so the display is switched
  // on and all windows of the drawing are redrawn.
  if (sysDbGetLayrInf(id, layer, &info) && info.hidden) {
    info.hidden = 0;
    sysDbSetLayrInf(id, layer, &info);
    sysWndRedrawDBWindows(id);
  }
  // Sent without comparing, so that a typed "7" turns into the entry text "L7".
  sendSlot(kLayerSlot, CB_SETCURSEL, static_cast<WPARAM>(layer - 1));
  return true;
}

// Stores a unit chosen in the length or angle box; the list position is the stored value. An equal
// value is not written again, but the steps after it still run and the command is still told.
void storeUnit(int n, int position) {
  DrawingId id = activeDrawing();
  EnvUnit u{};
  if (!id || !tvsDbGetEnvUnit(id, &u)) return;
  uint8_t& field = n == kLengthSlot ? u.length : u.angle;
  if (field != position) {
    field = static_cast<uint8_t>(position);
    tvsDbSetEnvUnit(id, &u);
  }
  sysCmdRefreshRealValue();
  // Only the length unit makes the dimensions and extents be worked out again; an angle unit
  // change does not redraw here.
  if (n == kLengthSlot) regenerate(id, 1, true);
  showUnitField(n, n == kLengthSlot ? 0 : 1);
  tellCommand(n == kLengthSlot ? 6 : 7);
}

// Gives the drawing the paper-scale record and draws it again.
void applyPaperScale(DrawingId id, const EnvPScale& record) {
  tvsDbSetEnvPScale(id, &record);
  regenerate(id, 127, false);
}

// The entry text is the denominator of the scale, and the macro interpreter evaluates it: "100"
// becomes "1/(100);" and gives 0.01. If the evaluation fails the factor is 0.
double scaleFactor(const std::string& text) {
  double value = 0;
  const std::string expression = "1/(" + text + ");";
  return tvsMacroGetScriptValueReal(expression.c_str(), &value) ? value : 0.0;
}

std::string entryText(int n, int position) {
  LRESULT length = sendSlot(n, CB_GETLBTEXTLEN, static_cast<WPARAM>(position));
  if (length == CB_ERR || length < 0) return {};
  // CB_GETLBTEXT also writes a terminating null, hence the extra byte; the resize below drops it
  // again.
  std::string text(static_cast<size_t>(length) + 1, '\0');
  sendSlot(n, CB_GETLBTEXT, static_cast<WPARAM>(position), reinterpret_cast<LPARAM>(text.data()));
  text.resize(std::strlen(text.c_str()));
  return text;
}

// A confirmed selection in the paper-scale box.
void paperScaleSelected() {
  const int index = selection(kPaperSlot);
  if (index < 0) return;
  DrawingId id = activeDrawing();
  // With no drawing the choice is just kept as the shared selection.
  if (!id) {
    sysKrnlSetRibbonPScale(index);
    return;
  }
  EnvPScale now{};
  // Choosing the scale the drawing already has ends here, with no redraw and no message.
  if (!tvsDbGetEnvPScale(id, &now) || now.index == index) return;
  const int count = static_cast<int>(sendSlot(kPaperSlot, CB_GETCOUNT));
  EnvPScale record{};
  record.index = static_cast<uint8_t>(index);
  // The last entry holds the drawing's own scale. Its text, without the leading 'S', is stored
  // whichever entry was chosen, so the drawing keeps its own scale while it uses a listed one.
  const std::string own = entryText(kPaperSlot, count - 1);
  rkSjisCopy(record.text, sizeof record.text, own.size() > 1 ? own.c_str() + 1 : "");
  const std::string chosen = entryText(kPaperSlot, index);
  // The factor comes from the chosen entry, not from the text stored above: "S50" is passed on as
  // "50" and gives 0.02.
  record.factor = scaleFactor(chosen.size() > 1 ? chosen.substr(1) : "");
  applyPaperScale(id, record);
  sysKrnlSetRibbonPScale(index);
  tellCommand(8);
}

// Enter in the paper-scale box: a typed scale, an existing entry or the
// drawing's own again; true when a typed text was taken.
bool paperScaleTyped() {
  std::string typed = editText(kPaperSlot, kPaperTypedMax);
  // The 'S' of an entry may be typed or left out; the text that remains is at most 11 bytes, cut
  // between characters.
  std::string text = !typed.empty() && typed[0] == 'S'
                         ? typed.substr(1)
                         : typed.substr(0, rkSjisCutLength(typed.c_str(), typed.size(), kPaperTypedCut));
  text.resize(rkSjisCutLength(text.c_str(), text.size(), kPaperTypedCut));
  DrawingId id = activeDrawing();
  EnvPScale current{};
  const bool haveDrawing = id && tvsDbGetEnvPScale(id, &current);
  double value = 0;
  // Both limits are excluded, which also keeps zero and negative values from reaching the division
  // below.
  const bool accepted = sysKrnlTextToReal(text.c_str(), &value, 0) && value > kSmallestScale && value < kLargestScale;
  // Starting from the drawing's record means that a rejected text leads back to the drawing's own
  // index and factor, and so to no change.
  EnvPScale record = current;
  if (accepted) {
    rkSjisCopy(record.text, sizeof record.text, text.c_str());
    // The typed number is the denominator: 50 gives a factor of 0.02.
    record.factor = 1.0 / value;
    const std::string entry = "S" + text;
    // A typed scale that is already listed selects that entry: "50" is looked up as "S50". The
    // start index of -1 searches the whole list.
    LRESULT found = sendSlot(kPaperSlot, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(entry.c_str()));
    if (found != CB_ERR) {
      record.index = static_cast<uint8_t>(found);
    } else {
      // A scale not in the list becomes the drawing's own one, which has the last entry, so the
      // index is the entry count less one.
      sysKrnlSetRibbonPScaleOption(text.c_str());
      record.index = static_cast<uint8_t>(sendSlot(kPaperSlot, CB_GETCOUNT) - 1);
    }
  } else if (!haveDrawing) {
    record.index = static_cast<uint8_t>(sysKrnlGetRibbonPScale());
  }
  sendSlot(kPaperSlot, CB_SETCURSEL, record.index);
  sysKrnlSetRibbonPScale(record.index);
  const int count = static_cast<int>(sendSlot(kPaperSlot, CB_GETCOUNT));
  // The factor is compared as well as the index, because two different own scales share the last
  // index.
  if (haveDrawing && (record.index != current.index || record.factor != current.factor)) {
    // The text in the record belongs to the last entry. When a listed scale was typed, the
    // drawing's earlier own text is put back so that it is not lost.
    if (record.index != count - 1) rkSjisCopy(record.text, sizeof record.text, current.text);
    applyPaperScale(id, record);
  }
  if (slot(kPaperSlot).edit) SendMessageA(slot(kPaperSlot).edit, EM_SETMODIFY, FALSE, 0);
  return accepted;
}

// Enter in an editable box: the message the change asks for, -1 for none.
int applyTyped(int n) {
  if (n == kPaperSlot) return paperScaleTyped() ? 8 : -1;
  if (n == kSpanSlot) {
    std::string text = editText(n, kSpacingLimit);
    // The 'D' that spanText puts in front is optional when typing: "D12.5" and "12.5" both give
    // 12.5.
    const char* from = !text.empty() && text[0] == 'D' ? text.c_str() + 1 : text.c_str();
    double value = 0;
    if (sysKrnlTextToReal(from, &value, 0) && storeSpan(value)) {
      // Shows the number in the bar's own form, so a typed "12" appears as "D12.0".
      showSpan(value);
      return 4;
    }
    showDrawingSpan();
    return -1;
  }
  const bool pen = n == kPenSlot;
  // Two bytes hold "P8" and four hold "L255", the longest entries of the two boxes.
  std::string text = editText(n, pen ? 2 : 4);
  // A blank in place of the letter lets strtol read both forms: "P3" becomes " 3" and gives 3, and
  // a bare "3" gives the same.
  if (!text.empty() && text[0] == (pen ? 'P' : 'L')) text[0] = ' ';
  char* end = nullptr;
  const long value = std::strtol(text.c_str(), &end, 10);
  const bool number = end != text.c_str();
  if (pen) {
    // Without an active drawing a valid pen is refused too, and the box goes back to what it
    // showed.
    if (number && value >= 1 && value <= 8 && activeDrawing()) {
      storeAttr(kPenSlot, static_cast<int>(value));
      sysKrnlSetRibbonPenNumber(static_cast<uint8_t>(value));
      return 2;
    }
    // Anything that is not a pen from 1 to 8 is replaced by the drawing's pen, and -1 keeps the
    // command from being told.
    showDrawingPen();
    return -1;
  }
  if (number && value >= 1 && value <= 255 && makeLayerCurrent(static_cast<int>(value))) {
    SendMessageA(slot(n).edit, EM_SETMODIFY, FALSE, 0);
    return 5;
  }
  showDrawingLayer();
  return -1;
}

// The drawing's value again in a box left while edited.
void restoreBox(int n) {
  if (n == kPenSlot) showDrawingPen();
  else if (n == kLayerSlot) showDrawingLayer();
  else if (n == kSpanSlot) showDrawingSpan();
  else if (n == kPaperSlot) showDrawingPaperScale();
}

// Finds the slot of an edit part; just these four boxes have one. It gives -1 once the ribbon has
// dropped its handles.
int slotOfEdit(HWND edit) {
  for (int n : {kPenSlot, kSpanSlot, kLayerSlot, kPaperSlot}) {
    if (haveRibbon() && slot(n).edit == edit) return n;
  }
  return -1;
}

int slotOfBox(HWND box) {
  for (int n = 0; n < kSlots; ++n) {
    if (haveRibbon() && slot(n).window == box) return n;
  }
  return -1;
}

// The class procedures the boxes had, for messages that come when the
// ribbon has already forgotten its slots (while it is destroyed).
WNDPROC& comboClassProc() {
  static WNDPROC p = nullptr;
  return p;
}
WNDPROC& editClassProc() {
  static WNDPROC p = nullptr;
  return p;
}

// Takes part in typing before the edit control sees it: Enter applies, Escape and losing the focus
// put the drawing's value back, and the pen and layer boxes accept digits only. Most messages then
// go on to the control's own procedure.
LRESULT BoxEditProc(HWND edit, UINT message, WPARAM wParam, LPARAM lParam) {
  const int n = slotOfEdit(edit);
  if (n < 0) {
    WNDPROC original = editClassProc();
    return original ? CallWindowProcA(original, edit, message, wParam, lParam) : DefWindowProcA(edit, message, wParam, lParam);
  }
  WNDPROC original = slot(n).editProc;
  switch (message) {
    case WM_KEYDOWN:
      sysKrnlCloseToolHelp();
      if (wParam == VK_ESCAPE) {
        // The edited mark stays set here, so the loss of focus that follows restores the drawing's
        // value.
        sysCmdSetFocusCommandLine();
      } else if (wParam == VK_RETURN) {
        int what = -1;
        // Enter on an untouched text applies nothing and just returns to the command line.
        if (editModified(n)) what = applyTyped(n);
        // Must be cleared before the focus moves, because WM_KILLFOCUS would otherwise take the
        // box for abandoned and restore it.
        slot(n).edited = false;
        sysCmdSetFocusCommandLine();
        // Told last, when the drawing is changed and the focus is back on the command line.
        if (what >= 0) tellCommand(what);
      }
      break;
    case WM_CHAR:
      // Backspace arrives as a character too and has to be let through.
      if ((n == kPenSlot || n == kLayerSlot) && wParam != VK_BACK && (wParam < '0' || wParam > '9')) return 0;
      break;
    case WM_SETFOCUS: slot(n).edited = true; break;
    case WM_KILLFOCUS:
      if (slot(n).edited) {
        slot(n).edited = false;
        restoreBox(n);
      }
      break;
    default: break;
  }
  return CallWindowProcA(original, edit, message, wParam, lParam);
}

// The boxes answer the tool-help questions every tool window answers.
LRESULT BoxProc(HWND box, UINT message, WPARAM wParam, LPARAM lParam) {
  const int n = slotOfBox(box);
  if (n < 0) {
    WNDPROC original = comboClassProc();
    return original ? CallWindowProcA(original, box, message, wParam, lParam) : DefWindowProcA(box, message, wParam, lParam);
  }
  switch (message) {
    case kToolHelpHit: {
      RECT r;
      GetWindowRect(box, &r);
      // The point is compared with the window rectangle, so it must come in screen coordinates.
      POINT p{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
      return PtInRect(&r, p) ? 1 : 0;
    }
    case kToolHelpText: {
      char* out = reinterpret_cast<char*>(lParam);
      // wParam is the size of the caller's buffer; without a buffer or room for a byte nothing is
      // written. Otherwise the length of the copied text is returned.
      if (!out || static_cast<int>(wParam) < 1) return 0;
      rkSjisCopy(out, wParam, kernelString(slot(n).help).c_str());
      return static_cast<LRESULT>(std::strlen(out));
    }
    case kToolHelpCommand: return 0;
    case WM_MOUSEMOVE: sysKrnlTrackToolHelp(box, GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)); break;
    default: break;
  }
  return CallWindowProcA(slot(n).boxProc, box, message, wParam, lParam);
}

// ------------------------------------------------------------ creation

void readSpans() {
  Ribbon& r = ribbon();
  static const double kDefaults[kSpanEntries] = {0, 10, 20, 30};
  for (int n = 0; n < kSpanEntries; ++n) {
    char key[16], value[kSpanKeyMax + 1] = "";
    std::snprintf(key, sizeof key, "DimdSpan%d", n + 1);
    sysKrnlGetProfileString(kSystemSection, key, "", value, sizeof value);
    r.spans[n] = value[0] ? std::strtod(value, nullptr) : kDefaults[n];
    if (!std::isfinite(r.spans[n])) r.spans[n] = kDefaults[n];
  }
}

HWND makeButton(HWND bar, int n, ImageStrip& strip) {
  const SlotDef& d = kSlotDefs[n];
  Slot& s = slot(n);
  // If the strip could not be opened the button is still made, without a picture.
  s.image = strip.open ? sysKrnlGetImageStripCell(&strip, d.cell) : nullptr;
  ToolIconPair pair{s.image, nullptr};
  const DWORD style = WS_CHILD | kToolBitmap | (d.kind == Kind::kCheck ? kToolShowsHelp | 2 : kToolShowsHelp);
  // One pixel wider than the button size, because layout() steps by the width less one and lets
  // neighbours overlap by one pixel.
  s.width = ribbon().buttonSize + 1;
  const std::string text = d.text ? kernelString(d.text) : std::string();
  return CreateWindowExA(0, "TVornToolButton", text.c_str(), style, 0, 0, s.width, ribbon().buttonSize, bar,
                         reinterpret_cast<HMENU>(static_cast<intptr_t>(n)), kernel().instance, &pair);
}

// Width of the list's text in characters; makeBox adds one more and the margin.
int listAllowance(int n) { return n == kConstSlot ? 2 : n == kLengthSlot ? 3 : n == kAngleSlot ? 4 : 10; }
// Number of consecutive kernel strings a list is filled from. The length units, for example, take
// four from 159 on, that is 159 to 162, and the angle units begin at 163.
int listEntries(int n) { return n == kConstSlot ? 2 : n == kLengthSlot ? 4 : n == kAngleSlot ? 2 : 8; }

// Makes the combo box of a slot, fills its list and subclasses it. The font units and the spacings
// must be set by now, and the paper-scale list stays empty until fillPaperScaleSlot. On failure it
// returns null.
HWND makeBox(HWND bar, int n) {
  const SlotDef& d = kSlotDefs[n];
  Ribbon& r = ribbon();
  Slot& s = slot(n);
  const int hb = r.units.horizontal, margin = barBoxMargin();
  DWORD style = WS_CHILD | WS_VSCROLL;
  int entries = 0, dropHeight = 0;
  switch (d.kind) {
    case Kind::kOwnerList:
      style |= CBS_DROPDOWNLIST | CBS_OWNERDRAWFIXED;
      entries = n == kCoordModeSlot ? 3 : 16;
      // Set before the window is created, because an owner-drawn box asks for its item height
      // during creation and onMeasureItem answers from this field.
      s.itemHeight = barItemHeight(r.units);
      s.width = n == kColourSlot ? 4 * hb + margin : n == kLineTypeSlot ? 2 * hb + 60 : 34 * hb + margin;
      // For a combo box the height given at creation includes the opened list, so this covers the
      // entries and two more item heights: 18 for the 16 colours, 5 for the three coordinate
      // modes.
      dropHeight = (std::min(entries, 16) + 2) * s.itemHeight;
      break;
    case Kind::kList:
      style |= CBS_DROPDOWNLIST;
      entries = listEntries(n);
      s.width = (listAllowance(n) + 1) * hb + margin;
      dropHeight = sysKrnlGetBarHeight(std::min(entries, 16), 0);
      break;
    default:
      style |= CBS_DROPDOWN | CBS_AUTOHSCROLL;
      entries = n == kPenSlot ? 8 : n == kLayerSlot ? 255 : n == kSpanSlot ? kSpanEntries : 0;
      if (n == kPenSlot || n == kLayerSlot) {
        const int longest = n == kPenSlot ? 2 : 4;
        s.width = (longest + 2) * hb + hb / 2 + margin;
      } else {
        // Nine and a half characters for a spacing, fourteen and a half for a paper scale, in
        // integer arithmetic: with 8-pixel characters that is 76 and 116 pixels plus the margin.
        s.width = n == kSpanSlot ? hb * 19 / 2 + margin : hb * 29 / 2 + margin;
      }
      dropHeight = sysKrnlGetBarHeight(std::min(std::max(entries, 1), 16), 0);
      break;
  }
  HWND box = CreateWindowExA(0, "ComboBox", "", style, 0, 0, s.width, dropHeight, bar,
                             reinterpret_cast<HMENU>(static_cast<intptr_t>(n)), kernel().instance, nullptr);
  if (!box) return nullptr;
  // Stored before the box is subclassed, since BoxProc finds its slot by this handle.
  s.window = box;
  s.help = d.help;
  sysKrnlSetBarFont(box, 0);
  if (d.kind == Kind::kOwnerList) {
    // Without CBS_HASSTRINGS the box stores the number itself as item data. It counts from 1, so
    // drawing code subtracts one where it needs a position.
    for (int i = 1; i <= entries; ++i) SendMessageA(box, CB_ADDSTRING, 0, i);
  } else if (d.kind == Kind::kList) {
    for (int i = 0; i < entries; ++i) SendMessageA(box, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(kernelString(d.text + i).c_str()));
  } else if (n == kPenSlot || n == kLayerSlot) {
    for (int i = 1; i <= entries; ++i) {
      char text[16];
      std::snprintf(text, sizeof text, "%c%d", n == kPenSlot ? 'P' : 'L', i);
      SendMessageA(box, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text));
    }
  } else if (n == kSpanSlot) {
    for (double v : r.spans) SendMessageA(box, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(spanText(v).c_str()));
  }
  if (d.kind == Kind::kEditBox) {
    const int limit = n == kPenSlot ? 2 : n == kLayerSlot ? 4 : n == kSpanSlot ? kSpacingLimit : kPaperTextLimit;
    SendMessageA(box, CB_LIMITTEXT, static_cast<WPARAM>(limit), 0);
    // 1001 is the id a combo box gives to its edit child.
    s.edit = GetDlgItem(box, kEditId);
    if (s.edit) {
      s.editProc = reinterpret_cast<WNDPROC>(
          SetWindowLongPtrA(s.edit, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(BoxEditProc)));
      editClassProc() = s.editProc;
    }
  }
  // The paper-scale list is still empty here; its selection is set when it is filled.
  if (n != kPaperSlot) SendMessageA(box, CB_SETCURSEL, 0, 0);
  s.boxProc = reinterpret_cast<WNDPROC>(SetWindowLongPtrA(box, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(BoxProc)));
  comboClassProc() = s.boxProc;
  return box;
}

// The paper-scale box shows the shared list's entries and selection.
void fillPaperScaleSlot() {
  HWND box = haveRibbon() ? slot(kPaperSlot).window : nullptr;
  if (!box) return;
  SendMessageA(box, CB_RESETCONTENT, 0, 0);
  for (const std::string& e : rkkrnl::paperScaleEntries()) SendMessageA(box, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(e.c_str()));
  SendMessageA(box, CB_SETCURSEL, static_cast<WPARAM>(sysKrnlGetRibbonPScale()), 0);
}

// Places the controls from left to right as the layout string says. All are first hidden and moved
// away, so a control the string does not name stays out of sight. It can be run again at any time
// and does nothing without a window.
void layout() {
  Ribbon& r = ribbon();
  if (!r.window) return;
  const int screen = GetSystemMetrics(SM_CXSCREEN);
  for (Slot& s : r.slots) {
    if (!s.window) continue;
    ShowWindow(s.window, SW_HIDE);
    // Hiding alone is not enough: ChildWindowFromPoint finds hidden children too, and one left in
    // place could be taken for the control under the mouse.
    SetWindowPos(s.window, nullptr, screen, r.margin, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  }
  bool placed[kSlots] = {};
  const int gap = r.units.horizontal * 3 / 2;
  int x = gap;
  for (unsigned char byte : r.control) {
    // The byte must be read as signed for the offset to work: 0xA6 gives slot 0. Plain ASCII ends
    // up far above 55 and is skipped by the range test below.
    const int k = static_cast<signed char>(byte) + kLayoutOffset;
    if (k == 0) {
      x += gap - 1;
      continue;
    }
    // Bytes that name no slot are ignored, and a slot named twice stays where it was first placed.
    if (k < 1 || k > kSlots || placed[k - 1]) continue;
    Slot& s = r.slots[k - 1];
    placed[k - 1] = true;
    if (!s.window) continue;
    SetWindowPos(s.window, nullptr, x, r.margin, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    ShowWindow(s.window, SW_SHOWNA);
    // One pixel less than the width makes neighbouring borders fall on each other.
    x += s.width - 1;
  }
}

// Needs the margin and the button size that onCreate works out, so it gives no useful height
// before then.
int barHeight() { return GetSystemMetrics(SM_CYBORDER) + 2 * ribbon().margin + ribbon().buttonSize; }

std::string settingString(const char* key, const std::string& fallback) {
  // One byte more than the longest layout, for the terminating null; a longer profile value is cut
  // by this size.
  std::string value(kLayoutMax + 1, '\0');
  sysKrnlGetProfileString(kSection, key, fallback.c_str(), value.data(), static_cast<int>(value.size()));
  value.resize(std::strlen(value.c_str()));
  return value;
}

// Builds the bar in a fixed order: font units, then sizes, pictures and spacings, then the
// controls that depend on them, and last the layout. False makes the creation of the window fail.
bool onCreate(HWND window) {
  Ribbon& r = ribbon();
  const bool shown = r.shown;
  const int enableSwitch = r.enableSwitch;
  // Clears what an earlier window left behind. The two saved values hold while the bar is built;
  // on success both are set anew at the end.
  r = Ribbon{};
  r.shown = shown;
  r.enableSwitch = enableSwitch;
  r.window = window;
  r.units = barFontUnits(window);
  // A sixth of the font height, rounded up but at least 2: a height of 16 gives 21 / 6 = 3.
  r.margin = std::max(2, (r.units.vertical + 5) / 6);
  const bool large = r.units.vertical >= 16;
  ImageStrip strip{};
  strip.owner = window;
  strip.cellWidth = large ? 20 : 14;
  strip.cellHeight = large ? 16 : 12;
  strip.bitmapId = static_cast<uint16_t>(large ? kBitmapRibbonLarge : kBitmapRibbonSmall);
  r.buttonSize = barButtonSize(strip.cellWidth);
  sysKrnlOpenImageStrip(&strip);
  readSpans();
  sysKrnlInitRibbonPScale();
  bool ok = true;
  for (int n = 0; n < kSlots && ok; ++n) {
    const Kind kind = kSlotDefs[n].kind;
    HWND control = kind == Kind::kButton || kind == Kind::kCheck ? makeButton(window, n, strip) : makeBox(window, n);
    slot(n).window = control;
    slot(n).command = kSlotDefs[n].command;
    ok = control != nullptr;
  }
  // Closed on failure as well. The pictures already cut out belong to the slots and are deleted in
  // onDestroy.
  sysKrnlCloseImageStrip(&strip);
  if (!ok) return false;
  fillPaperScaleSlot();
  // Matches the first entry that makeBox selected in the point list, so the buttons and the list
  // start in the same mode.
  sendSlot(kFirstPointButton, BM_SETCHECK, 1);
  for (int n = kFirstExtract; n <= kLastExtract; ++n) sendSlot(n, BM_SETCHECK, 0);
  // Read first because it is the fallback for a user without a saved layout of their own.
  r.defaultControl = settingString("DefCtrl", kernelString(kStringRibbonLayout));
  r.control = settingString("Control", r.defaultControl);
  RECT wr;
  GetWindowRect(window, &wr);
  // The window is created with no height; the right one is known only now that the font has been
  // measured.
  SetWindowPos(window, nullptr, 0, 0, wr.right - wr.left, barHeight(), SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  layout();
  r.shown = sysKrnlGetProfileInt(kSection, "Position", 1) != 0;
  if (r.shown) ShowWindow(window, SW_SHOWNA);
  r.enableSwitch = 1;
  return true;
}

// Saves the bar's state and gives up the slots. Child windows are destroyed after their parent
// gets WM_DESTROY, so they still receive messages after this; with the handles cleared, their
// procedures fall back on the saved class procedures.
void onDestroy() {
  Ribbon& r = ribbon();
  sysKrnlWriteProfileInt(kSection, "Position", r.shown ? 1 : 0);
  sysKrnlWriteProfileString(kSection, "Control", r.control.c_str());
  for (Slot& s : r.slots) {
    if (s.image) DeleteObject(s.image);
    s = Slot{};
  }
  r.window = nullptr;
  sysKrnlTermRibbonPScale();
}

// ------------------------------------------------------------ painting

void paint(HWND window) {
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(window, &ps);
  if (!dc) return;
  RECT rc;
  GetClientRect(window, &rc);
  const int border = GetSystemMetrics(SM_CYBORDER);
  // Draws a line in the window-frame colour along the bottom edge; the 3D frame then takes the
  // area above it.
  if (HBRUSH frameBrush = CreateSolidBrush(systemObjects().colours[COLOR_WINDOWFRAME])) {
    RECT line{rc.left, rc.bottom - border, rc.right, rc.bottom};
    FillRect(dc, &line, frameBrush);
    DeleteObject(frameBrush);
  }
  RECT rest{rc.left, rc.top, rc.right, rc.bottom - border};
  sysKrnlDraw3DFrame(dc, &rest, 1);
  EndPaint(window, &ps);
}

void drawCoordinateItem(const DRAWITEMSTRUCT& item) {
  const SystemObjects& s = systemObjects();
  const bool selected = item.itemState & ODS_SELECTED;
  const COLORREF text = selected ? s.colours[COLOR_HIGHLIGHTTEXT] : s.colours[COLOR_WINDOWTEXT];
  const COLORREF back = selected ? s.colours[COLOR_HIGHLIGHT] : s.colours[COLOR_WINDOW];
  char first[17] = "", second[17] = "";
  // Item data counts from 1, coordinate modes from 0.
  const int mode = static_cast<int>(item.itemData) - 1;
  const Ribbon& r = ribbon();
  // If no text can be had with the pointer's position, the mode is asked again without a point, so
  // the item still shows something.
  if (!sysKrnlGetCoordText(mode, r.havePoint ? &r.point : nullptr, first, second))
    sysKrnlGetCoordText(mode, nullptr, first, second);
  const int middle = (item.rcItem.left + item.rcItem.right) / 2;
  RECT left{item.rcItem.left, item.rcItem.top, middle, item.rcItem.bottom};
  RECT right{middle, item.rcItem.top, item.rcItem.right, item.rcItem.bottom};
  sysKrnlDrawTextBox(item.hDC, &left, first, text, back, DT_LEFT | DT_VCENTER | DT_SINGLELINE, 1);
  sysKrnlDrawTextBox(item.hDC, &right, second, text, back, DT_LEFT | DT_VCENTER | DT_SINGLELINE, 1);
}

LRESULT onDrawItem(const DRAWITEMSTRUCT* item) {
  if (!item) return FALSE;
  // An item id of -1 means the box has nothing selected or is empty; there is no data to draw,
  // just the focus rectangle.
  if (static_cast<int>(item->itemID) == -1) {
    DrawFocusRect(item->hDC, &item->rcItem);
    return TRUE;
  }
  if (item->CtlID == kColourSlot) sysKrnlDrawColorItem(item, 1);
  else if (item->CtlID == kLineTypeSlot) sysKrnlDrawLineTypeItem(item, 1);
  else if (item->CtlID == kCoordModeSlot) drawCoordinateItem(*item);
  return TRUE;
}

// ------------------------------------------------------------ events

void startButtonCommand(int n) {
  if (CommandRecord* c = sysCmdFindCommandById(slot(n).command)) {
    // The four extract buttons send their command message 40 where the others send the ordinary
    // start message 3.
    const bool extract = n >= kFirstExtract && n <= kLastExtract;
    sysKrnlDispatchCommand(c, extract ? kMsgRibbonPoint : kMsgExecute, nullptr, 0, 0);
  }
  sysCmdSetFocusCommandLine();
}

// Turns the grid of the active drawing over and stores it first; the windows and the button follow
// only when storing worked, so they do not show a state the drawing lacks.
void toggleGrid() {
  DrawWindowRecord* active = tvsWndGetActiveWindow();
  DrawingId id = active ? sysWndGetDrawingId(active) : 0;
  EnvGrid grid{};
  if (!slot(kGridSlot).enabled || !id || !tvsDbGetEnvGrid(id, &grid)) return;
  grid.on = grid.on ? 0 : 1;
  if (!tvsDbSetEnvGrid(id, &grid)) return;
  Vector reference{0, 0};
  tvsDbGetGridRefPoint(id, &reference);
  for (DrawWindowRecord* w = firstDrawWindow(); w; w = nextDrawWindow(w)) {
    // A drawing can be open in several windows, and the grid changes in each of them.
    if (sysWndGetDrawingId(w) != id) continue;
    if (grid.on) sysDbDrawGrid(w, &grid, &reference);
    else sysDbUndrawGrid(w, &grid, &reference);
  }
  sendSlot(kGridSlot, BM_SETCHECK, grid.on ? 1 : 0);
}

void onButton(int n) {
  // The three slots tested by number have no command id. The first two pass a point to the running
  // command and then return the focus to the command line; if no point is available or the input
  // is cancelled, only the focus moves.
  if (n == kLastPointSlot) {
    Vector last{};
    if (DrawingId id = activeDrawing(); id && sysDbGetLastPoint(id, &last)) sysCmdInputPoint(&last);
    sysCmdSetFocusCommandLine();
  } else if (n == kCoordInputSlot) {
    Vector point{};
    if (sysKrnlInputCoordPoint(&point)) sysCmdInputPoint(&point);
    sysCmdSetFocusCommandLine();
  } else if (n == kGridSlot) {
    toggleGrid();
  } else if (slot(n).command) {
    startButtonCommand(n);
  }
}

// Handles an entry the user picked from a list. Most cases change the active drawing and do
// nothing without one, while the point mode and coordinate mode belong to the bar and work without
// a drawing.
void onSelected(int n) {
  const int position = selection(n);
  if (position < 0) return;
  switch (n) {
    case kColourSlot:
    case kLineTypeSlot:
    case kPenSlot:
    case kConstSlot:
      // Stored attributes count from 1. The message number follows from the slot order: colour 5 -
      // 5 = 0, line type 1, pen 2; the real or virtual box sits apart and is given 3.
      if (activeDrawing() && storeAttr(n, position + 1)) tellCommand(n == kConstSlot ? 3 : n - kColourSlot);
      if (n == kPenSlot && slot(n).edit) SendMessageA(slot(n).edit, EM_SETMODIFY, FALSE, 0);
      break;
    case kSpanSlot:
      if (activeDrawing() && storeSpan(ribbon().spans[position])) tellCommand(4);
      break;
    case kLayerSlot:
      if (activeDrawing() && makeLayerCurrent(position + 1)) tellCommand(5);
      break;
    case kLengthSlot:
    case kAngleSlot:
      if (activeDrawing()) storeUnit(n, position);
      break;
    case kPaperSlot: paperScaleSelected(); break;
    case kPointListSlot:
      for (int value = 1; value <= 8; ++value) {
        // The list is not in the order of the mode values, so the value is searched for: position
        // 3 belongs to mode 2.
        if (kModePosition[value] == position) sysKrnlSetRibbonPointMode(value);
      }
      break;
    case kCoordModeSlot: sysKrnlSetMouseCoordMode(position); break;
    default: break;
  }
}

LRESULT onCommand(WPARAM wParam) {
  const int n = LOWORD(wParam);
  if (n < 0 || n >= kSlots || !slot(n).window) return 0;
  const Kind kind = kSlotDefs[n].kind;
  const UINT code = HIWORD(wParam);
  if (kind == Kind::kButton || kind == Kind::kCheck) {
    if (code == static_cast<UINT>(kToolClicked)) onButton(n);
    return 0;
  }
  // CBN_SELENDOK comes only from a choice by the user. CB_SETCURSEL sends no such notification, so
  // showing a drawing's values does not end up here and write them back.
  if (code == CBN_SELENDOK) onSelected(n);
  else if (code == CBN_CLOSEUP) sysCmdSetFocusCommandLine();
  return 0;
}

LRESULT onMeasureItem(MEASUREITEMSTRUCT* m) {
  if (!m || m->CtlID >= static_cast<UINT>(kSlots)) return FALSE;
  // During creation the slot's own height is already set; the font height is the fallback for a
  // box without one.
  if (slot(static_cast<int>(m->CtlID)).itemHeight > 0) m->itemHeight = static_cast<UINT>(slot(static_cast<int>(m->CtlID)).itemHeight);
  else m->itemHeight = static_cast<UINT>(barItemHeight(barFontUnits(ribbon().window)));
  return TRUE;
}

HWND childUnder(HWND window, LPARAM lParam) {
  POINT p{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
  HWND child = ChildWindowFromPoint(window, p);
  return child ? child : window;
}

LRESULT RibbonBarProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_CREATE: return onCreate(window) ? 0 : -1;
    case WM_DESTROY: onDestroy(); return 0;
    case WM_PAINT: paint(window); return 0;
    case WM_COMMAND: return onCommand(wParam);
    case WM_DRAWITEM: return onDrawItem(reinterpret_cast<const DRAWITEMSTRUCT*>(lParam));
    case WM_MEASUREITEM: return onMeasureItem(reinterpret_cast<MEASUREITEMSTRUCT*>(lParam));
    case WM_CTLCOLORLISTBOX: {
      HDC dc = reinterpret_cast<HDC>(wParam);
      SetTextColor(dc, systemObjects().colours[COLOR_WINDOWTEXT]);
      SetBkColor(dc, systemObjects().lightGrey);
      return reinterpret_cast<LRESULT>(systemObjects().lightGreyBrush);
    }
    case WM_MOUSEMOVE: {
      HWND child = childUnder(window, lParam);
      POINT p{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
      // The position is relative to the bar, but the tool help expects it relative to the control.
      // Disabled controls get no mouse messages, so their moves arrive here and their help still
      // appears.
      if (child != window) MapWindowPoints(window, child, &p, 1);
      sysKrnlTrackToolHelp(child, p.x, p.y);
      return 0;
    }
    case WM_LBUTTONDBLCLK:
      if (CommandRecord* c = sysCmdFindCommandById(kRibbonBarCommand)) sysKrnlDispatchCommand(c, kMsgExecute, nullptr, 0, 0);
      return 0;
    default: return DefWindowProcA(window, message, wParam, lParam);
  }
}

bool differs(int n, bool enable) { return slot(n).window && (slot(n).enabled != 0) != enable; }

// Does nothing when the state is already right, so updateRibbonState can run often without
// repainting the controls.
void setEnabled(int n, bool enable) {
  if (!differs(n, enable)) return;
  slot(n).enabled = enable ? 1 : 0;
  EnableWindow(slot(n).window, enable ? TRUE : FALSE);
  InvalidateRect(slot(n).window, nullptr, TRUE);
}

bool canStart(uint32_t command) { return command && sysKrnlCanStartCommand(command, kMsgExecute, 0) != 0; }

}  // namespace

bool registerRibbonBarClass() {
  WNDCLASSA wc{};
  // CS_DBLCLKS is required for the double click that starts the ribbon bar's command.
  wc.style = CS_HREDRAW | CS_VREDRAW | CS_DBLCLKS;
  wc.lpfnWndProc = RibbonBarProc;
  wc.hInstance = kernel().instance;
  wc.hCursor = LoadCursorA(nullptr, IDC_ARROW);
  wc.hbrBackground = static_cast<HBRUSH>(GetStockObject(LTGRAY_BRUSH));
  wc.lpszClassName = "TVornRibbonBar";
  return RegisterClassA(&wc) != 0;
}

// Created without a size and hidden; onCreate sets the height and shows the bar if the profile
// says so, and moveRibbonBar gives it its width.
HWND createRibbonBar(HWND frameWindow) {
  return CreateWindowExA(0, "TVornRibbonBar", "", WS_CHILD | WS_CLIPSIBLINGS, 0, 0, 0, 0, frameWindow,
                         reinterpret_cast<HMENU>(static_cast<intptr_t>(kRibbonBarId)), kernel().instance, nullptr);
}

// Puts the bar at the top of the area and returns the height it has, whether or not it is shown; 0
// means there is no bar.
int moveRibbonBar(const RECT& area, bool repaint) {
  Ribbon& r = ribbon();
  if (!r.window) return 0;
  const int height = barHeight();
  MoveWindow(r.window, area.left, area.top, area.right - area.left, height, repaint ? TRUE : FALSE);
  return height;
}

void closeRibbonPopups() {
  if (!haveRibbon()) return;
  for (int n = 0; n < kSlots; ++n) {
    const Kind kind = kSlotDefs[n].kind;
    if (kind != Kind::kButton && kind != Kind::kCheck) sendSlot(n, CB_SHOWDROPDOWN, FALSE);
  }
}

// Every button of a registered command shows that command's menu text (the
// tool help shows it); a button of a command not registered keeps its own.
void setRibbonCommandTexts() {
  if (!haveRibbon()) return;
  for (int n = 0; n < kSlots; ++n) {
    const Kind kind = kSlotDefs[n].kind;
    if ((kind != Kind::kButton && kind != Kind::kCheck) || !slot(n).command || !slot(n).window) continue;
    char text[128] = "";  // a menu text holds up to 80 characters
    if (sysKrnlGetCommandMenuText(slot(n).command, text, sizeof text) > 0) SetWindowTextA(slot(n).window, text);
  }
}

// Brings the enabled state of the controls and the grid mark into line with the active drawing and
// the running command. The point list, the eight point buttons and the coordinate box are left out
// and stay enabled.
void updateRibbonState() {
  Ribbon& r = ribbon();
  if (!r.window) return;
  const bool on = r.enableSwitch != 0;
  DrawWindowRecord* active = tvsWndGetActiveWindow();
  const DrawingId id = active ? sysWndGetDrawingId(active) : 0;
  // The value boxes and the grid button need an active drawing that is not protected, and the
  // bar's controls must not be switched off.
  const bool drawingValues = on && id && !sysDbIsProtected(id);
  for (int n : {5, 6, 7, 8, 9, 12, 13, 14, kGridSlot}) setEnabled(n, drawingValues);
  setEnabled(10, on && canStart(11));
  // The layer box has no command of its own in the table; it follows command 31.
  setEnabled(11, on && canStart(31));
  setEnabled(15, on && canStart(12));
  const bool points = sysCmdWantsPoint() != 0;
  setEnabled(kLastPointSlot, points);
  setEnabled(kCoordInputSlot, points);
  // The extract buttons form a chain. The first needs the coordinate button enabled, each later
  // one needs those before it, and the first command that cannot start disables the rest. The
  // point buttons must therefore be set before this.
  bool previous = slot(kCoordInputSlot).enabled != 0;
  for (int n = kFirstExtract; n <= kLastExtract; ++n) {
    previous = previous && canStart(slot(n).command);
    setEnabled(n, previous);
  }
  for (int n = 0; n < kSlots; ++n) {
    const bool own = (n <= 4) || (n >= 31 && n <= 47) || n == 49 || n == 50 || n == 51 || n == 53 || n == 54;
    if (own) setEnabled(n, canStart(slot(n).command));
  }
  EnvGrid grid{};
  const int check = id && tvsDbGetEnvGrid(id, &grid) && grid.on ? 1 : 0;
  // The mark is compared first so that an unchanged button is not repainted.
  if (sendSlot(kGridSlot, BM_GETCHECK) != check) sendSlot(kGridSlot, BM_SETCHECK, static_cast<WPARAM>(check));
}

void ribbonPaperScaleChanged() { fillPaperScaleSlot(); }

// Remembers the pointer's position for the coordinate box; null means there is none. The point is
// copied, so the caller's need not last.
void ribbonShowPointer(const Vector* point) {
  Ribbon& r = ribbon();
  r.havePoint = point != nullptr;
  if (point) r.point = *point;
  if (r.window && slot(kCoordModeSlot).window) InvalidateRect(slot(kCoordModeSlot).window, nullptr, FALSE);
}

void ribbonSelectCoordMode(int mode) { selectEntry(kCoordModeSlot, mode); }

void ribbonCheckZoomButton(int on) {
  constexpr int kZoomSlot = 51;
  if (haveRibbon()) sendSlot(kZoomSlot, BM_SETCHECK, on ? 1 : 0);
}

}  // namespace krnl

using namespace krnl;

// Records the switch and asks for a refresh; the controls change when updateRibbonState next runs.
RK_API void sysKrnlEnableRibbonBarCtrl(int enable) {
  ribbon().enableSwitch = enable ? 1 : 0;
  requestEnableRefresh();
}

RK_API int sysKrnlIsRibbonBarVisible(void) { return ribbon().shown ? 1 : 0; }
RK_API int sysKrnlShowRibbonBar(int flag) {
  Ribbon& r = ribbon();
  // Before the window exists only the flag is changed, and its earlier value is returned.
  if (!r.window) {
    const int previous = r.shown ? 1 : 0;
    r.shown = flag != 0;
    return previous;
  }
  return showBarWindow(r.window, &r.shown, flag);
}

// Values count from 1, so 0 means no ribbon or nothing selected: a selection of -1 becomes 0.
RK_API int sysKrnlGetRibbonLineColor(void) { return haveRibbon() ? selection(kColourSlot) + 1 : 0; }
RK_API int sysKrnlGetRibbonLineType(void) { return haveRibbon() ? selection(kLineTypeSlot) + 1 : 0; }
RK_API int sysKrnlGetRibbonPenNumber(void) { return haveRibbon() ? selection(kPenSlot) + 1 : 0; }
RK_API int sysKrnlGetRibbonLayerNumber(void) {
  return haveRibbon() && tvsWndGetActiveWindow() ? selection(kLayerSlot) + 1 : 0;
}
// The modes and units count from 0, so here 0 can be the first entry as well as no ribbon or no
// selection.
RK_API int sysKrnlGetRibbonConstMode(void) { return haveRibbon() ? std::max(0, selection(kConstSlot)) : 0; }
RK_API int sysKrnlGetRibbonLengthUnit(void) { return haveRibbon() ? std::max(0, selection(kLengthSlot)) : 0; }
RK_API int sysKrnlGetRibbonAngleUnit(void) { return haveRibbon() ? std::max(0, selection(kAngleSlot)) : 0; }

// The setters from here on change what the bar shows, not the drawing. They return the earlier
// value, and 0 for one out of range.
RK_API int sysKrnlSetRibbonLineColor(uint8_t color) {
  return haveRibbon() && color >= 1 && color <= 16 ? selectEntry(kColourSlot, color - 1) + 1 : 0;
}
RK_API int sysKrnlSetRibbonLineType(uint8_t lineType) {
  return haveRibbon() && lineType >= 1 && lineType <= 16 ? selectEntry(kLineTypeSlot, lineType - 1) + 1 : 0;
}
RK_API int sysKrnlSetRibbonPenNumber(uint8_t pen) {
  if (!haveRibbon() || pen < 1 || pen > 8) return 0;
  const int previous = selectEntry(kPenSlot, pen - 1) + 1;
  if (slot(kPenSlot).edit) SendMessageA(slot(kPenSlot).edit, EM_SETMODIFY, FALSE, 0);
  return previous;
}
RK_API int sysKrnlSetRibbonLayerNumber(uint8_t layer) {
  // Any other uint8_t value is a valid layer, as the list runs to 255.
  if (!haveRibbon() || layer == 0 || !tvsWndGetActiveWindow()) return 0;
  const int previous = selectEntry(kLayerSlot, layer - 1) + 1;
  if (slot(kLayerSlot).edit) SendMessageA(slot(kLayerSlot).edit, EM_SETMODIFY, FALSE, 0);
  return previous;
}
RK_API int sysKrnlSetRibbonConstMode(int mode) {
  return haveRibbon() && (mode == 0 || mode == 1) ? std::max(0, selectEntry(kConstSlot, mode)) : 0;
}
RK_API int sysKrnlSetRibbonLengthUnit(int unit) {
  if (!haveRibbon() || unit < 0 || unit > 3) return 0;
  const int previous = std::max(0, selectEntry(kLengthSlot, unit));
  showUnitField(kLengthSlot, 0);
  return previous;
}
RK_API int sysKrnlSetRibbonAngleUnit(int unit) {
  if (!haveRibbon() || unit < 0 || unit > 1) return 0;
  const int previous = std::max(0, selectEntry(kAngleSlot, unit));
  showUnitField(kAngleSlot, 1);
  return previous;
}

RK_API int sysKrnlSetRibbonDimdSpan(double span) {
  if (!haveRibbon()) return 0;
  showSpan(span);
  return 1;
}

// Turns the list position back into a mode value: position 6 is mode 4. Without a ribbon or a
// selection the result is -1.
RK_API int sysKrnlGetRibbonPointMode(void) {
  if (!haveRibbon()) return -1;
  const int position = selection(kPointListSlot);
  for (int value = 1; value <= 8; ++value) {
    if (kModePosition[value] == position) return value;
  }
  return -1;
}

// Keeps the list and the eight buttons on the same mode: mode 4 has position 6, so button 17 + 6 =
// 23 is checked and the others are cleared. It returns the mode before, or -1 for an invalid mode.
RK_API int sysKrnlSetRibbonPointMode(int mode) {
  if (!haveRibbon() || mode < 1 || mode > 8) return -1;
  const int previous = sysKrnlGetRibbonPointMode();
  selectEntry(kPointListSlot, kModePosition[mode]);
  for (int position = 0; position < 8; ++position) {
    const int n = kFirstPointButton + position;
    const int check = position == kModePosition[mode] ? 1 : 0;
    if (sendSlot(n, BM_GETCHECK) != check) sendSlot(n, BM_SETCHECK, static_cast<WPARAM>(check));
  }
  // Mode 2 also shows the active drawing's grid.
  if (mode == 2) {
    if (DrawingId id = activeDrawing()) sysWndShowGrid(id);
  }
  sysCmdClearFreePoint();
  return previous;
}

RK_API int sysKrnlGetRibbonGridViewMode(void) { return haveRibbon() && sendSlot(kGridSlot, BM_GETCHECK) ? 1 : 0; }
// Changes the button's mark only; the drawing's grid setting is not touched, and updateRibbonState
// sets the mark from the drawing again.
RK_API int sysKrnlSetRibbonGridViewMode(int mode) {
  if (!haveRibbon()) return 0;
  const int previous = sysKrnlGetRibbonGridViewMode();
  sendSlot(kGridSlot, BM_SETCHECK, mode ? 1 : 0);
  return previous;
}

// Loads the bar from a drawing, which must be the active one. A group of values that cannot be
// read leaves its boxes as they were, and the result is still 1.
RK_API int sysKrnlSetRibbonAttrDB(uint16_t id) {
  if (!haveRibbon() || !id || id != activeDrawing()) return 0;
  DefAttr a{};
  if (tvsDbGetDefAttr(id, &a)) {
    sysKrnlSetRibbonLineColor(a.color);
    sysKrnlSetRibbonLineType(a.lineType);
    sysKrnlSetRibbonPenNumber(a.pen);
    // The drawing stores 1 or 2, the box counts from 0: 2 gives mode 1, anything else mode 0.
    sysKrnlSetRibbonConstMode(a.realVirtual == 2 ? 1 : 0);
  }
  DefDimension d{};
  if (tvsDbGetDefDimension(id, &d)) sysKrnlSetRibbonDimdSpan(d.span);
  if (int layer = tvsDbGetCurrentLayer(id); layer > 0) sysKrnlSetRibbonLayerNumber(static_cast<uint8_t>(layer));
  EnvUnit u{};
  if (tvsDbGetEnvUnit(id, &u)) {
    sysKrnlSetRibbonLengthUnit(u.length);
    sysKrnlSetRibbonAngleUnit(u.angle);
  }
  EnvPScale p{};
  if (tvsDbGetEnvPScale(id, &p)) {
    // The drawing's own scale text is set before the index, which may point at the entry that
    // shows it.
    sysKrnlSetRibbonPScaleOption(p.text);
    sysKrnlSetRibbonPScale(p.index);
  }
  requestEnableRefresh();
  return 1;
}

RK_API int sysKrnlGetRibbonBarCtrl(char* buffer, int size, int useDefault) {
  if (!buffer || size < 1) return 0;
  const std::string& text = useDefault ? ribbon().defaultControl : ribbon().control;
  // A text too long for the buffer is cut without notice; one byte is kept for the terminating
  // null.
  const size_t n = std::min(text.size(), static_cast<size_t>(size - 1));
  std::memcpy(buffer, text.data(), n);
  buffer[n] = 0;
  return 1;
}

RK_API int sysKrnlSetRibbonBarCtrl(const char* layout) {
  if (!layout) return 0;
  // At most 165 bytes are taken, the same limit as when the layout is read from the profile, where
  // onDestroy saves this string.
  ribbon().control.assign(layout, strnlen(layout, kLayoutMax));
  // The parameter hides the function of the same name, hence the qualified call.
  krnl::layout();
  return 1;
}

// Shows a command as checked on its button. Slots 27 to 42 are searched; a command with no button
// there gives 0.
RK_API int sysKrnlCheckRibbonCommand(CommandRecord* command, int state) {
  if (!haveRibbon() || !command) return 0;
  const uint32_t id = sysCmdGetCommandId(command);
  for (int n = kFirstExtract; n <= 42; ++n) {
    if (slot(n).command == id) {
      sendSlot(n, BM_SETCHECK, state ? 1 : 0);
      return 1;
    }
  }
  return 0;
}
