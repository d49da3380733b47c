#include <velkor/uVelkor.h>

#include "ControlLimits.h"
#include "Marks.h"
#include "WidgetKinds.h"
#include "uVelkorPrivate.h"

#include <QButtonGroup>
#include <QSet>

#include <QScopeGuard>
#include <QVariant>
#include <functional>
#include <memory>
#include <typeinfo>
#include <vector>

using velkor::IntToStr;
using velkor::StrToIntDef;
using velkor::TVelkorPrivate;

TBaseParam<TWinControl>::~TBaseParam() = default;

void TBaseParam<TWinControl>::Binding(TWinControl* ACtrl, const QString& AIndent) {
    FCtrl = ACtrl;
    FIndent = AIndent;
    velkor::ParamsChanged();  // what a set recorded for the old control or key is void
}

QString TBaseParam<TWinControl>::DefaultStored() const {
    switch (FDefaultType) {
        case dtInteger:
            return IntToStr(FDefaultInteger);
        case dtBoolean:
            return TIniFile::BoolText(FDefaultBoolean);
        default:
            return FDefaultString;
    }
}

void TBaseParam<TWinControl>::Watch(QObject* AReceiver, const QMetaMethod& ASlot) const {
    // Every kind's value is its user property, and so is its change signal.
    TWinControl* Control = Ctrl();
    if (!Control) return;
    const QMetaProperty User = Control->metaObject()->userProperty();
    if (User.hasNotifySignal()) QObject::connect(Control, User.notifySignal(), AReceiver, ASlot);
}

namespace {

// Only parameters of exactly the edit's and check box's classes are loaded and
// saved: a class derived from them is passed by, unless it says otherwise.
template <class TKind>
bool Exactly(const TKind* AParam) {
    return typeid(*AParam) == typeid(TKind);
}

}  // namespace

int TEditParam::AsInteger() { return StrToIntDef(AsString(), 0); }

QString TEditParam::AsString() { return Ctrl() ? Ctrl()->text() : QString(); }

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

std::optional<QString> TEditParam::Stored() const {
    if (!Ctrl() || !Exactly(this)) return std::nullopt;
    return Ctrl()->text();
}

bool TEditParam::ShowStored(const std::optional<QString>& AText) {
    if (!Ctrl() || !Exactly(this) || DefaultType() == dtBoolean) return false;  // an edit has no Boolean form
    if (DefaultType() == dtString)
        Ctrl()->setText(AText ? *AText : DefaultString());  // what was read, as it is: no copy
    else
        Ctrl()->setText(IntToStr(AText ? StrToIntDef(*AText, DefaultInteger()) : DefaultInteger()));
    return true;
}

std::optional<QString> TEditParam::WouldShow(const std::optional<QString>& AText) const {
    if (!Ctrl() || !Exactly(this) || DefaultType() == dtBoolean) return std::nullopt;
    const QString Text = DefaultType() == dtString
                             ? AText.value_or(DefaultString())
                             : IntToStr(AText ? StrToIntDef(*AText, DefaultInteger()) : DefaultInteger());
    return velkor::LineEditWouldHold(Ctrl(), Text);
}

void TEditParam::SetDefaultStored(const QString& AText) {
    if (Ctrl() && Ctrl()->property("iniType").toString() == QLatin1String("integer"))
        SetDefaultInteger(StrToIntDef(AText, 0));
    else
        SetDefaultString(AText);
}

bool TCheckBoxParam::AsBoolean() { return Ctrl() && Ctrl()->isChecked(); }

void TCheckBoxParam::SetBoolean(bool val) {
    TBaseParam<TCheckBox>::SetBoolean(val);
    if (Ctrl()) Ctrl()->setChecked(val);
}

void TCheckBoxParam::Binding(TWinControl* ACtrl, const QString& AIndent) {
    TBaseParam<TCheckBox>::Binding(ACtrl, AIndent);
}

std::optional<QString> TCheckBoxParam::Stored() const {
    if (!Ctrl() || !Exactly(this)) return std::nullopt;
    return TIniFile::BoolText(Ctrl()->isChecked());
}

bool TCheckBoxParam::ShowStored(const std::optional<QString>& AText) {
    const std::optional<QString> Text = WouldShow(AText);
    if (!Text) return false;
    Ctrl()->setChecked(*Text == TIniFile::BoolText(true));
    return true;
}

std::optional<QString> TCheckBoxParam::WouldShow(const std::optional<QString>& AText) const {
    if (!Ctrl() || !Exactly(this)) return std::nullopt;
    return TIniFile::BoolText(AText ? TIniFile::TextToBool(*AText, DefaultBoolean()) : DefaultBoolean());
}

QString TCheckBoxParam::DefaultStored() const { return TIniFile::BoolText(DefaultBoolean()); }

void TCheckBoxParam::SetDefaultStored(const QString& AText) { SetDefaultBoolean(TIniFile::TextToBool(AText, false)); }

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

void TBaseParamList::Notify(TParam* Item, velkor::TCollectionNotification Action) {
    TClassSimpleList<TParam>::Notify(Item, Action);
    velkor::ParamsChanged();
}

TVelkor::TVelkor() : FPrivate(std::make_unique<TVelkorPrivate>(*this)) {}

TVelkor::~TVelkor() = default;

TIniFile* TVelkor::IniFile() const { return FPrivate->IniFile(); }

QString TVelkor::SectionIndent() const { return FPrivate->SectionIndent(); }

bool TVelkor::FollowFile() const { return FPrivate->FollowFile(); }

bool TVelkor::WriteDefaults() const { return FPrivate->FWriteDefaults; }

void TVelkor::SetWriteDefaults(bool val) { FPrivate->FWriteDefaults = val; }

TParam* TVelkor::Binding(TWinControl* ACtrl, const QString& AIndent) {
    TParam* Param = FParamList.Binding(ACtrl, AIndent);
    if (Param) FPrivate->Watch(Param);
    return Param;
}

TParam* TVelkor::Binding(TWinControl* ACtrl, const QString& ASection, const QString& AIndent) {
    TParam* Param = Binding(ACtrl, AIndent);
    if (Param) FPrivate->SetSection(Param, ASection);
    return Param;
}

// Each straight to the index, not through Get: a call less per look-up.
TParam* TVelkor::Items(const QString& AIndent) const { return FPrivate->Find(AIndent); }

TParam* TVelkor::operator[](const QString& AIndent) const { return FPrivate->Find(AIndent); }

TParam* TVelkor::Get(const QString& AIndent) const { return FPrivate->Find(AIndent); }

TParam* TVelkor::Items(const QString& ASection, const QString& AIndent) const {
    return FPrivate->Find(ASection.isEmpty() ? FPrivate->SectionIndent() : ASection, AIndent);
}

void TVelkor::SetIniFile(TIniFile* val) { FPrivate->SetIniFile(val); }

void TVelkor::SetSectionIndent(const QString& val) {
    FPrivate->SetSectionIndent(val);
    FPrivate->ForgetIndex();
}

namespace velkor {

void TVelkorPrivate::Rebuild() {
    const TBaseParamList& List = Q.FParamList;
    const auto Count = static_cast<std::size_t>(List.Count());
    FGeneration = ParamsGeneration();
    FIndexValid = false;
    // What is known of a parameter carries over while it keeps its control
    // and key; a parameter new to the list, or bound anew, starts afresh.
    std::vector<TBound> Old = std::move(FBound);
    bool Aligned = Old.size() == Count;
    for (std::size_t I = 0; Aligned && I < Count; ++I) Aligned = Old[I].Param == List[static_cast<int>(I)];
    QHash<const TParam*, std::size_t> Where;
    if (!Aligned)
        for (std::size_t I = 0; I < Old.size(); ++I) Where.insert(Old[I].Param, I);
    FBound.clear();
    FBound.reserve(Count);
    for (std::size_t I = 0; I < Count; ++I) {
        TParam* Param = List[static_cast<int>(I)];
        const auto At = Aligned ? I : Where.value(Param, Old.size());
        TBound* Was = At < Old.size() ? &Old[At] : nullptr;
        const bool Same = Was && Was->Ctrl == Param->Ctrl() && Was->Key.size() == Param->Indent().size() &&
                          Was->Key.constData() == Param->Indent().constData();
        if (Same)
            FBound.push_back(std::move(*Was));
        else
            FBound.emplace_back(Param, FPendingSections.value(Param));
    }
    FPendingSections.clear();  // what was not taken up is for parameters gone from the list
}

void TVelkorPrivate::BuildIndex() {
    FIndex.Build(Q.FParamList, SectionIndent(), [this](int AIndex) -> const QString& {
        const QString& Section = FBound[static_cast<std::size_t>(AIndex)].Section;
        return Section.isEmpty() ? SectionIndent() : Section;
    });
    FIndexValid = true;
}

}  // namespace velkor

void TVelkor::LoadParams() { FPrivate->Load(); }

void TVelkor::SaveParams() {
    const QStringList Kept = FPrivate->Save();
    if (!FPrivate->IniFile()) return;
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
        Param->SetDefaultStored(Given.isValid() ? Given.toString() : Param->Stored().value_or(QString()));
        Params.push_back(std::move(Param));
    }
    if (Check.Failed()) throw EBindError(Check.Message());
    for (std::unique_ptr<TParam>& Param : Params) {
        D.Watch(Param.get());
        FParamList.Add(Param.release());
    }
    return static_cast<int>(Params.size());
}
