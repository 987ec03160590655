// Standard metafile records of memory metafiles: what a metafile DC writes
// (header, objects made, selected and deleted, one record per call, the end
// record), the walk over them, the bytes handed out and taken back, plays
// of metafiles made from bytes, refused and cut bytes; and the mapping
// modes' conversions of points at 96 pixels an inch.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "RkWinTest.h"
#include "wmf_bytes.h"

namespace {

using rk::wintest::GdiOp;

// The reset on both sides keeps objects and settings of one test from reaching the next. Object
// counts are not checked here.
class MetafileRecords : public ::testing::Test {
 protected:
  void SetUp() override { rk::wintest::reset(); }
  void TearDown() override { rk::wintest::reset(); }
};

// A copy of one record, so that a test can look at it after the walk has ended.
struct Seen {
  uint16_t function;
  // Kept as signed words, so that negative coordinates such as -4 compare directly.
  std::vector<int16_t> params;
};

// Every record the walk hands, with its parameters.
int collect(HDC, HANDLETABLE*, METARECORD* r, int, LPARAM data) {
  // The walk passes its LPARAM through untouched; recordsOf puts the address of its vector there.
  auto* out = reinterpret_cast<std::vector<Seen>*>(data);
  Seen s{r->rdFunction, {}};
  // rdSize counts words and includes three for the size and the function. A polyline of two points
  // has size 8 and so five parameters. The test adds 3 to i instead of subtracting it from the
  // unsigned size, which would wrap for a size below 3.
  for (DWORD i = 0; i + 3 < r->rdSize; ++i) s.params.push_back(static_cast<int16_t>(r->rdParm[i]));
  out->push_back(s);
  // Any value but zero keeps the walk going.
  return 1;
}

// Returns the records handed over before the walk ended. The optional flag receives EnumMetaFile's
// result, which is false when a record is broken. No DC is needed because collect plays nothing.
std::vector<Seen> recordsOf(HMETAFILE m, BOOL* all = nullptr) {
  std::vector<Seen> seen;
  BOOL done = EnumMetaFile(nullptr, m, collect, reinterpret_cast<LPARAM>(&seen));
  if (all) *all = done;
  return seen;
}

std::vector<uint16_t> functionsOf(const std::vector<Seen>& seen) {
  std::vector<uint16_t> out;
  for (const Seen& s : seen) out.push_back(s.function);
  return out;
}

// A metafile's bytes from a header and records of words.
std::vector<uint8_t> wmf(const std::vector<std::vector<uint16_t>>& records, uint16_t objects = 0) {
  return rktest::wmfBytes(records, objects);
}

TEST_F(MetafileRecords, AMetafileDcWritesOneRecordPerCallWithItsObjects) {
  HDC meta = CreateMetaFileA(nullptr);
  SetMapMode(meta, MM_ANISOTROPIC);
  SetWindowExtEx(meta, 100, 50, nullptr);
  // CreatePen takes no DC, so the metafile first learns of the pen when it is selected; that one
  // call writes both the create and the select record.
  HPEN red = CreatePen(PS_SOLID, 1, RGB(255, 0, 0));
  HGDIOBJ old = SelectObject(meta, red);
  POINT line[] = {{1, 2}, {30, -4}};
  Polyline(meta, line, 2);
  POINT square[] = {{0, 0}, {10, 0}, {10, 10}};
  Polygon(meta, square, 3);
  Rectangle(meta, 1, 2, 3, 4);
  // Putting back the old pen adds no record: after META_RECTANGLE the walk finds just the end
  // record.
  SelectObject(meta, old);
  DeleteObject(red);
  HMETAFILE m = CloseMetaFile(meta);
  ASSERT_NE(m, nullptr);

  BOOL all = FALSE;
  std::vector<Seen> seen = recordsOf(m, &all);
  EXPECT_TRUE(all);
  // META_SETROP2 stands before the polyline, and the brush and the fill mode before the polygon,
  // although the test sets none of them: state is written with the drawing that first needs it.
  // The rectangle uses the same state and adds just its own record.
  EXPECT_EQ(functionsOf(seen),
            (std::vector<uint16_t>{META_SETMAPMODE, META_SETWINDOWEXT, META_CREATEPENINDIRECT, META_SELECTOBJECT,
                                   META_SETROP2, META_POLYLINE, META_CREATEBRUSHINDIRECT, META_SELECTOBJECT,
                                   META_SETPOLYFILLMODE, META_POLYGON, META_RECTANGLE, META_EOF}));
  EXPECT_EQ(seen[0].params, std::vector<int16_t>{MM_ANISOTROPIC});
  EXPECT_EQ(seen[1].params, (std::vector<int16_t>{50, 100})) << "y before x";
  // The parameters are the style, two words of width and two of colour; red is the low byte of the
  // colour, so it sits in the first colour word.
  EXPECT_EQ(seen[2].params[3], 255) << "the pen's colour";
  // The point count comes first, then each point with x before y, unlike the extents above.
  EXPECT_EQ(seen[5].params, (std::vector<int16_t>{2, 1, 2, 30, -4}));
  EXPECT_EQ(seen[7].params, std::vector<int16_t>{1}) << "the brush takes the next slot";
  EXPECT_EQ(seen[10].params, (std::vector<int16_t>{4, 3, 2, 1})) << "bottom, right, top, left";

  // A null buffer asks for the size alone. It must exceed 18, the bytes of the header without any
  // record.
  UINT size = GetMetaFileBitsEx(m, 0, nullptr);
  ASSERT_GT(size, 18u);
  std::vector<uint8_t> bits(size);
  EXPECT_EQ(GetMetaFileBitsEx(m, size - 1, bits.data()), 0u) << "a short buffer gets nothing";
  ASSERT_EQ(GetMetaFileBitsEx(m, size, bits.data()), size);
  // Header fields are little-endian words: the type at byte 0, the size at 6 and the number of
  // object slots at 10. Just the low half of the size is read, which is enough for a metafile this
  // small.
  EXPECT_EQ(bits[0] | bits[1] << 8, 1) << "a memory metafile";
  EXPECT_EQ((bits[6] | bits[7] << 8) * 2u, size) << "its size in words";
  EXPECT_EQ(bits[10], 2) << "two object slots";

  HMETAFILE again = SetMetaFileBitsEx(size, bits.data());
  ASSERT_NE(again, nullptr);
  // Compares the calls read from the original with those read from its copy. The equal length is
  // asserted first so that the loop can index both lists.
  std::vector<GdiOp> first = rk::wintest::metafileOps(m), second = rk::wintest::metafileOps(again);
  ASSERT_EQ(second.size(), first.size()) << "the records read back into the same calls";
  for (size_t i = 0; i < first.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(second[i].kind, first[i].kind);
    EXPECT_EQ(second[i].points.size(), first[i].points.size());
    EXPECT_EQ(second[i].pen.lopnColor, first[i].pen.lopnColor);
  }
  DeleteMetaFile(m);
  DeleteMetaFile(again);
}

TEST_F(MetafileRecords, AMetafileFromBytesPlaysItsLinesAndKeepsItsBytes) {
  // The parameters are y before x: the line runs from (1, 1) to (6, 1), so (3, 1) lies on it and
  // (3, 2) just below.
  std::vector<uint8_t> bits = wmf({{META_MOVETO, 1, 1}, {META_LINETO, 1, 6}, {META_EOF}});
  HMETAFILE m = SetMetaFileBitsEx(static_cast<UINT>(bits.size()), bits.data());
  ASSERT_NE(m, nullptr);
  std::vector<uint8_t> back(bits.size());
  EXPECT_EQ(GetMetaFileBitsEx(m, static_cast<UINT>(back.size()), back.data()), bits.size());
  EXPECT_EQ(back, bits);
  HDC dc = CreateCompatibleDC(nullptr);
  HBITMAP b = CreateBitmap(8, 8, 1, 24, nullptr);
  HGDIOBJ keep = SelectObject(dc, b);
  // The bitmap was made without pixels, so it is painted first to give the untouched ones a known
  // colour.
  PatBlt(dc, 0, 0, 8, 8, WHITENESS);
  EXPECT_TRUE(PlayMetaFile(dc, m));
  EXPECT_EQ(GetPixel(dc, 3, 1), RGB(0, 0, 0)) << "the default pen drew the line";
  EXPECT_EQ(GetPixel(dc, 3, 2), RGB(255, 255, 255));
  SelectObject(dc, keep);
  DeleteObject(b);
  DeleteDC(dc);
  DeleteMetaFile(m);
}

TEST_F(MetafileRecords, BytesThatAreNoMetafileOrAreCutAreRefusedOrWalkedToTheirEnd) {
  std::vector<uint8_t> good = wmf({{META_SETMAPMODE, 8}, {META_MOVETO, 0, 0}, {META_EOF}});
  std::vector<uint8_t> badType = good;
  // The first word is the type, and 7 is not one a metafile may have.
  badType[0] = 7;
  std::vector<uint8_t> badHeader = good;
  // The third byte starts the header size, which must be 9 words.
  badHeader[2] = 8;
  EXPECT_EQ(SetMetaFileBitsEx(static_cast<UINT>(badType.size()), badType.data()), nullptr);
  EXPECT_EQ(SetMetaFileBitsEx(static_cast<UINT>(badHeader.size()), badHeader.data()), nullptr);
  EXPECT_EQ(SetMetaFileBitsEx(17, good.data()), nullptr) << "shorter than a header";
  EXPECT_EQ(SetMetaFileBitsEx(0, nullptr), nullptr);

  // Cut inside the second record: the walk hands the first and reports the
  // broken one; a record claiming more words than the bytes hold likewise.
  for (size_t cut : {good.size() - 8, good.size() - 1}) {
    SCOPED_TRACE(cut);
    HMETAFILE m = SetMetaFileBitsEx(static_cast<UINT>(cut), good.data());
    ASSERT_NE(m, nullptr);
    BOOL all = TRUE;
    std::vector<Seen> seen = recordsOf(m, &all);
    EXPECT_FALSE(all);
    EXPECT_FALSE(seen.empty());
    DeleteMetaFile(m);
  }
  std::vector<uint8_t> huge = wmf({{META_POLYLINE, 1000, 0, 0}, {META_EOF}});
  // The first record starts right after the 18 header bytes. Its size becomes 255 words, or 510
  // bytes, far more than there are. The record also names 1000 points but carries one.
  huge[18] = 0xFF;  // a record size past the end
  HMETAFILE m = SetMetaFileBitsEx(static_cast<UINT>(huge.size()), huge.data());
  ASSERT_NE(m, nullptr);
  BOOL all = TRUE;
  // The broken record is the first, so the walk hands over nothing at all.
  EXPECT_TRUE(recordsOf(m, &all).empty());
  EXPECT_FALSE(all);
  EXPECT_TRUE(rk::wintest::metafileOps(m).empty()) << "nothing read past the bytes";
  DeleteMetaFile(m);
}

TEST_F(MetafileRecords, TheWalkStopsWhenTheCallbackSaysSo) {
  std::vector<uint8_t> bits = wmf({{META_MOVETO, 0, 0}, {META_LINETO, 1, 1}, {META_EOF}});
  HMETAFILE m = SetMetaFileBitsEx(static_cast<UINT>(bits.size()), bits.data());
  int calls = 0;
  // A lambda without captures converts to the callback's function pointer, so the counter has to
  // travel through the LPARAM. The first call returns 1, the second 0.
  auto stopAtSecond = [](HDC, HANDLETABLE*, METARECORD*, int, LPARAM data) {
    return ++*reinterpret_cast<int*>(data) < 2 ? 1 : 0;
  };
  EXPECT_FALSE(EnumMetaFile(nullptr, m, stopAtSecond, reinterpret_cast<LPARAM>(&calls)));
  // The end record, third in the bytes, is not handed over.
  EXPECT_EQ(calls, 2);
  // The data is 0 here, so the callback, which would write through it, must not run.
  EXPECT_FALSE(EnumMetaFile(nullptr, nullptr, stopAtSecond, 0));
  DeleteMetaFile(m);
}

TEST_F(MetafileRecords, MappingModesConvertPointsAtNinetySixPixelsAnInch) {
  HDC dc = GetDC(nullptr);
  struct Case {
    int mode;
    POINT logical;
    POINT device;
  };
  // Each mode's x is one inch, apart from MM_TEXT: 2540 hundredths of a millimetre, 254 tenths,
  // 100 or 1000 parts of an inch, 1440 twips. All of them give 96 pixels. In these modes y grows
  // upwards, so its sign turns: 50 hundredths of an inch become -48.
  const Case cases[] = {
      {MM_TEXT, {10, 20}, {10, 20}},
      {MM_HIMETRIC, {2540, 2540}, {96, -96}},
      {MM_LOMETRIC, {254, -127}, {96, 48}},
      {MM_LOENGLISH, {100, 50}, {96, -48}},
      {MM_HIENGLISH, {1000, 0}, {96, 0}},
      {MM_TWIPS, {1440, 720}, {96, -48}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mode);
    // SetMapMode returns the former mode, and 0 when it refuses.
    EXPECT_EQ(SetMapMode(dc, c.mode) != 0, true);
    EXPECT_EQ(GetMapMode(dc), c.mode);
    POINT p = c.logical;
    ASSERT_TRUE(LPtoDP(dc, &p, 1));
    EXPECT_EQ(p.x, c.device.x);
    EXPECT_EQ(p.y, c.device.y);
    // The point is converted in place, so this takes the device point just made back to the
    // logical one.
    ASSERT_TRUE(DPtoLP(dc, &p, 1));
    EXPECT_EQ(p.x, c.logical.x);
    EXPECT_EQ(p.y, c.logical.y);
  }
  SetMapMode(dc, MM_ANISOTROPIC);
  SetWindowExtEx(dc, 10, 10, nullptr);
  // The scales are 20 / 10 = 2 across and -5 / 10 = -0.5 down, so (3, 4) becomes (6, -2).
  SetViewportExtEx(dc, 20, -5, nullptr);
  POINT p{3, 4};
  LPtoDP(dc, &p, 1);
  EXPECT_EQ(p.x, 6);
  EXPECT_EQ(p.y, -2);
  // The extents set above stay in force, but x is held to the smaller scale of 0.5: 3 gives 1.5,
  // which rounds to 2. The sign of y is kept.
  SetMapMode(dc, MM_ISOTROPIC);
  p = {3, 4};
  LPtoDP(dc, &p, 1);
  EXPECT_EQ(p.x, 2) << "isotropic: the smaller scale on both axes";
  EXPECT_EQ(p.y, -2);
  // The modes end at 8. The refused call changes nothing, which is why the next one still reports
  // MM_ISOTROPIC as the former mode.
  EXPECT_EQ(SetMapMode(dc, 9), 0);
  EXPECT_EQ(SetMapMode(dc, MM_TEXT), MM_ISOTROPIC);
  ReleaseDC(nullptr, dc);
}

}  // namespace
