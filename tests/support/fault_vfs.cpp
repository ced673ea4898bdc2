/*
 * Puts a thin layer between SQLite and its default VFS: each file opened here owns a real file,
 * and the file methods forward to it. Writes, truncates, syncs and attempts at the log's writer
 * lock first ask the owning FaultVfs, whose counter decides whether they go through or return an
 * error code. The owner travels from the registered VFS's pAppData into each opened file, which is
 * how the plain C hooks reach it.
 */
#include "support/fault_vfs.h"

#include <sqlite3.h>

#include <cstddef>
#include <stdexcept>

namespace testsupport {

namespace {

// Every file opened through the wrapper: our methods first, then the real file right after.
struct FaultFile {
  // Must stay the first member: SQLite passes only a sqlite3_file pointer, and Of casts it back to
  // the whole struct.
  sqlite3_file base;
  FaultVfs* owner;
  // A separate allocation, made by Open and freed by Close, because its size is known only at run
  // time from the default VFS.
  sqlite3_file* real;
};

FaultFile* Of(sqlite3_file* f) {
  return reinterpret_cast<FaultFile*>(f);
}

int Close(sqlite3_file* f) {
  FaultFile* file = Of(f);
  const int rc = file->real->pMethods ? file->real->pMethods->xClose(file->real) : SQLITE_OK;
  sqlite3_free(file->real);
  return rc;
}
int Read(sqlite3_file* f, void* buf, int amount, sqlite3_int64 offset) {
  return Of(f)->real->pMethods->xRead(Of(f)->real, buf, amount, offset);
}
int Write(sqlite3_file* f, const void* buf, int amount, sqlite3_int64 offset) {
  // A nonzero code returns before the real call, so a failed write leaves the real file as it was.
  // Truncate and Sync work the same way and share the one count.
  if (const int rc = Of(f)->owner->Count(false)) return rc;
  return Of(f)->real->pMethods->xWrite(Of(f)->real, buf, amount, offset);
}
int Truncate(sqlite3_file* f, sqlite3_int64 size) {
  if (const int rc = Of(f)->owner->Count(false)) return rc;
  return Of(f)->real->pMethods->xTruncate(Of(f)->real, size);
}
int Sync(sqlite3_file* f, int flags) {
  if (const int rc = Of(f)->owner->Count(false)) return rc;
  return Of(f)->real->pMethods->xSync(Of(f)->real, flags);
}
int FileSize(sqlite3_file* f, sqlite3_int64* size) {
  return Of(f)->real->pMethods->xFileSize(Of(f)->real, size);
}
int Lock(sqlite3_file* f, int level) {
  return Of(f)->real->pMethods->xLock(Of(f)->real, level);
}
int Unlock(sqlite3_file* f, int level) {
  return Of(f)->real->pMethods->xUnlock(Of(f)->real, level);
}
int CheckReservedLock(sqlite3_file* f, int* out) {
  return Of(f)->real->pMethods->xCheckReservedLock(Of(f)->real, out);
}
int FileControl(sqlite3_file* f, int op, void* arg) {
  return Of(f)->real->pMethods->xFileControl(Of(f)->real, op, arg);
}
int SectorSize(sqlite3_file* f) {
  return Of(f)->real->pMethods->xSectorSize(Of(f)->real);
}
int DeviceCharacteristics(sqlite3_file* f) {
  return Of(f)->real->pMethods->xDeviceCharacteristics(Of(f)->real);
}
int ShmMap(sqlite3_file* f, int page, int size, int extend, void volatile** out) {
  return Of(f)->real->pMethods->xShmMap(Of(f)->real, page, size, extend, out);
}
// Unlocks and shared locks pass straight through, so only attempts to take the writer lock are
// counted. A refusal comes before the real lock is touched, which leaves nothing to release.
int ShmLock(sqlite3_file* f, int offset, int n, int flags) {
  // Slot 0 of the shared-memory locks is the write-ahead log's writer lock.
  if (offset == 0 && (flags & SQLITE_SHM_LOCK) && (flags & SQLITE_SHM_EXCLUSIVE))
    if (const int rc = Of(f)->owner->Count(true)) return rc;
  return Of(f)->real->pMethods->xShmLock(Of(f)->real, offset, n, flags);
}
void ShmBarrier(sqlite3_file* f) {
  Of(f)->real->pMethods->xShmBarrier(Of(f)->real);
}
int ShmUnmap(sqlite3_file* f, int deleteFlag) {
  return Of(f)->real->pMethods->xShmUnmap(Of(f)->real, deleteFlag);
}

// The entries follow the field order of sqlite3_io_methods. Version 2 adds the shared-memory
// methods that write-ahead logging uses; the two nulls are the memory-mapping methods of version
// 3, which SQLite does not call at this version.
const sqlite3_io_methods kMethods = {
    2,
    Close,
    Read,
    Write,
    Truncate,
    Sync,
    FileSize,
    Lock,
    Unlock,
    CheckReservedLock,
    FileControl,
    SectorSize,
    DeviceCharacteristics,
    ShmMap,
    ShmLock,
    ShmBarrier,
    ShmUnmap,
    nullptr,
    nullptr,
};

// SQLite hands the hooks only the sqlite3_vfs, so pAppData points back at this struct, and from it
// they find the default VFS and the owner.
struct Wrapper {
  sqlite3_vfs vfs;
  sqlite3_vfs* real;
  FaultVfs* owner;
};

Wrapper* WrapperOf(sqlite3_vfs* vfs) {
  return static_cast<Wrapper*>(vfs->pAppData);
}

int Open(sqlite3_vfs* vfs, const char* name, sqlite3_file* f, int flags, int* outFlags) {
  Wrapper* w = WrapperOf(vfs);
  FaultFile* file = Of(f);
  // While this is null, SQLite does not call xClose after a failed open, so the failure paths here
  // release the real file themselves.
  file->base.pMethods = nullptr;
  file->owner = w->owner;
  file->real = static_cast<sqlite3_file*>(sqlite3_malloc(w->real->szOsFile));
  if (!file->real) return SQLITE_NOMEM;
  // sqlite3_malloc does not clear its memory, so the null makes the test after a failed open
  // meaningful: set methods mean that the real file still needs its close.
  file->real->pMethods = nullptr;
  const int rc = w->real->xOpen(w->real, name, file->real, flags, outFlags);
  if (rc != SQLITE_OK) {
    if (file->real->pMethods) file->real->pMethods->xClose(file->real);
    sqlite3_free(file->real);
    file->real = nullptr;
    return rc;
  }
  file->base.pMethods = &kMethods;
  return SQLITE_OK;
}
int Delete(sqlite3_vfs* vfs, const char* name, int syncDir) {
  return WrapperOf(vfs)->real->xDelete(WrapperOf(vfs)->real, name, syncDir);
}
int Access(sqlite3_vfs* vfs, const char* name, int flags, int* out) {
  return WrapperOf(vfs)->real->xAccess(WrapperOf(vfs)->real, name, flags, out);
}
int FullPathname(sqlite3_vfs* vfs, const char* name, int size, char* out) {
  return WrapperOf(vfs)->real->xFullPathname(WrapperOf(vfs)->real, name, size, out);
}
int Randomness(sqlite3_vfs* vfs, int size, char* out) {
  return WrapperOf(vfs)->real->xRandomness(WrapperOf(vfs)->real, size, out);
}
int Sleep(sqlite3_vfs*, int microseconds) {
  return microseconds;  // a busy timeout passes at once
}
int CurrentTime(sqlite3_vfs* vfs, double* out) {
  return WrapperOf(vfs)->real->xCurrentTime(WrapperOf(vfs)->real, out);
}
int LastError(sqlite3_vfs* vfs, int size, char* out) {
  return WrapperOf(vfs)->real->xGetLastError(WrapperOf(vfs)->real, size, out);
}
int CurrentTimeInt64(sqlite3_vfs* vfs, sqlite3_int64* out) {
  return WrapperOf(vfs)->real->xCurrentTimeInt64(WrapperOf(vfs)->real, out);
}

}  // namespace

FaultVfs::FaultVfs(std::string name) : name_(std::move(name)) {
  sqlite3_initialize();
  sqlite3_vfs* real = sqlite3_vfs_find(nullptr);
  if (!real) throw std::runtime_error("no default SQLite VFS");
  auto* w = new Wrapper{};
  w->real = real;
  w->owner = this;
  w->vfs.iVersion = 2;
  // SQLite allocates this many bytes for each file and passes them to Open to fill in.
  w->vfs.szOsFile = static_cast<int>(sizeof(FaultFile));
  w->vfs.mxPathname = real->mxPathname;
  // SQLite keeps the pointer, so name_ must stay unchanged while the VFS is registered.
  w->vfs.zName = name_.c_str();
  w->vfs.pAppData = w;
  w->vfs.xOpen = Open;
  w->vfs.xDelete = Delete;
  w->vfs.xAccess = Access;
  w->vfs.xFullPathname = FullPathname;
  w->vfs.xRandomness = Randomness;
  w->vfs.xSleep = Sleep;
  w->vfs.xCurrentTime = CurrentTime;
  w->vfs.xGetLastError = LastError;
  w->vfs.xCurrentTimeInt64 = CurrentTimeInt64;
  vfs_ = &w->vfs;
  // The 0 keeps the usual default VFS in place, so only connections that ask for this name meet
  // the faults.
  sqlite3_vfs_register(vfs_, 0);
}

// Unregistering comes first, since SQLite's list still points into the wrapper. Connections opened
// through it must be closed by then, because their files hold pointers to this object.
FaultVfs::~FaultVfs() {
  sqlite3_vfs_unregister(vfs_);
  delete static_cast<Wrapper*>(vfs_->pAppData);
}

void FaultVfs::Arm(Fault fault, int nth) {
  fault_ = fault;
  nth_ = nth;
  operations_ = failures_ = 0;
}

// Operations of the other kind are not counted. With nth = 3 and four matching operations, IoError
// fails just the third and ends with failures at 1, while Locked fails the third and fourth and
// ends with 2.
int FaultVfs::Count(bool lockAttempt) {
  if (fault_ == Fault::None || lockAttempt != (fault_ == Fault::Locked)) return 0;
  ++operations_;
  const bool fails = fault_ == Fault::Locked ? operations_ >= nth_ : operations_ == nth_;
  if (!fails) return 0;
  ++failures_;
  switch (fault_) {
    case Fault::DiskFull:
      return SQLITE_FULL;
    case Fault::IoError:
      return SQLITE_IOERR_WRITE;
    default:
      return SQLITE_BUSY;
  }
}

const char* FaultName(FaultVfs::Fault fault) {
  switch (fault) {
    case FaultVfs::Fault::None:
      return "None";
    case FaultVfs::Fault::DiskFull:
      return "DiskFull";
    case FaultVfs::Fault::IoError:
      return "IoError";
    case FaultVfs::Fault::Locked:
      return "Locked";
  }
  return "Unknown";
}

}  // namespace testsupport
