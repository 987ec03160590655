// Hooks of the thread: chains per type, the newest first, each hook
// reaching the next through CallNextHookEx; the message filter is called
// on request (CallMsgFilterA, dialogs).
#include <algorithm>

#include "window_internal.h"

namespace rk::win {

namespace {

// The hook of the type after `from` (the first of the type for null).
const Hook* nextOfType(int type, HHOOK from) {
  auto& hooks = sys().hooks;
  auto it = hooks.begin();
  if (from) {
    it = std::find_if(hooks.begin(), hooks.end(), [from](const Hook& h) { return h.handle == from; });
    if (it == hooks.end()) return nullptr;
    ++it;
  }
  for (; it != hooks.end(); ++it) {
    if (it->type == type) return &*it;
  }
  return nullptr;
}

LRESULT callFrom(const Hook* hook, int code, WPARAM wParam, LPARAM lParam) {
  if (!hook || !hook->proc) return 0;
  HOOKPROC proc = hook->proc;
  return proc(code, wParam, lParam);
}

}  // namespace

bool hasHooks(int type) { return nextOfType(type, nullptr) != nullptr; }

LRESULT callHooks(int type, int code, WPARAM wParam, LPARAM lParam) {
  return callFrom(nextOfType(type, nullptr), code, wParam, lParam);
}

}  // namespace rk::win

using namespace rk::win;

RK_PLAT_API HHOOK SetWindowsHookExA(int id, HOOKPROC proc, HINSTANCE, DWORD) {
  if (!proc || id < WH_MSGFILTER || id > 14) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  Hook hook;
  hook.handle = reinterpret_cast<HHOOK>(newUserHandle());
  hook.type = id;
  hook.proc = proc;
  sys().hooks.insert(sys().hooks.begin(), hook);
  return hook.handle;
}

RK_PLAT_API BOOL UnhookWindowsHookEx(HHOOK hook) {
  auto& hooks = sys().hooks;
  auto it = std::find_if(hooks.begin(), hooks.end(), [hook](const Hook& h) { return h.handle == hook; });
  if (it == hooks.end()) return FALSE;
  hooks.erase(it);
  return TRUE;
}

RK_PLAT_API LRESULT CallNextHookEx(HHOOK hook, int code, WPARAM wParam, LPARAM lParam) {
  auto& hooks = sys().hooks;
  auto it = std::find_if(hooks.begin(), hooks.end(), [hook](const Hook& h) { return h.handle == hook; });
  if (it == hooks.end()) return 0;
  return callFrom(nextOfType(it->type, hook), code, wParam, lParam);
}

RK_PLAT_API BOOL CallMsgFilterA(MSG* msg, int code) {
  if (!msg) return FALSE;
  return callHooks(WH_MSGFILTER, code, 0, reinterpret_cast<LPARAM>(msg)) ? TRUE : FALSE;
}
