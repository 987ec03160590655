// The records the older-generation library fills for the information and
// the properties of an older drawing or symbol file: the layouts our
// stand-in of that library agrees to. Each is released by its own call.
#pragma once

#include <cstdint>

#include "RkRecords.h"

namespace nf {

constexpr int kPi3InfoTextCount = 4;  // project, drawing name, comment, password
constexpr int kPi3InfoPassword = 3;

struct Pi3FileInfo {
  uint32_t created = 0;
  uint32_t updated = 0;
  const char* texts[kPi3InfoTextCount] = {};
  uint16_t lengths[kPi3InfoTextCount] = {};
};

struct Pi3Property {
  char name[kRkPropNameSize];
  char value[kRkPropValueSize];
};

struct Pi3PropList {
  uint16_t count = 0;
  const Pi3Property* records = nullptr;
};

}  // namespace nf
