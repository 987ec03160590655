// Opens a file through OpenFile32 in another process, so the lock tests can
// see what a second program sees. Usage: lock_probe MODE PATH (MODE in hex);
// exits 0 when the open succeeded, 1 when it failed, 2 on bad usage.
#include <cstdlib>

#include "RkRtl32.h"
#include "RkWin.h"

int main(int argc, char** argv) {
  if (argc != 3) return 2;
  char* end = nullptr;
  unsigned long mode = std::strtoul(argv[1], &end, 16);
  if (!end || *end) return 2;
  int32_t file = OpenFile32(argv[2], static_cast<uint32_t>(mode));
  if (file == HFILE_ERROR) return 1;
  if (!(mode & (OF_EXIST | OF_DELETE))) CloseHandle(reinterpret_cast<HANDLE>(static_cast<intptr_t>(file)));
  return 0;
}
