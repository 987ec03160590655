// The drawing list: ids, the limit on drawings with a window, lookups,
// identity and status, the view registry, layers, the process-wide values
// and the built-in settings a new drawing starts with.
#include <cmath>
#include <cstring>

#include "RkRtl32.h"
#include "RkSys32.h"
#include "db_test_util.h"
#include "rk_test_support.h"

namespace {

using dbtest::DbTest;

// The tests expect the first drawing they create to get id 1, so they rely on DbTest handing each
// of them an empty drawing list. Most then drive one or two drawings through the public calls and
// read the result back, either through the getters or directly from the DbCtrl that
// sysDbGetCtrlPtr returns.
class Drawings : public DbTest {};

// Turns a small number into a window handle. No window exists behind it: the tests use it purely
// as a key that the view registry stores and compares.
HWND fakeWindow(uintptr_t n) { return reinterpret_cast<HWND>(n); }

TEST_F(Drawings, IdsRunToTheLimitThenOnlyWorkDrawingsAreMade) {
  // ASSERT stops the test at the first wrong id, because everything below depends on exactly 64
  // drawings being in the list.
  for (int i = 1; i <= 64; ++i) ASSERT_EQ(tvsDbNewCreate(), i);
  EXPECT_EQ(sysDbGetErrStatus(), 0);
  EXPECT_EQ(tvsDbNewCreate(), 0);
  EXPECT_EQ(sysDbGetErrStatus(), 1);
  EXPECT_EQ(sysDbGetCtrlPtr(65), nullptr);
  // A work drawing is not bound by the limit of 64. It takes the next id, 65, and its success also
  // clears the error status that the refused call left at 1.
  EXPECT_EQ(sysDbWorkNewCreate(), 65);
  EXPECT_EQ(sysDbGetErrStatus(), 0);
  EXPECT_EQ(sysDbIsWork(65), 1);
  // A work drawing starts with an undo count of 1, an ordinary drawing with 0.
  EXPECT_EQ(sysDbGetUndoCurrentCount(65), 1u);
  EXPECT_EQ(sysDbGetUndoCurrentCount(64), 0u);
}

TEST_F(Drawings, TheHighestIdIsReusedAMiddleOneIsNot) {
  for (int i = 1; i <= 5; ++i) ASSERT_EQ(tvsDbNewCreate(), i);
  ASSERT_EQ(tvsDbDelete(3), 1);
  // The next id is the highest existing one plus one. With 1, 2, 4 and 5 left it is 6, so the gap
  // at 3 stays open. Once 6 is deleted the highest is 5 again, and 6 is handed out a second time.
  EXPECT_EQ(tvsDbNewCreate(), 6);
  ASSERT_EQ(tvsDbDelete(6), 1);
  EXPECT_EQ(tvsDbNewCreate(), 6);
  EXPECT_EQ(sysDbGetCtrlPtr(3), nullptr);
  EXPECT_EQ(sysDbGetFirstID(), 1);
}

TEST_F(Drawings, LookupsOfTheListHeadAndUnknownIds) {
  EXPECT_EQ(sysDbGetCtrlPtr(0), nullptr);
  EXPECT_EQ(sysDbGetFirstID(), 0);
  DrawingId a = tvsDbNewCreate(), b = tvsDbNewCreate();
  // Id 0 stands for the first drawing of the list, which is why the same call gave null above
  // while the list was empty.
  EXPECT_EQ(sysDbGetCtrlPtr(0), sysDbGetCtrlPtr(a));
  EXPECT_EQ(sysDbGetSelCtrlPtr(0)->id, a);
  EXPECT_EQ(sysDbGetSelCtrlPtr(b)->id, b);
  EXPECT_EQ(sysDbGetCtrlPtr(9), nullptr);
  uint8_t status = 0;
  EXPECT_EQ(sysDbGetStatus(9, &status), 0);
  EXPECT_EQ(tvsDbRegistName(9, "x"), 0);
}

TEST_F(Drawings, FileNamesMatchWithoutCaseTheLastMatchWins) {
  DrawingId a = tvsDbNewCreate(), b = tvsDbNewCreate();
  ASSERT_EQ(tvsDbRegistName(a, "C:\\Work\\plan.piw"), 1);
  ASSERT_EQ(tvsDbRegistName(b, "c:\\WORK\\PLAN.PIW"), 1);
  // Both registered names equal the searched one apart from case. The answer is b, which was
  // created and registered after a.
  EXPECT_EQ(tvsDbGetIdFromFileName("C:\\work\\Plan.Piw"), b);
  EXPECT_EQ(tvsDbGetIdFromFileName("C:\\work\\other.piw"), 0);
  // The trail byte of a double-byte character is compared as it stands:
  // 0x83 0x41 and 0x83 0x61 differ although 0x41 and 0x61 are A and a.
  ASSERT_EQ(tvsDbRegistName(a, rkSjis("ア.piw")), 1);
  // Giving b an unrelated name leaves a as the one drawing that could match the next two lookups.
  ASSERT_EQ(tvsDbRegistName(b, rkSjis("図.piw")), 1);
  // Folding case byte by byte would turn the trail byte 0x61 into 0x41 and wrongly find a. The
  // extension after it consists of single bytes and still matches without case, as the next lookup
  // shows.
  EXPECT_EQ(tvsDbGetIdFromFileName(rkSjis("ヂ.piw")), 0);
  EXPECT_EQ(tvsDbGetIdFromFileName(rkSjis("ア.PIW")), a);
  std::string tooLong(262, 'n');
  EXPECT_EQ(tvsDbRegistName(a, tooLong.c_str()), 0);
}

TEST_F(Drawings, RevisionTextsFitTheirFieldsAndBuffers) {
  DrawingId id = tvsDbNewCreate();
  char out[64];
  ASSERT_EQ(tvsDbGetRevision(id, out, sizeof out), 1);
  EXPECT_STREQ(out, "T-Vorn Larchet V4.0/W");
  // 31 characters are refused and 30 accepted, so the field holds 30 characters and the closing
  // zero.
  EXPECT_EQ(tvsDbRegistRevision(id, std::string(31, 'r').c_str()), 0);
  ASSERT_EQ(tvsDbRegistRevision(id, std::string(30, 'r').c_str()), 1);
  char exact[31];
  // The array really has 31 bytes but the call is told 30, so the refusal must come from the size
  // passed in.
  EXPECT_EQ(tvsDbGetRevision(id, exact, 30), 0) << "the text fits but its zero does not";
  ASSERT_EQ(tvsDbGetRevision(id, exact, 31), 1);
  EXPECT_EQ(std::string(exact), std::string(30, 'r'));
}

TEST_F(Drawings, StatusBitsOfAProtectedDrawingAndTheIdTable) {
  DrawingId id = tvsDbNewCreate();
  EntRecord* first = dbtest::putLine(id, 0, 0, 1, 0);
  EntRecord* second = dbtest::putLine(id, 0, 0, 2, 0);
  EXPECT_EQ(second->id, 2u);
  // Clearing the id table bit sets the ids of existing entities to 0. Setting it again numbers
  // them from 1 in chain order, so the two lines get 1 and 2 back.
  ASSERT_EQ(sysDbSetStatus(id, kDbStatusIdTable, 0), 1);
  EXPECT_EQ(first->id, 0u);
  ASSERT_EQ(sysDbSetStatus(id, kDbStatusIdTable, 1), 1);
  EXPECT_EQ(first->id, 1u);
  EXPECT_EQ(second->id, 2u);
  ASSERT_EQ(sysDbSetStatus(id, kDbStatusProtected, 1), 1);
  // On a protected drawing this bit can still be changed by itself. Combined with a bit that is
  // locked, the whole call is refused, as the line after next shows.
  EXPECT_EQ(sysDbSetStatus(id, kDbStatusFreeBit, 1), 1);
  EXPECT_EQ(sysDbSetStatus(id, kDbStatusModified, 1), 0);
  EXPECT_EQ(sysDbSetStatus(id, kDbStatusFreeBit | kDbStatusModified, 1), 0);
  uint8_t status = 0;
  ASSERT_EQ(sysDbGetStatus(id, &status), 1);
  EXPECT_TRUE(status & kDbStatusFreeBit);
  EXPECT_EQ(sysDbGetCtrlPtr(id)->statusCopy, sysDbGetCtrlPtr(id)->status);
}

TEST_F(Drawings, ALayerIsUsedOnlyByLiveRealEntities) {
  DrawingId id = tvsDbNewCreate();
  Attr onFive = dbtest::plainAttr(3, 5);
  Attr virtualOnFive = onFive;
  virtualOnFive.realVirtual = 2;
  dbtest::putLine(id, 0, 0, 1, 1, &virtualOnFive);
  EntRecord* real = dbtest::putLine(id, 0, 0, 2, 2, &onFive);
  LayerInfo row{};
  // The used mark follows the entities present at the time of the call: 1 while the real line
  // lives, 0 after it is erased, although the virtual line stays on layer 5 throughout.
  ASSERT_EQ(sysDbGetLayrInf(id, 5, &row), 1);
  EXPECT_EQ(row.used, 1);
  ASSERT_EQ(sysDbDeleteEnt(sysDbGetCtrlPtr(id), real), 1);
  ASSERT_EQ(sysDbGetLayrInf(id, 5, &row), 1);
  EXPECT_EQ(row.used, 0) << "only a virtual and an erased entity remain on the layer";
  // Layer numbers run from 1 to 255, so both neighbours of that range are refused.
  EXPECT_EQ(sysDbGetLayrInf(id, 0, &row), 0);
  EXPECT_EQ(sysDbGetLayrInf(id, 256, &row), 0);
}

TEST_F(Drawings, GroupRowsKeepTheirUsedByteAndRefuseChangesWhileProtected) {
  DrawingId id = tvsDbNewCreate();
  GroupInfo in{};
  std::strcpy(in.name, "G");
  in.flags = 7;
  in.used = 1;
  ASSERT_EQ(sysDbSetGroupInf(id, 10, &in), 1);
  GroupInfo out{};
  ASSERT_EQ(sysDbGetGroupInf(id, 10, &out), 1);
  EXPECT_STREQ(out.name, "G");
  EXPECT_EQ(out.flags, 7);
  EXPECT_EQ(out.used, 1);
  EXPECT_EQ(sysDbSetGroupInf(id, 11, &in), 0);
  sysDbSetStatus(id, kDbStatusProtected, 1);
  // Row 1 is below the limit of 10 that the refusal of row 11 shows, so here the protected bit
  // causes the refusal.
  EXPECT_EQ(sysDbSetGroupInf(id, 1, &in), 0);
}

TEST_F(Drawings, WindowsRegisterAndUnregisterAllTheirRecords) {
  DrawingId id = tvsDbNewCreate();
  EXPECT_EQ(tvsDbUnRegistWindow(id, fakeWindow(1)), 0) << "no registry yet";
  EXPECT_EQ(tvsDbRegistWindow(id, fakeWindow(1)), 1);
  EXPECT_EQ(tvsDbRegistWindow(id, fakeWindow(2)), 2);
  // Registering a window again adds another record instead of finding the old one. The result is
  // the number of records, now 3 for two windows.
  EXPECT_EQ(tvsDbRegistWindow(id, fakeWindow(1)), 3);
  EXPECT_EQ(tvsDbGetFirstWindow(id), fakeWindow(1));
  EXPECT_EQ(tvsDbGetNextWindow(id, fakeWindow(2)), fakeWindow(1));
  EXPECT_EQ(tvsDbGetIdFromWnd(fakeWindow(2)), id);
  // Both records of window 1 go at once, and the result is the number left. Window 2 then has no
  // successor, where its successor used to be the second record of window 1.
  EXPECT_EQ(tvsDbUnRegistWindow(id, fakeWindow(1)), 1);
  EXPECT_EQ(tvsDbGetFirstWindow(id), fakeWindow(2));
  EXPECT_EQ(tvsDbGetNextWindow(id, fakeWindow(2)), nullptr);
  EXPECT_EQ(tvsDbGetIdFromWnd(fakeWindow(1)), 0);
  // An unknown drawing gives 0xFFFF, which keeps it apart from the 0 of a drawing without a
  // registry.
  EXPECT_EQ(tvsDbUnRegistWindow(77, fakeWindow(1)), 0xFFFF);
  EXPECT_EQ(tvsDbGetWindowNum(77), 0xFFFF);
}

TEST_F(Drawings, WindowsContinueIntoTheNextRegistryBlock) {
  DrawingId id = tvsDbNewCreate();
  for (uintptr_t w = 1; w <= kRkViewSlots + 2; ++w) ASSERT_EQ(tvsDbRegistWindow(id, fakeWindow(w)), static_cast<int>(w));
  EXPECT_EQ(tvsDbGetNextWindow(id, fakeWindow(kRkViewSlots)), fakeWindow(kRkViewSlots + 1));
  EXPECT_EQ(sysDbGetCtrlPtrFromWnd(fakeWindow(kRkViewSlots + 2)), sysDbGetCtrlPtr(id));
  // Of the kRkViewSlots + 2 records one is removed, leaving kRkViewSlots + 1. The freed slot lies
  // in the first block, so the walk must still cross from there into the second.
  EXPECT_EQ(tvsDbUnRegistWindow(id, fakeWindow(1)), static_cast<int>(kRkViewSlots + 1));
  // Records never change blocks: the first block now ends one slot earlier.
  EXPECT_EQ(tvsDbGetNextWindow(id, fakeWindow(kRkViewSlots)), fakeWindow(kRkViewSlots + 1));
}

TEST_F(Drawings, OriginSwitchForEveryDrawingClearsTheOffsets) {
  DrawingId a = tvsDbNewCreate(), b = tvsDbNewCreate();
  Vector offset{2, 3};
  for (DrawingId id : {a, b}) {
    ASSERT_EQ(sysDbSetOrgPntFlag(id, 1), 1);
    ASSERT_EQ(sysDbSetOrgPntBuffer(id, &offset), 1);
    // The buffer adds each offset to what it holds: 2 + 2 gives the x of 4 read back below.
    ASSERT_EQ(sysDbSetOrgPntBuffer(id, &offset), 1);
  }
  Vector out{};
  ASSERT_EQ(sysDbGetOrgPntBuffer(a, &out), 1);
  EXPECT_EQ(out.x, 4.0);
  // Id 0 addresses every drawing here, and the result is 0 although the switch takes effect, so
  // callers can't read it as a failure.
  EXPECT_EQ(sysDbSetOrgPntFlag(0, 0), 0);
  for (DrawingId id : {a, b}) {
    uint8_t flag = 9;
    ASSERT_EQ(sysDbGetOrgPntFlag(id, &flag), 1);
    EXPECT_EQ(flag, 0);
    ASSERT_EQ(sysDbGetOrgPntBuffer(id, &out), 1);
    EXPECT_EQ(out.x, 0.0);
    EXPECT_EQ(out.y, 0.0);
  }
  // The offset calls do not treat id 0 as every drawing; they refuse it.
  EXPECT_EQ(sysDbGetOrgPntBuffer(0, &out), 0);
  EXPECT_EQ(sysDbSetOrgPntBuffer(0, &offset), 0);
}

TEST_F(Drawings, LastPointIsKeptWhileProtectedAndLayersStartAtOne) {
  DrawingId id = tvsDbNewCreate();
  Vector p{5, 6}, q{7, 8}, out{};
  ASSERT_EQ(sysDbSetLastPoint(id, &p), 1);
  sysDbSetStatus(id, kDbStatusProtected, 1);
  // While the drawing is protected the call still reports 1 but leaves the point alone, so x stays
  // 5 and not 7.
  EXPECT_EQ(sysDbSetLastPoint(id, &q), 1);
  ASSERT_EQ(sysDbGetLastPoint(id, &out), 1);
  EXPECT_EQ(out.x, 5.0);
  EXPECT_EQ(tvsDbGetCurrentLayer(id), 1);
  EXPECT_EQ(tvsDbSetCurrentLayer(id, 0), 0);
  ASSERT_EQ(tvsDbSetCurrentLayer(id, 255), 1);
  EXPECT_EQ(tvsDbGetCurrentLayer(id), 255);
  EXPECT_EQ(tvsDbGetCurrentLayer(99), 0);
}

TEST_F(Drawings, ANewDrawingHoldsTheBuiltInSettings) {
  DrawingId id = tvsDbNewCreate();
  const DbCtrl* db = sysDbGetCtrlPtr(id);
  EXPECT_EQ(db->defaults.cline.color, 18);
  EXPECT_EQ(db->defaults.dimension.span, 10.0);
  EXPECT_STREQ(db->defaults.dimension.scaleText, "1/1");
  EXPECT_EQ(db->defaults.text.length, 80);
  EXPECT_EQ(db->defaults.fill.single[1][0], -kRkPi / 4);
  EXPECT_EQ(db->defaults.fill.runBrick[2], 28.0);
  EXPECT_EQ(db->defaults.pointShape, 3);
  EXPECT_EQ(db->defaults.partsList.formats[15], 31);
  EXPECT_EQ(db->environment.penNum.colors[6], 1);
  EXPECT_EQ(db->environment.arcDivide.angle, kRkPi / 180.0);
  EXPECT_EQ(db->environment.cursor.type, 10);
  EXPECT_EQ(db->environment.penWidth.widths[7], 0.3);
  EXPECT_EQ(db->environment.annotate.offset, 1.0);
  // Index snapping starts at 0 and steps a quarter turn.
  EXPECT_EQ(db->environment.index[0], 0.0);
  EXPECT_EQ(db->environment.index[1], kRkPi / 4);
  BlankFilter blank{};
  ASSERT_EQ(tvsDbGetBlank(id, &blank), 1);
  for (uint8_t b : blank.kinds) EXPECT_EQ(b, 1);
  EXPECT_EQ(blank.virtualShown, 1);
  EXPECT_EQ(db->blank.realHidden, 0);
  // With the id table on and the last id at 0, the first entity of a new drawing gets id 1.
  EXPECT_TRUE(db->status & kDbStatusIdTable);
  EXPECT_EQ(db->lastEntityId, 0u);
}

TEST_F(Drawings, DeletingADrawingWhoseLockCannotCloseStillFreesBoth) {
  DrawingId id = tvsDbNewCreate();
  sysDbGetCtrlPtr(id)->lockHandle = 0x7FFFFFF0u;  // no such handle: its close fails
  // The 0 reports the failed close, but the drawing is gone all the same: both lookups give null
  // and id 1 is free again.
  EXPECT_EQ(tvsDbDelete(id), 0);
  EXPECT_EQ(sysDbGetCtrlPtr(id), nullptr);
  EXPECT_EQ(sysDbGetSelCtrlPtr(id), nullptr);
  EXPECT_EQ(tvsDbNewCreate(), 1);
}

TEST_F(Drawings, DeletingADrawingClosesItsLock) {
  std::string path = (rktest::makeTempDir("lock") / "held.piw").string();
  int32_t h = OpenFile32(path.c_str(), OF_CREATE | OF_READWRITE | OF_SHARE_DENY_WRITE);
  ASSERT_NE(h, HFILE_ERROR);
  DrawingId id = tvsDbNewCreate();
  // From here the drawing owns the handle and tvsDbDelete closes it. While it is open its share
  // mode keeps writers out, so opening the file for writing below works only after that close.
  sysDbGetCtrlPtr(id)->lockHandle = static_cast<uint32_t>(h);
  EXPECT_EQ(tvsDbDelete(id), 1);
  int32_t writer = OpenFile32(path.c_str(), OF_WRITE);
  EXPECT_NE(writer, HFILE_ERROR) << "the lock was released";
  if (writer != HFILE_ERROR) CloseHandle(reinterpret_cast<HANDLE>(static_cast<intptr_t>(writer)));
}

TEST_F(Drawings, ProcessWideValuesResetOnInitial) {
  DragCurData drag{};
  drag.mode = 3;
  drag.values[5] = 7.0;
  ASSERT_EQ(sysDbSetDragCurData(&drag), 1);
  PartSwitch sw{};
  sw.active = 1;
  ASSERT_EQ(sysDbSetPartSw(&sw, 1), 1);
  EXPECT_EQ(sysDbSetParamDispNo(42), 42u);
  // The values above were set away from their defaults so that a reset shows. Drag value 5 returns
  // to 1.0, not to 0.
  ASSERT_EQ(sysDbInitial(), 1);
  ASSERT_EQ(sysDbGetDragCurData(&drag), 1);
  EXPECT_EQ(drag.mode, 0);
  EXPECT_EQ(drag.values[5], 1.0);
  ASSERT_EQ(sysDbGetPartSw(&sw, 1), 1);
  EXPECT_EQ(sw.active, 0);
  EXPECT_EQ(sysDbGetParamDispNo(), 0u);
  tvsDbNewCreate();
  EXPECT_EQ(sysDbInitial(), 0) << "refused while drawings exist";
}

}  // namespace
