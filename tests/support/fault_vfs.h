#pragma once
// A SQLite VFS for tests that wraps the default one and makes a chosen operation fail: the Nth
// write, sync or truncate answers "disk full" or "I/O error", or from the Nth attempt on the
// write lock stays held elsewhere. Its sleeps return at once, so a busy timeout costs no wall
// time. Registered under its own name while it lives; hand name() to PrefStore::OpenFile.

#include <string>

struct sqlite3_vfs;

namespace testsupport {

class FaultVfs {
 public:
  enum class Fault { None, DiskFull, IoError, Locked };

  explicit FaultVfs(std::string name);
  FaultVfs(const FaultVfs&) = delete;
  FaultVfs& operator=(const FaultVfs&) = delete;
  ~FaultVfs();

  const std::string& name() const { return name_; }
  // Counts operations from zero again; the `nth` one (1-based) of the fault's kind fails (for
  // Locked, that one and every later one).
  void Arm(Fault fault, int nth);
  // How many operations of the armed fault's kind ran since Arm, and how many of them failed.
  int operations() const { return operations_; }
  int failures() const { return failures_; }

  // The VFS's hooks reach the object through these.
  int Count(bool lockAttempt);  // the SQLite result code the operation must give, or 0

 private:
  std::string name_;
  sqlite3_vfs* vfs_ = nullptr;
  Fault fault_ = Fault::None;
  int nth_ = 0;
  int operations_ = 0;
  int failures_ = 0;
};

// The fault's name, as parameterised tests print it.
const char* FaultName(FaultVfs::Fault fault);

}  // namespace testsupport
