// Shared by the property forms tests: a form as plain texts that compare
// and print, read from a FormRec, and the built-in form.
#pragma once

#include <cstdint>
#include <ostream>
#include <string>

#include "RkEnti32.h"
#include "RkPlatform.h"

namespace formtest {

struct Form {
  std::string name, valueProp, titleName;
  uint16_t columns;
  bool operator==(const Form&) const = default;
};

inline std::ostream& operator<<(std::ostream& os, const Form& f) {
  return os << "{" << f.name << " | " << f.valueProp << " | " << f.titleName << " | " << f.columns << "}";
}

inline Form formOf(const FormRec& r) { return {r.name, r.ValueProp, r.TitleName, r.NumCols}; }

inline Form builtIn() {
  return {rkSjis("標準"), rkSjis("番号,名称,_COUNT,備考"), rkSjis("部品番号,部品名,個数,備考"), 4};
}

}  // namespace formtest
