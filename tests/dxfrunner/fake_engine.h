// A scripted engine for the runner's tests: records every call with its
// arguments (and the settings file as it stands at each analysis and read),
// answers with the results and version codes a test sets, and reports done
// after a given number of polls (or never). Also a stand-in dconv: a shell
// script written into a test's program folder.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "dxf_test_groups.h"
#include "runner.h"

namespace fake {

struct Engine {
  std::vector<std::string> calls;
  std::vector<std::string> settingsSeen;  // the settings file at each analyse and read
  int32_t analyseResult = 0;
  int32_t secondAnalyseResult = 0;
  int32_t readResult = 0;
  int32_t writeResult = 0;
  std::vector<int32_t> versions = {6};  // reported after the 1st, 2nd, ... analysis
  int analyses = 0;
  int pollsUntilDone = 0;  // polls answered "not done" first; negative: never done
  int polls = 0;
  bool stopped = false;
  bool blockClearedOnFirstPoll = true;  // every wait's first poll found a zeroed block
  bool firstPollOfWait = true;
};

inline Engine g_engine;

inline std::string text(const char* s) { return s ? std::string(s) : std::string("null"); }

inline void keepSettings(const char* path) {
  g_engine.settingsSeen.push_back(path ? rktest::dxf::readFile(path) : std::string());
}

inline int32_t analyse(const char* log, const char* source, const char* settings) {
  g_engine.calls.push_back("analyse " + text(log) + " " + text(source) + " " + text(settings));
  keepSettings(settings);
  g_engine.firstPollOfWait = true;
  int n = g_engine.analyses++;
  return n == 0 ? g_engine.analyseResult : g_engine.secondAnalyseResult;
}

inline int32_t read(const char* log, const char* source, const char* settings) {
  g_engine.calls.push_back("read " + text(log) + " " + text(source) + " " + text(settings));
  keepSettings(settings);
  g_engine.firstPollOfWait = true;
  return g_engine.readResult;
}

inline int32_t reset() {
  g_engine.calls.push_back("reset");
  return 0;
}

inline int32_t write(const char* destination, int32_t format, int32_t option) {
  g_engine.calls.push_back("write " + text(destination) + " " + std::to_string(format) + " " + std::to_string(option));
  g_engine.firstPollOfWait = true;
  if (g_engine.writeResult == 0) rktest::dxf::writeFile(destination, "written");
  return g_engine.writeResult;
}

inline void put(unsigned char* block, size_t offset, int32_t v) {
  for (int i = 0; i < 4; ++i) block[offset + i] = static_cast<unsigned char>(static_cast<uint32_t>(v) >> (8 * i));
}

inline int32_t status(unsigned char* block) {
  if (g_engine.firstPollOfWait) {
    for (size_t i = 0; i < kDxfEngineStatusSize; ++i)
      if (block[i] != 0) g_engine.blockClearedOnFirstPoll = false;
    g_engine.firstPollOfWait = false;
  }
  ++g_engine.polls;
  bool done = g_engine.pollsUntilDone >= 0 && g_engine.polls > g_engine.pollsUntilDone;
  if (!done) return 0;  // an engine still busy leaves the block as it is
  put(block, kDxfEngineStatusDone, 1);
  put(block, kDxfEngineStatusStopped, g_engine.stopped ? 1 : 0);
  size_t index = g_engine.analyses > 0 ? static_cast<size_t>(g_engine.analyses - 1) : 0;
  put(block, kDxfEngineStatusVersion, g_engine.versions[std::min(index, g_engine.versions.size() - 1)]);
  g_engine.polls = 0;
  return 0;
}

inline const EngineTable kTable = {analyse, read, reset, write, status};

inline void resetEngine() { g_engine = Engine(); }

// Writes `folder`/dconv: records its arguments in `folder`/dconv.args, writes
// `size` bytes to its work file (none when negative), sleeps, exits `code`.
inline void writeDconv(const std::filesystem::path& folder, int code, long size, int sleepSeconds = 0) {
  std::string script = "#!/bin/sh\nprintf '%s\\n' \"$0\" \"$1\" \"$2\" > '" + (folder / "dconv.args").string() +
                       "'\necho $$ > '" + (folder / "dconv.pid").string() + "'\n";
  if (size >= 0) script += "head -c " + std::to_string(size) + " /dev/zero > \"$2\"\n";
  if (sleepSeconds > 0) script += "sleep " + std::to_string(sleepSeconds) + "\n";
  script += "exit " + std::to_string(code) + "\n";
  std::filesystem::path path = folder / "dconv";
  rktest::dxf::writeFile(path, script);
  std::filesystem::permissions(path, std::filesystem::perms::owner_all);
}

}  // namespace fake
