// Points, regions, entities and texts of the automation members; every
// check happens before a value is used, so a VARIANT of any type is safe.
#include "automation_values.h"

namespace shell {
namespace {

constexpr size_t kPointDoubles = 2;
constexpr size_t kRegionDoubles = 4;

// The array's doubles when it holds at least `count`; null otherwise.
double* doublesOf(const VARIANT& v, size_t count) {
  if (v.vt != kDoubleArrayRef || !v.pparray || !*v.pparray) return nullptr;
  const SAFEARRAY* a = *v.pparray;
  if (a->cDims != 1 || a->cbElements != sizeof(double) || !a->pvData || a->rgsabound[0].cElements < count)
    return nullptr;
  return static_cast<double*>(a->pvData);
}

}  // namespace

bool pointOf(const VARIANT& v, tagDVT2D* out) {
  const double* d = doublesOf(v, kPointDoubles);
  if (!d) return false;
  *out = {d[0], d[1]};
  return true;
}

bool writePoint(const VARIANT& v, const tagDVT2D& p) {
  double* d = doublesOf(v, kPointDoubles);
  if (!d) return false;
  d[0] = p.x;
  d[1] = p.y;
  return true;
}

bool regionOf(const VARIANT& v, CKDReg2D* out) {
  const double* d = doublesOf(v, kRegionDoubles);
  if (!d) return false;
  *out = {{d[0], d[1]}, {d[2], d[3]}};
  return true;
}

bool writeRegion(const VARIANT& v, const CKDReg2D& r) {
  double* d = doublesOf(v, kRegionDoubles);
  if (!d) return false;
  d[0] = r.min.x;
  d[1] = r.min.y;
  d[2] = r.max.x;
  d[3] = r.max.y;
  return true;
}

const CxEntity* entityOf(RkDispatch* object) {
  const auto* entity = dynamic_cast<const CxEntity*>(object);
  return entity && entity->_ckIsEntSafe() ? entity : nullptr;
}

BSTR newText(const std::string& text) { return text.empty() ? nullptr : SysAllocString(text.c_str()); }

}  // namespace shell
