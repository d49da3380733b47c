#include "FileStore.h"

#include <QRandomGenerator>
#include <algorithm>
#include <cerrno>
#include <chrono>
#include <climits>
#include <cstdio>
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <thread>
#include <unistd.h>
#include <utility>
#include <vector>

namespace velkor::ini {

namespace {

TFaultHook GFaultHook = nullptr;

// Makes one system call through the test seam, again after EINTR: a signal
// must not fail a save. Returns what the call returns; errno is set on -1.
template <class TCall>
auto Sys(const char* AName, TCall ACall) -> decltype(ACall()) {
    for (;;) {
        if (GFaultHook) {
            if (const int Err = GFaultHook(AName)) {
                errno = Err;
                if (Err == EINTR) continue;  // as a real interrupted call would be
                return -1;
            }
        }
        const auto Result = ACall();
        if (Result == -1 && errno == EINTR) continue;
        return Result;
    }
}

// close() is never repeated: Linux frees the descriptor even on EINTR, and
// the data was flushed before, so EINTR is no failure either.
int Close(int AFd) {
    int Result;
    if (const int Err = GFaultHook ? GFaultHook("close") : 0) {
        ::close(AFd);
        errno = Err;
        Result = -1;
    } else {
        Result = ::close(AFd);
    }
    return Result == -1 && errno == EINTR ? 0 : Result;
}

// Closes a descriptor when it goes out of scope, for the paths that give up.
class TFd {
public:
    explicit TFd(int AFd = -1) : FFd(AFd) {}
    TFd(const TFd&) = delete;
    TFd& operator=(const TFd&) = delete;
    ~TFd() {
        if (FFd >= 0) ::close(FFd);
    }
    int Get() const { return FFd; }
    int Release() { return std::exchange(FFd, -1); }
    void Reset(int AFd) {
        if (FFd >= 0) ::close(FFd);
        FFd = AFd;
    }
    // Closes now, reporting the error.
    int CloseNow() {
        const int Fd = FFd;
        FFd = -1;
        return Close(Fd) == 0 ? 0 : errno;
    }

private:
    int FFd;
};

int WriteAll(int Fd, const char* AData, qsizetype ASize) {
    while (ASize > 0) {
        const ssize_t N = Sys("write", [&] { return ::write(Fd, AData, static_cast<size_t>(ASize)); });
        if (N < 0) return errno;
        AData += N;
        ASize -= N;
    }
    return 0;
}

// Reads an open file whole; it must be a regular file.
int ReadOpen(int AFd, QByteArray& AContent, struct stat& AStat) {
    if (Sys("fstat", [&] { return ::fstat(AFd, &AStat); }) != 0) return errno;
    if (!S_ISREG(AStat.st_mode)) return csErrNotRegular;
    if (AStat.st_size > csMaxFileSize) return EFBIG;
    // Straight into the buffer; the file may still grow or shrink meanwhile.
    qsizetype Got = 0;
    AContent.resize(static_cast<qsizetype>(AStat.st_size) + 1);
    for (;;) {
        if (Got > csMaxFileSize) {
            AContent.resize(0);
            return EFBIG;
        }
        if (Got == AContent.size()) AContent.resize(std::min<qsizetype>(AContent.size() * 2 + 4096, csMaxFileSize + 2));
        const ssize_t N = Sys("read", [&] {
            return ::read(AFd, AContent.data() + Got, static_cast<size_t>(AContent.size() - Got));
        });
        if (N < 0) {
            const int Err = errno;
            AContent.resize(0);
            return Err;
        }
        if (N == 0) break;
        Got += N;
    }
    AContent.resize(Got);
    return 0;
}

// Temporary files are named ".<file>.velkor-tmp-" and six letters or digits:
// no user picks such a name, and clean-up removes nothing else.
const QByteArray csTempMark = ".velkor-tmp-";
constexpr int csTempRandom = 6;

QByteArray TempPrefix(const QByteArray& AName) { return "." + AName + csTempMark; }

QByteArray NewTempName(const QByteArray& AName) {
    static const char csLetters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    QByteArray Name = TempPrefix(AName);
    for (int I = 0; I < csTempRandom; ++I) Name += csLetters[QRandomGenerator::global()->bounded(62)];
    return Name;
}

bool IsTempName(const QByteArray& AEntry, const QByteArray& APrefix) {
    if (AEntry.size() != APrefix.size() + csTempRandom || !AEntry.startsWith(APrefix)) return false;
    return std::all_of(AEntry.cbegin() + APrefix.size(), AEntry.cend(),
                       [](char C) { return (C >= 'A' && C <= 'Z') || (C >= 'a' && C <= 'z') || (C >= '0' && C <= '9'); });
}

// A writer killed between naming its temporary file and renaming it leaves the
// temporary behind. Every writer holds the folder lock while its temporary
// exists, so under that lock any temporary of ours is such a leftover. Only
// regular files of our own naming are removed, owned by us or by the file's
// owner, whom a temporary is given before the rename; failures are harmless.
void RemoveStaleTemporaries(int AFolderFd, const QByteArray& AName, uid_t AFileOwner) {
    const int Fd = Sys("dup", [&] { return ::dup(AFolderFd); });
    if (Fd < 0) return;
    DIR* Dir = ::fdopendir(Fd);
    if (!Dir) {
        ::close(Fd);
        return;
    }
    ::rewinddir(Dir);
    const QByteArray Prefix = TempPrefix(AName);
    while (const dirent* Entry = ::readdir(Dir)) {
        if (!IsTempName(QByteArray(Entry->d_name), Prefix)) continue;
        struct stat St;
        if (Sys("fstatat", [&] { return ::fstatat(AFolderFd, Entry->d_name, &St, AT_SYMLINK_NOFOLLOW); }) != 0) continue;
        if (S_ISREG(St.st_mode) && (St.st_uid == ::geteuid() || St.st_uid == AFileOwner))
            Sys("unlinkat", [&] { return ::unlinkat(AFolderFd, Entry->d_name, 0); });
    }
    ::closedir(Dir);
}

// A new file in the folder that nobody can see yet (O_TMPFILE), or, where the
// file system has no such files, one under a temporary name.
struct TTempFile {
    int Fd = -1;
    QByteArray Name;  // empty while unnamed
};

int CreateTemp(int AFolderFd, const QByteArray& AName, mode_t AMode, TTempFile& ATemp) {
    ATemp.Fd = Sys("openat", [&] { return ::openat(AFolderFd, ".", O_TMPFILE | O_WRONLY | O_CLOEXEC, AMode); });
    if (ATemp.Fd >= 0) return 0;
    if (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL) return errno;
    for (int Try = 0; Try < 100; ++Try) {
        ATemp.Name = NewTempName(AName);
        ATemp.Fd = Sys("openat", [&] {
            return ::openat(AFolderFd, ATemp.Name.constData(), O_CREAT | O_EXCL | O_WRONLY | O_NOFOLLOW | O_CLOEXEC, AMode);
        });
        if (ATemp.Fd >= 0) return 0;
        if (errno != EEXIST) return errno;
    }
    return EEXIST;
}

// Gives an unnamed temporary file a temporary name, so it can be renamed.
int NameTemp(int AFolderFd, const QByteArray& AName, TTempFile& ATemp) {
    if (!ATemp.Name.isEmpty()) return 0;
    char Proc[64];
    std::snprintf(Proc, sizeof Proc, "/proc/self/fd/%d", ATemp.Fd);
    for (int Try = 0; Try < 100; ++Try) {
        const QByteArray Name = NewTempName(AName);
        if (Sys("linkat", [&] { return ::linkat(AT_FDCWD, Proc, AFolderFd, Name.constData(), AT_SYMLINK_FOLLOW); }) == 0) {
            ATemp.Name = Name;
            return 0;
        }
        if (errno != EEXIST) return errno;
    }
    return EEXIST;
}

// Gives the new file the old one's owner and mode. The owner is changed only
// where it differs, and a failure fails the write: a file handed to root
// would lock its owner out.
int CopyOwnerAndMode(int AFd, const struct stat& AOld) {
    struct stat New;
    if (Sys("fstat", [&] { return ::fstat(AFd, &New); }) != 0) return errno;
    if (New.st_uid != AOld.st_uid || New.st_gid != AOld.st_gid)
        if (Sys("fchown", [&] { return ::fchown(AFd, AOld.st_uid, AOld.st_gid); }) != 0) return errno;
    if (Sys("fchmod", [&] { return ::fchmod(AFd, AOld.st_mode & 07777); }) != 0) return errno;
    return 0;
}

}  // namespace

void SetFaultHook(TFaultHook AHook) { GFaultHook = AHook; }

TFileIdentity IdentityOf(const struct stat& St) {
    TFileIdentity Id;
    Id.Exists = true;
    Id.Dev = St.st_dev;
    Id.Ino = St.st_ino;
    Id.Size = St.st_size;
    Id.MtimeNs = static_cast<long long>(St.st_mtim.tv_sec) * 1000000000LL + St.st_mtim.tv_nsec;
    Id.CtimeNs = static_cast<long long>(St.st_ctim.tv_sec) * 1000000000LL + St.st_ctim.tv_nsec;
    return Id;
}

QByteArray FolderOf(const QByteArray& APath) {
    const qsizetype Slash = APath.lastIndexOf('/');
    if (Slash < 0) return QByteArray(".");
    if (Slash == 0) return QByteArray("/");
    return APath.left(Slash);
}

QByteArray NameOf(const QByteArray& APath) { return APath.mid(APath.lastIndexOf('/') + 1); }

TFileIdentity StatFile(const QByteArray& APath) {
    struct stat St;
    if (::stat(APath.constData(), &St) != 0) return TFileIdentity();
    return IdentityOf(St);
}

TFileIdentity StatFileAt(int AFolderFd, const QByteArray& AName) {
    struct stat St;
    if (::fstatat(AFolderFd, AName.constData(), &St, 0) != 0) return TFileIdentity();
    return IdentityOf(St);
}

int ReadWholeFile(const QByteArray& APath, QByteArray& AContent, TFileIdentity& AIdentity) {
    AContent.resize(0);  // keeps the buffer for reuse
    AIdentity = TFileIdentity();
    // O_NONBLOCK: a FIFO in the file's place must not hang the program.
    const TFd Fd(::open(APath.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
    if (Fd.Get() < 0) return errno;
    struct stat St;
    if (const int Err = ReadOpen(Fd.Get(), AContent, St)) return Err;
    AIdentity = IdentityOf(St);
    return 0;
}

int ReadWholeFileAt(int AFolderFd, const QByteArray& AName, QByteArray& AContent, struct stat& AStat) {
    AContent.resize(0);
    const TFd Fd(Sys("openat", [&] {
        return ::openat(AFolderFd, AName.constData(), O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC);
    }));
    if (Fd.Get() < 0) {
        // A symlink here was swapped in after the path was resolved.
        if (errno == ELOOP) return csErrNotRegular;
        return errno;
    }
    return ReadOpen(Fd.Get(), AContent, AStat);
}

int ResolveWriteTarget(const QByteArray& APath, QByteArray& ATarget) {
    QByteArray Path = APath;
    for (int Hop = 0; Hop < 40; ++Hop) {
        struct stat St;
        if (Sys("lstat", [&] { return ::lstat(Path.constData(), &St); }) != 0) {
            if (errno != ENOENT) return errno;  // unknown is not absent
            ATarget = Path;
            return 0;
        }
        if (!S_ISLNK(St.st_mode)) {
            ATarget = Path;
            return 0;
        }
        // The kernel does not follow a link in a sticky world-writable folder
        // unless the follower or the folder's owner owns it. The link is
        // followed here, in user space, so the rule is applied here.
        struct stat Folder;
        if (Sys("stat", [&] { return ::stat(FolderOf(Path).constData(), &Folder); }) != 0) return errno;
        if ((Folder.st_mode & S_ISVTX) && (Folder.st_mode & S_IWOTH) && St.st_uid != ::geteuid() &&
            St.st_uid != Folder.st_uid)
            return csErrUnsafeLink;
        char Buffer[PATH_MAX];
        const ssize_t N = Sys("readlink", [&] { return ::readlink(Path.constData(), Buffer, sizeof Buffer); });
        if (N < 0) return errno;
        const QByteArray Link(Buffer, N);
        Path = Link.startsWith('/') ? Link : FolderOf(Path) + '/' + Link;
    }
    return ELOOP;
}

int MakeFolders(const QByteArray& AFolder) {
    // Up to the nearest folder that exists, then down again, making each.
    std::vector<QByteArray> Missing;
    QByteArray Folder = AFolder;
    struct stat St;
    while (Sys("stat", [&] { return ::stat(Folder.constData(), &St); }) != 0) {
        if (errno != ENOENT) return errno;
        Missing.push_back(Folder);
        const QByteArray Parent = FolderOf(Folder);
        if (Parent == Folder) break;
        Folder = Parent;
    }
    for (auto F = Missing.rbegin(); F != Missing.rend(); ++F)
        if (Sys("mkdir", [&] { return ::mkdir(F->constData(), 0700); }) != 0 && errno != EEXIST) return errno;
    return 0;
}

namespace {

// The queue in front of the folder lock: a waiter holds it while it waits for
// the folder lock, so a writer that has just let the folder lock go and wants
// it again queues behind that waiter instead of taking it back first. The
// kernel does not hand a released lock to a waiter, and a writer in a loop
// would otherwise win nearly every time. It only orders waiters; the folder
// lock alone keeps writers apart, so a queue file that cannot be had (a
// planted link or FIFO, another user's private file) costs fairness only.
// The queue file is there only while someone writes.
const char csQueueName[] = ".velkor-lock";

int OpenQueue(int AFolderFd) {
    constexpr int csFlags = O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC;
    // Opened as it is first: in a shared sticky folder, O_CREAT on another
    // user's file is refused (protected_regular).
    int Fd = Sys("openat", [&] { return ::openat(AFolderFd, csQueueName, csFlags); });
    if (Fd < 0 && errno == ENOENT) {
        Fd = Sys("openat", [&] { return ::openat(AFolderFd, csQueueName, csFlags | O_CREAT | O_EXCL, 0644); });
        if (Fd >= 0) ::fchmod(Fd, 0644);  // other users' writers queue here too, whatever the umask
        if (Fd < 0 && errno == EEXIST) Fd = Sys("openat", [&] { return ::openat(AFolderFd, csQueueName, csFlags); });
    }
    if (Fd < 0) return -1;
    struct stat St;
    if (::fstat(Fd, &St) != 0 || !S_ISREG(St.st_mode)) {
        ::close(Fd);
        return -1;
    }
    return Fd;
}

// As the folder lock ends: the queue file goes when nobody waits in it, so that
// a folder holds nothing of ours between saves. One who opened it just before
// then queues in a file nobody else opens: that only orders waiters less
// well, for a moment; the folder lock still keeps writers apart.
void RemoveIdleQueue(int AFolderFd) {
    const int Fd = ::openat(AFolderFd, csQueueName, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (Fd < 0) return;
    struct stat St;
    if (::fstat(Fd, &St) == 0 && S_ISREG(St.st_mode) && ::flock(Fd, LOCK_EX | LOCK_NB) == 0)
        ::unlinkat(AFolderFd, csQueueName, 0);  // may be another user's, in a shared folder: then it stays
    ::close(Fd);
}

// Takes an exclusive flock on AFd by the deadline; 0, ETIMEDOUT or an errno.
// Polled, since a blocking flock cannot be given a timeout; whoever waits here
// is next in line, so the pauses stay short.
int LockBy(int AFd, std::chrono::steady_clock::time_point ADeadline) {
    auto Pause = std::chrono::microseconds(100);
    for (;;) {
        if (Sys("flock", [&] { return ::flock(AFd, LOCK_EX | LOCK_NB); }) == 0) return 0;
        if (errno != EWOULDBLOCK) return errno;
        if (std::chrono::steady_clock::now() >= ADeadline) return ETIMEDOUT;
        std::this_thread::sleep_for(Pause);
        Pause = std::min(Pause * 2, std::chrono::microseconds(2000));
    }
}

}  // namespace

TFolderLock::~TFolderLock() {
    if (FFd < 0) return;
    RemoveIdleQueue(FFd);
    ::close(FFd);  // closing releases the lock
}

int TFolderLock::Acquire(const QByteArray& AFolder, int ATimeoutMs) {
    FFd = Sys("open", [&] { return ::open(AFolder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC); });
    if (FFd < 0) return errno;
    const auto Deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(ATimeoutMs);
    // Past the queue, or past the deadline in it (others kept it all the
    // time) or failing it: the folder lock is still tried, at least once.
    TFd Queue;
    for (int Try = 0; Try < 10; ++Try) {
        TFd Fd(OpenQueue(FFd));
        if (Fd.Get() < 0 || LockBy(Fd.Get(), Deadline) != 0) break;
        // Removed by a writer between our open and our lock: then nobody
        // else queues in it, and the queue is the file under the name now.
        struct stat Held, Named;
        if (::fstat(Fd.Get(), &Held) == 0 && ::fstatat(FFd, csQueueName, &Named, AT_SYMLINK_NOFOLLOW) == 0 &&
            Held.st_dev == Named.st_dev && Held.st_ino == Named.st_ino) {
            Queue.Reset(Fd.Release());
            break;
        }
    }
    return LockBy(FFd, Deadline);
}

int CheckWritable(int AFolderFd, const QByteArray& AName, const struct stat& AOld) {
    // No write bit at all marks the file read-only, for root too.
    if ((AOld.st_mode & 0222) == 0) return csErrReadOnly;
    if (Sys("faccessat", [&] { return ::faccessat(AFolderFd, AName.constData(), W_OK, AT_EACCESS); }) == 0) return 0;
    if (errno == EACCES || errno == EPERM || errno == EROFS) return csErrReadOnly;
    return errno;
}

int ReplaceFileAtomically(int AFolderFd, const QByteArray& AName, const QByteArray& AContent,
                          const struct stat* AOld) {
    RemoveStaleTemporaries(AFolderFd, AName, AOld ? AOld->st_uid : ::geteuid());
    // A new file takes 0666 less the umask from the kernel; a replacement is
    // private until it has the old file's mode.
    TTempFile Temp;
    if (const int Err = CreateTemp(AFolderFd, AName, AOld ? 0600 : 0666, Temp)) return Err;
    TFd Fd(Temp.Fd);
    int Err = WriteAll(Fd.Get(), AContent.constData(), AContent.size());
    if (!Err && AOld) Err = CopyOwnerAndMode(Fd.Get(), *AOld);
    if (!Err && Sys("fsync", [&] { return ::fsync(Fd.Get()); }) != 0) Err = errno;
    if (!Err) Err = NameTemp(AFolderFd, AName, Temp);
    if (const int CloseErr = Fd.CloseNow(); !Err) Err = CloseErr;
    if (!Err && Sys("renameat", [&] {
            return ::renameat(AFolderFd, Temp.Name.constData(), AFolderFd, AName.constData());
        }) != 0)
        Err = errno;
    if (Err) {
        if (!Temp.Name.isEmpty()) ::unlinkat(AFolderFd, Temp.Name.constData(), 0);
        return Err;
    }
    // The rename is done and seen by every reader. Like SQLite and GLib, a
    // failed flush of the folder does not turn that into a failure.
    Sys("fsync", [&] { return ::fsync(AFolderFd); });
    return 0;
}

}  // namespace velkor::ini
