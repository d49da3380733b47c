#include <velkor/uVelkor.h>

#include "ControlLimits.h"
#include "uVelkorPrivate.h"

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
    if (velkor::IsKind<TEdit>(ACtrl)) return std::make_unique<TEditParam>();
    if (velkor::IsKind<TCheckBox>(ACtrl)) return std::make_unique<TCheckBoxParam>();
    return velkor::NewValueParam(ACtrl);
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

QString ControlName(const TWinControl* ACtrl) {
    return QStringLiteral("\"%1\" of class %2")
        .arg(ACtrl->objectName(), QString::fromLatin1(ACtrl->metaObject()->className()));
}

}  // namespace

int TVelkor::BindForm(TWinControl* AForm) {
    TVelkorPrivate& D = *FPrivate;
    // Every marked control first, so that a mistake in the form binds nothing.
    struct TMarked {
        TWinControl* Ctrl;
        QString Section;  // empty: the set's own
        QString Key;
    };
    // The section a control's iniSection names, or the one above it.
    const auto SectionOf = [](const TWinControl* ACtrl, const QString& AAbove) {
        const QVariant Given = ACtrl->property("iniSection");
        return Given.isValid() ? Given.toString() : AAbove;
    };
    std::vector<TMarked> Marked;
    const std::function<void(TWinControl*, const QString&)> Visit = [&](TWinControl* AParent, const QString& AAbove) {
        for (QObject* Child : AParent->children()) {
            auto* Ctrl = qobject_cast<TWinControl*>(Child);
            if (!Ctrl) continue;
            const QString Section = SectionOf(Ctrl, AAbove);
            const QVariant Key = Ctrl->property("iniKey");
            if (Key.isValid()) Marked.push_back({Ctrl, Section, Key.toString()});
            Visit(Ctrl, Section);
        }
    };
    if (AForm) Visit(AForm, SectionOf(AForm, QString()));

    const auto Effective = [&D](const QString& ASection) -> const QString& {
        return ASection.isEmpty() ? D.SectionIndent() : ASection;
    };
    const auto Named = [&D](const TMarked& AMarked) { return D.Name({AMarked.Key, AMarked.Section, {}}); };
    // Keys already taken, by this set's earlier bindings and by the form. A
    // form has some hundred controls at most: a look through them all is enough.
    std::vector<TMarked> Taken;
    for (int I = 0; I < FParamList.Count(); ++I)
        if (TParam* Param = FParamList[I]; Param->Ctrl())
            Taken.push_back({Param->Ctrl(), D.SectionOf(I), Param->Indent()});
    const auto Holder = [&](const TMarked& AMarked) -> TWinControl* {
        for (const TMarked& T : Taken)
            if (velkor::SameText(T.Key, AMarked.Key) && velkor::SameText(Effective(T.Section), Effective(AMarked.Section)))
                return T.Ctrl;
        return nullptr;
    };
    std::vector<std::unique_ptr<TParam>> Params;
    for (const TMarked& M : Marked) {
        if (Holder(M) == M.Ctrl) continue;  // bound by an earlier call: once is enough
        if (M.Key.trimmed().isEmpty())
            throw EBindError(QStringLiteral("Cannot bind control %1: its iniKey is empty").arg(ControlName(M.Ctrl)));
        if (const QString Why = TIniFile::Refusal(Effective(M.Section), M.Key, QString()); !Why.isEmpty())
            throw EBindError(QStringLiteral("Cannot bind control %1 to the settings key \"%2\": %3")
                                 .arg(ControlName(M.Ctrl), Named(M), Why));
        if (const TWinControl* Other = Holder(M))
            throw EBindError(QStringLiteral("Cannot bind control %1 to the settings key \"%2\": control %3 has it")
                                 .arg(ControlName(M.Ctrl), Named(M), ControlName(Other)));
        Taken.push_back(M);
        std::unique_ptr<TParam> Param = TBaseParamList::NewParam(M.Ctrl);
        if (!Param)
            throw EBindError(QStringLiteral("Cannot bind control %1 to a settings key").arg(ControlName(M.Ctrl)));
        Param->Binding(M.Ctrl, M.Key);
        D.SetSection(Param.get(), M.Section);
        // The form is where defaults are set: the control's value now, or iniDefault.
        const QVariant Given = M.Ctrl->property("iniDefault");
        Param->SetDefaultStored(Given.isValid() ? Given.toString() : Param->Stored().value_or(QString()));
        Params.push_back(std::move(Param));
    }
    for (std::unique_ptr<TParam>& Param : Params) {
        D.Watch(Param.get());
        FParamList.Add(Param.release());
    }
    return static_cast<int>(Params.size());
}
