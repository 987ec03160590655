// Fuzzes the DXF section readers: the input bytes read as a work file into
// a fresh drawing with the default conversion parameters. Any result is
// allowed; a crash, a leak of list nodes or a broken bound is not.
#include "RkDB32.h"
#include "RkDXF32/import_steps.h"
#include "RkFlBr32/dxfparam.h"
#include "dxf_fuzz_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static DxfCvPrm prm = [] {
    DxfCvPrm p{};
    sysFilebSetDefaultDxfCvPrm(&p);
    return p;
  }();
  dxffuzz::InputFile input(data, size);
  if (input.handle() == HFILE_ERROR) return 0;
  DrawingId id = sysDbWorkNewCreate();
  if (!id) return 0;
  DxfImportContext* ctx = dxfContext();
  ctx->prm = &prm;
  ctx->paperSwitch = -1;
  ctx->textSwitch = -1;
  int r = dxfReadFile(id, input.handle(), &prm);
  dxffuzz::require(r == 0 || r == 1, "a read gives 1 or 0");
  dxffuzz::require(dxfLiveGroups() == 0, "every list node freed");
  dxffuzz::require(ctx->layerCount <= kDxfLayerRows, "layer count");
  tvsDbDelete(id);
  return 0;
}
