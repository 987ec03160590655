// The DXF conversion-parameter dialogs: the import and export dialogs over
// the first work copy, their second-level dialogs (line types, scales and
// dimension items, dimension conversions, dimension values) over the
// second, and the terminal-symbol dialog over the third. A level changes
// only its own copy; OK hands it one level up, Cancel drops it. Lists keep
// their entry's value in their field, edit fields store a text that passes
// their check when they lose the focus, and OK checks what its dialog
// checks. Every dialog is described by one table below, from which its
// template is built too.
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "RkDB32/line_types.h"
#include "RkDB32/value_text.h"
#include "RkFlBr32.h"
#include "RkResources.h"
#include "RkSys32/utilities.h"
#include "browser_internal.h"
#include "browser_resources.h"
#include "prm_internal.h"

namespace fileb {

namespace {

using rk::prm::DxfDlgPrm;
using rk::prm::DxfSubDlgPrm;
using rk::prm::DxfTermDlgPrm;

// Id of the help button that templateOf puts beside OK and Cancel; onCommand answers it before it
// looks at the layout's own controls.
constexpr int kHelp = 1038;
// Bounds of the real edits. A scale must stay above zero, so its lower bound is 0.0001, while the
// sizes share only the upper bound kSizeHi and mostly start at 0.
constexpr double kScaleLo = 0.0001, kScaleHi = 999999990.0, kSizeHi = 9.9999999e14;
constexpr int kRealEditMax = 254;

// ---------------------------------------------------------------- tables
struct Entry {
  const char* text;  // UTF-8
  // Goes into the combo box as item data and from there into the record, so a list may leave
  // entries out or reorder them without changing what is stored.
  uint16_t value;
};
using Entries = std::vector<Entry>;

// Entries whose values are their positions.
Entries positional(std::initializer_list<const char*> texts) {
  Entries out;
  // The size is read before the entry is appended, so the first text gets 0. The four texts of
  // kArrows get 0, 1, 2 and 3.
  for (const char* t : texts) out.push_back({t, static_cast<uint16_t>(out.size())});
  return out;
}

struct ListField {
  int id;
  const char* label;
  // A member pointer rather than an address, so the same table row works on whichever work copy
  // recordOf returns for the dialog's level.
  uint16_t DxfCvPrm::*field;
  Entries entries;
};

// The kind selects the check in storeEdit and the display in showEdit. kNameList differs from
// kName only in the flag passed to the name check; kFree is stored without a check.
enum class EditKind : uint8_t { kReal, kName, kNameList, kFree, kDigit };
struct EditField {
  int id;
  const char* label;  // null: beside the list of its row
  EditKind kind;
  // A byte offset, because the fields behind the edits differ in type: double, 16-bit word or
  // character array. The kind must match the type found there, since realAt, wordAt and textAt
  // cast without checking.
  size_t offset;      // of the field in the record
  // Excludes the terminating null: the tables give the array size less one. Reals and digits leave
  // it 0 and do not use it.
  size_t storeMax;    // text fields: bytes stored
  int limit;          // characters the edit takes
  double lo, hi;      // reals: the range on losing the focus
};

// Declared ahead because a button points to the layout it opens, while a layout holds its buttons
// by value.
struct DialogLayout;
struct ButtonField {
  int id;
  const char* label;
  const DialogLayout* child;
};

// The tables fill this structure by position, so a member inserted in the middle shifts the values
// after it in each of them. A null callback means that the dialog has no rule for that moment; a
// null ok accepts the dialog as it stands.
struct DialogLayout {
  const char* name;   // template name
  const char* title;  // UTF-8
  int level;          // 0, 1 or 2: the work copy
  std::vector<ListField> lists;
  std::vector<EditField> edits;
  std::vector<ButtonField> buttons;
  // When set, templateOf draws edit i in the row of list i and gives it no label, so both vectors
  // must be in the same order.
  bool paired = false;       // edit i stands beside list i
  // A non-zero value also switches templateOf to the sixteen-row layout, which places neither
  // lists nor buttons, and makes paramProc handle WM_PAINT itself.
  int sampleFirst = 0;       // line-type samples (16 controls) from this id, 0 for none
  int sampleRowFirst = 0;    // the first edit of the sample rows
  // May change the record and refill lists. onInit runs it before the enabling rule, which
  // therefore sees the changed values.
  void (*prepare)(HWND, DxfCvPrm&) = nullptr;  // after the controls are filled
  void (*enable)(HWND, const DxfCvPrm&) = nullptr;
  void (*listChanged)(HWND, DxfCvPrm&, int id) = nullptr;
  bool (*ok)(HWND, DxfCvPrm&) = nullptr;
};

// The three copies are shared objects, not one set per dialog, so two dialogs of the same level
// cannot be open independently of each other.
DxfCvPrm& recordOf(int level) {
  switch (level) {
    case 0: return DxfDlgPrm;
    case 1: return DxfSubDlgPrm;
    default: return DxfTermDlgPrm;
  }
}

// The offset must come from offsetof on a double member of the record; any other offset would read
// or overwrite foreign bytes.
double& realAt(DxfCvPrm& r, size_t offset) { return *reinterpret_cast<double*>(reinterpret_cast<char*>(&r) + offset); }
char* textAt(DxfCvPrm& r, size_t offset) { return reinterpret_cast<char*>(&r) + offset; }
uint16_t& wordAt(DxfCvPrm& r, size_t offset) {
  return *reinterpret_cast<uint16_t*>(reinterpret_cast<char*>(&r) + offset);
}

// ---------------------------------------------------------------- messages
constexpr UINT kStringBadText = 2327;
constexpr UINT kStringBadImportNumber = 2328;
constexpr UINT kStringBadExportNumber = 2329;
constexpr UINT kStringNoLineType = 2331;
constexpr UINT kStringBadRange = 2332;

// The buffer starts empty, so an id without a string yields an empty text. LoadStringA cuts longer
// strings to 511 bytes and a terminating null.
std::string libraryString(UINT id) {
  char text[512] = "";
  LoadStringA(library().instance, id, text, sizeof text);
  return text;
}

void converterBox(HWND dialog, const std::string& text) {
  MessageBoxA(dialog, text.c_str(), sjis("T-Vorn データコンバータ"), MB_OK | MB_ICONEXCLAMATION);
}

void converterBox(HWND dialog, UINT id) { converterBox(dialog, libraryString(id)); }

// ---------------------------------------------------------------- controls
bool enabled(HWND dialog, int id) {
  // A control that does not exist counts as disabled, so onCommand ignores ids the dialog does not
  // have.
  HWND control = GetDlgItem(dialog, id);
  return control && IsWindowEnabled(control);
}
void enable(HWND dialog, int id, bool on) { EnableWindow(GetDlgItem(dialog, id), on ? TRUE : FALSE); }

// Refills the list from scratch and selects the entry whose value equals the given one. Selecting
// by message sends no CBN_SELCHANGE, so filling does not set off the dialog's change rules.
void fillList(HWND dialog, int id, const Entries& entries, uint16_t value) {
  HWND combo = GetDlgItem(dialog, id);
  SendMessageA(combo, CB_RESETCONTENT, 0, 0);
  // Stays -1 when no entry carries the value. CB_SETCURSEL with -1 clears the selection, and
  // listValue then reports that nothing is chosen.
  LRESULT chosen = -1;
  for (const Entry& e : entries) {
    LRESULT at = SendMessageA(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(sjis(e.text)));
    // Uses the index that CB_ADDSTRING returned, so the value stays with its text even if the list
    // puts the entry somewhere else than at the end.
    SendMessageA(combo, CB_SETITEMDATA, static_cast<WPARAM>(at), e.value);
    if (e.value == value) chosen = at;
  }
  SendMessageA(combo, CB_SETCURSEL, static_cast<WPARAM>(chosen), 0);
}

// The value of the list's chosen entry; false when none is chosen.
bool listValue(HWND dialog, int id, uint16_t& value) {
  LRESULT at = SendDlgItemMessageA(dialog, id, CB_GETCURSEL, 0, 0);
  if (at < 0) return false;
  // Reads the item data, not the position. With the font list cut to BigFont and EXT2, choosing
  // the second entry gives position 1 but value 2.
  value = static_cast<uint16_t>(SendDlgItemMessageA(dialog, id, CB_GETITEMDATA, static_cast<WPARAM>(at), 0));
  return true;
}

std::string editText(HWND dialog, int id) { return itemText(dialog, id, 1024); }

void showEdit(HWND dialog, const EditField& e, DxfCvPrm& r) {
  // The limit is set before the text. It restrains what the user types, not what SetDlgItemTextA
  // puts in, so a longer stored text still appears whole.
  SendDlgItemMessageA(dialog, e.id, EM_LIMITTEXT, static_cast<WPARAM>(e.limit), 0);
  switch (e.kind) {
    case EditKind::kReal: {
      char text[kRkValueTextSize] = "";
      sysFilebRealToText(realAt(r, e.offset), text);
      SetDlgItemTextA(dialog, e.id, text);
      break;
    }
    case EditKind::kDigit: SetDlgItemTextA(dialog, e.id, std::to_string(wordAt(r, e.offset)).c_str()); break;
    // The name kinds and free text are already null-terminated character arrays in the record and
    // are shown as they are.
    default: SetDlgItemTextA(dialog, e.id, textAt(r, e.offset)); break;
  }
}

// The edit's text into its field when it passes the field's check.
void storeEdit(HWND dialog, const EditField& e, DxfCvPrm& r) {
  // A text that fails its check changes nothing in the record: the field keeps its last good value
  // while the edit goes on showing what was typed. That is why the ok callbacks read the edits
  // again instead of looking at the record.
  std::string text = editText(dialog, e.id);
  switch (e.kind) {
    case EditKind::kReal: {
      double value = 0.0;
      if (sysFilebTextToReal(text.c_str(), e.lo, e.hi, &value) == 1) realAt(r, e.offset) = value;
      break;
    }
    case EditKind::kDigit: {
      int digit = sysFilebTextToDigit(text.c_str());
      // Zero is a valid digit; only a negative result means the text was refused.
      if (digit >= 0) wordAt(r, e.offset) = static_cast<uint16_t>(digit);
      break;
    }
    case EditKind::kName:
    case EditKind::kNameList: {
      // The name is checked in a separate null-terminated buffer, and storeText copies from that
      // same buffer, so what is stored is what the check has seen.
      std::vector<char> name(text.begin(), text.end());
      name.push_back('\0');
      if (sysFilebCheckTypeName(name.data(), e.kind == EditKind::kNameList) == 1) {
        rk::prm::storeText(textAt(r, e.offset), name.data(), e.storeMax, false);
      }
      break;
    }
    case EditKind::kFree: rk::prm::storeText(textAt(r, e.offset), text.c_str(), e.storeMax, false); break;
  }
}

// ---------------------------------------------------------------- line-type samples
constexpr const char* kNativeLineTypes[16] = {
    "実線", "短破線", "点線", "短一点鎖線", "短二点鎖線", "長破線", "長一点鎖線", "長二点鎖線",
    "ﾕｰｻﾞｰ定義1", "ﾕｰｻﾞｰ定義2", "ﾕｰｻﾞｰ定義3", "ﾕｰｻﾞｰ定義4", "ﾕｰｻﾞｰ定義5", "ﾕｰｻﾞｰ定義6", "ﾕｰｻﾞｰ定義7", "ﾕｰｻﾞｰ定義8"};

// Draws the sixteen line types over the places of the hidden sample controls. Their windows still
// have a position while hidden, which is all that is used of them, so the layout in templateOf
// alone decides where the lines appear.
void paintSamples(HWND dialog, int first) {
  PAINTSTRUCT paint;
  HDC dc = BeginPaint(dialog, &paint);
  if (!dc) return;
  sysGdiInitLineType(dc);
  HBRUSH face = CreateSolidBrush(GetSysColor(COLOR_BTNFACE));
  // Line types count from 1 but control ids from the first sample, hence the minus one: with first
  // 4096, type 1 is drawn at control 4096 and type 16 at 4111.
  for (int n = 1; n <= 16; ++n) {
    HWND sample = GetDlgItem(dialog, first + n - 1);
    if (!sample) continue;
    RECT r;
    GetWindowRect(sample, &r);
    // A rectangle is passed as two points, top left and bottom right. A null source window means
    // screen coordinates, which GetWindowRect delivers, and the result is in the client area that
    // the paint context uses.
    MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT*>(&r), 2);
    FillRect(dc, &r, face);
    // The line runs level through the middle of the control: with top 40 and bottom 46 it is drawn
    // at 43.
    int middle = r.top + (r.bottom - r.top) / 2;
    int line[4] = {static_cast<int>(r.left), middle, static_cast<int>(r.right), middle};
    sysGdiShowLineType(dc, line, static_cast<BYTE>(n), GetSysColor(COLOR_WINDOWTEXT));
  }
  DeleteObject(face);
  // Closes what sysGdiInitLineType opened for this paint context, before EndPaint gives the
  // context back.
  sysGdiTermLineType();
  EndPaint(dialog, &paint);
}

// ---------------------------------------------------------------- the dialogs' own rules
// Import: the dimension-value group follows the dimension style, its text
// mode and value mode; each button follows its list.
void enableImport(HWND dialog, const DxfCvPrm& r) {
  enable(dialog, 4065, r.inLineKindSwitch == 1);
  enable(dialog, 4067, r.inAnnotPropSwitch == 1);
  enable(dialog, 4068, r.inDimStyleSwitch == 2);
  // Style 0 turns DXF dimensions into symbols, so the dimension-value lists and their button have
  // no effect and are all disabled. The early return keeps the lines below from enabling them
  // again.
  if (r.inDimStyleSwitch == 0) {
    for (int id : {4033, 4034, 4035, 4069}) enable(dialog, id, false);
    return;
  }
  enable(dialog, 4033, true);
  bool inLine = r.inDimTextMode == 1;
  enable(dialog, 4034, inLine);
  enable(dialog, 4035, inLine);
  // Needs both conditions: the value must go into the dimension line (text mode 1) and be an
  // automatic value (value mode 1). With text mode 0 the button stays off whatever the value list
  // holds.
  enable(dialog, 4069, inLine && r.inDimValueMode == 1);
}

void importListChanged(HWND, DxfCvPrm& r, int id) {
  // By now onCommand has stored the new format, so the record already holds the user's choice. The
  // two values set here are the last entries of their lists, the symbol conversion; going back to
  // the newer format does not restore the earlier ones.
  if (id == 4021 && r.inVersion == 0) {
    r.in3PointAngleConvert = 2;
    r.inKijyunConvert = 1;
  }
}

void enableLevels(HWND dialog, const DxfCvPrm& r, const std::vector<std::pair<int, bool>>& rules) {
  for (const auto& [id, on] : rules) enable(dialog, id, on);
  (void)r;
}

// The edit beside a list opens only while the list stands on its user-defined entry, which is
// position 2 in all four import lists.
void enableImportSizes(HWND dialog, const DxfCvPrm& r) {
  enableLevels(dialog, r,
               {{4072, r.inScaleSource == 2},
                {4073, r.inArrowSizeSource == 2},
                {4074, r.inDimOffsetSource == 2},
                {4075, r.inOvershootSource == 2}});
}

void enableExportSizes(HWND dialog, const DxfCvPrm& r) {
  enableLevels(dialog, r,
               {{4088, r.outScaleSource == 1},
                {4089, r.outTextSizeSource == 2},
                {4090, r.outArrowSizeSource == 2},
                {4091, r.outDimOffsetSource == 2},
                {4092, r.outOvershootSource == 2}});
}

// OK of a size dialog: every edit's text again against its range; the
// first that fails is reported.
bool sizesOk(HWND dialog, const std::vector<std::pair<int, std::pair<double, double>>>& ranges, UINT message) {
  // The edits are tested whether or not they are enabled, so the text beside a list that is not on
  // its user-defined entry must be within its range too. The parsed value is dropped; storing is
  // left to storeEdit.
  for (const auto& [id, range] : ranges) {
    double value = 0.0;
    if (sysFilebTextToReal(editText(dialog, id).c_str(), range.first, range.second, &value) != 1) {
      converterBox(dialog, message);
      return false;
    }
  }
  return true;
}

bool importSizesOk(HWND dialog, DxfCvPrm&) {
  // The ranges repeat those of kImportSizes by edit id. Changing a range in one place only would
  // let an edit store a value that OK refuses, or the other way round.
  return sizesOk(dialog, {{4072, {kScaleLo, kScaleHi}}, {4073, {0, kSizeHi}}, {4074, {0, kSizeHi}}, {4075, {0, kSizeHi}}},
                 kStringBadImportNumber);
}

bool exportSizesOk(HWND dialog, DxfCvPrm&) {
  return sizesOk(dialog,
                 {{4088, {kScaleLo, kScaleHi}},
                  {4089, {1e-6, kSizeHi}},
                  {4090, {0, kSizeHi}},
                  {4091, {0, kSizeHi}},
                  {4092, {0, kSizeHi}}},
                 kStringBadExportNumber);
}

// OK of a line-type dialog: every name set and well formed.
bool lineTypesOk(HWND dialog, int first, bool list) {
  for (int i = 0; i < 16; ++i) {
    std::string text = editText(dialog, first + i);
    std::vector<char> name(text.begin(), text.end());
    name.push_back('\0');
    // Emptiness is tested before the form of the name so that a missing line type gets its own
    // message rather than the one for bad text.
    if (text.empty()) {
      converterBox(dialog, kStringNoLineType);
      return false;
    }
    if (sysFilebCheckTypeName(name.data(), list) != 1) {
      converterBox(dialog, kStringBadText);
      return false;
    }
  }
  return true;
}
// First id and list flag must agree with lineTypeEdits for the same dialog: import takes lists of
// names from 4080 on, export single names from 4072 on.
bool importLineTypesOk(HWND dialog, DxfCvPrm&) { return lineTypesOk(dialog, 4080, true); }
bool exportLineTypesOk(HWND dialog, DxfCvPrm&) { return lineTypesOk(dialog, 4072, false); }

bool terminalsOk(HWND dialog, DxfCvPrm&) {
  // The four edits of kTerminals have consecutive ids, 4076 to 4079. Unlike the line-type dialogs
  // this one has no message of its own for an empty text and leaves the verdict to the name check.
  for (int id = 4076; id <= 4079; ++id) {
    std::string text = editText(dialog, id);
    std::vector<char> name(text.begin(), text.end());
    name.push_back('\0');
    if (sysFilebCheckTypeName(name.data(), 1) != 1) {
      converterBox(dialog, kStringBadText);
      return false;
    }
  }
  return true;
}

// Import dimension conversions: the analysis terminals' button; with the
// older data format the point-angle and mold conversions are fixed.
void prepareConversions(HWND dialog, DxfCvPrm& r) {
  // Repeats what importListChanged does, because a record can arrive with the older format already
  // set and no list change to trigger that rule. The change is made in the second work copy, so
  // Cancel drops it.
  if (r.inVersion != 0) return;
  r.in3PointAngleConvert = 2;
  r.inKijyunConvert = 1;
  // The selections are set by hand because the lists were filled before the fields changed. Here
  // the entries' positions equal their values, so the values 2 and 1 serve as indices.
  SendDlgItemMessageA(dialog, 4043, CB_SETCURSEL, 2, 0);
  SendDlgItemMessageA(dialog, 4046, CB_SETCURSEL, 1, 0);
}

void enableConversions(HWND dialog, const DxfCvPrm& r) {
  // Value 4 is the user-defined entry of the analysis terminals, the only choice that needs the
  // terminal-symbol dialog.
  enable(dialog, 4070, r.inAnalyzeTermType == 4);
  enable(dialog, 4043, r.inVersion != 0);
  enable(dialog, 4046, r.inVersion != 0);
}

// Export: the font list offers its second entry only with the newer
// formats (entries keep the values of the switch).
void fillFontList(HWND dialog, DxfCvPrm& r) {
  Entries fonts = {{"BigFont", 0}, {"ExtFont(GX5標準)", 1}, {"EXT2", 2}};
  if (r.outVersion == 0) {
    // Removes the entry with value 1. EXT2 moves up to position 1 but keeps value 2, so the
    // record's codes mean the same in both forms of the list.
    fonts.erase(fonts.begin() + 1);
    // Without this the record would hold a value the list no longer offers, and fillList would
    // leave the list without a selection.
    if (r.outFontNameSwitch == 1) r.outFontNameSwitch = 0;
  }
  fillList(dialog, 4030, fonts, r.outFontNameSwitch);
}

// onInit has just filled the list with all three fonts from the table; this replaces them with the
// set that suits the record's format.
void prepareExport(HWND dialog, DxfCvPrm& r) { fillFontList(dialog, r); }

void enableExport(HWND dialog, const DxfCvPrm& r) {
  enable(dialog, 4064, r.outLineKindSwitch == 1);
  enable(dialog, 4066, r.outAnnotPropSwitch == 1);
  // Value 3 is the user-defined entry of the block list; the other three settle the modes without
  // the dimension dialog.
  enable(dialog, 4067, r.outBlockSwitch == 3);
}

void exportListChanged(HWND dialog, DxfCvPrm& r, int id) {
  if (id != 4021) return;
  if (r.outVersion == 0) {
    // The older format does not offer code 0, the real dimension line, for angular, oblique and
    // ordinate dimensions, so 0 becomes 1, the compound figure. Codes 1 and 2 stay as they are,
    // and a return to a newer format leaves them unchanged.
    for (uint16_t* mode : {&r.outAngDimMode, &r.outSsltDimMode, &r.outOrddDimMode}) {
      if (*mode == 0) *mode = 1;
    }
  }
  // Runs for every change of format, not just to the older one, so that the second font comes back
  // when a newer format is chosen.
  fillFontList(dialog, r);
}

bool exportOk(HWND dialog, DxfCvPrm&) {
  // Tests the text in the edit, since a refused text has not reached the record and the field
  // would still look valid.
  if (sysFilebTextToDigit(editText(dialog, 4071).c_str()) >= 0) return true;
  char text[512];
  // The message text is itself the format string and must take an integer, a string and an integer
  // in this order: lowest digit, name of the item, highest digit.
  std::snprintf(text, sizeof text, libraryString(kStringBadRange).c_str(), 0, sjis("自由曲線 近似の精度"), 9);
  converterBox(dialog, text);
  return false;
}

// Export dimension modes: with the older data format three kinds offer
// only the compound figure and the exploded one (their codes kept).
void prepareExportModes(HWND dialog, DxfCvPrm& r) {
  if (r.outVersion != 0) return;
  // Numbered explicitly because positional would start at 0. The exploded figure now stands at
  // position 1 but still stores 2, as in the full list.
  Entries two = {{"複合図形", 1}, {"分解する", 2}};
  fillList(dialog, 4045, two, r.outAngDimMode);
  fillList(dialog, 4046, two, r.outSsltDimMode);
  fillList(dialog, 4047, two, r.outOrddDimMode);
}

// ---------------------------------------------------------------- the dialogs
#define FIELD(name) offsetof(DxfCvPrm, name)

// The tables hold vectors and are built at start-up in the order of their definitions. A list that
// other tables copy, like this one, must therefore be defined above them.
const Entries kArrows = positional({"→", "○", "／", "なし"});

const DialogLayout kTerminals = {
    "DXFTRMIN",
    "DXF → T-Vorn 端末記号設定",
    2,
    {{4050, "その他の複合図形", &DxfCvPrm::inComplexTermType, kArrows},
     {4051, "Ｖ字型矢印", &DxfCvPrm::inVcharTermType, kArrows},
     {4052, "円　要素", &DxfCvPrm::inDotTermType, kArrows}},
    {{4076, "→　矢　　　　→", EditKind::kNameList, FIELD(inArrowBlockNames), kDxfBlockNamesMax, 17, 0, 0},
     {4077, "→　丸　　　　○", EditKind::kNameList, FIELD(inDotBlockNames), kDxfBlockNamesMax, 17, 0, 0},
     {4078, "→　スラッシュ／", EditKind::kNameList, FIELD(inSlashBlockNames), kDxfBlockNamesMax, 17, 0, 0},
     {4079, "→　無し", EditKind::kNameList, FIELD(inNoneBlockNames), kDxfBlockNamesMax, 17, 0, 0}},
    {},
    false, 0, 0, nullptr, nullptr, nullptr, terminalsOk};

// Builds one edit per line type. Row i addresses element i of the name array by adding i times the
// length of one name, so row 3 begins three name lengths after the field's start.
std::vector<EditField> lineTypeEdits(int first, bool import) {
  std::vector<EditField> out;
  for (int i = 0; i < 16; ++i) {
    size_t field = import ? FIELD(inLineTypeNames) : FIELD(outLineTypeNames);
    out.push_back({first + i, nullptr, import ? EditKind::kNameList : EditKind::kName,
                   field + static_cast<size_t>(i) * kDxfLineTypeNameSize, kDxfLineTypeNameSize - 1, 59, 0, 0});
  }
  return out;
}

// The samples follow the edits: edits 4080 to 4095, samples 4096 to 4111. The last number of the
// row must equal the first id given to lineTypeEdits, since templateOf creates the edits from it.
const DialogLayout kImportLineTypes = {
    "LINEIN", "DXF → T-Vorn 線種設定", 1, {}, lineTypeEdits(4080, true), {}, false, 4096, 4080,
    nullptr, nullptr, nullptr, importLineTypesOk};
const DialogLayout kExportLineTypes = {
    "LINEOUT", "T-Vorn → DXF 線種設定", 1, {}, lineTypeEdits(4072, false), {}, false, 4093, 4072,
    nullptr, nullptr, nullptr, exportLineTypesOk};

// A paired layout: each edit holds the user-defined value for the list in the same row, and
// enableImportSizes opens it.
const DialogLayout kImportSizes = {
    "INITDIMNLENIN",
    "DXF → T-Vorn 尺度・寸法線項目設定",
    1,
    {{4036, "仮想尺度", &DxfCvPrm::inScaleSource, positional({"１／ＤＸＦ寸法尺度", "定数　　　　　 1.0", "ユーザ定義"})},
     {4037, "端末記号長", &DxfCvPrm::inArrowSizeSource, positional({"ＤＸＦ初期値", "システム設定値 2.0", "ユーザ定義"})},
     {4038, "寸法距離", &DxfCvPrm::inDimOffsetSource, positional({"ＤＸＦ初期値", "システム設定値 1.0", "ユーザ定義"})},
     {4039, "はみ出し長", &DxfCvPrm::inOvershootSource, positional({"ＤＸＦ初期値", "システム設定値 1.0", "ユーザ定義"})}},
    {{4072, nullptr, EditKind::kReal, FIELD(inScale), 0, kRealEditMax, kScaleLo, kScaleHi},
     {4073, nullptr, EditKind::kReal, FIELD(inArrowSize), 0, kRealEditMax, 0, kSizeHi},
     {4074, nullptr, EditKind::kReal, FIELD(inDimOffset), 0, kRealEditMax, 0, kSizeHi},
     {4075, nullptr, EditKind::kReal, FIELD(inOvershoot), 0, kRealEditMax, 0, kSizeHi}},
    {},
    true, 0, 0, nullptr, enableImportSizes, nullptr, importSizesOk};

const Entries kLengthWays =
    positional({"寸法-AutoCAD仕様", "寸法-傾き算出(順方向)", "寸法-傾き算出(逆方向)", "寸法-図形分析･シンボル", "シンボル"});
const Entries kPointWays = positional({"寸法-AutoCAD仕様", "寸法-図形分析･シンボル", "シンボル"});
const Entries kTwoWays = positional({"寸法-AutoCAD仕様", "シンボル"});

// Takes the five ways of kLengthWays, valued 0 to 4, and adds skipping as value 5, which only
// undefined dimensions offer.
Entries undefinedWays() {
  Entries out = kLengthWays;
  out.push_back({"読み飛ばす", 5});
  return out;
}

const DialogLayout kConversions = {
    "SYMBDIMNIN",
    "DXF → T-Vorn 寸法線変換方法設定",
    1,
    {{4040, "水平/垂直/指定角", &DxfCvPrm::inHvaConvert, kLengthWays},
     {4041, "平行", &DxfCvPrm::inHeikouConvert, kLengthWays},
     {4042, "直線指定", &DxfCvPrm::in2PointAngleLogic,
      positional({"寸法-AutoCAD仕様", "寸法-寸法補助線ベース", "寸法-図形分析･シンボル", "シンボル"})},
     {4043, "点指定(GX5専用)", &DxfCvPrm::in3PointAngleConvert, kPointWays},
     {4044, "半径", &DxfCvPrm::inRadiusConvert, kTwoWays},
     {4045, "直径", &DxfCvPrm::inDiameterConvert, kPointWays},
     {4046, "金型寸法", &DxfCvPrm::inKijyunConvert, kTwoWays},
     {4047, "未定義寸法線", &DxfCvPrm::inNotDefConvert, undefinedWays()},
     {4048, "図形分析の場合", &DxfCvPrm::inAnalyzeTermType, positional({"→", "○", "／", "なし", "ユーザ定義"})},
     {4049, "AutoCAD仕様・傾き算出の場合", &DxfCvPrm::inAcadTermType, kArrows}},
    {},
    {{4070, "設定...", &kTerminals}},
    false, 0, 0, prepareConversions, enableConversions, nullptr, nullptr};

// Has no ok rule, so OK always closes the dialog; its one edit is free text and is stored without
// a check.
const DialogLayout kDimensionValues = {
    "DIMTXTIN",
    "DXF → T-Vorn DXF寸法線のT-Vorn寸法値　変換設定",
    1,
    {{4053, "ユーザ入力文字列", &DxfCvPrm::inUserTextMode,
      positional({"ユーザ入力文字列を扱う(標準)", "ユーザ入力文字列を無視する"})},
     {4054, "寸法測定値", &DxfCvPrm::inDeleteFromText,
      positional({"寸法測定値は自動寸法値に変換(標準)", "次の文字列があるDXF寸法値は寸法文字列に変換"})}},
    {{4112, "", EditKind::kFree, FIELD(inDimValueSeparator), kDxfValueSeparatorSize - 1, 40, 0, 0}},
    {},
    false, 0, 0, nullptr, nullptr, nullptr, nullptr};

const Entries kStandardUser = positional({"標準", "ユーザ定義"});

const DialogLayout kImport = {
    "PARAMIN",
    "DXF → T-Vorn 変換パラメータ設定",
    0,
    {{4021, "データ形式", &DxfCvPrm::inVersion, positional({"EX2/GX3", "GX5/R12J"})},
     {4022, "自由曲線の外枠", &DxfCvPrm::inSplineFrameSwitch, positional({"読み飛ばす", "変換する"})},
     {4030, "文字幅尺度の設定", &DxfCvPrm::inStrWidthSwitch, positional({"文字ごとに調整する", "調整しない"})},
     {4028, "線種", &DxfCvPrm::inLineKindSwitch, kStandardUser},
     {4031, "尺度・寸法項目", &DxfCvPrm::inAnnotPropSwitch, kStandardUser},
     {4032, "DXF寸法", &DxfCvPrm::inDimStyleSwitch, positional({"シンボル", "寸法線(AutoCAD仕様)", "ユーザ定義"})},
     {4033, "DXF寸法値の設定", &DxfCvPrm::inDimTextMode, positional({"注記の文字要素に変換", "寸法線に入れる"})},
     {4034, "公差形式", &DxfCvPrm::inCommonDiffMode, positional({"旧JIS", "新JIS"})},
     {4035, "T-Vorn寸法値", &DxfCvPrm::inDimValueMode, positional({"寸法文字列", "自動寸法値"})}},
    {},
    {{4065, "線種設定...", &kImportLineTypes},
     {4067, "項目設定...", &kImportSizes},
     {4068, "DXF寸法設定...", &kConversions},
     {4069, "T-Vorn寸法値設定...", &kDimensionValues}},
    false, 0, 0, nullptr, enableImport, importListChanged, nullptr};

const DialogLayout kExportSizes = {
    "INITDIMNLENOUT",
    "T-Vorn → DXF 尺度・寸法値初期設定",
    1,
    {{4034, "1/DXF寸法尺度", &DxfCvPrm::outScaleSource, positional({"ピクチュアファイル値", "ユーザ定義"})},
     {4035, "寸法文字の高さ", &DxfCvPrm::outTextSizeSource,
      positional({"ピクチュアファイル値", "システム設定値 3.5", "ユーザ定義"})},
     {4036, "端末記号長", &DxfCvPrm::outArrowSizeSource,
      positional({"ピクチュアファイル値", "システム設定値 2.0", "ユーザ定義"})},
     {4037, "寸法距離", &DxfCvPrm::outDimOffsetSource,
      positional({"ピクチュアファイル値", "システム設定値 1.0", "ユーザ定義"})},
     {4038, "はみ出し長", &DxfCvPrm::outOvershootSource,
      positional({"ピクチュアファイル値", "システム設定値 1.0", "ユーザ定義"})}},
    {{4088, nullptr, EditKind::kReal, FIELD(outScale), 0, kRealEditMax, kScaleLo, kScaleHi},
     {4089, nullptr, EditKind::kReal, FIELD(outDimTextSize), 0, kRealEditMax, 0, kSizeHi},
     {4090, nullptr, EditKind::kReal, FIELD(outArrowSize), 0, kRealEditMax, 0, kSizeHi},
     {4091, nullptr, EditKind::kReal, FIELD(outDimOffset), 0, kRealEditMax, 0, kSizeHi},
     {4092, nullptr, EditKind::kReal, FIELD(outOvershoot), 0, kRealEditMax, 0, kSizeHi}},
    {},
    true, 0, 0, nullptr, enableExportSizes, nullptr, exportSizesOk};

const Entries kLengthModes = positional({"長さ寸法線", "複合図形", "分解する"});
const Entries kFigureModes = positional({"複合図形", "分解する"});

// The list values are the mode codes of the record. Angular, oblique and ordinate dimensions are
// listed in full here and cut to two entries by prepareExportModes when the format is the older
// one.
const DialogLayout kExportModes = {
    "SYMBDIMNOUT",
    "T-Vorn → DXF 寸法線・シンボル変換方法設定",
    1,
    {{4039, "通常・直列・並列", &DxfCvPrm::outStdDimMode, kLengthModes},
     {4040, "累進", &DxfCvPrm::outCrunDimMode, kLengthModes},
     {4041, "片矢", &DxfCvPrm::outDhafDimMode, kLengthModes},
     {4042, "内寸半径・半径", &DxfCvPrm::outRadDimMode, positional({"半径寸法線", "複合図形", "分解する"})},
     {4043, "大円弧", &DxfCvPrm::outRad3DimMode, positional({"半径寸法線", "複合図形", "分解する"})},
     {4044, "直径", &DxfCvPrm::outDiamDimMode, positional({"直径寸法線", "複合図形", "分解する"})},
     {4045, "角度", &DxfCvPrm::outAngDimMode, positional({"点指定角度寸法", "複合図形", "分解する"})},
     {4046, "斜め", &DxfCvPrm::outSsltDimMode, positional({"斜め寸法線", "複合図形", "分解する"})},
     {4047, "金型", &DxfCvPrm::outOrddDimMode, positional({"金型寸法線", "複合図形", "分解する"})},
     {4048, "弧長", &DxfCvPrm::outAlenDimMode, kFigureModes},
     {4049, "面取り", &DxfCvPrm::outCutDimMode, kFigureModes},
     {4050, "シンボル", &DxfCvPrm::outSymbolMode, kFigureModes},
     {4051, "ハッチング", &DxfCvPrm::outFillMode, kFigureModes},
     {4052, "ポインタ", &DxfCvPrm::outPointerMode, kFigureModes},
     {4053, "分解時のDXF塗りつぶし図形", &DxfCvPrm::outFillPictSwitch, positional({"分解しない", "分解する"})}},
    {},
    {},
    false, 0, 0, prepareExportModes, nullptr, nullptr, nullptr};

const DialogLayout kExport = {
    "PARAMOUT",
    "T-Vorn → DXF 変換パラメータ設定",
    0,
    {{4021, "データ形式", &DxfCvPrm::outVersion, positional({"EX2/GX3", "GX5/R12J", "R13J", "AC2K"})},
     {4030, "フォント名", &DxfCvPrm::outFontNameSwitch, {{"BigFont", 0}, {"ExtFont(GX5標準)", 1}, {"EXT2", 2}}},
     {4031, "隠れ図形", &DxfCvPrm::outHiddenPictSwitch, positional({"表示しない", "表示する", "点線で表示する"})},
     {4028, "文字幅調整", &DxfCvPrm::outStrWidthSwitch, positional({"文字列長を変換(AutoCAD仕様)", "文字幅を変換"})},
     {4029, "T-Vorn寸法値", &DxfCvPrm::outTextDimSwitch,
      positional({"自動寸法値と文字入力を区別する(標準)", "自動寸法値と文字入力を区別しない"})},
     {4026, "線種", &DxfCvPrm::outLineKindSwitch, kStandardUser},
     {4032, "尺度・寸法値初期値", &DxfCvPrm::outAnnotPropSwitch, kStandardUser},
     {4033, "T-Vorn寸法線・シンボル", &DxfCvPrm::outBlockSwitch,
      positional({"分解する", "複合図形", "寸法線･複合図形", "ユーザ定義"})}},
    {{4071, "自由曲線 近似の精度", EditKind::kDigit, FIELD(outSplineSegments), 0, 1, 0, 0}},
    {{4064, "線種設定...", &kExportLineTypes},
     {4066, "初期値設定...", &kExportSizes},
     {4067, "T-Vorn寸法線設定...", &kExportModes}},
    false, 0, 0, prepareExport, enableExport, exportListChanged, exportOk};

#undef FIELD

// registerParameterDialogs builds templates from this array alone, so a new dialog must be entered
// here as well as linked to a button.
const DialogLayout* const kAllDialogs[] = {&kImport,     &kExport,          &kImportLineTypes, &kExportLineTypes,
                                         &kImportSizes, &kExportSizes,    &kConversions,     &kExportModes,
                                         &kTerminals,   &kDimensionValues};

// ---------------------------------------------------------------- running
struct Running {
  const DialogLayout* layout;
  StackedDialog stack;
};

// Gives null for messages that arrive before WM_INITDIALOG has stored the pointer, so callers test
// the result.
Running* runningOf(HWND dialog) { return reinterpret_cast<Running*>(GetWindowLongPtrA(dialog, GWLP_USERDATA)); }

INT_PTR paramProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);

int runLevel(HWND owner, const DialogLayout& layout) {
  Running running{&layout, {}};
  // The result is 1 for OK and 2 for Cancel, as passed to the stack's end, or what DialogBoxParamA
  // returns when the dialog cannot be created. Callers take over data on 1 alone.
  return static_cast<int>(
      DialogBoxParamA(library().instance, layout.name, owner, paramProc, reinterpret_cast<LPARAM>(&running)));
}

void refreshEnabling(HWND dialog, const DialogLayout& layout) {
  if (layout.enable) layout.enable(dialog, recordOf(layout.level));
}

// The order matters: controls are filled from the record, prepare may then correct record and
// controls, and enabling comes last because it reads the corrected record.
void onInit(HWND dialog, Running& running) {
  const DialogLayout& layout = *running.layout;
  DxfCvPrm& r = recordOf(layout.level);
  for (const ListField& l : layout.lists) fillList(dialog, l.id, l.entries, r.*l.field);
  for (const EditField& e : layout.edits) showEdit(dialog, e, r);
  if (layout.prepare) layout.prepare(dialog, r);
  refreshEnabling(dialog, layout);
  // The samples' controls only mark where the dialog paints them.
  for (int i = 0; layout.sampleFirst && i < 16; ++i) ShowWindow(GetDlgItem(dialog, layout.sampleFirst + i), SW_HIDE);
  running.stack.push(dialog);
  sysFilebCenterWindow(GetParent(dialog), dialog);
}

// A second or third level over a copy of this level's record.
void openLevel(HWND dialog, const DialogLayout& child) {
  // A child must be exactly one level below the dialog that opens it, because the parent's record
  // is found from the child's level.
  DxfCvPrm& own = recordOf(child.level - 1);
  DxfCvPrm& next = recordOf(child.level);
  // Copying the whole record shows the child the parent's latest choices, such as the format, and
  // overwrites what an earlier child of the same level left behind.
  next = own;
  // Repaints the parent at once, before the child's modal loop starts.
  InvalidateRect(dialog, nullptr, TRUE);
  UpdateWindow(dialog);
  // Copies the whole record back, including fields the child's prepare rule changed without the
  // user touching them.
  if (runLevel(dialog, child) == 1) own = next;
}

void onCommand(HWND dialog, Running& running, int id, int code) {
  const DialogLayout& layout = *running.layout;
  DxfCvPrm& r = recordOf(layout.level);
  if (id == IDOK) {
    // A failing check leaves the dialog open with the typed texts in place; the callback has
    // already shown the message.
    if (layout.ok && !layout.ok(dialog, r)) return;
    running.stack.end(dialog, 1);
    return;
  }
  // Handled ahead of the enabled test. Windows sends the same command for the Esc key and the
  // title bar's close box, so these also drop the level's changes.
  if (id == IDCANCEL) {
    running.stack.end(dialog, 2);
    return;
  }
  if (!enabled(dialog, id)) return;
  if (id == kHelp) {
    tvsHelpCallCommand(nullptr);
    return;
  }
  for (const ListField& l : layout.lists) {
    // The notification code counts as well as the id, since a combo box also reports focus changes
    // and its list opening or closing.
    if (l.id != id || code != CBN_SELCHANGE) continue;
    uint16_t value = 0;
    if (!listValue(dialog, id, value)) return;
    // The field is written before the change rule and the enabling rule run, because both read the
    // new choice from the record.
    r.*l.field = value;
    if (layout.listChanged) layout.listChanged(dialog, r, id);
    refreshEnabling(dialog, layout);
    return;
  }
  for (const EditField& e : layout.edits) {
    // Clicking a button takes the focus from the edit first, so its text is in the record before
    // the button's command arrives and openLevel copies the record.
    if (e.id == id && code == EN_KILLFOCUS) {
      storeEdit(dialog, e, r);
      return;
    }
  }
  for (const ButtonField& b : layout.buttons) {
    if (b.id == id && code == BN_CLICKED) {
      openLevel(dialog, *b.child);
      return;
    }
  }
}

INT_PTR paramProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_INITDIALOG: {
      Running* running = reinterpret_cast<Running*>(lParam);
      // Stored before onInit so that messages sent while the controls are being filled already
      // find the running dialog.
      SetWindowLongPtrA(dialog, GWLP_USERDATA, lParam);
      onInit(dialog, *running);
      return TRUE;
    }
    case WM_COMMAND: {
      Running* running = runningOf(dialog);
      if (running) onCommand(dialog, *running, LOWORD(wParam), HIWORD(wParam));
      return TRUE;
    }
    case WM_PAINT: {
      Running* running = runningOf(dialog);
      // Dialogs without samples leave painting to the dialog manager; handling the message without
      // BeginPaint would leave the area invalid and bring it back endlessly.
      if (!running || !running->layout->sampleFirst) return kNotHandled;
      paintSamples(dialog, running->layout->sampleFirst);
      return TRUE;
    }
    case WM_DESTROY: {
      Running* running = runningOf(dialog);
      if (running) running->stack.destroyed();
      return kNotHandled;
    }
    default: return kNotHandled;
  }
}

// ---------------------------------------------------------------- templates
constexpr int kRow = 15, kLabelX = 6, kLabelWidth = 104, kControlX = 112, kControlWidth = 150;

// Lays the controls out from top to bottom in dialog units. For kImport, nine lists bring y from 8
// to 143 and four buttons to 211, so the bottom buttons stand at 215 and the dialog is 235 high.
std::vector<uint8_t> templateOf(const DialogLayout& layout) {
  struct Item {
    const char* className;
    std::string text;
    int id;
    DWORD style;
    int x, y, cx, cy;
  };
  std::vector<Item> items;
  int y = 8;
  constexpr DWORD kCombo = CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP;
  constexpr DWORD kEdit = WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL;
  int width = kControlX + kControlWidth + 6;
  if (layout.sampleFirst) {
    for (int i = 0; i < 16; ++i) {
      items.push_back({"Static", std::to_string(i + 1), -1, SS_RIGHT, kLabelX, y + 2, 14, 9});
      items.push_back({"Edit", "", layout.sampleRowFirst + i, kEdit, 24, y, 150, 12});
      items.push_back({"Static", sjis(kNativeLineTypes[i]), -1, SS_LEFT, 180, y + 2, 56, 9});
      items.push_back({"Static", "", layout.sampleFirst + i, SS_LEFT, 240, y + 3, 60, 6});  // hidden at set-up
      y += kRow;
    }
    width = 306;
  } else {
    for (size_t i = 0; i < layout.lists.size(); ++i) {
      const ListField& l = layout.lists[i];
      items.push_back({"Static", sjis(l.label), -1, SS_LEFT, kLabelX, y + 2, kLabelWidth, 9});
      // For a drop-down list the height includes the opened list, which is why 90 is given
      // although rows are only 15 apart.
      items.push_back({"ComboBox", "", l.id, kCombo, kControlX, y, kControlWidth, 90});
      if (layout.paired && i < layout.edits.size()) {
        items.push_back({"Edit", "", layout.edits[i].id, kEdit, kControlX + kControlWidth + 6, y, 90, 12});
        // Leaves a margin of 6 after the edit: it starts at 268, is 90 wide and ends at 358 in a
        // dialog 364 wide.
        width = kControlX + kControlWidth + 102;
      }
      y += kRow;
    }
    if (!layout.paired) {
      for (const EditField& e : layout.edits) {
        items.push_back({"Static", sjis(e.label), -1, SS_LEFT, kLabelX, y + 2, kLabelWidth, 9});
        items.push_back({"Edit", "", e.id, kEdit, kControlX, y, kControlWidth, 12});
        y += kRow;
      }
    }
    for (const ButtonField& b : layout.buttons) {
      items.push_back({"Button", sjis(b.label), b.id, BS_PUSHBUTTON | WS_TABSTOP, kControlX, y, kControlWidth, 14});
      y += kRow + 2;
    }
  }
  y += 4;
  // The three bottom buttons are placed from the right edge, so they follow the width: at 268 they
  // start at 118, 168 and 218, and the last one ends 6 units before the edge.
  items.push_back({"Button", sjis("了解"), IDOK, BS_DEFPUSHBUTTON | WS_TABSTOP, width - 150, y, 44, 14});
  items.push_back({"Button", sjis("取消"), IDCANCEL, BS_PUSHBUTTON | WS_TABSTOP, width - 100, y, 44, 14});
  items.push_back({"Button", sjis("ヘルプ"), kHelp, BS_PUSHBUTTON | WS_TABSTOP, width - 50, y, 44, 14});
  rk::res::DialogTemplate t(WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME, 0, 0, width, y + 20, sjis(layout.title));
  t.font(9, "System");
  for (const Item& i : items) t.control(i.className, i.text, i.id, i.style, i.x, i.y, i.cx, i.cy);
  return t.bytes();
}

}  // namespace

void registerParameterDialogs(HMODULE module) {
  // The names stored here are the ones runLevel asks for, so this must have run before the first
  // dialog opens.
  for (const DialogLayout* layout : kAllDialogs) rk::res::add(module, RT_DIALOG, layout->name, templateOf(*layout));
}

}  // namespace fileb

using namespace fileb;

// Bit 0 of mode picks import when set and export when clear; the other bits are ignored. The
// result is 0 for a null argument, otherwise that of runLevel.
RK_API int sysFilebEditDxfCvPrm(HWND owner, DxfCvPrm* record, uint8_t mode) {
  if (!record || !owner) return 0;
  // Editing works on the shared first copy, so the caller's record stays unchanged until OK. A
  // second call before the first returns would overwrite that copy.
  rk::prm::DxfDlgPrm = *record;
  int result = runLevel(owner, (mode & 1) ? kImport : kExport);
  if (result == 1) *record = rk::prm::DxfDlgPrm;
  return result;
}
