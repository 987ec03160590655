// File kinds by extension: every known extension in any case, unknown
// extensions (kind 11), names without an extension (0), points that belong
// to folder names, and paths far longer than a path buffer.
#include <gtest/gtest.h>

#include <string>

#include "RkFlBr32.h"
#include "RkPlatform.h"

namespace {

TEST(FileKinds, ClassifiesEveryNameByItsExtension) {
  struct Case {
    std::string path;
    FileKind kind;
  };
  const Case cases[] = {
      {"C:\\DATA\\A.piw", kFileKindPiw},
      {"c:\\data\\b.Sy3", kFileKindSy3},
      {"C:\\DATA.V2\\FILE", kFileKindNone},  // the last point belongs to a folder
      {"C:/DATA.V2/FILE", kFileKindNone},    // with either separator
      {"README", kFileKindNone},
      {"X.DWG", kFileKindDxf},
      {"X.TXT", kFileKindDxf},
      {"X.", kFileKindDxf},
      {"X.TVGX", kFileKindDxf},
      {".TVG", kFileKindTvg},
      {"a.b.sYw", kFileKindSyw},  // only the last point counts
      {"A.PIW", kFileKindPiw},   {"A.SYW", kFileKindSyw}, {"A.PI3", kFileKindPi3},
      {"A.SY3", kFileKindSy3},   {"A.pr3", kFileKindPr3}, {"A.sh3", kFileKindSh3},
      {"A.Vu2", kFileKindVu2},   {"A.sY2", kFileKindSy2}, {"A.PR2", kFileKindPr2},
      {"A.SH2", kFileKindSh2},   {"A.dxf", kFileKindDxf}, {"A.tvg", kFileKindTvg},
      {"A.syd", kFileKindSyd},
      {"C:\\" + std::string(rkSjis("図面")) + "\\A.PIW", kFileKindPiw},
      // A 0x5C trail byte after the point is no separator: an unknown extension.
      {"C:\\A." + std::string(rkSjis("表")), kFileKindDxf},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    EXPECT_EQ(sysFilebCheckFileExt(c.path.c_str()), c.kind);
  }
  EXPECT_EQ(sysFilebCheckFileExt(nullptr), kFileKindNone);
}

// Paths of 259 bytes and more are classified in place, without a copy that
// could overflow, by the same extension rule.
TEST(FileKinds, OverLongPathsAreClassifiedWithoutOverflow) {
  for (size_t length : {size_t{259}, size_t{260}, size_t{261}, size_t{4096}}) {
    SCOPED_TRACE(length);
    std::string folder = "C:\\" + std::string(length - 3 - 6, 'd') + "\\";
    EXPECT_EQ(sysFilebCheckFileExt((folder + "A.SYW").c_str()), kFileKindSyw);
    EXPECT_EQ(sysFilebCheckFileExt((folder + "A.XYZ").c_str()), kFileKindDxf);
    std::string dotted = "C:\\x.y" + std::string(length - 6, 'z');
    EXPECT_EQ(sysFilebCheckFileExt(dotted.c_str()), kFileKindDxf);
    dotted[dotted.size() / 2] = '\\';
    EXPECT_EQ(sysFilebCheckFileExt(dotted.c_str()), kFileKindNone);
  }
}

TEST(FileKinds, InfoMaskTellsWhatAKindCarries) {
  struct Case {
    const char* path;
    FileInfoMask mask;
  };
  const Case cases[] = {{"README", 0}, {"A.PR2", 0},  {"A.SY2", kFileInfoImage},
                        {"A.SH2", kFileInfoAttributes}, {"A.DXF", kFileInfoAttributes | kFileInfoImage},
                        {"A.PIW", kFileInfoAttributes | kFileInfoImage}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    EXPECT_EQ(rk::fileKindInfoMask(sysFilebCheckFileExt(c.path)), c.mask);
  }
}

}  // namespace
