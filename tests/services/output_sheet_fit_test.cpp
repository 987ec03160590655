// A sheet read from a drawing file is fitted to the plot device's paper at
// its own scale, corner 0 and the angle staying; it stays as saved when it
// already fits, when its scale is not positive and when there is no plot
// device to ask.
#include <cmath>

#include "RkFile32.h"
#include "RkKinds.h"
#include "output_fixture.h"

namespace {

using outtest::OutputTest;

class SheetFit : public OutputTest {
 protected:
  // A drawing holding one sheet, saved; the file.
  std::string saved(const ShetParam& sheet) {
    DrawingId id = sysDbWorkNewCreate();
    EXPECT_NE(id, 0);
    EXPECT_EQ(tvsDbPutShet(id, &sheet, nullptr), 1);
    std::string file = rk::enginePath((rktest::makeTempDir("sheet") / "s.piw").string());
    FilebFileInfo info{};
    DocIoInfo io{1.0, 0, 0, 0, 0, 0, 0, 0, 0, 0, -1};
    EXPECT_EQ(sysFileSavePicture(id, file.c_str(), &info, &io), 1);
    tvsDbDelete(id);
    return file;
  }
  // The corners of the first sheet of the file once loaded.
  std::vector<Vector> loadedCorners(const std::string& file) {
    DrawingId id = tvsDbNewCreate();
    DocIoInfo io{1.0, 0, 0, 0, 0, 0, 0, 0, 6, 0, -1};
    std::vector<Vector> corners;
    EXPECT_EQ(sysFileLoadPicture(id, file.c_str(), nullptr, nullptr, &io), 1);
    FindHndl find{};
    EntityHndl h{};
    for (int more = tvsEnthGetFirst(id, &find, &h); more; more = tvsEnthGetNext(&find, &h)) {
      if (!h.ent || h.ent->kind != kEntShet) continue;
      for (uint16_t i = 0; i < 4; ++i)
        if (PointNode* p = sysDbGetEntVect(h.ent, i)) corners.push_back({p->x, p->y});
      break;
    }
    tvsDbDelete(id);
    return corners;
  }
  static ShetParam sheet(double width, double height, double scale, double angle = 0, Vector at = {10, 20}) {
    ShetParam s{};
    double c = std::cos(angle), n = std::sin(angle);
    auto corner = [&](double x, double y) { return Vector{at.x + x * c - y * n, at.y + x * n + y * c}; };
    s.corners[0] = corner(0, 0);
    s.corners[1] = corner(width, 0);
    s.corners[2] = corner(width, height);
    s.corners[3] = corner(0, height);
    s.angle = angle;
    s.scale = scale;
    return s;
  }
  static void expectCorners(const std::vector<Vector>& got, const ShetParam& want) {
    ASSERT_EQ(got.size(), 4u);
    for (size_t i = 0; i < 4; ++i) {
      SCOPED_TRACE(i);
      EXPECT_NEAR(got[i].x, want.corners[i].x, 1e-9);
      EXPECT_NEAR(got[i].y, want.corners[i].y, 1e-9);
    }
  }
};

TEST_F(SheetFit, ASheetFollowsThePlotPaperAtItsScale) {
  pdfPrinter("paper=A4\n");
  struct Case {
    const char* why;
    ShetParam saved;
    ShetParam loaded;
  } cases[] = {
      {"100 x 100 at 1 becomes A4", sheet(100, 100, 1), sheet(210, 297, 1)},
      {"at scale 0.5 twice the paper", sheet(100, 100, 0.5), sheet(420, 594, 0.5)},
      {"turned, corner 0 and the angle stay", sheet(50, 80, 1, 0.5), sheet(210, 297, 1, 0.5)},
      {"already the paper stays", sheet(210, 297, 1), sheet(210, 297, 1)},
      {"within a millionth stays", sheet(210 + 5e-7, 297, 1), sheet(210 + 5e-7, 297, 1)},
      {"a scale of zero stays", sheet(100, 100, 0), sheet(100, 100, 0)},
      {"a negative scale stays", sheet(100, 100, -2), sheet(100, 100, -2)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    expectCorners(loadedCorners(saved(c.saved)), c.loaded);
  }
}

TEST_F(SheetFit, WithoutAPlotDeviceTheSheetStaysAsSaved) {
  writeWinIni("[devices]\n");
  ASSERT_EQ(sysOutInitialize(), 1);
  ASSERT_EQ(sysOutGetEnable(1), 0);
  ShetParam s = sheet(100, 100, 1);
  expectCorners(loadedCorners(saved(s)), s);
}

}  // namespace
