#pragma once
// What a parameter set holds besides its public face: the list of its
// parameters, the set core that works on them, and the index of their keys.
// Shared by the set's source files only.
#include <velkor/uVelkor.h>

#include <QString>

#include "AutoSave.h"
#include "KeyIndex.h"
#include "ParamPrivate.h"
#include "SetCore.h"

namespace velkor {

class TVelkorPrivate final : public core::TSetCore {
public:
    explicit TVelkorPrivate(TVelkor& AOwner) : Q(AOwner), FList(*this), FAutoSave([this] { AutoSaved(); }) {}

    // The parameter bound first under a matching key in the section given
    // (empty: the set's own), or nullptr.
    TParam* Find(const QString& ASection, const QString& AIndent) const {
        return FIndex.Find(*this, FList, ASection, AIndent);
    }
    // The section of the parameter at AIndex.
    const QString& SectionOf(int AIndex) const { return TSetCore::SectionOf(BindingOf(*FList[AIndex])); }
    // Gives the parameter, bound or to be bound by this set, its section.
    void SetSection(TParam* AParam, const QString& ASection);
    // A parameter in the list, or the set's own section, changed: keys are
    // found afresh.
    void ForgetIndex() { FIndex.Forget(); }

    // Connects the control's change signal to ControlChanged, once someone
    // listens to Changed(), hasChangedChanged() or isDefaultChanged().
    void Watch(TParam* AParam);
    // Brings hasChanged and isDefault up to date, with their signals, while
    // someone listens to them.
    void Recheck();

    // A parameter in ASet's list was bound anew.
    static void Rebound(TVelkor& ASet) {
        ASet.FPrivate->ForgetIndex();
        ASet.FPrivate->Recheck();
    }

    static core::TBinding& BindingOf(const TParam& AParam) { return TParamPrivate::Of(AParam).Binding; }

    // Owns the parameters; tells the set of each change.
    class TParams final : public TBaseParamList {
    public:
        explicit TParams(TVelkorPrivate& ASet) : FSet(ASet) {}

    protected:
        void Notify(TParam* Item, TCollectionNotification Action) override;

    private:
        TVelkorPrivate& FSet;
    };

    TVelkor& Q;
    TParams FList;
    bool FWatching = false;  // the controls' change signals are connected
    core::TAutoSave FAutoSave;
    // Saves what AutoSave waited for; a failure is left for the next change.
    void AutoSaved();
    bool FTelling = false;   // someone listens to hasChangedChanged or isDefaultChanged

protected:
    std::size_t Count() const override { return static_cast<std::size_t>(FList.Count()); }
    TSlot At(std::size_t AIndex) const override;
    void FileChanged(const QStringList& AKeys) override {
        emit Q.FileChanged(AKeys);
        Recheck();
    }

private:
    TKeyIndex FIndex;
};

}  // namespace velkor
