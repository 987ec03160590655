// How a save replaces its destination: read-only destinations, temporary
// paths written directly, the drawing's lock after the save, failures
// that keep the previous file and lock; the lock test, and the
// crash-recovery set.
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "native_file_fixture.h"

namespace nftest {
namespace {

class NativeSaveTest : public NativeFileTest {};

// OpenFile32 hands out 32-bit handles. Widening through intptr_t keeps the sign, so -1 would still
// become INVALID_HANDLE_VALUE instead of a large positive pointer.
void closeHandle(int32_t h) { CloseHandle(reinterpret_cast<HANDLE>(static_cast<intptr_t>(h))); }

TEST_F(NativeSaveTest, ReadOnlyDestinationFailsAndNothingIsWritten) {
  DrawingId id = tvsDbNewCreate();
  ASSERT_NE(putLine(id, 0, 0, 10, 5), nullptr);
  // Three bytes that are no drawing, so the comparison after the refused save shows any write to
  // the destination.
  writeAll(path("ro.PIW"), Bytes{1, 2, 3});
  ::chmod(path("ro.PIW").c_str(), 0444);
  EXPECT_EQ(save(id, path("ro.PIW")), 0);
  EXPECT_EQ(readAll(path("ro.PIW")), (Bytes{1, 2, 3}));
  // The temporary name would be the destination's with its extension replaced, ro.PIW giving
  // ro.TMP; a refused save must not leave it behind.
  EXPECT_FALSE(std::filesystem::exists(path("ro.TMP")));
  ::chmod(path("ro.PIW").c_str(), 0644);
}

TEST_F(NativeSaveTest, TemporaryPathIsWrittenDirectlyAndLocksStayAlone) {
  DrawingId id = tvsDbNewCreate();
  ASSERT_NE(putLine(id, 0, 0, 10, 5), nullptr);
  DbCtrl* db = sysDbGetCtrlPtr(id);
  // Preset to the "no lock" value, so the comparison after the save shows that a destination
  // ending in .tmp leaves the field alone.
  db->lockHandle = 0xFFFFFFFFu;
  ASSERT_EQ(save(id, path("direct.tmp")), 1);
  EXPECT_EQ(db->lockHandle, 0xFFFFFFFFu) << "no lock taken";
  // Three directory entries and a readable revision show that the temporary path received a
  // complete native file, not an intermediate form.
  EXPECT_EQ(directoryOf(readAll(path("direct.tmp"))).size(), 3u);
  int32_t file = OpenFile32(path("direct.tmp").c_str(), OF_READ);
  char revision[31] = {};
  EXPECT_EQ(sysReadRevision(file, revision), 1) << "a native file";
  closeHandle(file);
}

TEST_F(NativeSaveTest, TheDrawingHoldsTheDestinationAsItsLockAfterTheSave) {
  DrawingId id = tvsDbNewCreate();
  ASSERT_NE(putLine(id, 0, 0, 10, 5), nullptr);
  ASSERT_EQ(save(id, path("locked.PIW")), 1);
  DbCtrl* db = sysDbGetCtrlPtr(id);
  // Both 0xFFFFFFFF and 0 are ruled out, because neither would be a handle the drawing really
  // holds.
  ASSERT_NE(db->lockHandle, 0xFFFFFFFFu);
  ASSERT_NE(db->lockHandle, 0u);
  // The refusal applies inside the same process too: the lock belongs to the drawing's handle, not
  // to the process. An open that returns -1 leaves nothing to close.
  EXPECT_EQ(OpenFile32(path("locked.PIW").c_str(), OF_WRITE), -1) << "others may not write";
  EXPECT_FALSE(std::filesystem::exists(path("locked.TMP")));
  // With its name registered, the drawing saves over the very file it keeps locked. The second
  // save works only if that lock is let go before the replacement, and the write open after it
  // shows the lock is back.
  tvsDbRegistName(id, path("locked.PIW").c_str());
  ASSERT_EQ(save(id, path("locked.PIW")), 1) << "the drawing's own lock is released around the replacement";
  EXPECT_EQ(OpenFile32(path("locked.PIW").c_str(), OF_WRITE), -1) << "and taken again";
}

TEST_F(NativeSaveTest, TemporaryNameComesFromTheLastDotOfTheFileName) {
  DrawingId id = tvsDbNewCreate();
  ASSERT_NE(putLine(id, 0, 0, 10, 5), nullptr);
  // The dot sits in the folder name and the file name has none. Searching the whole path for the
  // last dot would cut a.b/NODOT down to a and write a.TMP; the right temporary name is
  // a.b/NODOT.TMP.
  std::filesystem::create_directory(dir_ / "a.b");
  // A destination held by someone else: the replacement fails and the temporary file is gone.
  writeAll(path("a.b/NODOT"), Bytes{9});
  // A second handle that denies writing plays the foreign holder. It must stay open across the
  // save, or the replacement would succeed.
  int32_t other = OpenFile32(path("a.b/NODOT").c_str(), OF_READ | OF_SHARE_DENY_WRITE);
  ASSERT_NE(other, -1);
  EXPECT_EQ(save(id, path("a.b/NODOT")), 0);
  closeHandle(other);
  EXPECT_EQ(readAll(path("a.b/NODOT")), (Bytes{9})) << "the old destination is kept";
  EXPECT_FALSE(std::filesystem::exists(path("a.b/NODOT.TMP")));
  // Checks the wrongly derived name as well, since a file left there would go unnoticed by the
  // check on NODOT.TMP.
  EXPECT_FALSE(std::filesystem::exists(path("a.TMP")));
  // The same save succeeds once the holder is closed, so the failure above came from the lock and
  // not from the name without a dot.
  EXPECT_EQ(save(id, path("a.b/NODOT")), 1) << "no dot in the name: .TMP appended";
}

// The drawing holds own.PIW when it is saved to held.PIW, which another handle blocks. After the
// failure the drawing still belongs to own.PIW, so a lock dropped for the attempt has to be
// restored on that file.
TEST_F(NativeSaveTest, AFailedReplacementGivesTheDrawingItsOwnLockBack) {
  DrawingId id = tvsDbNewCreate();
  ASSERT_NE(putLine(id, 0, 0, 10, 5), nullptr);
  ASSERT_EQ(save(id, path("own.PIW")), 1);
  tvsDbRegistName(id, path("own.PIW").c_str());
  writeAll(path("held.PIW"), Bytes{7});
  int32_t other = OpenFile32(path("held.PIW").c_str(), OF_READ | OF_SHARE_DENY_WRITE);
  EXPECT_EQ(save(id, path("held.PIW")), 0);
  closeHandle(other);
  EXPECT_EQ(readAll(path("held.PIW")), (Bytes{7}));
  // A refused write open is the evidence for the lock; the handle value alone would not tell which
  // file it holds.
  EXPECT_EQ(OpenFile32(path("own.PIW").c_str(), OF_WRITE), -1) << "own file locked again";
}

// The check answers 0 for a file that is absent or free, 1 when one of this process's drawings
// holds it, and 2 when the holder is anything else.
TEST_F(NativeSaveTest, LockCheckTellsFreeOwnAndForeignHolders) {
  EXPECT_EQ(sysFileLockCheck(path("absent.PIW").c_str()), 0);
  writeAll(path("free.PIW"), Bytes{1});
  EXPECT_EQ(sysFileLockCheck(path("free.PIW").c_str()), 0);
  // This handle is opened by the same process but belongs to no drawing, so the answer is 2: what
  // counts is a drawing, not the process.
  int32_t other = OpenFile32(path("free.PIW").c_str(), OF_READ | OF_SHARE_DENY_WRITE);
  EXPECT_EQ(sysFileLockCheck(path("free.PIW").c_str()), 2) << "held, and no drawing of ours has it";
  closeHandle(other);
  DrawingId id = tvsDbNewCreate();
  ASSERT_NE(putLine(id, 0, 0, 10, 5), nullptr);
  ASSERT_EQ(save(id, path("mine.PIW")), 1);
  tvsDbRegistName(id, path("mine.PIW").c_str());
  EXPECT_EQ(sysFileLockCheck(path("mine.PIW").c_str()), 1);
  // Only the status changes here. The file and its lock stay as they were, yet the answer moves
  // from 1 to 2.
  sysDbSetStatus(id, kDbStatusProtected, 1);
  EXPECT_EQ(sysFileLockCheck(path("mine.PIW").c_str()), 2) << "a protected drawing does not count";
}

// What another process sees of a drawing's lock: it may read the file but
// neither write it nor take it for a drawing of its own.
TEST_F(NativeSaveTest, AnotherProcessCannotWriteAFileADrawingHolds) {
  DrawingId id = tvsDbNewCreate();
  ASSERT_NE(putLine(id, 0, 0, 10, 5), nullptr);
  ASSERT_EQ(save(id, path("held.PIW")), 1);
  std::string file = path("held.PIW");
  // The child starts with a copy of the parent's memory, the drawing's records included, and is
  // still expected to see the file as held by someone else.
  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // Expectations failing in the child would not reach the parent's test result, so each finding
    // sets one bit of the exit code: 5, for example, means the file could be opened for writing
    // (1) and was not reported as foreign (4).
    int code = 0;
    if (OpenFile32(file.c_str(), OF_WRITE) != -1) code |= 1;
    int32_t reader = OpenFile32(file.c_str(), OF_READ);
    if (reader == -1) code |= 2;
    if (sysFileLockCheck(file.c_str()) != 2) code |= 4;
    // _exit ends the child at once. A plain return would run the fixture's teardown and the
    // remaining tests a second time in the copy.
    _exit(code);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  // The exit code is meaningful only after a normal exit; a child ended by a signal has none.
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0) << "1: written, 2: not readable, 4: not seen as held by another";
}

TEST_F(NativeSaveTest, UpdatedAttributesKeepEverythingElse) {
  DrawingId id = tvsDbNewCreate();
  ASSERT_NE(putLine(id, 0, 0, 10, 5), nullptr);
  ASSERT_EQ(save(id, path("attr.PIW")), 1);
  // A save leaves the drawing's lock on the file, and sysFileUpdateAttr has to write that file, so
  // the drawing goes first.
  tvsDbDelete(id);
  Bytes before = readAll(path("attr.PIW"));
  PropDataRec props[1] = {};
  std::strcpy(props[0].name, "K");
  std::strcpy(props[0].value, "V");
  FilebFileInfo fi{};
  std::strcpy(fi.comment, "NEW");
  fi.propCount = 1;
  fi.props = props;
  ASSERT_EQ(sysFileUpdateAttr(path("attr.PIW").c_str(), &fi), 1);
  Bytes after = readAll(path("attr.PIW"));
  // Items 2 and 6 are left out of the comparison. The others must keep their bytes, though not
  // their place: each is looked up separately in both files, because an item of another length may
  // shift those behind it.
  for (uint16_t item : {1, 3, 4, 5, 7, 8, 9, 10, 11}) {
    SCOPED_TRACE(item);
    ItemAt a = itemOf(before, item), b = itemOf(after, item);
    // Equal lengths are asserted first, since std::equal takes its count from the old file and
    // could otherwise run past the item in the new one.
    ASSERT_EQ(a.length, b.length);
    EXPECT_TRUE(std::equal(before.begin() + a.offset, before.begin() + a.offset + a.length, after.begin() + b.offset));
  }
  SectionAt e1 = sectionOf(before, 3), e2 = sectionOf(after, 3);
  ASSERT_EQ(e1.length, e2.length);
  EXPECT_TRUE(std::equal(before.begin() + e1.offset, before.begin() + e1.offset + e1.length, after.begin() + e2.offset));
  DrawingId back = load(path("attr.PIW"));
  EXPECT_EQ(entitiesOf(back).size(), 1u);
  int32_t file = OpenFile32(path("attr.PIW").c_str(), OF_READ);
  // Starts from an empty record, so the comment and the property count can only come from the
  // file. The property array is allocated by sysReadProperty and released here by the caller.
  FilebFileInfo read{};
  EXPECT_EQ(sysReadFileInfo(file, &read), 1);
  EXPECT_STREQ(read.comment, "NEW");
  EXPECT_EQ(sysReadProperty(file, &read), 1);
  EXPECT_EQ(read.propCount, 1);
  sysKrnlGlobalFreePtr(read.props);
  closeHandle(file);
  EXPECT_EQ(sysFileUpdateAttr(path("attr.PI3").c_str(), &fi), 0) << "native kinds only";
}

// The recovery set is written to the program folder, so each test gets a temporary one of its own
// and starts without an earlier set.
class SafetyTest : public NativeFileTest {
 protected:
  void SetUp() override {
    NativeFileTest::SetUp();
    program_ = rktest::makeTempDir("program");
    rkSetProgramFolder(program_.string().c_str());
  }
  void TearDown() override {
    // Clears the global folder setting, so a later test does not write into this one's folder.
    rkSetProgramFolder(nullptr);
    NativeFileTest::TearDown();
  }
  std::string inProgram(const std::string& name) const { return (program_ / name).string(); }
  std::filesystem::path program_;
};

TEST_F(SafetyTest, SavesEveryDrawingWithEntitiesButWorkDrawings) {
  DrawingId a = tvsDbNewCreate();
  ASSERT_NE(putLine(a, 0, 0, 10, 5), nullptr);
  tvsDbRegistName(a, path("named.PIW").c_str());
  DrawingId b = tvsDbNewCreate();
  ASSERT_NE(putCircle(b, 0, 0, 3), nullptr);
  // Has an entity like the other two, so only its being a work drawing can keep it out of the set.
  DrawingId work = sysDbWorkNewCreate();
  ASSERT_NE(putLine(work, 0, 0, 1, 1), nullptr);
  ASSERT_EQ(tvsFileSafetySavePict(), 1);
  std::string index = inProgram("safety.idx");
  // With -1 as the default, a missing key reads as 0xFFFFFFFF and cannot pass for a count.
  EXPECT_EQ(GetPrivateProfileIntA("SFTYCNT", "safetyCnt", -1, index.c_str()), 2u);
  char name[300] = {};
  GetPrivateProfileStringA("SFTYNAME", "sfty1", "", name, sizeof name, index.c_str());
  EXPECT_EQ(std::string(name), path("named.PIW"));
  GetPrivateProfileStringA("SFTYNAME", "sfty2", "", name, sizeof name, index.c_str());
  // Recovery files are numbered from 1 in step with the names: sfty1 is the named drawing, and
  // sfty2, which has no name, gets this marker instead of a path.
  EXPECT_STREQ(name, "SAFETY_FILE_NAME_NONE");
  EXPECT_TRUE(std::filesystem::exists(inProgram("sfty1.sav")));
  EXPECT_TRUE(std::filesystem::exists(inProgram("sfty2.sav")));
  EXPECT_FALSE(std::filesystem::exists(inProgram("sfty3.sav")));
  EXPECT_FALSE(std::filesystem::exists(inProgram("sfty1.tmp")));

  // A later save of one drawing drops the surplus old file.
  tvsDbDelete(b);
  ASSERT_EQ(tvsFileSafetySavePict(), 1);
  EXPECT_EQ(GetPrivateProfileIntA("SFTYCNT", "safetyCnt", -1, index.c_str()), 1u);
  EXPECT_FALSE(std::filesystem::exists(inProgram("sfty2.sav")));
}

TEST_F(SafetyTest, AFailingSaveKeepsThePreviousSet) {
  DrawingId a = tvsDbNewCreate();
  ASSERT_NE(putLine(a, 0, 0, 10, 5), nullptr);
  DrawingId b = tvsDbNewCreate();
  ASSERT_NE(putLine(b, 0, 0, 3, 5), nullptr);
  ASSERT_EQ(tvsFileSafetySavePict(), 1);
  Bytes first = readAll(inProgram("sfty1.sav"));
  // Changes the first drawing, so a new sfty1.sav would differ from the old one and the byte
  // comparison can tell them apart.
  ASSERT_NE(putLine(a, 1, 1, 2, 2), nullptr);
  // A folder occupying the temporary name keeps a file from being created there. The set must be
  // replaced as a whole: the first drawing's new version may not survive when the second one
  // fails.
  std::filesystem::create_directory(program_ / "sfty2.tmp");  // the second drawing's save fails
  EXPECT_EQ(tvsFileSafetySavePict(), 0);
  EXPECT_EQ(readAll(inProgram("sfty1.sav")), first);
  EXPECT_TRUE(std::filesystem::exists(inProgram("sfty2.sav")));
  EXPECT_FALSE(std::filesystem::exists(inProgram("sfty1.tmp")));
  EXPECT_EQ(GetPrivateProfileIntA("SFTYCNT", "safetyCnt", -1, inProgram("safety.idx").c_str()), 2u);
}

}  // namespace
}  // namespace nftest
