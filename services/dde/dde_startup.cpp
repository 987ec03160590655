// Reaching a spreadsheet that may not run yet: a conversation with the
// worksheet when one exists or connects, else the application's "System"
// topic asked to open the worksheet, else the application started and
// asked again. Programs start from an argument vector (no shell): the
// command line gives the program and its arguments as the shell's quoting
// would, the document is one more argument.
#include <cstring>
#include <string>
#include <vector>

#include "RkPlatform.h"
#include "dde_state.h"

namespace dde {

namespace {

constexpr const char* kSystemTopic = "System";

bool isBlank(char c) { return c == ' ' || c == '\t'; }

// The words of a command line: split at blanks outside double quotes, the
// quotes themselves removed.
std::vector<std::string> commandWords(const char* command) {
  std::vector<std::string> words;
  std::string word;
  bool inWord = false, quoted = false;
  for (const char* p = command; *p; ++p) {
    if (*p == '"') {
      quoted = !quoted;
      inWord = true;
    } else if (isBlank(*p) && !quoted) {
      if (inWord) words.push_back(word);
      word.clear();
      inWord = false;
    } else {
      word += *p;
      inWord = true;
    }
  }
  if (inWord) words.push_back(word);
  return words;
}

// Children that were started are reaped once they have ended.
std::vector<RkProcess>& startedPrograms() {
  static std::vector<RkProcess> started;
  return started;
}

void reapEnded() {
  std::vector<RkProcess>& started = startedPrograms();
  for (auto it = started.begin(); it != started.end();) {
    int code = 0;
    it = rkProcessWait(&*it, 0, &code) != 0 ? started.erase(it) : it + 1;
  }
}

// The open-document command of the row with the first "%1" replaced by the
// topic (a command without one is sent as it stands).
std::string openCommand(const DdeAppEntry& app, const char* topic) {
  std::string command = app.openCommand;
  size_t at = command.find("%1");
  if (at != std::string::npos) command.replace(at, 2, topic ? topic : "");
  return command;
}

// Asks the application's "System" topic to open the worksheet; false when
// the application does not answer (it is taken as not running).
bool ddeOpenViaSystem(const char* application, const char* topic) {
  int row = appRowOf(application);
  if (row < 0) return false;
  DWORD instance = state().instance;
  HSZ service = DdeCreateStringHandleA(instance, application, CP_WINANSI);
  HSZ system = DdeCreateStringHandleA(instance, kSystemTopic, CP_WINANSI);
  HCONV conversation = DdeConnect(instance, service, system, nullptr);
  if (service) DdeFreeStringHandle(instance, service);
  if (system) DdeFreeStringHandle(instance, system);
  if (!conversation) return false;
  const DdeAppEntry& app = state().apps[row];
  if (app.openCommand[0]) {
    std::string command = openCommand(app, topic);
    DdeClientTransaction(reinterpret_cast<BYTE*>(command.data()), static_cast<DWORD>(command.size() + 1),
                         conversation, nullptr, CF_TEXT, XTYP_EXECUTE, kTransactionTimeoutMs, nullptr);
  }
  DdeDisconnect(conversation);
  return true;
}

bool isDefaultDocument(const char* application, const char* topic) {
  int row = appRowOf(application);
  return row >= 0 && topic && lstrcmpiA(topic, state().apps[row].defaultDocument) == 0;
}

// Starts the application for the worksheet: its own command, or the
// default application with the worksheet unless that is its new document.
bool ddeStartApp(const char* topic, const char* command) {
  if (command && *command) return startProgram(command, nullptr);
  const char* application = state().defaults.application;
  return startProgram(application, isDefaultDocument(application, topic) ? nullptr : topic);
}

}  // namespace

bool startProgram(const char* command, const char* document) {
  if (!command) return false;
  std::vector<std::string> words = commandWords(command);
  if (document && *document) words.push_back(document);
  if (words.empty() || words[0].empty()) return false;
  std::vector<const char*> argv;
  for (const std::string& w : words) argv.push_back(w.c_str());
  argv.push_back(nullptr);
  reapEnded();
  RkProcess process{};
  if (!rkProcessStart(argv.data(), &process)) return false;
  startedPrograms().push_back(process);
  return true;
}

DdeConversation* ddeAppInitiate(const char* application, const char* topic, const char* command) {
  if (DdeConversation* c = findUsable(application, topic)) return c;
  if (DdeConversation* c = ddeConnect(application, topic)) return c;
  ddeSetDefaults(application, topic, command);
  bool started = false;
  if (!ddeOpenViaSystem(application, topic)) {
    if (!ddeStartApp(topic, command)) return nullptr;
    started = true;
  }
  if (DdeConversation* c = ddeConnect(application, topic)) return c;
  if (!started) return nullptr;
  ddeOpenViaSystem(application, topic);
  return ddeConnect(application, topic);
}

}  // namespace dde

using namespace dde;

RK_API int tvsDdeAppStartup(const char* command, const char* document) {
  return startProgram(command, document) ? 1 : 0;
}

RK_API uint16_t tvsDdeAppInitiate(const char* application, const char* topic, const char* command) {
  DdeConversation* c = ddeAppInitiate(application, topic, command);
  return c ? c->id : 0;
}
