// Writes DXF group pairs (a right-aligned code and a value, each ended by
// CR LF) into a stream in blocks of about a megabyte, counting the bytes:
// how the benchmarks make their large source drawings.
#pragma once

#include <cstdio>
#include <fstream>
#include <string>
#include <string_view>

namespace rkbench {

class DxfGroupWriter {
 public:
  // decimals: digits after the point of real values.
  explicit DxfGroupWriter(std::ofstream& out, int decimals = 6) : out_(out), decimals_(decimals) {}
  ~DxfGroupWriter() { flush(); }
  DxfGroupWriter(const DxfGroupWriter&) = delete;
  DxfGroupWriter& operator=(const DxfGroupWriter&) = delete;

  void g(int code, std::string_view value) {
    char c[16];
    std::snprintf(c, sizeof c, "%3d\r\n", code);
    buf_ += c;
    buf_ += value;
    buf_ += "\r\n";
    if (buf_.size() > kBlock) flush();
  }
  void real(int code, double v) {
    char t[64];
    std::snprintf(t, sizeof t, "%.*f", decimals_, v);
    g(code, t);
  }
  void flush() {
    out_ << buf_;
    written_ += buf_.size();
    buf_.clear();
  }
  size_t written() const { return written_ + buf_.size(); }

 private:
  static constexpr size_t kBlock = 1u << 20;
  std::ofstream& out_;
  int decimals_;
  std::string buf_;
  size_t written_ = 0;
};

}  // namespace rkbench
