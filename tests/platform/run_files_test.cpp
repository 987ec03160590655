// The files a run writes besides its results: one private run folder with
// the marker of its process, removed by a later run only once that process
// is gone (and never a folder or file without such a marker, whatever its
// name); a destination replaced through a file that leaves nothing beside
// it when dropped or refused; a run file removed by its own name only; the
// failed write remembered; two paths of one file compare equal; lines
// appended by several processes never mix.
#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "RkPlatform.h"
#include "RkRtl32.h"
#include "RkRunFiles.h"
#include "RkWin.h"
#include "rk_test_support.h"

namespace fs = std::filesystem;

namespace {

// The file inside a run folder that says whose it is; the clean-up goes by its content and not by
// the folder's name.
constexpr const char* kMarker = ".rakfel-run";

// The stream is a temporary, closed at the end of the statement, so the text is in the file before
// the next step looks at it.
void writeText(const fs::path& p, const std::string& text) { std::ofstream(p, std::ios::binary) << text; }

// A missing file reads as an empty text, so comparing with a text that is not empty also shows
// that the file exists.
std::string readText(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Collects the names as a set, so the order of the listing does not matter. Names that begin with
// a point are included, which lets a comparison catch a leftover hidden file too.
std::set<std::string> namesIn(const fs::path& dir) {
  std::set<std::string> names;
  for (const auto& e : fs::directory_iterator(dir)) names.insert(e.path().filename().string());
  return names;
}

// The id of a process that has ended and was reaped.
int deadPid() {
  // The wait matters: until it is reaped, an ended child keeps its id and would still count as an
  // existing process.
  pid_t child = fork();
  if (child == 0) _exit(0);
  int status = 0;
  waitpid(child, &status, 0);
  return static_cast<int>(child);
}

// A run folder made in `dir` by a process that then ended without its
// clean-up (as a killed run does); its path, with a work file in it.
fs::path folderOfAGoneProcess(const fs::path& dir) {
  // The child has its own copy of the memory, so the name of the folder it made has to come back
  // through a pipe.
  int pipeFds[2];
  if (pipe(pipeFds) != 0) return {};
  pid_t child = fork();
  if (child == 0) {
    close(pipeFds[0]);
    char made[512] = "";
    if (rkCreateRunFolder(dir.c_str(), made, sizeof made)) {
      // The stream closes within this statement; _exit below would not flush it.
      std::ofstream(fs::path(made) / "WORK.DXF") << "work";
      ssize_t ignored = write(pipeFds[1], made, std::strlen(made));
      (void)ignored;
    }
    // Skips exit handlers and static destructors, so clean-up tied to them does not run and the
    // folder stays behind.
    _exit(0);
  }
  // With the parent's writing end closed, a child that sent nothing makes the read return 0
  // instead of waiting for ever.
  close(pipeFds[1]);
  char made[512] = "";
  // The path is sent without its zero, so the count returned here gives its length.
  ssize_t n = read(pipeFds[0], made, sizeof made - 1);
  close(pipeFds[0]);
  int status = 0;
  // Reaped before the path is returned, so the caller can rely on the maker being gone.
  waitpid(child, &status, 0);
  // An empty path means that no folder was made; the caller has to test for it.
  return n > 0 ? fs::path(std::string(made, static_cast<size_t>(n))) : fs::path();
}

std::string bootId() {
  // The kernel gives each boot a new id, which tells a process of this boot from one with the same
  // number before a restart. The newline is cut because the markers add their own.
  std::string id = readText("/proc/sys/kernel/random/boot_id");
  while (!id.empty() && id.back() == '\n') id.pop_back();
  return id;
}

// A folder with a marker written by hand.
void folderWithMarker(const fs::path& folder, const std::string& marker) {
  // The work file makes the folder hold more than its marker, so removing it means removing its
  // content as well.
  fs::create_directories(folder);
  writeText(folder / kMarker, marker);
  writeText(folder / "WORK.PIW", "work");
}

// The marker's form of a path: two hex digits a byte.
std::string hexOf(const std::string& text) {
  std::string out;
  char pair[3];
  // The bytes are taken as unsigned: a negative char would print as eight digits and be cut to the
  // wrong two. As an example, "/a" becomes "2f61".
  for (unsigned char c : text) out += (std::snprintf(pair, sizeof pair, "%02x", c), pair);
  return out;
}

// Gives -1 when the file cannot be opened; the caller owns the handle.
int32_t openForWriting(const fs::path& p) { return OpenFile32(p.c_str(), OF_CREATE | OF_READWRITE); }

}  // namespace

TEST(RunFiles, TheRunFolderIsPrivateMarkedAndOneForTheProcess) {
  char folder[512] = "";
  ASSERT_EQ(rkGetRunFolder(folder, sizeof folder), 1);
  fs::path made(folder);
  // Both sides are resolved first, because the temporary folder may be reached through a symbolic
  // link.
  EXPECT_EQ(fs::canonical(made.parent_path()), fs::canonical(rktest::privateRoot() / "tmp")) << "$TMPDIR";
  struct stat st {};
  ASSERT_EQ(stat(folder, &st), 0);
  EXPECT_TRUE(S_ISDIR(st.st_mode));
  // Full rights for the owner and none for the group or others.
  EXPECT_EQ(st.st_mode & 0777, 0700u);
  std::string marker = readText(made / kMarker);
  // A search from the end limited to position 0 tests how the text begins, so whatever follows the
  // pid line is left open.
  EXPECT_EQ(marker.rfind("rakfel run folder 1\npid " + std::to_string(getpid()) + "\n", 0), 0u) << marker;
  // A second call must give the same folder and not make another one.
  char again[512] = "";
  ASSERT_EQ(rkGetRunFolder(again, sizeof again), 1);
  EXPECT_STREQ(again, folder);
  char small[4];
  EXPECT_EQ(rkGetRunFolder(small, sizeof small), 0) << "a buffer too small";
  // Starts as "x", so the empty text afterwards was written by the call.
  char why[128] = "x";
  EXPECT_EQ(rkRunFolderProblem(why, sizeof why), 0);
  EXPECT_STREQ(why, "");
}

// A file of the run folder goes by its own name, whatever its attributes
// (it may be a second name of a user's read-only file, which stays as it
// is); a file of any other folder, or a folder, stays.
TEST(RunFiles, ARunFileGoesByItsOwnNameOnly) {
  char folder[512] = "";
  ASSERT_EQ(rkGetRunFolder(folder, sizeof folder), 1);
  fs::path dir = rktest::makeTempDir("run_file_remove");
  fs::path user = dir / "user.dxf";
  writeText(user, "the user's drawing");
  fs::permissions(user, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
  fs::path work = fs::path(folder) / "WORK.DXF";
  // Two names of one file share its permissions. A removal that first made the work file writable
  // would change the user's file as well, which the checks below would show.
  fs::create_hard_link(user, work);
  EXPECT_EQ(rkRemoveRunFile(work.c_str()), 1);
  EXPECT_FALSE(fs::exists(work));
  EXPECT_EQ(readText(user), "the user's drawing");
  EXPECT_EQ(fs::status(user).permissions() & fs::perms::all,
            fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
  EXPECT_EQ(rkRemoveRunFile(work.c_str()), 1) << "a name that is gone already";
  // The file lies outside the run folder, so it is refused although it exists.
  EXPECT_EQ(rkRemoveRunFile(user.c_str()), 0);
  EXPECT_TRUE(fs::exists(user));
  fs::create_directory(fs::path(folder) / "inner");
  EXPECT_EQ(rkRemoveRunFile((fs::path(folder) / "inner").c_str()), 0);
  EXPECT_TRUE(fs::exists(fs::path(folder) / "inner"));
  // The process has one run folder for all its tests, so the inner folder is taken out again by
  // hand.
  fs::remove(fs::path(folder) / "inner");
  EXPECT_EQ(rkRemoveRunFile(nullptr), 0);
}

TEST(RunFiles, FoldersOfGoneRunsGoAndNothingElseDoes) {
  fs::path dir = rktest::makeTempDir("run_files_stale");
  std::string dead = std::to_string(deadPid());
  std::string boot = bootId();
  char live[512] = "";
  // This process makes the folder and is still running, so the clean-up must leave it alone.
  ASSERT_EQ(rkCreateRunFolder(dir.c_str(), live, sizeof live), 1);
  fs::path gone = folderOfAGoneProcess(dir);
  ASSERT_FALSE(gone.empty());
  ASSERT_TRUE(fs::exists(gone / "WORK.DXF"));
  // Markers written by hand: a reused process id (another start time), a
  // run of an earlier boot, and folders that only look like run folders.
  folderWithMarker(dir / "reused", "rakfel run folder 1\npid " + std::to_string(getpid()) + "\nstart 1\nboot " + boot + "\n");
  // The pid is that of this running test, so by the number alone the run would look alive; the
  // start time and the boot id show that it was another process.
  folderWithMarker(dir / "earlier-boot", "rakfel run folder 1\npid " + std::to_string(getpid()) + "\nstart 1\nboot x\n");
  folderWithMarker(dir / "other-marker", "some run folder 1\npid " + dead + "\n");
  // Without a pid nothing shows that the run has ended, so the folder must stay.
  folderWithMarker(dir / "no-pid", "rakfel run folder 1\nstart 1\n");
  fs::create_directories(dir / ("vantrel-" + dead + "-aB3dE9"));
  writeText(dir / ("vantrel-" + dead + "-aB3dE9") / "dxfcv.chg", "user data");
  fs::create_directories(dir / ("Rakfel-" + dead));
  // These are plain files lying directly in the searched folder, some with a dead process id in
  // their names and one named like the marker itself.
  std::vector<std::string> files = {"rkcnv" + dead + ".piw", "RKCNV" + dead + ".PIW", "rkdxf" + dead + ".dxf",
                                    "WORK.DXF", "RKSAV" + dead + "-x.TMP", kMarker};
  for (const std::string& f : files) writeText(dir / f, "user data " + f);
  fs::create_directories(dir / "marker-is-a-link");
  fs::create_symlink(fs::path(live) / kMarker, dir / "marker-is-a-link" / kMarker);
  // The target is to be removed, but the link is neither followed as a second folder nor deleted.
  fs::create_directory_symlink(gone, dir / "link-to-a-gone-folder");

  EXPECT_EQ(rkRemoveStaleRunFolders(dir.c_str()), 3) << "the gone run's folder, the reused id, the earlier boot";
  EXPECT_FALSE(fs::exists(gone));
  EXPECT_FALSE(fs::exists(dir / "reused"));
  EXPECT_FALSE(fs::exists(dir / "earlier-boot"));
  EXPECT_TRUE(fs::exists(fs::path(live) / kMarker)) << "a live run's folder stays";
  for (const char* kept : {"other-marker", "no-pid", "marker-is-a-link"}) EXPECT_TRUE(fs::exists(dir / kept / kMarker)) << kept;
  EXPECT_EQ(readText(dir / ("vantrel-" + dead + "-aB3dE9") / "dxfcv.chg"), "user data");
  EXPECT_TRUE(fs::exists(dir / ("Rakfel-" + dead)));
  // The link now points at nothing, so a plain test for existence, which follows links, would say
  // no.
  EXPECT_TRUE(fs::is_symlink(dir / "link-to-a-gone-folder"));
  for (const std::string& f : files) EXPECT_EQ(readText(dir / f), "user data " + f) << f;

  // Comes after the checks above, because the linked marker among them leads into this folder and
  // would no longer be found.
  rkRemoveRunFolder(live);
  EXPECT_FALSE(fs::exists(live));
  rkRemoveRunFolder((dir / "other-marker").c_str());
  EXPECT_TRUE(fs::exists(dir / "other-marker")) << "only a folder this process made is removed";
  EXPECT_EQ(rkProcessIsRunning(std::stoi(dead)), 0);
  EXPECT_EQ(rkProcessIsRunning(getpid()), 1);
  // For kill, 0 means the caller's own process group, so a bare probe with signal 0 would succeed;
  // the call has to answer no.
  EXPECT_EQ(rkProcessIsRunning(0), 0);
}

TEST(RunFiles, FilesAGoneRunRecordedGoOnlyWhileTheyAreThoseFiles) {
  fs::path dir = rktest::makeTempDir("run_files_recorded");
  fs::path temporary = dir / "tmp";
  fs::create_directories(temporary);
  writeText(dir / ".a.piw.rk-1", "left by the run");
  writeText(dir / ".b.piw.rk-2", "a user's file, now at the recorded name");
  struct stat a {}, b {};
  // Device and inode number together identify a file whatever its name; the marker lines below
  // record both.
  ASSERT_EQ(stat((dir / ".a.piw.rk-1").c_str(), &a), 0);
  ASSERT_EQ(stat((dir / ".b.piw.rk-2").c_str(), &b), 0);
  std::string dead = std::to_string(deadPid());
  std::string marker = "rakfel run folder 1\npid " + dead + "\nstart 1\nboot " + bootId() + "\n";
  // A record holds device, inode and path. As hex digits the path cannot break the line, even with
  // a blank or a newline in it.
  marker += "file " + std::to_string(a.st_dev) + " " + std::to_string(a.st_ino) + " " + hexOf((dir / ".a.piw.rk-1").string()) + "\n";
  // The inode number is shifted so that it does not match, as if another file had since taken the
  // recorded name.
  marker += "file " + std::to_string(b.st_dev) + " " + std::to_string(b.st_ino + 1000000) + " " +
            hexOf((dir / ".b.piw.rk-2").string()) + "\n";
  // A recorded file that no longer exists must not keep the clean-up from finishing.
  marker += "file 1 2 " + hexOf((dir / "missing").string()) + "\n";
  folderWithMarker(temporary / "Rakfel-gone", marker);
  // Counts the folder and not the recorded file that is removed with it. That file lies outside
  // the searched folder and is reached through the marker alone.
  EXPECT_EQ(rkRemoveStaleRunFolders(temporary.c_str()), 1);
  EXPECT_FALSE(fs::exists(dir / ".a.piw.rk-1"));
  EXPECT_EQ(readText(dir / ".b.piw.rk-2"), "a user's file, now at the recorded name");
  EXPECT_FALSE(fs::exists(temporary / "Rakfel-gone"));
}

TEST(RunFiles, AReplacementTakesTheDestinationsPlaceOnlyWhenCommitted) {
  fs::path dir = rktest::makeTempDir("run_files_replace");
  fs::path destination = dir / "drawing.piw";
  writeText(destination, "old drawing");
  writeText(dir / "other.txt", "other");

  int32_t dropped = rkReplacementOpen(destination.c_str());
  ASSERT_NE(dropped, -1);
  EXPECT_EQ(_lwrite32(dropped, "half", 4), 4u);
  EXPECT_EQ(namesIn(dir), (std::set<std::string>{"drawing.piw", "other.txt"})) << "the file in the making has no name";
  // Dropping the replacement must leave the old drawing as it was, though four bytes had already
  // been written.
  rkReplacementDiscard(dropped);
  EXPECT_EQ(readText(destination), "old drawing");

  int32_t file = rkReplacementOpen(destination.c_str());
  ASSERT_NE(file, -1);
  EXPECT_EQ(_lwrite32(file, "new drawing", 11), 11u);
  EXPECT_EQ(rkReplacementCommit(file), 1);
  EXPECT_EQ(readText(destination), "new drawing");
  EXPECT_EQ(namesIn(dir), (std::set<std::string>{"drawing.piw", "other.txt"}));

  // The name is passed in the engine's form and must appear on disk exactly as written here.
  fs::path fresh = dir / "図面.piw";
  int32_t made = rkReplacementOpen(rk::enginePath(fresh.string()).c_str());
  ASSERT_NE(made, -1);
  EXPECT_EQ(_lwrite32(made, "x", 1), 1u);
  EXPECT_EQ(rkReplacementCommit(made), 1);
  EXPECT_EQ(readText(fresh), "x") << "a destination that did not exist";
  EXPECT_EQ(namesIn(dir), (std::set<std::string>{"drawing.piw", "other.txt", "図面.piw"}));
}

TEST(RunFiles, ARefusedReplacementLeavesTheDestinationAndNothingElse) {
  fs::path dir = rktest::makeTempDir("run_files_refused");
  fs::path readOnly = dir / "read-only.piw";
  writeText(readOnly, "kept");
  // A rename asks for rights on the folder and not on the file it replaces, so the commit itself
  // has to respect the read-only mark.
  fs::permissions(readOnly, fs::perms::owner_read | fs::perms::group_read);
  fs::create_directories(dir / "folder.piw");

  // Clears any failure left by an earlier test, since the memory of it belongs to the whole
  // process.
  rkForgetWriteFailure();
  // Opening succeeds for both destinations; the refusal comes at the commit.
  for (const fs::path& p : {readOnly, dir / "folder.piw"}) {
    int32_t file = rkReplacementOpen(p.c_str());
    ASSERT_NE(file, -1) << p;
    _lwrite32(file, "new", 3);
    EXPECT_EQ(rkReplacementCommit(file), 0) << p;
  }
  EXPECT_EQ(readText(readOnly), "kept");
  EXPECT_TRUE(fs::is_directory(dir / "folder.piw"));
  EXPECT_EQ(namesIn(dir), (std::set<std::string>{"read-only.piw", "folder.piw"}));

  // Reset first, so that the nonzero error read below comes from this call.
  SetLastError(0);
  EXPECT_EQ(rkReplacementOpen((dir / "missing" / "a.piw").c_str()), -1);
  EXPECT_NE(GetLastError(), 0u);
  char failed[512] = "";
  // A failed open counts as a failed write too and is remembered with the destination that was
  // asked for.
  EXPECT_EQ(rkLastWriteFailure(failed, sizeof failed), ENOENT);
  EXPECT_EQ(fs::path(failed), dir / "missing" / "a.piw");
  rkForgetWriteFailure();
  EXPECT_EQ(rkLastWriteFailure(failed, sizeof failed), 0);
  // A number that no open replacement has is refused.
  EXPECT_EQ(rkReplacementCommit(12345), 0) << "no such replacement";
  fs::permissions(readOnly, fs::perms::owner_all);
}

TEST(RunFiles, AReplacementOfAKilledRunLeavesNothing) {
  fs::path dir = rktest::makeTempDir("run_files_killed");
  writeText(dir / "drawing.piw", "old drawing");
  int ready[2];
  ASSERT_EQ(pipe(ready), 0);
  pid_t child = fork();
  if (child == 0) {
    int32_t file = rkReplacementOpen((dir / "drawing.piw").c_str());
    std::string big(1 << 20, 'x');
    if (file != -1) _lwrite32(file, big.data(), static_cast<uint32_t>(big.size()));
    ssize_t ignored = write(ready[1], "1", 1);
    (void)ignored;
    // Keeps the replacement open until the signal arrives. SIGKILL cannot be caught, so the child
    // gets no chance to clean up.
    pause();
    _exit(0);
  }
  char c = 0;
  // Waits until the child has written its data; an earlier kill could hit it before the file was
  // even open.
  ASSERT_EQ(read(ready[0], &c, 1), 1);
  kill(child, SIGKILL);
  int status = 0;
  // Once the child is reaped its descriptors are closed, and a file without a name disappears with
  // the last of them.
  waitpid(child, &status, 0);
  close(ready[0]);
  close(ready[1]);
  EXPECT_EQ(namesIn(dir), (std::set<std::string>{"drawing.piw"}));
  EXPECT_EQ(readText(dir / "drawing.piw"), "old drawing");
}

TEST(RunFiles, ACopyReplacesTheDestinationWhole) {
  fs::path dir = rktest::makeTempDir("run_files_copy");
  // The text is 300003 bytes long and ends differently from the rest, so a copy cut short would
  // show.
  std::string content(300000, 'a');
  content += "end";
  writeText(dir / "result.dxf", content);
  writeText(dir / "drawing.dxf", "old");
  EXPECT_EQ(rkReplaceWithCopyOf((dir / "result.dxf").c_str(), (dir / "drawing.dxf").c_str()), 1);
  EXPECT_EQ(readText(dir / "drawing.dxf"), content);
  // A missing source must be noticed before the destination is touched.
  EXPECT_EQ(rkReplaceWithCopyOf((dir / "none.dxf").c_str(), (dir / "drawing.dxf").c_str()), 0);
  EXPECT_EQ(rkReplaceWithCopyOf((dir / "result.dxf").c_str(), (dir / "no" / "x.dxf").c_str()), 0);
  EXPECT_EQ(readText(dir / "drawing.dxf"), content);
  EXPECT_EQ(namesIn(dir), (std::set<std::string>{"result.dxf", "drawing.dxf"}));
}

// A finished file renamed into the destination's place: the destination
// whole, the file gone from where it was, a new file's permissions; a
// read-only or missing place keeps everything as it was.
TEST(RunFiles, AFinishedFileTakesTheDestinationsPlace) {
  fs::path dir = rktest::makeTempDir("run_files_move");
  fs::path run = dir / "run";
  fs::create_directory(run);
  writeText(run / "result.dxf", "new drawing");
  // The source is private to its owner on purpose: the result must get the permissions of a new
  // file and not keep these.
  fs::permissions(run / "result.dxf", fs::perms::owner_read | fs::perms::owner_write);
  writeText(dir / "drawing.dxf", "old");
  EXPECT_EQ(rkReplaceWithFile((run / "result.dxf").c_str(), (dir / "drawing.dxf").c_str()), 1);
  EXPECT_EQ(readText(dir / "drawing.dxf"), "new drawing");
  EXPECT_FALSE(fs::exists(run / "result.dxf"));
  // The mask can only be read by setting it, so it is put back at once. With a mask of 022 the
  // expected mode is 0666 without those bits, 0644.
  mode_t mask = umask(0);
  umask(mask);
  EXPECT_EQ(static_cast<mode_t>(fs::status(dir / "drawing.dxf").permissions()) & 0777, 0666 & ~mask);

  writeText(run / "result.dxf", "newer");
  writeText(dir / "ro.dxf", "kept");
  fs::permissions(dir / "ro.dxf", fs::perms::owner_read);
  EXPECT_EQ(rkReplaceWithFile((run / "result.dxf").c_str(), (dir / "ro.dxf").c_str()), 0);
  EXPECT_EQ(readText(dir / "ro.dxf"), "kept");
  EXPECT_EQ(rkReplaceWithFile((run / "result.dxf").c_str(), (dir / "no" / "x.dxf").c_str()), 0);
  EXPECT_EQ(rkReplaceWithFile((run / "none.dxf").c_str(), (dir / "drawing.dxf").c_str()), 0);
  // None of the three refusals may use up or change the finished file.
  EXPECT_EQ(readText(run / "result.dxf"), "newer");
  EXPECT_EQ(namesIn(dir), (std::set<std::string>{"run", "drawing.dxf", "ro.dxf"}));
  fs::permissions(dir / "ro.dxf", fs::perms::owner_read | fs::perms::owner_write);

  // From another file system the file is copied into the place, whole.
  struct stat here {}, shm {};
  // A rename cannot cross file systems, so this part needs a second one and ends quietly where
  // /dev/shm is missing or is the same.
  if (stat(dir.c_str(), &here) != 0 || stat("/dev/shm", &shm) != 0 || here.st_dev == shm.st_dev) return;
  char pattern[] = "/dev/shm/run_files_move.XXXXXX";
  ASSERT_NE(mkdtemp(pattern), nullptr);
  fs::path other = pattern;
  writeText(other / "result.dxf", std::string(300000, 'x'));
  EXPECT_EQ(rkReplaceWithFile((other / "result.dxf").c_str(), (dir / "drawing.dxf").c_str()), 1);
  EXPECT_EQ(readText(dir / "drawing.dxf"), std::string(300000, 'x'));
  EXPECT_EQ(static_cast<mode_t>(fs::status(dir / "drawing.dxf").permissions()) & 0777, 0666 & ~mask);
  EXPECT_EQ(namesIn(dir), (std::set<std::string>{"run", "drawing.dxf", "ro.dxf"}));
  // This folder lies outside the one the test was given, so the test removes it itself.
  fs::remove_all(other);
}

// In a child whose files may not grow past 1000 bytes: a write past the
// limit fails with EFBIG and is remembered with its file until forgotten.
int failedWriteChecks(const fs::path& dir) {
  // By default this signal ends the process; ignored, it lets the write return with EFBIG.
  signal(SIGXFSZ, SIG_IGN);
  // The hard limit is lowered too, and an ordinary process cannot raise it again, so this has to
  // run in a child.
  struct rlimit limit {1000, 1000};
  if (setrlimit(RLIMIT_FSIZE, &limit) != 0) return 10;
  // The fork copied the parent's memory, including any failure remembered there.
  rkForgetWriteFailure();
  int32_t big = openForWriting(dir / "big.bin");
  if (big == -1) return 11;
  std::string block(8192, 'x');
  // At most 1000 of the 8192 bytes fit, so a full count would mean that the limit had no effect.
  // Each check returns its own number, which becomes the exit status and names the step that
  // failed.
  if (_lwrite32(big, block.data(), static_cast<uint32_t>(block.size())) == block.size()) return 12;
  char failed[512] = "";
  if (rkLastWriteFailure(failed, sizeof failed) != EFBIG) return 13;
  if (fs::path(failed) != dir / "big.bin") return 14;
  int32_t fine = openForWriting(dir / "small.bin");
  if (fine == -1 || _lwrite32(fine, "ok", 2) != 2) return 15;
  if (rkLastWriteFailure(failed, sizeof failed) != EFBIG) return 16;  // a later good write leaves the failure
  rkForgetWriteFailure();
  if (rkLastWriteFailure(failed, sizeof failed) != 0 || failed[0]) return 17;
  // The 32-bit handle is widened to the size of a pointer before the cast to HANDLE.
  CloseHandle(reinterpret_cast<HANDLE>(static_cast<intptr_t>(big)));
  CloseHandle(reinterpret_cast<HANDLE>(static_cast<intptr_t>(fine)));
  return 0;
}

TEST(RunFiles, TheLastFailedWriteIsRemembered) {
  fs::path dir = rktest::makeTempDir("run_files_failure");
  pid_t child = fork();
  // _exit keeps the child from running on into the rest of the tests.
  if (child == 0) _exit(failedWriteChecks(dir));
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  // A child ended by a signal has no exit status, so this is settled before the status is read.
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0) << "the check that failed";
}

TEST(RunFiles, PathsOfOneFileCompareEqual) {
  fs::path dir = rktest::makeTempDir("run_files_same");
  fs::create_directories(dir / "sub");
  writeText(dir / "work.dxf", "x");
  std::string d = dir.string();
  struct Row {
    std::string a, b;
    int same;
  } rows[] = {
      {d + "/work.dxf", d + "/WORK.DXF", 1},        // the engine's path finds the file in any case
      {d + "/sub/../work.dxf", d + "/work.dxf", 1},
      {d + "\\work.dxf", d + "/work.dxf", 1},
      {d + "/NEW.DXF", d + "/sub/../new.dxf", 1},   // neither exists: same folder, same name
      {d + "/new.dxf", d + "/sub/new.dxf", 0},
      {d + "/work.dxf", d + "/work.dx", 0},
      {d + "/work.dxf", "", 0},
  };
  // The result is compared as exactly 1 or 0. A path that is only the beginning of the other, as
  // "work.dx" is of "work.dxf", is not the same, nor is one name in two folders.
  for (const Row& row : rows) EXPECT_EQ(rkSamePath(row.a.c_str(), row.b.c_str()), row.same) << row.a << " / " << row.b;
}

TEST(RunFiles, LinesAppendedByManyProcessesStayWhole) {
  fs::path dir = rktest::makeTempDir("run_files_append");
  std::string log = (dir / "convert.log").string();
  constexpr int kProcesses = 8, kLines = 200;
  std::vector<pid_t> children;
  for (int p = 0; p < kProcesses; ++p) {
    pid_t child = fork();
    if (child == 0) {
      // Each process writes its own digit and letter: process 2 writes "source2.dxf : " and a
      // hundred times "c". The newline goes out in the same call, so no other line can come
      // between.
      std::string line = "source" + std::to_string(p) + ".dxf : " + std::string(100, static_cast<char>('a' + p)) + "\n";
      for (int i = 0; i < kLines; ++i)
        if (!rkAppendToFile(log.c_str(), line.data(), line.size())) _exit(1);
      _exit(0);
    }
    // The children are waited for only after all have been started, so that their writes can
    // overlap.
    children.push_back(child);
  }
  for (pid_t c : children) {
    int status = 0;
    waitpid(c, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  }
  std::istringstream in(readText(log));
  int count = 0;
  for (std::string line; std::getline(in, line); ++count) {
    // The head has 14 characters and the fill 100, which makes 114 without the newline. Stopping
    // here also keeps `back` from being called on an empty line.
    ASSERT_EQ(line.size(), 114u) << line;
    // The last letter tells which process wrote the line: "c" minus "a" is 2, so the head must
    // read source2. A line mixed from two processes fails this comparison.
    char c = line.back();
    EXPECT_EQ(line, "source" + std::to_string(c - 'a') + ".dxf : " + std::string(100, c));
  }
  // 8 times 200 lines, 1600 in all; fewer would mean that one append had overwritten another.
  EXPECT_EQ(count, kProcesses * kLines);
  EXPECT_EQ(rkAppendToFile(dir.c_str(), "x", 1), 0) << "a folder is no log";
}
