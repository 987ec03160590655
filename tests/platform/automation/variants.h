// Shared by the automation tests: VARIANT arguments of each type the
// dispatch tables take, by value and by reference.
#pragma once

#include "RkAutomation.h"

namespace autotest {

// Builds each argument in two steps: made() initializes an empty VARIANT and sets its type tag,
// then the helper's lambda fills the one union member that the tag selects. Strings, objects and
// by-reference targets are stored as the bare pointer given, so the caller's data must outlive the
// VARIANT.
template <typename Set>
VARIANT made(VARTYPE type, Set set) {
  VARIANT x;
  VariantInit(&x);
  x.vt = type;
  set(x);
  return x;
}

inline VARIANT i2(int16_t v) { return made(VT_I2, [v](VARIANT& x) { x.iVal = v; }); }
inline VARIANT i4(int32_t v) { return made(VT_I4, [v](VARIANT& x) { x.lVal = v; }); }
inline VARIANT r8(double v) { return made(VT_R8, [v](VARIANT& x) { x.dblVal = v; }); }
// VARIANT_TRUE is -1, all bits set, so a C++ true converted straight to 1 would not equal it.
inline VARIANT boolean(bool v) {
  return made(VT_BOOL, [v](VARIANT& x) { x.boolVal = v ? VARIANT_TRUE : VARIANT_FALSE; });
}
inline VARIANT text(BSTR v) { return made(VT_BSTR, [v](VARIANT& x) { x.bstrVal = v; }); }
inline VARIANT object(RkDispatch* v) { return made(VT_DISPATCH, [v](VARIANT& x) { x.pdispVal = v; }); }
inline VARIANT r8Ref(double* v) { return made(VT_BYREF | VT_R8, [v](VARIANT& x) { x.pdblVal = v; }); }
inline VARIANT i2Ref(int16_t* v) { return made(VT_BYREF | VT_I2, [v](VARIANT& x) { x.piVal = v; }); }
inline VARIANT textRef(BSTR* v) { return made(VT_BYREF | VT_BSTR, [v](VARIANT& x) { x.pbstrVal = v; }); }

}  // namespace autotest
