// What a dialog asks of its parameter set: whether anything changed, whether
// everything shows its default, restoring defaults, and following the file as
// other programs change it.
#include <velkor/uVelkor.h>

#include "uVelkorPrivate.h"

#include <QDir>
#include <QFileInfo>
#include <QFileSystemWatcher>
#include <QMetaMethod>
#include <QScopeGuard>
#include <QTimer>
#include <algorithm>

using velkor::TVelkorPrivate;
using velkor::ini::ValueHash;

void TVelkor::ControlChanged() {
    if (FPrivate->FQuiet == 0) emit Changed();
}

void TVelkor::connectNotify(const QMetaMethod& ASignal) {
    QObject::connectNotify(ASignal);
    if (FPrivate->FWatching || ASignal != QMetaMethod::fromSignal(&TVelkor::Changed)) return;
    FPrivate->FWatching = true;
    for (TParam* Param : FParamList) FPrivate->Watch(Param);
}

void TVelkorPrivate::Watch(TParam* AParam) {
    if (!FWatching) return;
    static const QMetaMethod Slot = [] {
        const QMetaObject& Meta = TVelkor::staticMetaObject;
        return Meta.method(Meta.indexOfMethod("ControlChanged()"));
    }();
    AParam->Watch(&Q, Slot);
}

bool TVelkor::HasChanged() const {
    TVelkorPrivate& D = *FPrivate;
    TIniFile* const File = D.FIniFile;
    if (File) File->BeginReads();
    const auto EndReads = qScopeGuard([File] {
        if (File) File->EndReads();
    });
    for (int I = 0; I < FParamList.Count(); ++I) {
        const TParam* Param = FParamList[I];
        const std::optional<QString> Shows = Param->Stored();
        if (!Shows) continue;
        const std::optional<QString> Stored = File ? File->ReadValue(D.SectionOf(I), Param->Indent()) : std::nullopt;
        // While the file holds what the set last showed the control for, a
        // load would show that again: exactly what the control showed then.
        const velkor::ini::TIniMerge& Merge = D.Bound(I).Merge;
        if (Merge.Known && Merge.Absent == !Stored && (!Stored || ValueHash(*Stored) == Merge.Stored)) {
            if (ValueHash(*Shows) != Merge.Shown) return true;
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
    TVelkorPrivate& D = *FPrivate;
    bool Any = false;
    {
        ++D.FQuiet;
        const auto Loud = qScopeGuard([&D] { --D.FQuiet; });
        for (TParam* Param : FParamList) {
            const std::optional<QString> Before = Param->Stored();
            Param->ShowStored(std::nullopt);
            Any = Any || Param->Stored() != Before;
        }
    }
    if (Any) emit Changed();
}

void TVelkor::SetFollowFile(bool val) {
    TVelkorPrivate& D = *FPrivate;
    if (val == D.FFollowFile) return;
    D.FFollowFile = val;
    delete D.FWatcher;
    delete D.FFollowTimer;
    D.FWatcher = nullptr;
    D.FFollowTimer = nullptr;
    if (!val) return;
    // The kernel tells of changes (inotify): nothing runs while none come.
    D.FWatcher = new QFileSystemWatcher(this);
    D.FFollowTimer = new QTimer(this);
    D.FFollowTimer->setSingleShot(true);
    const auto Touched = [&D] { D.FileTouched(); };
    connect(D.FWatcher, &QFileSystemWatcher::fileChanged, this, Touched);
    connect(D.FWatcher, &QFileSystemWatcher::directoryChanged, this, Touched);
    connect(D.FFollowTimer, &QTimer::timeout, this, [&D] { D.Follow(); });
    D.FileTouched();
    D.FSeen = D.StoredValues();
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

void TVelkorPrivate::FileTouched() {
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

TVelkorPrivate::TStoredValues TVelkorPrivate::StoredValues() {
    TStoredValues Values;
    if (!FIniFile) return Values;
    FIniFile->BeginReads();
    for (int I = 0; I < Q.FParamList.Count(); ++I) {
        const QString& Section = SectionOf(I);
        const QString& Key = Q.FParamList[I]->Indent();
        Values.insert({Section, Key}, FIniFile->ReadValue(Section, Key));
    }
    FIniFile->EndReads();
    return Values;
}

void TVelkorPrivate::Follow() {
    FileTouched();
    FFollowTimer->stop();
    if (!FIniFile || !QFileInfo::exists(FIniFile->FilePath())) return;  // gone: the controls stay as they are
    const TStoredValues Now = StoredValues();
    // A file that could not be read holds nothing to follow, as a deleted one.
    if (FIniFile->Status() == isAccessError) return;
    QStringList Keys;
    {
        ++FQuiet;
        const auto Loud = qScopeGuard([this] { --FQuiet; });
        for (int I = 0; I < Q.FParamList.Count(); ++I) {
            const QPair<QString, QString> Where{SectionOf(I), Q.FParamList[I]->Indent()};
            const std::optional<QString> Stored = Now.value(Where);
            if (Stored == FSeen.value(Where)) continue;
            if (const QString Name = this->Name(I); !Keys.contains(Name)) Keys << Name;
            // A control its user changed keeps the user's value.
            if (Untouched(I)) Show(I, Stored);
        }
    }
    FSeen = Now;
    if (!Keys.isEmpty()) emit Q.FileChanged(Keys);
}
