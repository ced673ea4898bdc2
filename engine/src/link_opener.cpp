#include "engine/link_opener.h"

#include <spawn.h>
#include <sys/wait.h>

#include <cerrno>
#include <cstring>
#include <utility>

#include "engine/engine.h"

extern char** environ;

namespace engine {

namespace {

struct LinkHolder {
  std::unique_ptr<LinkOpener> opener;
};

}  // namespace

LinkOpener& LinkOpener::Of(Engine& engine) {
  auto& holder = engine.Globals<LinkHolder>();
  if (!holder.opener) holder.opener = std::make_unique<LogLinkOpener>(engine);
  return *holder.opener;
}

void LinkOpener::Install(Engine& engine, std::unique_ptr<LinkOpener> opener) {
  engine.Globals<LinkHolder>().opener = std::move(opener);
}

bool LogLinkOpener::Open(const std::string& url) {
  engine_.log().Write("Link not opened (no desktop): " + url);
  return false;
}

DesktopLinkOpener::~DesktopLinkOpener() {
  Reap();
}

void DesktopLinkOpener::Reap() {
  for (auto it = children_.begin(); it != children_.end();) {
    int status = 0;
    const pid_t r = waitpid(*it, &status, WNOHANG);
    if (r == 0) {
      ++it;
    } else {
      it = children_.erase(it);
    }
  }
}

bool DesktopLinkOpener::Open(const std::string& url) {
  Reap();
  // The link is one argument of its own: nothing in it is read by a shell.
  std::string program = program_;
  std::string argument = url;
  char* argv[] = {program.data(), argument.data(), nullptr};
  pid_t pid = 0;
  const int err = posix_spawnp(&pid, program_.c_str(), nullptr, nullptr, argv, environ);
  if (err != 0) {
    engine_.log().Write("Could not open the link " + url + ": " + program_ + ": " +
                        std::strerror(err));
    return false;
  }
  children_.push_back(pid);
  return true;
}

}  // namespace engine
