/*
 * Appends text to a file through a raw descriptor and, after the first failed write, drops
 * whatever follows.
 */
#include "app/save_journal.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace app {

SaveJournal::~SaveJournal() {
  if (fd_ >= 0) ::close(fd_);
}

bool SaveJournal::Open(const std::string& path, std::string& error) {
  fd_ = ::open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
  if (fd_ < 0) {
    error = "cannot write the save journal " + path + ": " + std::strerror(errno);
    return false;
  }
  return true;
}

void SaveJournal::Append(std::string_view lines) {
  // A write may take only part of the batch, so the loop sends the rest; a call interrupted by a
  // signal is retried.
  while (fd_ >= 0 && !failed_ && !lines.empty()) {
    const ssize_t n = ::write(fd_, lines.data(), lines.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      failed_ = true;
      break;
    }
    lines.remove_prefix(static_cast<size_t>(n));
  }
}

}  // namespace app
