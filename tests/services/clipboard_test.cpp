// The clipboard services: the format walk, points between mapping modes,
// hundredths of millimetres, pixels and drawing points, a picture's size,
// a box of entities as a bitmap or a metafile picture, and the paste of
// native data, a metafile picture or text by the format mask.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "RkDB32.h"
#include "RkFile32.h"
#include "RkPlatform.h"
#include "RkRtl32.h"
#include "RkTempFiles.h"
#include "clipboard_fixture.h"
#include "rk_test_support.h"

namespace {

using srvctest::ClipboardTest;

// Adds the makers of clipboard contents to the shared fixture: a native block is a real drawing
// file behind an 88-byte header, and a metafile is a few records in memory. Both are built afresh
// per use, because the clipboard takes over each block it is given.
class Clipboard : public ClipboardTest {
 protected:
  // A drawing file of the lines (saved from a work drawing) behind a
  // native header of this product, the header's data size `claimed`
  // (the file's length when negative).
  std::vector<uint8_t> nativeOf(const std::vector<LineParam>& lines, long claimed = -1,
                                const char* product = "T-Vorn Larchet") {
    // The lines are saved from a work drawing of their own, so the drawing under test holds none
    // of them before the paste.
    DrawingId work = sysOleWorkDocumentCreate();
    EXPECT_NE(work, 0);
    Attr a{};
    a.color1 = 1, a.layer = 1, a.lineType = 1, a.pen1 = 1, a.realVirtual = 1;
    for (const LineParam& l : lines) {
      DbCtrl* db = nullptr;
      EntRecord* e = nullptr;
      EXPECT_EQ(sysDbPutLine(work, &l, &a, &db, &e), 1);
    }
    auto dir = rktest::makeTempDir("native_paste");
    std::string file = (dir / "copy.PIW").string();
    FilebFileInfo fi{};
    DocIoInfo io{1.0, 0, 0, 0, 0, 0, 0, 0, 0, 0, -1};
    EXPECT_EQ(sysFileSavePicture(work, file.c_str(), &fi, &io), 1);
    // The work drawing's windows are destroyed before the drawing they show is deleted.
    sysWndDestroyDBWindows(work);
    tvsDbDelete(work);
    std::ifstream in(file, std::ios::binary);
    std::vector<uint8_t> drawing((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The header is zero-filled, which also ends the strings copied into it. The product name is
    // at offset 0, the text 3.10 at 25 and the 32-bit data size at 80; the drawing file follows
    // from byte 88.
    std::vector<uint8_t> out(88, 0);
    std::memcpy(out.data(), product, std::strlen(product));
    std::memcpy(out.data() + 25, "3.10", 4);
    // A negative claim means the true file length. Any other value goes into the header as it is,
    // so a test can state a size that the block does not hold.
    auto size = static_cast<uint32_t>(claimed < 0 ? static_cast<long>(drawing.size()) : claimed);
    std::memcpy(out.data() + 80, &size, 4);
    out.insert(out.end(), drawing.begin(), drawing.end());
    return out;
  }
  // The records are a move, a line to a point and the end record, so pasting this metafile gives a
  // single line entity.
  static std::vector<uint8_t> oneLineWmf() { return rktest::wmfBytes({{0x0214, 0, 0}, {0x0213, 0, 10}, {0}}); }
  // The temporary names handed out before and after a call: the files the
  // call made in between.
  static UINT tempNumber() {
    char folder[MAX_PATH], path[MAX_PATH];
    GetConfPathName(folder, sizeof folder);
    // With 0 as the number GetTempFileNameA picks a free name and creates the file, so the file is
    // deleted straight away. What matters is the returned number: comparing two of them shows how
    // many names were taken in between.
    UINT n = GetTempFileNameA(folder, "chk", 0, path);
    OpenFile32(path, OF_DELETE);
    return n;
  }
};

TEST_F(Clipboard, TheCopyOrderWalksFromNativeToObjectLink) {
  const int native = sysClipbGetFormat(0), owner = sysClipbGetFormat(1), object = sysClipbGetFormat(2);
  EXPECT_NE(native, 0);
  EXPECT_NE(owner, 0);
  EXPECT_NE(object, 0);
  EXPECT_EQ(sysClipbGetFormat(3), 0);
  std::vector<int> walk;
  // The limit of 10 ends the loop if the order ever ran in a circle; the comparison would then
  // fail instead of the test hanging.
  for (int f = sysClipbGetNextFormat(0); f && walk.size() < 10; f = sysClipbGetNextFormat(static_cast<uint16_t>(f))) {
    walk.push_back(f);
  }
  // The metafile stands before the bitmap, and both stand between the native and owner formats and
  // the object link.
  EXPECT_EQ(walk, (std::vector<int>{native, owner, CF_METAFILEPICT, CF_BITMAP, object}));
  EXPECT_EQ(sysClipbGetNextFormat(CF_TEXT), 0) << "a format outside the order";
}

TEST_F(Clipboard, PointsConvertBetweenMappingModesAtNinetySixPixelsAnInch) {
  HWND system = sysWndConvTvsToWin(window_);
  struct Case {
    const char* why;
    int mode;
    POINT in, out;
  };
  // The cases describe one inch in different units: 254 tenths of a millimetre, 2540 hundredths,
  // 100 hundredths of an inch and 1440 twips each give 96 pixels. In the modes other than MM_TEXT
  // y points up, so its sign changes: 5080 becomes -192 and -50 becomes 48.
  const Case cases[] = {
      {"pixels stay", MM_TEXT, {7, 9}, {7, 9}},
      {"tenths of millimetres, y up", MM_LOMETRIC, {254, 254}, {96, -96}},
      {"hundredths of millimetres", MM_HIMETRIC, {2540, 5080}, {96, -192}},
      {"hundredths of inches", MM_LOENGLISH, {100, -50}, {96, 48}},
      {"twips", MM_TWIPS, {1440, 0}, {96, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    POINT out{};
    ASSERT_EQ(sysClipbConvMMToText(system, c.mode, &c.in, &out), 1);
    EXPECT_EQ(out.x, c.out.x);
    EXPECT_EQ(out.y, c.out.y);
  }
  POINT back{};
  POINT pixels{96, 192};
  // The way back has the same rule: 192 pixels down become -5080, and converting that again
  // restores 192.
  ASSERT_EQ(sysClipbConvTextToHiMetric(system, &pixels, &back), 1);
  EXPECT_EQ(back.x, 2540);
  EXPECT_EQ(back.y, -5080);
  ASSERT_EQ(sysClipbConvHiMetricToText(system, &back, &pixels), 1);
  EXPECT_EQ(pixels.x, 96);
  EXPECT_EQ(pixels.y, 192);
}

TEST_F(Clipboard, DrawingPointsGoToHundredthsOfMillimetresAndBack) {
  Vector p = pointOf(POINT{40, 30});
  POINT hi{};
  ASSERT_EQ(sysClipbConvLogToHiMetric(window_, &p, &hi), 1);
  Vector back{};
  ASSERT_EQ(sysClipbConvHiMetricToLog(window_, &hi, &back), 1);
  POINT again = pixelOf(back);
  // A tolerance of one pixel is left, because the point is rounded to whole units on the way out
  // and again on the way back.
  EXPECT_NEAR(again.x, 40, 1);
  EXPECT_NEAR(again.y, 30, 1);
  EXPECT_EQ(sysClipbConvLogToHiMetric(nullptr, &p, &hi), 0);
  EXPECT_EQ(sysClipbConvHiMetricToLog(nullptr, &hi, &back), 0);
}

TEST_F(Clipboard, APicturesSizeInPixelsIsPositiveAndUnfixedForIsotropicOnes) {
  struct Case {
    const char* why;
    METAFILEPICT picture;
    int result;
    int32_t width, height;
  };
  const Case cases[] = {
      {"anisotropic: hundredths of millimetres", {MM_ANISOTROPIC, 2540, 5080, nullptr}, 1, 96, 192},
      {"negative extents made positive", {MM_ANISOTROPIC, -2540, -2540, nullptr}, 1, 96, 96},
      {"a fixed mode's own units", {MM_LOMETRIC, 254, 508, nullptr}, 1, 96, 192},
      {"isotropic has no size", {MM_ISOTROPIC, 2540, 2540, nullptr}, 0, -1, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    // The sizes start at -1 so that the isotropic case can show that a refused picture leaves both
    // outputs untouched.
    int32_t w = -1, h = -1;
    EXPECT_EQ(sysClipbGetMetaFileSize(&c.picture, window_, &w, &h), c.result);
    EXPECT_EQ(w, c.width);
    EXPECT_EQ(h, c.height);
  }
  int32_t w = 0, h = 0;
  EXPECT_EQ(sysClipbGetMetaFileSize(&cases[0].picture, nullptr, &w, &h), 0) << "no window";
}

TEST_F(Clipboard, ABoxCopiedAsAMetafilePictureIsAnisotropicInHundredthsOfMillimetres) {
  LineParam l{pointOf(POINT{10, 60}), pointOf(POINT{50, 20})};
  Attr a{};
  ASSERT_EQ(tvsDbGetDefEntAttr(id_, 1, &a), 1);
  ASSERT_EQ(tvsDbPutLine(id_, &l, &a), id_);
  // The corners are the lower left and the upper right pixel of a 96-pixel square, so they enclose
  // the line drawn from (10, 60) to (50, 20).
  Vector c1 = pointOf(POINT{0, 96}), c2 = pointOf(POINT{96, 0});
  const int32_t size[2] = {96, 96};
  HGLOBAL block = sysClipbGetMetafilePict(id_, window_, &c1, &c2, size);
  ASSERT_NE(block, nullptr);
  auto* picture = static_cast<METAFILEPICT*>(GlobalLock(block));
  ASSERT_NE(picture, nullptr);
  EXPECT_EQ(picture->mm, MM_ANISOTROPIC);
  POINT h1{}, h2{};
  ASSERT_EQ(sysClipbConvLogToHiMetric(window_, &c1, &h1), 1);
  ASSERT_EQ(sysClipbConvLogToHiMetric(window_, &c2, &h2), 1);
  // The extents are plain differences of the converted corners and may be negative, which is why
  // the size check below takes the absolute value: 96 pixels are one inch, or about 2540
  // hundredths of a millimetre.
  EXPECT_EQ(picture->xExt, h2.x - h1.x);
  EXPECT_EQ(picture->yExt, h2.y - h1.y);
  EXPECT_NEAR(std::abs(picture->xExt), 2540, 30);
  // Without a buffer the call returns only the size. An empty metafile has 18 bytes of header and
  // a 6-byte end record, so anything above 24 shows that something was drawn.
  UINT bytes = GetMetaFileBitsEx(picture->hMF, 0, nullptr);
  EXPECT_GT(bytes, 18u + 6u) << "the line drawn into it after the header";
  // Freeing the global block does not free the metafile whose handle it holds, so the metafile is
  // deleted first, while the block is still locked and the handle can be read.
  DeleteMetaFile(picture->hMF);
  GlobalUnlock(block);
  GlobalFree(block);

  HBITMAP bitmap = sysClipbGetBitmap(id_, window_, &c1, &c2, size);
  ASSERT_NE(bitmap, nullptr);
  BITMAP info{};
  ASSERT_NE(GetObjectA(bitmap, sizeof info, &info), 0);
  EXPECT_EQ(info.bmWidth, 96);
  EXPECT_EQ(info.bmHeight, 96);
  DeleteObject(bitmap);
}

TEST_F(Clipboard, ACopyMarksTheDrawingWhileItDrawsAndPutsTheStatusBack) {
  Vector c1 = pointOf(POINT{0, 96}), c2 = pointOf(POINT{96, 0});
  const int32_t size[2] = {32, 32};
  DbCtrl* db = sysDbGetCtrlPtr(id_);
  struct Case {
    const char* why;
    uint8_t before;
    uint8_t after;
  };
  const Case cases[] = {
      {"the copy's bit goes again", 0x00, 0x00},
      {"a bit set before the copy stays", 0x10, 0x10},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    // Only bit 0x10 is set to the case's value, in the status and in its copy alike; the other
    // bits stay as they were.
    db->status = static_cast<uint8_t>((db->status & ~0x10) | c.before);
    db->statusCopy = static_cast<uint8_t>((db->statusCopy & ~0x10) | c.before);
    HBITMAP bitmap = sysClipbGetBitmap(id_, window_, &c1, &c2, size);
    ASSERT_NE(bitmap, nullptr);
    DeleteObject(bitmap);
    // Both fields are compared with their state before the copy: simply clearing the bit
    // afterwards would pass the first case and fail the second.
    EXPECT_EQ(db->status & 0x10, c.after);
    EXPECT_EQ(db->statusCopy & 0x10, c.after);
  }
}

TEST_F(Clipboard, TheMaskAndTheClipboardChooseWhatIsPasted) {
  const int native = sysClipbGetFormat(0);
  struct Case {
    const char* why;
    bool nativeOwn, nativeOther, metafile, isotropic, text;
    // The cases show the bits: 1 allows native data, 2 a metafile picture and 4 text. The order is
    // fixed, native first and text last, and the first kind pasted ends the search. Refused native
    // data lets the search go on, but an isotropic picture stops it.
    uint8_t mask;
    int result;
    // Kind 1 is a line and 10 a text, so {1, 1} stands for the two lines of the native block and
    // {1} for the metafile's single line.
    std::vector<uint32_t> kinds;  // what the drawing holds after
  };
  const Case cases[] = {
      {"a metafile and text, all allowed: the metafile only", false, false, true, false, true, 7, 1, {1}},
      {"an isotropic picture ends the paste though text is there", false, false, true, true, true, 7, 0, {}},
      {"text alone allowed", false, false, true, false, true, 4, 1, {10}},
      {"refused native data lets the metafile paste", false, true, true, false, false, 3, 1, {1}},
      {"this product's native data first", true, false, true, false, true, 7, 1, {1, 1}},
      {"nothing the mask allows", false, false, true, false, true, 1, 0, {}},
      {"an empty clipboard", false, false, false, false, false, 7, 0, {}},
  };
  Vector at = pointOf(POINT{100, 150});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    while (!live().empty()) sysDbDeleteEnt(sysDbGetCtrlPtr(id_), live().front());
    std::vector<std::pair<UINT, HANDLE>> blocks;
    if (c.nativeOwn || c.nativeOther) {
      auto bytes = nativeOf({{{0, 0}, {10, 0}}, {{0, 0}, {0, 10}}}, -1, c.nativeOwn ? "T-Vorn Larchet" : "Other CAD");
      blocks.emplace_back(native, block(bytes.data(), bytes.size()));
    }
    if (c.metafile) {
      blocks.emplace_back(CF_METAFILEPICT,
                          pictureBlock(oneLineWmf(), c.isotropic ? MM_ISOTROPIC : MM_ANISOTROPIC, 2540, 2540));
    }
    if (c.text) blocks.emplace_back(CF_TEXT, textBlock("pasted"));
    // After this the clipboard owns the blocks, so none of them is freed here. Its old contents
    // are emptied first, which keeps the cases apart.
    putOnClipboard(blocks);
    EXPECT_EQ(sysClipbPasteEntity(window_, &at, c.mask), c.result);
    EXPECT_EQ(kinds(), c.kinds);
  }
}

TEST_F(Clipboard, NativeDataOfAnotherProductOrLongerThanItsBlockWritesNoFile) {
  const int native = sysClipbGetFormat(0);
  Vector at{0, 0};
  struct Case {
    const char* why;
    const char* product;
    long claimed;  // -1 the file's own length
    int result;
    UINT namesTaken;
  };
  auto full = nativeOf({{{0, 0}, {10, 0}}});
  // The block is built once just to learn its length. Taking off the 88 bytes of header and adding
  // 1 gives the smallest data size that reaches past the end of the block.
  const long beyond = static_cast<long>(full.size() - 88 + 1);
  const Case cases[] = {
      {"another product's data", "Other CAD", -1, 0, 0},
      {"a data size beyond the block", "T-Vorn Larchet", beyond, 0, 0},
      {"this product's data: one temporary file", "T-Vorn Larchet", -1, 1, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    // Built before the first temporary number is taken, so that names used while saving the work
    // drawing are not counted as the paste's.
    auto bytes = nativeOf({{{0, 0}, {10, 0}}}, c.claimed, c.product);
    putOnClipboard({{native, block(bytes.data(), bytes.size())}});
    UINT before = tempNumber();
    EXPECT_EQ(sysClipbPasteEntity(window_, &at, kClipbPasteNative), c.result);
    UINT after = tempNumber();
    // The second probe takes a name itself, hence the - 1: with numbers 5 and 6 the paste took
    // none, with 5 and 7 it took one.
    EXPECT_EQ(after - before - 1, c.namesTaken);
  }
}

TEST_F(Clipboard, NativeDataIsAddedAtThePointAndOneUndoTakesItAway) {
  Attr a{};
  ASSERT_EQ(tvsDbGetDefEntAttr(id_, 1, &a), 1);
  // A line that is already there shows that the paste adds to the drawing and does not replace it,
  // and that undo leaves older entities alone.
  LineParam mine{{-5, -5}, {-1, -1}};
  ASSERT_EQ(tvsDbPutLine(id_, &mine, &a), id_);
  auto bytes = nativeOf({{{0, 0}, {10, 0}}, {{0, 0}, {0, 10}}});
  putOnClipboard({{static_cast<UINT>(sysClipbGetFormat(0)), block(bytes.data(), bytes.size())}});
  Vector at{100, 50};
  ASSERT_EQ(sysClipbPasteEntity(window_, &at, kClipbPasteNative), 1);
  std::vector<EntRecord*> now = live();
  ASSERT_EQ(now.size(), 3u) << "added to what the drawing held";
  // New entities follow the old one in the list, so now[1] is the first pasted line. Its start (0,
  // 0) has moved to the paste point (100, 50), and its end x from 10 to 110.
  EntParam first = paramOf(now[1]);
  EXPECT_DOUBLE_EQ(first.line.start.x, 100);
  EXPECT_DOUBLE_EQ(first.line.start.y, 50);
  EXPECT_DOUBLE_EQ(first.line.end.x, 110);
  uint8_t status = 0;
  ASSERT_EQ(sysDbGetStatus(id_, &status), 1);
  EXPECT_TRUE(status & kDbStatusModified);
  // Undo is called once. Had each pasted line been a step of its own, one of them would still be
  // there and the count would be 2.
  ASSERT_EQ(sysDbUndoExecute(id_), 1);
  ASSERT_EQ(live().size(), 1u) << "one undo step took both pasted lines";
  EXPECT_EQ(live()[0]->kind, 1u);
}

TEST_F(Clipboard, PastedTextTakesTheDefaultTextAttributesAtThePoint) {
  putOnClipboard({{CF_TEXT, textBlock("ab")}});
  Vector at{12, 34};
  ASSERT_EQ(sysClipbPasteEntity(window_, &at, kClipbPasteText), 1);
  ASSERT_EQ(live().size(), 1u);
  EntRecord* text = live()[0];
  EXPECT_EQ(text->kind, 10u);
  StrAttr defaults{}, got{};
  // The expected height and width are read from the drawing's own defaults for kind 10, so the
  // test does not depend on their values.
  ASSERT_EQ(tvsDbGetDefStrAttr(id_, 10, &defaults), 1);
  ASSERT_EQ(sysDbGetStrAttr(text, &got), 1);
  EXPECT_DOUBLE_EQ(got.height, defaults.height);
  EXPECT_DOUBLE_EQ(got.width, defaults.width);
  EXPECT_EQ(got.refPosition, 1);
  EXPECT_STREQ(rkStrText(sysDbGetEntStr(text)), "ab");
  EntParam placed = paramOf(text);
  // The paste point becomes the text's reference point unchanged, and the reference position is 1
  // whatever the defaults say.
  EXPECT_DOUBLE_EQ(placed.atex.refPoint.x, 12);
  EXPECT_DOUBLE_EQ(placed.atex.refPoint.y, 34);
  sysDbFreeEntParam(&placed);
}

}  // namespace
