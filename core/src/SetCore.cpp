#include "SetCore.h"

#include "FileWatch.h"
#include "IniNames.h"
#include "ReadScope.h"

#include <velkor/SysUtils.h>

#include <QFileInfo>
#include <QSet>
#include <QTimer>
#include <algorithm>
#include <vector>

namespace velkor::core {

using ini::ValueHash;

namespace {

// Appends AName to AList unless it holds it already; ASeen holds AList's
// names, so that thousands of keys are not each compared with all before them.
void AppendOnce(QStringList& AList, QSet<QString>& ASeen, const QString& AName) {
    if (ASeen.contains(AName)) return;
    ASeen.insert(AName);
    AList << AName;
}

}  // namespace

TSetCore::TSetCore() = default;

TSetCore::~TSetCore() = default;

TSetCore::TReads::TReads(TSetCore& ASet) : FSet(ASet), FFile(ASet.FIniFile), FEpoch(ASet.FEpoch) {
    if (!FFile) return;
    FFile->BeginReads();
    ++FSet.FReadsHeld;
}

TSetCore::TReads::~TReads() {
    if (!FFile || FSet.FEpoch != FEpoch) return;  // ended by Supersede
    FFile->EndReads();
    --FSet.FReadsHeld;
}

void TSetCore::Supersede() {
    ++FEpoch;
    for (; FReadsHeld > 0; --FReadsHeld) FIniFile->EndReads();
}

void TSetCore::SetIniFile(TIniFile* AFile) {
    // Called by a handler during a load, the caller may free the old file
    // next: nothing keeps it.
    Supersede();
    FIniFile = AFile;
    ForgetSynced();
    if (FFollowFile) {  // watch the new file instead, with the same timer
        WatchFile();
        FileTouched();
        FSeen = StoredValues();
    }
}

void TSetCore::SetSectionIndent(const QString& ASection) {
    Supersede();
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

void TSetCore::ShowLayers(std::size_t AIndex, const TSlot& ASlot, const ini::TKeyLayers& ALayers) {
    ASlot.Binding.Locked = ALayers.Locked;
    Show(AIndex, ASlot, ALayers.Locked || !ALayers.User ? ALayers.System : ALayers.User, ALayers.User);
}

void TSetCore::Show(std::size_t AIndex, const TSlot& ASlot, const std::optional<QString>& AText,
                    const std::optional<QString>& AStored) {
    TBoundValue& Value = ASlot.Value;
    // What the control will hold, which its limits (a maximum length, a
    // range) may make less than the file holds.
    const std::optional<QString> Shows = Value.WouldShow(AText);
    // A handler that showing runs may put another file or section in place:
    // what was shown is then no record of it.
    const unsigned Epoch = FEpoch;
    if (!Shows) {  // a kind that cannot tell beforehand: ask it afterwards
        if (!Value.ShowStored(AText) || FEpoch != Epoch) return;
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
    if (Value.ShowStored(AText) && FEpoch == Epoch) ini::SetMerge(At(AIndex).Binding.Merge, *Shows, AStored);
}

bool TSetCore::Untouched(const TSlot& ASlot) {
    const std::optional<QString> Shows = ASlot.Value.Stored();
    const ini::TIniMerge& Merge = ASlot.Binding.Merge;
    return Shows && Merge.Known && ValueHash(*Shows) == Merge.Shown;
}

void TSetCore::Load() {
    const TBusyScope Busy(*this);
    if (!FIniFile) return;
    // One look at the file on disk for the whole load; the controls' changes
    // are the set's own.
    const TReads Reads(*this);
    const TQuietScope Quiet(*this);
    const unsigned Epoch = FEpoch;
    if (FFollowFile) FSeen = StoredValues();
    for (std::size_t I = 0; I < Count(); ++I) {  // by index: a control's slot may bind more
        const TSlot Slot = At(I);
        if (!Slot.Value.Live()) continue;  // bound to no control, or it is gone
        const bool WasLocked = Slot.Binding.Locked;
        ShowLayers(I, Slot, ini::ReadLayers(*FIniFile, SectionOf(Slot.Binding), Slot.Binding.Key, true));
        if (FEpoch != Epoch) return;  // a handler put another file or section in place
        // Only a lock, or its end, is news to the control: asking every
        // control made a load over system files a third dearer.
        if (const TSlot Now = At(I); Now.Binding.Locked || WasLocked) Now.Value.ShowLocked(Now.Binding.Locked);
    }
}

void TSetCore::ShowAgain(std::size_t AIndex) {
    const TBusyScope Busy(*this);
    if (!FIniFile || AIndex >= Count()) return;
    const TQuietScope Quiet(*this);
    const TSlot Slot = At(AIndex);
    if (Slot.Binding.Locked || !Slot.Value.Live()) return;
    ShowLayers(AIndex, Slot, ini::ReadLayers(*FIniFile, SectionOf(Slot.Binding), Slot.Binding.Key, true));
}

QStringList TSetCore::Save() {
    const TBusyScope Busy(*this);
    if (!FIniFile) return {};
    ini::TValueCopies::TBatch Copies(FValueCopies);  // outlives the writes, which point into it
    std::vector<ini::TMergedWrite> Writes;
    const std::size_t N = Count();  // asking for values runs no control's slots
    Writes.reserve(N);
    // The system files' locks and defaults as they stand now, read once.
    TIniFile* const Layered = ini::HasSystemFiles(*FIniFile) ? FIniFile : nullptr;
    TReadScope Reads(Layered);
    bool AnyEdited = false;  // some control shows other than the set last loaded or saved
    for (std::size_t I = 0; I < N; ++I) {
        const TSlot Slot = At(I);
        std::optional<QString> Text = Slot.Value.Stored();
        if (!Text) continue;  // not saved, or its control is gone
        TBinding& Bound = Slot.Binding;
        AnyEdited = AnyEdited || !Bound.Merge.Known || ValueHash(*Text) != Bound.Merge.Shown;
        // With the binding's merge record, a control still showing what the
        // set last loaded or saved writes its key only where the file lacks it.
        // A default that is not to be written takes its key out instead.
        bool Erase = false;
        if (Layered) {
            const ini::TKeyLayers Layers = ini::ReadLayers(*Layered, SectionOf(Bound), Bound.Key);
            if (Layers.Locked) continue;  // passed by: the user's line stays as it is
            const std::optional<QString> Default = Slot.Value.WouldShow(Layers.System);
            // An untouched control showing a system file's value is not
            // pinned into the user's file: later changes of it still reach
            // the user. That is the administrator's default now, and any
            // value shown over no value of the user's but the form's own
            // default: a default changed since, or a lock lifted since. Over
            // an administrator's default, not even the form's is pinned.
            if (!Layers.User && Untouched(Slot)) {
                const bool ShownOverNone = Bound.Merge.Absent;
                if (Layers.System && (Default == Text || ShownOverNone)) continue;
                if (ShownOverNone && (Bound.Locked || Text != Slot.Value.WouldShow(std::nullopt))) continue;
            }
            Erase = !FWriteDefaults && Default == Text;
        } else {
            Erase = !FWriteDefaults && Slot.Value.WouldShow(std::nullopt) == Text;
        }
        Bound.Merge.Kept = false;
        Writes.push_back({&SectionOf(Bound), &Bound.Key, Copies.Keep(*std::move(Text)), Erase, &Bound.Merge});
    }
    Reads.End();
    // With nothing changed nothing is written to a file that exists: the
    // defaults the controls show over its missing keys are not pinned into
    // it, where a later version's defaults could no longer reach its user. A
    // missing file is made with every value, as a program's first save.
    if (!AnyEdited && QFileInfo::exists(FIniFile->FilePath()))
        std::erase_if(Writes, [](const ini::TMergedWrite& AWrite) { return AWrite.Merge->Absent; });
    // One atomic replacement: a failure part-way can leave no mix of old and new values.
    bool AnyKept = false;
    try {
        AnyKept = ini::WriteMerged(*FIniFile, Writes);
    } catch (...) {
        ini::RethrowRefusal(std::current_exception(), [this] { return Refused(); });
    }

    // Untouched controls whose key another program changed show what the file
    // kept, as following would show it.
    QStringList Kept;
    QSet<QString> KeptSeen;
    if (AnyKept) {
        const TQuietScope Quiet(*this);
        const unsigned Epoch = FEpoch;
        for (std::size_t I = 0; I < Count(); ++I) {
            const TSlot Slot = At(I);
            if (!Slot.Binding.Merge.Kept || !Slot.Value.Live()) continue;
            Slot.Binding.Merge.Kept = false;
            const QString Name = this->Name(Slot.Binding);
            ShowLayers(I, Slot, ini::ReadLayers(*FIniFile, SectionOf(Slot.Binding), Slot.Binding.Key));
            AppendOnce(Kept, KeptSeen, Name);
            if (FEpoch != Epoch) return Kept;  // a handler put another file or section in place
        }
    }
    if (FFollowFile) FSeen = StoredValues();  // our own change is no news
    return Kept;
}

QString TSetCore::Refused() const {
    // The engine names the file and the reason; the user needs the control.
    // Asked only after a refusal, so that a save pays nothing for it.
    for (std::size_t I = 0, N = Count(); I < N; ++I) {
        const TSlot Slot = At(I);
        const std::optional<QString> Text = Slot.Value.Stored();
        if (!Text) continue;
        if (TIniFile::Refusal(SectionOf(Slot.Binding), Slot.Binding.Key, *Text).isEmpty() &&
            ini::EncodingHolds(*FIniFile, *Text))
            continue;
        const QString Ctrl = Slot.Value.ControlName();
        return QStringLiteral("%1, key \"%2\"").arg(Ctrl.isEmpty() ? QStringLiteral("a control") : Ctrl,
                                                     this->Name(Slot.Binding));
    }
    return QString();
}

bool TSetCore::HasChanged() const {
    TIniFile* const File = FIniFile;
    const TReadScope Reads(File);
    for (std::size_t I = 0, N = Count(); I < N; ++I) {
        const TSlot Slot = At(I);
        const TBoundValue& Value = Slot.Value;
        const std::optional<QString> Shows = Value.Stored();
        if (!Shows || Slot.Binding.Locked) continue;
        const ini::TKeyLayers Layers =
            File ? ini::ReadLayers(*File, SectionOf(Slot.Binding), Slot.Binding.Key) : ini::TKeyLayers{};
        if (Layers.Locked) continue;
        const std::optional<QString>& Stored = Layers.User;
        // While the file holds what the set last showed the control for, a
        // load would show that again: exactly what the control showed then.
        const ini::TIniMerge& Merge = Slot.Binding.Merge;
        if (Merge.Known && Merge.Absent == !Stored && (!Stored || ValueHash(*Stored) == Merge.Stored)) {
            if (ValueHash(*Shows) != Merge.Shown) return true;
            continue;
        }
        const std::optional<QString> Would = Value.WouldShow(Stored ? Stored : Layers.System);
        if (Would && *Would != *Shows) return true;
    }
    return false;
}

ini::TKeyLayers TSetCore::DefaultLayers(const TBinding& ABinding) const {
    // Without system files the controls' own defaults stand: no reads.
    if (!FIniFile || !ini::HasSystemFiles(*FIniFile)) return {};
    return ini::ReadLayers(*FIniFile, SectionOf(ABinding), ABinding.Key);
}

bool TSetCore::IsDefault() const {
    const TReadScope Reads(FIniFile);
    for (std::size_t I = 0, N = Count(); I < N; ++I) {
        const TSlot Slot = At(I);
        if (Slot.Binding.Locked) continue;
        const ini::TKeyLayers Layers = DefaultLayers(Slot.Binding);
        if (Layers.Locked) continue;
        // The administrator's default, where a system file gives one.
        const std::optional<QString> Default = Slot.Value.WouldShow(Layers.System);
        if (Default && Slot.Value.Stored() != Default) return false;
    }
    return true;
}

bool TSetCore::RestoreDefaults() {
    const TBusyScope Busy(*this);
    const TReads Reads(*this);
    const TQuietScope Quiet(*this);
    const unsigned Epoch = FEpoch;
    bool Any = false;
    for (std::size_t I = 0; I < Count(); ++I) {
        if (At(I).Binding.Locked) continue;  // keeps its locked value
        const ini::TKeyLayers Layers = DefaultLayers(At(I).Binding);
        if (Layers.Locked) continue;
        const std::optional<QString> Before = At(I).Value.Stored();
        At(I).Value.ShowStored(Layers.System);
        if (FEpoch != Epoch) return true;  // a handler put another file or section in place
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
    WatchFile();
    FFollowTimer = std::make_unique<QTimer>();
    FFollowTimer->setSingleShot(true);
    QObject::connect(FFollowTimer.get(), &QTimer::timeout, FFollowTimer.get(), [this] { Follow(); });
    FileTouched();
    FSeen = StoredValues();
}

namespace {

// A burst of writes is looked at once, after it; a folder that never falls
// quiet is looked at at least this often.
constexpr int csFollowQuiet = 100;
constexpr int csFollowMaxWait = 1000;

}  // namespace

void TSetCore::WatchFile() {
    // Never from the watcher's own call, which only re-arms it: this one goes.
    FWatcher.reset();
    if (FIniFile) FWatcher = std::make_unique<ini::TFileWatch>(FIniFile->FilePath(), [this] { FileTouched(); });
}

bool TSetCore::FollowPolling() const { return FWatcher && FWatcher->Polling(); }

void TSetCore::FileTouched() {
    if (!FWatcher || !FIniFile) return;
    // Watches are made afresh each time: a folder renamed away and made anew,
    // a file replaced by rename, a link pointed elsewhere are all other
    // inodes under the same names.
    FWatcher->Rearm();
    if (!FFollowTimer->isActive()) FBurst.start();
    FFollowTimer->start(static_cast<int>(std::clamp<qint64>(csFollowMaxWait - FBurst.elapsed(), 0, csFollowQuiet)));
}

TSetCore::TStoredValues TSetCore::StoredValues() const {
    TStoredValues Values;
    if (!FIniFile) return Values;
    const TReadScope Reads(FIniFile);
    for (std::size_t I = 0, N = Count(); I < N; ++I) {
        const TBinding& Bound = At(I).Binding;
        const QString& Section = SectionOf(Bound);
        Values.insert({Section, Bound.Key}, FIniFile->ReadValue(Section, Bound.Key));
    }
    return Values;
}

void TSetCore::Follow() {
    const TBusyScope Busy(*this);
    FileTouched();
    FFollowTimer->stop();
    if (!FIniFile || !QFileInfo::exists(FIniFile->FilePath())) return;  // gone: the controls stay as they are
    const TStoredValues Now = StoredValues();
    // A file that could not be read holds nothing to follow, as a deleted one.
    if (FIniFile->Status() == isAccessError) return;
    QStringList Keys;
    QSet<QString> KeysSeen;
    const unsigned Epoch = FEpoch;
    {
        const TQuietScope Quiet(*this);
        for (std::size_t I = 0; I < Count(); ++I) {
            const TSlot Slot = At(I);
            const QPair<QString, QString> Where{SectionOf(Slot.Binding), Slot.Binding.Key};
            const std::optional<QString> Stored = Now.value(Where);
            if (Stored == FSeen.value(Where)) continue;
            AppendOnce(Keys, KeysSeen, this->Name(Slot.Binding));
            // A control its user changed keeps the user's value; a lock
            // is taken up by the next load.
            if (Slot.Binding.Locked || !Untouched(Slot)) continue;
            const ini::TKeyLayers Layers = ini::ReadLayers(*FIniFile, Where.first, Where.second);
            if (!Layers.Locked) ShowLayers(I, Slot, Layers);
            if (FEpoch != Epoch) return;  // a handler put another file or section in place
        }
    }
    FSeen = Now;
    if (!Keys.isEmpty()) FileChanged(Keys);
}

}  // namespace velkor::core
