#pragma once
// What a parameter set holds besides its list: the set core, each
// parameter's section and what the set last loaded or saved for it, and the
// key index. Shared by the set's source files only.
#include <velkor/uVelkor.h>

#include <QHash>
#include <QPointer>
#include <atomic>
#include <cstdint>
#include <optional>
#include <vector>

#include "KeyIndex.h"
#include "SetCore.h"

namespace velkor {

// Counts every change of any parameter list, and every binding of a parameter
// to a control or key, in the process: a set whose figure is behind looks at
// its list again before it trusts what it knows of it. Sets in any thread read
// it: atomic, and nothing more is shared.
inline std::atomic<std::uint64_t> GParamsGeneration{1};
inline std::uint64_t ParamsGeneration() { return GParamsGeneration.load(std::memory_order_relaxed); }
inline void ParamsChanged() { GParamsGeneration.fetch_add(1, std::memory_order_relaxed); }

// What the set asks of a parameter, through the parameter's own questions.
class TParamValue final : public core::TBoundValue {
public:
    explicit TParamValue(TParam* AParam) : FParam(AParam) {}
    bool Live() const override { return FParam->Ctrl() != nullptr; }
    std::optional<QString> Stored() const override { return FParam->Stored(); }
    bool ShowStored(const std::optional<QString>& AText) override { return FParam->ShowStored(AText); }
    std::optional<QString> WouldShow(const std::optional<QString>& AText) const override {
        return FParam->WouldShow(AText);
    }
    // Disables the control for a lock (uLocks.cpp).
    void ShowLocked(bool ALocked) override;

private:
    TParam* FParam;
};

class TVelkorPrivate final : public core::TSetCore {
public:
    explicit TVelkorPrivate(TVelkor& AOwner) : Q(AOwner) {}

    // What the set knows of one parameter, for as long as it keeps its
    // control and key; the key shares the parameter's text while unchanged.
    struct TBound : core::TBinding {
        TBound(TParam* AParam, const QString& ASection)
            // A control still disabled for a lock it had under another
            // binding hears of its end at the next load.
            : core::TBinding{AParam->Indent(), ASection, {}, AParam->IsLocked()},
              Param(AParam),
              Ctrl(AParam->Ctrl()),
              Value(AParam) {}
        const TParam* Param;
        QPointer<TWinControl> Ctrl;  // null once the control is destroyed
        TParamValue Value;
    };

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
    const QString& SectionOf(int AIndex) { return TSetCore::SectionOf(Bound(static_cast<std::size_t>(AIndex))); }
    // Gives the parameter, just bound, its section; taken up when the set
    // next looks at its list, so that binding many costs one look.
    void SetSection(const TParam* AParam, const QString& ASection) {
        if (!ASection.isEmpty()) FPendingSections.insert(AParam, ASection);
    }
    // The set's own section changed: keys are found afresh.
    void ForgetIndex() { FIndexValid = false; }

    // Connects the control's change signal to ControlChanged, once someone
    // listens to Changed().
    void Watch(TParam* AParam);

    TVelkor& Q;
    bool FWatching = false;  // the controls' change signals are connected

protected:
    std::size_t Count() override {
        Sync();
        return FBound.size();
    }
    TSlot At(std::size_t AIndex) override {
        TBound& B = Bound(AIndex);
        return {B, B.Value};
    }
    void FileChanged(const QStringList& AKeys) override { emit Q.FileChanged(AKeys); }

private:
    TBound& Bound(std::size_t AIndex) {
        Sync();
        return FBound[AIndex];
    }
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
