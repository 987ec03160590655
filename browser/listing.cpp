// The directory listing of the image list and the search: the plain files
// of one folder with one extension as a chain of FilebDirEntry records,
// sorted by the browser's current sort mode.
#include <cstring>
#include <string>
#include <vector>

#include "RkRtl32.h"
#include "browser_internal.h"

using namespace fileb;

RK_API int filebListDirectory(HWND, const char* folder, FilebDirEntry** first, uint16_t* count, const char* extension) {
  if (!first || !count || !folder) return 0;
  *first = nullptr;
  *count = 0;
  if (!extension || !*extension) {
    showMessage(kMsgNoExtensionTable);
    return 0;
  }
  if (std::strlen(folder) >= sizeof FilebDirEntry{}.directory) return 0;
  std::string pattern = joinPath(folder, std::string("*.") + extension);
  std::vector<std::string> names;
  find_t found{};
  for (unsigned r = _dos_findfirst(pattern.c_str(), _A_NORMAL, &found); r == 0 && names.size() < 0xFFFF;
       r = _dos_findnext(&found)) {
    names.emplace_back(found.name);
  }
  _dos_findclose(&found);
  if (names.empty()) return 1;
  FilebDirEntry* head = nullptr;
  FilebDirEntry** tail = &head;
  for (const std::string& name : names) {
    auto* e = static_cast<FilebDirEntry*>(sysFilebAlloc(sizeof(FilebDirEntry), 0));
    if (!e) {
      freeDirEntries(head);
      return 0;
    }
    copyText(e->directory, sizeof e->directory, folder);
    copyText(e->fileName, sizeof e->fileName, name);
    *tail = e;
    tail = &e->next;
  }
  uint16_t n = static_cast<uint16_t>(names.size());
  if (!sysFilebSortAppointFiles(head, n, library().listingSortMode)) {
    freeDirEntries(head);
    return 0;
  }
  *first = head;
  *count = n;
  return 1;
}
