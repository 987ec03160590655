// The voucher's one line of text: device, inode, size and the time of the
// last change (seconds, nanoseconds) in decimal. Written as the work file is
// (appears complete or not at all), read once and removed.
#include "work_vouch.h"

#include <unistd.h>

#include <cstdio>
#include <string>

#include "RkPlatform.h"
#include "RkRunFiles.h"
#include "file_io.h"

namespace rk::dxf {

namespace {

constexpr const char* kVoucherSuffix = ".vouch";
constexpr size_t kVoucherMost = 128;

std::string identityOf(const struct stat& st) {
  char text[kVoucherMost];
  int n = std::snprintf(text, sizeof text, "%llu %llu %lld %lld %ld\n", static_cast<unsigned long long>(st.st_dev),
                        static_cast<unsigned long long>(st.st_ino), static_cast<long long>(st.st_size),
                        static_cast<long long>(st.st_mtim.tv_sec), static_cast<long>(st.st_mtim.tv_nsec));
  return n > 0 && static_cast<size_t>(n) < sizeof text ? std::string(text, static_cast<size_t>(n)) : std::string();
}

}  // namespace

bool inRunFolder(const char* enginePath) {
  std::string path = enginePath ? enginePath : "";
  size_t slash = path.find_last_of("/\\");
  return slash != std::string::npos && slash > 0 && rkIsRunFolder(path.substr(0, slash).c_str()) == 1;
}

void vouchForWorkFile(const char* enginePath, const struct stat& written) {
  std::string identity = identityOf(written);
  if (identity.empty() || !inRunFolder(enginePath)) return;
  std::string error;
  writeFileAtomically((std::string(enginePath) + kVoucherSuffix).c_str(), {identity}, error);
}

bool takeVoucher(const char* enginePath, const struct stat& now) {
  if (!enginePath || !inRunFolder(enginePath)) return false;
  std::string voucher = std::string(enginePath) + kVoucherSuffix, error;
  SourceFile file;
  if (!file.open(voucher.c_str(), error)) return false;
  std::string text = file.head(kVoucherMost);
  ::unlink(rk::nativePath(voucher.c_str()).c_str());
  std::string identity = identityOf(now);
  return !identity.empty() && text == identity;
}

}  // namespace rk::dxf
