// Binding a Designer form: every marked control, checked first, so that a
// mistake in the form binds nothing.
#include <velkor/uParamKinds.h>
#include <velkor/uVelkor.h>

#include <QButtonGroup>
#include <memory>
#include <vector>

#include "FormWalk.h"
#include "Marks.h"
#include "ParamPrivate.h"
#include "ViewState.h"
#include "WidgetResolve.h"
#include "uVelkorPrivate.h"

using velkor::TVelkorPrivate;

namespace {

namespace kinds = velkor::kinds;

kinds::TControlName ControlName(const QObject* ACtrl) {
    return {ACtrl->objectName(), QString::fromLatin1(ACtrl->metaObject()->className())};
}

}  // namespace

// Works in two phases. The loop over the marks builds parameters in Params alone and gathers the
// problems of the whole form in Check; the throw comes before the set's list or view state is
// touched, and the unique_ptrs free what was built. Only then is everything handed over. Returns
// the number of newly bound parameters, so a second call on an unchanged form gives 0.
int TVelkor::BindForm(TWinControl* AForm) {
    TVelkorPrivate& D = *FPrivate;
    const kinds::TMarkNames& Names = kinds::csWidgetMarks;
    kinds::TMarkCheck Check(Names, D.SectionIndent());
    // Controls bound by earlier calls are entered first, so that the form's keys are checked
    // against those the set already has.
    for (int I = 0; I < FParamList.Count(); ++I)
        if (TParam* Param = FParamList[I]; Param->Ctrl())
            Check.Taken(ControlName(Param->Ctrl()), D.SectionOf(I), Param->Indent());
    const auto BoundHere = [this](const QObject* ACtrl, const QString& AKey) {
        // Compares the control and the exact key, not the section.
        for (int I = 0; I < FParamList.Count(); ++I)
            if (FParamList[I]->Ctrl() == ACtrl && FParamList[I]->Indent() == AKey) return true;
        return false;
    };
    std::vector<std::unique_ptr<TParam>> Params;
    for (const kinds::TMarkedNode<QObject*>& M : velkor::MarkedControls(AForm)) {
        const kinds::TControlName Name = ControlName(M.Node);
        // A button group is bound through its first button: its choice is
        // all of the group's buttons, wherever they sit.
        auto* Group = qobject_cast<QButtonGroup*>(M.Node);
        // A group without buttons leaves Ctrl null; its kind is then resolved from the bare fact
        // that it is empty, as there is no widget to ask.
        TWinControl* Ctrl = Group ? (Group->buttons().isEmpty() ? nullptr : Group->buttons().front())
                                  : qobject_cast<TWinControl*>(M.Node);
        if (Ctrl && BoundHere(Ctrl, M.Key)) continue;  // bound by an earlier call: once is enough
        if (!Check.Key(Name, M.Section, M.Key)) continue;
        const kinds::TResolved Kind = Group && !Ctrl ? kinds::Resolve(kinds::TControlFacts::ButtonGroup(false))
                                                     : velkor::ResolveWidget(Ctrl, Group != nullptr);
        if (!Kind) {
            Check.Problem(Name, M.Section, M.Key, Kind.Problem);
            continue;
        }
        std::unique_ptr<TParam> Param;
        if (Group)
            Param = std::make_unique<TRadioGroupParam>();
        else {
            QString Why;
            Param = velkor::NewWidgetParam(Ctrl, Why);
        }
        // The form is where defaults are set: the control's value now, or iniDefault.
        const QVariant Given = M.Node->property(Names.Default);
        if (Given.isValid() && !Group && !Check.Default(Name, M.Section, M.Key, *Kind.Codec, Given.toString())) continue;
        Param->Binding(Ctrl, M.Key);
        D.SetSection(Param.get(), M.Section);
        // A bound value is made from the control, so Binding has to come first. A parameter the
        // set passes by has none and gets neither the limits check nor a default.
        if (velkor::TWidgetValue* Value = velkor::ValueOf(*Param)) {
            if (const QString Why = kinds::LimitsProblem(velkor::WidgetLimits(Ctrl, Kind.LimitKind)); !Why.isEmpty()) {
                Check.Problem(Name, M.Section, M.Key, Why);
                continue;
            }
            // iniDefault wins over what the control holds now; with neither, the default is the
            // empty text.
            Value->DefaultFor(Given.isValid() ? Given.toString() : Value->Stored().value_or(QString())).ApplyTo(*Param);
        }
        Params.push_back(std::move(Param));
    }
    // Looked up before the throw, so that a mistake in a state mark also keeps the whole form
    // unbound.
    const std::vector<velkor::TStateMark> States = velkor::FindStateMarks(*this, AForm, Check);
    if (Check.Failed()) throw EBindError(Check.Message());
    velkor::BindStateMarks(*this, States);
    // release() passes ownership to the list and leaves a null entry behind, so Params keeps its
    // size for the count returned below.
    for (std::unique_ptr<TParam>& Param : Params) {
        D.Watch(Param.get());
        FParamList.Add(Param.release());
    }
    D.Recheck();
    return static_cast<int>(Params.size());
}
