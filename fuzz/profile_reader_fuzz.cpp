// Fuzzes the private profile reader: the input is written as a profile file
// in the configuration folder, then read through every kind of query with
// buffers of exact size (small and large), and changed once; a value just
// written must read back as written.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "RkPlatform.h"
#include "RkWin.h"

namespace {

constexpr size_t kMaxNames = 16;  // sections and keys looked at per input
constexpr char kFileName[] = "fuzz.ini";

std::string profileFile() {
  char folder[4096];
  if (!rkGetConfFolder(folder, sizeof folder)) std::abort();
  return rk::nativePath(std::string(folder) + "/" + kFileName);
}

// Names of a list result (each zero-terminated, one more zero at the end).
std::vector<std::string> splitList(const std::vector<char>& buffer, DWORD length) {
  std::vector<std::string> names;
  for (size_t pos = 0; pos < length && names.size() < kMaxNames;) {
    std::string name(buffer.data() + pos);
    if (name.empty()) break;
    pos += name.size() + 1;
    names.push_back(name);
  }
  return names;
}

DWORD query(const char* section, const char* key, size_t size, std::vector<char>& buffer) {
  buffer.assign(size, '\x7F');  // exact size: an overrun is caught at once
  DWORD n = GetPrivateProfileStringA(section, key, "dflt", buffer.data(), static_cast<DWORD>(size), kFileName);
  if (n >= size || buffer[n] != '\0') std::abort();
  return n;
}

void readEverything() {
  std::vector<char> buffer;
  DWORD n = query(nullptr, nullptr, 4096, buffer);
  std::vector<std::string> sections = splitList(buffer, n);
  query(nullptr, nullptr, 7, buffer);
  for (const std::string& section : sections) {
    n = query(section.c_str(), nullptr, 4096, buffer);
    std::vector<std::string> keys = splitList(buffer, n);
    query(section.c_str(), nullptr, 5, buffer);
    std::vector<char> entries(64);
    GetPrivateProfileSectionA(section.c_str(), entries.data(), static_cast<DWORD>(entries.size()), kFileName);
    for (const std::string& key : keys) {
      query(section.c_str(), key.c_str(), 2, buffer);
      query(section.c_str(), key.c_str(), 9, buffer);
      query(section.c_str(), key.c_str(), 1024, buffer);
      GetPrivateProfileIntA(section.c_str(), key.c_str(), -1, kFileName);
    }
  }
}

void writeBack() {
  std::vector<char> buffer;
  DWORD n = query(nullptr, nullptr, 4096, buffer);
  std::vector<std::string> sections = splitList(buffer, n);
  std::string section = sections.empty() ? "Fuzz" : sections.front();
  if (!WritePrivateProfileStringA(section.c_str(), "FuzzKey", "written value", kFileName)) return;
  n = query(section.c_str(), "FuzzKey", 64, buffer);
  if (std::string(buffer.data(), n) != "written value") std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const std::string path = profileFile();
  FILE* file = std::fopen(path.c_str(), "wb");
  if (!file) return 0;
  if (size > 0) std::fwrite(data, 1, size, file);
  std::fclose(file);
  readEverything();
  writeBack();
  return 0;
}
