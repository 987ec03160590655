// The DXF engine on a 100 MB AC1015 drawing (made once in the build tree):
// analysis, read and write of the work file in process, in bytes of source
// per second. Texts are code page 932; entities of the kinds drawings are
// made of, dimensions with their blocks.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "RkDxfEngine.h"
#include "RkPlatform.h"
#include "dxf_group_writer.h"

namespace fs = std::filesystem;

namespace {

// Generates a large DXF file as group code and value pairs, then times passes of analyse, read and
// write over it. The tables and blocks come first, so that the layers and block names used by the
// entities are already defined; the entity groups then repeat until the writer's byte count
// reaches the target. The write call receives no source, so it depends on what the preceding calls
// left in the engine, and the order must stay.
constexpr size_t kTargetBytes = 100u << 20;
constexpr int kDimensionBlocks = 500;

using Writer = rkbench::DxfGroupWriter;

// Names run from *D0 to *D499, the range the DIMENSION entities choose from. Flag 70 = 1 marks an
// anonymous block.
void dimensionBlock(Writer& w, int n) {
  w.g(0, "BLOCK");
  w.g(8, "0");
  w.g(2, "*D" + std::to_string(n));
  w.g(70, "1");
  w.real(10, 0);
  w.real(20, 0);
  for (int k = 0; k < 3; ++k) {
    w.g(0, "LINE");
    w.g(8, "DIM");
    w.real(10, k * 10.0);
    w.real(20, 0);
    w.real(11, k * 10.0 + 5.5);
    w.real(21, 12.25);
  }
  w.g(0, "MTEXT");
  w.g(8, "DIM");
  w.real(10, 5);
  w.real(20, 13);
  w.real(40, 2.5);
  w.g(1, "\\A1;100.00");
  w.g(0, "ENDBLK");
  w.g(8, "0");
}

void entities(Writer& w, int i, const std::string& japanese) {
  // Lays the groups out in rows of 1000: i = 2345 gives x = 345 * 12.5 = 4312.5 and y = 2 * 7.25 =
  // 14.5.
  double x = (i % 1000) * 12.5, y = (i / 1000) * 7.25;
  w.g(0, "TEXT");
  w.g(5, std::to_string(1000 + i));
  w.g(100, "AcDbEntity");
  w.g(8, "TEXT");
  w.g(100, "AcDbText");
  w.real(10, x);
  w.real(20, y);
  w.real(30, 0);
  w.real(40, 3.5);
  w.g(1, japanese + std::to_string(i));
  w.g(0, "MTEXT");
  w.g(8, "TEXT");
  w.real(10, x);
  w.real(20, y + 5);
  w.real(40, 2.5);
  w.g(71, "1");
  // The braces limit the font change to the first copy of the text; \P starts a new paragraph for
  // the second, in the default font.
  w.g(1, "{\\fMS Gothic|b0;" + japanese + "}\\P" + japanese);
  w.g(0, "LINE");
  w.g(8, "0");
  w.g(62, "1");
  w.real(10, x);
  w.real(20, y);
  w.real(30, 0);
  w.real(11, x + 10.123456789);
  w.real(21, y + 3.3333333333);
  w.real(31, 0);
  w.g(0, "LWPOLYLINE");
  w.g(8, "WALL");
  // The vertex count must match the five passes of the loop below.
  w.g(90, "5");
  w.g(70, "1");
  w.real(43, 0.25);
  for (int k = 0; k < 5; ++k) {
    w.real(10, x + k * 1.5);
    w.real(20, y + (k % 2) * 2.75);
    // A bulge is the tangent of a quarter of the arc's angle, so this value gives 90 degrees. It
    // follows the coordinates of the vertex it belongs to, here the second and fourth.
    if (k % 2) w.real(42, 0.4142135624);
  }
  w.g(0, "CIRCLE");
  w.g(8, "0");
  w.real(10, x + 3);
  w.real(20, y + 3);
  w.real(40, 1.75);
  w.g(0, "INSERT");
  w.g(8, "0");
  w.g(2, "MARK");
  w.real(10, x);
  w.real(20, y);
  w.real(41, 1);
  w.real(42, 1);
  w.real(50, 45);
  w.g(0, "DIMENSION");
  w.g(8, "DIM");
  w.g(2, "*D" + std::to_string(i % kDimensionBlocks));
  w.real(10, x + 10);
  w.real(20, y + 12.25);
  w.real(11, x + 5);
  w.real(21, y + 13);
  w.g(70, "32");
  w.g(3, "STANDARD");
  w.real(13, x);
  w.real(23, y);
  w.real(14, x + 10);
  w.real(24, y);
}

// The drawing, made once: its path.
std::string benchDrawing() {
  fs::path path = fs::path(RK_BENCH_DIR) / "dxf_engine_100mb.dxf";
  // A finished file always reaches the target size, so a shorter one is a leftover and is written
  // again. The content is not compared: after changing the generator, delete the file or the old
  // drawing is measured.
  if (fs::exists(path) && fs::file_size(path) >= kTargetBytes) return path.string();
  fs::create_directories(path.parent_path());
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  Writer w(out, 10);
  const std::string japanese = rkSjis("図面の表示ソフト");
  w.g(0, "SECTION");
  w.g(2, "HEADER");
  w.g(9, "$ACADVER");
  w.g(1, "AC1015");
  w.g(9, "$DWGCODEPAGE");
  w.g(3, "ANSI_932");
  w.g(0, "ENDSEC");
  w.g(0, "SECTION");
  w.g(2, "TABLES");
  w.g(0, "TABLE");
  w.g(2, "LAYER");
  // These are all the layers named by the entities and blocks; a new layer name there needs an
  // entry here.
  for (const char* layer : {"0", "TEXT", "WALL", "DIM"}) {
    w.g(0, "LAYER");
    w.g(2, layer);
    w.g(70, "0");
    w.g(62, "7");
    w.g(6, "CONTINUOUS");
  }
  w.g(0, "ENDTAB");
  w.g(0, "ENDSEC");
  w.g(0, "SECTION");
  w.g(2, "BLOCKS");
  w.g(0, "BLOCK");
  w.g(2, "MARK");
  w.g(70, "0");
  w.real(10, 0);
  w.real(20, 0);
  w.g(0, "CIRCLE");
  w.real(40, 1);
  w.g(0, "ENDBLK");
  for (int n = 0; n < kDimensionBlocks; ++n) dimensionBlock(w, n);
  w.g(0, "ENDSEC");
  w.g(0, "SECTION");
  w.g(2, "ENTITIES");
  // The size is tested before each group, so the file ends up slightly above the target.
  for (int i = 0; w.written() < kTargetBytes; ++i) entities(w, i, japanese);
  w.g(0, "ENDSEC");
  w.g(0, "EOF");
  w.flush();
  return path.string();
}

void BM_AnalyseReadWrite(benchmark::State& state) {
  std::string source = benchDrawing();
  std::string dest = source + ".work";
  for (auto _ : state) {
    // Zero means success, and the first failure skips the remaining calls of the pass.
    if (dxfEngineAnalyse(nullptr, source.c_str(), nullptr) != 0 || dxfEngineRead(nullptr, source.c_str(), nullptr) != 0 ||
        dxfEngineWrite(dest.c_str(), 0, 1) != 0) {
      state.SkipWithError("the engine failed");
      break;
    }
  }
  // Each pass counts the source size once, although three calls work on it.
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * fs::file_size(source)));
  fs::remove(dest);
}
BENCHMARK(BM_AnalyseReadWrite)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
