// The parameter classes of edits and check boxes, the owning list, and the
// parameter set's API. Binding a form is in BindForm.cpp, the key index in
// KeyIndex.cpp, the kinds' adapters in WidgetAdapters.cpp.
#include <velkor/uParamKinds.h>
#include <velkor/uVelkor.h>

#include "uVelkorPrivate.h"

#include <memory>

using velkor::IntToStr;
using velkor::StrToIntDef;
using velkor::TVelkorPrivate;

TBaseParam<TWinControl>::TBaseParam() : FPrivate(std::make_unique<velkor::TParamPrivate>()) {}

TBaseParam<TWinControl>::~TBaseParam() = default;

void TBaseParam<TWinControl>::Binding(TWinControl* ACtrl, const QString& AIndent) {
    // A lock held the old binding's control: it is released with it.
    if (FPrivate->Binding.Locked && FPrivate->Value) FPrivate->Value->ShowLocked(false);
    FCtrl = ACtrl;
    FIndent = AIndent;
    // What a set recorded for the old control or key is void, and so is the
    // kind it was bound as.
    FPrivate->Rebind(*this);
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
    // As BindForm: the control's value now is its default, but for the edit
    // box and check box, whose classes give theirs (0, false).
    if (!dynamic_cast<TEditParam*>(Param.get()) && !dynamic_cast<TCheckBoxParam*>(Param.get()))
        if (velkor::TWidgetValue* Value = velkor::ValueOf(*Param))
            Value->DefaultFor(Value->Stored().value_or(QString())).ApplyTo(*Param);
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

bool TVelkor::FollowPolling() const { return FPrivate->FollowPolling(); }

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

namespace {

// What the set sees of a parameter it passes by: it answers nothing, and
// holds nothing, so that one serves them all.
class TPassedBy final : public core::TBoundValue {
public:
    bool Live() const override { return false; }
    std::optional<QString> Stored() const override { return std::nullopt; }
    bool ShowStored(const std::optional<QString>&) override { return false; }
    std::optional<QString> WouldShow(const std::optional<QString>&) const override { return std::nullopt; }
    void Watch(QObject*, const QMetaMethod&) override {}
};

}  // namespace

core::TSetCore::TSlot TVelkorPrivate::At(std::size_t AIndex) const {
    static TPassedBy csPassedBy;
    const TParam& Param = *FList[static_cast<int>(AIndex)];
    TParamPrivate& Bound = TParamPrivate::Of(Param);
    if (!Bound.Value) return {Bound.Binding, csPassedBy};
    // The parameter's public fields are its default's home: the value takes
    // it as they are now.
    Bound.Value->TakeDefault(Param);
    return {Bound.Binding, *Bound.Value};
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
