#pragma once
// The parameter set's work, whatever toolkit its controls belong to: loads
// stored values into bound values, saves them as one merged atomic write,
// tells whether anything changed or shows its default, and follows the file
// as other programs change it. A front end (the widget set, a Qt Quick form)
// derives from it and hands it its bindings.
#include <velkor/IniFiles.h>

#include <QElapsedTimer>
#include <QHash>
#include <QPair>
#include <QString>
#include <QStringList>
#include <cstddef>
#include <memory>
#include <optional>
#include <vector>

#include "BoundValue.h"
#include "IniMerge.h"
#include "IniSystem.h"

class QTimer;

namespace velkor::ini {
class TFileWatch;
}

namespace velkor::core {

// What a set keeps of one binding besides its value.
struct TBinding {
    QString Key;
    QString Section;  // empty: the set's own
    // What the set last loaded into the control or saved from it, and what
    // the file held then: a save leaves another program's change to the key
    // alone while the control still shows that.
    ini::TIniMerge Merge;
    // A system file locked the key when the set last loaded it: the set
    // neither saves nor restores it, and it counts as neither changed nor
    // other than its default.
    bool Locked = false;
};

class TSetCore {
public:
    TSetCore();
    TSetCore(const TSetCore&) = delete;
    TSetCore& operator=(const TSetCore&) = delete;
    virtual ~TSetCore();

    TIniFile* IniFile() const { return FIniFile; }
    // Not owned. Forgets what the controls showed, and follows the new file.
    void SetIniFile(TIniFile* AFile);
    const QString& SectionIndent() const { return FSectionIndent; }
    void SetSectionIndent(const QString& ASection);

    // The binding's section, and its key as FileChanged names it: alone in
    // the set's own section, else as Section/Key.
    const QString& SectionOf(const TBinding& ABinding) const {
        return ABinding.Section.isEmpty() ? FSectionIndent : ABinding.Section;
    }
    QString Name(const TBinding& ABinding) const;

    // Stored values, or defaults, into every live bound value.
    void Load();
    // The stored value, or default, into one bound value again, as a load
    // shows it: its control now offers other choices.
    void ShowAgain(std::size_t AIndex);
    // Every bound value into the file as one atomic write; throws
    // EIniFileException, with nothing written. Returns the names of the keys
    // whose untouched controls now show another program's value, kept.
    QStringList Save();
    bool HasChanged() const;
    bool IsDefault() const;
    // Shows every default; whether anything changed.
    bool RestoreDefaults();
    // Which of HasChanged and IsDefault give another answer than when last
    // asked here; the answers are kept for LastChanged and LastDefault.
    struct TMoved {
        bool Changed = false;
        bool Default = false;
    };
    TMoved Reassess();
    bool LastChanged() const { return FLastChanged; }
    bool LastDefault() const { return FLastDefault; }
    // Forgets what every control showed: the file or section is another one.
    void ForgetSynced();

    bool FollowFile() const { return FFollowFile; }
    void SetFollowFile(bool AFollow);
    // Whether following checks the file once a second, the system having no
    // file watch to give it.
    bool FollowPolling() const;

    // Whether the set itself is changing the controls: their change signals
    // are then not the user's.
    bool Quiet() const { return FQuiet > 0; }
    // Whether a load, save, restore or following is under way: the controls'
    // handlers it runs may ask for more, which a front end defers to Settled.
    bool Busy() const { return FBusy > 0; }

    bool FWriteDefaults = true;

protected:
    // One binding and its value.
    struct TSlot {
        TBinding& Binding;
        TBoundValue& Value;
    };
    // The bindings, by index; a front end brings them in line on each call.
    // A control's slot may bind more while the set shows a value: a slot is
    // looked up again after that, never kept.
    // Asking changes nothing: the bindings are the front end's.
    virtual std::size_t Count() const = 0;
    virtual TSlot At(std::size_t AIndex) const = 0;
    // Another program changed the stored values of these keys (see Name).
    virtual void FileChanged(const QStringList& AKeys) = 0;

    // The control and key whose value a save's refusal was about, as
    // messages name them; empty where none is found.
    QString Refused() const;

    // Marks an operation that runs the controls' code; the last to end calls
    // Settled. Made before anything else of the operation, so that nothing of
    // it is touched after Settled, which may end the set.
    class TBusyScope {
    public:
        explicit TBusyScope(TSetCore& ASet) : FSet(ASet) { ++FSet.FBusy; }
        ~TBusyScope() {
            if (--FSet.FBusy == 0) FSet.Settled();
        }
        TBusyScope(const TBusyScope&) = delete;
        TBusyScope& operator=(const TBusyScope&) = delete;

    private:
        TSetCore& FSet;
    };
    // No operation is under way any more: what the controls' handlers asked
    // for meanwhile may run.
    virtual void Settled() {}

    // Marks the set's own changes to the controls for as long as it lives.
    class TQuietScope {
    public:
        explicit TQuietScope(TSetCore& ASet) : FSet(ASet) { ++FSet.FQuiet; }
        ~TQuietScope() { --FSet.FQuiet; }
        TQuietScope(const TQuietScope&) = delete;
        TQuietScope& operator=(const TQuietScope&) = delete;

    private:
        TSetCore& FSet;
    };

private:
    // One look at the file on disk for an operation that runs the controls'
    // code. A handler may replace the file or the section meanwhile: that
    // ends these reads at once, while the old file still exists, and the
    // operation stops at its next look at Epoch.
    class TReads {
    public:
        explicit TReads(TSetCore& ASet);
        ~TReads();
        TReads(const TReads&) = delete;
        TReads& operator=(const TReads&) = delete;

    private:
        TSetCore& FSet;
        TIniFile* const FFile;
        const unsigned FEpoch;
    };
    // Ends the reads operations hold on the file: it or the section changes.
    void Supersede();

    // Shows what is stored (or the default), as a load does, and records what
    // the control then shows.
    // ASlot is the binding at AIndex, looked up since the last control code ran.
    // AText is what to show, AStored what the user's file holds.
    void Show(std::size_t AIndex, const TSlot& ASlot, const std::optional<QString>& AText,
              const std::optional<QString>& AStored);
    // Shows a key as its layers give it: a locked value, else the user's,
    // else the administrator's default, else the control's own.
    void ShowLayers(std::size_t AIndex, const TSlot& ASlot, const ini::TKeyLayers& ALayers);
    // The key's layers where the file has system files, else none: what
    // stands in for the control's own default.
    ini::TKeyLayers DefaultLayers(const TBinding& ABinding) const;
    // Whether the control has been left as the set last loaded, saved or
    // followed it.
    static bool Untouched(const TSlot& ASlot);
    // The bound keys' stored values now, by section and key.
    using TStoredValues = QHash<QPair<QString, QString>, std::optional<QString>>;
    TStoredValues StoredValues() const;
    // A watcher of the file now set, none without one.
    void WatchFile();
    // Re-arms the watcher, and picks up what another program changed.
    void FileTouched();
    void Follow();

    TIniFile* FIniFile = nullptr;
    QString FSectionIndent = QStringLiteral("Main");
    int FQuiet = 0;
    int FBusy = 0;
    unsigned FEpoch = 0;  // counts changes of file and section: a running operation stops
    int FReadsHeld = 0;   // TReads open on FIniFile
    bool FFollowFile = false;
    bool FLastChanged = false;  // as Reassess last found them
    bool FLastDefault = true;
    ini::TValueCopies FValueCopies;                // what saves copy their values into
    std::unique_ptr<ini::TFileWatch> FWatcher;     // while following a file
    std::unique_ptr<QTimer> FFollowTimer;          // gathers a burst of changes into one look
    QElapsedTimer FBurst;                          // since the burst's first change
    TStoredValues FSeen;                           // stored values as last seen
};

}  // namespace velkor::core
