// Class factories of the one running program: a class is registered under
// its program id and its class id, and objects are made by either name in
// any case. Every client in the process is served by the same program.
#include <string>
#include <vector>

#include "RkAutomation.h"

namespace {

struct Factory {
  std::string progId;
  std::string classId;
  RkCreateObjectProc create;
};

std::vector<Factory>& factories() {
  static std::vector<Factory> list;
  return list;
}

const Factory* findFactory(const char* name) {
  for (const Factory& f : factories())
    if (lstrcmpiA(f.progId.c_str(), name) == 0 || lstrcmpiA(f.classId.c_str(), name) == 0) return &f;
  return nullptr;
}

}  // namespace

RK_PLAT_API bool rkRegisterClassObject(const char* progId, const char* classId, RkCreateObjectProc create) {
  if (!progId || !*progId || !classId || !*classId || !create) return false;
  if (findFactory(progId) || findFactory(classId)) return false;
  factories().push_back(Factory{progId, classId, create});
  return true;
}

RK_PLAT_API void rkRevokeClassObjects(void) { factories().clear(); }

RK_PLAT_API HRESULT rkCreateObject(const char* progIdOrClassId, RkDispatch** out) {
  if (!out) return E_INVALIDARG;
  *out = nullptr;
  const Factory* f = progIdOrClassId ? findFactory(progIdOrClassId) : nullptr;
  if (!f) return REGDB_E_CLASSNOTREG;
  *out = f->create();
  return *out ? S_OK : E_OUTOFMEMORY;
}
