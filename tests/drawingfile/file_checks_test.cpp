// The checks around referenced and protected files: a name among the
// referenced pictures, directly and through the drawings they reference
// (rings of references end); the password question; a file's properties
// put on the entity placed for it, also through the create calls of the
// two reference kinds.
#include "native_file_fixture.h"
#include "../../drawingfile/password_question.h"

namespace {

using namespace nftest;

class FileChecks : public NativeFileTest {
 protected:
  // Puts a referenced picture of the file into the drawing.
  EntRecord* reference(DrawingId id, const std::string& file, bool create = false) {
    std::vector<char> name(file.begin(), file.end());
    name.push_back(0);
    RsymParam r{};
    r.nameLength = static_cast<uint16_t>(name.size());
    r.fileName = name.data();
    r.scale = 1.0;
    r.frame[1] = {10, 0}, r.frame[2] = {10, 10}, r.frame[3] = {0, 10};
    Attr a = attrOn(2);
    if (create) return tvsDbPutRpict(id, &r, &a) == static_cast<int>(id) ? entitiesOf(id).back() : nullptr;
    DbCtrl* db = nullptr;
    EntRecord* e = nullptr;
    return sysDbPutRpict(id, &r, &a, &db, &e) == 1 ? e : nullptr;
  }
  // Saves a drawing of one line that references the files named.
  void drawingReferencing(const std::string& name, std::vector<std::string> files, bool withObject = false) {
    DrawingId d = tvsDbNewCreate();
    ASSERT_NE(putLine(d, 0, 0, 5, 5), nullptr);
    if (withObject) {
      WinObjParam w{};
      w.position = {1, 1};
      DbCtrl* db = nullptr;
      EntRecord* e = nullptr;
      ASSERT_EQ(sysDbPutWinObj(d, &w, nullptr, &db, &e), 1);
    }
    for (const std::string& f : files) ASSERT_NE(reference(d, path(f)), nullptr);
    ASSERT_EQ(save(d, path(name)), 1);
    tvsDbDelete(d);
  }
};

TEST_F(FileChecks, ANameAmongTheReferencesDirectlyOrThroughTheReferencedDrawings) {
  drawingReferencing("c.piw", {});
  drawingReferencing("b.piw", {"c.piw"});
  drawingReferencing("a.piw", {"b.piw"}, true);
  drawingReferencing("ring1.piw", {"ring2.piw"});
  drawingReferencing("ring2.piw", {"ring1.piw"});
  drawingReferencing("self.piw", {"self.piw"});
  drawingReferencing("broken.piw", {"gone.piw"});
  drawingReferencing("d.piw", {"none/../c.piw"});
  drawingReferencing("ring3.piw", {"./RING4.piw"});
  drawingReferencing("ring4.piw", {"none/../ring3.piw"});
  struct Case {
    const char* referenced;  // by the drawing asked about
    std::string asked;
    int result;
  } cases[] = {
      {"a.piw", path("c.piw"), 2},          // a -> b -> c, through an embedded object's record
      {"a.piw", path("B.PIW"), 2},          // without regard to case
      {"a.piw", path("other.piw"), 1},
      {"ring1.piw", path("other.piw"), 1},  // a ring ends
      {"self.piw", path("other.piw"), 1},
      {"broken.piw", path("other.piw"), 3},  // a referenced drawing names a missing file
      {"gone.piw", path("other.piw"), 1},   // a missing file of the drawing's own is not walked
      {"d.piw", path("c.piw"), 2},          // named by another spelling of its path
      {"a.piw", path("./x/../C.piw"), 2},   // asked by another spelling
      {"ring3.piw", path("other.piw"), 1},  // a ring spelled two ways: each file walked once
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.referenced) + " " + c.asked);
    DrawingId d = tvsDbNewCreate();
    ASSERT_NE(reference(d, path(c.referenced)), nullptr);
    EXPECT_EQ(sysFileChkRpictName(d, c.asked.c_str()), c.result);
    tvsDbDelete(d);
  }
}

TEST_F(FileChecks, TheDrawingsOwnReferencesAndWhatCannotBeChecked) {
  DrawingId d = tvsDbNewCreate();
  EXPECT_EQ(sysFileChkRpictName(d, "x.piw"), 1) << "no entity yet";
  EntRecord* pic = reference(d, "Z:/nowhere/Part.PIW");
  ASSERT_NE(pic, nullptr);
  EXPECT_EQ(sysFileChkRpictName(d, "z:/NOWHERE/part.piw"), 2) << "equal apart from case, no file opened";
  pic->flags |= kEntFlagErased;
  EXPECT_EQ(sysFileChkRpictName(d, "z:/NOWHERE/part.piw"), 1) << "an erased picture does not count";
  EXPECT_EQ(sysFileChkRpictName(999, "x.piw"), 0);
  EXPECT_EQ(sysFileChkRpictName(d, nullptr), 0);
  // A referenced file that is no drawing file fails the check.
  writeAll(path("junk.piw"), Bytes(40, 0xAB));
  DrawingId e = tvsDbNewCreate();
  ASSERT_NE(reference(e, path("junk.piw")), nullptr);
  EXPECT_EQ(sysFileChkRpictName(e, "x.piw"), 0);
}

TEST_F(FileChecks, ThePasswordQuestion) {
  DrawingId d = tvsDbNewCreate();
  ASSERT_NE(putLine(d, 0, 0, 1, 1), nullptr);
  ASSERT_EQ(save(d, path("open.piw")), 1);
  FilebFileInfo fi{};
  std::strcpy(fi.password, "secret");
  ASSERT_EQ(save(d, path("closed.piw"), 0, &fi), 1);
  EXPECT_EQ(sysFileCheckPassWord(path("open.piw").c_str()), 3);
  EXPECT_TRUE(rk::shownBoxes().empty()) << "no question without a password";
  EXPECT_EQ(sysFileCheckPassWord(path("missing.piw").c_str()), 0);
  EXPECT_EQ(sysFileCheckPassWord(path("closed.piw").c_str()), 2) << "unattended, the question is cancelled";

  // What the question's buttons do.
  nf::setPasswordQuestion("C:/drawings/closed.piw", "secret");
  char shown[260] = {};
  ASSERT_TRUE(nf::passwordFileName(shown, sizeof shown));
  EXPECT_STREQ(shown, "closed.piw");
  struct Case {
    int button;
    const char* typed;
    int result;
    size_t messages;
  } cases[] = {
      {IDOK, "", nf::kPasswordStays, 0},       {IDOK, "secreT", nf::kPasswordStays, 1},
      {IDOK, "secret2", nf::kPasswordStays, 1}, {IDOK, "secret", 3, 0},
      {IDCANCEL, "", 2, 0},                     {1204, "wrong", 1, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    rk::clearShownBoxes();
    EXPECT_EQ(nf::passwordCommand(c.button, c.typed), c.result);
    ASSERT_EQ(rk::shownBoxes().size(), c.messages);
    if (c.messages) {
      EXPECT_EQ(rk::shownBoxes()[0].text.rfind(rkSjis("パスワードが違います。"), 0), 0u);
      EXPECT_EQ(rk::shownBoxes()[0].text.find(c.typed), std::string::npos) << "the typed text is not shown";
    }
  }
}

TEST_F(FileChecks, AFilesPropertiesGoOnTheLastEntityOrSymbol) {
  DrawingId d = tvsDbNewCreate();
  ASSERT_NE(putLine(d, 0, 0, 1, 1), nullptr);
  ASSERT_EQ(save(d, path("plain.piw")), 1);
  PropDataRec props[2] = {};
  std::strcpy(props[0].name, "maker");
  std::strcpy(props[0].value, "works");
  FilebFileInfo fi{};
  fi.props = props;
  fi.propCount = 1;
  ASSERT_EQ(save(d, path("props.piw"), 0, &fi), 1);
  writeAll(path("notes.dxf"), Bytes{'0', '\n'});

  DrawingId t = tvsDbNewCreate();
  EntRecord* pic = reference(t, path("props.piw"), true);
  ASSERT_NE(pic, nullptr) << "the create call takes the properties and draws";
  EntityHndl h = enthMakeHandle(sysDbGetCtrlPtr(t), pic);
  char value[80] = {};
  ASSERT_EQ(tvsEnthGetProperty(&h, "maker", value), 1);
  EXPECT_STREQ(value, "works");
  // A file without properties replaces them by an empty list; a file of
  // another kind leaves the entity alone.
  EXPECT_EQ(sysFileSetPropLastEnt(t, path("notes.dxf").c_str(), 0), 1);
  EXPECT_EQ(pic->propCount, 1);
  EXPECT_EQ(sysFileSetPropLastEnt(t, path("plain.piw").c_str(), 0), 1);
  EXPECT_EQ(pic->propCount, 0);
  EXPECT_EQ(sysFileSetPropLastEnt(t, path("missing.piw").c_str(), 0), 0);
  EXPECT_EQ(sysFileSetPropLastEnt(t, path("props.piw").c_str(), 1), 0) << "the drawing has no symbol";
  size_t before = entitiesOf(t).size();
  std::string missing = path("missing.piw");
  EXPECT_EQ(reference(t, missing, true), nullptr) << "the file's properties cannot be had";
  EXPECT_EQ(entitiesOf(t).size(), before + 1) << "the entity stays, undrawn";
}

}  // namespace
