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

QString TSetCore::Name(const TBinding& ABinding) const {
    const QString& Section = SectionOf(ABinding);
    return SameText(Section, FSectionIndent) ? ABinding.Key : Section + u'/' + ABinding.Key;
}

void TSetCore::ForgetSynced() {
    for (std::size_t I = 0, N = Count(); I < N; ++I) At(I).Binding.Merge.Known = false;
}

void TSetCore::Show(std::size_t AIndex, const TSlot& ASlot, const std::optional<QString>& AStored) {
    TBoundValue& Value = ASlot.Value;
    // What the control will hold, which its limits (a maximum length, a
    // range) may make less than the file holds.
    const std::optional<QString> Shows = Value.WouldShow(AStored);
    if (!Shows) {  // a kind that cannot tell beforehand: ask it afterwards
        if (!Value.ShowStored(AStored)) return;
        const TSlot Now = At(AIndex);  // showing may have run a slot that bound more
        if (const std::optional<QString> Text = Now.Value.Stored()) ini::SetMerge(Now.Binding.Merge, *Text, AStored);
        return;
    }
    // A control that shows the value already is left alone: no signals, and
    // its cursor, scrolling and undo history stay.
    if (Value.Stored() == Shows) {
        ini::SetMerge(ASlot.Binding.Merge, *Shows, AStored);
        return;
    }
    if (Value.ShowStored(AStored)) ini::SetMerge(At(AIndex).Binding.Merge, *Shows, AStored);
}

bool TSetCore::Untouched(const TSlot& ASlot) {
    const std::optional<QString> Shows = ASlot.Value.Stored();
    const ini::TIniMerge& Merge = ASlot.Binding.Merge;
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
        const TSlot Slot = At(I);
        if (!Slot.Value.Live()) continue;  // bound to no control, or it is gone
        Show(I, Slot, File->ReadValue(SectionOf(Slot.Binding), Slot.Binding.Key));
    }
}

QStringList TSetCore::Save() {
    if (!FIniFile) return {};
    ini::TValueCopies::TBatch Copies(FValueCopies);  // outlives the writes, which point into it
    std::vector<ini::TMergedWrite> Writes;
    const std::size_t N = Count();  // asking for values runs no control's slots
    Writes.reserve(N);
    for (std::size_t I = 0; I < N; ++I) {
        const TSlot Slot = At(I);
        std::optional<QString> Text = Slot.Value.Stored();
        if (!Text) continue;  // not saved, or its control is gone
        TBinding& Bound = Slot.Binding;
        Bound.Merge.Kept = false;
        // With the binding's merge record, a control still showing what the
        // set last loaded or saved writes its key only where the file lacks it.
        // A default that is not to be written takes its key out instead.
        const bool Erase = !FWriteDefaults && Slot.Value.WouldShow(std::nullopt) == Text;
        Writes.push_back({&SectionOf(Bound), &Bound.Key, Copies.Keep(*std::move(Text)), Erase, &Bound.Merge});
    }
    // One atomic replacement: a failure part-way can leave no mix of old and new values.
    const bool AnyKept = ini::WriteMerged(*FIniFile, Writes);

    // Untouched controls whose key another program changed show what the file
    // kept, as following would show it.
    QStringList Kept;
    if (AnyKept) {
        const TQuietScope Quiet(*this);
        for (std::size_t I = 0; I < Count(); ++I) {
            const TSlot Slot = At(I);
            if (!Slot.Binding.Merge.Kept || !Slot.Value.Live()) continue;
            Slot.Binding.Merge.Kept = false;
            const QString Name = this->Name(Slot.Binding);
            Show(I, Slot, FIniFile->ReadValue(SectionOf(Slot.Binding), Slot.Binding.Key));
            if (!Kept.contains(Name)) Kept << Name;
        }
    }
    if (FFollowFile) FSeen = StoredValues();  // our own change is no news
    return Kept;
}

bool TSetCore::HasChanged() const {
    TIniFile* const File = FIniFile;
    if (File) File->BeginReads();
    const auto EndReads = qScopeGuard([File] {
        if (File) File->EndReads();
    });
    for (std::size_t I = 0, N = Count(); I < N; ++I) {
        const TSlot Slot = At(I);
        const TBoundValue& Value = Slot.Value;
        const std::optional<QString> Shows = Value.Stored();
        if (!Shows) continue;
        const std::optional<QString> Stored =
            File ? File->ReadValue(SectionOf(Slot.Binding), Slot.Binding.Key) : std::nullopt;
        // While the file holds what the set last showed the control for, a
        // load would show that again: exactly what the control showed then.
        const ini::TIniMerge& Merge = Slot.Binding.Merge;
        if (Merge.Known && Merge.Absent == !Stored && (!Stored || ValueHash(*Stored) == Merge.Stored)) {
            if (ValueHash(*Shows) != Merge.Shown) return true;
            continue;
        }
        const std::optional<QString> Would = Value.WouldShow(Stored);
        if (Would && *Would != *Shows) return true;
    }
    return false;
}

bool TSetCore::IsDefault() const {
    for (std::size_t I = 0, N = Count(); I < N; ++I) {
        const TBoundValue& Value = At(I).Value;
        const std::optional<QString> Default = Value.WouldShow(std::nullopt);
        if (Default && Value.Stored() != Default) return false;
    }
    return true;
}

bool TSetCore::RestoreDefaults() {
    const TQuietScope Quiet(*this);
    bool Any = false;
    for (std::size_t I = 0; I < Count(); ++I) {
        const std::optional<QString> Before = At(I).Value.Stored();
        At(I).Value.ShowStored(std::nullopt);
        Any = Any || At(I).Value.Stored() != Before;
    }
    return Any;
}

TSetCore::TMoved TSetCore::Reassess() {
    const bool Changed = HasChanged();
    const bool Default = IsDefault();
    const TMoved Moved{Changed != FLastChanged, Default != FLastDefault};
    FLastChanged = Changed;
    FLastDefault = Default;
    return Moved;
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

TSetCore::TStoredValues TSetCore::StoredValues() const {
    TStoredValues Values;
    if (!FIniFile) return Values;
    FIniFile->BeginReads();
    const auto EndReads = qScopeGuard([this] { FIniFile->EndReads(); });
    for (std::size_t I = 0, N = Count(); I < N; ++I) {
        const TBinding& Bound = At(I).Binding;
        const QString& Section = SectionOf(Bound);
        Values.insert({Section, Bound.Key}, FIniFile->ReadValue(Section, Bound.Key));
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
            const TSlot Slot = At(I);
            const QPair<QString, QString> Where{SectionOf(Slot.Binding), Slot.Binding.Key};
            const std::optional<QString> Stored = Now.value(Where);
            if (Stored == FSeen.value(Where)) continue;
            if (const QString Name = this->Name(Slot.Binding); !Keys.contains(Name)) Keys << Name;
            // A control its user changed keeps the user's value.
            if (Untouched(Slot)) Show(I, Slot, Stored);
        }
    }
    FSeen = Now;
    if (!Keys.isEmpty()) FileChanged(Keys);
}

}  // namespace velkor::core
