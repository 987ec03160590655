// Blocks, INSERTs, MLINEs and LEADERs of real DXF files through the runner
// and the import: nested and mirrored INSERTs against an independent
// composition of their maps, blocks without names, an INSERT array with
// attributes, and the MLINEs and leader of one drawing in three versions.
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "RkDB32/access.h"
#include "RkDXF32/import_blocks.h"
#include "RkKinds.h"
#include "import_fixture.h"

namespace {

using dxftest::Param;

namespace fs = std::filesystem;
constexpr double kPi = 3.14159265358979323846;

// ---------------------------------------------------------------- an independent reading
// The group pairs of a DXF text file, read plainly.
struct Pair {
  int code;
  std::string value;
};

std::vector<Pair> pairsOf(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::vector<Pair> out;
  std::string code, value;
  auto chomp = [](std::string& s) {
    while (!s.empty() && (s.back() == '\r' || s.back() == ' ')) s.pop_back();
  };
  while (std::getline(in, code) && std::getline(in, value)) {
    chomp(code), chomp(value);
    out.push_back({std::atoi(code.c_str()), value});
  }
  return out;
}

// x' = a x + b y + e, y' = c x + d y + f.
struct Affine {
  double a = 1, b = 0, c = 0, d = 1, e = 0, f = 0;
  Vector operator()(Vector p) const { return {a * p.x + b * p.y + e, c * p.x + d * p.y + f}; }
  Affine operator*(const Affine& o) const {
    return {a * o.a + b * o.c, a * o.b + b * o.d, c * o.a + d * o.c, c * o.b + d * o.d, a * o.e + b * o.f + e,
            c * o.e + d * o.f + f};
  }
};

struct Ref {
  std::string name;
  Vector at{0, 0};
  double sx = 1, sy = 1, degrees = 0;
  // Block point to the INSERT's parent: move, turn, scale, less the base.
  Affine map(Vector base) const {
    double r = degrees * kPi / 180, cs = std::cos(r), sn = std::sin(r);
    Affine turnScale{cs * sx, -sn * sy, sn * sx, cs * sy, 0, 0};
    Affine t = turnScale * Affine{1, 0, 0, 1, -base.x, -base.y};
    t.e += at.x, t.f += at.y;
    return t;
  }
};

struct Item {
  bool isLine;
  Vector p0{}, p1{};
  Ref ref;
};

struct BlockDef {
  Vector base{0, 0};
  std::vector<Item> items;
};

// The LINEs and INSERTs of an entity list from pairs[i] (a pair of code 0) to `end`.
size_t readItems(const std::vector<Pair>& pairs, size_t i, const char* end, std::vector<Item>* items) {
  while (i < pairs.size() && !(pairs[i].code == 0 && pairs[i].value == end)) {
    const std::string kind = pairs[i].value;
    Item item{kind == "LINE", {}, {}, {}};
    size_t j = i + 1;
    for (; j < pairs.size() && pairs[j].code != 0; j++) {
      double v = std::atof(pairs[j].value.c_str());
      switch (pairs[j].code) {
        case 2: item.ref.name = pairs[j].value; break;
        case 10: item.p0.x = v, item.ref.at.x = v; break;
        case 20: item.p0.y = v, item.ref.at.y = v; break;
        case 11: item.p1.x = v; break;
        case 21: item.p1.y = v; break;
        case 41: item.ref.sx = v; break;
        case 42: item.ref.sy = v; break;
        case 50: item.ref.degrees = v; break;
        default: break;
      }
    }
    if (kind == "LINE" || kind == "INSERT") items->push_back(item);
    i = j;
  }
  return i;
}

struct Drawing {
  std::map<std::string, BlockDef> blocks;
  std::vector<Item> entities;
};

Drawing drawingOf(const fs::path& path) {
  std::vector<Pair> pairs = pairsOf(path);
  Drawing d;
  for (size_t i = 0; i + 1 < pairs.size(); i++) {
    if (pairs[i].code == 0 && pairs[i].value == "BLOCK") {
      std::string name;
      BlockDef def;
      size_t j = i + 1;
      for (; pairs[j].code != 0; j++) {
        if (pairs[j].code == 2) name = pairs[j].value;
        if (pairs[j].code == 10) def.base.x = std::atof(pairs[j].value.c_str());
        if (pairs[j].code == 20) def.base.y = std::atof(pairs[j].value.c_str());
      }
      i = readItems(pairs, j, "ENDBLK", &def.items);
      d.blocks.emplace(name, def);
    } else if (pairs[i].code == 2 && pairs[i].value == "ENTITIES") {
      readItems(pairs, i + 1, "ENDSEC", &d.entities);
    }
  }
  return d;
}

// Every line the INSERT draws, in file order, through its maps.
void expand(const Drawing& d, const Item& insert, const Affine& outer, std::vector<std::pair<Vector, Vector>>* out) {
  auto it = d.blocks.find(insert.ref.name);
  if (it == d.blocks.end()) return;
  Affine m = outer * insert.ref.map(it->second.base);
  for (const Item& item : it->second.items) {
    if (item.isLine) out->push_back({m(item.p0), m(item.p1)});
    else expand(d, item, m, out);
  }
}

// ---------------------------------------------------------------- the tests
class CorpusBlocks : public dxftest::ImportTest {
 protected:
  bool load(const char* relative) {
    fs::path source = rktest::corpusDir() / relative;
    if (!fs::exists(source)) return false;
    while (DrawingId d = sysDbGetFirstID()) tvsDbDelete(d);
    id = sysDbWorkNewCreate();
    DocIoInfo info{};
    info.lockHandle = -1;
    EXPECT_EQ(sysLoadDxfFile(id, rk::enginePath(source.string()).c_str(), &info), 1);
    return true;
  }
};

TEST_F(CorpusBlocks, NestedMirroredInsertsMatchTheirComposedMaps) {
  const char* file = "ezdxf/examples_dxf/insert_bricscad_level_1.dxf";
  if (!load(file)) GTEST_SKIP() << "corpus missing";
  EXPECT_EQ(ofKind(kEntSymb).size(), 6u);
  Drawing d = drawingOf(rktest::corpusDir() / file);
  std::vector<std::pair<Vector, Vector>> want;
  for (const Item& e : d.entities)
    if (!e.isLine) expand(d, e, Affine{}, &want);
  // The runner turns the file's own LWPOLYLINEs into POLYLINEs: only members are compared.
  std::vector<EntRecord*> lines;
  for (EntRecord* e : ofKind(kEntLine))
    if (e->symbol) lines.push_back(e);
  ASSERT_EQ(lines.size(), want.size());
  ASSERT_FALSE(want.empty());
  for (size_t i = 0; i < lines.size(); i++) {
    SCOPED_TRACE(i);
    Param p(lines[i]);
    EXPECT_NEAR(p.p.line.start.x, want[i].first.x, 1e-9);
    EXPECT_NEAR(p.p.line.start.y, want[i].first.y, 1e-9);
    EXPECT_NEAR(p.p.line.end.x, want[i].second.x, 1e-9);
    EXPECT_NEAR(p.p.line.end.y, want[i].second.y, 1e-9);
  }
}

TEST_F(CorpusBlocks, BlocksWithoutNamesAreIndexed) {
  const char* file = "ezdxf/integration_tests/data/r12_blocks_with_no_names.dxf";
  if (!load(file)) GTEST_SKIP() << "corpus missing";
  dxftest::OpenFile f((rktest::corpusDir() / file).string());
  dxfBeginRead(f.handle);
  DxfGroup g{};
  ASSERT_EQ(dxfSkipUntil(f.handle, 2, "BLOCKS", &g), 1);
  EXPECT_EQ(dxfIndexBlocks(sysDbGetCtrlPtr(id), f.handle, &prm), 4);
  EXPECT_NE(dxfFindBlockEntry("$Model_Space"), nullptr);
  EXPECT_NE(dxfFindBlockEntry(""), nullptr);
  dxfFreeBlockIndex();
}

TEST_F(CorpusBlocks, ArrayInsertWithAttributes) {
  if (!load("ezdxf/examples_dxf/multi_insert_with_attribs.dxf")) GTEST_SKIP() << "corpus missing";
  std::vector<EntRecord*> all = dxftest::entityList(id);
  ASSERT_GE(all.size(), 4u);
  for (int i = 0; i < 3; i++) {
    EXPECT_EQ(all[i]->kind, kEntAtex);
    EXPECT_EQ(all[i]->symbol, 0);
  }
  ASSERT_EQ(all[3]->kind, kEntSymb);
  Param symbol(all[3]);
  EXPECT_STREQ(symbol.p.symb.name, "SFLAG");
  for (size_t i = 4; i < all.size(); i++) EXPECT_EQ(all[i]->symbol, 1);
  EXPECT_EQ(ofKind(kEntSymb).size(), 1u);
  EXPECT_EQ(ofKind(kEntCirc).size(), 25u);
  EXPECT_EQ(ofKind(kEntLine).size() % 25, 0u);
}

// One drawing saved in three versions, each a test of its own (they take a while).
class CorpusMlines : public CorpusBlocks, public ::testing::WithParamInterface<const char*> {};

TEST_P(CorpusMlines, MlinesAndLeaderOfTheDrawing) {
  if (!load(GetParam())) GTEST_SKIP() << "corpus missing";
  // Each MLINE symbol and the lines that follow it up to the next symbol.
  std::vector<std::pair<std::string, int>> mlines;
  for (EntRecord* e : dxftest::entityList(id)) {
    if (e->kind == kEntSymb) {
      Param p(e);
      std::string name = p.p.symb.name;
      mlines.push_back({name.rfind("SMLN", 0) == 0 ? name : "", 0});
    } else if (e->kind == kEntLine && e->symbol && !mlines.empty() && !mlines.back().first.empty()) {
      mlines.back().second++;
    }
  }
  std::vector<std::pair<std::string, int>> found;
  for (const auto& m : mlines)
    if (!m.first.empty()) found.push_back(m);
  EXPECT_EQ(found, (std::vector<std::pair<std::string, int>>{{"SMLN0001", 14}, {"SMLN0002", 2}, {"SMLN0003", 2}}));
  std::vector<EntRecord*> leaders = ofKind(kEntLlin);
  ASSERT_EQ(leaders.size(), 1u);
  EXPECT_EQ(leaders[0]->pointCount, 4);
}

INSTANTIATE_TEST_SUITE_P(Versions, CorpusMlines,
                         ::testing::Values("acadsharp/sample_AC1015_ascii.dxf", "acadsharp/sample_AC1018_ascii.dxf",
                                           "acadsharp/sample_AC1032_ascii.dxf"));

}  // namespace
