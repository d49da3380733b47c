// What a dialog asks of its parameter set: whether anything changed, whether
// everything shows its default, restoring defaults, and following the file as
// other programs change it.
#include <velkor/uVelkor.h>

#include <QDir>
#include <QFileInfo>
#include <QFileSystemWatcher>
#include <QMetaMethod>
#include <QScopeGuard>
#include <QTimer>
#include <algorithm>

void TVelkor::ControlChanged() {
    if (FQuiet == 0) emit Changed();
}

void TVelkor::connectNotify(const QMetaMethod& ASignal) {
    QObject::connectNotify(ASignal);
    if (FWatching || ASignal != QMetaMethod::fromSignal(&TVelkor::Changed)) return;
    FWatching = true;
    for (TParam* Param : FParamList) Watch(Param);
}

void TVelkor::Watch(TParam* AParam) {
    if (!FWatching) return;
    static const QMetaMethod Slot = [] {
        const QMetaObject& Meta = TVelkor::staticMetaObject;
        return Meta.method(Meta.indexOfMethod("ControlChanged()"));
    }();
    AParam->Watch(this, Slot);
}

bool TVelkor::HasChanged() const {
    if (FIniFile) FIniFile->BeginReads();
    const auto EndReads = qScopeGuard([this] {
        if (FIniFile) FIniFile->EndReads();
    });
    for (const TParam* Param : FParamList) {
        const std::optional<QString> Shows = Param->Stored();
        if (!Shows) continue;
        const std::optional<QString> Stored =
            FIniFile ? FIniFile->ReadValue(FSectionIndent, Param->Indent()) : std::nullopt;
        // While the file holds what the set last showed the control for, a
        // load would show that again: exactly what the control showed then.
        const TIniMerge& Merge = Param->FMerge;
        if (Merge.Known && Merge.Absent == !Stored && (!Stored || TIniFile::ValueHash(*Stored) == Merge.Stored)) {
            if (TIniFile::ValueHash(*Shows) != Merge.Shown) return true;
            continue;
        }
        const std::optional<QString> Would = Param->WouldShow(Stored);
        if (Would && *Would != *Shows) return true;
    }
    return false;
}

bool TVelkor::IsDefault() const {
    for (const TParam* Param : FParamList) {
        const std::optional<QString> Default = Param->WouldShow(std::nullopt);
        if (Default && Param->Stored() != Default) return false;
    }
    return true;
}

void TVelkor::RestoreDefaults() {
    bool Any = false;
    {
        ++FQuiet;
        const auto Loud = qScopeGuard([this] { --FQuiet; });
        for (TParam* Param : FParamList) {
            const std::optional<QString> Before = Param->Stored();
            Param->ShowStored(std::nullopt);
            Any = Any || Param->Stored() != Before;
        }
    }
    if (Any) emit Changed();
}

void TVelkor::SetFollowFile(bool val) {
    if (val == FFollowFile) return;
    FFollowFile = val;
    delete FWatcher;
    delete FFollowTimer;
    FWatcher = nullptr;
    FFollowTimer = nullptr;
    if (!val) return;
    // The kernel tells of changes (inotify): nothing runs while none come.
    FWatcher = new QFileSystemWatcher(this);
    FFollowTimer = new QTimer(this);
    FFollowTimer->setSingleShot(true);
    connect(FWatcher, &QFileSystemWatcher::fileChanged, this, &TVelkor::FileTouched);
    connect(FWatcher, &QFileSystemWatcher::directoryChanged, this, &TVelkor::FileTouched);
    connect(FFollowTimer, &QTimer::timeout, this, &TVelkor::Follow);
    FileTouched();
    FSeen = StoredValues();
}

namespace {

// A burst of writes is looked at once, after it; a folder that never falls
// quiet is looked at at least this often.
constexpr int csFollowQuiet = 100;
constexpr int csFollowMaxWait = 1000;

// What to watch so that every way the file can change is heard of: the file
// (through a symlink, its target), the folder of the file and of a link's
// target, and where a folder is missing, its nearest existing parent, until
// it is back.
QStringList WatchPaths(const QString& AFile) {
    QStringList Paths;
    const QFileInfo File(AFile);
    QDir Folder = File.dir();
    while (!Folder.exists() && Folder.cdUp()) {
    }
    Paths << Folder.absolutePath();
    if (File.exists()) Paths << File.absoluteFilePath();
    if (File.isSymLink()) {
        const QFileInfo Target(File.symLinkTarget());
        if (Target.dir().exists()) Paths << Target.absolutePath();
    }
    Paths.removeDuplicates();
    return Paths;
}

}  // namespace

void TVelkor::FileTouched() {
    if (!FWatcher || !FIniFile) return;
    // Watches are made afresh each time: a folder renamed away and made anew,
    // a file replaced by rename, a link pointed elsewhere are all other
    // inodes under the same names.
    const QStringList Watched = FWatcher->files() + FWatcher->directories();
    if (!Watched.isEmpty()) FWatcher->removePaths(Watched);
    FWatcher->addPaths(WatchPaths(FIniFile->FilePath()));
    if (!FFollowTimer->isActive()) FBurst.start();
    FFollowTimer->start(static_cast<int>(std::clamp<qint64>(csFollowMaxWait - FBurst.elapsed(), 0, csFollowQuiet)));
}

QHash<QString, std::optional<QString>> TVelkor::StoredValues() {
    QHash<QString, std::optional<QString>> Values;
    if (!FIniFile) return Values;
    FIniFile->BeginReads();
    for (TParam* Param : FParamList) Values.insert(Param->Indent(), FIniFile->ReadValue(FSectionIndent, Param->Indent()));
    FIniFile->EndReads();
    return Values;
}

void TVelkor::Follow() {
    FileTouched();
    FFollowTimer->stop();
    if (!FIniFile || !QFileInfo::exists(FIniFile->FilePath())) return;  // gone: the controls stay as they are
    const QHash<QString, std::optional<QString>> Now = StoredValues();
    // A file that could not be read holds nothing to follow, as a deleted one.
    if (FIniFile->Status() == isAccessError) return;
    QStringList Keys;
    {
        ++FQuiet;
        const auto Loud = qScopeGuard([this] { --FQuiet; });
        for (int I = 0; I < FParamList.Count(); ++I) {
            TParam* Param = FParamList[I];
            const std::optional<QString> Stored = Now.value(Param->Indent());
            if (Stored == FSeen.value(Param->Indent())) continue;
            if (!Keys.contains(Param->Indent())) Keys << Param->Indent();
            // A control its user changed keeps the user's value.
            if (Untouched(Param)) Show(Param, Stored);
        }
    }
    FSeen = Now;
    if (!Keys.isEmpty()) emit FileChanged(Keys);
}
