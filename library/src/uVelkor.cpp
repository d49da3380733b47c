#include <velkor/uVelkor.h>

#include "KeyIndex.h"

#include <QScopeGuard>
#include <QVariant>
#include <cstdint>
#include <functional>
#include <memory>
#include <typeinfo>
#include <vector>

using velkor::IntToStr;
using velkor::StrToIntDef;

TBaseParam<TWinControl>::~TBaseParam() = default;

void TBaseParam<TWinControl>::Binding(TWinControl* ACtrl, const QString& AIndent) {
    FCtrl = ACtrl;
    FIndent = AIndent;
    FMerge.Known = false;
    if (const std::shared_ptr<bool> Valid = FListIndexValid.lock()) *Valid = false;
}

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

bool TCheckBoxParam::AsBoolean() { return Ctrl() && Ctrl()->isChecked(); }

void TCheckBoxParam::SetBoolean(bool val) {
    TBaseParam<TCheckBox>::SetBoolean(val);
    if (Ctrl()) Ctrl()->setChecked(val);
}

void TCheckBoxParam::Binding(TWinControl* ACtrl, const QString& AIndent) {
    TBaseParam<TCheckBox>::Binding(ACtrl, AIndent);
}

std::unique_ptr<TParam> TBaseParamList::NewParam(TWinControl* ACtrl) {
    if (velkor::IsKind<TEdit>(ACtrl)) return std::make_unique<TEditParam>();
    if (velkor::IsKind<TCheckBox>(ACtrl)) return std::make_unique<TCheckBoxParam>();
    return velkor::NewValueParam(ACtrl);
}

TBaseParamList::TBaseParamList() : FIndex(std::make_unique<velkor::TKeyIndex>()) {}

TBaseParamList::~TBaseParamList() = default;

TParam* TBaseParamList::Binding(TWinControl* ACtrl, const QString& AIndent) {
    std::unique_ptr<TParam> Param = NewParam(ACtrl);
    if (!Param) return nullptr;
    Param->Binding(ACtrl, AIndent);
    Add(Param.get());
    return Param.release();
}

void TBaseParamList::Notify(TParam* Item, velkor::TCollectionNotification Action) {
    TClassSimpleList<TParam>::Notify(Item, Action);
    // A removed item may be freed already: only an added one is touched.
    if (Action == velkor::cnAdded) Item->FListIndexValid = FIndexValid;
    *FIndexValid = false;
}

TParam* TBaseParamList::Find(const QString& AIndent) const {
    if (!*FIndexValid) {
        FIndex->Build(*this);
        *FIndexValid = true;
    }
    return FIndex->Find(AIndent);
}

TVelkor::TVelkor() = default;

TVelkor::~TVelkor() = default;

TParam* TVelkor::Binding(TWinControl* ACtrl, const QString& AIndent) {
    TParam* Param = FParamList.Binding(ACtrl, AIndent);
    if (Param) Watch(Param);
    return Param;
}

TParam* TVelkor::Get(const QString& AIndent) const { return FParamList.Find(AIndent); }

namespace {

// Only parameters of exactly these classes are loaded and saved; classes derived
// from them are skipped on purpose.
TEditParam* ExactEdit(TParam* AParam) {
    return typeid(*AParam) == typeid(TEditParam) ? static_cast<TEditParam*>(AParam) : nullptr;
}

TCheckBoxParam* ExactCheckBox(TParam* AParam) {
    return typeid(*AParam) == typeid(TCheckBoxParam) ? static_cast<TCheckBoxParam*>(AParam) : nullptr;
}

}  // namespace

void TVelkor::SetIniFile(TIniFile* val) {
    FIniFile = val;
    ForgetSynced();
    if (FFollowFile) {  // watch the new file instead
        SetFollowFile(false);
        SetFollowFile(true);
    }
}

void TVelkor::SetSectionIndent(const QString& val) {
    FSectionIndent = val;
    ForgetSynced();
}

void TVelkor::ForgetSynced() {
    for (TParam* Param : FParamList) Param->FMerge.Known = false;
}

std::optional<QString> TVelkor::Would(TParam* AParam, const std::optional<QString>& AStored) {
    if (TEditParam* Edit = ExactEdit(AParam)) {
        if (!Edit->Ctrl() || Edit->DefaultType() == dtBoolean) return std::nullopt;  // an edit has no Boolean form
        if (Edit->DefaultType() == dtString) return AStored.value_or(Edit->DefaultString());
        return IntToStr(AStored ? StrToIntDef(*AStored, Edit->DefaultInteger()) : Edit->DefaultInteger());
    }
    if (TCheckBoxParam* Box = ExactCheckBox(AParam)) {
        if (!Box->Ctrl()) return std::nullopt;
        return TIniFile::BoolText(AStored ? TIniFile::TextToBool(*AStored, Box->DefaultBoolean()) : Box->DefaultBoolean());
    }
    if (auto* Value = dynamic_cast<TValueParam*>(AParam)) {
        if (!Value->Ctrl()) return std::nullopt;
        // Stored text that does not convert leaves the control at its default.
        if (AStored)
            if (std::optional<QString> Text = Value->Converted(*AStored)) return Text;
        if (std::optional<QString> Text = Value->Converted(Value->DefaultStored())) return Text;
        return Value->StoredValue();
    }
    return std::nullopt;  // a class derived from an edit's or check box's: skipped
}

bool TVelkor::Show(TParam* AParam, const std::optional<QString>& AStored, TIniMerge* AMerge) {
    std::optional<QString> Text;
    if (TEditParam* Edit = ExactEdit(AParam)) {
        if (Edit->Ctrl() && Edit->DefaultType() == dtString) {
            // The common case, without a copy of the text: what was read, as it is.
            const QString& Shown = AStored ? *AStored : Edit->DefaultString();
            Edit->Ctrl()->setText(Shown);
            if (AMerge) TIniFile::SetMerge(*AMerge, Shown, AStored);
            return true;
        }
        Text = Would(Edit, AStored);
        if (Text) Edit->Ctrl()->setText(*Text);
    } else if (TCheckBoxParam* Box = ExactCheckBox(AParam)) {
        Text = Would(Box, AStored);
        if (Text) Box->Ctrl()->setChecked(*Text == TIniFile::BoolText(true));
    } else if (auto* Value = dynamic_cast<TValueParam*>(AParam)) {
        if (!Value->Ctrl()) return false;
        // Stored text that does not convert leaves the control at its default.
        if (!AStored || !Value->SetStoredValue(*AStored)) Value->SetStoredValue(Value->DefaultStored());
        Text = Value->StoredValue();
    }
    if (Text && AMerge) TIniFile::SetMerge(*AMerge, *Text, AStored);
    return Text.has_value();
}

std::optional<QString> TVelkor::Shown(TParam* AParam) {
    if (TEditParam* Edit = ExactEdit(AParam)) {
        if (Edit->Ctrl()) return Edit->Ctrl()->text();
    } else if (TCheckBoxParam* Box = ExactCheckBox(AParam)) {
        if (Box->Ctrl()) return TIniFile::BoolText(Box->Ctrl()->isChecked());
    } else if (auto* Value = dynamic_cast<TValueParam*>(AParam)) {
        if (Value->Ctrl()) return Value->StoredValue();
    }
    return std::nullopt;
}

void TVelkor::LoadParams() {
    if (!FIniFile) return;
    // One look at the file on disk for the whole load; the controls' changes
    // are the set's own.
    FIniFile->BeginReads();
    ++FQuiet;
    const auto EndReads = qScopeGuard([this] {
        --FQuiet;
        FIniFile->EndReads();
    });
    if (FFollowFile) FSeen = StoredValues();
    for (int I = 0; I < FParamList.Count(); ++I) {  // by index: a control's slot may bind more
        TParam* Param = FParamList[I];
        if (!Param->Ctrl()) continue;  // bound to no control, or it is gone
        const std::optional<QString> Stored = FIniFile->ReadValue(FSectionIndent, Param->Indent());
        Show(Param, Stored, &Param->FMerge);
    }
}

void TVelkor::SaveParams() {
    if (!FIniFile) return;
    std::vector<TIniWrite> Writes;
    Writes.reserve(static_cast<std::size_t>(FParamList.Count()));
    for (int I = 0; I < FParamList.Count(); ++I) {
        TParam* Param = FParamList[I];
        std::optional<QString> Text = Shown(Param);
        if (!Text) continue;  // not saved, or its control is gone
        // With the parameter's merge record, a control still showing what the
        // set last loaded or saved leaves another program's change alone.
        Writes.push_back({FSectionIndent, Param->Indent(), std::move(*Text), &Param->FMerge});
    }
    // One atomic replacement: a failure part-way can leave no mix of old and new values.
    FIniFile->WriteBatch(Writes);
    if (FFollowFile) FSeen = StoredValues();  // our own change is no news
    emit Saved();
}

int TVelkor::BindForm(TWinControl* AForm) {
    // Every marked control first, so that a mistake in the form binds nothing.
    struct TMarked {
        TWinControl* Ctrl;
        QString Key;
    };
    std::vector<TMarked> Marked;
    const std::function<void(TWinControl*)> Visit = [&](TWinControl* AParent) {
        for (QObject* Child : AParent->children()) {
            auto* Ctrl = qobject_cast<TWinControl*>(Child);
            if (!Ctrl) continue;
            const QVariant Key = Ctrl->property("iniKey");
            if (Key.isValid()) Marked.push_back({Ctrl, Key.toString()});
            Visit(Ctrl);
        }
    };
    if (AForm) Visit(AForm);

    std::vector<std::unique_ptr<TParam>> Params;
    for (const TMarked& M : Marked) {
        std::unique_ptr<TParam> Param = TBaseParamList::NewParam(M.Ctrl);
        if (!Param)
            throw EBindError(QStringLiteral("Cannot bind control \"%1\" of class %2 to a settings key")
                                 .arg(M.Ctrl->objectName(), QString::fromLatin1(M.Ctrl->metaObject()->className())));
        Param->Binding(M.Ctrl, M.Key);
        // The form is where defaults are set: the control's value now, or iniDefault.
        const QVariant Given = M.Ctrl->property("iniDefault");
        const std::optional<QString> Default = Given.isValid() ? std::optional(Given.toString()) : Shown(Param.get());
        if (auto* Edit = dynamic_cast<TEditParam*>(Param.get())) {
            if (M.Ctrl->property("iniType").toString() == QLatin1String("integer"))
                Edit->SetDefaultInteger(StrToIntDef(Default.value_or(QString()), 0));
            else
                Edit->SetDefaultString(Default.value_or(QString()));
        } else if (auto* Box = dynamic_cast<TCheckBoxParam*>(Param.get())) {
            Box->SetDefaultBoolean(TIniFile::TextToBool(Default.value_or(QString()), false));
        } else if (auto* Value = dynamic_cast<TValueParam*>(Param.get())) {
            Value->SetDefaultStored(Default.value_or(QString()));
        }
        Params.push_back(std::move(Param));
    }
    for (std::unique_ptr<TParam>& Param : Params) {
        Watch(Param.get());
        FParamList.Add(Param.release());
    }
    return static_cast<int>(Marked.size());
}
