/*
 * Claims a folder for one holder by taking an exclusive flock without waiting. The FolderLock
 * handed out owns the descriptor, and closing it in the destructor gives the lock up.
 */
#include "engine/folder_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

namespace engine {

FolderLock::Result FolderLock::Take(const std::string& dir, const std::string& name,
                                    std::unique_ptr<FolderLock>& out, std::string* error) {
  const std::string file = (std::filesystem::path(dir) / name).string();
  int fd = ::open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
  // flock needs no write access, so a read-only file will do, and failing that the folder itself.
  if (fd < 0) fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) {
    if (error) *error = file + ": " + std::strerror(errno);
    return Result::Failed;
  }
  while (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    if (errno == EINTR) continue;
    // close may change errno, so the reason is saved first.
    const int why = errno;
    ::close(fd);
    if (why == EWOULDBLOCK) return Result::Busy;
    if (error) *error = file + ": " + std::strerror(why);
    return Result::Failed;
  }
  out.reset(new FolderLock(fd));
  return Result::Taken;
}

FolderLock::~FolderLock() {
  if (fd_ >= 0) ::close(fd_);
}

}  // namespace engine
