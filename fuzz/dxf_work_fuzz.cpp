// Fuzzes the DXF engine's reader and writers: the input is read as an ASCII
// DXF and, behind the binary sentinel, as a binary one; every work file made
// must keep the work-file rules; every down-converted file must read again
// into a work file that keeps them too; a source that stands as its own
// work file must read into one, which stands in its turn, and must stand
// with its lines shifted; a number stands only where the import reads it as
// the value written in its place.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "RkDxfEngine.h"

namespace {

constexpr std::string_view kSentinel{"AutoCAD Binary DXF\r\n\x1a\0", 22};

void expectValidWork(std::string_view source, const char* what) {
  std::string work, error;
  if (!rk::dxf::convertToWork(source, work, error)) return;
  std::string broken = rk::dxf::checkWorkFile(work);
  if (broken.empty()) return;
  std::fprintf(stderr, "%s: the work file breaks a rule: %s\n", what, broken.c_str());
  std::abort();
}

void expectStandingReadable(std::string_view source) {
  std::string why;
  if (!rk::dxf::sourceStandsAsWork(source, why)) return;
  std::string work, error;
  if (!rk::dxf::convertToWork(source, work, error)) {
    std::fprintf(stderr, "a source that stands cannot be read: %s\n", error.c_str());
    std::abort();
  }
  // Code page 932 texts kept under a version whose texts are UTF-8 read otherwise a second time.
  if (!rk::dxf::sourceStandsAsWork(work, why) && why != "a text the work file converts") {
    std::fprintf(stderr, "the work file of a source that stands does not stand: %s\n", why.c_str());
    std::abort();
  }
}

void expectReadableDownConversion(std::string_view source) {
  std::string down, error;
  if (!rk::dxf::downConvert(source, down, error)) return;
  std::string work;
  if (!rk::dxf::convertToWork(down, work, error)) {
    std::fprintf(stderr, "the down-converted file cannot be read: %s\n", error.c_str());
    std::abort();
  }
  std::string broken = rk::dxf::checkWorkFile(work);
  if (!broken.empty()) {
    std::fprintf(stderr, "down-converted: the work file breaks a rule: %s\n", broken.c_str());
    std::abort();
  }
}

// A source that stands still stands behind a comment that shifts each of
// its lines to another place in the scan's blocks and chunks.
void expectStandingWhereverItFalls(std::string_view source) {
  std::string why;
  if (!rk::dxf::sourceStandsAsWork(source, why)) return;
  for (size_t shift : {size_t{1}, 1 + source.size() % 63}) {
    std::string shifted = "999\n" + std::string(shift, 'x') + "\n";
    shifted.append(source);
    if (!rk::dxf::sourceStandsAsWork(shifted, why)) {
      std::fprintf(stderr, "a source that stands does not behind a comment of %zu bytes: %s\n", shift, why.c_str());
      std::abort();
    }
  }
}

// The input's first line as a LINE's coordinate in a drawing that stands
// but for it: it stands exactly when C's strtod and strtol read from it the
// double (sign of zero included) and the integer they read from the value
// the work file writes in its place.
void expectNumberStandsWhenReadAlike(std::string_view input) {
  std::string value(input.substr(0, std::min(input.find('\n'), size_t{40})));
  if (value.find('\0') != std::string::npos || value.find('\r') != std::string::npos) return;
  std::string source = "0\nSECTION\n2\nHEADER\n9\n$ACADVER\n1\nAC1009\n0\nENDSEC\n0\nSECTION\n2\nTABLES\n0\n"
                       "ENDSEC\n0\nSECTION\n2\nBLOCKS\n0\nENDSEC\n0\nSECTION\n2\nENTITIES\n0\nLINE\n8\n0\n10\n" +
                       value + "\n0\nENDSEC\n0\nEOF\n";
  std::string why, work, error;
  bool stands = rk::dxf::sourceStandsAsWork(source, why);
  if (!rk::dxf::convertToWork(source, work, error)) {
    if (!stands) return;
    std::fprintf(stderr, "a number that stands cannot be read: %s\n", error.c_str());
    std::abort();
  }
  size_t at = work.find("\n 10\r\n");
  if (at == std::string::npos) return;  // the value took the line apart
  at += 6;
  std::string written = work.substr(at, work.find('\r', at) - at);
  double a = std::strtod(value.c_str(), nullptr), b = std::strtod(written.c_str(), nullptr);
  bool alike = a == b && std::signbit(a) == std::signbit(b) &&
               std::strtol(value.c_str(), nullptr, 10) == std::strtol(written.c_str(), nullptr, 10);
  if (stands && !alike) {
    std::fprintf(stderr, "the number \"%s\" stands for \"%s\", which reads otherwise\n", value.c_str(),
                 written.c_str());
    std::abort();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view input(reinterpret_cast<const char*>(data), size);
  expectValidWork(input, "as given");
  expectStandingReadable(input);
  expectStandingWhereverItFalls(input);
  expectReadableDownConversion(input);
  expectNumberStandsWhenReadAlike(input);
  std::string binary(kSentinel);
  binary.append(input);
  expectValidWork(binary, "as binary");
  expectReadableDownConversion(binary);
  return 0;
}
