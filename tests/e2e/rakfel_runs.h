// Runs of the built converter for the end-to-end tests: Rakfel started from
// an argument vector in a folder of the test, with the test's folders in
// its environment, standard error caught (or a pseudo-terminal's output),
// its end waited for; the runners alive that name a file of the test; a
// wait for a text in a file.
#pragma once

#include <dirent.h>
#include <fcntl.h>
#include <pty.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <ios>
#include <string>
#include <thread>
#include <vector>

#include "../drawingfile/convert_fixture.h"

extern char** environ;

namespace e2e {

struct Outcome {
  int code = -1;    // the exit code, -1 when ended by a signal
  int signal = 0;   // the signal that ended it
  std::string err;  // what it wrote on standard error
};

// How one run starts: the program, its arguments, its whole environment,
// its folder and, where not empty, the command that runs it as another
// user (setpriv and its options).
struct Launch {
  std::string program;
  std::vector<std::string> args;
  std::vector<std::string> env;
  std::filesystem::path folder;
  std::vector<std::string> asUser;
};

class RakfelRuns : public cnvtest::ConvertTest {
 public:
  // The test program's environment without the folders of its own, with
  // `extra` ("NAME=value") in place of what it names.
  static std::vector<std::string> plainEnvironment(const std::vector<std::string>& extra) {
    std::vector<std::string> env;
    auto ours = [](const std::string& entry) {
      for (const char* name :
           {"RAKFEL_CONF_DIR=", "RAKFEL_SETTINGS_HOME=", "TMPDIR=", "TMP=", "TEMP=", "RK_TEST_PAUSE="})
        if (entry.rfind(name, 0) == 0) return true;
      return false;
    };
    for (char** e = environ; *e; ++e)
      if (!ours(*e)) env.push_back(*e);
    for (const std::string& e : extra) {
      std::string name = e.substr(0, e.find('=') + 1);
      std::erase_if(env, [&](const std::string& x) { return x.rfind(name, 0) == 0; });
      env.push_back(e);
    }
    return env;
  }

 protected:
  void SetUp() override {
    ConvertTest::SetUp();
    conf_ = dir_ / "conf";
    std::filesystem::create_directories(conf_);
    std::filesystem::create_directories(dir_ / "settings");  // a store of its own: no DefPrmFileName
    std::filesystem::path font = std::filesystem::path(RK_BIN_DIR) / "TVORNWIN.TSF";
    ASSERT_TRUE(std::filesystem::exists(font)) << "no default stroke font in " << RK_BIN_DIR;
    std::filesystem::copy_file(font, conf_ / "TVORNWIN.TSF");
  }

  std::string sample(const char* name) const {
    return (std::filesystem::path(RK_SOURCE_DIR) / "samples" / name).string();
  }
  static std::string program() { return (std::filesystem::path(RK_BIN_DIR) / "Rakfel").string(); }

  // The environment of a run: the folders of this test, then `extra`.
  std::vector<std::string> environment(const std::vector<std::string>& extra) const {
    std::vector<std::string> with = {"RAKFEL_CONF_DIR=" + conf_.string(),
                                     "RAKFEL_SETTINGS_HOME=" + (dir_ / "settings").string(), "TMPDIR=" + tmp()};
    with.insert(with.end(), extra.begin(), extra.end());
    return plainEnvironment(with);
  }

  // Starts the run with standard error on `errFd` (and standard output on
  // `outFd` where given, else /dev/null).
  pid_t startWith(const Launch& launch, int errFd, int outFd = -1) const {
    std::vector<std::string> argv = launch.asUser;
    argv.push_back(launch.program);
    argv.insert(argv.end(), launch.args.begin(), launch.args.end());
    std::vector<std::string> env = launch.env;
    std::vector<char*> argp, envp;
    for (std::string& a : argv) argp.push_back(a.data());
    argp.push_back(nullptr);
    for (std::string& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);
    std::string cwd = (launch.folder.empty() ? dir_ : launch.folder).string();
    pid_t pid = fork();
    if (pid == 0) {
      int null = open("/dev/null", O_RDWR);
      dup2(null, 0);
      dup2(outFd >= 0 ? outFd : null, 1);
      dup2(errFd, 2);
      if (chdir(cwd.c_str()) != 0) _exit(126);
      execve(argp[0], argp.data(), envp.data());
      _exit(127);
    }
    return pid;
  }

  // Starts Rakfel in `folder` (the test's folder when empty) with standard
  // error on `errFd`.
  pid_t start(const std::vector<std::string>& args, int errFd, const std::vector<std::string>& extra = {},
              const std::filesystem::path& folder = {}) const {
    return startWith({program(), args, environment(extra), folder, {}}, errFd);
  }

  // Waits for the end of the run (`err` is what was read of it already).
  static Outcome ended(pid_t pid, std::string err) {
    int status = 0;
    waitpid(pid, &status, 0);
    Outcome o;
    o.err = std::move(err);
    if (WIFEXITED(status)) o.code = WEXITSTATUS(status);
    if (WIFSIGNALED(status)) o.signal = WTERMSIG(status);
    return o;
  }

  // Runs to the end with standard error in a file.
  Outcome runWith(const Launch& launch) const {
    std::filesystem::path errFile = dir_ / "stderr.txt";
    int fd = open(errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    pid_t pid = startWith(launch, fd);
    close(fd);
    Outcome o = ended(pid, "");
    o.err = cnvtest::readText(errFile);
    return o;
  }
  Outcome run(const std::vector<std::string>& args, const std::vector<std::string>& extra = {},
              const std::filesystem::path& folder = {}) const {
    return runWith({program(), args, environment(extra), folder, {}});
  }

  // Runs under a pseudo-terminal: what the terminal was sent.
  Outcome runOnTerminal(const std::vector<std::string>& args, const std::vector<std::string>& extra = {}) const {
    int master = -1, slave = -1;
    if (openpty(&master, &slave, nullptr, nullptr, nullptr) != 0) return {};
    pid_t pid = start(args, slave, extra);
    close(slave);
    std::string seen;
    char buffer[4096];
    for (ssize_t n; (n = read(master, buffer, sizeof buffer)) > 0;) seen.append(buffer, static_cast<size_t>(n));
    close(master);
    return ended(pid, seen);
  }

  // Runners alive whose command line names `marker` (a path of this test).
  static int processesNaming(const std::string& marker) {
    int count = 0;
    DIR* proc = opendir("/proc");
    if (!proc) return 0;
    while (dirent* e = readdir(proc)) {
      if (e->d_name[0] < '0' || e->d_name[0] > '9') continue;
      // A process may end between the listing and the read: it names nothing.
      std::string cmdline;
      try {
        cmdline = cnvtest::readText(std::filesystem::path("/proc") / e->d_name / "cmdline");
      } catch (const std::ios_base::failure&) {
        continue;
      }
      if (cmdline.find(marker) != std::string::npos && cmdline.find("vantrel") != std::string::npos) ++count;
    }
    closedir(proc);
    return count;
  }

  // Waits until the file holds `text`; false after ninety seconds.
  // A sanitized engine on a loaded machine may need well over ten seconds to
  // reach a step, so the wait is long; the pauses are longer still and end at
  // the signal, so a quiet machine loses no time.
  static bool waitForText(const std::filesystem::path& file, const std::string& text) {
    for (int i = 0; i < 1800; ++i) {
      if (cnvtest::readText(file).find(text) != std::string::npos) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return false;
  }

  std::filesystem::path conf_;
};

// A small file system of its own (tmpfs of `size`, as mount(8) gives it),
// mounted for one test and gone with it.
class SmallFileSystem {
 public:
  SmallFileSystem(const std::filesystem::path& at, const std::string& size) : at_(at) {
    std::filesystem::create_directories(at_);
    mounted_ = mount("tmpfs", at_.c_str(), "tmpfs", 0, ("size=" + size + ",mode=0777").c_str()) == 0;
  }
  ~SmallFileSystem() {
    if (mounted_) umount2(at_.c_str(), MNT_DETACH);
  }
  SmallFileSystem(const SmallFileSystem&) = delete;
  SmallFileSystem& operator=(const SmallFileSystem&) = delete;
  bool mounted() const { return mounted_; }
  // Fills it up to `leave` bytes: a file written until the writes fail, then cut.
  void fill(const std::string& name, size_t leave = 0) const {
    std::filesystem::path file = at_ / name;
    int fd = open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd < 0) return;
    std::vector<char> block(4096, 'x');
    off_t written = 0;
    for (ssize_t n; (n = write(fd, block.data(), block.size())) > 0;) written += n;
    off_t keep = written > static_cast<off_t>(leave) ? written - static_cast<off_t>(leave) : 0;
    if (leave && ftruncate(fd, keep) != 0) keep = 0;
    close(fd);
  }

 private:
  std::filesystem::path at_;
  bool mounted_ = false;
};

}  // namespace e2e
