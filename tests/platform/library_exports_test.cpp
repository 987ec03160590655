// Every name a public header declares with RK_API is exported by the library
// the header belongs to (include/<Lib>.h and include/<Lib>/*.h, lib<Lib>.so
// of the program folder): found by name in that library, and defined there
// rather than in one of the libraries it loads.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "rk_test_support.h"

namespace fs = std::filesystem;

namespace {

// Headers in include/ with RK_API declarations that are not named after the
// library holding them: the stand-in of the outside data mixer, and the
// launcher program's own exports (the launcher's tests look those up in the
// running program, which cannot be opened as a library).
const std::map<std::string, std::string> kOtherModules = {{"RkDataMixer", "TVornRk"}};
const std::set<std::string> kNotLibraries = {"RkExport", "RkLauncher"};

// The header's text without comments and preprocessor lines.
std::string declarationText(const fs::path& header) {
  std::ifstream in(header);
  std::stringstream whole;
  whole << in.rdbuf();
  const std::string text = whole.str();
  std::string out;
  for (size_t i = 0; i < text.size();) {
    if (text.compare(i, 2, "//") == 0) {
      i = text.find('\n', i);
      if (i == std::string::npos) break;
    } else if (text.compare(i, 2, "/*") == 0) {
      size_t end = text.find("*/", i + 2);
      i = end == std::string::npos ? text.size() : end + 2;
    } else if (text[i] == '#' && (out.empty() || out.back() == '\n')) {
      while (i < text.size() && text[i] != '\n') i += text[i] == '\\' ? 2 : 1;
    } else {
      out += text[i++];
    }
  }
  return out;
}

bool identifierChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }

// The identifier that ends just before `end` (blanks skipped), or "".
std::string identifierBefore(const std::string& text, size_t end) {
  while (end > 0 && std::isspace(static_cast<unsigned char>(text[end - 1]))) --end;
  size_t start = end;
  while (start > 0 && identifierChar(text[start - 1])) --start;
  return text.substr(start, end - start);
}

// The names the header declares with RK_API: a function's name stands
// before its parameter list, an object's before the closing semicolon.
std::vector<std::string> exportedNames(const fs::path& header) {
  const std::string text = declarationText(header);
  std::vector<std::string> names;
  for (size_t at = text.find("RK_API"); at != std::string::npos; at = text.find("RK_API", at + 6)) {
    if ((at > 0 && identifierChar(text[at - 1])) || identifierChar(text[at + 6])) continue;
    const size_t end = text.find_first_of(";{", at);
    if (end == std::string::npos) break;
    const size_t paren = text.find('(', at);
    names.push_back(identifierBefore(text, paren < end ? paren : end));
  }
  return names;
}

// The RK_API names of include/, by the module whose file should export them.
std::map<std::string, std::vector<std::string>> namesByModule() {
  std::map<std::string, std::vector<std::string>> byModule;
  for (const fs::directory_entry& e : fs::recursive_directory_iterator(fs::path(RK_SOURCE_DIR) / "include")) {
    if (!e.is_regular_file() || e.path().extension() != ".h") continue;
    const fs::path relative = fs::relative(e.path(), fs::path(RK_SOURCE_DIR) / "include");
    std::string owner = relative.has_parent_path() ? relative.begin()->string() : relative.stem().string();
    if (kNotLibraries.count(owner)) continue;
    if (auto other = kOtherModules.find(owner); other != kOtherModules.end()) owner = other->second;
    for (std::string& name : exportedNames(e.path())) byModule[owner].push_back(std::move(name));
  }
  return byModule;
}

}  // namespace

TEST(LibraryExports, EveryNameOfThePublicHeadersIsExportedByItsLibrary) {
  const auto byModule = namesByModule();
  ASSERT_GE(byModule.size(), 10u) << "the public headers were not found under " << RK_SOURCE_DIR;
  for (const auto& [module, names] : byModule) {
    SCOPED_TRACE(module);
    const fs::path file = fs::path(RK_BIN_DIR) / ("lib" + module + ".so");
    ASSERT_TRUE(fs::exists(file)) << "a header declares exports of a library the build does not make";
    void* handle = dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(handle, nullptr) << dlerror();
    EXPECT_FALSE(names.empty());
    for (const std::string& name : names) {
      ASSERT_FALSE(name.empty()) << "an RK_API declaration without a name";
      void* symbol = dlsym(handle, name.c_str());
      if (!symbol) {
        ADD_FAILURE() << name << " is not exported";
        continue;
      }
      Dl_info info{};
      ASSERT_NE(dladdr(symbol, &info), 0) << name;
      EXPECT_TRUE(fs::equivalent(info.dli_fname, file)) << name << " is defined in " << info.dli_fname;
    }
    dlclose(handle);
  }
}

TEST(LibraryExports, TheHeaderReaderFindsFunctionsAndObjectsButNotComments) {
  const fs::path header = rktest::makeTempDir("exports") / "probe.h";
  {
    std::ofstream out(header);
    out << "// RK_API int inComment(void);\n"
           "/* RK_API int inBlock(void); */\n"
           "#define RK_API_LIKE RK_API\n"
           "RK_API int plain(void);\n"
           "RK_API uint32_t spread(CommandRecord* command,\n"
           "                       LPARAM lParam);\n"
           "RK_API DxfCvPrm Record;\n"
           "RK_API const char* pointer(int n);  // RK_API int trailing(void);\n";
  }
  EXPECT_EQ(exportedNames(header), (std::vector<std::string>{"plain", "spread", "Record", "pointer"}));
}
