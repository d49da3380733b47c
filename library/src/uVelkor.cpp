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

void TVelkor::LoadParams() {
    if (!FIniFile) return;
    // One look at the file on disk for the whole load.
    FIniFile->BeginReads();
    const auto EndReads = qScopeGuard([this] { FIniFile->EndReads(); });
    for (int I = 0; I < FParamList.Count(); ++I) {  // by index: a control's slot may bind more
        TParam* Param = FParamList[I];
        if (TEditParam* Edit = ExactEdit(Param)) {
            if (!Edit->Ctrl()) continue;  // rebound to no control: nothing to show it in
            switch (Edit->DefaultType()) {
                case dtString:
                    Edit->Ctrl()->setText(FIniFile->ReadString(FSectionIndent, Edit->Indent(), Edit->DefaultString()));
                    break;
                case dtInteger:
                    Edit->Ctrl()->setText(
                        IntToStr(FIniFile->ReadInteger(FSectionIndent, Edit->Indent(), Edit->DefaultInteger())));
                    break;
                case dtBoolean:
                    break;  // an edit has no Boolean form to load
            }
        } else if (TCheckBoxParam* Box = ExactCheckBox(Param)) {
            if (Box->Ctrl())
                Box->Ctrl()->setChecked(FIniFile->ReadBool(FSectionIndent, Box->Indent(), Box->DefaultBoolean()));
        }
    }
}

void TVelkor::SaveParams() {
    if (!FIniFile) return;
    std::vector<TIniWrite> Writes;
    Writes.reserve(static_cast<std::size_t>(FParamList.Count()));
    for (int I = 0; I < FParamList.Count(); ++I) {  // by index: a control's slot may bind more
        TParam* Param = FParamList[I];
        if (TEditParam* Edit = ExactEdit(Param)) {
            if (Edit->Ctrl()) Writes.push_back({FSectionIndent, Edit->Indent(), Edit->Ctrl()->text()});
        } else if (TCheckBoxParam* Box = ExactCheckBox(Param)) {
            if (Box->Ctrl())
                Writes.push_back({FSectionIndent, Box->Indent(), TIniFile::BoolText(Box->Ctrl()->isChecked())});
        }
    }
    // One atomic replacement: a failure part-way can leave no mix of old and new values.
    FIniFile->WriteBatch(Writes);
}
