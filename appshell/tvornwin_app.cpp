// The application: start-up (sockets first, then the command library's
// application), the document template of the program's document, the
// about command, and the class factories of its two automation classes.
#include "RkWinSock.h"
#include "tvornwin.h"

namespace {

constexpr WORD kSocketVersion = MAKEWORD(1, 1);
constexpr int kMessageSize = 256;

RkDispatch* newAppObject() { return new CTvornWinAppObj(); }

// A document made for a client is a new document of the application; the
// application keeps its reference and the client gets one of its own.
RkDispatch* newDocumentObject() {
  CVokApp* app = CVokApp::ckGetApp();
  CVokDoc* document = app ? app->OpenDocumentFile(nullptr) : nullptr;
  if (document) document->AddRef();
  return document;
}

}  // namespace

BOOL CTVornWinApp::InitInstance() {
  shell::registerResources();
  WSADATA data{};
  if (WSAStartup(kSocketVersion, &data) != 0) {
    char text[kMessageSize] = {};
    LoadStringA(shell::programModule(), shell::kMsgSocketStartFailed, text, sizeof text);
    ckMessageBox(text, MB_OK);
    return FALSE;
  }
  socketsStarted_ = true;
  if (!CVokApp::InitInstance()) {
    WSACleanup();
    socketsStarted_ = false;
    return FALSE;
  }
  rkRegisterClassObject(shell::kAppProgId, shell::kAppClassId, newAppObject);
  rkRegisterClassObject(shell::kDocProgId, shell::kDocClassId, newDocumentObject);
  return TRUE;
}

int CTVornWinApp::ExitInstance() {
  rkRevokeClassObjects();
  int code = CVokApp::ExitInstance();
  if (socketsStarted_) WSACleanup();
  socketsStarted_ = false;
  return code;
}

std::unique_ptr<CVokDocTemplate> CTVornWinApp::CreateDocTemplate(UINT resourceId) {
  return std::make_unique<CVokDocTemplate>(
      CVokDocTemplate{resourceId, []() -> CVokDoc* { return new CTVornWinDoc(); }});
}

bool CTVornWinApp::OnCommand(UINT id) {
  if (id != kVokCmdAppAbout) return false;
  OnAppAbout();
  return true;
}
