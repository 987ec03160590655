// The ribbon bar driven as the user drives it: the point mode and its
// buttons, the layout string, picks in the boxes and texts typed into the
// editable ones reaching the active drawing and the running command
// (message 38), the units, the paper scale, the spacing entries and the
// enable rules.
#include <cstring>

#include "RkDB32.h"
#include "RkStore.h"
#include "RkSys32/draw_helpers.h"
#include "RkSys32/ribbon.h"
#include "RkWinTestInput.h"
#include "command_fixture.h"
#include "status_fields.h"

namespace {

using commandtest::CommandTest;
using commandtest::kDefault;

// Drives the ribbon of a running frame and checks that a value agrees in three places: the box,
// the active drawing and the message 38 sent to the running command. The slots are child windows
// of the bar, found by their number. RibbonTest works on a frame that is already shown, and
// openDrawing() adds the drawing, window and listening command that a pick needs to have an effect
// beyond its box. take38() empties the record, so a check sees just the messages since the last
// one. RibbonSettingsTest instead writes settings first and starts the frame itself, because they
// are read at the start.
constexpr int kRibbonId = 1110;
constexpr int kEditId = 1001;
constexpr int kCommandLine = 0xD001;
// Expected byte for byte as both the default and the current string when the settings give
// neither. The slot order it produces is written out in defaultOrder further down, so the two have
// to change together.
const char kDefaultLayout[] =
    "\xAE\xA5\xAB\xA5\xAD\xA5\xAC\xA5\xB1\xA5\xC5\xC6\xA5\xB6\xA5\xB0\xB5\xA5\xC9\xCA\xA5\xCD\xCE\xCF\xD0";

// The layout byte of a slot.
char byteOf(int slot) { return static_cast<char>(slot + 1 - 91); }

class RibbonTest : public CommandTest {
 protected:
  void SetUp() override {
    CommandTest::SetUp();
    ribbon = GetDlgItem(frame, kRibbonId);
    ASSERT_NE(ribbon, nullptr);
    ShowWindow(frame, SW_SHOW);
    rk::wintest::pumpUntilIdle();
  }
  void TearDown() override {
    // Tests that never call openDrawing() leave this 0. The drawing goes before the base class
    // tears down.
    if (drawing) tvsDbDelete(drawing);
    CommandTest::TearDown();
  }
  // A drawing with an active window and a running command that records
  // every message 38 by its wParam.
  void openDrawing() {
    drawing = tvsDbNewCreate();
    ASSERT_NE(drawing, 0);
    window = tvsWndCreateWindow(drawing, "d", nullptr);
    ASSERT_NE(window, nullptr);
    rk::wintest::pumpUntilIdle();
    // The answer 0x80 to message 3 keeps the command running and taking points, which the enable
    // rules rely on later. Everything else gets the default answer.
    CommandRecord* cmd = add("Listen", 0, 0, [this](uint32_t m, WPARAM w, LPARAM) -> uint32_t {
      if (m == 38) changes.push_back(static_cast<int>(w));
      return m == 3 ? 0x80u : kDefault;
    });
    ASSERT_EQ(sysKrnlDispatchCommand(cmd, 3, nullptr, 0, 0), 1u);
    // Messages that arrived while the window and command were set up must not count for the test.
    changes.clear();
  }
  HWND slot(int n) { return GetDlgItem(ribbon, n); }
  // An editable combo box holds its text in a child edit with this id.
  HWND edit(int n) { return GetDlgItem(slot(n), kEditId); }
  // Positions count from 0, while colours, pens, line types and layers count from 1: position 4 of
  // the colour box is colour 5.
  int selected(int n) { return static_cast<int>(SendMessageA(slot(n), CB_GETCURSEL, 0, 0)); }
  bool checked(int n) { return SendMessageA(slot(n), BM_GETCHECK, 0, 0) != 0; }
  // Swapping hands over the messages and leaves the record empty, so the order of calls matters: a
  // second call answers nothing new.
  std::vector<int> take38() {
    std::vector<int> out;
    out.swap(changes);
    return out;
  }
  // Types into an editable box as the user does and presses Enter.
  void typeInto(int n, const std::string& text) {
    SetFocus(edit(n));
    SetWindowTextA(edit(n), text.c_str());
    // Setting the text from a program clears the edit's modify flag, and the ribbon ignores Enter
    // on an unmodified box, so the flag is raised by hand.
    SendMessageA(edit(n), EM_SETMODIFY, TRUE, 0);
    rk::wintest::keyPress(VK_RETURN);
    rk::wintest::pumpUntilIdle();
  }
  std::string editText(int n) { return rk::wintest::windowText(edit(n)); }
  DefAttr attr() {
    DefAttr a{};
    // EXPECT rather than ASSERT, since the function returns a value; on failure the zeroed struct
    // is returned.
    EXPECT_TRUE(tvsDbGetDefAttr(drawing, &a));
    return a;
  }
  HWND ribbon = nullptr;
  DrawingId drawing = 0;
  DrawWindowRecord* window = nullptr;
  std::vector<int> changes;
};

TEST_F(RibbonTest, TheBarHoldsItsSlotsWithTheirFirstEntries) {
  // The slots are numbered 0 to 54 and exist whether or not the layout shows them.
  for (int n = 0; n < 55; ++n) EXPECT_NE(slot(n), nullptr) << n;
  EXPECT_EQ(sysKrnlGetRibbonPointMode(), 1);
  EXPECT_TRUE(checked(17));
  EXPECT_EQ(sysKrnlGetRibbonLineColor(), 1);
  EXPECT_EQ(sysKrnlGetRibbonLayerNumber(), 0) << "no active drawing";
  EXPECT_EQ(SendMessageA(slot(7), CB_GETCOUNT, 0, 0), 8);
  EXPECT_EQ(SendMessageA(slot(11), CB_GETCOUNT, 0, 0), 255);
  // Six fixed scales and the last entry, which takes the drawing's own scale.
  EXPECT_EQ(SendMessageA(slot(14), CB_GETCOUNT, 0, 0), 7);
  // Buttons frame one picture cell; the bar is a border, two margins and a button high.
  RECT button, bar;
  GetWindowRect(slot(31), &button);
  GetWindowRect(ribbon, &bar);
  EXPECT_GT(button.bottom - button.top, 12);
  EXPECT_EQ(button.right - button.left, button.bottom - button.top + 1);
  EXPECT_GT(bar.bottom - bar.top, button.bottom - button.top);
  RECT colour;
  GetWindowRect(slot(5), &colour);
  EXPECT_GT(colour.right - colour.left, GetSystemMetrics(SM_CXVSCROLL)) << "boxes are wider than their arrow";
  EXPECT_GT(SendMessageA(slot(5), CB_GETITEMHEIGHT, 0, 0), 0);
}

TEST_F(RibbonTest, ThePointModeSelectsItsEntryAndChecksItsOneButton) {
  // Indexed by mode, giving the position in the list; index 0 is unused. Mode 4 sits at position 6
  // and so checks button 17 + 6 = 23. The buttons follow the list's order, not the numbers of the
  // modes.
  const int position[9] = {-1, 0, 3, 2, 6, 1, 7, 4, 5};
  int previous = 1;
  for (int mode = 1; mode <= 8; ++mode) {
    // The setter answers the mode it replaces, so the loop carries the last one along.
    EXPECT_EQ(sysKrnlSetRibbonPointMode(mode), previous);
    EXPECT_EQ(selected(16), position[mode]);
    for (int b = 17; b <= 24; ++b) EXPECT_EQ(checked(b), b == 17 + position[mode]) << mode << " " << b;
    EXPECT_EQ(sysKrnlGetRibbonPointMode(), mode);
    previous = mode;
  }
  // Values outside 1 to 8 are refused with -1, which can't be mistaken for a previous mode.
  for (int bad : {0, 9, -1}) {
    EXPECT_EQ(sysKrnlSetRibbonPointMode(bad), -1);
    EXPECT_EQ(sysKrnlGetRibbonPointMode(), 8) << "nothing changed";
  }
  // Picking an entry of the list sets its mode.
  ASSERT_TRUE(rk::wintest::comboPick(slot(16), 3));
  EXPECT_EQ(sysKrnlGetRibbonPointMode(), 2);
  EXPECT_TRUE(checked(20));
}

TEST_F(RibbonTest, TheGridModeShowsTheActiveDrawingsGrid) {
  openDrawing();
  EnvGrid grid{};
  ASSERT_TRUE(tvsDbGetEnvGrid(drawing, &grid));
  // The grid starts switched off, so that a 1 found later can only come from selecting mode 2.
  grid.on = 0;
  ASSERT_TRUE(tvsDbSetEnvGrid(drawing, &grid));
  sysKrnlSetRibbonPointMode(3);
  ASSERT_TRUE(tvsDbGetEnvGrid(drawing, &grid));
  EXPECT_EQ(grid.on, 0) << "another mode leaves the grid";
  sysKrnlSetRibbonPointMode(2);
  ASSERT_TRUE(tvsDbGetEnvGrid(drawing, &grid));
  EXPECT_EQ(grid.on, 1);
}

TEST_F(RibbonTest, WithoutTheBarGettersAnswerNothing) {
  // The calls must survive the loss of the window. The point mode calls then answer -1, where the
  // others answer 0.
  DestroyWindow(ribbon);
  EXPECT_EQ(sysKrnlGetRibbonPointMode(), -1);
  EXPECT_EQ(sysKrnlSetRibbonPointMode(2), -1);
  EXPECT_EQ(sysKrnlGetRibbonLineColor(), 0);
  EXPECT_EQ(sysKrnlSetRibbonLineColor(3), 0);
  EXPECT_EQ(sysKrnlGetRibbonPScale(), 0);
  EXPECT_EQ(sysKrnlSetRibbonDimdSpan(1.0), 0);
  // The layout string is still stored.
  EXPECT_EQ(sysKrnlSetRibbonBarCtrl("\xA5"), 1);
  char out[8];
  ASSERT_EQ(sysKrnlGetRibbonBarCtrl(out, sizeof out, 0), 1);
  EXPECT_STREQ(out, "\xA5");
}

TEST_F(RibbonTest, TheLayoutStringPlacesSlotsOnceInOrderWithGaps) {
  char out[200];
  // The last argument selects the string: 1 for the default, 0 for the current one.
  ASSERT_EQ(sysKrnlGetRibbonBarCtrl(out, sizeof out, 1), 1);
  EXPECT_STREQ(out, kDefaultLayout);
  ASSERT_EQ(sysKrnlGetRibbonBarCtrl(out, sizeof out, 0), 1);
  EXPECT_STREQ(out, kDefaultLayout) << "the current string defaults to the default one";
  EXPECT_EQ(sysKrnlGetRibbonBarCtrl(out, 0, 0), 0);
  EXPECT_EQ(sysKrnlGetRibbonBarCtrl(nullptr, 8, 0), 0);
  // A buffer of 4 holds three characters and the terminating null.
  ASSERT_EQ(sysKrnlGetRibbonBarCtrl(out, 4, 1), 1);
  EXPECT_EQ(std::strlen(out), 3u) << "cut to the buffer";

  // Window rectangles are in screen coordinates, so they are converted to the bar's own before
  // places are compared.
  auto left = [&](int n) {
    RECT r;
    GetWindowRect(slot(n), &r);
    POINT p{r.left, r.top};
    ScreenToClient(ribbon, &p);
    return p.x;
  };
  // Reads the slot's own style bit. IsWindowVisible would also depend on the windows above it and
  // so would say nothing about the layout of a hidden bar.
  auto visible = [&](int n) { return (GetWindowLongPtrA(slot(n), GWL_STYLE) & WS_VISIBLE) != 0; };
  // The default order, left to right.
  const int defaultOrder[] = {8, 5, 7, 6, 11, 31, 32, 16, 10, 15, 35, 36, 39, 40, 41, 42};
  for (size_t i = 1; i < std::size(defaultOrder); ++i) {
    EXPECT_TRUE(visible(defaultOrder[i])) << defaultOrder[i];
    EXPECT_GT(left(defaultOrder[i]), left(defaultOrder[i - 1])) << defaultOrder[i];
  }
  EXPECT_FALSE(visible(0));
  EXPECT_FALSE(visible(48));

  // Slot 5 twice, a gap, and bytes that name no slot.
  const std::string layout = std::string{byteOf(5), '\x01', '\xA4', byteOf(8), '\xA5', byteOf(5), '\x7F', byteOf(9)};
  // Only 5, 8 and 9 should be placed, with one gap before 9. The second 5 is ignored like the
  // bytes that name no slot.
  ASSERT_EQ(sysKrnlSetRibbonBarCtrl(layout.c_str()), 1);
  EXPECT_TRUE(visible(5));
  EXPECT_TRUE(visible(8));
  EXPECT_TRUE(visible(9));
  EXPECT_FALSE(visible(7)) << "slots the string does not name are hidden";
  // Turns the first place back into the base unit: if slot 5 starts at 12, the unit is 12 * 2 / 3
  // = 8.
  const int hb = left(5) * 2 / 3;  // the first place is one and a half base units in
  RECT five;
  GetWindowRect(slot(5), &five);
  // Neighbours overlap by one pixel, hence the - 1: a box at 12 that is 60 wide puts the next at
  // 71.
  EXPECT_EQ(left(8), left(5) + (five.right - five.left) - 1) << "ignored bytes take no room";
  RECT eight;
  GetWindowRect(slot(8), &eight);
  // With a unit of 8 the gap adds 8 * 3 / 2 - 1 = 11 pixels to the normal step.
  EXPECT_EQ(left(9), left(8) + (eight.right - eight.left) - 1 + hb * 3 / 2 - 1) << "the gap, slot 5 only once";
  EXPECT_EQ(sysKrnlSetRibbonBarCtrl(nullptr), 0);

  // Written back when the bar goes.
  sysKrnlShowRibbonBar(0);
  // The settings are written as the window is destroyed, so they can be read only after this.
  // Hiding the bar first is what makes the stored position "0".
  DestroyWindow(ribbon);
  // The string is stored as it was given, with the repeated and ignored bytes still in it.
  EXPECT_EQ(settingOf("RibbonBar", "Control"), layout);
  EXPECT_EQ(settingOf("RibbonBar", "Position"), "0");
}

TEST_F(RibbonTest, APickedValueGoesToTheDrawingWithMessage38OnlyWhenItDiffers) {
  openDrawing();
  DefAttr a = attr();
  // Known starting values, so that for each pick below it is certain whether it is a change.
  a.color = 3;
  a.lineType = 1;
  a.pen = 1;
  a.realVirtual = 1;
  ASSERT_TRUE(tvsDbSetDefAttr(drawing, &a));
  // Changing the drawing doesn't update the boxes by itself here; this call loads its values into
  // the bar.
  ASSERT_EQ(sysKrnlSetRibbonAttrDB(drawing), 1);
  EXPECT_EQ(sysKrnlGetRibbonLineColor(), 3);
  struct Case {
    int slot;
    int position;
    std::vector<int> messages;
  };
  // The wParam of message 38 says which value changed: 0 colour, 1 line type, 2 pen, 3 real or
  // virtual, 4 spacing. Further down come 5 for the layer, 6 and 7 for the length and angle units
  // and 8 for the paper scale. The first case picks the value already set and expects no message.
  const Case cases[] = {
      {5, 2, {}},   // colour 3 already
      {5, 4, {0}},  // colour 5
      {6, 6, {1}},  // line type 7
      {7, 3, {2}},  // pen 4
      {8, 1, {3}},  // virtual
      {9, 2, {4}},  // spacing entry 3
  };
  for (const Case& c : cases) {
    ASSERT_TRUE(rk::wintest::comboPick(slot(c.slot), c.position));
    rk::wintest::pumpUntilIdle();
    EXPECT_EQ(take38(), c.messages) << c.slot << " " << c.position;
  }
  // Read back after the loop, to show that the picks reached the drawing and that none of them
  // disturbed another's value.
  a = attr();
  EXPECT_EQ(a.color, 5);
  EXPECT_EQ(a.lineType, 7);
  EXPECT_EQ(a.pen, 4);
  EXPECT_EQ(a.realVirtual, 2);
  DefDimension d{};
  ASSERT_TRUE(tvsDbGetDefDimension(drawing, &d));
  EXPECT_DOUBLE_EQ(d.span, 20.0);

  // A layer whose display is off is shown again when it becomes current.
  LayerInfo info{};
  ASSERT_TRUE(sysDbGetLayrInf(drawing, 12, &info));
  // The layer is hidden beforehand, since the pick has to clear this as well as make the layer
  // current.
  info.hidden = 1;
  ASSERT_TRUE(sysDbSetLayrInf(drawing, 12, &info));
  ASSERT_TRUE(rk::wintest::comboPick(slot(11), 11));
  EXPECT_EQ(take38(), std::vector<int>{5});
  EXPECT_EQ(tvsDbGetCurrentLayer(drawing), 12);
  EXPECT_EQ(sysKrnlGetRibbonLayerNumber(), 12);
  ASSERT_TRUE(sysDbGetLayrInf(drawing, 12, &info));
  EXPECT_EQ(info.hidden, 0);

  // Without an active drawing only the box changes.
  tvsWndDestroyWindow(window);
  window = nullptr;
  ASSERT_TRUE(rk::wintest::comboPick(slot(5), 8));
  EXPECT_TRUE(take38().empty());
  EXPECT_EQ(attr().color, 5);
  EXPECT_EQ(sysKrnlGetRibbonLineColor(), 9);
}

TEST_F(RibbonTest, TypedPenLayerAndSpacingAreTakenOrTheDrawingsValueComesBack) {
  openDrawing();
  DefAttr a = attr();
  a.pen = 2;
  ASSERT_TRUE(tvsDbSetDefAttr(drawing, &a));
  ASSERT_TRUE(tvsDbSetCurrentLayer(drawing, 3));
  ASSERT_EQ(sysKrnlSetRibbonAttrDB(drawing), 1);
  HWND line = GetDlgItem(GetDlgItem(frame, 1100), kCommandLine);

  // The pen box has eight entries, so 9 is no pen.
  typeInto(7, "P9");
  EXPECT_EQ(editText(7), "P2") << "the drawing's pen again";
  EXPECT_TRUE(take38().empty());
  EXPECT_EQ(GetFocus(), line) << "Enter gives the command line the focus";
  typeInto(7, "P6");
  EXPECT_EQ(attr().pen, 6);
  EXPECT_EQ(take38(), std::vector<int>{2});

  // Layers count from 1, so 0 is refused in the same way.
  typeInto(11, "L0");
  EXPECT_EQ(tvsDbGetCurrentLayer(drawing), 3);
  EXPECT_EQ(editText(11), "L3");
  EXPECT_TRUE(take38().empty());
  typeInto(11, "L12");
  EXPECT_EQ(tvsDbGetCurrentLayer(drawing), 12);
  EXPECT_EQ(take38(), std::vector<int>{5});

  typeInto(9, "D15");
  DefDimension d{};
  ASSERT_TRUE(tvsDbGetDefDimension(drawing, &d));
  EXPECT_DOUBLE_EQ(d.span, 15.0);
  // The box is rewritten from the accepted value, with one decimal, instead of keeping the typed
  // "D15".
  EXPECT_EQ(editText(9), "D15.0");
  EXPECT_EQ(take38(), std::vector<int>{4});
  typeInto(9, "abc");
  EXPECT_EQ(editText(9), "D15.0") << "restored";
  EXPECT_TRUE(take38().empty());

  // Unchanged text: Enter applies nothing.
  SetFocus(edit(7));
  // Here the modify flag isn't raised, in contrast to typeInto().
  rk::wintest::keyPress(VK_RETURN);
  EXPECT_TRUE(take38().empty());

  // Leaving an edited box shows the drawing's value again.
  SetFocus(edit(7));
  SetWindowTextA(edit(7), "P3");
  SendMessageA(edit(7), EM_SETMODIFY, TRUE, 0);
  // Moving the focus away without Enter discards the typed "P3"; it neither reaches the drawing
  // nor stays in the box.
  SetFocus(line);
  EXPECT_EQ(editText(7), "P6");
  EXPECT_EQ(attr().pen, 6);

  // Pen and layer edits take only digits (and backspace).
  SetFocus(edit(11));
  SetWindowTextA(edit(11), "");
  // Real key presses pass the edit's character filter, which drops "L" and "x". typeInto() sets
  // the whole text at once and so can write "L12" past the filter.
  rk::wintest::typeText("Lx4");
  rk::wintest::pumpUntilIdle();
  EXPECT_EQ(editText(11), "4");
}

TEST_F(RibbonTest, AUnitChangeGoesToTheDrawingAndTheStatusBar) {
  openDrawing();
  // For the units the position is the stored value itself, counted from 0, so position 2 gives
  // length unit 2.
  ASSERT_TRUE(rk::wintest::comboPick(slot(12), 2));
  EnvUnit u{};
  ASSERT_TRUE(tvsDbGetEnvUnit(drawing, &u));
  EXPECT_EQ(u.length, 2);
  EXPECT_EQ(take38(), std::vector<int>{6});
  ASSERT_TRUE(rk::wintest::comboPick(slot(13), 1));
  ASSERT_TRUE(tvsDbGetEnvUnit(drawing, &u));
  EXPECT_EQ(u.angle, 1);
  EXPECT_EQ(take38(), std::vector<int>{7});
  EXPECT_EQ(sysKrnlGetRibbonLengthUnit(), 2);
  EXPECT_EQ(sysKrnlGetRibbonAngleUnit(), 1);
  // A drawing's own units come onto the ribbon when it is loaded.
  EnvUnit mm{0, 0};
  // Both units are 0 here and were 2 and 1 before, so the getters below can show 0 only if the
  // drawing's units were loaded.
  ASSERT_TRUE(tvsDbSetEnvUnit(drawing, &mm));
  sysKrnlSetRibbonAttrDB(drawing);
  EXPECT_EQ(sysKrnlGetRibbonLengthUnit(), 0);
  EXPECT_EQ(sysKrnlGetRibbonAngleUnit(), 0);
}

// The status bar mirrors the ribbon's length unit, angle unit and paper
// scale, picked in the ribbon or set by the calls, each cut to its field.
TEST_F(RibbonTest, TheStatusBarMirrorsTheUnitsAndThePaperScale) {
  openDrawing();
  // A missing field gives a text that matches no expectation, so the check fails instead of
  // reading past the vector.
  auto field = [](size_t n) {
    std::vector<std::string> texts = statustest::fieldTexts();
    return n < texts.size() ? texts[n] : std::string("(no field)");
  };
  // CB_GETLBTEXT takes no buffer size, so the buffer must be larger than the longest entry.
  auto entry = [&](int n, int i) {
    char text[64] = "";
    SendMessageA(slot(n), CB_GETLBTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(text));
    return std::string(text);
  };
  ASSERT_TRUE(rk::wintest::comboPick(slot(12), 2));
  EXPECT_EQ(field(1), "km");
  ASSERT_TRUE(rk::wintest::comboPick(slot(13), 1));
  EXPECT_EQ(field(2), "DMS");
  // The setters must update the status bar on their own, without a pick in the box.
  sysKrnlSetRibbonLengthUnit(0);
  EXPECT_EQ(field(1), "mm");
  sysKrnlSetRibbonAngleUnit(0);
  EXPECT_EQ(field(2), "DEG");
  sysKrnlSetRibbonLengthUnit(3);
  EXPECT_EQ(field(1), "in");

  const int previous = sysKrnlGetRibbonPScale();
  // Had 3 been selected already, the next lines would prove nothing about a change.
  ASSERT_NE(previous, 3);
  EXPECT_EQ(sysKrnlSetRibbonPScale(3), previous);
  EXPECT_EQ(field(3), entry(14, 3));
  // 0x102 is cut to 2; the answer 3 is the selection made just before.
  EXPECT_EQ(sysKrnlSetRibbonPScale(0x100 + 2), 3) << "the low byte";
  EXPECT_EQ(field(3), entry(14, 2));
  ASSERT_TRUE(rk::wintest::comboPick(slot(14), 4));
  EXPECT_EQ(field(3), entry(14, 4));
  // The longest scale text fills the field: "S" and eleven characters.
  ASSERT_EQ(sysKrnlSetRibbonPScaleOption("1/123456789"), 1);
  // The option replaced the text of the last entry, so that entry has to be selected before the
  // field shows it.
  const int last = static_cast<int>(SendMessageA(slot(14), CB_GETCOUNT, 0, 0)) - 1;
  sysKrnlSetRibbonPScale(last);
  EXPECT_EQ(field(3), "S1/123456789");
}

// A length-unit change regenerates the drawing's dimensions: the value text
// of a 100 mm linear dimension follows the new unit.
TEST_F(RibbonTest, ALengthUnitChangeRegeneratesTheDimensionTexts) {
  openDrawing();
  StrAttr text{};
  text.direction = {1, 0};
  text.height = 3.5;
  text.width = 3;
  text.refPosition = 4;
  text.textLength = 2;
  // The member is a non-const pointer, hence the cast.
  text.text = const_cast<char*>("0");
  DimlParam p{};
  // The first two points lie 100 apart in x; that is the length the value text shows.
  p.points[0] = {0, 20};
  p.points[1] = {100, 20};
  p.points[3] = {100, 0};
  p.points[4] = {0, -10};
  p.points[5] = {100, -10};
  p.points[11] = {60, -10};
  p.figureDistance = 2;
  p.dimInterval = 10;
  p.overshoot = 2;
  p.termLength1 = p.termLength2 = 3;
  p.termMark1 = p.termMark2 = 1;
  p.level = 1;
  p.extLine1 = p.extLine2 = 1;
  p.decimals = 1;
  p.text = text;
  Attr a{};
  a.color1 = 1;
  a.lineType = 1;
  a.layer = 1;
  a.pen1 = 1;
  DbCtrl* db = nullptr;
  EntRecord* e = nullptr;
  ASSERT_EQ(sysDbPutDiml(drawing, &p, &a, &db, &e), 1);
  ASSERT_NE(e, nullptr);
  ASSERT_NE(e->text, nullptr);
  // Copied now, because the unit change replaces the entity's text.
  const std::string inMillimetres = rkStrText(e->text);
  ASSERT_TRUE(rk::wintest::comboPick(slot(12), 1));  // m
  ASSERT_NE(e->text, nullptr);
  EXPECT_NE(rkStrText(e->text), inMillimetres);
  // 100 mm are 0.1 m. Looking for the digits alone keeps the check independent of what else the
  // text holds.
  EXPECT_NE(std::string(rkStrText(e->text)).find("0.1"), std::string::npos) << rkStrText(e->text);
  // The regeneration sends no message of its own: the command hears of the unit change once.
  EXPECT_EQ(take38(), std::vector<int>{6});
}

// Changing the point mode clears the running command's free-point marks:
// the next point given becomes the drawing's last point again.
TEST_F(RibbonTest, AChangedPointModeClearsTheRunningCommandsFreePoint) {
  openDrawing();
  constexpr uint32_t kFreePoint = 1u << 24;
  std::vector<Vector> got;
  CommandRecord* cmd = add("Free", 0, 0, [&](uint32_t m, WPARAM, LPARAM l) -> uint32_t {
    if (m == 21) got.push_back(*reinterpret_cast<const Vector*>(l));
    // The mark is given with the answer to the start and again with the answer to every point,
    // which is why clearing it lasts for one point.
    return m == 3 || m == 21 ? 0x80u | kFreePoint : kDefault;
  });
  ASSERT_EQ(sysKrnlDispatchCommand(cmd, 3, nullptr, 0, 0), 1u);
  const Vector start{1, 1};
  // A known last point, so that an unchanged x of 1 can be told from the typed 5.
  ASSERT_TRUE(sysDbSetLastPoint(drawing, &start));
  HWND line = GetDlgItem(GetDlgItem(frame, 1100), kCommandLine);
  auto typePoint = [&](const char* text) {
    SetFocus(line);
    SetWindowTextA(line, "");
    rk::wintest::typeText(text);
    rk::wintest::keyPress(VK_RETURN);
    rk::wintest::pumpUntilIdle();
  };
  auto last = [&] {
    Vector v{};
    EXPECT_TRUE(sysDbGetLastPoint(drawing, &v));
    return v;
  };
  typePoint("5,5");
  EXPECT_EQ(last().x, 1) << "a free point is not the last point";
  // The mode must really change for the marks to be cleared; it goes from 1 to 3.
  EXPECT_EQ(sysKrnlSetRibbonPointMode(3), 1);
  typePoint("7,7");
  EXPECT_EQ(last().x, 7) << "the mark was cleared by the new point mode";
  typePoint("9,9");
  EXPECT_EQ(last().x, 7) << "the command's answer marks its points free again";
  // The mark affects just the drawing's last point: all three points reached the command.
  EXPECT_EQ(got.size(), 3u);
}

TEST_F(RibbonTest, APaperScaleIsSelectedTypedOrRefused) {
  openDrawing();
  EnvPScale p{};
  struct Case {
    const char* typed;
    int index;     // the drawing's index afterwards
    double factor;
    bool message;
  };
  // The cases build on each other, as the refused ones must leave index 6 and factor 30 from the
  // case before. The leading "S" is optional. "1/50" matches entry 4 and selects it; "1/30"
  // matches none, so it is written over entry 6. 0.00001 equals 1/100000, the lower bound.
  const Case cases[] = {
      {"S1/50", 4, 50, true},     // the existing entry
      {"1/30", 6, 30, true},      // replaces the last entry
      {"0.00001", 6, 30, false},  // bound excluded
      {"100000", 6, 30, false},
      {"abc", 6, 30, false},
      {"1/2", 1, 2, true},
  };
  for (const Case& c : cases) {
    typeInto(14, c.typed);
    ASSERT_TRUE(tvsDbGetEnvPScale(drawing, &p));
    EXPECT_EQ(p.index, c.index) << c.typed;
    // The factor is the reciprocal of the scale and is computed from the text, hence the
    // tolerance.
    EXPECT_NEAR(p.factor, c.factor, 1e-9) << c.typed;
    EXPECT_EQ(sysKrnlGetRibbonPScale(), c.index) << c.typed;
    EXPECT_EQ(take38(), c.message ? std::vector<int>{8} : std::vector<int>{}) << c.typed;
  }
  EXPECT_STREQ(p.text, "1/30") << "the drawing keeps its own text for the other entries";
  char entry[32];
  // Entry 6 still reads 1/30, although "1/2" was selected after it.
  SendMessageA(slot(14), CB_GETLBTEXT, 6, reinterpret_cast<LPARAM>(entry));
  EXPECT_STREQ(entry, "S1/30");

  // A confirmed selection.
  ASSERT_TRUE(rk::wintest::comboPick(slot(14), 3));
  ASSERT_TRUE(tvsDbGetEnvPScale(drawing, &p));
  EXPECT_EQ(p.index, 3);
  EXPECT_NEAR(p.factor, 10, 1e-9);
  EXPECT_EQ(take38(), std::vector<int>{8});
  ASSERT_TRUE(rk::wintest::comboPick(slot(14), 3));
  EXPECT_TRUE(take38().empty()) << "the same index again";

  // A drawing's own scale is shown when it is loaded.
  EnvPScale own{6, "1/7", 7};
  // Index 6 is the last entry, so loading this drawing must also replace the "1/30" left there.
  ASSERT_TRUE(tvsDbSetEnvPScale(drawing, &own));
  sysKrnlSetRibbonAttrDB(drawing);
  EXPECT_EQ(sysKrnlGetRibbonPScale(), 6);
  SendMessageA(slot(14), CB_GETLBTEXT, 6, reinterpret_cast<LPARAM>(entry));
  EXPECT_STREQ(entry, "S1/7");
}

TEST_F(RibbonTest, TheSpacingSetterShowsOneDecimalUnmodified) {
  // No drawing is open: the setter works on the bar alone.
  EXPECT_EQ(sysKrnlSetRibbonDimdSpan(12.5), 1);
  EXPECT_EQ(editText(9), "D12.5");
  // A raised flag would make the next Enter treat the value as typed by the user.
  EXPECT_EQ(SendMessageA(edit(9), EM_GETMODIFY, 0, 0), 0);
  char entry[32];
  // The value 12.5 is shown in the edit and doesn't overwrite an entry of the list.
  SendMessageA(slot(9), CB_GETLBTEXT, 2, reinterpret_cast<LPARAM>(entry));
  EXPECT_STREQ(entry, "D20.0") << "the built-in third spacing";
}

// Built directly on KernelTest, so that settings can be written before start(). In RibbonTest the
// frame is already up when a test begins.
class RibbonSettingsTest : public kerneltest::KernelTest {};

TEST_F(RibbonSettingsTest, SpacingsAndTheLayoutComeFromTheSettings) {
  setting("System Generation", "DimdSpan1", "5");
  // Cut to 19 characters this is 1234567890123456789. The nearest double is 1234567890123456768,
  // which is the text expected below.
  setting("System Generation", "DimdSpan2", "123456789012345678901234");
  setting("RibbonBar", "Control", std::string{byteOf(9)}.c_str());
  setting("RibbonBar", "Position", "0");
  HWND frame = start();
  HWND ribbon = GetDlgItem(frame, kRibbonId);
  ASSERT_NE(ribbon, nullptr);
  EXPECT_EQ(sysKrnlIsRibbonBarVisible(), 0);
  HWND spacing = GetDlgItem(ribbon, 9);
  // The third and fourth spacings have no setting here and so show their built-in values.
  const char* expected[] = {"D5.0", "D1234567890123456768.0", "D20.0", "D30.0"};
  for (int i = 0; i < 4; ++i) {
    char entry[64];
    SendMessageA(spacing, CB_GETLBTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(entry));
    EXPECT_STREQ(entry, expected[i]) << i << ": keys are read to 19 characters";
  }
  // The bar is hidden by its Position setting, so the slot's style bit is read, which tells
  // whether the layout placed it.
  EXPECT_TRUE(GetWindowLongPtrA(spacing, GWL_STYLE) & WS_VISIBLE);
  EXPECT_FALSE(GetWindowLongPtrA(GetDlgItem(ribbon, 5), GWL_STYLE) & WS_VISIBLE);
}

// Layout strings hold at most 165 bytes, from the settings and from the
// setter: a slot named only beyond them is not placed.
TEST_F(RibbonSettingsTest, ALayoutStringIsCutAt165Bytes) {
  const char gap = static_cast<char>(0xA5);
  // Gaps fill the string, so its length grows without placing slots. Index 0 lies inside the 165
  // bytes and index 167 outside.
  std::string layout(170, gap);
  layout[0] = byteOf(9);
  layout[167] = byteOf(5);  // beyond the cut
  setting("RibbonBar", "Control", layout.c_str());
  setting("RibbonBar", "DefCtrl", layout.c_str());
  HWND frame = start();
  HWND ribbon = GetDlgItem(frame, kRibbonId);
  ASSERT_NE(ribbon, nullptr);
  char read[512] = "";
  ASSERT_EQ(sysKrnlGetRibbonBarCtrl(read, sizeof read, 0), 1);
  EXPECT_EQ(std::string(read), layout.substr(0, 165));
  ASSERT_EQ(sysKrnlGetRibbonBarCtrl(read, sizeof read, 1), 1);
  EXPECT_EQ(std::string(read), layout.substr(0, 165)) << "the default string too";
  EXPECT_TRUE(GetWindowLongPtrA(GetDlgItem(ribbon, 9), GWL_STYLE) & WS_VISIBLE);
  EXPECT_FALSE(GetWindowLongPtrA(GetDlgItem(ribbon, 5), GWL_STYLE) & WS_VISIBLE);
  // Slot 9 was visible until now. Its one mention is at index 200, so after the cut it must be
  // hidden.
  std::string longer(300, gap);
  longer[200] = byteOf(9);
  ASSERT_EQ(sysKrnlSetRibbonBarCtrl(longer.c_str()), 1);
  ASSERT_EQ(sysKrnlGetRibbonBarCtrl(read, sizeof read, 0), 1);
  EXPECT_EQ(std::strlen(read), 165u);
  EXPECT_FALSE(GetWindowLongPtrA(GetDlgItem(ribbon, 9), GWL_STYLE) & WS_VISIBLE);
  // The ribbon is a child of the frame and goes with it, which writes the settings.
  DestroyWindow(frame);
  EXPECT_EQ(settingOf("RibbonBar", "Control"), longer.substr(0, 165)) << "written back cut";
}

TEST_F(RibbonTest, EnableRulesFollowTheDrawingAndTheCommands) {
  auto enabled = [&](int n) { return IsWindowEnabled(slot(n)) != 0; };
  // The tests call this after each change of state and before they read a slot, since the rules
  // are applied in an update rather than at the change. WM_NULL has no effect of its own; it just
  // gives the frame's message loop something to process.
  auto refresh = [&] {
    sysKrnlEnableRibbonBarCtrl(1);
    PostMessageA(frame, WM_NULL, 0, 0);
    sysKrnlUpdateIcon();
    rk::wintest::pumpUntilIdle();
  };
  // Boxes and the grid button, 52, whose values belong to a drawing, so they must be off without
  // one.
  const int drawingValues[] = {5, 6, 7, 8, 9, 12, 13, 14, 52};
  refresh();
  for (int n : drawingValues) EXPECT_FALSE(enabled(n)) << n << " without a drawing";
  EXPECT_FALSE(checked(52));
  openDrawing();
  refresh();
  for (int n : drawingValues) EXPECT_TRUE(enabled(n)) << n;
  EXPECT_TRUE(enabled(25)) << "the running command takes points";
  EXPECT_TRUE(enabled(26));
  for (int n = 27; n <= 30; ++n) EXPECT_FALSE(enabled(n)) << n << ": no extraction commands";
  EnvGrid grid{};
  ASSERT_TRUE(tvsDbGetEnvGrid(drawing, &grid));
  grid.on = 1;
  ASSERT_TRUE(tvsDbSetEnvGrid(drawing, &grid));
  refresh();
  EXPECT_TRUE(checked(52)) << "the grid button follows the drawing";
  ASSERT_TRUE(sysDbSetStatus(drawing, kDbStatusProtected, 1));
  refresh();
  for (int n : drawingValues) EXPECT_FALSE(enabled(n)) << n << " protected";
  // The protection is lifted before the last step, so that only the switch-off can explain the
  // disabled slots.
  sysDbGetCtrlPtr(drawing)->status &= static_cast<uint8_t>(~kDbStatusProtected);
  sysKrnlEnableRibbonBarCtrl(0);
  PostMessageA(frame, WM_NULL, 0, 0);
  sysKrnlUpdateIcon();
  for (int n : drawingValues) EXPECT_FALSE(enabled(n)) << n << " switched off";
}

TEST_F(RibbonTest, AnExtractionStartedByMessage40IsCheckedWhileItRuns) {
  // The name decides the id: a command registered under it gets 55, the one button 27 stands for.
  CommandRecord* extract = add("_ExtPntArcCpt", 0, 0, [](uint32_t m, WPARAM, LPARAM) { return m == 40 ? 0x80u : kDefault; });
  ASSERT_NE(extract, nullptr);
  ASSERT_EQ(sysCmdGetCommandId(extract), 55u);
  EXPECT_FALSE(checked(27));
  sysKrnlDispatchCommand(extract, 40, nullptr, 0, 0);
  EXPECT_TRUE(checked(27));
  // Ending all commands must also uncheck the button, without a click on it.
  sysKrnlResetAllCommand();
  EXPECT_FALSE(checked(27));
}

// At the first showing the buttons take the menu texts of their commands
// (without a trailing "..."); a button whose command is not registered
// keeps its own text. The extraction buttons 27-30 are enabled in a chain
// while the running command takes points: each when the one before is and
// its own command (55-58) may start.
TEST_F(RibbonTest, ButtonsShowTheirCommandsMenuTextsAndTheExtractionsChain) {
  // Registers a command with a chosen menu text. The empty script is stored under the new handle,
  // so that scriptedProc finds an entry for it.
  auto withMenuText = [](const char* name, const std::string& text) {
    CommandTableEntry e{commandtest::kernelString(name), 0, commandtest::kernelString(text), 0, 0, 0, 0, 0, 0, 0,
                        commandtest::scriptedProc};
    CommandRecord* c = tvsCmdRegisterCommand(nullptr, &e);
    if (c) commandtest::scripts()[c] = commandtest::Script{name, nullptr};
    return c;
  };
  // SetUp has already shown the frame, and the buttons take their texts at the first showing. A
  // fresh frame is needed so that the commands can be registered before that.
  stop();
  frame = start();
  ribbon = GetDlgItem(frame, kRibbonId);
  ASSERT_NE(withMenuText("Undo", rkSjis("元に戻す...")), nullptr);
  for (const char* name : {"_ExtPntArcCpt", "_ExtPntLinCrs", "_ExtPntLinPer"}) {
    ASSERT_NE(withMenuText(name, std::string(name) + " item"), nullptr);
  }
  // Read before the showing, to compare with the text afterwards.
  const std::string ownText = rk::wintest::windowText(slot(25));
  ASSERT_EQ(sysKrnlShowTopWindow(SW_SHOWNORMAL), 1);
  EXPECT_EQ(rk::wintest::windowText(slot(31)), rkSjis("元に戻す"));
  EXPECT_EQ(rk::wintest::windowText(slot(27)), "_ExtPntArcCpt item");
  EXPECT_EQ(rk::wintest::windowText(slot(32)), "") << "Redo is not registered";
  EXPECT_EQ(rk::wintest::windowText(slot(25)), ownText) << "the last-point button has no command";
  EXPECT_EQ(ownText, rkSjis("最終指示点"));

  // Without the kernel's third extraction command the chain stops there.
  CommandRecord* radial = sysCmdFindCommandById(57);
  ASSERT_NE(radial, nullptr);
  // The test didn't register this one itself; it finds it by id and removes it, which breaks the
  // chain in the middle.
  ASSERT_TRUE(tvsCmdUnregisterCommand(radial));
  openDrawing();
  sysKrnlEnableRibbonBarCtrl(1);
  PostMessageA(frame, WM_NULL, 0, 0);
  rk::wintest::pumpUntilIdle();
  ASSERT_TRUE(IsWindowEnabled(slot(26))) << "the running command takes points";
  std::vector<bool> extractions;
  for (int n = 27; n <= 30; ++n) extractions.push_back(IsWindowEnabled(slot(n)) != 0);
  // Button 30 stays off although its command, 58, was registered above: its predecessor 29 is off.
  EXPECT_EQ(extractions, (std::vector<bool>{true, true, false, false})) << "57 not registered: 29 off, and 30 after it";
}

TEST_F(RibbonTest, DroppedColourAndLineTypeEntriesArePainted) {
  struct Canvas {
    Canvas(int w, int h) {
      HDC screen = GetDC(nullptr);
      dc = CreateCompatibleDC(screen);
      // Made to match the screen, because a new memory DC starts out monochrome and a bitmap made
      // from it would lose the colours.
      bitmap = CreateCompatibleBitmap(screen, w, h);
      ReleaseDC(nullptr, screen);
      old = SelectObject(dc, bitmap);
      RECT r{0, 0, w, h};
      // A white ground, so that a row left unpainted doesn't pass for one of the tested colours.
      FillRect(dc, &r, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    }
    ~Canvas() {
      // GDI can't delete a bitmap while it is selected into a DC, so the old one goes back first.
      SelectObject(dc, old);
      DeleteObject(bitmap);
      DeleteDC(dc);
    }
    HDC dc;
    HBITMAP bitmap;
    HGDIOBJ old;
  };
  const int height = static_cast<int>(SendMessageA(slot(5), CB_GETITEMHEIGHT, 0, 0));
  ASSERT_GT(height, 2);
  // Room for the sixteen colours and one row to spare.
  Canvas canvas(200, height * 17);
  EXPECT_EQ(rk::wintest::comboDrawDroppedList(slot(5), canvas.dc), 0) << "closed";
  SendMessageA(slot(5), CB_SHOWDROPDOWN, TRUE, 0);
  ASSERT_EQ(rk::wintest::comboDrawDroppedList(slot(5), canvas.dc), 16);
  RECT r;
  GetClientRect(slot(5), &r);
  for (int entry : {2, 9}) {
    // The middle of the entry's row, clear of its edges: with rows 16 high, entry 2 is read at 2 *
    // 16 + 8 = 40. Its colour number is one more than its position.
    const int y = entry * height + height / 2;
    EXPECT_EQ(rk::wintest::dcPixel(canvas.dc, r.right / 2, y), sysGdiGetRGB(static_cast<BYTE>(entry + 1))) << entry;
  }
  SendMessageA(slot(5), CB_SHOWDROPDOWN, FALSE, 0);
}

}  // namespace
