// Fuzzes the attribute system's readers of outside texts: system-property
// names against a symbol, and both full-width converters over arbitrary
// bytes into destinations of exactly the documented size. Nothing may be
// written past them, and the output must end within them.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "RkDB32.h"
#include "RkEnti32/char_codes.h"

namespace {

EntityHndl gSymbol{};

std::vector<char> textOf(const uint8_t* data, size_t size) {
  const void* zero = std::memchr(data, 0, size);
  size_t length = zero ? static_cast<size_t>(static_cast<const uint8_t*>(zero) - data) : size;
  std::vector<char> text(data, data + length);
  text.push_back('\0');
  return text;
}

void convert(void (*f)(const char*, char*), const std::vector<char>& text, size_t perByte, size_t extra) {
  size_t n = text.size() - 1;
  std::vector<char> out(perByte * n + extra, '\x7f');
  f(text.data(), out.data());
  if (!std::memchr(out.data(), 0, out.size())) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  if (!sysDbInitial()) std::abort();
  DrawingId id = sysDbWorkNewCreate();
  char name[] = "PARTS\\VALVE.SYM";
  SymbParam p{static_cast<uint16_t>(sizeof name), name, {7, 8}, 0, 1, 0, nullptr};
  DbCtrl* db = nullptr;
  EntRecord* e = nullptr;
  if (sysDbPutSymb(id, &p, nullptr, &db, &e) != 1) std::abort();
  gSymbol = EntityHndl{kHndlOne, db, sysDbGetSelCtrlPtr(id), e, nullptr};
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::vector<char> text = textOf(data, size);
  char value[1024];
  tvsEnthGetSysPropertySized(&gSymbol, text.data(), value, sizeof value);
  convert(tvsStrCharToSjis, text, 2, 1);
  convert(sysStrCharToSjis, text, 6, 3);
  return 0;
}
