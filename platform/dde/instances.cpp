// DDE instances: starting and ending one, its last error, its service
// names and the filter of connection requests. Ending an instance lets go
// of everything it holds: conversations (partners are told), names,
// string and data handles, and what was still on its way to it.
#include "dde_internal.h"

namespace rk::dde {

// The tables are built on the first call and each caller gets the same reference, so what one file
// changes the others see.
State& state() {
  static State s;
  return s;
}

// Null for 0 or an id that has ended. The table owns the instance, so the pointer holds only until
// DdeUninitialize erases it: look it up again after anything that may run a callback.
Instance* instanceOf(DWORD id) {
  auto it = state().instances.find(id);
  return it == state().instances.end() ? nullptr : it->second.get();
}

void setError(DWORD instance, UINT error) {
  if (Instance* i = instanceOf(instance)) i->lastError = error;
}

}  // namespace rk::dde

using namespace rk::dde;

namespace {

void applyCommands(Instance& instance, PFNCALLBACK callback, DWORD commands) {
  instance.callback = callback;
  instance.commands = commands;
  // Derived afresh each time: initializing again without APPCMD_FILTERINITS also switches off a
  // filter set by DNS_FILTERON.
  instance.filtering = (commands & APPCMD_FILTERINITS) != 0;
}

bool registerName(Instance& instance, HSZ service) {
  for (HSZ known : instance.services) {
    // A repeated registration takes no second reference, as unregisterNames releases one per entry
    // in the list.
    if (known == service) return true;
  }
  if (!keepString(0, service)) return false;
  instance.services.push_back(service);
  return true;
}

void unregisterNames(Instance& instance, HSZ service) {
  std::vector<HSZ> kept;
  for (HSZ known : instance.services) {
    if (!service || known == service) {
      releaseString(0, known);
    } else {
      kept.push_back(known);
    }
  }
  instance.services.swap(kept);
}

}  // namespace

RK_PLAT_API UINT DdeInitializeA(DWORD* instance, PFNCALLBACK callback, DWORD commands, DWORD reserved) {
  if (!instance || !callback || reserved != 0) return DMLERR_INVALIDPARAMETER;
  if (*instance != 0) {
    Instance* known = instanceOf(*instance);
    if (!known) return DMLERR_INVALIDPARAMETER;
    applyCommands(*known, callback, commands);
    return DMLERR_NO_ERROR;
  }
  State& s = state();
  auto made = std::make_unique<Instance>();
  made->id = s.nextInstance++;
  applyCommands(*made, callback, commands);
  *instance = made->id;
  // The move empties made, so the caller's id has to be written before this.
  s.instances[made->id] = std::move(made);
  return DMLERR_NO_ERROR;
}

RK_PLAT_API BOOL DdeUninitialize(DWORD id) {
  Instance* instance = instanceOf(id);
  if (!instance) return FALSE;
  leaveConversations(id);
  dropDeliveriesTo(id);
  unregisterNames(*instance, nullptr);
  for (auto& [hsz, count] : instance->strings) {
    // Released as the system's (0), not under the id: that way would lower the counts in the map
    // being walked and erase the entry under the loop. A count of 3 gives three atom releases.
    for (int i = 0; i < count; ++i) releaseString(0, hsz);
  }
  freeDataOf(id);
  // Last, because the names and string counts above are read from the instance this destroys.
  state().instances.erase(id);
  return TRUE;
}

RK_PLAT_API UINT DdeGetLastError(DWORD id) {
  Instance* instance = instanceOf(id);
  if (!instance) return DMLERR_DLL_NOT_INITIALIZED;
  UINT error = instance->lastError;
  instance->lastError = DMLERR_NO_ERROR;
  return error;
}

RK_PLAT_API HDDEDATA DdeNameService(DWORD id, HSZ service, HSZ, UINT command) {
  Instance* instance = instanceOf(id);
  if (!instance) return nullptr;
  bool ok = true;
  if (command & DNS_REGISTER) {
    ok = service && registerName(*instance, service);
  } else if (command & DNS_UNREGISTER) {
    unregisterNames(*instance, service);
  }
  // The filter bits are handled apart from the names, so one call can register and switch. They
  // take effect even if registering failed, and DNS_FILTEROFF wins when both are set.
  if (command & DNS_FILTERON) instance->filtering = true;
  if (command & DNS_FILTEROFF) instance->filtering = false;
  if (!ok) {
    instance->lastError = DMLERR_INVALIDPARAMETER;
    return nullptr;
  }
  return reinterpret_cast<HDDEDATA>(static_cast<uintptr_t>(TRUE));
}
