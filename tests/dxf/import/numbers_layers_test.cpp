// How the import reads numbers and finds layers: every spelling of a real
// or an integer value reads as the C library reads it (the fast path for
// the common spelling must not change a value), and the layer lookup finds
// exactly this load's rows, the lowest row of a repeated name first.
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "RkDB32/access.h"
#include "RkKinds.h"
#include "import_fixture.h"

namespace {

using dxftest::r12;

class NumbersAndLayers : public dxftest::ImportTest {
 protected:
  void fresh() {
    while (DrawingId d = sysDbGetFirstID()) tvsDbDelete(d);
    id = sysDbWorkNewCreate();
  }
  // The first entity's record and parameters.
  bool firstEntity(EntRecord** record, EntParam* param) {
    FindHndl find{};
    EntityHndl h{};
    if (!tvsEnthGetFirst(id, &find, &h)) return false;
    *record = h.ent;
    return sysDbGetEntParam(h.ent, param) == 1;
  }
};

TEST_F(NumbersAndLayers, RealValuesReadAsTheCLibraryReadsThem) {
  const char* spellings[] = {
      "1.5",   "+1.5",  " 2.25",  "\t3",     "-0.125", ".5",     "-.5",     "5.",
      "1e3",   "1E-3",  "1e",     "2e+",     "7e-x",   "0x1p4",  "0X10",    "-0x8",
      "1e400", "-1e400", "1e-400", "4.9e-324", "2.2250738585072014e-308",
      "0.1",   "0.30000000000000004", "123456789012345678901234567890",
      "9007199254740993", "1.7976931348623157e308", "nan", "-inf", "infinity",
      "12abc", "1,5",   "--1",   "-",       ".",       "000123.4500", "-0",
      // around the bounds of the short-decimal path: 16 digits, 2^53
      "9007199254740992", "9007199254740.993", "1234567890123456", "12345678901234567",
      "0.000000000000001", "0.0000000000000001", "1.000000000000001", "-0.000", "1.2.3", "5..",
      "0.1234567890123456", "-4503599627370497.5", "-.", "18446744073709551617", "1.8446744073709551617",
      // fractions of zeros only
      "10.000000", "-5.000", "0.000000", "-0.000000", "123.0", "1000000000000000", "100000000000000.0",
      "9007199254740992.", "9007199254740.000", "9007199254740993.0", "1.000000000000000", "7.0000000000000001",
      "99999999.00000000",
  };
  for (const char* v : spellings) {
    SCOPED_TRACE(v);
    fresh();
    std::string line = std::string("0\nLINE\n8\n0\n10\n") + v + "\n20\n0\n11\n-777\n21\n0\n";
    ASSERT_EQ(readText(r12(line)), 1);
    double reference = std::strtod(v, nullptr);
    if (!std::isfinite(reference)) reference = 0;
    if (std::fabs(reference) > kDxfCoordinateMax) {  // read as it stands, such a line is refused
      EXPECT_EQ(dxfContext()->refusedCount, 1u);
      EXPECT_TRUE(dxftest::kindCounts(id).empty());
      continue;
    }
    EntRecord* record = nullptr;
    EntParam param{};
    ASSERT_TRUE(firstEntity(&record, &param));
    ASSERT_EQ(record->kind, kEntLine);
    EXPECT_EQ(param.line.start.x, reference);
  }
}

TEST_F(NumbersAndLayers, IntegerValuesReadAsTheCLibraryReadsThem) {
  const char* spellings[] = {"7",  "+7",  " 7",   "-7",   "0012", "3.9",  ".5", "-.5", "x",
                             "",   "0x10", "12abc", "-", "99999999999999999999", "-99999999999999999999",
                             "9223372036854775807", "-9223372036854775808", "256"};
  for (const char* v : spellings) {
    SCOPED_TRACE(v);
    DxfGroup g{};
    g.code = 62;
    std::strcpy(g.value, v);
    EXPECT_EQ(dxfColorMap(&g), dxfColorMapNumber(std::strtol(v, nullptr, 10)));
  }
}

TEST_F(NumbersAndLayers, LayerLookupFindsEveryRowOfThisLoad) {
  // Many names, so that the index's slots are shared; names that differ
  // only in case or by a prefix, and a repeated name.
  std::string table = "0\nTABLE\n2\nLAYER\n70\n255\n";
  std::vector<std::string> names;
  for (int i = 0; i < 250; i++) names.push_back("N" + std::to_string(i));
  for (const char* n : {"wall", "WALL", "WAL", "WALL2"}) names.push_back(n);
  names.push_back("WALL");  // repeated: the first row keeps the name
  for (size_t i = 0; i < names.size(); i++) table += "0\nLAYER\n2\n" + names[i] + "\n62\n" + std::to_string(10 + i % 200) + "\n";
  table += "0\nENDTAB\n";
  ASSERT_EQ(readText(r12("0\nLINE\n8\nWALL2\n10\n0\n20\n0\n11\n1\n21\n1\n", table)), 1);
  ASSERT_EQ(dxfContext()->layerCount, 255);
  for (size_t i = 0; i + 1 < names.size(); i++) {
    SCOPED_TRACE(names[i]);
    EXPECT_EQ(dxfFindLayer(names[i].c_str()), static_cast<int>(i));
  }
  EXPECT_EQ(dxfFindLayer("Wall"), -1);
  EXPECT_EQ(dxfFindLayer("WALL22"), -1);
  EXPECT_EQ(dxfFindLayer(""), -1);
  EntRecord* record = nullptr;
  EntParam param{};
  ASSERT_TRUE(firstEntity(&record, &param));
  EXPECT_EQ(record->layer, 254) << "the entity's layer is its row's number";

  // A second load with other rows: the lookup follows them, nothing of the
  // first load is found.
  fresh();
  ASSERT_EQ(readText(r12("", "0\nTABLE\n2\nLAYER\n70\n2\n0\nLAYER\n2\nWALL2\n0\nLAYER\n2\nN0\n0\nENDTAB\n")), 1);
  EXPECT_EQ(dxfFindLayer("WALL2"), 0);
  EXPECT_EQ(dxfFindLayer("N0"), 1);
  EXPECT_EQ(dxfFindLayer("N1"), -1);
  EXPECT_EQ(dxfFindLayer("WALL"), -1);
}

}  // namespace
