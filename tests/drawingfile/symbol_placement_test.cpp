// Placing a symbol from a symbol file: the transform from the file's base
// point to the placement (scaled, mirrored about the origin or about the
// base), the member bytes the placement options give, the placement the
// symbol entity takes, parametric dimensions numbered on with their links
// re-keyed, and the create call that places a named symbol file.
#include "native_file_fixture.h"

namespace {

using namespace nftest;

constexpr Vector kBase{10, 20};
constexpr Vector kAt{100, 50};

EntRecord* putRadiusParameter(DrawingId id, uint32_t number) {
  ParamrParam r{};
  r.points[0] = {12, 23}, r.points[1] = {17, 23}, r.points[2] = {18, 24};
  r.key = number;
  r.text.direction = {1, 0};
  r.text.height = r.text.width = 2;
  r.text.font = 2;
  r.text.refPosition = 3;
  r.text.text = const_cast<char*>("R");
  r.text.textLength = 2;
  DbCtrl* db = nullptr;
  EntRecord* e = nullptr;
  return sysDbPutParamr(id, &r, nullptr, &db, &e) == 1 ? e : nullptr;
}

class SymbolPlacement : public NativeFileTest {
 protected:
  void SetUp() override {
    NativeFileTest::SetUp();
    DrawingId source = tvsDbNewCreate();
    char name[] = "part";
    SymbParam p{};
    p.nameLength = sizeof name;
    p.name = name;
    p.refPoint = kBase;
    p.scale = 1.0;
    Attr a = attrOn(2);
    DbCtrl* db = nullptr;
    EntRecord* symbol = nullptr;
    ASSERT_EQ(sysDbPutSymb(source, &p, &a, &db, &symbol), 1);
    EntRecord* line = putLine(source, 12, 23, 30, 20);
    EntRecord* param = putRadiusParameter(source, 1);
    ASSERT_TRUE(line && param);
    line->symbol = param->symbol = 1;
    ASSERT_EQ(sysDbAddParamDist(db, line, 0, 601, static_cast<int32_t>(param->id)), 1);
    file = path("part.syw");
    FilebFileInfo fi{};
    DocIoInfo io = saveInfo();
    io.baseX = kBase.x, io.baseY = kBase.y;
    ASSERT_EQ(sysFileSavePicture(source, path("part.piw").c_str(), &fi, &io), 1);
    writeAll(file, readAll(path("part.piw")));
    tvsDbDelete(source);
    target = tvsDbNewCreate();
    ASSERT_NE(putLine(target, 0, 0, 1, 1), nullptr);
    ASSERT_NE(putRadiusParameter(target, 1), nullptr);
    ownCount = entitiesOf(target).size();
  }
  DocIoInfo placement(uint16_t flags, double scale = 2.0) {
    DocIoInfo io = loadInfo(flags);
    io.scale = scale;
    io.baseX = kAt.x, io.baseY = kAt.y;
    return io;
  }
  // The symbol, the line and the dimension placed.
  std::vector<EntRecord*> placed() {
    std::vector<EntRecord*> all = entitiesOf(target);
    return std::vector<EntRecord*>(all.begin() + static_cast<long>(ownCount), all.end());
  }
  void clearPlaced() {
    while (entitiesOf(target).size() > ownCount) sysDbGarbageEnt(sysDbGetCtrlPtr(target), entitiesOf(target).back());
  }
  std::string file;
  DrawingId target = 0;
  size_t ownCount = 0;
};

TEST_F(SymbolPlacement, MovedScaledAndMirroredByTheLoadFlags) {
  // The line's start (12, 23) lies at (2, 3) from the file's base (10, 20);
  // the placement is at (100, 50) with scale 2.
  struct Case {
    uint16_t flags;
    Vector start;
  } cases[] = {
      // Load flag 3 mirrors about the horizontal line through the origin,
      // load flag 4 about the vertical one.
      {0x00, {104, 56}},  {0x08, {104, 44}},  {0x10, {96, 56}}, {0x18, {96, 44}},
      // Moved to the placement first, then to the origin; mirrored about the base.
      {0x02, {284, 116}}, {0x0A, {284, 24}},  {0x12, {-64, 116}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.flags);
    clearPlaced();
    DocIoInfo io = placement(c.flags);
    ASSERT_EQ(sysFileLoadSymbol(target, file.c_str(), &io), 1);
    std::vector<EntRecord*> got = placed();
    ASSERT_EQ(got.size(), 3u);
    ASSERT_EQ(got[1]->kind, kEntLine);
    EXPECT_NEAR(sysDbGetEntVect(got[1], 0)->x, c.start.x, 1e-9);
    EXPECT_NEAR(sysDbGetEntVect(got[1], 0)->y, c.start.y, 1e-9);
    EXPECT_TRUE(got[1]->boxValid & 1) << "measured";
    EXPECT_FALSE(got[1]->flags & kEntFlagErased);
  }
}

TEST_F(SymbolPlacement, TheSymbolTakesThePlacementAndTheMemberByteOfItsOptions) {
  struct Case {
    uint16_t flags;
    uint8_t symbolByte;
    bool marked;  // the members carry flag bit 15
  } cases[] = {{0x000, 1, false}, {0x020, 3, false}, {0x040, 5, true},  {0x060, 3, true},
               {0x100, 0, false}, {0x120, 0, false}, {0x140, 0, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.flags);
    clearPlaced();
    DocIoInfo io = placement(c.flags);
    io.angle = 0.5;
    ASSERT_EQ(sysFileLoadSymbol(target, file.c_str(), &io), 1);
    std::vector<EntRecord*> got = placed();
    ASSERT_EQ(got.size(), 3u);
    EntRecord* symbol = got[0];
    ASSERT_EQ(symbol->kind, kEntSymb);
    EXPECT_EQ(symbol->symbol, c.symbolByte);
    EXPECT_NEAR(sysDbGetEntVect(symbol, 0)->x, kAt.x, 1e-9);
    EXPECT_NEAR(sysDbGetEntVect(symbol, 0)->y, kAt.y, 1e-9);
    EXPECT_DOUBLE_EQ(sysDbGetEntReal(symbol, 0)->value, 0.5) << "angle";
    EXPECT_DOUBLE_EQ(sysDbGetEntReal(symbol, 1)->value, 2.0) << "scale";
    for (size_t i = 1; i < got.size(); ++i) {
      EXPECT_EQ(got[i]->symbol, 1);
      EXPECT_EQ((got[i]->flags & 0x8000) != 0, c.marked);
    }
  }
}

TEST_F(SymbolPlacement, ParametricDimensionsAreNumberedOnAndTheirLinksRekeyed) {
  DbCtrl* db = sysDbGetCtrlPtr(target);
  ASSERT_EQ(db->paramDimCount, 1u);
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    DocIoInfo io = placement(0, 1.0);
    ASSERT_EQ(sysFileLoadSymbol(target, file.c_str(), &io), 1);
    std::vector<EntRecord*> got = entitiesOf(target);
    EntRecord* line = got[got.size() - 2];
    EntRecord* param = got.back();
    ASSERT_EQ(param->kind, kEntParamr);
    EXPECT_EQ(sysDbGetEntInt(param, 1)->value, 2u + round);
    ASSERT_EQ(line->paramDistCount, 1);
    EXPECT_EQ(sysDbGetEntParamDist(line, 0)->entityId, static_cast<int32_t>(param->id))
        << "the link names the dimension placed with it";
  }
  EXPECT_EQ(db->paramDimCount, 3u);
  // Without parametric data the dimension and the links stay out.
  clearPlaced();
  DocIoInfo io = placement(0x400, 1.0);
  ASSERT_EQ(sysFileLoadSymbol(target, file.c_str(), &io), 1);
  std::vector<EntRecord*> got = placed();
  ASSERT_EQ(got.size(), 2u);
  EXPECT_EQ(got[1]->paramDistCount, 0);
  EXPECT_EQ(db->paramDimCount, 3u);
}

TEST_F(SymbolPlacement, WhatIsReadAndWhatFails) {
  DocIoInfo io = placement(0);
  EXPECT_EQ(sysFileLoadSymbol(target, path("missing.syw").c_str(), &io), 0);
  EXPECT_EQ(sysFileLoadSymbol(999, file.c_str(), &io), 0);
  // Another revision is refused; a file cut inside its information section
  // has nothing to place.
  Bytes b = readAll(file);
  std::string v4 = "T-Vorn Larchet V4.0/W";
  auto it = std::search(b.begin(), b.end(), v4.begin(), v4.end());
  ASSERT_NE(it, b.end());
  Bytes other = b;
  other[static_cast<size_t>(it - b.begin()) + 16] = '9';
  writeAll(path("other.syw"), other);
  EXPECT_EQ(sysFileLoadSymbol(target, path("other.syw").c_str(), &io), 0);
  ItemAt ref = itemOf(b, 3);
  ASSERT_NE(ref.id, 0xFFFF);
  Bytes cut(b.begin(), b.begin() + static_cast<long>(ref.offset + 20));
  writeAll(path("cut.syw"), cut);
  EXPECT_EQ(sysFileLoadSymbol(target, path("cut.syw").c_str(), &io), 1);
  // Reference data shorter than its six reals: the file is damaged.
  Bytes shortRef = b;
  shortRef[ref.offset - 4] = 20;
  writeAll(path("short.syw"), shortRef);
  EXPECT_EQ(sysFileLoadSymbol(target, path("short.syw").c_str(), &io), 0);
  EXPECT_TRUE(placed().empty());
  // Without a placement: scale 1 at the origin.
  EXPECT_EQ(sysFileLoadSymbol(target, file.c_str(), nullptr), 1);
  std::vector<EntRecord*> got = placed();
  ASSERT_EQ(got.size(), 3u);
  EXPECT_NEAR(sysDbGetEntVect(got[1], 0)->x, 2, 1e-9);
  EXPECT_NEAR(sysDbGetEntVect(got[1], 0)->y, 3, 1e-9);
}

TEST_F(SymbolPlacement, TheCreateCallPlacesTheNamedFileWithItsProperties) {
  // The symbol file with one property of its own.
  FilebFileInfo fi{};
  int32_t h = OpenFile32(file.c_str(), OF_READ);
  ASSERT_NE(h, -1);
  ASSERT_EQ(sysReadFileInfo(h, &fi), 1);
  CloseHandle(reinterpret_cast<HANDLE>(static_cast<intptr_t>(h)));
  PropDataRec* props = static_cast<PropDataRec*>(sysKrnlGlobalAllocPtr(0, 2 * sizeof(PropDataRec)));
  std::memset(props, 0, 2 * sizeof(PropDataRec));
  std::strcpy(props[0].name, "maker");
  std::strcpy(props[0].value, "works");
  fi.props = props;
  fi.propCount = 1;
  ASSERT_EQ(sysFileUpdateAttr(file.c_str(), &fi), 1);
  sysKrnlGlobalFreePtr(props);

  char name[260];
  std::strcpy(name, file.c_str());
  SymbParam p{};
  p.nameLength = static_cast<uint16_t>(std::strlen(name) + 1);
  p.name = name;
  p.refPoint = kAt;
  p.scale = 1.0;
  EXPECT_EQ(tvsDbPutSymb(target, &p, nullptr, 0x20), static_cast<int>(target));
  std::vector<EntRecord*> got = placed();
  ASSERT_EQ(got.size(), 3u);
  EXPECT_EQ(got[0]->symbol, 3) << "the load options reach the loader";
  EXPECT_NEAR(sysDbGetEntVect(got[1], 0)->x, 102, 1e-9);
  EntityHndl symbol = enthMakeHandle(sysDbGetCtrlPtr(target), got[0]);
  char value[80] = {};
  EXPECT_EQ(tvsEnthGetProperty(&symbol, "maker", value), 1);
  EXPECT_STREQ(value, "works");
  EXPECT_TRUE(sysDbGetCtrlPtr(target)->status & kDbStatusModified);
  std::strcpy(name, path("missing.syw").c_str());
  EXPECT_EQ(tvsDbPutSymb(target, &p, nullptr, 0), 0);
}

}  // namespace
