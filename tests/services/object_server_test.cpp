// The object server: server objects of a document by item, their clients
// and notifications, native data out of one document and into another
// (the 88-byte header written, the 74-byte one read), blocks that claim
// more than they hold, the link and text formats, the status codes of the
// method tables, a busy kernel, and the verbs of a selected object.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "RkDB32.h"
#include "RkFile32.h"
#include "RkFind32.h"
#include "RkMsgId.h"
#include "RkPlatform.h"
#include "clipboard_fixture.h"
#include "rk_test_support.h"

namespace {

using srvctest::ClipboardTest;

// base has to stay the first member: the server knows only its address, and heardBy casts that
// address back to the whole Client.
struct Client {
  OleServerClient base;
  std::vector<std::pair<int, OleServerObject*>> heard;
};

// Keeps each notification with its object, in order of arrival, so a test can check both the count
// and the sender.
int heardBy(OleServerClient* client, int code, OleServerObject* object) {
  reinterpret_cast<Client*>(client)->heard.emplace_back(code, object);
  return 0;
}

const OleServerClientMethods kClientMethods{heardBy};

// Copies the whole block as GlobalSize reports it, zeros included, so the result can be compared
// byte for byte. The handle stays with the caller, who still has to free it.
std::string bytesOf(HGLOBAL h) {
  std::string out(static_cast<const char*>(GlobalLock(h)), GlobalSize(h));
  GlobalUnlock(h);
  return out;
}

// The new block belongs to the caller until it is given to something that takes it over.
HGLOBAL blockOf(const std::string& bytes) {
  HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE, bytes.size());
  std::memcpy(GlobalLock(h), bytes.data(), bytes.size());
  GlobalUnlock(h);
  return h;
}

// Copies byte by byte because header fields may lie at offsets such as 34, which are not aligned
// for a double. The string must already reach past at + sizeof v; nothing is checked or extended
// here. Name T where the field's width matters, as in put<uint16_t>, since a plain 300 would write
// four bytes.
template <class T>
void put(std::string& s, size_t at, T v) {
  std::memcpy(s.data() + at, &v, sizeof v);
}
// The counterpart of put, with the same precondition; T has to be named, as no argument gives it.
template <class T>
T get(const std::string& s, size_t at) {
  T v{};
  std::memcpy(&v, s.data() + at, sizeof v);
  return v;
}

class ObjectServer : public ClipboardTest {
 protected:
  // The document is looked up after the base has set up the drawing. Its table is asserted here
  // because the tests call through it without a check of their own.
  void SetUp() override {
    ClipboardTest::SetUp();
    doc_ = documentOf(id_);
    ASSERT_NE(doc_, nullptr);
    ASSERT_NE(doc_->serverDocTable, nullptr);
  }
  // Sets the client's method table before registering the client, since notifications are
  // delivered through it. A refusal fails the test and returns null, so callers that go on to use
  // the object assert it first.
  OleServerObject* objectOf(Document* d, const char* item, Client* client) {
    client->base.methods = &kClientMethods;
    OleServerObject* o = nullptr;
    EXPECT_EQ(d->serverDocTable->getObject(d, item, &o, &client->base), kOleOk);
    return o;
  }
  Document* secondDocument() {
    DocIoInfo info = loadInfo();
    EXPECT_EQ(sysOleDocumentCreate(0, "", &info), 1);
    // Relies on the new document being linked directly behind doc_.
    return doc_->next;
  }
  // Gives the lines the drawing's default attributes for kind 1. The function returns void because
  // the ASSERT macros leave it with a plain return.
  void putLines(DrawingId id, const std::vector<LineParam>& lines) {
    Attr a{};
    ASSERT_EQ(tvsDbGetDefEntAttr(id, 1, &a), 1);
    for (const LineParam& l : lines) ASSERT_EQ(tvsDbPutLine(id, &l, &a), id);
  }
  // Returns each line as start x, start y, end x, end y in list order, so two drawings compare
  // equal only if their lines match exactly and come in the same order. A missing drawing gives an
  // empty list.
  static std::vector<std::vector<double>> linesOf(DrawingId id) {
    std::vector<std::vector<double>> out;
    DbCtrl* db = sysDbGetCtrlPtr(id);
    // lastUsed marks the end of the records in use, and null means there are none; first is not
    // followed in that case.
    for (EntRecord* e = db && db->entities.lastUsed ? db->entities.first : nullptr; e; e = e->next) {
      if (!(e->flags & kEntFlagErased) && e->kind == 1) {
        EntParam p{};
        sysDbGetEntParam(e, &p);
        out.push_back({p.line.start.x, p.line.start.y, p.line.end.x, p.line.end.y});
      }
      // Tested after the record has been read, because lastUsed itself still counts. The walk ends
      // here whatever its next points to.
      if (e == db->entities.lastUsed) break;
    }
    return out;
  }
  // Native data of two lines inside the item's view of the fixture's document.
  std::string nativeOfTwoLines() {
    putLines(id_, {{{10, 10}, {60, 10}}, {{10, 10}, {10, 40}}});
    Client c;
    // An item is the view's two corners in drawing units followed by its width and height in
    // pixels. Both lines lie inside this view of 100 by 50 units.
    OleServerObject* o = objectOf(doc_, "0.000000 0.000000 100.000000 50.000000 200 100", &c);
    HGLOBAL h = o ? sysOleGetNativeFormat(o) : nullptr;
    EXPECT_NE(h, nullptr);
    // A failure gives an empty string, so callers assert more than 88 bytes before they cut the
    // header off.
    std::string bytes = h ? bytesOf(h) : std::string();
    if (h) GlobalFree(h);
    return bytes;
  }
  Document* doc_ = nullptr;
};

TEST_F(ObjectServer, NativeDataIsThisProductsWhenBothTextsEndWithTheirZero) {
  struct Case {
    const char* why;
    std::string bytes;
    int result;
  };
  // Places the product text at 0 and the version at 25 of a zeroed header, so the fill supplies
  // the closing zeros. The 14 characters of the right product leave a zero at 14, where "LarchetX"
  // has its X; "3.10" leaves one at 29, where "3.10a" has its a.
  auto data = [](std::string product, std::string version) {
    std::string s(88, '\0');
    std::memcpy(s.data(), product.data(), product.size());
    std::memcpy(s.data() + 25, version.data(), version.size());
    return s;
  };
  const Case cases[] = {
      {"both texts", data("T-Vorn Larchet", "3.10"), 1},
      {"the product text runs on", data("T-Vorn LarchetX", "3.10"), 0},
      {"another version", data("T-Vorn Larchet", "3.1"), 0},
      {"the version runs on", data("T-Vorn Larchet", "3.10a"), 0},
      {"another product", data("Other CAD", "3.10"), 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    EXPECT_EQ(sysOleCheckNativeData(c.bytes.data()), c.result);
  }
  EXPECT_EQ(sysOleCheckNativeData(nullptr), 0);
}

TEST_F(ObjectServer, AnItemGetsOneObjectWhoseViewTheWindowShows) {
  const char* item = "0.000000 0.000000 100.000000 50.000000 200 100";
  Client c;
  OleServerObject* o = objectOf(doc_, item, &c);
  ASSERT_NE(o, nullptr);
  EXPECT_STREQ(o->nativeText, item);
  EXPECT_EQ(o->methods, doc_->serverObjects->methods);
  EXPECT_DOUBLE_EQ(o->header.viewRect[2], 100.0);
  EXPECT_EQ(o->header.viewWidth, 200u);
  EXPECT_STREQ(o->header.product, "T-Vorn Larchet");
  EXPECT_STREQ(o->header.version, "3.10");
  double ratio = 0;
  ASSERT_EQ(tvsWndGetViewRatio(window_, &ratio), 1);
  // 100 units over 200 pixels, and equally 50 over 100, are 0.5 units per pixel.
  EXPECT_DOUBLE_EQ(ratio, 0.5) << "the window fitted to the item's view";
  EXPECT_EQ(sysOleGetOwnerDocFromSrvrObj(o), doc_);

  OleServerObject* again = nullptr;
  ASSERT_EQ(doc_->serverDocTable->getObject(doc_, item, &again, &c.base), kOleOk);
  EXPECT_EQ(again, o) << "the same item, the same object";
  EXPECT_EQ(o->clientSlots[0], &c.base);
  EXPECT_EQ(o->clientSlots[1], nullptr) << "a client is kept once";
  OleServerObject* first = nullptr;
  // A null item asks for no particular view and creates nothing once an object exists.
  ASSERT_EQ(doc_->serverDocTable->getObject(doc_, nullptr, &first, &c.base), kOleOk);
  EXPECT_EQ(first, o) << "without an item: the first object";

  // This object was never handed out by a document, so no owner is found for it.
  OleServerObject stranger{};
  EXPECT_EQ(sysOleGetOwnerDocFromSrvrObj(&stranger), nullptr);
}

TEST_F(ObjectServer, AnObjectKeepsThirtyClientsAndTellsThemOfChanges) {
  std::vector<Client> clients(31);
  OleServerObject* o = objectOf(doc_, nullptr, &clients[0]);
  ASSERT_NE(o, nullptr);
  // Starts at 1 because client 0 was registered by the call that fetched the object. With a null
  // item every call reaches the same object and fills one more of its slots.
  for (size_t i = 1; i < 30; ++i) ASSERT_EQ(objectOf(doc_, nullptr, &clients[i]), o);
  // Set up by hand because objectOf expects success, and the thirty-first client is to be refused.
  clients[30].base.methods = &kClientMethods;
  OleServerObject* refused = nullptr;
  EXPECT_EQ(doc_->serverDocTable->getObject(doc_, nullptr, &refused, &clients[30].base), kOleOutOfMemory);

  sysOleDocumentChange(doc_);
  for (size_t i = 0; i < 30; ++i) {
    ASSERT_EQ(clients[i].heard.size(), 1u) << i;
    EXPECT_EQ(clients[i].heard[0].first, kOleNotifyChanged);
    EXPECT_EQ(clients[i].heard[0].second, o);
  }
  EXPECT_TRUE(clients[30].heard.empty());
  // The flag is raised by hand to stand for a running load and lowered again before the checks go
  // on.
  doc_->docFlags |= kDocFlagLoading;
  sysOleDocumentChange(doc_);
  doc_->docFlags &= static_cast<uint8_t>(~kDocFlagLoading);
  EXPECT_EQ(clients[0].heard.size(), 1u) << "nothing is told while a load runs";
  EXPECT_EQ(o->methods->release(o), kOleOk);
  EXPECT_EQ(o->clientSlots[0], nullptr);
}

TEST_F(ObjectServer, NativeDataCarriesTheEntitiesOfAViewIntoAnotherDocument) {
  std::string bytes = nativeOfTwoLines();
  ASSERT_GT(bytes.size(), 88u);
  EXPECT_STREQ(bytes.c_str(), "T-Vorn Larchet");
  EXPECT_STREQ(bytes.c_str() + 25, "3.10");
  // The view's four doubles begin at 40, so the third, the right edge, is at 40 + 2 * 8 = 56. The
  // pixel sizes follow at 72 and 76, and at 80 the length of the drawing file, which leaves out
  // the 88 header bytes.
  EXPECT_DOUBLE_EQ(get<double>(bytes, 56), 100.0);
  EXPECT_EQ(get<uint32_t>(bytes, 72), 200u);
  EXPECT_EQ(get<uint32_t>(bytes, 76), 100u);
  EXPECT_EQ(get<uint32_t>(bytes, 80), bytes.size() - 88);
  // The revision text stands 62 bytes into the drawing file: 88 + 62 = 150.
  EXPECT_EQ(bytes.find("T-Vorn Larchet V"), 150u) << "the drawing file's revision";

  Document* other = secondDocument();
  ASSERT_NE(other, nullptr);
  Client c;
  OleServerObject* o = objectOf(other, nullptr, &c);
  ASSERT_NE(o, nullptr);
  HGLOBAL h = blockOf(bytes);
  ASSERT_EQ(sysOleSetNativeFormat(o, h), 1);
  // sysOleSetNativeFormat only reads the block, so it is freed here; the setData slot, in
  // contrast, takes its handle over.
  GlobalFree(h);
  EXPECT_EQ(linesOf(other->dbCtrl->id), linesOf(id_));
  EXPECT_DOUBLE_EQ(o->header.viewRect[3], 50.0);
  EXPECT_EQ(o->header.viewHeight, 100u);
  EXPECT_EQ(other->docFlags & kDocFlagLoading, 0);
}

TEST_F(ObjectServer, TheOlderHeaderIsReadWhenTheRevisionIsNotAtOneHundredFifty) {
  std::string now = nativeOfTwoLines();
  ASSERT_GT(now.size(), 88u);
  // The same file behind the 74-byte header: view (1, 2)-(301, 152), 300 by 150 pixels.
  std::string old(74, '\0');
  std::memcpy(old.data(), "T-Vorn Larchet", 14);
  std::memcpy(old.data() + 25, "3.10", 4);
  // The older header is packed: four doubles from 34 to 66, two 16-bit pixel sizes at 66 and 68,
  // and the 32-bit file length at 70, which ends it at 74.
  put(old, 34, 1.0);
  put(old, 42, 2.0);
  put(old, 50, 301.0);
  put(old, 58, 152.0);
  put<uint16_t>(old, 66, 300);
  put<uint16_t>(old, 68, 150);
  put<uint32_t>(old, 70, static_cast<uint32_t>(now.size() - 88));
  old += now.substr(88);
  // The same 62 bytes into the file now give 74 + 62 = 136. With the text there and not at 150,
  // the block is read by the older layout.
  ASSERT_EQ(old.find("T-Vorn Larchet V"), 136u);

  Document* other = secondDocument();
  Client c;
  OleServerObject* o = objectOf(other, nullptr, &c);
  ASSERT_NE(o, nullptr);
  HGLOBAL h = blockOf(old);
  ASSERT_EQ(sysOleSetNativeFormat(o, h), 1);
  GlobalFree(h);
  EXPECT_EQ(linesOf(other->dbCtrl->id), linesOf(id_));
  EXPECT_DOUBLE_EQ(o->header.viewRect[0], 1.0);
  EXPECT_DOUBLE_EQ(o->header.viewRect[3], 152.0);
  EXPECT_EQ(o->header.viewWidth, 300u);
  EXPECT_EQ(o->header.viewHeight, 150u);
  // The item text is rewritten from the header that was read, with six decimals for the view and
  // whole numbers for the pixels.
  EXPECT_STREQ(o->nativeText, "1.000000 2.000000 301.000000 152.000000 300 150");
}

TEST_F(ObjectServer, ABlockThatClaimsMoreThanItHoldsIsRefused) {
  std::string now = nativeOfTwoLines();
  ASSERT_GT(now.size(), 88u);
  struct Case {
    const char* why;
    std::string bytes;
  };
  std::string longer = now;
  put<uint32_t>(longer, 80, static_cast<uint32_t>(now.size() - 88 + 1));
  std::string huge = now;
  // In 32 bits 0xFFFFFFF0 + 88 wraps round to 72, less than the block holds, so a comparison made
  // with that sum would accept it.
  put<uint32_t>(huge, 80, 0xFFFFFFF0u);
  // Cut to the bare header: no file bytes follow, whatever the length field claims.
  std::string older = now.substr(0, 74);
  put<uint32_t>(older, 70, 0x7FFFFFFFu);
  const Case cases[] = {
      {"one byte more than the block", longer},
      {"a size near the 32-bit end", huge},
      {"the older header's size", older},
      {"shorter than any header", now.substr(0, 60)},
  };
  // One document serves all cases, so each refusal must leave it without lines and with the
  // loading flag down, or the next case would not start from the same state.
  Document* other = secondDocument();
  Client c;
  OleServerObject* o = objectOf(other, nullptr, &c);
  ASSERT_NE(o, nullptr);
  for (const Case& k : cases) {
    SCOPED_TRACE(k.why);
    HGLOBAL h = blockOf(k.bytes);
    EXPECT_EQ(sysOleSetNativeFormat(o, h), 0);
    GlobalFree(h);
    EXPECT_TRUE(linesOf(other->dbCtrl->id).empty());
    EXPECT_EQ(other->docFlags & kDocFlagLoading, 0);
  }
}

TEST_F(ObjectServer, LinkDataNamesTheClassTheDocumentAndTheItem) {
  char className[80] = "";
  ASSERT_GT(sysMsgLoadStringResource(kMsgClassName, className, sizeof className), 0);
  Client c;
  OleServerObject* o = objectOf(doc_, "1.000000 2.000000 3.000000 4.000000 5 6", &c);
  ASSERT_NE(o, nullptr);
  struct Case {
    const char* why;
    const char* host;
    std::string document;
  };
  const Case cases[] = {
      {"an untitled document", "", rkSjis("図面")},
      {"an embedded one: its container's document", "Report.doc", "Report.doc"},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.why);
    // The host's document name decides the middle text of the link; when it is empty the untitled
    // name is used instead.
    lstrcpynA(doc_->hostDocName, k.host, sizeof doc_->hostDocName);
    HGLOBAL h = sysOleGetLinkFormat(o);
    ASSERT_NE(h, nullptr);
    // Three texts, each with its closing zero, and one more zero to end the list. The zeros are
    // added as single characters because a string literal would stop at them. bytesOf returns the
    // whole block, so its size has to match as well.
    std::string expected = std::string(className) + '\0' + k.document + '\0' + o->nativeText + '\0' + '\0';
    EXPECT_EQ(bytesOf(h), expected);
    GlobalFree(h);
  }

  HGLOBAL text = sysOleGetTextFormat(o);
  ASSERT_NE(text, nullptr);
  // The text block has a fixed size of 520 bytes, so only the part up to the first zero is
  // compared with the item.
  EXPECT_EQ(GlobalSize(text), 520u);
  EXPECT_STREQ(bytesOf(text).c_str(), o->nativeText);
  GlobalFree(text);
  o->nativeText[0] = '\0';
  EXPECT_EQ(sysOleGetTextFormat(o), nullptr) << "an empty item";
  EXPECT_EQ(sysOleGetNativeFormat(o), nullptr) << "an item that does not parse";
}

TEST_F(ObjectServer, TheSlotsAnswerTheirStatusCodes) {
  const OleServerMethods* server = sysOleGetServerMethods();
  ASSERT_NE(server, nullptr);
  const OleServerDocTable* docs = doc_->serverDocTable;
  Client c;
  OleServerObject* o = objectOf(doc_, nullptr, &c);
  ASSERT_NE(o, nullptr);
  const OleObjectMethods* m = o->methods;
  // Format 0 of the clipboard formats is the native one, and format 1 is the one listed after it.
  const uint16_t native = static_cast<uint16_t>(sysClipbGetFormat(0));
  struct Case {
    const char* why;
    int got, expected;
  };
  HANDLE data = nullptr;
  // The calls run while this table is being built, from top to bottom, and the loop below only
  // compares their answers. A new entry therefore acts on the state left by the entries above it.
  const Case cases[] = {
      {"the server runs no commands", server->execute(nullptr, nullptr), kOleCommandNotSupported},
      {"nor does a document", docs->execute(doc_, nullptr), kOleCommandNotSupported},
      {"a colour scheme is taken", docs->setColorScheme(doc_, nullptr), kOleOk},
      {"a document bound to no file is not saved", docs->save(doc_), kOleGeneralFailure},
      {"a verb but the first", m->doVerb(o, 1, 1, 0), kOleVerbNotSupported},
      {"the first verb without showing", m->doVerb(o, 0, 0, 0), kOleOk},
      {"data in but native", m->setData(o, CF_TEXT, nullptr), kOleFormatNotOffered},
      {"a format not offered", m->getData(o, 0x1234, &data), kOleFormatNotOffered},
      {"bounds of a document not embedded", m->setBounds(o, nullptr), kOleNoObject},
      {"the target device is dropped", m->setTargetDevice(o, GlobalAlloc(GMEM_MOVEABLE, 4)), kOleOk},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.why);
    EXPECT_EQ(k.got, k.expected);
  }
  EXPECT_EQ(m->queryProtocol(o, "StdFileEditing"), o);
  EXPECT_EQ(m->queryProtocol(o, "StdExecute"), nullptr);
  // 0 asks for the first format; passing a format asks for the one that follows it.
  EXPECT_EQ(m->enumFormats(o, 0), native);
  EXPECT_EQ(m->enumFormats(o, native), sysClipbGetFormat(1));

  HANDLE text = nullptr;
  ASSERT_EQ(m->getData(o, CF_TEXT, &text), kOleOk);
  EXPECT_STREQ(bytesOf(static_cast<HGLOBAL>(text)).c_str(), o->nativeText);
  GlobalFree(text);

  OleServerObject stranger{};
  // The method table is a valid one, so the calls do arrive; they are refused because the object
  // belongs to no document.
  stranger.methods = m;
  EXPECT_EQ(m->release(&stranger), kOleNoObject);
  EXPECT_EQ(m->getData(&stranger, CF_TEXT, &text), kOleNoObject);
  EXPECT_EQ(m->setData(&stranger, native, nullptr), kOleNoObject);
}

TEST_F(ObjectServer, NativeDataInAndOutThroughTheObjectsSlots) {
  putLines(id_, {{{10, 10}, {60, 10}}});
  Client c;
  OleServerObject* o = objectOf(doc_, "0.000000 0.000000 100.000000 50.000000 200 100", &c);
  ASSERT_NE(o, nullptr);
  const uint16_t native = static_cast<uint16_t>(sysClipbGetFormat(0));
  // Marked as modified by hand, so that the cleared bit below can only come from handing the data
  // out.
  ASSERT_EQ(sysDbSetStatus(id_, kDbStatusModified, 1), 1);
  HANDLE out = nullptr;
  ASSERT_EQ(o->methods->getData(o, native, &out), kOleOk);
  // Starts with all bits set: a status that was never written would fail the check.
  uint8_t status = 0xFF;
  ASSERT_EQ(sysDbGetStatus(id_, &status), 1);
  EXPECT_FALSE(status & kDbStatusModified) << "handed out, the drawing counts as saved";

  Document* other = secondDocument();
  Client d;
  OleServerObject* into = objectOf(other, nullptr, &d);
  ASSERT_NE(into, nullptr);
  // The handle passes to setData, so there is no GlobalFree in this test; freeing it here would
  // free it twice.
  EXPECT_EQ(into->methods->setData(into, native, out), kOleOk) << "the handle is taken and freed";
  EXPECT_EQ(linesOf(other->dbCtrl->id), linesOf(id_));
}

TEST_F(ObjectServer, ABusyKernelGetsBusyFromEverySlot) {
  Client c;
  OleServerObject* o = objectOf(doc_, nullptr, &c);
  ASSERT_NE(o, nullptr);
  std::vector<int> during;
  // The function runs while the message box below is up, so its calls reach the server in the
  // middle of another kernel call. It only collects the answers; they are compared afterwards.
  answerWith(IDOK, [&](const srvctest::SeenBox&) {
    OleServerObject* none = nullptr;
    HANDLE data = nullptr;
    during = {sysOleGetServerMethods()->execute(nullptr, nullptr), doc_->serverDocTable->getObject(doc_, nullptr, &none, &c.base),
              o->methods->getData(o, CF_TEXT, &data), o->methods->doVerb(o, 0, 1, 0)};
  });
  sysMsgIdBoxGetAnswer(kMsgClassName, kMsgCaptionWarning, MB_OK);
  // Busy is answered before anything else is looked at: execute gives kOleBusy here, not its usual
  // kOleCommandNotSupported. If the box had never appeared, the list would be empty and the
  // comparison would fail.
  EXPECT_EQ(during, (std::vector<int>{kOleBusy, kOleBusy, kOleBusy, kOleBusy}));
}

TEST_F(ObjectServer, AReleasedDrawingIsOpenedAgainForAnObjectAndDiscardedAfter) {
  putLines(id_, {{{1, 1}, {5, 5}}});
  auto dir = rktest::makeTempDir("server_reopen");
  std::string path = (dir / "plan.PIW").string();
  FilebFileInfo fi{};
  DocIoInfo io{1.0, 0, 0, 0, 0, 0, 0, 0, 0, 0, -1};
  // Saving binds the document to a file, which is what allows the drawing to be opened again after
  // the release has discarded it.
  ASSERT_EQ(sysOleDocumentSave(doc_, path.c_str(), &fi, &io), 1);
  ASSERT_EQ(doc_->kind, kDocFile);
  // Raised by hand so that the release has a registration to clear.
  doc_->docFlags |= kDocFlagRegistered;
  ASSERT_EQ(doc_->serverDocTable->release(doc_), kOleOk);
  EXPECT_EQ(doc_->dbCtrl, nullptr) << "the drawing went with the release";
  EXPECT_EQ(doc_->docFlags & kDocFlagRegistered, 0);

  Client c;
  c.base.methods = &kClientMethods;
  OleServerObject* o = nullptr;
  ASSERT_EQ(doc_->serverDocTable->getObject(doc_, "0.000000 0.000000 10.000000 10.000000 20 20", &o, &c.base),
            kOleOk);
  ASSERT_NE(o, nullptr);
  EXPECT_EQ(doc_->serverObjects, o);
  EXPECT_EQ(doc_->dbCtrl, nullptr) << "opened for the slot, discarded again";
  // The release has ended the registration, and the answer says so, but both names are stored all
  // the same.
  EXPECT_EQ(doc_->serverDocTable->setHostNames(doc_, "Writer", "Report.doc"), kOleNotRegistered);
  EXPECT_STREQ(doc_->hostDocName, "Report.doc");
  EXPECT_STREQ(doc_->hostAppName, "Writer");
}

TEST_F(ObjectServer, WithoutAnObjectLibraryNoObjectHasVerbs) {
  putLines(id_, {{{1, 1}, {5, 5}}});
  EXPECT_EQ(sysOleGetObjectMenuCount(), 0) << "nothing selected";
  ASSERT_EQ(sysSelAttrAll(id_, 0), 1);
  EXPECT_EQ(sysOleGetObjectMenuCount(), 0) << "a line selected";
  char buffer[64] = "unchanged";
  EXPECT_EQ(sysOleGetObjectMenuName(buffer, sizeof buffer), 0);
  struct Case {
    int index;
    char* buffer;
    int size;
  };
  // The first entry is well formed and still gives 0, as no object is selected. The others add a
  // negative index, a null buffer and a size of zero, which must give 0 as well.
  const Case cases[] = {{0, buffer, sizeof buffer}, {-1, buffer, sizeof buffer}, {0, nullptr, 8}, {0, buffer, 0}};
  for (const Case& k : cases) EXPECT_EQ(sysOleGetObjectMenuString(k.index, k.buffer, k.size), 0);
}

}  // namespace
