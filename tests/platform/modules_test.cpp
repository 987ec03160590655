// Loading libraries by Windows name from the program folder: name mapping
// without regard to case, exports by name, reference counts, missing
// modules and symbols, and the module file name.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "RkPlatform.h"
#include "rk_test_support.h"

namespace fs = std::filesystem;

namespace {

using AnswerFn = int (*)(int);

// Gives -1 when the export is not found, which differs from the answers the tests expect: 41 for
// 20 and 3 for 1.
int callAnswer(HMODULE module, int x) {
  FARPROC proc = GetProcAddress(module, "rkTestModuleAnswer");
  if (!proc) return -1;
  AnswerFn f;
  // Copies the pointer's bits instead of casting between unrelated function types; both pointers
  // must have the same size.
  std::memcpy(&f, &proc, sizeof f);
  return f(x);
}

// The length test must come first: with a longer tail the subtraction would wrap and compare would
// throw.
bool endsWith(const std::string& text, const std::string& tail) {
  return text.size() >= tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

}  // namespace

TEST(Modules, LoadsByWindowsNameFromTheProgramFolder) {
  const std::string folder = rk::enginePath(RK_BIN_DIR);
  struct Case {
    const char* why;
    std::string name;
  };
  // The spellings differ in case, extension, "lib" prefix and folder, yet each must end at the one
  // file libRkTestModule.so.
  const Case cases[] = {
      {"lower-case dll name", "rktestmodule.dll"},
      {"upper-case dll name", "RKTESTMODULE.DLL"},
      {"without extension", "RkTestModule"},
      {"the file's own name", "libRkTestModule.so"},
      {"a path with a folder", folder + "\\LIBRKTESTMODULE.SO"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    HMODULE module = LoadLibraryA(c.name.c_str());
    ASSERT_NE(module, nullptr);
    EXPECT_EQ(callAnswer(module, 20), 41);
    char path[1024];
    DWORD n = GetModuleFileNameA(module, path, sizeof path);
    EXPECT_TRUE(endsWith(std::string(path, n), "/libRkTestModule.so"));
    // Each case gives its reference back, so the next spelling is not served by a module this loop
    // left loaded.
    EXPECT_EQ(FreeLibrary(module), TRUE);
  }
}

TEST(Modules, CountsReferences) {
  HMODULE first = LoadLibraryA("rktestmodule.dll");
  HMODULE second = LoadLibraryA("RkTestModule.Dll");
  ASSERT_NE(first, nullptr);
  // Two spellings of one module share a handle and a count, now 2. Two calls of FreeLibrary use it
  // up, the third returns FALSE, and the old handle then finds no exports.
  EXPECT_EQ(first, second);
  EXPECT_EQ(FreeLibrary(first), TRUE);
  EXPECT_EQ(callAnswer(second, 1), 3);  // still loaded for the second user
  EXPECT_EQ(FreeLibrary(second), TRUE);
  EXPECT_EQ(FreeLibrary(second), FALSE);
  EXPECT_EQ(GetProcAddress(second, "rkTestModuleAnswer"), nullptr);
}

TEST(Modules, FailsAsCallersExpect) {
  // Cleared so that the code read below comes from the failed load and not from an earlier call.
  SetLastError(0);
  EXPECT_EQ(LoadLibraryA("nosuchmodule.dll"), nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_MOD_NOT_FOUND));
  EXPECT_EQ(LoadLibraryA(""), nullptr);
  EXPECT_EQ(LoadLibraryA(nullptr), nullptr);
  fs::path fake = rktest::makeTempDir("modules_fake") / "fake.dll";
  // The temporary stream closes at the end of this statement, so the text is on disk before the
  // load. A file that exists but cannot be loaded must report a different error from a missing
  // one.
  std::ofstream(fake) << "not a library";
  EXPECT_EQ(LoadLibraryA(rk::enginePath(fake.string()).c_str()), nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_BAD_EXE_FORMAT));

  HMODULE module = LoadLibraryA("rktestmodule.dll");
  ASSERT_NE(module, nullptr);
  EXPECT_EQ(GetProcAddress(module, "noSuchExport"), nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_PROC_NOT_FOUND));
  // The small integer stands in the place of the name pointer and must be refused without being
  // read as a string.
  EXPECT_EQ(GetProcAddress(module, reinterpret_cast<const char*>(3)), nullptr);  // an ordinal
  EXPECT_EQ(FreeLibrary(module), TRUE);
  // A readable address that LoadLibraryA never returned: both calls must reject it as a handle.
  int notAModule = 0;
  EXPECT_EQ(FreeLibrary(reinterpret_cast<HMODULE>(&notAModule)), FALSE);
  EXPECT_EQ(GetProcAddress(reinterpret_cast<HMODULE>(&notAModule), "x"), nullptr);
}

TEST(Modules, ProgramFileNameIsCutSafely) {
  char path[1024];
  DWORD n = GetModuleFileNameA(nullptr, path, sizeof path);
  ASSERT_GT(n, 0u);
  // Ties the test to the program's file name; renaming the test binary means changing this text.
  EXPECT_TRUE(endsWith(std::string(path, n), "/test_platform"));
  char small[8];
  // A result equal to the buffer size signals a cut name. The 8 bytes hold 7 characters and the
  // closing zero, which is why the comparison below takes the first 7 of the full path.
  EXPECT_EQ(GetModuleFileNameA(nullptr, small, sizeof small), sizeof small);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INSUFFICIENT_BUFFER));
  EXPECT_EQ(std::string(small), std::string(path, 7));
}
