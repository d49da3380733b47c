/*
 * Ties edit boxes and check boxes to keys in one INI section and moves their values both ways.
 * Binding picks the parameter class from the control's kind and hands the object to the owning
 * list, whose lookup by key goes through a hash index rebuilt lazily. Loading and saving walk that
 * list in binding order and do nothing until a settings file is set. The controls hold the current
 * values; parameters keep just the control pointer, key and default.
 */
#include "uVelkor.h"

#include <QScopeGuard>
#include <cstdint>
#include <memory>
#include <typeinfo>
#include <vector>

// Parses whatever the edit box shows, so text that is no number, or a missing control, gives 0.
int TEditParam::AsInteger() { return StrToIntDef(AsString(), 0); }

QString TEditParam::AsString() { return Ctrl() ? Ctrl()->text() : QString(); }

void TEditParam::SetInteger(int val) {
    TBaseParam<TEdit>::SetInteger(val);
    // The value lives in the control alone: without one, val is dropped and not kept for a later
    // binding.
    if (Ctrl()) Ctrl()->setText(IntToStr(val));
}

void TEditParam::SetString(const QString& val) {
    TBaseParam<TEdit>::SetString(val);
    if (Ctrl()) Ctrl()->setText(val);
}

void TEditParam::Binding(TWinControl* ACtrl, const QString& AIndent) {
    // The inherited step turns a control of another kind into nullptr, which is what makes the
    // static_cast in Ctrl() valid.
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
    // Released only after Add has returned: from then on the list owns the object, and the caller
    // gets a pointer it must not delete.
    return Param.release();
}

bool operator==(const TParamKey& A, const TParamKey& B) { return SameText(A.Text, B.Text); }

size_t qHash(const TParamKey& AKey, size_t ASeed) {
    std::uint64_t H = 0xcbf29ce484222325ull ^ ASeed;
    for (const QChar C : AKey.Text) {
        const char16_t U = C.unicode();
        // Lower-case ASCII is folded to upper case, 'a' (97) to 'A' (65), because keys that
        // compare equal must hash alike: "Port" and "PORT" have to land in the same place.
        H = (H ^ (U >= u'a' && U <= u'z' ? U - 32 : U)) * 0x100000001b3ull;
    }
    return static_cast<size_t>(H);
}

void TBaseParamList::Notify(TBaseParam<TWinControl>* Item, TCollectionNotification Action) {
    TClassSimpleList<TBaseParam<TWinControl>>::Notify(Item, Action);
    // Only marks the index stale. It may still hold pointers to removed parameters, so FIndex must
    // not be read before Find has rebuilt it.
    FIndexValid = false;
}

TBaseParam<TWinControl>* TBaseParamList::Find(const QString& AIndent) const {
    // The counter is shared by all parameters, so a key change in another list also causes a
    // rebuild here. That costs time but never gives a stale answer.
    const unsigned Generation = TBaseParam<TWinControl>::IndentGeneration.load();
    if (!FIndexValid || FIndexGeneration != Generation) {
        FIndex.clear();
        FIndex.reserve(Count());
        for (TBaseParam<TWinControl>* Param : *this) {
            // operator[] inserts a null pointer for a new key, so a null slot means the key is
            // seen for the first time. With "Port" bound before "port", the second finds the slot
            // taken and the first stays.
            TBaseParam<TWinControl>*& Slot = FIndex[TParamKey{Param->Indent()}];
            if (!Slot) Slot = Param;  // the first bound under a key wins
        }
        FIndexValid = true;
        FIndexGeneration = Generation;
    }
    return FIndex.value(TParamKey{AIndent}, nullptr);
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
    // Unlike dynamic_cast, typeid on the object matches the exact class only, and after that match
    // a static_cast is enough.
    return typeid(*AParam) == typeid(TEditParam) ? static_cast<TEditParam*>(AParam) : nullptr;
}

TCheckBoxParam* ExactCheckBox(TBaseParam<TWinControl>* AParam) {
    return typeid(*AParam) == typeid(TCheckBoxParam) ? static_cast<TCheckBoxParam*>(AParam) : nullptr;
}

// A large set's parameters and their keys lie all over the heap: fetching
// those a few places ahead hides most of the wait for memory.
void FetchAhead(const TBaseParamList& AList, int AIndex) {
    // The parameter itself is fetched eight places ahead, since four rounds later it is read for
    // its key and control. With 10 items, the first fetch stops after index 1 and the second after
    // index 5.
    if (AIndex + 8 < AList.Count()) __builtin_prefetch(AList.Items(AIndex + 8));
    if (AIndex + 4 < AList.Count()) {
        const TBaseParam<TWinControl>* Param = AList.Items(AIndex + 4);
        __builtin_prefetch(Param->Indent().constData());
        __builtin_prefetch(Param->Ctrl());
    }
}

}  // namespace

void TVelkor::LoadParams() {
    if (!FIniFile) return;
    // One look at the file on disk for the whole load.
    FIniFile->BeginReads();
    // Runs on each way out, including an exception from a read or a control, so BeginReads is
    // always paired with EndReads.
    const auto EndReads = qScopeGuard([this] { FIniFile->EndReads(); });
    for (int I = 0; I < FParamList.Count(); ++I) {
        FetchAhead(FParamList, I);
        TBaseParam<TWinControl>* Param = FParamList.Items(I);
        if (TEditParam* Edit = ExactEdit(Param)) {
            if (!Edit->Ctrl()) continue;  // rebound to no control: nothing to show it in
            // The default's type decides how the key is read. A parameter whose default was never
            // set counts as dtInteger with 0, so a missing key shows "0".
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
    // An upper bound: parameters without a control, or of a derived class, add no entry.
    Writes.reserve(static_cast<std::size_t>(FParamList.Count()));
    for (int I = 0; I < FParamList.Count(); ++I) {
        FetchAhead(FParamList, I);
        TBaseParam<TWinControl>* Param = FParamList.Items(I);
        if (TEditParam* Edit = ExactEdit(Param)) {
            // The text goes out as shown, whatever the default's type.
            if (Edit->Ctrl()) Writes.push_back({FSectionIndent, Edit->Indent(), Edit->Ctrl()->text()});
        } else if (TCheckBoxParam* Box = ExactCheckBox(Param)) {
            if (Box->Ctrl())
                Writes.push_back({FSectionIndent, Box->Indent(), Box->Ctrl()->isChecked() ? "1" : "0"});
        }
    }
    // One atomic replacement: a failure part-way can leave no mix of old and new values.
    FIniFile->WriteBatch(Writes);
}
