// Registers the browser's dialog templates and strings under the library's
// module, where the dialogs load them by name or number.
#include "browser_resources.h"

#include "RkPlatform.h"
#include "RkResources.h"

namespace fileb {

namespace {

void addDialog(HMODULE module, const char* name, std::vector<uint8_t> bytes) {
  rk::res::add(module, RT_DIALOG, name, std::move(bytes));
}

}  // namespace

const char* sjis(const char* utf8) { return rkSjis(utf8); }

void registerBrowserResources(HMODULE module) {
  addDialog(module, kPasswordDialog, passwordTemplate(false));
  addDialog(module, kCurrentPasswordDialog, passwordTemplate(true));
  addDialog(module, kFileAttrDialog, fileAttrTemplate());
  addDialog(module, kChangeDirDialog, changeDirTemplate());
  addDialog(module, MAKEINTRESOURCEA(kSaveFormatNoFile), saveFormatTemplate(false));
  addDialog(module, MAKEINTRESOURCEA(kSaveFormatWithFile), saveFormatTemplate(true));
  addDialog(module, kSearchDialog, searchTemplate());
  addDialog(module, kSearchResultDialog, searchResultTemplate());
  addDialog(module, kImageViewDialog, imageViewTemplate());
  addDialog(module, kImageListDialog, imageListTemplate());
  addDialog(module, kPropertyListDialog, propertyListTemplate());
  addDialog(module, kPropertyEditDialog, propertyEditTemplate());
  addDialog(module, kSetupFileDialog, setupFileTemplate());
  addDialog(module, kSelectFileDialog, selectFileTemplate());
  rk::res::addString(module, kStringFileFormat, rkSjis("%s は %s の形式です。"));
}

}  // namespace fileb
