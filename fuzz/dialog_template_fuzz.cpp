// Fuzzes the copy of a dialog template with another font: the bytes are a
// module's dialog template resource, copied with several faces (none, a
// plain one, a Japanese one, one too long to fit) and read back by the
// dialog manager's template reader within the copy's own size. Nothing
// may be read outside the resource or written outside the copy; a template
// the reader takes must come back with the same caption and items and the
// new font.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "RkPlatform.h"
#include "RkResources.h"
#include "RkSys32.h"
#include "RkWinTestModal.h"

namespace {

constexpr UINT kTemplateId = 7;

HMODULE self() { return rkModuleFromAddress(reinterpret_cast<const void*>(&self)); }

void check(bool condition) {
  if (!condition) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const std::string kFaces[] = {"", "Courier", rkSjis("ＭＳ ゴシック"), std::string(40, 'F')};
  HMODULE module = self();
  rk::res::add(module, RT_DIALOG, MAKEINTRESOURCEA(kTemplateId), std::vector<uint8_t>(data, data + size));
  rk::wintest::TemplateFacts original;
  bool plain = !(size >= 4 && data[0] == 1 && data[1] == 0 && data[2] == 0xFF && data[3] == 0xFF);
  bool readable = plain && rk::wintest::readDialogTemplate(data, size, &original);
  for (const std::string& face : kFaces) {
    const char* faceArgument = face.empty() ? nullptr : face.c_str();
    HGLOBAL copy = dlgLoadTemplateWithFont(module, kTemplateId, faceArgument, 9);
    if (!copy) continue;
    check(plain);
    size_t copySize = GlobalSize(copy);
    check(copySize == size + 66);
    const void* locked = GlobalLock(copy);
    check(locked != nullptr);
    rk::wintest::TemplateFacts facts;
    bool copyReadable = rk::wintest::readDialogTemplate(locked, copySize, &facts);
    if (readable) {
      check(copyReadable);
      check(facts.items == original.items);
      check(facts.caption == original.caption);
      if (faceArgument) {
        check(facts.hasFont && facts.pointSize == 9 && facts.face == face);
      } else {
        check(facts.hasFont == original.hasFont && facts.face == original.face);
      }
    }
    GlobalUnlock(copy);
    GlobalFree(copy);
  }
  check(dlgLoadTemplateWithFont(module, 0, "Courier", 9) == nullptr);
  rk::res::removeModule(module);
  return 0;
}
