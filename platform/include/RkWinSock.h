// Windows sockets start-up, as far as a program that only starts and ends
// them needs it: there is no network behind it. Start-up succeeds unless a
// test made it fail.
#pragma once

#include "RkWin.h"

#define WSADESCRIPTION_LEN 256
#define WSASYS_STATUS_LEN 128
#define WSASYSNOTREADY 10091
#define WSAVERNOTSUPPORTED 10092
#define MAKEWORD(low, high) ((WORD)(((BYTE)(low)) | ((WORD)((BYTE)(high))) << 8))

typedef struct WSAData {
  WORD wVersion;
  WORD wHighVersion;
  char szDescription[WSADESCRIPTION_LEN + 1];
  char szSystemStatus[WSASYS_STATUS_LEN + 1];
  unsigned short iMaxSockets;
  unsigned short iMaxUdpDg;
  char* lpVendorInfo;
} WSADATA;

// 0 and the version in `data` (1.1 to 2.2 are served), else an error code.
RK_PLAT_API int WSAStartup(WORD version, WSADATA* data);
RK_PLAT_API int WSACleanup(void);
// The next start-ups fail with `code` until it is 0 again (tests).
RK_PLAT_API void rkWsaStartupFailWith(int code);
