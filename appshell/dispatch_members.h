// The entries of the program's dispatch tables: properties, read-only
// properties and methods with their parameter types in table order.
#pragma once

#include "RkAutomation.h"

namespace shell {

using MemberFn = void (*)(RkDispatch&, rk::automation::Call&);

constexpr rk::automation::Member property(const char* name, VARTYPE type, MemberFn get, MemberFn put) {
  return rk::automation::Member{name, rk::automation::MemberKind::kProperty, type, {}, 0, get, put};
}
constexpr rk::automation::Member readOnly(const char* name, VARTYPE type, MemberFn get) {
  return rk::automation::Member{name, rk::automation::MemberKind::kReadOnlyProperty, type, {}, 0, get, nullptr};
}
template <typename... P>
constexpr rk::automation::Member method(const char* name, VARTYPE result, MemberFn call, P... params) {
  static_assert(sizeof...(P) <= rk::automation::kMaxParams);
  return rk::automation::Member{name,  rk::automation::MemberKind::kMethod, result, {static_cast<VARTYPE>(params)...},
                                sizeof...(P), call, nullptr};
}

}  // namespace shell
