// The two spreadsheet applications the client knows, what the classes
// registry says of them (their start and open-document commands), and the
// defaults of the channel dialog: the application, its worksheet, its start
// command and the cell style of its row.
#include <cstring>
#include <string>

#include "RkPlatform.h"
#include "RkWinReg.h"
#include "dde_state.h"

namespace dde {

namespace {

const DdeAppEntry kBuiltInApps[kAppCount] = {
    {"Excel", "ExcelWorksheet", "c:\\excel\\", "Book1", "[OPEN(\"%1\")]", kStyleR1C1, 0},
    {"123W", "123Worksheet", "c:\\123r4j\\PROGRAMS\\", "", "[run({file-open \"%1\"})]", kStyleA1, 0},
};
constexpr const char* kLotusDefaultDocument = "新規ファイル";
constexpr size_t kMatchedChars = 3;

// Copies the text into a field of `size` bytes, cut without splitting a
// double-byte character.
void copyField(char* field, size_t size, const char* text) { rkSjisCopy(field, size, text ? text : ""); }

// The default value of a key below the classes root into `size` bytes;
// false when the key or its value is missing or does not fit.
bool classValue(const std::string& path, char* out, size_t size) {
  HKEY key = nullptr;
  if (RegOpenKeyExA(HKEY_CLASSES_ROOT, path.c_str(), 0, KEY_QUERY_VALUE, &key) != ERROR_SUCCESS) return false;
  DWORD bytes = static_cast<DWORD>(size);
  LSTATUS s = RegQueryValueExA(key, nullptr, nullptr, nullptr, reinterpret_cast<BYTE*>(out), &bytes);
  RegCloseKey(key);
  return s == ERROR_SUCCESS;
}

// The start and open-document commands of a row whose class is registered.
void ddeScanRegistry(DdeAppEntry& app) {
  std::string cls = app.className;
  char command[kPathSize] = "";
  bool found = classValue(cls + "\\protocol\\StdFileEditing\\server", command, sizeof command) ||
               classValue(cls + "\\shell\\open\\command", command, sizeof command);
  if (!found) return;
  copyField(app.startCommand, sizeof app.startCommand, command);
  char open[kOpenCommandSize] = "";
  if (classValue(cls + "\\shell\\open\\ddeexec", open, sizeof open)) {
    copyField(app.openCommand, sizeof app.openCommand, open);
  }
  app.flags |= kAppFound;
}

bool endsInBackslash(const char* text) {
  size_t n = std::strlen(text);
  return n > 0 && text[n - 1] == '\\' && !rkSjisIsTrailAt(text, n - 1);
}

// Appends to a field only what fits whole.
void appendField(char* field, size_t size, const char* text) {
  size_t n = std::strlen(field);
  if (n + std::strlen(text) < size) std::strcat(field, text);
}

bool empty(const char* text) { return !text || !*text; }

// Makes the style the current one: the cell and range names of the
// conversations made from now on follow it.
void ddeSetCellStyle(uint32_t style) { state().defaults.cellStyle = style; }

}  // namespace

int appRowOf(const char* name) {
  if (!name) return -1;
  for (int row = 0; row < kAppCount; ++row) {
    if (lstrcmpiA(std::string(name).substr(0, kMatchedChars).c_str(),
                  std::string(state().apps[row].service).substr(0, kMatchedChars).c_str()) == 0) {
      return row;
    }
  }
  return -1;
}

int ddeSelectApp(const char* name, bool takeStartCommand) {
  DdeDefaults& d = state().defaults;
  copyField(d.application, sizeof d.application, name);
  int row = appRowOf(name);
  if (row < 0) return -1;
  const DdeAppEntry& app = state().apps[row];
  d.row = row;
  ddeSetCellStyle(app.cellStyle);
  if (!takeStartCommand) return row;
  if (app.flags & kAppFound) {
    copyField(d.command, sizeof d.command, app.startCommand);
  } else if (endsInBackslash(d.command)) {
    appendField(d.command, sizeof d.command, name);
  }
  copyField(d.topic, sizeof d.topic, app.defaultDocument);
  return row;
}

void ddeSetDefaults(const char* application, const char* topic, const char* command) {
  DdeDefaults& d = state().defaults;
  bool ownCommand = !empty(command);
  if (ownCommand) copyField(d.command, sizeof d.command, command);
  int row = ddeSelectApp(application ? application : "", !ownCommand);
  bool isDefaultDocument = row >= 0 && !empty(topic) && lstrcmpiA(topic, state().apps[row].defaultDocument) == 0;
  if (!ownCommand && !empty(topic) && !isDefaultDocument && !empty(d.command)) {
    std::string tail = std::string(" ") + topic;
    appendField(d.command, sizeof d.command, tail.c_str());
  }
  if (!empty(topic)) copyField(d.topic, sizeof d.topic, topic);
}

void setupApplications() {
  DdeState& s = state();
  std::memcpy(s.apps, kBuiltInApps, sizeof s.apps);
  copyField(s.apps[1].defaultDocument, sizeof s.apps[1].defaultDocument, rkSjis(kLotusDefaultDocument));
  s.defaults = DdeDefaults{};
  s.defaults.row = -1;
  s.defaultFormat = DdeFormat{kFormatParameters, 0x00FF, ""};
  int lastFound = -1;
  for (int row = 0; row < kAppCount; ++row) {
    ddeScanRegistry(s.apps[row]);
    if (s.apps[row].flags & kAppFound) lastFound = row;
  }
  if (lastFound < 0) {
    ddeSelectApp("Excel", true);
    return;
  }
  copyField(s.defaults.application, sizeof s.defaults.application, s.apps[lastFound].service);
  copyField(s.defaults.command, sizeof s.defaults.command, s.apps[lastFound].startCommand);
  ddeSelectApp(s.apps[lastFound].service, true);
}

}  // namespace dde

using namespace dde;

RK_API int tvsDdeIsFoundApps(void) {
  for (const DdeAppEntry& app : state().apps) {
    if (app.flags & kAppFound) return 1;
  }
  return 0;
}

RK_API void tvsDdeGetDefaults(char* application, char* topic, char* command) {
  const DdeDefaults& d = state().defaults;
  if (application) copyField(application, kDdeAppNameSize, d.application);
  if (topic) copyField(topic, kDdeTopicSize, d.topic);
  if (command) copyField(command, kDdeCommandSize, d.command);
}

RK_API void tvsDdeSetDefaults(const char* application, const char* topic, const char* command) {
  ddeSetDefaults(application, topic, command);
}
