// Fuzzes the DXF text conversion: the byte filter, the percent codes, the
// MTEXT codes and the width estimates over any bytes, with and without the
// "|ET" comment. Results must stay within their bounds and never be read
// or written past their buffers.
#include <cstring>
#include <memory>
#include <string>

#include "RkDXF32/import_steps.h"
#include "RkFlBr32/dxfparam.h"
#include "RkSys32.h"
#include "dxf_fuzz_file.h"

namespace {

using dxffuzz::require;

void convert(const std::string& text, DxfCvPrm* prm) {
  char buffer[kDxfValueMax + 1] = {};
  std::memcpy(buffer, text.data(), text.size() < kDxfValueMax ? text.size() : kDxfValueMax);
  uint16_t n = dxfFilterText(buffer, prm);
  require(n == std::strlen(buffer) && n <= kDxfTextMax, "filtered length");
  char percent[kDxfValueMax + 1];
  std::memcpy(percent, buffer, sizeof percent);
  uint16_t s = 0, d = 0;
  dxfConvertPercentCodes(percent, &s, &d);
  require(std::strlen(percent) <= kDxfValueMax, "percent result bound");
  size_t len = strnlen(buffer, kDxfValueMax);
  // The filtered text in a block of exactly its size, as the import holds
  // it: a read past its zero is caught, where the buffer above would
  // still hold bytes of the input.
  std::unique_ptr<char[]> exact(new char[len + 1]);
  std::memcpy(exact.get(), buffer, len + 1);
  double w = dxfEstimateTextWidth(exact.get(), 1.0) + dxfEstimateMtextWidth(exact.get(), 1.0);
  require(w >= 0 && w < 1e6, "width estimate");
  auto* block = static_cast<char*>(sysKrnlGlobalAllocPtr(66, len + 1));
  if (!block) return;
  std::memcpy(block, buffer, len);
  block[len] = 0;
  dxfConvertMtextCodes(&block, &s, &d);
  require(std::strlen(block) <= kDxfMtextResultMax, "MTEXT result bound");
  sysKrnlGlobalFreePtr(block);
  char name[64] = {};
  std::memcpy(name, buffer, len < 63 ? len : 63);
  dxfSymbolNameFromBlock(name);
  require(std::strlen(name) <= 8, "symbol name");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static DxfCvPrm prm = [] {
    DxfCvPrm p{};
    sysFilebSetDefaultDxfCvPrm(&p);
    return p;
  }();
  std::string text(reinterpret_cast<const char*>(data), size);
  text = text.substr(0, text.find('\0'));
  DxfImportContext* ctx = dxfContext();
  ctx->prm = &prm;
  for (const char* comment : {"", "|ET"}) {
    std::strcpy(prm.comment, comment);
    ctx->textSwitch = -1;
    convert(text, &prm);
  }
  return 0;
}
