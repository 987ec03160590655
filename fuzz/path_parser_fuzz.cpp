// Fuzzes the parsing of engine paths: outside bytes as a code page 932 path
// through the native mapping (lookups only, in a private folder), the path
// name calls with small, exact and large buffers, the wildcard matcher and
// the double-byte tests at every position. Nothing may read or write out of
// bounds, and a refused result must leave the buffer as it was.
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "../platform/base/find.h"
#include "RkPlatform.h"
#include "RkRtl32.h"

namespace {

using PathCall = int (*)(const char*, char*, int);

// A private folder with names the mapping can fold onto.
void makePrivateFolder() {
  char pattern[] = "/tmp/rkfuzz-paths-XXXXXX";
  const char* tmp = std::getenv("TMPDIR");
  std::string base = tmp && *tmp ? std::string(tmp) + "/rkfuzz-paths-XXXXXX" : pattern;
  std::vector<char> dir(base.begin(), base.end());
  dir.push_back('\0');
  if (!mkdtemp(dir.data())) return;
  std::filesystem::path root(dir.data());
  std::filesystem::create_directories(root / "Sub" / "表");
  std::ofstream(root / "rakfel.def") << "x";
  std::ofstream(root / "Sub" / "表" / "a.piw") << "x";
  if (chdir(root.c_str()) != 0) return;
}

// Calls f with a heap buffer of exactly `size` bytes, so any write past it is caught.
void callWithSize(PathCall f, const char* path, size_t size) {
  std::vector<char> buffer(size ? size : 1, '\x7f');
  int r = f(path, size ? buffer.data() : nullptr, static_cast<int>(size));
  if (r) {
    if (std::memchr(buffer.data(), '\0', buffer.size()) == nullptr) std::abort();  // unterminated result
  } else if (size) {
    for (char c : buffer) {
      if (c != '\x7f') std::abort();  // a refusal wrote something
    }
  }
}

void fuzzPathCalls(const std::string& path) {
  const PathCall calls[] = {ExtractPathName, ExtractFileName, ExtractFileBaseName, ExtractFileExtName};
  const size_t sizes[] = {0, 1, 2, 8, path.size(), path.size() + 1, 260, 4096};
  for (PathCall f : calls) {
    for (size_t size : sizes) callWithSize(f, path.c_str(), size);
  }
}

void fuzzJoins(const std::string& a, const std::string& b) {
  const size_t sizes[] = {1, 3, a.size() + b.size() + 1, a.size() + b.size() + 2, 600};
  for (size_t size : sizes) {
    std::vector<char> buffer(size);
    MakeFileName(a.c_str(), b.c_str(), buffer.data(), static_cast<int>(size));
    MakeFullPathName(a.c_str(), b.c_str(), buffer.data(), static_cast<int>(size));
  }
}

void fuzzByteTests(const std::string& text) {
  // A copy without slack: reading past its zero is an error the sanitizer sees.
  std::vector<char> exact(text.c_str(), text.c_str() + text.size() + 1);
  size_t length = std::strlen(exact.data());
  for (size_t i = 0; i <= length + 2; ++i) IsDBCSLeadByteIntoStringPoint(exact.data(), static_cast<int>(i));
  for (size_t i = 0; i <= length; ++i) rkIsPathSeparatorAt(exact.data(), i);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  makePrivateFolder();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 4096) return 0;
  std::string text(reinterpret_cast<const char*>(data), size);
  std::string path(text.c_str());  // what a C caller sees: up to the first zero

  char native[300];
  rkNativePath(path.c_str(), native, sizeof native);
  rk::nativePath(text);
  fuzzPathCalls(path);
  size_t half = path.size() / 2;
  fuzzJoins(path.substr(0, half), path.substr(half));
  fuzzByteTests(path);
  rk::wildcardMatch(path.substr(0, half), path.substr(half));
  return 0;
}
