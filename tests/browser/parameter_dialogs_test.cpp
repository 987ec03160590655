// The DXF conversion-parameter dialogs: the number and name readers of
// their edit fields, the text a real is shown with, the import and export
// dialogs' enabling and side effects, the checks of their OK buttons, and
// the work copies of the three levels (OK hands a level up, Cancel drops).
#include <cstring>
#include <string>
#include <vector>

#include "RkDB32/value_text.h"
#include "browser_fixture.h"

namespace {

using browsertest::BrowserTest;
using browsertest::Step;
using browsertest::unbroken;

class ParameterDialogsTest : public BrowserTest {
 protected:
  // Starts from a zeroed record and lets the library fill it; the tests then set just the fields
  // they depend on.
  static DxfCvPrm defaults() {
    DxfCvPrm r{};
    sysFilebSetDefaultDxfCvPrm(&r);
    return r;
  }
  static bool on(HWND dialog, int id) { return IsWindowEnabled(GetDlgItem(dialog, id)) != 0; }
  // Window text is Shift-JIS, so it is converted before being compared with this file's UTF-8
  // literals.
  static std::string title(HWND dialog) { return rk::sjisToUtf8(rk::wintest::windowText(dialog)); }
  static int chosen(HWND dialog, int id) { return static_cast<int>(SendDlgItemMessageA(dialog, id, CB_GETCURSEL, 0, 0)); }
  static std::string chosenText(HWND dialog, int id) {
    // CB_GETLBTEXT is not told the buffer size, so an entry must fit into 256 bytes with its
    // terminator.
    char line[256] = "";
    SendDlgItemMessageA(dialog, id, CB_GETLBTEXT, static_cast<WPARAM>(chosen(dialog, id)), reinterpret_cast<LPARAM>(line));
    return rk::sjisToUtf8(line);
  }
  static int entries(HWND dialog, int id) { return static_cast<int>(SendDlgItemMessageA(dialog, id, CB_GETCOUNT, 0, 0)); }
  // ASSERT_TRUE leaves only this helper on failure; the step that called it goes on.
  static void pick(HWND dialog, int id, int index) { ASSERT_TRUE(rk::wintest::comboPick(GetDlgItem(dialog, id), index)); }
  // Typed into an edit field, which then loses the focus.
  static void type(HWND dialog, int id, const std::string& t) {
    // The order matters: the field needs the focus before the text is set, so that moving to OK
    // makes it lose the focus and run its check. Focusing OK does not press it.
    SetFocus(GetDlgItem(dialog, id));
    setText(dialog, id, t);
    SetFocus(GetDlgItem(dialog, IDOK));
  }
  // The converter's boxes, as UTF-8 without line feeds.
  static std::vector<std::string> converterBoxes() {
    // Checks the caption of each box on the way. The list covers the boxes since the last
    // clearShownBoxes, so loops must clear it for each case.
    std::vector<std::string> out;
    for (const rk::ShownBox& b : rk::shownBoxes()) {
      EXPECT_EQ(rk::sjisToUtf8(b.caption), "T-Vorn データコンバータ");
      out.push_back(rk::sjisToUtf8(unbroken(b.text)));
    }
    return out;
  }
  // The dialog run over record in mode (bit 0 import) with the steps.
  int run(DxfCvPrm& record, uint8_t mode, std::vector<Step> steps) {
    // Returns 1 after OK and 2 after Cancel; record changes only with OK. Steps are handed out in
    // order to whichever dialog is in front, so one that closes a child is followed by a step for
    // its parent.
    user(std::move(steps));
    return sysFilebEditDxfCvPrm(frame_, &record, mode);
  }
};

constexpr const char* kBadText = "不正な文字が入力されました。";
constexpr const char* kNoLineType = "線種名が設定されていません。";
// Taking out the line feeds joins the message's lines: the "1e+009" ending one line and the "0"
// opening the next read as "1e+0090".
constexpr const char* kBadImportNumber =
    "不正な数値が入力されました。1e-005 ≦ 任意尺度   < 1e+0090      ≦ 寸法項目値 < 1e+015";
constexpr const char* kBadExportNumber =
    "不正な数値が入力されました。1e-005 ≦ 任意尺度   < 1e+0091e-006 ≦ 文字高さ   < 1e+0150      ≦ 寸法項目値 < 1e+015";

// ---------------------------------------------------------------- numbers, names and reals as text

TEST_F(ParameterDialogsTest, RealsAreShownAsTheEditFieldsShowThem) {
  struct Case {
    double value;
    const char* text;
  };
  // Exponents have three digits. The form changes between 99999999, shown in full, and 1e8, and
  // again between 0.0001 and 1e-5. 999999990 is shown as 9.99999e+008 and does not round up to
  // 1e+009, while 123456789 does round its last digit to 1.23457. A tiny 1e-300 is shown as 0.
  const Case cases[] = {
      {0.0, "0"},          {0.5, "0.5"},      {2e-6, "2e-006"},       {1e-5, "1e-005"},
      {123456789, "1.23457e+008"}, {1.5e9, "1.5e+009"}, {1e8, "1e+008"}, {99999999, "99999999"},
      {12.345678, "12.34568"}, {1, "1"},   {0.0001, "0.0001"},     {999999990, "9.99999e+008"},
      {-2e-6, "-2e-006"},  {1e-300, "0"},
  };
  for (const Case& c : cases) {
    char out[kRkValueTextSize] = "untouched";
    sysFilebRealToText(c.value, out);
    EXPECT_STREQ(out, c.text) << c.value;
  }
}

TEST_F(ParameterDialogsTest, NumbersAreMacroExpressionsHeldToTheirRange) {
  struct Case {
    const char* text;
    double lo, hi;
    int result;
    double out;  // 99 for untouched
  };
  // A result of 0 has two meanings. Out of range, the nearer limit is stored: "20" in 0 to 9 gives
  // 9, and "0.00005" gives 0.0001. Unreadable or empty text stores nothing, so out keeps its 99.
  const Case reals[] = {
      {"1/4", 0, 1, 1, 0.25}, {"2*3", 0, 10, 1, 6},   {"0.00005", 0.0001, 10, 0, 0.0001},
      {"20", 0, 9, 0, 9},     {"-1", 0, 9, 0, 0},     {"abc", 0, 9, 0, 99},
      {"", 0, 9, 0, 99},      {"1.5e9", 0, 1e10, 1, 1.5e9},
  };
  for (const Case& c : reals) {
    double out = 99;
    EXPECT_EQ(sysFilebTextToReal(c.text, c.lo, c.hi, &out), c.result) << c.text;
    EXPECT_DOUBLE_EQ(out, c.out) << c.text;
  }
  // The integer rows share Case, so limits and expected values are doubles cast back to int; being
  // whole numbers they lose nothing.
  const Case ints[] = {
      {"7", 0, 9, 1, 7}, {"3+4", 0, 9, 1, 7}, {"10", 0, 9, 0, 9}, {"-1", 0, 9, 0, 0}, {"x", 0, 9, 0, 99},
  };
  for (const Case& c : ints) {
    int out = 99;
    EXPECT_EQ(sysFilebTextToInt(c.text, static_cast<int>(c.lo), static_cast<int>(c.hi), &out), c.result) << c.text;
    EXPECT_EQ(out, static_cast<int>(c.out)) << c.text;
  }
  // No limit is stored here: "3+4" is worked out to 7, while "10", which has a readable value,
  // gives -1 just as "x" does.
  const std::pair<const char*, int> digits[] = {{"7", 7}, {"3+4", 7}, {"0", 0}, {"10", -1}, {"x", -1}, {"-1", -1}};
  for (const auto& [text, digit] : digits) EXPECT_EQ(sysFilebTextToDigit(text), digit) << text;
}

TEST_F(ParameterDialogsTest, TypeNamesPassUpperCased) {
  struct Case {
    const char* text;
    uint8_t comma;
    int result;
    const char* after;
  };
  // Upper-casing happens in place and only if the whole text passes: "cont,dash" without the comma
  // allowed comes back in lower case. Empty text passes, so a caller that needs a name must test
  // for that itself.
  const Case cases[] = {
      {"cont,dash", 1, 1, "CONT,DASH"}, {"cont,dash", 0, 0, "cont,dash"}, {"", 0, 1, ""},
      {"a b", 1, 0, "a b"},             {"$*-_9z", 0, 1, "$*-_9Z"},       {"a.b", 1, 0, "a.b"},
  };
  for (const Case& c : cases) {
    char text[64];
    std::strcpy(text, c.text);
    EXPECT_EQ(sysFilebCheckTypeName(text, c.comma), c.result) << c.text;
    EXPECT_STREQ(text, c.after);
  }
}

// ---------------------------------------------------------------- the call

TEST_F(ParameterDialogsTest, WithoutAnOwnerNothingOpens) {
  DxfCvPrm record = defaults();
  DxfCvPrm before = record;
  // 0 means that no dialog ran, as opposed to 2 for Cancel; the byte comparison covers the whole
  // record.
  EXPECT_EQ(sysFilebEditDxfCvPrm(nullptr, &record, 1), 0);
  EXPECT_EQ(std::memcmp(&record, &before, sizeof record), 0);
  // Unattended, the dialog is cancelled: nothing copied back.
  EXPECT_EQ(sysFilebEditDxfCvPrm(frame_, &record, 1), 2);
  EXPECT_EQ(std::memcmp(&record, &before, sizeof record), 0);
}

// ---------------------------------------------------------------- import

TEST_F(ParameterDialogsTest, ImportEnablingFollowsItsSwitches) {
  struct Case {
    uint16_t lineKind, annot, style, textMode, valueMode;
    bool line, sizes, conversions, group4033, group4034, values;
  };
  // The switches form a chain. 4033 needs a nonzero style, 4034 and 4035 also need text mode 1,
  // and 4069 also needs value mode 1. In the first row both modes are 1, but style 0 keeps the
  // chain off. 4068 stands apart and needs style 2.
  const Case cases[] = {
      {0, 0, 0, 1, 1, false, false, false, false, false, false},
      {1, 1, 1, 0, 1, true, true, false, true, false, false},
      {0, 0, 1, 1, 0, false, false, false, true, true, false},
      {0, 0, 2, 1, 1, false, false, true, true, true, true},
  };
  for (const Case& c : cases) {
    DxfCvPrm record = defaults();
    record.inLineKindSwitch = c.lineKind;
    record.inAnnotPropSwitch = c.annot;
    record.inDimStyleSwitch = c.style;
    record.inDimTextMode = c.textMode;
    record.inDimValueMode = c.valueMode;
    std::vector<bool> seen;
    run(record, 1, {[&](HWND d, int) {
          seen = {on(d, 4065), on(d, 4067), on(d, 4068), on(d, 4033), on(d, 4034), on(d, 4035), on(d, 4069)};
          EXPECT_EQ(title(d), "DXF → T-Vorn 変換パラメータ設定");
          EXPECT_EQ(chosen(d, 4032), c.style);
          return false;
        }});
    EXPECT_EQ(seen, (std::vector<bool>{c.line, c.sizes, c.conversions, c.group4033, c.group4034, c.group4034, c.values}))
        << c.style << c.textMode << c.valueMode;
  }
  // The enabling follows a change of the lists.
  DxfCvPrm record = defaults();
  record.inDimStyleSwitch = 0;
  bool after4033 = false, after4069 = false;
  run(record, 1, {[&](HWND d, int) {
        // Picked from the top down, because each list enables the next: 4032 enables 4033, 4033
        // enables 4035, and 4035 enables 4069.
        pick(d, 4032, 2);
        pick(d, 4033, 1);
        pick(d, 4035, 1);
        after4033 = on(d, 4033);
        after4069 = on(d, 4069) && on(d, 4068);
        press(d, IDOK);
        return true;
      }});
  EXPECT_TRUE(after4033);
  EXPECT_TRUE(after4069);
  EXPECT_EQ(record.inDimStyleSwitch, 2);
  EXPECT_EQ(record.inDimTextMode, 1);
  EXPECT_EQ(record.inDimValueMode, 1);
}

TEST_F(ParameterDialogsTest, TheOlderImportFormatFixesTwoConversions) {
  DxfCvPrm record = defaults();
  record.inVersion = 1;
  record.in3PointAngleConvert = 0;
  record.inKijyunConvert = 0;
  // A copy, so that the Cancel run and the OK run start from the same values, with both
  // conversions at 0 and thus apart from the 2 and 1 that the older format forces.
  DxfCvPrm cancelled = record;
  EXPECT_EQ(run(cancelled, 1, {[&](HWND d, int) {
                  pick(d, 4021, 0);
                  press(d, IDCANCEL);
                  return true;
                }}),
            2);
  EXPECT_EQ(cancelled.inVersion, 1) << "Cancel drops the change";
  EXPECT_EQ(cancelled.in3PointAngleConvert, 0);
  EXPECT_EQ(run(record, 1, {[&](HWND d, int) {
                  pick(d, 4021, 0);
                  press(d, IDOK);
                  return true;
                }}),
            1);
  EXPECT_EQ(record.inVersion, 0);
  EXPECT_EQ(record.in3PointAngleConvert, 2);
  EXPECT_EQ(record.inKijyunConvert, 1);

  // The conversions dialog then shows "シンボル" in both lists, disabled.
  struct Case {
    uint16_t version;
    std::string point, mold;
    bool enabled;
  };
  const Case cases[] = {{0, "シンボル", "シンボル", false}, {1, "寸法-AutoCAD仕様", "寸法-AutoCAD仕様", true}};
  for (const Case& c : cases) {
    DxfCvPrm r = defaults();
    r.inVersion = c.version;
    // Style 2 is needed, or the button 4068 pressed below would be disabled.
    r.inDimStyleSwitch = 2;
    // Both codes are 0 in both cases, so the difference in the shown text comes from the version
    // alone; for version 0 the dialog does not go by the stored codes.
    r.in3PointAngleConvert = 0;
    r.inKijyunConvert = 0;
    std::string point, mold;
    // Starts as the opposite of the expected value, so a step that never runs fails the check.
    bool enabled = !c.enabled;
    run(r, 1, {[&](HWND d, int) {
                 press(d, 4068);
                 return true;
               },
               [&](HWND d, int) {
                 EXPECT_EQ(title(d), "DXF → T-Vorn 寸法線変換方法設定");
                 point = chosenText(d, 4043);
                 mold = chosenText(d, 4046);
                 enabled = on(d, 4043) && on(d, 4046);
                 return false;
               }});
    EXPECT_EQ(point, c.point);
    EXPECT_EQ(mold, c.mold);
    EXPECT_EQ(enabled, c.enabled);
  }
}

TEST_F(ParameterDialogsTest, LineTypeNamesAreCheckedOnOk) {
  struct Case {
    uint8_t mode;  // 1 import, 0 export
    int button, firstEdit;
    std::string typed;
    std::vector<std::string> messages;
    int result;
    const char* stored;  // in type 3
  };
  // Import takes a comma-separated list and export a single name, so "dot,dot2" passes in one and
  // is refused in the other. An empty field has its own message.
  const Case cases[] = {
      {1, 4065, 4080, "", {kNoLineType}, 2, nullptr},
      {1, 4065, 4080, "a b", {kBadText}, 2, nullptr},
      {1, 4065, 4080, "dot,dot2", {}, 1, "DOT,DOT2"},
      {0, 4064, 4072, "dot,dot2", {kBadText}, 2, nullptr},
      {0, 4064, 4072, "hidden", {}, 1, "HIDDEN"},
  };
  for (const Case& c : cases) {
    rk::clearShownBoxes();
    DxfCvPrm record = defaults();
    record.inLineKindSwitch = record.outLineKindSwitch = 1;
    DxfCvPrm before = record;
    bool stayed = false;
    run(record, c.mode,
        {[&](HWND d, int) {
           press(d, c.button);
           return true;
         },
         [&](HWND d, int) {
           // The fields have consecutive ids, so + 2 is the third one, index 2 of the name arrays:
           // 4082 on import, 4074 on export.
           type(d, c.firstEdit + 2, c.typed);
           press(d, IDOK);
           stayed = IsWindow(d) && !c.messages.empty();
           return true;
         },
         [&](HWND d, int) {
           // After a refused name this step reaches the child again and cancels it. After a good
           // one the child is gone, so the step gets the parent and must do nothing.
           if (stayed) press(d, IDCANCEL);  // the line-type dialog stayed open
           return true;
         },
         [&](HWND d, int) {
           press(d, IDOK);
           return true;
         }});
    EXPECT_EQ(converterBoxes(), c.messages) << c.typed;
    const char* names = c.mode ? record.inLineTypeNames[2] : record.outLineTypeNames[2];
    const char* was = c.mode ? before.inLineTypeNames[2] : before.outLineTypeNames[2];
    // A refused name must leave the old one in place, even though the parent is closed with OK.
    EXPECT_STREQ(names, c.stored ? c.stored : was) << c.typed;
  }
}

TEST_F(ParameterDialogsTest, LineTypeSamplesArePaintedBesideTheirNames) {
  DxfCvPrm record = defaults();
  record.inLineKindSwitch = 1;
  COLORREF line = 0, above = 0;
  run(record, 1, {[&](HWND d, int) {
                    press(d, 4065);
                    return true;
                  },
                  [&](HWND d, int) {
                    // Forces the painting now; without UpdateWindow the pixels could be read
                    // before the sample is drawn.
                    InvalidateRect(d, nullptr, TRUE);
                    UpdateWindow(d);
                    RECT r;
                    GetWindowRect(GetDlgItem(d, 4096), &r);  // the sample of line type 1 (solid)
                    // A null source means screen coordinates, and the RECT is passed as two
                    // points.
                    MapWindowPoints(nullptr, d, reinterpret_cast<POINT*>(&r), 2);
                    // Line type 1 is solid, so a pixel near the left end is sure to hit the
                    // stroke; the top edge of the same column must still show the background.
                    int middle = r.top + (r.bottom - r.top) / 2;
                    line = rk::wintest::clientPixel(d, r.left + 3, middle);
                    above = rk::wintest::clientPixel(d, r.left + 3, r.top);
                    EXPECT_FALSE(IsWindowVisible(GetDlgItem(d, 4096))) << "the control only marks the place";
                    return false;
                  }});
  EXPECT_EQ(line, GetSysColor(COLOR_WINDOWTEXT));
  EXPECT_EQ(above, GetSysColor(COLOR_BTNFACE));
}

TEST_F(ParameterDialogsTest, ScalesTypedAsExpressionsAndCheckedOnOk) {
  // "1/4" is stored as 0.25; 0.00005 is refused when its field loses the
  // focus and again by OK, which keeps the dialog open.
  struct Case {
    std::string typed;
    std::vector<std::string> messages;
    double scale;
  };
  const Case cases[] = {{"1/4", {}, 0.25}, {"0.00005", {kBadImportNumber}, 1.0}, {"0.0001", {}, 0.0001}};
  for (const Case& c : cases) {
    rk::clearShownBoxes();
    DxfCvPrm record = defaults();
    record.inAnnotPropSwitch = 1;
    // Source 2 opens the scale field for typing, whereas source 0 below keeps the arrow size field
    // disabled.
    record.inScaleSource = 2;
    record.inScale = 1.0;
    record.inArrowSizeSource = 0;
    bool stayed = false;
    std::string shownBefore;
    run(record, 1,
        {[&](HWND d, int) {
           press(d, 4067);
           return true;
         },
         [&](HWND d, int) {
           shownBefore = text(d, 4072);
           EXPECT_TRUE(on(d, 4072));
           EXPECT_FALSE(on(d, 4073)) << "its list does not hold the user's value";
           type(d, 4072, c.typed);
           press(d, IDOK);
           stayed = IsWindow(d) && !c.messages.empty();
           // Cancelled within the step, so that the next step reaches the parent whether the scale
           // was accepted or refused.
           if (stayed) press(d, IDCANCEL);
           return true;
         },
         [&](HWND d, int) {
           press(d, IDOK);
           return true;
         }});
    EXPECT_EQ(shownBefore, "1");
    EXPECT_EQ(converterBoxes(), c.messages) << c.typed;
    EXPECT_DOUBLE_EQ(record.inScale, c.scale) << c.typed;
  }
  // The export's scale likewise, with its own message.
  rk::clearShownBoxes();
  DxfCvPrm record = defaults();
  record.outAnnotPropSwitch = 1;
  record.outScaleSource = 1;
  record.outScale = 2.0;
  record.outDimTextSize = 1.5e9;
  std::string shownSize;
  run(record, 0, {[&](HWND d, int) {
                    press(d, 4066);
                    return true;
                  },
                  [&](HWND d, int) {
                    shownSize = text(d, 4089);
                    type(d, 4088, "0.00005");
                    press(d, IDOK);
                    return true;
                  },
                  [&](HWND d, int) {
                    press(d, IDCANCEL);
                    return true;
                  },
                  [&](HWND d, int) {
                    press(d, IDOK);
                    return true;
                  }});
  EXPECT_EQ(shownSize, "1.5e+009");
  EXPECT_EQ(converterBoxes(), std::vector<std::string>{kBadExportNumber});
  EXPECT_DOUBLE_EQ(record.outScale, 2.0);
}

TEST_F(ParameterDialogsTest, CancelInTheTerminalsKeepsTheConversionsOwnChanges) {
  DxfCvPrm record = defaults();
  record.inDimStyleSwitch = 2;
  record.inAnalyzeTermType = 0;
  record.inHvaConvert = 0;
  record.inComplexTermType = 0;
  std::string arrows = record.inArrowBlockNames;
  bool terminalsButton = true;
  EXPECT_EQ(run(record, 1,
                {[&](HWND d, int) {
                   press(d, 4068);
                   return true;
                 },
                 [&](HWND d, int) {
                   // Read before the pick: the terminal type is still 0 here, and picking 4 is
                   // what enables the button pressed next.
                   terminalsButton = on(d, 4070);
                   pick(d, 4048, 4);
                   press(d, 4070);
                   return true;
                 },
                 [&](HWND d, int) {
                   EXPECT_EQ(title(d), "DXF → T-Vorn 端末記号設定");
                   // These two changes go into the innermost work copy, which Cancel drops; the
                   // middle level keeps its earlier pick of 4 and goes on to take the 3 below.
                   pick(d, 4050, 2);
                   type(d, 4076, "myarrow");
                   press(d, IDCANCEL);
                   return true;
                 },
                 [&](HWND d, int) {
                   pick(d, 4040, 3);
                   press(d, IDOK);
                   return true;
                 },
                 [&](HWND d, int) {
                   press(d, IDOK);
                   return true;
                 }}),
            1);
  EXPECT_FALSE(terminalsButton) << "enabled only for user-defined terminals";
  EXPECT_EQ(record.inAnalyzeTermType, 4);
  EXPECT_EQ(record.inHvaConvert, 3);
  EXPECT_EQ(record.inComplexTermType, 0);
  EXPECT_EQ(record.inArrowBlockNames, arrows);

  // OK in the terminals dialog hands its changes up; a bad name stays.
  rk::clearShownBoxes();
  // Relies on the run before: record now holds terminal type 4, so 4070 is enabled without a pick.
  run(record, 1,
      {[&](HWND d, int) {
         press(d, 4068);
         return true;
       },
       [&](HWND d, int) {
         press(d, 4070);
         return true;
       },
       [&](HWND d, int) {
         type(d, 4077, "a b");
         press(d, IDOK);
         EXPECT_TRUE(IsWindow(d));
         // The refused name leaves the dialog open, so the same step can type a good one; a comma
         // list is allowed here.
         type(d, 4077, "dot1,dot2");
         pick(d, 4052, 3);
         press(d, IDOK);
         return true;
       },
       [&](HWND d, int) {
         press(d, IDOK);
         return true;
       },
       [&](HWND d, int) {
         press(d, IDOK);
         return true;
       }});
  EXPECT_EQ(converterBoxes(), std::vector<std::string>{kBadText});
  EXPECT_STREQ(record.inDotBlockNames, "DOT1,DOT2");
  EXPECT_EQ(record.inDotTermType, 3);
}

TEST_F(ParameterDialogsTest, DimensionValueWordsAreStoredAsTyped) {
  DxfCvPrm record = defaults();
  record.inDimStyleSwitch = 1;
  record.inDimTextMode = 1;
  record.inDimValueMode = 1;
  run(record, 1, {[&](HWND d, int) {
                    press(d, 4069);
                    return true;
                  },
                  [&](HWND d, int) {
                    // Spaces, dots and lower case come through unchanged, whereas the type-name
                    // check would refuse this text.
                    type(d, 4112, "approx ca.");
                    pick(d, 4054, 1);
                    press(d, IDOK);
                    return true;
                  },
                  [&](HWND d, int) {
                    press(d, IDOK);
                    return true;
                  }});
  EXPECT_STREQ(record.inDimValueSeparator, "approx ca.");
  EXPECT_EQ(record.inDeleteFromText, 1);
}

TEST_F(ParameterDialogsTest, ADisabledButtonOpensNothing) {
  DxfCvPrm record = defaults();
  record.inLineKindSwitch = 0;
  int before = 0, after = 0;
  run(record, 1, {[&](HWND d, int) {
        // The count is taken on both sides of the press, so even a dialog that opened and closed
        // again at once would show as a difference.
        before = rk::wintest::modalDialogsRun();
        press(d, 4065);
        after = rk::wintest::modalDialogsRun();
        return false;
      }});
  EXPECT_EQ(after, before);
}

// ---------------------------------------------------------------- export

TEST_F(ParameterDialogsTest, TheOlderExportFormatTurnsDimensionsIntoFigures) {
  DxfCvPrm record = defaults();
  record.outVersion = 1;
  // The modes at 0 turn to 1 under the older format, while the 2 set between them is kept.
  record.outAngDimMode = 0;
  record.outSsltDimMode = 2;
  record.outOrddDimMode = 0;
  record.outFontNameSwitch = 1;
  int fontsBefore = 0, fontsAfter = 0, fontsBack = 0;
  std::string fontShown;
  EXPECT_EQ(run(record, 0,
                {[&](HWND d, int) {
                   EXPECT_EQ(title(d), "T-Vorn → DXF 変換パラメータ設定");
                   fontsBefore = entries(d, 4030);
                   pick(d, 4021, 0);
                   fontsAfter = entries(d, 4030);
                   fontShown = chosenText(d, 4030);
                   // Going to entry 2 brings the third font back, and the last pick of 0 leaves
                   // the older format for OK to store.
                   pick(d, 4021, 2);
                   fontsBack = entries(d, 4030);
                   pick(d, 4021, 0);
                   press(d, IDOK);
                   return true;
                 }}),
            1);
  EXPECT_EQ(fontsBefore, 3);
  EXPECT_EQ(fontsAfter, 2);
  EXPECT_EQ(fontShown, "BigFont");
  EXPECT_EQ(fontsBack, 3);
  EXPECT_EQ(record.outVersion, 0);
  EXPECT_EQ(record.outAngDimMode, 1);
  EXPECT_EQ(record.outSsltDimMode, 2);
  EXPECT_EQ(record.outOrddDimMode, 1);
  EXPECT_EQ(record.outFontNameSwitch, 0);

  // The dimension modes dialog then offers the figure entries only, by their codes.
  record.outBlockSwitch = 3;
  // The record comes from the run above, so version 0 and the angle mode 1 carry over into this
  // one.
  record.outSsltDimMode = 2;
  int angles = 0;
  std::string angle, slant;
  run(record, 0, {[&](HWND d, int) {
                    press(d, 4067);
                    return true;
                  },
                  [&](HWND d, int) {
                    angles = entries(d, 4045);
                    angle = chosenText(d, 4045);
                    slant = chosenText(d, 4046);
                    // In the shortened list the entries stand for codes 1 and 2, so index 1 is
                    // stored as 2. In 4039 index and code agree: entry 2 is stored as 2.
                    pick(d, 4047, 1);
                    pick(d, 4039, 2);
                    press(d, IDOK);
                    return true;
                  },
                  [&](HWND d, int) {
                    press(d, IDOK);
                    return true;
                  }});
  EXPECT_EQ(angles, 2);
  EXPECT_EQ(angle, "複合図形");
  EXPECT_EQ(slant, "分解する");
  EXPECT_EQ(record.outOrddDimMode, 2);
  EXPECT_EQ(record.outStdDimMode, 2);
}

TEST_F(ParameterDialogsTest, TheSplinePrecisionIsOneDigit) {
  struct Case {
    std::string typed;
    std::vector<std::string> messages;
    uint16_t stored;
  };
  // "1+2" is worked out to 3 before the test for one digit; "12" is refused and the old 5 remains.
  const Case cases[] = {{"1+2", {}, 3}, {"12", {"不正な数値が入力されました。0 ≦ 自由曲線 近似の精度 ≦ 9"}, 5}};
  for (const Case& c : cases) {
    rk::clearShownBoxes();
    DxfCvPrm record = defaults();
    record.outSplineSegments = 5;
    std::string shown;
    run(record, 0, {[&](HWND d, int) {
          shown = text(d, 4071);
          type(d, 4071, c.typed);
          press(d, IDOK);
          // Pressed only after a refusal, since after a good entry the dialog is already closed.
          if (!c.messages.empty()) press(d, IDCANCEL);  // OK kept the dialog open
          return true;
        }});
    EXPECT_EQ(shown, "5");
    EXPECT_EQ(converterBoxes(), c.messages);
    EXPECT_EQ(record.outSplineSegments, c.stored) << c.typed;
  }
}

}  // namespace
