// Shared by the fuzz targets that build a drawing from the input: the byte
// reader (values in half units about zero), a plain value text and entity
// attributes, the live entities of the drawing, the store check after each
// call and the release of what an input made.
#pragma once

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "RkDB32.h"
#include "store_check.h"

namespace rkfuzz {

struct Reader {
  const uint8_t* data;
  size_t size;
  size_t at = 0;
  bool more() const { return at < size; }
  uint8_t byte() { return at < size ? data[at++] : 0; }
  double value() { return (static_cast<int>(byte()) - 128) * 0.5; }
  Vector point() {
    double x = value();
    return {x, value()};
  }
};

inline StrAttr valueText() {
  static char text[] = "0";
  StrAttr s{};
  s.direction = {1, 0};
  s.height = 3.5;
  s.width = 3;
  s.textLength = 2;
  s.text = text;
  return s;
}

inline Attr plainAttr() {
  Attr a{};
  a.color1 = a.color2 = 1;
  a.layer = 1;
  a.lineType = a.pen1 = a.pen2 = a.realVirtual = 1;
  return a;
}

inline std::vector<EntRecord*> liveEntities(DbCtrl* db) {
  std::vector<EntRecord*> out;
  for (EntRecord* e = db->entities.lastUsed ? db->entities.first : nullptr; e;
       e = e == db->entities.lastUsed ? nullptr : e->next) {
    if (e->kind && !(e->flags & kEntFlagErased)) out.push_back(e);
  }
  return out;
}

inline void requireStore(DrawingId id) {
  std::string problems = rktest::checkStore(sysDbGetCtrlPtr(id), sysDbGetSelCtrlPtr(id));
  if (problems.empty()) return;
  std::fprintf(stderr, "the store breaks a rule:\n%s", problems.c_str());
  std::abort();
}

inline void releaseAll(DbCtrl* db) {
  while (EntRecord* e = db->entities.lastUsed) {
    if (!sysDbGarbageEnt(db, e)) std::abort();
  }
}

}  // namespace rkfuzz
