// The resources of RkFlBr32: the dialog templates of the browser's own
// dialogs and its string table, registered under the library's module at
// load. Each dialog's file builds its templates; this list registers them.
#pragma once

#include <cstdint>
#include <vector>

#include "RkWin.h"

namespace fileb {

void registerBrowserResources(HMODULE module);

// Texts in code page 932 of a UTF-8 literal (mnemonics as 0x1E, letter,
// 0x1F and the kana).
const char* sjis(const char* utf8);

// The templates, by the dialogs that run them.
std::vector<uint8_t> passwordTemplate(bool current);
std::vector<uint8_t> fileAttrTemplate();
std::vector<uint8_t> changeDirTemplate();
std::vector<uint8_t> saveFormatTemplate(bool withFile);
std::vector<uint8_t> searchTemplate();
std::vector<uint8_t> searchResultTemplate();
std::vector<uint8_t> imageViewTemplate();
std::vector<uint8_t> imageListTemplate();
std::vector<uint8_t> propertyListTemplate();
std::vector<uint8_t> propertyEditTemplate();
std::vector<uint8_t> setupFileTemplate();
std::vector<uint8_t> selectFileTemplate();
std::vector<uint8_t> fileListTemplate();
std::vector<uint8_t> fileAttrChangeTemplate();
std::vector<uint8_t> dxfFileListTemplate();
std::vector<uint8_t> dxfParamFileTemplate();

// The template names and numbers.
constexpr const char* kPasswordDialog = "PASSWORD_DLG";
constexpr const char* kCurrentPasswordDialog = "PASSWORD_DLG2";
constexpr const char* kFileAttrDialog = "ATTRDLG";
constexpr const char* kChangeDirDialog = "CHGDIR";
constexpr int kSaveFormatNoFile = 5000;
constexpr int kSaveFormatWithFile = 5001;
constexpr const char* kSearchDialog = "SEARCHDLG";
constexpr const char* kSearchResultDialog = "LOOK_SEARCH_FILE";
constexpr const char* kImageViewDialog = "IMG_DLG";
constexpr const char* kImageListDialog = "IMGLIST";
constexpr const char* kPropertyListDialog = "PROP_DLG";
constexpr const char* kPropertyEditDialog = "EDITPROP_DLG";
constexpr const char* kSetupFileDialog = "SETUPFILE";
constexpr const char* kSelectFileDialog = "FILE_SELECT";

// Strings of the library's string table.
constexpr UINT kStringFileFormat = 2326;  // "%s は %s の形式です。"
constexpr UINT kStringInvalidFileName = 2330;  // "%s\n上記のファイル名は無効です。"

// The templates of the DXF conversion-parameter dialogs (all levels).
void registerParameterDialogs(HMODULE module);

}  // namespace fileb
