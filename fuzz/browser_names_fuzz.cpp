// Fuzzes the name field of the browser's file dialogs: the input's bytes
// (up to the first zero) as the text typed, resolved over a fixed folder
// tree by the drawing-file dialog's rules and by the DXF list's and the
// parameter file dialog's rules. Paths stay within their buffers, the
// statuses say what the path names, and a double-byte character's trail
// byte never separates a folder.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "RkFlBr32.h"
#include "RkPlatform.h"
#include "RkWin.h"

namespace {

constexpr size_t kInputMax = 4096;
constexpr size_t kPath = 260;

void require(bool condition, const char* what) {
  if (condition) return;
  std::fprintf(stderr, "a name resolution breaks a rule: %s\n", what);
  std::abort();
}

// The tree: <tmp>/names_fuzz/X/Y (the dialog's folder) with sub/, b.dxf,
// and X/A.DXF, X/A.PRW.
std::string tree() {
  static std::string folder = [] {
    const char* tmp = std::getenv("TMPDIR");
    std::string base = std::string(tmp && *tmp ? tmp : "/tmp") + "/names_fuzz";
    for (const char* d : {"", "/X", "/X/Y", "/X/Y/sub"}) CreateDirectoryA((base + d).c_str(), nullptr);
    for (const char* f : {"/X/A.DXF", "/X/A.PRW", "/X/Y/b.dxf", "/X/Y/c.piw"}) {
      FILE* file = std::fopen(rk::nativePath(base + f).c_str(), "wb");
      if (file) std::fclose(file);
    }
    return base + "/X/Y";
  }();
  return folder;
}

bool hasWildcard(const std::string& s) { return s.find_first_of("*?") != std::string::npos; }

void typedName(const std::string& text, const std::string& folder) {
  char out[kPath + 8];
  std::memset(out, 0x55, sizeof out);
  int r = filebResolveTypedName(text.c_str(), folder.c_str(), out, kPath);
  require(r == 0 || r == 1, "the typed name resolves with 0 or 1");
  size_t length = strnlen(out, kPath);
  require(length < kPath, "the path ends within its buffer");
  require(static_cast<unsigned char>(out[kPath]) == 0x55, "nothing is written beyond the buffer");
  if (r == 0) require(length == 0, "a refused name leaves an empty path");
}

void nameEdit(const std::string& text, const std::string& folder, const char* extension) {
  char out[kPath + 8], shown[kPath + 8];
  std::memset(out, 0x55, sizeof out);
  std::memset(shown, 0x55, sizeof shown);
  int status = filebResolveNameText(text.c_str(), folder.c_str(), extension, kPath, out, shown, kPath);
  require(status >= kNameEditNew && status <= kNameEditEmpty, "a status from 0 to 4");
  require(strnlen(out, kPath) < kPath && strnlen(shown, kPath) < kPath, "texts end within their buffers");
  require(static_cast<unsigned char>(out[kPath]) == 0x55, "nothing is written beyond the path");
  require(static_cast<unsigned char>(shown[kPath]) == 0x55, "nothing is written beyond the shown name");
  require((status == kNameEditPattern) == hasWildcard(text), "wild cards and only they give status 3");
  if (!hasWildcard(text)) require((status == kNameEditEmpty) == text.empty(), "only an empty text gives status 4");
  DWORD attributes = status <= kNameEditFolder ? GetFileAttributesA(out) : INVALID_FILE_ATTRIBUTES;
  if (status == kNameEditFolder) {
    require(attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY), "status 2 is a folder");
  }
  if (status == kNameEditExists) {
    require(attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY), "status 1 is a file");
  }
  if (shown[0]) {
    std::string s(shown), ext = std::string(".") + extension;
    require(s.size() >= ext.size() && s.compare(s.size() - ext.size(), ext.size(), ext) == 0,
            "a completed name ends in the default extension");
  }
  // The trail byte "\" of a double-byte character does not split the name:
  // a text of one such character stays one name inside the folder.
  if (text.size() == 2 && IsDBCSLeadByte(static_cast<BYTE>(text[0])) && text[1] == '\\' && status == kNameEditNew) {
    require(std::string(out) == folder + "/" + text + "." + extension, "a double-byte name stays whole");
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static bool quiet = (rkSinkSetEcho(0), true);
  (void)quiet;
  if (size > kInputMax) return 0;
  const uint8_t* zero = static_cast<const uint8_t*>(std::memchr(data, 0, size));
  std::string text(reinterpret_cast<const char*>(data), zero ? static_cast<size_t>(zero - data) : size);
  std::string folder = tree();
  typedName(text, folder);
  nameEdit(text, folder, "DXF");
  nameEdit(text, folder, "PRW");
  return 0;
}
