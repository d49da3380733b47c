// What a dialog asks of its parameter set: whether anything changed, whether
// everything shows its default, restoring defaults, and following the file as
// other programs change it.
#include <velkor/uVelkor.h>

#include <QFileInfo>
#include <QFileSystemWatcher>
#include <QMetaMethod>
#include <QScopeGuard>
#include <QTimer>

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
    FFollowTimer->setInterval(100);  // a burst of writes is looked at once, after it
    connect(FWatcher, &QFileSystemWatcher::fileChanged, this, &TVelkor::FileTouched);
    connect(FWatcher, &QFileSystemWatcher::directoryChanged, this, &TVelkor::FileTouched);
    connect(FFollowTimer, &QTimer::timeout, this, &TVelkor::Follow);
    FileTouched();
    FSeen = StoredValues();
}

void TVelkor::FileTouched() {
    if (!FWatcher || !FIniFile) return;
    // A file replaced by rename is a new file: watch it again, and its folder
    // for when it is deleted and made anew.
    const QFileInfo File(FIniFile->FilePath());
    if (!FWatcher->directories().contains(File.absolutePath())) FWatcher->addPath(File.absolutePath());
    if (File.exists() && !FWatcher->files().contains(File.absoluteFilePath())) FWatcher->addPath(File.absoluteFilePath());
    FFollowTimer->start();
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
