// Reading a parameter file into a record, all or nothing: the extension
// check, the one read of the file's text (never more than the format's
// 32767 bytes), the parse and the decoding; and the two exports through
// which other libraries get their parameters, from a named file or from
// the file the settings name, else the built-in defaults.
#include <cstring>
#include <string>

#include "RkFlBr32.h"
#include "RkMsgId.h"
#include "RkPlatform.h"
#include "RkRtl32.h"
#include "RkSrvc32/messages.h"
#include "RkSys32.h"
#include "RkWin.h"
#include "prm_internal.h"

namespace {

constexpr char kConverterCaptionUtf8[] = "T-Vorn データコンバータ";
constexpr char kOpenFailedCaption[] = "RAKFEL";
constexpr char kOpenFailedUtf8[] = "パラメータファイルが正しくないためデフォルト値を設定します。";
// The text of message 12543, shown as it stands while the catalogue has none.
constexpr char kWrongExtensionUtf8[] = "%s\nは設定された拡張子と異なります。";
constexpr size_t kExtensionSize = 260;
constexpr size_t kTemplateSize = 512;
constexpr size_t kSettingSize = 261;  // the setting's path and its zero
constexpr char kSettingSection[] = "DXF";

// The catalogue template of a message (else `fallbackUtf8`) with its "%s"
// replaced by the text.
std::string formatMessage(MsgId id, const char* fallbackUtf8, const char* text) {
  char buffer[kTemplateSize] = {};
  std::string message(sysMsgLoadStringResource(id, buffer, sizeof buffer) > 0 ? buffer : rkSjis(fallbackUtf8));
  size_t field = message.find("%s");
  if (field != std::string::npos) message.replace(field, 2, text);
  return message;
}

void showWrongExtension(const char* path) {
  std::string text = formatMessage(kMsgWrongExtension, kWrongExtensionUtf8, path);
  MessageBoxA(nullptr, text.c_str(), rkSjis(kConverterCaptionUtf8), MB_ICONEXCLAMATION);
}

// Opens the file, reads its text (at most the format's limit) in one piece,
// closes it and parses what was read.
int readAndParse(const char* path, DxfPrmSlots* slots) {
  rk::prm::PrmFile file(OpenFile32(path, OF_READ | OF_SHARE_DENY_WRITE));
  if (!file.valid()) {
    MessageBoxA(nullptr, rkSjis(kOpenFailedUtf8), kOpenFailedCaption, MB_ICONEXCLAMATION);
    return 0;
  }
  uint32_t size = 0;
  if (!sysFilebGetFileSize(path, &size) || size > kDxfPrmFileMax) return 0;
  rk::prm::KernelBlock buffer(size);
  if (!buffer.get()) return 0;
  uint32_t got = _lread32(file.get(), buffer.get(), size);
  file.close();
  if (got == static_cast<uint32_t>(-1) || got > size) return 0;
  return sysFilebParseDxfCvPrmText(static_cast<const char*>(buffer.get()), got, slots);
}

int loadRecord(const char* path, DxfCvPrm* record, uint8_t showMessage) {
  if (!path || !record || std::strlen(path) >= kDxfPrmPathSize) return 0;  // the path must fit prmFilePath
  if (!sysFilebCheckPrmExt(path, "PRW", 0) && !sysFilebCheckPrmExt(path, "PRX", showMessage)) return 0;
  rk::prm::KernelBlock slots(sizeof(DxfPrmSlots));
  if (!slots.get()) return 0;
  auto* values = static_cast<DxfPrmSlots*>(slots.get());
  rk::prm::ReadingScope reading;
  if (!sysFilebReadDxfCvPrmText(path, values) || !sysFilebDecodeDxfCvPrm(values, record)) return 0;
  std::memcpy(record->prmFilePath, path, std::strlen(path) + 1);
  return 1;
}

// The path the setting names, or empty when there is none that fits.
std::string settingPath(uint8_t forImport) {
  char path[kSettingSize + 1] = {};  // one byte more shows a setting too long to use
  sysKrnlGetProfileString(kSettingSection, forImport ? "DXFIN" : "DXFOUT", "", path, sizeof path);
  if (std::strlen(path) >= kSettingSize) return {};
  return path;
}

bool folderExists(const std::string& path) {
  char folder[kSettingSize] = {};
  if (!sysKrnlRemovePathName(path.c_str(), folder, sizeof folder) || folder[0] == '\0') return false;
  return sysFilebCheckDirectory(folder, sizeof folder, 0) != 0;
}

}  // namespace

RK_API int sysFilebCheckPrmExt(const char* path, const char* extension, uint8_t showMessage) {
  if (!path || !extension) return 0;
  char actual[kExtensionSize] = {};
  if (!sysKrnlGetFileExtName(path, actual, sizeof actual) || actual[0] == '\0') return 0;
  if (lstrcmpiA(actual, extension) == 0) return 1;
  if (showMessage) showWrongExtension(path);
  return 0;
}

RK_API int sysFilebReadDxfCvPrmText(const char* path, DxfPrmSlots* slots) {
  if (!path || !slots) return 0;
  return readAndParse(path, slots);
}

RK_API int sysFilebLoadDxfCvPrm(const char* path, DxfCvPrm* record, uint8_t showMessage) {
  try {
    return loadRecord(path, record, showMessage);
  } catch (...) {
    return 0;
  }
}

RK_API int sysReadDxfCvPrmFile(const char* path, DxfCvPrm* record) { return sysFilebLoadDxfCvPrm(path, record, 1); }

RK_API int sysGetDxfConvParams(DxfCvPrm* record, uint8_t forImport) {
  if (!record) return 0;
  std::memset(record, 0, sizeof *record);
  try {
    std::string path = settingPath(forImport);
    if (!path.empty() && folderExists(path) && sysFilebLoadDxfCvPrm(path.c_str(), record, 0)) return 1;
  } catch (...) {
    // memory exhausted: the defaults below
  }
  sysFilebSetDefaultDxfCvPrm(record);
  return 1;
}
