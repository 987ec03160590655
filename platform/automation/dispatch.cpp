// Automation objects: reference counts, members found by name in any case,
// and the call of a member by id with its arguments converted to the types
// of its table entry, as the class library's dispatch does: numbers and
// truth values convert into one another, a by-reference argument must be
// of exactly the type named, anything else is a type mismatch and the
// member is not called.
#include <cmath>
#include <limits>
#include <vector>

#include "RkAutomation.h"

namespace {

using rk::automation::Member;
using rk::automation::MemberKind;

// The value a by-reference argument points to, as a by-value one; false
// for a null reference.
bool dereference(const VARIANT& in, VARIANT& out) {
  VariantInit(&out);
  VARTYPE base = in.vt & ~VT_BYREF;
  if (!in.piVal) return false;
  switch (base) {
    case VT_I2: out.iVal = *in.piVal; break;
    case VT_I4: out.lVal = *in.plVal; break;
    case VT_R8: out.dblVal = *in.pdblVal; break;
    case VT_BOOL: out.boolVal = *reinterpret_cast<VARIANT_BOOL*>(in.piVal); break;
    case VT_BSTR: out.bstrVal = *in.pbstrVal; break;
    default: return false;
  }
  out.vt = base;
  return true;
}

// A number of the value, or false when it is none.
bool numberOf(const VARIANT& v, double* out) {
  switch (v.vt) {
    case VT_I2: *out = v.iVal; return true;
    case VT_I4: *out = v.lVal; return true;
    case VT_R8: *out = v.dblVal; return true;
    case VT_BOOL: *out = v.boolVal ? -1 : 0; return true;
    case VT_EMPTY: *out = 0; return true;
    default: return false;
  }
}

// A whole number in [low, high] rounded half to even, or false.
bool wholeIn(double value, double low, double high, double* out) {
  if (!std::isfinite(value)) return false;
  double rounded = std::nearbyint(value);
  if (rounded < low || rounded > high) return false;
  *out = rounded;
  return true;
}

bool convertByValue(const VARIANT& given, VARTYPE type, VARIANT& out) {
  VARIANT in = given;
  if ((given.vt & VT_BYREF) && !(given.vt & VT_ARRAY) && !dereference(given, in)) return false;
  VariantInit(&out);
  out.vt = type;
  double n = 0;
  switch (type) {
    case VT_I2:
      if (!numberOf(in, &n) || !wholeIn(n, INT16_MIN, INT16_MAX, &n)) return false;
      out.iVal = static_cast<int16_t>(n);
      return true;
    case VT_I4:
      if (!numberOf(in, &n) || !wholeIn(n, INT32_MIN, INT32_MAX, &n)) return false;
      out.lVal = static_cast<int32_t>(n);
      return true;
    case VT_R8:
      if (!numberOf(in, &n)) return false;
      out.dblVal = n;
      return true;
    case VT_BOOL:
      if (!numberOf(in, &n)) return false;
      out.boolVal = n != 0 ? VARIANT_TRUE : VARIANT_FALSE;
      return true;
    case VT_BSTR:
      if (in.vt != VT_BSTR && in.vt != VT_EMPTY) return false;
      out.bstrVal = in.vt == VT_BSTR ? in.bstrVal : nullptr;  // borrowed
      return true;
    case VT_DISPATCH:
      if (in.vt != VT_DISPATCH && in.vt != VT_EMPTY) return false;
      out.pdispVal = in.vt == VT_DISPATCH ? in.pdispVal : nullptr;  // borrowed
      return true;
    default: return false;
  }
}

// The argument as the entry's parameter type wants it (borrowing what it holds).
bool convertArgument(const VARIANT& given, VARTYPE type, VARIANT& out) {
  if (type == VT_VARIANT) {
    out = given;
    return true;
  }
  if (type & VT_BYREF) {
    if (given.vt != type || !given.piVal) return false;
    out = given;
    return true;
  }
  return convertByValue(given, type, out);
}

bool convertAll(const VARTYPE* types, VARIANT* args, UINT count, std::vector<VARIANT>& out) {
  out.resize(count);
  for (UINT i = 0; i < count; ++i)
    if (!convertArgument(args[i], types[i], out[i])) return false;
  return true;
}

}  // namespace

namespace rk::automation {

void Call::returnI2(int16_t v) {
  result_->vt = VT_I2;
  result_->iVal = v;
}
void Call::returnI4(int32_t v) {
  result_->vt = VT_I4;
  result_->lVal = v;
}
void Call::returnR8(double v) {
  result_->vt = VT_R8;
  result_->dblVal = v;
}
void Call::returnBool(bool v) {
  result_->vt = VT_BOOL;
  result_->boolVal = v ? VARIANT_TRUE : VARIANT_FALSE;
}
void Call::returnText(BSTR owned) {
  result_->vt = VT_BSTR;
  result_->bstrVal = owned;
}
void Call::returnObject(RkDispatch* owned) {
  result_->vt = VT_DISPATCH;
  result_->pdispVal = owned;
}

}  // namespace rk::automation

RkDispatch::~RkDispatch() = default;

ULONG RkDispatch::AddRef() { return ++references_; }

ULONG RkDispatch::Release() {
  ULONG left = --references_;
  if (left == 0)
    delete this;
  else
    OnRelease(left);
  return left;
}

void RkDispatch::OnRelease(ULONG) {}

HRESULT RkDispatch::GetIDsOfNames(const char* name, DISPID* id) const {
  if (!name || !id) return E_INVALIDARG;
  rk::automation::Table table = dispatchTable();
  for (size_t i = 0; i < table.count; ++i) {
    if (lstrcmpiA(table.members[i].name, name) == 0) {
      *id = static_cast<DISPID>(i + 1);
      return S_OK;
    }
  }
  *id = -1;
  return DISP_E_UNKNOWNNAME;
}

HRESULT RkDispatch::Invoke(DISPID id, WORD flags, VARIANT* args, UINT count, VARIANT* result) {
  rk::automation::Table table = dispatchTable();
  if (id < 1 || static_cast<size_t>(id) > table.count) return DISP_E_MEMBERNOTFOUND;
  const Member& m = table.members[id - 1];
  bool put = (flags & DISPATCH_PROPERTYPUT) != 0;
  if (put && (m.kind != MemberKind::kProperty || !m.put)) return DISP_E_MEMBERNOTFOUND;
  if (!put && !(flags & (DISPATCH_METHOD | DISPATCH_PROPERTYGET))) return DISP_E_MEMBERNOTFOUND;
  UINT wanted = put ? 1 : m.paramCount;
  if (count != wanted || (count && !args)) return DISP_E_BADPARAMCOUNT;
  std::vector<VARIANT> converted;
  if (!convertAll(put ? &m.result : m.params, args, count, converted)) return DISP_E_TYPEMISMATCH;
  VARIANT answer;
  VariantInit(&answer);
  rk::automation::Call call(converted.data(), count, &answer);
  AddRef();  // the object stays while its member runs
  (put ? m.put : m.call)(*this, call);
  Release();
  if (result) {
    *result = answer;
  } else {
    VariantClear(&answer);
  }
  return S_OK;
}
