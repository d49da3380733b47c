#pragma once
// What a parameter set holds besides its list: the file and section, each
// parameter's section and what the set last loaded or saved for it, the key
// index and following the file. Shared by the set's source files only.
#include <velkor/uVelkor.h>

#include <QElapsedTimer>
#include <QHash>
#include <QPair>
#include <QPointer>
#include <atomic>
#include <cstdint>
#include <optional>
#include <vector>

#include "IniMerge.h"
#include "KeyIndex.h"

class QFileSystemWatcher;
class QTimer;

namespace velkor {

// Counts every change of any parameter list, and every binding of a parameter
// to a control or key, in the process: a set whose figure is behind looks at
// its list again before it trusts what it knows of it. Sets in any thread read
// it: atomic, and nothing more is shared.
inline std::atomic<std::uint64_t> GParamsGeneration{1};
inline std::uint64_t ParamsGeneration() { return GParamsGeneration.load(std::memory_order_relaxed); }
inline void ParamsChanged() { GParamsGeneration.fetch_add(1, std::memory_order_relaxed); }

class TVelkorPrivate {
public:
    explicit TVelkorPrivate(TVelkor& AOwner) : Q(AOwner) {}

    // What the set knows of one parameter, for as long as it keeps its
    // control and key.
    struct TBound {
        const TParam* Param = nullptr;
        QPointer<TWinControl> Ctrl;  // null once the control is destroyed
        QString Key;                 // shares the parameter's text while unchanged
        QString Section;             // empty: the set's own section
        // What the set last loaded into the control or saved from it, and what
        // the file held then: a save leaves another program's change to the
        // key alone while the control still shows that.
        ini::TIniMerge Merge;
    };

    // The state of the parameter at index AIndex of the list.
    TBound& Bound(int AIndex) {
        Sync();
        return FBound[static_cast<std::size_t>(AIndex)];
    }
    // The parameter bound under a matching key in the set's own section, or
    // in the section given, or nullptr.
    TParam* Find(const QString& AIndent) {
        Sync();
        if (!FIndexValid) BuildIndex();
        return FIndex.Find(AIndent);
    }
    TParam* Find(const QString& ASection, const QString& AIndent) {
        Sync();
        if (!FIndexValid) BuildIndex();
        return FIndex.Find(ASection, AIndent);
    }
    // The section of the parameter at AIndex.
    const QString& SectionOf(int AIndex) {
        const QString& Section = Bound(AIndex).Section;
        return Section.isEmpty() ? FSectionIndent : Section;
    }
    // The parameter's key as FileChanged names it: alone in the set's own
    // section, else as Section/Key.
    QString Name(int AIndex);
    // Gives the parameter, just bound, its section; taken up when the set
    // next looks at its list, so that binding many costs one look.
    void SetSection(const TParam* AParam, const QString& ASection) {
        if (!ASection.isEmpty()) FPendingSections.insert(AParam, ASection);
    }
    // Forgets what every parameter's control showed: the file or section is
    // another one now.
    void ForgetSynced();
    // The set's own section changed: keys are found afresh.
    void ForgetIndex() { FIndexValid = false; }
    // Shows what is stored (or the default) in the parameter's control, as a
    // load does, and records what the control then shows.
    void Show(int AIndex, const std::optional<QString>& AStored);
    // Whether the control has been left as the set last loaded, saved or
    // followed it.
    bool Untouched(int AIndex);

    // Connects the control's change signal to ControlChanged, once someone
    // listens to Changed().
    void Watch(TParam* AParam);
    // Re-arms the watcher and picks up what another program changed.
    void FileTouched();
    void Follow();
    // The bound keys' stored values now, as following compares them.
    using TStoredValues = QHash<QPair<QString, QString>, std::optional<QString>>;  // by section and key
    TStoredValues StoredValues();

    TVelkor& Q;
    TIniFile* FIniFile = nullptr;
    QString FSectionIndent = QStringLiteral("Main");
    int FQuiet = 0;          // while above 0, control changes are the set's own
    bool FWatching = false;  // the controls' change signals are connected
    bool FFollowFile = false;
    bool FWriteDefaults = true;
    QFileSystemWatcher* FWatcher = nullptr;  // owned by the set, as a child, while following
    QTimer* FFollowTimer = nullptr;          // gathers a burst of changes into one look
    QElapsedTimer FBurst;                    // since the burst's first change
    TStoredValues FSeen;  // stored values as last seen

private:
    // Brings FBound and FIndex in line with the list, when it or a key in it
    // changed: every look-up asks, so the answer "nothing" is inline.
    void Sync() {
        if (FGeneration != ParamsGeneration() || FBound.size() != static_cast<std::size_t>(Q.FParamList.Count()))
            Rebuild();
    }
    void Rebuild();
    void BuildIndex();

    std::uint64_t FGeneration = 0;  // ParamsGeneration() when last in line
    bool FIndexValid = false;
    std::vector<TBound> FBound;  // by list index
    TKeyIndex FIndex;
    QHash<const TParam*, QString> FPendingSections;  // sections SetSection gave since the last look
};

}  // namespace velkor
