#pragma once
// An exclusive lock on a folder, held for the life of the object: two processes that take it on
// one folder cannot both hold it. The lock is the kernel's (flock), so a process that dies,
// however it dies, lets it go.

#include <memory>
#include <string>

namespace engine {

class FolderLock {
 public:
  enum class Result { Taken, Busy, Failed };

  // Takes the lock through the file `dir/name` (created when missing). In a folder where that
  // file cannot be created (a read-only folder) the lock is taken on the folder itself. Busy:
  // another process holds it. Failed: neither could be opened; `error` says why.
  static Result Take(const std::string& dir, const std::string& name,
                     std::unique_ptr<FolderLock>& out, std::string* error);

  FolderLock(const FolderLock&) = delete;
  FolderLock& operator=(const FolderLock&) = delete;
  ~FolderLock();

 private:
  explicit FolderLock(int fd) : fd_(fd) {}
  int fd_ = -1;
};

}  // namespace engine
