// Fuzzes the list file of the batch conversion: the input is written as a
// list file and read pair by pair into buffers of exactly a path's size (an
// overrun is caught at once); no field may come back longer than 259 bytes
// and the reader must end only at the end of the file, every line consumed.
// The same bytes go through the token rule with small and large buffers.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "RkFile32.h"
#include "RkRtl32.h"
#include "fuzz_input.h"

namespace {

constexpr size_t kPath = 260;
constexpr int kTokenSizes[] = {1, 2, 3, 17, 260};

void checkField(const std::vector<char>& field) {
  if (std::memchr(field.data(), 0, field.size()) == nullptr) std::abort();
}

void readList(const std::string& path, size_t size) {
  int32_t file = OpenFile32(path.c_str(), OF_READ);
  if (file == HFILE_ERROR) std::abort();
  std::vector<char> source(kPath), destination(kPath), param(kPath);
  int32_t number = 0;
  size_t pairs = 0;
  while (sysFileReadConvertListLine(file, source.data(), destination.data(), param.data(), &number)) {
    checkField(source);
    checkField(destination);
    checkField(param);
    if (++pairs > size) std::abort();  // a pair needs bytes of its own
  }
  if (_llseek32(file, 0, 1) != static_cast<int32_t>(size)) std::abort();
  CloseHandle(reinterpret_cast<HANDLE>(static_cast<intptr_t>(file)));
}

void tokenize(const std::string& text) {
  for (int size : kTokenSizes) {
    std::vector<char> token(static_cast<size_t>(size));
    const char* end = text.c_str() + text.size();
    for (const char* p = text.c_str(); (p = GetNextToken(p, token.data(), size));) {
      if (p < text.c_str() || p > end) std::abort();
      if (std::strlen(token.data()) > static_cast<size_t>(size - 1)) std::abort();
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const std::string path = rkfuzz::confFile("fuzz.cnv");
  if (!rkfuzz::writeInput(path, data, size)) return 0;
  readList(path, size);
  tokenize(std::string(reinterpret_cast<const char*>(data), size).c_str());
  return 0;
}
