// The clipboard of the process: who has it open, who owns it, and the data
// of each format in the order it was first set. The clipboard owns what is
// set on it and releases it by the format's kind when it is emptied or the
// format set again; a test reset empties it.
#include <algorithm>
#include <utility>
#include <vector>

#include "RkWin.h"
#include "RkWinGdi.h"
#include "window_internal.h"

namespace {

struct Clipboard {
  bool open = false;
  HWND opener = nullptr;
  HWND owner = nullptr;
  std::vector<std::pair<UINT, HANDLE>> data;  // by first setting
};

Clipboard& clipboard() {
  static Clipboard c;
  return c;
}

void release(UINT format, HANDLE data) {
  if (!data) return;
  switch (format) {
    case CF_BITMAP:
    case CF_PALETTE: DeleteObject(static_cast<HGDIOBJ>(data)); return;
    case CF_METAFILEPICT:
      if (auto* picture = static_cast<METAFILEPICT*>(GlobalLock(data))) {
        if (picture->hMF) DeleteMetaFile(picture->hMF);
        GlobalUnlock(data);
      }
      GlobalFree(data);
      return;
    default: GlobalFree(data); return;
  }
}

void releaseAll() {
  Clipboard& c = clipboard();
  for (auto& [format, data] : c.data) release(format, data);
  c.data.clear();
}

}  // namespace

namespace rk::win {

void resetClipboard() {
  releaseAll();
  clipboard() = Clipboard{};
}

}  // namespace rk::win

RK_PLAT_API BOOL OpenClipboard(HWND owner) {
  Clipboard& c = clipboard();
  if (c.open) return FALSE;
  c.open = true;
  c.opener = owner;
  return TRUE;
}

RK_PLAT_API BOOL CloseClipboard(void) {
  Clipboard& c = clipboard();
  if (!c.open) return FALSE;
  c.open = false;
  c.opener = nullptr;
  return TRUE;
}

RK_PLAT_API BOOL EmptyClipboard(void) {
  Clipboard& c = clipboard();
  if (!c.open) return FALSE;
  releaseAll();
  c.owner = c.opener;
  return TRUE;
}

RK_PLAT_API HANDLE SetClipboardData(UINT format, HANDLE data) {
  Clipboard& c = clipboard();
  if (!c.open || format == 0) return nullptr;
  auto it = std::find_if(c.data.begin(), c.data.end(), [&](const auto& e) { return e.first == format; });
  if (it == c.data.end()) {
    c.data.emplace_back(format, data);
  } else if (it->second != data) {
    release(format, it->second);
    it->second = data;
  }
  return data;
}

RK_PLAT_API HANDLE GetClipboardData(UINT format) {
  Clipboard& c = clipboard();
  if (!c.open) return nullptr;
  for (const auto& [f, data] : c.data) {
    if (f == format) return data;
  }
  return nullptr;
}

RK_PLAT_API BOOL IsClipboardFormatAvailable(UINT format) {
  const Clipboard& c = clipboard();
  return std::any_of(c.data.begin(), c.data.end(), [&](const auto& e) { return e.first == format; });
}

RK_PLAT_API UINT EnumClipboardFormats(UINT format) {
  const Clipboard& c = clipboard();
  if (!c.open) return 0;
  if (format == 0) return c.data.empty() ? 0 : c.data.front().first;
  for (size_t i = 0; i + 1 < c.data.size(); ++i) {
    if (c.data[i].first == format) return c.data[i + 1].first;
  }
  return 0;
}

RK_PLAT_API int CountClipboardFormats(void) { return static_cast<int>(clipboard().data.size()); }

RK_PLAT_API HWND GetClipboardOwner(void) { return clipboard().owner; }
