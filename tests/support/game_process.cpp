/*
 * Runs the game binary in a forked child and turns the way it ended into a GameRun. RunGame does
 * this in one call, draining a pipe to its end before it waits for the process; StartGame and
 * FinishGame split the work around an output file, so a test can act while the game runs. Both
 * routes go through ExecGame in the child and Reap in the parent. A pid must be reaped once only,
 * since waiting releases it. GameInstall lays out a private folder whose binary can be handed back
 * through GameRunOptions.
 */
#include "support/game_process.h"

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <system_error>

namespace game::test {

namespace fs = std::filesystem;

std::string GameBinary() {
  const char* bin = std::getenv("SOULSTREET_BIN");
  return bin ? bin : "./soulstreet";
}

namespace {

struct Started {
  pid_t pid;
  std::chrono::steady_clock::time_point at;
};

// In the child: becomes `uid` when asked, then runs the game with its output on `outFd`.
[[noreturn]] void ExecGame(const std::vector<std::string>& args, const GameRunOptions& options,
                           int outFd) {
  ::dup2(outFd, 1);
  ::dup2(outFd, 2);
  // A descriptor that is itself 1 or 2 is already in place, and closing it would take the output
  // away.
  if (outFd > 2) ::close(outFd);
  for (const auto& [name, value] : options.env) ::setenv(name.c_str(), value.c_str(), 1);
  if (options.uid != 0 && ::getuid() == 0) {
    // The group goes first, because a process that has given up root may no longer change it. The
    // uid doubles as the group id, and a failure exits with 126 instead of running the game as
    // root.
    if (::setgid(options.uid) != 0 || ::setuid(options.uid) != 0) ::_exit(126);
  }
  std::string bin = options.binary.empty() ? GameBinary() : options.binary;
  // execv takes mutable pointers, so argv points into this copy and into `bin`; neither may change
  // until the call.
  std::vector<std::string> copy = args;
  std::vector<char*> argv;
  argv.push_back(bin.data());
  for (auto& a : copy) argv.push_back(a.data());
  argv.push_back(nullptr);
  ::execv(bin.c_str(), argv.data());
  ::_exit(127);
}

GameRun Reap(pid_t pid, std::chrono::steady_clock::time_point started) {
  GameRun r;
  int status = 0;
  struct rusage usage {};
  while (::wait4(pid, &status, 0, &usage) < 0 && errno == EINTR) {
  }
  r.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
  // A child that exits with 3 gives status 3 and signal 0; one killed by signal 11 gives status -1
  // and signal 11.
  r.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  r.signal = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
  r.peakKb = usage.ru_maxrss;
  return r;
}

}  // namespace

GameRun RunGame(const std::vector<std::string>& args, const GameRunOptions& options) {
  int pipefd[2];
  if (::pipe(pipefd) != 0) throw std::runtime_error("pipe");
  const auto started = std::chrono::steady_clock::now();
  pid_t pid = ::fork();
  if (pid == 0) {
    ::close(pipefd[0]);
    ExecGame(args, options, pipefd[1]);
  }
  ::close(pipefd[1]);
  std::string output;
  char buf[4096];
  ssize_t n;
  // Reading comes before waiting: a child that fills the pipe blocks until someone reads, and
  // would never exit. The read returns 0 once no write end is open, which is why the parent closed
  // its own.
  while ((n = ::read(pipefd[0], buf, sizeof buf)) > 0 || (n < 0 && errno == EINTR))
    if (n > 0) output.append(buf, static_cast<size_t>(n));
  ::close(pipefd[0]);
  GameRun r = Reap(pid, started);
  r.output = std::move(output);
  return r;
}

pid_t StartGame(const std::vector<std::string>& args, const std::string& outputFile,
                const GameRunOptions& options) {
  int fd = ::open(outputFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) throw std::runtime_error("cannot create " + outputFile);
  pid_t pid = ::fork();
  if (pid == 0) ExecGame(args, options, fd);
  ::close(fd);
  return pid;
}

GameRun FinishGame(pid_t pid, const std::string& outputFile) {
  // The launch time is not known here, so `seconds` covers only the wait inside this call.
  GameRun r = Reap(pid, std::chrono::steady_clock::now());
  std::ifstream in(outputFile, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  r.output = text.str();
  return r;
}

std::vector<std::string> Lines(const std::string& output) {
  std::vector<std::string> lines;
  std::istringstream in(output);
  std::string line;
  while (std::getline(in, line))
    if (!line.empty()) lines.push_back(line);
  return lines;
}

GameInstall::GameInstall(const fs::path& dir, bool copyAll) : assets_(dir / "assets") {
  fs::create_directories(assets_);
  // The executable finds its assets beside itself, so the copy must be a file of its own there
  // (a hard link where the file system allows it, else a copy).
  const fs::path original = fs::canonical(GameBinary());
  const fs::path bin = dir / "soulstreet";
  std::error_code ec;
  fs::create_hard_link(original, bin, ec);
  if (ec) fs::copy_file(original, bin, fs::copy_options::overwrite_existing);
  binary_ = bin.string();
  const fs::path shipped = SOULSTREET_ASSET_DIR;
  for (const auto& entry : fs::directory_iterator(shipped)) {
    const fs::path target = assets_ / entry.path().filename();
    // Data is copied for real because Write through a link would change the shipped file.
    if (copyAll || entry.path().filename() == "Data")
      fs::copy(entry.path(), target, fs::copy_options::recursive);
    else
      fs::create_directory_symlink(entry.path(), target);
  }
}

void GameInstall::Write(const std::string& relative, const std::string& text) const {
  std::ofstream out(DataFile(relative), std::ios::binary | std::ios::trunc);
  out << text;
}

}  // namespace game::test
