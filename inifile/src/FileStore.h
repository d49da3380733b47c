#pragma once
// The POSIX file operations behind the settings file: whole-file reads with the
// file's identity, an inter-process lock, and crash-safe replacement.
// Functions report failures as errno values (0 for success), or as one of the
// codes below for what the system does not call an error.
#include <QByteArray>
#include <sys/stat.h>
#include <sys/types.h>

#include "InternalExport.h"

namespace velkor::ini {

enum : int {
    csErrNotRegular = -1,  // a folder, FIFO, device or socket where the file should be
    csErrReadOnly = -2,    // the file has no write bit, or this process may not write it
    csErrUnsafeLink = -3,  // a symlink in a shared sticky folder, planted by someone else
};

// The largest settings file read or written: a larger one (or anything that
// is not a settings file) reads as unreadable, with EFBIG, and is never
// replaced. Parsing takes a bounded multiple of this in memory.
constexpr qsizetype csMaxFileSize = 32 * 1024 * 1024;

// What a file looked like on disk; two equal identities mean "not changed".
struct TFileIdentity {
    bool Exists = false;
    dev_t Dev = 0;
    ino_t Ino = 0;
    off_t Size = 0;
    long long MtimeNs = 0;
    long long CtimeNs = 0;
    bool operator==(const TFileIdentity&) const = default;
};
TFileIdentity IdentityOf(const struct stat& AStat);

// Follows symlinks; Exists is false when the path cannot be stat'ed.
TFileIdentity StatFile(const QByteArray& APath);
// The same for the file AName in an open folder.
TFileIdentity StatFileAt(int AFolderFd, const QByteArray& AName);

// Reads the whole file, which must be a regular one; nothing blocks on a FIFO.
// ENOENT means there is no file; any other result means it exists but cannot
// be read.
int ReadWholeFile(const QByteArray& APath, QByteArray& AContent, TFileIdentity& AIdentity);
// The same for the file AName in an open folder, not following a symlink there;
// AStat receives the file's status.
int ReadWholeFileAt(int AFolderFd, const QByteArray& AName, QByteArray& AContent, struct stat& AStat);

// The path a write must replace: symlinks followed to their final target, even
// when that target does not exist yet. ELOOP on a cycle; csErrUnsafeLink for a
// link the kernel's protected_symlinks rule would not follow.
int ResolveWriteTarget(const QByteArray& APath, QByteArray& ATarget);

// An exclusive lock shared by every process writing into one folder. It is a
// kernel lock: it goes away with its process, so it can never be left stale.
// Waiters queue (in a file ".velkor-lock" there while anyone writes), so a
// writer in a loop cannot take it back before one that waits.
class VELKOR_TESTED TFolderLock {
public:
    TFolderLock() = default;
    TFolderLock(const TFolderLock&) = delete;
    TFolderLock& operator=(const TFolderLock&) = delete;
    ~TFolderLock();

    // Waits at most ATimeoutMs; ETIMEDOUT when another process keeps it longer.
    int Acquire(const QByteArray& AFolder, int ATimeoutMs);
    int FolderFd() const { return FFd; }

private:
    int FFd = -1;
};

// csErrReadOnly when the existing file AName (whose status is AOld) has no
// write bit or this process may not open it for writing.
int CheckWritable(int AFolderFd, const QByteArray& AName, const struct stat& AOld);

// Writes AContent to a new file in the folder, flushes it, gives it the old
// file's owner and mode (AOld; nullptr for a new file, which gets 0666 less the
// umask) and renames it over AName. A crash at any moment leaves either the old
// file or the new one. The folder is flushed after the rename, best effort: the
// new file is in place by then.
int ReplaceFileAtomically(int AFolderFd, const QByteArray& AName, const QByteArray& AContent,
                          const struct stat* AOld);

// Makes the folder and every missing folder above it, each with mode 0700
// (less the umask); folders that exist are left as they are.
int MakeFolders(const QByteArray& AFolder);

QByteArray FolderOf(const QByteArray& APath);
QByteArray NameOf(const QByteArray& APath);

// The test seam: when set, the hook is asked before each system call the file
// store makes, with the call's name; a non-zero answer fails that call with
// that errno instead of making it.
using TFaultHook = int (*)(const char* ACall);
VELKOR_TESTED void SetFaultHook(TFaultHook AHook);

}  // namespace velkor::ini
