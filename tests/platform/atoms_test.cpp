// The local atom table: names without regard to ASCII case, reference
// counts, the name length limit and safe copies back out.
#include <gtest/gtest.h>

#include <string>

#include "RkPlatform.h"
#include "RkWin.h"

namespace {

TEST(Atoms, SameNameSharesOneAtomUntilItsLastReferenceGoes) {
  ATOM first = AddAtomA("TVornWin.Document");
  ASSERT_NE(first, 0);
  EXPECT_GE(first, 0xC000);
  EXPECT_EQ(AddAtomA("tvornwin.DOCUMENT"), first);
  EXPECT_EQ(FindAtomA("TVORNWIN.document"), first);
  char name[64];
  EXPECT_EQ(GetAtomNameA(first, name, sizeof name), 17u);
  EXPECT_STREQ(name, "TVornWin.Document");  // as it was first added

  EXPECT_EQ(DeleteAtom(first), 0);
  EXPECT_EQ(FindAtomA("TVornWin.Document"), first);  // one reference left
  EXPECT_EQ(DeleteAtom(first), 0);
  EXPECT_EQ(FindAtomA("TVornWin.Document"), 0);
  EXPECT_EQ(DeleteAtom(first), first);  // already gone
  EXPECT_EQ(GetAtomNameA(first, name, sizeof name), 0u);
}

TEST(Atoms, RefusesEmptyAndOverlongNames) {
  struct Case {
    const char* why;
    std::string name;
    bool accepted;
  };
  const Case cases[] = {
      {"empty", "", false},
      {"one byte", "a", true},
      {"the longest", std::string(RK_ATOM_NAME_MAX, 'x'), true},
      {"one byte too long", std::string(RK_ATOM_NAME_MAX + 1, 'y'), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    ATOM atom = AddAtomA(c.name.c_str());
    EXPECT_EQ(atom != 0, c.accepted);
    if (atom) {
      EXPECT_EQ(DeleteAtom(atom), 0);
    }
  }
  EXPECT_EQ(AddAtomA(nullptr), 0);
}

TEST(Atoms, NameCopiedOutIsCutWithoutSplittingACharacter) {
  std::string name = std::string("ab") + rkSjis("表示");  // 2 + 4 bytes
  ATOM atom = AddAtomA(name.c_str());
  ASSERT_NE(atom, 0);
  char out[8];
  EXPECT_EQ(GetAtomNameA(atom, out, 4), 2u);  // "ab" and not half of a character
  EXPECT_STREQ(out, "ab");
  EXPECT_EQ(GetAtomNameA(atom, out, 7), 6u);
  EXPECT_EQ(std::string(out), name);
  EXPECT_EQ(GetAtomNameA(atom, nullptr, 7), 0u);
  EXPECT_EQ(DeleteAtom(atom), 0);
}

}  // namespace
