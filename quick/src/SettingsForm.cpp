#include <velkor/SettingsForm.h>

#include <velkor/IniFiles.h>
#include <velkor/SysUtils.h>

#include <QCoreApplication>
#include <QMetaMethod>
#include <QRegularExpression>
#include <QSet>
#include <QUrl>
#include <QtQml/qqml.h>
#include <optional>
#include <vector>

#include "IniNames.h"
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

// An item's type as QML spells it (TextField, not QQuickTextField or TextField_QMLTYPE_3).
QString TypeName(const QObject* AItem) {
    QString Type = QString::fromLatin1(AItem->metaObject()->className());
    if (const auto Cut = Type.indexOf(QLatin1String("_QML")); Cut > 0) Type.truncate(Cut);
    if (Type.startsWith(QLatin1String("QQuick"))) Type.remove(0, 6);
    return Type;
}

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

// The local file a fileName names: a path (a relative one from the current
// folder), or a file: URL of this machine. Anything else is some other
// place, which is never read or written; AWhy then says what it is.
std::optional<QString> LocalPathOf(const QString& AText, QString& AWhy) {
    if (AText.isEmpty()) {
        AWhy = QStringLiteral("it is empty");
        return std::nullopt;
    }
    if (AText.startsWith(u':')) {
        AWhy = QStringLiteral("it names a Qt resource, which cannot be written");
        return std::nullopt;
    }
    // A path may hold a colon, but where one ends a leading word that could
    // be a URL's scheme, the text is taken for a URL.
    static const QRegularExpression csScheme(QStringLiteral("^([A-Za-z][A-Za-z0-9+.-]*):"));
    const QRegularExpressionMatch Scheme = csScheme.match(AText);
    if (!Scheme.hasMatch()) return AText;
    const QString Name = Scheme.captured(1).toLower();
    if (Name.size() == 1) {
        AWhy = QStringLiteral("it is a Windows drive path, not a path of this system");
        return std::nullopt;
    }
    if (Name == QLatin1String("qrc")) {
        AWhy = QStringLiteral("it names a Qt resource, which cannot be written");
        return std::nullopt;
    }
    if (Name != QLatin1String("file")) {
        AWhy = QStringLiteral("it is a %1: URL, not a local file").arg(Name);
        return std::nullopt;
    }
    const QUrl Url(AText, QUrl::StrictMode);
    if (!Url.isValid() || Url.hasQuery() || Url.hasFragment()) {
        AWhy = QStringLiteral("it is not a file: URL of a file");
        return std::nullopt;
    }
    if (!Url.host().isEmpty() && Url.host().compare(QLatin1String("localhost"), Qt::CaseInsensitive) != 0) {
        AWhy = QStringLiteral("it names a file on the host \"%1\", not on this machine").arg(Url.host());
        return std::nullopt;
    }
    const QString Path = Url.path(QUrl::FullyDecoded);
    if (!Path.startsWith(u'/')) {
        AWhy = QStringLiteral("a file: URL needs an absolute path");
        return std::nullopt;
    }
    return Path;
}

}  // namespace

void TSettingsFormPrivate::Bind() {
    struct TMarked {
        QObject* Item;
        const TVelkorAttached* Mark;
        QString Section;  // empty: the form's own
    };
    std::vector<TMarked> Marked;
    QSet<const QObject*> Seen;
    // Depth first, each item's section its own Velkor.section or the one above it.
    const std::function<void(const QObject*, const QString&)> Visit = [&](const QObject* AParent,
                                                                          const QString& AAbove) {
        ForChildren(AParent, [&](QObject* AChild) {
            if (Seen.contains(AChild)) return;
            Seen.insert(AChild);
            const TVelkorAttached* Mark = AttachedTo(AChild);
            const QString Section = Mark && !Mark->Section().isEmpty() ? Mark->Section() : AAbove;
            if (Mark && Mark->Marked()) Marked.push_back({AChild, Mark, Section});
            Visit(AChild, Section);
        });
    };
    Visit(&Q, QString());

    kinds::TMarkCheck Check(kinds::csQuickMarks, SectionIndent());
    for (const TBound& B : FBound)
        if (B.Value->Live())
            Check.Taken({B.Value->Item()->objectName(), TypeName(B.Value->Item())}, B.Binding.Section, B.Binding.Key);
    // Each problem is told, and the other items bind all the same: a page
    // has no caller to throw to.
    auto ReportNew = [&, Told = qsizetype(0)]() mutable {
        for (; Told < Check.Problems().size(); ++Told) Report(QStringLiteral("Cannot bind ") + Check.Problems()[Told]);
    };
    for (const TMarked& M : Marked) {
        const QString& Key = M.Mark->Key();
        const kinds::TControlName Name{M.Item->objectName(), TypeName(M.Item)};
        if (!Check.Key(Name, M.Section, Key)) {
            ReportNew();
            continue;
        }
        QString Why;
        std::unique_ptr<TQuickValue> Value = NewQuickValue(M.Item, M.Mark->Property(), Why);
        if (!Value) {
            Check.Problem(Name, M.Section, Key, Why);
            ReportNew();
            continue;
        }
        // The default is the item's value now, unless its mark gives one.
        std::optional<QString> Default = Value->Stored();
        if (M.Mark->DefaultValue().isValid()) {
            Default = Value->StoredOf(M.Mark->DefaultValue());
            if (!Default) {
                Check.Problem(Name, M.Section, Key,
                              QStringLiteral("its %1 \"%2\" is not a value it can show")
                                  .arg(QLatin1String(kinds::csQuickMarks.Default), M.Mark->DefaultValue().toString()));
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
    if (const QString Why = ini::FileNameRefusal(*Path); !Why.isEmpty()) {
        FFile.reset();
        SetIniFile(nullptr);
        Report(QStringLiteral("Cannot use \"%1\" as the settings file: %2").arg(FFileName, Why));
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
        const std::optional<QString> Path = LocalPathOf(Name, Why);
        if (Path && (Why = ini::FileNameRefusal(*Path)).isEmpty())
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
