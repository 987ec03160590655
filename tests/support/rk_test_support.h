// Helpers shared by the test programs: the private folders the test main
// made, and where the shared DXF corpus lies.
#pragma once

#include <filesystem>
#include <string>

namespace rktest {
// The private root of this test program (settings/, conf/, tmp/ below it).
const std::filesystem::path& privateRoot();
// A fresh, empty folder below the private root.
std::filesystem::path makeTempDir(const std::string& name);
// ../shared/corpus of the source tree, else ../../shared/corpus (a worktree),
// or $RK_CORPUS_DIR.
std::filesystem::path corpusDir();
}  // namespace rktest

// Skips the running test when no corpus lies beside the checkout.
#define RK_SKIP_WITHOUT_CORPUS()                                                   \
  do {                                                                             \
    if (!std::filesystem::exists(rktest::corpusDir())) GTEST_SKIP() << "no corpus"; \
  } while (0)
