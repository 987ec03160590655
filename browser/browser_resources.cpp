// Registers the browser's dialog templates and strings under the library's
// module, where the dialogs load them by name or number.
#include "browser_resources.h"

#include "RkPlatform.h"
#include "RkResources.h"

namespace fileb {

namespace {

// Puts the library's dialog templates and message strings into the resources of one module, where
// later calls find them by name or number. registerBrowserResources builds each template and
// passes it to addDialog, which moves the bytes on under RT_DIALOG. The strings are converted from
// UTF-8 by rkSjis on the way in, and registerParameterDialogs adds its own templates last. This
// has to run before a dialog of the library is opened, since the template is looked up by these
// keys at that moment.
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
  // MAKEINTRESOURCEA packs the number 5000 into the pointer itself, so addDialog must hand name on
  // as it is and not read it as text.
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
  addDialog(module, "FileList", fileListTemplate());
  addDialog(module, "FileAttr_Chg", fileAttrChangeTemplate());
  addDialog(module, "DXFFILELST", dxfFileListTemplate());
  addDialog(module, "DXF", dxfParamFileTemplate());
  rk::res::addString(module, kStringFileFormat, rkSjis("%s は %s の形式です。"));
  rk::res::addString(module, 2327, rkSjis("不正な文字が入力されました。"));
  rk::res::addString(module, 2328,
                     rkSjis("不正な数値が入力されました。\n1e-005 ≦ 任意尺度   < 1e+009\n0      ≦ 寸法項目値 < 1e+015"));
  rk::res::addString(module, 2329,
                     rkSjis("不正な数値が入力されました。\n1e-005 ≦ 任意尺度   < 1e+009\n1e-006 ≦ 文字高さ   < "
                            "1e+015\n0      ≦ 寸法項目値 < 1e+015"));
  rk::res::addString(module, kStringInvalidFileName, rkSjis("%s\n上記のファイル名は無効です。"));
  rk::res::addString(module, 2331, rkSjis("線種名が設定されていません。"));
  // Whoever formats this text must pass a number, a string and a number, in that order.
  rk::res::addString(module, 2332, rkSjis("不正な数値が入力されました。\n%d ≦ %s ≦ %d"));
  registerParameterDialogs(module);
}

}  // namespace fileb
