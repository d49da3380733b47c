#pragma once
// The POSIX file operations behind the settings file: whole-file reads with the
// file's identity, an inter-process lock, and crash-safe replacement.
// Functions report failures as errno values (0 for success).
#include <QByteArray>
#include <sys/types.h>

namespace velkor::ini {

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

// Follows symlinks; Exists is false when the path cannot be stat'ed.
TFileIdentity StatFile(const QByteArray& APath);

// Reads the whole file. ENOENT means there is no file; any other error means it
// exists but cannot be read.
int ReadWholeFile(const QByteArray& APath, QByteArray& AContent, TFileIdentity& AIdentity);

// The path a write must replace: symlinks followed to their final target, even
// when that target does not exist yet. Returns ELOOP on a cycle.
int ResolveWriteTarget(const QByteArray& APath, QByteArray& ATarget);

// An exclusive lock shared by every process writing into one folder. It is a
// kernel lock: it goes away with its process, so it can never be left stale.
class TFolderLock {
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

// Writes AContent to a temporary file in the folder, flushes it, gives it the
// old file's permissions, renames it over APath and flushes the folder. A crash
// at any moment leaves either the old file or the new one.
int ReplaceFileAtomically(const QByteArray& APath, const QByteArray& AContent, int AFolderFd);

QByteArray FolderOf(const QByteArray& APath);

}  // namespace velkor::ini
