// Texts of a DXF into code page 932: the source's character set follows from
// its header (UTF-8 from AC1021 on, else $DWGCODEPAGE: ANSI_932 and dos932
// taken as they are, other code pages through iconv, an unknown or missing
// one taken as code page 932). \U+XXXX escapes are the DXF's notation for
// characters outside its code page.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>

namespace rk::dxf {

enum class Charset { kCp932, kUtf8, kOther };

class TextCodec {
 public:
  TextCodec(std::string_view acadver, std::string_view codepage);
  ~TextCodec();
  TextCodec(const TextCodec&) = delete;
  TextCodec& operator=(const TextCodec&) = delete;

  Charset charset() const { return charset_; }
  // For the work file: characters without a code page 932 form become "?"
  // (so does a lead byte without its trail byte in code page 932 text);
  // an escape becomes its character where code page 932 has one (and it is
  // no control character), else it stays. The result is `text` itself or
  // lives in `scratch`.
  std::string_view toWork(std::string_view text, std::string& scratch);
  // For the down-converted file: the same, but escapes stay as they are
  // (the read of the down-converted file maps them).
  std::string_view toDown(std::string_view text, std::string& scratch);

 private:
  // The source text as UTF-8 (kUtf8 as it is, kOther through iconv).
  std::string_view asUtf8(std::string_view text, std::string& out);
  // The code page 932 bytes of one character, or false.
  bool encodeChar(char32_t c, std::string& out);
  void mapEscapes(std::string_view cp932, std::string& out);

  Charset charset_ = Charset::kCp932;
  void* decoder_ = nullptr;  // iconv from the source code page to UTF-8 (kOther)
  std::string utf8_;
  std::string converted_;
  std::unordered_map<char32_t, std::string> charCache_;  // empty string: no form
};

// The iconv name of a $DWGCODEPAGE value; empty for code page 932 and for
// names the engine does not know (both taken as code page 932).
std::string iconvNameOf(std::string_view codepage);

}  // namespace rk::dxf
