#include <velkor/uVelkor.h>

#include <QScopeGuard>
#include <cstdint>
#include <memory>
#include <typeinfo>
#include <vector>

using velkor::IntToStr;
using velkor::StrToIntDef;

void TBaseParam<TWinControl>::Binding(TWinControl* ACtrl, const QString& AIndent) {
    FCtrl = ACtrl;
    FIndent = AIndent;
    FSynced = false;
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

TParam* TBaseParamList::Binding(TWinControl* ACtrl, const QString& AIndent) {
    std::unique_ptr<TParam> Param;
    if (velkor::IsKind<TEdit>(ACtrl))
        Param = std::make_unique<TEditParam>();
    else if (velkor::IsKind<TCheckBox>(ACtrl))
        Param = std::make_unique<TCheckBoxParam>();
    if (!Param) return nullptr;
    Param->Binding(ACtrl, AIndent);
    Add(Param.get());
    return Param.release();
}

bool velkor::operator==(const TParamKey& A, const TParamKey& B) { return SameText(A.Text, B.Text); }

size_t velkor::qHash(const TParamKey& AKey, size_t ASeed) {
    std::uint64_t H = 0xcbf29ce484222325ull ^ ASeed;
    for (const QChar C : AKey.Text) {
        const char16_t U = C.unicode();
        H = (H ^ (U >= u'a' && U <= u'z' ? U - 32 : U)) * 0x100000001b3ull;
    }
    return static_cast<size_t>(H);
}

void TBaseParamList::Notify(TParam* Item, velkor::TCollectionNotification Action) {
    TClassSimpleList<TParam>::Notify(Item, Action);
    // A removed item may be freed already: only an added one is touched.
    if (Action == velkor::cnAdded) Item->FListIndexValid = FIndexValid;
    *FIndexValid = false;
}

TParam* TBaseParamList::Find(const QString& AIndent) const {
    if (!*FIndexValid) {
        FIndex.clear();
        FIndex.reserve(Count());
        for (TParam* Param : *this) {
            TParam*& Slot = FIndex[velkor::TParamKey{Param->Indent()}];
            if (!Slot) Slot = Param;  // the first bound under a key wins
        }
        *FIndexValid = true;
    }
    return FIndex.value(velkor::TParamKey{AIndent}, nullptr);
}

TVelkor::TVelkor() = default;

TVelkor::~TVelkor() = default;

TParam* TVelkor::Binding(TWinControl* ACtrl, const QString& AIndent) {
    return FParamList.Binding(ACtrl, AIndent);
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
}

void TVelkor::SetSectionIndent(const QString& val) {
    FSectionIndent = val;
    ForgetSynced();
}

void TVelkor::ForgetSynced() {
    for (TParam* Param : FParamList) Param->FSynced = false;
}

void TVelkor::Synced(TParam* AParam, const QString& AText, const std::optional<QString>& AStored) {
    AParam->FSynced = true;
    AParam->FSyncedText = AText;
    AParam->FSyncedStored = AStored;
}

void TVelkor::LoadParams() {
    if (!FIniFile) return;
    // One look at the file on disk for the whole load.
    FIniFile->BeginReads();
    const auto EndReads = qScopeGuard([this] { FIniFile->EndReads(); });
    for (int I = 0; I < FParamList.Count(); ++I) {  // by index: a control's slot may bind more
        TParam* Param = FParamList[I];
        if (TEditParam* Edit = ExactEdit(Param)) {
            if (!Edit->Ctrl()) continue;  // bound to no control, or it is gone
            if (Edit->DefaultType() == dtBoolean) continue;  // an edit has no Boolean form to load
            const std::optional<QString> Stored = FIniFile->ReadValue(FSectionIndent, Edit->Indent());
            const QString Text = Edit->DefaultType() == dtString
                                     ? Stored.value_or(Edit->DefaultString())
                                     : IntToStr(Stored ? StrToIntDef(*Stored, Edit->DefaultInteger())
                                                       : Edit->DefaultInteger());
            Edit->Ctrl()->setText(Text);
            Synced(Edit, Text, Stored);
        } else if (TCheckBoxParam* Box = ExactCheckBox(Param)) {
            if (!Box->Ctrl()) continue;
            const std::optional<QString> Stored = FIniFile->ReadValue(FSectionIndent, Box->Indent());
            const bool Checked = Stored ? TIniFile::TextToBool(*Stored, Box->DefaultBoolean()) : Box->DefaultBoolean();
            Box->Ctrl()->setChecked(Checked);
            Synced(Box, TIniFile::BoolText(Checked), Stored);
        }
    }
}

void TVelkor::SaveParams() {
    if (!FIniFile) return;
    std::vector<TIniWrite> Writes;
    std::vector<TParam*> Written;
    Writes.reserve(static_cast<std::size_t>(FParamList.Count()));
    Written.reserve(static_cast<std::size_t>(FParamList.Count()));
    for (int I = 0; I < FParamList.Count(); ++I) {
        TParam* Param = FParamList[I];
        QString Text;
        if (TEditParam* Edit = ExactEdit(Param); Edit && Edit->Ctrl())
            Text = Edit->Ctrl()->text();
        else if (TCheckBoxParam* Box = ExactCheckBox(Param); Box && Box->Ctrl())
            Text = TIniFile::BoolText(Box->Ctrl()->isChecked());
        else
            continue;  // another kind, or its control is gone
        // Unchanged since the last load or save: the key is written only if
        // no other program has changed it meanwhile.
        const bool Untouched = Param->FSynced && Text == Param->FSyncedText;
        Writes.push_back({FSectionIndent, Param->Indent(), Text, Untouched,
                          Untouched ? Param->FSyncedStored : std::nullopt});
        Written.push_back(Param);
    }
    // One atomic replacement: a failure part-way can leave no mix of old and new values.
    std::vector<bool> Applied;
    FIniFile->WriteBatch(Writes, &Applied);
    for (std::size_t I = 0; I < Written.size(); ++I)
        if (Applied[I]) Synced(Written[I], Writes[I].Value, Writes[I].Value);
}
