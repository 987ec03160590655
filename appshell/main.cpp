// TVornWin: the later generation's application program. Started with
// -Embedding or -Automation it serves automation clients and ends with the
// last of their objects; otherwise a user runs it until the frame closes.
#include "tvornwin.h"

namespace {

bool startedForAutomation(int argc, char** argv) {
  for (int i = 1; i < argc; ++i) {
    const char* a = argv[i];
    if (*a == '-' || *a == '/') ++a;
    if (lstrcmpiA(a, "Embedding") == 0 || lstrcmpiA(a, "Automation") == 0) return true;
  }
  return false;
}

}  // namespace

int main(int argc, char** argv) {
  CTVornWinApp app;
  app.SetUserControl(!startedForAutomation(argc, argv));
  if (!app.InitInstance()) return 1;
  int code = app.Run();
  app.ExitInstance();
  return code;
}
