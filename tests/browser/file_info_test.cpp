// File information of every generation, folder listings and the sorts of
// the browser's file lists: native drawings and symbols read back whole,
// the older generations through their stand-in, kinds without information,
// files never left open; names, attribute dates and DOS dates in order.
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "RkMsgId.h"
#include "RkRtl32.h"
#include "RkSys32.h"
#include "browser_fixture.h"

namespace {

using browsertest::BrowserTest;

// Adds two helpers to the browser fixture: a probe for handles left open on a file, and one record
// with known values that the read-back test saves and compares field by field.
class FileInfoTest : public BrowserTest {
 protected:
  // True when the file can be opened for writing: no handle of the reader
  // holds it.
  static bool released(const std::string& path) {
    // The exclusive share mode makes this open fail while another handle is still open on the
    // file, so a leaked reader handle shows up as -1.
    int32_t f = OpenFile32(path.c_str(), OF_WRITE | OF_SHARE_EXCLUSIVE);
    if (f == -1) return false;
    // The probe closes its own handle; otherwise it would hold the file itself and a second call
    // would report false. The 32-bit result is widened through intptr_t before it becomes a
    // pointer-sized HANDLE.
    CloseHandle(reinterpret_cast<HANDLE>(static_cast<intptr_t>(f)));
    return true;
  }
  static FilebFileInfo full() {
    FilebFileInfo info{};
    info.created = 1061129;
    info.updated = 1070301;
    std::strcpy(info.projectName, "Bridge");
    std::strcpy(info.drawingName, rkSjis("橋梁図面"));
    std::strcpy(info.comment, "second issue");
    std::strcpy(info.password, "pw7");
    // Static, because the returned record carries only a pointer to this array, which must outlive
    // the call. It is not heap memory, so a caller must not free props of this record.
    static PropDataRec props[3] = {{"material", "steel"}, {"~hidden", "kept"}, {"load", "12t"}};
    info.props = props;
    info.propCount = 3;
    return info;
  }
};

TEST_F(FileInfoTest, NativeDrawingsAndSymbolsReadBackWhole) {
  std::string piw = inFolder("plan.piw");
  ASSERT_EQ(saveDrawing(piw, full()), 1);
  // The same bytes under a second extension show that both kinds are read to the same result.
  std::filesystem::copy_file(dir_ / "plan.piw", dir_ / "part.syw");
  for (const std::string& path : {piw, inFolder("part.syw")}) {
    FilebFileInfo info{};
    // A field the reader skipped would keep 0x5A bytes and fail a comparison below. The props
    // pointer is garbage too, so the reader has to overwrite it without following it.
    std::memset(&info, 0x5A, sizeof info);  // whatever the caller's record held
    ASSERT_EQ(sysFilebReadFileInfo(path.c_str(), &info, 1), 1) << path;
    EXPECT_EQ(info.created, 1061129u);
    EXPECT_EQ(info.updated, 1070301u);
    EXPECT_STREQ(info.projectName, "Bridge");
    EXPECT_STREQ(info.drawingName, rkSjis("橋梁図面"));
    EXPECT_STREQ(info.comment, "second issue");
    EXPECT_STREQ(info.password, "pw7");
    EXPECT_STREQ(info.revision, "T-Vorn Larchet V4.0/W");
    ASSERT_EQ(info.propCount, 3);
    // ASSERT rather than EXPECT, since the loop below would otherwise go through a null pointer.
    ASSERT_NE(info.props, nullptr);
    std::vector<std::string> props;
    // Joining name and value checks pairing and order at once; the strings are copies, so they
    // stay valid after props is freed.
    for (int i = 0; i < info.propCount; ++i) props.push_back(std::string(info.props[i].name) + "=" + info.props[i].value);
    EXPECT_EQ(props, (std::vector<std::string>{"material=steel", "~hidden=kept", "load=12t"}));
    // The array that the reader hands back belongs to the caller, who releases it with this call.
    sysKrnlGlobalFreePtr(info.props);
    EXPECT_TRUE(released(path)) << path;
  }
  EXPECT_TRUE(rk::shownBoxes().empty());
}

TEST_F(FileInfoTest, OlderGenerationsThroughTheStandInReadAsCleared) {
  // The older generations' reader stands in with failures: a Vu2 or Pi3
  // file still counts as read, with nothing in its record.
  for (const char* name : {"old.vu2", "old.sy2", "old.pi3", "old.sy3", "old.pr3"}) {
    std::string path = file(name, std::string(600, '\x01'));
    FilebFileInfo info{};
    std::memset(&info, 0x5A, sizeof info);
    EXPECT_EQ(sysFilebReadFileInfo(path.c_str(), &info, 1), 1) << name;
    FilebFileInfo cleared{};
    // Compares the whole record, so a single leftover 0x5A byte fails, and the props pointer must
    // be null with nothing to free.
    EXPECT_EQ(std::memcmp(&info, &cleared, sizeof info), 0) << name;
    EXPECT_TRUE(released(path)) << name;
  }
  EXPECT_TRUE(rk::shownBoxes().empty());
}

TEST_F(FileInfoTest, KindsWithoutInformationFailWithTheMessageOnlyWhenWarned) {
  struct Case {
    const char* name;
    uint16_t warn;
    size_t boxes;
  };
  // The warn values 0, 1 and 2 on the same sheet.sh3 show that the message belongs to the value 1,
  // not to any nonzero value.
  const Case cases[] = {{"sheet.sh3", 0, 0}, {"sheet.sh3", 1, 1}, {"plan.dxf", 1, 1}, {"README", 1, 1},
                        {"plan.tvg", 1, 1},  {"sheet.sh3", 2, 0}};
  for (const Case& c : cases) {
    rk::clearShownBoxes();
    std::string path = file(c.name);
    FilebFileInfo info{};
    EXPECT_EQ(sysFilebReadFileInfo(path.c_str(), &info, c.warn), 0) << c.name;
    // Stops the test before boxes()[0] could index an empty list.
    ASSERT_EQ(rk::shownBoxes().size(), c.boxes) << c.name;
    if (c.boxes) {
      EXPECT_EQ(boxes()[0], browsertest::messageText(kMsgNoInfoOrImage));
    }
    EXPECT_EQ(info.props, nullptr);
  }
}

TEST_F(FileInfoTest, MissingOrDamagedNativeFilesFailQuietly) {
  FilebFileInfo info{};
  EXPECT_EQ(sysFilebReadFileInfo(inFolder("none.piw").c_str(), &info, 1), 0);
  // The length 9 counts two leading bytes and seven letters. Without it the string would end at
  // the zero byte and the file would hold one byte only.
  std::string damaged = file("damaged.piw", std::string("\x03\x00garbage", 9));
  EXPECT_EQ(sysFilebReadFileInfo(damaged.c_str(), &info, 1), 0);
  EXPECT_EQ(info.props, nullptr);
  EXPECT_EQ(info.propCount, 0);
  EXPECT_TRUE(released(damaged));
  EXPECT_TRUE(rk::shownBoxes().empty());
  EXPECT_EQ(sysFilebReadFileInfo(nullptr, &info, 1), 0);
}

// ---------------------------------------------------------------- listings and sorts

std::vector<std::string> namesOf(const FilebDirEntry* e) {
  std::vector<std::string> out;
  for (; e; e = e->next) out.push_back(e->fileName);
  return out;
}

void freeChain(FilebDirEntry* e) {
  while (e) {
    // The link has to be read before the entry is freed.
    FilebDirEntry* next = e->next;
    sysKrnlGlobalFreePtr(e);
    e = next;
  }
}

// A chain of entries with names (and DOS dates) in the folder.
FilebDirEntry* chainOf(const std::string& folder, const std::vector<std::pair<std::string, uint32_t>>& files) {
  FilebDirEntry* head = nullptr;
  // tail points at the link to fill next, first head itself, so the first entry needs no special
  // case and an empty list returns null.
  FilebDirEntry** tail = &head;
  for (const auto& [name, date] : files) {
    // The last entry's next is not set here; the end of the chain relies on the block arriving
    // zeroed.
    auto* e = static_cast<FilebDirEntry*>(sysKrnlGlobalAllocPtr(66, sizeof(FilebDirEntry)));
    std::snprintf(e->directory, sizeof e->directory, "%s", folder.c_str());
    std::snprintf(e->fileName, sizeof e->fileName, "%s", name.c_str());
    e->fileDate = date;
    *tail = e;
    tail = &e->next;
  }
  return head;
}

TEST_F(FileInfoTest, ListingsHoldThePlainFilesOfTheExtensionByName) {
  // d.syw has another extension, and e.piwx only begins with the wanted one; neither may be
  // listed.
  for (const char* name : {"b.piw", "A.PIW", "c.piw", "d.syw", "e.piwx"}) file(name);
  std::filesystem::create_directory(dir_ / "sub.piw");
  FilebDirEntry* first = nullptr;
  // A nonzero start value shows that the listing sets the count instead of adding to it.
  uint16_t count = 9;
  ASSERT_EQ(filebListDirectory(frame_, folder().c_str(), &first, &count, "piw"), 1);
  EXPECT_EQ(count, 3);
  EXPECT_EQ(namesOf(first), (std::vector<std::string>{"A.PIW", "b.piw", "c.piw"}));
  for (const FilebDirEntry* e = first; e; e = e->next) {
    EXPECT_EQ(std::string(e->directory), folder());
    EXPECT_EQ(e->match, 0u);
    EXPECT_EQ(e->fileDate, 0u);
  }
  freeChain(first);
  ASSERT_EQ(filebListDirectory(frame_, folder().c_str(), &first, &count, "p?w"), 1);
  EXPECT_EQ(count, 3);
  freeChain(first);
  ASSERT_EQ(filebListDirectory(frame_, folder().c_str(), &first, &count, "dxf"), 1);
  EXPECT_EQ(count, 0);
  // first still held the freed chain's address, so a listing without matches must store null
  // itself. Finding nothing counts as success, unlike the empty extension below.
  EXPECT_EQ(first, nullptr);
  EXPECT_TRUE(rk::shownBoxes().empty());
  EXPECT_EQ(filebListDirectory(frame_, folder().c_str(), &first, &count, ""), 0);
  EXPECT_EQ(boxes(), texts({kMsgNoExtensionTable}));
}

TEST_F(FileInfoTest, NameSortsIgnoreCaseBothWays) {
  struct Case {
    uint16_t mode;
    std::vector<std::string> order;
  };
  // Mode 1 sorts upwards, 2 downwards, and 3 leaves the order of the chain as built.
  const Case cases[] = {{1, {"A.piw", "b.piw", "c.piw"}}, {2, {"c.piw", "b.piw", "A.piw"}}, {3, {"b.piw", "A.piw", "c.piw"}}};
  for (const Case& c : cases) {
    FilebDirEntry* chain = chainOf(folder(), {{"b.piw", 1}, {"A.piw", 2}, {"c.piw", 3}});
    // The entry addresses are taken before the sort, to be compared with the links after it.
    FilebDirEntry* links[3] = {chain, chain->next, chain->next->next};
    EXPECT_EQ(sysFilebSortAppointFiles(chain, 3, c.mode), 1);
    EXPECT_EQ(namesOf(chain), c.order) << c.mode;
    EXPECT_EQ(chain->next, links[1]);  // contents move, the chain stays
    EXPECT_EQ(links[1]->next, links[2]);
    // Each entry's DOS date goes with its name.
    for (const FilebDirEntry* e = chain; e; e = e->next)
      EXPECT_EQ(e->fileDate, std::string(e->fileName) == "b.piw" ? 1u : std::string(e->fileName) == "A.piw" ? 2u : 3u);
    freeChain(chain);
  }
  FilebDirEntry* one = chainOf(folder(), {{"z.piw", 0}});
  EXPECT_EQ(sysFilebSortAppointFiles(one, 1, 2), 1);
  EXPECT_EQ(namesOf(one), std::vector<std::string>{"z.piw"});
  freeChain(one);
}

TEST_F(FileInfoTest, AttributeDateSortsPutUndatedFilesLastBothWays) {
  // Modes 4 and 8 order by the first date, modes 16 and 32 by the second. The values compare as
  // plain numbers: 990101 comes before 1061129, which comes before 1061201.
  ASSERT_EQ(saveDrawing(inFolder("a.piw"), dated(1061129, 1070105)), 1);
  ASSERT_EQ(saveDrawing(inFolder("b.piw"), dated(1061201, 1070105)), 1);
  ASSERT_EQ(saveDrawing(inFolder("c.piw"), dated(990101, 1070301)), 1);
  file("d.sy2");  // no attribute information
  file("e.piw", "not a drawing");  // unreadable
  struct Case {
    uint16_t mode;
    std::vector<std::string> order;
  };
  // In mode 32 the entries start in name order a, b, c; exchanging a with the later c gives c, b,
  // a, and the equal dates of b and a cause no further exchange.
  const Case cases[] = {
      {4, {"c.piw", "a.piw", "b.piw", "d.sy2", "e.piw"}},
      {8, {"b.piw", "a.piw", "c.piw", "d.sy2", "e.piw"}},
      {16, {"a.piw", "b.piw", "c.piw", "d.sy2", "e.piw"}},
      {32, {"c.piw", "b.piw", "a.piw", "d.sy2", "e.piw"}},  // an exchange sort: c passes a, then b
  };
  for (const Case& c : cases) {
    rk::clearShownBoxes();
    // Built in reverse name order, so that an untouched chain matches no expected order.
    FilebDirEntry* chain = chainOf(folder(), {{"e.piw", 0}, {"d.sy2", 0}, {"c.piw", 0}, {"b.piw", 0}, {"a.piw", 0}});
    EXPECT_EQ(sysFilebSortAppointFiles(chain, 5, c.mode), 1);
    EXPECT_EQ(namesOf(chain), c.order) << c.mode;
    freeChain(chain);
  }
  // Two files of equal updated dates keep their name order both ways.
  for (uint16_t mode : {16, 32}) {
    FilebDirEntry* chain = chainOf(folder(), {{"b.piw", 0}, {"a.piw", 0}});
    EXPECT_EQ(sysFilebSortAppointFiles(chain, 2, mode), 1);
    EXPECT_EQ(namesOf(chain), (std::vector<std::string>{"a.piw", "b.piw"})) << mode;
    freeChain(chain);
  }
}

TEST_F(FileInfoTest, DosDateSortsCompareTheDayOnly) {
  auto dos = [](int y, int m, int d, int hour) {
    // The day goes in the low 16 bits and the hour in the high ones: 29 November 2006 gives 26 <<
    // 9 | 11 << 5 | 29 = 13693. Comparing whole values would therefore rank the hour above the
    // day. The cast precedes the last shift because 18 << 11 moved up by 16 does not fit a signed
    // int.
    return static_cast<uint32_t>(((y - 1980) << 9) | (m << 5) | d) | static_cast<uint32_t>(hour << 11) << 16;
  };
  struct Case {
    uint16_t mode;
    std::vector<std::string> order;
  };
  // Here mode 4 puts the later day first and 8 the earlier, the reverse of the attribute date
  // sort. Mode 1 goes by name, and mode 16 returns 1 with the chain as built.
  const Case cases[] = {
      {4, {"dec.dxf", "nov-early.dxf", "nov-late.dxf"}},
      {8, {"nov-late.dxf", "nov-early.dxf", "dec.dxf"}},
      {1, {"dec.dxf", "nov-early.dxf", "nov-late.dxf"}},
      {16, {"nov-late.dxf", "nov-early.dxf", "dec.dxf"}},  // not a mode of this sort
  };
  for (const Case& c : cases) {
    FilebDirEntry* chain = chainOf(folder(), {{"nov-late.dxf", dos(2006, 11, 29, 18)},
                                              {"nov-early.dxf", dos(2006, 11, 29, 8)},
                                              {"dec.dxf", dos(2006, 12, 1, 9)}});
    EXPECT_EQ(sysFilebSortDirEntries(chain, 3, c.mode), 1);
    EXPECT_EQ(namesOf(chain), c.order) << c.mode;
    for (const FilebDirEntry* e = chain; e; e = e->next) {
      if (std::string(e->fileName) == "dec.dxf") {
        EXPECT_EQ(e->fileDate, dos(2006, 12, 1, 9));
      }
    }
    freeChain(chain);
  }
  // Two files of one day keep their order whatever their times.
  for (uint16_t mode : {4, 8}) {
    FilebDirEntry* chain = chainOf(folder(), {{"late.dxf", dos(2006, 11, 29, 18)}, {"early.dxf", dos(2006, 11, 29, 8)}});
    EXPECT_EQ(sysFilebSortDirEntries(chain, 2, mode), 1);
    EXPECT_EQ(namesOf(chain), (std::vector<std::string>{"late.dxf", "early.dxf"})) << mode;
    freeChain(chain);
  }
}

}  // namespace
