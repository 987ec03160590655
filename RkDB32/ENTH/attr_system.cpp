// The read-only system properties of symbols and symbol references, asked
// for by name ("_COUNT" and the names of a small sorted table, with a
// component and an index), printed as text; a dimension's extension points
// by value kind; and the record-level readers of a dimension's attribute
// blocks.
#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <string>

#include "ENTH/attr_code.h"
#include "RkDB32/attributes.h"
#include "RkEnti32/vector.h"
#include "RkKinds.h"

namespace {

struct SysProperty {
  const char* name;
  uint16_t code;
};

// Sorted by name, compared case-sensitively.
constexpr SysProperty kSysProperties[] = {{"REFPT", 603}, {"SYMNAME", 422}};
constexpr const char* kCountName = "_COUNT";
constexpr size_t kPrintSize = 700;  // room for "%lf %lf" of any two doubles

bool isBlank(char c) { return c == ' ' || c == '\t'; }
bool isDigit(char c) { return c >= '0' && c <= '9'; }

// The name without its first character, its index and its trailing blanks,
// and the lower-cased component after a "."; false for a "." at the end.
bool parseName(const char* name, std::string* base, char* component) {
  std::string rest = name[0] ? name + 1 : "";
  size_t cut = rest.size();
  for (size_t i = 0; i < rest.size(); ++i) {
    if (!isBlank(rest[i])) continue;
    size_t j = i;
    while (j < rest.size() && isBlank(rest[j])) ++j;
    if (j < rest.size() && isDigit(rest[j])) {
      cut = i;
      break;
    }
  }
  rest.resize(cut);
  while (!rest.empty() && isBlank(rest.back())) rest.pop_back();
  *component = 0;
  size_t dot = rest.find('.');
  if (dot != std::string::npos) {
    if (dot + 1 >= rest.size()) return false;
    *component = static_cast<char>(std::tolower(static_cast<unsigned char>(rest[dot + 1])));
    rest.resize(dot);
  }
  *base = rest;
  return true;
}

const SysProperty* lookUp(const std::string& name) {
  const SysProperty* it = std::lower_bound(std::begin(kSysProperties), std::end(kSysProperties), name,
                                           [](const SysProperty& p, const std::string& n) { return n.compare(p.name) > 0; });
  return it != std::end(kSysProperties) && name == it->name ? it : nullptr;
}

// Prints the value of `code` into `text`; false when it cannot be read.
bool printValue(const EntityHndl* h, uint16_t code, char component, std::string* text) {
  char buf[kPrintSize];
  switch (rkAttrCodeClass(code)) {
    case kAttrClassByte: {
      uint8_t v = tvsEnthGetByte(h, code);
      if (v == kRkAttrByteFailed) return false;
      std::snprintf(buf, sizeof buf, "%u", v);
      break;
    }
    case kAttrClassWord: {
      uint16_t v = tvsEnthGetWord(h, code);
      if (v == kRkAttrWordFailed) return false;
      std::snprintf(buf, sizeof buf, "%u", v);
      break;
    }
    case kAttrClassReal: {
      double v;
      if (!tvsEnthGetReal(h, code, &v)) return false;
      std::snprintf(buf, sizeof buf, "%lf", v);
      break;
    }
    case kAttrClassText: {
      if (!h || !h->ent) return false;
      std::string t(std::max<size_t>(h->ent->textLength, 20) + 1, '\0');
      if (!tvsEnthGetStringSized(h, code, t.data(), t.size())) return false;
      *text = t.c_str();
      return true;
    }
    case kAttrClassPoint: {
      Vector v;
      if (!tvsEnthGetVector(h, code, &v)) return false;
      if (component == 'x') std::snprintf(buf, sizeof buf, "%lf", v.x);
      else if (component == 'y') std::snprintf(buf, sizeof buf, "%lf", v.y);
      else std::snprintf(buf, sizeof buf, "%lf %lf", v.x, v.y);
      break;
    }
    default: return false;
  }
  *text = buf;
  return true;
}

}  // namespace

RK_API int tvsEnthGetSysPropertySized(const EntityHndl* h, const char* name, char* out, size_t size) {
  if (!name || !out || !size) return 0;
  try {
    std::string value;
    if (std::strcmp(name, kCountName) == 0) {
      value = "1";
    } else {
      std::string base;
      char component;
      if (!parseName(name, &base, &component)) return 0;
      const SysProperty* p = lookUp(base);
      if (!p || !h || !h->ent) return 0;
      if ((p->code == 422 || p->code == 603) && h->ent->kind != kEntSymb && h->ent->kind != kEntRsym) return 0;
      if (!printValue(h, p->code, component, &value)) return 0;
    }
    if (value.size() + 1 > size) return 0;
    std::memcpy(out, value.c_str(), value.size() + 1);
    return 1;
  } catch (...) {
    return 0;
  }
}

RK_API int tvsEnthGetSysProperty(const EntityHndl* h, const char* name, char* out) {
  return tvsEnthGetSysPropertySized(h, name, out, SIZE_MAX);
}
