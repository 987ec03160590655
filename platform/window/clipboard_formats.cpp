// Registered clipboard formats: a name (matched without regard to ASCII
// case) gets a 16-bit format id from 0xC000 up, the same id for the life of
// the process each time the name is registered again.
#include <map>
#include <mutex>
#include <string>

#include "RkWin.h"
#include "window_internal.h"

namespace {

constexpr UINT kFirstFormat = 0xC000;
constexpr UINT kLastFormat = 0xFFFF;

struct FormatTable {
  std::mutex mutex;
  std::map<std::string, UINT, rk::win::FoldLess> ids;
  UINT next = kFirstFormat;
};

FormatTable& formats() {
  static FormatTable t;
  return t;
}

}  // namespace

RK_PLAT_API UINT RegisterClipboardFormatA(const char* name) {
  if (!name || !*name) return 0;
  FormatTable& t = formats();
  std::lock_guard<std::mutex> lock(t.mutex);
  auto it = t.ids.find(name);
  if (it != t.ids.end()) return it->second;
  if (t.next > kLastFormat) return 0;
  UINT id = t.next++;
  t.ids.emplace(name, id);
  return id;
}
