// Fuzzes the value text of DXF dimensions: the value number of any bytes
// replaced by the placeholder, and any block texts (one per input line, up
// to the collection's limit) with any DIMENSION text composed into a
// template. Results stay within their buffers and never split a control
// pair or a double-byte character.
#include <cstring>
#include <string>
#include <vector>

#include "RkDXF32/import_dims.h"
#include "RkFlBr32/dxfparam.h"
#include "RkPlatform.h"
#include "RkSys32.h"
#include "dxf_fuzz_file.h"

namespace {

using dxffuzz::require;

// Copies at most one byte less than the zeroed buffer holds, so the text handed to dxfMarkNumber
// is always terminated, cut short if need be. The length check at the end runs whether or not a
// number was found.
void markNumber(const std::string& text) {
  char buffer[kDxfComposedTextSize] = {};
  std::memcpy(buffer, text.data(), text.size() < sizeof buffer - 1 ? text.size() : sizeof buffer - 1);
  // Starts at -1 so that a call reporting success without storing the decimals fails the check
  // below.
  int decimals = -1;
  uint8_t grouping = 0;
  if (dxfMarkNumber(buffer, sizeof buffer, &decimals, &grouping)) {
    require(decimals >= 0 && grouping <= 2, "decimals and grouping");
    require(std::strstr(buffer, "\x1Cv") != nullptr, "placeholder");
  }
  require(std::strlen(buffer) < sizeof buffer, "marked length");
}

void compose(const std::vector<std::string>& lines, DxfCvPrm* prm) {
  std::vector<DxfDimTextItem> items(kDxfDimTextItems);
  int count = 0;
  for (size_t i = 1; i < lines.size() && count < kDxfDimTextsMax; i++) {
    items[count].attr.direction = {1, 0};
    items[count].attr.height = 2.5;
    items[count].attr.refPosition = 5;
    dxfSetTextString(&items[count].attr, lines[i].substr(0, 256).c_str());
    count++;
  }
  DxfDimension dim{};
  // The last byte of the zeroed dim.text is never written, so a longer line is cut and still
  // terminated.
  std::strncpy(dim.text, lines.empty() ? "" : lines[0].c_str(), sizeof dim.text - 1);
  StrAttr text{};
  text.slant = 90;
  uint8_t decimals = 0xFF, grouping = 0;
  Attr attr{};
  if (dxfBuildDimensionText(0, &text, &decimals, &grouping, items.data(), count, &dim, prm, {0, 0}, &attr, 12.5)) {
    require(text.text && std::strlen(text.text) < kDxfComposedTextSize, "composed length");
    const unsigned char* t = reinterpret_cast<const unsigned char*>(text.text);
    // Steps over the text as a reader of control pairs would. The bytes 1C 76 41 00 go 0, 2, 3 and
    // stop at the zero. The check must come before the step of two, which would otherwise jump
    // over a zero right behind an opening byte and read on past the end.
    for (size_t at = 0; t[at];) {
      bool pair = t[at] == 0x1C || (rkIsSjisLead(t[at]) && rkIsSjisTrail(t[at + 1]));
      require(!(t[at] == 0x1C || rkIsSjisLead(t[at])) || t[at + 1] != 0, "a pair left open at the end");
      at += pair ? 2 : 1;
    }
    sysKrnlGlobalFreePtr(text.text);
  }
  // Runs to count inclusive, so a text left in the slot behind the last block text is freed too;
  // items must therefore hold more than kDxfDimTextsMax entries.
  for (int i = 0; i <= count; i++)
    if (items[i].attr.text) sysKrnlGlobalFreePtr(items[i].attr.text);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static DxfCvPrm prm = [] {
    DxfCvPrm p{};
    sysFilebSetDefaultDxfCvPrm(&p);
    return p;
  }();
  std::string input(reinterpret_cast<const char*>(data), size);
  input = input.substr(0, input.find('\0'));
  dxfContext()->prm = &prm;
  dxfContext()->scaleDivisor = 1;
  std::vector<std::string> lines;
  // The <= lets an empty input, or one ending in a newline, still give a last empty line: "A\n"
  // becomes "A" and "".
  for (size_t at = 0; at <= input.size() && lines.size() < kDxfDimTextItems;) {
    size_t end = input.find('\n', at);
    if (end == std::string::npos) end = input.size();
    lines.push_back(input.substr(at, end - at));
    at = end + 1;
  }
  markNumber(input);
  for (uint16_t user : {0, 1}) {
    prm.inUserTextMode = user;
    compose(lines, &prm);
  }
  return 0;
}
