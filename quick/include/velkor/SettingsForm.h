#pragma once
/// @file
/// Qt Quick forms bound to keys of an INI settings file: the QML module
/// `Velkor` 1.0, with the item `SettingsForm` and the attached properties
/// `Velkor.key`, `Velkor.section`, `Velkor.defaultValue`, `Velkor.property`
/// and `Velkor.value`. A form loads, saves, merges and follows the file as
/// TVelkor does, through the same engine.
#include <QQuickItem>
#include <QString>
#include <QStringList>
#include <QtQml/qqmlregistration.h>
#include <memory>

#include <velkor/Export.h>

namespace velkor::quick {
class TSettingsFormPrivate;

/// Does nothing: the module `Velkor` 1.0 registers itself as soon as this
/// library is loaded, and Qt's QML tools find it through its qmldir. Kept so
/// that programs that call it still build.
VELKOR_API void RegisterTypes();
}  // namespace velkor::quick

/// A form item: the marked items among its descendants (`Velkor.key`) bind to
/// it on the event loop's first turn after it completes, once the page's own
/// completion handlers have run, and it then loads once by itself (or when
/// first asked for anything before that). A marked item that cannot be bound
/// is reported through error() and left out; the others bind. Destroyed, it
/// discards the user's edits, unless autoSave saves them.
class VELKOR_API TSettingsForm : public QQuickItem {
    Q_OBJECT
    QML_NAMED_ELEMENT(SettingsForm)
    /// The settings file: a local path (a relative one from the current
    /// folder), or a `file:` URL with no host or `localhost`. Any other text
    /// (`qrc:`, `:/`, `http:`, `data:`, another host's file, a drive path
    /// `C:/`) is reported through error() and neither read nor written.
    /// Setting it after the form completed loads from the new file.
    Q_PROPERTY(QString fileName READ FileName WRITE SetFileName NOTIFY fileNameChanged)
    /// The section of every key whose item names none (default `Main`).
    /// Setting it after the form completed loads from the new section.
    Q_PROPERTY(QString section READ Section WRITE SetSection NOTIFY sectionChanged)
    /// Whether other programs' changes to the file are picked up: each
    /// control the user left alone takes its key's new value.
    Q_PROPERTY(bool followFile READ FollowFile WRITE SetFollowFile NOTIFY followFileChanged)
    /// The administrators' system files beneath the settings file, most
    /// important first (see TIniFile::SetSystemFiles), each a local path or a
    /// file: URL as fileName is; any other entry is reported through error()
    /// and left out. Their values are the
    /// defaults, and an item whose key they lock shows the locked value, is
    /// disabled and has Velkor.locked set. A change loads again.
    Q_PROPERTY(QStringList systemFiles READ SystemFiles WRITE SetSystemFiles NOTIFY systemFilesChanged)
    /// Whether each change is saved by itself, shortly after it is made
    /// (changes close together in one write), and when the form is destroyed
    /// (default false). Saves as save() does: per-key merge, locks, and
    /// nothing written where nothing changed.
    Q_PROPERTY(bool autoSave READ AutoSave WRITE SetAutoSave NOTIFY autoSaveChanged)
    /// Some bound control shows something other than what load() would give it.
    Q_PROPERTY(bool hasChanged READ HasChanged NOTIFY hasChangedChanged)
    /// Every bound control shows its default.
    Q_PROPERTY(bool isDefault READ IsDefault NOTIFY isDefaultChanged)

public:
    explicit TSettingsForm(QQuickItem* AParent = nullptr);
    ~TSettingsForm() override;

    QString FileName() const;
    void SetFileName(const QString& AFileName);
    QString Section() const;
    void SetSection(const QString& ASection);
    bool FollowFile() const;
    void SetFollowFile(bool AFollow);
    QStringList SystemFiles() const;
    void SetSystemFiles(const QStringList& AFiles);
    bool AutoSave() const;
    void SetAutoSave(bool AAutoSave);
    bool HasChanged() const;
    bool IsDefault() const;

    /// Stored values into the bound controls, defaults for what is missing.
    /// Called by a handler while the form loads, saves or restores, this and
    /// the others below run once that has ended.
    Q_INVOKABLE void load();
    /// Discards the user's edits: the same as load().
    Q_INVOKABLE void revert();
    /// The controls' values into the file, every section's, as one atomic
    /// write; a control the user left alone does not overwrite another
    /// program's change to its key. False, with error() emitted and nothing
    /// written, when the save failed; a save with nothing changed writes
    /// nothing. Called by a handler while the form loads, saves or restores,
    /// it runs once that has ended and gives true; a failure is then told
    /// through error() alone.
    Q_INVOKABLE bool save();
    /// Shows every control's default without touching the file; emits
    /// changed() once if anything changed.
    Q_INVOKABLE void restoreDefaults();
    /// Whether following checks the file once a second instead of hearing
    /// of changes from the system, which had no file watch left to give.
    Q_INVOKABLE bool followPolling() const;

signals:
    /// A bound control's value changed through the user or through code;
    /// loading and following the file do not emit it.
    void changed();
    /// A save succeeded.
    void saved();
    /// Another program changed these keys: a key of the form's own section
    /// alone, a key of another section as `Section/Key`.
    void fileChanged(const QStringList& keys);
    /// An item that cannot be bound, a file that cannot be used, a save that
    /// failed: what and why.
    void error(const QString& message);
    /// fileName or section is about to change while hasChanged: the user's
    /// edits will be replaced by what the new place holds. Emitted while the
    /// form still names the old place, so that a handler can save() there.
    void discarded();

    void fileNameChanged();
    void sectionChanged();
    void followFileChanged();
    void systemFilesChanged();
    void autoSaveChanged();
    void hasChangedChanged();
    void isDefaultChanged();

protected:
    void componentComplete() override;

private:
    friend class velkor::quick::TSettingsFormPrivate;
    std::unique_ptr<velkor::quick::TSettingsFormPrivate> FPrivate;
};
