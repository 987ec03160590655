// Embedded client objects: the 1863-byte file record read field by field
// (kinds, empty names, names without their zero, short reads at every
// field), written back equal, the entity's way to its object, the link
// rule over a drawing's entities, painting, pasting, the notifications, the
// end of every object with its atoms, and an object library of the test's
// own: the statuses it answers and the waits for releases they ask for.
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "RkDB32.h"
#include "RkKinds.h"
#include "RkPlatform.h"
#include "RkRtl32.h"
#include "document/client_objects.h"
#include "rk_test_support.h"
#include "services_fixture.h"

namespace {

using srvctest::DocumentTest;

using srvctest::clientRecord;
// The layout the tests rely on is 12 bytes of numbers followed by three name fields of equal
// width: 12 + 3 * 617 = 1863.
constexpr size_t kNameField = srvctest::kClientNameField;

// For atom 0 the lookup fails and the buffer keeps its initial empty string, which lets callers
// compare an absent name with "". The 700 bytes leave room for the longest name a record can give,
// 616 bytes.
std::string atomName(uint16_t atom) {
  char buffer[700] = "";
  GetAtomNameA(atom, buffer, sizeof buffer);
  return buffer;
}

// Each test starts with one untitled drawing, its control record and a temporary folder. Records
// are written to real files there and read through sysOleLoadClientObject, and the loaded objects
// are then inspected directly in the drawing's client list. At most one record file is open at a
// time, held in file_ so that a test can still ask for its read position after the load.
class ClientObjects : public DocumentTest {
 protected:
  void SetUp() override {
    DocumentTest::SetUp();
    DocIoInfo info = loadInfo();
    ASSERT_EQ(sysOleDocumentCreate(0, "", &info), 1);
    id_ = onlyDrawing();
    db_ = sysDbGetCtrlPtr(id_);
    dir_ = rktest::makeTempDir("clients");
  }
  void TearDown() override {
    // The record file is closed before the base class takes the services down.
    closeFile();
    DocumentTest::TearDown();
  }
  // Opens a file holding the bytes for reading.
  int32_t fileWith(const std::string& bytes) {
    // Closing the previous file here means that file_ refers to the newest record only; a position
    // check must come before the next load.
    closeFile();
    std::string path = (dir_ / ("record" + std::to_string(++files_))).string();
    // The stream is a temporary, so it is flushed and closed at the end of this statement, before
    // the file is opened again for reading.
    std::ofstream(path, std::ios::binary) << bytes;
    file_ = OpenFile32(path.c_str(), OF_READ);
    return file_;
  }
  void closeFile() {
    // The 32-bit file number is widened through intptr_t to a HANDLE. The value -1 stands for no
    // open file, which makes a second call harmless.
    if (file_ != -1) CloseHandle(reinterpret_cast<HANDLE>(static_cast<intptr_t>(file_)));
    file_ = -1;
  }
  ClntObj* load(const std::string& bytes) { return sysOleLoadClientObject(db_, fileWith(bytes)); }
  // An embedded-object entity naming the object (0 for none).
  EntRecord* winObj(uint32_t key) {
    // The position, size values and attributes are just a plausible entity; what the tests depend
    // on is objectKey, the only tie between the entity and its client object.
    WinObjParam p{};
    p.position = {1, 2};
    p.values[0] = 10;
    p.values[1] = 5;
    p.objectKey = key;
    Attr a{};
    a.color1 = 1;
    a.color2 = 1;
    a.virtualColor = 17;
    a.layer = 1;
    a.lineType = 1;
    a.pen1 = 1;
    a.pen2 = 1;
    a.realVirtual = 1;
    DbCtrl* db = nullptr;
    EntRecord* ent = nullptr;
    // On failure this records an error and the function still returns, with ent possibly null, so
    // tests that dereference the result check it first.
    EXPECT_GE(sysDbPutWinObj(id_, &p, &a, &db, &ent), 1);
    return ent;
  }
  ClientList& list() { return db_->document->clients; }
  size_t objectCount() {
    // Counts by walking the links from the head, so it also notices an object that was unlinked or
    // appended wrongly.
    size_t n = 0;
    for (ClntObj* o = list().first; o; o = o->next) ++n;
    return n;
  }
  DrawingId id_ = 0;
  DbCtrl* db_ = nullptr;
  std::filesystem::path dir_;
  int32_t file_ = -1;
  int files_ = 0;
};

TEST_F(ClientObjects, RecordKindsNamesAndAtoms) {
  std::string longName(kNameField, 'L');  // fills its field without a zero
  struct Case {
    const char* why;
    uint32_t kind;
    std::string cls, doc, item;
    bool returned;
  };
  const Case cases[] = {
      {"a link", kClntObjLink, "Excel.Sheet.5", "C:\\book1.xls", "R1C1:R3C4", true},
      {"a static object", kClntObjStatic, "StaticMetafile", "", "", true},
      {"an embedded object stays listed but is not returned", kClntObjEmbedded, "Word.Document", "doc", "", false},
      {"empty names make no atoms", kClntObjLink, "", "", "", true},
      {"a name without its zero keeps 616 bytes", kClntObjLink, longName, "d", "i", true},
      {"any other kind is kept as read", 9, "Other", "", "", true},
  };
  size_t listed = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    ClntObj* object = load(clientRecord(c.kind, 0xFFFFFFFE, c.cls, c.doc, c.item, 77));
    // The embedded case gives null although its object was made, so the checks below go by the
    // list's tail and not by the returned pointer.
    EXPECT_EQ(object != nullptr, c.returned);
    // Objects of earlier cases stay in the list, so the count must grow by exactly one per case: 1
    // after the first, 6 after the last.
    ASSERT_EQ(objectCount(), ++listed);
    ClntObj* last = list().first;
    while (last->next) last = last->next;  // appended at the tail
    if (object) {
      EXPECT_EQ(object, last);
    }
    EXPECT_EQ(last->objKind, c.kind);
    EXPECT_EQ(last->objOption, 0xFFFFFFFEu);
    EXPECT_EQ(last->released, 1u);
    EXPECT_EQ(last->busy, 0u);
    // Entities refer to objects by this key and winObj uses 0 for no object, so a loaded object
    // must have another value.
    EXPECT_NE(last->key, 0u);
    EXPECT_EQ(list().stream.file, file_);
    EXPECT_EQ(last->classAtom != 0, !c.cls.empty());
    EXPECT_EQ(last->documentAtom != 0, !c.doc.empty());
    EXPECT_EQ(last->itemAtom != 0, !c.item.empty());
    // The cut at 616 matters only for the name that fills its whole field: its last byte gives way
    // to the ending zero. Shorter names pass through substr unchanged.
    EXPECT_EQ(atomName(last->classAtom), c.cls.substr(0, 616));
    EXPECT_EQ(atomName(last->documentAtom), c.doc);
    EXPECT_EQ(atomName(last->itemAtom), c.item);
    // A move by 0 from the current position (origin 1) returns that position. The whole record is
    // consumed in each case, the embedded one included, so that a following record could be read.
    EXPECT_EQ(_llseek32(file_, 0, 1), 1863);
  }
}

TEST_F(ClientObjects, AShortReadAtAnyFieldMakesNothingAndLeavesThePositionBehindWhatWasRead) {
  std::string full = clientRecord(kClntObjLink, 1, "Class", "Document", "Item");
  ASSERT_EQ(full.size(), 1863u);
  // The lengths stop inside and at the ends of the fields: 3 and 4 around the first number, 11 and
  // 12 around the last, 628 and 629 around the class name (12 + 617), 1245 one byte short of the
  // document name's end and 1862 one byte short of the record.
  const size_t lengths[] = {0, 3, 4, 11, 12, 628, 629, 1245, 1862};
  for (size_t length : lengths) {
    SCOPED_TRACE(length);
    EXPECT_EQ(load(full.substr(0, length)), nullptr);
    EXPECT_EQ(_llseek32(file_, 0, 1), static_cast<int32_t>(length));
    // A partly read record must not leave a half-filled object in the list.
    EXPECT_EQ(objectCount(), 0u);
  }
  // A complete record is offered here, so it is the missing drawing alone that makes the load
  // fail.
  EXPECT_EQ(sysOleLoadClientObject(nullptr, fileWith(full)), nullptr);
  EXPECT_EQ(sysOleLoadClientObject(db_, -1), nullptr);
  EXPECT_EQ(objectCount(), 0u);
}

TEST_F(ClientObjects, AWrittenRecordReadsBackByteForByte) {
  // The option has four different bytes, so a swapped byte order would show, and the document name
  // holds double-byte characters.
  std::string original = clientRecord(kClntObjStatic, 0x01020304, "Paint.Picture", rkSjis("図面.bmp"), "1 2 3");
  ClntObj* object = load(original);
  ASSERT_NE(object, nullptr);
  std::string path = (dir_ / "written").string();
  int32_t out = OpenFile32(path.c_str(), OF_CREATE | OF_WRITE);
  ASSERT_NE(out, -1);
  // The writer returns the number of bytes written, and 0 when the object or the file is missing;
  // those two calls must add nothing, or the comparison below would fail.
  EXPECT_EQ(sysOleSaveClientObject(db_, object, out), 1863u);
  EXPECT_EQ(sysOleSaveClientObject(db_, nullptr, out), 0u);
  EXPECT_EQ(sysOleSaveClientObject(db_, object, -1), 0u);
  // The file is closed before it is read back through a separate stream.
  CloseHandle(reinterpret_cast<HANDLE>(static_cast<intptr_t>(out)));
  std::ifstream in(path, std::ios::binary);
  std::string written((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_EQ(written, original);

  ClntObj* again = load(written);
  ASSERT_NE(again, nullptr);
  EXPECT_EQ(again->objKind, object->objKind);
  EXPECT_EQ(again->objOption, object->objOption);
  EXPECT_EQ(atomName(again->documentAtom), rkSjis("図面.bmp"));
  // The key is given at load and is not taken from the record: two loads of equal bytes yield two
  // keys, so both objects can stand in one drawing.
  EXPECT_NE(again->key, object->key);
}

TEST_F(ClientObjects, AnEntityReachesItsObjectThroughItsKeyAndTheWriterCountsTheRecord) {
  ClntObj* object = load(clientRecord(kClntObjLink, 0, "C", "D", "I"));
  ASSERT_NE(object, nullptr);
  EntRecord* named = winObj(sysOleGetClientObjectKey(object));
  // No loaded object has this key; the entity exists but its lookup must come back empty.
  EntRecord* unnamed = winObj(0xABCDEF);
  ASSERT_NE(named, nullptr);
  EXPECT_EQ(sysOleGetClientObjectFromEnt(named), object);
  EXPECT_EQ(sysOleGetClientObjectFromEnt(unnamed), nullptr);
  // The size is found by way of the entity's key, so an entity that leads to no object adds 0
  // bytes.
  EXPECT_EQ(sysOleGetClientObjectSize(db_, named), 1863u);
  EXPECT_EQ(sysOleGetClientObjectSize(db_, unnamed), 0u);
  EXPECT_EQ(sysOleGetClientObjectSize(nullptr, named), 0u);
  EXPECT_EQ(sysOleGetClientObjectSize(db_, nullptr), 0u);
  EXPECT_EQ(sysOleGetClientObjectKey(nullptr), 0u);
  EXPECT_EQ(sysOleGetOwnerDocFromClntObj(object), db_->document);
  // An object made on the stack is in no drawing's list, so no owner can be found for it.
  ClntObj stranger{};
  EXPECT_EQ(sysOleGetOwnerDocFromClntObj(&stranger), nullptr);
}

TEST_F(ClientObjects, TheFirstLiveObjectEntityWithoutAnObjectNodeEndsTheLinkSearch) {
  ClntObj* link = load(clientRecord(kClntObjLink, 0, "L", "", ""));
  ClntObj* still = load(clientRecord(kClntObjStatic, 0, "S", "", ""));
  ASSERT_NE(link, nullptr);
  ASSERT_NE(still, nullptr);
  EXPECT_EQ(sysOleCheckLink(link), 1);
  EXPECT_EQ(sysOleCheckLink(still), 0);
  EXPECT_EQ(sysOleCheckLink(nullptr), 0);
  EXPECT_EQ(sysOleCheckLinkObjectExist(db_), 0);  // no entities
  EXPECT_EQ(sysOleCheckLinkObjectExist(nullptr), 0);

  // The static object's entity is put first on purpose: the link behind it is found only if the
  // search goes on past entities that are not links.
  EntRecord* first = winObj(sysOleGetClientObjectKey(still));
  EXPECT_EQ(sysOleCheckLinkObjectExist(db_), 0);  // only a static object
  winObj(sysOleGetClientObjectKey(link));
  EXPECT_EQ(sysOleCheckLinkObjectExist(db_), 1);

  // Without its object node the first entity answers 0 at once.
  IntNode* ints = first->ints;
  uint16_t intCount = first->intCount;
  // The nodes are only detached, with pointer and count changed together, and both are put back at
  // the end so that the entity is whole again when the drawing is deleted.
  first->ints = nullptr;
  first->intCount = 0;
  EXPECT_EQ(sysOleCheckLinkObjectExist(db_), 0);
  // With the erased bit set the damaged entity is skipped, and the search reaches the link behind
  // it again.
  first->flags |= kEntFlagErased;  // an erased one does not count
  EXPECT_EQ(sysOleCheckLinkObjectExist(db_), 1);
  // The complement is computed as an int, so it is cast back to the 16-bit width of the flags.
  first->flags &= static_cast<uint16_t>(~kEntFlagErased);
  first->ints = ints;
  first->intCount = intCount;
}

TEST_F(ClientObjects, PaintingDrawsNothingAndNeedsEveryPlace) {
  ClntObj* object = load(clientRecord(kClntObjStatic, 0, "S", "", ""));
  int32_t origin[2] = {0, 0}, size[2] = {10, 10}, extent[2] = {100, 100};
  HDC dc = GetDC(nullptr);
  // The last three pointers may be null, while the calls below drop the extent, the origin, the
  // size and the object one at a time and expect 0 for each.
  EXPECT_EQ(sysOlePaintObject(dc, object, origin, size, extent, 0, nullptr, nullptr, nullptr), 1);
  EXPECT_EQ(sysOlePaintObject(dc, object, origin, size, nullptr, 0, nullptr, nullptr, nullptr), 0);
  EXPECT_EQ(sysOlePaintObject(dc, object, nullptr, size, extent, 0, nullptr, nullptr, nullptr), 0);
  EXPECT_EQ(sysOlePaintObject(dc, object, origin, nullptr, extent, 0, nullptr, nullptr, nullptr), 0);
  EXPECT_EQ(sysOlePaintObject(dc, nullptr, origin, size, extent, 0, nullptr, nullptr, nullptr), 0);
  ReleaseDC(nullptr, dc);
  EXPECT_EQ(sysOleCheckVerbFromDblClick(nullptr, nullptr), 1);
  EXPECT_EQ(sysOleSaveClientDoc(db_, 1, "x"), 1);
  EXPECT_EQ(sysOleSaveClientDoc(nullptr, 1, "x"), 0);
}

TEST_F(ClientObjects, APastedObjectIsDiscardedWhereADrawingIsShown) {
  ClntObj* object = load(clientRecord(kClntObjStatic, 0, "PasteClass", "PasteDocument", ""));
  ASSERT_NE(object, nullptr);
  EntRecord* entity = winObj(sysOleGetClientObjectKey(object));
  // The window is a made-up handle that belongs to no drawing, so the object must stay in the
  // list.
  EXPECT_EQ(sysOlePasteObject(object, reinterpret_cast<HWND>(0x99), nullptr), 0);  // no drawing there
  EXPECT_EQ(objectCount(), 1u);
  // The result is 0 here as well, so only the object count tells a discarded object from one left
  // alone.
  EXPECT_EQ(sysOlePasteObject(object, tvsDbGetFirstWindow(id_), nullptr), 0);
  EXPECT_EQ(objectCount(), 0u);
  // FindAtomA gives 0 once an atom's last reference is gone. The names are used by no other object
  // here, so 0 proves that the discard released them.
  EXPECT_EQ(FindAtomA("PasteClass"), 0);
  EXPECT_EQ(FindAtomA("PasteDocument"), 0);
  // The entity itself outlives the object; its key simply no longer leads anywhere.
  EXPECT_EQ(sysOleGetClientObjectFromEnt(entity), nullptr);  // the entity no longer names it
}

TEST_F(ClientObjects, NotificationsOfTheAbsentObjectLibrary) {
  ClntObj* object = load(clientRecord(kClntObjLink, 0, "N", "", ""));
  ASSERT_NE(object, nullptr);
  // The callback is taken from the object's own table, the same way the test's object library
  // reaches it further down.
  OleClientCallback notify = object->clientTable->callback;
  ASSERT_NE(notify, nullptr);
  EXPECT_EQ(notify(object, 4, nullptr), 1);  // go on painting
  EXPECT_EQ(notify(object, 6, nullptr), 0);
  EXPECT_EQ(notify(nullptr, 4, nullptr), 0);
  // The state of an object whose release is awaited is set by hand: notification 5 must mark it
  // released and take one from the drawing's count, 2 becoming 1.
  object->released = 0;
  list().pendingReleases = 2;
  EXPECT_EQ(notify(object, 5, nullptr), 0);
  EXPECT_EQ(object->released, 1u);
  EXPECT_EQ(list().pendingReleases, 1);
  object->closed = 1;
  winObj(sysOleGetClientObjectKey(object));
  EXPECT_EQ(notify(object, 2, nullptr), 0);
  EXPECT_EQ(object->closed, 0u);
  EXPECT_EQ(notify(object, 0, nullptr), 0);  // no paste waiting: nothing
  EXPECT_EQ(objectCount(), 1u);
  // The flag is what makes the difference: without it notification 0 left the object alone, with
  // it notification 1 removes it. The object pointer is dangling after that call and must not be
  // used again.
  object->pastePending = 1;
  EXPECT_EQ(notify(object, 1, nullptr), 0);  // the waiting paste discards it
  EXPECT_EQ(objectCount(), 0u);
}

TEST_F(ClientObjects, TheEndFreesEveryObjectWithItsAtoms) {
  ASSERT_NE(load(clientRecord(kClntObjLink, 0, "EndClass", "EndDocument", "EndItem")), nullptr);
  // An embedded object is not returned, yet it is in the list and holds its atom, so the end must
  // free it too.
  ASSERT_EQ(load(clientRecord(kClntObjEmbedded, 0, "EndEmbedded", "", "")), nullptr);
  EXPECT_NE(FindAtomA("EndClass"), 0);
  EXPECT_NE(FindAtomA("EndEmbedded"), 0);
  // The drawings go first and the object services after them; the atoms are looked up only when
  // both steps are done.
  deleteAllDrawings();
  EXPECT_EQ(sysOleVtablesTerminate(), 1);
  EXPECT_EQ(FindAtomA("EndClass"), 0);
  EXPECT_EQ(FindAtomA("EndItem"), 0);
  EXPECT_EQ(FindAtomA("EndEmbedded"), 0);
}

// ---------------------------------------------------------------- an object library of the test's own
// The library reports an object released (notification 5) as a real one
// would from its own messages: from a timer of the thread, or from a
// message to a window of its own.
constexpr UINT kReportRelease = WM_USER + 65;
// The same bits as -2, held unsigned because objOption is an unsigned field.
constexpr uint32_t kOptionMinus2 = 0xFFFFFFFE;

// A timer callback receives only its timer id, so this map leads from the id back to the object.
// It also serves as the list of reports still due: an empty map means that each one was delivered
// or cancelled.
std::map<UINT_PTR, ClntObj*>& releaseTimers() {
  static std::map<UINT_PTR, ClntObj*> timers;
  return timers;
}

void reportReleased(ClntObj* object) { object->clientTable->callback(object, 5, nullptr); }

void reportOnTimer(HWND, UINT, UINT_PTR id, DWORD) {
  // A timer repeats until it is killed, so it is ended before anything else; a second firing would
  // report the same release twice.
  KillTimer(nullptr, id);
  auto it = releaseTimers().find(id);
  if (it == releaseTimers().end()) return;
  ClntObj* object = it->second;
  // The entry is removed before the report, because the report can end a wait and the tests then
  // expect the map to be empty.
  releaseTimers().erase(it);
  reportReleased(object);
}

// With no window SetTimer ignores the id passed in and returns a new one, which becomes the key.
// The report needs the thread to dispatch messages: after about 50 ms the timer message runs
// reportOnTimer, so a caller that does not pump messages would not see the release.
void reportReleasedLater(ClntObj* object) { releaseTimers()[SetTimer(nullptr, 0, 50, reportOnTimer)] = object; }

LRESULT reporterProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message != kReportRelease) return DefWindowProcA(window, message, wParam, lParam);
  // The object travels in lParam, so it must still exist when the message is dispatched.
  reportReleased(reinterpret_cast<ClntObj*>(lParam));
  return 0;
}

// Attaches a small object library whose answer each test chooses. The services call release, which
// has no context argument and so finds the running test through current(), notes the object and
// the pending count, and returns answer_. If that answer asks for a wait, a timer delivers the
// report later, while the service is running the thread's messages.
class ObjectLibrary : public ClientObjects {
 protected:
  void SetUp() override {
    ClientObjects::SetUp();
    // Set before the library is attached, because release dereferences this pointer without a
    // check.
    current() = this;
    before_ = ole::attachObjectLibrary(&calls_);
  }
  void TearDown() override {
    // The earlier library is put back before current() is cleared and before the base class ends
    // the drawing, so nothing in that ending can call release without a test behind it.
    ole::attachObjectLibrary(before_);
    current() = nullptr;
    // Timers still running hold pointers to objects that the base class is about to free, so they
    // are stopped first.
    for (const auto& timer : releaseTimers()) KillTimer(nullptr, timer.first);
    releaseTimers().clear();
    ClientObjects::TearDown();
  }
  static ObjectLibrary*& current() {
    static ObjectLibrary* test = nullptr;
    return test;
  }
  // The library's release: noted with the releases pending at the time; a
  // release to wait for is reported later.
  static int release(ClntObj* object) {
    ObjectLibrary& t = *current();
    t.asked_.push_back(object);
    // The count is noted before this call's own answer takes effect, so it shows how many earlier
    // releases were being waited for.
    t.pendingWhenAsked_.push_back(t.list().pendingReleases);
    if (t.answer_ == ole::kStatusWaitForRelease) reportReleasedLater(object);
    return t.answer_;
  }
  static int objectInUseBoxes() {
    int n = 0;
    for (const rk::ShownBox& b : rk::shownBoxes()) {
      std::string text = b.text;
      // Line breaks are dropped from a copy of the text, so the comparison does not depend on
      // where the message wraps.
      std::erase(text, '\n');
      if (text == rkSjis("現在オブジェクトは使用中の為、要求された処理を行う事は出来ませんでした。")) {
        EXPECT_EQ(b.caption, rkSjis("T-Vorn Larchet [警告]"));
        ++n;
      }
    }
    return n;
  }
  const ole::ObjectLibrary calls_{release};
  const ole::ObjectLibrary* before_ = nullptr;
  int answer_ = 0;
  std::vector<ClntObj*> asked_;
  std::vector<int> pendingWhenAsked_;
};

TEST_F(ObjectLibrary, ReleasingADocumentsObjectsAsksTheLibraryForEachAndActsOnItsStatus) {
  struct Case {
    const char* why;
    bool attached;
    int answer;
    // In the waiting case the stale 7 is first reset, so the first object is asked at 0; its
    // answer raises the count to 1, which the second sees. The wait then brings the count back to
    // 0 as the two timers report.
    std::vector<int> pendingWhenAsked;
    int boxes;
  };
  const Case cases[] = {
      {"without a library nothing is asked or awaited", false, 0, {}, 0},
      {"released at once: nothing to wait for", true, 0, {0, 0}, 0},
      {"a release to wait for is counted, then awaited until the library reports it", true, 1, {0, 1}, 0},
      {"a busy object is said, each one", true, 2, {0, 0}, 2},
      {"another status is left as it is", true, 9, {0, 0}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    ClntObj* link = load(clientRecord(kClntObjLink, 0, "L", "", ""));
    ClntObj* still = load(clientRecord(kClntObjStatic, 0, "S", "", ""));
    ASSERT_NE(link, nullptr);
    ASSERT_NE(still, nullptr);
    ole::attachObjectLibrary(c.attached ? &calls_ : nullptr);
    answer_ = c.answer;
    asked_.clear();
    pendingWhenAsked_.clear();
    rk::clearShownBoxes();
    list().pendingReleases = 7;  // left from before: the count starts again
    // In the waiting case this call returns only after it has dispatched both timer messages,
    // about 50 ms later.
    ole::oleReleaseClients(list());
    std::vector<ClntObj*> asked;
    if (c.attached) asked = {link, still};
    EXPECT_EQ(asked_, asked);
    EXPECT_EQ(pendingWhenAsked_, c.pendingWhenAsked);
    EXPECT_EQ(list().pendingReleases, 0);
    EXPECT_TRUE(releaseTimers().empty()) << "returned before every release was reported";
    // The mark is 1 after each answer, a busy one included, so the mark alone does not tell how a
    // release went.
    EXPECT_EQ(link->released, 1u);
    EXPECT_EQ(still->released, 1u);
    EXPECT_EQ(objectInUseBoxes(), c.boxes);
    EXPECT_EQ(objectCount(), 2u);  // the objects stay
    // Pasting serves here only to discard both objects, so the next case starts with an empty
    // list.
    sysOlePasteObject(link, tvsDbGetFirstWindow(id_), nullptr);
    sysOlePasteObject(still, tvsDbGetFirstWindow(id_), nullptr);
    ASSERT_EQ(objectCount(), 0u);
  }
}

TEST_F(ObjectLibrary, AStatusIsCountedSaidOrReturnedByTheObjectsKindAndOption) {
  struct Case {
    const char* why;
    int status;
    uint32_t kind;
    uint32_t option;
    int result;
    int boxes;
    int pending;
  };
  const Case cases[] = {
      {"a busy link is said", 2, kClntObjLink, 0, 2, 1, 0},
      {"a busy link of option -2 is not", 2, kClntObjLink, kOptionMinus2, 2, 0, 0},
      {"a busy static object of option -2 is not", 2, kClntObjStatic, kOptionMinus2, 2, 0, 0},
      {"a busy embedded object is said whatever its option", 2, kClntObjEmbedded, kOptionMinus2, 2, 1, 0},
      {"a busy static object of another option is said", 2, kClntObjStatic, 1, 2, 1, 0},
      {"a release to wait for, not waited on here, is counted", 1, kClntObjLink, 0, 0, 0, 1},
      {"done", 0, kClntObjLink, 0, 0, 0, 0},
      {"any other status comes back as it is", 5, kClntObjLink, kOptionMinus2, 5, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    ClntObj object{};
    object.objKind = c.kind;
    object.objOption = c.option;
    object.released = 1;
    // A separate list and a stack object keep the cases independent of the drawing and of one
    // another; the status is handed in directly, so the library is not asked.
    ClientList own{};
    rk::clearShownBoxes();
    // The last argument 0 means not to wait. Status 1 is then turned into result 0 with one
    // pending release, while 2 and 5 come back unchanged whether or not a box was shown.
    EXPECT_EQ(ole::oleCheckStatus(c.status, own, &object, 0), c.result);
    EXPECT_EQ(objectInUseBoxes(), c.boxes);
    EXPECT_EQ(own.pendingReleases, c.pending);
    EXPECT_EQ(object.released, 1u);
  }
}

TEST_F(ObjectLibrary, AWaitForOneObjectRunsTheThreadsMessagesUntilItIsReleased) {
  ClntObj* object = load(clientRecord(kClntObjLink, 0, "W", "", ""));
  ASSERT_NE(object, nullptr);
  list().pendingReleases = 0;

  // A release to wait for, waited on at once: cleared, then reported.
  reportReleasedLater(object);
  // The timer must be started before this call, which blocks until the report arrives. The object
  // is still marked released from its load, so the call has to clear the mark itself or it would
  // return at once and leave the timer in the map.
  EXPECT_EQ(ole::oleCheckStatus(ole::kStatusWaitForRelease, list(), object, 1), 0);
  EXPECT_EQ(object->released, 1u);
  EXPECT_TRUE(releaseTimers().empty());
  EXPECT_EQ(list().pendingReleases, 0);  // awaited, so not counted

  // The wait says whether it had to wait for a message.
  object->released = 0;
  reportReleasedLater(object);
  // Nothing is queued at this moment and the timer is 50 ms away, so the wait has to sleep, which
  // is what true means.
  EXPECT_TRUE(ole::oleWaitMessages(ole::kWaitObjectReleased, list(), object));
  EXPECT_EQ(object->released, 1u);

  // A report already queued for the library's window is dispatched to it.
  WNDCLASSA wc{};
  wc.lpfnWndProc = reporterProc;
  wc.lpszClassName = "ObjectLibraryReporter";
  RegisterClassA(&wc);
  HWND reporter = CreateWindowA("ObjectLibraryReporter", "", 0, 0, 0, 0, 0, nullptr, nullptr, nullptr, nullptr);
  ASSERT_NE(reporter, nullptr);
  object->released = 0;
  PostMessageA(reporter, kReportRelease, 0, reinterpret_cast<LPARAM>(object));
  // The report was posted beforehand and so is already in the queue: it is dispatched without
  // sleeping, and the result is false although a message was handled.
  EXPECT_FALSE(ole::oleWaitMessages(ole::kWaitObjectReleased, list(), object));
  EXPECT_EQ(object->released, 1u);

  // Nothing to wait for: no message is taken.
  PostMessageA(reporter, kReportRelease, 0, reinterpret_cast<LPARAM>(object));
  // The object is already marked released and no release is pending, so both waits must return
  // before touching the queue.
  EXPECT_FALSE(ole::oleWaitMessages(ole::kWaitObjectReleased, list(), object));
  EXPECT_FALSE(ole::oleWaitMessages(ole::kWaitNonePending, list(), nullptr));
  MSG m;
  // Finding the posted message still in the queue proves that the waits took none. Removing it
  // also keeps it from being dispatched later with a stale object pointer.
  EXPECT_TRUE(PeekMessageA(&m, reporter, kReportRelease, kReportRelease, PM_REMOVE));
  DestroyWindow(reporter);
}

}  // namespace
