// The bytes a save writes: the directory and its sections, the items and
// their order, the file information and property items, record lengths by
// chain, records of any size in sequence, record kinds by generation and
// the tiny values.
#include <bit>
#include <cmath>
#include <limits>

#include "../../drawingfile/file_io.h"
#include "native_file_fixture.h"

namespace nftest {
namespace {

class NativeLayoutTest : public NativeFileTest {};

TEST_F(NativeLayoutTest, EmptyDrawingHasRevisionInfoAndEntitySectionsInOrder) {
  DrawingId id = tvsDbNewCreate();
  ASSERT_EQ(save(id, path("empty.PIW")), 1);
  Bytes b = readAll(path("empty.PIW"));
  std::vector<SectionAt> dir = directoryOf(b);
  ASSERT_EQ(dir.size(), 3u);
  EXPECT_EQ(dir[0].id, 0);
  EXPECT_EQ(dir[1].id, 2);
  EXPECT_EQ(dir[2].id, 3);
  // Three entries fill just 2 + 3 * 10 = 32 bytes, yet the first section starts at 62, so its
  // start can't be worked out from the entry count.
  EXPECT_EQ(dir[0].offset, 62u);
  // The revision text has no terminating zero: its 21 characters run from 62 to 83, where section
  // 2 begins.
  EXPECT_EQ(std::string(b.begin() + 62, b.begin() + 62 + dir[0].length), "T-Vorn Larchet V4.0/W");
  EXPECT_EQ(dir[1].offset, dir[0].offset + dir[0].length);
  EXPECT_EQ(dir[2].offset, dir[1].offset + dir[1].length);
  EXPECT_EQ(dir[2].offset + dir[2].length, b.size()) << "the entity section ends the file";
  EXPECT_EQ(dir[2].length, 4u) << "only the entity-number value";

  std::vector<uint16_t> order;
  for (const ItemAt& i : itemsOf(b)) order.push_back(i.id);
  // Items do not stand in order of their ids: 5 and 10 come after 11, and 7 is last. Item 2, the
  // property list, is absent because the drawing was saved without properties.
  EXPECT_EQ(order, (std::vector<uint16_t>{0, 1, 3, 4, 8, 9, 11, 5, 10, 7}));
  ItemAt info = itemOf(b, 0);
  EXPECT_EQ(info.length, 11u);
  EXPECT_EQ(u16At(b, info.offset), 0x61);
  struct Size {
    uint16_t id;
    uint32_t length;
  };
  for (Size s : {Size{3, 48}, Size{7, 16}, Size{8, 65}, Size{9, 29}, Size{10, 149}, Size{11, 4}}) {
    SCOPED_TRACE(s.id);
    EXPECT_EQ(itemOf(b, s.id).length, s.length);
  }
  ItemAt pic = itemOf(b, 1);
  // The entity count is the last 32-bit value of item 1, so it is found from the item's end.
  EXPECT_EQ(u32At(b, pic.offset + pic.length - 4), 0u) << "entity count";
}

TEST_F(NativeLayoutTest, FileInformationTextsAndPropertiesAreWrittenWhenPresent) {
  DrawingId id = tvsDbNewCreate();
  // Zeroed records leave the third name empty. That name ends the list, so two properties are
  // written although propCount says 3.
  PropDataRec props[3] = {};
  std::strcpy(props[0].name, "MAT");
  std::strcpy(props[0].value, "SS400");
  std::strcpy(props[1].name, "W");
  FilebFileInfo fi{};
  fi.created = 1261215;
  fi.updated = 1261216;
  std::strcpy(fi.projectName, "PRJ");
  std::strcpy(fi.password, "pw");
  fi.propCount = 3;
  fi.props = props;
  ASSERT_EQ(save(id, path("info.PIW"), 0, &fi), 1);
  Bytes b = readAll(path("info.PIW"));
  ItemAt info = itemOf(b, 0);
  // An item without texts has the mask 0x61; the two texts add one bit each, giving 0x73.
  EXPECT_EQ(u16At(b, info.offset), 0x61 | 0x02 | 0x10);
  // A text is a 16-bit length and its characters: "PRJ" takes 2 + 3 bytes and "pw" 2 + 2, so the
  // item grows from 11 to 20 bytes.
  EXPECT_EQ(info.length, 11u + 2 + 3 + 2 + 2);
  EXPECT_EQ(u32At(b, info.offset + info.length - 8), 1261215u);
  ItemAt list = itemOf(b, 2);
  ASSERT_NE(list.id, 0xFFFF);
  EXPECT_EQ(b[list.offset], 2) << "the list ends at the first empty name";
  // One count byte, then name and value of each property, both with a 16-bit length. MAT with
  // SS400 takes 12 bytes and W with its empty value 5, so 18 in total; an empty value still writes
  // its length.
  EXPECT_EQ(list.length, 1u + (2 + 3 + 2 + 5) + (2 + 1 + 2 + 0));

  // fi still points at props, so emptying the first name changes what the next save sees, with
  // propCount left at 3.
  std::strcpy(props[0].name, "");
  ASSERT_EQ(save(id, path("noprops.PIW"), 0, &fi), 1);
  EXPECT_EQ(itemOf(readAll(path("noprops.PIW")), 2).id, 0xFFFF) << "no list when the first name is empty";

  int32_t file = OpenFile32(path("info.PIW").c_str(), OF_READ);
  FilebFileInfo back{};
  EXPECT_EQ(sysReadFileInfo(file, &back), 1);
  EXPECT_STREQ(back.projectName, "PRJ");
  EXPECT_STREQ(back.password, "pw");
  EXPECT_EQ(back.updated, 1261216u);
  EXPECT_EQ(sysReadProperty(file, &back), 1);
  ASSERT_EQ(back.propCount, 2);
  EXPECT_STREQ(back.props[0].value, "SS400");
  EXPECT_STREQ(back.props[2].name, "") << "the extra record";
  // The reader allocates the property records and the caller frees them.
  sysKrnlGlobalFreePtr(back.props);
  CloseHandle(reinterpret_cast<HANDLE>(static_cast<intptr_t>(file)));
}

// The record length of the first record of section 3.
uint32_t firstRecordLength(const Bytes& b, uint8_t* kind) {
  // The first record starts 4 bytes into the section, behind the entity-number value: a kind byte,
  // then the length. The length is 32 bits wide for kEntWinObj and 16 bits for other kinds.
  SectionAt s = sectionOf(b, 3);
  *kind = b.at(s.offset + 4);
  return *kind == kEntWinObj ? u32At(b, s.offset + 5) : u16At(b, s.offset + 5);
}

// Works out the expected length from the entity in memory. An empty chain takes no bytes at all,
// not even a count, while one in use adds a 16-bit count and its elements. A line with two points
// gives 18 + 2 + 32 = 52. The kind byte and the length field are not part of it.
uint32_t chainBytes(const EntRecord* e) {
  uint32_t n = 18;
  if (e->pointCount) n += 2 + 16u * e->pointCount;
  if (e->realCount) n += 2 + 8u * e->realCount;
  if (e->intCount) n += 2 + 4u * e->intCount;
  if (e->textLength) n += 2 + e->textLength;
  if (e->propCount) n += 2 + 82u * e->propCount;
  return n;
}

TEST_F(NativeLayoutTest, RecordLengthIsTheHeadAndMaskPlusEachChain) {
  struct Row {
    const char* name;
    EntRecord* (*make)(DrawingId);
  };
  const Row rows[] = {
      {"line", [](DrawingId id) { return putLine(id, 0, 0, 10, 5); }},
      {"circle", [](DrawingId id) { return putCircle(id, 1, 1, 4); }},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    DrawingId id = tvsDbNewCreate();
    EntRecord* e = row.make(id);
    ASSERT_NE(e, nullptr);
    std::string file = path(std::string(row.name) + ".PIW");
    ASSERT_EQ(save(id, file), 1);
    Bytes b = readAll(file);
    uint8_t kind = 0;
    EXPECT_EQ(firstRecordLength(b, &kind), chainBytes(e));
    EXPECT_EQ(kind, e->kind);
    ItemAt pic = itemOf(b, 1);
    EXPECT_EQ(u32At(b, pic.offset + pic.length - 4), 1u) << "entity count";
    tvsDbDelete(id);
  }
}

// A copy of a line with room for the chains a kind needs.
EntRecord* derived(DrawingId id, uint8_t kind, uint16_t points, std::vector<uint32_t> ints) {
  EntRecord* line = putLine(id, 0, 0, 10, 5);
  DbCtrl* db = sysDbGetCtrlPtr(id);
  EntRecord* e = nullptr;
  if (!line || !sysDbExtCopyEntData(db, line, points, 0, static_cast<uint16_t>(ints.size()), 0, db, &e, 0) || !e) {
    return nullptr;
  }
  // An erased entity is not saved, so the copy takes the line's place; in a drawing that held
  // nothing else it becomes the first record, which is where firstRecordLength looks.
  line->flags |= kEntFlagErased;
  e->kind = kind;
  PointNode* p = e->points;
  for (uint16_t i = 0; i < e->pointCount && p; ++i, p = p->next) p->x = i, p->y = 2.0 * i;
  IntNode* n = e->ints;
  // Relies on the copy having as many int nodes as there are values, which is why the count passed
  // above comes from the same vector.
  for (uint32_t v : ints) n->value = v, n = n->next;
  return e;
}

// Records of every size follow each other whole, past the writer's buffer
// and a record's first room: the lengths walk the section to its end, and
// every line's coordinates stand where its record puts them.
TEST_F(NativeLayoutTest, RecordsOfAnySizeFollowEachOtherWhole) {
  DrawingId id = tvsDbNewCreate();
  // Kind and length (3), head and mask (18), point count (2) and two points of 16 bytes make 55
  // bytes.
  constexpr int kLineRecordBytes = 3 + 18 + 2 + 32;
  // The division rounds down, so the lines alone may end just short of two buffers; the 600-point
  // record behind them adds more than 9600 bytes.
  constexpr int kLines = static_cast<int>(2 * nf::kWriteBufferBytes / kLineRecordBytes);  // past the buffer twice
  // The coordinates depend on i, so a lost, repeated or shifted record shows up as a wrong number
  // at its place.
  for (int i = 0; i < kLines; ++i) ASSERT_NE(putLine(id, i, -i, i + 0.5, 2.0 * i), nullptr);
  EntRecord* many = derived(id, kEntLine, 600, {});
  ASSERT_NE(many, nullptr);
  std::string file = path("many.PIW");
  ASSERT_EQ(save(id, file), 1);
  Bytes b = readAll(file);
  ASSERT_GT(b.size(), 2 * nf::kWriteBufferBytes);
  SectionAt s = sectionOf(b, 3);
  size_t at = s.offset + 4, end = s.offset + s.length;
  int records = 0;
  // Steps by the stored length plus the 3 bytes in front of it, 55 for a line. One wrong length
  // throws off the records after it, and the walk then misses the section's end.
  for (; at + 3 <= end; at += 3 + u16At(b, at + 1), ++records) {
    // The long record comes last. It is still stepped over and counted, but the line coordinates
    // don't apply to it.
    if (records >= kLines) continue;
    size_t points = at + 3 + 18 + 2;  // after the kind, the length, the head and mask, and the point count
    EXPECT_EQ(f64At(b, points), records) << records;
    EXPECT_EQ(f64At(b, points + 8), -records) << records;
    EXPECT_EQ(f64At(b, points + 24), 2.0 * records) << records;
  }
  EXPECT_EQ(at, end) << "the lengths end with the section";
  EXPECT_EQ(records, kLines + 1);
  tvsDbDelete(id);
}

TEST_F(NativeLayoutTest, RecordKindsFollowTheGeneration) {
  struct Row {
    const char* revision;
    uint8_t kind;
    uint16_t points;
    std::vector<uint32_t> ints;
    uint8_t written;
  };
  // The generation comes from the revision text handed to the save, but the entity's ints matter
  // too. Under V3.0 a kEntSytx is written as 11 with the int 0 and as 54 with 3; under V4.0 a
  // kEntParamr is written as 53 or 45 depending on its second int.
  const Row rows[] = {
      {"T-Vorn Larchet V4.0/W", kEntSytx, 2, {0}, 54},
      {"T-Vorn Larchet V3.0/W", kEntSytx, 2, {0}, 11},
      {"T-Vorn Larchet V3.0/W", kEntSytx, 2, {3}, 54},
      {"T-Vorn Larchet V4.0/W", kEntParamr, 3, {1, 5}, 53},
      {"T-Vorn Larchet V4.0/W", kEntParamr, 3, {1, 2}, 45},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(std::string(row.revision) + " kind " + std::to_string(row.kind));
    DrawingId id = tvsDbNewCreate();
    ASSERT_NE(derived(id, row.kind, row.points, row.ints), nullptr);
    FilebFileInfo fi{};
    std::strcpy(fi.revision, row.revision);
    std::string file = path("kind.PIW");
    ASSERT_EQ(save(id, file, 0, &fi), 1);
    uint8_t kind = 0;
    firstRecordLength(readAll(file), &kind);
    EXPECT_EQ(kind, row.written);
    tvsDbDelete(id);
  }
}

TEST_F(NativeLayoutTest, TinyValuesKeepTheirSign) {
  DrawingId id = tvsDbNewCreate();
  EntRecord* line = putLine(id, 0, 0, 10, 5);
  ASSERT_NE(line, nullptr);
  // Set in the node after the put, so the tiny values are in the entity when the save starts.
  line->points->x = -1e-15;
  line->points->y = 1e-14;
  ASSERT_EQ(save(id, path("tiny.PIW")), 1);
  // The save tidies the entity in memory as well as the bytes, so a drawing that stays open agrees
  // with its file.
  EXPECT_EQ(double{line->points->x}, -1e-12) << "the entity keeps the written value";
  EXPECT_EQ(double{line->points->y}, 1e-12);
  Bytes b = readAll(path("tiny.PIW"));
  SectionAt s = sectionOf(b, 3);
  // Skips the entity-number value (4), kind (1), length (2), head (17), mask (1) and point count
  // (2): the first x stands 27 bytes into the section.
  size_t points = s.offset + 4 + 1 + 2 + 17 + 1 + 2;
  EXPECT_EQ(f64At(b, points), -1e-12);
  EXPECT_EQ(f64At(b, points + 8), 1e-12);
}

// Only a value strictly between zero and the tiny magnitude is tidied:
// zeros of either sign, the bound itself, numbers past it and non-numbers
// are written as they stand.
TEST_F(NativeLayoutTest, TidyingTouchesOnlyValuesBetweenZeroAndTheBound) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  const double denormal = std::numeric_limits<double>::denorm_min();
  struct Row {
    double in, out;
  };
  const Row rows[] = {{0.0, 0.0},         {-0.0, -0.0},      {1e-12, 1e-12},    {-1e-12, -1e-12},
                      {9.9e-13, 1e-12},   {-denormal, -1e-12}, {denormal, 1e-12}, {1.0000001e-12, 1.0000001e-12},
                      {inf, inf},         {-inf, -inf},      {nan, nan},        {-3.5, -3.5}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.in);
    DrawingId id = tvsDbNewCreate();
    EntRecord* line = putLine(id, 0, 0, 10, 5);
    ASSERT_NE(line, nullptr);
    line->points->x = row.in;
    ASSERT_EQ(save(id, path("bound.PIW")), 1);
    Bytes b = readAll(path("bound.PIW"));
    size_t at = sectionOf(b, 3).offset + 4 + 1 + 2 + 17 + 1 + 2;
    uint64_t written = u32At(b, at) | (static_cast<uint64_t>(u32At(b, at + 4)) << 32);
    // Compares bit patterns because == can't tell -0.0 from 0.0 and is false for a NaN even
    // against itself.
    EXPECT_EQ(written, std::bit_cast<uint64_t>(row.out)) << f64At(b, at);
    tvsDbDelete(id);
  }
}

TEST_F(NativeLayoutTest, UnknownRevisionFailsAndWritesNothing) {
  DrawingId id = tvsDbNewCreate();
  FilebFileInfo fi{};
  std::strcpy(fi.revision, "T-Vorn Larchet V9.9/W");
  EXPECT_EQ(save(id, path("bad.PIW"), 0, &fi), 0);
  EXPECT_FALSE(std::filesystem::exists(path("bad.PIW")));
  // A failed save may leave neither the target nor a .TMP file of the same name behind.
  EXPECT_FALSE(std::filesystem::exists(path("bad.TMP")));
}

}  // namespace
}  // namespace nftest
