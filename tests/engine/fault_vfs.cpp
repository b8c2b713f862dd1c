/*
 * Puts a layer between SQLite and a real VFS that passes calls on and, when told to, fails some of
 * them as a full disk or denied access would. Name() picks the base VFS, fills in the method table
 * and registers it, so it has to run before a connection can ask for this VFS. Each open file
 * keeps the base file's handle behind its own header, and the file methods forward to that handle.
 * Set and SkipSyncs change process-wide switches that are read at the time of each call, so a
 * fault can begin while a database is open.
 */
#include "engine/fault_vfs.h"

#include <sqlite3.h>
#include <unistd.h>

#include <cstring>

namespace testvfs {

namespace {

// Shared by all connections of this VFS and kept until the next Set, so a test has to put it back
// to None itself.
std::atomic<Fault> gFault{Fault::None};
std::atomic<bool> gSkipSyncs{false};
sqlite3_vfs* gBase = nullptr;
sqlite3_vfs gVfs;

// A file of this VFS: the base file's handle follows our methods in the same allocation.
struct FaultFile {
  // Must stay the first member: SQLite hands over a pointer to it, which Of casts to the whole
  // struct.
  sqlite3_file header;  // methods = &gMethods once the base file is open
  sqlite3_file* base() { return reinterpret_cast<sqlite3_file*>(this + 1); }
};

FaultFile* Of(sqlite3_file* file) { return reinterpret_cast<FaultFile*>(file); }
const sqlite3_io_methods* BaseMethods(sqlite3_file* file) { return Of(file)->base()->pMethods; }

int Close(sqlite3_file* f) { return BaseMethods(f)->xClose(Of(f)->base()); }
int Read(sqlite3_file* f, void* out, int amount, sqlite3_int64 offset) {
  return BaseMethods(f)->xRead(Of(f)->base(), out, amount, offset);
}
int Write(sqlite3_file* f, const void* data, int amount, sqlite3_int64 offset) {
  // Refused before the base is touched, so not even part of the data lands in the file. Reads and
  // truncation still work.
  if (gFault == Fault::DiskFull) return SQLITE_FULL;
  return BaseMethods(f)->xWrite(Of(f)->base(), data, amount, offset);
}
int Truncate(sqlite3_file* f, sqlite3_int64 size) { return BaseMethods(f)->xTruncate(Of(f)->base(), size); }
int Sync(sqlite3_file* f, int flags) {
  // Reports success without flushing. The written data has already gone to the base file, so later
  // reads see it.
  if (gSkipSyncs) return SQLITE_OK;
  return BaseMethods(f)->xSync(Of(f)->base(), flags);
}
int FileSize(sqlite3_file* f, sqlite3_int64* size) { return BaseMethods(f)->xFileSize(Of(f)->base(), size); }
int Lock(sqlite3_file* f, int level) { return BaseMethods(f)->xLock(Of(f)->base(), level); }
int Unlock(sqlite3_file* f, int level) { return BaseMethods(f)->xUnlock(Of(f)->base(), level); }
int CheckReservedLock(sqlite3_file* f, int* out) { return BaseMethods(f)->xCheckReservedLock(Of(f)->base(), out); }
int FileControl(sqlite3_file* f, int op, void* arg) {
  // A growing file would take disk space too.
  if (op == SQLITE_FCNTL_SIZE_HINT && gFault == Fault::DiskFull) return SQLITE_FULL;
  return BaseMethods(f)->xFileControl(Of(f)->base(), op, arg);
}
int SectorSize(sqlite3_file* f) { return BaseMethods(f)->xSectorSize(Of(f)->base()); }
int DeviceCharacteristics(sqlite3_file* f) { return BaseMethods(f)->xDeviceCharacteristics(Of(f)->base()); }
int ShmMap(sqlite3_file* f, int region, int size, int extend, void volatile** out) {
  return BaseMethods(f)->xShmMap(Of(f)->base(), region, size, extend, out);
}
int ShmLock(sqlite3_file* f, int offset, int n, int flags) { return BaseMethods(f)->xShmLock(Of(f)->base(), offset, n, flags); }
void ShmBarrier(sqlite3_file* f) { BaseMethods(f)->xShmBarrier(Of(f)->base()); }
int ShmUnmap(sqlite3_file* f, int deleteFlag) { return BaseMethods(f)->xShmUnmap(Of(f)->base(), deleteFlag); }
int Fetch(sqlite3_file* f, sqlite3_int64 offset, int amount, void** out) {
  return BaseMethods(f)->xFetch(Of(f)->base(), offset, amount, out);
}
int Unfetch(sqlite3_file* f, sqlite3_int64 offset, void* page) { return BaseMethods(f)->xUnfetch(Of(f)->base(), offset, page); }

// Version 3 promises SQLite the shared-memory methods and Fetch/Unfetch. They are forwarded
// without a check, so the base file's methods must be of version 3 too.
const sqlite3_io_methods gMethods = {3,        Close,      Read,         Write,    Truncate,  Sync,
                                     FileSize, Lock,       Unlock,       CheckReservedLock,   FileControl,
                                     SectorSize, DeviceCharacteristics, ShmMap, ShmLock, ShmBarrier, ShmUnmap,
                                     Fetch,    Unfetch};

int Open(sqlite3_vfs*, sqlite3_filename name, sqlite3_file* file, int flags, int* outFlags) {
  // SQLite closes a file after a failed open if its methods are set. They stay null through every
  // early return and are set only once the base file is open, as Close needs it.
  file->pMethods = nullptr;
  const Fault fault = gFault;
  if (fault == Fault::NoAccess) return SQLITE_CANTOPEN;
  if (fault == Fault::ReadOnly && (flags & SQLITE_OPEN_READWRITE)) {
    // An existing file can still be opened for reading, but a missing one, or a temporary one
    // without a name, would have to be created.
    if (name == nullptr || access(name, F_OK) != 0) return SQLITE_CANTOPEN;
    // CREATE goes together with READWRITE, as it makes no sense for a read-only open: flags 0x6
    // become 0x1.
    flags = (flags & ~(SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE)) | SQLITE_OPEN_READONLY;
  }
  // As the unix VFS does when it may not write the file: it opens it read-only without a word.
  if (fault == Fault::ReadOnlyFile && (flags & SQLITE_OPEN_MAIN_DB) && (flags & SQLITE_OPEN_READWRITE)) {
    // Limited to the main database, so unlike under ReadOnly its journal can still be created and
    // written.
    flags = (flags & ~(SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE)) | SQLITE_OPEN_READONLY;
  }
  const int rc = gBase->xOpen(gBase, name, Of(file)->base(), flags, outFlags);
  if (rc == SQLITE_OK) file->pMethods = &gMethods;
  return rc;
}

int Delete(sqlite3_vfs*, const char* name, int syncDir) {
  if (gFault == Fault::ReadOnly || gFault == Fault::NoAccess) return SQLITE_IOERR_DELETE;
  return gBase->xDelete(gBase, name, syncDir);
}
int Access(sqlite3_vfs*, const char* name, int flags, int* out) {
  const int rc = gBase->xAccess(gBase, name, flags, out);
  // Only the question about writing gets a changed answer; whether a file exists is still told as
  // it is.
  if (rc == SQLITE_OK && flags == SQLITE_ACCESS_READWRITE && gFault == Fault::ReadOnly) *out = 0;
  return rc;
}
int FullPathname(sqlite3_vfs*, const char* name, int size, char* out) { return gBase->xFullPathname(gBase, name, size, out); }
void* DlOpen(sqlite3_vfs*, const char* name) { return gBase->xDlOpen(gBase, name); }
void DlError(sqlite3_vfs*, int size, char* out) { gBase->xDlError(gBase, size, out); }
void (*DlSym(sqlite3_vfs*, void* handle, const char* symbol))(void) { return gBase->xDlSym(gBase, handle, symbol); }
void DlClose(sqlite3_vfs*, void* handle) { gBase->xDlClose(gBase, handle); }
int Randomness(sqlite3_vfs*, int size, char* out) { return gBase->xRandomness(gBase, size, out); }
int Sleep(sqlite3_vfs*, int micros) { return gBase->xSleep(gBase, micros); }
int CurrentTime(sqlite3_vfs*, double* out) { return gBase->xCurrentTime(gBase, out); }
int GetLastError(sqlite3_vfs*, int size, char* out) { return gBase->xGetLastError(gBase, size, out); }
int CurrentTimeInt64(sqlite3_vfs*, sqlite3_int64* out) { return gBase->xCurrentTimeInt64(gBase, out); }

}  // namespace

const char* Name() {
  // The static initializer runs once, even with several threads calling, so the VFS is registered
  // a single time.
  static const char* name = [] {
    // The locking the game uses (see engine::sqlite::StoreVfs), else the default.
    gBase = sqlite3_vfs_find("unix-excl");
    if (gBase == nullptr) gBase = sqlite3_vfs_find(nullptr);
    std::memset(&gVfs, 0, sizeof gVfs);
    // Version 2 is what makes SQLite look at xCurrentTimeInt64. Version 3 would add the
    // system-call methods, which stay null here.
    gVfs.iVersion = 2;
    // SQLite allocates this many bytes per file, so it must cover our header and all the base VFS
    // asks for; base() points into the second part.
    gVfs.szOsFile = static_cast<int>(sizeof(FaultFile)) + gBase->szOsFile;
    gVfs.mxPathname = gBase->mxPathname;
    gVfs.zName = "gym-test-faults";
    gVfs.xOpen = Open;
    gVfs.xDelete = Delete;
    gVfs.xAccess = Access;
    gVfs.xFullPathname = FullPathname;
    gVfs.xDlOpen = DlOpen;
    gVfs.xDlError = DlError;
    gVfs.xDlSym = DlSym;
    gVfs.xDlClose = DlClose;
    gVfs.xRandomness = Randomness;
    gVfs.xSleep = Sleep;
    gVfs.xCurrentTime = CurrentTime;
    gVfs.xGetLastError = GetLastError;
    gVfs.xCurrentTimeInt64 = CurrentTimeInt64;
    // The 0 keeps it from becoming the default, so only connections that ask for it by name meet
    // the faults.
    sqlite3_vfs_register(&gVfs, 0);
    return gVfs.zName;
  }();
  return name;
}

void Set(Fault fault) { gFault = fault; }
void SkipSyncs(bool skip) { gSkipSyncs = skip; }

}  // namespace testvfs
