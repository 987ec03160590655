// The down-conversion step: dconv, started from an argument vector (no
// command line to quote), rewrites a newer source as an older DXF work file
// in the run's private folder. Its end is awaited up to the deadline (a hung
// child is killed); any exit code but 0 fails the step (255: the source is
// protected by a password; 1: a source dconv could not read, whose cause it
// said itself), and so does a work file under 1024 bytes. No failure leaves
// a work file behind.
#include <string>

#include "RkPlatform.h"
#include "RkWin.h"
#include "runner.h"

namespace {

constexpr uint64_t kSmallestWorkFile = 1024;
constexpr int kPasswordExit = 255;
constexpr int kUnreadableExit = 1;
constexpr const char* kDconvName = "dconv";

// A failure after the child ran: its work file goes, the message (if any) shows.
int fail(const std::string& work, void (*message)()) {
  DeleteFileA(work.c_str());
  if (message) message();
  return 0;
}

// The size of the work file as a directory search sees it; false when the
// search does not find it.
bool workFileSize(const std::string& work, uint64_t& size) {
  WIN32_FIND_DATAA data;
  HANDLE find = FindFirstFileA(work.c_str(), &data);
  if (find == INVALID_HANDLE_VALUE) return false;
  FindClose(find);
  size = (static_cast<uint64_t>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
  return true;
}

}  // namespace

int downConvertWithDconv(const RunContext& run, const char* source, const std::string& work) {
  std::string program = run.programFolder + "/" + kDconvName;
  const char* argv[] = {program.c_str(), source, work.c_str(), nullptr};
  RkProcess child;
  if (!rkProcessStart(argv, &child)) {
    showChildStartFailed();
    return 0;
  }
  int exitCode = -1;
  if (rkProcessWait(&child, run.timeoutMs, &exitCode) != 1) {
    rkProcessKill(&child);
    return fail(work, showWriteError);
  }
  if (exitCode == kPasswordExit) return fail(work, showPasswordProtected);
  if (exitCode == kUnreadableExit) return fail(work, nullptr);
  if (exitCode != 0) return fail(work, showWriteError);
  if (GetFileAttributesA(work.c_str()) == INVALID_FILE_ATTRIBUTES) return fail(work, showWriteError);
  uint64_t size = 0;
  if (!workFileSize(work, size)) return fail(work, nullptr);
  if (size < kSmallestWorkFile) return fail(work, showWriteError);
  return 1;
}
