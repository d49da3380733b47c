#include <velkor/SettingsForm.h>

#include <velkor/IniFiles.h>
#include <velkor/SysUtils.h>

#include <QCoreApplication>
#include <QMetaMethod>
#include <QSet>
#include <QtQml/qqml.h>
#include <optional>
#include <vector>

#include "AutoSave.h"
#include "LocalPath.h"
#include "MarkWalk.h"
#include "Marks.h"
#include "QuickKinds.h"
#include "SetCore.h"
#include "VelkorAttached.h"

namespace velkor::quick {

class TSettingsFormPrivate final : public core::TSetCore {
public:
    using core::TSetCore::TBusyScope;
    explicit TSettingsFormPrivate(TSettingsForm& AOwner) : Q(AOwner), FAutoSave([this] { Save(); }) {}

    struct TBound {
        core::TBinding Binding;
        std::unique_ptr<TQuickValue> Value;
    };

    // What a caller or a handler asks of the form. Asked for while a load,
    // save or restore runs, it waits until that ends, and then runs in the
    // order asked: the page's handlers never pull a file from under it.
    enum class TRequest {
        Reopen,   // fileName changed: open it and load
        Relayer,  // systemFiles changed: read them and load
        Section,  // section changed: FNextSection in place, and load
        Load,     // load(), revert(), a change of section
        Restore,  // restoreDefaults()
        Save,     // save()
    };
    void Request(TRequest ARequest);
    // Binds and loads once, when the page can take its values: after its
    // own completion handlers, or when first asked for anything.
    void Start();
    // save(): at once, unless an operation runs; then it waits, and its
    // failure is told through error().
    bool Save();

    // Binds every marked item below the form, reporting those that cannot be.
    void Bind();
    // Opens the file fileName names; false, reported, where it names none.
    bool Open();
    // Loads, and reports a file that could not be read.
    void LoadReported();
    // The system files as local paths; each entry that names no local file
    // is reported and left out.
    QStringList SystemPaths();
    // Brings hasChanged and isDefault up to date, with their signals.
    void Recheck();
    void Report(const QString& AMessage) {
        if (!FGone) emit Q.error(AMessage);
    }
    // Before a change of place: the user's edits are about to be replaced.
    void TellDiscarded() {
        if (FStarted && !FGone && HasChanged()) emit Q.discarded();
    }
    // The form is destroyed while an operation runs: this outlives it until
    // the operation ends, telling nothing, and then goes.
    void Orphan() {
        FGone = FOrphan = true;
        SetIniFile(nullptr);  // the operation stops at its next control
    }
    // The form is destroyed, with nothing running: saves what autoSave waits for.
    void Close();

    TSettingsForm& Q;
    QString FFileName;
    QStringList FSystemFiles;
    QString FNextSection;  // what the Section request puts in place
    std::unique_ptr<TIniFile> FFile;
    // The set core asks of them in its queries too, and changes them only
    // in its loads, saves and following.
    mutable std::vector<TBound> FBound;
    bool FStarted = false;  // bound and loaded
    bool FGone = false;     // the form is going or gone: no signals
    core::TAutoSave FAutoSave;

protected:
    std::size_t Count() const override { return FBound.size(); }
    TSlot At(std::size_t AIndex) const override { return {FBound[AIndex].Binding, *FBound[AIndex].Value}; }
    void FileChanged(const QStringList& AKeys) override {
        if (FGone) return;
        emit Q.fileChanged(AKeys);
        Recheck();
    }
    void Settled() override;

private:
    void Run(TRequest ARequest);
    bool SaveNow();
    // A user's change of a bound control.
    void UserChanged();
    // A control's choices changed: one the user left alone shows its stored
    // value again, which may be among them now.
    void Offered(const TQuickValue& AValue, const std::optional<QString>& ABefore);

    std::vector<TRequest> FPending;
    bool FSettling = false;  // Settled is running the requests
    bool FOrphan = false;    // owns itself: deleted when the operation ends
};

namespace {

using velkor::quick::TypeName;

// Calls AVisit for the object's children in the QML tree: its child items,
// in their order, then its other objects (a ButtonGroup, say).
template <class TVisit>
void ForChildren(const QObject* AObject, TVisit&& AVisit) {
    const auto* Item = AObject->isQuickItemType() ? static_cast<const QQuickItem*>(AObject) : nullptr;
    if (Item)
        for (QQuickItem* Child : Item->childItems()) AVisit(Child);
    for (QObject* Child : AObject->children())
        if (!Item || !Child->isQuickItemType() || static_cast<const QQuickItem*>(Child)->parentItem() != Item)
            AVisit(Child);
}

}  // namespace

void TSettingsFormPrivate::Bind() {
    const std::vector<kinds::TMarkedNode<const QObject*>> Marked = kinds::WalkMarks<const QObject*>(
        &Q, QString(),
        [](const QObject* AParent, auto&& APush) { ForChildren(AParent, [&](QObject* AChild) { APush(AChild); }); },
        [](const QObject* AObject) {
            kinds::TMarksRead Read;
            if (const TVelkorAttached* Mark = AttachedTo(AObject)) {
                if (Mark->Marked()) Read.Key = Mark->Key();
                if (Mark->Sectioned()) Read.Section = Mark->Section();
            }
            return Read;
        });

    kinds::TMarkCheck Check(kinds::csQuickMarks, SectionIndent());
    for (const TBound& B : FBound)
        if (B.Value->Live())
            Check.Taken({B.Value->Item()->objectName(), TypeName(B.Value->Item())}, B.Binding.Section, B.Binding.Key);
    // Each problem is told, and the other items bind all the same: a page
    // has no caller to throw to.
    auto ReportNew = [&, Told = qsizetype(0)]() mutable {
        for (; Told < Check.Problems().size(); ++Told) Report(QStringLiteral("Cannot bind ") + Check.Problems()[Told]);
    };
    for (const kinds::TMarkedNode<const QObject*>& M : Marked) {
        QObject* const Item = const_cast<QObject*>(M.Node);  // the page's: the form binds to it
        const TVelkorAttached* const Mark = AttachedTo(Item);
        const QString& Key = M.Key;
        const kinds::TControlName Name{Item->objectName(), TypeName(Item)};
        if (!Check.Key(Name, M.Section, Key)) {
            ReportNew();
            continue;
        }
        QString Why;
        std::unique_ptr<TQuickValue> Value = NewQuickValue(Item, Mark->Property(), Why);
        if (!Value) {
            Check.Problem(Name, M.Section, Key, Why);
            ReportNew();
            continue;
        }
        // The default is the item's value now, unless its mark gives one.
        std::optional<QString> Default = Value->Stored();
        if (Mark->DefaultValue().isValid()) {
            Default = Value->StoredOf(Mark->DefaultValue());
            if (!Default) {
                Check.BadDefault(Name, M.Section, Key, Mark->DefaultValue().toString());
                ReportNew();
                continue;
            }
        }
        Value->SetDefault(Default.value_or(QString()));
        Value->Watch(Value.get(), QMetaMethod::fromSignal(&TQuickValue::Changed));
        QObject::connect(Value.get(), &TQuickValue::Changed, &Q, [this] { UserChanged(); });
        QObject::connect(Value.get(), &TQuickValue::Offered, &Q,
                         [this, Raw = Value.get()](const std::optional<QString>& ABefore) { Offered(*Raw, ABefore); });
        FBound.push_back({{Key, M.Section, {}}, std::move(Value)});
    }
}

bool TSettingsFormPrivate::Open() {
    QString Why;
    const std::optional<QString> Path = LocalPathOf(FFileName, Why);
    if (!Path) {
        FFile.reset();
        SetIniFile(nullptr);
        Report(FFileName.isEmpty()
                   ? QStringLiteral("The settings form has no fileName")
                   : QStringLiteral("Cannot use \"%1\" as the settings file: %2").arg(FFileName, Why));
        return false;
    }
    auto File = std::make_unique<TIniFile>(*Path);
    File->SetSystemFiles(SystemPaths());
    SetIniFile(File.get());
    FFile = std::move(File);
    return true;
}

QStringList TSettingsFormPrivate::SystemPaths() {
    QStringList Paths;
    for (const QString& Name : std::as_const(FSystemFiles)) {
        QString Why;
        if (const std::optional<QString> Path = LocalPathOf(Name, Why))
            Paths << *Path;
        else
            Report(QStringLiteral("Cannot use \"%1\" as a system file: %2").arg(Name, Why));
    }
    return Paths;
}

void TSettingsFormPrivate::LoadReported() {
    if (!FFile) return;
    Load();
    if (FFile->Status() == isAccessError)
        Report(QStringLiteral("Cannot read the settings file \"%1\"").arg(FFile->FilePath()));
    else if (FFile->Status() == isFormatError)
        Report(QStringLiteral("Cannot decode the settings file \"%1\"").arg(FFile->FilePath()));
}

void TSettingsFormPrivate::Recheck() {
    const TMoved Moved = Reassess();
    if (Moved.Changed && !FGone) emit Q.hasChangedChanged();
    if (Moved.Default && !FGone) emit Q.isDefaultChanged();
}

void TSettingsFormPrivate::UserChanged() {
    if (Quiet()) return;
    // The page's handlers of changed() may ask for anything, even the form's end.
    const TBusyScope Busy(*this);
    emit Q.changed();
    if (FGone) return;
    Recheck();
    FAutoSave.Changed();
}

void TSettingsFormPrivate::Offered(const TQuickValue& AValue, const std::optional<QString>& ABefore) {
    if (Quiet() || FGone) return;  // a load or a restore shows the value anyway
    std::size_t Index = 0;
    while (Index < FBound.size() && FBound[Index].Value.get() != &AValue) ++Index;
    if (Index == FBound.size()) return;
    const ini::TIniMerge& Merge = FBound[Index].Binding.Merge;
    if (!Merge.Known || !ABefore || ini::ValueHash(*ABefore) != Merge.Shown) return;
    // Once the control has finished taking its new list: it may still set
    // its own index as the change ends.
    QMetaObject::invokeMethod(
        &Q,
        [this, Index, Shown = Merge.Shown] {
            // Unless something else showed it meanwhile: the user, or a load.
            if (FGone || FBound[Index].Binding.Merge.Shown != Shown) return;
            const TBusyScope Busy(*this);
            ShowAgain(Index);
            Recheck();
        },
        Qt::QueuedConnection);
}

void TSettingsFormPrivate::Request(TRequest ARequest) {
    if (FGone) return;
    // Asked twice before it ran, it runs once: the first place in the order.
    if (std::find(FPending.begin(), FPending.end(), ARequest) == FPending.end()) FPending.push_back(ARequest);
    if (!Busy()) {
        const TBusyScope Run(*this);  // runs it as it ends
    }
}

void TSettingsFormPrivate::Settled() {
    if (FOrphan && !FSettling) {
        delete this;
        return;
    }
    if (FSettling || FGone) return;
    FSettling = true;
    // A fileName bound to a choice that the new file changes again: a page
    // whose files keep pointing at each other is stopped, and told so.
    constexpr int csMaxReopens = 8;
    int Reopens = 0;
    while (!FPending.empty() && !FGone) {
        const TRequest Next = FPending.front();
        FPending.erase(FPending.begin());
        if (Next == TRequest::Reopen && ++Reopens > csMaxReopens) {
            FPending.clear();
            Report(QStringLiteral("The settings file kept changing while it was loaded; it stays \"%1\"").arg(FFileName));
            break;
        }
        Run(Next);
    }
    FSettling = false;
    if (FOrphan) delete this;
}

void TSettingsFormPrivate::Run(TRequest ARequest) {
    const TBusyScope Busy(*this);
    switch (ARequest) {
        case TRequest::Reopen:
            if (Open()) LoadReported();
            break;
        case TRequest::Relayer:
            if (FFile) FFile->SetSystemFiles(SystemPaths());
            LoadReported();
            break;
        case TRequest::Section:
            if (FNextSection == SectionIndent()) return;
            SetSectionIndent(FNextSection);
            emit Q.sectionChanged();
            if (FGone) return;
            LoadReported();
            break;
        case TRequest::Load:
            if (!FFile && !Open()) break;
            LoadReported();
            break;
        case TRequest::Restore:
            if (RestoreDefaults() && !FGone) {
                emit Q.changed();
                FAutoSave.Changed();
            }
            break;
        case TRequest::Save:
            SaveNow();
            return;
    }
    if (!FGone) Recheck();
}

void TSettingsFormPrivate::Start() {
    if (FStarted || FGone) return;
    const TBusyScope Busy(*this);
    FStarted = true;
    Bind();
    if (Open()) LoadReported();
    Recheck();
}

bool TSettingsFormPrivate::Save() {
    if (FGone) return false;
    if (Busy()) {
        Request(TRequest::Save);
        return true;
    }
    return SaveNow();
}

bool TSettingsFormPrivate::SaveNow() {
    const TBusyScope Busy(*this);
    Start();
    FAutoSave.Cancel();
    if (!FFile && !Open()) return false;
    QStringList Kept;
    try {
        Kept = TSetCore::Save();
    } catch (const velkor::Exception& E) {
        Report(E.Message());
        if (!FGone) Recheck();
        return false;
    }
    if (FGone) return true;
    emit Q.saved();
    if (FGone) return true;
    if (!Kept.isEmpty()) emit Q.fileChanged(Kept);
    if (!FGone) Recheck();
    return true;
}

void TSettingsFormPrivate::Close() {
    FGone = true;
    if (!FStarted || !FFile || !FAutoSave.Enabled()) return;
    FAutoSave.Cancel();
    try {
        TSetCore::Save();  // writes nothing where nothing changed
    } catch (const velkor::Exception& E) {
        qWarning("%s", qPrintable(E.Message()));  // the form is gone: nobody to tell
    }
}

// Qt's tools generate the module's registration, which runs as soon as the
// library is loaded; the call only keeps a program linked with the library.
void RegisterTypes() {}

}  // namespace velkor::quick

using velkor::quick::TSettingsFormPrivate;

TSettingsForm::TSettingsForm(QQuickItem* AParent)
    : QQuickItem(AParent), FPrivate(std::make_unique<TSettingsFormPrivate>(*this)) {}

TSettingsForm::~TSettingsForm() {
    if (FPrivate->Busy()) {
        // Destroyed by a handler of the form's own operation, which is still
        // on the stack: the set outlives the form until it ends.
        FPrivate.release()->Orphan();
        return;
    }
    FPrivate->Close();
}

QString TSettingsForm::FileName() const { return FPrivate->FFileName; }

void TSettingsForm::SetFileName(const QString& AFileName) {
    TSettingsFormPrivate& D = *FPrivate;
    if (AFileName == D.FFileName || D.FGone) return;
    // The requests wait for the handlers of these signals, which may still
    // save() to the old place.
    const TSettingsFormPrivate::TBusyScope Busy(D);
    D.TellDiscarded();
    if (D.FGone) return;
    D.FFileName = AFileName;
    emit fileNameChanged();
    if (D.FStarted) D.Request(TSettingsFormPrivate::TRequest::Reopen);
}

QString TSettingsForm::Section() const { return FPrivate->SectionIndent(); }

void TSettingsForm::SetSection(const QString& ASection) {
    TSettingsFormPrivate& D = *FPrivate;
    if (ASection == D.SectionIndent() || D.FGone) return;
    if (!D.FStarted) {
        D.SetSectionIndent(ASection);
        emit sectionChanged();
        return;
    }
    // The place changes after what the handlers of discarded() asked for.
    const TSettingsFormPrivate::TBusyScope Busy(D);
    D.TellDiscarded();
    D.FNextSection = ASection;
    D.Request(TSettingsFormPrivate::TRequest::Section);
}

bool TSettingsForm::FollowFile() const { return FPrivate->TSetCore::FollowFile(); }

void TSettingsForm::SetFollowFile(bool AFollow) {
    if (AFollow == FollowFile()) return;
    FPrivate->TSetCore::SetFollowFile(AFollow);
    emit followFileChanged();
}

bool TSettingsForm::followPolling() const { return FPrivate->TSetCore::FollowPolling(); }

QStringList TSettingsForm::SystemFiles() const { return FPrivate->FSystemFiles; }

void TSettingsForm::SetSystemFiles(const QStringList& AFiles) {
    TSettingsFormPrivate& D = *FPrivate;
    if (AFiles == D.FSystemFiles || D.FGone) return;
    const TSettingsFormPrivate::TBusyScope Busy(D);
    D.FSystemFiles = AFiles;
    emit systemFilesChanged();
    if (D.FStarted) D.Request(TSettingsFormPrivate::TRequest::Relayer);
}

bool TSettingsForm::AutoSave() const { return FPrivate->FAutoSave.Enabled(); }

void TSettingsForm::SetAutoSave(bool AAutoSave) {
    if (AAutoSave == AutoSave()) return;
    FPrivate->FAutoSave.SetEnabled(AAutoSave);
    emit autoSaveChanged();
}

bool TSettingsForm::HasChanged() const { return FPrivate->LastChanged(); }

bool TSettingsForm::IsDefault() const { return FPrivate->LastDefault(); }

void TSettingsForm::load() {
    TSettingsFormPrivate& D = *FPrivate;
    if (!D.FStarted) return D.Start();  // its first load
    D.Request(TSettingsFormPrivate::TRequest::Load);
}

void TSettingsForm::revert() { load(); }

bool TSettingsForm::save() { return FPrivate->Save(); }

void TSettingsForm::restoreDefaults() {
    TSettingsFormPrivate& D = *FPrivate;
    D.Start();
    D.Request(TSettingsFormPrivate::TRequest::Restore);
}

void TSettingsForm::componentComplete() {
    QQuickItem::componentComplete();
    // The page's own completion handlers run after this, and may fill the
    // lists the stored values select from: the form binds and loads on the
    // event loop's next turn, before the page is first drawn.
    QMetaObject::invokeMethod(this, [this] { FPrivate->Start(); }, Qt::QueuedConnection);
}
