#include "FileStore.h"

#include <cerrno>
#include <chrono>
#include <climits>
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace velkor::ini {

namespace {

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

int WriteAll(int Fd, const char* AData, qsizetype ASize) {
    while (ASize > 0) {
        const ssize_t N = ::write(Fd, AData, static_cast<size_t>(ASize));
        if (N < 0) {
            if (errno == EINTR) continue;
            return errno;
        }
        AData += N;
        ASize -= N;
    }
    return 0;
}

mode_t CurrentUmask() {
    const mode_t Mask = ::umask(022);
    ::umask(Mask);
    return Mask;
}

// A writer killed between creating its temporary file and renaming it leaves the
// temporary behind. Every writer holds the folder lock while its temporary
// exists, so under that lock any temporary of ours is such a leftover.
void RemoveStaleTemporaries(int AFolderFd, const QByteArray& AName) {
    const int Fd = ::dup(AFolderFd);
    if (Fd < 0) return;
    DIR* Dir = ::fdopendir(Fd);
    if (!Dir) {
        ::close(Fd);
        return;
    }
    ::rewinddir(Dir);
    const QByteArray Prefix = "." + AName + ".";
    while (const dirent* Entry = ::readdir(Dir)) {
        const QByteArray EntryName(Entry->d_name);
        if (EntryName.size() == Prefix.size() + 6 && EntryName.startsWith(Prefix))
            ::unlinkat(AFolderFd, Entry->d_name, 0);
    }
    ::closedir(Dir);
}

}  // namespace

QByteArray FolderOf(const QByteArray& APath) {
    const qsizetype Slash = APath.lastIndexOf('/');
    if (Slash < 0) return QByteArray(".");
    if (Slash == 0) return QByteArray("/");
    return APath.left(Slash);
}

TFileIdentity StatFile(const QByteArray& APath) {
    struct stat St;
    if (::stat(APath.constData(), &St) != 0) return TFileIdentity();
    return IdentityOf(St);
}

int ReadWholeFile(const QByteArray& APath, QByteArray& AContent, TFileIdentity& AIdentity) {
    AContent.resize(0);  // keeps the buffer for reuse
    AIdentity = TFileIdentity();
    const int Fd = ::open(APath.constData(), O_RDONLY | O_CLOEXEC);
    if (Fd < 0) return errno;
    struct stat St;
    if (::fstat(Fd, &St) != 0) {
        const int Err = errno;
        ::close(Fd);
        return Err;
    }
    if (S_ISDIR(St.st_mode)) {
        ::close(Fd);
        return EISDIR;
    }
    // Straight into the buffer; the file may still grow or shrink meanwhile.
    qsizetype Got = 0;
    AContent.resize(static_cast<qsizetype>(St.st_size) + 1);
    for (;;) {
        if (Got == AContent.size()) AContent.resize(AContent.size() * 2 + 4096);
        const ssize_t N = ::read(Fd, AContent.data() + Got, static_cast<size_t>(AContent.size() - Got));
        if (N < 0) {
            if (errno == EINTR) continue;
            const int Err = errno;
            ::close(Fd);
            AContent.resize(0);
            return Err;
        }
        if (N == 0) break;
        Got += N;
    }
    AContent.resize(Got);
    ::close(Fd);
    AIdentity = IdentityOf(St);
    return 0;
}

int ResolveWriteTarget(const QByteArray& APath, QByteArray& ATarget) {
    QByteArray Path = APath;
    for (int Hop = 0; Hop < 40; ++Hop) {
        struct stat St;
        if (::lstat(Path.constData(), &St) != 0 || !S_ISLNK(St.st_mode)) {
            ATarget = Path;
            return 0;
        }
        char Buffer[PATH_MAX];
        const ssize_t N = ::readlink(Path.constData(), Buffer, sizeof Buffer);
        if (N < 0) return errno;
        const QByteArray Link(Buffer, N);
        Path = Link.startsWith('/') ? Link : FolderOf(Path) + '/' + Link;
    }
    return ELOOP;
}

TFolderLock::~TFolderLock() {
    if (FFd >= 0) ::close(FFd);  // closing releases the lock
}

int TFolderLock::Acquire(const QByteArray& AFolder, int ATimeoutMs) {
    FFd = ::open(AFolder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (FFd < 0) return errno;
    const auto Deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(ATimeoutMs);
    auto Pause = std::chrono::microseconds(200);
    for (;;) {
        if (::flock(FFd, LOCK_EX | LOCK_NB) == 0) return 0;
        if (errno != EWOULDBLOCK && errno != EINTR) return errno;
        if (std::chrono::steady_clock::now() >= Deadline) return ETIMEDOUT;
        std::this_thread::sleep_for(Pause);
        Pause = std::min(Pause * 2, std::chrono::microseconds(20000));
    }
}

int ReplaceFileAtomically(const QByteArray& APath, const QByteArray& AContent, int AFolderFd) {
    const QByteArray Folder = FolderOf(APath);
    const QByteArray Name = APath.mid(APath.lastIndexOf('/') + 1);
    RemoveStaleTemporaries(AFolderFd, Name);
    QByteArray Temp = Folder + "/." + Name + ".XXXXXX";
    const int Fd = ::mkostemp(Temp.data(), O_CLOEXEC);
    if (Fd < 0) return errno;

    int Err = WriteAll(Fd, AContent.constData(), AContent.size());
    if (!Err) {
        struct stat Old;
        if (::stat(APath.constData(), &Old) == 0) {
            // Keep the owner where we may (as root); the mode always.
            if (::fchown(Fd, Old.st_uid, Old.st_gid) != 0) { /* not ours to give away */ }
            if (::fchmod(Fd, Old.st_mode & 07777) != 0) Err = errno;
        } else if (::fchmod(Fd, 0666 & ~CurrentUmask()) != 0) {
            Err = errno;
        }
    }
    if (!Err && ::fsync(Fd) != 0) Err = errno;
    if (::close(Fd) != 0 && !Err) Err = errno;
    if (!Err && ::rename(Temp.constData(), APath.constData()) != 0) Err = errno;
    if (Err) {
        ::unlink(Temp.constData());
        return Err;
    }
    if (::fsync(AFolderFd) != 0) return errno;
    return 0;
}

}  // namespace velkor::ini
