// Previews: reading them by kind (the Vu2 preview file beside its drawing),
// the image view, and the image list's grid, scrolling, picking and
// password check.
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "RkMsgId.h"
#include "RkSys32.h"
#include "RkSys32/utilities.h"
#include "browser_fixture.h"

namespace {

using browsertest::BrowserTest;
using browsertest::Step;

class ImagesTest : public BrowserTest {
 protected:
  // Frees the two blocks separately, because a read that loads nothing leaves dibHeader null, and
  // then zeroes the struct so that a second call would find nothing to free.
  static void freeImage(FilebThumbImage& image) {
    if (image.dibHeader) sysKrnlGlobalFreePtr(image.dibHeader);
    if (image.dibBits) sysKrnlGlobalFreePtr(image.dibBits);
    image = FilebThumbImage{};
  }
};

TEST_F(ImagesTest, PreviewsByKind) {
  // The last argument decides about the preview: with 4 the drawing reads back with one, with 0 it
  // reads back without.
  ASSERT_EQ(saveDrawing(inFolder("shown.piw"), dated(1070101, 1070101), 4), 1);
  ASSERT_EQ(saveDrawing(inFolder("plain.piw"), dated(1070101, 1070101), 0), 1);
  // The folder name holds a dot of its own, so cutting the path at its first dot would look for
  // the preview file in the wrong place.
  std::filesystem::create_directories(dir_ / "v.d");
  file("v.d/draw.vu2");
  file("v.d/draw.vui");  // the preview file beside it (the last "." of the name decides)
  file("v.d/plan.vu2");  // without its preview file
  file("old.pi3");
  file("sheet.sh3");
  file("sheet.sh2");
  struct Case {
    std::string path;
    uint16_t warn;
    int result;
    uint32_t loaded;
    std::vector<uint16_t> messages;
  };
  // Result and loaded are separate answers. For plan.vu2 and old.pi3, warn 0 turns result 0 with a
  // box into result 1 without one, yet loaded stays 0, so a caller must test loaded before using
  // the bitmap. For plain.piw, warn 0 only removes the box.
  const Case cases[] = {
      {inFolder("shown.piw"), 1, 1, 1, {}},
      {inFolder("plain.piw"), 1, 0, 0, {kMsgImageReadFailed}},
      {inFolder("plain.piw"), 0, 0, 0, {}},
      {inFolder("none.piw"), 0, 0, 0, {kMsgCannotOpenFile}},  // whatever warn says
      {inFolder("old.pi3"), 1, 0, 0, {kMsgImageReadFailed}},  // the older reader stands in with failures
      {inFolder("old.pi3"), 0, 1, 0, {}},
      {inFolder("v.d/draw.vu2"), 1, 0, 0, {kMsgImageReadFailed}},
      {inFolder("v.d/plan.vu2"), 1, 0, 0, {kMsgNoImageData}},
      {inFolder("v.d/plan.vu2"), 0, 1, 0, {}},
      {inFolder("sheet.sh3"), 1, 0, 0, {kMsgNoImageData}},
      {inFolder("sheet.sh2"), 0, 0, 0, {}},
  };
  for (const Case& c : cases) {
    rk::clearShownBoxes();
    FilebThumbImage image{};
    // 7 is neither of the expected values, so the check below fails if a read returns without
    // writing loaded.
    image.loaded = 7;
    EXPECT_EQ(sysFilebReadImage(nullptr, c.path.c_str(), &image, c.warn), c.result) << c.path << " " << c.warn;
    EXPECT_EQ(image.loaded, c.loaded) << c.path;
    EXPECT_EQ(image.dibHeader != nullptr, c.loaded == 1) << c.path;
    EXPECT_EQ(boxes(), texts(c.messages))
        << c.path << " " << c.warn;
    freeImage(image);
  }
}

TEST_F(ImagesTest, TheImageViewShowsOnePreview) {
  std::string shown = inFolder("shown.piw");
  ASSERT_EQ(saveDrawing(shown, dated(1070101, 1070101), 4), 1);
  file("plan.vu2");
  file("sheet.sh2");
  size_t gdi = rk::wintest::liveGdiObjects();
  // Both variables start as the opposite of what is expected, so the checks fail if the step never
  // runs.
  bool enabled = true;
  HBITMAP picture = nullptr;
  // The state is copied out while the dialog is open; after it closes the button is gone and its
  // bitmap deleted.
  user({[&](HWND dialog, int) {
    HWND button = GetDlgItem(dialog, 2046);
    enabled = IsWindowEnabled(button);
    picture = sysKrnlGetButtonBitmap(button);
    press(dialog, IDOK);
    return true;
  }});
  EXPECT_EQ(tvsFilebViewImageDialog("View", shown.c_str()), 1);
  EXPECT_FALSE(enabled);
  EXPECT_NE(picture, nullptr);
  EXPECT_EQ(rk::wintest::liveGdiObjects(), gdi) << "the button's bitmap is deleted";
  EXPECT_TRUE(rk::shownBoxes().empty());
  struct Case {
    std::string path;
    std::vector<std::string> messages;
  };
  // No step is queued for these, and each returns 0 with a single box. A missing file gets its own
  // message with the full path, while a file that exists without a preview gets the general one.
  const Case cases[] = {
      {inFolder("plan.vu2"), {browsertest::messageText(kMsgNoImageData)}},
      {inFolder("sheet.sh2"), {browsertest::messageText(kMsgNoImageData)}},
      {inFolder("none.piw"), {browsertest::messageText(kMsgNameDoesNotExist, inFolder("none.piw"))}},
  };
  for (const Case& c : cases) {
    rk::clearShownBoxes();
    EXPECT_EQ(tvsFilebViewImageDialog("View", c.path.c_str()), 0) << c.path;
    EXPECT_EQ(boxes(), c.messages) << c.path;
  }
}

// Cell k of the grid, 0 to 14, has its button at 2011 + k and its label at 2303 + k.
constexpr int kFirstThumb = 2011, kFirstLabel = 2303, kBar = 2501;

class ImageListTest : public ImagesTest {
 protected:
  // Files n01.piw ... (no previews: their buttons stay hidden, their labels show).
  void files(int n) {
    // Two digits keep the name order equal to the number order, so index i holds file i + 1; n
    // must stay below 100 for that.
    for (int i = 1; i <= n; ++i) {
      char name[16];
      std::snprintf(name, sizeof name, "n%02d.piw", i);
      file(name);
    }
  }
  // Opens the list over the test folder with one "piw" filter and returns the call's result: 1 for
  // a pick, 0 for Cancel. No size goes with name, so the callers pass 260 bytes.
  int run(Step step, char* name, uint16_t flags = 1) {
    user({std::move(step)});
    char folderBuffer[260];
    std::snprintf(folderBuffer, sizeof folderBuffer, "%s", folder().c_str());
    FilterEntry f{};
    std::strcpy(f.description, "Drawings");
    std::strcpy(f.extension, "piw");
    return tvsFilebGetImagePathName("Images", "help", &f, 1, flags, folderBuffer, sizeof folderBuffer, name);
  }
  static std::vector<std::string> labels(HWND dialog) {
    std::vector<std::string> out;
    for (int k = 0; k < 15; ++k) out.push_back(text(dialog, kFirstLabel + k));
    return out;
  }
  static std::string nameOf(int i) {
    char name[16];
    std::snprintf(name, sizeof name, "n%02d.piw", i);
    return name;
  }
};

TEST_F(ImageListTest, SixteenFilesScrollByOneRow) {
  files(16);
  std::vector<std::string> before, after, again;
  int minimum = -1, maximum = -1;
  bool barEnabled = false;
  std::vector<bool> hidden;
  char name[260] = "";
  EXPECT_EQ(run(
                [&](HWND dialog, int) {
                  HWND bar = GetDlgItem(dialog, kBar);
                  barEnabled = IsWindowEnabled(bar);
                  GetScrollRange(bar, SB_CTL, &minimum, &maximum);
                  before = labels(dialog);
                  rk::wintest::scrollAction(bar, SB_LINEDOWN);
                  after = labels(dialog);
                  // After one row the first index is 5, and the 11 files left fill cells 0 to 10,
                  // so cells 11 to 14 lie past the end.
                  for (int k = 11; k < 15; ++k) hidden.push_back(!IsWindowVisible(GetDlgItem(dialog, kFirstThumb + k)));
                  rk::wintest::scrollAction(bar, SB_LINEDOWN);  // remaining 10: nothing
                  again = labels(dialog);
                  EXPECT_EQ(GetScrollPos(bar, SB_CTL), 1);
                  press(dialog, IDCANCEL);
                  return true;
                },
                name),
            0);
  EXPECT_TRUE(barEnabled);
  EXPECT_EQ(minimum, 0);
  EXPECT_EQ(maximum, 1);
  std::vector<std::string> first15, sixthOn;
  for (int i = 1; i <= 15; ++i) first15.push_back(nameOf(i));
  for (int i = 6; i <= 16; ++i) sixthOn.push_back(nameOf(i));
  sixthOn.resize(15, "");
  EXPECT_EQ(before, first15);
  EXPECT_EQ(after, sixthOn);
  EXPECT_EQ(again, sixthOn);
  EXPECT_EQ(hidden, (std::vector<bool>{true, true, true, true}));
}

TEST_F(ImageListTest, ScrollingMovesByTheRowsTheTableSays) {
  struct Move {
    int code;
    int thumb;
    int first;  // the first index after the move
  };
  struct Case {
    int files;
    std::vector<Move> moves;
  };
  // Remaining means the files after the first one shown: files - 1 - first. 28 files from index 0
  // leave 27; 30 files from index 15 leave 14, which fit beside the first in the 15 cells, so the
  // view stays put. SB_BOTTOM stops with three rows showing: 24 files make 5 rows, so the view
  // starts at row 2, index 10.
  const Case cases[] = {
      {28, {{SB_PAGEDOWN, 0, 15}}},                       // remaining 27: three rows
      {23, {{SB_PAGEDOWN, 0, 10}}},                       // remaining 22: two rows
      {17, {{SB_PAGEDOWN, 0, 5}}},                        // remaining 16: one row
      {30, {{SB_PAGEDOWN, 0, 15}, {SB_PAGEDOWN, 0, 15}}},  // remaining 14 after the first
      {24, {{SB_BOTTOM, 0, 10}, {SB_LINEDOWN, 0, 10}}},
      {40, {{SB_BOTTOM, 0, 25}, {SB_PAGEUP, 0, 10}, {SB_PAGEUP, 0, 0}, {SB_LINEUP, 0, 0}}},
      {40, {{SB_LINEDOWN, 0, 5}, {SB_PAGEUP, 0, 0}}},      // below 10: one row up
      {40, {{SB_THUMBPOSITION, 4, 20}, {SB_LINEUP, 0, 15}, {SB_TOP, 0, 0}}},
      {40, {{SB_THUMBTRACK, 2, 10}, {SB_THUMBTRACK, 2, 10}}},
      {10, {{SB_LINEDOWN, 0, 0}, {SB_BOTTOM, 0, 0}}},      // two rows: nothing to scroll
  };
  for (const Case& c : cases) {
    // The folder is emptied for each case, since files left from the case of 28 would still be
    // listed when the next one wants 23.
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_);
    files(c.files);
    std::vector<int> firsts, positions;
    bool enabled = false;
    char name[260] = "";
    run(
        [&](HWND dialog, int) {
          HWND bar = GetDlgItem(dialog, kBar);
          enabled = IsWindowEnabled(bar);
          for (const Move& m : c.moves) {
            rk::wintest::scrollAction(bar, m.code, m.thumb);
            std::string label = text(dialog, kFirstLabel);
            // Turns the first label back into an index: "n16.piw" gives 16, then 15. An empty
            // label would make stoi throw, so each move must leave a file in the first cell.
            firsts.push_back(std::stoi(label.substr(1, 2)) - 1);
            positions.push_back(GetScrollPos(bar, SB_CTL));
          }
          press(dialog, IDCANCEL);
          return true;
        },
        name);
    std::vector<int> expected, expectedPositions;
    for (const Move& m : c.moves) {
      expected.push_back(m.first);
      // The bar counts rows of five: first index 15 is position 3.
      expectedPositions.push_back(m.first / 5);
    }
    EXPECT_EQ(firsts, expected) << c.files;
    if (c.files >= 16) {
      EXPECT_EQ(positions, expectedPositions) << c.files;
    }
    EXPECT_EQ(enabled, c.files > 15) << c.files;
  }
}

TEST_F(ImageListTest, ANativePreviewIsStretchedToThePictureArea) {
  ASSERT_EQ(saveDrawing(inFolder("shown.piw"), dated(1070101, 1070101), 4), 1);
  size_t gdi = rk::wintest::liveGdiObjects();
  BITMAP b{};
  bool visible = false;
  char name[260] = "";
  EXPECT_EQ(run(
                [&](HWND dialog, int) {
                  HWND button = GetDlgItem(dialog, kFirstThumb);
                  visible = IsWindowVisible(button);
                  HBITMAP picture = sysKrnlGetButtonBitmap(button);
                  // The size has to be read here, since the bitmap is deleted by the time the call
                  // returns; without a picture b stays zero and fails the size checks.
                  if (picture) GetObjectA(picture, sizeof b, &b);
                  press(dialog, kFirstThumb);  // a click picks the file
                  return true;
                },
                name),
            1);
  EXPECT_STREQ(name, "shown.piw");
  EXPECT_TRUE(visible);
  LONG units = GetDialogBaseUnits();
  // Dialog units become pixels with rounding, then 8 pixels are taken off. With base units of 8 by
  // 16, the width is 418 / 4 - 8 = 96 and the height 644 / 8 - 8 = 72.
  int width = (52 * LOWORD(units) + 2) / 4 - 8, height = (40 * HIWORD(units) + 4) / 8 - 8;
  EXPECT_EQ(b.bmWidth, width);
  EXPECT_EQ(b.bmHeight, height);
  EXPECT_EQ(rk::wintest::liveGdiObjects(), gdi) << "bitmaps and the label brush are deleted";
}

TEST_F(ImageListTest, AProtectedFileAsksItsPassword) {
  FilebFileInfo info = dated(1070101, 1070101);
  std::strcpy(info.password, "pw");
  ASSERT_EQ(saveDrawing(inFolder("secret.piw"), info), 1);
  // The steps are handed out in order. The first press does not return until the password dialog
  // has used the second and third steps, and the second press then uses the fourth.
  user({[](HWND dialog, int) {
          press(dialog, kFirstThumb);  // a wrong password, then Cancel: the list stays
          EXPECT_TRUE(IsWindow(dialog));
          press(dialog, kFirstThumb);
          return true;
        },
        [](HWND password, int) {
          setText(password, 2432, "bad");
          press(password, IDOK);
          return true;
        },
        [](HWND password, int) {
          press(password, IDCANCEL);
          return true;
        },
        [](HWND password, int) {
          setText(password, 2432, "pw");
          press(password, IDOK);
          return true;
        }});
  char folderBuffer[260];
  std::snprintf(folderBuffer, sizeof folderBuffer, "%s", folder().c_str());
  FilterEntry f{};
  std::strcpy(f.description, "Drawings");
  std::strcpy(f.extension, "piw");
  char name[260] = "";
  EXPECT_EQ(tvsFilebGetImagePathName("Images", "", &f, 1, 0, folderBuffer, sizeof folderBuffer, name), 1);
  EXPECT_STREQ(name, "secret.piw");
  EXPECT_EQ(std::string(folderBuffer), folder());
  EXPECT_EQ(boxes(), texts({kMsgWrongPassword2}));
}

TEST_F(ImageListTest, OkWithoutAChoiceAndImpossibleCalls) {
  files(2);
  char name[260] = "";
  EXPECT_EQ(run(
                [](HWND dialog, int) {
                  press(dialog, IDOK);
                  return true;
                },
                name),
            0);
  EXPECT_EQ(boxes(), texts({kMsgNothingSelected}));
  FilterEntry f{};
  std::strcpy(f.extension, "piw");
  char folderBuffer[260] = "";
  // Both calls return 0, as Cancel does, so the result alone does not tell a caller why.
  EXPECT_EQ(tvsFilebGetImagePathName("Images", "", &f, 0, 0, folderBuffer, sizeof folderBuffer, name), 0);
  EXPECT_EQ(tvsFilebGetImagePathName("Images", "", &f, 1, 0, folderBuffer, 0, name), 0);
  // The folder dialog's abort button ends the list with 0xFFFF.
  user({[](HWND dialog, int) {
          press(dialog, 2031);
          return true;
        },
        [](HWND folders, int) {
          press(folders, 2062);
          return true;
        }});
  std::snprintf(folderBuffer, sizeof folderBuffer, "%s", folder().c_str());
  std::strcpy(f.description, "Drawings");
  // 0xFFFF is nonzero like a pick, so callers must compare with 1 instead of testing for nonzero.
  EXPECT_EQ(tvsFilebGetImagePathName("Images", "", &f, 1, 1, folderBuffer, sizeof folderBuffer, name), 0xFFFF);
}

}  // namespace
