// The undo history an import leaves: its step is opened and holds marks,
// yet every entity it creates carries none (each mark is taken back right
// after the put), so undoing that step erases nothing and the undo before
// it still takes back what came before the import.
#include "RkDB32/put.h"
#include "RkDB32/undo.h"
#include "import_fixture.h"

namespace {

using dxftest::entityList;
using dxftest::r12;

class UndoMarks : public dxftest::ImportTest {};

// The step nodes in use: the undo pool's list up to its lastUsed.
uint32_t stepNodesInUse(const DbCtrl* db) {
  uint32_t n = 0;
  if (!db->undoPool.lastUsed) return 0;
  for (const StepNode* p = db->undoPool.first; p; p = p->next) {
    ++n;
    if (p == db->undoPool.lastUsed) break;
  }
  return n;
}

// An entity's mark fields, copied out of the packed record.
struct Marks {
  uint32_t undo, redo;
  StepNode* steps;
};
Marks marksOf(const EntRecord* e) { return {e->undoCount, e->redoCount, e->undoSteps}; }

TEST_F(UndoMarks, ImportedEntitiesCarryNoMarkAndUndoSkipsThem) {
  DbCtrl* db = sysDbGetCtrlPtr(id);
  ASSERT_EQ(sysDbUndoStart(id), 1);
  uint32_t step = sysDbGetUndoCurrentCount(id);
  ASSERT_GE(step, 1u);
  DxfEntAttr ea{};
  ea.color = 1;
  Attr a{};
  ASSERT_EQ(dxfMakeAttr(&ea, &a, nullptr), 1);
  LineParam lp{{0, 0}, {1, 1}};
  EntRecord* before = nullptr;
  DbCtrl* owner = nullptr;
  ASSERT_EQ(sysDbPutLine(id, &lp, &a, &owner, &before), 1);

  std::string blocks = "0\nBLOCK\n8\n0\n2\nB\n70\n0\n10\n0\n20\n0\n0\nLINE\n8\n0\n10\n0\n20\n0\n11\n2\n21\n0\n"
                       "0\nCIRCLE\n8\n0\n10\n0\n20\n0\n40\n1\n0\nENDBLK\n8\n0\n";
  std::string entities =
      "0\nLINE\n8\n0\n10\n0\n20\n0\n11\n5\n21\n0\n"
      "0\nCIRCLE\n8\n0\n10\n0\n20\n0\n40\n2\n"
      "0\nARC\n8\n0\n10\n0\n20\n0\n40\n1\n50\n350\n51\n10\n"
      "0\nTEXT\n8\n0\n10\n0\n20\n0\n40\n7\n1\nABC\n"
      "0\nPOINT\n8\n0\n10\n1\n20\n2\n"
      "0\nSOLID\n8\n0\n10\n0\n20\n0\n11\n1\n21\n0\n12\n0\n22\n1\n13\n0\n23\n1\n"
      "0\nSPLINE\n8\n0\n70\n0\n73\n3\n74\n0\n10\n0\n20\n0\n10\n1\n20\n1\n10\n2\n20\n0\n"
      "0\nINSERT\n8\n0\n2\nB\n10\n10\n20\n10\n70\n2\n71\n2\n44\n5\n45\n5\n";
  ASSERT_EQ(readText(r12(entities, "", "", blocks)), 1);

  std::vector<EntRecord*> all = entityList(id);
  ASSERT_GT(all.size(), 8u);
  ASSERT_EQ(all.front(), before);
  Marks kept = marksOf(before);
  EXPECT_EQ(kept.undo, 1u);
  ASSERT_NE(kept.steps, nullptr);
  EXPECT_EQ(uint32_t{kept.steps->step}, step);
  for (size_t i = 1; i < all.size(); ++i) {
    SCOPED_TRACE(i);
    Marks m = marksOf(all[i]);
    EXPECT_EQ(m.undo, 0u);
    EXPECT_EQ(m.steps, nullptr);
    EXPECT_EQ(m.redo, 0u);
  }
  EXPECT_EQ(sysDbGetUndoCurrentCount(id), step + 1);
  EXPECT_EQ(db->undoRing[step - 1], 1);
  EXPECT_EQ(db->undoRing[step], 1) << "the import's step counts as holding marks";
  EXPECT_EQ(stepNodesInUse(db), 1u);
  EXPECT_EQ(db->undoPool.lastUsed, kept.steps);
  EXPECT_EQ(sysDbGetUndoStatus(id), 1);

  // Undoing the import's step erases nothing; the step before it then
  // takes back the line put before the import.
  size_t count = all.size();
  ASSERT_EQ(sysDbRedoStart(id), 1);
  ASSERT_EQ(sysDbUndoExecute(id), 1);
  EXPECT_EQ(entityList(id).size(), count);
  EXPECT_EQ(sysDbGetUndoCurrentCount(id), step);
  ASSERT_EQ(sysDbRedoStart(id), 1);
  ASSERT_EQ(sysDbUndoExecute(id), 1);
  EXPECT_TRUE(before->flags & kEntFlagErased);
  EXPECT_EQ(entityList(id).size(), count - 1);
  EXPECT_EQ(sysDbGetUndoCurrentCount(id), step - 1);
}

}  // namespace
