#pragma once
// An SQLite VFS over the default one that refuses what a test tells it to: writes (a full
// disk), writable opens (a read-only directory or mount, or just a read-only file), or every
// open (no access).
#include <atomic>

namespace testvfs {

enum class Fault {
  None,
  DiskFull,    // every write and size change fails with SQLITE_FULL
  ReadOnly,    // files open read-only; files that do not exist cannot be created
  ReadOnlyFile,  // the database file opens read-only; files beside it may be created
  NoAccess,    // no file opens
};

// Registers the VFS once (not as the default) and returns its name for SqliteStoreOptions::vfs.
const char* Name();
// What the VFS refuses from now on, on every connection.
void Set(Fault fault);
// Syncs that return at once, as on a RAM disk: for tests of many commits, not of durability.
void SkipSyncs(bool skip);

}  // namespace testvfs
