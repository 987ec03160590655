// Fuzzes the DXF section readers: the input bytes read as a work file into
// a drawing with the default conversion parameters. Any result is allowed;
// a crash, a leak of list nodes, a broken bound or block state left behind
// is not. Making a drawing costs far more than a read, so one serves a run
// of inputs; the block work of one input is kept small, so that arrays and
// nested INSERTs end within the run's time.
#include "RkDB32.h"
#include "RkDXF32/import_blocks.h"
#include "RkFlBr32/dxfparam.h"
#include "dxf_fuzz_file.h"

namespace {

constexpr int kReadsPerDrawing = 256;
constexpr uint64_t kBlockWork = 20000;

// The drawing of this input: a fresh one every kReadsPerDrawing inputs, the
// one before deleted.
DrawingId drawingForInput() {
  static DrawingId id = 0;
  static int reads = 0;
  if (id && ++reads >= kReadsPerDrawing) {
    tvsDbDelete(id);
    id = 0;
  }
  if (!id) {
    id = sysDbWorkNewCreate();
    reads = 0;
  }
  return id;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static DxfCvPrm prm = [] {
    DxfCvPrm p{};
    sysFilebSetDefaultDxfCvPrm(&p);
    dxfSetExpansionLimit(kBlockWork);
    return p;
  }();
  dxffuzz::InputFile input(data, size);
  if (input.handle() == HFILE_ERROR) return 0;
  DrawingId id = drawingForInput();
  if (!id) return 0;
  DxfImportContext* ctx = dxfContext();
  ctx->prm = &prm;
  ctx->paperSwitch = -1;
  ctx->textSwitch = -1;
  int r = dxfReadFile(id, input.handle(), &prm);
  dxffuzz::require(r == 0 || r == 1, "a read gives 1 or 0");
  dxffuzz::require(dxfLiveGroups() == 0, "every list node freed");
  dxffuzz::require(ctx->layerCount <= kDxfLayerRows, "layer count");
  dxffuzz::require(ctx->inBlock == 0 && ctx->filterBypass == 0, "block state restored");
  dxffuzz::require(!ctx->blockIndex && !ctx->mlines && !ctx->mlineStyles, "block and MLINE lists freed");
  rk::clearShownBoxes();
  return 0;
}
