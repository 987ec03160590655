// Windows sockets start-up and clean-up with a count of start-ups, and the
// switch through which tests make a start-up fail.
#include <cstring>

#include "RkWinSock.h"

namespace {

int g_failWith = 0;
int g_started = 0;

}  // namespace

RK_PLAT_API int WSAStartup(WORD version, WSADATA* data) {
  if (g_failWith) return g_failWith;
  if (!data) return WSASYSNOTREADY;
  BYTE major = LOBYTE(version), minor = HIBYTE(version);
  if (major < 1 || (major == 1 && minor < 1)) return WSAVERNOTSUPPORTED;
  std::memset(data, 0, sizeof *data);
  data->wVersion = major > 2 || (major == 2 && minor > 2) ? MAKEWORD(2, 2) : version;
  data->wHighVersion = MAKEWORD(2, 2);
  std::strcpy(data->szDescription, "headless sockets");
  std::strcpy(data->szSystemStatus, "Running");
  ++g_started;
  return 0;
}

RK_PLAT_API int WSACleanup(void) {
  if (g_started == 0) return -1;  // no start-up to end
  --g_started;
  return 0;
}

RK_PLAT_API void rkWsaStartupFailWith(int code) { g_failWith = code; }
