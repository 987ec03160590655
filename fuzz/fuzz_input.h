// Shared by the fuzz targets that read settings files: where a file of the
// configuration folder lies, and the input written as such a file.
#pragma once

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "RkPlatform.h"

namespace rkfuzz {

inline std::string confFile(const char* name) {
  char folder[4096];
  if (!rkGetConfFolder(folder, sizeof folder)) std::abort();
  return std::string(folder) + "/" + name;
}

inline bool writeInput(const std::string& path, const uint8_t* data, size_t size) {
  FILE* file = std::fopen(rk::nativePath(path).c_str(), "wb");
  if (!file) return false;
  if (size > 0) std::fwrite(data, 1, size, file);
  std::fclose(file);
  return true;
}

}  // namespace rkfuzz
