#include "PathWatch.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSocketNotifier>
#include <cerrno>
#include <sys/inotify.h>
#include <unistd.h>

namespace velkor::core {

namespace {

// The file: written in place, replaced, renamed or deleted.
constexpr unsigned csFileEvents = IN_MODIFY | IN_ATTRIB | IN_CLOSE_WRITE | IN_MOVE_SELF | IN_DELETE_SELF;
// The file's folder: a name in it made, removed or renamed (the file replaced
// by rename, a link pointed elsewhere), and the folder itself renamed or deleted.
constexpr unsigned csFolderEvents =
    IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO | IN_MOVE_SELF | IN_DELETE_SELF | IN_ONLYDIR;
// A folder above: only it itself renamed or deleted.
constexpr unsigned csAboveEvents = IN_MOVE_SELF | IN_DELETE_SELF | IN_ONLYDIR;

// The folder APath names, or where it is missing its nearest existing parent.
QString NearestFolder(const QString& APath) {
    QString Folder = QDir::cleanPath(APath);
    while (!QFileInfo(Folder).isDir()) {
        const QString Parent = QFileInfo(Folder).absolutePath();
        if (Parent == Folder) break;
        Folder = Parent;
    }
    return Folder;
}

}  // namespace

TPathWatch::TPathWatch(std::function<void()> ATouched) : FTouched(std::move(ATouched)) {
    FFd = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (FFd < 0) return;  // no watches left: following hears nothing, as a file nobody changes
    FNotifier = std::make_unique<QSocketNotifier>(FFd, QSocketNotifier::Read);
    QObject::connect(FNotifier.get(), &QSocketNotifier::activated, FNotifier.get(), [this] { ReadEvents(); });
}

TPathWatch::~TPathWatch() {
    FNotifier.reset();
    if (FFd >= 0) ::close(FFd);  // closing removes every watch
}

void TPathWatch::Unwatch() {
    for (const int Wd : FWatches) ::inotify_rm_watch(FFd, Wd);
    FWatches.clear();
}

void TPathWatch::Add(const QString& APath, unsigned AMask) {
    // One inode may be reached by two paths (a link's target in the file's
    // folder): its watch then takes both masks.
    const int Wd = ::inotify_add_watch(FFd, QFile::encodeName(APath).constData(), AMask | IN_MASK_ADD);
    if (Wd >= 0) FWatches.push_back(Wd);
}

void TPathWatch::Watch(const QString& AFile) {
    if (FFd < 0) return;
    Unwatch();
    const QFileInfo File(AFile);
    const QString Folder = NearestFolder(File.absolutePath());
    Add(Folder, csFolderEvents);
    for (QString Above = QFileInfo(Folder).absolutePath(), Last = Folder; Above != Last;
         Last = Above, Above = QFileInfo(Above).absolutePath())
        Add(Above, csAboveEvents);
    if (File.exists()) Add(File.absoluteFilePath(), csFileEvents);  // follows a symlink to its target
    if (File.isSymLink()) {
        const QFileInfo Target(File.symLinkTarget());
        if (Target.dir().exists()) Add(Target.absolutePath(), csFolderEvents);
    }
}

void TPathWatch::ReadEvents() {
    // Every event waiting is read; the watches removed by Watch report
    // IN_IGNORED, which is no change.
    alignas(inotify_event) char Buffer[4096];
    bool Touched = false;
    for (;;) {
        const ssize_t N = ::read(FFd, Buffer, sizeof Buffer);
        if (N <= 0) {
            if (N < 0 && errno == EINTR) continue;
            break;
        }
        for (ssize_t At = 0; At < N;) {
            const auto* Event = reinterpret_cast<const inotify_event*>(Buffer + At);
            if (Event->mask & ~unsigned(IN_IGNORED)) Touched = true;
            At += static_cast<ssize_t>(sizeof(inotify_event) + Event->len);
        }
    }
    if (Touched) FTouched();
}

}  // namespace velkor::core
