// Creating and walking a million lines in a work drawing: the rate of
// creation, the rate of a walk that reads both points of every line, and
// how many bytes the drawing's store took from the kernel for each byte of
// the nodes the lines need (entity, two points, one undo mark each).
#include <benchmark/benchmark.h>

#include "RkDB32.h"
#include "RkHandles.h"

namespace {

constexpr int kLines = 1'000'000;

template <class N>
size_t listBytes(const NodePool<N>& pool) {
  size_t n = 0;
  for (const N* p = pool.first; p; p = p->next) ++n;
  return n * sizeof(N);
}

size_t pageBytes(const PoolBlockDir* page) {
  size_t n = 0;
  for (; page; page = page->next) n += sizeof(PoolBlockDir);
  return n;
}

size_t chunkBytes(const StrChunk* c) {
  size_t n = 0;
  for (; c; c = c->next) n += kRkStrChunkBytes;
  return n;
}

// Every byte the drawing and its selection record hold from the kernel.
size_t storeBytes(const DbCtrl* db, const SelCtrl* sel) {
  return sizeof(DbCtrl) + sizeof(SelCtrl) + pageBytes(db->pages) + pageBytes(sel->pages) +
         chunkBytes(db->strings) + chunkBytes(sel->strings) + listBytes(db->undoPool) + listBytes(db->redoPool) +
         listBytes(db->entities) + listBytes(db->subs) + listBytes(db->points) + listBytes(db->reals) +
         listBytes(db->ints) + listBytes(db->props) + listBytes(db->paramDists) + listBytes(sel->nodes) +
         listBytes(sel->subs) + listBytes(sel->points) + listBytes(sel->reals) + listBytes(sel->ints);
}

constexpr double kNodeBytesPerLine = sizeof(EntRecord) + 2 * sizeof(PointNode) + sizeof(StepNode);

void createLines(DrawingId id) {
  Attr attr{};
  attr.color1 = 1;
  attr.layer = 1;
  attr.lineType = 1;
  attr.pen1 = 1;
  attr.realVirtual = 1;
  for (int i = 0; i < kLines; ++i) {
    LineParam p{{double(i), 0.0}, {double(i), 1.0}};
    DbCtrl* db;
    EntRecord* e;
    sysDbPutLine(id, &p, &attr, &db, &e);
  }
}

void BM_CreateLines(benchmark::State& state) {
  double ratio = 0;
  for (auto _ : state) {
    state.PauseTiming();
    DrawingId id = sysDbWorkNewCreate();
    state.ResumeTiming();
    createLines(id);
    state.PauseTiming();
    ratio = storeBytes(sysDbGetCtrlPtr(id), sysDbGetSelCtrlPtr(id)) / (kNodeBytesPerLine * kLines);
    tvsDbDelete(id);
    state.ResumeTiming();
  }
  state.counters["creations_per_second"] =
      benchmark::Counter(double(kLines) * double(state.iterations()), benchmark::Counter::kIsRate);
  state.counters["store_bytes_per_node_byte"] = ratio;
}
BENCHMARK(BM_CreateLines)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_WalkLines(benchmark::State& state) {
  DrawingId id = sysDbWorkNewCreate();
  createLines(id);
  double sum = 0;
  for (auto _ : state) {
    FindHndl find{};
    EntityHndl h{};
    for (int ok = tvsEnthGetFirst(id, &find, &h); ok; ok = tvsEnthGetNext(&find, &h)) {
      sum += sysDbGetEntVect(h.ent, 0)->x + sysDbGetEntVect(h.ent, 1)->y;
    }
  }
  benchmark::DoNotOptimize(sum);
  state.counters["entities_per_second"] =
      benchmark::Counter(double(kLines) * double(state.iterations()), benchmark::Counter::kIsRate);
  tvsDbDelete(id);
}
BENCHMARK(BM_WalkLines)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
