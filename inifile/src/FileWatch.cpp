#include "FileWatch.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QSocketNotifier>
#include <QTimer>
#include <algorithm>
#include <atomic>
#include <cerrno>
#include <memory>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>
#include <unordered_map>
#include <vector>

#include "FileStore.h"

Q_LOGGING_CATEGORY(lcFollow, "velkor.follow")

namespace velkor::ini {

namespace {

// The file: written in place, replaced, renamed or deleted.
constexpr unsigned csFileEvents = IN_MODIFY | IN_ATTRIB | IN_CLOSE_WRITE | IN_MOVE_SELF | IN_DELETE_SELF;
// The file's folder: the file made, removed or renamed (replaced by rename, a
// link pointed elsewhere), and the folder itself renamed or deleted.
constexpr unsigned csFolderEvents =
    IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO | IN_MOVE_SELF | IN_DELETE_SELF | IN_ONLYDIR;
// A folder above: only it itself renamed or deleted.
constexpr unsigned csAboveEvents = IN_MOVE_SELF | IN_DELETE_SELF | IN_ONLYDIR;
// How often a file the kernel does not watch, or a folder not made yet, is looked at.
constexpr int csPollMs = 1000;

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

// What a look at the path compares: the file (followed), the name itself (a
// link re-pointed) and its folder, which is the same folder as long as the
// inode is; entries coming and going in it are no change of ours.
struct TLook {
    TFileIdentity File;
    TFileIdentity Name;
    TFileIdentity Folder;
    bool operator==(const TLook&) const = default;
};

TFileIdentity LstatIdentity(const QByteArray& APath) {
    struct stat St;
    return ::lstat(APath.constData(), &St) == 0 ? IdentityOf(St) : TFileIdentity();
}

TLook LookAt(const QString& AFile) {
    const QByteArray Path = QFile::encodeName(AFile);
    TLook Look{StatFile(Path), LstatIdentity(Path), StatFile(FolderOf(Path))};
    // The folder's own times move with every entry in it.
    Look.Folder.Size = 0;
    Look.Folder.MtimeNs = Look.Folder.CtimeNs = 0;
    return Look;
}

// The watches that use one kernel watch. Of internal linkage, as is every
// container made of it: nothing of the service is exported.
struct TUsers {
    std::vector<TFileWatch*> List;
};

// One warning per process that following fell back to looking.
std::atomic<bool> GWarned{false};

void WarnPolling(const QString& AFile, int AErrno) {
    if (GWarned.exchange(true)) return;
    qCWarning(lcFollow).noquote() << QStringLiteral("Following %1: the system gives no more file watches (%2); "
                                                    "files are checked once a second instead")
                                         .arg(AFile, QString::fromLocal8Bit(::strerror(AErrno)));
}

}  // namespace

// The thread's one inotify instance and what each watch asked of it. A kernel
// watch (wd) is per inode and shared by every TFileWatch that reaches that
// inode: its mask only grows while anyone uses it, and events are sorted out
// here, by the mask and the name each watch asked for.
class TWatchService {
public:
    static TWatchService* Use();
    void Release();
    void Arm(TFileWatch* AWatch);
    void Drop(TFileWatch* AWatch);
    bool Polling(const TFileWatch* AWatch) const;

private:
    // One kernel watch as one TFileWatch uses it; Name empty: any event.
    struct TEntry {
        int Wd;
        unsigned Mask;
        QByteArray Name;
    };
    struct TState {
        std::vector<TEntry> Entries;
        bool Polling = false;   // the kernel refused a watch
        bool Awaiting = false;  // a folder is missing, or went while watched
        TLook Last;
    };

    TWatchService();
    ~TWatchService();
    void Add(TFileWatch* AWatch, TState& AState, const QString& APath, unsigned AMask, const QByteArray& AName);
    void Unref(TFileWatch* AWatch, const TState& AState, int AWd);
    void ReadEvents();
    void Poll();
    void UpdateTimer();
    // Calls back each watch still there; one may remove others, or itself.
    void Notify(const std::vector<TFileWatch*>& AWatches);

    int FFd = -1;
    int FUsers = 0;
    std::unique_ptr<QSocketNotifier> FNotifier;
    std::unique_ptr<QTimer> FTimer;
    std::unordered_map<TFileWatch*, TState> FWatches;
    std::unordered_map<int, TUsers> FByWd;
};

namespace {
thread_local TWatchService* GService = nullptr;
}

TWatchService* TWatchService::Use() {
    if (!GService) GService = new TWatchService;
    ++GService->FUsers;
    return GService;
}

void TWatchService::Release() {
    if (--FUsers > 0) return;
    if (GService == this) GService = nullptr;
    delete this;
}

TWatchService::TWatchService() {
    FTimer = std::make_unique<QTimer>();
    FTimer->setInterval(csPollMs);
    QObject::connect(FTimer.get(), &QTimer::timeout, FTimer.get(), [this] { Poll(); });
    FFd = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (FFd < 0) return;  // each watch then says it polls
    FNotifier = std::make_unique<QSocketNotifier>(FFd, QSocketNotifier::Read);
    QObject::connect(FNotifier.get(), &QSocketNotifier::activated, FNotifier.get(), [this] { ReadEvents(); });
}

TWatchService::~TWatchService() {
    FNotifier.reset();
    if (FFd >= 0) ::close(FFd);  // closing removes every kernel watch
}

void TWatchService::Add(TFileWatch* AWatch, TState& AState, const QString& APath, unsigned AMask,
                        const QByteArray& AName) {
    if (FFd < 0) {
        AState.Polling = true;
        WarnPolling(AWatch->FFile, EMFILE);
        return;
    }
    const int Wd = ::inotify_add_watch(FFd, QFile::encodeName(APath).constData(), AMask | IN_MASK_ADD);
    if (Wd < 0) {
        if (errno == ENOENT || errno == ENOTDIR) {
            AState.Awaiting = true;  // gone meanwhile: a look finds it back
        } else {
            AState.Polling = true;  // no watches left, or the path may not be read now
            if (errno == ENOSPC || errno == ENOMEM) WarnPolling(AWatch->FFile, errno);
        }
        return;
    }
    AState.Entries.push_back({Wd, AMask, AName});
    auto& Users = FByWd[Wd].List;
    if (std::find(Users.begin(), Users.end(), AWatch) == Users.end()) Users.push_back(AWatch);
}

void TWatchService::Unref(TFileWatch* AWatch, const TState& AState, int AWd) {
    if (std::any_of(AState.Entries.begin(), AState.Entries.end(), [&](const TEntry& E) { return E.Wd == AWd; }))
        return;  // still used by this watch
    const auto Found = FByWd.find(AWd);
    if (Found == FByWd.end()) return;
    std::erase(Found->second.List, AWatch);
    if (!Found->second.List.empty()) return;
    FByWd.erase(Found);
    ::inotify_rm_watch(FFd, AWd);
}

void TWatchService::Arm(TFileWatch* AWatch) {
    TState& State = FWatches[AWatch];
    const std::vector<TEntry> Old = std::move(State.Entries);
    State = TState();
    // New watches first: a kernel watch kept is not removed and made again.
    const QFileInfo File(AWatch->FFile);
    const QString Parent = QDir::cleanPath(File.absolutePath());
    const QString Folder = NearestFolder(Parent);
    if (Folder == Parent) {
        Add(AWatch, State, Folder, csFolderEvents, QFile::encodeName(File.fileName()));
    } else {
        State.Awaiting = true;
        Add(AWatch, State, Folder, csAboveEvents, {});
    }
    for (QString Above = QFileInfo(Folder).absolutePath(), Last = Folder; Above != Last;
         Last = Above, Above = QFileInfo(Above).absolutePath())
        Add(AWatch, State, Above, csAboveEvents, {});
    if (File.exists()) Add(AWatch, State, File.absoluteFilePath(), csFileEvents, {});  // a link's target
    if (File.isSymLink()) {
        const QFileInfo Target(File.symLinkTarget());
        if (Target.dir().exists())
            Add(AWatch, State, Target.absolutePath(), csFolderEvents, QFile::encodeName(Target.fileName()));
    }
    for (const TEntry& E : Old) Unref(AWatch, State, E.Wd);
    State.Last = LookAt(AWatch->FFile);
    UpdateTimer();
}

void TWatchService::Drop(TFileWatch* AWatch) {
    const auto Found = FWatches.find(AWatch);
    if (Found == FWatches.end()) return;
    const std::vector<TEntry> Old = std::move(Found->second.Entries);
    Found->second.Entries.clear();
    for (const TEntry& E : Old) Unref(AWatch, Found->second, E.Wd);
    FWatches.erase(Found);
    UpdateTimer();
}

bool TWatchService::Polling(const TFileWatch* AWatch) const {
    const auto Found = FWatches.find(const_cast<TFileWatch*>(AWatch));
    return Found != FWatches.end() && Found->second.Polling;
}

void TWatchService::UpdateTimer() {
    const bool Needed = std::any_of(FWatches.begin(), FWatches.end(),
                                    [](const auto& W) { return W.second.Polling || W.second.Awaiting; });
    if (Needed && !FTimer->isActive()) FTimer->start();
    if (!Needed) FTimer->stop();
}

void TWatchService::ReadEvents() {
    // Every event waiting is read; removed watches report IN_IGNORED, which
    // is no change.
    alignas(inotify_event) char Buffer[8192];
    std::vector<TFileWatch*> Touched;
    const auto Touch = [&](TFileWatch* W) {
        if (std::find(Touched.begin(), Touched.end(), W) == Touched.end()) Touched.push_back(W);
    };
    for (;;) {
        const ssize_t N = ::read(FFd, Buffer, sizeof Buffer);
        if (N <= 0) {
            if (N < 0 && errno == EINTR) continue;
            break;
        }
        for (ssize_t At = 0; At < N;) {
            const auto* Event = reinterpret_cast<const inotify_event*>(Buffer + At);
            At += static_cast<ssize_t>(sizeof(inotify_event) + Event->len);
            if (Event->mask & IN_Q_OVERFLOW) {  // events were lost: anything may have changed
                for (const auto& W : FWatches) Touch(W.first);
                continue;
            }
            const auto Users = FByWd.find(Event->wd);
            if (Users == FByWd.end()) continue;
            const QByteArray Name(Event->len ? Event->name : "");  // NUL-padded
            for (TFileWatch* W : Users->second.List)
                for (const TEntry& E : FWatches.at(W).Entries)
                    if (E.Wd == Event->wd && (Event->mask & E.Mask & ~unsigned(IN_ONLYDIR)) &&
                        (E.Name.isEmpty() || Name.isEmpty() || Name == E.Name))
                        Touch(W);
        }
    }
    Notify(Touched);
}

void TWatchService::Poll() {
    std::vector<TFileWatch*> Touched;
    for (auto& [Watch, State] : FWatches) {
        if (!State.Polling && !State.Awaiting) continue;
        const TLook Now = LookAt(Watch->FFile);
        if (Now == State.Last) continue;
        State.Last = Now;
        Touched.push_back(Watch);
    }
    Notify(Touched);
}

void TWatchService::Notify(const std::vector<TFileWatch*>& AWatches) {
    if (AWatches.empty()) return;
    ++FUsers;  // the last watch removed by a callback must not take this with it
    for (TFileWatch* W : AWatches)
        if (FWatches.count(W)) W->FChanged();
    Release();
}

TFileWatch::TFileWatch(const QString& AFile, std::function<void()> AChanged)
    : FService(TWatchService::Use()), FFile(AFile), FChanged(std::move(AChanged)) {
    FService->Arm(this);
}

TFileWatch::~TFileWatch() {
    FService->Drop(this);
    FService->Release();
}

void TFileWatch::Rearm() { FService->Arm(this); }

bool TFileWatch::Polling() const { return FService->Polling(this); }

}  // namespace velkor::ini
