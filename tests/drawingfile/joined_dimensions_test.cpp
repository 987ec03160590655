// Chained dimensions through the partial save and the symbol save: the
// saved copies keep their chain as far as their neighbours were saved with
// them (a member saved alone stands alone and shows its first extension
// line again), and the drawing saved from keeps its own chain untouched.
#include <string>
#include <vector>

#include "../RkDB32/dimension_fixture.h"
#include "../services/services_fixture.h"
#include "RkDB32.h"
#include "RkFile32.h"
#include "RkKinds.h"
#include "rk_test_support.h"

namespace {

constexpr uint16_t kChain = 124;
constexpr uint16_t kExtLine1 = 117;

class JoinedDimensions : public srvctest::DocumentTest {
 protected:
  void SetUp() override {
    DocumentTest::SetUp();
    dir_ = rktest::makeTempDir("joined");
  }
  std::string path(const char* name) const { return (dir_ / name).string(); }

  // A linear dimension of value kind `kind` with chain code `code` and its
  // first extension line hidden.
  static EntRecord* member(DrawingId id, uint8_t code, uint8_t kind) {
    DimlParam p = dimtest::linearParam(kind);
    p.extLine1 = 0;
    p.chainCode = code;
    Attr a{};
    a.color1 = 1, a.layer = 1, a.lineType = 1, a.pen1 = 1, a.realVirtual = 1;
    DbCtrl* db = nullptr;
    EntRecord* e = nullptr;
    EXPECT_EQ(sysDbPutDiml(id, &p, &a, &db, &e), 1);
    return e;
  }
  static uint8_t byteOf(DrawingId id, EntRecord* e, uint16_t code) {
    EntityHndl h{kHndlOne, sysDbGetCtrlPtr(id), nullptr, e, nullptr};
    return tvsEnthGetByte(&h, code);
  }
  // The chain codes and first extension lines of the drawing's linear
  // dimensions, and how many entities are erased.
  struct Chain {
    std::vector<uint8_t> codes, extensions;
    int erased = 0;
  };
  static Chain chainOf(DrawingId id) {
    Chain c;
    DbCtrl* db = sysDbGetCtrlPtr(id);
    for (EntRecord* e = db->entities.lastUsed ? db->entities.first : nullptr; e; e = e->next) {
      if (e->flags & kEntFlagErased) {
        ++c.erased;
      } else if (e->kind == kEntDiml) {
        c.codes.push_back(byteOf(id, e, kChain));
        c.extensions.push_back(byteOf(id, e, kExtLine1));
      }
      if (e == db->entities.lastUsed) break;
    }
    return c;
  }
  std::filesystem::path dir_;
};

struct Case {
  const char* why;
  std::vector<uint8_t> codes;
  uint8_t kind;
  std::vector<size_t> selected;
  std::vector<uint8_t> wantCodes;       // of the saved copies
  std::vector<uint8_t> wantExtensions;  // their first extension lines
};

const Case kCases[] = {
    {"series member alone, value kind 0", {2, 1, 1}, 0, {1}, {0}, {1}},
    {"series member alone, value kind 1", {2, 1, 1}, 1, {1}, {0}, {1}},
    {"series member alone, value kind 2", {2, 1, 1}, 2, {1}, {0}, {1}},
    {"series member alone, value kind 4: the extension line stays", {2, 1, 1}, 4, {1}, {0}, {0}},
    {"two neighbouring members: the second keeps its code", {2, 1, 1, 1}, 0, {1, 2}, {2, 1}, {1, 0}},
    {"head alone keeps its code", {2, 1}, 0, {0}, {2}, {0}},
    {"the whole chain", {2, 1, 1}, 0, {0, 1, 2}, {2, 1, 1}, {0, 0, 0}},
    {"series member first in the drawing heads the saved copy", {1, 1}, 0, {0}, {2}, {1}},
};

TEST_F(JoinedDimensions, SavedCopiesKeepTheirChainAsFarAsTheirNeighboursCameAlong) {
  struct Saver {
    const char* file;
    int (*save)(DrawingId, const char*, FilebFileInfo*, DocIoInfo*);
  };
  const Saver savers[] = {{"part.PIW", tvsFileSavePartPict}, {"part.SYW", tvsFileSaveSymbol}};
  for (const Saver& s : savers) {
    for (const Case& c : kCases) {
      SCOPED_TRACE(std::string(s.file) + ": " + c.why);
      deleteAllDrawings();
      DocIoInfo info = loadInfo();
      ASSERT_EQ(sysOleDocumentCreate(0, "", &info), 1);
      DrawingId id = onlyDrawing();
      std::vector<EntRecord*> es;
      for (uint8_t code : c.codes) es.push_back(member(id, code, c.kind));
      for (size_t i : c.selected) es[i]->flags |= kEntFlagSelected;
      Chain before = chainOf(id);

      FilebFileInfo fi{};
      DocIoInfo io = loadInfo(0x04);  // a symbol file needs all its sections
      std::string file = path(s.file);
      ASSERT_EQ(s.save(id, file.c_str(), &fi, &io), 1);
      Chain after = chainOf(id);
      EXPECT_EQ(after.codes, before.codes) << "the drawing saved from keeps its chain";
      EXPECT_EQ(after.extensions, before.extensions);
      EXPECT_EQ(after.erased, 0) << "nothing was replaced in it";

      DrawingId loaded = tvsDbNewCreate();
      DocIoInfo in = loadInfo(0, -1, 6);
      ASSERT_EQ(sysFileLoadPicture(loaded, file.c_str(), nullptr, nullptr, &in), 1);
      Chain saved = chainOf(loaded);
      EXPECT_EQ(saved.codes, c.wantCodes);
      EXPECT_EQ(saved.extensions, c.wantExtensions);
    }
  }
}

}  // namespace
