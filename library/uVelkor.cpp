#include "uVelkor.h"

#include <memory>
#include <typeinfo>
#include <vector>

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

TBaseParam<TWinControl>* TBaseParamList::Binding(TWinControl* ACtrl, const QString& AIndent) {
    std::unique_ptr<TBaseParam<TWinControl>> Param;
    if (IsKind<TEdit>(ACtrl))
        Param = std::make_unique<TEditParam>();
    else if (IsKind<TCheckBox>(ACtrl))
        Param = std::make_unique<TCheckBoxParam>();
    if (!Param) return nullptr;
    Param->Binding(ACtrl, AIndent);
    Add(Param.get());
    return Param.release();
}

namespace {

// The key comparison's folding: ASCII a-z to A-Z, nothing else.
QString FoldKey(const QString& AIndent) {
    QString Key = AIndent;
    for (QChar& C : Key)
        if (C >= u'a' && C <= u'z') C = QChar(C.unicode() - 32);
    return Key;
}

}  // namespace

void TBaseParamList::Notify(TBaseParam<TWinControl>* Item, TCollectionNotification Action) {
    TClassSimpleList<TBaseParam<TWinControl>>::Notify(Item, Action);
    FIndexValid = false;
}

TBaseParam<TWinControl>* TBaseParamList::Find(const QString& AIndent) const {
    const unsigned Generation = TBaseParam<TWinControl>::IndentGeneration.load();
    if (!FIndexValid || FIndexGeneration != Generation) {
        FIndex.clear();
        for (TBaseParam<TWinControl>* Param : *this) {
            const QString Key = FoldKey(Param->Indent());
            if (!FIndex.contains(Key)) FIndex.insert(Key, Param);
        }
        FIndexValid = true;
        FIndexGeneration = Generation;
    }
    return FIndex.value(FoldKey(AIndent), nullptr);
}

TVelkor::TVelkor() = default;

TVelkor::~TVelkor() = default;

TBaseParam<TWinControl>* TVelkor::Binding(TWinControl* ACtrl, const QString& AIndent) {
    return FParamList.Binding(ACtrl, AIndent);
}

TBaseParam<TWinControl>* TVelkor::Get(const QString& AIndent) const { return FParamList.Find(AIndent); }

namespace {

// Only parameters of exactly these classes are loaded and saved; classes derived
// from them are skipped on purpose.
TEditParam* ExactEdit(TBaseParam<TWinControl>* AParam) {
    return typeid(*AParam) == typeid(TEditParam) ? static_cast<TEditParam*>(AParam) : nullptr;
}

TCheckBoxParam* ExactCheckBox(TBaseParam<TWinControl>* AParam) {
    return typeid(*AParam) == typeid(TCheckBoxParam) ? static_cast<TCheckBoxParam*>(AParam) : nullptr;
}

}  // namespace

void TVelkor::LoadParams() {
    if (!FIniFile) return;
    for (TBaseParam<TWinControl>* Param : FParamList) {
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
    for (TBaseParam<TWinControl>* Param : FParamList) {
        if (TEditParam* Edit = ExactEdit(Param)) {
            if (Edit->Ctrl()) Writes.push_back({FSectionIndent, Edit->Indent(), Edit->Ctrl()->text()});
        } else if (TCheckBoxParam* Box = ExactCheckBox(Param)) {
            if (Box->Ctrl())
                Writes.push_back({FSectionIndent, Box->Indent(), Box->Ctrl()->isChecked() ? "1" : "0"});
        }
    }
    // One atomic replacement: a failure part-way can leave no mix of old and new values.
    FIniFile->WriteBatch(Writes);
}
