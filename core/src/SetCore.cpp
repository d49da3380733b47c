#include "SetCore.h"

#include <velkor/SysUtils.h>

#include <QDir>
#include <QFileInfo>
#include <QFileSystemWatcher>
#include <QScopeGuard>
#include <QTimer>
#include <algorithm>
#include <vector>

namespace velkor::core {

using ini::ValueHash;

TSetCore::TSetCore() = default;

TSetCore::~TSetCore() = default;

void TSetCore::SetIniFile(TIniFile* AFile) {
    FIniFile = AFile;
    ForgetSynced();
    if (FFollowFile) {  // watch the new file instead
        SetFollowFile(false);
        SetFollowFile(true);
    }
}

void TSetCore::SetSectionIndent(const QString& ASection) {
    FSectionIndent = ASection;
    ForgetSynced();
}

const QString& TSetCore::SectionOf(std::size_t AIndex) {
    const QString& Section = Binding(AIndex).Section;
    return Section.isEmpty() ? FSectionIndent : Section;
}

QString TSetCore::Name(std::size_t AIndex) {
    const QString& Section = SectionOf(AIndex);
    const QString& Key = Binding(AIndex).Key;
    return SameText(Section, FSectionIndent) ? Key : Section + u'/' + Key;
}

void TSetCore::ForgetSynced() {
    for (std::size_t I = 0; I < Count(); ++I) Binding(I).Merge.Known = false;
}

void TSetCore::Show(std::size_t AIndex, const std::optional<QString>& AStored) {
    TBoundValue& Value = this->Value(AIndex);
    // What the control will hold, which its limits (a maximum length, a
    // range) may make less than the file holds.
    const std::optional<QString> Shows = Value.WouldShow(AStored);
    if (!Shows) {  // a kind that cannot tell beforehand: ask it afterwards
        if (!Value.ShowStored(AStored)) return;
        // Showing may have run a slot that bound more: look the binding up again.
        if (const std::optional<QString> Now = this->Value(AIndex).Stored())
            ini::SetMerge(Binding(AIndex).Merge, *Now, AStored);
        return;
    }
    // A control that shows the value already is left alone: no signals, and
    // its cursor, scrolling and undo history stay.
    if (Value.Stored() != Shows && !Value.ShowStored(AStored)) return;
    ini::SetMerge(Binding(AIndex).Merge, *Shows, AStored);
}

bool TSetCore::Untouched(std::size_t AIndex) {
    const std::optional<QString> Shows = Value(AIndex).Stored();
    const ini::TIniMerge& Merge = Binding(AIndex).Merge;
    return Shows && Merge.Known && ValueHash(*Shows) == Merge.Shown;
}

void TSetCore::Load() {
    TIniFile* const File = FIniFile;
    if (!File) return;
    // One look at the file on disk for the whole load; the controls' changes
    // are the set's own.
    File->BeginReads();
    const auto EndReads = qScopeGuard([File] { File->EndReads(); });
    const TQuietScope Quiet(*this);
    if (FFollowFile) FSeen = StoredValues();
    for (std::size_t I = 0; I < Count(); ++I) {  // by index: a control's slot may bind more
        if (!Value(I).Live()) continue;          // bound to no control, or it is gone
        Show(I, File->ReadValue(SectionOf(I), Binding(I).Key));
    }
}

QStringList TSetCore::Save() {
    if (!FIniFile) return {};
    std::vector<ini::TMergedWrite> Writes;
    Writes.reserve(Count());
    for (std::size_t I = 0; I < Count(); ++I) {
        TBoundValue& Value = this->Value(I);
        std::optional<QString> Text = Value.Stored();
        if (!Text) continue;  // not saved, or its control is gone
        TBinding& Bound = Binding(I);
        Bound.Merge.Kept = false;
        // With the binding's merge record, a control still showing what the
        // set last loaded or saved writes its key only where the file lacks it.
        // A default that is not to be written takes its key out instead.
        const bool Erase = !FWriteDefaults && Value.WouldShow(std::nullopt) == Text;
        Writes.push_back({{SectionOf(I), Bound.Key, std::move(*Text), Erase}, &Bound.Merge});
    }
    // One atomic replacement: a failure part-way can leave no mix of old and new values.
    ini::WriteMerged(*FIniFile, Writes);

    // Untouched controls whose key another program changed show what the file
    // kept, as following would show it.
    QStringList Kept;
    {
        const TQuietScope Quiet(*this);
        for (std::size_t I = 0; I < Count(); ++I) {
            ini::TIniMerge& Merge = Binding(I).Merge;
            if (!Merge.Kept || !Value(I).Live()) continue;
            Merge.Kept = false;
            Show(I, FIniFile->ReadValue(SectionOf(I), Binding(I).Key));
            if (const QString Name = this->Name(I); !Kept.contains(Name)) Kept << Name;
        }
    }
    if (FFollowFile) FSeen = StoredValues();  // our own change is no news
    return Kept;
}

bool TSetCore::HasChanged() {
    TIniFile* const File = FIniFile;
    if (File) File->BeginReads();
    const auto EndReads = qScopeGuard([File] {
        if (File) File->EndReads();
    });
    for (std::size_t I = 0; I < Count(); ++I) {
        const TBoundValue& Value = this->Value(I);
        const std::optional<QString> Shows = Value.Stored();
        if (!Shows) continue;
        const std::optional<QString> Stored = File ? File->ReadValue(SectionOf(I), Binding(I).Key) : std::nullopt;
        // While the file holds what the set last showed the control for, a
        // load would show that again: exactly what the control showed then.
        const ini::TIniMerge& Merge = Binding(I).Merge;
        if (Merge.Known && Merge.Absent == !Stored && (!Stored || ValueHash(*Stored) == Merge.Stored)) {
            if (ValueHash(*Shows) != Merge.Shown) return true;
            continue;
        }
        const std::optional<QString> Would = Value.WouldShow(Stored);
        if (Would && *Would != *Shows) return true;
    }
    return false;
}

bool TSetCore::IsDefault() {
    for (std::size_t I = 0; I < Count(); ++I) {
        const TBoundValue& Value = this->Value(I);
        const std::optional<QString> Default = Value.WouldShow(std::nullopt);
        if (Default && Value.Stored() != Default) return false;
    }
    return true;
}

bool TSetCore::RestoreDefaults() {
    const TQuietScope Quiet(*this);
    bool Any = false;
    for (std::size_t I = 0; I < Count(); ++I) {
        TBoundValue& Value = this->Value(I);
        const std::optional<QString> Before = Value.Stored();
        Value.ShowStored(std::nullopt);
        Any = Any || this->Value(I).Stored() != Before;
    }
    return Any;
}

void TSetCore::SetFollowFile(bool AFollow) {
    if (AFollow == FFollowFile) return;
    FFollowFile = AFollow;
    FWatcher.reset();
    FFollowTimer.reset();
    if (!AFollow) return;
    // The kernel tells of changes (inotify): nothing runs while none come.
    FWatcher = std::make_unique<QFileSystemWatcher>();
    FFollowTimer = std::make_unique<QTimer>();
    FFollowTimer->setSingleShot(true);
    const auto Touched = [this] { FileTouched(); };
    QObject::connect(FWatcher.get(), &QFileSystemWatcher::fileChanged, FWatcher.get(), Touched);
    QObject::connect(FWatcher.get(), &QFileSystemWatcher::directoryChanged, FWatcher.get(), Touched);
    QObject::connect(FFollowTimer.get(), &QTimer::timeout, FFollowTimer.get(), [this] { Follow(); });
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

void TSetCore::FileTouched() {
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

TSetCore::TStoredValues TSetCore::StoredValues() {
    TStoredValues Values;
    if (!FIniFile) return Values;
    FIniFile->BeginReads();
    const auto EndReads = qScopeGuard([this] { FIniFile->EndReads(); });
    for (std::size_t I = 0; I < Count(); ++I) {
        const QString& Section = SectionOf(I);
        const QString& Key = Binding(I).Key;
        Values.insert({Section, Key}, FIniFile->ReadValue(Section, Key));
    }
    return Values;
}

void TSetCore::Follow() {
    FileTouched();
    FFollowTimer->stop();
    if (!FIniFile || !QFileInfo::exists(FIniFile->FilePath())) return;  // gone: the controls stay as they are
    const TStoredValues Now = StoredValues();
    // A file that could not be read holds nothing to follow, as a deleted one.
    if (FIniFile->Status() == isAccessError) return;
    QStringList Keys;
    {
        const TQuietScope Quiet(*this);
        for (std::size_t I = 0; I < Count(); ++I) {
            const QPair<QString, QString> Where{SectionOf(I), Binding(I).Key};
            const std::optional<QString> Stored = Now.value(Where);
            if (Stored == FSeen.value(Where)) continue;
            if (const QString Name = this->Name(I); !Keys.contains(Name)) Keys << Name;
            // A control its user changed keeps the user's value.
            if (Untouched(I)) Show(I, Stored);
        }
    }
    FSeen = Now;
    if (!Keys.isEmpty()) FileChanged(Keys);
}

}  // namespace velkor::core
