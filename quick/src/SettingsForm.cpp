#include <velkor/SettingsForm.h>

#include <velkor/IniFiles.h>
#include <velkor/SysUtils.h>

#include <QCoreApplication>
#include <QMetaMethod>
#include <QSet>
#include <QtQml/qqml.h>
#include <optional>
#include <vector>

#include "LocalPath.h"
#include "MarkWalk.h"
#include "Marks.h"
#include "QuickKinds.h"
#include "SetCore.h"
#include "VelkorAttached.h"

namespace velkor::quick {

class TSettingsFormPrivate final : public core::TSetCore {
public:
    explicit TSettingsFormPrivate(TSettingsForm& AOwner) : Q(AOwner) {}

    struct TBound {
        core::TBinding Binding;
        std::unique_ptr<TQuickValue> Value;
    };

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
    void Report(const QString& AMessage) { emit Q.error(AMessage); }
    // Before a change of place: the user's edits are about to be replaced.
    void TellDiscarded() {
        if (FComplete && HasChanged()) emit Q.discarded();
    }

    TSettingsForm& Q;
    QString FFileName;
    QStringList FSystemFiles;
    std::unique_ptr<TIniFile> FFile;
    // The set core asks of them in its queries too, and changes them only
    // in its loads, saves and following.
    mutable std::vector<TBound> FBound;
    bool FComplete = false;

protected:
    std::size_t Count() const override { return FBound.size(); }
    TSlot At(std::size_t AIndex) const override { return {FBound[AIndex].Binding, *FBound[AIndex].Value}; }
    void FileChanged(const QStringList& AKeys) override {
        emit Q.fileChanged(AKeys);
        Recheck();
    }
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
        QObject::connect(Value.get(), &TQuickValue::Changed, &Q, [this] {
            if (Quiet()) return;
            emit Q.changed();
            Recheck();
        });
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
    if (Moved.Changed) emit Q.hasChangedChanged();
    if (Moved.Default) emit Q.isDefaultChanged();
}

// Qt's tools generate the module's registration, which runs as soon as the
// library is loaded; the call only keeps a program linked with the library.
void RegisterTypes() {}

}  // namespace velkor::quick

using velkor::quick::TSettingsFormPrivate;

TSettingsForm::TSettingsForm(QQuickItem* AParent)
    : QQuickItem(AParent), FPrivate(std::make_unique<TSettingsFormPrivate>(*this)) {}

TSettingsForm::~TSettingsForm() = default;

QString TSettingsForm::FileName() const { return FPrivate->FFileName; }

void TSettingsForm::SetFileName(const QString& AFileName) {
    if (AFileName == FPrivate->FFileName) return;
    FPrivate->TellDiscarded();
    FPrivate->FFileName = AFileName;
    emit fileNameChanged();
    if (!FPrivate->FComplete) return;
    if (FPrivate->Open()) FPrivate->LoadReported();
    FPrivate->Recheck();
}

QString TSettingsForm::Section() const { return FPrivate->SectionIndent(); }

void TSettingsForm::SetSection(const QString& ASection) {
    if (ASection == FPrivate->SectionIndent()) return;
    FPrivate->TellDiscarded();
    FPrivate->SetSectionIndent(ASection);
    emit sectionChanged();
    if (!FPrivate->FComplete) return;
    FPrivate->LoadReported();
    FPrivate->Recheck();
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
    if (AFiles == FPrivate->FSystemFiles) return;
    FPrivate->FSystemFiles = AFiles;
    emit systemFilesChanged();
    if (!FPrivate->FFile) return;
    FPrivate->FFile->SetSystemFiles(FPrivate->SystemPaths());
    if (!FPrivate->FComplete) return;
    FPrivate->LoadReported();
    FPrivate->Recheck();
}

bool TSettingsForm::HasChanged() const { return FPrivate->LastChanged(); }

bool TSettingsForm::IsDefault() const { return FPrivate->LastDefault(); }

void TSettingsForm::load() {
    if (!FPrivate->FFile) {
        FPrivate->Open();
        if (!FPrivate->FFile) return;
    }
    FPrivate->LoadReported();
    FPrivate->Recheck();
}

bool TSettingsForm::save() {
    if (!FPrivate->FFile && !FPrivate->Open()) return false;
    QStringList Kept;
    try {
        Kept = FPrivate->Save();
    } catch (const velkor::Exception& E) {
        FPrivate->Report(E.Message());
        FPrivate->Recheck();
        return false;
    }
    emit saved();
    if (!Kept.isEmpty()) emit fileChanged(Kept);
    FPrivate->Recheck();
    return true;
}

void TSettingsForm::restoreDefaults() {
    if (FPrivate->RestoreDefaults()) emit changed();
    FPrivate->Recheck();
}

void TSettingsForm::componentComplete() {
    QQuickItem::componentComplete();
    FPrivate->Bind();
    FPrivate->FComplete = true;
    if (FPrivate->Open()) FPrivate->LoadReported();
    FPrivate->Recheck();
}
