#include <velkor/uParamKinds.h>
#include <velkor/uVelkor.h>

#include "Marks.h"
#include "WidgetKinds.h"
#include "TextHash.h"
#include "uVelkorPrivate.h"

#include <QButtonGroup>
#include <QSet>

#include <QVariant>
#include <functional>
#include <memory>
#include <vector>

using velkor::IntToStr;
using velkor::StrToIntDef;
using velkor::TVelkorPrivate;

TBaseParam<TWinControl>::TBaseParam() : FPrivate(velkor::TParamPrivate::Unbound()) {}

TBaseParam<TWinControl>::~TBaseParam() = default;

void TBaseParam<TWinControl>::Binding(TWinControl* ACtrl, const QString& AIndent) {
    // A lock held the old binding's control: it is released with it.
    if (FPrivate->Binding.Locked)
        if (velkor::TWidgetValue* Value = velkor::ValueOf(*this)) Value->ShowLocked(false);
    FCtrl = ACtrl;
    FIndent = AIndent;
    // What a set recorded for the old control or key is void, and so is the
    // kind it was bound as.
    velkor::TParamPrivate::Rebind(*this);
    if (FPrivate->Set) TVelkorPrivate::Rebound(*FPrivate->Set);
}

std::optional<QString> TBaseParam<TWinControl>::Stored() const {
    const velkor::TWidgetValue* Value = velkor::ValueOf(*this);
    return Value ? Value->Stored() : std::nullopt;
}

int TEditParam::AsInteger() const { return StrToIntDef(AsString(), 0); }

QString TEditParam::AsString() const { return Ctrl() ? Ctrl()->text() : QString(); }

void TEditParam::SetInteger(int val) {
    TBaseParam<TEdit>::SetInteger(val);
    if (Ctrl()) Ctrl()->setText(IntToStr(val));
}

void TEditParam::SetString(const QString& val) {
    TBaseParam<TEdit>::SetString(val);
    if (Ctrl()) Ctrl()->setText(val);
}

void TEditParam::Binding(TWinControl* ACtrl, const QString& AIndent) {
    TBaseParam<TEdit>::Binding(ACtrl, AIndent);
}

bool TCheckBoxParam::AsBoolean() const { return Ctrl() && Ctrl()->isChecked(); }

void TCheckBoxParam::SetBoolean(bool val) {
    TBaseParam<TCheckBox>::SetBoolean(val);
    if (Ctrl()) Ctrl()->setChecked(val);
}

void TCheckBoxParam::Binding(TWinControl* ACtrl, const QString& AIndent) {
    TBaseParam<TCheckBox>::Binding(ACtrl, AIndent);
}

std::unique_ptr<TParam> TBaseParamList::NewParam(TWinControl* ACtrl) {
    QString Why;
    return velkor::NewWidgetParam(ACtrl, Why);
}

TParam* TBaseParamList::Binding(TWinControl* ACtrl, const QString& AIndent) {
    std::unique_ptr<TParam> Param = NewParam(ACtrl);
    if (!Param) return nullptr;
    Param->Binding(ACtrl, AIndent);
    Add(Param.get());
    return Param.release();
}

TVelkor::TVelkor() : FPrivate(std::make_unique<TVelkorPrivate>(*this)), FParamList(FPrivate->FList) {}

TVelkor::~TVelkor() {
    // What autoSave waits for is saved before the controls go.
    if (FPrivate->FAutoSave.Pending()) FPrivate->AutoSaved();
}

TIniFile* TVelkor::IniFile() const { return FPrivate->IniFile(); }

QString TVelkor::SectionIndent() const { return FPrivate->SectionIndent(); }

bool TVelkor::FollowFile() const { return FPrivate->FollowFile(); }

bool TVelkor::WriteDefaults() const { return FPrivate->FWriteDefaults; }

void TVelkor::SetWriteDefaults(bool val) { FPrivate->FWriteDefaults = val; }

TParam* TVelkor::Binding(TWinControl* ACtrl, const QString& AIndent) { return Binding(ACtrl, QString(), AIndent); }

TParam* TVelkor::Binding(TWinControl* ACtrl, const QString& ASection, const QString& AIndent) {
    TParam* Param = FParamList.Binding(ACtrl, AIndent);
    if (!Param) return nullptr;
    FPrivate->SetSection(Param, ASection);
    FPrivate->Watch(Param);
    FPrivate->Recheck();
    return Param;
}

TParam* TVelkor::Items(const QString& AIndent) const { return FPrivate->Find(QString(), AIndent); }

TParam* TVelkor::operator[](const QString& AIndent) const { return Items(AIndent); }

TParam* TVelkor::Items(const QString& ASection, const QString& AIndent) const {
    return FPrivate->Find(ASection, AIndent);
}

void TVelkor::SetIniFile(TIniFile* val) {
    FPrivate->SetIniFile(val);
    FPrivate->Recheck();
}

void TVelkor::SetSectionIndent(const QString& val) {
    FPrivate->SetSectionIndent(val);
    FPrivate->ForgetIndex();
    FPrivate->Recheck();
}

namespace velkor {

bool operator==(const TKeyName& A, const TKeyName& B) {
    return SameText(A.Section, B.Section) && SameText(A.Key, B.Key);
}

// The engine's hash of names, which folds ASCII letters as SameText does.
size_t qHash(const TKeyName& AName, size_t ASeed) {
    return ini::NameHash(AName.Key) ^ (ini::NameHash(AName.Section) * 0x9E3779B97F4A7C15ull) ^ ASeed;
}

core::TSetCore::TSlot TVelkorPrivate::At(std::size_t AIndex) const {
    TParamPrivate& Bound = TParamPrivate::Of(*FList[static_cast<int>(AIndex)]);
    return {Bound.Binding, Bound};
}

void TVelkorPrivate::TParams::Notify(TParam* Item, TCollectionNotification Action) {
    TBaseParamList::Notify(Item, Action);
    // A removed parameter may be freed already: only an added one is looked at.
    if (Action == cnAdded) TParamPrivate::Of(*Item).Set = &FSet.Q;
    FSet.ForgetIndex();
}

void TVelkorPrivate::SetSection(TParam* AParam, const QString& ASection) {
    BindingOf(*AParam).Section = ASection;
    ForgetIndex();
}

TParam* TVelkorPrivate::Find(const QString& ASection, const QString& AIndent) const {
    if (!FIndexValid) BuildIndex();
    return FIndex.value({ASection.isEmpty() ? SectionIndent() : ASection, AIndent}, nullptr);
}

void TVelkorPrivate::BuildIndex() const {
    FIndex.clear();
    FIndex.reserve(FList.Count());
    for (TParam* Param : FList) {
        const TKeyName Name{TSetCore::SectionOf(BindingOf(*Param)), Param->Indent()};
        if (!FIndex.contains(Name)) FIndex.insert(Name, Param);  // the first bound wins
    }
    FIndexValid = true;
}

}  // namespace velkor

void TVelkor::LoadParams() {
    FPrivate->Load();
    FPrivate->Recheck();
}

void TVelkor::SaveParams() {
    const QStringList Kept = FPrivate->Save();
    if (!FPrivate->IniFile()) return;
    FPrivate->FAutoSave.Cancel();  // saved already
    FPrivate->Recheck();
    emit Saved();
    if (!Kept.isEmpty()) emit FileChanged(Kept);
}

namespace {

namespace kinds = velkor::kinds;

kinds::TControlName ControlName(const QObject* ACtrl) {
    return {ACtrl->objectName(), QString::fromLatin1(ACtrl->metaObject()->className())};
}

}  // namespace

int TVelkor::BindForm(TWinControl* AForm) {
    TVelkorPrivate& D = *FPrivate;
    // Every marked control first, so that a mistake in the form binds nothing.
    struct TMarked {
        QObject* Ctrl;    // a widget, or a button group
        QString Section;  // empty: the set's own
        QString Key;
    };
    // The section a control's iniSection names, or the one above it.
    const auto SectionOf = [](const QObject* ACtrl, const QString& AAbove) {
        const QVariant Given = ACtrl->property("iniSection");
        return Given.isValid() ? Given.toString() : AAbove;
    };
    std::vector<TMarked> Marked;
    QSet<const QObject*> Seen;
    const std::function<void(QObject*, const QString&)> Visit = [&](QObject* AParent, const QString& AAbove) {
        for (QObject* Child : velkor::FormChildren(AParent)) {
            if (Seen.contains(Child)) continue;  // a page is found again in its stack
            Seen.insert(Child);
            const bool IsGroup = velkor::IsMarkedGroup(qobject_cast<QButtonGroup*>(Child));
            if (!Child->isWidgetType() && !IsGroup) continue;
            const QString Section = SectionOf(Child, AAbove);
            const QVariant Key = Child->property("iniKey");
            if (Key.isValid()) Marked.push_back({Child, Section, Key.toString()});
            if (!IsGroup) Visit(Child, Section);
        }
    };
    if (AForm) Visit(AForm, SectionOf(AForm, QString()));

    kinds::TMarkCheck Check(kinds::csWidgetMarks, D.SectionIndent());
    for (int I = 0; I < FParamList.Count(); ++I)
        if (TParam* Param = FParamList[I]; Param->Ctrl())
            Check.Taken(ControlName(Param->Ctrl()), D.SectionOf(I), Param->Indent());
    const auto BoundHere = [this](const QObject* ACtrl, const QString& AKey) {
        for (int I = 0; I < FParamList.Count(); ++I)
            if (FParamList[I]->Ctrl() == ACtrl && FParamList[I]->Indent() == AKey) return true;
        return false;
    };
    std::vector<std::unique_ptr<TParam>> Params;
    for (const TMarked& M : Marked) {
        const kinds::TControlName Name = ControlName(M.Ctrl);
        TWinControl* Ctrl = qobject_cast<TWinControl*>(M.Ctrl);
        std::unique_ptr<TParam> Param;
        QString Why;
        if (auto* Group = qobject_cast<QButtonGroup*>(M.Ctrl)) {
            // A button group is bound through its first button: its choice is
            // all of the group's buttons, wherever they sit.
            Ctrl = Group->buttons().isEmpty() ? nullptr : Group->buttons().front();
            if (Ctrl)
                Param = std::make_unique<TRadioGroupParam>();
            else
                Why = QStringLiteral("a button group binds only when it has buttons");
        }
        if (BoundHere(Ctrl, M.Key)) continue;  // bound by an earlier call: once is enough
        if (!Check.Key(Name, M.Section, M.Key)) continue;
        if (!Param && Ctrl && Why.isEmpty()) Param = velkor::NewWidgetParam(Ctrl, Why);
        if (!Param) {
            Check.Problem(Name, M.Section, M.Key, Why);
            continue;
        }
        // The form is where defaults are set: the control's value now, or iniDefault.
        const QVariant Given = M.Ctrl->property("iniDefault");
        if (Given.isValid())
            if (const kinds::TCodec* Codec = qobject_cast<QButtonGroup*>(M.Ctrl) ? nullptr : velkor::WidgetCodec(Ctrl))
                if (!Check.Default(Name, M.Section, M.Key, *Codec, Given.toString())) continue;
        Param->Binding(Ctrl, M.Key);
        D.SetSection(Param.get(), M.Section);
        if (velkor::TWidgetValue* Value = velkor::ValueOf(*Param))
            Value->SetDefault(Given.isValid() ? Given.toString() : Value->Stored().value_or(QString()));
        Params.push_back(std::move(Param));
    }
    if (Check.Failed()) throw EBindError(Check.Message());
    for (std::unique_ptr<TParam>& Param : Params) {
        D.Watch(Param.get());
        FParamList.Add(Param.release());
    }
    D.Recheck();
    return static_cast<int>(Params.size());
}
