// Reading another file's entities for a referenced picture or symbol:
// placement by the load flags (the file's base point or the caller's), the
// erased flag, entities discarded after the draw, the revisions a picture
// accepts, and the extent of a symbol file's members.
#include <algorithm>

#include "native_file_fixture.h"
#include "store_check.h"

namespace {

using namespace nftest;

class ReferenceFiles : public NativeFileTest {
 protected:
  void SetUp() override {
    NativeFileTest::SetUp();
    DrawingId source = tvsDbNewCreate();
    putLine(source, 10, 20, 30, 20);
    putCircle(source, 50, 60, 5);
    // A virtual line: the readers leave virtual records out.
    LineParam p{{-100, -100}, {-90, -100}};
    Attr a = attrOn(2);
    a.realVirtual = 2;
    DbCtrl* out = nullptr;
    EntRecord* e = nullptr;
    ASSERT_EQ(sysDbPutLine(source, &p, &a, &out, &e), 1);
    file = path("part.piw");
    ASSERT_EQ(save(source, file), 1);
    int32_t h = OpenFile32(file.c_str(), OF_READ);
    ASSERT_NE(h, -1);
    ASSERT_EQ(sysReadReference(h, &fileRef), 1);
    CloseHandle(reinterpret_cast<HANDLE>(static_cast<intptr_t>(h)));
    tvsDbDelete(source);
    target = tvsDbNewCreate();
    putLine(target, 0, 0, 1, 1);  // a drawing with an entity list
    before = added().size();
  }
  // The entities the reads added, erased ones too.
  std::vector<EntRecord*> added() {
    std::vector<EntRecord*> all;
    DbCtrl* db = sysDbGetCtrlPtr(target);
    for (EntRecord* e = db->entities.lastUsed ? db->entities.first : nullptr; e; e = e->next) {
      all.push_back(e);
      if (e == db->entities.lastUsed) break;
    }
    return std::vector<EntRecord*>(all.begin() + static_cast<long>(before), all.end());
  }
  DocIoInfo at(uint16_t flags, Vector base = {0, 0}) {
    DocIoInfo io = loadInfo(flags);
    io.baseX = base.x;
    io.baseY = base.y;
    return io;
  }
  std::string file;
  FileReference fileRef{};
  DrawingId target = 0;
  size_t before = 0;
};

TEST_F(ReferenceFiles, APictureIsPlacedAtTheFilesBaseOrTheCallers) {
  struct Case {
    uint16_t flags;
    Vector base;
    bool keepsCallers;
  } cases[] = {{0, {100, 50}, false}, {0x10, {100, 50}, true}, {0x40, {-7, 3}, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.flags);
    while (added().size()) sysDbGarbageEnt(sysDbGetCtrlPtr(target), added().back());
    DocIoInfo io = at(c.flags, c.base);
    ASSERT_EQ(tvsFileLoadReference(target, file.c_str(), nullptr, &io), 1);
    std::vector<EntRecord*> got = added();
    ASSERT_EQ(got.size(), 2u) << "the line and the circle; the virtual line stays out";
    Vector shift{c.keepsCallers ? c.base.x - fileRef.baseX : 0, c.keepsCallers ? c.base.y - fileRef.baseY : 0};
    EXPECT_DOUBLE_EQ(sysDbGetEntVect(got[0], 0)->x, 10 + shift.x);
    EXPECT_DOUBLE_EQ(sysDbGetEntVect(got[0], 0)->y, 20 + shift.y);
    EXPECT_TRUE(got[0]->boxValid & 1) << "measured";
    EXPECT_FALSE(got[0]->flags & kEntFlagErased);
  }
}

TEST_F(ReferenceFiles, ErasedAndDiscardedUnderTheirFlags) {
  DocIoInfo io = at(0x90);
  ASSERT_EQ(tvsFileLoadReference(target, file.c_str(), nullptr, &io), 1);
  std::vector<EntRecord*> got = added();
  ASSERT_EQ(got.size(), 2u);
  for (EntRecord* e : got) EXPECT_TRUE(e->flags & kEntFlagErased);
  for (EntRecord* e : got) sysDbGarbageEnt(sysDbGetCtrlPtr(target), e);
  // As every redraw loads it: drawn and then gone, the drawing keeps nothing.
  for (int i = 0; i < 3; ++i) {
    io = at(0x30);
    ASSERT_EQ(tvsFileLoadReference(target, file.c_str(), nullptr, &io), 1);
  }
  EXPECT_TRUE(added().empty());
  EXPECT_EQ(rktest::checkStore(sysDbGetCtrlPtr(target), sysDbGetSelCtrlPtr(target)), "");
}

// The revision is checked before anything is read for a picture; a symbol
// file's revision is left to the conversion of its entities.
TEST_F(ReferenceFiles, APictureTakesOnlyTheNativeRevisionsASymbolAny) {
  DrawingId empty = tvsDbNewCreate();
  ASSERT_EQ(save(empty, path("empty.piw")), 1);
  tvsDbDelete(empty);
  Bytes b = readAll(path("empty.piw"));
  std::string v4 = "T-Vorn Larchet V4.0/W";
  auto it = std::search(b.begin(), b.end(), v4.begin(), v4.end());
  ASSERT_NE(it, b.end());
  std::string other = "T-Vorn Larchet V9.0/W";
  std::copy(other.begin(), other.end(), it);
  writeAll(path("other.piw"), b);
  writeAll(path("other.syw"), b);
  DocIoInfo io = at(0x30);
  EXPECT_EQ(tvsFileLoadReference(target, path("other.piw").c_str(), nullptr, &io), 0);
  io = at(0x30);
  EXPECT_EQ(sysFileLoadRefSymbol(target, path("other.syw").c_str(), nullptr, &io), 1);
  b = readAll(file);
  it = std::search(b.begin(), b.end(), v4.begin(), v4.end());
  ASSERT_NE(it, b.end());
  std::string v3 = "T-Vorn Larchet V3.0/W";
  std::copy(v3.begin(), v3.end(), it);
  writeAll(path("older.piw"), b);
  io = at(0x30);
  EXPECT_EQ(tvsFileLoadReference(target, path("older.piw").c_str(), nullptr, &io), 1);
  io = at(0x30);
  EXPECT_EQ(tvsFileLoadReference(target, path("missing.piw").c_str(), nullptr, &io), 0);
  EXPECT_EQ(sysFileLoadRefSymbol(target, file.c_str(), nullptr, &io), 0) << "a drawing is no symbol file";
}

TEST_F(ReferenceFiles, TheExtentOfASymbolFilesMembers) {
  writeAll(path("part.syw"), readAll(file));
  DocIoInfo io = at(0x430, {fileRef.baseX, fileRef.baseY});
  Vector min{}, max{};
  ASSERT_EQ(sysFileGetRefSymbExt(target, path("part.syw").c_str(), &io, &min, &max), 1);
  EXPECT_DOUBLE_EQ(min.x, 10) << "the virtual line does not count";
  EXPECT_DOUBLE_EQ(min.y, 20);
  EXPECT_DOUBLE_EQ(max.x, 55);
  EXPECT_DOUBLE_EQ(max.y, 65);
  EXPECT_TRUE(added().empty()) << "measured and discarded";
  // A file of virtual entities only, and one of a single point, have none.
  struct Case {
    const char* name;
    bool point;
  } cases[] = {{"virtual.syw", false}, {"point.syw", true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    DrawingId d = tvsDbNewCreate();
    if (c.point) {
      PontParam p{{5, 5}, 1};
      Attr a = attrOn(2);
      DbCtrl* out = nullptr;
      EntRecord* e = nullptr;
      ASSERT_EQ(sysDbPutPont(d, &p, &a, &out, &e), 1);
    } else {
      LineParam p{{0, 0}, {4, 4}};
      Attr a = attrOn(2);
      a.realVirtual = 2;
      DbCtrl* out = nullptr;
      EntRecord* e = nullptr;
      ASSERT_EQ(sysDbPutLine(d, &p, &a, &out, &e), 1);
    }
    ASSERT_EQ(save(d, path(std::string(c.name) + ".piw")), 1);
    writeAll(path(c.name), readAll(path(std::string(c.name) + ".piw")));
    tvsDbDelete(d);
    io = at(0x430);
    EXPECT_EQ(sysFileGetRefSymbExt(target, path(c.name).c_str(), &io, &min, &max), 0);
  }
  EXPECT_EQ(sysFileGetRefSymbExt(target, path("missing.syw").c_str(), &io, &min, &max), 0);
}

}  // namespace
